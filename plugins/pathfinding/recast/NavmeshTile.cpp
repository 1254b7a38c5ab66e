/*
 * Answers vertex lookups and node walks for a single tile and registers the class. The lookup
 * methods fill the NavmeshVertexSource slots, so a tile can serve as the vertex source for nodes
 * that are not yet part of a graph.
 */
#include "plugins/pathfinding/recast/NavmeshTile.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
Int3 NavmeshTile::GetVertexOwn(int32_t ref)
{
    const int32_t i = ref & 0xFFF;
    // The tile bits of the reference are ignored here, so a reference meant for another tile still
    // resolves against this one.
    if (verts == nullptr || i >= verts->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("The vertex reference names no vertex of its tile");
    return verts->Data()[i];
}

void NavmeshTile::GetNodes(NodeVisitorCancelable* visitor)
{
    if (nodes == nullptr)
        return;
    // The walk stops at the first node for which the visitor returns false. The visitor is checked
    // per node, so a null one passes on an empty tile.
    for (TriangleMeshNode* node : *nodes)
        if (!ro2ded::NullCheck(visitor)->Invoke(node))
            return;
}

void NavmeshTile::DefineClass(ro2ded::ClassBuilder<NavmeshTile>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshTile")
        .Implements<NavmeshVertexSource>()
        .Field("tris", &NavmeshTile::tris)
        .Field("verts", &NavmeshTile::verts)
        .Field("x", &NavmeshTile::x)
        .Field("z", &NavmeshTile::z)
        .Field("w", &NavmeshTile::w)
        .Field("d", &NavmeshTile::d)
        .Field("nodes", &NavmeshTile::nodes)
        .Field("bbTree", &NavmeshTile::bbTree)
        .Field("updated", &NavmeshTile::updated)
        .Constructor<>()
        .Method("GetNodes", &NavmeshTile::GetNodes)
        .Override(NavmeshVertexSource::GetVertexSlot, &NavmeshTile::GetVertexOwn)
        .Override(NavmeshVertexSource::GetVertexArrayIndexSlot, &NavmeshTile::GetVertexArrayIndexOwn)
        .Override(NavmeshVertexSource::GetTileCoordinatesSlot, &NavmeshTile::GetTileCoordinatesOwn);
}
} // namespace Pathfinding
