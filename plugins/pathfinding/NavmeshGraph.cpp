/*
 * Builds a path graph from a triangle mesh, finds the triangle nearest a point, and stores,
 * reloads, moves and draws the result. A scan runs GenerateMatrix, GenerateNodes and RebuildBBTree
 * in that order; loading and relocating end in the same rebuild, because the tree has to match the
 * current nodes. Vertices are kept twice: integer world positions in vertices for the geometry,
 * and untransformed ones in meshSpaceVertices, to which a new matrix can be applied. Nodes hold
 * only vertex indices and depend on the holder registered under graphIndex. GetNearest asks the
 * tree, while GetNearestForce walks the nodes.
 */
#include "plugins/pathfinding/NavmeshGraph.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GL.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/Random.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/MeshFileImporter.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

namespace
{
// Left squared so that it compares directly with get_maxNearestDistanceSqr, without a square root:
// (3, 0, 4) gives 25.
float SqrLength(Vector3 v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
} // namespace

NavmeshGraph::NavmeshGraph() = default;

// Has to run before GenerateNodes, which places the mesh positions with this matrix. The single
// scale value is applied to all three axes, then the rotation, then the offset.
void NavmeshGraph::GenerateMatrix()
{
    SetMatrix(Matrix4x4::Matrix4x4FromTRS(offset, DazazEngine::Quaternion::QuaternionEulerFromVector(rotation),
                                          Vector3{scale, scale, scale}));
}

Int3 NavmeshGraph::GetVertexOwn(int32_t i)
{
    // A graph that has not been scanned or loaded has no array at all, and that is reported in the
    // same way as an index out of range.
    if (vertices == nullptr || i < 0 || i >= vertices->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("The vertex index lies outside the navmesh's vertices");
    return vertices->Data()[i];
}

// Works in four steps: check the indices, weld equal positions, make one node per triangle, then
// link nodes over shared edges. The passed triangle list is kept in triangles and rewritten in
// place with the welded indices, so a caller must not expect its old contents afterwards.
void NavmeshGraph::GenerateNodes(System::ArrayOf<Vector3>* positions, System::ArrayOf<int32_t>* triangleList)
{
    ro2ded::NullCheck(positions);
    ro2ded::NullCheck(triangleList);
    triangles = triangleList;
    const int32_t positionCount = positions->get_Length();
    // Without positions or triangles the graph gets empty arrays instead of null. GetNearest sees
    // the empty node array first and returns before it looks at the tree.
    if (positionCount == 0 || triangleList->get_Length() == 0)
    {
        meshSpaceVertices = positions;
        vertices = System::ArrayOf<Int3>::New(0);
        nodes = System::ArrayOf<TriangleMeshNode*>::New(0);
        return;
    }
    // A triangle list from outside data may name vertices that are not there:
    // refuse it whole before anything changes.
    const int32_t* tris = triangleList->Data();
    for (int32_t k = 0; k < triangleList->get_Length(); k++)
        if (tris[k] < 0 || tris[k] >= positionCount)
            ro2ded::RaiseArgumentException(("Triangle index " + std::to_string(tris[k]) + " at entry " +
                                            std::to_string(k) + " names no vertex of " + std::to_string(positionCount))
                                               .c_str(),
                                           "triangles");

    // Welding compares these integer world points, not the mesh positions, so the matrix has a say
    // in which vertices merge: a small scale can bring close ones together.
    std::vector<Int3> world(static_cast<size_t>(positionCount));
    for (int32_t i = 0; i < positionCount; i++)
        world[i] = Int3::FromVector3(matrix.Matrix4x4MultiplyPoint3x4(positions->Data()[i]));

    // welded maps a world point to its new index, firstOf maps a new index back to the first
    // position that had it, and newIndex maps each old index to its new one. For six positions
    // where 3 repeats 2 and 4 repeats 1, firstOf is 0, 1, 2, 5 and newIndex is 0, 1, 2, 2, 1, 3.
    std::unordered_map<Int3, int32_t, Int3Hash> welded;
    std::vector<int32_t> firstOf;
    std::vector<int32_t> newIndex(static_cast<size_t>(positionCount));
    for (int32_t i = 0; i < positionCount; i++)
    {
        // emplace leaves an existing entry alone, so a repeated point gets the index of its first
        // occurrence, and only a new point extends firstOf.
        auto found = welded.emplace(world[i], static_cast<int32_t>(firstOf.size()));
        if (found.second)
            firstOf.push_back(i);
        newIndex[i] = found.first->second;
    }
    // Continuing that example, the list 0 1 2, 3 4 5 becomes 0 1 2, 2 1 3. Only now do the two
    // triangles name the same vertices along their common edge, which the linking below depends
    // on.
    int32_t* remapped = triangleList->Data();
    for (int32_t k = 0; k < triangleList->get_Length(); k++)
        remapped[k] = newIndex[remapped[k]];

    const auto welds = static_cast<int32_t>(firstOf.size());
    // Both arrays are filled by the same welded index and must stay equal in length and order:
    // relocation computes entry i of one from entry i of the other.
    vertices = System::ArrayOf<Int3>::New(welds);
    meshSpaceVertices = System::ArrayOf<Vector3>::New(welds);
    for (int32_t c = 0; c < welds; c++)
    {
        vertices->Data()[c] = world[firstOf[c]];
        meshSpaceVertices->Data()[c] = positions->Data()[firstOf[c]];
    }

    // Comes after the vertex array is set and before the nodes are made, since the nodes carry
    // indices only and need the holder to get at their positions.
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graphIndex), this);
    // One or two entries left over at the end make no triangle: a list of 8 entries gives 2 nodes.
    const int32_t count = triangleList->get_Length() / 3;
    nodes = System::ArrayOf<TriangleMeshNode*>::New(count);
    for (int32_t j = 0; j < count; j++)
    {
        auto* node = ro2ded::New<TriangleMeshNode>(manager);
        nodes->Data()[j] = node;
        node->SetGraphIndex(graphIndex);
        node->SetWalkable(true);
        node->vertex0 = remapped[3 * j];
        node->vertex1 = remapped[3 * j + 1];
        node->vertex2 = remapped[3 * j + 2];
        const Int3 a = vertices->Data()[node->vertex0];
        const Int3 b = vertices->Data()[node->vertex1];
        const Int3 c = vertices->Data()[node->vertex2];
        // ContainsPoint needs the corners in clockwise order seen on the XZ plane. Swapping the
        // first and last corner reverses the order: (0,0), (10,0), (0,10) becomes (0,10), (10,0),
        // (0,0). Only the node changes here; the triangle list keeps its own order.
        if (!VectorMath::IsClockwiseXZ(a, b, c))
            std::swap(node->vertex0, node->vertex2);
        // A triangle without area on the XZ plane is marked with red lines but still keeps its
        // node, so nodes[j] stands for triangle j throughout.
        if (VectorMath::IsColinearXZ(a, b, c))
        {
            DazazEngine::Debug::DebugDrawLine(Int3::ToVector3(a), Int3::ToVector3(b), DazazEngine::Color{1, 0, 0, 1});
            DazazEngine::Debug::DebugDrawLine(Int3::ToVector3(b), Int3::ToVector3(c), DazazEngine::Color{1, 0, 0, 1});
            DazazEngine::Debug::DebugDrawLine(Int3::ToVector3(c), Int3::ToVector3(a), DazazEngine::Color{1, 0, 0, 1});
        }
        // Must follow the swap and the vertex assignment, as the position is derived from the
        // three corners.
        node->UpdatePositionFromVertices();
    }

