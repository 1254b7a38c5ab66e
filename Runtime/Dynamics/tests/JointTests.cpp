// Joints over the kit: frames, break limits, the hinge's angle, limits and
// kit joint kind, the spring joint's range, a joint without a body, and
// "OnJointBreak" followed by the joint's destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "platform/physics/PxJoint.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"

namespace joint_tests
{
using Dazaz::CharacterJoint;
using Dazaz::ConfigurableJoint;
using Dazaz::FixedJoint;
using Dazaz::HingeJoint;
using Dazaz::Joint;
using Dazaz::SpringJoint;

// Keeps the force carried by each "OnJointBreak" message it receives. The length of the list is
// therefore the number of messages, which lets a test tell one break from a repeated one.
class BreakProbe : public Dazaz::Component
{
    REGISTER_CLASS(BreakProbe, Component);

public:
    BreakProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnJointBreak(float force) { forces.push_back(force); }
    std::vector<float> forces;
};

// The identity has a positive trace and gives w = 1. The diagonal (-1, 1, -1) has its largest
// entry in the middle, a half turn about Y. In the third case the first two entries tie at 0: the
// X branch gives x = sqrt(1 + 0 - 0 + 1) / 2 = 0.7071 and y = (1 + 1) / (4 * 0.7071) = 0.7071. The
// three matrices are symmetric, so they read alike by rows or by columns.
TEST(JointFrameTest, MatrixToQuaternionTakesTheBranchOfTheLargestDiagonalLowerIndexOnTies)
{
    struct Case
    {
        float m[9];
        float x, y, z, w;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 0, 0, 1},
        {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, 0, 1, 0, 0},
        {{0, 1, 0, 1, 0, 0, 0, 0, -1}, 0.70710677f, 0.70710677f, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = Joint::MatrixToQuaternion(c.m);
        EXPECT_NEAR(c.x, q.x, 1e-6f);
        EXPECT_NEAR(c.y, q.y, 1e-6f);
        EXPECT_NEAR(c.z, q.z, 1e-6f);
        EXPECT_NEAR(c.w, q.w, 1e-6f);
    }
}

// Negating swaps the ends: the kit's upper limit comes from the engine's minimum and the lower one
// from its maximum. With -200 and 200 both are cut to 177 degrees.
TEST(JointFrameTest, HingeLimitsReachTheKitNegatedClampedAndWithTheirContactDistance)
{
    Dazaz::JointLimits wide;
    wide.min = -200;
    wide.max = 200;
    HingeJoint::KitLimits kit = HingeJoint::ToKitLimits(wide);
    // 177 degrees in radians, about 3.0892, just short of a half turn.
    const float r177 = 177.0f / 360.0f * 2.0f * 3.1415927f;
    EXPECT_FLOAT_EQ(r177, kit.upper);
    EXPECT_FLOAT_EQ(-r177, kit.lower);

    // A range of one radian: min(0.1, 0.49) raised to 0.2; bouncy: 0.00001.
    Dazaz::JointLimits narrow;
    // Half a radian to either side, written in degrees because the engine's limits are in degrees.
    narrow.min = -0.5f * 57.29578f;
    narrow.max = 0.5f * 57.29578f;
    EXPECT_FLOAT_EQ(0.2f, HingeJoint::ToKitLimits(narrow).contactDistance);
    // Bounciness above zero replaces the computed contact distance by a tiny one; the range itself
    // is unchanged.
    narrow.bounciness = 0.5f;
    EXPECT_FLOAT_EQ(0.00001f, HingeJoint::ToKitLimits(narrow).contactDistance);
}

// Supplies boxes with optional bodies, joints of a chosen type and fixed steps of 0.02 s. Game
// objects come from the factory, which TearDown empties before the base fixture takes the physics
// world down.
class JointTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<BreakProbe>(registry, 9887); }
    // Connects the message to the probe. Without this registration the break tests would find an
    // empty list.
    void RegisterTestHandlers() override { RegisterMessageHandler<&BreakProbe::OnJointBreak>(kOnJointBreak); }
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }
    // A box with a body at the position; the joint added last, as a scene
    // lists it after the body.
    GameObject& AddBody(const char* name, const Vector3f& position, bool withBody = true)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        if (withBody)
            go->AddComponentInternal(CreateObject<Rigidbody>());
        return *go;
    }
    // Adds the component directly, not through AddComponent, so a test that depends on the reset
    // values calls Reset itself.
    template <typename T> T* AddJoint(GameObject& go)
    {
        T* joint = CreateObject<T>();
        go.AddComponentInternal(joint);
        return joint;
    }
    // Step(50) is one second of simulated time.
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->Simulate(0.02f);
    }

    GameObjectFactory objects;
};

