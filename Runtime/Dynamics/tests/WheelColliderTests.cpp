// Wheel colliders over the kit's vehicles: a box on four wheels settling,
// driving and touching the floor; the wheel slots of a body's vehicle; the
// setters' clamps; the tyre model and the suspension rays' filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleManager.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/serialize/CopySerialized.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace wheel_collider_tests
{
// These texts are compared with the captured log, so a change of wording in the engine has to be
// made here too, double spaces included.
const char* const kTooManyWheels = "Could not create wheel collider.  Maximum number of wheels per actor is 20.";
const char* const kInvalidSubsteps = "Invalid configuration of vehicle substeps.";
const char* const kNoRigidbody = "WheelCollider requires an attached Rigidbody to function.";

// The physics world with the vehicles module installed.
class WheelWorldTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        // The module needs the physics world in place, so it comes second.
        PhysicsWorldTest::SetUp();
        CreateVehiclesModule();
        GetVehiclesModule()->OnSceneCreated();
        GetVehiclesModule()->Initialize();
    }
    void TearDown() override
    {
        // The wheels' objects go while the module still exists, so they can leave their vehicles;
        // the module and then the world follow.
        objects.DeleteAll();
        GetVehiclesModule()->OnSceneReleased();
        DestroyVehiclesModule();
        PhysicsWorldTest::TearDown();
    }

    GameObject* MakeFloor()
    {
        GameObject* floor = objects.Make("floor");
        // Centred at -0.5 with a thickness of 1, the floor has its top at y = 0. At 200 across it
        // stays under a car that drives for a few seconds.
        floor->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        BoxCollider* box = CreateObject<BoxCollider>();
        floor->AddComponentInternal(box);
        box->SetSize(Vector3f(200, 1, 200));
        return floor;
    }
    // A 1500 kg box whose body carries the wheels of its children.
    Rigidbody* MakeBody(const Vector3f& position)
    {
        GameObject* go = objects.Make("car");
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        // The box reaches 0.25 below the body's origin. It also gives the actor a shape of its
        // own, which the vehicle list test reads back.
        box->SetSize(Vector3f(1.5f, 0.5f, 3.0f));
        Rigidbody* body = CreateObject<Rigidbody>();
        go->AddComponentInternal(body);
        body->SetMass(1500.0f);
        return body;
    }
    WheelCollider* AddWheel(Rigidbody* body, const Vector3f& local)
    {
        GameObject* go = objects.Make("wheel");
        // Parent and position are set before the wheel is added, because adding it is what looks
        // for the body and takes a slot. A wheel added with no body above it logs a warning
        // instead.
        go->GetTransform()->SetParent(body->GetGameObject().GetTransform());
        go->GetTransform()->SetLocalPosition(local);
        WheelCollider* wheel = CreateObject<WheelCollider>();
        wheel->Reset();
        go->AddComponentInternal(wheel);
        return wheel;
    }
    void Steps(int count)
    {
        // Each step is 0.02 seconds, so a count of 50 is one second.
        for (int i = 0; i < count; ++i)
            manager->Simulate(0.02f);
    }

    GameObjectFactory objects;
};

TEST_F(WheelWorldTest, BoxOnFourWheelsSettlesDrivesForwardAndTouchesTheFloor)
{
    GameObject* floor = MakeFloor();
    Rigidbody* body = MakeBody(Vector3f(0, 1.2f, 0));
    WheelCollider* wheels[4];
    int n = 0;
    // The positions mirror each other about the body's centre, so the load is shared evenly. Index
    // 0 is at (-0.8, -1.2) and index 1 at (-0.8, 1.2).
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.2f, 1.2f})
            wheels[n++] = AddWheel(body, Vector3f(x, -0.3f, z));
    for (WheelCollider* wheel : wheels)
        ASSERT_EQ(wheel->GetAttachedRigidbody(), body);
    // Four wheels on one body make one vehicle, and each carries 1500 / 4 = 375 of its mass.
    EXPECT_EQ(1u, VehicleManager::GetVehicleCount());
    EXPECT_NEAR(375.0f, wheels[0]->GetSprungMass(), 1.0f);

    Steps(150);
    Transform* transform = body->GetGameObject().GetTransform();
    // At rest on its springs: the wheel bottoms (centre 0.5 above the floor)
    // hold the body up, the box clear of the floor.
    const float restY = transform->GetPosition().y;
    // The wheel centre is at 0.5, about 0.15 of suspension travel remains above it, and the hub
    // sits 0.3 below the body: 0.5 + 0.15 + 0.3 = 0.95. The box's underside is then near 0.7.
    EXPECT_NEAR(0.95f, restY, 0.08f);
    EXPECT_LT(Magnitude(body->GetVelocity()), 0.05f);
    for (WheelCollider* wheel : wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(floor->QueryComponent<BoxCollider>(), hit.collider);
        EXPECT_NEAR(0.0f, hit.point.y, 0.01f);
        EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
        // At rest each wheel holds a quarter of the weight, 1500 * 9.81 / 4 = 3678.75. The wide
        // tolerance covers what is left of the spring's movement.
        EXPECT_NEAR(1500.0f * 9.81f / 4.0f, hit.force, 200.0f);
    }

    // A torque of 400 at radius 0.5 pushes with 800 per wheel, 3200 in all, or about 2.1 of
    // acceleration on 1500 kg. Over the two seconds below that gives roughly 4 in both speed and
    // distance, well above the limits of 1.
    for (WheelCollider* wheel : wheels)
        wheel->SetMotorTorque(400.0f);
    Steps(100);
    EXPECT_GT(transform->GetPosition().z, 1.0f);
    EXPECT_GT(body->GetVelocity().z, 1.0f);
    EXPECT_NEAR(0.0f, transform->GetPosition().x, 0.1f);
    EXPECT_NEAR(restY, transform->GetPosition().y, 0.1f);
    EXPECT_GT(wheels[0]->GetRpm(), 0.0f);
}