    // Directed edges as the list stores them; the last triangle wins.
    std::unordered_map<int64_t, int32_t> edges;
    // Packs the start vertex into the high half and the end vertex into the low half, so 1 to 2
    // and 2 to 1 are different keys. The unsigned cast keeps the low half from spreading sign bits
    // into the high one.
    auto key = [](int32_t a, int32_t b) { return (static_cast<int64_t>(a) << 32) | static_cast<uint32_t>(b); };
    for (int32_t j = 0; j < count; j++)
        for (int32_t e = 0; e < 3; e++)
            edges[key(remapped[3 * j + e], remapped[3 * j + (e + 1) % 3])] = j;
    // A second pass, because a neighbour may come later in the list and the edge map has to be
    // complete first.
    for (int32_t j = 0; j < count; j++)
    {
        TriangleMeshNode* node = nodes->Data()[j];
        std::vector<int32_t> linked;
        for (int32_t e = 0; e < 3; e++)
        {
            // Looks for the same edge run the other way. With 0 1 2 and 2 1 3, the first triangle
            // has edge 1 to 2, asks for 2 to 1 and finds the second. Two triangles that list their
            // shared edge in the same direction are therefore not linked by it.
            auto found = edges.find(key(remapped[3 * j + (e + 1) % 3], remapped[3 * j + e]));
            if (found != edges.end())
                linked.push_back(found->second);
        }
        const auto n = static_cast<int32_t>(linked.size());
        // Entry i of connectionCosts belongs to entry i of connections. A triangle without
        // neighbours gets empty arrays, not null.
        node->connections = System::ArrayOf<GraphNode*>::New(n);
        node->connectionCosts = System::ArrayOf<uint32_t>::New(n);
        for (int32_t i = 0; i < n; i++)
        {
            TriangleMeshNode* other = nodes->Data()[linked[i]];
            node->connections->Data()[i] = other;
            node->connectionCosts->Data()[i] = CostBetween(node, other);
        }
    }
    RebuildBBTree(this);
}