// A spring joint added the way a script adds one starts from its reset
// values, which reach its kit joint.
TEST_F(JointTest, AnAddedSpringJointStartsFromItsResetValues)
{
    GameObject& go = AddBody("spring", Vector3f(0, 0, 0));
    core::string error;
    // Goes through AddComponent, unlike AddJoint, as that is the route whose starting values are
    // tested. A failure leaves its reason in error.
    auto* spring =
        static_cast<Dazaz::SpringJoint*>(AddComponent(go, Dazaz::SpringJoint::GetClassTypeRecord(), nullptr, &error));
    ASSERT_NE(nullptr, spring) << error.c_str();
    EXPECT_EQ(10.0f, spring->GetSpring());
    EXPECT_EQ(0.2f, spring->GetDamper());
    EXPECT_EQ(0.025f, spring->GetTolerance());
    EXPECT_EQ(0.0f, spring->GetMinDistance());
    EXPECT_EQ(0.0f, spring->GetMaxDistance());
    // A spring joint is a distance joint in the kit, which is what makes this static cast valid.
    auto* kit = static_cast<physx::PxDistanceJoint*>(spring->GetKitJoint());
    ASSERT_NE(nullptr, kit);
    EXPECT_EQ(0.2f, kit->getDamping());
}

// Cloning a rig carries its joints' and constant force's settings, and the
// joints' connected bodies inside the rig become the clone's own.
TEST_F(JointTest, ACloneConnectsItsJointsToItsOwnBodies)
{
    GameObject& rig = AddBody("rig", Vector3f(0, 0, 0));
    GameObject& weight = AddBody("weight", Vector3f(0, -2, 0));
    // The weight becomes a child of the rig, so cloning the rig takes it along and both connected
    // bodies lie inside the cloned hierarchy.
    weight.GetTransform()->SetParent(rig.GetTransform(), true);
    auto* spring = AddJoint<Dazaz::SpringJoint>(rig);
    // The references run both ways, parent to child here and child to parent in the fixed joint
    // below, so remapping is tested in either direction.
    spring->SetConnectedBody(weight.QueryComponent<Rigidbody>()->GetInstanceID());
    // Differs from the reset value of 10, so the clone can only show 40 if the setting was carried
    // over.
    spring->SetSpring(40);
    auto* fixed = AddJoint<Dazaz::FixedJoint>(weight);
    fixed->SetConnectedBody(rig.QueryComponent<Rigidbody>()->GetInstanceID());
    auto* push = CreateObject<ConstantForce>();
    weight.AddComponentInternal(push);
    push->GetForce() = Vector3f(1, 2, 3);

    auto* clone = static_cast<GameObject*>(CloneObject(rig));
    ASSERT_NE(nullptr, clone);
    Transform* cloneWeight = &clone->GetTransform()->GetChild(0);
    Rigidbody* cloneRigBody = clone->QueryComponent<Rigidbody>();
    Rigidbody* cloneWeightBody = cloneWeight->GetGameObject().QueryComponent<Rigidbody>();
    auto* cloneSpring = clone->QueryComponent<Dazaz::SpringJoint>();
    auto* cloneFixed = cloneWeight->GetGameObject().QueryComponent<Dazaz::FixedJoint>();
    auto* clonePush = cloneWeight->GetGameObject().QueryComponent<ConstantForce>();
    ASSERT_TRUE(cloneSpring != nullptr && cloneFixed != nullptr && clonePush != nullptr);
    EXPECT_EQ(40.0f, cloneSpring->GetSpring());
    // The instance ID must be that of the clone's own weight. A plain copy of the field would
    // still name the original's body.
    EXPECT_EQ(cloneWeightBody->GetInstanceID(), cloneSpring->GetConnectedBody().GetInstanceID());
    EXPECT_EQ(cloneRigBody->GetInstanceID(), cloneFixed->GetConnectedBody().GetInstanceID());
    EXPECT_EQ(Vector3f(1, 2, 3), clonePush->GetForce());
    // The originals keep theirs.
    EXPECT_EQ(weight.QueryComponent<Rigidbody>()->GetInstanceID(), spring->GetConnectedBody().GetInstanceID());
    // The clone was not made by the objects factory, so TearDown does not cover it and the test
    // destroys it with its child.
    DestroyGameObjectHierarchy(*clone);
}

TEST_F(JointTest, AZeroAxisActsAsXAndInfiniteBreakLimitsReachTheKitAsTheLargestFloat)
{
    GameObject& go = AddBody("body", Vector3f(0, 5, 0));
    FixedJoint* joint = AddJoint<FixedJoint>(go);
    ASSERT_NE(nullptr, joint->GetKitJoint());
    joint->SetAxis(Vector3f(0, 0, 0));
    // The getter still returns the zero that was set. Only the frame calculation puts X in its
    // place, so the stored setting is not altered.
    EXPECT_EQ(Vector3f(0, 0, 0), joint->GetAxis());
    Vector3f anchor, axis, normal;
    joint->CalculateJointFrames(anchor, axis, normal);
    EXPECT_EQ(Vector3f(1, 0, 0), axis);
    // Anchor along the axis: the fixed perpendicular.
    EXPECT_EQ(Vector3f(0, 1, 0), normal);

    float force = 0, torque = 0;
    // The break limits have not been set at this point, so these are the joint's starting ones as
    // handed to the kit.
    joint->GetKitJoint()->getBreakForce(force, torque);
    EXPECT_EQ(3.4028235e38f, force);
    EXPECT_EQ(3.4028235e38f, torque);
    joint->SetBreakForce(50);
    joint->GetKitJoint()->getBreakForce(force, torque);
    EXPECT_EQ(50.0f, force);

    // Held to the world where it was: no connected body, auto configuration.
    Step(50);
    EXPECT_NEAR(5.0f, go.GetTransform()->GetPosition().y, 0.06f);
    // The joint's own anchor is the body's origin, and with no connected body the connected anchor
    // is in world space: the place where the body stood when it was joined.
    EXPECT_EQ(Vector3f(0, 5, 0), joint->GetConnectedAnchor());
}

