// The 2D world queries: rays and lines, shape casts, the 3D-ray intersection,
// overlaps and the collider distance, against colliders made as a scene
// makes them.
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"

namespace physics2d_query_tests
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics2DQueryTest : public Physics2DWorldTest
{
protected:
    CircleCollider2D* AddCircle(const char* name, const Vector3f& position, float radius)
    {
        GameObject* go = MakeObject(name, position);
        CircleCollider2D* circle = Add<CircleCollider2D>(*go);
        circle->SetRadius(radius);
        return circle;
    }
    RaycastHit2DList Hits() { return RaycastHit2DList(kMemTempAlloc); }
    Collider2DList Colliders() { return Collider2DList(kMemTempAlloc); }
    ContactFilter2D filter = UnfilteredContactFilter2D();
};

TEST_F(Physics2DQueryTest, ARayReportsEveryColliderOnItsLineInFractionOrder)
{
    BoxCollider2D* far = AddBox("far", Vector3f(10, 0, 0), Vector2f(1, 1), false);
    BoxCollider2D* near = AddBox("near", Vector3f(5, 0, 0), Vector2f(1, 1), false);
    AddBox("aside", Vector3f(5, 5, 0), Vector2f(1, 1), false);

    RaycastHit2DList hits = Hits();
    ASSERT_EQ(2, Manager().Raycast(Vector2f(0, 0), Vector2f(2, 0), filter, nullptr, 0, hits, 20.0f));
    EXPECT_EQ(near, hits[0].collider);
    EXPECT_EQ(far, hits[1].collider);
    EXPECT_NEAR(4.5f, hits[0].point.x, 1e-3f);
    EXPECT_EQ(hits[0].point, hits[0].centroid);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-5f);
    EXPECT_NEAR(4.5f, hits[0].distance, 1e-3f);
    EXPECT_NEAR(4.5f / 20.0f, hits[0].fraction, 1e-4f);

    // An infinite distance casts 100000 units and reports distances as fractions.
    RaycastHit2DList infinite = Hits();
    ASSERT_EQ(2, Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, infinite, kInfinity));
    EXPECT_NEAR(4.5f, infinite[0].fraction, 2e-2f);
    EXPECT_NEAR(9.5f, infinite[1].fraction, 2e-2f);

    // The buffer form keeps the nearest hits; capacity 0 answers 0.
    RaycastHit2DRecord one[1] = {};
    EXPECT_EQ(1, Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, one, 1, 20.0f));
    EXPECT_EQ(near, one[0].collider);
    EXPECT_EQ(0, Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, one, 0, 20.0f));
    // A zero direction has no extent and meets nothing past its start.
    RaycastHit2DList none = Hits();
    EXPECT_EQ(0, Manager().Raycast(Vector2f(0, 0), Vector2f(0, 0), filter, nullptr, 0, none, 20.0f));
}

TEST_F(Physics2DQueryTest, ARayStartingInsideAColliderReportsItFirstOnlyWhenStartingInsideCounts)
{
    BoxCollider2D* around = AddBox("around", Vector3f(0, 0, 0), Vector2f(2, 2), false);
    BoxCollider2D* ahead = AddBox("ahead", Vector3f(5, 0, 0), Vector2f(1, 1), false);
    struct Case
    {
        bool setting;
        int flags;
        int count;
    };
    for (const Case& c : {Case{true, 0, 2}, Case{false, 0, 1}, Case{false, kQuery2DStartInOrIgnoreBody, 2}})
    {
        settings->SetQueriesStartInColliders(c.setting);
        RaycastHit2DList hits = Hits();
        ASSERT_EQ(c.count, Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), filter, nullptr, c.flags, hits));
        if (c.count == 2)
        {
            EXPECT_EQ(around, hits[0].collider);
            EXPECT_EQ(0.0f, hits[0].fraction);
            EXPECT_EQ(0.0f, hits[0].distance);
            EXPECT_EQ(Vector2f(0, 0), hits[0].point);
            EXPECT_EQ(Vector2f(-1, 0), hits[0].normal);
        }
        EXPECT_EQ(ahead, hits[c.count - 1].collider);
    }
}