TEST_F(WheelWorldTest, TwentyFirstWheelLogsAndTheOthersStay)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    std::vector<WheelCollider*> wheels;
    // Lays the wheels on a grid: x runs from -2 to 2 and z from -2 to 1, so wheel 7 is at (0, 0).
    for (int i = 0; i < 20; ++i)
        wheels.push_back(AddWheel(body, Vector3f(float(i % 5) - 2.0f, -0.3f, float(i / 5) - 2.0f)));
    // Serves as a witness below. A vehicle that gains a wheel loses the torques of the others, so
    // 12 still being there shows that the extra wheel was refused before anything was rebuilt.
    wheels[3]->SetMotorTorque(12.0f);
    LogCapture log;
    WheelCollider* extra = AddWheel(body, Vector3f(0, -0.3f, 3));
    EXPECT_EQ(1, log.CountMessages(kTooManyWheels, kLogTypeError));
    EXPECT_NE(std::string::npos, log.ConsoleText().find("(Filename:  Line: 399)"));
    // Minus one stands for no slot. The refused wheel stays on its object but is not live, and the
    // twenty keep their indices.
    EXPECT_EQ(-1, extra->GetWheelIndex());
    EXPECT_FALSE(extra->IsLive());
    EXPECT_EQ(20u, body->GetVehicle()->getNbWheels());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(i, wheels[i]->GetWheelIndex());
    EXPECT_EQ(12.0f, wheels[3]->GetMotorTorque());
}

TEST_F(WheelWorldTest, ReenabledWheelReusesTheLowestSlotWithItsTorquesAndDefaultSubsteps)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* a = AddWheel(body, Vector3f(-1, -0.3f, 0));
    WheelCollider* b = AddWheel(body, Vector3f(1, -0.3f, 0));
    WheelCollider* c = AddWheel(body, Vector3f(0, -0.3f, 1));
    b->SetMotorTorque(50);
    b->SetBrakeTorque(7);
    b->SetSteerAngle(20);
    // Chosen to differ from the defaults 5, 5 and 1 in all three values, so the fallback checked
    // below cannot pass by chance.
    c->ConfigureVehicleSubsteps(10.0f, 3, 2);
    // Slot 1 becomes free while slots 0 and 2 stay in use, which leaves a hole for the wheel to
    // return to.
    b->SetEnabled(false);
    EXPECT_FALSE(b->IsLive());
    b->SetEnabled(true);
    ASSERT_TRUE(b->IsLive());
    EXPECT_EQ(1, b->GetWheelIndex());
    physx::PxVehicleNoDrive* vehicle = body->GetVehicle();
    // The hole is filled again, so the vehicle still has three slots and not four.
    EXPECT_EQ(3u, vehicle->getNbWheels());
    // The collider brings its motor torque, brake torque and steer angle back by itself. The
    // sub-steps belong to the whole vehicle and go back to their defaults when the wheel returns.
    EXPECT_EQ(50.0f, b->GetMotorTorque());
    EXPECT_EQ(7.0f, b->GetBrakeTorque());
    EXPECT_NEAR(20.0f, b->GetSteerAngle(), 1e-4f);
    EXPECT_EQ(5.0f, vehicle->mWheelsSimData.getSubStepThreshold());
    EXPECT_EQ(5u, vehicle->mWheelsSimData.getLowForwardSpeedSubStepCount());
    EXPECT_EQ(1u, vehicle->mWheelsSimData.getHighForwardSpeedSubStepCount());
    (void)a;
}

// A wheel's ground ray takes its object's new layer when the layer changes;
// the ray's other filter words stay.
TEST_F(WheelWorldTest, ALayerChangeReachesTheWheelsGroundRay)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    // Kept as a copy, because the vehicle's own record changes when the layer is set.
    const physx::PxFilterData before = body->GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0);
    wheel->GetGameObject().SetLayer(9);
    const physx::PxFilterData after = body->GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0);
    // The first word of the ray's filter is the layer; the other three, among them the vehicle's
    // tag in word2, must not change with it.
    EXPECT_EQ(9u, after.word0);
    EXPECT_EQ(before.word1, after.word1);
    EXPECT_EQ(before.word2, after.word2);
    EXPECT_EQ(before.word3, after.word3);
}

// A wheel added the way a script adds one takes its defaults through the
// setters, so the live kit wheel has them too.
TEST_F(WheelWorldTest, AnAddedWheelTakesItsDefaultsThroughTheSetters)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    GameObject* go = objects.Make("added wheel");
    go->GetTransform()->SetParent(body->GetGameObject().GetTransform());
    core::string error;
    // Unlike AddWheel, this does not call Reset in the test, so any defaults have to come from
    // adding the component. The cast passes a null result through, and the next line catches it.
    auto* wheel = static_cast<WheelCollider*>(AddComponent(*go, WheelCollider::GetClassTypeRecord(), nullptr, &error));
    ASSERT_NE(nullptr, wheel) << error.c_str();
    ASSERT_TRUE(wheel->IsLive());
    EXPECT_EQ(0.5f, wheel->GetRadius());
    EXPECT_EQ(35000.0f, wheel->GetSuspensionSpring().spring);
    EXPECT_EQ(0.25f, wheel->GetWheelDampingRate());
    // The same values are looked up in the kit's wheel, since defaults written only to the
    // collider's fields would satisfy the getters but not the simulation.
    const physx::PxVehicleWheelData& kit = body->GetVehicle()->mWheelsSimData.getWheelData(0);
    EXPECT_EQ(0.5f, kit.mRadius);
    EXPECT_EQ(0.25f, kit.mDampingRate);
}

