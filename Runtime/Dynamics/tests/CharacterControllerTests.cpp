// The character controller: its capsule under scale, refused settings, moves
// that land, climb a step and slide along a wall, the hit messages its
// scripts get, SimpleMove's speed in the air and its internal calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "managed/engine/Component.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace character_controller_tests
{
// What one handler call saw. Colliders are kept as instance IDs and the rest as plain values, so a
// test can compare them after the message object is gone or a controller has been disabled.
struct Hit
{
    int32_t collider = 0;
    int32_t controller = 0;
    Vector3f normal;
    float moveLength = 0;
};
// The engine creates the script itself, so a test has no way to hand it a target; handler and
// tests meet in this static list instead. It outlives each test, hence the clear in SetUp.
std::vector<Hit>& Hits()
{
    static std::vector<Hit> hits;
    return hits;
}
// Set by a test: the handler disables this controller at the first hit.
CharacterController*& DisableOnHit()
{
    static CharacterController* controller = nullptr;
    return controller;
}

struct HitScript : DazazEngine::MonoBehaviour
{
    void OnControllerColliderHit(DazazEngine::ControllerColliderHit* hit)
    {
        Hit seen;
        // A null message still leaves a record, with zero IDs and zero length, so the number of
        // records equals the number of handler calls.
        if (hit != nullptr)
        {
            seen.collider = hit->m_Collider != nullptr ? hit->m_Collider->GetInstanceID() : 0;
            seen.controller = hit->m_Controller != nullptr ? hit->m_Controller->GetInstanceID() : 0;
            seen.normal = Vector3f(hit->m_Normal.x, hit->m_Normal.y, hit->m_Normal.z);
            seen.moveLength = hit->m_MoveLength;
        }
        // Recorded before the controller is disabled, so the hit that triggers the disabling is
        // itself counted. The removal test relies on this when it expects exactly one record.
        Hits().push_back(seen);
        if (DisableOnHit() != nullptr)
            DisableOnHit()->SetEnabled(false);
    }
    static void DefineClass(ro2ded::ClassBuilder<HitScript>& c)
    {
        // These three names are the link between a script asset and this class: WriteScene gives
        // its MonoScript the same class name, empty namespace and assembly. Change them together,
        // or the stored scene no longer finds the handler.
        c.Name("Assembly-CSharp.dll", "", "ControllerHitScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnControllerColliderHit", &HitScript::OnControllerColliderHit);
    }
};

void DefineGameAssembly()
{
    ro2ded::DefineClasses<HitScript>();
}
struct GameAssemblyRegistration
{
    // The constructor of this global runs during static initialisation, so the assembly is
    // registered before SetUpTestSuite starts the runtime.
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

// Gives each test its own script world, settable clock and physics manager, plus helpers that
// place boxes and a player. Nothing moves by itself: a test calls Move or SimpleMove and reads
// position, flags and recorded hits afterwards.
class CharacterControllerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("dynamics_tests")); }
    void SetUp() override
    {
        world.Start();
        time = std::make_unique<SettableTimeManager>();
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Both statics survive from the test before. A stale controller pointer would make the
        // handler disable an object that has been deleted.
        Hits().clear();
        DisableOnHit() = nullptr;
    }
    void TearDown() override
    {
        // Takes SetUp apart in reverse. The game objects go first, while the physics manager is
        // still in its slot, because their colliders and controllers belong to its physics world.
        objects.DeleteAll();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        time.reset();
        world.Stop();
    }
    // The position is the box's centre and the size its full extent. A floor at y = -0.5 with
    // height 1 therefore has its top at y = 0, the level that the resting heights in these tests
    // are reckoned from.
    BoxCollider* AddBox(const char* name, const Vector3f& position, const Vector3f& size)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        box->SetSize(size);
        return box;
    }
    // A controller of radius 0.5 and height 2 whose capsule bottom is at y.
    CharacterController* AddController(const Vector3f& position, bool withScript = false,
                                       const Vector3f& scale = Vector3f::one)
    {
        GameObject* go = objects.Make("player");
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetLocalScale(scale);
        if (withScript)
        {
            // The script goes on before the controller, so it is in place for the first move.
            // EXPECT rather than ASSERT, since a helper that returns a value can't use the fatal
            // form.
            EXPECT_NE(nullptr, AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<HitScript>())));
        }
        CharacterController* controller = CreateObject<CharacterController>();
        // Set before the component is added, so the kit capsule is created with radius 0.5 and not
        // the default 0.3. The height stays at its default of 2.
        controller->SetRadius(0.5f);
        go->AddComponentInternal(controller);
        return controller;
    }
    static Vector3f Position(const CharacterController& c) { return c.GetGameObject().GetTransform()->GetPosition(); }
    // Counts records by the ID of the collider that was touched. The count runs over every move
    // since the list was last cleared, so a test that cares about one phase must clear Hits()
    // first.
    size_t HitsOn(const Collider& collider) const
    {
        size_t n = 0;
        for (const Hit& hit : Hits())
            n += hit.collider == collider.GetInstanceID() ? 1 : 0;
        return n;
    }

    ScriptWorld world;
    std::unique_ptr<SettableTimeManager> time;
    PhysicsManager* manager = nullptr;
    GameObjectFactory objects;
};