// With no source mesh it returns early and leaves the nodes of an earlier scan in place. The
// status callback is not used.
void NavmeshGraph::ScanInternalOwn(ScanStatusCallback*)
{
    // A destroyed engine mesh counts as none.
    if (!DazazEngine::Object::ObjectToBool(sourceMesh))
        return;
    GenerateMatrix();
    System::ArrayOf<Vector3>* positions = sourceMesh->MeshGetVertices();
    System::ArrayOf<int32_t>* list = sourceMesh->MeshGetTriangles();
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graphIndex), this);
    GenerateNodes(positions, list);
}

// A file that cannot be imported is logged, and sourceMesh and the present nodes stay as they
// were. Otherwise the imported mesh replaces sourceMesh and is scanned at once.
void NavmeshGraph::ScanFromFile(System::String* path)
{
    DazazEngine::Mesh* mesh = MeshFileImporter::ImportFile(path);
    if (mesh == nullptr)
    {
        GameLog::LogError(System::String::New("Could not load a navmesh from " + ro2ded::NullCheck(path)->ToUtf8()));
        return;
    }
    sourceMesh = mesh;
    ScanInternalOwn(nullptr);
}

// Call this after any change to the nodes array or to vertex positions, since tree queries
// otherwise answer from the earlier state. An existing tree object is reused, and a graph without
// nodes gets a tree built from an empty array.
void NavmeshGraph::RebuildBBTree(NavmeshGraph* graph)
{
    BBTree* tree = graph->bbTree != nullptr ? graph->bbTree : ro2ded::New<BBTree>();
    const int32_t n = graph->nodes == nullptr ? 0 : graph->nodes->get_Length();
    // An array of TriangleMeshNode pointers does not convert to an array of MeshNode pointers, so
    // the entries are copied one by one.
    auto* asMesh = System::ArrayOf<MeshNode*>::New(n);
    for (int32_t i = 0; i < n; i++)
        asMesh->Data()[i] = graph->nodes->Data()[i];
    tree->RebuildFrom(asMesh);
    graph->bbTree = tree;
}

// Each vertex is equally likely whatever the size of its triangles, so finely divided regions come
// up more often than large flat ones.
Vector3 NavmeshGraph::RandomVertexPosition()
{
    if (vertices == nullptr || vertices->get_Length() == 0)
        ro2ded::RaiseInvalidOperationException("The navmesh has no vertices to pick from");
    // Every vertex can be drawn, the last one too.
    const int32_t k = DazazEngine::Random::RandomRangeInteger(0, vertices->get_Length());
    return Int3::ToVector3(vertices->Data()[k]);
}

// The visitor returns false to stop the walk early. A null visitor raises only when there is a
// node to pass to it.
void NavmeshGraph::GetNodesOwn(NodeVisitorCancelable* visitor)
{
    if (nodes == nullptr)
        return;
    for (int32_t i = 0; i < nodes->get_Length(); i++)
        if (!ro2ded::NullCheck(visitor)->Invoke(nodes->Data()[i]))
            return;
}

// The old matrix is ignored: world positions are computed afresh from meshSpaceVertices, so
// repeated moves do not pile up rounding errors.
void NavmeshGraph::RelocateNodesOwn(Matrix4x4, Matrix4x4 newMatrix)
{
    // Without a mesh-space position for every vertex nothing can be recomputed, so the graph and
    // its matrix are left unchanged.
    if (vertices == nullptr || vertices->get_Length() == 0 || meshSpaceVertices == nullptr ||
        meshSpaceVertices->get_Length() != vertices->get_Length())
        return;
    for (int32_t i = 0; i < vertices->get_Length(); i++)
        vertices->Data()[i] = Int3::FromVector3(newMatrix.Matrix4x4MultiplyPoint3x4(meshSpaceVertices->Data()[i]));
    if (nodes != nullptr)
        for (TriangleMeshNode* node : *nodes)
        {
            node->UpdatePositionFromVertices();
            if (node->connections != nullptr)
                for (int32_t i = 0; i < node->connections->get_Length(); i++)
                    node->connectionCosts->Data()[i] = CostBetween(node, node->connections->Data()[i]);
        }
    SetMatrix(newMatrix);
    // The vertices have moved, so the tree has to be built again from the nodes' new places.
    RebuildBBTree(this);
}

