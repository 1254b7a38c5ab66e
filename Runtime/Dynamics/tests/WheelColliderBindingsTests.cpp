// The managed WheelCollider over its internal calls: stored settings and
// their clamps read back, the ground hit record as scripts receive it, and
// the records left alone when there is nothing to write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleManager.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"

namespace wheel_collider_bindings_tests
{
using ManagedWheel = DazazEngine::WheelCollider;

class WheelBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The manager is put in its context slot before it awakes, and the vehicles module is
        // created after it. TearDown undoes this in the opposite order.
        EngineWorldTest::SetUp();
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        CreateVehiclesModule();
        GetVehiclesModule()->OnSceneCreated();
    }
    void TearDown() override
    {
        // Only roots are listed, and their children go with them. The wheel's object is made with
        // Make and not listed, so it is not destroyed a second time.
        for (Transform* transform : made)
            Destroy(transform);
        made.clear();
        GetVehiclesModule()->OnSceneReleased();
        DestroyVehiclesModule();
        // The slot is cleared before the delete, so the context does not keep a pointer to a dead
        // manager.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        EngineWorldTest::TearDown();
    }
    Transform* Made(const char* name, Transform* parent = nullptr, const Vector3f& local = Vector3f::zero)
    {
        Transform* transform = Make(name, parent, local);
        if (parent == nullptr)
            made.push_back(transform);
        return transform;
    }
    // A floor, and a 1500 kg box on one wheel right below its centre.
    WheelCollider* MakeWheelOverFloor(BoxCollider*& floor)
    {
        // The floor is 1 thick and centred at -0.5, which puts its top at y = 0. Heights in the
        // tests can then be read as heights above the floor.
        Transform* ground = Made("floor", nullptr, Vector3f(0, -0.5f, 0));
        floor = CreateObject<BoxCollider>();
        ground->GetGameObject().AddComponentInternal(floor);
        floor->SetSize(Vector3f(50, 1, 50));
        Transform* car = Made("car", nullptr, Vector3f(0, 0.9f, 0));
        Rigidbody* body = CreateObject<Rigidbody>();
        // The body is there before the wheel is added, so the wheel finds it and joins a vehicle
        // at once.
        car->GetGameObject().AddComponentInternal(body);
        body->SetMass(1500);
        // A single wheel under the centre cannot balance the box; with rotation frozen it can only
        // rise and sink.
        body->SetFreezeRotation(true);
        // The hub starts at 0.9 - 0.3 = 0.6, above the 0.5 at which the wheel's centre comes to
        // rest, so the car drops a little before it settles.
        Transform* hub = Make("wheel", car, Vector3f(0, -0.3f, 0));
        WheelCollider* wheel = CreateObject<WheelCollider>();
        // Fills in the default settings before the wheel joins the body, so the vehicle is built
        // from them.
        wheel->Reset();
        hub->GetGameObject().AddComponentInternal(wheel);
        return wheel;
    }
    // The cast is unchecked and holds because the wrapper of a native wheel is of the managed
    // wheel class.
    static ManagedWheel* Wrap(WheelCollider* wheel) { return static_cast<ManagedWheel*>(GetScriptingWrapper(wheel)); }

    PhysicsManager* manager = nullptr;
    std::vector<Transform*> made;
};

