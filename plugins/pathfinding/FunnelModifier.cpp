/*
 * Pulls a path of node points into a taut line. ApplyOwn turns each step between neighbouring
 * nodes into a portal with a left and a right corner, with the start before them and the end
 * after, and RunFunnel walks these pairs and emits only the corners where the route must turn.
 * Index i of one list belongs to index i of the other, so both lists must grow and shrink
 * together. The lists are borrowed from ListPool, and the result list replaces the path's
 * vectorPath.
 */
#include "plugins/pathfinding/FunnelModifier.h"

#include <utility>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// Exact comparison without a tolerance: corners that differ in the last bit count as different,
// and a NaN coordinate never matches.
bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void RemovePortal(FunnelModifier::PointList* left, FunnelModifier::PointList* right, int32_t i)
{
    // Later portals slide down by one, so a caller that removes index 1 looks at index 1 again for
    // the next portal.
    left->RemoveAt(i);
    right->RemoveAt(i);
}

// List::Add kept in line: the lists come from the pool already large enough,
// so nearly every point is a store and a count.
inline __attribute__((always_inline)) void Append(FunnelModifier::PointList* list, const Vector3& point)
{
    if (list->_size < list->get_Capacity())
    {
        // The store bypasses List::Add, so the count and the version that enumerators check must
        // be kept up by hand.
        list->_items->Data()[list->_size++] = point;
        ++list->_version;
    }
    else
        list->Add(point);
}
// Room for count more points without growing.
void EnsureRoom(FunnelModifier::PointList* list, int32_t count)
{
    // Grows to exactly the needed size. With 3 points, capacity 4 and count 3, only 1 place is
    // free, so the capacity becomes 6.
    if (list->get_Capacity() - list->_size < count)
        list->set_Capacity(list->_size + count);
}
} // namespace

void FunnelModifier::ApplyOwn(Path* path)
{
    auto* nodes = path->nodePath;
    PointList* points = path->vectorPath;
    if (nodes == nullptr || nodes->get_Count() == 0 || points == nullptr || points->get_Count() != nodes->get_Count())
        return;
    const int32_t n = nodes->get_Count();
    // n nodes give n - 1 portals plus start and end: 5 nodes need 6 entries. A pair without a
    // portal adds two entries instead of one, so the lists can still outgrow this.
    PointList* left = ListPool<Vector3>::Claim(n + 1);
    PointList* right = ListPool<Vector3>::Claim(n + 1);
    // Sized like the portal lists, so that the lists rotating through the
    // pool seldom need to grow.
    PointList* result = ListPool<Vector3>::Claim(n + 1);
    const Vector3 first = points->At(0);
    const Vector3 last = points->At(points->get_Count() - 1);
    left->Add(first);
    right->Add(first);
    auto* const triangleClass = ro2ded::ClassOf<TriangleMeshNode>();
    GraphNode* const* chain = &nodes->At(0);
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        // Runs of plain triangles are read in bulk into the lists' storage;
        // the pair a run stops at is asked for one by one below.
        const int32_t pairs = n - 1 - i;
        // Must come before the bulk read, which writes straight behind the current count without
        // growing anything. The extra place is for the end point. The storage pointers are taken
        // after this call because growing can replace the array.
        EnsureRoom(left, pairs + 1);
        EnsureRoom(right, pairs + 1);
        const int32_t run = TriangleMeshNode::AppendPlainPortals(chain + i, pairs, left->_items->Data() + left->_size,
                                                                 right->_items->Data() + right->_size);
        if (run > 0)
        {
            // The entries written in bulk belong to the lists only once the counts cover them.
            left->_size += run;
            right->_size += run;
            ++left->_version;
            ++right->_version;
            // With n = 6, i = 0 and a run of 3, i becomes 3 and the pair 3-4 is handled below. A
            // run of 5 leaves i at the last node, which has no successor to read.
            i += run;
            if (i + 1 >= n)
                break;
        }
        GraphNode* a = chain[i];
        GraphNode* b = chain[i + 1];
        bool found;
        // A plain triangle's portal is asked for directly: the same answer
        // as its TryGetPortal, without a virtual call and two list appends.
        if (ro2ded::GetObjectClass(a) == triangleClass && ro2ded::GetObjectClass(b) == triangleClass &&
            TriangleMeshNode::SameTile(static_cast<TriangleMeshNode*>(a), static_cast<TriangleMeshNode*>(b)))
        {
            Vector3 pl, pr;
            found = static_cast<TriangleMeshNode*>(a)->PortalCorners(b, pl, pr);
            if (found)
            {
                Append(left, pl);
                Append(right, pr);
            }
        }
        else
            found = a->TryGetPortal(b, left, right, false);
        if (!found)
        {
            // Without a portal, both sides get the same point, which makes a zero-width portal at
            // each of the two node positions and so forces the route through them.
            const Vector3 pa = Int3::ToVector3(a->position);
            const Vector3 pb = Int3::ToVector3(b->position);
            Append(left, pa);
            Append(right, pa);
            Append(left, pb);
            Append(right, pb);
        }
    }
    Append(left, last);
    Append(right, last);
    // A false answer leaves result empty, so it gets the straight line from start to end. Two
    // nodes joined by one portal end here, with just 3 entries.
    if (!RunFunnel(left, right, result))
    {
        result->Add(first);
        result->Add(last);
    }
    // The old list is handed back while the path still refers to it. The new one is not released
    // below because the path now holds it.
    path->ReturnVectorPath();
    path->vectorPath = result;
    ListPool<Vector3>::Release(left);
    ListPool<Vector3>::Release(right);
}