// Joints on a game object without a body have to survive setters, getters and simulation steps
// with a null kit joint. In the second half the refused connection leaves the joint as it was,
// still connected to nothing and still with its kit joint.
TEST_F(JointTest, AJointWithoutABodyMakesNoKitJointAndConnectingToItselfIsRefused)
{
    LogCapture log;
    GameObject& bare = AddBody("bare", Vector3f(0, 0, 0), false);
    HingeJoint* hinge = AddJoint<HingeJoint>(bare);
    FixedJoint* fixed = AddJoint<FixedJoint>(bare);
    SpringJoint* spring = AddJoint<SpringJoint>(bare);
    EXPECT_EQ(nullptr, hinge->GetKitJoint());
    EXPECT_EQ(nullptr, fixed->GetKitJoint());
    EXPECT_EQ(nullptr, spring->GetKitJoint());
    hinge->SetConnectedBody(0);
    // With no kit joint to measure, the angle is 0.
    EXPECT_EQ(0.0f, hinge->GetAngle());
    Step(2);

    GameObject& go = AddBody("body", Vector3f(0, 5, 0));
    FixedJoint* joint = AddJoint<FixedJoint>(go);
    const InstanceID own = go.QueryComponent<Rigidbody>()->GetInstanceID();
    joint->SetConnectedBody(own);
    EXPECT_EQ(1, log.CountMessages("A joint can't connect the body to itself.", kLogTypeError));
    EXPECT_TRUE(joint->GetConnectedBody().IsNull());
    EXPECT_NE(nullptr, joint->GetKitJoint());
}

