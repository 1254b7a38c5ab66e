/*
 * Builds the report site for a component's settings through GetCachedNativePtr, testing the owner
 * first so that null goes straight to the class-name fallback.
 */
#include "plugins/pathfinding/StoredSettingCheck.h"

#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Component.h"

namespace Pathfinding
{
StoredValueSite StoredSettingSite(DazazEngine::Component* owner, const char* className)
{
    if (::Object* native = owner != nullptr ? GetCachedNativePtr(owner) : nullptr)
        return StoredValueSite(*native);
    return StoredValueSite(StoredFileBeingRead(), core::string(className));
}
} // namespace Pathfinding