// The radius scales by the larger of x and z: 0.5 * 3 = 1.5. The height scales by y and loses both
// caps: 2 * 1 - 2 * 1.5 = -1, which can't be a length, so the tiny positive 0.00001 takes its
// place. The kit's height is this straight part between the caps, not the total.
TEST_F(CharacterControllerTest, TheKitCapsuleFollowsTheLossyScale)
{
    CharacterController* controller = AddController(Vector3f(0, 5, 0), false, Vector3f(2, 1, 3));
    ASSERT_NE(nullptr, controller->GetKitController());
    float r = 0, h = 0;
    controller->GetScaledRadiusAndHeight(r, h);
    EXPECT_FLOAT_EQ(1.5f, r);
    EXPECT_FLOAT_EQ(0.00001f, h);
    EXPECT_FLOAT_EQ(1.5f, controller->GetKitController()->getRadius());
    EXPECT_FLOAT_EQ(0.00001f, controller->GetKitController()->getHeight());
    // Both back pointers have to lead to the component. The shape and the kit controller are
    // separate objects, and each carries its own user data.
    EXPECT_EQ(controller, controller->GetShape()->userData);
    EXPECT_EQ(controller, controller->GetKitController()->getUserData());
    // Bounds: the centre with (r, r + h/2, r).
    const AABB bounds = controller->GetBounds();
    EXPECT_FLOAT_EQ(1.5f, bounds.m_Extent.x);
    EXPECT_FLOAT_EQ(1.5f + 0.000005f, bounds.m_Extent.y);

    // A new scale reaches the kit capsule.
    controller->GetGameObject().GetTransform()->SetLocalScale(Vector3f(1, 3, 1));
    // Now the radius scale is 1 and the height scale 3, so the straight part is 2 * 3 - 2 * 0.5 =
    // 5.
    EXPECT_FLOAT_EQ(0.5f, controller->GetKitController()->getRadius());
    EXPECT_FLOAT_EQ(5.0f, controller->GetKitController()->getHeight());
}

TEST_F(CharacterControllerTest, AStepOffsetAboveTheCapsuleRefusesTheControllerWithTheMessage)
{
    LogCapture log;
    GameObject* go = objects.Make("player");
    CharacterController* controller = CreateObject<CharacterController>();
    // The setter caps a step offset at the current height, so 3 gets in only while the height is
    // 4. Lowering the height to 2 afterwards leaves the offset as it was, which gives the invalid
    // pair this test needs.
    controller->SetHeight(4);
    controller->SetStepOffset(3);
    controller->SetHeight(2);
    go->AddComponentInternal(controller);
    EXPECT_EQ(nullptr, controller->GetKitController());
    EXPECT_EQ(nullptr, controller->GetShape());
    // The numbers in the message are the straight part and the radius of the default capsule: 2 -
    // 2 * 0.3 = 1.4. The limit is 1.4 + 0.6 = 2, and the stored offset of 3 is above it.
    EXPECT_GE(log.CountMessages("Step Offset must be less or equal to 1.4 + 0.3 * 2", kLogTypeError), 1);
    EXPECT_EQ(0, log.CountMessages("Step Offset must be positive.", kLogTypeError));
    // Without a kit controller a move does nothing and reports no contact, and the velocity stays
    // zero.
    EXPECT_EQ(0, controller->Move(Vector3f(1, 0, 0)));
    EXPECT_EQ(Vector3f(0, 0, 0), controller->GetVelocity());
}