TEST_F(JointTest, TheHingeAngleStartsAtZeroAndFollowsTheBodyAboutItsAxis)
{
    GameObject& go = AddBody("door", Vector3f(0, 5, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(go);
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    EXPECT_EQ(physx::PxJointConcreteType::eREVOLUTE, hinge->GetKitJoint()->getConcreteType());
    EXPECT_NEAR(0.0f, hinge->GetAngle(), 1e-4f);
    Rigidbody* body = go.QueryComponent<Rigidbody>();
    // The Euler helper takes radians, hence the division by 57.29578, while GetAngle returns
    // degrees. No step is run, so the angle has to follow the body's pose directly.
    body->SetRotation(EulerToQuaternion(Vector3f(30.0f / 57.29578f, 0, 0)));
    EXPECT_NEAR(30.0f, hinge->GetAngle(), 0.01f);
    body->SetRotation(EulerToQuaternion(Vector3f(200.0f / 57.29578f, 0, 0)));
    // The angle is reported within a half turn either way: 200 - 360 = -160.
    EXPECT_NEAR(-160.0f, hinge->GetAngle(), 0.01f);
}

TEST_F(JointTest, TheHingeSpringSwapsTheKitJointForAD6KeepingItsFrames)
{
    GameObject& go = AddBody("wheel", Vector3f(0, 5, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(go);
    // Moves the joint frame off the body's origin, so a replacement joint built with a default
    // frame would be noticed.
    hinge->SetAnchor(Vector3f(0, 0.5f, 0));
    const physx::PxTransform before = hinge->GetKitJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0);

    hinge->SetUseSpring(true);
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    EXPECT_EQ(physx::PxJointConcreteType::eD6, hinge->GetKitJoint()->getConcreteType());
    const physx::PxTransform after = hinge->GetKitJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    EXPECT_EQ(before.p, after.p);
    // The replacement joint must also point back to its hinge, as a kit joint is otherwise not
    // tied to the component that made it.
    EXPECT_EQ(hinge, hinge->GetKitJoint()->userData);

    // The motor goes back to the revolute joint; spring off with the motor
    // off keeps the D6 with its twist drive zeroed.
    hinge->SetUseMotor(true);
    // With both spring and motor switched on, the motor decides the kind of kit joint. Switching
    // it off again brings the D6 back, as the spring is still on.
    EXPECT_EQ(physx::PxJointConcreteType::eREVOLUTE, hinge->GetKitJoint()->getConcreteType());
    hinge->SetUseMotor(false);
    EXPECT_EQ(physx::PxJointConcreteType::eD6, hinge->GetKitJoint()->getConcreteType());
    hinge->SetUseSpring(false);
    ASSERT_EQ(physx::PxJointConcreteType::eD6, hinge->GetKitJoint()->getConcreteType());
    // The cast is valid only for a D6, which is why the kind is asserted fatally just before.
    EXPECT_EQ(0.0f, static_cast<physx::PxD6Joint*>(hinge->GetKitJoint())->getDrive(physx::PxD6Drive::eTWIST).stiffness);

    // Limits min = max lock the twist of a D6.
    Dazaz::JointLimits limits;
    limits.min = limits.max = 10;
    hinge->SetUseLimits(true);
    hinge->SetLimits(limits);
    EXPECT_EQ(physx::PxD6Motion::eLOCKED,
              static_cast<physx::PxD6Joint*>(hinge->GetKitJoint())->getMotion(physx::PxD6Axis::eTWIST));
}

TEST_F(JointTest, TheSpringJointOrdersItsRangeAndClampsItsTolerance)
{
    GameObject& anchor = AddBody("anchor", Vector3f(0, 5, 0));
    GameObject& go = AddBody("weight", Vector3f(0, 3, 0));
    SpringJoint* spring = AddJoint<SpringJoint>(go);
    spring->SetConnectedBody(anchor.QueryComponent<Rigidbody>()->GetInstanceID());
    // Set in the wrong order on purpose, minimum 5 and maximum 3. The kit must get the smaller as
    // its minimum and the larger as its maximum.
    spring->SetMinDistance(5);
    spring->SetMaxDistance(3);
    auto* kit = static_cast<physx::PxDistanceJoint*>(spring->GetKitJoint());
    ASSERT_NE(nullptr, kit);
    EXPECT_EQ(3.0f, kit->getMinDistance());
    EXPECT_EQ(5.0f, kit->getMaxDistance());
    // Requires the three bits of the mask to be set together; bits outside it may have either
    // value.
    EXPECT_EQ(0xE, kit->getDistanceJointFlags() & 0xE);
    spring->SetTolerance(0);
    // A tolerance of zero is raised to a tiny positive value, and the getter shows the raised one.
    EXPECT_EQ(1e-20f, spring->GetTolerance());
    physx::PxRigidActor* actors[2] = {nullptr, nullptr};
    kit->getActors(actors[0], actors[1]);
    // The joint's own body is the kit's first actor and the connected body the second. The swapped
    // configurable joint further down reverses this.
    EXPECT_EQ(go.QueryComponent<Rigidbody>()->GetActor(), actors[0]);
    EXPECT_EQ(anchor.QueryComponent<Rigidbody>()->GetActor(), actors[1]);
}

// Nothing but the joint holds the weight up, and a limit of 1 is too little for that. The break
// has to give one message, remove the component and stay silent in later steps.
TEST_F(JointTest, AJointOverItsBreakForceSendsOnJointBreakAndIsDestroyed)
{
    GameObject& go = AddBody("weight", Vector3f(0, 5, 0));
    BreakProbe* probe = CreateObject<BreakProbe>();
    go.AddComponentInternal(probe);
    FixedJoint* joint = AddJoint<FixedJoint>(go);
    joint->SetBreakForce(1);
    Step(3);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(1u, probe->forces.size());
    EXPECT_GT(probe->forces[0], 0.5f);
    EXPECT_EQ(nullptr, go.QueryComponent<FixedJoint>());
    Step(3);
    EXPECT_EQ(1u, probe->forces.size());
}

// Recording a broken constraint and sending the messages are two separate calls, so a game object
// can be switched off between them. The joint must still be destroyed then, though nobody is told.
TEST_F(JointTest, AJointBrokenWhileInactiveIsDestroyedWithoutAMessage)
{
    GameObject& go = AddBody("weight", Vector3f(0, 5, 0));
    BreakProbe* probe = CreateObject<BreakProbe>();
    go.AddComponentInternal(probe);
    FixedJoint* joint = AddJoint<FixedJoint>(go);
    physx::PxConstraintInfo info;
    // Built by hand in place of a real break: the reference to the kit joint is the only field
    // this test fills in.
    info.externalReference = joint->GetKitJoint();
    manager->RecordBrokenConstraints(&info, 1);
    go.SetActive(false);
    manager->SendJointBreaks();
    EXPECT_TRUE(probe->forces.empty());
    EXPECT_EQ(nullptr, go.QueryComponent<FixedJoint>());
}

TEST_F(JointTest, CharacterJointLimitsAreValidatedAndReachTheKitInRadians)
{
    GameObject& go = AddBody("arm", Vector3f(0, 5, 0));
    CharacterJoint* joint = AddJoint<CharacterJoint>(go);
    joint->Reset();
    // Reset changes the component's values; building the kit joint again is what makes them
    // visible in the kit. The D6 pointer is fetched only afterwards, so it cannot refer to a joint
    // that was replaced.
    joint->CreateKitJoint();
    auto* d6 = static_cast<physx::PxD6Joint*>(joint->GetKitJoint());
    ASSERT_NE(nullptr, d6);
    EXPECT_EQ(physx::PxJointConcreteType::eD6, d6->getConcreteType());
    // -0.34906587 is -20 degrees and 1.2217305 is 70 degrees, the reset twist limits.
    EXPECT_NEAR(-0.34906587f, d6->getTwistLimit().lower, 1e-6f);
    EXPECT_NEAR(1.2217305f, d6->getTwistLimit().upper, 1e-6f);
    EXPECT_EQ(physx::PxD6Motion::eLIMITED, d6->getMotion(physx::PxD6Axis::eTWIST));
    EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6->getMotion(physx::PxD6Axis::eX));

    // Equal twist limits lock the twist; swing 0 locks its axis at a right
    // angle; a swing of 1 is stored as 3; a bouncy limit touches late.
    joint->SetLowTwistLimit(Dazaz::SoftJointLimit{30, 0, 0});
    // The contact distance of 5 given here does not reach the kit, since the bounciness of 0.5
    // forces the tiny one.
    joint->SetHighTwistLimit(Dazaz::SoftJointLimit{30, 0.5f, 5});
    EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6->getMotion(physx::PxD6Axis::eTWIST));
    EXPECT_EQ(0.00001f, d6->getTwistLimit().contactDistance);
    joint->SetSwing1Limit(Dazaz::SoftJointLimit{0, 0, 0});
    EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6->getMotion(physx::PxD6Axis::eSWING1));
    // Half of pi. The kit is given a right angle in place of 0, while the locked motion does the
    // actual holding.
    EXPECT_EQ(1.5707964f, d6->getSwingLimit().yAngle);
    joint->SetSwing2Limit(Dazaz::SoftJointLimit{1, 0, 0});
    EXPECT_EQ(3.0f, joint->GetSwing2Limit().limit);
    // 200 is cut to 180 degrees, which the kit receives as pi.
    joint->SetProjectionAngle(200);
    EXPECT_EQ(180.0f, joint->GetProjectionAngle());
    EXPECT_NEAR(3.1415927f, d6->getProjectionAngularTolerance(), 1e-6f);

    // Stored data with the low limit above the high one: both at the high.
    joint->SetLowTwistLimit(Dazaz::SoftJointLimit{-10, 0, 0});
    joint->SetHighTwistLimit(Dazaz::SoftJointLimit{10, 0, 0});
    Dazaz::SoftJointLimit low{50, 0, 0}, high{10, 0, 0};
    // The flag picks which limit of the pair is returned, true for the low one. Low 50 against
    // high 10 gives 10; the second call then sees the pair 10 and 10 and leaves the high limit
    // alone.
    low = Dazaz::ValidateTwistLimitPair(low, high, true);
    high = Dazaz::ValidateTwistLimitPair(low, high, false);
    EXPECT_EQ(10.0f, low.limit);
    EXPECT_EQ(10.0f, high.limit);
}