// The tyre model is asked once a sub-step per grounded wheel: the configured
// count below the speed threshold, the count above it once the body is
// faster.
int g_TyreCalls = 0;
// Has the signature the kit expects of a tyre force function and passes everything on, so the car
// behaves as before while the calls are counted.
void CountingTyreForce(const void* shaderData, physx::PxReal friction, physx::PxReal longSlip, physx::PxReal latSlip,
                       physx::PxReal camber, physx::PxReal omega, physx::PxReal radius, physx::PxReal recipRadius,
                       physx::PxReal restLoad, physx::PxReal normalisedLoad, physx::PxReal load, physx::PxReal gravity,
                       physx::PxReal recipGravity, physx::PxReal& torque, physx::PxReal& longForce,
                       physx::PxReal& latForce, physx::PxReal& align)
{
    // The kit takes a plain function pointer, so the count lives in a global, which the test
    // clears before each case.
    ++g_TyreCalls;
    WheelTireForceFunction(shaderData, friction, longSlip, latSlip, camber, omega, radius, recipRadius, restLoad,
                           normalisedLoad, load, gravity, recipGravity, torque, longForce, latForce, align);
}

TEST_F(WheelWorldTest, TheBodysSpeedChoosesTheSubstepCount)
{
    MakeFloor();
    Rigidbody* body = MakeBody(Vector3f(0, 1.2f, 0));
    WheelCollider* wheels[4];
    int n = 0;
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.2f, 1.2f})
            wheels[n++] = AddWheel(body, Vector3f(x, -0.3f, z));
    // Two seconds to settle. A wheel in the air would not ask the tyre model, and the count of
    // four wheels per sub-step would not hold.
    Steps(100);
    wheels[0]->ConfigureVehicleSubsteps(5.0f, 4, 2);
    body->GetVehicle()->mWheelsDynData.setTireForceShaderFunction(&CountingTyreForce);
    // The speeds lie on either side of the threshold of 5: at 0 the count is 4 wheels times 4
    // sub-steps = 16, at 20 it is 4 times 2 = 8.
    const struct
    {
        float speed;
        int subSteps;
    } cases[] = {{0.0f, 4}, {20.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        body->SetVelocity(Vector3f(0, 0, c.speed));
        // Cleared right before the single step, so the calls of the earlier steps are left out.
        g_TyreCalls = 0;
        Steps(1);
        EXPECT_EQ(4 * c.subSteps, g_TyreCalls);
    }
}

TEST_F(WheelWorldTest, DisablingEveryWheelRemovesTheVehicleAndItsResults)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* a = AddWheel(body, Vector3f(-1, -0.3f, 0));
    WheelCollider* b = AddWheel(body, Vector3f(1, -0.3f, 0));
    // The vehicle has to outlast the first wheel and go with the second, and the query results and
    // the index in the vehicle list go with it.
    a->SetEnabled(false);
    b->SetEnabled(false);
    EXPECT_EQ(nullptr, body->GetVehicle());
    EXPECT_EQ(nullptr, body->GetWheelQueryResults());
    EXPECT_EQ(-1, body->GetVehicleIndex());
    EXPECT_EQ(0u, VehicleManager::GetVehicleCount());
    // A new vehicle is built for this wheel alone. The other is still disabled and takes no slot.
    a->SetEnabled(true);
    ASSERT_NE(nullptr, body->GetVehicle());
    EXPECT_EQ(1u, body->GetVehicle()->getNbWheels());
}

TEST_F(WheelWorldTest, SubstepConfigurationIsCheckedOnLiveWheelsOnly)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    {
        LogCapture log;
        // At least one sub-step is needed below the threshold, so a count of 0 is refused with an
        // error.
        wheel->ConfigureVehicleSubsteps(5.0f, 0, 1);
        EXPECT_EQ(1, log.CountMessages(kInvalidSubsteps, kLogTypeError));
        EXPECT_NE(std::string::npos, log.ConsoleText().find("(Filename:  Line: 1249)"));
    }
    wheel->ConfigureVehicleSubsteps(5.0f, 3, 1);
    EXPECT_EQ(3u, body->GetVehicle()->mWheelsSimData.getLowForwardSpeedSubStepCount());

    GameObject* loose = objects.Make("loose");
    // Opened before the component is added, because the warning about the missing body is logged
    // at that moment.
    LogCapture log;
    WheelCollider* alone = CreateObject<WheelCollider>();
    loose->AddComponentInternal(alone);
    EXPECT_EQ(1, log.CountMessages(kNoRigidbody, kLogTypeWarning));
    EXPECT_NE(std::string::npos, log.ConsoleText().find("(Filename:  Line: 241)"));
    // The same counts as the refused call above, but with no vehicle to configure the call ends
    // before they are checked, so no error is logged.
    alone->ConfigureVehicleSubsteps(5.0f, 0, 1);
    EXPECT_EQ(0, log.CountMessages(kInvalidSubsteps, kLogTypeError));
    EXPECT_EQ(0.0f, alone->GetRpm());
    EXPECT_FALSE(alone->IsGrounded());
    // Marker values: without a body there is no pose to give, and the caller's position must come
    // back unchanged.
    Vector3f position(7, 7, 7);
    Quaternionf rotation(0, 0, 0, 1);
    alone->GetWorldPose(position, rotation);
    EXPECT_EQ(Vector3f(7, 7, 7), position);
}