TEST_F(Physics2DQueryTest, RaysAndPointsMeetCirclesEdgesAndCapsulesByTheirOwnShapes)
{
    // One collider of each round kind on a row of its own, 5 to the right of
    // where the row's ray starts; each ray meets the near side of its shape.
    CircleCollider2D* circle = AddCircle("circle", Vector3f(5, 0, 0), 1.0f);
    EdgeCollider2D* edge = Add<EdgeCollider2D>(*MakeObject("edge", Vector3f(5, 10, 0)));
    const Vector2f ends[] = {Vector2f(0, -1), Vector2f(0, 1)};
    ASSERT_TRUE(edge->SetPoints(ends, 2));
    edge->SetEdgeRadius(0.25f);
    CapsuleCollider2D* capsule = Add<CapsuleCollider2D>(*MakeObject("capsule", Vector3f(5, 20, 0)));
    capsule->SetDirection(kCapsuleVertical2D);
    capsule->SetSize(Vector2f(1, 2));
    const struct
    {
        const char* what;
        Collider2D* collider;
        float row, nearX;
        Vector2f inside, outside;
    } cases[] = {
        {"circle", circle, 0, 4.0f, Vector2f(5.6f, 0.6f), Vector2f(5.8f, 0.8f)},
        {"edge", edge, 10, 4.75f, Vector2f(5.2f, 10.9f), Vector2f(5.3f, 10)},
        {"capsule", capsule, 20, 4.5f, Vector2f(5.3f, 20.8f), Vector2f(5.45f, 20.95f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RaycastHit2DList hits = Hits();
        ASSERT_EQ(1, Manager().Raycast(Vector2f(0, c.row), Vector2f(1, 0), filter, nullptr, 0, hits, 20.0f));
        EXPECT_EQ(c.collider, hits[0].collider);
        EXPECT_NEAR(c.nearX, hits[0].point.x, 1e-3f);
        EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4f);
        EXPECT_EQ(c.collider, Manager().OverlapPoint(c.inside, filter, nullptr));
        EXPECT_EQ(nullptr, Manager().OverlapPoint(c.outside, filter, nullptr));
    }
}

TEST_F(Physics2DQueryTest, TwoShapesOfOneColliderOnARayGiveOneHitTheNearerOne)
{
    GameObject* go = MakeObject("zigzag", Vector3f(0, 0, 0));
    EdgeCollider2D* edge = Add<EdgeCollider2D>(*go);
    const Vector2f points[] = {Vector2f(3, -1), Vector2f(3, 1), Vector2f(6, 1), Vector2f(6, -1)};
    ASSERT_TRUE(edge->SetPoints(points, 4));
    RaycastHit2DList hits = Hits();
    ASSERT_EQ(1, Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), filter, nullptr, 0, hits));
    EXPECT_NEAR(3.0f, hits[0].point.x, 0.05f);
}

TEST_F(Physics2DQueryTest, TheFilterDecidesLayersDepthsTriggersAndNormalAngles)
{
    BoxCollider2D* box = AddBox("box", Vector3f(5, 0, 3), Vector2f(1, 1), false);
    box->GetGameObject().SetLayer(4);
    auto count = [&](const ContactFilter2D& f)
    {
        RaycastHit2DList hits = Hits();
        return Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), f, nullptr, 0, hits);
    };
    EXPECT_EQ(1, count(filter));
    ContactFilter2D layer = filter;
    layer.filterByLayer = 1;
    layer.layerMask = ~(1 << 4);
    EXPECT_EQ(0, count(layer));
    layer.layerMask = 1 << 4;
    EXPECT_EQ(1, count(layer));

    ContactFilter2D depth = filter;
    depth.filterByDepth = 1;
    // Reversed and infinite limits are made usable first.
    depth.minDepth = kInfinity;
    depth.maxDepth = 4.0f;
    EXPECT_EQ(1, count(depth));
    depth.outsideDepth = 1;
    EXPECT_EQ(0, count(depth));

    // The box's face towards the ray has normal (-1, 0): angle 180.
    ContactFilter2D angle = filter;
    angle.filterByNormalAngle = 1;
    angle.minNormalAngle = 170;
    angle.maxNormalAngle = 190;
    EXPECT_EQ(1, count(angle));
    angle.outsideNormalAngle = 1;
    EXPECT_EQ(0, count(angle));

    // A trigger counts only while the filter and the setting both allow it.
    box->SetIsTrigger(true);
    EXPECT_EQ(1, count(filter));
    settings->SetQueriesHitTriggers(false);
    EXPECT_EQ(0, count(filter));
    settings->SetQueriesHitTriggers(true);
    ContactFilter2D noTriggers = filter;
    noTriggers.includeTriggers = 0;
    EXPECT_EQ(0, count(noTriggers));

    // The collider to ignore is skipped.
    box->SetIsTrigger(false);
    RaycastHit2DList hits = Hits();
    EXPECT_EQ(0, Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), filter, box, 0, hits));
}

