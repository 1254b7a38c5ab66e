/*
 * Saves a recast graph's tile grid to a binary stream, reads it back, and draws the graph as debug
 * lines. The writer stores the grid size and then one entry per slot, row by row; a tile covering
 * several slots is written in full at its first slot and by its coordinates in the others. The
 * reader takes the fields in exactly that order. It checks stored counts against the bytes left
 * before it allocates, builds the new grid directly in the graph's fields, and puts the previous
 * grid back if reading the tiles fails.
 */
#include <string>

#include "managed/engine/GL.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
using DazazEngine::Color;
using DazazEngine::Vector3;

namespace
{
// A tile node's stored record: the base record (8 bytes) and three corners.
constexpr int64_t kNodeRecordBytes = 20;

// Counts read from the stream are compared with this before arrays are allocated for them, so a
// corrupt count raises an error instead of asking for a huge array. It needs a stream that can
// report its length and position.
int64_t BytesLeft(System::IO::BinaryReader* reader)
{
    System::IO::Stream* stream = reader->get_BaseStream();
    return stream->get_Length() - stream->get_Position();
}

[[noreturn]] void RaiseBadTile(int32_t x, int32_t z, const std::string& what)
{
    RecastGraph::RaiseGraphError(
        ("The stored recast tile at (" + std::to_string(x) + ", " + std::to_string(z) + ") " + what).c_str());
}
} // namespace

// After the two grid counts, a slot holds its tile's x and z; a tile's first slot goes on with w,
// d, triangle indices, vertices and node records, each list led by its length. For a 2 x 1 tile at
// (0, 0), slot (1, 0) holds just the pair 0, 0. No field carries a tag, so a change here must be
// mirrored in DeserializeExtraInfoOwn.
void RecastGraph::SerializeExtraInfoOwn(GraphBinaryContext* ctx)
{
    System::IO::BinaryWriter* writer = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->writer);
    if (tiles == nullptr)
    {
        // A negative column count stands for a graph without tiles; no row count follows it.
        writer->Write(int32_t(-1));
        return;
    }
    writer->Write(tileXCount);
    writer->Write(tileZCount);
    for (int32_t z = 0; z < tileZCount; z++)
        for (int32_t x = 0; x < tileXCount; x++)
        {
            NavmeshTile* tile = tiles->Data()[x + z * tileXCount];
            if (tile == nullptr)
                RaiseGraphError(("The recast graph's tile slot (" + std::to_string(x) + ", " + std::to_string(z) +
                                 ") holds no tile and cannot be saved")
                                    .c_str());
            writer->Write(tile->x);
            writer->Write(tile->z);
            if (tile->x != x || tile->z != z)
                continue;
            writer->Write(tile->w);
            writer->Write(tile->d);
            writer->Write(tile->tris->get_Length());
            for (int32_t t : *tile->tris)
                writer->Write(t);
            writer->Write(tile->verts->get_Length());
            for (const Int3& v : *tile->verts)
            {
                writer->Write(v.x);
                writer->Write(v.y);
                writer->Write(v.z);
            }
            writer->Write(tile->nodes->get_Length());
            for (TriangleMeshNode* node : *tile->nodes)
                node->WriteNode(ctx);
        }
}

