/*
 * Answers geometry and search questions for triangle nodes: closest points, containment, expansion
 * and the portals between neighbours. A node stores three vertex indices, and its corners come
 * from the holder registered for its graph index in a static table, so SetNavmeshHolder has to run
 * before geometry is asked for. A portal query checks that the neighbour is in the same graph,
 * then compares tiles, and from there uses a shared edge, the overlap of two border edges or a
 * link node. Corners are integers in thousandths of a world unit until handed out as Vector3.
 */
#include "plugins/pathfinding/TriangleMeshNode.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/Link3Node.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/NodeExpansion.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/VectorMath.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
using DazazEngine::Vector3;
using System::Collections::Generic::List;

namespace
{
// Which side of the directed edge a -> c the point lies on (positive:
// outside for clockwise corners), in 64 bits so the products cannot wrap.
int64_t Side(Int3 a, Int3 c, Int3 p)
{
    // Height plays no part. For the edge (0, 0) -> (0, 10) in (x, z) and the point (5, 5) this is
    // 0 * 5 - 10 * 5 = -50, so the point is on the inner side; zero means it is on the edge's
    // line.
    return static_cast<int64_t>(c.x - a.x) * (p.z - a.z) - static_cast<int64_t>(c.z - a.z) * (p.x - a.x);
}
} // namespace

void NavmeshVertexSource::DefineClass(ro2ded::ClassBuilder<NavmeshVertexSource>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshVertexSource")
        .Interface()
        .AbstractMethod("GetVertex", GetVertexSlot)
        .AbstractMethod("GetVertexArrayIndex", GetVertexArrayIndexSlot)
        .AbstractMethod("GetTileCoordinates", GetTileCoordinatesSlot);
}