// The one-hit forms clip their ray at every accepted collider: they answer
// the first of the full list, whatever the filter skips on the way.
TEST_F(Physics2DQueryTest, TheOneHitFormAnswersTheFirstOfTheFullList)
{
    for (int i = 9; i >= 0; --i)
    {
        BoxCollider2D* box =
            AddBox("box", Vector3f(2.0f + 1.5f * float(i), 0.1f * float(i % 3), 0), Vector2f(1, 1), false);
        box->GetGameObject().SetLayer(i % 2 == 0 ? 3 : 4);
        box->SetIsTrigger(i == 4);
    }
    AddBox("around", Vector3f(-1, 0, 0), Vector2f(1, 1), false);
    ContactFilter2D oddOnly = filter;
    oddOnly.filterByLayer = 1;
    oddOnly.layerMask = 1 << 4;
    ContactFilter2D noTriggers = filter;
    noTriggers.includeTriggers = 0;
    ContactFilter2D nothing = filter;
    nothing.filterByLayer = 1;
    nothing.layerMask = 1 << 7;
    struct Case
    {
        const char* name;
        Vector2f origin;
        const ContactFilter2D* filter;
        bool startInside;
    };
    const Case cases[] = {
        {"plain", Vector2f(0, 0), &filter, false},
        {"layers", Vector2f(0, 0), &oddOnly, false},
        {"no triggers, from the middle", Vector2f(7.9f, 0), &noTriggers, false},
        {"nothing passes", Vector2f(0, 0), &nothing, false},
        {"starting inside", Vector2f(-1, 0), &filter, true},
    };
    const bool startsInside = settings->GetQueriesStartInColliders();
    for (const Case& c : cases)
    {
        settings->SetQueriesStartInColliders(c.startInside);
        for (float distance : {30.0f, kInfinity})
        {
            RaycastHit2DList all = Hits();
            const int count = Manager().Raycast(c.origin, Vector2f(1, 0), *c.filter, nullptr, 0, all, distance);
            RaycastHit2DRecord one[1] = {};
            const int got = Manager().Raycast(c.origin, Vector2f(1, 0), *c.filter, nullptr, 0, one, 1, distance);
            ASSERT_EQ(count > 0 ? 1 : 0, got) << c.name;
            if (got == 0)
                continue;
            EXPECT_EQ(all[0].collider, one[0].collider) << c.name;
            EXPECT_EQ(all[0].fraction, one[0].fraction) << c.name;
            EXPECT_EQ(all[0].point, one[0].point) << c.name;
            EXPECT_EQ(all[0].distance, one[0].distance) << c.name;
            RaycastHit2DRecord line[1] = {};
            ASSERT_EQ(1, Manager().Linecast(c.origin, c.origin + Vector2f(30, 0), *c.filter, nullptr, 0, line, 1));
            EXPECT_EQ(all[0].collider, line[0].collider) << c.name;
        }
    }
    settings->SetQueriesStartInColliders(startsInside);
}