TEST_F(CharacterControllerTest, SettersClampAndNameWhatTheyChanged)
{
    LogCapture log;
    CharacterController* controller = AddController(Vector3f(0, 5, 0));
    // Each row pairs a setter with its getter through member pointers. Given 5, the step offset is
    // stored as 2, the height of the default capsule; negative values are stored as 0. A null
    // message marks a setter whose correction isn't checked for a log line.
    struct Case
    {
        void (CharacterController::*set)(float);
        float (CharacterController::*get)() const;
        float given, stored;
        const char* message;
    } cases[] = {
        {&CharacterController::SetStepOffset, &CharacterController::GetStepOffset, -1, 0,
         "Step offset can't be negative"},
        {&CharacterController::SetStepOffset, &CharacterController::GetStepOffset, 5, 2,
         "Step offset can't be greater than the height of the character controller"},
        {&CharacterController::SetSkinWidth, &CharacterController::GetSkinWidth, -1, 0,
         "Step offset should be positive"},
        {&CharacterController::SetMinMoveDistance, &CharacterController::GetMinMoveDistance, -1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // One capture serves all the rows, so each row checks for exactly one more message than
        // before instead of a total.
        const int before = c.message != nullptr ? log.CountMessages(c.message, kLogTypeError) : 0;
        (controller->*c.set)(c.given);
        EXPECT_EQ(c.stored, (controller->*c.get)()) << c.given;
        if (c.message != nullptr)
        {
            EXPECT_EQ(before + 1, log.CountMessages(c.message, kLogTypeError)) << c.message;
        }
    }
    // The trigger flag is refused outright, not clamped: the getter still says false and one error
    // is logged.
    controller->SetIsTrigger(true);
    EXPECT_FALSE(controller->GetIsTrigger());
    EXPECT_EQ(1, log.CountMessages("A Character Controller cannot be a trigger.", kLogTypeError));
}

// Floor top at y = 0. The step is 0.3 high and reaches from z = 2 to 4. The wall's near face is at
// z = 8.25 - 0.25 = 8. The phases share one controller, so each starts where the one before ended,
// and their order matters.
TEST_F(CharacterControllerTest, ItLandsClimbsAStepSlidesAlongAWallAndTellsItsScripts)
{
    LogCapture log;
    BoxCollider* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    BoxCollider* step = AddBox("step", Vector3f(0, 0.15f, 3), Vector3f(6, 0.3f, 2));
    BoxCollider* wall = AddBox("wall", Vector3f(0, 2, 8.25f), Vector3f(40, 4, 0.5f));
    CharacterController* controller = AddController(Vector3f(0, 1.5f, 0), true);
    ASSERT_NE(nullptr, controller->GetKitController());

    // Falls onto the floor: below is set, the centre rests a skin above it.
    int flags = controller->Move(Vector3f(0, -2, 0));
    // Compared for equality, not masked: a straight fall may set the bit for below and no other.
    EXPECT_EQ(physx::PxControllerCollisionFlag::eCOLLISION_DOWN, flags);
    EXPECT_TRUE(controller->IsGrounded());
    // Half the height of 2 puts the centre at 1 when the capsule stands on y = 0. The tolerance of
    // 0.1 leaves room for the skin, 0.08 by default.
    EXPECT_NEAR(1.0f, Position(*controller).y, 0.1f);
    EXPECT_GE(HitsOn(*floor), 1u);
    EXPECT_EQ(controller->GetInstanceID(), Hits().front().controller);
    EXPECT_GT(Hits().front().normal.y, 0.9f);

    // Walks onto the 0.3 step with step offset 0.3.
    for (int i = 0; i < 30; ++i)
        controller->Move(Vector3f(0, -0.05f, 0.1f));
    // Thirty moves of 0.1 end at z = 3, the middle of the step. The centre is then 0.3 higher than
    // on the floor. The small downward part of each move keeps the controller pressed to the
    // ground, so it stays grounded while walking.
    EXPECT_NEAR(3.0f, Position(*controller).z, 0.05f);
    EXPECT_NEAR(1.3f, Position(*controller).y, 0.1f);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_GE(HitsOn(*step), 1u);

    // Into the wall at an angle: stopped in z, sliding on in x.
    for (int i = 0; i < 60; ++i)
        flags = controller->Move(Vector3f(0.1f, -0.05f, 0.1f));
    // The centre can't come closer to the wall than the radius: 8 - 0.5 = 7.5. The moves ask for 6
    // more units of z from about 3, so they would pass the wall if it didn't stop them, while
    // nearly all of the 6 units asked in x must remain.
    EXPECT_LE(Position(*controller).z, 8.0f - 0.5f + 0.01f);
    EXPECT_GT(Position(*controller).z, 7.3f);
    EXPECT_GT(Position(*controller).x, 5.0f);
    EXPECT_TRUE(flags & physx::PxControllerCollisionFlag::eCOLLISION_SIDES);
    EXPECT_GE(HitsOn(*wall), 1u);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

// The counterpart of the climb: the ledge is 0.6 high, twice the default step offset of 0.3. Its
// face is at z = 2, so the centre must stop by 1.5. The height check shows that the controller is
// still standing on the floor and wasn't lifted part of the way.
TEST_F(CharacterControllerTest, AStepTallerThanTheStepOffsetIsAWall)
{
    AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    AddBox("ledge", Vector3f(0, 0.3f, 3), Vector3f(6, 0.6f, 2));
    CharacterController* controller = AddController(Vector3f(0, 1.1f, 0));
    for (int i = 0; i < 30; ++i)
        controller->Move(Vector3f(0, -0.05f, 0.1f));
    EXPECT_LT(Position(*controller).z, 2.0f - 0.5f + 0.01f);
    EXPECT_NEAR(1.0f, Position(*controller).y, 0.1f);
}

TEST_F(CharacterControllerTest, ASlopeSteeperThanTheLimitIsNotClimbed)
{
    AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    // A ramp at 60 degrees, its foot near z = 2.
    GameObject* ramp = objects.Make("ramp");
    ramp->GetTransform()->SetPosition(Vector3f(0, 0, 4));
    // A turn about x by -60 degrees: the sine of half the angle is 0.5 and the cosine 0.866. The
    // sign makes the box rise towards positive z, the direction of the walk.
    ramp->GetTransform()->SetRotation(Quaternionf(-0.5f, 0, 0, 0.8660254f));
    BoxCollider* box = CreateObject<BoxCollider>();
    ramp->AddComponentInternal(box);
    box->SetSize(Vector3f(6, 0.2f, 8));
    CharacterController* controller = AddController(Vector3f(0, 1.1f, 0));
    for (int i = 0; i < 60; ++i)
        controller->Move(Vector3f(0, -0.05f, 0.1f));
    // The slope is steeper than the default limit of 45 degrees. Climbing it would gain about 1.73
    // in y for each unit of z, so a controller that got up the ramp would soon be above 1.5. One
    // held at its foot stays near its resting height of 1.
    EXPECT_LT(Position(*controller).y, 1.5f);
}

TEST_F(CharacterControllerTest, SimpleMoveInTheAirKeepsTheLastGroundedHorizontalSpeed)
{
    AddBox("floor", Vector3f(0, -0.5f, 5), Vector3f(4, 1, 14));
    CharacterController* controller = AddController(Vector3f(0, 1.05f, 0));
    // SimpleMove acts on whether the last move ended on the ground, so a short push down comes
    // first to set that state.
    controller->Move(Vector3f(0, -0.1f, 0));
    ASSERT_TRUE(controller->IsGrounded());
    // SimpleMove takes a speed, not a distance, and multiplies it by the frame's delta time. Each
    // call therefore needs a frame on the clock: 5 * 0.02 = 0.1 units.
    time->Frame(0.02);
    EXPECT_TRUE(controller->SimpleMove(Vector3f(0, 0, 5)));
    // Walks off the floor's far end (z = 12), then whatever speed is given
    // the last grounded one goes on.
    for (int i = 0; i < 200 && controller->IsGrounded(); ++i)
    {
        // Some 120 steps of 0.1 lead to the edge at z = 12. The cap of 200 ends the loop should
        // the controller never leave the floor, and the assertion after it then fails.
        time->Frame(0.02);
        controller->SimpleMove(Vector3f(0, 0, 5));
    }
    ASSERT_FALSE(controller->IsGrounded());
    const Vector3f before = Position(*controller);
    time->Frame(0.02);
    // In the air the given speed is ignored. The controller goes on by 5 * 0.02 = 0.1 in z and not
    // at all in x, while gravity pulls it down. The result is false because it isn't grounded.
    EXPECT_FALSE(controller->SimpleMove(Vector3f(-50, 0, -50)));
    const Vector3f after = Position(*controller);
    EXPECT_NEAR(0.1f, after.z - before.z, 0.01f);
    EXPECT_NEAR(0.0f, after.x - before.x, 1e-4f);
    EXPECT_LT(after.y, before.y);
    EXPECT_NEAR(5.0f, controller->GetVelocity().z, 0.5f);
}

// The animator's root motion arrives as "OnAnimatorMoveBuiltin": the
// controller moves by its delta, gravity taking the record's weight of the
// vertical part, turns to its rotation and marks it applied, whatever the flag
// said; a disabled controller leaves it.
TEST_F(CharacterControllerTest, RootMotionMovesTheControllerWithItsGravityWeight)
{
    CharacterController* controller = AddController(Vector3f(0, 10, 0));
    time->Frame(0.1);
    // The expected heights use the delta time and gravity the managers report, not constants, so
    // they hold for whatever gravity is set.
    const float dt = GetTimeManager()->GetDeltaTime();
    ASSERT_GT(dt, 0.0f);
    const float g = manager->GetGravity().y;
    // A quarter turn about y: half of 90 degrees has sine and cosine both equal to the square root
    // of 0.5.
    const Quaternionf turned(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    // Goes through the game object as the animator's message would, with the record passed by
    // pointer. The controller writes its answer into the caller's own record, which is why
    // didApply can be read after the call.
    auto send = [&](RootMotionData& motion)
    {
        MessageData data;
        data.SetData(&motion, GetPlainTypeRecord(kPlainTypeRootMotionData));
        controller->GetGameObject().SendMessageAny(kOnAnimatorMoveBuiltin, data);
    };
    struct Case
    {
        float weight;
        float expectedY; // after the move, from y = 10
    };
    // The vertical speed adds up over the sends: dt g, then 2 dt g.
    const Case cases[] = {
        {0.0f, 10 + 0.3f},
        {1.0f, 10 + 0.3f + dt * (2 * dt * g)},
        {2.0f, 10 + 0.3f + dt * (2 * dt * g) + dt * (3 * dt * g)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        RootMotionData motion;
        // Only the first row has a vertical delta. Its weight of 0 must pass that delta through
        // untouched.
        motion.deltaPosition = Vector3f(0.5f, c.weight == 0.0f ? 0.3f : 0.0f, 0);
        motion.targetRotation = turned;
        motion.gravityWeight = c.weight;
        motion.didApply = c.weight > 1.0f; // not consulted
        // Taken before each send, because x also adds up: every row moves 0.5 further from where
        // the last one stopped.
        const float x = Position(*controller).x;
        send(motion);
        EXPECT_TRUE(motion.didApply);
        EXPECT_NEAR(x + 0.5f, Position(*controller).x, 1e-4f);
        EXPECT_NEAR(c.expectedY, Position(*controller).y, 1e-4f);
        EXPECT_NEAR(turned.y, controller->GetGameObject().GetTransform()->GetRotation().y, 1e-5f);
    }
    // A disabled controller must leave both sides alone: the record stays unmarked, so something
    // else may still apply it, and the Transform keeps its exact position.
    controller->SetEnabled(false);
    RootMotionData ignored;
    ignored.deltaPosition = Vector3f(5, 0, 0);
    const Vector3f before = Position(*controller);
    send(ignored);
    EXPECT_FALSE(ignored.didApply);
    EXPECT_EQ(before, Position(*controller));
}

TEST_F(CharacterControllerTest, AHandlerThatRemovesTheControllerDropsTheRestAndLeavesTheTransform)
{
    AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    // The wall's face is at z = 0.8 and the capsule's front at 0.5, so a move of 0.5 reaches it.
    // The capsule's bottom is 0.05 above the floor and the same move goes down 0.3. One move can
    // thus produce more than one contact.
    AddBox("wall", Vector3f(0, 1, 0.9f), Vector3f(4, 2, 0.2f));
    CharacterController* controller = AddController(Vector3f(0, 1.05f, 0), true);
    // Fetched before the move. The handler disables only the component, so the game object and its
    // Transform live on and can be checked.
    Transform* transform = controller->GetGameObject().GetTransform();
    DisableOnHit() = controller;
    // Hits the wall and the floor in one move; the first handler disables
    // the component, which releases its kit controller.
    const int flags = controller->Move(Vector3f(0, -0.3f, 0.5f));
    // The return value still tells what the kit found. The component's own stored flags stay 0,
    // because the controller was gone by the time they would have been written.
    EXPECT_NE(0, flags);
    EXPECT_EQ(1u, Hits().size());
    EXPECT_EQ(nullptr, controller->GetKitController());
    EXPECT_EQ(Vector3f(0, 1.05f, 0), transform->GetPosition());
    // Neither stored nor applied.
    EXPECT_EQ(0, controller->GetCollisionFlags());
}

TEST_F(CharacterControllerTest, ATeleportMovesTheKitControllerAndCenterLandsOnIt)
{
    CharacterController* controller = AddController(Vector3f(0, 5, 0));
    controller->SetCenter(Vector3f(0, 1, 0));
    // The kit controller sits at the Transform's position plus the centre: 5 + 1 = 6. After the
    // teleport to y = 2 it is at 3. The comparisons use doubles, as the kit keeps extended
    // positions.
    EXPECT_DOUBLE_EQ(6.0, controller->GetKitController()->getPosition().y);
    controller->GetGameObject().GetTransform()->SetPosition(Vector3f(3, 2, 1));
    const physx::PxExtendedVec3 kit = controller->GetKitController()->getPosition();
    EXPECT_DOUBLE_EQ(3.0, kit.x);
    EXPECT_DOUBLE_EQ(3.0, kit.y);
    // A move in open space writes the Transform so that the centre is on the
    // kit position.
    controller->Move(Vector3f(1, 0, 0));
    // The way back subtracts the centre again. The kit goes to x = 4 with y still 3, so the
    // Transform is written as y = 3 - 1 = 2. Writing the kit position directly would lift the
    // object by its centre offset at every move.
    EXPECT_NEAR(4.0f, Position(*controller).x, 1e-4f);
    EXPECT_NEAR(2.0f, Position(*controller).y, 1e-4f);
}

TEST_F(CharacterControllerTest, OwnChildCollidersNeverBlock)
{
    CharacterController* controller = AddController(Vector3f(0, 5, 0));
    GameObject* child = objects.Make("shield");
    child->GetTransform()->SetParent(controller->GetGameObject().GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(0, 0, 1));
    BoxCollider* box = CreateObject<BoxCollider>();
    child->AddComponentInternal(box);
    // Makes sure the child really has a shape in the scene. Without one, a move free of contacts
    // would prove nothing.
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(0, controller->Move(Vector3f(0, 0, 0.5f)));
    EXPECT_NEAR(0.5f, Position(*controller).z, 1e-4f);
}

// Two controllers meet as the layer matrix allows: the mover stops at the
// other one and its script is told it hit the other's capsule; with their
// layers' collision turned off it walks through.
TEST_F(CharacterControllerTest, AControllerStopsAtAnotherOnlyWhereTheirLayersCollide)
{
    CharacterController* mover = AddController(Vector3f(0, 5, 0), true);
    GameObject* otherObject = objects.Make("other player");
    otherObject->GetTransform()->SetPosition(Vector3f(0, 5, 3));
    CharacterController* other = CreateObject<CharacterController>();
    other->SetRadius(0.5f);
    otherObject->AddComponentInternal(other);
    ASSERT_NE(nullptr, other->GetKitController());

    EXPECT_EQ(physx::PxControllerCollisionFlag::eCOLLISION_SIDES, mover->Move(Vector3f(0, 0, 3)));
    // Both capsules have radius 0.5, so the centres can't come closer than 1: with the other at z
    // = 3, the mover stops near 2 although it asked for 3. The extra 0.05 is tolerance.
    EXPECT_LT(Position(*mover).z, 2.05f);
    EXPECT_GE(HitsOn(*other), 1u);

    // Layer 9 against the default layer: no collision.
    otherObject->SetLayer(9);
    manager->IgnoreLayerCollision(9, 0, true);
    // Drops the contacts from the first move, so the last check counts only what happened after
    // the layers stopped colliding.
    Hits().clear();
    EXPECT_EQ(0, mover->Move(Vector3f(0, 0, 4)));
    // From about 2 a free move of 4 ends at about 6, past the other controller at 3. The wider
    // tolerance covers the small gap at which the first move stopped.
    EXPECT_NEAR(Position(*mover).z, 6.0f, 0.1f);
    EXPECT_EQ(0u, HitsOn(*other));
}

TEST_F(CharacterControllerTest, InternalCallsReachTheComponent)
{
    AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    CharacterController* native = AddController(Vector3f(0, 1.2f, 0));
    // The managed wrapper of the live component. Calls go in through it and most results are read
    // from the native side, so a binding that reaches the wrong field shows up.
    auto* managed = static_cast<DazazEngine::CharacterController*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, managed);
    managed->set_height(3);
    EXPECT_EQ(3.0f, native->GetHeight());
    managed->set_stepOffset(-1);
    EXPECT_EQ(0.0f, managed->get_stepOffset());
    managed->set_center(DazazEngine::Vector3{0, 0.5f, 0});
    EXPECT_EQ(Vector3f(0, 0.5f, 0), native->GetCenter());
    // With height 3 and centre 0.5 the capsule's bottom is still 1 below the Transform, so from y
    // = 1.2 it is 0.2 above the floor and lands. The 4 is PhysX's flag for a collision below,
    // which scripts see as a plain integer.
    EXPECT_EQ(4, managed->CharacterControllerMove(DazazEngine::Vector3{0, -2, 0}));
    EXPECT_TRUE(managed->get_isGrounded());
    EXPECT_EQ(4, managed->get_collisionFlags());
    managed->set_enableOverlapRecovery(false);
    // Set through one component but held by the kit's controller manager, so this switch applies
    // to all the controllers that manager runs.
    EXPECT_FALSE(GetControllerManager()->getOverlapRecoveryModule());
    EXPECT_FALSE(managed->get_enableOverlapRecovery());
    // A new slope limit rebuilds the kit controller; collision detection
    // switches off and on again.
    managed->set_slopeLimit(30);
    EXPECT_EQ(30.0f, native->GetSlopeLimit());
    EXPECT_EQ(30.0f, managed->get_slopeLimit());
    EXPECT_NE(nullptr, native->GetKitController());
    managed->set_detectCollisions(false);
    EXPECT_FALSE(managed->get_detectCollisions());
    managed->set_detectCollisions(true);
    EXPECT_TRUE(managed->get_detectCollisions());

    // Motion, centre and shape that are not finite are refused where the
    // script passes them; the controller stays where it stood.
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Taken after the landing. Together with the centre and height set above, it is the state
        // that every refused call below must leave untouched.
        const Vector3f position = native->GetGameObject().GetTransform()->GetPosition();
        const struct
        {
            // Each case wraps one managed call, so a single loop can check the warning and the
            // unchanged state for all of them. The warning shows the member and the offending
            // value, including which component of a vector was bad.
            std::function<void()> apply;
            const char* warning;
        } refused[] = {
            {[&] {
                 managed->CharacterControllerMove({nan, 0, 0});
             },
             "CharacterController.Move: (nan, 0, 0) is not finite"},
            {[&] {
                 managed->CharacterControllerSimpleMove({0, 0, INFINITY});
             },
             "CharacterController.SimpleMove: (0, 0, inf) is not finite"},
            {[&] {
                 managed->set_center({0, nan, 0});
             },
             "CharacterController.center: (0, nan, 0) is not finite"},
            {[&] { managed->set_radius(nan); }, "CharacterController.radius: nan is not finite"},
            {[&] { managed->set_height(-INFINITY); }, "CharacterController.height: -inf is not finite"},
            {[&] { managed->set_slopeLimit(nan); }, "CharacterController.slopeLimit: nan is not finite"},
            {[&] { managed->set_stepOffset(nan); }, "CharacterController.stepOffset: nan is not finite"},
            {[&] { managed->set_skinWidth(INFINITY); }, "CharacterController.skinWidth: inf is not finite"},
            {[&] { managed->set_minMoveDistance(nan); }, "CharacterController.minMoveDistance: nan is not finite"},
        };
        for (const auto& c : refused)
        {
            // A new capture for each case, so the count of 1 can't include a warning from an
            // earlier call.
            LogCapture refusal;
            c.apply();
            EXPECT_EQ(1, refusal.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
            EXPECT_EQ(position, native->GetGameObject().GetTransform()->GetPosition()) << c.warning;
            EXPECT_EQ(Vector3f(0, 0.5f, 0), native->GetCenter()) << c.warning;
            EXPECT_EQ(3.0f, native->GetHeight()) << c.warning;
            // These settings have no pinned expected value here; it is enough that no NaN or
            // infinity got into them.
            EXPECT_TRUE(std::isfinite(native->GetRadius()) && std::isfinite(native->GetSlopeLimit())) << c.warning;
            EXPECT_TRUE(std::isfinite(native->GetStepOffset()) && std::isfinite(native->GetSkinWidth()) &&
                        std::isfinite(native->GetMinMoveDistance()))
                << c.warning;
        }
    }

    // A managed controller without its engine object raises.
    auto* gone = ro2ded::New<DazazEngine::CharacterController>();
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->CharacterControllerMove({1, 0, 0}); });
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->CharacterControllerSimpleMove({1, 0, 0}); });
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->get_isGrounded(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_radius(1); });
}

