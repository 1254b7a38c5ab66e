#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/TriangleMeshNode.h"

namespace Pathfinding
{
struct BBTree;

// One tile of a recast graph: its welded vertices, one triangle node per
// triangle and a box tree over them. Its vertex references carry the slot of
// the tile's first cell in bits 12 and up, the vertex in bits 0-11.
struct NavmeshTile : System::Object
{
    System::ArrayOf<int32_t>* tris = nullptr;
    System::ArrayOf<Int3>* verts = nullptr;
    int32_t x = 0;
    int32_t z = 0;
    int32_t w = 0;
    int32_t d = 0;
    System::ArrayOf<TriangleMeshNode*>* nodes = nullptr;
    BBTree* bbTree = nullptr;
    bool updated = false;

    NavmeshTile() = default;

    Int3 GetVertexOwn(int32_t ref);
    int32_t GetVertexArrayIndexOwn(int32_t ref) { return ref & 0xFFF; }
    Int2 GetTileCoordinatesOwn(int32_t) { return Int2(x, z); }
    void GetNodes(NodeVisitorCancelable* visitor);

    static void DefineClass(ro2ded::ClassBuilder<NavmeshTile>& c);
};
} // namespace Pathfinding