TEST_F(Physics2DQueryTest, ShapeCastsStopWhereTheShapeFirstTouches)
{
    BoxCollider2D* wall = AddBox("wall", Vector3f(10, 0, 0), Vector2f(1, 4), false);
    const float slack = 0.05f; // the solver stops just short of touching
    struct Case
    {
        const char* what;
        float centroidX;
    };
    {
        RaycastHit2DList hits = Hits();
        ASSERT_EQ(1, Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, hits, 1.0f, 20.0f));
        EXPECT_EQ(wall, hits[0].collider);
        EXPECT_NEAR(8.5f, hits[0].centroid.x, slack);
        EXPECT_NEAR(9.5f, hits[0].point.x, slack);
        EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-3f);
        EXPECT_NEAR(hits[0].centroid.x, hits[0].distance, 1e-4f);
        EXPECT_NEAR(hits[0].centroid.x / 20.0f, hits[0].fraction, 1e-4f);
    }
    {
        RaycastHit2DList hits = Hits();
        ASSERT_EQ(1, Manager().BoxCast(Vector2f(0, 0), Vector2f(2, 2), Vector2f(1, 0), filter, nullptr, 0, hits, 0.0f,
                                       kInfinity));
        EXPECT_NEAR(8.5f, hits[0].centroid.x, slack);
        // An infinite cast reports fractions as distances travelled.
        EXPECT_NEAR(8.5f, hits[0].fraction, slack);
        EXPECT_NEAR(9.5f, hits[0].point.x, slack);
        EXPECT_NEAR(0.0f, hits[0].point.y, 1e-3f);
    }
    // A horizontal capsule of size (4, 1) is 4 wide; a vertical one 1 wide.
    for (const Case& c : {Case{"horizontal", 7.5f}, Case{"vertical", 9.0f}})
    {
        const int direction = c.what[0] == 'h' ? kCapsuleHorizontal2D : kCapsuleVertical2D;
        const Vector2f size = direction == kCapsuleHorizontal2D ? Vector2f(4, 1) : Vector2f(1, 4);
        RaycastHit2DList hits = Hits();
        ASSERT_EQ(1, Manager().CapsuleCast(Vector2f(0, 0), size, direction, Vector2f(1, 0), filter, nullptr, 0, 0.0f,
                                           20.0f, hits))
            << c.what;
        EXPECT_NEAR(c.centroidX, hits[0].centroid.x, slack) << c.what;
    }
    // Shapes at or below 0.0001 cast nothing.
    RaycastHit2DList hits = Hits();
    EXPECT_EQ(0, Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, hits, 0.0001f, 20.0f));
    EXPECT_EQ(0, Manager().BoxCast(Vector2f(0, 0), Vector2f(0.0001f, 1), Vector2f(1, 0), filter, nullptr, 0, hits, 0.0f,
                                   20.0f));
    // A cast that ends short of the wall finds nothing.
    EXPECT_EQ(0, Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, hits, 1.0f, 5.0f));
}

TEST_F(Physics2DQueryTest, ACastStartingInsideReportsOnlyWhileTheStartInSettingIsOn)
{
    AddBox("around", Vector3f(0, 0, 0), Vector2f(4, 4), false);
    RaycastHit2DList hits = Hits();
    EXPECT_EQ(1, Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, hits, 0.5f, 10.0f));
    settings->SetQueriesStartInColliders(false);
    RaycastHit2DList off = Hits();
    EXPECT_EQ(0, Manager().CircleCast(Vector2f(0, 0), Vector2f(1, 0), filter, nullptr, 0, off, 0.5f, 10.0f));
}

