// Spring-bone chains: the step count of a frame, set-up with virtual end
// bones, staying out of colliders; the colliders' sphere and capsule tests.
#include <gtest/gtest.h>

#include <vector>

#include "game/Motion/SpringBoneChain.h"
#include "game/Motion/SpringBoneCollider.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Transform.h"
#include "tests/support/SettableTimeManager.h"

namespace spring_bone_tests
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Transform* Bone(const char* name, Transform* parent, Vector3 localPosition)
{
    Transform* t = ro2ded::New<GameObject>(System::String::New(name))->get_transform();
    if (parent != nullptr)
        t->SetParent(parent, false);
    t->TransformSetLocalPosition(localPosition);
    return t;
}

class SpringBoneTest : public MotionWorldTest
{
protected:
    // A chain of three bones hanging one unit apart along +x.
    SpringBoneChain* MakeChain()
    {
        SpringBoneChain* chain = AddTo<SpringBoneChain>("body");
        m_Root = Bone("root", chain->get_transform(), {0, 0, 0});
        m_Mid = Bone("mid", m_Root, {1, 0, 0});
        m_Leaf = Bone("leaf", m_Mid, {1, 0, 0});
        chain->root = m_Root;
        return chain;
    }
    SpringBoneCollider* MakeCollider(Vector3 position, float radius)
    {
        SpringBoneCollider* collider = AddTo<SpringBoneCollider>("collider");
        collider->get_transform()->TransformSetPosition(position);
        collider->radius = radius;
        return collider;
    }

    Transform* m_Root = nullptr;
    Transform* m_Mid = nullptr;
    Transform* m_Leaf = nullptr;
};

TEST_F(SpringBoneTest, AFrameTakesAtMostThreeStepsAndDropsTheSurplus)
{
    SpringBoneChain* chain = MakeChain();
    chain->SetupParticles();
    ASSERT_EQ(3, chain->particles->get_Count());
    EXPECT_EQ(3, chain->UpdateParticlesFrame(0.1f));
    EXPECT_EQ(0.0f, chain->time);
    EXPECT_EQ(0, chain->UpdateParticlesFrame(0.01f)); // the skip step
    EXPECT_FLOAT_EQ(0.01f, chain->time);
    EXPECT_EQ(1, chain->UpdateParticlesFrame(0.01f));
    chain->updateRate = 0;
    for (float dt : {0.0f, 0.001f, 1.0f})
        EXPECT_EQ(1, chain->UpdateParticlesFrame(dt)) << dt;
    // No force: the chain stays where the animation put it.
    ExpectNear({2, 0, 0}, m_Leaf->TransformGetPosition());
}

TEST_F(SpringBoneTest, VirtualEndBonesAndCurvesAtSetUp)
{
    SpringBoneChain* chain = MakeChain();
    chain->SetupParticles();
    EXPECT_EQ(3, chain->particles->get_Count()); // no end length, no end offset: no end bone
    EXPECT_FLOAT_EQ(2.0f, chain->boneTotalLength);

    chain->endLength = 1;
    chain->SetupParticles();
    ASSERT_EQ(4, chain->particles->get_Count());
    SpringBoneParticle* end = chain->particles->get_Item(3);
    EXPECT_EQ(nullptr, end->transform);
    EXPECT_EQ(2, end->parentIndex);
    ExpectNear({3, 0, 0}, end->position); // one leaf length past the leaf
    EXPECT_FLOAT_EQ(3.0f, chain->boneTotalLength);

    // An excluded child is not simulated, nor is its subtree.
    chain->exclusions = ro2ded::New<SpringBoneChain::Transforms>();
    chain->exclusions->Add(m_Mid);
    chain->endLength = 0;
    chain->SetupParticles();
    EXPECT_EQ(1, chain->particles->get_Count());
}