// One value passed to a setter and what the getter must then return; the name goes into the
// failure text.
struct ClampCase
{
    const char* name;
    float value;
    float stored;
};

TEST_F(WheelWorldTest, SettersClampWhatTheyStore)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    // Infinity is not a large radius that gets limited; it becomes 0, just like a negative one.
    const ClampCase radius[] = {{"negative radius", -1, 0}, {"infinite radius", inf, 0}, {"radius", 0.7f, 0.7f}};
    for (const ClampCase& c : radius)
    {
        wheel->SetRadius(c.value);
        EXPECT_EQ(c.stored, wheel->GetRadius()) << c.name;
    }
    wheel->SetRadius(-1);
    // The collider and the kit differ on purpose here: the getter reports 0 while the kit's wheel
    // gets a tiny radius above zero.
    EXPECT_EQ(0.00001f, body->GetVehicle()->mWheelsSimData.getWheelData(0).mRadius);
    // The target is held between 0 and 1. NaN compares false with any limit, so an ordinary clamp
    // could let it through; it must become 0.
    const ClampCase target[] = {{"target +inf", inf, 1}, {"target NaN", nan, 0}, {"target -2", -2, 0}};
    for (const ClampCase& c : target)
    {
        // Reads the whole spring, changes one member and stores it again, so the other members
        // keep their values.
        WheelSuspensionSpring spring = wheel->GetSuspensionSpring();
        spring.targetPosition = c.value;
        wheel->SetSuspensionSpring(spring);
        EXPECT_EQ(c.stored, wheel->GetSuspensionSpring().targetPosition) << c.name;
    }
    const ClampCase steer[] = {{"steer 400", 400, 360},
                               {"steer -500", -500, -360},
                               {"steer tiny", 0.000005f, 0},
                               {"steer NaN", nan, 0},
                               {"steer 30", 30, 30}};
    for (const ClampCase& c : steer)
    {
        wheel->SetSteerAngle(c.value);
        // The kit keeps the angle in radians, so a value read back in degrees has been converted
        // twice and is compared with a tolerance.
        EXPECT_NEAR(c.stored, wheel->GetSteerAngle(), 1e-3f) << c.name;
    }
    wheel->SetSteerAngle(400);
    // 400 is cut to 360 degrees, a full turn, which the kit holds as two pi.
    EXPECT_FLOAT_EQ(2 * 3.1415927f, body->GetVehicle()->getSteerAngle(0));
    const ClampCase mass[] = {{"mass 0", 0, 0.00001f}, {"mass 30", 30, 30}};
    for (const ClampCase& c : mass)
    {
        wheel->SetMass(c.value);
        EXPECT_EQ(c.stored, wheel->GetMass()) << c.name;
    }
    // Zero damping is raised to 0.001, and here, unlike the radius, the collider and the kit hold
    // the same raised value.
    wheel->SetWheelDampingRate(0);
    EXPECT_EQ(0.001f, wheel->GetWheelDampingRate());
    EXPECT_EQ(0.001f, body->GetVehicle()->mWheelsSimData.getWheelData(0).mDampingRate);
}

TEST_F(WheelWorldTest, RpmAndScaleComeFromTheKit)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    // Written straight into the kit: two pi radians a second is one turn a second, or 60 a minute.
    body->GetVehicle()->mWheelsDynData.setWheelRotationSpeed(0, 2 * 3.1415927f);
    EXPECT_FLOAT_EQ(60.0f, wheel->GetRpm());

    GameObject* scaled = objects.Make("scaled");
    scaled->GetTransform()->SetParent(body->GetGameObject().GetTransform());
    // The scale of 2 doubles both lengths: the radius goes from 0.5 to 1 and the suspension travel
    // from 0.3 to 0.6. It is set before the wheel is added, so the slot is filled with scaled
    // values from the start.
    scaled->GetTransform()->SetLocalScale(Vector3f(1, 2, 1));
    WheelCollider* big = CreateObject<WheelCollider>();
    scaled->AddComponentInternal(big);
    ASSERT_TRUE(big->IsLive());
    const physx::PxVehicleWheelsSimData& data = body->GetVehicle()->mWheelsSimData;
    // The index is signed, with -1 for no slot, so the cast is only valid after the check that the
    // wheel is live.
    const physx::PxU32 k = static_cast<physx::PxU32>(big->GetWheelIndex());
    EXPECT_FLOAT_EQ(1.0f, data.getWheelData(k).mRadius);
    // The kit splits the travel into compression and droop, so only their sum can be compared with
    // the suspension distance.
    EXPECT_FLOAT_EQ(0.6f, data.getSuspensionData(k).mMaxCompression + data.getSuspensionData(k).mMaxDroop);
}

TEST_F(WheelWorldTest, WheelInTheAirReportsNoHitAndRestPoseBelowTheTop)
{
    Rigidbody* body = MakeBody(Vector3f(0, 50, 0));
    // Without gravity the body stays at 50, with no floor in the scene for its ray to meet.
    body->SetUseGravity(false);
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    Steps(1);
    EXPECT_FALSE(wheel->IsGrounded());
    WheelHit hit;
    hit.force = 123;
    // A made-up address that is only compared and must not be followed. Together with the force it
    // shows that a miss writes nothing into the record.
    hit.collider = reinterpret_cast<Collider*>(0x10);
    EXPECT_FALSE(wheel->GetGroundHit(hit));
    EXPECT_EQ(123, hit.force);
    EXPECT_EQ(reinterpret_cast<Collider*>(0x10), hit.collider);
}

