// Point spreading over graphs: spiral points, points around a centre kept
// on the graph, and random points on nodes, each a clearance apart.
#include <chrono>
#include <cmath>
#include <random>

#include "managed/engine/Random.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

// The curve lies in the XZ plane with y at 0. At t = 0 it starts at (a, 0, 0), and its distance
// from the origin grows as a * sqrt(1 + t * t).
Vector3 GraphUtilities::InvoluteOfCircle(float a, float t)
{
    return {a * (std::cos(t) + t * std::sin(t)), 0, a * (std::sin(t) - t * std::cos(t))};
}

// Walks outward along the involute, placing each point about one clearance from the one before.
// The list holds the start point plus one point for each of the count passes; it is claimed from
// the pool and handed to the caller.
GraphUtilities::PointList* GraphUtilities::SpiralPoints(int32_t count, float clearance)
{
    PointList* points = ListPool<Vector3>::Claim(count);
    // Neighbouring turns of an involute lie 2 * pi * a apart, so this radius keeps the turns one
    // clearance apart.
    const float a = clearance / 6.2831855f;
    float t = 0;
    points->Add(InvoluteOfCircle(a, 0));
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 prev = points->At(points->get_Count() - 1);
        // d is the positive root of d * d + t * d = 2 * clearance / a, and the next parameter is
        // searched between t + d and t + 2d. At t = 0 the right side is 4 * pi, so d is about 3.54
        // and the search runs from 3.54 to 7.09.
        const float d = std::sqrt(t * t * 0.25f + 2 * clearance / a) - 0.5f * t;
        float lower = t + d, upper = t + 2 * d;
        while (upper - lower > 0.01f)
        {
            const float mid = (upper + lower) * 0.5f;
            if (SqrDistance(InvoluteOfCircle(a, mid), prev) < clearance * clearance)
                lower = mid;
            else
                upper = mid;
        }
        // Once the bisection has lowered it, upper is a parameter that tested at least one
        // clearance away; lower would fall short of it.
        points->Add(InvoluteOfCircle(a, upper));
        t = upper;
    }
    return points;
}

// Takes world positions and turns them, in place, into offsets from their own average, which is
// the form PointsAroundPoint reads. An empty list returns early, which also keeps the average from
// dividing by zero.
void GraphUtilities::PointsAroundPointWorld(Vector3 center, LinecastGraph* graph, PointList* points, float radius,
                                            float clearance)
{
    if (ro2ded::NullCheck(points)->get_Count() == 0)
        return;
    Vector3 sum{0, 0, 0};
    for (const Vector3& p : *points)
        sum = sum + p;
    const Vector3 average = sum / static_cast<float>(points->get_Count());
    for (Vector3& p : *points)
        p = p - average;
    PointsAroundPoint(center, graph, points, radius, clearance);
}

// On entry the points are offsets from the centre, of which only the direction counts; a placed
// point is overwritten with its world position. When no node lies near the centre, the list stays
// as it came in.
void GraphUtilities::PointsAroundPoint(Vector3 center, LinecastGraph* graph, PointList* points, float radius,
                                       float clearance)
{
    if (graph == nullptr)
        ro2ded::RaiseArgumentNullException("graph");
    // The cast below does no check of its own, so the class must be tested first.
    if (!ro2ded::IsInstance(graph, ro2ded::ClassOf<NavigationGraph>()))
        ro2ded::RaiseArgumentException("The graph must be a navigation graph", "graph");
    ro2ded::NullCheck(points);
    auto* nav = reinterpret_cast<NavigationGraph*>(graph);
    const NNInfo nn = nav->GetNearestForce(center, NearestNodeConstraint::Default());
    if (nn.node == nullptr)
        return;
    center = nn.clampedPosition;
    // Widens a radius too small for the number of points: 9 points at clearance 1 need at least
    // 1.4142 * 3, about 4.24.
    const float r = std::max(radius, clearance * 1.4142f * std::sqrt(static_cast<float>(points->get_Count())));
    float c2 = clearance * clearance;
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        Vector3 dir = points->At(i);
        const float length = dir.Vector3Length();
        if (length > 0)
            dir = dir / length;
        // A zero offset stays zero, so its candidates all fall on the centre; if that is taken,
        // the retry gives it a random direction.
        dir = dir * r;
        for (int32_t tries = 0;;)
        {
            Vector3 end = center + dir;
            GraphHitInfo hit;
            // A blocked line is cut at the hit, so the candidates lie between the centre and the
            // obstacle.
            if (graph->Linecast(center, end, nn.node, hit))
                end = hit.point;
            bool placed = false;
            // Candidates run outward from a tenth of the way, so the free spot nearest the centre
            // wins.
            for (float q = 0.1f; q <= 1.0f; q += 0.05f)
            {
                const Vector3 candidate = center + (end - center) * q;
                bool free = true;
                // Only entries before i are compared, as the later ones still hold offsets rather
                // than positions.
                for (int32_t j = 0; j < i && free; ++j)
                    free = SqrDistance(candidate, points->At(j)) >= c2;
                if (free)
                {
                    points->At(i) = candidate;
                    placed = true;
                    break;
                }
            }
            // Gives up after ten directions, with tries running from 0 to 9.
            if (placed || tries > 8)
                break;
            // The smaller clearance is kept for the points that follow too, not just for this one.
            c2 *= 0.9f;
            dir = DazazEngine::Random::RandomOnUnitSphere() * r;
            dir.y = 0;
            ++tries;
        }
    }
}

