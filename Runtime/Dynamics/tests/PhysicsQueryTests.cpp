// The scene queries over the kit stand-in: filters, collectors, hit records
// and the placed-collider questions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/IRaycast.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace physics_query_tests
{
// The ray starts at the origin with a unit direction, so for an object straight ahead the hit
// distance equals the z of the face it meets.
const Ray kAlongZ(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
// All bits are set in -1, so the mask admits every layer.
constexpr int kAllLayers = -1;

class PhysicsQueryTest : public PhysicsWorldTest
{
protected:
    // The game objects go before the base fixture is torn down, so their colliders are deleted
    // while the world they were placed in still exists.
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }

    // A unit box (or the given size) at position on layer.
    BoxCollider* AddBox(const char* name, const Vector3f& position, int layer = 0, bool trigger = false,
                        const Vector3f& size = Vector3f(1, 1, 1))
    {
        GameObject* go = objects.Make(name);
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        // Layer, position, size and trigger flag are all set before the component is attached, so
        // no test depends on a later change reaching the shape.
        go->AddComponentInternal(box);
        return box;
    }
    SphereCollider* AddSphere(const char* name, const Vector3f& position, float radius)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        SphereCollider* sphere = CreateObject<SphereCollider>();
        sphere->SetRadius(radius);
        go->AddComponentInternal(sphere);
        return sphere;
    }
    // Five unit boxes along +Z at z = 2, 4, ..., 10.
    void AddRow()
    {
        // Unit boxes two apart leave gaps of one: the near faces lie at z = 1.5, 3.5, 5.5, 7.5 and
        // 9.5, and a ray along +Z meets each box separately.
        for (int i = 1; i <= 5; ++i)
            AddBox("row", Vector3f(0, 0, 2.0f * i));
    }

    PhysicsQuery& Query() { return GetPhysicsQuery(); }

    // The helpers return raw pointers to colliders on objects made here; they are good until
    // TearDown calls DeleteAll.
    GameObjectFactory objects;
};

TEST_F(PhysicsQueryTest, RaycastFillsTheRecordOfTheClosestBlockingHit)
{
    BoxCollider* nearBox = AddBox("near", Vector3f(0, 0, 5));
    AddBox("far", Vector3f(0, 0, 10));
    RaycastHit hit{};
    ASSERT_TRUE(Query().Raycast(kAlongZ, hit, kAllLayers, kQueryTriggerUseGlobal, INFINITY));
    EXPECT_EQ(nearBox, hit.collider);
    // A unit box centred at z = 5 has its near face at 5 - 0.5 = 4.5, and the normal there points
    // back at the ray, hence -1 in z.
    EXPECT_NEAR(4.5f, hit.distance, 1e-4f);
    EXPECT_NEAR(4.5f, hit.point.z, 1e-4f);
    EXPECT_NEAR(-1.0f, hit.normal.z, 1e-4f);
    // Primitives number no faces.
    EXPECT_EQ(0xFFFFFFFFu, hit.faceID);
    EXPECT_TRUE(Query().RaycastTest(kAlongZ, kAllLayers, kQueryTriggerUseGlobal, INFINITY));

    // Beyond reach and off the line: a miss leaves the record alone.
    RaycastHit untouched{};
    // The 77 is a marker: a reach of 4 ends half a unit short of the face at 4.5, and a miss that
    // cleared or wrote the record would lose the value.
    untouched.distance = 77;
    EXPECT_FALSE(Query().Raycast(kAlongZ, untouched, kAllLayers, kQueryTriggerUseGlobal, 4.0f));
    EXPECT_EQ(77.0f, untouched.distance);
    // At x = 3 the ray passes well outside the boxes, whose sides end at x = 0.5, so even
    // unlimited reach finds nothing.
    EXPECT_FALSE(Query().RaycastTest(Ray(Vector3f(3, 0, 0), Vector3f(0, 0, 1)), kAllLayers, 0, INFINITY));
}