TEST_F(WheelWorldTest, WorldPoseOfARememberedBodyWithoutSlotIsTheBodyPose)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    std::vector<WheelCollider*> wheels;
    // One more than the limit of 20. The last wheel remembers the body but gets no slot, which is
    // the state under test.
    for (int i = 0; i < 21; ++i)
        wheels.push_back(AddWheel(body, Vector3f(0, -0.3f, float(i))));
    WheelCollider* extra = wheels.back();
    ASSERT_EQ(body, extra->GetAttachedRigidbody());
    ASSERT_FALSE(extra->IsLive());
    // Both start at values that are not the answer, so the checks fail if nothing is written.
    Vector3f position(9, 9, 9);
    Quaternionf rotation(1, 0, 0, 0);
    extra->GetWorldPose(position, rotation);
    // With no slot there is no wheel pose to give. The result is the body's (0, 5, 0), not the
    // wheel's own place at z = 20, and no step has turned the body, so the rotation is identity.
    EXPECT_EQ(body->GetGameObject().GetTransform()->GetPosition(), position);
    EXPECT_TRUE(CompareApproximately(Quaternionf::identity, rotation));
}

// The wheel left without a slot is not among the vehicle's wheels that the
// body releases: destroying the body must not leave it a stale body.
TEST_F(WheelWorldTest, AWheelWithoutSlotForgetsItsBodyWhenTheBodyIsDestroyed)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < 21; ++i)
        wheels.push_back(AddWheel(body, Vector3f(0, -0.3f, float(i))));
    WheelCollider* extra = wheels.back();
    ASSERT_EQ(body, extra->GetAttachedRigidbody());
    // Taken while the body is alive; after the delete the object can no longer be reached through
    // it.
    GameObject& car = body->GetGameObject();
    // The body is taken off its object before it is deleted, so the object does not keep a dead
    // component in its list.
    car.RemoveComponentAtIndex(car.GetComponentIndex(body));
    Object::Delete(body);
    // The wheel itself is still alive here, so a body pointer left behind would be followed by the
    // next call.
    EXPECT_EQ(nullptr, extra->GetAttachedRigidbody());
    Vector3f position(9, 9, 9);
    Quaternionf rotation(1, 0, 0, 0);
    extra->GetWorldPose(position, rotation);
    EXPECT_EQ(Vector3f(9, 9, 9), position) << "no body: nothing written";
    EXPECT_FALSE(extra->IsLive());
}

TEST_F(WheelWorldTest, AFourthWheelKeepsTheOthersSetUpAndSpinButNotTheirTorques)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* wheels[3] = {AddWheel(body, Vector3f(-1, -0.3f, 0)), AddWheel(body, Vector3f(1, -0.3f, 0)),
                                AddWheel(body, Vector3f(0, -0.3f, 1))};
    wheels[1]->SetRadius(0.8f);
    wheels[1]->SetMotorTorque(30);
    // Spin speed and angle exist only in the kit and not on the collider, so they survive only if
    // they are carried over when the vehicle grows.
    body->GetVehicle()->mWheelsDynData.setWheelRotationSpeed(1, 4.0f);
    body->GetVehicle()->mWheelsDynData.setWheelRotationAngle(1, 1.5f);
    AddWheel(body, Vector3f(0, -0.3f, -1));
    // Asked for again after the fourth wheel was added, as a pointer taken earlier may no longer
    // be the body's vehicle.
    physx::PxVehicleNoDrive* vehicle = body->GetVehicle();
    ASSERT_EQ(4u, vehicle->getNbWheels());
    EXPECT_FLOAT_EQ(0.8f, vehicle->mWheelsSimData.getWheelData(1).mRadius);
    EXPECT_EQ(4.0f, vehicle->mWheelsDynData.getWheelRotationSpeed(1));
    EXPECT_EQ(1.5f, vehicle->mWheelsDynData.getWheelRotationAngle(1));
    EXPECT_EQ(wheels[1], vehicle->mWheelsDynData.getUserData(1));
    // The kit is given the address of the collider's own curve, not a copy, so the pointer must
    // name the same wheel after the vehicle grows.
    EXPECT_EQ(&wheels[1]->GetForwardFriction(), vehicle->mWheelsDynData.getTireForceShaderData(1));
    // The torque of 30 is not carried over, so whoever drives the car has to set it again after
    // adding a wheel.
    EXPECT_EQ(0.0f, wheels[1]->GetMotorTorque());
    // The body's mass is shared over all four wheels again.
    float sum = 0;
    for (physx::PxU32 i = 0; i < 4; ++i)
        sum += vehicle->mWheelsSimData.getSuspensionData(i).mSprungMass;
    EXPECT_NEAR(1500.0f, sum, 0.5f);
    // A new body mass has to be shared out again at once: the four shares must add up to 3000
    // without a step or another wheel.
    body->SetMass(3000);
    sum = 0;
    for (physx::PxU32 i = 0; i < 4; ++i)
        sum += vehicle->mWheelsSimData.getSuspensionData(i).mSprungMass;
    EXPECT_NEAR(3000.0f, sum, 0.5f);
}