TEST_F(SpringBoneTest, GravityBendsTheChainAndCollidersHoldItOff)
{
    SpringBoneChain* chain = MakeChain();
    // Gravity counts only as far as the root has turned since set-up (the
    // animated pose already hangs); a constant force always pulls.
    chain->gravity = {0, -0.05f, 0};
    chain->force = {0, -0.05f, 0};
    chain->stiffness = 0;
    chain->elasticity = 0;
    chain->SetupParticles();
    for (int i = 0; i < 30; ++i)
        chain->UpdateParticlesFrame(1.0f / 60);
    const Vector3 leaf = m_Leaf->TransformGetPosition();
    EXPECT_LT(leaf.y, -0.5f);
    EXPECT_NEAR(1.0f, Vector3::Vector3Distance(leaf, m_Mid->TransformGetPosition()), 1e-3f); // rest length kept

    // A sphere below the leaf keeps it out.
    chain->InitTransforms();
    chain->ResetParticlesPosition();
    SpringBoneCollider* floor = MakeCollider({2, -1, 0}, 0.8f);
    chain->colliders = ro2ded::New<SpringBoneChain::Colliders>();
    chain->colliders->Add(floor);
    for (int i = 0; i < 30; ++i)
        chain->UpdateParticlesFrame(1.0f / 60);
    EXPECT_GE(Vector3::Vector3Distance(chain->particles->get_Item(2)->position, {2, -1, 0}), 0.8f - 1e-3f);
}

// The chain as the frame runs it: set up at its first frame, put back to the
// animated pose in Update and swung in LateUpdate with the frame's time; far
// from its reference object or at weight 0 it rests.
TEST_F(SpringBoneTest, PlayerLoopFramesSwingTheChainUntilItIsFarOrWeightless)
{
    SettableTimeManager time;
    SpringBoneChain* chain = MakeChain();
    chain->force = {0, -0.05f, 0};
    chain->stiffness = 0;
    chain->elasticity = 0;
    Transform* reference = Bone("viewer", nullptr, {0, 0, 0});
    chain->referenceObject = reference;
    chain->distantDisable = true;
    auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            time.Frame(1.0 / 60);
            m_World.Frame(1.0 / 60);
        }
    };
    frames(1);
    ASSERT_EQ(3, chain->particles->get_Count()); // set up by Start
    frames(30);
    const Vector3 swung = m_Leaf->TransformGetPosition();
    EXPECT_LT(swung.y, -0.5f);
    EXPECT_NEAR(1.0f, Vector3::Vector3Distance(swung, m_Mid->TransformGetPosition()), 1e-3f);

    // Far from the viewer: the frame's Update still restored the pose before
    // the distance test; from then on nothing moves it.
    reference->TransformSetPosition({100, 0, 0});
    frames(1);
    EXPECT_TRUE(chain->distantDisabled);
    m_Mid->TransformSetLocalPosition({1, 0.5f, 0});
    frames(4);
    ExpectNear({1, 0.5f, 0}, m_Mid->TransformGetLocalPosition());
    m_Mid->TransformSetLocalPosition({1, 0, 0});
    // Near again: it starts over from the animated pose.
    reference->TransformSetPosition({0, 0, 0});
    frames(1);
    EXPECT_FALSE(chain->distantDisabled);
    EXPECT_GT(m_Leaf->TransformGetPosition().y, swung.y);

    // Weight 0: the animated pose, untouched by the frames.
    chain->SetWeight(0.0f);
    ExpectNear({2, 0, 0}, m_Leaf->TransformGetPosition());
    frames(5);
    ExpectNear({2, 0, 0}, m_Leaf->TransformGetPosition());
}

// Whether a collider is enabled is taken anew every frame.
TEST_F(SpringBoneTest, ADisabledColliderHoldsNothingUntilEnabledAgain)
{
    SpringBoneChain* chain = MakeChain();
    chain->stiffness = 0;
    chain->elasticity = 0;
    SpringBoneCollider* sphere = MakeCollider({2, -0.3f, 0}, 0.5f);
    chain->colliders = ro2ded::New<SpringBoneChain::Colliders>();
    chain->colliders->Add(sphere);
    chain->SetupParticles();
    const auto leafDistance = [&] {
        return Vector3::Vector3Distance(chain->particles->get_Item(2)->position, {2, -0.3f, 0});
    };

    sphere->set_enabled(false);
    chain->UpdateParticlesFrame(1.0f / 60);
    EXPECT_NEAR(0.3f, leafDistance(), 1e-3f);
    sphere->set_enabled(true);
    chain->UpdateParticlesFrame(1.0f / 60);
    // Pushed out to the surface, then drawn back a little to its rest length.
    EXPECT_GT(leafDistance(), 0.45f);
    chain->particles->Clear();
}