TEST_F(PhysicsQueryTest, AHitAtDistanceZeroIsDroppedByThePostFilter)
{
    // With size 2 the box spans -1 to 1 on each axis and encloses the ray's start, so its hit
    // would come at distance zero.
    BoxCollider* around = AddBox("around", Vector3f(0, 0, 0), 0, false, Vector3f(2, 2, 2));
    BoxCollider* ahead = AddBox("ahead", Vector3f(0, 0, 5));
    RaycastHit hit{};
    // The enclosing box must not hide the one behind it: once its hit is dropped, the closest
    // blocking hit is the box at z = 5.
    ASSERT_TRUE(Query().Raycast(kAlongZ, hit, kAllLayers, 0, INFINITY));
    EXPECT_EQ(ahead, hit.collider);
    // The list comes back as a const reference to storage the test does not own, so it is read
    // before another query is made.
    const dynamic_array<RaycastHit>& all = Query().RaycastAll(kAlongZ, kAllLayers, 0, INFINITY);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(ahead, all[0].collider);
    EXPECT_NE(around, all[0].collider);
}

TEST_F(PhysicsQueryTest, TriggerInteractionFollowsTheGlobalSettingOrOverridesIt)
{
    BoxCollider* trigger = AddBox("trigger", Vector3f(0, 0, 3), 0, true);
    struct Case
    {
        bool globalHitsTriggers;
        int interaction;
        bool reported;
    };
    // The first two rows let the global setting decide both ways. The last two pair an explicit
    // interaction with the opposite global setting, so an override that was ignored would flip the
    // result.
    const Case cases[] = {
        {false, kQueryTriggerUseGlobal, false},
        {true, kQueryTriggerUseGlobal, true},
        {true, kQueryTriggerIgnore, false},
        {false, kQueryTriggerCollide, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "global " << c.globalHitsTriggers << " interaction " << c.interaction);
        // Set afresh for each row, so no row inherits the setting of the one before.
        manager->SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit{};
        EXPECT_EQ(c.reported, Query().Raycast(kAlongZ, hit, kAllLayers, c.interaction, INFINITY));
        EXPECT_EQ(c.reported, Query().RaycastAll(kAlongZ, kAllLayers, c.interaction, INFINITY).size() == 1);
        // A sphere of radius 0.25 at the box's centre lies wholly inside it, so the answer rests
        // on the trigger rule and not on geometry.
        EXPECT_EQ(c.reported, Query().CheckSphere(Vector3f(0, 0, 3), 0.25f, kAllLayers, c.interaction));
        const dynamic_array<Collider*>& found =
            Query().OverlapSphere(Vector3f(0, 0, 3), 0.25f, kAllLayers, c.interaction);
        EXPECT_EQ(c.reported, found.size() == 1 && found[0] == trigger);
    }
}

TEST_F(PhysicsQueryTest, AColliderOnALayerOutsideTheMaskIsNeverReported)
{
    AddBox("hidden", Vector3f(0, 0, 3), 5);
    // Every bit but bit 5 is set. The queries below all pass through or sit on the box, so the
    // layer alone can make them miss.
    const int mask = ~(1 << 5);
    RaycastHit hit{};
    EXPECT_FALSE(Query().Raycast(kAlongZ, hit, mask, 0, INFINITY));
    EXPECT_FALSE(Query().RaycastTest(kAlongZ, mask, 0, INFINITY));
    EXPECT_EQ(0u, Query().RaycastAll(kAlongZ, mask, 0, INFINITY).size());
    EXPECT_FALSE(
        Query().CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.25f, Vector3f(0, 0, 1), hit, mask, 0, INFINITY));
    EXPECT_FALSE(Query().CheckBox(Vector3f(0, 0, 3), Vector3f(1, 1, 1), Quaternionf::identity, mask, 0));
    EXPECT_EQ(0u, Query().OverlapSphere(Vector3f(0, 0, 3), 1.0f, mask, 0).size());
    // The same collider answers once its layer is in the mask.
    EXPECT_TRUE(Query().Raycast(kAlongZ, hit, 1 << 5, 0, INFINITY));
}