TEST_F(JointTest, ConfigurableJointLocksLimitedAxesAtLimitZeroOnlyInTheKit)
{
    GameObject& go = AddBody("slider", Vector3f(0, 5, 0));
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(go);
    auto* d6 = static_cast<physx::PxD6Joint*>(joint->GetKitJoint());
    ASSERT_NE(nullptr, d6);
    EXPECT_EQ(physx::PxD6Motion::eFREE, d6->getMotion(physx::PxD6Axis::eX));
    // Mode 1 means limited. The linear limit is still zero, so the kit locks the axis while the
    // getter goes on returning 1.
    joint->SetMotion(ConfigurableJoint::kX, 1);
    EXPECT_EQ(1, joint->GetMotion(ConfigurableJoint::kX));
    EXPECT_EQ(physx::PxD6Motion::eLOCKED, d6->getMotion(physx::PxD6Axis::eX));
    // 0.0005 is above zero and is raised to the smallest accepted limit, 0.001. With a limit other
    // than zero the kit's axis turns from locked to limited without another SetMotion.
    joint->SetLinearLimit(Dazaz::SoftJointLimit{0.0005f, 0, 0});
    EXPECT_EQ(0.001f, joint->GetLinearLimit().limit);
    EXPECT_EQ(physx::PxD6Motion::eLIMITED, d6->getMotion(physx::PxD6Axis::eX));
    EXPECT_EQ(0.2f, d6->getLinearLimit().contactDistance);

    // A target rotation with a NaN is the identity.
    joint->SetTargetRotation(Quaternionf(NAN, 0, 0, 1));
    EXPECT_EQ(Quaternionf::identity, joint->GetTargetRotation());
    // The kit has to receive the identity as well, not only the getter: a NaN passed on would end
    // up in the drive's target.
    EXPECT_EQ(1.0f, d6->getDrivePosition().q.w);
}