// Clears the entry under graphIndex so that the holder table does not keep pointing at a destroyed
// graph.
void NavmeshGraph::OnDestroyOwn()
{
    OnDestroyImpl();
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graphIndex), nullptr);
}

// Takes the vertex array as a parameter and checks each index against it, so a node paired with a
// foreign or shorter array raises instead of reading past the end.
Vector3 NavmeshGraph::ClosestPointOnNode(TriangleMeshNode* node, System::ArrayOf<Int3>* verts, Vector3 position)
{
    ro2ded::NullCheck(node);
    ro2ded::NullCheck(verts);
    auto at = [&](int32_t i)
    {
        if (i < 0 || i >= verts->get_Length())
            ro2ded::RaiseIndexOutOfRangeException("The node names a vertex the navmesh does not hold");
        return Int3::ToVector3(verts->Data()[i]);
    };
    return PolygonMath::ClosestPointOnTriangle(at(node->vertex0), at(node->vertex1), at(node->vertex2), position);
}

namespace
{
// Tells on which side of the line from a to b the point p lies on the XZ plane; height plays no
// part. The result is negative on the inner side of a clockwise triangle and zero on the line. For
// a (0,0), b (0,10) and p (2,2) it is 0 * 2 - 10 * 2 = -20. The products are formed in double
// because they can exceed 32 bits.
double SideOf(Int3 a, Int3 b, Int3 p)
{
    return static_cast<double>(b.x - a.x) * (p.z - a.z) - static_cast<double>(b.z - a.z) * (p.x - a.x);
}

Int3 VertexAt(System::ArrayOf<Int3>* verts, int32_t i)
{
    if (i < 0 || i >= ro2ded::NullCheck(verts)->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("The node names a vertex the navmesh does not hold");
    return verts->Data()[i];
}
} // namespace

// The point must lie strictly inside all three edges, so one on an edge or corner is not
// contained. With corners (0,0), (0,10), (10,0) the point (2,2) gives -20, -60 and -20 and is
// inside, while (0,5) gives 0 for the first edge and is not.
bool NavmeshGraph::ContainsPoint(TriangleMeshNode* node, Vector3 position)
{
    const Int3 p = Int3::FromVector3(position);
    const Int3 a = VertexAt(vertices, node->vertex0);
    const Int3 b = VertexAt(vertices, node->vertex1);
    const Int3 c = VertexAt(vertices, node->vertex2);
    return SideOf(a, b, p) < 0 && SideOf(b, c, p) < 0 && SideOf(c, a, p) < 0;
}

// Unlike the overload above, this one counts points on the border as inside. SideOf yields whole
// numbers here, so the tiny tolerance has the effect of comparing with zero.
bool NavmeshGraph::ContainsPoint(TriangleMeshNode* node, Vector3 position, System::ArrayOf<Int3>* verts)
{
    constexpr double kSmallest = 1.4e-45;
    const Int3 p = Int3::FromVector3(position);
    const Int3 a = VertexAt(verts, node->vertex0);
    const Int3 b = VertexAt(verts, node->vertex1);
    const Int3 c = VertexAt(verts, node->vertex2);
    // The third corner of a clockwise triangle lies on the negative side of the first edge. A
    // positive value means reversed corners; it is logged and the test still runs.
    if (SideOf(a, b, c) > kSmallest)
        GameLog::LogError(System::String::New("The triangle's corners run the wrong way round"));
    return SideOf(a, b, p) <= kSmallest && SideOf(b, c, p) <= kSmallest && SideOf(c, a, p) <= kSmallest;
}

NNInfo NavmeshGraph::GetNearestOwn(Vector3 position, NearestNodeConstraint* constraint, GraphNode*)
{
    return GetNearest(this, nodes, position, constraint, accurateNearestNode);
}

NNInfo NavmeshGraph::GetNearestForceOwn(Vector3 position, NearestNodeConstraint* constraint)
{
    return GetNearestForce(this, nodes, position, constraint, accurateNearestNode);
}

// Fills result.node with the tree's nearest node and result.constrainedNode with one that meets
// the constraint; either may be null. If no circle reaches a node, the empty result is returned
// without a walk over all nodes.
NNInfo NavmeshGraph::GetNearest(NavmeshGraph* graph, System::ArrayOf<TriangleMeshNode*>* nodes, Vector3 position,
                                NearestNodeConstraint* constraint, bool accurate)
{
    if (nodes == nullptr || nodes->get_Length() == 0)
    {
        GameLog::LogError(System::String::New("The navmesh graph has no nodes to search"));
        return NNInfo();
    }
    // Replaced before the branch below, because the full walk raises on a null constraint.
    if (constraint == nullptr)
        constraint = NearestNodeConstraint::None();
    ro2ded::NullCheck(graph);
    if (graph->bbTree == nullptr)
        return GetNearestForce(graph, nodes, position, constraint, accurate);

    // The tree search takes its distance limit from the active AstarPath and raises when there is
    // none.
    AstarPath* astar = ro2ded::NullCheck(AstarPath::active);
    const float maxDistance = astar->maxNearestDistance;
    const DazazEngine::Rect size = graph->bbTree->GetSize();
    // The first radius is 2% of the mean of the tree's width and height: a tree of 100 by 60
    // starts at 80 * 0.02 = 1.6.
    const float r = (size.m_Width + size.m_Height) * 0.5f * 0.02f;
    NNInfo result = graph->bbTree->QueryCircle(position, r, constraint);
    if (result.node == nullptr)
    {
        // Growing circles: r, 4r, 9r ... 64r, ending once a ring lies far
        // beyond the nearest-node limit.
        for (int32_t k = 2; k <= 8; k++)
        {
            result = graph->bbTree->QueryCircle(position, static_cast<float>(k * k) * r, constraint);
            // Compares the previous ring with twice the limit. With r = 1.6 and a limit of 5, the
            // earlier rings 1.6 and 6.4 do not exceed 10 but 14.4 does, so the search ends after k
            // = 4 with radius 25.6. Growth depends on result.node alone, so constrainedNode can
            // still be null when it ends.
            if (result.node != nullptr || static_cast<float>((k - 1) * (k - 1)) * r > maxDistance * 2)
                break;
        }
    }
    // The cast holds because RebuildBBTree fills the tree from the TriangleMeshNode array only.
    if (result.node != nullptr)
        result.clampedPosition =
            ClosestPointOnNode(static_cast<TriangleMeshNode*>(result.node), graph->vertices, position);
    if (result.constrainedNode != nullptr)
    {
        const Vector3 centre = Int3::ToVector3(result.constrainedNode->position);
        // The limit is measured to the node's position, not to the nearest point of its triangle.
        if (constraint->limitDistance && SqrLength(centre - position) > astar->get_maxNearestDistanceSqr())
            result.constrainedNode = nullptr;
        else
            result.constClampedPosition =
                ClosestPointOnNode(static_cast<TriangleMeshNode*>(result.constrainedNode), graph->vertices, position);
    }
    return result;
}

// Returns the constrained node as the main one, so result.node is null when no node meets the
// constraint, even if others are nearby.
NNInfo NavmeshGraph::GetNearestForce(NavmeshGraph* graph, System::ArrayOf<TriangleMeshNode*>* nodes, Vector3 position,
                                     NearestNodeConstraint* constraint, bool accurate)
{
    const NNInfo both = GetNearestForceBoth(graph, nodes, position, constraint, accurate);
    NNInfo result = both;
    result.node = both.constrainedNode;
    result.clampedPosition = both.constClampedPosition;
    return result;
}

// One walk over the graph's nodes tracks two winners: the nearest of all and the nearest that
// suits the constraint. The node array parameter is not read.
NNInfo NavmeshGraph::GetNearestForceBoth(NavmeshGraph* graph, System::ArrayOf<TriangleMeshNode*>*, Vector3 position,
                                         NearestNodeConstraint* constraint, bool accurate)
{
    ro2ded::NullCheck(graph);
    ro2ded::NullCheck(constraint);
    const Int3 intPosition = Int3::FromVector3(position);
    AstarPath* astar = AstarPath::active;
    // Without a limit, or without an active AstarPath, infinity lets every finite distance pass
    // the test below.
    const float maxDistSqr = constraint->limitDistance && astar != nullptr ? astar->get_maxNearestDistanceSqr()
                                                                           : std::numeric_limits<float>::infinity();
    TriangleMeshNode* minNode = nullptr;
    float minDist = -1;
    TriangleMeshNode* minConstNode = nullptr;
    float minConstDist = -1;
    graph->ForEachNode(
        [&](GraphNode* g)
        {
            auto* node = static_cast<TriangleMeshNode*>(g);
            float m;
            // In accurate mode m is the squared distance to the closest point of the triangle, so
            // a large triangle under the position beats a small one whose centre is nearer.
            if (accurate)
                m = SqrLength(Int3::ToVector3(intPosition) - node->ClosestPointOnNode(position));
            else if (node->ContainsPoint(intPosition))
                m = std::fabs(static_cast<float>(node->position.y - intPosition.y));
            else
            {
                // Converted before subtracting, so coordinates far apart cannot overflow 32 bits
                // in the difference or its square.
                const double dx = static_cast<double>(node->position.x) - intPosition.x;
                const double dy = static_cast<double>(node->position.y) - intPosition.y;
                const double dz = static_cast<double>(node->position.z) - intPosition.z;
                m = static_cast<float>(dx * dx + dy * dy + dz * dz);
            }
            // The null test comes first, so the starting value -1 is never compared. On equal
            // distances the node met first stays.
            if (minNode == nullptr || m < minDist)
            {
                minDist = m;
                minNode = node;
            }
            // The distance test precedes Suitable, which spares that call for nodes beyond the
            // limit.
            if (m < maxDistSqr && constraint->Suitable(node) && (minConstNode == nullptr || m < minConstDist))
            {
                minConstDist = m;
                minConstNode = node;
            }
        });
    NNInfo result(minNode);
    if (minNode != nullptr)
        result.clampedPosition = minNode->ClosestPointOnNode(position);
    result.constrainedNode = minConstNode;
    if (minConstNode != nullptr)
        result.constClampedPosition = minConstNode->ClosestPointOnNode(position);
    return result;
}

// Writes the node count, the vertex count, then 24 bytes per vertex (three integers and three
// floats), then the nodes. DeserializeExtraInfoOwn reads in exactly this order, so the two must
// change together.
void NavmeshGraph::SerializeExtraInfoOwn(GraphBinaryContext* ctx)
{
    System::IO::BinaryWriter* writer = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->writer);
    // Two -1 counts stand for a graph without usable data. Vertex arrays of different length also
    // count as such, as left by GenerateNodes when it got positions but no triangles.
    if (nodes == nullptr || vertices == nullptr || meshSpaceVertices == nullptr ||
        vertices->get_Length() != meshSpaceVertices->get_Length())
    {
        writer->Write(int32_t(-1));
        writer->Write(int32_t(-1));
        return;
    }
    writer->Write(nodes->get_Length());
    writer->Write(vertices->get_Length());
    for (int32_t i = 0; i < vertices->get_Length(); i++)
    {
        const Int3 v = vertices->Data()[i];
        const Vector3 m = meshSpaceVertices->Data()[i];
        writer->Write(v.x);
        writer->Write(v.y);
        writer->Write(v.z);
        writer->Write(m.x);
        writer->Write(m.y);
        writer->Write(m.z);
    }
    for (TriangleMeshNode* node : *nodes)
        node->WriteNode(ctx);
}

