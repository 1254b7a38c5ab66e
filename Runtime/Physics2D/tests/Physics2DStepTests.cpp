// One fixed step of the 2D world and the pose write-back: hierarchy order,
// the z twist only, NaN resets and interpolation.
#include <cmath>
#include <limits>

#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"

namespace physics2d_step_tests
{
// Adds nothing to the base fixture but a suite name; the tests step the world by calling Simulate
// themselves.
class Physics2DStepTest : public Physics2DWorldTest
{
};

// A quaternion holds the sine and cosine of half the angle, in the order x, y, z, w. For 30
// degrees the half is 15, which gives (0.2588, 0, 0, 0.9659).
Quaternionf AboutX(float degrees)
{
    const float half = degrees * 0.017453292f * 0.5f;
    return Quaternionf(std::sin(half), 0, 0, std::cos(half));
}

TEST_F(Physics2DStepTest, AStepMovesADynamicBodyAndKeepsTheTransformsDepthAndTilt)
{
    GameObject* go = MakeObject("crate", Vector3f(2, 5, 7));
    go->GetTransform()->SetRotation(AboutX(30));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    // Set on the solver body directly, in radians a second. One step of 0.02 s then turns the body
    // by 0.02 radians, the angle expected below.
    body->GetBody()->m_angularVelocity = 1.0f;
    Manager().Simulate();

    const Vector3f position = go->GetTransform()->GetPosition();
    EXPECT_EQ(2.0f, position.x);
    EXPECT_LT(position.y, 5.0f);
    EXPECT_EQ(7.0f, position.z);
    // The x tilt survives; the twist about z follows the body.
    const Quaternionf rotation = go->GetTransform()->GetRotation();
    // Turning about z does not change the z component of a vector, so the tilted z axis keeps
    // cos(30 degrees) = 0.8660 there whatever the twist is.
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
    EXPECT_NEAR(std::cos(30 * 0.017453292f), up.z, 1e-4f);
    const b2Vec2 p = body->GetBody()->GetPosition();
    EXPECT_NEAR(p.y, position.y, 1e-6f);
    EXPECT_NEAR(0.02f, body->GetBody()->GetAngle(), 1e-4f);
    // The rotation is the twist applied after the tilt, so multiplying by the inverse tilt on the
    // right leaves the twist alone. Its angle is twice the arctangent of z over w.
    const Quaternionf untilted = rotation * Inverse(AboutX(30));
    EXPECT_NEAR(0.02f, 2.0f * std::atan2(untilted.z, untilted.w), 1e-3f);
}

TEST_F(Physics2DStepTest, DeepBodiesShareTheLastListAndAreWrittenAfterShallowerOnes)
{
    Transform* parent = nullptr;
    GameObject* deepest = nullptr;
    // The first object has no parent and depth 0, so the 71 objects of this chain end at depth 70.
    for (int depth = 0; depth <= 70; ++depth)
    {
        deepest = MakeObject("link", Vector3f(0, 0, 0), parent);
        parent = deepest->GetTransform();
    }
    Rigidbody2D* deep = Add<Rigidbody2D>(*deepest);
    GameObject* root = MakeObject("root", Vector3f(3, 0, 0));
    Rigidbody2D* shallow = Add<Rigidbody2D>(*root);
    // List 63 takes depth 63 and everything deeper, so the body at depth 70 is found there. The
    // first element after the list's head is the body's node, and its owner is the body.
    EXPECT_EQ(deep, Manager().GetDepthList(63).next->owner);
    EXPECT_EQ(shallow, Manager().GetDepthList(0).next->owner);
    EXPECT_EQ(70, deepest->GetTransform()->GetDepth());
}

TEST_F(Physics2DStepTest, ANonFinitePoseResetsToTheOriginBeforeTheWrite)
{
    GameObject* go = MakeObject("lost", Vector3f(1, 1, 4));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    // A NaN velocity makes the position NaN within the step, which is the state the write-back has
    // to catch.
    body->GetBody()->m_linearVelocity = b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0);
    Manager().Simulate();
    // x and y come from the reset body, while z belongs to the transform and keeps its 4. The
    // velocity must be cleared as well, or the next step would produce NaN again.
    EXPECT_EQ(Vector3f(0, 0, 4), go->GetTransform()->GetPosition());
    EXPECT_EQ(0.0f, body->GetBody()->GetLinearVelocity().x);
}

