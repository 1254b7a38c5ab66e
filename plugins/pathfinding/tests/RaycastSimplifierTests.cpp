// The raycast simplifier against real colliders: points whose neighbours
// see each other go, points behind a box stay; the endpoint modifier's line
// cast stops an end at a wall.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/RaycastSimplifier.h"
#include "tests/support/SceneWorld.h"

namespace raycast_simplifier_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Tests the modifiers through their Apply call on hand-made paths, so no search runs. The
// colliders belong to a physics manager that SetUp puts in the context and TearDown takes out
// again.
class RaycastSimplifierTest : public EngineWorldTest
{
protected:
    PhysicsManager* physics = nullptr;
    GameObjectFactory objects;

    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Collection stays off until TearDown, so managed objects that the tests hold only in
        // plain pointers cannot be reclaimed halfway through.
        ro2ded::DisableCollection();
        physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Paths are made with a manager about.
        AstarPath::active = ro2ded::New<AstarPath>();
    }
    void TearDown() override
    {
        // The walls go first, while the physics manager that serves their colliders is still in
        // the context; the manager is deleted once nothing uses it.
        objects.DeleteAll();
        AstarPath::active = nullptr;
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(physics);
        ro2ded::EnableCollection();
        EngineWorldTest::TearDown();
    }

    // A unit box centred at the given point.
    void Box(const Vector3f& centre)
    {
        // Made inactive, so the collider first wakes at the final position. A wall centred at (5,
        // 0, 0) covers x 4.5 to 5.5 and z -0.5 to 0.5.
        GameObject* go = objects.Make("Wall", false);
        go->GetTransform()->SetPosition(centre);
        go->AddComponentInternal(CreateObject<BoxCollider>());
        go->Activate();
    }

    // Fills the point list directly, as if a search had already finished. The list is claimed from
    // the pool after the reset, so the reset cannot drop it.
    static Path* PathThrough(std::initializer_list<Vector3> points)
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->vectorPath = ListPool<Vector3>::Claim();
        for (const Vector3& p : points)
            path->vectorPath->Add(p);
        return path;
    }
    // Returns how many points are left after one Apply. The two ends count too, so 2 means that
    // nothing between them survived.
    static int32_t Simplified(RaycastSimplifier* simplifier, std::initializer_list<Vector3> points)
    {
        Path* path = PathThrough(points);
        ISeekerModifier::Of(simplifier)->Apply(path);
        return path->vectorPath->get_Count();
    }
};

TEST_F(RaycastSimplifierTest, ClearLinesDropPointsAndBoxesKeepThem)
{
    auto* simplifier = ro2ded::New<RaycastSimplifier>();
    EXPECT_EQ(40, ISeekerModifier::Of(simplifier)->GetOrder());
    Path* straight = PathThrough({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ISeekerModifier::Of(simplifier)->Apply(straight);
    ASSERT_EQ(2, straight->vectorPath->get_Count());
    // Index 1 now holds the former last point: the middle one went, not an end.
    EXPECT_FLOAT_EQ(2.0f, straight->vectorPath->At(1).x);

    // With no iterations no pass runs, so even a point on a clear straight line stays.
    simplifier->iterations = 0;
    EXPECT_EQ(3, Simplified(simplifier, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    simplifier->iterations = 2;

    // Thirds are added before the second pass and removed again.
    simplifier->subdivideEachIteration = true;
    // The thirds of this line lie at x = 1 and x = 2; a count of 4 would mean they were left in.
    EXPECT_EQ(2, Simplified(simplifier, {{0, 0, 0}, {3, 0, 0}}));
    simplifier->subdivideEachIteration = false;

    // The wall's centre lies on the straight line from (3, 0, 0) to (7, 0, 0), so the detour point
    // at z = 3 is needed.
    Box(Vector3f(5, 0, 0));
    EXPECT_EQ(3, Simplified(simplifier, {{3, 0, 0}, {5, 0, 3}, {7, 0, 0}})) << "the box is in the way";
    simplifier->useSphereCast = true;
    EXPECT_EQ(3, Simplified(simplifier, {{3, 0, 0}, {5, 0, 3}, {7, 0, 0}})) << "radius 0: still the line cast";
    // At z = 1 the line runs 0.5 clear of the wall's face at z = 0.5. A sphere of radius 0.6 spans
    // that gap, which is why the same points give 3 further down.
    EXPECT_EQ(2, Simplified(simplifier, {{3, 0, 1}, {5, 0, 3}, {7, 0, 1}})) << "the line passes the box";
    simplifier->sphereCastRadius = 0.6f;
    EXPECT_EQ(3, Simplified(simplifier, {{3, 0, 1}, {5, 0, 3}, {7, 0, 1}})) << "the sphere touches the box";
    // The points that the wall kept at three above now drop to two, since nothing looks at
    // colliders any more.
    simplifier->usePhysicsRaycast = false;
    EXPECT_EQ(2, Simplified(simplifier, {{3, 0, 0}, {5, 0, 3}, {7, 0, 0}}));
}

// An end chosen at the requested point is pulled back to the first wall
// between its node and that point; a wall on a layer outside the mask, or
// the cast switched off, leaves the requested point.
TEST_F(RaycastSimplifierTest, AnEndpointStopsAtAWallBeforeTheRequestedPoint)
{
    auto* start = ro2ded::New<PointNode>(AstarPath::active);
    auto* end = ro2ded::New<PointNode>(AstarPath::active);
    start->position = Int3::FromVector3(Vector3{0, 0, 0});
    end->position = Int3::FromVector3(Vector3{10, 0, 0});
    // This wall covers z 2.5 to 3.5 at x = 10, across the way from the end node at z = 0 to the
    // requested point at z = 6. The cast from the node therefore meets its near face at 2.5.
    Box(Vector3f(10, 0, 3));
    auto* endpoint = ro2ded::New<EndpointModifier>();
    endpoint->endSnapping = EndpointModifier::RequestedPoint;
    // A mask of -1 has all layer bits set; ~1 clears bit 0, the layer the wall is on. A missed or
    // skipped cast gives the full 6.0.
    const struct
    {
        bool cast;
        int32_t mask;
        float endZ;
    } cases[] = {{true, -1, 2.5f}, {true, ~1, 6.0f}, {false, -1, 6.0f}};
    for (const auto& c : cases)
    {
        endpoint->usePhysicsRaycast = c.cast;
        endpoint->raycastMask = c.mask;
        auto* path = static_cast<PointToPointPath*>(PathThrough({{0, 0, 0}, {10, 0, 0}}));
        // The requested end differs from the last path point, (10, 0, 0), so the result shows
        // which of the two was used.
        path->Setup(Vector3{0, 0, 0}, Vector3{10, 0, 6}, nullptr, nullptr);
        path->nodePath = ListPool<GraphNode*>::Claim();
        path->nodePath->Add(start);
        path->nodePath->Add(end);
        ISeekerModifier::Of(endpoint)->Apply(path);
        ASSERT_EQ(2, path->vectorPath->get_Count());
        // The end moves along z alone, so x must not change in any case.
        EXPECT_NEAR(10.0f, path->vectorPath->At(1).x, 1e-4f) << c.cast << " " << c.mask;
        EXPECT_NEAR(c.endZ, path->vectorPath->At(1).z, 1e-4f) << c.cast << " " << c.mask;
    }
}
} // namespace raycast_simplifier_tests