TEST_F(WheelWorldTest, TheStoredFormNamesEveryFieldInItsOrder)
{
    WheelCollider* wheel = AddWheel(MakeBody(Vector3f(0, 5, 0)), Vector3f(0, 0, 0));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*wheel), tree, 0);
    TypeTreeIterator child = tree.Root().FirstChild();
    // Skips the fields of the base classes, which come first. The empty body is intended, and the
    // null check keeps the loop from running past the last field.
    for (; !child.IsNull() && std::string(child.Name()) != "m_Center"; child = child.NextSibling())
        ;
    ASSERT_FALSE(child.IsNull());
    EXPECT_EQ(0x200000u, child.Node().m_MetaFlag & 0x200000u);
    std::vector<std::string> names;
    // Collects up to the end and not just the known count, so an added field fails the comparison
    // as surely as a missing or moved one.
    for (; !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {
        "m_Center", "m_Radius",           "m_SuspensionSpring", "m_SuspensionDistance", "m_ForceAppPointDistance",
        "m_Mass",   "m_WheelDampingRate", "m_ForwardFriction",  "m_SidewaysFriction",   "m_Enabled"};
    EXPECT_EQ(expected, names);
}

TEST_F(WheelWorldTest, ALiveWheelTakesEveryLoadedSettingToItsVehicle)
{
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    WheelCollider* source = CreateObject<WheelCollider>();
    source->Reset();
    // The source sits on an object without a body, so it has settings but no vehicle, and what
    // reaches the live wheel can come only from the copy.
    objects.Make("source")->AddComponentInternal(source);
    source->SetCenter(Vector3f(0, 0.5f, 0));
    source->SetRadius(0.8f);
    // A copy of the offset, so it can still be compared after the vehicle's own value has moved.
    const physx::PxVec3 before = body->GetVehicle()->mWheelsSimData.getWheelCentreOffset(0);
    // The fields are filled from the stored form, not one by one by the test through the setters,
    // and the live vehicle must still end up with them.
    Object::CopySerialized(*source, *wheel);
    const physx::PxVehicleWheelsSimData& data = body->GetVehicle()->mWheelsSimData;
    EXPECT_FLOAT_EQ(0.8f, data.getWheelData(0).mRadius);
    // The suspension top moved up by the new centre.
    EXPECT_NEAR(before.y + 0.5f, data.getWheelCentreOffset(0).y, 1e-4f);
}