TEST_F(Physics2DQueryTest, AColliderCastSweepsItsOwnShapesAndIgnoresItself)
{
    BoxCollider2D* mover = AddBox("mover", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    BoxCollider2D* wall = AddBox("wall", Vector3f(6, 0, 0), Vector2f(1, 1), false);
    RaycastHit2DList hits = Hits();
    ASSERT_EQ(1, Manager().ColliderCast(mover, Vector2f(1, 0), filter, kQuery2DStartInOrIgnoreBody, hits, 10.0f));
    EXPECT_EQ(wall, hits[0].collider);
    EXPECT_NEAR(5.0f, hits[0].centroid.x, 0.05f);
}

TEST_F(Physics2DQueryTest, AColliderRaysFromItsOffsetPointAndSweepsPastOrIntoItsSiblings)
{
    BoxCollider2D* self = AddBox("self", Vector3f(1, 0, 0), Vector2f(1, 1), true);
    self->SetOffset(Vector2f(1, 0));
    BoxCollider2D* sibling = Add<BoxCollider2D>(self->GetGameObject());
    sibling->SetOffset(Vector2f(4, 0));
    BoxCollider2D* wall = AddBox("wall", Vector3f(10, 0, 0), Vector2f(1, 1), false);
    settings->SetQueriesStartInColliders(false);

    // The ray starts at world (2, 0), never reports the collider itself, and
    // meets the sibling before the wall.
    RaycastHit2DRecord hits[4] = {};
    ASSERT_EQ(2, self->Raycast(Vector2f(1, 0), filter, hits, 4, 20.0f));
    EXPECT_EQ(sibling, hits[0].collider);
    EXPECT_NEAR(2.5f, hits[0].distance, 1e-3f);
    EXPECT_EQ(wall, hits[1].collider);
    EXPECT_EQ(1, self->Raycast(Vector2f(1, 0), filter, hits, 1, 20.0f));
    EXPECT_EQ(0, self->Raycast(Vector2f(1, 0), filter, hits, 0, 20.0f));

    // The sweep skips the colliders of its own body only when asked to.
    ASSERT_EQ(1, self->Cast(Vector2f(1, 0), filter, true, hits, 4, 20.0f));
    EXPECT_EQ(wall, hits[0].collider);
    // The centroid is the body's position at the hit.
    EXPECT_NEAR(8.0f, hits[0].centroid.x, 0.05f);
    ASSERT_EQ(2, self->Cast(Vector2f(1, 0), filter, false, hits, 4, 20.0f));
    EXPECT_EQ(sibling, hits[0].collider);
    EXPECT_EQ(wall, hits[1].collider);
    EXPECT_EQ(0, self->Cast(Vector2f(1, 0), filter, true, hits, 0, 20.0f));

    // A collider without shapes sweeps nothing.
    self->SetEnabled(false);
    EXPECT_EQ(0, self->Cast(Vector2f(1, 0), filter, false, hits, 4, 20.0f));
}

TEST_F(Physics2DQueryTest, ARayThroughDepthMeetsCollidersInTheOrderItCrossesTheirPlanes)
{
    BoxCollider2D* back = AddBox("back", Vector3f(0, 0, 5), Vector2f(2, 2), false);
    BoxCollider2D* front = AddBox("front", Vector3f(0, 0, -2), Vector2f(2, 2), false);
    AddBox("beside", Vector3f(20, 0, 0), Vector2f(2, 2), false);

    RaycastHit2DList hits = Hits();
    ASSERT_EQ(2,
              Manager().GetRayIntersection(Vector3f(0.2f, 0.1f, -10), Vector3f(0, 0, 1), -1, nullptr, hits, kInfinity));
    EXPECT_EQ(front, hits[0].collider);
    EXPECT_EQ(back, hits[1].collider);
    EXPECT_EQ(Vector2f(0.2f, 0.1f), hits[0].point);
    // Infinite distance: the fraction is the depth along the ray.
    EXPECT_NEAR(8.0f, hits[0].fraction, 1e-4f);
    EXPECT_NEAR(15.0f, hits[1].fraction, 1e-4f);

    RaycastHit2DList down = Hits();
    ASSERT_EQ(2, Manager().GetRayIntersection(Vector3f(0, 0, 10), Vector3f(0, 0, -2), -1, nullptr, down, 20.0f));
    EXPECT_EQ(back, down[0].collider);
    EXPECT_NEAR(5.0f / 20.0f, down[0].fraction, 1e-5f);
    // The distance is in world units along the ray, not the fraction.
    EXPECT_NEAR(5.0f, down[0].distance, 1e-4f);
    EXPECT_NEAR(12.0f, down[1].distance, 1e-4f);
    EXPECT_NEAR(12.0f / 20.0f, down[1].fraction, 1e-5f);
    EXPECT_NEAR(8.0f, hits[0].distance, 1e-4f);

    // The layer mask applies; a ray without depth extent finds nothing.
    front->GetGameObject().SetLayer(3);
    RaycastHit2DList masked = Hits();
    ASSERT_EQ(
        1, Manager().GetRayIntersection(Vector3f(0, 0, -10), Vector3f(0, 0, 1), ~(1 << 3), nullptr, masked, kInfinity));
    EXPECT_EQ(back, masked[0].collider);
    RaycastHit2DList flat = Hits();
    EXPECT_EQ(0, Manager().GetRayIntersection(Vector3f(-10, 0, 0), Vector3f(1, 0, 0), -1, nullptr, flat, kInfinity));
    // A ray that leaves the xy footprint before reaching a plane misses it.
    RaycastHit2DList slanted = Hits();
    ASSERT_EQ(1,
              Manager().GetRayIntersection(Vector3f(0, 0, -3), Vector3f(0.5f, 0, 1), -1, nullptr, slanted, kInfinity));
    EXPECT_EQ(front, slanted[0].collider);

    // The camera's service answers with the one nearest collider.
    Collider2D* hit = nullptr;
    EXPECT_TRUE(static_cast<IPhysics2D&>(Manager()).GetRayIntersectionHit(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)),
                                                                          kInfinity, ~(1 << 3), &hit));
    EXPECT_EQ(back, hit);
    EXPECT_FALSE(static_cast<IPhysics2D&>(Manager()).GetRayIntersectionHit(Ray(Vector3f(9, 9, -10), Vector3f(0, 0, 1)),
                                                                           kInfinity, -1, &hit));
    EXPECT_EQ(nullptr, hit);
}