TEST_F(SpringBoneTest, SpheresAndCapsulesPushOutOrKeepIn)
{
    SpringBoneCollider* collider = MakeCollider({0, 0, 0}, 1);
    struct Case
    {
        const char* what;
        float height;
        int32_t bound;
        float scaleX;
        Vector3 in, out;
    };
    const Case cases[] = {
        {"at the centre: not moved", 0, 0, 1, {0, 0, 0}, {0, 0, 0}},
        {"inside: pushed to the surface", 0, 0, 1, {0.5f, 0, 0}, {1.25f, 0, 0}},
        {"outside: untouched", 0, 0, 1, {2, 0, 0}, {2, 0, 0}},
        {"height 0 is a sphere", 0, 0, 1, {0, 0.5f, 0}, {0, 1.25f, 0}},
        {"height up to twice the radius is a sphere", 2, 0, 1, {0, 0.5f, 0}, {0, 1.25f, 0}},
        {"capsule side (X axis)", 4, 0, 1, {0.5f, 0.2f, 0}, {0.5f, 1.25f, 0}},
        {"beyond the c1 end: its end sphere only", 4, 0, 1, {2.3f, 0, 0.5f}, {2.3f, 0, 0.5f}},
        {"in the c1 end sphere", 4, 0, 1, {1.5f, 0, 0}, {2.25f, 0, 0}},
        {"keep in: pulled back", 0, 1, 1, {3, 0, 0}, {0.75f, 0, 0}},
        {"keep in capsule: pulled to the axis", 4, 1, 1, {0, 3, 0}, {0, 0.75f, 0}},
        {"x scale 2 doubles the radius", 0, 0, 2, {1.5f, 0, 0}, {2.25f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        collider->height = c.height;
        collider->bound = c.bound;
        collider->get_transform()->TransformSetLocalScale({c.scaleX, 1, 1});
        Vector3 p = c.in;
        collider->Collide(p, 0.25f);
        SCOPED_TRACE(c.what);
        ExpectNear(c.out, p);
    }
    ExpectNear({1, 1, 0}, SpringBoneCollider::Reflect({1, -1, 0}, {0, 1, 0}));
    collider->radius = -1;
    collider->height = -2;
    collider->OnValidate();
    EXPECT_EQ(0.0f, collider->radius);
    EXPECT_EQ(0.0f, collider->height);
}

// Ten-bone chains bent, pulled and pushed by a collider over frames of full
// and skipped steps, with a virtual end bone, free or held to the parents'
// Y planes with one bone twisted out of line; the bones' world poses after
// the last frame, as worked out bone by bone from the live transforms.
TEST_F(SpringBoneTest, TenBoneChainsKeepTheirWorkedOutPoses)
{
    struct Pose
    {
        Vector3 position;
        DazazEngine::Quaternion rotation;
    };
    struct Case
    {
        int32_t freezeAxis;
        float twist;
        Pose expected[10];
    };
    const Case cases[] = {
        {0,
         0.0f,
         {
             {{0.550000f, 0.000000f, 0.220000f}, {0.010616f, -0.038779f, -0.007467f, 0.999164f}},
             {{1.299775f, 0.138141f, 0.281270f}, {0.005072f, -0.031485f, 0.079139f, 0.996353f}},
             {{2.015191f, 0.404291f, 0.329696f}, {-0.003735f, -0.014864f, 0.163422f, 0.986437f}},
             {{2.676454f, 0.788166f, 0.348940f}, {-0.000158f, -0.025498f, 0.265863f, 0.963674f}},
             {{3.242594f, 1.301275f, 0.383656f}, {0.021676f, -0.063800f, 0.302305f, 0.950827f}},
             {{3.762760f, 1.852803f, 0.484875f}, {0.052365f, -0.107491f, 0.272993f, 0.954557f}},
             {{4.303776f, 2.362060f, 0.666421f}, {0.069011f, -0.134103f, 0.268881f, 0.951293f}},
             {{4.838842f, 2.858737f, 0.894488f}, {0.057599f, -0.141052f, 0.352481f, 0.923333f}},
             {{5.272561f, 3.446468f, 1.121338f}, {0.028267f, -0.140403f, 0.496495f, 0.856143f}},
             {{5.494518f, 4.153930f, 1.309045f}, {0.060341f, -0.218375f, 0.639607f, 0.734557f}},
         }},
        {2,
         20.0f,
         {
             {{0.550000f, 0.000000f, 0.220000f}, {0.010635f, -0.038849f, -0.028698f, 0.998776f}},
             {{1.304976f, 0.106105f, 0.281265f}, {0.021554f, -0.095581f, 0.040561f, 0.994362f}},
             {{2.026087f, 0.312880f, 0.430406f}, {-0.003752f, -0.038504f, 0.109893f, 0.993190f}},
             {{2.723048f, 0.623187f, 0.484764f}, {-0.008145f, -0.033826f, 0.178906f, 0.983251f}},
             {{3.370630f, 1.027842f, 0.528248f}, {-0.001239f, -0.052380f, 0.246343f, 0.967766f}},
             {{3.953987f, 1.517337f, 0.599597f}, {-0.035618f, 0.099612f, 0.245241f, 0.963673f}},
             {{4.526925f, 1.998089f, 0.439536f}, {-0.002684f, 0.056060f, 0.311364f, 0.948632f}},
             {{5.038133f, 2.561832f, 0.362985f}, {0.014377f, 0.035986f, 0.373763f, 0.926715f}},
             {{5.472886f, 3.190193f, 0.329054f}, {-0.009384f, 0.069321f, 0.438345f, 0.896081f}},
             {{5.809426f, 3.870736f, 0.236301f}, {-0.061887f, 0.164941f, 0.562674f, 0.807690f}},
         }},
    };
    for (const Case& c : cases)
    {
        SpringBoneChain* chain = AddTo<SpringBoneChain>("body");
        std::vector<Transform*> bones;
        Transform* parent = chain->get_transform();
        for (int b = 0; b < 10; ++b)
        {
            bones.push_back(Bone("bone", parent, {b == 0 ? 0.0f : 0.5f, b == 0 ? 0.0f : 0.1f, 0.0f}));
            bones.back()->TransformSetLocalRotation(DazazEngine::Quaternion::QuaternionAngleAxis(8.0f, {0, 0, 1}));
            parent = bones.back();
        }
        if (c.twist != 0.0f)
            bones[5]->TransformSetLocalRotation(DazazEngine::Quaternion::QuaternionAngleAxis(c.twist, {0, 1, 0}));
        chain->get_transform()->TransformSetLocalScale({1.5f, 1.5f, 1.5f});
        chain->root = bones[0];
        chain->endLength = 0.5f;
        chain->force = {0.0f, -0.02f, 0.01f};
        chain->radius = 0.1f;
        chain->elasticity = 0.2f;
        chain->stiffness = 0.3f;
        chain->freezeAxis = c.freezeAxis;
        chain->colliders = ro2ded::New<SpringBoneChain::Colliders>();
        chain->colliders->Add(MakeCollider({2.0f, -0.5f, 0.0f}, 0.8f));
        chain->SetupParticles();
        ASSERT_EQ(11, chain->particles->get_Count());
        for (int frame = 0; frame < 12; ++frame)
        {
            chain->InitTransforms();
            chain->get_transform()->TransformSetPosition({0.05f * float(frame), 0.0f, 0.02f * float(frame)});
            chain->UpdateParticlesFrame(frame % 4 == 3 ? 0.005f : 1.0f / 30.0f);
        }
        for (size_t b = 0; b < bones.size(); ++b)
        {
            SCOPED_TRACE(testing::Message() << "freeze axis " << c.freezeAxis << ", bone " << b);
            ExpectNear(c.expected[b].position, bones[b]->TransformGetPosition());
            const DazazEngine::Quaternion q = bones[b]->TransformGetRotation();
            EXPECT_NEAR(c.expected[b].rotation.x, q.x, 1e-4f);
            EXPECT_NEAR(c.expected[b].rotation.y, q.y, 1e-4f);
            EXPECT_NEAR(c.expected[b].rotation.z, q.z, 1e-4f);
            EXPECT_NEAR(c.expected[b].rotation.w, q.w, 1e-4f);
        }
        chain->particles->Clear(); // the bones go before the chain at tear-down
    }
}
} // namespace spring_bone_tests

namespace spring_bone_tests
{
// A bone with two children is not turned: each child is set from its pose.
TEST_F(SpringBoneTest, AForkedChainKeepsItsWorkedOutPoses)
{
    SpringBoneChain* chain = MakeChain();
    Transform* twig = Bone("twig", m_Mid, {0.5f, 0.5f, 0});
    Transform* tip = Bone("tip", m_Leaf, {1, 0, 0});
    chain->force = {0, -0.05f, 0.02f};
    chain->stiffness = 0.2f;
    chain->elasticity = 0.1f;
    chain->SetupParticles();
    ASSERT_EQ(5, chain->particles->get_Count());
    for (int frame = 0; frame < 10; ++frame)
    {
        chain->InitTransforms();
        chain->UpdateParticlesFrame(1.0f / 30);
    }
    struct Pose
    {
        Transform* bone;
        Vector3 position;
        DazazEngine::Quaternion rotation;
    };
    // The fork (mid) keeps the root's turn; the twig follows it.
    const Pose expected[] = {
        {m_Root, {0.000000f, 0.000000f, 0.000000f}, {0.000000f, -0.074555f, -0.186388f, 0.979643f}},
        {m_Mid, {0.919402f, -0.365187f, 0.146075f}, {0.000000f, -0.074555f, -0.186388f, 0.979643f}},
        {m_Leaf, {1.868721f, -0.657021f, 0.262808f}, {0.000000f, -0.087559f, -0.218898f, 0.971811f}},
        {twig, {1.580868f, -0.263148f, 0.374222f}, {0.000000f, -0.074555f, -0.186388f, 0.979643f}},
        {tip, {2.757555f, -1.082476f, 0.432991f}, {0.000000f, -0.087559f, -0.218898f, 0.971811f}},
    };
    for (const Pose& e : expected)
    {
        SCOPED_TRACE(e.bone->get_name()->ToUtf8());
        ExpectNear(e.position, e.bone->TransformGetPosition());
        const DazazEngine::Quaternion q = e.bone->TransformGetRotation();
        EXPECT_NEAR(e.rotation.x, q.x, 1e-4f);
        EXPECT_NEAR(e.rotation.y, q.y, 1e-4f);
        EXPECT_NEAR(e.rotation.z, q.z, 1e-4f);
        EXPECT_NEAR(e.rotation.w, q.w, 1e-4f);
    }
    chain->particles->Clear();
}
} // namespace spring_bone_tests

namespace spring_bone_tests
{
// Destroyed objects count as none: a destroyed root leaves the chain
// without particles, a destroyed reference object hands over to the main
// camera (here there is none, so the chain keeps simulating).
TEST_F(SpringBoneTest, DestroyedRootOrReferenceCountsAsNone)
{
    SpringBoneChain* chain = MakeChain();
    Transform* reference = Bone("reference", nullptr, {100, 0, 0});
    chain->distantDisable = true;
    chain->referenceObject = reference;
    chain->SetupParticles();
    chain->CheckDistance();
    EXPECT_TRUE(chain->distantDisabled);

    DazazEngine::Object::ObjectDestroyImmediate(reference->get_gameObject());
    chain->distantDisabled = false;
    chain->CheckDistance();
    EXPECT_FALSE(chain->distantDisabled);

    DazazEngine::Object::ObjectDestroyImmediate(m_Root->get_gameObject());
    chain->SetupParticles();
    EXPECT_EQ(0, chain->particles->get_Count());
    EXPECT_EQ(0, chain->UpdateParticlesFrame(0.1f));
}
// A capsule stretches along X, Y or Z only; a direction outside the three
// leaves both ends at the centre, so it collides as a sphere.
TEST_F(SpringBoneTest, ACapsuleDirectionOutsideTheAxesCollidesAsASphere)
{
    SpringBoneCollider* collider = MakeCollider({0, 0, 0}, 1);
    collider->height = 4;
    const struct
    {
        int32_t direction;
        Vector3 in, out;
    } cases[] = {
        {2, {0, 0, 1.5f}, {0, 0, 2.25f}}, {3, {0, 0, 1.5f}, {0, 0, 1.5f}},  {0, {1.5f, 0, 0}, {2.25f, 0, 0}},
        {-1, {1.5f, 0, 0}, {1.5f, 0, 0}}, {7, {0, 0.5f, 0}, {0, 1.25f, 0}},
    };
    for (const auto& c : cases)
    {
        collider->direction = c.direction;
        Vector3 p = c.in;
        collider->Collide(p, 0.25f);
        SCOPED_TRACE(c.direction);
        ExpectNear(c.out, p);
    }
}
} // namespace spring_bone_tests
