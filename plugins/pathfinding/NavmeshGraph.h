#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/NavigationGraph.h"

namespace DazazEngine
{
struct Mesh;
}

namespace Pathfinding
{
struct BBTree;
struct TriangleMeshNode;

// A walkable surface from an arbitrary triangle mesh: one triangle node per
// triangle, linked where two triangles share an edge, indexed by a box tree.
struct NavmeshGraph : NavigationGraph
{
    DazazEngine::Mesh* sourceMesh = nullptr;
    DazazEngine::Vector3 offset{};
    DazazEngine::Vector3 rotation{};
    float scale = 1;
    bool accurateNearestNode = true;
    System::ArrayOf<TriangleMeshNode*>* nodes = nullptr;
    BBTree* bbTree = nullptr;
    System::ArrayOf<Int3>* vertices = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* meshSpaceVertices = nullptr;
    System::ArrayOf<int32_t>* triangles = nullptr;

    NavmeshGraph();

    using NavigationGraph::GetNearest;
    using NavigationGraph::GetNearestForce;

    void GenerateMatrix();
    // Welds positions that round to one integer point, builds the nodes
    // and their shared-edge links and rebuilds the tree. Every triangle
    // index is checked against the positions first.
    void GenerateNodes(System::ArrayOf<DazazEngine::Vector3>* positions, System::ArrayOf<int32_t>* triangleList);
    static void RebuildBBTree(NavmeshGraph* graph);
    void ScanInternalOwn(ScanStatusCallback* status);
    void ScanFromFile(System::String* path);
    DazazEngine::Vector3 RandomVertexPosition();

    // Vertex holder of its nodes.
    Int3 GetVertexOwn(int32_t i);
    int32_t GetVertexArrayIndexOwn(int32_t i) { return i; }
    Int2 GetTileCoordinatesOwn(int32_t) { return Int2(0, 0); }

    void GetNodesOwn(NodeVisitorCancelable* visitor);
    void RelocateNodesOwn(DazazEngine::Matrix4x4 oldMatrix, DazazEngine::Matrix4x4 newMatrix);
    void OnDestroyOwn();
    NNInfo GetNearestOwn(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);
    NNInfo GetNearestForceOwn(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    static NNInfo GetNearest(NavmeshGraph* graph, System::ArrayOf<TriangleMeshNode*>* nodes,
                             DazazEngine::Vector3 position, NearestNodeConstraint* constraint, bool accurate);
    static NNInfo GetNearestForce(NavmeshGraph* graph, System::ArrayOf<TriangleMeshNode*>* nodes,
                                  DazazEngine::Vector3 position, NearestNodeConstraint* constraint, bool accurate);
    static NNInfo GetNearestForceBoth(NavmeshGraph* graph, System::ArrayOf<TriangleMeshNode*>* nodes,
                                      DazazEngine::Vector3 position, NearestNodeConstraint* constraint, bool accurate);
    static DazazEngine::Vector3 ClosestPointOnNode(TriangleMeshNode* node, System::ArrayOf<Int3>* vertices,
                                                   DazazEngine::Vector3 position);
    bool ContainsPoint(TriangleMeshNode* node, DazazEngine::Vector3 position);
    static bool ContainsPoint(TriangleMeshNode* node, DazazEngine::Vector3 position, System::ArrayOf<Int3>* vertices);

    // Segment casts over the surface: true when the way from origin to end
    // leaves the walkable triangles (hit says where); trace, when given,
    // receives every triangle walked.
    bool LinecastPlain(DazazEngine::Vector3 origin, DazazEngine::Vector3 end);
    bool LinecastHint(DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint);
    bool LinecastHit(DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint, GraphHitInfo& hit);
    bool LinecastTrace(DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint, GraphHitInfo& hit,
                       System::Collections::Generic::List<GraphNode*>* trace);
    static bool Linecast(NavigationGraph* graph, DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint,
                         GraphHitInfo& hit);
    static bool Linecast(NavigationGraph* graph, DazazEngine::Vector3 origin, DazazEngine::Vector3 end, GraphNode* hint,
                         GraphHitInfo& hit, System::Collections::Generic::List<GraphNode*>* trace);

    // Area updates: every triangle touching the update's bounds.
    int32_t CanUpdateAsyncOwn(GraphUpdateObject*) { return UpdatableGraph::kMainThread; }
    void UpdateAreaInitOwn(GraphUpdateObject*) {}
    void UpdateAreaOwn(GraphUpdateObject* update);
    static void UpdateArea(GraphUpdateObject* update, NavigationGraph* graph);
    // The same over one node array (a recast tile's triangles).
    static void UpdateArea(GraphUpdateObject* update, System::ArrayOf<TriangleMeshNode*>* nodes);

    // Editor drawing: follows edits of the matrix settings live, then each
    // triangle with its links (or its search-tree parent) and its edges.
    void DrawGizmosOwn(bool drawNodes);

    void SerializeExtraInfoOwn(GraphBinaryContext* ctx);
    void DeserializeExtraInfoOwn(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<NavmeshGraph>& c);
};
} // namespace Pathfinding