TEST_F(Physics2DQueryTest, OverlapsListEachColliderOnceOrderedByDepth)
{
    BoxCollider2D* high = AddBox("high", Vector3f(0, 0, 5), Vector2f(2, 2), false);
    CircleCollider2D* low = AddCircle("low", Vector3f(0.5f, 0, -2), 1.0f);
    AddBox("away", Vector3f(10, 0, 0), Vector2f(1, 1), false);

    EXPECT_EQ(low, Manager().OverlapPoint(Vector2f(0.2f, 0), filter, nullptr));
    Collider2DList both = Colliders();
    ASSERT_EQ(2, Manager().OverlapPoint(Vector2f(0.2f, 0), filter, nullptr, both));
    EXPECT_EQ(low, both[0]);
    EXPECT_EQ(high, both[1]);
    EXPECT_EQ(high, Manager().OverlapPoint(Vector2f(0.2f, 0), filter, low));
    EXPECT_EQ(nullptr, Manager().OverlapPoint(Vector2f(5, 5), filter, nullptr));

    // A radius below 0.00001 is a point query: (-0.9, 0.9) lies in the box only.
    EXPECT_EQ(high, Manager().OverlapCircle(Vector2f(-0.9f, 0.9f), filter, nullptr, 0.000005f));
    Collider2DList reach = Colliders();
    EXPECT_EQ(3, Manager().OverlapCircle(Vector2f(5, 0), filter, nullptr, 5.0f, reach));

    // A box of size (0, 0) is a box of half extents 0.0001.
    EXPECT_EQ(high, Manager().OverlapBox(Vector2f(-0.95f, 0.95f), Vector2f(0, 0), filter, nullptr, 0.0f));
    EXPECT_EQ(nullptr, Manager().OverlapBox(Vector2f(-1.05f, 0.95f), Vector2f(0, 0), filter, nullptr, 0.0f));
    // Turned by 45 degrees a 2 x 2 box reaches sqrt(2) along the axis.
    Collider2DList turned = Colliders();
    EXPECT_EQ(1, Manager().OverlapBox(Vector2f(8.3f, 0), Vector2f(2, 2), filter, nullptr, 45.0f, turned));
    Collider2DList square = Colliders();
    EXPECT_EQ(0, Manager().OverlapBox(Vector2f(8.3f, 0), Vector2f(2, 2), filter, nullptr, 0.0f, square));

    // A horizontal capsule of size (6, 1) reaches 3 along x, a vertical one 0.5.
    EXPECT_EQ(high, Manager().OverlapCapsule(Vector2f(-3.8f, 0), Vector2f(6, 1), kCapsuleHorizontal2D, filter, nullptr,
                                             0.0f));
    EXPECT_EQ(nullptr,
              Manager().OverlapCapsule(Vector2f(-3.8f, 0), Vector2f(1, 6), kCapsuleVertical2D, filter, nullptr, 0.0f));
}

TEST_F(Physics2DQueryTest, AColliderOverlapIgnoresItselfAndTheGivenBody)
{
    BoxCollider2D* self = AddBox("self", Vector3f(0, 0, 0), Vector2f(2, 2), true);
    BoxCollider2D* touching = AddBox("touching", Vector3f(1.5f, 0, 1), Vector2f(2, 2), false);
    AddBox("apart", Vector3f(6, 0, 0), Vector2f(1, 1), false);
    Collider2DList colliders = Colliders();
    ASSERT_EQ(1, Manager().OverlapCollider(self, nullptr, filter, colliders));
    EXPECT_EQ(touching, colliders[0]);

    // A sibling collider on the same body is skipped when the body is given.
    GameObject& go = self->GetGameObject();
    CircleCollider2D* sibling = Add<CircleCollider2D>(go);
    sibling->SetRadius(0.5f);
    Collider2DList withSibling = Colliders();
    EXPECT_EQ(2, Manager().OverlapCollider(self, nullptr, filter, withSibling));
    Collider2DList bodyIgnored = Colliders();
    EXPECT_EQ(1, Manager().OverlapCollider(self, self->GetAttachedRigidbody(false), filter, bodyIgnored));
}