// The walk from a scene the writer stored and the persistent manager loaded:
// the controller, its script and the boxes come up through their transfers
// and the load-time wake-up.
class CharacterControllerSceneTest : public CharacterControllerTest
{
protected:
    void SetUp() override
    {
        CharacterControllerTest::SetUp();
        // Comes after the base set-up and is undone before the base tear-down. The loaded objects
        // go first of all, while both the persistent manager and the physics manager still exist.
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        DeleteLoadedSceneObjects(loaded);
        CleanupPersistentManager();
        CharacterControllerTest::TearDown();
    }

    // Floor, a 0.3 step and a wall; the player with the hit script and a
    // controller of radius 0.5 and step offset 0.3.
    void WriteScene(const std::string& path)
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("ControllerHitScript", "", "Assembly-CSharp.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        // A factory separate from the fixture's: these objects exist only to be written and are
        // deleted before the load. What the test then moves can only have come from the file.
        GameObjectFactory written;
        std::vector<std::pair<SInt64, Object*>> stored = {{1, script}};
        const struct
        {
            const char* name;
            Vector3f position, size;
        } boxes[] = {{"floor", {0, -0.5f, 0}, {40, 1, 40}},
                     {"step", {0, 0.15f, 3}, {6, 0.3f, 2}},
                     {"wall", {0, 2, 8.25f}, {40, 4, 0.5f}}};
        // Every box takes a block of ten IDs: its game object at 10, Transform at 11 and collider
        // at 12, then 20 to 22 and 30 to 32. The script has 1 and the player's parts 100 to 103.
        // The loading test lists the same IDs, so change both together.
        SInt64 local = 10;
        std::vector<GameObject*> made;
        for (const auto& b : boxes)
        {
            GameObject* go = written.Make(b.name, false);
            go->GetTransform()->SetPosition(b.position);
            BoxCollider* box = CreateObject<BoxCollider>();
            // Reset fills in the defaults, so it has to come before the size is set. The same
            // holds for the controller's radius below.
            box->Reset();
            go->AddComponentNoAwake(box);
            box->SetSize(b.size);
            stored.push_back({local, go});
            stored.push_back({local + 1, go->GetTransform()});
            stored.push_back({local + 2, box});
            local += 10;
            made.push_back(go);
        }
        GameObject* player = written.Make("player", false);
        player->GetTransform()->SetPosition(Vector3f(0, 1.5f, 0));
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        player->AddComponentNoAwake(behaviour);
        // The behaviour gets its class through the script asset, so the script is stored in the
        // file too, or this reference would lead nowhere after loading.
        behaviour->SetScript(PPtr<MonoScript>(script));
        CharacterController* controller = CreateObject<CharacterController>();
        controller->Reset();
        controller->SetRadius(0.5f);
        player->AddComponentNoAwake(controller);
        stored.push_back({100, player});
        stored.push_back({101, player->GetTransform()});
        stored.push_back({102, behaviour});
        stored.push_back({103, controller});
        // Objects are made without waking their components and turned active only once each one is
        // complete, so the file holds active objects with all their parts.
        for (GameObject* go : made)
            go->SetActive(true);
        player->SetActive(true);
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        written.DeleteAll();
        Object::Delete(script);
    }