NavmeshVertexSource* TriangleMeshNode::GetNavmeshHolder(int32_t graphIndex)
{
    // A missing slot raises, but an existing slot may still hold null, which is returned as it is;
    // HolderOf turns that into an exception for the node methods.
    if (holders == nullptr || graphIndex < 0 || graphIndex >= holders->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("No navmesh holder slot for this graph index");
    return NavmeshVertexSource::Of(holders->Data()[graphIndex]);
}

void TriangleMeshNode::SetNavmeshHolder(int32_t graphIndex, System::Object* holder)
{
    if (graphIndex < 0)
        ro2ded::RaiseArgumentException("A graph index is never negative", "graphIndex");
    const int32_t length = holders == nullptr ? 0 : holders->get_Length();
    // The table grows just far enough: with length 2 and index 4 the new array has 5 slots, the
    // first two copied and slots 2 and 3 left null. Growth replaces the array, so a pointer to the
    // old one goes stale.
    if (graphIndex >= length)
    {
        auto* grown = System::ArrayOf<System::Object*>::New(graphIndex + 1);
        if (holders != nullptr)
            std::copy(holders->Data(), holders->Data() + length, grown->Data());
        holders = grown;
    }
    holders->Data()[graphIndex] = holder;
}

namespace
{
inline __attribute__((always_inline)) NavmeshVertexSource* HolderOf(const GraphNode* node)
{
    NavmeshVertexSource* holder = TriangleMeshNode::GetNavmeshHolder(static_cast<int32_t>(node->GetGraphIndex()));
    if (holder == nullptr)
        ro2ded::RaiseNullReferenceException("The node's graph has no navmesh holder");
    return holder;
}

// A corner by its vertex index. Portals are asked for every step of string
// pulling, so a plain navmesh graph's vertex array is read directly; any
// other holder answers through its virtual (both check the index).
inline __attribute__((always_inline)) Int3 CornerOf(NavmeshVertexSource* holder, int32_t vertexIndex)
{
    // The class has to match exactly. A class derived from NavmeshGraph takes the virtual call,
    // since it may answer GetVertex differently.
    if (ro2ded::GetObjectClass(holder) == ro2ded::ClassOf<NavmeshGraph>())
    {
        auto* vertices = static_cast<NavmeshGraph*>(static_cast<System::Object*>(holder))->vertices;
        // As unsigned, a negative index becomes a huge one, so a single comparison rejects both
        // ends of the range. A rejected index goes on to the virtual call.
        if (vertices != nullptr && static_cast<uint32_t>(vertexIndex) < static_cast<uint32_t>(vertices->get_Length()))
            return vertices->Data()[vertexIndex];
    }
    return holder->GetVertex(vertexIndex);
}
} // namespace

Int3 TriangleMeshNode::GetVertexOwn(int32_t i)
{
    // GetVertexIndex maps 0 and 1 to their corners and any other value to vertex2, so i is not
    // range-checked here.
    return HolderOf(this)->GetVertex(GetVertexIndex(i));
}

int32_t TriangleMeshNode::GetVertexArrayIndex(int32_t i)
{
    return HolderOf(this)->GetVertexArrayIndex(GetVertexIndex(i));
}

void TriangleMeshNode::UpdatePositionFromVertices()
{
    // The position is a snapshot: when the holder's vertices move or the indices change, this has
    // to run again.
    NavmeshVertexSource* holder = HolderOf(this);
    const Int3 a = holder->GetVertex(vertex0);
    const Int3 b = holder->GetVertex(vertex1);
    const Int3 c = holder->GetVertex(vertex2);
    // The mean as the sum times 0.333333 rounded half to even (so tiles
    // built elsewhere agree to the unit); summed in 64 bits, as three far
    // corners would wrap in 32.
    const auto third = [](int64_t sum)
    { return RoundHalfEvenToInt(static_cast<double>(static_cast<float>(sum) * 0.333333f)); };
    // The product is taken in float and only then widened, and that order is part of the result. A
    // sum of 3000 gives about 999.999, which rounds to 1000.
    position = Int3{third(static_cast<int64_t>(a.x) + b.x + c.x), third(static_cast<int64_t>(a.y) + b.y + c.y),
                    third(static_cast<int64_t>(a.z) + b.z + c.z)};
}

Vector3 TriangleMeshNode::ClosestPointOnNodeOwn(Vector3 p)
{
    // Works on the triangle in space, so the height of p affects the result, unlike in the XZ form
    // below.
    NavmeshVertexSource* holder = HolderOf(this);
    return PolygonMath::ClosestPointOnTriangle(Int3::ToVector3(holder->GetVertex(vertex0)),
                                               Int3::ToVector3(holder->GetVertex(vertex1)),
                                               Int3::ToVector3(holder->GetVertex(vertex2)), p);
}

Vector3 TriangleMeshNode::ClosestPointOnNodeXZOwn(Vector3 p)
{
    NavmeshVertexSource* holder = HolderOf(this);
    const Int3 corners[3] = {holder->GetVertex(vertex0), holder->GetVertex(vertex1), holder->GetVertex(vertex2)};
    // The point is rounded to integer units for the side tests, and its rounded height is what an
    // outside point gets back; the triangle's own height is not consulted.
    const Int3 q = Int3::FromVector3(p);
    for (int32_t k = 0; k < 3; k++)
    {
        const Int3 s = corners[k];
        const Int3 e = corners[(k + 1) % 3];
        if (Side(s, e, q) <= 0)
            continue;
        // Only the first edge the point lies outside is used.
        const float f = std::clamp(
            VectorMath::ClosestPointOnLineFactor(Int3{s.x, 0, s.z}, Int3{e.x, 0, e.z}, Int3{q.x, 0, q.z}), 0.0f, 1.0f);
        // The clamped factor keeps the result between the edge's ends. For the edge (0, 0) -> (0,
        // 1000) and q at (-200, 500), Side is 200000, the factor 0.5 and the result x = 0, z = 0.5
        // in world units.
        const float x = static_cast<float>(s.x) + f * static_cast<float>(e.x - s.x);
        const float z = static_cast<float>(s.z) + f * static_cast<float>(e.z - s.z);
        return Vector3{x, static_cast<float>(q.y), z} * 0.001f;
    }
    // Outside no edge: the caller gets its own point back, without the rounding to integer units.
    return p;
}

bool TriangleMeshNode::ContainsPointOwn(Int3 p)
{
    NavmeshVertexSource* holder = HolderOf(this);
    const Int3 a = holder->GetVertex(vertex0);
    const Int3 b = holder->GetVertex(vertex1);
    const Int3 c = holder->GetVertex(vertex2);
    // Only a strictly positive side rejects, so a point on an edge shared by two triangles is
    // contained in both.
    if (Side(a, b, p) > 0)
        return false;
    if (Side(b, c, p) > 0)
        return false;
    return Side(c, a, p) <= 0;
}

void TriangleMeshNode::ExpandOwn(Path* path, PathNode& record, SearchContext* context)
{
    if (connections == nullptr)
        return;
    // connectionCosts is read with the same index as connections, so the two arrays must stay in
    // step when connections are added or removed.
    for (int32_t i = connections->get_Length() - 1; i >= 0; --i)
    {
        GraphNode* other = connections->Data()[i];
        if (!path->CanTraverse(other))
            continue;
        PathNode& next = context->GetPathNodeOf(other, other->index);
        // Skips the node this record was reached from, as stepping straight back cannot shorten
        // the path.
        if (record.parent == &next)
            continue;
        // A step from or to the start or end node is costed from the exact
        // requested point, not from the triangle's centre.
        uint32_t cost = connectionCosts->Data()[i];
        if (record.GetMark2() || next.GetMark2())
            cost = path->GetConnectionSpecialCost(this, other, cost);
        // The lambda lets the expansion ask whether the connection also exists in the other
        // direction; it captures by reference, so it is valid only during this call.
        ExpandTowardsRecord(this, other, next, cost, path, record, context,
                            [&] { return other->HasConnectionTo(this); });
    }
}

bool TriangleMeshNode::TryGetPortalOwn(GraphNode* other, List<Vector3>* left, List<Vector3>* right, bool backwards)
{
    // The list form has no use for the edge numbers, so they land in locals and are dropped.
    int32_t edgeA = -1;
    int32_t edgeB = -1;
    return TryGetPortal(other, left, right, backwards, edgeA, edgeB);
}

TriangleMeshNode* TriangleMeshNode::NeighbourOfMyGraph(GraphNode* other) const
{
    ro2ded::NullCheck(other);
    // A node of another graph is an ordinary answer (null), while a node of this graph that is not
    // a triangle raises below.
    if (other->GetGraphIndex() != GetGraphIndex())
        return nullptr;
    // Neighbours are nearly always plain triangle nodes: their class is
    // compared first, the full test only for anything else.
    auto* node = ro2ded::GetObjectClass(other) == ro2ded::ClassOf<TriangleMeshNode>()
                     ? static_cast<TriangleMeshNode*>(other)
                     : ro2ded::As<TriangleMeshNode>(other);
    if (node == nullptr)
        ro2ded::RaiseNullReferenceException("A portal joins two triangle nodes");
    return node;
}

bool TriangleMeshNode::FindSharedEdge(const TriangleMeshNode* node, int32_t& edgeA, int32_t& edgeB) const
{
    // The shared edge runs the other way round on the neighbour.
    const int32_t mine[4] = {vertex0, vertex1, vertex2, vertex0};
    // The first index is repeated at the end so that the third edge needs no wrap-around. With
    // mine (4, 7, 9) and theirs (7, 4, 2), edge 4 -> 7 meets 7 -> 4, giving edgeA = 0 and edgeB =
    // 0.
    const int32_t theirs[4] = {node->vertex0, node->vertex1, node->vertex2, node->vertex0};
    for (int32_t a = 0; a < 3; a++)
        for (int32_t b = 1; b <= 3; b++)
            if (mine[a] == theirs[b] && mine[a + 1] == theirs[b - 1])
            {
                edgeA = a;
                edgeB = b - 1;
                return true;
            }
    return false;
}

bool TriangleMeshNode::TryGetPortal(GraphNode* other, List<Vector3>* left, List<Vector3>* right, bool backwards,
                                    int32_t& edgeA, int32_t& edgeB)
{
    // Both stay -1 unless an edge is found, so a true result alone does not promise an edge
    // number: a link node, a backwards query or border edges that do not face each other also
    // return true.
    edgeA = -1;
    edgeB = -1;
    TriangleMeshNode* node = NeighbourOfMyGraph(other);
    if (node == nullptr)
        return false;
    // Triangles of different tiles have no vertex index in common, so this has to come before the
    // shared edge search. A link is tried first, as it replaces the border overlap.
    if (InOtherTile(node))
        return LinkPortal(node, left, right) || CrossTilePortal(node, left, right, edgeA, edgeB);
    // Within one tile a backwards query reports success without adding corners or looking for the
    // edge.
    if (backwards)
        return true;
    if (!FindSharedEdge(node, edgeA, edgeB))
        return LinkPortal(node, left, right);
    // Without lists the caller wants only the edge numbers, which are set by now.
    if (left == nullptr)
        return true;
    // Checked before the first Add, so a missing right list cannot leave left one entry longer.
    ro2ded::NullCheck(right);
    NavmeshVertexSource* holder = HolderOf(this);
    // With clockwise corners, someone inside the triangle looking out over the edge has its start
    // on the left and its end on the right.
    left->Add(Int3::ToVector3(CornerOf(holder, GetVertexIndex(edgeA))));
    right->Add(Int3::ToVector3(CornerOf(holder, GetVertexIndex((edgeA + 1) % 3))));
    return true;
}

bool TriangleMeshNode::LinkPortal(GraphNode* other, List<Vector3>* left, List<Vector3>* right)
{
    for (int32_t i = 0; connections != nullptr && i < connections->get_Length(); ++i)
    {
        GraphNode* neighbour = ro2ded::NullCheck(connections->Data()[i]);
        // Only neighbours from other graphs are looked at as possible links; this skips ordinary
        // triangle neighbours before the costlier class test.
        if (neighbour->GetGraphIndex() == GetGraphIndex())
            continue;
        auto* link = ro2ded::As<Link3Node>(neighbour);
        // With no left list a link never matches, so an edge query such as SharedEdge cannot
        // succeed through a link.
        if (link != nullptr && left != nullptr && link->GetOther(this) == other)
        {
            // The link adds the corners itself. The edge numbers of TryGetPortal remain -1, since
            // no triangle edge is involved.
            link->TryGetPortal(other, left, right, false);
            return true;
        }
    }
    return false;
}

bool TriangleMeshNode::PortalCorners(GraphNode* other, Vector3& left, Vector3& right)
{
    TriangleMeshNode* node = NeighbourOfMyGraph(other);
    int32_t edgeA = -1, edgeB = -1;
    // False covers another graph's node, a pair joined by a link and a pair across a tile border
    // alike; left and right are then untouched. A null node or a non-triangle of this graph still
    // raises.
    if (node == nullptr || !FindSharedEdge(node, edgeA, edgeB))
        return false;
    NavmeshVertexSource* holder = HolderOf(this);
    left = Int3::ToVector3(CornerOf(holder, GetVertexIndex(edgeA)));
    right = Int3::ToVector3(CornerOf(holder, GetVertexIndex((edgeA + 1) % 3)));
    return true;
}

int32_t TriangleMeshNode::AppendPlainPortals(GraphNode* const* chain, int32_t pairs, Vector3* left, Vector3* right)
{
    // chain must hold pairs + 1 nodes, and left and right must have room for pairs entries.
    if (pairs <= 0 || chain[0] == nullptr)
        return 0;
    auto* const triangleClass = ro2ded::ClassOf<TriangleMeshNode>();
    const uint32_t graph = chain[0]->GetGraphIndex();
    // Where GetNavmeshHolder would raise, this returns 0, so the caller's single-pair query gets
    // to report the problem.
    if (holders == nullptr || graph >= static_cast<uint32_t>(holders->get_Length()))
        return 0;
    System::Object* holder = holders->Data()[graph];
    // The vertex array is looked up once for the whole run, which is why each node below must
    // belong to the same graph.
    if (holder == nullptr || ro2ded::GetObjectClass(holder) != ro2ded::ClassOf<NavmeshGraph>())
        return 0;
    const System::ArrayOf<Int3>* vertexArray = static_cast<NavmeshGraph*>(holder)->vertices;
    if (vertexArray == nullptr)
        return 0;
    const Int3* vertices = vertexArray->Data();
    const uint32_t vertexCount = static_cast<uint32_t>(vertexArray->get_Length());
    int32_t done = 0;
    for (; done < pairs; ++done)
    {
        GraphNode* a = chain[done];
        GraphNode* b = chain[done + 1];
        // Only b needs the null test: a is either chain[0], tested above, or the b of the previous
        // round.
        if (b == nullptr || ro2ded::GetObjectClass(a) != triangleClass || ro2ded::GetObjectClass(b) != triangleClass ||
            a->GetGraphIndex() != graph || b->GetGraphIndex() != graph)
            break;
        auto* from = static_cast<TriangleMeshNode*>(a);
        int32_t edgeA = -1, edgeB = -1;
        if (!from->FindSharedEdge(static_cast<TriangleMeshNode*>(b), edgeA, edgeB))
            break;
        const uint32_t l = static_cast<uint32_t>(from->GetVertexIndex(edgeA));
        // Edge 2 runs from corner 2 back to corner 0.
        const uint32_t r = static_cast<uint32_t>(from->GetVertexIndex(edgeA == 2 ? 0 : edgeA + 1));
        // A bad vertex index ends the run instead of raising; the checked lookup then deals with
        // that pair.
        if (l >= vertexCount || r >= vertexCount)
            break;
        left[done] = Int3::ToVector3(vertices[l]);
        right[done] = Int3::ToVector3(vertices[r]);
    }
    // Also the index of the pair that stopped the run: if pair 2 of 5 has no shared edge, the
    // result is 2 and entries 0 and 1 are filled.
    return done;
}

bool TriangleMeshNode::InOtherTile(const TriangleMeshNode* node) const
{
    // Bits 12 to 30 of a vertex index hold the tile, the low 12 the vertex within it. Indices 4100
    // and 5 differ in bit 12, so they belong to tiles 1 and 0.
    if (((vertex0 ^ node->vertex0) & (0x7FFFF << 12)) == 0)
        return false;
    System::Object* holder = HolderOf(this);
    // In an untiled graph with more than 4096 vertices those bits differ as well, without meaning
    // a tile, so only a RecastGraph holder confirms the answer.
    return ro2ded::IsInstance(holder, ro2ded::ClassOf<RecastGraph>());
}

bool TriangleMeshNode::CrossTilePortal(TriangleMeshNode* node, List<Vector3>* left, List<Vector3>* right,
                                       int32_t& edgeA, int32_t& edgeB)
{
    // Expects edgeA to be negative on entry, as TryGetPortal leaves it: the search below runs only
    // while it is.
    NavmeshVertexSource* holder = HolderOf(this);
    const Int2 a = holder->GetTileCoordinates(RecastGraph::GetTileIndex(vertex0));
    const Int2 b = holder->GetTileCoordinates(RecastGraph::GetTileIndex(node->vertex0));
    // The axis that crosses the border, 0 for x and 2 for z. Tiles (2, 3) and (3, 3) give 0: their
    // border has a constant x.
    int32_t axis;
    if (std::abs(a.x - b.x) == 1)
        axis = 0;
    else if (std::abs(a.y - b.y) == 1)
        axis = 2;
    else
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     ("Triangles of tiles (" + std::to_string(a.x) + ", " + std::to_string(a.y) +
                                      ") and (" + std::to_string(b.x) + ", " + std::to_string(b.y) +
                                      ") share no border: the tiles are not adjacent")
                                         .c_str());
    // The other axis, along which the border runs: 2 when axis is 0, and 0 when it is 2.
    const int32_t cross = 2 - axis;
    const auto on = [](const Int3& v, int32_t k) { return k == 0 ? v.x : v.z; };
    const Int3 mine[3] = {holder->GetVertex(vertex0), holder->GetVertex(vertex1), holder->GetVertex(vertex2)};
    const Int3 theirs[3] = {holder->GetVertex(node->vertex0), holder->GetVertex(node->vertex1),
                            holder->GetVertex(node->vertex2)};
    // Compares just the coordinate across the border, with the neighbour's edge reversed, because
    // corners on the two sides need not meet along it. The break leaves the inner loop and the
    // edgeA test ends the outer one.
    for (int32_t i = 0; i < 3 && edgeA < 0; i++)
        for (int32_t j = 1; j <= 3; j++)
            if (on(mine[i], axis) == on(theirs[j % 3], axis) && on(mine[(i + 1) % 3], axis) == on(theirs[j - 1], axis))
            {
                edgeA = i;
                edgeB = j - 1;
                break;
            }
    // Border edges that do not face each other: joined without a portal.
    if (edgeA < 0)
        return true;
    // p0 and p1 are copies that get clipped in place, so the holder's vertices do not change.
    Int3 p0 = mine[edgeA], p1 = mine[(edgeA + 1) % 3];
    const Int3 q0 = theirs[edgeB], q1 = theirs[(edgeB + 1) % 3];
    // The portal is the overlap of the two border edges, in this node's
    // edge direction.
    const int32_t low = std::max(std::min(on(p0, cross), on(p1, cross)), std::min(on(q0, cross), on(q1, cross)));
    // With this edge spanning 0 to 1000 and the neighbour's 400 to 1600, low is 400 and high is
    // 1000.
    const int32_t high = std::min(std::max(on(p0, cross), on(p1, cross)), std::max(on(q0, cross), on(q1, cross)));
    // References to the one coordinate that is clipped; the height and the coordinate across the
    // border stay those of this node's corners.
    int32_t& p0c = cross == 0 ? p0.x : p0.z;
    int32_t& p1c = cross == 0 ? p1.x : p1.z;
    // Keeps p0 as the left end: an edge running from 1000 down to 0 becomes 1000 -> 400, not 400
    // -> 1000.
    if (p0c < p1c)
    {
        p0c = low;
        p1c = high;
    }
    else
    {
        p0c = high;
        p1c = low;
    }
    if (left == nullptr)
        return true;
    left->Add(Int3::ToVector3(p0));
    ro2ded::NullCheck(right)->Add(Int3::ToVector3(p1));
    return true;
}

