/*
 * Runs a physics library through its public interface and checks the outcome: bodies falling and
 * resting, contact filtering, pair bookkeeping, scene queries, joints, sleep events and cloth. The
 * fixture builds a foundation, a physics object, a scene and a material before each of its tests,
 * and tears them down in reverse while checking that the allocations balance. Tests add actors
 * with its helpers, advance time with Step, and then read poses, counts or recorded callbacks. The
 * filter shader is a plain function, so it shares state with the tests through two globals that
 * SetUp resets. The dispatcher runs submitted tasks on the calling thread, and the geometry tests
 * at file level need no fixture at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PxCloth.h"
#include "platform/physics/PxJoint.h"
#include "platform/physics/PxPhysics.h"

namespace physics_kit_tests
{
using namespace physx;

// Counts the blocks it has out.
class MallocAllocator : public PxAllocatorCallback
{
public:
    // aligned_alloc wants a size that is a multiple of the alignment, so the request is rounded up
    // to the next 16: 20 bytes become (20 + 15) / 16 * 16 = 32, while 32 stays 32.
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        return std::aligned_alloc(16, (size + 15) / 16 * 16);
    }
    // Each call lowers the count, whatever the pointer, so the balance in TearDown holds if every
    // call here answers one allocate. Memory from aligned_alloc is given back with free.
    void deallocate(void* ptr) override
    {
        --live;
        std::free(ptr);
    }
    // Signed, so that more releases than allocations show up as a negative number. It is a plain
    // int, with no protection for calls from several threads at once.
    int live = 0;
};

// Keeps the reports in order of arrival, so tests can check both how many there were and what the
// first one said.
class RecordingErrors : public PxErrorCallback
{
public:
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        // The text is copied into a std::string, so a report stays readable however long the
        // caller's buffer lives.
        reports.push_back({code, message});
    }
    struct Report
    {
        PxErrorCode::Enum code;
        std::string message;
    };
    std::vector<Report> reports;
};

// What the shader saw, and what it answers.
struct ShaderCall
{
    PxFilterObjectAttributes attributes0, attributes1;
    PxFilterData data0, data1;
};
// Global because the shader is handed over as a bare function pointer and has no object to store
// into. It grows by one entry per shader run until the next SetUp.
std::vector<ShaderCall> gShaderCalls;
// Bits of word0 that make the shader suppress a pair. Zero suppresses nothing, since any value
// masked with 0 is 0.
PxU32 gSuppressWord0Bit = 0;

PxFilterFlags RecordingShader(PxFilterObjectAttributes attributes0, PxFilterData data0,
                              PxFilterObjectAttributes attributes1, PxFilterData data1, PxPairFlags& pairFlags,
                              const void*, PxU32)
{
    // Recorded before the decision, so suppressed pairs count as shader calls too; tests rely on
    // that to tell a suppressed pair from one that was never found.
    gShaderCalls.push_back({attributes0, attributes1, data0, data1});
    // One carrier of the bit is enough: with the bit at 0x100, words 0x101 and 1 combine to 0x101,
    // which still has 0x100 set. The pair flags are left untouched on this path.
    if (((data0.word0 | data1.word0) & gSuppressWord0Bit) != 0)
        return PxFilterFlag::eSUPPRESS;
    pairFlags = PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    return PxFilterFlag::eDEFAULT;
}

// Owns everything a test shares. The allocator, error recorder and dispatcher are members, so they
// outlive the library objects that TearDown releases.
class PhysicsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals survive from one test to the next in the same process, so what an earlier
        // test left there must go before the new scene makes its first shader call.
        gShaderCalls.clear();
        gSuppressWord0Bit = 0;
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        // A fatal failure in SetUp skips the test body, but TearDown still runs. That is why
        // TearDown checks the pointers for null.
        ASSERT_NE(nullptr, foundation);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        ASSERT_NE(nullptr, physics);
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = &RecordingShader;
        desc.cpuDispatcher = &inlineDispatcher;
        scene = physics->createScene(desc);
        ASSERT_NE(nullptr, scene);
        // Static and dynamic friction of 0.6 and no restitution: bodies do not bounce, which lets
        // the tests expect a resting height after a fixed number of steps.
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
    }
    void TearDown() override
    {
        // Actors left in the scene go with the physics object.
        if (physics != nullptr)
            physics->release();
        // Read after the physics object is gone and while the foundation still stands, so a
        // nonzero count means that something made through the physics object kept its memory. A
        // test that creates further objects is held to the same balance.
        EXPECT_EQ(0, allocator.live);
        if (foundation != nullptr)
            foundation->release();
    }

    // The extents are half sizes: (0.5, 0.5, 0.5) at the origin is a unit cube whose top face lies
    // at y = 0.5. The default word0 of 1 does not contain the 0x100 bit that the suppression tests
    // use.
    PxRigidStatic* AddStaticBox(const PxTransform& pose, const PxVec3& halfExtents,
                                const PxFilterData& data = PxFilterData(1, 0, 1, 0))
    {
        PxRigidStatic* actor = physics->createRigidStatic(pose);
        PxShape* shape = actor->createShape(PxBoxGeometry(halfExtents), &material, 1);
        // Set before the actor joins the scene, so the first shader run for any pair already sees
        // these words.
        shape->setSimulationFilterData(data);
        scene->addActor(*actor);
        return actor;
    }
    // Makes a cube with sides of 1. The moment of inertia of such a solid cube with mass 1 is (1 +
    // 1) / 12 = 1/6 about each axis through its centre. The default word2 of 2 differs from the
    // static box's 1, while word0 is 1 for both.
    PxRigidDynamic* AddDynamicBox(const PxVec3& position, const PxFilterData& data = PxFilterData(1, 0, 2, 0))
    {
        PxRigidDynamic* actor = physics->createRigidDynamic(PxTransform(position));
        PxShape* shape = actor->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1);
        shape->setSimulationFilterData(data);
        // A unit cube of mass 1.
        actor->setMassSpaceInertiaTensor(PxVec3(1 / 6.0f, 1 / 6.0f, 1 / 6.0f));
        scene->addActor(*actor);
        return actor;
    }
    // Each step is 0.02 s, so Step(50) is one simulated second. The results have to be fetched
    // before the next simulate call; passing true waits for them.
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(0.02f);
            scene->fetchResults(true);
        }
    }

    // Runs a task inside the call that submits it, so tests see its effects as soon as that call
    // returns and need no waiting or locking.
    struct InlineDispatcher : PxCpuDispatcher
    {
        void submitTask(PxBaseTask& task) override
        {
            ++submitted;
            task.run();
            // Comes after run: releasing a task is what lets go of its continuation, which must
            // not start before the work is done.
            task.release();
        }
        // No worker threads stand behind this dispatcher.
        PxU32 getWorkerCount() const override { return 0; }
        // Lets a test check how many tasks went through the dispatcher.
        int submitted = 0;
    } inlineDispatcher;
    MallocAllocator allocator;
    RecordingErrors errors;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    // TearDown does not release the scene itself. A test that releases it early sets this to null.
    PxScene* scene = nullptr;
    PxMaterial* material = nullptr;
};

// The static top is at 0.5 and the box's half height is 0.5, so it must settle with its centre at
// 1.0. Falling the 1 m gap takes about 0.45 s, and 150 steps give it 3 s to land and calm down.
TEST_F(PhysicsKitTest, DroppedBoxComesToRestOnItsFaceAndSleeps)
{
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    // Its bottom face 1 m above the static box's top face.
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 2.0f, 0));
    Step(150);
    const PxTransform pose = box->getGlobalPose();
    EXPECT_NEAR(1.0f, pose.p.y, 0.01f);
    EXPECT_NEAR(0.0f, pose.p.x, 0.01f);
    // Still face down: the local Y axis points up.
    EXPECT_NEAR(1.0f, pose.q.rotate(PxVec3(0, 1, 0)).y, 1e-3f);
    EXPECT_LT(box->getLinearVelocity().magnitude(), 0.1f);
    int steps = 0;
    // The cap of 100 extra steps, 2 s, turns a body that stays awake into a failed check below
    // instead of an endless loop.
    while (!box->isSleeping() && steps < 100)
    {
        Step(1);
        ++steps;
    }
    EXPECT_TRUE(box->isSleeping());
    // Falling asleep must not take an actor out of the scene's counts: both are still listed, and
    // one of them is dynamic.
    EXPECT_EQ(2u, scene->getNbActors(PxActorTypeFlag::eRIGID_STATIC | PxActorTypeFlag::eRIGID_DYNAMIC));
    EXPECT_EQ(1u, scene->getNbActors(PxActorTypeFlag::eRIGID_DYNAMIC));
}

// A pile of boxes tumbling onto a floor steps the same whether each box's
// one shape is the actor's own (at the actor's origin) or sits in a compound
// (the same origin, written with the other sign of the unit quaternion).
TEST_F(PhysicsKitTest, APileStepsTheSameWithItsBoxesDirectOrInACompound)
{
    // Builds a scene of its own for each run, so both runs start from the same state and the
    // shape's local rotation is their one difference. Returns the final poses in the order the
    // boxes were created.
    auto pile = [&](const PxQuat& rotation)
    {
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = &RecordingShader;
        desc.cpuDispatcher = &inlineDispatcher;
        PxScene* pileScene = physics->createScene(desc);
        auto add = [&](PxRigidActor* actor, const PxVec3& halfExtents)
        {
            PxShape* shape = actor->createShape(PxBoxGeometry(halfExtents), &material, 1);
            // A quaternion and its negation describe the same rotation, so (0, 0, 0, -1) leaves
            // the shape where it was while no longer comparing equal to the identity.
            shape->setLocalPose(PxTransform(PxVec3(0, 0, 0), rotation));
            pileScene->addActor(*actor);
        };
        // Half a metre thick on each side of y = -0.5, so the floor's top is at y = 0 and the
        // lowest layer, centred at 0.5, starts out touching it.
        add(physics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0))), PxVec3(20, 0.5f, 20));
        std::vector<PxRigidDynamic*> boxes;
        for (int i = 0; i < 27; ++i)
        {
            // Three layers of 3 x 3. Box 13 is in layer 1 at place 4, so its shift is 0.3 and it
            // starts at x = 1.2 * 1 + 0.3 = 1.5, y = 0.5 + 1.1 = 1.6, z = 1.5.
            const int layer = i / 9, inLayer = i % 9;
            // Moves the middle layer sideways, so its boxes do not sit squarely on those below and
            // the pile has a reason to topple.
            const float shift = 0.3f * (layer % 2);
            boxes.push_back(physics->createRigidDynamic(
                PxTransform(PxVec3(1.2f * (inLayer % 3) + shift, 0.5f + 1.1f * layer, 1.2f * (inLayer / 3) + shift))));
            boxes.back()->setMassSpaceInertiaTensor(PxVec3(1 / 6.0f, 1 / 6.0f, 1 / 6.0f));
            add(boxes.back(), PxVec3(0.5f, 0.5f, 0.5f));
        }
        for (int step = 0; step < 120; ++step)
        {
            pileScene->simulate(0.02f);
            pileScene->fetchResults(true);
        }
        // The poses are copied out as values before the scene is released, so the comparison does
        // not depend on it.
        std::vector<PxTransform> poses;
        for (PxRigidDynamic* box : boxes)
            poses.push_back(box->getGlobalPose());
        pileScene->release();
        return poses;
    };
    const std::vector<PxTransform> direct = pile(PxQuat(0, 0, 0, 1));
    const std::vector<PxTransform> compound = pile(PxQuat(0, 0, 0, -1));
    ASSERT_EQ(direct.size(), compound.size());
    // The largest sideways drift of any box. Without it, two piles that both stood still would
    // pass as equal.
    float moved = 0;
    for (size_t i = 0; i < direct.size(); ++i)
    {
        // Exact equality on purpose: both runs must go through the same arithmetic, and a
        // difference in the last bit would show that they took different paths.
        EXPECT_EQ(compound[i].p, direct[i].p) << "box " << i;
        const PxQuat& a = compound[i].q;
        const PxQuat& b = direct[i].q;
        // The absolute value of the dot product is 1 for equal unit quaternions and for opposite
        // ones, so the sign a quaternion is stored with does not matter.
        EXPECT_NEAR(1.0f, std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1e-6f) << "box " << i;
        // Subtracts the x at which the box was created. For box 13 that is 1.2 * (4 % 3) + 0.3 *
        // (1 % 2) = 1.5, so this formula must stay in step with the one in the lambda.
        moved = std::max(moved, std::abs(direct[i].p.x - (1.2f * (i % 9 % 3) + 0.3f * (i / 9 % 2))));
    }
    // It did tumble: some box left its column.
    EXPECT_GT(moved, 0.005f);
}

// Single-shape actors against each other and against an actor whose one
// shape is set off from its origin (which keeps a compound): each lands on
// what is below it.
TEST_F(PhysicsKitTest, SingleShapeActorsLandOnEachOtherAndOnAShapeSetOffFromItsActor)
{
    PxRigidStatic* ledge = physics->createRigidStatic(PxTransform(PxVec3(3, 0, 0)));
    PxShape* raised = ledge->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1);
    raised->setSimulationFilterData(PxFilterData(1, 0, 1, 0));
    // Lifts the shape 1 above the actor's origin, so it spans y = 0.5 to 1.5. A box resting on it
    // has its centre at 2.0; if the offset were ignored it would settle at 1.0.
    raised->setLocalPose(PxTransform(PxVec3(0, 1, 0)));
    scene->addActor(*ledge);
    AddStaticBox(PxTransform(PxVec3(-4, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* onLedge = AddDynamicBox(PxVec3(3, 3.0f, 0));
    PxRigidDynamic* onBox = AddDynamicBox(PxVec3(-4, 2.0f, 0));
    // Starts above the second box and lands on that moving body, not on a static one. The box's
    // top comes to rest at 1.5, so a ball of radius 0.25 settles at 1.75.
    PxRigidDynamic* ball = physics->createRigidDynamic(PxTransform(PxVec3(-4, 3.5f, 0)));
    ball->createShape(PxSphereGeometry(0.25f), &material, 1)->setSimulationFilterData(PxFilterData(1, 0, 2, 0));
    // A solid sphere has 2/5 of mass times radius squared: 0.4 * 1 * 0.0625 = 0.025.
    ball->setMassSpaceInertiaTensor(PxVec3(0.025f, 0.025f, 0.025f));
    scene->addActor(*ball);
    Step(150);
    EXPECT_NEAR(2.0f, onLedge->getGlobalPose().p.y, 0.01f);
    EXPECT_NEAR(3.0f, onLedge->getGlobalPose().p.x, 0.01f);
    EXPECT_NEAR(1.0f, onBox->getGlobalPose().p.y, 0.01f);
    EXPECT_NEAR(1.75f, ball->getGlobalPose().p.y, 0.02f);
}

// Twice the touching pairs that a scene's collision pools hold (128): the
// pairs beyond them get manifolds and algorithms of their own and hold as well.
TEST_F(PhysicsKitTest, BoxesBeyondThePooledPairsAllComeToRest)
{
    // Wide enough for the whole grid: the boxes stand from -30 to 30 on both axes, and the floor
    // reaches from -40 to 40.
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(40.0f, 0.5f, 40.0f));
    const int side = 16;
    std::vector<PxRigidDynamic*> boxes;
    // With 4 between centres and boxes 1 wide, neighbours stay 3 apart, so each box touches the
    // floor alone. That makes 16 * 16 = 256 touching pairs.
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            boxes.push_back(AddDynamicBox(PxVec3(-30.0f + 4.0f * x, 2.0f, -30.0f + 4.0f * z)));
    Step(150);
    int resting = 0;
    // Counted instead of checked one by one, so a failure reports a single number and not hundreds
    // of lines.
    for (PxRigidDynamic* box : boxes)
        resting += std::abs(box->getGlobalPose().p.y - 1.0f) < 0.01f ? 1 : 0;
    EXPECT_EQ(side * side, resting);
}

// The two boxes start 0.02 apart, near enough for the pair to reach the shader in a single step.
// All eight words differ, so a dropped or swapped word cannot go unnoticed.
TEST_F(PhysicsKitTest, FilterShaderSeesAllFourWordsAndTheActorKinds)
{
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f), PxFilterData(0x11, 0x22, 0x1, 0x44));
    AddDynamicBox(PxVec3(0, 1.02f, 0), PxFilterData(0x55, 0x66, 0x2, 0x88));
    Step(1);
    // Fatal, because the next line reads the first element.
    ASSERT_FALSE(gShaderCalls.empty());
    const ShaderCall& call = gShaderCalls[0];
    // The test does not assume which actor of the pair comes first. It finds the static one by its
    // attributes and sorts the filter data to match.
    const bool staticFirst = call.attributes0 == PxFilterObjectType::eRIGID_STATIC;
    const PxFilterData& staticData = staticFirst ? call.data0 : call.data1;
    const PxFilterData& dynamicData = staticFirst ? call.data1 : call.data0;
    EXPECT_EQ(PxFilterData(0x11, 0x22, 0x1, 0x44), staticData);
    EXPECT_EQ(PxFilterData(0x55, 0x66, 0x2, 0x88), dynamicData);
    EXPECT_EQ(PxFilterObjectType::eRIGID_DYNAMIC, staticFirst ? call.attributes1 : call.attributes0);
}

TEST_F(PhysicsKitTest, SuppressedPairLetsTheBoxFallThrough)
{
    gSuppressWord0Bit = 0x100;
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 2.0f, 0), PxFilterData(0x101, 0, 2, 0));
    // Two seconds of free fall cover about 19.6 m, so an unhindered box is far below -2, while one
    // that was stopped would sit at 1.0.
    Step(100);
    EXPECT_LT(box->getGlobalPose().p.y, -2.0f);
    // Shows that the pair was found and turned down by the shader. An empty list would mean that
    // the box fell for some other reason.
    EXPECT_FALSE(gShaderCalls.empty());
}

// The box starts in its resting position, so the pair exists from the beginning and any later
// shader call has to come from the rewritten filter data.
TEST_F(PhysicsKitTest, RewrittenFilterDataRunsTheShaderAgain)
{
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 1.0f, 0));
    Step(30);
    // The baseline for the two comparisons below: the count must stay equal right after the
    // rewrite and must have grown one step later.
    const size_t before = gShaderCalls.size();
    ASSERT_GT(before, 0u);
    PxShape* shape = nullptr;
    ASSERT_EQ(1u, box->getShapes(&shape, 1));
    // From now on the pair is suppressed: the resting box starts to fall.
    gSuppressWord0Bit = 0x100;
    shape->setSimulationFilterData(PxFilterData(0x101, 0, 2, 0));
    // The shader runs again at the next step, not at the rewrite.
    EXPECT_EQ(before, gShaderCalls.size());
    // After 0.6 s at rest the body may have gone to sleep, and a sleeping body would not start to
    // fall even without its support.
    box->wakeUp();
    Step(1);
    EXPECT_GT(gShaderCalls.size(), before);
    // Together with the step before, about one second of falling: some 5 m down from y = 1, well
    // past the zero that the check asks for.
    Step(50);
    EXPECT_LT(box->getGlobalPose().p.y, 0.0f);
}

TEST_F(PhysicsKitTest, RefilteringSeesWhatChangedBetweenTheRewriteAndTheStep)
{
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    // The box carries the 0x100 bit from the start, but the global mask is still 0, so the first
    // shader run lets the pair collide.
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 1.0f, 0), PxFilterData(0x101, 0, 2, 0));
    Step(30);
    PxShape* shape = nullptr;
    ASSERT_EQ(1u, box->getShapes(&shape, 1));
    // The data is written back unchanged first; what the shader decides on
    // changes only afterwards (an ignore list updated after the rewrite).
    shape->setSimulationFilterData(shape->getSimulationFilterData());
    // A second rewrite before any step, so two requests to filter the same shape again are waiting
    // at once.
    shape->setSimulationFilterData(shape->getSimulationFilterData());
    // Changed after both rewrites. The box can fall only if the shader reads the mask during the
    // step; an answer worked out at the rewrite would have kept the pair solid.
    gSuppressWord0Bit = 0x100;
    box->wakeUp();
    Step(50);
    EXPECT_LT(box->getGlobalPose().p.y, 0.0f);
    // A ray still finds the static box and the falling one between steps.
    PxRaycastBuffer hit;
    // The ray covers y = 5 down to -5. The static box's top at 0.5 is still in its way, so the
    // refiltering must not have dropped that shape from the queries.
    EXPECT_TRUE(scene->raycast(PxVec3(0, 5, 0), PxVec3(0, -1, 0), 10.0f, hit));
}

// Rewriting the filter data leaves work for the next step, and the actor is released before that
// step comes. The two steps afterwards must not touch the shape that is gone.
TEST_F(PhysicsKitTest, RemovedActorWithAPendingRefilterLeavesTheStepAlone)
{
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 1.0f, 0));
    Step(5);
    PxShape* shape = nullptr;
    ASSERT_EQ(1u, box->getShapes(&shape, 1));
    shape->setSimulationFilterData(shape->getSimulationFilterData());
    box->release();
    Step(2);
    EXPECT_EQ(0u, scene->getNbActors(PxActorTypeFlag::eRIGID_DYNAMIC));
}

// The scene keeps a record for each pair its broad phase holds, and for no
// longer: however a pair ends, its record goes with it.
TEST_F(PhysicsKitTest, APairsRecordGoesWhenThePairEnds)
{
    // One way for a pair to end. The callback gets both actors and the body's shape, and must
    // leave the scene holding no pair when it returns.
    struct Case
    {
        const char* name;
        std::function<void(PxRigidStatic*, PxRigidDynamic*, PxShape*)> end;
    };
    const Case cases[] = {
        {"the body is moved away",
         [&](PxRigidStatic*, PxRigidDynamic* box, PxShape*)
         {
             box->setGlobalPose(PxTransform(PxVec3(50, 1, 0)));
             // Moving the body does not end the pair by itself; the steps let the broad phase
             // notice that the bounds have parted. The cases that remove, release or detach
             // something take no step, so there the record must go during the call.
             Step(3);
         }},
        {"the body falls past the floor",
         [&](PxRigidStatic*, PxRigidDynamic*, PxShape* shape)
         {
             gSuppressWord0Bit = 0x100;
             shape->setSimulationFilterData(PxFilterData(0x101, 0, 2, 0));
             // Suppressing the pair just lets the body through. The record is expected to go once
             // the body has fallen clear of the floor, and 60 steps give it 1.2 s, about 7 m.
             Step(60);
         }},
        {"the body leaves the scene", [&](PxRigidStatic*, PxRigidDynamic* box, PxShape*) { scene->removeActor(*box); }},
        {"the body is released", [&](PxRigidStatic*, PxRigidDynamic* box, PxShape*) { box->release(); }},
        {"the body's shape is detached",
         [&](PxRigidStatic*, PxRigidDynamic* box, PxShape* shape) { box->detachShape(*shape); }},
        {"the floor is released", [&](PxRigidStatic* floor, PxRigidDynamic*, PxShape*) { floor->release(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The falling case leaves the mask at 0x100, so it is reset for every case. The test
        // shares one scene, and SetUp runs once for all of them.
        gSuppressWord0Bit = 0;
        PxRigidStatic* floor = AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
        PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 1.0f, 0));
        PxShape* shape = nullptr;
        ASSERT_EQ(1u, box->getShapes(&shape, 1));
        Step(2);
        // Without exactly one pair to begin with, a count of zero after the callback would prove
        // nothing.
        ASSERT_EQ(1u, scene->getNbPairs());
        c.end(floor, box, shape);
        EXPECT_EQ(0u, scene->getNbPairs());
        // Two places are enough, since each round adds two actors. Those a case has already
        // released or removed are not listed, so the loop does not release them again.
        PxActor* left[2];
        const PxU32 count = scene->getActors(PxActorTypeFlag::eRIGID_STATIC | PxActorTypeFlag::eRIGID_DYNAMIC, left, 2);
        for (PxU32 i = 0; i < count; ++i)
            left[i]->release();
    }
}

// A body crossing a row of a thousand boxes keeps records of the few it
// overlaps at each step, not of all it ever met.
TEST_F(PhysicsKitTest, PairRecordsFollowThePairsOfNowNotThoseOfThePast)
{
    // The boxes are 1 wide and 2 apart, which leaves gaps of 1. The moving body hangs with its
    // underside at 0.4, so it overlaps the top of the one box below it by 0.1.
    constexpr int kRow = 1000;
    for (int i = 0; i < kRow; ++i)
        AddStaticBox(PxTransform(PxVec3(2.0f * i, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 0.9f, 0), PxFilterData(1, 0, 2, 0));
    // Without gravity the body stays at the height it is placed at, however long the walk along
    // the row.
    box->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    PxU32 most = 0;
    for (int i = 0; i < kRow; ++i)
    {
        box->setGlobalPose(PxTransform(PxVec3(2.0f * i, 0.9f, 0)));
        // Contact with the overlapped box can push the body away, so the speed left from the last
        // step is cleared before the next one.
        box->setLinearVelocity(PxVec3(0, 0, 0));
        Step(1);
        most = std::max(most, scene->getNbPairs());
    }
    // Guards the upper bounds: a scene that found no pairs at all would meet those too.
    EXPECT_GE(most, 1u);
    EXPECT_LE(most, 4u);
    EXPECT_LE(scene->getNbPairs(), 4u);
}

// Answers as RecordingShader does for a pair it lets through, but stores nothing, so a test with a
// huge number of pairs does not fill the global list.
PxFilterFlags SolvingShader(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData,
                            PxPairFlags& pairFlags, const void*, PxU32)
{
    pairFlags = PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    return PxFilterFlag::eDEFAULT;
}

// Bodies heaped on one spot pair with the square of their count: the scene
// keeps at most its bound of pairs, in proportion to its actors, says so
// once for the steps that refuse pairs, and goes on stepping.
TEST_F(PhysicsKitTest, BodiesHeapedOnOneSpotKeepPairsInProportionToTheirCountAndSaySoOnce)
{
    // Compared word for word with the report. The numbers in it stand for the scene's two pair
    // constants, so changing either constant or the wording means changing this text as well.
    const char* const kLine = "PxScene::simulate: the bodies overlap in more pairs than the scene holds (32 for each "
                              "actor, at least 16384 in all); the pairs past that are not simulated until others end";
    PxSceneDesc desc(physics->getTolerancesScale());
    desc.gravity = PxVec3(0, -9.81f, 0);
    desc.filterShader = &SolvingShader;
    desc.cpuDispatcher = &inlineDispatcher;
    PxScene* heap = physics->createScene(desc);
    // 700 bodies have 244,650 pairs among them.
    constexpr PxU32 kBodies = 700;
    PxRigidStatic* floor = physics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
    floor->createShape(PxBoxGeometry(50, 0.5f, 50), &material, 1);
    heap->addActor(*floor);
    for (PxU32 i = 0; i < kBodies; ++i)
    {
        // All bodies share one position, so each overlaps every other one and the floor: 700 * 699
        // / 2 = 244,650 pairs, plus 700 with the floor.
        PxRigidDynamic* body = physics->createRigidDynamic(PxTransform(PxVec3(0, 0.5f, 0)));
        body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1);
        heap->addActor(*body);
    }
    // One more than the bodies, because the floor counts as an actor. With 32 pairs per actor this
    // gives 32 * 701 = 22,432.
    const PxU32 bound = PxScene::kPairsPerActor * (kBodies + 1);
    // The minimum of 16,384 must be the smaller of the two, otherwise the test would measure that
    // fixed minimum and not the share per actor.
    ASSERT_GT(bound, PxScene::kMinPairBound);
    // Checked before the first step: adding the actors already creates the pairs, and the bound
    // holds then too.
    EXPECT_EQ(bound, heap->getNbPairs());
    // Counts the reports with exactly this text, so other messages do not disturb the result.
    auto said = [&]
    {
        return std::count_if(errors.reports.begin(), errors.reports.end(),
                             [&](const auto& r) { return r.message == kLine; });
    };
    for (int step = 0; step < 3; ++step)
    {
        heap->simulate(0.02f);
        heap->fetchResults(true);
        EXPECT_LE(heap->getNbPairs(), bound);
    }
    // Three steps run over the bound in a row, yet the message may appear just once.
    EXPECT_EQ(1, said());
    heap->release();
}

// Records the hits the query filter sees and hides one actor.
struct HidingFilter : PxQueryFilterCallback
{
    // Runs before the exact test against the shape, so the count covers candidates, including
    // those that are hidden or would turn out to be missed.
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor* actor, PxHitFlags&) override
    {
        ++preCalls;
        return actor == hidden ? PxQueryHitType::eNONE : PxQueryHitType::eBLOCK;
    }
    // Runs for hits that came through both the pre-filter and the exact test, so the difference
    // between the two counters shows what was dropped on the way.
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override
    {
        ++postCalls;
        return PxQueryHitType::eBLOCK;
    }
    // Null hides nothing, since no actor that is hit compares equal to it.
    const PxRigidActor* hidden = nullptr;
    int preCalls = 0, postCalls = 0;
};

TEST_F(PhysicsKitTest, RayStraightDownHitsARotatedBoxAtTheExactDistance)
{
    // Local X along world Y: the top face is 1 above the centre.
    const PxQuat aboutZ(0, 0, 0.70710677f, 0.70710677f);
    // The quaternion turns the box 90 degrees, so its half extent of 1.0 points up and its top is
    // at y = 2 + 1 = 3. A ray from y = 10 meets it after 7; with the rotation ignored, the
    // distance would be 7.75.
    PxRigidStatic* high = AddStaticBox(PxTransform(PxVec3(1, 2, 3), aboutZ), PxVec3(1.0f, 0.25f, 0.5f));
    // Straight below the first box with its top at -4.5, so a ray that passes the first one hits
    // this after 14.5.
    PxRigidStatic* low = AddStaticBox(PxTransform(PxVec3(1, -5, 3)), PxVec3(0.5f, 0.5f, 0.5f));

    PxRaycastBuffer hit;
    ASSERT_TRUE(scene->raycast(PxVec3(1, 10, 3), PxVec3(0, -1, 0), 100.0f, hit));
    ASSERT_TRUE(hit.hasBlock);
    EXPECT_EQ(high, hit.block.actor);
    EXPECT_FLOAT_EQ(7.0f, hit.block.distance);
    EXPECT_NEAR(0.0f, hit.block.normal.x, 1e-6f);
    EXPECT_NEAR(1.0f, hit.block.normal.y, 1e-6f);
    EXPECT_NEAR(0.0f, hit.block.normal.z, 1e-6f);
    EXPECT_NEAR(3.0f, hit.block.position.y, 1e-5f);

    // Too short, aside, or pre-filtered away: the next box or nothing.
    EXPECT_FALSE(scene->raycast(PxVec3(1, 10, 3), PxVec3(0, -1, 0), 6.9f, hit));
    // At x = 3 the ray passes both boxes by: the turned one reaches from 0.75 to 1.25, the lower
    // one from 0.5 to 1.5.
    EXPECT_FALSE(scene->raycast(PxVec3(3, 10, 3), PxVec3(0, -1, 0), 100.0f, hit));
    HidingFilter filter;
    filter.hidden = high;
    ASSERT_TRUE(scene->raycast(
        PxVec3(1, 10, 3), PxVec3(0, -1, 0), 100.0f, hit, PxHitFlag::eDEFAULT,
        PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER), &filter));
    EXPECT_EQ(low, hit.block.actor);
    EXPECT_FLOAT_EQ(14.5f, hit.block.distance);
    // Both boxes were offered to the filter, but the hidden one was turned away there, so a single
    // hit was left for the post-filter.
    EXPECT_EQ(2, filter.preCalls);
    EXPECT_EQ(1, filter.postCalls);
    // Static actors left out of the query.
    EXPECT_FALSE(scene->raycast(PxVec3(1, 10, 3), PxVec3(0, -1, 0), 100.0f, hit, PxHitFlag::eDEFAULT,
                                PxQueryFilterData(PxQueryFlag::eDYNAMIC)));
}

// Keeps every batch of touches it is handed.
struct TouchCollector : PxRaycastBufferN<2>
{
    // Called when the two places for touches are full. Returning true lets the query go on and
    // reuse them; false would end it early.
    bool processTouches(const PxRaycastHit* buffer, PxU32 nbHits) override
    {
        batches.push_back(nbHits);
        return true;
    }
    std::vector<PxU32> batches;
};

// The box tops lie at 0.5, -2.5, -5.5, -8.5 and -11.5, so a ray from y = 10 meets them at 9.5,
// 12.5, 15.5, 18.5 and 21.5. Both of the last two pass the limit of 17 in the post-filter, and the
// nearer must win as the block.
TEST_F(PhysicsKitTest, TouchesArriveInBatchesCloserThanTheBlock)
{
    for (int i = 0; i < 5; ++i)
        AddStaticBox(PxTransform(PxVec3(0, static_cast<float>(-3 * i), 0)), PxVec3(0.5f, 0.5f, 0.5f));
    struct TouchAll : PxQueryFilterCallback
    {
        PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor*, PxHitFlags&) override
        {
            return PxQueryHitType::eTOUCH;
        }
        PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
        {
            // The fourth box blocks.
            return static_cast<const PxLocationHit&>(hit).distance > 17.0f ? PxQueryHitType::eBLOCK
                                                                           : PxQueryHitType::eTOUCH;
        }
    } filter;
    TouchCollector collector;
    ASSERT_TRUE(scene->raycast(
        PxVec3(0, 10, 0), PxVec3(0, -1, 0), 100.0f, collector, PxHitFlag::eDEFAULT,
        PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER), &filter));
    ASSERT_TRUE(collector.hasBlock);
    EXPECT_FLOAT_EQ(9.5f + 9.0f, collector.block.distance);
    // Of the three touches in front of the block, the first two fill the buffer and are handed
    // over as one batch.
    EXPECT_EQ(std::vector<PxU32>{2}, collector.batches);
    ASSERT_EQ(1u, collector.nbTouches);
    // The third touch does not fill the buffer again, so it stays there for the caller to read
    // once the query returns.
    EXPECT_FLOAT_EQ(9.5f + 6.0f, collector.touches[0].distance);
}

// A task runs when its last reference is dropped. The test holds one of its own across simulate,
// so it decides when the task may run.
TEST_F(PhysicsKitTest, CompletionTaskRunsThroughTheDispatcherAfterTheStep)
{
    struct Completion : PxLightCpuTask
    {
        void run() override { ++runs; }
        const char* getName() const override { return "Completion"; }
        int runs = 0;
    } completion;
    AddDynamicBox(PxVec3(0, 5, 0));
    // Gives the task its first reference, which belongs to the test, and no follow-up task. This
    // has to come before simulate receives the task.
    completion.setContinuation(*scene->getTaskManager(), nullptr);
    scene->simulate(0.02f, &completion);
    // The step has been started, but the test's own reference still keeps the task waiting.
    EXPECT_EQ(0, completion.runs);
    // Drops the last reference. The dispatcher works inline, so the task has finished when this
    // call returns, while the local object it lives in still exists.
    completion.removeReference();
    EXPECT_EQ(1, completion.runs);
    // Counts every submission since SetUp, so the step itself must not have sent any task through
    // the dispatcher.
    EXPECT_EQ(1, inlineDispatcher.submitted);
    EXPECT_TRUE(scene->fetchResults(true));
}

TEST_F(PhysicsKitTest, InvalidArgumentsAreReportedThroughTheErrorCallback)
{
    PxRigidStatic* actor = physics->createRigidStatic(PxTransform());
    // A radius of zero is refused: the caller gets null and the callback receives one report.
    EXPECT_EQ(nullptr, actor->createShape(PxSphereGeometry(0.0f), &material, 1));
    ASSERT_EQ(1u, errors.reports.size());
    EXPECT_EQ(PxErrorCode::eINVALID_PARAMETER, errors.reports[0].code);
    // Codes outside the error level are not passed on.
    foundation->setErrorLevel(~static_cast<PxU32>(PxErrorCode::eINVALID_PARAMETER));
    // A negative half extent is refused in the same way. With its code masked out, the null result
    // is the one sign of failure, and the report count stays at 1.
    EXPECT_EQ(nullptr, actor->createShape(PxBoxGeometry(1, -1, 1), &material, 1));
    EXPECT_EQ(1u, errors.reports.size());
    // The actor was not added to any scene, so the test releases it by hand.
    actor->release();
    // One foundation at a time.
    RecordingErrors other;
    // The fixture's foundation is still alive, so the second one is refused. The complaint goes to
    // the callback passed with this call, not to the one already in use.
    EXPECT_EQ(nullptr, PxCreateFoundation(PX_PHYSICS_VERSION, allocator, other));
    EXPECT_EQ(1u, other.reports.size());
}

TEST(PhysicsKitGeometryTest, CapsuleLiesAlongLocalX)
{
    const PxCapsuleGeometry capsule(0.5f, 1.0f);
    // The capsule reaches half height plus radius, 1 + 0.5 = 1.5, to either side of x = 1. The
    // last argument scales the bounds, and 1.0 leaves them at their exact size.
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(capsule, PxTransform(PxVec3(1, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(-0.5f, bounds.minimum.x);
    EXPECT_FLOAT_EQ(2.5f, bounds.maximum.x);
    EXPECT_FLOAT_EQ(0.5f, bounds.maximum.y);
    PxRaycastHit hit;
    // Onto the end cap along X, and onto the side from above.
    ASSERT_EQ(1u, PxGeometryQuery::raycast(PxVec3(-5, 0, 0), PxVec3(1, 0, 0), capsule, PxTransform(), 10.0f,
                                           PxHitFlag::eDEFAULT, 1, &hit));
    // The tip of the cap is at x = -1.5, which is 3.5 from the ray's start at -5.
    EXPECT_FLOAT_EQ(3.5f, hit.distance);
    EXPECT_FLOAT_EQ(-1.0f, hit.normal.x);
    ASSERT_EQ(1u, PxGeometryQuery::raycast(PxVec3(0.7f, 5, 0), PxVec3(0, -1, 0), capsule, PxTransform(), 10.0f,
                                           PxHitFlag::eDEFAULT, 1, &hit));
    // At x = 0.7 the ray comes down on the straight part, which spans -1 to 1. The side is one
    // radius high there, so the distance is 5 - 0.5 = 4.5.
    EXPECT_FLOAT_EQ(4.5f, hit.distance);
    EXPECT_FLOAT_EQ(1.0f, hit.normal.y);
    // A ray from inside reports distance 0.
    ASSERT_EQ(1u, PxGeometryQuery::raycast(PxVec3(0, 0, 0), PxVec3(0, 1, 0), PxSphereGeometry(1.0f), PxTransform(),
                                           10.0f, PxHitFlag::eDEFAULT, 1, &hit));
    EXPECT_EQ(0.0f, hit.distance);
}

// The first sphere's centre is 0.5 past the box corner on each axis, so the gap is the square root
// of 0.75, about 0.87. A radius of 0.5 falls short even though its bounds reach the corner, and
// 0.9 gets there.
TEST(PhysicsKitGeometryTest, ConvexPairsOverlapPenetrateAndSweep)
{
    const PxBoxGeometry unitBox(1, 1, 1);
    const PxTransform origin;
    // Near the corner: the sphere must reach the corner itself.
    EXPECT_FALSE(
        PxGeometryQuery::overlap(PxSphereGeometry(0.5f), PxTransform(PxVec3(1.5f, 1.5f, 1.5f)), unitBox, origin));
    EXPECT_TRUE(
        PxGeometryQuery::overlap(PxSphereGeometry(0.9f), PxTransform(PxVec3(1.5f, 1.5f, 1.5f)), unitBox, origin));
    // Lies along X and reaches from 2.5 - 2.25 = 0.25 to 4.75, so its near end is inside the box.
    EXPECT_TRUE(
        PxGeometryQuery::overlap(PxCapsuleGeometry(0.25f, 2.0f), PxTransform(PxVec3(2.5f, 0, 0)), unitBox, origin));

    PxVec3 direction;
    PxReal depth = 0;
    // The radii add up to 2 and the centres are 1.5 apart, which leaves a depth of 0.5. The
    // direction is the one that moves the first shape out of the second, so it points to -X here.
    ASSERT_TRUE(PxGeometryQuery::computePenetration(direction, depth, PxSphereGeometry(1.0f), origin,
                                                    PxSphereGeometry(1.0f), PxTransform(PxVec3(1.5f, 0, 0))));
    EXPECT_NEAR(0.5f, depth, 1e-3f);
    EXPECT_NEAR(-1.0f, direction.x, 1e-3f);
    // With the centres 2.5 apart there is a gap, and the call reports that by returning false.
    EXPECT_FALSE(PxGeometryQuery::computePenetration(direction, depth, PxSphereGeometry(1.0f), origin,
                                                     PxSphereGeometry(1.0f), PxTransform(PxVec3(2.5f, 0, 0))));

    PxVec3 closest;
    // The result is the squared distance: the point is 2 away from the face at x = 1, which gives
    // 4.
    EXPECT_FLOAT_EQ(4.0f, PxGeometryQuery::pointDistance(PxVec3(3, 0.5f, 0), unitBox, origin, &closest));
    EXPECT_EQ(PxVec3(1, 0.5f, 0), closest);
    EXPECT_FLOAT_EQ(0.0f, PxGeometryQuery::pointDistance(PxVec3(0.5f, 0.5f, 0), unitBox, origin));
    // The end of the capsule's axis is at 1.5 and its surface at 2.0, so the point at 3 is 1 away,
    // and 1 squared is still 1.
    EXPECT_FLOAT_EQ(1.0f, PxGeometryQuery::pointDistance(PxVec3(3, 0, 0), PxCapsuleGeometry(0.5f, 1.5f), origin));

    PxSweepHit hit;
    // The sphere's underside starts at 4.5 and the box's top is at 1, so it travels 3.5 before
    // touching. The same sweep limited to 3.0 has to miss.
    ASSERT_TRUE(PxGeometryQuery::sweep(PxVec3(0, -1, 0), 10.0f, PxSphereGeometry(0.5f), PxTransform(PxVec3(0.2f, 5, 0)),
                                       unitBox, origin, hit));
    EXPECT_NEAR(3.5f, hit.distance, 1e-3f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-3f);
    EXPECT_FALSE(PxGeometryQuery::sweep(PxVec3(0, -1, 0), 3.0f, PxSphereGeometry(0.5f), PxTransform(PxVec3(0.2f, 5, 0)),
                                        unitBox, origin, hit));
    // Overlapping at the start: distance 0 against the direction.
    ASSERT_TRUE(PxGeometryQuery::sweep(PxVec3(0, -1, 0), 3.0f, PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 1.2f, 0)),
                                       unitBox, origin, hit));
    // The sphere's underside starts at 0.7, already below the box's top at 1, so there is no
    // distance to travel.
    EXPECT_EQ(0.0f, hit.distance);
    EXPECT_EQ(PxVec3(0, 1, 0), hit.normal);
}

TEST_F(PhysicsKitTest, SceneSweepsAndOverlapsFilterShapesLikeRays)
{
    PxRigidStatic* near = AddStaticBox(PxTransform(PxVec3(0, 0, 5)), PxVec3(0.5f, 0.5f, 0.5f));
    PxRigidStatic* far = AddStaticBox(PxTransform(PxVec3(0, 0, 10)), PxVec3(0.5f, 0.5f, 0.5f));
    // Off to the side of the sweep and of the overlap box, to show that neither picks up shapes it
    // does not reach.
    AddStaticBox(PxTransform(PxVec3(20, 0, 0)), PxVec3(0.5f, 0.5f, 0.5f));

    PxSweepBuffer sweep;
    ASSERT_TRUE(scene->sweep(PxSphereGeometry(0.25f), PxTransform(), PxVec3(0, 0, 1), 50.0f, sweep));
    EXPECT_EQ(near, sweep.block.actor);
    // The near box's front face is at z = 4.5, and the sphere touches it one radius earlier: 4.5 -
    // 0.25 = 4.25.
    EXPECT_NEAR(4.25f, sweep.block.distance, 1e-3f);
    EXPECT_NEAR(-1.0f, sweep.block.normal.z, 1e-3f);
    HidingFilter filter;
    filter.hidden = near;
    ASSERT_TRUE(scene->sweep(PxSphereGeometry(0.25f), PxTransform(), PxVec3(0, 0, 1), 50.0f, sweep, PxHitFlag::eDEFAULT,
                             PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER), &filter));
    // Hiding the nearer box must not end the sweep; it goes on to the one behind.
    EXPECT_EQ(far, sweep.block.actor);

    // Everything a long box meets, as touches.
    struct TouchAll : PxQueryFilterCallback
    {
        PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor*, PxHitFlags&) override
        {
            return PxQueryHitType::eTOUCH;
        }
        // Needed to complete the interface. The query below does not set the post-filter flag.
        PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override
        {
            return PxQueryHitType::eTOUCH;
        }
    } touchAll;
    PxOverlapBufferN<4> overlap;
    // Thin in X and Y but 12 long in Z, from 0 to 12, so it passes through both boxes on the axis.
    ASSERT_TRUE(scene->overlap(PxBoxGeometry(0.1f, 0.1f, 6.0f), PxTransform(PxVec3(0, 0, 6)), overlap,
                               PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER), &touchAll));
    // Touches alone do not make a block, even though the call itself returns true.
    EXPECT_FALSE(overlap.hasBlock);
    ASSERT_EQ(2u, overlap.nbTouches);
    // The order of overlap results is left open, so either order is accepted.
    EXPECT_TRUE((overlap.touches[0].actor == near && overlap.touches[1].actor == far) ||
                (overlap.touches[0].actor == far && overlap.touches[1].actor == near));
    PxOverlapBuffer none;
    // The sphere spans x = 9 to 11, far from the boxes that end at 0.5 and begin at 19.5.
    EXPECT_FALSE(scene->overlap(PxSphereGeometry(1.0f), PxTransform(PxVec3(10, 0, 0)), none));
}

// Joints hang a body from the world at its own position (frame 1 is the
// body's start in the world).
struct BreakRecorder : PxSimulationEventCallback
{
    // The constraint carries a pointer back to its joint as an untyped reference. The cast holds
    // because the constraints in these tests are all made by joints.
    void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            broken.push_back(static_cast<PxJoint*>(constraints[i].externalReference));
    }
    std::vector<PxJoint*> broken;
};

// A turn by angle a about X is stored as x = sin(a / 2) and w = cos(a / 2), so twice the
// arctangent gives a back: a turn of -0.5 rad has x = sin(-0.25) and returns -0.5. The result is
// meaningful for rotations about X.
PxReal TwistOf(const PxQuat& q)
{
    return 2.0f * std::atan2(q.x, q.w);
}

TEST_F(PhysicsKitTest, EveryJointKindHoldsAHangingBodyInPlace)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing. Their
        // stated return type turns each concrete joint into the common base.
        PxJoint* (*make)(PxPhysics&, PxRigidActor*, const PxTransform&);
    };
    const Case cases[] = {
        {"fixed",
         [](PxPhysics& p, PxRigidActor* a, const PxTransform& f) -> PxJoint*
         { return PxFixedJointCreate(p, a, PxTransform(), nullptr, f); }},
        {"revolute",
         [](PxPhysics& p, PxRigidActor* a, const PxTransform& f) -> PxJoint*
         { return PxRevoluteJointCreate(p, a, PxTransform(), nullptr, f); }},
        {"d6 locked",
         [](PxPhysics& p, PxRigidActor* a, const PxTransform& f) -> PxJoint*
         { return PxD6JointCreate(p, a, PxTransform(), nullptr, f); }},
        {"distance",
         [](PxPhysics& p, PxRigidActor* a, const PxTransform& f) -> PxJoint*
         { return PxDistanceJointCreate(p, a, PxTransform(), nullptr, f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 5, 0));
        // The null actor stands for the world. Frame 1 equals the body's starting pose, so the
        // joint begins without an error to correct.
        PxJoint* joint = c.make(*physics, box, PxTransform(PxVec3(0, 5, 0)));
        ASSERT_NE(nullptr, joint);
        // One second, in which a free body would fall almost 5 m. The tolerance of 0.06 leaves
        // room for a little give in the joint.
        Step(50);
        EXPECT_NEAR(5.0f, box->getGlobalPose().p.y, 0.06f);
        EXPECT_EQ(0, joint->getConstraintFlags() & PxConstraintFlag::eBROKEN);
        // The joint goes first and then its body, so the next case starts with an empty scene.
        joint->release();
        box->release();
    }
}

TEST_F(PhysicsKitTest, ARevoluteJointTurnsOnlyAboutItsAxisDrivenAndLimited)
{
    // Without gravity, whatever motion the body shows comes from the joint or from the velocity
    // set by the test.
    scene->setGravity(PxVec3(0, 0, 0));
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 5, 0));
    PxRevoluteJoint* hinge = PxRevoluteJointCreate(*physics, box, PxTransform(), nullptr, PxTransform(PxVec3(0, 5, 0)));
    ASSERT_NE(nullptr, hinge);
    // A spin about Z, across the hinge's axis, which is the X axis of its frame. The joint must
    // take it away within ten steps.
    box->setAngularVelocity(PxVec3(0, 0, 3));
    Step(10);
    EXPECT_NEAR(0.0f, box->getAngularVelocity().z, 0.05f);

    // The drive turns actor 1 relative to actor 0: the world stands, so the
    // body turns the other way.
    hinge->setDriveVelocity(2.0f);
    hinge->setDriveForceLimit(1000.0f);
    // Drive speed and force limit have no effect until this flag turns the drive on.
    hinge->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, true);
    Step(5);
    EXPECT_NEAR(-2.0f, box->getAngularVelocity().x, 0.05f);
    EXPECT_NEAR(0.0f, box->getAngularVelocity().y, 0.05f);

    // The limit stops it at the lower twist bound of actor 1 relative to 0,
    // which is the body's +0.5.
    PxJointAngularLimitPair limit;
    limit.lower = -0.5f;
    limit.upper = 0.5f;
    hinge->setLimit(limit);
    hinge->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
    // Two seconds at 2 rad/s would carry the body about 4 rad on, so the limit has to work against
    // a drive that keeps pushing.
    Step(100);
    EXPECT_NEAR(-0.5f, TwistOf(box->getGlobalPose().q), 0.05f);
}

TEST_F(PhysicsKitTest, AJointOverItsBreakForceIsReportedOnceAndLetsGo)
{
    BreakRecorder recorder;
    scene->setSimulationEventCallback(&recorder);
    PxRigidDynamic* box = AddDynamicBox(PxVec3(0, 5, 0));
    PxFixedJoint* weak = PxFixedJointCreate(*physics, box, PxTransform(), nullptr, PxTransform(PxVec3(0, 5, 0)));
    // Gravity pulls the unit mass with 9.81 N.
    weak->setBreakForce(20.0f, 20.0f);
    Step(5);
    EXPECT_TRUE(recorder.broken.empty());
    // Now below the 9.81 N that the joint has to bear, so it must give way within the next steps.
    weak->setBreakForce(5.0f, 5.0f);
    Step(5);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(1u, recorder.broken.size());
    EXPECT_EQ(weak, recorder.broken[0]);
    EXPECT_NE(0, weak->getConstraintFlags() & PxConstraintFlag::eBROKEN);
    PxVec3 force, torque;
    weak->getConstraint()->getForce(force, torque);
    // The solver stops at the limit it breaks at.
    EXPECT_GE(force.magnitude(), 4.99f);
    // The joint is already broken. Further steps must not report it again, and the body must fall
    // freely.
    Step(10);
    EXPECT_EQ(1u, recorder.broken.size());
    EXPECT_LT(box->getGlobalPose().p.y, 4.8f);
    // The recorder lives on this function's stack and the scene lives until TearDown, so the scene
    // must let go of it before the test returns.
    scene->setSimulationEventCallback(nullptr);
}

TEST_F(PhysicsKitTest, ADistanceJointSpringPullsBackToItsMaximum)
{
    scene->setGravity(PxVec3(0, 0, 0));
    PxRigidDynamic* box = AddDynamicBox(PxVec3(3, 5, 0));
    PxDistanceJoint* rope = PxDistanceJointCreate(*physics, box, PxTransform(), nullptr, PxTransform(PxVec3(0, 5, 0)));
    rope->setMaxDistance(1.0f);
    rope->setStiffness(50.0f);
    rope->setDamping(10.0f);
    // Replaces the whole set of flags. With the spring flag the maximum pulls softly by stiffness
    // and damping instead of acting as a hard stop.
    rope->setDistanceJointFlags(PxDistanceJointFlag::eMAX_DISTANCE_ENABLED | PxDistanceJointFlag::eSPRING_ENABLED);
    // The anchor is at the origin's x and the body at x = 3, so the joint starts 2 beyond its
    // maximum.
    EXPECT_NEAR(3.0f, rope->getDistance(), 1e-4f);
    // Pulled in; inside the range the spring lets it be.
    Step(300);
    EXPECT_LT(rope->getDistance(), 1.1f);
    // For a mass of 1 and a stiffness of 50, critical damping would be about 14. At 10 the body
    // still has speed when it comes back into range, and nothing slows it there.
    EXPECT_GT(box->getLinearVelocity().magnitude(), 0.0f);
}

TEST_F(PhysicsKitTest, AReleasedActorLeavesItsJointsHoldingToTheWorld)
{
    PxRigidDynamic* a = AddDynamicBox(PxVec3(0, 5, 0));
    PxRigidDynamic* b = AddDynamicBox(PxVec3(0, 3, 0));
    // Frame 1 lies 2 above the centre of the lower body, at 3 + 2 = 5, which is where the upper
    // body is. The joint therefore starts without strain.
    PxFixedJoint* joint = PxFixedJointCreate(*physics, a, PxTransform(), b, PxTransform(PxVec3(0, 2, 0)));
    Step(2);
    b->release();
    // The second entry starts as the old pointer, so finding null there proves that the call wrote
    // it. The pointer is compared but not followed.
    PxRigidActor* actors[2] = {nullptr, b};
    joint->getActors(actors[0], actors[1]);
    EXPECT_EQ(a, actors[0]);
    EXPECT_EQ(nullptr, actors[1]);
    // Steps again with one end of the joint attached to the world; the step must not reach for the
    // released body.
    Step(5);
    // Released with the physics object.
}

// Collects the actors from both callbacks in the order they are reported, so a repeated report
// would show as an extra entry.
struct SleepRecorder : PxSimulationEventCallback
{
    void onWake(PxActor** actors, PxU32 count) override { woke.insert(woke.end(), actors, actors + count); }
    void onSleep(PxActor** actors, PxU32 count) override { slept.insert(slept.end(), actors, actors + count); }
    std::vector<PxActor*> woke, slept;
};

TEST_F(PhysicsKitTest, ActorsThatAskAreToldWhenTheyFallAsleepAndWakeUp)
{
    SleepRecorder recorder;
    scene->setSimulationEventCallback(&recorder);
    AddStaticBox(PxTransform(PxVec3(0, 0, 0)), PxVec3(5, 0.5f, 5));
    PxRigidDynamic* told = AddDynamicBox(PxVec3(-2, 1.5f, 0));
    told->setActorFlag(PxActorFlag::eSEND_SLEEP_NOTIFIES, true);
    // Lands and rests just like the first box but did not ask for notices, so it must not show up
    // in the recorder.
    AddDynamicBox(PxVec3(2, 1.5f, 0));
    int steps = 0;
    // Steps one at a time to stop at the first report. The cap of 300 steps, 6 s, keeps a missing
    // report from looping forever.
    while (recorder.slept.empty() && steps < 300)
    {
        Step(1);
        ++steps;
    }
    ASSERT_EQ(1u, recorder.slept.size());
    EXPECT_EQ(told, recorder.slept[0]);
    // A body that stays asleep must not be reported again on later steps.
    Step(5);
    EXPECT_EQ(1u, recorder.slept.size());
    told->wakeUp();
    // The wake-up is looked for after a step, since that is when the scene delivers its events.
    Step(1);
    ASSERT_EQ(1u, recorder.woke.size());
    EXPECT_EQ(told, recorder.woke[0]);
    scene->setSimulationEventCallback(nullptr);
}

// A cloth added to a scene falls with the scene's gravity on each step and
// leaves the scene when it is released or the scene goes first.
TEST_F(PhysicsKitTest, ClothsInASceneStepWithItsGravityAndLeaveItOnRelease)
{
    // The corners of one triangle in the plane y = 0, so any fall shows directly as a negative y.
    PxClothParticle particles[3];
    particles[1].pos = PxVec3(1, 0, 0);
    particles[2].pos = PxVec3(0, 0, 1);
    for (PxClothParticle& p : particles)
        p.invWeight = 1;
    // An inverse weight of zero means infinite mass, which pins this corner while the other two
    // can move.
    particles[0].invWeight = 0;
    const PxU16 triangle[3] = {0, 1, 2};
    PxClothMeshDesc desc;
    desc.points = particles;
    // The mesh description reads positions straight out of the particle array, so the stride is
    // the size of a whole particle and not of a position.
    desc.pointStride = sizeof(PxClothParticle);
    desc.pointCount = 3;
    desc.triangles = triangle;
    desc.triangleStride = 3 * sizeof(PxU16);
    desc.triangleCount = 1;
    PxClothFabric* fabric = PxClothFabricCreate(physics, desc, PxVec3(0, -1, 0));
    ASSERT_NE(nullptr, fabric);
    PxCloth* first = PxCloth::create(PxTransform(), *fabric, particles);
    PxCloth* second = PxCloth::create(PxTransform(), *fabric, particles);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    scene->addActor(*first);
    scene->addActor(*second);
    // Adding the same cloth twice must change nothing: the count below stays at 2.
    scene->addActor(*first);
    EXPECT_EQ(2u, scene->getNbCloths());
    EXPECT_EQ(scene, first->getScene());
    PxCloth* listed[2] = {};
    EXPECT_EQ(2u, scene->getCloths(listed, 2));
    // Cloths are listed in the order they were added.
    EXPECT_EQ(first, listed[0]);
    EXPECT_EQ(second, listed[1]);

    scene->simulate(1.0f / 60.0f);
    scene->fetchResults(true);
    PxClothParticleData* data = first->lockParticleData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0.0f, data->particles[0].pos.y) << "fixed";
    EXPECT_LT(data->particles[2].pos.y, 0.0f) << "fell with the scene's gravity";
    // The data is locked for the caller while it is read, so it is given back before the cloth is
    // used again.
    data->unlock();

    first->release();
    EXPECT_EQ(1u, scene->getNbCloths());
    // The second cloth is still in the scene at this point. It must survive the scene and
    // afterwards report that it belongs to none.
    scene->release();
    // Keeps the fixture from holding a pointer to a scene that is gone.
    scene = nullptr;
    EXPECT_EQ(nullptr, second->getScene());
    second->release();
    // Last, after both cloths that were made from it. TearDown's allocation check would notice if
    // any of the three were left behind.
    fabric->release();
}
} // namespace physics_kit_tests