    // Kept in the fixture and not in the test, so that TearDown deletes the objects even when an
    // ASSERT ends the test early.
    std::vector<Object*> loaded;
};

TEST_F(CharacterControllerSceneTest, ALoadedControllerWalksClimbsTheStepAndSlidesAlongTheWall)
{
    LogCapture log;
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    WriteScene(path);
    // The order of this list is the order of the results. Index 3 is ID 12, the floor's collider;
    // 6 and 9 are the colliders of step and wall (22 and 32); 13 is the controller (103).
    const SInt64 locals[] = {1, 10, 11, 12, 20, 21, 22, 30, 31, 32, 100, 101, 102, 103};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 14);
    ASSERT_EQ(14u, loaded.size());
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    // The casts from here on are unchecked, so the object's type is confirmed first.
    ASSERT_TRUE(loaded[13]->Is<CharacterController>());
    CharacterController* controller = static_cast<CharacterController*>(loaded[13]);
    ASSERT_NE(nullptr, controller->GetKitController());
    EXPECT_EQ(0.5f, controller->GetRadius());
    // The writer never set this value. It is the default from Reset, carried through the file.
    EXPECT_EQ(0.3f, controller->GetStepOffset());
    const Collider* floor = static_cast<Collider*>(loaded[3]);
    const Collider* step = static_cast<Collider*>(loaded[6]);
    const Collider* wall = static_cast<Collider*>(loaded[9]);

    EXPECT_EQ(physx::PxControllerCollisionFlag::eCOLLISION_DOWN, controller->Move(Vector3f(0, -2, 0)));
    for (int i = 0; i < 30; ++i)
        controller->Move(Vector3f(0, -0.05f, 0.1f));
    EXPECT_NEAR(1.3f, Position(*controller).y, 0.1f);
    int flags = 0;
    for (int i = 0; i < 60; ++i)
        flags = controller->Move(Vector3f(0.1f, -0.05f, 0.1f));
    EXPECT_GT(Position(*controller).x, 5.0f);
    EXPECT_LE(Position(*controller).z, 7.51f);
    // On the last move the controller pushes against the wall and onto the floor at once, so both
    // bits and no others are expected.
    EXPECT_EQ(physx::PxControllerCollisionFlag::eCOLLISION_SIDES | physx::PxControllerCollisionFlag::eCOLLISION_DOWN,
              flags);
    EXPECT_GE(HitsOn(*floor), 1u);
    EXPECT_GE(HitsOn(*step), 1u);
    EXPECT_GE(HitsOn(*wall), 1u);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

