// The navmesh graph's walks over its surface: the segment cast from
// triangle to neighbouring triangle, and the area update over the
// triangles an update's bounds touch.
#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;
typedef System::Collections::Generic::List<Vector3> PointList;

namespace
{
// Steps start at 1 for the first triangle, so the cast gives up when it would enter number 2001.
// The log text in Linecast spells the limit out and has to change with it.
constexpr int32_t kMaxCastSteps = 2000;

// p strictly right of the directed line a->b in XZ.
bool Side(Vector3 a, Vector3 b, Vector3 p)
{
    // The sign of the XZ cross product decides: for a (0, 0), b (0, 1) and p (1, 0) it is 0 * 0 -
    // 1 * 1 = -1, so p is on the right. A point on the line gives 0 and counts as not right.
    return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x) < -1.4e-45f;
}

// Whether the walk from origin towards end leaves through the edge a->b,
// and where along the edge (f1).
bool Crossed(Vector3 a, Vector3 b, Vector3 origin, Vector3 end, float& f1)
{
    // A walk that starts on or left of the edge and ends strictly right of it is coming in, not
    // leaving, so the edge is refused. Callers therefore have to give edges with the triangle's
    // inside on their right.
    if (!Side(a, b, origin) && Side(a, b, end))
        return false;
    float f2 = 0;
    if (!VectorMath::LineIntersectionFactorXZ(a, b, origin, end, f1, f2))
        return false;
    // f1 has to fall on the edge, both ends included, while f2 only has to lie at or ahead of
    // origin. An edge beyond end also counts, which is why Linecast first asks whether the
    // triangle holds end.
    return f1 >= 0 && f1 <= 1 && f2 >= 0;
}

// Claimed portal lists, back to the pool on every way out.
struct PortalLists
{
    PointList* left = ListPool<Vector3>::Claim();
    PointList* right = ListPool<Vector3>::Claim();
    ~PortalLists()
    {
        ListPool<Vector3>::Release(left);
        ListPool<Vector3>::Release(right);
    }
};

bool IsNaN(Vector3 v)
{
    // NaN in one component carries through the sum. A single infinity passes, but opposite ones,
    // as in (inf, -inf, 0), also sum to NaN and are reported.
    return std::isnan(v.x + v.y + v.z);
}
} // namespace

bool NavmeshGraph::LinecastPlain(Vector3 origin, Vector3 end)
{
    GraphHitInfo hit;
    return Linecast(this, origin, end, GetNearest(origin, NearestNodeConstraint::None(), nullptr).node, hit, nullptr);
}

bool NavmeshGraph::LinecastHint(Vector3 origin, Vector3 end, GraphNode* hint)
{
    GraphHitInfo hit;
    return Linecast(this, origin, end, hint, hit, nullptr);
}

bool NavmeshGraph::LinecastHit(Vector3 origin, Vector3 end, GraphNode* hint, GraphHitInfo& hit)
{
    return Linecast(this, origin, end, hint, hit, nullptr);
}

bool NavmeshGraph::LinecastTrace(Vector3 origin, Vector3 end, GraphNode* hint, GraphHitInfo& hit,
                                 System::Collections::Generic::List<GraphNode*>* trace)
{
    return Linecast(this, origin, end, hint, hit, trace);
}

bool NavmeshGraph::Linecast(NavigationGraph* graph, Vector3 origin, Vector3 end, GraphNode* hint, GraphHitInfo& hit)
{
    return Linecast(graph, origin, end, hint, hit, nullptr);
}

