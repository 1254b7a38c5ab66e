// The managed 2D components over the engine's bodies, colliders, joints,
// effectors and materials: the members scripts call, the argument checks of
// their internal calls and what a change does to the next step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Effectors2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace physics2d_component_script_tests
{
using DazazEngine::Vector2;
namespace Managed2D = DazazEngine;

// The time manager's fixed step, as the time bindings would answer it.
float gFixedStep = 0.02f;
// Stands in for the managed time class once JointReactionsReadWhatTheSolverReports registers it
// under the name of the fixed delta time getter. It reads the global on each call, so that test
// changes the step by writing gFixedStep and need not register again. The global keeps the last
// value written, 0.05 after that test's loop.
float FixedStep()
{
    return gFixedStep;
}

// Gives each test a started 2D module, a script world, stored settings and a factory that owns the
// game objects, and helpers to build bodies and colliders and to reach them as scripts do. Tests
// act mostly through the managed wrappers and compare with the engine pointers they kept, so a
// value lost on either side of the boundary shows.
class Physics2DComponentScriptTest : public ::testing::Test
{
protected:
    // The managed runtime is started once for the whole suite and not per test; SetUp and TearDown
    // only start and stop the world on top of it. Class metadata and registered internal calls
    // therefore outlast a single test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("physics2d_tests")); }
    void SetUp() override
    {
        // The module comes up before the world, and the settings come last. TearDown undoes these
        // steps in the opposite order, so a step added here needs its counterpart at the mirrored
        // place there.
        InitializePhysics2DModule();
        world.Start();
        settings = StartPhysics2DSettings();
    }
    void TearDown() override
    {
        // Game objects are deleted first, while the settings, the world and the module still
        // exist, because their bodies, colliders and joints belong to that running simulation.
        // Wrappers a test still holds after this point have no engine object behind them.
        objects.DeleteAll();
        StopPhysics2DSettings(settings);
        world.Stop();
        CleanupPhysics2DModule();
    }
    // The position is written before the object has any component, so a body or collider added
    // afterwards is created at that place and needs no move. The factory keeps the object: a test
    // that wants it gone earlier calls objects.Delete, and the rest go in TearDown.
    GameObject* MakeObject(const char* name, const Vector3f& position)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        return go;
    }
    // Reset runs before the component is attached, so the object receives it with its default
    // values already in place and whatever is built on attaching starts from them. The pointer
    // returned is only borrowed: deleting the game object ends the component, as the tests for
    // destroyed bodies and joints rely on.
    template <class T> T* Add(GameObject& go)
    {
        T* component = CreateObject<T>();
        component->Reset();
        go.AddComponentInternal(component);
        return component;
    }
    // The box is attached first and sized afterwards, so the size and offset pass through the
    // setters of a collider already on its object. Without a Rigidbody2D on the object it is a
    // plain immovable collider, which is how the floors and walls in these tests are made.
    BoxCollider2D* AddBox(GameObject& go, const Vector2f& size, const Vector2f& offset = Vector2f(0, 0))
    {
        BoxCollider2D* box = Add<BoxCollider2D>(go);
        box->SetSize(size);
        box->SetOffset(offset);
        return box;
    }
    // The cast is not checked at run time: Managed has to name the managed class that mirrors the
    // engine class of the pointer, or a base of it. Asking twice for the same engine object gives
    // the same wrapper, so tests compare wrappers by address.
    template <class Managed, class Native> static Managed* Wrap(Native* native)
    {
        return reinterpret_cast<Managed*>(GetScriptingWrapper(native));
    }
    static Managed2D::Rigidbody2D* Script(Rigidbody2D* body) { return Wrap<Managed2D::Rigidbody2D>(body); }
    // Any collider kind converts to Collider2D here, and the wrapper comes back typed as the base.
    // Members that belong to one shape, such as a box's size or a polygon's paths, need Wrap with
    // that shape's managed class instead.
    static Managed2D::Collider2D* Script(Collider2D* collider) { return Wrap<Managed2D::Collider2D>(collider); }
    // Runs one simulation step and nothing else. Work that a component does in its own FixedUpdate
    // is not started from here, so the constant force test calls that method itself before
    // stepping.
    void Step() { GetPhysics2DManager()->Simulate(); }

    ScriptWorld world;
    // Valid from SetUp to TearDown. Tests switch gravity off through it when a velocity must come
    // only from what the script did.
    Physics2DSettings* settings = nullptr;
    GameObjectFactory objects;
};

// Every call of the 2D component and asset classes is registered once, in
// its own class's group, and resolves.
TEST_F(Physics2DComponentScriptTest, EachClassRegistersItsCallsOnce)
{
    // The number of internal calls each managed class registers. They add up to the total checked
    // at the end, so adding or removing a call means changing the class's entry and that total
    // together.
    const std::map<std::string, size_t> expected = {
        {"Rigidbody2D", 68},     {"Collider2D", 25},         {"CircleCollider2D", 2},     {"BoxCollider2D", 6},
        {"EdgeCollider2D", 7},   {"CapsuleCollider2D", 4},   {"CompositeCollider2D", 13}, {"PolygonCollider2D", 10},
        {"Joint2D", 10},         {"AnchoredJoint2D", 6},     {"SpringJoint2D", 8},        {"DistanceJoint2D", 6},
        {"FrictionJoint2D", 4},  {"HingeJoint2D", 13},       {"RelativeJoint2D", 13},     {"SliderJoint2D", 17},
        {"TargetJoint2D", 12},   {"FixedJoint2D", 5},        {"WheelJoint2D", 11},        {"PhysicsMaterial2D", 5},
        {"ConstantForce2D", 6},  {"Effector2D", 4},          {"AreaEffector2D", 14},      {"BuoyancyEffector2D", 14},
        {"PointEffector2D", 16}, {"PlatformEffector2D", 14}, {"SurfaceEffector2D", 12}};
    std::map<std::string, size_t> found;
    // Shared by all groups and not cleared per class, so a call registered in two different groups
    // is caught as well as one listed twice in the same group.
    std::set<std::string> names;
    size_t total = 0;
    for (const InternalCallGroup* group = InternalCallGroup::GetFirst(); group != nullptr; group = group->GetNext())
    {
        // Cuts the 12 characters of the namespace prefix by length alone, leaving for example
        // "Joint2D". A managed class name shorter than the prefix would make substr throw, so each
        // registered group has to carry a qualified name.
        const std::string klass = std::string(group->GetManagedClassName()).substr(std::string("DazazEngine.").size());
        // The loop walks the groups of the whole program, so classes outside the table are passed
        // over. The static Physics2D class is one of them: its calls do not count towards the
        // numbers here.
        if (expected.count(klass) == 0)
            continue;
        for (size_t i = 0; i < group->GetCount(); ++i)
        {
            const std::string name = group->GetCalls()[i].name;
            // rfind with position 0 can match only at the very start, which makes this a prefix
            // test. It catches a call that was put in the group of another class.
            EXPECT_EQ(0u, name.rfind("DazazEngine." + klass + "::", 0)) << name << " in the group of " << klass;
            EXPECT_TRUE(names.insert(name).second) << name << " registered twice";
            EXPECT_NE(nullptr, ro2ded::resolve_internal_call(name.c_str())) << name;
        }
        // Adding instead of assigning allows a class to spread its calls over several groups.
        found[klass] += group->GetCount();
        total += group->GetCount();
    }
    // Comparing whole maps also finds a class with no group at all: it never gets an entry in
    // found, so the maps differ even though no count was wrong.
    EXPECT_EQ(expected, found);
    EXPECT_EQ(325u, total);
}

// --- Rigidbody2D -------------------------------------------------------------------

TEST_F(Physics2DComponentScriptTest, BodyForcesAndVelocityReachTheNextStep)
{
    // Without gravity the y velocity stays 0 through the step, so the impulse check further down
    // sees only its own effect.
    settings->SetGravity(Vector2f(0, 0));
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    Managed2D::Rigidbody2D* script = Script(body);

    script->set_mass(2.0f);
    EXPECT_FLOAT_EQ(2.0f, script->get_mass());
    // Mode 0 accumulates until the step: nothing moves before it.
    script->AddForceDefault(Vector2{10, 0});
    EXPECT_FLOAT_EQ(0.0f, script->get_velocity().x);
    Step();
    // With force 10, mass 2 and a step of 0.02 the gain is about 10 / 2 * 0.02 = 0.1. Only the
    // sign is asked for, which leaves the exact integration to the solver.
    const float afterForce = script->get_velocity().x;
    EXPECT_GT(afterForce, 0.0f);
    // An impulse changes the velocity at once by impulse / mass.
    script->AddForce(Vector2{0, 4}, Managed2D::ForceMode2D::Impulse);
    // The impulse of 4 over the mass of 2 gives 2, with no Step in between. The earlier force ran
    // along x and left nothing in y.
    EXPECT_NEAR(2.0f, script->get_velocity().y, 1e-4f);
    script->set_velocity(Vector2{0, 0});
    EXPECT_FLOAT_EQ(0.0f, script->get_velocity().x);

    script->set_position(Vector2{3, 4});
    EXPECT_FLOAT_EQ(3.0f, script->get_position().x);
    // The body sits at (3, 4) without a turn, so the world point (4, 4) is (1, 0) in its frame.
    // The call below takes (1, 0) back the other way to world x 4.
    const Vector2 local = script->GetPoint(Vector2{4, 4});
    EXPECT_NEAR(1.0f, local.x, 1e-4f);
    EXPECT_NEAR(0.0f, local.y, 1e-4f);
    Vector2 world{};
    Managed2D::Rigidbody2D::Internal_GetRelativePoint(script, Vector2{1, 0}, world);
    EXPECT_NEAR(4.0f, world.x, 1e-4f);
    EXPECT_EQ(1, script->get_attachedColliderCount());
}