TEST_F(PhysicsQueryTest, TheFilterSkipsShapesOfABodyThatDetectsNoCollisions)
{
    physx::PxPhysics& physics = *GetPhysicsSDK();
    physx::PxRigidDynamic* actor = physics.createRigidDynamic(physx::PxTransform());
    int bodyStandIn = 0;
    // The filter is called directly, without a scene query, and the address of a local int merely
    // gives the actor a non-null userData.
    actor->userData = &bodyStandIn;
    physx::PxMaterial* material = GetFirstKitMaterial();
    physx::PxShape* shape = actor->createShape(physx::PxBoxGeometry(1, 1, 1), &material, 1);
    shape->setQueryFilterData(physx::PxFilterData(0, 0, 0, 0));
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, kAllLayers, kQueryTriggerCollide);
    physx::PxHitFlags flags = 0;
    // For a shape it accepts, preFilter returns the hit type given to the constructor, here
    // eBLOCK.
    EXPECT_EQ(physx::PxQueryHitType::eBLOCK, filter.preFilter(physx::PxFilterData(), shape, actor, flags));
    // The flag sits in the third word of the simulation filter data, not in the query filter data,
    // so the filter has to read both sets.
    shape->setSimulationFilterData(physx::PxFilterData(0, 0, kFilterCollisionsDisabled, 0));
    EXPECT_EQ(physx::PxQueryHitType::eNONE, filter.preFilter(physx::PxFilterData(), shape, actor, flags));
    // The ignored actor is skipped whatever its shapes say.
    CastFilter ignoring(physx::PxQueryHitType::eTOUCH, actor, kAllLayers, kQueryTriggerCollide);
    // Clearing the flag again leaves the actor match as the reason for the eNONE that follows.
    shape->setSimulationFilterData(physx::PxFilterData());
    EXPECT_EQ(physx::PxQueryHitType::eNONE, ignoring.preFilter(physx::PxFilterData(), shape, actor, flags));
    // The actor came straight from the SDK and not from the object factory, so DeleteAll does not
    // cover it and the test releases it.
    actor->release();
}

TEST_F(PhysicsQueryTest, NonAllocQueriesStopAtTheCallersCapacity)
{
    AddRow();
    RaycastHit hits[3];
    // A marker just past the capacity of 2 used below; a write beyond the caller's limit would
    // overwrite the -7.
    hits[2].distance = -7;
    EXPECT_EQ(0, Query().RaycastNonAlloc(kAlongZ, hits, 0, kAllLayers, 0, INFINITY));
    // The return value is the number of records written, not the number of boxes on the ray. The
    // test does not ask which two of the five were kept, so callers should not take them for the
    // nearest.
    EXPECT_EQ(2, Query().RaycastNonAlloc(kAlongZ, hits, 2, kAllLayers, 0, INFINITY));
    EXPECT_NE(nullptr, hits[0].collider);
    EXPECT_NE(nullptr, hits[1].collider);
    EXPECT_EQ(-7.0f, hits[2].distance);
    EXPECT_EQ(5u, Query().RaycastAll(kAlongZ, kAllLayers, 0, INFINITY).size());

    EXPECT_EQ(2, Query().CapsuleCastNonAlloc(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.25f, Vector3f(0, 0, 1), hits, 2,
                                             kAllLayers, 0, INFINITY));
    EXPECT_EQ(-7.0f, hits[2].distance);

    Collider* colliders[4] = {};
    EXPECT_EQ(0, Query().OverlapSphereNonAlloc(Vector3f(0, 0, 6), 10.0f, colliders, 0, kAllLayers, 0));
    // The sphere spans z = -4 to 16 and so touches all five boxes; with room for three, the fourth
    // slot must stay null.
    EXPECT_EQ(3, Query().OverlapSphereNonAlloc(Vector3f(0, 0, 6), 10.0f, colliders, 3, kAllLayers, 0));
    EXPECT_EQ(nullptr, colliders[3]);
    EXPECT_EQ(5u, Query().OverlapSphere(Vector3f(0, 0, 6), 10.0f, kAllLayers, 0).size());
}

TEST_F(PhysicsQueryTest, ListQueriesKeepMoreThanOneBatchOfTouches)
{
    for (int i = 0; i < 130; ++i)
        AddBox("many", Vector3f(0, 0, 2.0f + 2.0f * i));
    // The boxes run from z = 2 to 2 + 2 * 129 = 260. An exact count catches both a batch that is
    // lost and a touch repeated where two batches meet.
    EXPECT_EQ(130u, Query().RaycastAll(kAlongZ, kAllLayers, 0, INFINITY).size());
    // The size argument is half extents: 131 - 140 = -9 to 131 + 140 = 271 takes in the whole row,
    // whereas a full length of 140 would not.
    EXPECT_EQ(
        130u,
        Query().OverlapBox(Vector3f(0, 0, 131), Vector3f(1, 1, 140), Quaternionf::identity, kAllLayers, 0).size());
}