// A controller as an old build stored it: version 1, whose slope limit may
// be steeper than the later default.
struct StoredControllerV1
{
    static const char* GetTypeString() { return "CharacterController"; }
    PPtr<GameObject> m_GameObject;
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    float m_Height = 1.5f;
    float m_Radius = 0.4f;
    float m_SlopeLimit = 60.0f;
    float m_StepOffset = 0.2f;
    float m_SkinWidth = 0.05f;
    float m_MinMoveDistance = 0.0f;
    Vector3f m_Center{0, 0.5f, 0};
    // The order of the calls is the order of the bytes. The type tree is generated from this same
    // function, so tree and data can't drift apart.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is stored with the type and is what tells the component's reader that it has
        // old data and must limit the slope.
        transfer.SetVersion(1);
        TRANSFER(m_GameObject);
        TRANSFER(m_Material);
        TRANSFER(m_IsTrigger);
        TRANSFER(m_Enabled);
        // The two bools take two bytes; the padding brings the floats that follow back to a
        // four-byte boundary.
        transfer.Align();
        TRANSFER(m_Height);
        TRANSFER(m_Radius);
        TRANSFER(m_SlopeLimit);
        TRANSFER(m_StepOffset);
        TRANSFER(m_SkinWidth);
        TRANSFER(m_MinMoveDistance);
        transfer.Transfer(AsStored(m_Center), "m_Center");
    }
};