void RecastGraph::DeserializeExtraInfoOwn(GraphBinaryContext* ctx)
{
    System::IO::BinaryReader* reader = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->reader);
    const int32_t xCount = reader->ReadInt32();
    if (xCount < 0)
    {
        tiles = nullptr;
        tileXCount = tileZCount = 0;
        return;
    }
    const int32_t zCount = reader->ReadInt32();
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and look like an
    // empty grid. The kMaxTiles test comes before slots * 8, so the byte count is formed from a
    // bounded number. A 10 x 10 grid needs at least 800 bytes.
    const int64_t slots = static_cast<int64_t>(xCount) * zCount;
    // Every slot stores at least its tile's coordinates.
    if (zCount < 0 || slots > kMaxTiles || slots * 8 > BytesLeft(reader))
        RaiseGraphError(("The stored recast graph has " + std::to_string(xCount) + " x " + std::to_string(zCount) +
                         " tiles, which the stored data cannot hold")
                            .c_str());
    // Kept for the catch block below. Failures raised before this point leave the tile fields
    // untouched.
    System::ArrayOf<NavmeshTile*>* const previousTiles = tiles;
    const int32_t previousX = tileXCount, previousZ = tileZCount;
    // A grid without slots holds no tile whatever its other side says: it is
    // kept as 0 x 0, so that no walk over the grid (this one, a save, a cut)
    // runs billions of empty rows.
    tileXCount = slots == 0 ? 0 : xCount;
    tileZCount = slots == 0 ? 0 : zCount;
    tiles = System::ArrayOf<NavmeshTile*>::New(static_cast<int32_t>(slots));
    graphIndex = ctx->graphIndex;
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(ctx->graphIndex), this);
    try
    {
        for (int32_t z = 0; z < tileZCount; z++)
            for (int32_t x = 0; x < tileXCount; x++)
            {
                const int32_t s = x + z * xCount;
                const int32_t tx = reader->ReadInt32();
                const int32_t tz = reader->ReadInt32();
                if (tx < 0 || tz < 0 || tx >= xCount || tz >= zCount)
                    RaiseBadTile(
                        x, z, "names tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ") outside the grid");
                if (tx != x || tz != z)
                {
                    // A slot of a larger tile: the tile was read at its first
                    // cell and must cover this one.
                    NavmeshTile* owner = tiles->Data()[tx + tz * xCount];
                    // The named slot must hold a tile that starts there, so a reference to another
                    // shared slot is refused and one to a later slot finds null. With a 2 x 2 tile
                    // at (1, 0), slot (2, 1) is accepted, while slot (3, 1) fails because 3 >= 1 +
                    // 2.
                    if (owner == nullptr || owner->x != tx || owner->z != tz || x < tx || z < tz ||
                        x >= tx + owner->w || z >= tz + owner->d)
                        RaiseBadTile(x, z, "belongs to no tile read before it");
                    tiles->Data()[s] = owner;
                    continue;
                }
                auto* tile = ro2ded::New<NavmeshTile>();
                tile->x = tx;
                tile->z = tz;
                tile->w = reader->ReadInt32();
                tile->d = reader->ReadInt32();
                // Comparing with the cells left, xCount - tx, avoids the sum tx + w, which could
                // overflow for a large stored width. In a grid 5 wide, a tile at x = 3 may be at
                // most 2 wide.
                if (tile->w < 1 || tile->d < 1 || tile->w > xCount - tx || tile->d > zCount - tz)
                    RaiseBadTile(x, z,
                                 "is " + std::to_string(tile->w) + " x " + std::to_string(tile->d) +
                                     " cells, which the grid cannot hold");
                tile->bbTree = ro2ded::New<BBTree>();
                const int32_t n = reader->ReadInt32();
                // The byte count is formed in 64 bits, since 1073741826 entries times 4 would wrap
                // to 8 in 32 bits and pass.
                if (n < 0 || n % 3 != 0 || static_cast<int64_t>(n) * 4 > BytesLeft(reader))
                    RaiseBadTile(x, z,
                                 "has a triangle list of " + std::to_string(n) +
                                     " entries: not whole triangles or more than the data holds");
                tile->tris = System::ArrayOf<int32_t>::New(n);
                for (int32_t& t : *tile->tris)
                    t = reader->ReadInt32();
                const int32_t m = reader->ReadInt32();
                if (m < 0 || m >= kVertexLimit || static_cast<int64_t>(m) * 12 > BytesLeft(reader))
                    RaiseBadTile(x, z,
                                 "has " + std::to_string(m) + " vertices; a tile holds fewer than " +
                                     std::to_string(kVertexLimit) + " and the data must hold them");
                tile->verts = System::ArrayOf<Int3>::New(m);
                for (Int3& v : *tile->verts)
                {
                    v.x = reader->ReadInt32();
                    v.y = reader->ReadInt32();
                    v.z = reader->ReadInt32();
                }
                // The indices can be checked only now, because the vertex count follows the
                // triangle list in the stream. A bad index would reach outside verts.
                for (int32_t t : *tile->tris)
                    if (t < 0 || t >= m)
                        RaiseBadTile(x, z,
                                     "has a triangle naming vertex " + std::to_string(t) + " of " + std::to_string(m));
                const int32_t k = reader->ReadInt32();
                // Node i takes entries 3i to 3i + 2 of the triangle list, so 9 entries need
                // exactly 3 nodes and node 2 takes entries 6 to 8.
                if (k != n / 3 || static_cast<int64_t>(k) * kNodeRecordBytes > BytesLeft(reader))
                    RaiseBadTile(x, z,
                                 "has " + std::to_string(k) + " nodes for " + std::to_string(n / 3) +
                                     " triangles, or more than the data holds");
                tile->nodes = System::ArrayOf<TriangleMeshNode*>::New(k);
                // The tile enters the grid before its nodes exist, so that the catch block can
                // find and dispose of the nodes made up to a failure.
                tiles->Data()[s] = tile;
                // A corner reference keeps the slot above the low 12 bits and the vertex index in
                // them: vertex 5 of slot 3 becomes 12288 | 5 = 12293. An index of 4096 or more
                // would alter the slot part.
                const int32_t tileRef = s << 12;
                for (int32_t i = 0; i < k; i++)
                {
                    auto* node = ro2ded::New<TriangleMeshNode>(manager);
                    tile->nodes->Data()[i] = node;
                    node->ReadNode(ctx);
                    // The corners are set from the checked triangle list and the present slot,
                    // whatever ReadNode left in them. The position is worked out from the corners,
                    // so that call has to come last.
                    node->vertex0 = tile->tris->Data()[3 * i] | tileRef;
                    node->vertex1 = tile->tris->Data()[3 * i + 1] | tileRef;
                    node->vertex2 = tile->tris->Data()[3 * i + 2] | tileRef;
                    node->UpdatePositionFromVertices();
                }
                auto* asMesh = System::ArrayOf<MeshNode*>::New(k);
                for (int32_t i = 0; i < k; i++)
                    asMesh->Data()[i] = tile->nodes->Data()[i];
                tile->bbTree->RebuildFrom(asMesh);
            }
        // A tile claims every cell it covers; a cell that stored a tile of
        // its own instead would make stitching and replacing fail later.
        for (int32_t s = 0; s < tiles->get_Length(); s++)
        {
            NavmeshTile* tile = tiles->Data()[s];
            if (tile->x + tile->z * xCount != s)
                continue;
            // A 2 x 1 tile at (0, 0) followed by a slot (1, 0) with a tile of its own passes the
            // loop above and is refused here.
            for (int32_t z = tile->z; z < tile->z + tile->d; z++)
                for (int32_t x = tile->x; x < tile->x + tile->w; x++)
                    if (tiles->Data()[x + z * xCount] != tile)
                        RaiseBadTile(tile->x, tile->z,
                                     "covers cell (" + std::to_string(x) + ", " + std::to_string(z) +
                                         "), which stores another tile");
        }
    }
    catch (...)
    {
        // The nodes read so far hold node indices of the manager: give them
        // back, since no tile array lists them once the old one is back.
        for (NavmeshTile* tile : *tiles)
            if (tile != nullptr && tile->nodes != nullptr)
                for (TriangleMeshNode* node : *tile->nodes)
                    if (node != nullptr)
                        node->Dispose();
        // Array and dimensions go back together, since slots are addressed as x + z * tileXCount.
        // The error then goes on to the caller.
        tiles = previousTiles;
        tileXCount = previousX;
        tileZCount = previousZ;
        throw;
    }
}