bool FunnelModifier::RunFunnel(PointList* left, PointList* right, PointList* result)
{
    if (left == nullptr)
        ro2ded::RaiseArgumentNullException("left");
    if (right == nullptr)
        ro2ded::RaiseArgumentNullException("right");
    if (result == nullptr)
        ro2ded::RaiseArgumentNullException("result");
    if (left->get_Count() != right->get_Count())
        ro2ded::RaiseArgumentException("The left and right portal lists must have equal length");
    // Start, two portals and end are the least that can be straightened, and the tests below read
    // index 2. The same check follows each removal, so a false answer may leave the lists already
    // shortened.
    if (left->get_Count() < 4)
        return false;
    // Repeated first portals carry no direction.
    while (Same(left->At(1), left->At(2)) && Same(right->At(1), right->At(2)))
    {
        RemovePortal(left, right, 1);
        if (left->get_Count() < 4)
            return false;
    }
    // The first portal that the route really crosses from the start.
    for (;;)
    {
        // A second-portal corner that the first portal does not share on its left; a shared corner
        // lies on the first portal's line and tells no side.
        const Vector3 s = Same(left->At(2), left->At(1)) ? right->At(2) : left->At(2);
        const Vector3 l0 = left->At(0), l1 = left->At(1), r1 = right->At(1);
        // The portal is kept if start and s lie on opposite sides of it. With the start at z = 0,
        // a portal along z = 1 is kept for s at z = 2 and dropped for s at z = 0.5.
        if (!VectorMath::IsColinearXZ(l0, l1, r1) &&
            VectorMath::RightOrColinearXZ(l1, r1, s) != VectorMath::RightOrColinearXZ(l1, r1, l0))
            break;
        RemovePortal(left, right, 1);
        if (left->get_Count() < 4)
            return false;
    }
    if (!VectorMath::IsClockwiseXZ(left->At(0), left->At(1), right->At(1)) &&
        !VectorMath::IsColinearXZ(left->At(0), left->At(1), right->At(1)))
        std::swap(left, right);

    // These pointers stay valid because neither portal list changes from here on; only result
    // grows.
    const Vector3* l = &left->At(0);
    const Vector3* r = &right->At(0);
    const int32_t count = left->get_Count();
    Append(result, l[0]);
    Vector3 apex = l[0];
    Vector3 portalLeft = l[1];
    Vector3 portalRight = r[1];
    int32_t apexIndex = 0, leftIndex = 1, rightIndex = 1;
    for (int32_t i = 2; i < count; ++i)
    {
        // Each turn appends a point and can set i back, so this limit also bounds the number of
        // restarts.
        if (result->get_Count() > kMaxResultPoints)
        {
            GameLog::LogWarning(
                System::String::New("The funnel's path passed 2000 points; it is finished with its end point"));
            break;
        }
        const Vector3 pl = l[i];
        const Vector3 pr = r[i];
        // Only a right corner that narrows the funnel, or lies on its edge, is considered; one
        // that would widen it leaves the side where it is.
        if (VectorMath::SignedTriangleAreaTimes2XZ(apex, portalRight, pr) >= 0)
        {
            // Right after a turn the side is folded onto the apex and has no direction, so the
            // next corner is taken as it is.
            if (Same(apex, portalRight) || VectorMath::SignedTriangleAreaTimes2XZ(apex, portalLeft, pr) <= 0)
            {
                portalRight = pr;
                rightIndex = i;
            }
            else
            {
                // The right side crossed the left: its corner is a turn.
                Append(result, portalLeft);
                // The funnel restarts at this corner. If it came from portal 3 while i was 7, i
                // goes back to 3 and the loop goes on with portal 4, testing 4 to 7 again from the
                // new apex.
                apex = portalLeft;
                apexIndex = leftIndex;
                portalLeft = portalRight = apex;
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
        // Mirror of the right side, with the signs reversed; here a left corner that crosses the
        // right side makes the right corner the turn.
        if (VectorMath::SignedTriangleAreaTimes2XZ(apex, portalLeft, pl) <= 0)
        {
            if (Same(apex, portalLeft) || VectorMath::SignedTriangleAreaTimes2XZ(apex, portalRight, pl) >= 0)
            {
                portalLeft = pl;
                leftIndex = i;
            }
            else
            {
                Append(result, portalRight);
                apex = portalRight;
                apexIndex = rightIndex;
                portalLeft = portalRight = apex;
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    Append(result, l[count - 1]);
    return true;
}

void FunnelModifier::DefineClass(ro2ded::ClassBuilder<FunnelModifier>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FunnelModifier")
        .Parent<ModifierComponent>()
        .Constructor<>()
        .Method("RunFunnel", &FunnelModifier::RunFunnel)
        .Override(ISeekerModifier::GetOrderSlot, &FunnelModifier::GetOrderOwn)
        .Override(ISeekerModifier::ApplySlot, &FunnelModifier::ApplyOwn);
}
} // namespace Pathfinding