// Writes the stored controller to a file and reads it into a new controller.
CharacterController* LoadStoredController(const std::string& path, StoredControllerV1& stored)
{
    TypeTree tree(kMemTypeTree);
    // The tree goes into the file next to the bytes, so the reader can match stored fields to the
    // component's current ones by name.
    GenerateTypeTree(stored, tree, 0);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(stored);
    // Must come before the bytes are used: it ends the writing and pushes what the writer still
    // buffers into the array.
    writer.GetWriter().CompleteWriting();
    physics_file::FileReader file;
    // The 7 is the object's ID in the file, and the read below asks for the same one. A failure is
    // reported with ADD_FAILURE and a null result, since ASSERT can't be used in a function that
    // returns a value; callers check for null.
    if (!physics_file::WriteObjectsFile(path, {}, {{7, 143, std::vector<UInt8>(bytes.begin(), bytes.end()), &tree}}) ||
        file.Open(path) != 0)
    {
        ADD_FAILURE() << "the stored controller was not written to " << path;
        return nullptr;
    }
    // The caller owns this object and must delete it. It belongs to no game object and isn't woken
    // here, so a test sees the values as the read left them.
    CharacterController* controller = CreateObject<CharacterController>();
    file.Read(7, *controller);
    return controller;
}

TEST_F(CharacterControllerTest, AVersionOneControllerLoadsWithItsSlopeLimitAtMost45)
{
    TempFolder folder;
    const std::string path = folder.path() + "/controllers";
    // One slope on each side of the limit: 60 comes back as 45, while 30 stays 30, so old data is
    // capped and not simply reset. The other fields must come through unchanged in both cases.
    for (float slope : {60.0f, 30.0f})
    {
        StoredControllerV1 stored;
        stored.m_SlopeLimit = slope;
        CharacterController* controller = LoadStoredController(path, stored);
        ASSERT_NE(nullptr, controller);
        EXPECT_EQ(slope > 45 ? 45.0f : slope, controller->GetSlopeLimit());
        EXPECT_EQ(1.5f, controller->GetHeight());
        EXPECT_EQ(0.4f, controller->GetRadius());
        EXPECT_EQ(0.2f, controller->GetStepOffset());
        EXPECT_EQ(0.05f, controller->GetSkinWidth());
        EXPECT_EQ(Vector3f(0, 0.5f, 0), controller->GetCenter());
        Object::Delete(controller);
    }
}