// Reads into local arrays and installs them only after every node's indices have been checked, so
// data refused on the way leaves the graph's present nodes and vertices in place.
void NavmeshGraph::DeserializeExtraInfoOwn(GraphBinaryContext* ctx)
{
    System::IO::BinaryReader* reader = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->reader);
    graphIndex = ctx->graphIndex;
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(ctx->graphIndex), this);
    const int32_t nodeCount = reader->ReadInt32();
    const int32_t vertexCount = reader->ReadInt32();
    // Both counts are read before this test because the writer stores -1 twice; reading only one
    // would shift everything that follows by four bytes.
    if (nodeCount == -1)
    {
        nodes = System::ArrayOf<TriangleMeshNode*>::New(0);
        vertices = System::ArrayOf<Int3>::New(0);
        meshSpaceVertices = System::ArrayOf<Vector3>::New(0);
        return;
    }
    // Each vertex takes 24 bytes and each node at least its three indices:
    // counts the rest of the entry cannot hold are refused before anything
    // is allocated.
    System::IO::Stream* stream = reader->get_BaseStream();
    // For 4 vertices and 2 nodes at least 4 * 24 + 2 * 12 = 120 bytes must remain. The sum is made
    // in 64 bits, since 200 million vertices would already overflow a 32-bit product.
    const int64_t left = stream->get_Length() - stream->get_Position();
    if (nodeCount < 0 || vertexCount < 0 || static_cast<int64_t>(vertexCount) * 24 + int64_t(nodeCount) * 12 > left)
        ro2ded::RaiseInvalidOperationException(("The navmesh graph holds " + std::to_string(nodeCount) + " nodes and " +
                                                std::to_string(vertexCount) +
                                                " vertices, which the stored data cannot contain")
                                                   .c_str());
    auto* readVertices = System::ArrayOf<Int3>::New(vertexCount);
    auto* readMesh = System::ArrayOf<Vector3>::New(vertexCount);
    for (int32_t i = 0; i < vertexCount; i++)
    {
        Int3& v = readVertices->Data()[i];
        v.x = reader->ReadInt32();
        v.y = reader->ReadInt32();
        v.z = reader->ReadInt32();
        Vector3& m = readMesh->Data()[i];
        m.x = reader->ReadSingle();
        m.y = reader->ReadSingle();
        m.z = reader->ReadSingle();
    }
    auto* readNodes = System::ArrayOf<TriangleMeshNode*>::New(nodeCount);
    for (int32_t i = 0; i < nodeCount; i++)
    {
        auto* node = ro2ded::New<TriangleMeshNode>(manager);
        node->ReadNode(ctx);
        for (int32_t k = 0; k < 3; k++)
        {
            // GenerateNodes checks indices from a mesh, and this does the same for stored ones, so
            // that later vertex lookups stay within the array.
            const int32_t index = node->GetVertexIndex(k);
            if (index < 0 || index >= vertexCount)
                ro2ded::RaiseInvalidOperationException(("Stored navmesh node " + std::to_string(i) + " names vertex " +
                                                        std::to_string(index) + " of " + std::to_string(vertexCount))
                                                           .c_str());
        }
        readNodes->Data()[i] = node;
    }
    // The vertices go in before the positions are updated, because the nodes hold just indices and
    // derive their positions from this array.
    vertices = readVertices;
    meshSpaceVertices = readMesh;
    nodes = readNodes;
    for (TriangleMeshNode* node : *nodes)
        node->UpdatePositionFromVertices();
    // Dropping the old tree makes RebuildBBTree create a new object instead of refilling the one
    // from before loading.
    bbTree = nullptr;
    RebuildBBTree(this);
}

