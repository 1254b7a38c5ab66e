/*
 * Takes part in path post-processing as a modifier whose only effect is one logged warning.
 * ApplyOwn fills the modifier's apply slot and ignores the path it is given.
 */
#include "plugins/pathfinding/AlternativePath.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// The flag belongs to the component, so two components give two warnings. Nothing is logged while
// the engine's equality treats this one as null.
void AlternativePath::ApplyOwn(Path*)
{
    if (DazazEngine::Object::ObjectEqual(this, nullptr) || reported)
        return;
    // Set before logging, so the later calls return early.
    reported = true;
    GameLog::LogWarning(System::String::New(
        "AlternativePath is disabled: graph nodes carry no penalties, so found routes cannot be made dearer"));
}

void AlternativePath::DefineClass(ro2ded::ClassBuilder<AlternativePath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AlternativePath")
        .Parent<ModifierComponent>()
        .Field("penalty", &AlternativePath::penalty)
        .Field("randomStep", &AlternativePath::randomStep)
        .Field("reported", &AlternativePath::reported, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(ISeekerModifier::GetOrderSlot, &AlternativePath::GetOrderOwn)
        .Override(ISeekerModifier::ApplySlot, &AlternativePath::ApplyOwn);
}
} // namespace Pathfinding