TEST_F(JointTest, ConfigurableJointRefusesModesTheKitDoesNotKnow)
{
    LogCapture log;
    GameObject& go = AddBody("slider", Vector3f(0, 5, 0));
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(go);
    // Puts the axis in a locked state first, so that the final check can tell that the refused
    // values changed nothing in the kit.
    joint->SetMotion(ConfigurableJoint::kAngularY, 0);
    struct Case
    {
        // Lambdas without captures convert to plain function pointers, so one loop can run the
        // three settings.
        void (*set)(ConfigurableJoint&, int);
        int (*get)(const ConfigurableJoint&);
        // The value in place before the bad ones are tried, and the one expected after them.
        int before;
    };
    const Case cases[] = {
        {[](ConfigurableJoint& j, int v) { j.SetMotion(ConfigurableJoint::kAngularY, v); },
         [](const ConfigurableJoint& j) { return j.GetMotion(ConfigurableJoint::kAngularY); }, 0},
        {[](ConfigurableJoint& j, int v) { j.SetRotationDriveMode(v); },
         [](const ConfigurableJoint& j) { return j.GetRotationDriveMode(); }, 0},
        {[](ConfigurableJoint& j, int v) { j.SetProjectionMode(v); },
         [](const ConfigurableJoint& j) { return j.GetProjectionMode(); }, 0},
    };
    for (const Case& c : cases)
    {
        // 7 lies above the known modes and -1 below them, so both ends of the range check are
        // tested.
        c.set(*joint, 7);
        EXPECT_EQ(c.before, c.get(*joint));
        c.set(*joint, -1);
        EXPECT_EQ(c.before, c.get(*joint));
    }
    // Three settings with two bad values each make six errors.
    EXPECT_EQ(6, log.CountMessages("is not a known value", kLogTypeError));
    // The engine's angular Y axis is the kit's first swing axis.
    EXPECT_EQ(physx::PxD6Motion::eLOCKED,
              static_cast<physx::PxD6Joint*>(joint->GetKitJoint())->getMotion(physx::PxD6Axis::eSWING1));
}

TEST_F(JointTest, ConfigurableJointWithSwappedBodiesPutsTheOwnBodySecond)
{
    GameObject& anchor = AddBody("anchor", Vector3f(0, 8, 0));
    GameObject& go = AddBody("slider", Vector3f(0, 5, 0));
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(go);
    joint->SetConnectedBody(anchor.QueryComponent<Rigidbody>()->GetInstanceID());
    // Copies taken before the swap. Afterwards the kit joint is fetched again at each use, so the
    // test holds whether the joint is changed in place or rebuilt.
    const physx::PxTransform own = joint->GetKitJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    const physx::PxTransform other = joint->GetKitJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    joint->SetSwapBodies(true);
    physx::PxRigidActor* actors[2] = {nullptr, nullptr};
    joint->GetKitJoint()->getActors(actors[0], actors[1]);
    EXPECT_EQ(anchor.QueryComponent<Rigidbody>()->GetActor(), actors[0]);
    EXPECT_EQ(go.QueryComponent<Rigidbody>()->GetActor(), actors[1]);
    // The local frames have to change places along with the actors; otherwise each body would be
    // held at the other one's anchor.
    EXPECT_EQ(other.p, joint->GetKitJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR0).p);
    EXPECT_EQ(own.p, joint->GetKitJoint()->getLocalPose(physx::PxJointActorIndex::eACTOR1).p);
}

// Records as older builds stored them.
struct OldBounceLimits
{
    static const char* GetTypeString() { return "JointLimits"; }
    // The two bounce values differ, so the test can tell which one becomes the single bounciness:
    // 0.5, from maxBounce.
    float min = -10, max = 20, minBounce = 0.3f, maxBounce = 0.5f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
    }
};
struct OldStoredHinge
{
    static const char* GetTypeString() { return "HingeJoint"; }
    OldBounceLimits m_Limits;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version stored with the record is what lets the reader tell this layout from the
        // current one.
        transfer.SetVersion(1);
        transfer.Transfer(m_Limits, "m_Limits");
    }
};
struct OldSoftLimit
{
    static const char* GetTypeString() { return "SoftJointLimit_Dazaz4"; }
    // Spring and damper sit inside each limit here, whereas the current joint keeps one spring
    // record for the twist pair and one for the swing pair.
    float limit = 0, bounciness = 0, spring = 0, damper = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};
struct OldStoredCharacter
{
    static const char* GetTypeString() { return "CharacterJoint"; }
    // The pair is merged by taking the larger value of each field: spring from 5 and 8 gives 8,
    // damper from 2 and 1 gives 2. The two winners come from different limits, so copying one
    // limit whole would fail.
    OldSoftLimit m_LowTwistLimit{-20, 0.1f, 5, 2}, m_HighTwistLimit{70, 0.2f, 8, 1};
    // Merged in the same way: the springs are both 3, and the damper from 3 and 1 gives 3.
    OldSoftLimit m_Swing1Limit{30, 0, 3, 3}, m_Swing2Limit{40, 0, 3, 1};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
};
struct OldDrive
{
    static const char* GetTypeString() { return "JointDrive"; }
    // The stored force of 7 is expected not to survive: the test reads back the largest float,
    // while the spring value of 4 is kept.
    float positionSpring = 4, positionDamper = 1, maximumForce = 7;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(positionSpring, "positionSpring");
        transfer.Transfer(positionDamper, "positionDamper");
        transfer.Transfer(maximumForce, "maximumForce");
    }
};
struct OldStoredConfigurable
{
    static const char* GetTypeString() { return "ConfigurableJoint"; }
    OldDrive m_XDrive;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The joint carries version 2 while its drive carries version 1, so the drive's conversion
        // has to go by the drive's own version.
        transfer.SetVersion(2);
        transfer.Transfer(m_XDrive, "m_XDrive");
    }
};