int32_t TriangleMeshNode::SharedEdge(GraphNode* other)
{
    int32_t edgeA = -1;
    int32_t edgeB = -1;
    // backwards must be false, as the backwards answer returns before the edge search. The result
    // is 0 to 2, or -1 when no edge joins the two.
    TryGetPortal(other, nullptr, nullptr, false, edgeA, edgeB);
    return edgeA;
}

void TriangleMeshNode::WriteNodeOwn(GraphBinaryContext* ctx)
{
    // The base part goes first, then the three indices; ReadNodeOwn depends on exactly this order.
    // Corner positions are not among the three values.
    WriteNodeImpl(ctx);
    ctx->writer->Write(vertex0);
    ctx->writer->Write(vertex1);
    ctx->writer->Write(vertex2);
}

void TriangleMeshNode::ReadNodeOwn(GraphBinaryContext* ctx)
{
    ReadNodeImpl(ctx);
    // After loading, the indices mean something only once the graph's holder is registered under
    // its index.
    vertex0 = ctx->reader->ReadInt32();
    vertex1 = ctx->reader->ReadInt32();
    vertex2 = ctx->reader->ReadInt32();
}

void TriangleMeshNode::DefineClass(ro2ded::ClassBuilder<TriangleMeshNode>& c)
{
    // Registered names are separate from the C++ ones: the static table is published as
    // navmeshHolders. The Override lines route virtual calls made through a base node to the Own
    // methods.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "TriangleMeshNode")
        .Parent<MeshNode>()
        .Field("vertex0", &TriangleMeshNode::vertex0)
        .Field("vertex1", &TriangleMeshNode::vertex1)
        .Field("vertex2", &TriangleMeshNode::vertex2)
        .StaticField("navmeshHolders", &TriangleMeshNode::holders)
        .Constructor<AstarPath*>()
        .Method("GetNavmeshHolder", &TriangleMeshNode::GetNavmeshHolder)
        .Method("SetNavmeshHolder", &TriangleMeshNode::SetNavmeshHolder)
        .Method("GetVertexIndex", &TriangleMeshNode::GetVertexIndex)
        .Method("GetVertexArrayIndex", &TriangleMeshNode::GetVertexArrayIndex)
        .Method("UpdatePositionFromVertices", &TriangleMeshNode::UpdatePositionFromVertices)
        .Method("SharedEdge", &TriangleMeshNode::SharedEdge)
        .Override(GetVertexSlot, &TriangleMeshNode::GetVertexOwn)
        .Override(GetVertexCountSlot, &TriangleMeshNode::GetVertexCountOwn)
        .Override(ClosestPointOnNodeSlot, &TriangleMeshNode::ClosestPointOnNodeOwn)
        .Override(ClosestPointOnNodeXZSlot, &TriangleMeshNode::ClosestPointOnNodeXZOwn)
        .Override(ContainsPointSlot, &TriangleMeshNode::ContainsPointOwn)
        .Override(ExpandSlot, &TriangleMeshNode::ExpandOwn)
        .Override(TryGetPortalSlot, &TriangleMeshNode::TryGetPortalOwn)
        .Override(WriteNodeSlot, &TriangleMeshNode::WriteNodeOwn)
        .Override(ReadNodeSlot, &TriangleMeshNode::ReadNodeOwn);
}
} // namespace Pathfinding
