/*
 * Registers the cache entry's four fields and its default constructor with the class builder under
 * the pathfinding assembly, so they can be found by these names.
 */
#include "plugins/pathfinding/recast/CapsuleCache.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void CapsuleCache::DefineClass(ro2ded::ClassBuilder<CapsuleCache>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CapsuleCache")
        .Field("rows", &CapsuleCache::rows)
        .Field("height", &CapsuleCache::height)
        .Field("verts", &CapsuleCache::verts)
        .Field("tris", &CapsuleCache::tris)
        .Constructor<>();
}
} // namespace Pathfinding