void NavmeshGraph::DrawGizmosOwn(bool drawNodes)
{
    if (!drawNodes)
        return;
    // GenerateMatrix overwrites matrix, so the old value is saved to find out whether offset,
    // rotation or scale was edited.
    const Matrix4x4 previous = matrix;
    GenerateMatrix();
    if (nodes == nullptr)
        return;
    // Relocating recomputes all vertices and rebuilds the tree, so it is done only when the matrix
    // really changed.
    if (!Matrix4x4::Matrix4x4Equal(previous, matrix))
        RelocateNodes(previous, matrix);
    AstarPath* astar = AstarPath::active;
    SearchContext* context = astar != nullptr ? astar->get_debugPathData() : nullptr;
    for (TriangleMeshNode* node : *nodes)
    {
        if (node == nullptr)
            continue;
        DazazEngine::Gizmos::set_color(NodeColor(node, context));
        const Vector3 from = Int3::ToVector3(node->position);
        if (node->IsWalkable())
        {
            // With drawSearchTree on, a node that has a search parent shows one line to that
            // parent in place of its links.
            PathNode* record = context != nullptr ? &context->GetPathNode(node) : nullptr;
            if (astar != nullptr && astar->drawSearchTree && record != nullptr && record->parent != nullptr &&
                record->parent->node != nullptr)
                DazazEngine::Gizmos::DrawLine(from, Int3::ToVector3(record->parent->node->position));
            else if (node->connections != nullptr)
                for (GraphNode* other : *node->connections)
                    if (other != nullptr)
                        DazazEngine::Gizmos::DrawLine(
                            from, Vector3::Vector3Lerp(from, Int3::ToVector3(other->position), 0.45f));
            // The node colour was for the lines from the centre; the outline below gets its own.
            // An unwalkable node shows no links, only its outline in the unwalkable colour.
            DazazEngine::Gizmos::set_color(GraphDebugColors::MeshEdgeColor);
        }
        else
            DazazEngine::Gizmos::set_color(GraphDebugColors::UnwalkableNode);
        const Vector3 a = Int3::ToVector3(node->GetVertex(0));
        const Vector3 b = Int3::ToVector3(node->GetVertex(1));
        const Vector3 c = Int3::ToVector3(node->GetVertex(2));
        DazazEngine::Gizmos::DrawLine(a, b);
        DazazEngine::Gizmos::DrawLine(b, c);
        DazazEngine::Gizmos::DrawLine(c, a);
    }
}