TEST_F(PhysicsQueryTest, CapsuleRotationTurnsTheKitXAxisOntoTheSegment)
{
    physx::PxCapsuleGeometry capsule;
    physx::PxTransform pose;
    // The axis runs from the first point to the second, here -X. Opposite directions have no
    // unique turning axis, so a half turn about Z, quaternion (0, 0, 1, 0), is expected. The half
    // height is half the distance between the points, 2 / 2 = 1.
    PhysicsQuery::CapsuleFromPoints(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f, capsule, pose);
    EXPECT_EQ(physx::PxQuat(0, 0, 1, 0).w, pose.q.w);
    EXPECT_EQ(1.0f, pose.q.z);
    EXPECT_EQ(1.0f, capsule.halfHeight);

    // Coincident points give no direction to turn towards; the result is a zero half height, the
    // same half turn about Z, and a pose centred on the point itself.
    PhysicsQuery::CapsuleFromPoints(Vector3f(2, 2, 2), Vector3f(2, 2, 2), 0.5f, capsule, pose);
    EXPECT_EQ(0.0f, capsule.halfHeight);
    EXPECT_EQ(1.0f, pose.q.z);
    EXPECT_EQ(physx::PxVec3(2, 2, 2), pose.p);

    // Along +Y: the kit's +X turns onto +Y.
    PhysicsQuery::CapsuleFromPoints(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.5f, capsule, pose);
    // The rotation is checked by what it does to +X, not by its components; the position is the
    // midpoint of the segment, (0, 2, 0).
    const physx::PxVec3 axis = pose.q.rotate(physx::PxVec3(1, 0, 0));
    EXPECT_NEAR(1.0f, axis.y, 1e-5f);
    EXPECT_EQ(physx::PxVec3(0, 2, 0), pose.p);
}

TEST_F(PhysicsQueryTest, ACapsuleCastWithCoincidentPointsIsASphereCast)
{
    BoxCollider* box = AddBox("wall", Vector3f(0, 0, 5));
    RaycastHit capsuleHit{};
    ASSERT_TRUE(Query().CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.5f, Vector3f(0, 0, 1), capsuleHit,
                                    kAllLayers, 0, INFINITY));
    EXPECT_EQ(box, capsuleHit.collider);
    // The swept sphere touches when its centre is one radius short of the face: 4.5 - 0.5 = 4.
    EXPECT_NEAR(4.0f, capsuleHit.distance, 1e-3f);
    EXPECT_EQ(Vector2f(0, 0).x, capsuleHit.uv.x);

    physx::PxSweepBuffer sphere;
    // The same sweep made directly on the scene, with a plain sphere, serves as the reference for
    // the distance.
    Scene().sweep(physx::PxSphereGeometry(0.5f), physx::PxTransform(), physx::PxVec3(0, 0, 1), 100.0f, sphere);
    ASSERT_TRUE(sphere.hasBlock);
    EXPECT_NEAR(sphere.block.distance, capsuleHit.distance, 1e-5f);
}

TEST_F(PhysicsQueryTest, ASweepStartingOverlappedReportsTheOriginAsPoint)
{
    // This box covers z = 0 to 1 and the cast box starts at -0.5 to 0.5, so they overlap before
    // any movement. Unlike a ray hit at distance zero, this sweep hit is kept.
    AddBox("start", Vector3f(0, 0, 0.5f));
    const dynamic_array<RaycastHit>& hits = Query().BoxCastAll(
        Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0, 0, 1), Quaternionf::identity, kAllLayers, 0, 10.0f);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(0.0f, hits[0].distance);
    EXPECT_EQ(Vector3f(0, 0, 0), hits[0].point);
    EXPECT_EQ(0.0f, hits[0].uv.x);
    EXPECT_EQ(0.0f, hits[0].uv.y);
}