// With drawSearchTree on and path data at hand, a node in the tree is linked to its parent in the
// search; otherwise nodes are linked to their connections. The cast to TriangleMeshNode relies on
// this graph holding no other node type.
void RecastGraph::DrawGizmosOwn(bool drawNodes)
{
    if (!drawNodes)
        return;
    DazazEngine::Gizmos::set_color(Color{1, 1, 1, 1});
    DazazEngine::Gizmos::DrawWireCube(boundsCenter, boundsSize);
    AstarPath* astar = AstarPath::active;
    SearchContext* context = astar != nullptr ? astar->get_debugPathData() : nullptr;
    ForEachNode(
        [&](GraphNode* g)
        {
            auto* node = static_cast<TriangleMeshNode*>(g);
            const Vector3 from = Int3::ToVector3(node->position);
            bool inTree = true;
            if (astar != nullptr && astar->drawSearchTree && context != nullptr)
            {
                inTree = InSearchTree(node, astar->debugPath);
                if (inTree && showNodeConnections)
                {
                    PathNode& record = context->GetPathNode(node);
                    if (record.parent != nullptr && record.parent->node != nullptr)
                    {
                        DazazEngine::Gizmos::set_color(NodeColor(node, context));
                        DazazEngine::Gizmos::DrawLine(from, Int3::ToVector3(record.parent->node->position));
                    }
                }
            }
            else if (showNodeConnections)
            {
                DazazEngine::Gizmos::set_color(NodeColor(node, nullptr));
                // The interpolation starts at the neighbour and comes 0.4 of the way back, so the
                // line covers 60 percent of the gap: 6 units towards a neighbour 10 units away.
                if (node->connections != nullptr)
                    for (GraphNode* other : *node->connections)
                        DazazEngine::Gizmos::DrawLine(
                            from, Vector3::Vector3Lerp(Int3::ToVector3(other->position), from, 0.4f));
            }
            if (!showMeshOutline)
                return;
            // A node outside the search tree has its outline faded to a tenth of its alpha, for
            // example 0.5 to 0.05.
            Color color = node->IsWalkable() ? NodeColor(node, context) : GraphDebugColors::UnwalkableNode;
            if (!inTree)
                color.a *= 0.1f;
            DazazEngine::Gizmos::set_color(color);
            const Vector3 a = Int3::ToVector3(node->GetVertex(0));
            const Vector3 b = Int3::ToVector3(node->GetVertex(1));
            const Vector3 c = Int3::ToVector3(node->GetVertex(2));
            DazazEngine::Gizmos::DrawLine(a, b);
            DazazEngine::Gizmos::DrawLine(b, c);
            DazazEngine::Gizmos::DrawLine(c, a);
        });
}
} // namespace Pathfinding