// Binds the Own methods to the slots of the base class and interfaces, so calls made through those
// types arrive here. The three Linecast methods share one name and differ in their parameters, and
// the cast on UpdateArea picks the overload that takes a graph.
void NavmeshGraph::DefineClass(ro2ded::ClassBuilder<NavmeshGraph>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshGraph")
        .Parent<NavigationGraph>()
        .Implements<NavmeshVertexSource>()
        .Implements<UpdatableGraph>()
        .Implements<LinecastGraph>()
        .Field("sourceMesh", &NavmeshGraph::sourceMesh)
        .Field("offset", &NavmeshGraph::offset)
        .Field("rotation", &NavmeshGraph::rotation)
        .Field("scale", &NavmeshGraph::scale)
        .Field("accurateNearestNode", &NavmeshGraph::accurateNearestNode)
        .Field("nodes", &NavmeshGraph::nodes)
        .Field("bbTree", &NavmeshGraph::bbTree)
        .Field("vertices", &NavmeshGraph::vertices)
        .Field("meshSpaceVertices", &NavmeshGraph::meshSpaceVertices)
        .Field("triangles", &NavmeshGraph::triangles)
        .Constructor<>()
        .Method("GenerateMatrix", &NavmeshGraph::GenerateMatrix)
        .Method("GenerateNodes", &NavmeshGraph::GenerateNodes)
        .Method("RebuildBBTree", &NavmeshGraph::RebuildBBTree)
        .Method("RandomVertexPosition", &NavmeshGraph::RandomVertexPosition)
        .Method("ScanFromFile", &NavmeshGraph::ScanFromFile)
        .Method("Linecast", &NavmeshGraph::LinecastPlain)
        .Method("Linecast", &NavmeshGraph::LinecastHint)
        .Method("Linecast", &NavmeshGraph::LinecastTrace)
        .Method("UpdateArea", static_cast<void (*)(GraphUpdateObject*, NavigationGraph*)>(&NavmeshGraph::UpdateArea))
        .Override(UpdatableGraph::CanUpdateAsyncSlot, &NavmeshGraph::CanUpdateAsyncOwn)
        .Override(UpdatableGraph::UpdateAreaInitSlot, &NavmeshGraph::UpdateAreaInitOwn)
        .Override(UpdatableGraph::UpdateAreaSlot, &NavmeshGraph::UpdateAreaOwn)
        .Override(LinecastGraph::LinecastSlot, &NavmeshGraph::LinecastHit)
        .Override(ScanInternalSlot, &NavmeshGraph::ScanInternalOwn)
        .Override(NavmeshVertexSource::GetVertexSlot, &NavmeshGraph::GetVertexOwn)
        .Override(NavmeshVertexSource::GetVertexArrayIndexSlot, &NavmeshGraph::GetVertexArrayIndexOwn)
        .Override(NavmeshVertexSource::GetTileCoordinatesSlot, &NavmeshGraph::GetTileCoordinatesOwn)
        .Override(GetNodesSlot, &NavmeshGraph::GetNodesOwn)
        .Override(RelocateNodesSlot, &NavmeshGraph::RelocateNodesOwn)
        .Override(OnDestroySlot, &NavmeshGraph::OnDestroyOwn)
        .Override(GetNearestSlot, &NavmeshGraph::GetNearestOwn)
        .Override(GetNearestForceSlot, &NavmeshGraph::GetNearestForceOwn)
        .Override(DrawGizmosSlot, &NavmeshGraph::DrawGizmosOwn)
        .Override(SerializeExtraInfoSlot, &NavmeshGraph::SerializeExtraInfoOwn)
        .Override(DeserializeExtraInfoSlot, &NavmeshGraph::DeserializeExtraInfoOwn);
}
} // namespace Pathfinding