// Stored sizes and offsets that are not numbers would reach the kit's
// capsule and every sweep of a move: they take the defaults, the field named.
TEST_F(CharacterControllerTest, StoredValuesThatAreNotFiniteTakeTheDefaults)
{
    TempFolder folder;
    const std::string path = folder.path() + "/controllers";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every float is bad at once, with NaN and both infinities among them. A repair that handled
    // only one kind, or stopped at the first bad field, would fail.
    StoredControllerV1 stored;
    stored.m_Height = nan;
    stored.m_Radius = INFINITY;
    stored.m_SlopeLimit = nan;
    stored.m_StepOffset = -INFINITY;
    stored.m_SkinWidth = nan;
    stored.m_MinMoveDistance = nan;
    stored.m_Center = Vector3f(0, nan, 0);
    CharacterController* controller = LoadStoredController(path, stored);
    ASSERT_NE(nullptr, controller);
    // Starts after the load, so only messages from the consistency check are counted.
    LogCapture log;
    // Called by hand because the controller was read but never woken. The expected values that
    // follow are the component's defaults: height 2, radius 0.3, slope limit 45, step offset 0.3,
    // skin 0.08, minimum move 0.001 and a zero centre.
    controller->CheckConsistency();
    EXPECT_EQ(2.0f, controller->GetHeight());
    EXPECT_EQ(0.3f, controller->GetRadius());
    EXPECT_EQ(45.0f, controller->GetSlopeLimit());
    EXPECT_EQ(0.3f, controller->GetStepOffset());
    EXPECT_EQ(0.08f, controller->GetSkinWidth());
    EXPECT_EQ(0.001f, controller->GetMinMoveDistance());
    EXPECT_EQ(Vector3f(0, 0, 0), controller->GetCenter());
    // Each field must be named in exactly one error, so a repair that is silent, or that reports a
    // field twice, is caught. The vector counts as one field even though only its y was bad.
    for (const char* field :
         {"m_Height", "m_Radius", "m_SlopeLimit", "m_StepOffset", "m_SkinWidth", "m_MinMoveDistance", "m_Center"})
        EXPECT_EQ(1, log.CountMessages(std::string("CharacterController 'CharacterController': ") + field + " ",
                                       kLogTypeError))
            << field;
    Object::Delete(controller);
}
} // namespace character_controller_tests