// True means the cast was stopped, false that it was not. The walk keeps one current triangle and
// leaves it through the first neighbour portal the line crosses, until the triangle holds end, no
// portal fits or the step limit is reached. When no portal fits, the triangle's own edge that the
// line crosses becomes the hit.
bool NavmeshGraph::Linecast(NavigationGraph* graph, Vector3 origin, Vector3 end, GraphNode* hint, GraphHitInfo& hit,
                            System::Collections::Generic::List<GraphNode*>* trace)
{
    const Int3 iEnd = Int3::FromVector3(end);
    Int3 iOrigin = Int3::FromVector3(origin);
    // Reset first, because several returns below fill in just some of the fields and values from
    // an earlier cast would otherwise show through.
    hit = GraphHitInfo();
    if (IsNaN(origin))
        ro2ded::RaiseArgumentException("The line cast's origin is not a number", "origin");
    if (IsNaN(end))
        ro2ded::RaiseArgumentException("The line cast's end is not a number", "end");
    auto* node = ro2ded::As<TriangleMeshNode>(hint);
    if (node == nullptr)
        node = ro2ded::As<TriangleMeshNode>(
            ro2ded::NullCheck(graph)->GetNearest(origin, NearestNodeConstraint::None(), nullptr).node);
    if (node == nullptr)
    {
        GameLog::LogError(System::String::New("The line cast found no triangle to start from"));
        hit.point = origin;
        return true;
    }
    // Points that round to the same integer position end the cast before the walkability test and
    // before trace gets an entry, so the result is false even on an unwalkable triangle.
    if (Int3::Equal(iOrigin, iEnd))
    {
        hit.node = node;
        return false;
    }
    // A hint is not checked for holding origin. The start moves to the closest point on the chosen
    // triangle, and the crossings below are measured from hit.origin, not from the caller's
    // origin.
    iOrigin = Int3::FromVector3(node->ClosestPointOnNode(Int3::ToVector3(iOrigin)));
    hit.origin = Int3::ToVector3(iOrigin);
    if (!node->IsWalkable())
    {
        hit.point = hit.origin;
        hit.edgeOrigin = hit.origin;
        return true;
    }
    PortalLists lists;
    int32_t steps = 1;
    for (;;)
    {
        // Added before the test for end, so trace begins with the start triangle and also includes
        // the one the cast ends on.
        if (trace != nullptr)
            trace->Add(node);
        if (node->ContainsPoint(iEnd))
            return false;
        GraphNode* next = nullptr;
        const uint32_t graphByte = node->GetFlags() >> 24;
        if (node->connections != nullptr)
            for (GraphNode* other : *node->connections)
            {
                // Neighbours whose top flag byte differs are not walked: flags of 0x02000005 give
                // 2, so a neighbour that gives 3 is passed over.
                if (other == nullptr || (other->GetFlags() >> 24) != graphByte)
                    continue;
                // One pair of lists serves all neighbours and index 0 is read below, so the points
                // of the previous portal have to go first.
                lists.left->Clear();
                lists.right->Clear();
                if (!static_cast<GraphNode*>(node)->TryGetPortal(other, lists.left, lists.right, false) ||
                    lists.left->get_Count() == 0 || lists.right->get_Count() == 0)
                    continue;
                float f1 = 0;
                if (Crossed(lists.left->At(0), lists.right->At(0), hit.origin, end, f1))
                {
                    // The first fit in connection order wins. A line through a shared corner has
                    // f1 at 0 or 1, where more than one portal can fit.
                    next = other;
                    break;
                }
            }
        auto* neighbour = ro2ded::As<TriangleMeshNode>(next);
        if (neighbour == nullptr)
            break;
        if (++steps > kMaxCastSteps)
        {
            GameLog::LogError(System::String::New("The line cast passed 2000 triangles; it stops as obstructed"));
            return true;
        }
        node = neighbour;
    }
    const int32_t n = node->GetVertexCount();
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector3 a = Int3::ToVector3(node->GetVertex(i));
        // The modulo closes the outline: with n = 3, i = 2 pairs vertex 2 with vertex 0.
        const Vector3 b = Int3::ToVector3(node->GetVertex((i + 1) % n));
        float f1 = 0;
        if (Crossed(a, b, hit.origin, end, f1))
        {
            // With a (0, 0, 0), b (4, 0, 0) and f1 = 0.25 the hit point is (1, 0, 0). Its height
            // is interpolated along the edge as well.
            hit.point = a + (b - a) * f1;
            hit.node = node;
            hit.edgeDirection = b - a;
            hit.edgeOrigin = a;
            return true;
        }
    }
    GameLog::LogWarning(
        System::String::New("The line cast ended on a triangle that neither holds its end nor has an edge it crosses"));
    return false;
}

void NavmeshGraph::UpdateAreaOwn(GraphUpdateObject* update)
{
    UpdateArea(update, this);
}