TEST_F(Physics2DQueryTest, TheDistanceOfTwoCollidersPointsFromBTowardsA)
{
    CircleCollider2D* a = AddCircle("a", Vector3f(0, 0, 0), 1.0f);
    CircleCollider2D* b = AddCircle("b", Vector3f(3, 0, 0), 1.0f);
    ColliderDistance2DRecord d = Manager().Distance(a, b);
    EXPECT_EQ(1, d.valid);
    EXPECT_NEAR(1.0f, d.distance, 1e-4f);
    EXPECT_NEAR(1.0f, d.pointA.x, 1e-4f);
    EXPECT_NEAR(2.0f, d.pointB.x, 1e-4f);
    EXPECT_NEAR(-1.0f, d.normal.x, 1e-4f);

    // Overlapping circles report a negative distance between their surfaces.
    b->GetGameObject().GetTransform()->SetPosition(Vector3f(1.5f, 0, 0));
    Manager().Simulate();
    ColliderDistance2DRecord overlap = Manager().Distance(a, b);
    EXPECT_EQ(1, overlap.valid);
    EXPECT_NEAR(-0.5f, overlap.distance, 0.02f);
    EXPECT_NEAR(1.0f, overlap.pointA.x, 0.02f);
    EXPECT_NEAR(0.5f, overlap.pointB.x, 0.02f);

    // A collider without shapes gives the all-zero invalid record.
    BoxCollider2D* empty = AddBox("empty", Vector3f(0, 0, 0), Vector2f(0, 0), false);
    ColliderDistance2DRecord invalid = Manager().Distance(a, empty);
    EXPECT_EQ(0, invalid.valid);
    EXPECT_EQ(0.0f, invalid.distance);
    EXPECT_EQ(Vector2f(0, 0), invalid.pointA);
}
// A chain's pair is judged by the edge that touches, whichever collider comes
// first: an edge collider whose second edge dips 0.51 into a circle gives the
// same overlap both ways round.
TEST_F(Physics2DQueryTest, TheDistanceToAnEdgeColliderUsesTheEdgeThatTouches)
{
    GameObject* go = MakeObject("edge", Vector3f(0, 0, 0));
    EdgeCollider2D* edge = Add<EdgeCollider2D>(*go);
    const Vector2f points[] = {Vector2f(-6, 0), Vector2f(-2, 0), Vector2f(2, 0)};
    ASSERT_TRUE(edge->SetPoints(points, 3));
    CircleCollider2D* circle = AddCircle("circle", Vector3f(1, 0.49f, 0), 1.0f);
    const ColliderDistance2DRecord forth = Manager().Distance(edge, circle);
    const ColliderDistance2DRecord back = Manager().Distance(circle, edge);
    EXPECT_NEAR(-0.51f, forth.distance, 0.03f);
    EXPECT_NEAR(-0.51f, back.distance, 0.03f);
    EXPECT_NEAR(forth.distance, back.distance, 1e-3f);
}

// The capsule's query shape carries the same skin as the box's: a box
// collider whose near side is 0.515 from a 1 x 1 query's centre is found by
// both, one at 0.525 by neither.
TEST_F(Physics2DQueryTest, CapsuleQueriesReachAsFarAsBoxQueriesOfTheirSize)
{
    struct Case
    {
        float gap;
        bool found;
    };
    for (const Case& c : {Case{0.515f, true}, Case{0.525f, false}})
    {
        SCOPED_TRACE(c.gap);
        BoxCollider2D* box = AddBox("beyond", Vector3f(c.gap + 0.5f, 0, 0), Vector2f(1, 1), false);
        Manager().Simulate();
        EXPECT_EQ(c.found ? box : nullptr, Manager().OverlapBox(Vector2f(0, 0), Vector2f(1, 1), filter, nullptr, 0.0f));
        EXPECT_EQ(c.found ? box : nullptr,
                  Manager().OverlapCapsule(Vector2f(0, 0), Vector2f(1, 1), kCapsuleVertical2D, filter, nullptr, 0.0f));
        box->GetGameObject().GetTransform()->SetPosition(Vector3f(100, 0, 0));
        Manager().Simulate();
    }
}

