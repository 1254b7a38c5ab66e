// Constant force over the kit stand-in: the four vectors pushed every fixed
// step through the fixed-update list, and the body's own refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace constant_force_tests
{
const char* const kNoBody = "ConstantForce requires a Rigidbody component, but non is present.";

class ConstantForceTest : public PhysicsWorldTest
{
protected:
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }

    // A game object with a unit box, optionally a body of mass 2 without
    // gravity, and a constant force.
    ConstantForce* AddPushed(const Vector3f& position, bool withBody = true)
    {
        GameObject* go = objects.Make("pushed");
        go->GetTransform()->SetPosition(position);
        go->AddComponentInternal(CreateObject<BoxCollider>());
        if (withBody)
        {
            Rigidbody* body = CreateObject<Rigidbody>();
            go->AddComponentInternal(body);
            body->SetUseGravity(false);
            body->SetMass(2.0f);
        }
        ConstantForce* force = CreateObject<ConstantForce>();
        go->AddComponentInternal(force);
        return force;
    }
    static Rigidbody* BodyOf(ConstantForce* force) { return force->GetGameObject().QueryComponent<Rigidbody>(); }
    // One fixed step as the player runs it: the fixed-update list, then physics.
    void FixedStep(float dt)
    {
        GetFixedBehaviourManager().UpdateAll();
        manager->Simulate(dt);
    }

    GameObjectFactory objects;
};

TEST_F(ConstantForceTest, PushesEveryStepWithUnscaledContinuousForcesInWorldAndBodySpace)
{
    ConstantForce* world = AddPushed(Vector3f(0, 0, 0));
    world->GetForce() = Vector3f(0, 0, 10);
    // Turned a quarter about Y, the body's +Z is the world's +X.
    ConstantForce* local = AddPushed(Vector3f(20, 0, 0));
    BodyOf(local)->SetRotation(Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    local->GetRelativeForce() = Vector3f(0, 0, 10);
    ConstantForce* spun = AddPushed(Vector3f(40, 0, 0));
    spun->GetTorque() = Vector3f(0, 1, 0);
    ASSERT_TRUE(world->IsAddedToManager());

    LogCapture log;
    FixedStep(0.5f);
    FixedStep(0.5f);
    // 10 N on 2 kg for 1 s, whatever the mass: neither impulse nor acceleration.
    EXPECT_NEAR(5.0f, BodyOf(world)->GetVelocity().z, 1e-3f);
    EXPECT_NEAR(5.0f, BodyOf(local)->GetVelocity().x, 1e-3f);
    EXPECT_NEAR(0.0f, BodyOf(local)->GetVelocity().z, 1e-3f);
    EXPECT_GT(BodyOf(spun)->GetAngularVelocity().y, 0.0f);
    EXPECT_EQ(0, log.CountMessages(kNoBody, kLogTypeError));
}

TEST_F(ConstantForceTest, WithoutABodyItComplainsEveryStepAndWhenOffItIsSilent)
{
    ConstantForce* lonely = AddPushed(Vector3f(0, 0, 0), false);
    lonely->GetForce() = Vector3f(1, 0, 0);
    LogCapture log;
    FixedStep(0.02f);
    FixedStep(0.02f);
    EXPECT_EQ(2, log.CountMessages(kNoBody, kLogTypeError));

    // Disabled, or on an inactive game object, it leaves the list.
    lonely->SetEnabled(false);
    EXPECT_FALSE(lonely->IsAddedToManager());
    FixedStep(0.02f);
    lonely->SetEnabled(true);
    lonely->GetGameObject().SetActive(false);
    EXPECT_FALSE(lonely->IsAddedToManager());
    FixedStep(0.02f);
    EXPECT_EQ(2, log.CountMessages(kNoBody, kLogTypeError));
}

TEST_F(ConstantForceTest, AKinematicBodyOrZeroVectorsTakeNothing)
{
    ConstantForce* held = AddPushed(Vector3f(0, 0, 0));
    held->GetForce() = Vector3f(0, 0, 10);
    BodyOf(held)->SetIsKinematic(true);
    ConstantForce* idle = AddPushed(Vector3f(10, 0, 0));
    LogCapture log;
    FixedStep(0.5f);
    EXPECT_EQ(Vector3f(0, 0, 0), BodyOf(held)->GetPosition());
    EXPECT_EQ(Vector3f(0, 0, 0), BodyOf(idle)->GetVelocity());
    EXPECT_TRUE(log.messages.empty());

    idle->Reset();
    EXPECT_EQ(Vector3f(0, 0, 0), idle->GetForce());
}

// Vectors read from a file that are not numbers would push the body out of
// the world every step: each takes zero, the field named; the others stay.
TEST_F(ConstantForceTest, StoredVectorsThatAreNotFiniteTakeZero)
{
    ConstantForce* force = AddPushed(Vector3f(0, 0, 0));
    force->GetForce() = Vector3f(0, NAN, 0);
    force->GetRelativeForce() = Vector3f(1, 0, 0);
    force->GetTorque() = Vector3f(INFINITY, 0, 0);
    force->GetRelativeTorque() = Vector3f(0, 0, -INFINITY);
    LogCapture log;
    force->CheckConsistency();
    EXPECT_EQ(Vector3f(0, 0, 0), force->GetForce());
    EXPECT_EQ(Vector3f(1, 0, 0), force->GetRelativeForce());
    EXPECT_EQ(Vector3f(0, 0, 0), force->GetTorque());
    EXPECT_EQ(Vector3f(0, 0, 0), force->GetRelativeTorque());
    for (const char* field : {"m_Force", "m_Torque", "m_RelativeTorque"})
        EXPECT_EQ(1, log.CountMessages(std::string("ConstantForce 'pushed': ") + field + " ", kLogTypeError)) << field;
    EXPECT_EQ(0, log.CountMessages("m_RelativeForce", kLogTypeError));
    FixedStep(0.5f);
    EXPECT_TRUE(std::isfinite(BodyOf(force)->GetPosition().x));
}
} // namespace constant_force_tests