namespace
{
// Applies the update to every triangle that visit hands over and that touches
// its bounds.
template <typename Visit> void UpdateTrianglesInArea(GraphUpdateObject* update, Visit&& visit)
{
    ro2ded::NullCheck(update);
    const DazazEngine::Bounds b = update->bounds;
    const Vector3 bmin = b.get_min(), bmax = b.get_max();
    // The bounds on the ground plane, in world units and in integer units.
    const float rxMin = bmin.x, rxMax = bmax.x, ryMin = bmin.z, ryMax = bmax.z;
    // Bounds past the integer range saturate to it.
    const int32_t xmin = DazazEngine::Mathf::MathfFloorToInt(rxMin * Int3::kPrecision);
    // Both ends round down, so a scaled 1.7 becomes 1 and -0.3 becomes -1. The names ymin and ymax
    // stand for z values here.
    const int32_t ymin = DazazEngine::Mathf::MathfFloorToInt(ryMin * Int3::kPrecision);
    const int32_t xmax = DazazEngine::Mathf::MathfFloorToInt(rxMax * Int3::kPrecision);
    const int32_t ymax = DazazEngine::Mathf::MathfFloorToInt(ryMax * Int3::kPrecision);
    const Int3 a{xmin, 0, ymin}, bb{xmin, 0, ymax}, c{xmax, 0, ymin}, d{xmax, 0, ymax};
    const int32_t lowY = Int3::FromVector3(bmin).y, highY = Int3::FromVector3(bmax).y;
    visit(
        [&](GraphNode* g)
        {
            auto* node = ro2ded::As<TriangleMeshNode>(g);
            if (node == nullptr)
                return;
            Int3 v[3];
            bool inside = false;
            int32_t left = 0, right = 0, below = 0, above = 0;
            for (int32_t k = 0; k < 3; ++k)
                v[k] = node->GetVertex(k);
            for (int32_t k = 0; k < 3; ++k)
            {
                const Int3 p = v[k];
                if (p.x >= xmin && p.x <= xmax && p.z >= ymin && p.z <= ymax)
                {
                    inside = true;
                    break;
                }
                const Vector3 w = Int3::ToVector3(p);
                left += w.x < rxMin ? 1 : 0;
                right += w.x > rxMax ? 1 : 0;
                below += w.z < ryMin ? 1 : 0;
                above += w.z > ryMax ? 1 : 0;
            }
            // The counts are complete only if no vertex was inside, so inside is tested first.
            // With x from 0 to 10, a triangle at x 11, 12 and 15 has right == 3 and is dropped,
            // while one at 12, 5 and -3 needs the exact tests below.
            if (!inside && (left == 3 || right == 3 || below == 3 || above == 3))
                return;
            bool overlaps = inside;
            const Int3 sides[4][2] = {{a, bb}, {a, c}, {c, d}, {d, bb}};
            for (int32_t e = 0; e < 3 && !overlaps; ++e)
                for (int32_t s = 0; s < 4 && !overlaps; ++s)
                    overlaps = VectorMath::SegmentsIntersectXZ(v[e], v[(e + 1) % 3], sides[s][0], sides[s][1]);
            // Catches bounds that lie wholly within one large triangle, where no vertex is inside
            // the rectangle and no edge crosses its sides.
            overlaps = overlaps || node->ContainsPoint(a) || node->ContainsPoint(bb) || node->ContainsPoint(c) ||
                       node->ContainsPoint(d);
            if (!overlaps)
                return;
            // Height rules a triangle out only when its three vertices are on the same side: with
            // highY 5, heights 6, 7 and 4 still get the update.
            if ((v[0].y > highY && v[1].y > highY && v[2].y > highY) ||
                (v[0].y < lowY && v[1].y < lowY && v[2].y < lowY))
                return;
            update->WillUpdateNode(node);
            update->Apply(node);
        });
}
} // namespace

void NavmeshGraph::UpdateArea(GraphUpdateObject* update, NavigationGraph* graph)
{
    ro2ded::NullCheck(update);
    ro2ded::NullCheck(graph);
    UpdateTrianglesInArea(update, [&](auto&& f) { graph->ForEachNode(f); });
}

void NavmeshGraph::UpdateArea(GraphUpdateObject* update, System::ArrayOf<TriangleMeshNode*>* nodes)
{
    ro2ded::NullCheck(update);
    ro2ded::NullCheck(nodes);
    UpdateTrianglesInArea(update,
                          [&](auto&& f)
                          {
                              for (TriangleMeshNode* node : *nodes)
                                  f(node);
                          });
}
} // namespace Pathfinding