// A grid node whose graph is gone has no cell size: a null-reference error.
GridGraph* PointsOnNodesGridGraph(GridNode* node)
{
    return ro2ded::NullCheck(GridNode::GetGridGraph(static_cast<int32_t>(node->GetGraphIndex())));
}

// Spreads points evenly over the area of triangle and grid nodes by drawing from cumulative
// weights. The first node's type decides the method: if it is neither kind, node positions are
// picked at random without regard to clearance.
GraphUtilities::PointList* GraphUtilities::PointsOnNodes(NodeList* nodes, int32_t count, float clearance)
{
    if (nodes == nullptr)
        ro2ded::RaiseArgumentNullException("nodes");
    if (nodes->get_Count() == 0)
        ro2ded::RaiseArgumentException("There must be at least one node", "nodes");
    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::mt19937 random(static_cast<uint32_t>(ticks));
    auto uniform = [&random] { return std::generate_canonical<double, 32>(random); };
    PointList* result = ListPool<Vector3>::Claim(count);
    const int32_t n = nodes->get_Count();
    GraphNode* first = nodes->At(0);
    if (ro2ded::As<TriangleMeshNode>(first) == nullptr && ro2ded::As<GridNode>(first) == nullptr)
    {
        std::uniform_int_distribution<int32_t> pick(0, n - 1);
        for (int32_t i = 0; i < count; ++i)
            result->Add(Int3::ToVector3(ro2ded::NullCheck(nodes->At(pick(random)))->position));
        return result;
    }
    auto* weights = ListPool<float>::Claim(n);
    float total = 0;
    for (GraphNode* node : *nodes)
    {
        if (auto* tri = ro2ded::As<TriangleMeshNode>(node))
        {
            const Int3 q0 = tri->GetVertex(0), q1 = tri->GetVertex(1), q2 = tri->GetVertex(2);
            // Twice the triangle's area seen from above. The factor is the same for every
            // triangle, so their shares stay right; 64-bit products avoid overflow of the integer
            // coordinates.
            const int64_t area = (static_cast<int64_t>(q1.x) - q0.x) * (static_cast<int64_t>(q2.z) - q0.z) -
                                 (static_cast<int64_t>(q2.x) - q0.x) * (static_cast<int64_t>(q1.z) - q0.z);
            total += static_cast<float>(area < 0 ? -area : area);
        }
        else if (auto* cell = ro2ded::As<GridNode>(node))
        {
            const float size = PointsOnNodesGridGraph(cell)->nodeSize;
            total += size * size;
        }
        // Running totals: weights 2, 6 and 2 are stored as 2, 8 and 10, and a draw of 0.5 gives
        // target 5, which selects index 1.
        weights->Add(total);
    }
    float c2 = clearance * clearance;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t attempts = 0, limit = 10;
        for (;;)
        {
            // Every ten failed attempts the squared clearance drops by a fifth, for later points
            // as well. At the hundredth failure limit becomes 110 and the clearance 0, so that a
            // crowded area cannot keep the loop running.
            if (attempts >= limit)
            {
                limit += 10;
                c2 = limit < 101 ? c2 * 0.8f : 0;
            }
            const float target = total * static_cast<float>(uniform());
            // The first cumulative weight at or above the target.
            int32_t lo = 0, hi = n;
            while (lo < hi)
            {
                const int32_t mid = lo + (hi - lo) / 2;
                if (weights->At(mid) < target)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo >= n)
            {
                ++attempts;
                continue;
            }
            GraphNode* node = ro2ded::NullCheck(nodes->At(lo));
            Vector3 candidate;
            bool test = true;
            if (auto* tri = ro2ded::As<TriangleMeshNode>(node))
            {
                float u = 0, v = 0;
                // Pairs with u + v above 1 fall in the other half of the parallelogram; drawing
                // again keeps the points evenly spread inside the triangle.
                do
                {
                    u = static_cast<float>(uniform());
                    v = static_cast<float>(uniform());
                } while (u + v > 1);
                const Int3 q0 = tri->GetVertex(0);
                candidate = Int3::ToVector3(q0) + Int3::ToVector3(Int3::Subtract(tri->GetVertex(1), q0)) * u +
                            Int3::ToVector3(Int3::Subtract(tri->GetVertex(2), q0)) * v;
            }
            else if (auto* cell = ro2ded::As<GridNode>(node))
            {
                const float size = PointsOnNodesGridGraph(cell)->nodeSize;
                const float u = static_cast<float>(uniform()), v = static_cast<float>(uniform());
                // A grid node sits at the centre of its cell, hence offsets from -0.5 to 0.5 of
                // the cell size.
                candidate = Int3::ToVector3(node->position) + Vector3{u - 0.5f, 0, v - 0.5f} * size;
            }
            else
            {
                candidate = Int3::ToVector3(node->position);
                test = false;
            }
            bool free = true;
            if (test && c2 > 0)
                for (int32_t j = 0; j < result->get_Count() && free; ++j)
                    free = SqrDistance(candidate, result->At(j)) >= c2;
            if (!free)
            {
                ++attempts;
                continue;
            }
            result->Add(candidate);
            break;
        }
    }
    // Only the scratch weights go back to the pool; the result passes to the caller.
    ListPool<float>::Release(weights);
    return result;
}
} // namespace Pathfinding