TEST_F(PhysicsQueryTest, ChecksAnswerWhetherAnyShapeOverlaps)
{
    AddBox("a", Vector3f(0, 0, 0));
    // The sphere reaches down to y = 0.9 - 0.5 = 0.4, below the box's top at 0.5.
    EXPECT_TRUE(Query().CheckSphere(Vector3f(0, 0.9f, 0), 0.5f, kAllLayers, 0));
    EXPECT_FALSE(Query().CheckSphere(Vector3f(0, 3, 0), 0.5f, kAllLayers, 0));
    // Both end points lie far outside the box, so the overlap is found only if the length between
    // them counts.
    EXPECT_TRUE(Query().CheckCapsule(Vector3f(-3, 0, 0), Vector3f(3, 0, 0), 0.1f, kAllLayers, 0));
    // Half extents of 1 around x = 3 begin at x = 2, clear of the box's side at 0.5.
    EXPECT_FALSE(Query().CheckBox(Vector3f(3, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity, kAllLayers, 0));
}

TEST_F(PhysicsQueryTest, PlacedCollidersAnswerPenetrationAndClosestPoints)
{
    SphereCollider* sphere = AddSphere("ball", Vector3f(0, 0, 0), 1.0f);
    const Quaternionf identity = Quaternionf::identity;
    // Inside: the point itself; outside: the surface point toward it.
    EXPECT_EQ(Vector3f(0.2f, 0, 0), Query().ClosestPoint(*sphere, Vector3f(0, 0, 0), identity, Vector3f(0.2f, 0, 0)));
    // The pose passed in decides, not the game object's own: the ball sits at the origin, yet it
    // is asked about at x = 10, which puts the surface point at 10 + 1 = 11.
    const Vector3f onSurface = Query().ClosestPoint(*sphere, Vector3f(10, 0, 0), identity, Vector3f(13, 0, 0));
    EXPECT_NEAR(11.0f, onSurface.x, 1e-4f);

    BoxCollider* box = AddBox("box", Vector3f(0, 0, 0));
    Vector3f direction;
    float distance = 0;
    // The box ends at x = 0.5 and the ball begins at 1.25 - 1 = 0.25, so they overlap by 0.25. The
    // direction is the way to move the first collider out of the second, here -X.
    EXPECT_TRUE(Query().ComputePenetration(*box, Vector3f(0, 0, 0), identity, *sphere, Vector3f(1.25f, 0, 0), identity,
                                           direction, distance));
    EXPECT_NEAR(0.25f, distance, 1e-3f);
    EXPECT_NEAR(-1.0f, direction.x, 1e-3f);
    EXPECT_FALSE(Query().ComputePenetration(*box, Vector3f(0, 0, 0), identity, *sphere, Vector3f(5, 0, 0), identity,
                                            direction, distance));

    // A null collider is accepted and yields a zero coordinate.
    EXPECT_EQ(Vector2f(0, 0).x, Query().CalculateRaycastTexCoord(nullptr, Vector2f(0.3f, 0.3f), Vector3f(), 0, 0).x);
}

TEST_F(PhysicsQueryTest, TheRaycastServiceAppendsAndNamesTheHitGameObject)
{
    BoxCollider* box = AddBox("target", Vector3f(0, 0, 5));
    IRaycast* service = GetPhysicsRaycast();
    ASSERT_NE(nullptr, service);
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    RaycastHit existing{};
    existing.distance = 123;
    // The list already holds a record when the service is called; it must stay at index 0 with the
    // new hit behind it.
    hits.push_back(existing);
    service->RaycastAll(kAlongZ, kAllLayers, 0, hits, INFINITY);
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(123.0f, hits[0].distance);
    EXPECT_EQ(&box->GetGameObject(), service->GetHitGameObject(hits[1]));
    // The first record was never filled by a query and has no collider, so there is no game object
    // to name.
    EXPECT_EQ(nullptr, service->GetHitGameObject(hits[0]));

    RaycastHit hit{};
    // The service takes the record after the mask and trigger interaction, while the query object
    // takes it right after the ray.
    ASSERT_TRUE(service->Raycast(kAlongZ, kAllLayers, 0, hit, INFINITY));
    EXPECT_EQ(box, hit.collider);
}
} // namespace physics_query_tests