// A crate resting on a floor, asked through the members scripts call: the
// touching tests, the contact lists, the overlap shapes and the layer mask
// reach the listener and the manager; moves and forces reach the next step.
TEST_F(Physics2DComponentScriptTest, ARestingBodyAnswersItsScriptQueriesAndMoves)
{
    // The floor is one unit high around y -0.5, so its top lies at y 0 and it reaches from x -10
    // to 10. The crate's centre at 0.6 puts its underside at 0.1: it has to fall a little and
    // settle, which makes the contact a real solver contact and not one from placement.
    GameObject* ground = MakeObject("floor", Vector3f(0, -0.5f, 0));
    BoxCollider2D* floor = AddBox(*ground, Vector2f(20, 1));
    GameObject* go = MakeObject("crate", Vector3f(0, 0.6f, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    BoxCollider2D* crate = AddBox(*go, Vector2f(1, 1));
    // Thirty steps are 0.6 seconds at 0.02 each. Falling 0.1 under normal gravity takes roughly
    // 0.15 seconds, which leaves the rest for the crate to settle.
    for (int step = 0; step < 30; ++step)
        Step();
    Managed2D::Rigidbody2D* script = Script(body);
    Managed2D::Collider2D* floorScript = Script(static_cast<Collider2D*>(floor));
    Managed2D::ContactFilter2D all = Managed2D::ContactFilter2D{}.ContactFilter2DUnfiltered();
    Managed2D::ContactFilter2D up = all;
    // The filters hold a two degree window around straight up and, below, around straight down.
    // The floor's push on the crate points up, so seen from the crate only the first window
    // matches.
    up.ContactFilter2DSetNormalAngle(89, 91);
    Managed2D::ContactFilter2D down = all;
    down.ContactFilter2DSetNormalAngle(269, 271);

    EXPECT_TRUE(script->IsTouching(floorScript));
    EXPECT_TRUE(script->IsTouchingFilteredCollider(floorScript, up));
    EXPECT_FALSE(script->IsTouchingFilteredCollider(floorScript, down));
    EXPECT_TRUE(script->IsTouchingFiltered(up));
    EXPECT_FALSE(script->IsTouchingFiltered(down));
    // No layer was set on the floor, so it is on layer 0 and bit 0 finds it. Bit 5 names a layer
    // with nothing on it in this scene.
    EXPECT_TRUE(script->IsTouchingLayers(1 << 0));
    EXPECT_FALSE(script->IsTouchingLayers(1 << 5));

    // The box's one contact has two points; only whole contacts fit.
    auto* points = Managed2D::ContactPoint2DArray::New(4);
    EXPECT_EQ(2, Managed2D::Physics2D::GetRigidbodyContacts(script, all, points));
    EXPECT_EQ(0, Managed2D::Physics2D::GetRigidbodyContacts(script, all, Managed2D::ContactPoint2DArray::New(1)));
    auto* colliders = Managed2D::Collider2DArray::New(2);
    // The same contact that gave two points above gives one entry here, because this form reports
    // the collider and not its points.
    EXPECT_EQ(1, Managed2D::Physics2D::GetRigidbodyContactsCollidersOnly(script, all, colliders));
    EXPECT_EQ(floorScript, colliders->Data()[0]);

    EXPECT_EQ(floorScript,
              Managed2D::Physics2D::Physics2DOverlapCircle(Vector2{5, -0.5f}, 0.25f, -1, -INFINITY, INFINITY));
    EXPECT_EQ(nullptr, Managed2D::Physics2D::Physics2DOverlapCircle(Vector2{5, 3}, 0.25f, -1, -INFINITY, INFINITY));
    // The capsule is 0.5 wide and 1 high around (-5, -0.5), so it lies within the floor and far
    // from the crate. A mask of -1 and an infinite depth range leave the shape as the only test.
    EXPECT_EQ(floorScript, Managed2D::Physics2D::Physics2DOverlapCapsule(Vector2{-5, -0.5f}, Vector2{0.5f, 1},
                                                                         Managed2D::CapsuleDirection2D::Vertical, 0, -1,
                                                                         -INFINITY, INFINITY));
    // The array forms of the overlaps and the collider's own contact list.
    const auto capsule = Managed2D::CapsuleDirection2D::Vertical;
    // All the array forms write into this one array, each over the last one's results. The table
    // therefore compares only the returned counts and never the contents.
    auto* hits = Managed2D::Collider2DArray::New(4);
    // Each row holds a query to run later and the number of colliders it should find, so one loop
    // covers calls with different parameter lists. The name goes into the failure message. The
    // lambdas refer to locals of this test, so the table must not outlive it.
    const struct
    {
        const char* query;
        std::function<int32_t()> count;
        int32_t expected;
    } overlaps[] = {
        {"OverlapPointNonAlloc",
         [&] {
             return Managed2D::Physics2D::Physics2DOverlapPointNonAlloc(Vector2{5, -0.5f}, hits, -1, -INFINITY,
                                                                        INFINITY);
         },
         1},
        {"OverlapBoxNonAlloc",
         [&]
         {
             // A square of 4 around the origin reaches from -2 to 2 on both axes and so covers the
             // top of the floor and the whole crate, which gives 2.
             return Managed2D::Physics2D::Physics2DOverlapBoxNonAlloc(Vector2{0, 0}, Vector2{4, 4}, 0, hits, -1,
                                                                      -INFINITY, INFINITY);
         },
         2},
        {"OverlapAreaNonAlloc",
         [&]
         {
             // The two points are opposite corners of an area from x -9 to -8 inside the floor's
             // height. The crate is near x 0, so only the floor counts.
             return Managed2D::Physics2D::Physics2DOverlapAreaNonAlloc(Vector2{-9, -1}, Vector2{-8, 0}, hits, -1,
                                                                       -INFINITY, INFINITY);
         },
         1},
        {"OverlapCapsuleNonAlloc",
         [&]
         {
             // With a height of 3 the capsule runs from y -1.5 to 1.5 and passes through both the
             // crate and the floor.
             return Managed2D::Physics2D::Physics2DOverlapCapsuleNonAlloc(Vector2{0, 0}, Vector2{0.5f, 3}, capsule, 0,
                                                                          hits, -1, -INFINITY, INFINITY);
         },
         2},
        {"OverlapCapsuleAll",
         [&]
         {
             // The same capsule through the form that returns its own array: the length of that
             // array has to agree with the count of the form above.
             return Managed2D::Physics2D::Physics2DOverlapCapsuleAll(Vector2{0, 0}, Vector2{0.5f, 3}, capsule, 0, -1,
                                                                     -INFINITY, INFINITY)
                 ->get_Length();
         },
         2},
        {"GetColliderContactsCollidersOnly",
         [&] { return Managed2D::Physics2D::GetColliderContactsCollidersOnly(floorScript, all, hits); }, 1},
    };
    for (const auto& o : overlaps)
        EXPECT_EQ(o.expected, o.count()) << o.query;
    // Asked from the floor, the contact's normal is turned round: the downward window that failed
    // for the crate now matches and the upward one fails.
    EXPECT_TRUE(floorScript->IsTouchingFilteredCollider(Script(static_cast<Collider2D*>(crate)), down));
    EXPECT_FALSE(floorScript->IsTouchingFilteredCollider(Script(static_cast<Collider2D*>(crate)), up));

    // Only the row of the layer given changes.
    Managed2D::Physics2D::SetLayerCollisionMask(4, 0);
    EXPECT_EQ(0, Managed2D::Physics2D::GetLayerCollisionMask(4));
    // Layer 5's row still has bit 4 set after layer 4's row was cleared. This call does not mirror
    // the change, so the two rows can disagree about the same pair of layers.
    EXPECT_NE(0u, static_cast<uint32_t>(Managed2D::Physics2D::GetLayerCollisionMask(5)) & (1u << 4));

    settings->SetGravity(Vector2f(0, 0));
    script->set_centerOfMass(Vector2{0.5f, 0});
    const Vector2 centre = script->get_worldCenterOfMass();
    // The crate lies flat, so half a unit along its own x axis is also half a unit along the
    // world's x axis.
    EXPECT_NEAR(body->GetBody()->GetPosition().x + 0.5f, centre.x, 1e-4f);
    // Both velocities are cleared after the centre of mass was moved, so the impulse below starts
    // from rest.
    script->set_velocity(Vector2{0, 0});
    script->set_angularVelocity(0);
    // An impulse above the centre of mass pushes and turns the body at once.
    script->AddForceAtPosition(Vector2{1, 0}, Vector2{centre.x, centre.y + 1}, Managed2D::ForceMode2D::Impulse);
    EXPECT_GT(script->get_velocity().x, 0.0f);
    // The point is one unit above the centre and the impulse runs along x, so it has a lever arm
    // of 1 and the turning part cannot be zero.
    EXPECT_NE(0.0f, script->get_angularVelocity());
    // Vectors and point velocities in the body's frame: turned a quarter, the
    // world's x is the body's -y; at the centre of mass a point moves with the
    // body.
    script->set_rotation(90);
    const Vector2 turnedAxis = script->GetVector(Vector2{1, 0});
    EXPECT_NEAR(0.0f, turnedAxis.x, 1e-5f);
    EXPECT_NEAR(-1.0f, turnedAxis.y, 1e-5f);
    // GetRelativeVector is the inverse of GetVector: (0, -1) in the body's frame returns to the
    // world's (1, 0).
    const Vector2 back = script->GetRelativeVector(turnedAxis);
    EXPECT_NEAR(1.0f, back.x, 1e-5f);
    const Vector2 centreVelocity = script->get_velocity();
    const Vector2 atCentre = script->GetPointVelocity(script->get_worldCenterOfMass());
    EXPECT_NEAR(centreVelocity.x, atCentre.x, 1e-4f);
    EXPECT_NEAR(centreVelocity.y, atCentre.y, 1e-4f);
    // This call takes a point in the body's own frame, so it gets get_centerOfMass and not the
    // world position used for GetPointVelocity. Both name the same point, so the velocities agree.
    const Vector2 relative = script->GetRelativePointVelocity(script->get_centerOfMass());
    EXPECT_NEAR(centreVelocity.x, relative.x, 1e-4f);
    // A torque impulse changes the spin at once by its inverse inertia.
    script->set_angularVelocity(0);
    script->AddTorque(2, Managed2D::ForceMode2D::Impulse);
    // m_invI is one over the solver body's inertia, so the impulse of 2 adds 2 * m_invI in radians
    // per second. The factor 180 / pi turns that into the degrees per second that scripts read.
    EXPECT_NEAR(2 * body->GetBody()->m_invI * 180 / 3.14159265f, script->get_angularVelocity(), 1e-2f);

    // A kinematic move lands on its target at the next step.
    script->set_bodyType(Managed2D::RigidbodyType2D::Kinematic);
    script->set_angularVelocity(0);
    const Vector2 from = script->get_position();
    script->MovePosition(Vector2{from.x + 1, from.y});
    // Compared exactly on purpose: MovePosition only records the target, and the body must not
    // have moved at all until the step carries it there.
    EXPECT_EQ(from.x, script->get_position().x);
    Step();
    EXPECT_NEAR(from.x + 1, script->get_position().x, 1e-3f);
    script->set_bodyType(Managed2D::RigidbodyType2D::Static);
    // The capture begins only now, so the count covers the refused move alone and no message from
    // the steps before.
    LogCapture log;
    script->MovePosition(Vector2{0, 0});
    EXPECT_EQ(1, log.CountMessages("Cannot use 'MovePosition' on a static body.", kLogTypeWarning));
}

// Velocities, moves and forces have no clamp of their own: a value that is not
// finite is refused where the script passes it, so the body keeps its motion
// instead of being sent back to the origin by the next step.
TEST_F(Physics2DComponentScriptTest, BodyMotionRefusesValuesThatAreNotFinite)
{
    // With gravity off, a body moving at (1, 0) keeps exactly that velocity, which is what the
    // loop checks after each refused call.
    settings->SetGravity(Vector2f(0, 0));
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    Managed2D::Rigidbody2D* script = Script(body);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Managed2D::ForceMode2D;
    // One refused call and the text its warning must contain. Some texts stop after the value and
    // leave the reason out; the others spell out whether the value was not finite or out of range.
    struct Case
    {
        std::function<void()> apply;
        const char* warning;
    };
    const Case cases[] = {
        {[&] {
             script->set_velocity(Vector2{nan, 0});
         },
         "Rigidbody2D.velocity: (nan, 0) is not finite"},
        {[&] { script->set_angularVelocity(inf); }, "Rigidbody2D.angularVelocity: inf is not finite"},
        {[&] {
             script->set_centerOfMass(Vector2{0, -inf});
         },
         "Rigidbody2D.centerOfMass: (0, -inf) is not finite"},
        {[&] {
             script->MovePosition(Vector2{nan, nan});
         },
         "Rigidbody2D.MovePosition: (nan, nan) is not finite"},
        {[&] { script->MoveRotation(nan); }, "Rigidbody2D.MoveRotation: nan is not finite"},
        {[&] {
             script->AddForce(Vector2{inf, 0}, ForceMode2D::Impulse);
         },
         "Rigidbody2D.AddForce: (inf, 0)"},
        {[&] {
             script->AddRelativeForceDefault(Vector2{0, nan});
         },
         "Rigidbody2D.AddRelativeForce: (0, nan)"},
        {[&] {
             script->AddForceAtPosition(Vector2{1, 0}, Vector2{nan, 0}, ForceMode2D::Impulse);
         },
         "Rigidbody2D.AddForceAtPosition: (nan, 0) is not finite"},
        {[&] { script->AddTorqueDefault(nan); }, "Rigidbody2D.AddTorque: nan is not in [-1e+12, 1e+12]"},
        // Beyond the body's force range a force is refused too, not clamped
        // without a word.
        {[&] {
             script->AddForce(Vector2{0, 1e20f}, ForceMode2D::Impulse);
         },
         "Rigidbody2D.AddForce: (0, 1e+20) is not in [-1e+12, 1e+12]"},
        {[&] { script->AddTorqueDefault(-1e13f); }, "Rigidbody2D.AddTorque: -1e+13 is not in [-1e+12, 1e+12]"},
        {[&] { script->set_gravityScale(nan); }, "Rigidbody2D.gravityScale: nan is not finite"},
        {[&] {
             script->set_position(Vector2{nan, 4});
         },
         "Rigidbody2D.position: (nan, 4) is not finite"},
        {[&] { script->set_rotation(nan); }, "Rigidbody2D.rotation: nan is not finite"},
    };
    for (const Case& c : cases)
    {
        // The same known state is written before each case, so a case that did leak into the body
        // cannot hide or spoil the ones after it. These valid writes come before the capture and
        // are outside its count.
        script->set_position(Vector2{3, 4});
        script->set_velocity(Vector2{1, 0});
        script->set_angularVelocity(0.0f);
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        // The step matters: a force that was accepted only shows once the solver integrates it, so
        // checking straight after the call would miss it.
        Step();
        const Vector2 velocity = script->get_velocity();
        const Vector2 position = script->get_position();
        // The exact comparison also rejects NaN, since NaN equals nothing. It holds because no
        // gravity, contact or accepted force acts on the body.
        EXPECT_TRUE(velocity.x == 1.0f && velocity.y == 0.0f) << c.warning;
        EXPECT_EQ(0.0f, script->get_angularVelocity()) << c.warning;
        // From x 3 at speed 1 for one step of 0.02 the body arrives at 3.02. A refused position
        // write or move must leave this ordinary motion untouched, not freeze the body.
        EXPECT_NEAR(3.02f, position.x, 1e-4f) << c.warning;
        EXPECT_NEAR(4.0f, position.y, 1e-4f) << c.warning;
        EXPECT_EQ(0.0f, script->get_rotation()) << c.warning;
        // The centre of mass is not rewritten per case, so this is checked only for being finite.
        EXPECT_TRUE(std::isfinite(script->get_centerOfMass().y)) << c.warning;
    }
}

// A script's offset or density that is not a number is refused naming the
// member; the collider keeps its shapes where they were.
TEST_F(Physics2DComponentScriptTest, ColliderOffsetAndDensityRefuseWhatIsNotANumber)
{
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    body->SetUseAutoMass(true);
    // The box is 1 wide and shifted by 0.5, so it covers x from 0 to 1. The loop below uses a
    // point that only this offset reaches.
    BoxCollider2D* box = AddBox(*go, Vector2f(1, 1), Vector2f(0.5f, 0));
    Managed2D::Collider2D* script = Script(box);
    script->set_density(3.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A write that has to be refused and the warning it has to give. Both cases go through the
    // base collider wrapper, so the warnings name Collider2D and not the box.
    struct Case
    {
        std::function<void()> apply;
        const char* warning;
    };
    const Case cases[] = {
        {[&] {
             script->Collider2DSetOffset(Vector2{nan, 0});
         },
         "Collider2D.offset: (nan, 0) is not finite"},
        {[&] { script->set_density(nan); }, "Collider2D.density: nan is not finite"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_EQ(0.5f, box->GetOffset().x) << c.warning;
        EXPECT_EQ(3.0f, script->get_density()) << c.warning;
        // At x 0.9 the point is inside the shifted box. If the refused write had put the offset
        // back to 0, the box would end at 0.5 and the point would miss, so this checks the shape
        // itself and not only the stored number.
        EXPECT_TRUE(box->OverlapPoint(Vector2f(0.9f, 0))) << c.warning;
    }
}

// The body's modes take only the values their enumerations list; another
// is refused naming the member, and the mode set before stays.
TEST_F(Physics2DComponentScriptTest, BodyModesRefuseValuesTheirEnumerationsDoNotList)
{
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    Managed2D::Rigidbody2D* script = Script(body);
    // All four modes are set to known values first, and the loop checks all four after each case.
    // A refused write therefore must not disturb its own mode or any of the others.
    script->set_bodyType(Managed2D::RigidbodyType2D::Kinematic);
    script->set_interpolation(Managed2D::RigidbodyInterpolation2D::Interpolate);
    script->set_sleepMode(Managed2D::RigidbodySleepMode2D::NeverSleep);
    script->set_collisionDetectionMode(Managed2D::CollisionDetectionMode2D::Continuous);
    // An enumeration can be cast from any integer, so scripts can pass numbers their type does not
    // list. The rows use values above and below the listed ones.
    const struct
    {
        std::function<void()> apply;
        const char* warning;
    } cases[] = {
        {[&] { script->set_bodyType(static_cast<Managed2D::RigidbodyType2D>(3)); },
         "Rigidbody2D.bodyType: 3 is not a value of RigidbodyType2D"},
        {[&] { script->set_interpolation(static_cast<Managed2D::RigidbodyInterpolation2D>(-1)); },
         "Rigidbody2D.interpolation: -1 is not a value of RigidbodyInterpolation2D"},
        {[&] { script->set_sleepMode(static_cast<Managed2D::RigidbodySleepMode2D>(9)); },
         "Rigidbody2D.sleepMode: 9 is not a value of RigidbodySleepMode2D"},
        {[&] { script->set_collisionDetectionMode(static_cast<Managed2D::CollisionDetectionMode2D>(2)); },
         "Rigidbody2D.collisionDetectionMode: 2 is not a value of CollisionDetectionMode2D"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        // Read from the engine body, while the other modes are read through the wrapper, so the
        // kept body type is confirmed on the engine's side.
        EXPECT_EQ(kRigidbodyType2DKinematic, body->GetBodyType()) << c.warning;
        EXPECT_EQ(Managed2D::RigidbodyInterpolation2D::Interpolate, script->get_interpolation()) << c.warning;
        EXPECT_EQ(Managed2D::RigidbodySleepMode2D::NeverSleep, script->get_sleepMode()) << c.warning;
        EXPECT_EQ(Managed2D::CollisionDetectionMode2D::Continuous, script->get_collisionDetectionMode()) << c.warning;
    }
}

// The kinematic flag is a two-valued view of a three-valued body type. Reading it is true only for
// Kinematic. Writing false gives Dynamic and writing true gives Kinematic, whatever the type was,
// so a static body becomes dynamic when a script writes false to a flag that already read false.
TEST_F(Physics2DComponentScriptTest, KinematicFlagFollowsTheBodyType)
{
    Rigidbody2D* body = Add<Rigidbody2D>(*MakeObject("body", Vector3f(0, 0, 0)));
    Managed2D::Rigidbody2D* script = Script(body);
    using Type = Managed2D::RigidbodyType2D;
    struct Case
    {
        Type before;
        bool kinematic;
        Type after;
    };
    // The two rows that start from Static are the ones where the flag cannot give the old type
    // back: after either write the body is no longer static.
    for (const Case& c : {Case{Type::Static, false, Type::Dynamic}, Case{Type::Kinematic, false, Type::Dynamic},
                          Case{Type::Dynamic, true, Type::Kinematic}, Case{Type::Static, true, Type::Kinematic}})
    {
        script->set_bodyType(c.before);
        EXPECT_EQ(c.before == Type::Kinematic, script->Rigidbody2DGetKinematic());
        script->Rigidbody2DSetKinematic(c.kinematic);
        EXPECT_EQ(c.after, script->get_bodyType());
        // Comparing the numbers also ties the managed enumeration to the engine's: both must list
        // the body types with the same values, because they cross as integers.
        EXPECT_EQ(static_cast<int>(c.after), static_cast<int>(body->GetBodyType()));
    }
    // Freeze rotation is bit 4 of the constraints.
    script->set_constraints(Managed2D::RigidbodyConstraints2D::FreezeRotation);
    EXPECT_TRUE(script->get_freezeRotation());
    script->set_freezeRotation(false);
    // Freezing rotation was the only constraint set, so clearing its bit leaves None.
    EXPECT_EQ(Managed2D::RigidbodyConstraints2D::None, script->get_constraints());
}

// Switching simulation off takes the solver body away, and the sleep state has nothing to be read
// from. The answers then fall back to awake and not sleeping, so the two stay opposites. Sleep and
// WakeUp are tried only after simulation is on again.
TEST_F(Physics2DComponentScriptTest, BodyWithoutASolverBodyCountsAsAwake)
{
    Rigidbody2D* body = Add<Rigidbody2D>(*MakeObject("body", Vector3f(0, 0, 0)));
    Managed2D::Rigidbody2D* script = Script(body);
    script->set_simulated(false);
    EXPECT_FALSE(script->get_simulated());
    EXPECT_TRUE(script->IsAwake());
    EXPECT_FALSE(script->IsSleeping());
    script->set_simulated(true);
    // Works without any step: the body sleeps as soon as it is told to, and the next lines wake it
    // in the same way.
    script->Sleep();
    EXPECT_TRUE(script->IsSleeping());
    script->WakeUp();
    EXPECT_TRUE(script->IsAwake());
}

// The order of checks matters to scripts. A null array raises first, an empty one answers 0
// without touching the body, and only an array with room needs the engine body. The test runs the
// null case both before and after the body is deleted to hold that order.
TEST_F(Physics2DComponentScriptTest, AttachedCollidersCheckTheArrayBeforeTheBody)
{
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    BoxCollider2D* first = AddBox(*go, Vector2f(1, 1));
    BoxCollider2D* second = AddBox(*go, Vector2f(1, 1), Vector2f(2, 0));
    Managed2D::Rigidbody2D* script = Script(body);

    // In the body's own gathering order.
    dynamic_array<Collider2D*> gathered(kMemTempAlloc);
    body->GetAttachedColliders(gathered);
    ASSERT_EQ(2u, gathered.size());
    // Either order is accepted, because the body decides it. What the script array has to do is
    // follow the same order as the engine's own list.
    EXPECT_TRUE((gathered[0] == first && gathered[1] == second) || (gathered[0] == second && gathered[1] == first));
    auto* two = Managed2D::Collider2DArray::New(3);
    EXPECT_EQ(2, script->GetAttachedColliders(two));
    EXPECT_EQ(Script(gathered[0]), (*two)[0]);
    EXPECT_EQ(Script(gathered[1]), (*two)[1]);
    // The array has room for three and two colliders exist: the spare slot is left null, so
    // scripts must go by the returned count.
    EXPECT_EQ(nullptr, (*two)[2]);
    auto* one = Managed2D::Collider2DArray::New(1);
    // With room for one of two colliders the call fills what fits and returns the number written,
    // not the number attached.
    EXPECT_EQ(1, script->GetAttachedColliders(one));

    auto* empty = Managed2D::Collider2DArray::New(0);
    EXPECT_EQ("results", NullArgumentOf([&] { script->GetAttachedColliders(nullptr); }));
    EXPECT_EQ("results", NullArgumentOf([&] { script->OverlapCollider(Managed2D::ContactFilter2D{}, nullptr); }));
    // Only the engine object goes. The managed wrapper in script stays a valid reference whose
    // engine side is missing, which is what the raises below depend on.
    objects.Delete(go);
    // Gone: the array rules still hold, a real array needs the body.
    EXPECT_EQ("results", NullArgumentOf([&] { script->GetAttachedColliders(nullptr); }));
    EXPECT_EQ(0, script->GetAttachedColliders(empty));
    // The array has one slot, so the early answer for an empty array does not apply and the
    // missing body is reached.
    ExpectManagedRaise<System::NullReferenceException>([&] { script->GetAttachedColliders(one); });
    ExpectManagedRaise<System::NullReferenceException>([&] { script->get_mass(); });
}

// Distance takes the smallest gap over all colliders attached to the body. The target stands on
// its own object because a collider of the searched body is refused, and it has no body of its
// own.
TEST_F(Physics2DComponentScriptTest, DistanceKeepsTheFirstOfATieAndRefusesItsOwnCollider)
{
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    Managed2D::Rigidbody2D* script = Script(body);
    GameObject* target = MakeObject("target", Vector3f(0, 0, 0));
    BoxCollider2D* other = AddBox(*target, Vector2f(1, 1));

    // No attached collider: the all-zero record.
    Managed2D::ColliderDistance2D none = script->Distance(Script(other));
    EXPECT_FALSE(none.ColliderDistance2DGetIsValid());
    EXPECT_FLOAT_EQ(0.0f, none.m_Distance);

    // Two boxes 1.5 away from the target, one above and one below it.
    AddBox(*go, Vector2f(1, 1), Vector2f(0, 2.5f));
    AddBox(*go, Vector2f(1, 1), Vector2f(0, -2.5f));
    dynamic_array<Collider2D*> gathered(kMemTempAlloc);
    body->GetAttachedColliders(gathered);
    ASSERT_EQ(2u, gathered.size());
    Managed2D::ColliderDistance2D tie = script->Distance(Script(other));
    EXPECT_TRUE(tie.ColliderDistance2DGetIsValid());
    // The boxes' near faces are at 2 and -2 and the target's faces at 0.5 and -0.5, so both gaps
    // are 2 - 0.5 = 1.5. The equal gaps make the order of gathering decide.
    EXPECT_NEAR(1.5f, tie.m_Distance, 0.05f);
    // The first gathered collider wins the tie: its side of the target.
    EXPECT_EQ(gathered[0]->GetOffset().y > 0, tie.m_PointA.y > 0);

    // The own box would have to be measured against the body it belongs to, so the call raises
    // instead of answering with some overlap.
    BoxCollider2D* own = AddBox(*go, Vector2f(1, 1));
    std::string raised =
        ExpectManagedRaise<System::ArgumentException>([&] { script->Distance(Script(static_cast<Collider2D*>(own))); });
    EXPECT_NE(std::string::npos, raised.find("The collider cannot be attached to the Rigidbody2D being searched."));
    // Here the whole sentence stands in the place of the argument's name, unlike the array checks,
    // which give "results".
    EXPECT_EQ("The collider cannot be null.", NullArgumentOf([&] { script->Distance(nullptr); }));
}

// The body's box ends at x 0.5 and the wall begins at 49.5, a gap of 49. A cast of 10 therefore
// finds nothing, and it would find 1 if the body's own box counted. The forms without a distance
// reach the wall.
TEST_F(Physics2DComponentScriptTest, BodyCastSkipsItsOwnShapesAndDefaultsToAnEndlessDistance)
{
    settings->SetGravity(Vector2f(0, 0));
    GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    BoxCollider2D* wall = AddBox(*MakeObject("wall", Vector3f(50, 0, 0)), Vector2f(1, 1));
    Managed2D::Rigidbody2D* script = Script(body);

    auto* hits = Managed2D::RaycastHit2DArray::New(2);
    EXPECT_EQ(0, script->Cast(Vector2{1, 0}, hits, 10.0f));
    // Asserted and not just expected, because the next line reads the first hit and would look at
    // an unfilled slot otherwise.
    ASSERT_EQ(1, script->CastDefault(Vector2{1, 0}, hits));
    // Both sides are turned into plain pointers so that they compare by address: the hit must hold
    // the very wrapper that scripts get for the wall.
    EXPECT_EQ(static_cast<void*>(Script(static_cast<Collider2D*>(wall))), static_cast<void*>((*hits)[0].m_Collider));
    Managed2D::ContactFilter2D filter = Managed2D::ContactFilter2D{}.ContactFilter2DUnfiltered();
    EXPECT_EQ(1, script->CastFilteredDefault(Vector2{1, 0}, filter, hits));
    EXPECT_EQ(0, script->CastFiltered(Vector2{1, 0}, filter, hits, 10.0f));
    EXPECT_TRUE(script->OverlapPoint(Vector2{0.25f, 0.25f}));
    EXPECT_FALSE(script->OverlapPoint(Vector2{5, 5}));
}
// --- Collider2D and the shapes ----------------------------------------------------------

TEST_F(Physics2DComponentScriptTest, ColliderCastFiltersOnlyByItsLayersCollisionRow)
{
    // The colliders are set up so that the two possible filters disagree in both directions: one
    // layer is in the default query mask but not in the collision row, the other the reverse. A
    // cast using the wrong filter would fail both counts below.
    settings->SetGravity(Vector2f(0, 0));
    GameObject* mover = MakeObject("mover", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*mover);
    Managed2D::Collider2D* script = Script(static_cast<Collider2D*>(AddBox(*mover, Vector2f(1, 1))));
    // Layer 2 is skipped by the default query mask (-5) but collides with
    // layer 0; layer 3 is hit by rays but its collision with layer 0 is off.
    GameObject* near = MakeObject("near", Vector3f(0, 5, 0));
    near->SetLayer(2);
    BoxCollider2D* nearBox = AddBox(*near, Vector2f(1, 1));
    GameObject* far = MakeObject("far", Vector3f(5, 0, 0));
    far->SetLayer(3);
    AddBox(*far, Vector2f(1, 1));
    GetPhysics2DManager()->IgnoreLayerCollision(0, 3, true);

    auto* hits = Managed2D::RaycastHit2DArray::New(4);
    // Along x stands only the box on layer 3, whose collision with layer 0 was switched off, so
    // the cast passes it by.
    EXPECT_EQ(0, script->CastDefault(Vector2{1, 0}, hits));
    ASSERT_EQ(1, script->CastDefault(Vector2{0, 1}, hits));
    EXPECT_EQ(static_cast<void*>(Script(static_cast<Collider2D*>(nearBox))), static_cast<void*>((*hits)[0].m_Collider));
    // The filter that such a cast builds, looked at directly: layers are its only criterion, and
    // its mask is the collision row of the collider's own layer, without bit 3.
    const Managed2D::ContactFilter2D filter = script->Collider2DLayerCollisionFilter();
    EXPECT_TRUE(filter.filterByLayer);
    EXPECT_FALSE(filter.filterByDepth || filter.filterByNormalAngle);
    EXPECT_EQ(0, filter.layerMask.m_Mask & (1 << 3));
    // The ray from the collider uses the legacy mask -1 and so hits layer 3.
    EXPECT_EQ(1, script->RaycastDefault(Vector2{1, 0}, hits));
    // A collider never counts as touching itself, even though its shape trivially overlaps itself.
    EXPECT_FALSE(script->IsTouching(script));
    EXPECT_TRUE(script->OverlapPoint(Vector2{0.4f, 0}));
}

// The point at x 1.5 lies outside a box of width 1, which ends at 0.5, and inside one of width 4,
// which ends at 2. The size is written through the wrapper, so the answer changes only if the
// shape was rebuilt and not just the stored size.
TEST_F(Physics2DComponentScriptTest, BoxSizeChangeReachesTheNextQuery)
{
    GameObject* go = MakeObject("box", Vector3f(0, 0, 0));
    BoxCollider2D* box = AddBox(*go, Vector2f(1, 1));
    auto* script = Wrap<Managed2D::BoxCollider2D>(box);
    EXPECT_FALSE(script->OverlapPoint(Vector2{1.5f, 0}));
    script->BoxCollider2DSetSize(Vector2{4, 1});
    Step();
    EXPECT_TRUE(script->OverlapPoint(Vector2{1.5f, 0}));
    // Extents are half sizes, so a width of 4 gives 2. The tolerance leaves room for a small
    // margin around the solver's bounds.
    EXPECT_NEAR(2.0f, script->get_bounds().m_Extents.x, 0.02f);
    EXPECT_EQ(1, script->get_shapeCount());
    // The box stands alone without a Rigidbody2D, and scripts see that as null.
    EXPECT_EQ(nullptr, script->get_attachedRigidbody());
}

// Shape sizes keep what is finite, and the capsule's direction only the two
// values of its enumeration; anything else is refused naming the member.
TEST_F(Physics2DComponentScriptTest, ShapeSizesAndCapsuleDirectionRefuseOutsideValues)
{
    // Box and capsule share one object, and the loop checks both after each case. A refused size
    // on one shape must leave that shape and its neighbour as they were.
    GameObject* go = MakeObject("shapes", Vector3f(0, 0, 0));
    auto* box = Wrap<Managed2D::BoxCollider2D>(AddBox(*go, Vector2f(2, 3)));
    CapsuleCollider2D* capsule = Add<CapsuleCollider2D>(*go);
    auto* script = Wrap<Managed2D::CapsuleCollider2D>(capsule);
    script->set_size(Vector2{0.5f, 2});
    script->set_direction(Managed2D::CapsuleDirection2D::Horizontal);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each vector row has one finite and one unusable component. The whole write is refused, so
    // the finite half must not slip in: the box stays 2 by 3.
    const struct
    {
        std::function<void()> apply;
        const char* warning;
    } cases[] = {
        {[&] {
             box->BoxCollider2DSetSize(Vector2{inf, 1});
         },
         "BoxCollider2D.size: (inf, 1) is not finite"},
        {[&] {
             box->BoxCollider2DSetSize(Vector2{1, nan});
         },
         "BoxCollider2D.size: (1, nan) is not finite"},
        {[&] {
             script->set_size(Vector2{inf, 1});
         },
         "CapsuleCollider2D.size: (inf, 1) is not finite"},
        {[&] { script->set_direction(static_cast<Managed2D::CapsuleDirection2D>(2)); },
         "CapsuleCollider2D.direction: 2 is not a value of CapsuleDirection2D"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_EQ(2.0f, box->BoxCollider2DGetSize().x) << c.warning;
        EXPECT_EQ(3.0f, box->BoxCollider2DGetSize().y) << c.warning;
        EXPECT_EQ(2.0f, script->get_size().y) << c.warning;
        EXPECT_EQ(kCapsuleHorizontal, capsule->GetDirection()) << c.warning;
    }
}

// An edge collider is an open line: n points give n - 1 segments, so three points give two, and
// two points are the least that make a line. One point and a null array are refused with the same
// error, and the earlier line is kept.
TEST_F(Physics2DComponentScriptTest, EdgePointsRefuseFewerThanTwo)
{
    EdgeCollider2D* edge = Add<EdgeCollider2D>(*MakeObject("edge", Vector3f(0, 0, 0)));
    auto* script = Wrap<Managed2D::EdgeCollider2D>(edge);
    auto* three = System::ArrayOf<Vector2>::New(3);
    (*three)[0] = Vector2{0, 0};
    (*three)[1] = Vector2{1, 0};
    (*three)[2] = Vector2{1, 1};
    script->set_points(three);
    EXPECT_EQ(3, script->get_pointCount());
    EXPECT_EQ(2, script->get_edgeCount());
    // A point overlaps the line only on one of its segments.
    EXPECT_TRUE(script->OverlapPoint(Vector2{1, 0.5f}));
    EXPECT_TRUE(script->OverlapPoint(Vector2{0.5f, 0}));
    EXPECT_FALSE(script->OverlapPoint(Vector2{0.5f, 0.5f}));
    EXPECT_FALSE(script->OverlapPoint(Vector2{2, 0}));
    LogCapture log;
    // An array of one and a missing array take the same refusal, so the count below is 2 for a
    // single message text.
    script->set_points(System::ArrayOf<Vector2>::New(1));
    script->set_points(nullptr);
    EXPECT_EQ(2, log.CountMessages("Invalid points assigned to 2D edge collider.", kLogTypeError));
    System::ArrayOf<Vector2>* kept = script->get_points();
    ASSERT_EQ(3, kept->get_Length());
    // The third point (1, 1) is still there, which shows that the refused writes did not clear or
    // shorten the line.
    EXPECT_EQ(1.0f, (*kept)[2].y);
    script->Reset();
    // Reset goes back to the default line of two points, which starts at x -0.5.
    EXPECT_EQ(2, script->get_pointCount());
    EXPECT_EQ(-0.5f, (*script->get_points())[0].x);
}

// Reading and writing treat a bad index differently. GetPath raises for a negative index or one at
// or past the count, while SetPath raises for a negative index, logs an error past the count and
// accepts an index equal to the count by adding a path.
TEST_F(Physics2DComponentScriptTest, PolygonPathIndexRules)
{
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*MakeObject("polygon", Vector3f(0, 0, 0)));
    auto* script = Wrap<Managed2D::PolygonCollider2D>(polygon);
    // Raising the count adds empty paths. Valid indices now run from 0 to 2, so 3 is the first one
    // too large.
    script->set_pathCount(3);
    EXPECT_EQ(3, script->get_pathCount());
    struct Case
    {
        int index;
        const char* message;
    };
    for (const Case& c :
         {Case{-1, "Path -1 does not exist; negative path index is invalid."}, Case{3, "Path 3 does not exist."}})
    {
        const std::string raised = ExpectManagedRaise<System::ArgumentException>([&] { script->GetPath(c.index); });
        EXPECT_NE(std::string::npos, raised.find(c.message)) << raised;
    }
    // The negative index is refused whatever the points are, so null is enough here.
    ExpectManagedRaise<System::ArgumentException>([&] { script->SetPath(-1, nullptr); });

    auto* square = System::ArrayOf<Vector2>::New(4);
    (*square)[0] = Vector2{0, 0};
    (*square)[1] = Vector2{1, 0};
    (*square)[2] = Vector2{1, 1};
    (*square)[3] = Vector2{0, 1};
    script->set_pathCount(2);
    {
        LogCapture log;
        // With two paths, index 5 is beyond even the place where a path could be added. This gives
        // a logged error and no raise, and the points are dropped.
        script->SetPath(5, square);
        EXPECT_EQ(1, log.CountMessages("Failed setting path. Index is out of bounds.", kLogTypeError));
    }
    EXPECT_EQ(2, script->get_pathCount());
    EXPECT_EQ(0, script->GetTotalPointCount());
    // With no paths left, writing index 0 is the case where the index equals the count: a path is
    // added and the count becomes 1.
    script->set_pathCount(0);
    script->SetPath(0, square);
    EXPECT_EQ(1, script->get_pathCount());
    EXPECT_EQ(4, script->get_points()->get_Length());

    // A negative count, or one too large to allocate, is refused and changes
    // nothing.
    ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { script->set_pathCount(-1); });
    // This is the largest 32-bit signed integer: the call must refuse it before trying to make
    // room for that many paths.
    ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { script->set_pathCount(2147483647); });
    EXPECT_EQ(1, script->get_pathCount());

    LogCapture log;
    // Three refusals with a reason each. Two sides do not make a polygon. Three sides pass that
    // test but fail on the y scale of 0. The last is within the scale rule but beyond the limit on
    // sides.
    script->CreatePrimitiveDefault(2);
    script->CreatePrimitive(3, Vector2{1, 0}, Vector2{0, 0});
    script->CreatePrimitive(2147483647, Vector2{1, 1}, Vector2{0, 0});
    EXPECT_EQ(
        1, log.CountMessages("Cannot create a 2D polygon primitive collider with less than two sides.", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Cannot create a 2D polygon primitive collider with more than 1000000 sides.",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages(
                     "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.",
                     kLogTypeError));
    // The four points of the square are still in place, so a refused primitive does not clear the
    // shape first. The call after it succeeds and replaces them with one point per side.
    EXPECT_EQ(4, script->GetTotalPointCount());
    script->CreatePrimitiveDefault(5);
    EXPECT_EQ(5, script->GetTotalPointCount());
}

// The composite merges the box into its own outline, so one box gives one path of four corners.
// The index is tried at -1 and at the path count, the first values outside the range on each side,
// through the public members and through the internal calls below them.
TEST_F(Physics2DComponentScriptTest, CompositePathIndexIsCheckedOnBothSides)
{
    GameObject* go = MakeObject("composite", Vector3f(0, 0, 0));
    // The body is static so that nothing moves while the outline is read. It is added before the
    // composite, which sits on the same object.
    Add<Rigidbody2D>(*go)->SetBodyType(kRigidbodyType2DStatic);
    CompositeCollider2D* composite = Add<CompositeCollider2D>(*go);
    BoxCollider2D* box = AddBox(*go, Vector2f(1, 1));
    box->SetUsedByComposite(true);
    auto* script = Wrap<Managed2D::CompositeCollider2D>(composite);
    script->GenerateGeometry();
    const int paths = script->get_pathCount();
    ASSERT_EQ(1, paths);
    EXPECT_EQ(4, script->GetPathPointCount(0));
    EXPECT_EQ(4, script->get_pointCount());
    auto* two = System::ArrayOf<Vector2>::New(2);
    // The path has four points and the array holds two: the call fills the array and returns the
    // number written.
    EXPECT_EQ(2, script->GetPath(0, two));
    EXPECT_EQ("points", NullArgumentOf([&] { script->GetPath(0, nullptr); }));
    for (int index : {-1, paths})
    {
        // With one path the only valid index is 0, and the message names that range as "between 0
        // and 0". This check is in the managed member, before the engine is asked.
        const std::string managed =
            ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { script->GetPathPointCount(index); });
        EXPECT_NE(std::string::npos, managed.find("between 0 and 0")) << managed;
        // Reached directly, the engine refuses the index too.
        ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { script->Internal_GetPathPointCount(index); });
        ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { script->Internal_GetPath(index, two); });
    }
    // The box names the composite that took it in, and it does so with the same wrapper object
    // that scripts already hold.
    EXPECT_EQ(static_cast<void*>(script), static_cast<void*>(Script(static_cast<Collider2D*>(box))->get_composite()));
}
// The composite keeps its modes only from its enumerations and its vertex
// distance only when finite; a refused value leaves the outline as it was.
TEST_F(Physics2DComponentScriptTest, CompositeModesAndVertexDistanceRefuseOutsideValues)
{
    using Geometry = Managed2D::CompositeCollider2D::GeometryType;
    using Generation = Managed2D::CompositeCollider2D::GenerationType;
    GameObject* go = MakeObject("composite", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*go)->SetBodyType(kRigidbodyType2DStatic);
    CompositeCollider2D* composite = Add<CompositeCollider2D>(*go);
    AddBox(*go, Vector2f(1, 1))->SetUsedByComposite(true);
    auto* script = Wrap<Managed2D::CompositeCollider2D>(composite);
    script->set_vertexDistance(0.01f);
    // The single box outline makes exactly one fixture. The loop counts again after each refused
    // write, so a rebuild that lost or doubled the outline would show.
    ASSERT_EQ(1u, composite->GetFixtures().size());
    // The two modes are checked as a range of numbers and the vertex distance as a finite value,
    // which is why the warnings differ in wording.
    const struct
    {
        std::function<void()> apply;
        const char* warning;
    } cases[] = {
        {[&] { script->set_geometryType(static_cast<Geometry>(2)); },
         "CompositeCollider2D.geometryType: 2 is not in [0, 1]"},
        {[&] { script->set_generationType(static_cast<Generation>(-1)); },
         "CompositeCollider2D.generationType: -1 is not in [0, 1]"},
        {[&] { script->set_vertexDistance(std::numeric_limits<float>::quiet_NaN()); },
         "CompositeCollider2D.vertexDistance: nan is not finite"},
        {[&] { script->set_vertexDistance(std::numeric_limits<float>::infinity()); },
         "CompositeCollider2D.vertexDistance: inf is not finite"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        // Neither mode is written before the loop, so these are the defaults of a new composite.
        // The vertex distance was set to 0.01 above.
        EXPECT_EQ(Geometry::Outlines, script->get_geometryType()) << c.warning;
        EXPECT_EQ(Generation::Synchronous, script->get_generationType()) << c.warning;
        EXPECT_EQ(0.01f, script->get_vertexDistance()) << c.warning;
        EXPECT_EQ(1u, composite->GetFixtures().size()) << c.warning;
    }
}

// --- Joints ---------------------------------------------------------------------------

TEST_F(Physics2DComponentScriptTest, HingeMotorFromScriptDrivesTheNextSteps)
{
    // Gravity would swing the body about its hinge and add to the motor's turn, so it is off and
    // the motor is the only drive.
    settings->SetGravity(Vector2f(0, 0));
    GameObject* go = MakeObject("wheel", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    // No connected body is set, so the hinge ties the body to the world. That is why the body's
    // turn and the joint's readings can have opposite signs further down.
    HingeJoint2D* hinge = Add<HingeJoint2D>(*go);
    auto* script = Wrap<Managed2D::HingeJoint2D>(hinge);
    EXPECT_FALSE(script->get_useMotor());

    Managed2D::JointMotor2D motor{};
    motor.JointMotor2DSetMotorSpeed(90.0f);
    // The torque limit is far above what a unit box needs, so the motor reaches its speed within
    // the five steps and does not stall short of it.
    motor.JointMotor2DSetMaxMotorTorque(10000.0f);
    script->set_motor(motor);
    // Writing the motor turns it on (an engine effect).
    EXPECT_TRUE(script->get_useMotor());
    EXPECT_FLOAT_EQ(90.0f, script->get_motor().m_MotorSpeed);
    for (int i = 0; i < 5; ++i)
        Step();
    // Against the world the body turns the other way round.
    EXPECT_NEAR(90.0f, std::fabs(body->GetAngularVelocity()), 1.0f);
    // Compared with its sign: the joint reports the speed in the direction the script asked for,
    // while the body's own velocity had to be taken without sign.
    EXPECT_NEAR(90.0f, script->get_jointSpeed(), 1.0f);
    // The angle is the body's turn seen from the joint, in degrees.
    const float turned = body->GetBody()->GetAngle() * 180 / 3.14159265f;
    // Five steps of 0.02 seconds at 90 degrees per second turn the body by about 9 degrees. Asking
    // for more than 1 makes sure that the angle comparison after it is not one of two zeros.
    EXPECT_GT(std::fabs(turned), 1.0f);
    EXPECT_NEAR(std::fabs(turned), std::fabs(script->get_jointAngle()), 1e-3f);

    // Limits stay as written, lower above upper included.
    Managed2D::JointAngleLimits2D limits{};
    limits.JointAngleLimits2DSetMin(30.0f);
    limits.JointAngleLimits2DSetMax(-30.0f);
    script->set_limits(limits);
    EXPECT_TRUE(script->get_useLimits());
    EXPECT_FLOAT_EQ(30.0f, script->get_limits().m_LowerAngle);
    EXPECT_FLOAT_EQ(-30.0f, script->get_limits().m_UpperAngle);
}

// A reaction is the solver's impulse divided by the step length given, so each reading needs steps
// to have run and a step length to divide by. The test compares the script's answers with the
// engine's for the same length and then through the properties, which take the length from the
// fixed step.
TEST_F(Physics2DComponentScriptTest, JointReactionsReadWhatTheSolverReports)
{
    // A body hanging from a fixed point: the hinge carries its weight.
    GameObject* go = MakeObject("weight", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*go);
    auto* script = Wrap<Managed2D::HingeJoint2D>(hinge);
    // Gravity is left on here, unlike the motor tests: the weight is what loads the hinge. The
    // steps are needed because the solver holds no impulse before it has run.
    for (int i = 0; i < 5; ++i)
        Step();
    const Vector2 managed = script->Joint2DGetReactionForce(0.02f);
    const Vector2f native = hinge->GetReactionForce(0.02f);
    EXPECT_EQ(native.x, managed.x);
    EXPECT_EQ(native.y, managed.y);
    // Guards the two comparisons above: without a real load both sides would be 0 and agree for no
    // reason.
    EXPECT_GT(std::fabs(managed.y), 1.0f);
    EXPECT_EQ(hinge->GetReactionTorque(0.02f), script->Joint2DGetReactionTorque(0.02f));
    // A step length of 0 would divide by zero. The calls answer 0 for it instead of infinity or
    // NaN.
    const Vector2 none = script->Joint2DGetReactionForce(0.0f);
    EXPECT_EQ(0.0f, none.x);
    EXPECT_EQ(0.0f, none.y);
    EXPECT_EQ(0.0f, script->Joint2DGetReactionTorque(0.0f));
    EXPECT_EQ(0.0f, script->HingeJoint2DGetMotorTorque(0.0f));
    // At a step the motor's torque is the solver's impulse over it: none
    // without a motor.
    EXPECT_EQ(hinge->GetMotorTorque(0.02f), script->HingeJoint2DGetMotorTorque(0.02f));
    EXPECT_EQ(0.0f, script->HingeJoint2DGetMotorTorque(0.02f));
    // The properties answer at the fixed step as it stands.
    RegisterScriptingInternalCall("DazazEngine.Time::get_fixedDeltaTime()", &FixedStep);
    // The second length shows that the property reads the fixed step at each call and does not
    // keep the first value.
    for (float step : {0.02f, 0.05f})
    {
        gFixedStep = step;
        const Vector2 atStep = script->Joint2DReactionForce();
        EXPECT_EQ(hinge->GetReactionForce(step).x, atStep.x) << step;
        EXPECT_EQ(hinge->GetReactionForce(step).y, atStep.y) << step;
        EXPECT_EQ(hinge->GetReactionTorque(step), script->Joint2DReactionTorque()) << step;
    }
    // The impulse is the same but the divisor is not, so 0.02 gives 2.5 times the force that 0.05
    // gives. If both were equal, the loop above could not tell which step length the property
    // used.
    EXPECT_NE(hinge->GetReactionForce(0.02f).y, hinge->GetReactionForce(0.05f).y);

    // The connected body crosses as a wrapper; null clears it.
    GameObject* other = MakeObject("anchor", Vector3f(0, 3, 0));
    Rigidbody2D* otherBody = Add<Rigidbody2D>(*other);
    script->set_connectedBody(Script(otherBody));
    EXPECT_EQ(Script(otherBody), script->get_connectedBody());
    script->set_connectedBody(nullptr);
    EXPECT_EQ(nullptr, script->get_connectedBody());
    // Read from the engine joint as well, so null from the script has really cleared the reference
    // and not only the wrapper's answer.
    EXPECT_EQ(nullptr, hinge->GetConnectedBody());
    (void)body;
}

// Values are written through the wrapper and mostly read back from the engine joint, which shows
// that they arrived. The anchor belongs to the anchored joints' base class and the break force to
// the base of all joints, so the test also covers inherited members on a derived wrapper.
TEST_F(Physics2DComponentScriptTest, DistanceAndFrictionJointMembersReachTheirJoints)
{
    GameObject* go = MakeObject("joints", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*go);
    DistanceJoint2D* distance = Add<DistanceJoint2D>(*go);
    FrictionJoint2D* friction = Add<FrictionJoint2D>(*go);
    auto* d = Wrap<Managed2D::DistanceJoint2D>(distance);
    auto* f = Wrap<Managed2D::FrictionJoint2D>(friction);
    // Off first: an automatic distance is measured again on every rebuild.
    d->set_autoConfigureDistance(false);
    // This holds only because the automatic distance is off. Otherwise the joint would replace 2.5
    // with the measured distance the next time it is rebuilt.
    d->set_distance(2.5f);
    d->set_maxDistanceOnly(true);
    EXPECT_EQ(2.5f, distance->GetDistance());
    EXPECT_TRUE(d->get_maxDistanceOnly());
    EXPECT_FALSE(d->get_autoConfigureDistance());
    f->set_maxForce(7.0f);
    f->set_maxTorque(3.0f);
    EXPECT_EQ(7.0f, friction->GetMaxForce());
    EXPECT_EQ(3.0f, f->get_maxTorque());
    d->set_anchor(Vector2{1, 2});
    EXPECT_EQ(Vector2f(1, 2), distance->GetAnchor());
    d->set_breakForce(50.0f);
    EXPECT_EQ(50.0f, d->get_breakForce());
}

// The other joints' members reach their engine joints, and the engine's
// clamps answer the script.
TEST_F(Physics2DComponentScriptTest, JointMembersReachTheirJointsThroughTheEngineClamps)
{
    // Six joints share one body and none has a connected body, so the test needs a single object
    // and can end them all at once by deleting it.
    GameObject* go = MakeObject("joints", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*go);
    SpringJoint2D* spring = Add<SpringJoint2D>(*go);
    SliderJoint2D* slider = Add<SliderJoint2D>(*go);
    TargetJoint2D* target = Add<TargetJoint2D>(*go);
    FixedJoint2D* fixed = Add<FixedJoint2D>(*go);
    WheelJoint2D* wheel = Add<WheelJoint2D>(*go);
    RelativeJoint2D* relative = Add<RelativeJoint2D>(*go);
    auto* sp = Wrap<Managed2D::SpringJoint2D>(spring);
    auto* sl = Wrap<Managed2D::SliderJoint2D>(slider);
    auto* ta = Wrap<Managed2D::TargetJoint2D>(target);
    auto* fi = Wrap<Managed2D::FixedJoint2D>(fixed);
    auto* wh = Wrap<Managed2D::WheelJoint2D>(wheel);
    auto* re = Wrap<Managed2D::RelativeJoint2D>(relative);
    // Automatic distance and angle are measured again on every rebuild.
    sp->set_autoConfigureDistance(false);
    sl->set_autoConfigureAngle(false);

    // One value written through the script and the value expected after the engine's clamp, read
    // from both sides. Where in and out are equal the value lies within the range. Where they
    // differ the row shows a bound: a spring distance of 0 comes back as 0.005, a damping ratio of
    // 2 as 1, and a relative torque of -3 as 0.
    struct FloatCase
    {
        const char* what;
        std::function<void(float)> set;
        std::function<float()> managed, native;
        float in, out;
    } floats[] = {
        {"spring distance", [&](float v) { sp->set_distance(v); }, [&] { return sp->get_distance(); },
         [&] { return spring->GetDistance(); }, 2.5f, 2.5f},
        {"spring distance floor", [&](float v) { sp->set_distance(v); }, [&] { return sp->get_distance(); },
         [&] { return spring->GetDistance(); }, 0.0f, 0.005f},
        {"spring damping", [&](float v) { sp->set_dampingRatio(v); }, [&] { return sp->get_dampingRatio(); },
         [&] { return spring->GetDampingRatio(); }, 2.0f, 1.0f},
        {"spring frequency", [&](float v) { sp->set_frequency(v); }, [&] { return sp->get_frequency(); },
         [&] { return spring->GetFrequency(); }, 2e6f, 1e6f},
        {"slider angle", [&](float v) { sl->set_angle(v); }, [&] { return sl->get_angle(); },
         [&] { return slider->GetAngle(); }, 30.0f, 30.0f},
        {"slider angle bound", [&](float v) { sl->set_angle(v); }, [&] { return sl->get_angle(); },
         [&] { return slider->GetAngle(); }, -2e6f, -1e6f},
        {"target max force", [&](float v) { ta->set_maxForce(v); }, [&] { return ta->get_maxForce(); },
         [&] { return target->GetMaxForce(); }, -1.0f, 0.0f},
        {"target damping", [&](float v) { ta->set_dampingRatio(v); }, [&] { return ta->get_dampingRatio(); },
         [&] { return target->GetDampingRatio(); }, 0.25f, 0.25f},
        {"target frequency", [&](float v) { ta->set_frequency(v); }, [&] { return ta->get_frequency(); },
         [&] { return target->GetFrequency(); }, 2e6f, 1e6f},
        {"fixed damping above", [&](float v) { fi->set_dampingRatio(v); }, [&] { return fi->get_dampingRatio(); },
         [&] { return fixed->GetDampingRatio(); }, 2.0f, 1.0f},
        {"fixed damping below", [&](float v) { fi->set_dampingRatio(v); }, [&] { return fi->get_dampingRatio(); },
         [&] { return fixed->GetDampingRatio(); }, -1.0f, 0.0f},
        {"fixed frequency", [&](float v) { fi->set_frequency(v); }, [&] { return fi->get_frequency(); },
         [&] { return fixed->GetFrequency(); }, 2e6f, 1e6f},
        {"relative max force", [&](float v) { re->set_maxForce(v); }, [&] { return re->get_maxForce(); },
         [&] { return relative->GetMaxForce(); }, 7.0f, 7.0f},
        {"relative max torque", [&](float v) { re->set_maxTorque(v); }, [&] { return re->get_maxTorque(); },
         [&] { return relative->GetMaxTorque(); }, -3.0f, 0.0f},
        {"relative correction", [&](float v) { re->set_correctionScale(v); }, [&] { return re->get_correctionScale(); },
         [&] { return relative->GetCorrectionScale(); }, 2.0f, 1.0f},
        {"relative angular offset", [&](float v) { re->set_angularOffset(v); }, [&] { return re->get_angularOffset(); },
         [&] { return relative->GetAngularOffset(); }, 45.0f, 45.0f},
        // A NaN counts as 0 brought into the range; it never reaches the solver.
        {"spring distance NaN", [&](float v) { sp->set_distance(v); }, [&] { return sp->get_distance(); },
         [&] { return spring->GetDistance(); }, NAN, 0.005f},
        {"slider angle NaN", [&](float v) { sl->set_angle(v); }, [&] { return sl->get_angle(); },
         [&] { return slider->GetAngle(); }, NAN, 0.0f},
        {"target max force NaN", [&](float v) { ta->set_maxForce(v); }, [&] { return ta->get_maxForce(); },
         [&] { return target->GetMaxForce(); }, NAN, 0.0f},
        {"fixed frequency NaN", [&](float v) { fi->set_frequency(v); }, [&] { return fi->get_frequency(); },
         [&] { return fixed->GetFrequency(); }, NAN, 0.0f},
    };
    for (const FloatCase& c : floats)
    {
        SCOPED_TRACE(c.what);
        c.set(c.in);
        // The engine's value is checked before the script's. If both fail, the clamp gave
        // something else; if only the second fails, the getter is at fault.
        EXPECT_FLOAT_EQ(c.out, c.native());
        EXPECT_FLOAT_EQ(c.out, c.managed());
    }

    // Anchors, the target and the offset are kept as given: what is not
    // finite is refused and the old value stays.
    sp->set_anchor(Vector2{1, 2});
    // These valid values are what the refused writes below must leave in place, so they are set
    // before the capture opens.
    ta->set_target(Vector2{3, 4});
    re->set_linearOffset(Vector2{5, 6});
    {
        LogCapture log;
        sp->set_anchor(Vector2{NAN, 0});
        sp->set_connectedAnchor(Vector2{0, INFINITY});
        ta->set_target(Vector2{NAN, NAN});
        ta->set_anchor(Vector2{-INFINITY, 0});
        re->set_linearOffset(Vector2{0, NAN});
        // Five refused writes and five different texts, each wanted exactly once. The two anchors
        // of the spring are named after the class that declares them, and the target joint has an
        // anchor member of its own.
        for (const char* warning :
             {"AnchoredJoint2D.anchor: (nan, 0) is not finite",
              "AnchoredJoint2D.connectedAnchor: (0, inf) is not finite",
              "TargetJoint2D.target: (nan, nan) is not finite", "TargetJoint2D.anchor: (-inf, 0) is not finite",
              "RelativeJoint2D.linearOffset: (0, nan) is not finite"})
            EXPECT_EQ(1, log.CountMessages(warning, kLogTypeWarning)) << warning;
    }
    EXPECT_EQ(Vector2f(1, 2), spring->GetAnchor());
    // No connected anchor was written beforehand, so there is no known old value to compare with;
    // it only has to be finite still.
    EXPECT_TRUE(std::isfinite(spring->GetConnectedAnchor().y));
    EXPECT_EQ(Vector2f(3, 4), target->GetTarget());
    EXPECT_TRUE(std::isfinite(target->GetAnchor().x));
    EXPECT_EQ(Vector2f(5, 6), relative->GetLinearOffset());

    // The same idea as the table of floats, for switches that have no clamp: the value written has
    // to be read back unchanged from both sides.
    struct FlagCase
    {
        const char* what;
        std::function<void(bool)> set;
        std::function<bool()> managed, native;
    } flags[] = {
        {"spring auto distance", [&](bool v) { sp->set_autoConfigureDistance(v); },
         [&] { return sp->get_autoConfigureDistance(); }, [&] { return spring->GetAutoConfigureDistance(); }},
        {"slider auto angle", [&](bool v) { sl->set_autoConfigureAngle(v); },
         [&] { return sl->get_autoConfigureAngle(); }, [&] { return slider->GetAutoConfigureAngle(); }},
        {"slider motor", [&](bool v) { sl->set_useMotor(v); }, [&] { return sl->get_useMotor(); },
         [&] { return slider->GetUseMotor(); }},
        {"slider limits", [&](bool v) { sl->set_useLimits(v); }, [&] { return sl->get_useLimits(); },
         [&] { return slider->GetUseLimits(); }},
        {"target auto target", [&](bool v) { ta->set_autoConfigureTarget(v); },
         [&] { return ta->get_autoConfigureTarget(); }, [&] { return target->GetAutoConfigureTarget(); }},
        {"wheel motor", [&](bool v) { wh->set_useMotor(v); }, [&] { return wh->get_useMotor(); },
         [&] { return wheel->GetUseMotor(); }},
        {"relative auto offset", [&](bool v) { re->set_autoConfigureOffset(v); },
         [&] { return re->get_autoConfigureOffset(); }, [&] { return relative->GetAutoConfigureOffset(); }},
    };
    // Each switch goes on and then off, so a getter with a constant answer fails one of the two.
    // The order also matters later: all switches end up off, and the automatic target and offset
    // do not replace the values written next.
    for (const FlagCase& c : flags)
        for (bool value : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (value ? " on" : " off"));
            c.set(value);
            EXPECT_EQ(value, c.native());
            EXPECT_EQ(value, c.managed());
        }

    // Vectors cross by reference.
    ta->set_anchor(Vector2{1, 2});
    ta->set_target(Vector2{-3, 4});
    re->set_linearOffset(Vector2{0.5f, -0.25f});
    EXPECT_EQ(Vector2f(1, 2), target->GetAnchor());
    EXPECT_EQ(Vector2f(-3, 4), target->GetTarget());
    EXPECT_EQ(Vector2f(0.5f, -0.25f), relative->GetLinearOffset());
    EXPECT_EQ(2.0f, ta->get_anchor().y);
    EXPECT_EQ(-3.0f, ta->get_target().x);
    EXPECT_EQ(-0.25f, re->get_linearOffset().y);
    // The relative joint works this point out itself, so the test has no fixed number for it and
    // takes the engine's answer as the measure.
    const Vector2f native = relative->GetTarget();
    EXPECT_EQ(native.x, re->get_target().x);
    EXPECT_EQ(native.y, re->get_target().y);

    // Writing a motor or limits turns them on; the slider raises an upper
    // limit below the lower one, the wheel stores its records as given.
    sl->set_useMotor(false);
    sl->set_useLimits(false);
    Managed2D::JointMotor2D motor{};
    // Both fields are out of range on purpose. The slider brings the speed of 3e6 down to 1e6 and
    // raises the negative force limit to 0, and the write still turns the motor on.
    motor.JointMotor2DSetMotorSpeed(3e6f);
    motor.JointMotor2DSetMaxMotorTorque(-5.0f);
    sl->set_motor(motor);
    EXPECT_TRUE(sl->get_useMotor());
    EXPECT_EQ(1e6f, sl->get_motor().m_MotorSpeed);
    EXPECT_EQ(0.0f, slider->GetMotor().m_MaximumMotorForce);
    Managed2D::JointTranslationLimits2D limits{};
    limits.JointTranslationLimits2DSetMin(3.0f);
    // The upper limit of 1 lies below the lower one of 3. The slider keeps the lower limit and
    // raises the upper to 3, so the range is empty but not reversed. The hinge, in its own test,
    // keeps such a pair as written.
    limits.JointTranslationLimits2DSetMax(1.0f);
    sl->set_limits(limits);
    EXPECT_TRUE(sl->get_useLimits());
    EXPECT_EQ(3.0f, sl->get_limits().m_LowerTranslation);
    EXPECT_EQ(3.0f, slider->GetLimits().m_UpperTranslation);

    // Switched off again so that the check after the write proves that the write turned it on. The
    // motor record is used again with new values that lie within bounds.
    wh->set_useMotor(false);
    motor.JointMotor2DSetMotorSpeed(120.0f);
    motor.JointMotor2DSetMaxMotorTorque(50.0f);
    wh->set_motor(motor);
    EXPECT_TRUE(wheel->GetUseMotor());
    EXPECT_EQ(50.0f, wh->get_motor().m_MaximumMotorForce);
    Managed2D::JointSuspension2D suspension{};
    // The wheel does not clamp: a damping ratio of 2 stays 2 here, while the spring and the fixed
    // joint brought the same number down to 1.
    suspension.JointSuspension2DSetDampingRatio(2.0f);
    suspension.JointSuspension2DSetFrequency(4.0f);
    suspension.JointSuspension2DSetAngle(45.0f);
    wh->set_suspension(suspension);
    EXPECT_EQ(2.0f, wheel->GetSuspension().m_DampingRatio);
    EXPECT_EQ(4.0f, wheel->GetSuspension().m_Frequency);
    const Managed2D::JointSuspension2D back = wh->get_suspension();
    EXPECT_EQ(2.0f, back.m_DampingRatio);
    EXPECT_EQ(4.0f, back.m_Frequency);
    EXPECT_EQ(45.0f, back.m_Angle);

    // Read-only state answers what the engine answers; a zero step gives 0.
    for (int i = 0; i < 3; ++i)
        Step();
    // These values depend on the solver, so they are compared with the engine's answer and not
    // with numbers. The two reads have no step between them and can be compared exactly.
    EXPECT_EQ(slider->GetLimitState(), sl->get_limitState());
    EXPECT_EQ(slider->GetReferenceAngle(), sl->get_referenceAngle());
    EXPECT_EQ(slider->GetJointTranslation(), sl->get_jointTranslation());
    EXPECT_EQ(slider->GetJointSpeed(), sl->get_jointSpeed());
    EXPECT_EQ(slider->GetMotorForce(0.02f), sl->SliderJoint2DGetMotorForce(0.02f));
    EXPECT_EQ(0.0f, sl->SliderJoint2DGetMotorForce(0.0f));
    EXPECT_EQ(fixed->GetReferenceAngle(), fi->get_referenceAngle());
    // Without a connected body the wheel builds no solver joint.
    EXPECT_EQ(0.0f, wh->get_jointTranslation());
    EXPECT_EQ(0.0f, wh->get_jointLinearSpeed());
    EXPECT_EQ(0.0f, wh->get_jointSpeed());
    EXPECT_EQ(0.0f, wh->get_jointAngle());
    EXPECT_EQ(0.0f, wh->WheelJoint2DGetMotorTorque(0.02f));

    // A destroyed joint raises from every member.
    objects.Delete(go);
    // The wrappers are still held by the test but have lost their engine joints. One member per
    // joint kind is called, among them getters, a setter with a valid record and a method with a
    // parameter.
    ExpectManagedRaise<System::NullReferenceException>([&] { sp->get_distance(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { sl->set_limits(limits); });
    ExpectManagedRaise<System::NullReferenceException>([&] { ta->get_target(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { fi->get_referenceAngle(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { wh->WheelJoint2DGetMotorTorque(0.02f); });
    ExpectManagedRaise<System::NullReferenceException>([&] { re->get_target(); });
}

// The wheel drives its connected body through the motor a script set.
TEST_F(Physics2DComponentScriptTest, WheelMotorFromScriptTurnsTheWheel)
{
    settings->SetGravity(Vector2f(0, 0));
    GameObject* chassis = MakeObject("chassis", Vector3f(0, 0, 0));
    Rigidbody2D* chassisBody = Add<Rigidbody2D>(*chassis);
    AddBox(*chassis, Vector2f(2, 1));
    // A static chassis cannot turn in reaction to the motor, so the whole speed goes to the tyre
    // and can be read from the tyre's body directly.
    chassisBody->SetBodyType(kRigidbodyType2DStatic);
    GameObject* tyre = MakeObject("tyre", Vector3f(0, 0, 0));
    Rigidbody2D* tyreBody = Add<Rigidbody2D>(*tyre);
    AddBox(*tyre, Vector2f(1, 1));
    // The joint sits on the chassis and names the tyre as its connected body, so the motor turns
    // the connected body and not the one that holds the joint.
    WheelJoint2D* wheel = Add<WheelJoint2D>(*chassis);
    auto* script = Wrap<Managed2D::WheelJoint2D>(wheel);
    script->set_connectedBody(Script(tyreBody));
    Managed2D::JointMotor2D motor{};
    motor.JointMotor2DSetMotorSpeed(90.0f);
    motor.JointMotor2DSetMaxMotorTorque(10000.0f);
    script->set_motor(motor);
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_NEAR(90.0f, std::fabs(tyreBody->GetAngularVelocity()), 1.0f);
    EXPECT_NEAR(90.0f, std::fabs(script->get_jointSpeed()), 1.0f);
    EXPECT_GT(std::fabs(script->WheelJoint2DGetMotorTorque(0.02f)), 0.0f);
    // The wheel's own readings: its turn against the chassis, no travel along
    // the axis with the bodies at rest, and the solver's reaction.
    const float turned = tyreBody->GetBody()->GetAngle() * 180 / 3.14159265f;
    // About 9 degrees are expected after five steps at 90 degrees per second. The bound shows that
    // the tyre has turned before its angle is compared with the joint's.
    EXPECT_GT(std::fabs(turned), 1.0f);
    EXPECT_NEAR(std::fabs(turned), std::fabs(script->get_jointAngle()), 1e-3f);
    EXPECT_NEAR(0.0f, script->get_jointTranslation(), 1e-3f);
    // Both bodies start at the same place without gravity, so nothing pulls the suspension along
    // its axis. The small tolerance allows for the solver's own rounding.
    EXPECT_NEAR(0.0f, script->get_jointLinearSpeed(), 1e-3f);
    const Vector2 reaction = script->Joint2DGetReactionForce(0.02f);
    EXPECT_TRUE(std::isfinite(reaction.x) && std::isfinite(reaction.y));
    EXPECT_EQ(wheel->GetReactionTorque(0.02f), script->Joint2DGetReactionTorque(0.02f));
}

// The wheel's suspension and motor and the relative joint's angular offset
// are kept as given, so what is not finite is refused before the solver
// sees it, and the joints keep what they had.
TEST_F(Physics2DComponentScriptTest, UnclampedJointValuesRefuseWhatIsNotFinite)
{
    GameObject* go = MakeObject("joints", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*go);
    Rigidbody2D* other = Add<Rigidbody2D>(*MakeObject("other", Vector3f(1, 0, 0)));
    WheelJoint2D* wheel = Add<WheelJoint2D>(*go);
    RelativeJoint2D* relative = Add<RelativeJoint2D>(*go);
    auto* wheelScript = Wrap<Managed2D::WheelJoint2D>(wheel);
    auto* relativeScript = Wrap<Managed2D::RelativeJoint2D>(relative);
    // The wheel builds its solver joint only with a connected body, so this is set to give a value
    // that slipped through somewhere to go.
    wheelScript->set_connectedBody(Script(other));
    relativeScript->set_angularOffset(30);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Starts from the suspension the joint already has and spoils one field only, so the refusal
    // can come from nothing else than the frequency.
    Managed2D::JointSuspension2D suspension = wheelScript->get_suspension();
    suspension.JointSuspension2DSetFrequency(nan);
    // The torque limit stays 0 from the initialisation, which is the second number in the expected
    // warning.
    Managed2D::JointMotor2D motor{};
    motor.JointMotor2DSetMotorSpeed(inf);
    const struct
    {
        std::function<void()> apply;
        const char* warning;
    } cases[] = {
        {[&] { wheelScript->set_suspension(suspension); }, "WheelJoint2D.suspension: "},
        {[&] { wheelScript->set_motor(motor); }, "WheelJoint2D.motor: (inf, 0) is not finite"},
        {[&] { relativeScript->set_angularOffset(nan); }, "RelativeJoint2D.angularOffset: nan is not finite"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_TRUE(std::isfinite(wheel->GetSuspension().m_Frequency)) << c.warning;
        // An accepted motor write would have turned the motor on. A refused one has to stop before
        // that effect too, so the switch is still off.
        EXPECT_FALSE(wheel->GetUseMotor()) << c.warning;
        EXPECT_NEAR(30.0f, relative->GetAngularOffset(), 1e-4f) << c.warning;
    }
}

// The joint records keep the engine's layout, and their accessors work in
// place and on a boxed record.
TEST_F(Physics2DComponentScriptTest, JointRecordsShareTheEngineLayout)
{
    // The bytes in front of the first field of a boxed object. Field offsets in the class data
    // count from the start of the object, while offsetof counts from the start of the bare record,
    // so the two differ by this amount.
    constexpr int32_t kHeader = 16;
    // Each managed record is paired with the engine record it has to match byte for byte, because
    // the records cross the boundary without conversion. A field added on one side only changes
    // the size or an offset here.
    const struct
    {
        RuntimeClass* klass;
        size_t size;
        std::vector<std::pair<const char*, size_t>> fields;
    } records[] = {
        {ro2ded::ClassOf<Managed2D::JointMotor2D>(),
         sizeof(::JointMotor2D),
         {{"m_MotorSpeed", offsetof(::JointMotor2D, m_MotorSpeed)},
          {"m_MaximumMotorForce", offsetof(::JointMotor2D, m_MaximumMotorForce)}}},
        {ro2ded::ClassOf<Managed2D::JointAngleLimits2D>(),
         sizeof(::JointAngleLimits2D),
         {{"m_LowerAngle", offsetof(::JointAngleLimits2D, m_LowerAngle)},
          {"m_UpperAngle", offsetof(::JointAngleLimits2D, m_UpperAngle)}}},
        {ro2ded::ClassOf<Managed2D::JointTranslationLimits2D>(),
         sizeof(::JointTranslationLimits2D),
         {{"m_LowerTranslation", offsetof(::JointTranslationLimits2D, m_LowerTranslation)},
          {"m_UpperTranslation", offsetof(::JointTranslationLimits2D, m_UpperTranslation)}}},
        {ro2ded::ClassOf<Managed2D::JointSuspension2D>(),
         sizeof(::JointSuspension2D),
         {{"m_DampingRatio", offsetof(::JointSuspension2D, m_DampingRatio)},
          {"m_Frequency", offsetof(::JointSuspension2D, m_Frequency)},
          {"m_Angle", offsetof(::JointSuspension2D, m_Angle)}}},
    };
    for (const auto& record : records)
    {
        SCOPED_TRACE(record.klass->name);
        EXPECT_EQ(record.size, record.klass->valueSize);
        // Each field is a float of 4 bytes and nothing lies between them. The suspension has three
        // fields and so 12 bytes. Padding or an unlisted field would break the equality.
        EXPECT_EQ(record.fields.size() * 4, record.size);
        for (const auto& [name, offset] : record.fields)
        {
            const ro2ded::FieldInfo* field = ro2ded::FindField(record.klass, name);
            ASSERT_NE(nullptr, field) << name;
            // For the suspension's angle the engine offset is 8, so the class data must say 16 + 8
            // = 24.
            EXPECT_EQ(kHeader + static_cast<int32_t>(offset), field->offset) << name;
            EXPECT_EQ(ro2ded::ClassOf<float>(), field->type()) << name;
        }
    }

    // The accessors looked up by name and the place in the record where each has to write, counted
    // in bytes without the header.
    const struct
    {
        RuntimeClass* klass;
        const char* property;
        size_t offset;
    } accessors[] = {
        {ro2ded::ClassOf<Managed2D::JointTranslationLimits2D>(), "min", 0},
        {ro2ded::ClassOf<Managed2D::JointTranslationLimits2D>(), "max", 4},
        {ro2ded::ClassOf<Managed2D::JointSuspension2D>(), "dampingRatio", 0},
        {ro2ded::ClassOf<Managed2D::JointSuspension2D>(), "frequency", 4},
        {ro2ded::ClassOf<Managed2D::JointSuspension2D>(), "angle", 8},
    };
    for (const auto& a : accessors)
    {
        SCOPED_TRACE(std::string(a.klass->name) + "." + a.property);
        // Three zeros are enough for the largest of these records. Starting from zeros lets the
        // check below see whether a setter wrote anywhere else.
        const float zero[3] = {0, 0, 0};
        Ro2DedObject* boxed = reinterpret_cast<Ro2DedObject*>(ro2ded::Box(a.klass, zero));
        const ro2ded::MethodInfo* set = ro2ded::GetClassMethod(a.klass, (std::string("set_") + a.property).c_str());
        const ro2ded::MethodInfo* get = ro2ded::GetClassMethod(a.klass, (std::string("get_") + a.property).c_str());
        ASSERT_NE(nullptr, set);
        ASSERT_NE(nullptr, get);
        // An invocation through the runtime takes its arguments as objects, so the float has to be
        // boxed first.
        Ro2DedObject* args[] = {reinterpret_cast<Ro2DedObject*>(ro2ded::Box(2.5f))};
        Ro2DedObject* exception = nullptr;
        ro2ded::RuntimeInvoke(set, boxed, args, &exception);
        ASSERT_EQ(nullptr, exception);
        // Stored in place in the boxed record, the other fields untouched.
        const float* fields = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(boxed) + kHeader);
        // Walks the record in floats: for the frequency at offset 4 the expected content is 0,
        // 2.5, 0. This catches a setter that worked on a copy of the boxed record as well as one
        // that wrote to a neighbouring field.
        for (size_t i = 0; i < a.klass->valueSize / 4; ++i)
            EXPECT_EQ(i * 4 == a.offset ? 2.5f : 0.0f, fields[i]) << i;
        // The getter reads the same boxed object that the setter changed. It takes no arguments,
        // and its result comes back boxed.
        EXPECT_EQ(2.5f, ro2ded::Unbox<float>(ro2ded::RuntimeInvoke(get, boxed, nullptr, &exception)));
    }
}
// --- Materials and constant force -------------------------------------------------------

TEST_F(Physics2DComponentScriptTest, MaterialChangesReachEveryColliderThatUsesIt)
{
    // The managed object is made first and its constructor then creates the engine material.
    // Passing null as the name gives an engine object with an empty name, checked below.
    auto* material = ro2ded::New<Managed2D::PhysicsMaterial2D>();
    material->PhysicsMaterial2DConstructNamed(nullptr);
    auto* native = GetNativeOrNull<PhysicsMaterial2D>(reinterpret_cast<ScriptingObjectPtr>(material));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(std::string(), std::string(native->GetName()));

    GameObject* go = MakeObject("pair", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    // Both boxes share one material and one body, with the second box moved two units aside. One
    // change to the material can so be followed into two colliders.
    BoxCollider2D* a = AddBox(*go, Vector2f(1, 1));
    BoxCollider2D* b = AddBox(*go, Vector2f(1, 1), Vector2f(2, 0));
    Script(static_cast<Collider2D*>(a))->set_sharedMaterial(material);
    Script(static_cast<Collider2D*>(b))->set_sharedMaterial(material);
    EXPECT_EQ(material, Script(static_cast<Collider2D*>(a))->get_sharedMaterial());

    material->set_friction(0.9f);
    material->set_bounciness(0.5f);
    EXPECT_FLOAT_EQ(0.9f, material->get_friction());
    // Existing fixtures keep their values until their collider rebuilds its
    // shapes; then every collider using the material has the new ones.
    EXPECT_FLOAT_EQ(0.4f, a->GetFixtures()[0]->GetFriction());
    // Writing a different size is what makes the box rebuild its shape. The size itself is of no
    // interest here; it is only the simplest way to have new fixtures take the material's current
    // values.
    Wrap<Managed2D::BoxCollider2D>(a)->BoxCollider2DSetSize(Vector2{1, 2});
    Wrap<Managed2D::BoxCollider2D>(b)->BoxCollider2DSetSize(Vector2{1, 2});
    for (BoxCollider2D* box : {a, b})
    {
        // Asserted because the lines after it read the first fixture, and because a box that kept
        // its old fixture beside the new one would have two.
        ASSERT_EQ(1, box->GetShapeCount());
        EXPECT_FLOAT_EQ(0.9f, box->GetFixtures()[0]->GetFriction());
        EXPECT_FLOAT_EQ(0.5f, box->GetFixtures()[0]->GetRestitution());
        EXPECT_FLOAT_EQ(0.9f, Script(static_cast<Collider2D*>(box))->get_friction());
        EXPECT_FLOAT_EQ(0.5f, Script(static_cast<Collider2D*>(box))->get_bounciness());
    }
    // Null clears the reference.
    Script(static_cast<Collider2D*>(a))->set_sharedMaterial(nullptr);
    EXPECT_EQ(nullptr, Script(static_cast<Collider2D*>(a))->get_sharedMaterial());
    // A body can hold a material of its own, through its own member. It is set and cleared here
    // without touching what the colliders refer to.
    Script(body)->set_sharedMaterial(material);
    EXPECT_EQ(material, Script(body)->get_sharedMaterial());
    Script(body)->set_sharedMaterial(nullptr);
    EXPECT_EQ(nullptr, Script(body)->get_sharedMaterial());
}

// The component adds its force in FixedUpdate and the solver applies it in the following step, so
// both calls are needed and in this order. With gravity off, upward movement can come only from
// the force the script set.
TEST_F(Physics2DComponentScriptTest, ConstantForceFromScriptPushesOnEachStep)
{
    settings->SetGravity(Vector2f(0, 0));
    GameObject* go = MakeObject("rocket", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    ConstantForce2D* force = Add<ConstantForce2D>(*go);
    auto* script = Wrap<Managed2D::ConstantForce2D>(force);
    script->set_force(Vector2{0, 10});
    script->set_torque(2.0f);
    EXPECT_EQ(10.0f, script->get_force().y);
    EXPECT_EQ(2.0f, force->GetTorque());
    // The engine runs the component once per fixed step.
    force->FixedUpdate();
    Step();
    EXPECT_GT(body->GetVelocity().y, 0.0f);

    // What is not finite is refused and the stored push stays.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The three pushes are stored as given, with no range to bring them into, so a value that is
    // not finite has to be stopped at the setter. The loop compares all three after each case.
    const struct
    {
        std::function<void()> apply;
        const char* warning;
    } refused[] = {
        {[&] {
             script->set_force(Vector2{nan, 0});
         },
         "ConstantForce2D.force: (nan, 0) is not finite"},
        {[&] {
             script->set_relativeForce(Vector2{0, -INFINITY});
         },
         "ConstantForce2D.relativeForce: (0, -inf) is not finite"},
        {[&] { script->set_torque(nan); }, "ConstantForce2D.torque: nan is not finite"},
    };
    for (const auto& c : refused)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_EQ(Vector2f(0, 10), force->GetForce()) << c.warning;
        // The relative force was never written, so it has to stay at its default of zero while its
        // refused write names it in the warning.
        EXPECT_EQ(Vector2f(0, 0), force->GetRelativeForce()) << c.warning;
        EXPECT_EQ(2.0f, force->GetTorque()) << c.warning;
    }
}
// Two effector kinds on one object, written mostly through the script and read from the engine,
// with getters of the script in between. Unlike the body's and the constant force's vectors, the
// effector's numbers do not refuse NaN with a warning: they store 0 for it.
TEST_F(Physics2DComponentScriptTest, EffectorPropertiesReachTheirEngineEffectors)
{
    GameObject* go = MakeObject("field", Vector3f(0, 0, 0));
    AreaEffector2D* area = Add<AreaEffector2D>(*go);
    PointEffector2D* point = Add<PointEffector2D>(*go);
    auto* a = Wrap<Managed2D::AreaEffector2D>(area);
    auto* p = Wrap<Managed2D::PointEffector2D>(point);
    // All layers, no layer, and the two bits 4 and 6. The first is negative as a signed number, so
    // it also shows that the sign survives the way there and back.
    for (int32_t mask : {-1, 0, 0x50})
    {
        a->set_colliderMask(mask);
        EXPECT_EQ(mask, a->get_colliderMask());
    }
    a->set_useColliderMask(true);
    EXPECT_TRUE(area->GetUseColliderMask());
    a->set_forceMagnitude(12.0f);
    a->set_forceTarget(1);
    EXPECT_EQ(12.0f, area->GetForceMagnitude());
    EXPECT_EQ(1, a->get_forceTarget());
    p->set_forceMode(2);
    p->set_distanceScale(3.0f);
    EXPECT_EQ(2, point->GetForceMode());
    EXPECT_EQ(3.0f, p->get_distanceScale());
    // The engine's own limits apply: no negative drag.
    a->set_drag(-5.0f);
    EXPECT_EQ(area->GetDrag(), a->get_drag());
    // Only the lower bound is stated here. The line before it makes sure that the script sees
    // whatever value the engine settled on.
    EXPECT_GE(a->get_drag(), 0.0f);
    // A NaN counts as 0: the field pushes nothing rather than NaN.
    a->set_forceMagnitude(NAN);
    EXPECT_EQ(0.0f, area->GetForceMagnitude());
    p->set_drag(NAN);
    EXPECT_EQ(0.0f, point->GetDrag());
    p->set_forceVariation(NAN);
    EXPECT_EQ(0.0f, p->get_forceVariation());
}

// The world settings scripts read and write through the static class: every
// value set comes back from its getter and reaches the stored settings.
TEST_F(Physics2DComponentScriptTest, WorldSettingsRoundTripThroughTheStaticClass)
{
    using Managed2D::Physics2D;
// Picks a value that differs from the current one, so a setter that does nothing is noticed.
// Integers go up by one, switches are reversed because adding one to true would leave it true, and
// floats are halved and moved by 0.01, for example from 0.2 to 0.11. The settings are not put
// back: TearDown ends them.
#define DAZAZ_SETTING_ROUND_TRIP(Type, Name)                                                                           \
    {                                                                                                                  \
        const Type before = Physics2D::get_##Name();                                                                   \
        Type changed = Type(before + 1);                                                                               \
        if constexpr (std::is_same_v<Type, bool>)                                                                      \
            changed = !before;                                                                                         \
        else if constexpr (std::is_same_v<Type, float>)                                                                \
            changed = before * 0.5f + 0.01f;                                                                           \
        Physics2D::set_##Name(changed);                                                                                \
        EXPECT_EQ(changed, Physics2D::get_##Name()) << #Name;                                                          \
    }
    // The list macro expands the block once per setting, so a setting added to that list is tested
    // here without a new line.
    DAZAZ_PHYSICS2D_SCALAR_SETTINGS(DAZAZ_SETTING_ROUND_TRIP)
#undef DAZAZ_SETTING_ROUND_TRIP
    EXPECT_TRUE(settings->GetShowColliderAABB() == Physics2D::get_showColliderAABB());
    // The four parts all differ, so a getter or setter that swaps two of them gives a visible
    // mismatch.
    const Managed2D::Color colour{0.25f, 0.5f, 0.75f, 1.0f};
#define DAZAZ_COLOR_ROUND_TRIP(Name)                                                                                   \
    {                                                                                                                  \
        Physics2D::set_##Name(colour);                                                                                 \
        const Managed2D::Color read = Physics2D::get_##Name();                                                         \
        EXPECT_EQ(colour.g, read.g) << #Name;                                                                          \
        EXPECT_EQ(colour.b, read.b) << #Name;                                                                          \
    }
    // Expands the colour block for each name in the colour list, in the same way as the list of
    // scalar settings.
    DAZAZ_PHYSICS2D_COLOR_SETTINGS(DAZAZ_COLOR_ROUND_TRIP)
#undef DAZAZ_COLOR_ROUND_TRIP
}

// The effector members no other test reaches, set and read as scripts do:
// each value reaches the engine effector and comes back from the getter.
TEST_F(Physics2DComponentScriptTest, EveryEffectorMemberReachesItsEngineEffector)
{
    GameObject* go = MakeObject("effectors", Vector3f(0, 0, 0));
    // Effectors act through colliders that are marked for them. Without the mark the step at the
    // end would have no shape to run these effectors on.
    AddBox(*go, Vector2f(1, 1))->SetUsedByEffector(true);
    auto* area = Wrap<Managed2D::AreaEffector2D>(Add<AreaEffector2D>(*go));
    auto* water = Wrap<Managed2D::BuoyancyEffector2D>(Add<BuoyancyEffector2D>(*go));
    auto* point = Wrap<Managed2D::PointEffector2D>(Add<PointEffector2D>(*go));
    auto* platform = Wrap<Managed2D::PlatformEffector2D>(Add<PlatformEffector2D>(*go));
    auto* surface = Wrap<Managed2D::SurfaceEffector2D>(Add<SurfaceEffector2D>(*go));
    // Getters return switches, integers and floats, and the table turns them all into float so
    // that one comparison serves every row. The numbers are small and exact in binary, so they can
    // be compared without a tolerance.
    const struct
    {
        const char* member;
        std::function<void()> set;
        std::function<float()> get;
        float expected;
    } cases[] = {
        {"area.useGlobalAngle", [&] { area->set_useGlobalAngle(true); },
         [&] { return float(area->get_useGlobalAngle()); }, 1},
        {"area.forceVariation", [&] { area->set_forceVariation(2.5f); }, [&] { return area->get_forceVariation(); },
         2.5f},
        {"area.angularDrag", [&] { area->set_angularDrag(0.75f); }, [&] { return area->get_angularDrag(); }, 0.75f},
        {"water.linearDrag", [&] { water->set_linearDrag(3); }, [&] { return water->get_linearDrag(); }, 3},
        {"water.angularDrag", [&] { water->set_angularDrag(4); }, [&] { return water->get_angularDrag(); }, 4},
        {"water.flowMagnitude", [&] { water->set_flowMagnitude(-6); }, [&] { return water->get_flowMagnitude(); }, -6},
        {"water.flowVariation", [&] { water->set_flowVariation(1.5f); }, [&] { return water->get_flowVariation(); },
         1.5f},
        {"point.angularDrag", [&] { point->set_angularDrag(2); }, [&] { return point->get_angularDrag(); }, 2},
        {"point.forceSource", [&] { point->set_forceSource(1); }, [&] { return float(point->get_forceSource()); }, 1},
        {"point.forceTarget", [&] { point->set_forceTarget(1); }, [&] { return float(point->get_forceTarget()); }, 1},
        {"platform.useSideFriction", [&] { platform->set_useSideFriction(true); },
         [&] { return float(platform->get_useSideFriction()); }, 1},
        {"platform.useSideBounce", [&] { platform->set_useSideBounce(true); },
         [&] { return float(platform->get_useSideBounce()); }, 1},
        {"platform.rotationalOffset", [&] { platform->set_rotationalOffset(30); },
         [&] { return platform->get_rotationalOffset(); }, 30},
        {"surface.speedVariation", [&] { surface->set_speedVariation(0.5f); },
         [&] { return surface->get_speedVariation(); }, 0.5f},
        {"surface.forceScale", [&] { surface->set_forceScale(0.25f); }, [&] { return surface->get_forceScale(); },
         0.25f},
        {"surface.useContactForce", [&] { surface->set_useContactForce(true); },
         [&] { return float(surface->get_useContactForce()); }, 1},
    };
    for (const auto& c : cases)
    {
        c.set();
        // Only the getter is asked, directly after the setter, so the rows show the way there and
        // back through the wrapper. The flow magnitude is the row with a negative value, which
        // must keep its sign.
        EXPECT_EQ(c.expected, c.get()) << c.member;
    }
    // The changed effectors still step.
    Step();
}

// A body pushed along its own axes and turned by scripts, and the touching
// tests of the static class over a crate on a floor.
TEST_F(Physics2DComponentScriptTest, RelativeForceRotationAndTheStaticTouchingTests)
{
    settings->SetGravity(Vector2f(0, 0));
    // Placed high above the origin, where the floor and the crate are built later. During the 30
    // steps with gravity on it drops less than 2 units and does not get into their contacts.
    GameObject* go = MakeObject("turned", Vector3f(10, 10, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    AddBox(*go, Vector2f(1, 1));
    Managed2D::Rigidbody2D* script = Script(body);
    script->set_rotation(90);
    // Along the body's own x axis, turned a quarter: world +y.
    script->AddRelativeForce(Vector2{2, 0}, Managed2D::ForceMode2D::Impulse);
    EXPECT_NEAR(0.0f, script->get_velocity().x, 1e-4f);
    EXPECT_GT(script->get_velocity().y, 0.0f);
    script->MoveRotation(45);
    // MoveRotation only sets a target, as MovePosition does. The step turns the body from 90 to 45
    // degrees, whatever spin it had.
    Step();
    EXPECT_NEAR(45.0f, script->get_rotation(), 1e-3f);

    // Gravity is needed again for the second half: the crate has to come down on the floor before
    // there is a contact to ask about.
    settings->SetGravity(Vector2f(0, -9.81f));
    GameObject* ground = MakeObject("floor", Vector3f(0, -0.5f, 0));
    BoxCollider2D* floor = AddBox(*ground, Vector2f(20, 1));
    GameObject* crateObject = MakeObject("crate", Vector3f(0, 0.6f, 0));
    Add<Rigidbody2D>(*crateObject);
    BoxCollider2D* crate = AddBox(*crateObject, Vector2f(1, 1));
    for (int step = 0; step < 30; ++step)
        Step();
    Managed2D::Collider2D* floorScript = Script(static_cast<Collider2D*>(floor));
    Managed2D::Collider2D* crateScript = Script(static_cast<Collider2D*>(crate));
    Managed2D::ContactFilter2D up = Managed2D::ContactFilter2D{}.ContactFilter2DUnfiltered();
    up.ContactFilter2DSetNormalAngle(89, 91);
    // Begins as a copy of the upward filter, and the call below replaces its window of angles with
    // the opposite one. All other criteria stay the same, so the two differ by direction alone.
    Managed2D::ContactFilter2D down = up;
    down.ContactFilter2DSetNormalAngle(269, 271);
    using Managed2D::Physics2D;
    EXPECT_TRUE(Physics2D::IsTouchingLayers(crateScript, 1 << 0));
    EXPECT_FALSE(Physics2D::IsTouchingLayers(crateScript, 1 << 5));
    EXPECT_TRUE(crateScript->IsTouchingLayers(1 << 0));
    EXPECT_TRUE(crateScript->IsTouchingFiltered(up));
    EXPECT_FALSE(crateScript->IsTouchingFiltered(down));
    // The static class and the collider's own member must give the same answer, so the filter that
    // passed through the member is tried here again.
    EXPECT_TRUE(Physics2D::IsTouchingFiltered(crateScript, up));
    EXPECT_TRUE(Physics2D::IsTouchingPairFiltered(crateScript, floorScript, up));
    EXPECT_FALSE(Physics2D::IsTouchingPairFiltered(crateScript, floorScript, down));
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(crateScript, floorScript));
    Physics2D::IgnoreCollision(crateScript, floorScript, true);
    // Read back without a step in between: the pair is recorded at once, even though the crate
    // still rests on the floor at this moment.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(crateScript, floorScript));
}

// Every joint kind holding a falling body with a break force and torque it
// never reaches: each step's break check reads the solver joint's reaction,
// and the script reads the same reaction the step saw.
TEST_F(Physics2DComponentScriptTest, EveryJointKindAnswersItsReactionToTheBreakCheckAndToScripts)
{
    // Each row adds one joint to the object given and returns it as the base class, so the loop
    // can treat all kinds alike. The hinge is not listed; its reactions are read in
    // JointReactionsReadWhatTheSolverReports.
    const struct
    {
        const char* kind;
        std::function<Joint2D*(GameObject&)> add;
    } kinds[] = {
        {"distance", [&](GameObject& go) { return Add<DistanceJoint2D>(go); }},
        {"rope",
         [&](GameObject& go)
         {
             // The same joint class in its second mode, where it only stops the distance from
             // growing beyond its length.
             DistanceJoint2D* rope = Add<DistanceJoint2D>(go);
             rope->SetMaxDistanceOnly(true);
             return rope;
         }},
        {"fixed", [&](GameObject& go) { return Add<FixedJoint2D>(go); }},
        {"friction", [&](GameObject& go) { return Add<FrictionJoint2D>(go); }},
        {"relative", [&](GameObject& go) { return Add<RelativeJoint2D>(go); }},
        {"slider", [&](GameObject& go) { return Add<SliderJoint2D>(go); }},
        {"spring", [&](GameObject& go) { return Add<SpringJoint2D>(go); }},
        {"target", [&](GameObject& go) { return Add<TargetJoint2D>(go); }},
        {"wheel",
         [&](GameObject& go)
         {
             // A wheel needs a body to turn on.
             GameObject* axle = MakeObject("axle", Vector3f(0, 1, 0));
             Rigidbody2D* axleBody = Add<Rigidbody2D>(*axle);
             axleBody->SetBodyType(kRigidbodyType2DStatic);
             WheelJoint2D* wheel = Add<WheelJoint2D>(go);
             // On the engine's side the connected body is given by instance id, while scripts pass
             // a wrapper. The static axle holds still, so the joint has something to carry the
             // body with.
             wheel->SetConnectedBody(axleBody->GetInstanceID());
             return wheel;
         }},
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        // A new body per kind, so no joint sees the motion or the leftover impulses of the one
        // before.
        GameObject* go = MakeObject(k.kind, Vector3f(0, 0, 0));
        Add<Rigidbody2D>(*go);
        AddBox(*go, Vector2f(1, 1));
        Joint2D* joint = k.add(*go);
        auto* script = Wrap<Managed2D::Joint2D>(joint);
        // Finite and far beyond any load here. The break check therefore runs on each step and
        // compares a real reaction, but the joint survives it.
        script->set_breakForce(1e30f);
        script->set_breakTorque(1e30f);
        for (int i = 0; i < 3; ++i)
            Step();
        // Shows that the joint was built and did not break. Without a solver joint the comparisons
        // below would have no reaction to read.
        ASSERT_NE(nullptr, joint->GetSolverJoint());
        const Vector2 force = script->Joint2DGetReactionForce(0.02f);
        EXPECT_EQ(joint->GetReactionForce(0.02f).x, force.x);
        EXPECT_EQ(joint->GetReactionForce(0.02f).y, force.y);
        EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y));
        EXPECT_EQ(joint->GetReactionTorque(0.02f), script->Joint2DGetReactionTorque(0.02f));
        // Removed before the next round, because the next body starts at the same place and would
        // otherwise collide with this one.
        objects.Delete(go);
    }
}

// Scripts round a composite's outline by its edge radius and move it by its
// offset; a polygon takes its points from the property; an anchored joint
// stops configuring its connected anchor; a hinge reads its reference angle.
TEST_F(Physics2DComponentScriptTest, CompositeOutlinesPolygonPointsAndJointAnchorsFromScripts)
{
    GameObject* go = MakeObject("composite", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*go)->SetBodyType(kRigidbodyType2DStatic);
    CompositeCollider2D* composite = Add<CompositeCollider2D>(*go);
    AddBox(*go, Vector2f(1, 1))->SetUsedByComposite(true);
    auto* script = Wrap<Managed2D::CompositeCollider2D>(composite);
    script->set_geometryType(Managed2D::CompositeCollider2D::GeometryType::Outlines);
    script->set_edgeRadius(0.25f);
    EXPECT_EQ(0.25f, script->get_edgeRadius());
    EXPECT_EQ(0.25f, composite->GetEdgeRadius());
    // The radius makes the outline reach a quarter past the box.
    EXPECT_TRUE(script->OverlapPoint(Vector2{0.7f, 0}));
    EXPECT_FALSE(script->OverlapPoint(Vector2{0.8f, 0}));
    // The box reaches to 0.5 and the radius adds 0.25, so after a shift of 2 the outline ends at
    // 2.75 and the point at 2.7 below lies just inside.
    script->Collider2DSetOffset(Vector2{2, 0});
    EXPECT_EQ(2.0f, composite->GetOffset().x);
    script->GenerateGeometry();
    EXPECT_TRUE(script->OverlapPoint(Vector2{2.7f, 0}));
    {
        // A capsule cannot join a composite: refused with the line, left out.
        CapsuleCollider2D* capsule = Add<CapsuleCollider2D>(*go);
        LogCapture log;
        Script(static_cast<Collider2D*>(capsule))->set_usedByComposite(true);
        EXPECT_EQ(1, log.CountMessages("CapsuleCollider2D.usedByComposite assign attempt for 'composite' is not valid "
                                       "as collider is not capable of being composited.",
                                       kLogTypeError));
        // The refused write must leave the flag off on the engine's collider, so the capsule goes
        // on as a shape of its own.
        EXPECT_FALSE(capsule->GetUsedByComposite());
    }

    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*MakeObject("polygon", Vector3f(10, 0, 0)));
    auto* polygonScript = Wrap<Managed2D::PolygonCollider2D>(polygon);
    // A right triangle whose long side runs along x + y = 2 in the polygon's own frame.
    auto* triangle = System::ArrayOf<Vector2>::New(3);
    (*triangle)[0] = Vector2{0, 0};
    (*triangle)[1] = Vector2{2, 0};
    (*triangle)[2] = Vector2{0, 2};
    polygonScript->set_points(triangle);
    ASSERT_EQ(3, polygonScript->get_points()->get_Length());
    EXPECT_TRUE(polygonScript->OverlapPoint(Vector2{10.5f, 0.5f}));
    // The polygon stands at x 10, so this point is (1.5, 1.5) in its frame. It is within the
    // triangle's bounds but beyond the long side, as 1.5 + 1.5 is more than 2. The point before it
    // adds up to 1 and lies inside.
    EXPECT_FALSE(polygonScript->OverlapPoint(Vector2{11.5f, 1.5f}));

    GameObject* jointObject = MakeObject("hinge", Vector3f(20, 0, 0));
    Add<Rigidbody2D>(*jointObject);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*jointObject);
    auto* hingeScript = Wrap<Managed2D::HingeJoint2D>(hinge);
    hingeScript->set_autoConfigureConnectedAnchor(false);
    EXPECT_FALSE(hingeScript->get_autoConfigureConnectedAnchor());
    EXPECT_FALSE(hinge->GetAutoConfigureConnectedAnchor());
    // The body has not been turned since it was made, so the angle the hinge measures from is 0.
    EXPECT_EQ(0.0f, hingeScript->get_referenceAngle());
}
} // namespace physics2d_component_script_tests
