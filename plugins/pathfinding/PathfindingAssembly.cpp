#include "plugins/pathfinding/PathfindingAssembly.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/TagMaskPair.h"

namespace pathfinding_assembly
{
void DefinePathfindingClasses()
{
    ro2ded::DefineClasses<Pathfinding::Int3, Pathfinding::Int2, Pathfinding::IntRect, Pathfinding::GraphDebugColors,
                          Pathfinding::Path, Pathfinding::LockedPathStack, Pathfinding::TagMaskPair>();
}

void RegisterPathfindingClasses(void*)
{
    ro2ded::RegisterAssembly(Pathfinding::kPathfindingAssembly, &DefinePathfindingClasses);
}

const InitCleanupRegistration kRegistration(&RegisterPathfindingClasses, nullptr, 0);
} // namespace pathfinding_assembly