// Writes the record as a file's one object under a class id and reads it
// into the joint.
template <typename Stored> void ReadStored(Stored& stored, int classID, Object& into)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(stored);
    // Completes the output into the byte array, which must happen before the bytes are copied into
    // the file below.
    writer.GetWriter().CompleteWriting();
    TypeTree tree(kMemTypeTree);
    // Made from the same Transfer method that wrote the bytes, so the tree in the file describes
    // the stored layout and not the joint's current one.
    GenerateTypeTree(stored, tree, 0);
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    // An assertion here leaves only this helper; the calling test goes on with an unread joint.
    // The object's ID in the file, 5, has to match the one read below.
    ASSERT_TRUE(physics_file::WriteObjectsFile(path, {},
                                               {{5, classID, std::vector<UInt8>(bytes.begin(), bytes.end()), &tree}}));
    // Declared after the folder and therefore destroyed before it, so the reader is gone by the
    // time the folder is.
    physics_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    file.Read(5, into);
}

// The stored structs start with their test values, so the records need no filling in. What is
// checked is where a value has moved or been combined on reading; the plain fields show that the
// rest came through.
TEST_F(JointTest, OlderStoredJointsReadIntoTheCurrentRecords)
{
    OldStoredHinge hingeData;
    ScopedObject<HingeJoint> hinge;
    ReadStored(hingeData, 59, *hinge);
    EXPECT_EQ(-10.0f, hinge->GetLimits().min);
    EXPECT_EQ(0.5f, hinge->GetLimits().bounciness);

    OldStoredCharacter characterData;
    ScopedObject<CharacterJoint> character;
    ReadStored(characterData, 144, *character);
    EXPECT_EQ(8.0f, character->GetTwistLimitSpring().spring);
    EXPECT_EQ(2.0f, character->GetTwistLimitSpring().damper);
    EXPECT_EQ(70.0f, character->GetHighTwistLimit().limit);
    EXPECT_EQ(0.2f, character->GetHighTwistLimit().bounciness);
    EXPECT_EQ(0.0f, character->GetLowTwistLimit().contactDistance);
    EXPECT_EQ(3.0f, character->GetSwingLimitSpring().spring);
    EXPECT_EQ(3.0f, character->GetSwingLimitSpring().damper);

    OldStoredConfigurable configurableData;
    ScopedObject<ConfigurableJoint> configurable;
    ReadStored(configurableData, 153, *configurable);
    EXPECT_EQ(4.0f, configurable->GetDrive(ConfigurableJoint::kXDrive).positionSpring);
    EXPECT_EQ(3.4028235e38f, configurable->GetDrive(ConfigurableJoint::kXDrive).maximumForce);
}

TEST_F(JointTest, AHingeMotorTurnsTheBodyAtItsTargetSpeedAndTheAngleFollows)
{
    // Without gravity the motor alone turns the wheel.
    manager->SetGravity(Vector3f(0, 0, 0));
    GameObject& go = AddBody("wheel", Vector3f(0, 5, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(go);
    Dazaz::JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 1000;
    hinge->SetMotor(motor);
    hinge->SetUseMotor(true);
    Step(10);
    EXPECT_NEAR(90.0f, hinge->GetVelocity(), 2.0f);
    // Only the difference is compared, so the time the motor needs to reach its speed does not
    // matter.
    const float before = hinge->GetAngle();
    Step(10);
    // A fifth of a second at 90 degrees per second.
    EXPECT_NEAR(18.0f, hinge->GetAngle() - before, 1.0f);

    // A limit holds it: the kit limits are the engine's negated.
    Dazaz::JointLimits limits;
    limits.min = -30;
    limits.max = 30;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    // Twenty steps at 90 degrees per second come to 36 degrees, so the wheel may already be past
    // 30 when the limit goes on. A further second with the motor running must end at the limit,
    // not 90 degrees further.
    Step(50);
    EXPECT_NEAR(30.0f, hinge->GetAngle(), 3.0f);
}

struct StoredUnknownModes
{
    static const char* GetTypeString() { return "ConfigurableJoint"; }
    // Mixes known and unknown values: 1 and 1 have to be kept, while 9 and 4 have to be replaced
    // by the defaults. Good neighbours show that one bad field does not reset the others.
    int32_t m_XMotion = 1, m_AngularZMotion = 9, m_RotationDriveMode = 4, m_ProjectionMode = 1;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_XMotion, "m_XMotion");
        transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
        transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    }
};