TEST_F(WheelBindingsTest, StoredSettingsAndClampsReadBackThroughTheManagedClass)
{
    BoxCollider* floor = nullptr;
    ManagedWheel* wheel = Wrap(MakeWheelOverFloor(floor));
    // Inputs outside the range are changed, not refused: a radius of -1 reads back as 0, a steer
    // angle of 400 as 360, and the spring target of 3 below as 1.
    wheel->set_radius(-1);
    EXPECT_EQ(0.0f, wheel->get_radius());
    wheel->set_steerAngle(400);
    EXPECT_NEAR(360.0f, wheel->get_steerAngle(), 1e-3f);
    wheel->set_motorTorque(25);
    EXPECT_EQ(25.0f, wheel->get_motorTorque());
    DazazEngine::JointSpring spring;
    spring.spring = 100;
    spring.damper = 5;
    spring.targetPosition = 3;
    wheel->set_suspensionSpring(spring);
    const DazazEngine::JointSpring stored = wheel->get_suspensionSpring();
    EXPECT_EQ(100.0f, stored.spring);
    EXPECT_EQ(5.0f, stored.damper);
    EXPECT_EQ(1.0f, stored.targetPosition);
    DazazEngine::WheelFrictionCurve curve;
    curve.WheelFrictionCurveSetExtremumSlip(0.3f);
    curve.WheelFrictionCurveSetStiffness(2);
    wheel->set_forwardFriction(curve);
    EXPECT_EQ(0.3f, wheel->get_forwardFriction().WheelFrictionCurveGetExtremumSlip());
    EXPECT_EQ(2.0f, wheel->get_forwardFriction().m_Stiffness);
    const Vector3f center(0, 0.1f, 0.2f);
    wheel->set_center(DazazEngine::Vector3{center.x, center.y, center.z});
    EXPECT_EQ(0.2f, wheel->get_center().z);

    // What the wheel keeps as given refuses values that are not finite.
    wheel->set_mass(20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Copied from the spring as it was passed in, so its target is still 3 and not the stored 1.
    // The expected warning shows (100, nan, 3), which means the input is printed before any
    // clamping.
    DazazEngine::JointSpring badSpring = spring;
    badSpring.damper = nan;
    DazazEngine::WheelFrictionCurve badCurve = curve;
    badCurve.WheelFrictionCurveSetStiffness(INFINITY);
    // The entries capture by reference and run later in the loop, so the bad values above must
    // outlive the table. The friction entry gives only the start of its text, enough to name the
    // setting.
    const struct
    {
        std::function<void()> apply;
        const char* warning;
    } refused[] = {
        {[&] { wheel->set_mass(nan); }, "WheelCollider.mass: nan is not finite"},
        {[&] { wheel->set_motorTorque(INFINITY); }, "WheelCollider.motorTorque: inf is not finite"},
        {[&] { wheel->set_brakeTorque(nan); }, "WheelCollider.brakeTorque: nan is not finite"},
        {[&] { wheel->set_wheelDampingRate(nan); }, "WheelCollider.wheelDampingRate: nan is not finite"},
        {[&] { wheel->set_forceAppPointDistance(nan); }, "WheelCollider.forceAppPointDistance: nan is not finite"},
        {[&] {
             wheel->set_center(DazazEngine::Vector3{nan, 0, 0});
         },
         "WheelCollider.center: (nan, 0, 0)"},
        {[&] { wheel->set_suspensionSpring(badSpring); }, "WheelCollider.suspensionSpring: (100, nan, 3)"},
        {[&] { wheel->set_forwardFriction(badCurve); }, "WheelCollider.forwardFriction: ("},
    };
    for (const auto& c : refused)
    {
        // A new capture for each case, so one warning means one from this call alone.
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        // The whole set of earlier values is read again after each refusal, so a refused call that
        // disturbed another setting would show too.
        EXPECT_EQ(20.0f, wheel->get_mass()) << c.warning;
        EXPECT_EQ(25.0f, wheel->get_motorTorque()) << c.warning;
        EXPECT_EQ(5.0f, wheel->get_suspensionSpring().damper) << c.warning;
        EXPECT_EQ(2.0f, wheel->get_forwardFriction().m_Stiffness) << c.warning;
        EXPECT_EQ(0.2f, wheel->get_center().z) << c.warning;
        // These three were given no value of their own in this test, so it is only checked that
        // nan did not get in.
        EXPECT_TRUE(std::isfinite(wheel->get_brakeTorque()) && std::isfinite(wheel->get_wheelDampingRate()) &&
                    std::isfinite(wheel->get_forceAppPointDistance()))
            << c.warning;
    }
}

// A script's sub-step call reaches the live vehicle; counts the wheel refuses
// leave the vehicle as it was.
TEST_F(WheelBindingsTest, ScriptSubstepsReachTheLiveVehicle)
{
    BoxCollider* floor = nullptr;
    WheelCollider* native = MakeWheelOverFloor(floor);
    ManagedWheel* wheel = Wrap(native);
    // Arguments are the speed threshold, the count below it and the count above it. The three
    // differ from one another, so a swapped pair would be noticed.
    wheel->ConfigureVehicleSubsteps(8.0f, 4, 2);
    physx::PxVehicleNoDrive* vehicle = native->GetAttachedRigidbody()->GetVehicle();
    ASSERT_NE(nullptr, vehicle);
    EXPECT_EQ(8.0f, vehicle->mWheelsSimData.getSubStepThreshold());
    EXPECT_EQ(4u, vehicle->mWheelsSimData.getLowForwardSpeedSubStepCount());
    EXPECT_EQ(2u, vehicle->mWheelsSimData.getHighForwardSpeedSubStepCount());
    // Opened after the accepted call, so the single message counted below comes from the refused
    // one.
    LogCapture log;
    // A low-speed count of 0 is refused. The vehicle still holds 4 from the call before, so the
    // check comes ahead of any write.
    wheel->ConfigureVehicleSubsteps(1.0f, 0, 1);
    EXPECT_EQ(1u, log.messages.size());
    EXPECT_EQ(4u, vehicle->mWheelsSimData.getLowForwardSpeedSubStepCount());
}

TEST_F(WheelBindingsTest, GroundHitCarriesTheFloorWrapperAtByte64AndAMissWritesNothing)
{
    BoxCollider* floor = nullptr;
    WheelCollider* native = MakeWheelOverFloor(floor);
    ManagedWheel* wheel = Wrap(native);
    DazazEngine::WheelHit hit;
    // A marker value: a miss must return false and leave the caller's record alone, so 42 has to
    // survive. No step has run yet, so there is no hit to report although the floor is near.
    hit.m_Force = 42;
    hit.WheelHitSetCollider(nullptr);
    EXPECT_FALSE(wheel->GetGroundHit(hit));
    EXPECT_EQ(42.0f, hit.m_Force);

    // 50 steps of 0.02 give the car one second to drop onto its spring.
    for (int i = 0; i < 50; ++i)
        manager->Simulate(0.02f);
    ASSERT_TRUE(wheel->get_isGrounded());
    ASSERT_TRUE(wheel->GetGroundHit(hit));
    void* slot = nullptr;
    // Reads the raw bytes as well as the accessor, which would still agree with itself if the
    // field moved. Copying with memcpy avoids reading the record through a pointer of another
    // type.
    std::memcpy(&slot, reinterpret_cast<const char*>(&hit) + 64, sizeof(slot));
    EXPECT_EQ(GetScriptingWrapper(floor), slot);
    EXPECT_EQ(GetScriptingWrapper(floor), hit.WheelHitGetCollider());
    EXPECT_NEAR(1.0f, hit.WheelHitGetNormal().y, 1e-4f);
    EXPECT_GT(hit.WheelHitGetForce(), 0.0f);
    EXPECT_GT(wheel->get_sprungMass(), 0.0f);

    DazazEngine::Vector3 position{};
    DazazEngine::Quaternion rotation{};
    wheel->GetWorldPose(position, rotation);
    // The wheel's centre rests one radius, 0.5, above the floor's top at 0. The tolerance leaves
    // room for the last movement of the spring.
    EXPECT_NEAR(0.5f, position.y, 0.05f);
}

} // namespace wheel_collider_bindings_tests
