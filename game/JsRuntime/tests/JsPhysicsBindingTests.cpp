// Script code asking the 3D world through the generated binding of Physics:
// the same ray gives the same hit as the managed call.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/Physics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace js_physics_binding_tests
{
// The glue loader gets this as its callback and passes in whether it succeeded. A failed
// ASSERT_TRUE returns only from Ready, but it still marks the running test as failed.
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

// Each test gets its own script world, physics manager and script runtime, so script globals such
// as hit and rb can be declared again from test to test. The 2D tests start the 2D module
// themselves, because the fixture sets up only the 3D side.
class JsPhysicsBindingTest : public ::testing::Test
{
protected:
    // The managed runtime is started once for the whole suite; SetUp and TearDown only start and
    // stop the world on top of it.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    // The order matters: the world comes first, then the physics manager, which sits in its
    // context slot before it awakes. The script runtime starts last, so no script runs before
    // there is a 3D world to ask.
    void SetUp() override
    {
        world.Start();
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    // Taken down in the reverse direction. The script runtime goes first, then the game objects
    // while the physics manager still exists. The context slot is cleared before the manager is
    // deleted, so that it never holds a dangling pointer.
    void TearDown() override
    {
        JsRuntime::Shutdown();
        objects.DeleteAll();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        world.Stop();
    }

    // Layer and position are set before the collider is added, so the collider joins the physics
    // world already in place. The size stays at the default of 1, so a box at z 6 has its near
    // face at 5.5. The game object belongs to the factory; callers must not delete the box they
    // get back.
    BoxCollider* AddBox(const char* name, const Vector3f& position, int layer)
    {
        GameObject* go = objects.Make(name);
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        return box;
    }
    // Variables declared with var outlive the call, so a later Eval or Text can use what an
    // earlier one stored. The result says whether the script ran, which is why callers wrap it in
    // ASSERT_TRUE.
    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    // The value comes back as text. Tests often join several values with commas, so that one
    // comparison checks them all and a failure shows every value.
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    // Owns the game objects made through it. DeleteAll in TearDown frees them along with their
    // components, and tests that clean up earlier call it a second time there.
    GameObjectFactory objects;
    // Created in SetUp and deleted in TearDown, so it is valid only while a test runs.
    PhysicsManager* manager = nullptr;
};

// The managed call sets the expected answer first, then the script casts the same ray and must
// arrive at the same collider wrapper, not merely at equal numbers.
TEST_F(JsPhysicsBindingTest, AScriptRaycastHitsWhatTheManagedRaycastHits)
{
    BoxCollider* button = AddBox("Button", Vector3f(0, 0, 6), 0);
    // The shield stands nearer than the button, but on layer 2, which a ray with the default mask
    // ignores. The ray therefore passes through it and reaches the button.
    AddBox("Shield", Vector3f(0, 0, 3), 2);
    DazazEngine::RaycastHit managed{};
    ASSERT_TRUE(DazazEngine::Physics::RaycastHitDefault({0, 0, 0}, {0, 0, 1}, managed));
    ASSERT_EQ(GetScriptingWrapper(button), static_cast<ScriptingObjectPtr>(managed.m_Collider));

    // An out parameter is a holder object in script: the binding writes the result into its Value.
    // The distance is 5.5 because the button's centre is at z 6 and its half size is 0.5.
    ASSERT_TRUE(Eval("var hit = {Value: null};"
                     "var ok = DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, hit);"));
    EXPECT_EQ("true,5.5,6", Text("[ok, hit.Value.distance, hit.Value.collider.transform.position.z].join(',')"));
    // Without a renderer the lightmap coordinate is the second texture coordinate.
    EXPECT_EQ("true", Text("hit.Value.lightmapCoord.x === hit.Value.textureCoord2.x && "
                           "hit.Value.lightmapCoord.y === hit.Value.textureCoord2.y"));
    ASSERT_TRUE(Eval("var c = hit.Value.collider;"));
    // Reads the script variable c back into C++, so that the object itself can be compared. The
    // GetObjectId call below picks up the result of this lookup, so no other native API call may
    // come between them.
    JsNativeApi::GetProperty(0, System::String::New("c"));
    EXPECT_EQ(GetScriptingWrapper(button),
              static_cast<ScriptingObjectPtr>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3))));

    // The mask -1 has every layer bit set, so the shield on layer 2 counts too and the length is 2
    // where the default ray found only the button.
    ASSERT_TRUE(Eval("var all = DazazEngine.Physics.RaycastAll({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, 100, -1);"));
    EXPECT_EQ("2", Text("all.length"));
    // A direction of length 1e-6 is too short to be normalized to a usable ray. Both forms answer
    // with an empty result, false or a zero length array, instead of raising an error.
    EXPECT_EQ("false", Text("DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 1e-6, y: 0, z: 0})"));
    EXPECT_EQ("0", Text("DazazEngine.Physics.RaycastAll({x: 0, y: 0, z: 0}, {x: 1e-6, y: 0, z: 0}).length"));
}