// A hinge stored with anchors, axis and break limits that are not numbers.
struct StoredNonFiniteHinge
{
    static const char* GetTypeString() { return "HingeJoint"; }
    PhysicsStoredVector3f m_Anchor{Vector3f(0, NAN, 0)};
    PhysicsStoredVector3f m_Axis{Vector3f(INFINITY, 0, 0)};
    PhysicsStoredVector3f m_ConnectedAnchor{Vector3f(1, 2, 3)};
    // One limit is not a number and the other is a plain 5, so the repair has to work field by
    // field.
    float m_BreakForce = NAN;
    float m_BreakTorque = 5;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The macro stores a member under its own name, which is why the members here are spelled
        // like the joint's fields.
        TRANSFER(m_Anchor);
        TRANSFER(m_Axis);
        TRANSFER(m_ConnectedAnchor);
        TRANSFER(m_BreakForce);
        TRANSFER(m_BreakTorque);
    }
};

// Reading and repairing are separate steps: ReadStored fills the joint and CheckConsistency
// replaces what is not finite. The capture starts between the two, so it counts only the errors of
// the check. A bad axis becomes X, a bad anchor the origin and a bad break force infinity, while
// the finite fields are kept and not reported.
TEST_F(JointTest, StoredFramesAndLimitsThatAreNotNumbersTakeTheDefaults)
{
    StoredNonFiniteHinge data;
    ScopedObject<HingeJoint> joint;
    ReadStored(data, 59, *joint);
    LogCapture log;
    joint->CheckConsistency();
    EXPECT_EQ(Vector3f(0, 0, 0), joint->GetAnchor());
    EXPECT_EQ(Vector3f(1, 0, 0), joint->GetAxis());
    EXPECT_EQ(Vector3f(1, 2, 3), joint->GetConnectedAnchor());
    EXPECT_EQ(INFINITY, joint->GetBreakForce());
    EXPECT_EQ(5.0f, joint->GetBreakTorque());
    for (const char* field : {"m_Anchor ", "m_Axis ", "m_BreakForce "})
        EXPECT_EQ(1, log.CountMessages(field, kLogTypeError)) << field;
    EXPECT_EQ(0, log.CountMessages("m_ConnectedAnchor", kLogTypeError));
}

// The character joint's swing axis and the configurable joint's secondary
// axis, stored as something that is not a number.
template <const char* Type, const char* Field> struct StoredNonFiniteSecondAxis
{
    static const char* GetTypeString() { return Type; }
    PhysicsStoredVector3f axis{Vector3f(0, NAN, 0)};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The member is called axis in both uses, so the stored name comes from the template
        // argument.
        transfer.Transfer(axis, Field);
    }
};
// A template argument of type const char* must point to an object with static storage and cannot
// be a string literal, so the names are kept in arrays.
constexpr char kCharacterType[] = "CharacterJoint", kSwingAxis[] = "m_SwingAxis";
constexpr char kConfigurableType[] = "ConfigurableJoint", kSecondaryAxis[] = "m_SecondaryAxis";

// The fallback is Y, not the X that a bad first axis takes, so a joint with both axes bad still
// gets two perpendicular ones.
TEST_F(JointTest, StoredSecondAxesThatAreNotNumbersTakeY)
{
    LogCapture log;
    StoredNonFiniteSecondAxis<kCharacterType, kSwingAxis> characterData;
    ScopedObject<CharacterJoint> character;
    ReadStored(characterData, 144, *character);
    character->CheckConsistency();
    EXPECT_EQ(Vector3f(0, 1, 0), character->GetSwingAxis());
    StoredNonFiniteSecondAxis<kConfigurableType, kSecondaryAxis> configurableData;
    ScopedObject<ConfigurableJoint> configurable;
    ReadStored(configurableData, 153, *configurable);
    configurable->CheckConsistency();
    EXPECT_EQ(Vector3f(0, 1, 0), configurable->GetSecondaryAxis());
    EXPECT_EQ(1, log.CountMessages("m_SwingAxis ", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_SecondaryAxis ", kLogTypeError));
}

// The two unknown modes give one error each: angular Z falls back to 2 and the rotation drive mode
// to 0. The motion of X and the projection mode keep the stored 1.
TEST_F(JointTest, StoredModesTheKitDoesNotKnowFallBackToTheDefaults)
{
    LogCapture log;
    StoredUnknownModes data;
    ScopedObject<ConfigurableJoint> joint;
    ReadStored(data, 153, *joint);
    joint->CheckConsistency();
    EXPECT_EQ(1, joint->GetMotion(ConfigurableJoint::kX));
    EXPECT_EQ(2, joint->GetMotion(ConfigurableJoint::kAngularZ));
    EXPECT_EQ(0, joint->GetRotationDriveMode());
    EXPECT_EQ(1, joint->GetProjectionMode());
    EXPECT_EQ(2, log.CountMessages("is not a known value", kLogTypeError));
}
} // namespace joint_tests