// The joints of a reset body are made anew: the old ones hold the NaN
// impulses of the failed step and would send the body away again.
TEST_F(Physics2DStepTest, AResetBodysJointsStartAgainFromTheResetPose)
{
    GameObject* go = MakeObject("pendulum", Vector3f(1, 1, 0));
    AddBox("bob", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*go);
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    // The joint exists before the bad step, so it takes part in it and picks up the NaN.
    body->GetBody()->m_linearVelocity = b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0);
    Manager().Simulate();
    EXPECT_EQ(Vector3f(0, 0, 0), go->GetTransform()->GetPosition());
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    // One good step is not enough: impulses carry over from step to step, so several are run and
    // the joint's reaction is checked after each.
    for (int i = 0; i < 3; ++i)
    {
        Manager().Simulate();
        // Each step would otherwise end in NaN again and be reset once more.
        const Vector2f reaction = hinge->GetReactionForce(0.02f);
        EXPECT_TRUE(std::isfinite(reaction.x) && std::isfinite(reaction.y)) << "step " << i;
    }
}

TEST_F(Physics2DStepTest, InterpolationAtTheStepShowsThePoseBeforeTheStep)
{
    GameObject* go = MakeObject("smooth", Vector3f(0, 10, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    body->SetInterpolation(kRigidbodyInterpolation2DInterpolate);
    Manager().Simulate(); // builds the interpolation list
    // This is the pose after the first step, and so the starting pose of the second one.
    const float before = go->GetTransform()->GetPosition().y;
    Manager().Simulate();
    const float after = go->GetTransform()->GetPosition().y;
    // The two poses must differ, or the check at the end would pass without any interpolation.
    ASSERT_LT(after, before);
    // Without a time manager no time has passed since the step: t = 0.
    Manager().InterpolatePoses();
    // At t = 0 the blend is the old pose plus nothing of the movement, so the transform goes back
    // from the newer height to the earlier one.
    EXPECT_FLOAT_EQ(before, go->GetTransform()->GetPosition().y);
}

TEST_F(Physics2DStepTest, StaticRootsAreNotWrittenWhileNothingIsAwake)
{
    GameObject* go = MakeObject("pillar", Vector3f(1, 2, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    body->SetBodyType(kRigidbodyType2DStatic);
    // The transform and the solver body are put in different places, (4, 4) and (9, 9). A
    // write-back would carry (9, 9) into the transform, so finding (4, 4) shows that none took
    // place.
    go->GetTransform()->SetPosition(Vector3f(4, 4, 0));
    body->GetBody()->SetTransform(b2Vec2(9, 9), 0);
    Manager().Simulate();
    EXPECT_EQ(Vector3f(4, 4, 0), go->GetTransform()->GetPosition());
}

// The component and the solver number their body types differently, so a plain cast between the
// two enums would give the wrong type.
TEST_F(Physics2DStepTest, BodyTypesMapBetweenTheTwoNumberings)
{
    EXPECT_EQ(b2_dynamicBody, ToSolverBodyType(kRigidbodyType2DDynamic));
    EXPECT_EQ(b2_kinematicBody, ToSolverBodyType(kRigidbodyType2DKinematic));
    EXPECT_EQ(b2_staticBody, ToSolverBodyType(kRigidbodyType2DStatic));
    EXPECT_EQ(kRigidbodyType2DStatic, FromSolverBodyType(b2_staticBody));
    GameObject* go = MakeObject("k", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    body->SetBodyType(kRigidbodyType2DKinematic);
    EXPECT_TRUE(Manager().IsRigidbodyKinematic(*body));
    EXPECT_EQ(b2_kinematicBody, body->GetBody()->GetType());
}

// A rebuilt world has to take its gravity from the settings object, or it would lose the project's
// value. A world that is in use must be left alone.
TEST_F(Physics2DStepTest, AnEmptyWorldIsRebuiltAfterAnUnloadWithTheSettingsGravity)
{
    settings->SetGravity(Vector2f(0, -2));
    b2World* before = GetWorld2D();
    RebuildEmptyPhysicsWorld2D();
    EXPECT_NE(nullptr, GetWorld2D());
    EXPECT_EQ(-2.0f, World().GetGravity().y);
    (void)before;
    // This collider has no rigidbody, so its fixture hangs on the ground body. The world has no
    // further body and yet is not empty: the ground's fixtures must count as use too.
    AddBox("kept", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    b2World* kept = GetWorld2D();
    RebuildEmptyPhysicsWorld2D();
    // The same address and the fixture still on the ground show that the world was kept with its
    // contents.
    EXPECT_EQ(kept, GetWorld2D());
    EXPECT_NE(nullptr, GetGroundBody2D()->GetFixtureList());
}
} // namespace physics2d_step_tests