TEST_F(JsPhysicsBindingTest, AScriptRaycastWithANaNDistanceFindsNothingAndSaysSo)
{
    AddBox("Button", Vector3f(0, 0, 6), 0);
    // The capture must exist before the script runs, or the warnings counted below would be
    // missed.
    LogCapture log;
    EXPECT_EQ("false,0", Text("[DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, NaN),"
                              " DazazEngine.Physics.RaycastAll({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, NaN).length]"
                              ".join(',')"));
    // Each call warns exactly once and names its own method, so a script author can tell which of
    // the two got the bad distance.
    EXPECT_EQ(1, log.CountMessages("Physics.Raycast(maxDistance): nan is not a number", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Physics.RaycastAll(maxDistance): nan is not a number", kLogTypeWarning));
    // Infinity is a valid distance, unlike NaN: the ray has no end and still hits the button.
    EXPECT_EQ("true", Text("DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, Infinity)"));
}
// A script reads the hit's transform: the transform of the body the
// collider moves with, before the collider's own; without a body, the
// collider's.
TEST_F(JsPhysicsBindingTest, AScriptHitsTransformIsTheBodysBeforeTheCollidersOwn)
{
    // Sits five units up, so its faces lie at y 4.5 and 5.5. The ray at y 0 cannot touch it, and
    // the ray at y 5 hits nothing else.
    AddBox("Loose", Vector3f(0, 5, 6), 0);
    // The hull has a body but no collider of its own. Only the plate can be hit, and the body is
    // reached through the plate's parent.
    GameObject* hull = objects.Make("Hull");
    hull->GetTransform()->SetPosition(Vector3f(0, 0, 4));
    Rigidbody* body = CreateObject<Rigidbody>();
    hull->AddComponentInternal(body);
    body->SetUseGravity(false);
    BoxCollider* plate = AddBox("Plate", Vector3f(0, 0, 6), 0);
    // The true keeps the world position, so the plate stays at z 6 under a parent at z 4. If it
    // were kept as a local position, the plate would land at z 10 and the expected numbers would
    // change.
    plate->GetGameObject().GetTransform()->SetParent(hull->GetTransform(), true);

    ASSERT_TRUE(Eval("var hit = {Value: null};"
                     "DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, hit);"
                     "var loose = {Value: null};"
                     "DazazEngine.Physics.Raycast({x: 0, y: 5, z: 0}, {x: 0, y: 0, z: 1}, loose);"));
    // Positions tell the objects apart: the plate at z 6, the hull at z 4.
    EXPECT_EQ("6,4,4", Text("[hit.Value.collider.transform.position.z, hit.Value.rigidbody.position.z,"
                            " hit.Value.transform.position.z].join(',')"));
    // With no body the transform falls back to the collider's own, at y 5 and z 6, and the
    // rigidbody reads as empty.
    EXPECT_EQ("5,6,true", Text("[loose.Value.transform.position.y, loose.Value.transform.position.z,"
                               " !loose.Value.rigidbody].join(',')"));
}

// The script gets the body only by way of the ray hit and attachedRigidbody. What it sets is then
// checked both on the engine object and back through the binding.
TEST_F(JsPhysicsBindingTest, AScriptDrivesABodyFoundThroughItsCollider)
{
    BoxCollider* box = AddBox("Crate", Vector3f(0, 0, 0), 0);
    Rigidbody* body = CreateObject<Rigidbody>();
    box->GetGameObject().AddComponentInternal(body);
    body->SetUseGravity(false);
    AddBox("Wall", Vector3f(0, 0, 10), 0);

    // The ray starts at z -5, outside the crate, and meets its near face at -0.5. Mass is set to 2
    // on purpose: a velocity change of 3 ignores it, while an impulse of 3 would give 1.5.
    ASSERT_TRUE(Eval("var hit = {Value: null};"
                     "DazazEngine.Physics.Raycast({x: 0, y: 0, z: -5}, {x: 0, y: 0, z: 1}, hit);"
                     "var rb = hit.Value.collider.attachedRigidbody;"
                     "rb.mass = 2;"
                     "rb.constraints = DazazEngine.RigidbodyConstraints.FreezeRotation;"
                     "rb.AddForce(0, 3, 0, 2);"));
    EXPECT_EQ(kFreezeRotation, body->GetConstraints());
    // No simulation step has run, so this also shows that the velocity change is visible at once.
    EXPECT_EQ("true,3", Text("[rb.freezeRotation, rb.velocity.y].join(',')"));
    // Moving the crate up by 0.25 leaves it between y -0.25 and 0.75, which still overlaps the
    // wall's height of -0.5 to 0.5, so the sweep below meets the wall.
    ASSERT_TRUE(Eval("rb.velocity = {x: 0, y: 0, z: 0}; rb.position = {x: 0, y: 0.25, z: 0};"));
    EXPECT_EQ(Vector3f(0, 0.25f, 0), body->GetPosition());
    // The body's sweep fills the script's out holder; the short one misses.
    ASSERT_TRUE(Eval("var swept = {Value: null};"
                     "var met = rb.SweepTest({x: 0, y: 0, z: 1}, swept);"));
    // The sweep measures from surface to surface: the crate's front face is at 0.5 and the wall's
    // near face at 9.5, which gives 9. A sweep of length 5 ends before that, so the next check
    // expects a miss.
    EXPECT_EQ("true,9,10", Text("[met, swept.Value.distance, swept.Value.collider.transform.position.z].join(',')"));
    EXPECT_EQ("false,0", Text("[rb.SweepTest({x: 0, y: 0, z: 1}, swept, 5), "
                              "rb.SweepTestAll({x: 0, y: 0, z: 1}, 5).length].join(',')"));
}
// The force, torque and sweep forms that take their mode as a number, as a
// script calls them: each velocity change lands on its own axis.
TEST_F(JsPhysicsBindingTest, AScriptPushesAndSweepsABodyWithNumberedModes)
{
    BoxCollider* box = AddBox("Crate", Vector3f(0, 0, 0), 0);
    Rigidbody* body = CreateObject<Rigidbody>();
    box->GetGameObject().AddComponentInternal(body);
    body->SetUseGravity(false);
    AddBox("Wall", Vector3f(0, 0, 10), 0);

    ASSERT_TRUE(Eval("var hit = {Value: null};"
                     "DazazEngine.Physics.Raycast({x: 0, y: 0, z: -5}, {x: 0, y: 0, z: 1}, hit);"
                     "var rb = hit.Value.collider.attachedRigidbody;"
                     "var swept = {Value: null};"));
    // Triggers collide (1) or not (2): the wall is solid either way.
    EXPECT_EQ("true,9,1", Text("[rb.SweepTest({x: 0, y: 0, z: 1}, swept, 100, 1), swept.Value.distance,"
                               " rb.SweepTestAll({x: 0, y: 0, z: 1}, 100, 2).length].join(',')"));
    // Mode 2 changes the velocity by the force as given.
    ASSERT_TRUE(Eval("rb.AddForce({x: 1, y: 0, z: 0}, 2);"
                     "rb.AddRelativeForce({x: 0, y: 1, z: 0}, 2);"
                     "rb.AddRelativeForce(0, 0, 1, 2);"
                     "rb.AddForceAtPosition({x: 0, y: 0, z: 1}, rb.worldCenterOfMass, 2);"));
    // Adds up to x 1, y 1 and z 1 + 1 = 2. The relative forces land on the world axes because the
    // body is not rotated, and the force at the centre of mass adds no spin, which the torque
    // checks below rely on.
    EXPECT_EQ(Vector3f(1, 1, 2), body->GetVelocity());
    // The angular velocity is stored after each torque, so every step can be compared with the one
    // before. The stored values must be separate snapshots: if afterX followed the body, its y
    // would no longer be 0 after the second torque.
    ASSERT_TRUE(Eval("rb.AddTorque({x: 1, y: 0, z: 0}, 2); var afterX = rb.angularVelocity;"
                     "rb.AddTorque(0, 1, 0, 2); var afterY = rb.angularVelocity;"
                     "rb.AddRelativeTorque({x: 0, y: 0, z: 1}, 2); var afterZ = rb.angularVelocity;"
                     "rb.AddRelativeTorque(1, 0, 0, 2);"));
    // Only signs and unchanged axes are checked, since the size of the change depends on how the
    // torque is scaled. The last torque repeats the x axis, so x must have grown beyond afterZ.x.
    EXPECT_EQ("true,true,true,true",
              Text("[afterX.x > 0 && afterX.y == 0 && afterX.z == 0, afterY.y > 0 && afterY.x == afterX.x,"
                   " afterZ.z > 0 && afterZ.y == afterY.y, rb.angularVelocity.x > afterZ.x].join(',')"));
    // An explosion on the left pushes the body to the right.
    ASSERT_TRUE(Eval("rb.velocity = {x: 0, y: 0, z: 0};"
                     "rb.AddExplosionForce(10, {x: -1, y: 0, z: 0}, 5, 0, 2);"));
    // The velocity was cleared first because the body was already moving at 1 along x, which would
    // satisfy this check without any explosion.
    EXPECT_GT(body->GetVelocity().x, 0.0f);
    // The explosion is level with the body and its upward modifier is 0, so nothing pushes along
    // y.
    EXPECT_EQ(0.0f, body->GetVelocity().y);
}
// Four properties are written from script, read from the engine collider, then read again from
// script, together with two values the engine derives from the shape.
TEST_F(JsPhysicsBindingTest, AScriptSetsUpACollidersShapeAndReadsItBack)
{
    BoxCollider* box = AddBox("Target", Vector3f(0, 0, 6), 0);
    SphereCollider* sphere = CreateObject<SphereCollider>();
    // Box and sphere share one game object, so whichever of them the ray reports, GetComponent on
    // the hit collider finds the sphere.
    box->GetGameObject().AddComponentInternal(sphere);

    ASSERT_TRUE(Eval("var hit = {Value: null};"
                     "DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, hit);"
                     "var s = hit.Value.collider.GetComponent('SphereCollider');"
                     "s.radius = 2; s.center = {x: 0, y: 1, z: 0}; s.isTrigger = true; s.contactOffset = 0.25;"));
    EXPECT_EQ(2.0f, sphere->GetRadius());
    EXPECT_EQ(Vector3f(0, 1, 0), sphere->GetCenter());
    EXPECT_TRUE(sphere->GetIsTrigger());
    EXPECT_EQ(0.25f, sphere->GetContactOffset());
    // The centre is 1 above the object and the radius 2, so the bounds reach y 3. The closest
    // point to y 9 is on that top face, also y 3.
    EXPECT_EQ("2,1,true,3,3", Text("[s.radius, s.center.y, s.isTrigger, s.bounds.center.y + s.bounds.extents.y,"
                                   " s.ClosestPointOnBounds({x: 0, y: 9, z: 6}).y].join(',')"));
}
// Limits and motor are records: the script fetches one, changes its fields and assigns the whole
// record back through the property. That assignment is what carries the change to the joint.
TEST_F(JsPhysicsBindingTest, AScriptConfiguresAHingeThroughItsRecords)
{
    BoxCollider* box = AddBox("Door", Vector3f(0, 0, 6), 0);
    // The body is added before the hinge, because a hinge joint needs a body on its game object.
    Rigidbody* body = CreateObject<Rigidbody>();
    box->GetGameObject().AddComponentInternal(body);
    Dazaz::HingeJoint* hinge = CreateObject<Dazaz::HingeJoint>();
    box->GetGameObject().AddComponentInternal(hinge);

    ASSERT_TRUE(Eval("var hit = {Value: null};"
                     "DazazEngine.Physics.Raycast({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 1}, hit);"
                     "var h = hit.Value.collider.GetComponent('HingeJoint');"
                     "var l = h.limits; l.min = -30; l.max = 45; h.limits = l; h.useLimits = true;"
                     "var m = h.motor; m.targetVelocity = 90; m.force = 5; m.freeSpin = true; h.motor = m;"));
    EXPECT_EQ(-30.0f, hinge->GetLimits().min);
    EXPECT_EQ(45.0f, hinge->GetLimits().max);
    EXPECT_TRUE(hinge->GetUseLimits());
    // The engine keeps freeSpin as a number, so true from script arrives as 1 and reads back as
    // true.
    EXPECT_EQ(1, hinge->GetMotor().freeSpin);
    EXPECT_EQ("-30,45,90,true,true",
              Text("[h.limits.min, h.limits.max, h.motor.targetVelocity, h.motor.freeSpin, h.useLimits].join(',')"));
}
// Physics components made by script code are wrappers of their class that
// no engine object backs until the engine binds one.
TEST_F(JsPhysicsBindingTest, ScriptMadeComponentsStayUnbound)
{
    // Takes in 3D and 2D colliders, joints and the character controller, so the rule is checked
    // across the class families rather than for one class.
    const char* const classes[] = {"CapsuleCollider",     "MeshCollider",     "CapsuleCollider2D", "DistanceJoint2D",
                                   "FrictionJoint2D",     "RelativeJoint2D",  "EdgeCollider2D",    "WheelCollider",
                                   "CharacterController", "ConfigurableJoint"};
    for (const char* name : classes)
    {
        const std::string made = std::string("var made = new DazazEngine.") + name + "();";
        ASSERT_TRUE(Eval(made)) << name;
        EXPECT_EQ("true", Text(std::string("made instanceof DazazEngine.") + name)) << name;
        JsNativeApi::GetProperty(0, System::String::New("made"));
        auto* managed = ro2ded::As<DazazEngine::Object>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
        // Stops before the pointer is used if the script object is not a managed engine object.
        // The null cached pointer checked next is what marks a wrapper as unbound.
        ASSERT_NE(nullptr, managed) << name;
        EXPECT_EQ(nullptr, managed->GetCachedPtr()) << name;
    }
    EXPECT_EQ("true,true", Text("[new DazazEngine.MeshCollider() instanceof DazazEngine.Collider,"
                                " new DazazEngine.WheelCollider() instanceof DazazEngine.Collider].join(',')"));
}
// The 2D world's settings and layer rules through the generated binding of
// Physics2D: the engine's clamps answer the script.
TEST_F(JsPhysicsBindingTest, AScriptTunesThe2DWorldThroughPhysics2D)
{
    // The module has to be up before the settings are started; the end of the test undoes the two
    // in reverse order.
    InitializePhysics2DModule();
    Physics2DSettings* settings = StartPhysics2DSettings();

    ASSERT_TRUE(Eval("DazazEngine.Physics2D.velocityIterations = 0;"
                     "DazazEngine.Physics2D.defaultContactOffset = 5;"
                     "DazazEngine.Physics2D.gravity = {x: 1, y: -3};"
                     "DazazEngine.Physics2D.queriesHitTriggers = false;"
                     "DazazEngine.Physics2D.IgnoreLayerCollision(3, 4);"));
    // Out of range values are clamped, not refused: 0 iterations become 1, and a contact offset of
    // 5 becomes 1.
    EXPECT_EQ(1, settings->GetVelocityIterations());
    EXPECT_EQ(1.0f, settings->GetDefaultContactOffset());
    EXPECT_EQ(Vector2f(1, -3), settings->GetGravity());
    EXPECT_FALSE(settings->GetQueriesHitTriggers());
    // The pair was ignored as (3, 4) and is asked for as (4, 3), so the rule has to be symmetric.
    // In the mask of layer 3, layer 4 is bit 1 << 4 = 16, which must now be clear.
    EXPECT_EQ("1,-3,true,false", Text("[DazazEngine.Physics2D.velocityIterations, DazazEngine.Physics2D.gravity.y,"
                                      " DazazEngine.Physics2D.GetIgnoreLayerCollision(4, 3),"
                                      " (DazazEngine.Physics2D.GetLayerCollisionMask(3) & 16) != 0].join(',')"));

    StopPhysics2DSettings(settings);
    CleanupPhysics2DModule();
}
// A script drives a 2D body and its box through the generated binding: the
// force and the new size take effect in the next step.
TEST_F(JsPhysicsBindingTest, AScriptPushesA2DBodyAndResizesItsBox)
{
    InitializePhysics2DModule();
    Physics2DSettings* settings = StartPhysics2DSettings();
    // Without gravity, the script's force is the only thing that can move the body.
    settings->SetGravity(Vector2f(0, 0));
    GameObject* go = objects.Make("Crate2D");
    Rigidbody2D* body = CreateObject<Rigidbody2D>();
    // Reset gives the component its default values before it joins the game object. The body is
    // added ahead of the box, so the box finds a body to attach to.
    body->Reset();
    go->AddComponentInternal(body);
    BoxCollider2D* box = CreateObject<BoxCollider2D>();
    box->Reset();
    go->AddComponentInternal(box);

    ASSERT_TRUE(Eval("var go = DazazEngine.GameObject.Find('Crate2D');"
                     "var rb = go.transform.GetComponent('Rigidbody2D');"
                     "var box = go.transform.GetComponent('BoxCollider2D');"
                     "rb.mass = 2;"
                     "rb.AddForce({x: 8, y: 0});"
                     "box.size = {x: 3, y: 1};"));
    EXPECT_EQ(Vector2f(3, 1), box->GetSize());
    // A plain force is only collected until the next step, so the velocity is still 0 here. The
    // new box size, in contrast, already shows on the engine object.
    EXPECT_EQ("0", Text("rb.velocity.x"));
    GetPhysics2DManager()->Simulate();
    EXPECT_GT(body->GetVelocity().x, 0.0f);
    // The point at x 1.2 tells the sizes apart: a box 3 wide reaches 1.5 from its centre, while
    // one 1 wide would stop at 0.5. The drift from a single step is far too small to matter.
    EXPECT_EQ("true,true,false,1", Text("[rb.velocity.x > 0, box.OverlapPoint({x: 1.2, y: 0}),"
                                        " rb.isKinematic, rb.attachedColliderCount].join(',')"));
    ASSERT_TRUE(Eval("rb.isKinematic = true;"));
    EXPECT_EQ(kRigidbodyType2DKinematic, body->GetBodyType());

    HingeJoint2D* hinge = CreateObject<HingeJoint2D>();
    hinge->Reset();
    go->AddComponentInternal(hinge);
    ASSERT_TRUE(Eval("var hinge = go.transform.GetComponent('HingeJoint2D'); hinge.useMotor = true;"));
    EXPECT_TRUE(hinge->GetUseMotor());
    // The hinge was added after the only step, so it has not been solved yet and reports no
    // torque.
    EXPECT_EQ("true,0", Text("[hinge.useMotor, hinge.GetReactionTorque(0)].join(',')"));

    // The 2D objects are deleted while the 2D world still exists; leaving them to TearDown would
    // be too late, since the module is gone by then.
    objects.DeleteAll();
    StopPhysics2DSettings(settings);
    CleanupPhysics2DModule();
}
// The other joints' bound members reach their engine joints; the engine's
// clamps answer the script.
TEST_F(JsPhysicsBindingTest, AScriptTunesTheOther2DJoints)
{
    InitializePhysics2DModule();
    Physics2DSettings* settings = StartPhysics2DSettings();
    GameObject* go = objects.Make("Rig2D");
    Rigidbody2D* body = CreateObject<Rigidbody2D>();
    body->Reset();
    go->AddComponentInternal(body);
    SliderJoint2D* slider = CreateObject<SliderJoint2D>();
    SpringJoint2D* spring = CreateObject<SpringJoint2D>();
    TargetJoint2D* target = CreateObject<TargetJoint2D>();
    FixedJoint2D* fixed = CreateObject<FixedJoint2D>();
    WheelJoint2D* wheel = CreateObject<WheelJoint2D>();
    RelativeJoint2D* relative = CreateObject<RelativeJoint2D>();
    // All six joints share the body, and each is reset before it is added. The list works through
    // the base class, so another joint kind needs only one more entry here.
    for (Joint2D* joint : std::initializer_list<Joint2D*>{slider, spring, target, fixed, wheel, relative})
    {
        joint->Reset();
        go->AddComponentInternal(joint);
    }

    // The automatic angle is switched off before the angle is set, so that 30 is kept and not
    // worked out by the joint. Frequency, damping ratio and correction scale are deliberately out
    // of range.
    ASSERT_TRUE(Eval("var rig = DazazEngine.GameObject.Find('Rig2D').transform;"
                     "var slider = rig.GetComponent('SliderJoint2D');"
                     "var spring = rig.GetComponent('SpringJoint2D');"
                     "var target = rig.GetComponent('TargetJoint2D');"
                     "var fixed = rig.GetComponent('FixedJoint2D');"
                     "var wheel = rig.GetComponent('WheelJoint2D');"
                     "var relative = rig.GetComponent('RelativeJoint2D');"
                     "slider.autoConfigureAngle = false; slider.angle = 30; slider.useLimits = true;"
                     "spring.frequency = 2000000; target.target = {x: 4, y: -2};"
                     "fixed.dampingRatio = -1; wheel.useMotor = true;"
                     "relative.linearOffset = {x: 1, y: 2}; relative.correctionScale = 5;"));
    EXPECT_EQ(30.0f, slider->GetAngle());
    EXPECT_TRUE(slider->GetUseLimits());
    // Clamped from 2000000 down to the upper limit of one million; the damping ratio of -1 is
    // likewise raised to 0.
    EXPECT_EQ(1e6f, spring->GetFrequency());
    EXPECT_EQ(Vector2f(4, -2), target->GetTarget());
    EXPECT_EQ(0.0f, fixed->GetDampingRatio());
    EXPECT_TRUE(wheel->GetUseMotor());
    EXPECT_EQ(Vector2f(1, 2), relative->GetLinearOffset());
    // The correction scale is checked only here: 5 comes back as 1. The two motor readings are 0
    // because no step has run.
    EXPECT_EQ("30,1000000,-2,0,true,2,1,0,0", Text("[slider.angle, spring.frequency, target.target.y,"
                                                   " fixed.dampingRatio, wheel.useMotor, relative.linearOffset.y,"
                                                   " relative.correctionScale, slider.GetMotorForce(0),"
                                                   " wheel.GetMotorTorque(0)].join(',')"));

    objects.DeleteAll();
    StopPhysics2DSettings(settings);
    CleanupPhysics2DModule();
}

// A script adds each kind of 2D joint to a body and destroys it again: the
// joint joins the 2D world as it is added and leaves it with the component.
TEST_F(JsPhysicsBindingTest, AScriptAddsAndDestroysEveryKindOf2DJoint)
{
    InitializePhysics2DModule();
    Physics2DSettings* settings = StartPhysics2DSettings();
    // Everything is made by script here, so the factory does not own these objects and the test
    // has to destroy them itself.
    ASSERT_TRUE(Eval("var rig = new DazazEngine.GameObject('Rig2D');"
                     "var body = ScriptComponentApi.AddComponent(rig, 'DazazEngine.Rigidbody2D');"
                     "var axle = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('Axle2D'),"
                     " 'DazazEngine.Rigidbody2D');"));
    ASSERT_EQ("true", Text("body !== null"));
    struct Kind
    {
        const char* name;
        bool connected; // a wheel is built only with a body to turn against
    };
    const Kind kinds[] = {{"DistanceJoint2D", false}, {"FixedJoint2D", false},    {"FrictionJoint2D", false},
                          {"HingeJoint2D", false},    {"RelativeJoint2D", false}, {"SliderJoint2D", false},
                          {"SpringJoint2D", false},   {"TargetJoint2D", false},   {"WheelJoint2D", true}};
    // Each round adds one joint, checks it and destroys it, so every kind starts from a rig
    // without joints.
    for (const Kind& k : kinds)
    {
        const char* kind = k.name;
        SCOPED_TRACE(kind);
        // The wheel gets its connected body right after being added, before the solver joint is
        // checked below.
        ASSERT_TRUE(Eval(std::string("var joint = ScriptComponentApi.AddComponent(rig, 'DazazEngine.") + kind + "');" +
                         (k.connected ? "joint.connectedBody = axle;" : "")));
        ASSERT_EQ("true", Text("joint !== null"));
        dynamic_array<Object*> joints(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<Joint2D>(), joints, false);
        // Exactly one joint may exist. This also proves that the joint from the round before is
        // really gone, and it makes the access to the first element valid.
        ASSERT_EQ(1u, joints.size());
        auto* native = static_cast<Joint2D*>(joints[0]);
        // The search goes by the base class, so the class name confirms that the requested kind
        // was made.
        EXPECT_STREQ(kind, native->GetTypeRecord()->className);
        EXPECT_NE(nullptr, native->GetSolverJoint());
        EXPECT_EQ(1, GetWorld2D()->GetJointCount());
        // The immediate form is needed: the count must drop at once, with no frame or step in
        // between.
        ASSERT_TRUE(Eval("DazazEngine.Object.DestroyImmediate(joint);"));
        EXPECT_EQ(0, GetWorld2D()->GetJointCount());
        // The loose comparison accepts both null and undefined as no component.
        EXPECT_EQ("true", Text(std::string("rig.transform.GetComponent('") + kind + "') == null"));
    }
    // Both bodies must leave the 2D world before the settings and module are taken down.
    ASSERT_TRUE(
        Eval("DazazEngine.Object.DestroyImmediate(rig); DazazEngine.Object.DestroyImmediate(axle.gameObject);"));
    StopPhysics2DSettings(settings);
    CleanupPhysics2DModule();
}
} // namespace js_physics_binding_tests