// Stored values the setters would refuse take the setter's floor or the
// default with a line naming the field, so no NaN reaches the vehicle.
TEST_F(WheelWorldTest, DamagedStoredSettingsAreReplacedWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One row per field: how to put the marker there, what replaces it, how to read the field and
    // what the repair must leave. The expected value is a floor, such as 1e-5 for the mass, or a
    // default, such as 35000 for the spring.
    struct Case
    {
        const char* field;
        void (*mark)(WheelCollider&); // stores 7.25 in the field
        float damaged;
        float (*read)(const WheelCollider&);
        float expected;
    };
    const Case cases[] = {
        {"m_Radius", [](WheelCollider& w) { w.SetRadius(7.25f); }, nan,
         [](const WheelCollider& w) { return w.GetRadius(); }, 0.0f},
        {"m_SuspensionDistance", [](WheelCollider& w) { w.SetSuspensionDistance(7.25f); }, -inf,
         [](const WheelCollider& w) { return w.GetSuspensionDistance(); }, 0.0f},
        {"m_ForceAppPointDistance", [](WheelCollider& w) { w.SetForceAppPointDistance(7.25f); }, inf,
         [](const WheelCollider& w) { return w.GetForceAppPointDistance(); }, 0.0f},
        {"m_Mass", [](WheelCollider& w) { w.SetMass(7.25f); }, nan, [](const WheelCollider& w) { return w.GetMass(); },
         1e-5f},
        {"m_WheelDampingRate", [](WheelCollider& w) { w.SetWheelDampingRate(7.25f); }, -1.0f,
         [](const WheelCollider& w) { return w.GetWheelDampingRate(); }, 0.001f},
        {"m_Center", [](WheelCollider& w) { w.SetCenter(Vector3f(0, 7.25f, 0)); }, nan,
         [](const WheelCollider& w) { return w.GetCenter().y; }, 0.0f},
        {"m_SuspensionSpring.spring",
         [](WheelCollider& w)
         {
             WheelSuspensionSpring spring = w.GetSuspensionSpring();
             spring.spring = 7.25f;
             w.SetSuspensionSpring(spring);
         },
         inf, [](const WheelCollider& w) { return w.GetSuspensionSpring().spring; }, 35000.0f},
        {"m_ForwardFriction",
         [](WheelCollider& w)
         {
             WheelFrictionCurve curve = w.GetForwardFriction();
             curve.asymptoteValue = 7.25f;
             w.SetForwardFriction(curve);
         },
         nan, [](const WheelCollider& w) { return w.GetForwardFriction().asymptoteValue; }, 0.5f},
        {"m_SidewaysFriction",
         [](WheelCollider& w)
         {
             WheelFrictionCurve curve = w.GetSidewaysFriction();
             curve.stiffness = 7.25f;
             w.SetSidewaysFriction(curve);
         },
         inf, [](const WheelCollider& w) { return w.GetSidewaysFriction().stiffness; }, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        WheelCollider* source = CreateObject<WheelCollider>();
        source->Reset();
        c.mark(*source);
        dynamic_array<UInt8> data(kMemTempAlloc);
        WriteObjectToVector(*source, data, 0);
        Object::Delete(source);
        // 7.25 has an exact float form, so its four bytes can be looked for in the written data.
        const float marker = 7.25f;
        int found = 0;
        // Moves on byte by byte, so nothing is assumed about alignment or where the field lies.
        // Adding 4 on the left avoids the wrap that an unsigned subtraction would give for data
        // shorter than four bytes.
        for (size_t at = 0; at + 4 <= data.size(); ++at)
            if (std::memcmp(&data[at], &marker, 4) == 0)
            {
                std::memcpy(&data[at], &c.damaged, 4);
                ++found;
            }
        // Exactly one match proves that the damaged value went into the field under test and not
        // into another with the same bytes.
        ASSERT_EQ(1, found);
        WheelCollider* loaded = CreateObject<WheelCollider>();
        ReadObjectFromVector(*loaded, data, 0);
        LogCapture log;
        // The repair is asked for directly, with the capture opened after loading, so the one
        // message counted below comes from this check.
        loaded->CheckConsistency();
        EXPECT_EQ(c.expected, c.read(*loaded));
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_NE(std::string::npos, log.messages.front().text.find(c.field)) << log.messages.front().text;
        Object::Delete(loaded);
    }
}

TEST_F(WheelWorldTest, AVehicleAloneAsksForASimulationStep)
{
    EXPECT_FALSE(GetVehiclesModule()->HasVehicles());
    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    // A kinematic body is not moved by forces, so the vehicle is the one thing here that could
    // call for a step.
    body->SetIsKinematic(true);
    WheelCollider* wheel = AddWheel(body, Vector3f(0, -0.3f, 0));
    EXPECT_TRUE(GetVehiclesModule()->HasVehicles());
    wheel->SetEnabled(false);
    // The answer is read only after a step has run with the wheel disabled.
    Steps(1);
    EXPECT_FALSE(GetVehiclesModule()->HasVehicles());
}

// ---- tyre model

struct TyreCase
{
    const char* name;
    float longSlip, latSlip;
    // The forces and the torque expected on the wheel for the slips above.
    float longForce, latForce, wheelTorque;
};

TEST(WheelTyreModel, ForcesFollowTheCurvesAndTheFrictionEllipse)
{
    // Forward (0.4, 1, 0.8, 0.5, 1), sideways (0.2, 1, 0.5, 0.75, 1); load 1000,
    // radius 0.5.
    const float curves[10] = {0.4f, 1.0f, 0.8f, 0.5f, 1.0f, 0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    // With both slips at their extremum the forces share one limit: 1000 / sqrt(2) is about 707
    // each way, which combine to 1000 again and not to 1414.
    const float k = 1000.0f / std::sqrt(2.0f);
    // The forward force has the sign of its slip, the sideways force the opposite one. The torque
    // is minus the forward force times the radius: 1000 * 0.5 gives -500. Past the asymptote the
    // force stays at 500.
    const TyreCase cases[] = {
        {"no slip", 0, 0, 0, 0, 0},
        {"forward extremum", 0.4f, 0, 1000, 0, -500},
        {"forward asymptote", 0.8f, 0, 500, 0, -250},
        {"past the asymptote", 3.0f, 0, 500, 0, -250},
        {"backward extremum", -0.4f, 0, -1000, 0, 500},
        {"sideways extremum", 0, 0.2f, 0, -1000, 0},
        {"sideways asymptote", 0, 0.5f, 0, -750, 0},
        {"both at the extremum", 0.4f, 0.2f, k, -k, -0.5f * k},
    };
    for (const TyreCase& c : cases)
    {
        // Starting at 7 shows that all four results are written, even when the answer is zero.
        float torque = 7, longForce = 7, latForce = 7, align = 7;
        WheelTireForceFunction(curves, 1, c.longSlip, c.latSlip, 0, 0, 0.5f, 2, 1000, 1, 1000, 9.81f, 0.1f, torque,
                               longForce, latForce, align);
        EXPECT_NEAR(c.longForce, longForce, 0.05f) << c.name;
        EXPECT_NEAR(c.latForce, latForce, 0.05f) << c.name;
        EXPECT_NEAR(c.wheelTorque, torque, 0.05f) << c.name;
        EXPECT_EQ(0.0f, align) << c.name;
    }
}

TEST(WheelTyreModel, ZeroStiffnessOrExtremumGivesNoForceInThatDirection)
{
    // The fifth number, the forward stiffness, is 0 here; in the next array it is the second, the
    // forward value at the extremum. The sideways half is the same in both.
    const float stiffless[10] = {0.4f, 1.0f, 0.8f, 0.5f, 0.0f, 0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    const float flat[10] = {0.4f, 0.0f, 0.8f, 0.5f, 1.0f, 0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    for (const float* curves : {stiffless, flat})
    {
        float torque = 0, longForce = 0, latForce = 0, align = 0;
        WheelTireForceFunction(curves, 1, 0.6f, 0.1f, 0, 0, 0.5f, 2, 1000, 1, 1000, 9.81f, 0.1f, torque, longForce,
                               latForce, align);
        EXPECT_EQ(0.0f, longForce);
        // The zero in the forward half must not spread through the combined slip as a NaN: the
        // sideways force stays finite and still acts against its slip.
        EXPECT_TRUE(std::isfinite(latForce));
        EXPECT_LT(latForce, 0.0f);
        EXPECT_EQ(0.0f, torque);
    }
}

// ---- the suspension rays' filter

struct FilterCase
{
    // The filter words of a suspension ray and of a shape it meets, with the hit type the filter
    // must return for the two.
    const char* name;
    physx::PxFilterData ray;
    physx::PxFilterData shape;
    physx::PxQueryHitType::Enum expected;
};

TEST_F(WheelWorldTest, RayPreFilterSkipsOwnVehicleTriggersAndIgnoredLayers)
{
    GameObject* floor = MakeFloor();
    BoxCollider* ground = floor->QueryComponent<BoxCollider>();
    GameObject* triggerObject = objects.Make("trigger");
    BoxCollider* trigger = CreateObject<BoxCollider>();
    triggerObject->AddComponentInternal(trigger);
    trigger->SetSize(Vector3f(1, 1, 1));
    trigger->SetIsTrigger(true);
    ASSERT_NE(nullptr, trigger->GetShape());
    // The cases start from the filter words of real shapes and then change one word at a time, so
    // the rest stays as the engine fills it in.
    const physx::PxFilterData groundData = ground->GetShape()->getQueryFilterData();
    const physx::PxFilterData triggerData = trigger->GetShape()->getQueryFilterData();
    // Sets up the ignored pair for the last case, where the ray is on layer 3 and the ground on
    // layer 9.
    manager->IgnoreLayerCollision(3, 9, true);

    Rigidbody* body = MakeBody(Vector3f(0, 5, 0));
    AddWheel(body, Vector3f(0, -0.3f, 0));
    const physx::PxFilterData wheelRay = body->GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0);
    // Makes sure the ray carries the tag of vehicle 0, as the own-vehicle and other-vehicle cases
    // depend on it.
    ASSERT_EQ(VehicleTag(0), wheelRay.word2);
    // Ground data with the vehicle's own tag stands in for a shape of the same car: tag 0 is
    // skipped, while tag 1 below blocks.
    physx::PxFilterData ownShape = groundData;
    ownShape.word2 = VehicleTag(0);
    physx::PxFilterData otherVehicle = groundData;
    otherVehicle.word2 = VehicleTag(1);
    physx::PxFilterData ignoredLayerRay = wheelRay;
    ignoredLayerRay.word0 = 3;
    physx::PxFilterData groundOnLayer9 = groundData;
    groundOnLayer9.word0 = 9;
    const FilterCase cases[] = {
        {"own vehicle", wheelRay, ownShape, physx::PxQueryHitType::eNONE},
        {"other vehicle", wheelRay, otherVehicle, physx::PxQueryHitType::eBLOCK},
        {"static ground", wheelRay, groundData, physx::PxQueryHitType::eBLOCK},
        {"ray without collider", physx::PxFilterData(0, 0, VehicleTag(0), 0), groundData, physx::PxQueryHitType::eNONE},
        {"trigger", wheelRay, triggerData, physx::PxQueryHitType::eNONE},
        {"ignored layers", ignoredLayerRay, groundOnLayer9, physx::PxQueryHitType::eNONE},
    };
    for (const FilterCase& c : cases)
    {
        // The filter is called directly with no constant block, so its verdict cannot depend on
        // data passed that way.
        physx::PxHitFlags flags = 0;
        EXPECT_EQ(c.expected, WheelRaycastPreFilter(c.ray, c.shape, nullptr, 0, flags)) << c.name;
    }
}

// ---- the vehicle list

TEST_F(WheelWorldTest, VehicleListCountsWheelsInFoursAndFillsHolesWithTheLast)
{
    Rigidbody* bodies[3] = {MakeBody(Vector3f(0, 5, 0)), MakeBody(Vector3f(10, 5, 0)), MakeBody(Vector3f(20, 5, 0))};
    for (int i = 0; i < 3; ++i)
        AddWheel(bodies[0], Vector3f(float(i), -0.3f, 0));
    // Three wheels take a whole block of four. Five wheels on the next body would take eight.
    EXPECT_EQ(4, VehicleManager::GetTotalWheels());
    for (int i = 0; i < 5; ++i)
        AddWheel(bodies[1], Vector3f(float(i), -0.3f, 0));
    WheelCollider* last = AddWheel(bodies[2], Vector3f(0, -0.3f, 0));
    ASSERT_EQ(3u, VehicleManager::GetVehicleCount());
    ASSERT_EQ(2, bodies[2]->GetVehicleIndex());
    // Releasing body 0's vehicle moves body 2's into index 0; its tags follow
    // at the next update.
    bodies[0]->ReleaseActor(false);
    // The last vehicle fills the hole, so an index kept from before a release may be out of date
    // and has to be read from the body again.
    EXPECT_EQ(0, bodies[2]->GetVehicleIndex());
    EXPECT_EQ(bodies[2]->GetVehicle(), VehicleManager::GetVehicle(0));
    Steps(1);
    // The tag takes the upper 16 bits of the word, so the lower half is masked off before
    // comparing.
    EXPECT_EQ(VehicleTag(0), bodies[2]->GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0).word2 & 0xFFFF0000u);
    physx::PxShape* shape = nullptr;
    // The buffer has room for one shape, and one is enough: the body's shape must carry the same
    // tag as the ray, or the wheel's ray would take its own car for ground.
    bodies[2]->GetActor()->getShapes(&shape, 1, 0);
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(VehicleTag(0), shape->getQueryFilterData().word2 & 0xFFFF0000u);
    EXPECT_TRUE(last->IsLive());
}

TEST_F(WheelWorldTest, ManyWheelsGrowTheRaycastBuffer)
{
    for (int b = 0; b < 8; ++b)
    {
        // The bodies stand 30 apart, so the cars do not touch one another.
        Rigidbody* body = MakeBody(Vector3f(float(b) * 30, 5, 0));
        for (int i = 0; i < 20; ++i)
            AddWheel(body, Vector3f(float(i % 5), -0.3f, float(i / 5)));
    }
    // 8 bodies with 20 wheels each make 160, and 20 is already a multiple of four, so nothing is
    // added by rounding.
    EXPECT_EQ(160, VehicleManager::GetTotalWheels());
    Steps(1);
    // Read after a step, since the buffer grows when the vehicles are updated; it ends up with
    // room for more than the 160 wheels.
    EXPECT_EQ(192u, VehicleManager::GetRaycastCapacity());
}
} // namespace wheel_collider_tests
