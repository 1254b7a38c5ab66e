#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/MeshNode.h"

namespace Pathfinding
{
// What a navmesh-like graph answers for the vertex indices its triangle
// nodes store: positions, storage slots and the grid place of a tile.
struct NavmeshVertexSource : System::Object
{
    static inline ro2ded::VirtualSlot<Int3(int32_t)> GetVertexSlot;
    static inline ro2ded::VirtualSlot<int32_t(int32_t)> GetVertexArrayIndexSlot;
    // The tile's column (x) and row (y of the result, the z axis).
    static inline ro2ded::VirtualSlot<Int2(int32_t)> GetTileCoordinatesSlot;
    Int3 GetVertex(int32_t index) { return GetVertexSlot(this, index); }
    int32_t GetVertexArrayIndex(int32_t index) { return GetVertexArrayIndexSlot(this, index); }
    Int2 GetTileCoordinates(int32_t tile) { return GetTileCoordinatesSlot(this, tile); }
    static NavmeshVertexSource* Of(System::Object* o) { return reinterpret_cast<NavmeshVertexSource*>(o); }

    static void DefineClass(ro2ded::ClassBuilder<NavmeshVertexSource>& c);
};

// One walkable triangle. It keeps three vertex indices; the positions come
// from the vertex source its graph registered under the graph's index, so
// nodes never cache corner positions.
struct TriangleMeshNode : MeshNode
{
    int32_t vertex0 = 0;
    int32_t vertex1 = 0;
    int32_t vertex2 = 0;

    // Vertex sources by graph index; grows only.
    static inline System::ArrayOf<System::Object*>* holders = nullptr;

    explicit TriangleMeshNode(AstarPath* astar) : MeshNode(astar) {}

    static NavmeshVertexSource* GetNavmeshHolder(int32_t graphIndex);
    static void SetNavmeshHolder(int32_t graphIndex, System::Object* holder);

    int32_t GetVertexIndex(int32_t i) const { return i == 0 ? vertex0 : i == 1 ? vertex1 : vertex2; }
    int32_t GetVertexArrayIndex(int32_t i);
    Int3 GetVertexOwn(int32_t i);
    int32_t GetVertexCountOwn() { return 3; }
    // Node position := the mean of the three corners.
    void UpdatePositionFromVertices();

    DazazEngine::Vector3 ClosestPointOnNodeOwn(DazazEngine::Vector3 p);
    DazazEngine::Vector3 ClosestPointOnNodeXZOwn(DazazEngine::Vector3 p);
    // Inside or on the border in XZ, corners clockwise seen from above.
    bool ContainsPointOwn(Int3 p);

    void ExpandOwn(Path* path, PathNode& record, SearchContext* context);
    bool TryGetPortalOwn(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                         System::Collections::Generic::List<DazazEngine::Vector3>* right, bool backwards);
    bool TryGetPortal(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                      System::Collections::Generic::List<DazazEngine::Vector3>* right, bool backwards, int32_t& edgeA,
                      int32_t& edgeB);
    // TryGetPortal's corners (forwards) without the lists: what string
    // pulling asks for every step of a path within one tile.
    bool PortalCorners(GraphNode* other, DazazEngine::Vector3& left, DazazEngine::Vector3& right);
    // String pulling's bulk form: the forward portals of the pairs
    // chain[i], chain[i + 1] for i < pairs, written to left[i] and right[i],
    // for as long as both nodes are plain triangles of the first node's graph
    // and their corners come from a plain navmesh graph's vertex array.
    // Returns the number of pairs written; the pair it stopped at is left to
    // the caller (TryGetPortal or PortalCorners answer it).
    static int32_t AppendPlainPortals(GraphNode* const* chain, int32_t pairs, DazazEngine::Vector3* left,
                                      DazazEngine::Vector3* right);
    int32_t SharedEdge(GraphNode* other);
    // Both nodes are triangles of one tile (or of an untiled graph).
    static bool SameTile(const TriangleMeshNode* a, const TriangleMeshNode* b)
    {
        return ((a->vertex0 ^ b->vertex0) & (0x7FFFF << 12)) == 0;
    }
    void WriteNodeOwn(GraphBinaryContext* ctx);
    void ReadNodeOwn(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<TriangleMeshNode>& c);

private:
    // other as a triangle of this graph; null for another graph's node.
    TriangleMeshNode* NeighbourOfMyGraph(GraphNode* other) const;
    bool FindSharedEdge(const TriangleMeshNode* node, int32_t& edgeA, int32_t& edgeB) const;
    // node lies in another tile of a tiled graph: their corners are different
    // vertices, joined along the tile border.
    bool InOtherTile(const TriangleMeshNode* node) const;
    // A portal link node among the connections whose far side is other.
    bool LinkPortal(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                    System::Collections::Generic::List<DazazEngine::Vector3>* right);
    bool CrossTilePortal(TriangleMeshNode* node, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                         System::Collections::Generic::List<DazazEngine::Vector3>* right, int32_t& edgeA,
                         int32_t& edgeB);
};
} // namespace Pathfinding