// Four particles in lanes: index, previous and current positions, radius.
ParticleSegments4 ParticleBlock(const float (&lanes)[4][6], int firstIndex)
{
    ParticleSegments4 block = {};
    for (int i = 0; i < 4; ++i)
    {
        block.index[i] = firstIndex + i;
        block.startX[i] = lanes[i][0];
        block.startY[i] = lanes[i][1];
        block.endX[i] = lanes[i][2];
        block.endY[i] = lanes[i][3];
        block.radius[i] = lanes[i][4];
        block.startZ[i] = block.endZ[i] = lanes[i][5];
    }
    return block;
}

TEST_F(Physics2DQueryTest, ParticlesSweptIntoACollideReportWhereTheyStopAndWhatTheyHit)
{
    BoxCollider2D* wall = AddBox("wall", Vector3f(5, 0, 0), Vector2f(1, 4), true);
    // Lane 0 runs into the wall, lane 1 is too small to collide, lane 2
    // passes beside it, lane 3 lies past the particle count.
    const float lanes[4][6] = {
        {0, 0, 10, 0, 0.5f, 2}, {0, 1, 10, 1, 0.0001f, 0}, {0, 9, 10, 9, 0.5f, 0}, {0, -1, 10, -1, 0.5f, 0}};
    ParticleSegments4 block = ParticleBlock(lanes, 0);
    dynamic_array<ParticleCollision> results(kMemTempAlloc);
    Manager().IntersectParticles(&block, 3, results, -1, 4);
    ASSERT_EQ(1u, results.size());
    const ParticleCollision& hit = results[0];
    EXPECT_EQ(0, hit.particleIndex);
    EXPECT_NEAR(-1.0f, hit.normal[0], 1e-3f);
    EXPECT_EQ(0.0f, hit.normal[2]);
    EXPECT_NEAR(4.0f, hit.position[0], 0.05f);
    EXPECT_EQ(2.0f, hit.position[2]);
    EXPECT_EQ(1.0f, hit.direction[0]);
    EXPECT_EQ(wall->GetInstanceID(), hit.colliderInstanceID);
    EXPECT_EQ(wall->GetAttachedRigidbody(false)->GetInstanceID(), hit.bodyInstanceID);

    // No room for shapes, or a mask without the wall's layer: nothing.
    results.clear();
    Manager().IntersectParticles(&block, 3, results, -1, 0);
    Manager().IntersectParticles(&block, 3, results, ~1, 4);
    EXPECT_TRUE(results.empty());
    // A trigger is met only while queries hit triggers.
    wall->SetIsTrigger(true);
    settings->SetQueriesHitTriggers(false);
    Manager().IntersectParticles(&block, 3, results, -1, 4);
    EXPECT_TRUE(results.empty());
}

TEST_F(Physics2DQueryTest, ParticlesInsideOrCrossingACollidersShapeAreFlagged)
{
    BoxCollider2D* trigger = AddBox("trigger", Vector3f(0, 0, 0), Vector2f(2, 2), false);
    trigger->SetIsTrigger(true);
    // Resting inside, crossing, far away, and already flagged.
    const float lanes[4][6] = {
        {0.5f, 0.5f, 0.5f, 0.5f, 0, 0}, {-5, 0, 5, 0, 0, 0}, {9, 9, 9, 8, 0, 0}, {9, 9, 9, 9, 0, 0}};
    ParticleSegmentsWithResults4 block = {};
    static_cast<ParticleSegments4&>(block) = ParticleBlock(lanes, 0);
    block.result[3] = 1;
    Collider2D* colliders[] = {trigger};
    Manager().TestParticlesInsideColliders(&block, 1, colliders, 1);
    EXPECT_EQ(1, block.result[0]);
    EXPECT_EQ(1, block.result[1]);
    EXPECT_EQ(0, block.result[2]);
    EXPECT_EQ(1, block.result[3]);
}
} // namespace physics2d_query_tests
