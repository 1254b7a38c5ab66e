// Script code building a scene through the generated binding: game objects,
// renderers, cameras, culling groups and the mesh members beyond positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace js_scene_binding_tests
{
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsSceneBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        SetGfxDevice(&device);
        // A 200 x 100 screen: cameras without a target need a size for rays.
        savedHost = GetCameraHostServices();
        GetCameraHostServices().screenWidth = [] { return 200; };
        GetCameraHostServices().screenHeight = [] { return 100; };
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        world.Stop();
        GetCameraHostServices() = savedHost;
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    FakeGfxDevice device;
    CameraHostServices savedHost;
};

TEST_F(JsSceneBindingTest, ScriptBuildsRendererAndCameraOnNewGameObjects)
{
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('quad');"
                     "var r = ScriptComponentApi.AddComponent(go, 'DazazEngine.MeshRenderer');"
                     "var camGo = new DazazEngine.GameObject('eye');"
                     "var cam = ScriptComponentApi.AddComponent(camGo, 'DazazEngine.Camera');"));
    EXPECT_EQ("quad,true,true", Text("[go.transform.gameObject == go ? 'quad' : 'other', r != null, cam != null]"));
    // An empty slot reads as null; the instanced material is made once and
    // then is the shared one too; an array of materials goes in whole.
    EXPECT_EQ("true", Text("r.sharedMaterial == null"));
    EXPECT_EQ("true,true,true", Text("(function(){ var m = r.material; return [m != null, m === r.material,"
                                     " r.sharedMaterial === m].join(','); })()"));
    EXPECT_EQ("3,true,true", Text("(function(){ var m = r.material; r.sharedMaterials = [m, null, m];"
                                  " var s = r.sharedMaterials; return [s.length, s[0] === m, s[1] == null].join(',');"
                                  " })()"));

    // The camera looks along +z from the origin: the centre ray goes straight ahead.
    EXPECT_EQ("0,0,1", Text("(function(){ var d = cam.ViewportPointToRay({x: 0.5, y: 0.5, z: 0}).direction;"
                            " return [Math.round(d.x), Math.round(d.y), Math.round(d.z)].join(','); })()"));
    EXPECT_EQ("0,0,3", Text("(function(){ var p = cam.ScreenPointToRay({x: cam.pixelWidth / 2, y: cam.pixelHeight / 2,"
                            " z: 0}).GetPoint(3); return [Math.round(p.x), Math.round(p.y), Math.round(p.z)].join(',');"
                            " })()"));
    // A viewport rectangle goes in and comes back as set.
    EXPECT_EQ("0.5,1", Text("(function(){ cam.rect = new DazazEngine.Rect(0, 0, 0.5, 1);"
                            " return [cam.rect.width, cam.rect.height].join(','); })()"));
    // Per-layer distances take exactly 32 values; a copy takes the rectangle along.
    EXPECT_EQ("32,7,true", Text("(function(){ var d = []; for (var i = 0; i < 32; ++i) d.push(i);"
                                " cam.layerCullDistances = d; var threw = false;"
                                " try { cam.layerCullDistances = [1, 2]; } catch (e) { threw = true; }"
                                " var l = cam.layerCullDistances; return [l.length, l[7], threw].join(','); })()"));
    EXPECT_EQ("0.5", Text("(function(){ var other = ScriptComponentApi.AddComponent("
                          "new DazazEngine.GameObject('copy'), 'DazazEngine.Camera'); other.CopyFrom(cam);"
                          " return other.rect.width; })()"));
}

// A script string holding a NUL cannot cross to the engine as a C string:
// cut there, it would be another key or name. The call is refused with one
// line and an exception naming the member's argument; nothing is stored,
// found or added.
TEST_F(JsSceneBindingTest, StringsHoldingANulAreRefusedNotCut)
{
    ASSERT_TRUE(Eval("DazazEngine.PlayerPrefs.SetInt('lamps', 1); new DazazEngine.GameObject('Boat');"
                     "var ship = new DazazEngine.GameObject('Ship'), got;"));
    struct Case
    {
        const char* call;
        const char* argument;
        const char* unchanged; // true when the cut text reached nothing
    };
    const Case kCases[] = {
        {"DazazEngine.PlayerPrefs.SetInt('lamps\\u0000x', 2)", "DazazEngine.PlayerPrefs.SetInt: argument 'key'",
         "DazazEngine.PlayerPrefs.GetInt('lamps') === 1"},
        {"got = DazazEngine.GameObject.Find('Boat\\u0000x')", "DazazEngine.GameObject.Find: argument 'name'",
         "got == null"},
        {"got = ScriptComponentApi.AddComponent(ship, 'DazazEngine.Camera\\u0000x')",
         "ScriptComponentApi.AddComponent: argument 'name'",
         "got == null && ScriptComponentApi.GetComponents(ship, 'DazazEngine.Camera').length === 0"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        const std::string caught = Text(std::string("(function(){ got = undefined; try { ") + c.call +
                                        "; return 'none'; } catch (e) { return String(e); } })()");
        EXPECT_NE(std::string::npos, caught.find(std::string(c.argument) + " holds a NUL character"))
            << c.call << ": " << caught;
        EXPECT_EQ(1, log.CountMessages("A script string holds a NUL character", kLogTypeWarning)) << c.call;
        EXPECT_EQ("true", Text(c.unchanged)) << c.call;
    }
    // A NUL-free text still crosses whole.
    EXPECT_EQ("true", Text("DazazEngine.GameObject.Find('Boat') != null"));
}

// Half a surrogate pair has no UTF-8 form: crossing, it would become U+FFFD
// (a prefs value or a name that is another). Refused as a NUL is, with one
// line and an exception naming the argument; a whole pair crosses.
TEST_F(JsSceneBindingTest, StringsHoldingHalfASurrogatePairAreRefusedNotReplaced)
{
    ASSERT_TRUE(Eval("DazazEngine.PlayerPrefs.SetString('name', 'keeper'); new DazazEngine.GameObject('Boat');"
                     "var got;"));
    struct Case
    {
        const char* call;
        const char* argument;
        const char* unchanged;
    };
    const Case kCases[] = {
        {"DazazEngine.PlayerPrefs.SetString('name', 'keeper\\ud800')",
         "DazazEngine.PlayerPrefs.SetString: argument 'value'",
         "DazazEngine.PlayerPrefs.GetString('name') === 'keeper'"},
        {"DazazEngine.PlayerPrefs.SetString('name\\udfff', 'x')", "DazazEngine.PlayerPrefs.SetString: argument 'key'",
         "!DazazEngine.PlayerPrefs.HasKey('name\\ufffd')"},
        {"got = DazazEngine.GameObject.Find('Boat\\udc00')", "DazazEngine.GameObject.Find: argument 'name'",
         "got == null"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        const std::string caught = Text(std::string("(function(){ got = undefined; try { ") + c.call +
                                        "; return 'none'; } catch (e) { return String(e); } })()");
        EXPECT_NE(std::string::npos, caught.find(std::string(c.argument) + " holds half a surrogate pair"))
            << c.call << ": " << caught;
        EXPECT_EQ(1, log.CountMessages("A script string holds half a surrogate pair", kLogTypeWarning)) << c.call;
        EXPECT_EQ("true", Text(c.unchanged)) << c.call;
    }
    ASSERT_TRUE(Eval("DazazEngine.PlayerPrefs.SetString('name', 'keeper\\ud83d\\ude00');"));
    EXPECT_EQ("true", Text("DazazEngine.PlayerPrefs.GetString('name') === 'keeper\\ud83d\\ude00'"));
}

// The engine-object operators take any script value (one that is not an
// engine object counts as null); a destroyed object equals null, and
// destroying null or a destroyed object does nothing.
// An avoidance agent's radius and speed take only values from 0 to what a
// position holds from scripts, its wanted velocity one within that: anything
// else (1e30 too) is refused with one warning and the agent keeps what it had.
TEST_F(JsSceneBindingTest, HostileAgentSizesAndVelocitiesAreRefused)
{
    ASSERT_TRUE(Eval("var agentGo = new DazazEngine.GameObject('Agent');"
                     "var agent = ScriptComponentApi.AddComponent(agentGo, 'Pathfinding.RVOController');"
                     "agent.radius = 0.5; agent.maxSpeed = 3;"));
    struct Case
    {
        const char* assignment;
        const char* warning;
    };
    const Case kCases[] = {
        {"agent.radius = NaN", "RVOController.radius: nan is not in [0, 1.8446743e+19]"},
        {"agent.radius = -2", "RVOController.radius: -2 is not in [0, 1.8446743e+19]"},
        {"agent.radius = Infinity", "RVOController.radius: inf is not in [0, 1.8446743e+19]"},
        {"agent.radius = 1e30", "RVOController.radius: 1e+30 is not in [0, 1.8446743e+19]"},
        {"agent.maxSpeed = -1", "RVOController.maxSpeed: -1 is not in [0, 1.8446743e+19]"},
        {"agent.maxSpeed = 1e30", "RVOController.maxSpeed: 1e+30 is not in [0, 1.8446743e+19]"},
        {"agent.Move({x: NaN, y: 0, z: 1})",
         "RVOController.Move(velocity): (nan, 0, 1) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"agent.Move({x: 0, y: 0, z: -1e30})",
         "RVOController.Move(velocity): (0, 0, -1e+30) is not in [-1.8446743e+19, 1.8446743e+19]"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        ASSERT_TRUE(Eval(std::string(c.assignment) + ";")) << c.assignment;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.assignment;
    }
    EXPECT_EQ("0.5,3", Text("[agent.radius, agent.maxSpeed].join()"));
}

TEST_F(JsSceneBindingTest, EngineObjectOperatorsFollowDestroyedEqualsNull)
{
    ASSERT_TRUE(Eval("var O = DazazEngine.Object; var a = new DazazEngine.GameObject('a');"
                     " var b = new DazazEngine.GameObject('b');"));
    EXPECT_EQ("true,false,true,false,false,true",
              Text("[O.op_Implicit(a), O.op_Equality(a, b), O.op_Equality(a, a),"
                   " O.op_Implicit(5), O.op_Implicit(null), O.op_Equality({}, null)]"));
    ASSERT_TRUE(Eval("O.DestroyImmediate(a); O.DestroyImmediate(a); O.Destroy(null); O.Destroy(7, 1);"
                     " O.DestroyImmediate(null, true);"));
    EXPECT_EQ("false,true,true", Text("[O.op_Implicit(a), O.op_Equality(a, null), O.op_Inequality(b, null)]"));
    ASSERT_TRUE(Eval("O.DestroyImmediate(b, false);"));
    EXPECT_EQ("false", Text("O.op_Implicit(b)"));
    ASSERT_TRUE(Eval("var c = new DazazEngine.GameObject('c'); O.Destroy(c); var d = new DazazEngine.GameObject('d');"
                     " O.Destroy(d, 0.5);"));
    world.Frame();
    EXPECT_EQ("false,true", Text("[O.op_Implicit(c), O.op_Implicit(d)]"));
}

// Overloads of one argument count go by the argument types: a space is one
// of its listed values, a transform an object of that class, a vector a
// plain object; enum members read and write their values.
TEST_F(JsSceneBindingTest, TransformOverloadsGoByArgumentTypesAndEnumMembersCross)
{
    ASSERT_TRUE(Eval("var t = new DazazEngine.GameObject('mover').transform;"
                     "var other = new DazazEngine.GameObject('frame').transform;"
                     "function round(v) { return [Math.round(v.x), Math.round(v.y), Math.round(v.z)].join(','); }"));
    // Rotation about an axis by a whole angle, not a space.
    EXPECT_EQ("0,90,0", Text("(function(){ t.eulerAngles = {x: 0, y: 0, z: 0}; t.Rotate({x: 0, y: 1, z: 0}, 90);"
                             " return round(t.eulerAngles); })()"));
    EXPECT_EQ("0,45,0", Text("(function(){ t.eulerAngles = {x: 0, y: 0, z: 0};"
                             " t.Rotate({x: 0, y: 45, z: 0}, DazazEngine.Space.World); return round(t.eulerAngles);"
                             " })()"));
    // A translation relative to another transform follows its rotation.
    EXPECT_EQ("0,0,2", Text("(function(){ t.position = {x: 0, y: 0, z: 0}; t.eulerAngles = {x: 0, y: 0, z: 0};"
                            " other.eulerAngles = {x: 0, y: 90, z: 0}; t.Translate({x: -2, y: 0, z: 0}, other);"
                            " return round(t.position); })()"));
    EXPECT_EQ("3,0,0", Text("(function(){ t.position = {x: 0, y: 0, z: 0}; t.Translate({x: 3, y: 0, z: 0},"
                            " DazazEngine.Space.World); return round(t.position); })()"));
    // Looking at a point and at a transform.
    EXPECT_EQ("90", Text("(function(){ t.position = {x: 0, y: 0, z: 0}; t.LookAt({x: 5, y: 0, z: 0});"
                         " return Math.round(t.eulerAngles.y); })()"));
    EXPECT_EQ("180", Text("(function(){ other.position = {x: 0, y: 0, z: -4}; t.LookAt(other);"
                          " return Math.round(t.eulerAngles.y); })()"));
    // The text module is not linked here: the members and the named values
    // are what crosses.
    EXPECT_EQ("4,1,3,true,true,true",
              Text("(function(){ var p = DazazEngine.TextMesh.prototype; var d = function (n) {"
                   " return typeof Object.getOwnPropertyDescriptor(p, n).set === 'function'; };"
                   " return [DazazEngine.TextAnchor.MiddleCenter, DazazEngine.TextAlignment.Center,"
                   " DazazEngine.FontStyle.BoldAndItalic, d('anchor') && d('alignment') && d('fontStyle'),"
                   " Object.isFrozen(DazazEngine.Space),"
                   " typeof DazazEngine.Font.prototype.RequestCharactersInTexture === 'function'].join(','); })()"));
}

// A script's "new" of an engine value takes the arguments: a vector holds
// them as its components (those not given are 0) and an overload taking a
// vector knows it; the other values are built as boxes by the engine. Each
// crosses a bound member and is read back.
TEST_F(JsSceneBindingTest, ValueConstructorsTakeTheirArguments)
{
    ASSERT_TRUE(Eval("var t = new DazazEngine.GameObject('held').transform;"
                     "function at(v) { return [v.x, v.y, v.z].join(','); }"));
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case kCases[] = {
        {"(t.position = new DazazEngine.Vector3(1, 2.5, -3), at(t.position))", "1,2.5,-3"},
        {"(t.position = new DazazEngine.Vector3(4, 5), at(t.position))", "4,5,0"},
        {"(t.position = {x: 7, y: 7, z: 7}, t.position = new DazazEngine.Vector3(), at(t.position))", "0,0,0"},
        {"(function(){ var v = new DazazEngine.Vector3(1, 2, 3);"
         " return [at(v), v instanceof DazazEngine.Vector3, v._fullname].join(' '); })()",
         "1,2,3 true DazazEngine.Vector3"},
        {"(function(){ var v = new DazazEngine.Vector2(6, 8), o = new DazazEngine.Vector2();"
         " return [v.x, v.y, o.x, o.y, 'z' in v].join(','); })()",
         "6,8,0,0,false"},
        {"[new DazazEngine.Rect(1, 1, 2, 2).Contains(new DazazEngine.Vector2(2, 2)),"
         " new DazazEngine.Rect(1, 1, 2, 2).Contains(new DazazEngine.Vector2(2, 4))].join(',')",
         "true,false"},
        // The vector overload of one count over the transform one.
        {"(t.position = new DazazEngine.Vector3(), t.Translate(new DazazEngine.Vector3(3, 0, 1), "
         "DazazEngine.Space.World),"
         " at(t.position))",
         "3,0,1"},
        {"(function(){ var q = new DazazEngine.Quaternion(0.5, -0.5, 0.25, 0.75); return [q.x, q.y, q.z, "
         "q.w].join(',');"
         " })()",
         "0.5,-0.5,0.25,0.75"},
        {"(function(){ var v = new DazazEngine.Vector4(1, 2, 3, 4); return [v.x, v.y, v.z, v.w].join(','); })()",
         "1,2,3,4"},
        {"(function(){ var c = new DazazEngine.Color(1, 0.5, 0.25); return [c.r, c.g, c.b, c.a].join(','); })()",
         "1,0.5,0.25,1"},
        {"(function(){ var c = new DazazEngine.Color32(10, 20, 30, 40); return [c.r, c.g, c.b, c.a].join(','); })()",
         "10,20,30,40"},
        {"(function(){ var r = new DazazEngine.Rect(1, 2, 3, 4); return [r.x, r.y, r.width, r.height].join(','); })()",
         "1,2,3,4"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, Text(c.expression)) << c.expression;
}

// Every engine value a script can "new" is one the engine holds: without
// arguments it is the all-zero value, and the constructors that keep a rule
// of their own (a unit ray direction and plane normal, a box from centre and
// size) keep it. Each is read back through the engine, or handed to a member
// that once met an object the engine never registered (a null reference).
TEST_F(JsSceneBindingTest, EveryValueConstructorGivesAValueTheEngineHolds)
{
    ASSERT_TRUE(Eval("var E = DazazEngine;"
                     "function v3(x, y, z) { return new E.Vector3(x, y, z); }"
                     "function at(v) { return [v.x, v.y, v.z].join(','); }"
                     "function rect(r) { return [r.x, r.y, r.width, r.height].join(','); }"
                     "function plane(p) { return at(p.normal) + ' ' + p.distance; }"));
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case kCases[] = {
        // The all-zero values.
        {"(function(){ var q = new E.Quaternion(); return [q.x, q.y, q.z, q.w, at(q.eulerAngles)].join(','); })()",
         "0,0,0,0,0,0,0"},
        {"(function(){ var v = new E.Vector4(); return [v.x, v.y, v.z, v.w].join(','); })()", "0,0,0,0"},
        {"rect(new E.Rect())", "0,0,0,0"},
        {"(function(){ var c = new E.Color32(); return [c.r, c.g, c.b, c.a].join(','); })()", "0,0,0,0"},
        {"(function(){ var r = new E.Ray(); return at(r.origin) + ' ' + at(r.direction); })()", "0,0,0 0,0,0"},
        {"(function(){ var b = new E.Bounds(); return at(b.center) + ' ' + at(b.extents); })()", "0,0,0 0,0,0"},
        {"plane(new E.Plane())", "0,0,0 0"},
        // A zero matrix takes every point to the origin.
        {"(function(){ var b = E.GeometryUtility.CalculateBounds([v3(1, 2, 3), v3(-4, 5, 6)], new E.Matrix4x4());"
         " return at(b.center) + ' ' + at(b.size); })()",
         "0,0,0 0,0,0"},
        // The constructors with arguments.
        {"(function(){ var v = new E.Vector4(1, 2, 3); return [v.x, v.y, v.z, v.w].join(','); })()", "1,2,3,0"},
        {"(function(){ var v = new E.Vector4(1, 2); return [v.x, v.y, v.z, v.w].join(','); })()", "1,2,0,0"},
        {"rect(new E.Rect(new E.Vector2(1, 2), new E.Vector2(3, 4)))", "1,2,3,4"},
        {"rect(new E.Rect(new E.Rect(5, 6, 7, 8)))", "5,6,7,8"},
        {"(function(){ var r = new E.Ray(v3(1, 2, 3), v3(0, 0, 2)); return at(r.direction) + ' ' + at(r.GetPoint(4));"
         " })()",
         "0,0,1 1,2,7"},
        {"at(new E.Ray(v3(1, 2, 3), v3(0, 0, 0)).direction)", "0,0,0"},
        {"(function(){ var b = new E.Bounds(v3(1, 1, 1), v3(2, 4, 6)); return at(b.extents) + ' ' + at(b.min); })()",
         "1,2,3 0,-1,-2"},
        {"plane(new E.Plane(v3(0, 2, 0), v3(0, 5, 0)))", "0,1,0 -5"},
        {"plane(new E.Plane(v3(0, 0, 3), 2.5))", "0,0,1 2.5"},
        {"plane(new E.Plane(v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0)))", "0,0,1 0"},
        // Members taking them: a plane above a box tells whether the box
        // is on its front side.
        {"(function(){ var p = [new E.Plane(v3(0, 1, 0), v3(0, 5, 0))];"
         " return [E.GeometryUtility.TestPlanesAABB(p, new E.Bounds(v3(0, 10, 0), v3(2, 2, 2))),"
         " E.GeometryUtility.TestPlanesAABB(p, new E.Bounds())].join(','); })()",
         "true,false"},
        {"(function(){ var t = new E.GameObject('turned').transform; t.rotation = E.Quaternion.Euler(0, 90, 0);"
         " var q = new E.Quaternion(); q.w = 1; t.rotation = q;"
         " return [Math.round(t.rotation.y * 1000), t.rotation.w].join(','); })()",
         "0,1"},
        // The empty rectangle holds no point, not even its corner.
        {"new E.Rect().Contains(new E.Vector2())", "false"},
        // The other bound structs' parameterless constructors.
        {"(function(){ var s = new E.BoundingSphere(); return at(s.position) + ' ' + s.radius; })()", "0,0,0 0"},
        // A burst stores its cycle count less one: zero reads as one cycle.
        {"(function(){ var b = new E.ParticleSystem.Burst(); return [b.time, b.minCount, b.maxCount,"
         " b.cycleCount].join(','); })()",
         "0,0,0,1"},
        {"(function(){ var h = new E.RaycastHit(); return [h.distance, h.collider == null, at(h.point)].join(' '); "
         "})()",
         "0 true 0,0,0"},
        {"(function(){ var s = new E.JointSpring(), m = new E.JointMotor(), d = new E.JointDrive();"
         " return [s.spring, s.damper, m.force, m.freeSpin, d.maximumForce].join(','); })()",
         "0,0,0,false,0"},
        {"(function(){ var k = new E.GradientColorKey(), a = new E.GradientAlphaKey();"
         " return [k.time, k.color.a, a.alpha, a.time].join(','); })()",
         "0,0,0,0"},
        {"(function(){ var i = new Pathfinding.Int3(), j = new Pathfinding.Int2();"
         " return [i.x, i.y, i.z, i.costMagnitude, j.x, j.y].join(','); })()",
         "0,0,0,0,0,0"},
        {"[new E.SceneManagement.Scene().IsValid(), new E.SortingLayer().id].join(',')", "false,0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, Text(c.expression)) << c.expression;
}

TEST_F(JsSceneBindingTest, CullingGroupQueriesAndCallbackCrossToScripts)
{
    ASSERT_TRUE(Eval("var g = new DazazEngine.CullingGroup(); g.SetBoundingSphereCount(0);"
                     "var result = [7, 7, 7];"));
    // Nothing visible: no index written, the array comes back whole.
    EXPECT_EQ("0,7,7,7", Text("[g.QueryIndices(true, result, 0)].concat(result).join(',')"));
    EXPECT_EQ("0", Text("g.QueryIndices(true, 0, result, 0)"));
    // Same count, told apart by the first argument: a distance band.
    EXPECT_EQ("0,3", Text("[g.QueryIndices(1, result, 0), result.length].join(',')"));
    // Two new spheres sit in band 0: their indices fill the script's array
    // in place from the start.
    ASSERT_TRUE(Eval("var s = new DazazEngine.BoundingSphere({x: 0, y: 0, z: 0}, 1);"
                     " g.SetBoundingSpheres([s, s]); var r = [7, 7, 7, 7];"));
    EXPECT_EQ("2,0,1,7,7", Text("[g.QueryIndices(0, r, 0)].concat(r).join(',')"));
    EXPECT_EQ("1,1,1,7,7", Text("[g.QueryIndices(0, r, 1)].concat(r).join(',')"));
    // The reference point as a vector and as a transform.
    ASSERT_TRUE(Eval("g.SetDistanceReferencePoint({x: 1, y: 2, z: 3});"
                     "g.SetDistanceReferencePoint(new DazazEngine.GameObject('reference').transform);"));
    EXPECT_EQ("true", Text("(function(){ g.onStateChanged = function (e) {}; return g.onStateChanged != null; })()"));
    ASSERT_TRUE(Eval("g.Dispose();"));
}

// A material's colour through its main colour and by property name; a
// line's width along it from a curve the script makes, refused when null.
TEST_F(JsSceneBindingTest, ScriptSetsAMaterialColourAndALineWidthCurve)
{
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('quad');"
                     "var m = ScriptComponentApi.AddComponent(go, 'DazazEngine.MeshRenderer').material;"
                     "function rgba(c) { return [c.r, c.g, c.b, c.a].join(','); }"));
    EXPECT_EQ("1,0.5,0,1", Text("(function(){ m.color = new DazazEngine.Color(1, 0.5, 0, 1); return rgba(m.color);"
                                " })()"));
    EXPECT_EQ("0,0.25,1,0.5", Text("(function(){ m.SetColor('_Color', new DazazEngine.Color(0, 0.25, 1, 0.5));"
                                   " return rgba(m.color); })()"));
    EXPECT_EQ("0,0.25,1,0.5", Text("rgba(m.GetColor('_Color'))"));
    EXPECT_EQ("0.75", Text("(function(){ m.SetFloat('_Gloss', 0.75); return m.GetFloat('_Gloss'); })()"));
    {
        // A number that is not finite is refused where it enters; the old one stays.
        LogCapture log;
        EXPECT_EQ("0.75", Text("(function(){ m.SetFloat('_Gloss', NaN); return m.GetFloat('_Gloss'); })()"));
        EXPECT_EQ(1, log.CountMessages("Material.SetFloat(value): nan is not finite", kLogTypeWarning));
    }

    ASSERT_TRUE(Eval("var line = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('line'),"
                     " 'DazazEngine.LineRenderer');"
                     "var curve = new DazazEngine.AnimationCurve(); curve.AddKey(0, 2); curve.AddKey(1, 0.5);"
                     "line.widthCurve = curve;"));
    EXPECT_EQ("2,0.5,2,true", Text("[line.startWidth, line.endWidth, line.widthCurve.length,"
                                   " line.widthCurve !== curve].join(',')"));
    EXPECT_EQ("true", Text("(function(){ try { line.widthCurve = null; } catch (e) {"
                           " return String(e).indexOf('Setting a NULL widthCurve is not valid') >= 0; }"
                           " return false; })()"));
    EXPECT_EQ("2", Text("line.widthCurve.length"));
}

// Compute buffers are made, filled and released by scripts; a compute shader
// (an asset, never made by scripts) offers its kernels and dispatches.
TEST_F(JsSceneBindingTest, ComputeBuffersAndComputeShaderMembersReachScripts)
{
    EXPECT_EQ("4,16,true", Text("(function(){ var b = new DazazEngine.ComputeBuffer(4, 16);"
                                " var counts = [b.count, b.stride]; b.SetData([1, 2, 3, 4]); b.Release();"
                                " var threw = false; try { new DazazEngine.ComputeBuffer(0, 16); } catch (e) {"
                                " threw = true; } return counts.concat([threw]).join(','); })()"));
    EXPECT_EQ("true", Text("(function(){ var p = DazazEngine.ComputeShader.prototype;"
                           " return ['FindKernel', 'SetFloat', 'SetBuffer', 'Dispatch', 'DispatchIndirect'].every("
                           "function (n) { return typeof p[n] === 'function'; }); })()"));
}

// A script binds a compute buffer as a random-write target; once released
// the buffer is refused with the managed side's exception, and nothing more
// reaches the device.
TEST_F(JsSceneBindingTest, ScriptsBindComputeBuffersAsRandomWriteTargets)
{
    struct RestoreTargets
    {
        int saved = GetGraphicsCaps().maxRandomWriteTargets;
        ~RestoreTargets() { GetGraphicsCaps().maxRandomWriteTargets = saved; }
    } restore;
    GetGraphicsCaps().maxRandomWriteTargets = 2;
    ASSERT_TRUE(
        Eval("var rw = new DazazEngine.ComputeBuffer(4, 16); DazazEngine.Graphics.SetRandomWriteTarget(1, rw);"));
    ASSERT_EQ(1u, device.randomWriteBuffers.size());
    EXPECT_EQ(1, device.randomWriteBuffers[0].first);
    EXPECT_NE(0u, device.randomWriteBuffers[0].second);
    const std::string caught = Text("(function(){ rw.Release(); try { DazazEngine.Graphics.SetRandomWriteTarget(0, rw);"
                                    " return 'none'; } catch (e) { return e; } })()");
    EXPECT_NE(std::string::npos, caught.find("System.ObjectDisposedException")) << caught;
    EXPECT_EQ(1u, device.randomWriteBuffers.size());
}

// A device that keeps each compute buffer's bytes and names a native object
// per buffer, as a device with compute support does.
class ComputeDataDevice : public FakeGfxDevice
{
public:
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override
    {
        const UInt8* bytes = static_cast<const UInt8*>(data);
        stored[id].assign(bytes, bytes + size);
    }
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override
    {
        const std::vector<UInt8>& bytes = stored[id];
        std::memcpy(destination, bytes.data(), std::min(size, bytes.size()));
    }
    void* GetNativeComputeBufferPointer(ComputeBufferID id) override
    {
        return reinterpret_cast<void*>(std::uintptr_t(0x4000 + id));
    }
    std::map<UInt32, std::vector<UInt8>> stored;
};

// A script reads back what it wrote to a compute buffer, as many whole
// elements as both sides hold, into the array it hands over, and asks for
// the device's object of the buffer; a released buffer has none.
TEST_F(JsSceneBindingTest, ScriptsReadComputeBufferDataAndTheNativeBuffer)
{
    ComputeDataDevice compute;
    // The device keeps compute buffers, as one with compute shaders does.
    struct RestoreDevice
    {
        FakeGfxDevice* fixtureDevice;
        UInt8 compute = GetGraphicsCaps().supportsComputeShaders;
        ~RestoreDevice()
        {
            SetGfxDevice(fixtureDevice);
            GetGraphicsCaps().supportsComputeShaders = compute;
        }
    } restore{&device};
    SetGfxDevice(&compute);
    GetGraphicsCaps().supportsComputeShaders = 1;
    ASSERT_TRUE(Eval("var b = new DazazEngine.ComputeBuffer(4, 4); b.SetData([1.5, 2, 3, 4]);"
                     "var all = [0, 0, 0, 0, 0, 0], few = [9, 9], none = [];"
                     "b.GetData(all); b.GetData(few); b.GetData(none);"
                     "var ptr = b.GetNativeBufferPtr();"));
    EXPECT_EQ("1.5,2,3,4,0,0|1.5,2|0", Text("all.join(',') + '|' + few.join(',') + '|' + none.length"));
    ASSERT_EQ(1u, compute.stored.size());
    EXPECT_EQ(std::to_string(0x4000 + compute.stored.begin()->first), Text("ptr"));
    const std::string released = Text("(function(){ b.Release(); try { b.GetNativeBufferPtr(); return 'none'; }"
                                      " catch (e) { return String(e); } })()");
    EXPECT_NE(std::string::npos, released.find("NullReferenceException")) << released;
}

// A script hands a mesh lists it made of the element type: the mesh takes
// its channels from them and fills other lists in place.
TEST_F(JsSceneBindingTest, AMeshTakesAndFillsAScriptsLists)
{
    ASSERT_TRUE(Eval("var L = System.Collections.Generic.List$1, m = new DazazEngine.Mesh();"
                     "m.vertices = [{x: 0, y: 1, z: 0}, {x: 2, y: 1, z: 0}, {x: 4, y: 1, z: 0}];"
                     "var cs = new L('DazazEngine.Color', 3);"
                     "[0, 2, 4].forEach(function (x) { cs.Add(new DazazEngine.Color(x / 4, 0, 0, 1)); });"
                     "m.SetColors(cs);"
                     "var vb = new L('DazazEngine.Vector3', 0), cb = new L('DazazEngine.Color', 0);"
                     "cb.Add(new DazazEngine.Color(9, 9, 9, 9));"
                     "m.GetVertices(vb); m.GetColors(cb);"
                     "var copy = new DazazEngine.Mesh(); copy.SetVertices(vb); copy.SetNormals(vb);"
                     "var nb = new L('DazazEngine.Vector3', 0); copy.GetNormals(nb);"));
    EXPECT_EQ("3,4,0.5,3,1,3,3,2", Text("[vb.Count, vb.get_Item(2).x, cb.get_Item(1).r, cb.Count, cb.get_Item(0).a,"
                                        " copy.vertexCount, nb.Count, copy.normals[1].x].join(',')"));
    ASSERT_TRUE(Eval("var ts = new L('DazazEngine.Vector4', 3);"
                     "for (var i = 0; i < 3; ++i) ts.Add(new DazazEngine.Vector4(1, 0, 0, -1));"
                     "m.SetTangents(ts); var tb = new L('DazazEngine.Vector4', 0); m.GetTangents(tb);"));
    EXPECT_EQ("3,-1", Text("[tb.Count, tb.get_Item(2).w].join(',')"));
}

// A script names a component type for the queries that take one with
// another argument or alone under their own name.
TEST_F(JsSceneBindingTest, ComponentQueriesTakeATypeName)
{
    ASSERT_TRUE(Eval("var p = new DazazEngine.GameObject('parent'), c = new DazazEngine.GameObject('child');"
                     "c.transform.SetParent(p.transform); var T = 'DazazEngine.Transform';"));
    EXPECT_EQ("1,true,true,2,true",
              Text("[p.transform.GetComponents(T).length, c.transform.GetComponentInParent(T) === c.transform,"
                   " p.transform.GetComponentInChildren(T, false) === p.transform,"
                   " c.transform.GetComponentsInParent(T, false).length,"
                   " c.transform.GetComponentsInParent(T, false)[1] === p.transform].join(',')"));
    ASSERT_TRUE(Eval("DazazEngine.Object.Destroy(p);"));
}

// A type crosses as the bound class itself: beside the query by name, the
// query by type is taken for a class, the type-only queries and a list's
// type argument take one too, and a script class that only inherits a bound
// class's name is refused as no type.
TEST_F(JsSceneBindingTest, ATypeCrossesAsTheBoundClassItself)
{
    ASSERT_TRUE(Eval("var p = new DazazEngine.GameObject('parent'), c = new DazazEngine.GameObject('child');"
                     "c.transform.SetParent(p.transform);"
                     "var cam = ScriptComponentApi.AddComponent(p, 'DazazEngine.Camera');"
                     "function Mine() {} Mine.prototype = Object.create(DazazEngine.Camera.prototype);"));
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case kCases[] = {
        {"p.transform.GetComponent(DazazEngine.Camera) === cam", "true"},
        {"p.transform.GetComponent('Camera') === cam", "true"},
        {"c.transform.GetComponent(DazazEngine.Camera) == null", "true"},
        {"p.transform.GetComponent(DazazEngine.Transform) === p.transform", "true"},
        {"c.transform.GetComponentInParent(DazazEngine.Camera) === cam", "true"},
        {"c.transform.GetComponentsInParent(DazazEngine.Transform, false).length", "2"},
        {"p.transform.GetComponents(DazazEngine.Camera).length", "1"},
        {"(function () { var l = new System.Collections.Generic.List$1(DazazEngine.Color32, 1);"
         " l.Add(new DazazEngine.Color32(1, 2, 3, 4)); return l.get_Item(0).b + ',' + l._elementtype; })()",
         "3,DazazEngine.Color32"},
        {"(function () { try { p.transform.GetComponent(Mine); return 'taken'; }"
         " catch (e) { return String(e).indexOf('GetComponent') >= 0 ? 'refused' : String(e); } })()",
         "refused"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, Text(c.expression)) << c.expression;
    ASSERT_TRUE(Eval("DazazEngine.Object.Destroy(p);"));
}

// A list names its element type, made by a script or mirroring a managed
// list, so each of the mesh's list overloads is reached by its own list:
// colours beside 32-bit colours, and texture coordinates of two, three and
// four components.
TEST_F(JsSceneBindingTest, ListsOfDifferentElementsReachTheirOwnOverloads)
{
    ASSERT_TRUE(Eval("var L = System.Collections.Generic.List$1, m = new DazazEngine.Mesh();"
                     "m.vertices = [{x: 0, y: 0, z: 0}, {x: 1, y: 0, z: 0}, {x: 0, y: 1, z: 0}];"
                     "function filled(type, make) { var l = new L(type, 3);"
                     "  for (var i = 0; i < 3; ++i) l.Add(make(i)); return l; }"));
    auto* managed = ro2ded::New<System::Collections::Generic::List<DazazEngine::Color32>>();
    for (uint8_t i = 0; i < 3; ++i)
        managed->Add(DazazEngine::Color32{uint8_t(10 * i), 20, 30, 255});
    ASSERT_NE(0,
              JsNativeApi::SetProperty(0, System::String::New("managed32"), JsRuntime::CreateJsObjectFor(2, managed)));
    struct Case
    {
        const char* set;
        const char* read;
        const char* expected;
    };
    const Case kCases[] = {
        {"m.SetColors(filled('DazazEngine.Color32', function (i) { return new DazazEngine.Color32(255, 0, 51 * i, 255);"
         " }))",
         "(function () { var b = new L('DazazEngine.Color', 0), b32 = new L('DazazEngine.Color32', 0);"
         " m.GetColors(b); m.GetColors(b32); return [b.Count, b.get_Item(2).b.toFixed(1), b32.get_Item(2).b]; })()",
         "3,0.4,102"},
        {"m.SetColors(filled('DazazEngine.Color', function (i) { return new DazazEngine.Color(0, 0.5, 0, 1); }))",
         "m.colors32[1].g", "128"},
        {"m.SetColors(managed32)", "m.colors32[2].r + ',' + managed32._elementtype", "20,DazazEngine.Color32"},
        {"m.SetUVs(1, filled('DazazEngine.Vector2', function (i) { return new DazazEngine.Vector2(i, 2); }))",
         "(function () { var b = new L('DazazEngine.Vector4', 0); m.GetUVs(1, b); var u = b.get_Item(2);"
         " return [m.uv2[2].x, u.x, u.y, u.z, u.w]; })()",
         "2,2,2,0,0"},
        {"m.SetUVs(2, filled('DazazEngine.Vector3', function (i) { return new DazazEngine.Vector3(i, 1, 7); }))",
         "(function () { var b = new L('DazazEngine.Vector3', 0), b2 = new L('DazazEngine.Vector2', 0);"
         " m.GetUVs(2, b); m.GetUVs(2, b2); return [b.get_Item(1).z, b2.get_Item(1).x, b2.get_Item(1).y]; })()",
         "7,1,1"},
        {"m.SetUVs(0, filled('DazazEngine.Vector4', function (i) { return new DazazEngine.Vector4(i, 0, 5, 6); }))",
         "(function () { var b = new L('DazazEngine.Vector4', 0); m.GetUVs(0, b);"
         " return [b.Count, b.get_Item(2).x, b.get_Item(2).w]; })()",
         "3,2,6"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(Eval(std::string(c.set) + ";"));
        EXPECT_EQ(c.expected, Text(c.read));
    }
}

TEST_F(JsSceneBindingTest, MeshChannelsIndicesAndBlendShapesFromScripts)
{
    ASSERT_TRUE(Eval("var m = new DazazEngine.Mesh();"
                     "m.vertices = [{x: 0, y: 0, z: 0}, {x: 2, y: 0, z: 0}, {x: 0, y: 4, z: 0}];"
                     "m.uv3 = [{x: 0.25, y: 0.5}, {x: 1, y: 0}, {x: 0, y: 1}];"
                     "m.SetIndices([0, 1, 1, 2], DazazEngine.MeshTopology.Lines, 0);"));
    EXPECT_EQ("0.5,3,4", Text("[m.uv3[0].y, m.GetTopology(0), m.GetIndices(0).length].join(',')"));
    EXPECT_EQ("2,4", Text("(function(){ m.RecalculateBounds(); var b = m.bounds; return [b.size.x, b.size.y].join(',');"
                          " })()"));
    EXPECT_EQ("4,5", Text("(function(){ var c = new DazazEngine.Color32(1, 2, 3, 4);"
                          " m.colors32 = [c, c, new DazazEngine.Color32(5, 6, 7, 8)];"
                          " return [m.colors32[0].a, m.colors32[2].r].join(','); })()"));

    ASSERT_TRUE(Eval("var d = [{x: 0, y: 1, z: 0}, {x: 0, y: 1, z: 0}, {x: 0, y: 1, z: 0}];"
                     "m.AddBlendShapeFrame('A', 50, d, null, null); m.AddBlendShapeFrame('A', 100, d, null, null);"));
    EXPECT_EQ("1,2,100", Text("[m.blendShapeCount, m.GetBlendShapeFrameCount(0), m.GetBlendShapeFrameWeight(0, 1)]"
                              ".join(',')"));
    EXPECT_EQ("1,0", Text("(function(){ var v = [{x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 0}];"
                          " var n = [{x: 5, y: 5, z: 5}, {x: 5, y: 5, z: 5}, {x: 5, y: 5, z: 5}];"
                          " m.GetBlendShapeFrameVertices(0, 0, v, n, null); return [v[2].y, n[1].x].join(',');"
                          " })()"));
}
} // namespace js_scene_binding_tests

namespace js_scene_binding_tests
{
// The records meshes, culling groups and level-of-detail groups take in
// arrays cross as values: skin weights, combine inputs, spheres and levels.
TEST_F(JsSceneBindingTest, ValueRecordsCrossInArrays)
{
    ASSERT_TRUE(Eval("function tri(x) { var m = new DazazEngine.Mesh();"
                     " m.vertices = [{x: x, y: 0, z: 0}, {x: x + 1, y: 0, z: 0}, {x: x, y: 1, z: 0}];"
                     " m.triangles = [0, 1, 2]; return m; }"
                     "var a = tri(0), b = tri(5);"));
    EXPECT_EQ("2,0.25,3", Text("(function(){ var w = []; for (var i = 0; i < 3; ++i) {"
                               " var bw = new DazazEngine.BoneWeight(); bw.boneIndex0 = i; bw.weight0 = 0.25 * (i + 1);"
                               " w.push(bw); } a.boneWeights = w; var r = a.boneWeights;"
                               " return [r[2].boneIndex0, r[0].weight0, r.length].join(','); })()"));
    // Two triangles merge without their matrices: the second's indices move by 3.
    EXPECT_EQ("6,3,4,5,5", Text("(function(){ var c = new DazazEngine.Mesh(), one = new DazazEngine.CombineInstance(),"
                                " two = new DazazEngine.CombineInstance(); one.mesh = a; two.mesh = b;"
                                " c.CombineMeshes([one, two], true, false); var t = c.triangles;"
                                " return [c.vertexCount, t[3], t[4], t[5], c.vertices[3].x].join(','); })()"));
    EXPECT_EQ("true", Text("(function(){ var one = new DazazEngine.CombineInstance(); one.mesh = b;"
                           " return one.mesh === b; })()"));
    // Geometry utility: six planes of a camera, a box lying before its near
    // plane culled, the box of points under a (zero) matrix and a refused
    // empty point list.
    ASSERT_TRUE(Eval("var zero = new DazazEngine.CombineInstance().transform;"
                     "var eyeGo = new DazazEngine.GameObject('eye');"
                     "var eye = ScriptComponentApi.AddComponent(eyeGo, 'DazazEngine.Camera');"));
    EXPECT_EQ("6,false,2", Text("(function(){ var p = DazazEngine.GeometryUtility.CalculateFrustumPlanes(eye);"
                                " var inside = DazazEngine.GeometryUtility.TestPlanesAABB(p, a.bounds);"
                                " p[0].distance = 2; return [p.length, inside, p[0].distance].join(','); })()"));
    EXPECT_EQ("6", Text("DazazEngine.GeometryUtility.CalculateFrustumPlanes(zero).length"));
    EXPECT_EQ("0,0", Text("(function(){ var b = DazazEngine.GeometryUtility.CalculateBounds([{x: 1, y: 2, z: 3}],"
                          " zero); return [b.center.y, b.extents.x].join(','); })()"));
    EXPECT_EQ("refused", Text("(function(){ try { DazazEngine.GeometryUtility.CalculateBounds([], zero);"
                              " return 'computed'; } catch (e) { return 'refused'; } })()"));
    // Spheres go in by value; the group then answers for them.
    EXPECT_EQ("false", Text("(function(){ var g = new DazazEngine.CullingGroup();"
                            " g.SetBoundingSpheres([new DazazEngine.BoundingSphere({x: 0, y: 0, z: 5}, 1)]);"
                            " g.SetBoundingSphereCount(1); var v = g.IsVisible(0); g.Dispose(); return v; })()"));
    // Levels read back as set; heights that do not fall are refused.
    ASSERT_TRUE(Eval("var lodGo = new DazazEngine.GameObject('levels');"
                     "var lg = ScriptComponentApi.AddComponent(lodGo, 'DazazEngine.LODGroup');"
                     "var near = ScriptComponentApi.AddComponent(lodGo, 'DazazEngine.MeshRenderer');"));
    const std::string setAndRead = "(function(second){ var l = lg.GetLODs(); l[0].screenRelativeTransitionHeight = 0.5;"
                                   " l[0].renderers = [near]; l[1].screenRelativeTransitionHeight = second;"
                                   " lg.SetLODs(l); var r = lg.GetLODs();"
                                   " return [r.length, Math.round(r[0].screenRelativeTransitionHeight * 10) / 10,"
                                   " r[0].renderers.length, Math.round(r[1].screenRelativeTransitionHeight * 10) / 10]"
                                   ".join(','); })";
    // A second level no higher than the third is refused whole.
    EXPECT_EQ("3,0.6,0,0.3", Text(setAndRead + "(lg.GetLODs()[2].screenRelativeTransitionHeight)"));
    EXPECT_EQ("3,0.5,1,0.2", Text(setAndRead + "(0.2)"));
    // A camera without a target reads null.
    EXPECT_EQ("true", Text("(function(){ var cam = ScriptComponentApi.AddComponent("
                           "new DazazEngine.GameObject('eye'), 'DazazEngine.Camera'); return cam.targetTexture == null;"
                           " })()"));
}

// A script moves a transform with a shortcut, seeks and asks the tween, and
// kills the transform's tweens by target.
TEST_F(JsSceneBindingTest, ScriptsTweenTransformsThroughShortcutsAndControlTheTweens)
{
    using Tweening::TweenScheduler;
    TweenScheduler::Purge();
    // No driver: the test's frames tick the tween channel.
    Tweening::TweenFactory::initialized = true;
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('mover'); go.transform.position = {x: 1, y: 2, z: 3};"
                     "var S = Tweening.TweenShortcuts, C = Tweening.TweenControl;"
                     "var up = S.MoveYTo(go.transform, 5, 1);"
                     "Tweening.TweenSetup.SetEase(up, Tweening.EaseKind.Linear);"
                     "var grow = S.ScaleTo(go.transform, 2, 1);"));
    EXPECT_EQ("1,3.5,3 0.5 0.5", Text("(function(){ C.Seek(up, 0.5); var p = go.transform.position;"
                                      " return [p.x, p.y, p.z].join(',') + ' ' + C.GetElapsed(up) + ' '"
                                      " + C.GetElapsedFraction(up); })()"));
    EXPECT_EQ("2 false 0", Text("S.KillTweens(go.transform) + ' ' + C.IsAlive(grow) + ' ' + C.GetLoopsDone(up)"));
    EXPECT_EQ(0, TweenScheduler::activeCount);
    Tweening::TweenFactory::initialized = false;
    TweenScheduler::Purge();
}
// A script fades and tints a renderer's material through the material
// shortcuts: the alpha alone (main colour and by property name), a colour by
// name, blends that add to what the other blend writes (main and by name),
// and a speed-based offset whose duration follows from its change.
TEST_F(JsSceneBindingTest, ScriptsFadeTintAndBlendAMaterialThroughShortcuts)
{
    using Tweening::TweenScheduler;
    TweenScheduler::Purge();
    // No driver: the test's frames tick the tween channel.
    Tweening::TweenFactory::initialized = true;
    ASSERT_TRUE(
        Eval("var H = Tweening.TweenShortcuts, S = Tweening.TweenSetup, Col = DazazEngine.Color;"
             "var renderer = function (name) { return ScriptComponentApi.AddComponent("
             "new DazazEngine.GameObject(name), 'DazazEngine.MeshRenderer').material; };"
             "var faded = renderer('faded'), named = renderer('named'), blended = renderer('blended'),"
             " slid = renderer('slid'), tinted = renderer('tinted');"
             "faded.color = new Col(0.5, 0.5, 0.5, 1); named.SetColor('_Color', new Col(0.25, 0.5, 1, 1));"
             "blended.color = new Col(0, 0, 0, 1); tinted.color = new Col(1, 0, 0, 1);"
             "var tweens = [H.MaterialAlphaTo(faded, 0.25, 0.5), H.MaterialAlphaTo(named, 0.5, '_Color', 0.5),"
             " H.BlendMaterialColor(blended, new Col(0.5, 0, 0, 1), 0.5),"
             " H.BlendMaterialColor(blended, new Col(0, 0.25, 0, 1), '_Color', 0.5),"
             " H.MaterialColorTo(tinted, new Col(0, 1, 0, 1), '_Color', 0.5)];"
             "var slide = S.ApplyPreset(H.MaterialOffsetTo(slid, {x: 3, y: 4}, 10),"
             " new Tweening.TweenPreset().SetDurationIsSpeed(true).SetEase(Tweening.EaseKind.Linear));"
             "slid.SetVector('_Wave', new DazazEngine.Vector4(0, 0, 0, 0));"
             "var wave = S.ApplyPreset(H.MaterialVectorTo(slid, new DazazEngine.Vector4(0, 0, 6, 8), '_Wave', 20),"
             " new Tweening.TweenPreset().SetDurationIsSpeed(true).SetEase(Tweening.EaseKind.Linear));"
             "var g = function (c) { return c.toFixed(3); };"
             "var rgba = function (c) { return [g(c.r), g(c.g), g(c.b), g(c.a)].join(','); };"));
    ASSERT_EQ("true", Text("tweens.every(function (t) { return t != null; }) && slide != null && wave != null"));
    TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    // A change of length 5 at 10 a second takes half a second.
    EXPECT_EQ("0.500 0.500", Text("g(Tweening.TweenControl.GetDuration(slide)) + ' ' +"
                                  " g(Tweening.TweenControl.GetDuration(wave))"));
    for (int frame = 0; frame < 2; ++frame)
        TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("0.500,0.500,0.500,0.250", Text("rgba(faded.color)"));
    EXPECT_EQ("0.250,0.500,1.000,0.500", Text("rgba(named.GetColor('_Color'))"));
    EXPECT_EQ("0.000,1.000,0.000,1.000", Text("rgba(tinted.color)"));
    // The main colour is the "_Color" property: both blends add up on it.
    EXPECT_EQ("0.500,0.250,0.000,1.000", Text("rgba(blended.color)"));
    EXPECT_EQ("3.000,4.000 6.000,8.000",
              Text("[g(slid.mainTextureOffset.x), g(slid.mainTextureOffset.y)].join(',') +"
                   " ' ' + [g(slid.GetVector('_Wave').z), g(slid.GetVector('_Wave').w)].join(',')"));
    EXPECT_EQ(0, TweenScheduler::activeCount);
    Tweening::TweenFactory::initialized = false;
    TweenScheduler::Purge();
}
} // namespace js_scene_binding_tests

namespace js_scene_binding_tests
{
// A culling group's members after Dispose reach the script naming the member
// and that this group holds no native record, with the exception and its
// message; a second Dispose and the script's own handler slot stay quiet.
TEST_F(JsSceneBindingTest, ADisposedCullingGroupsMembersNameTheMemberAndTheGroup)
{
    ASSERT_TRUE(Eval("var dg = new DazazEngine.CullingGroup(); dg.Dispose(); var dr = [7, 7];"
                     "function failureOf(call) { try { return 'none:' + call(); } catch (e) { return String(e); } }"));
    const std::string gone = ": this CullingGroup holds no native record (it was disposed or released): GetRef";
    const struct
    {
        const char* call;
        std::string text;
    } cases[] = {
        {"dg.IsVisible(0)", "System.NullReferenceException: CullingGroup.IsVisible" + gone},
        {"dg.SetBoundingSphereCount(1)", "System.NullReferenceException: CullingGroup.SetBoundingSphereCount" + gone},
        {"dg.QueryIndices(true, dr, 0)", "System.NullReferenceException: CullingGroup.QueryIndices" + gone},
        {"dg.SetDistanceReferencePoint({x: 1, y: 2, z: 3})",
         "System.NullReferenceException: CullingGroup.SetDistanceReferencePoint" + gone},
        {"dg.enabled", "System.NullReferenceException: CullingGroup: reading a property" + gone},
        {"(dg.enabled = false)", "System.NullReferenceException: CullingGroup: setting a property" + gone},
        {"dg.Dispose()", "none:undefined"},
    };
    for (const auto& c : cases)
    {
        const std::string text = Text(std::string("failureOf(function () { return ") + c.call + "; })");
        EXPECT_NE(std::string::npos, text.find(c.text)) << c.call << ": " << text;
        EXPECT_EQ(std::string::npos, text.find(" at ro2ded::")) << c.call << ": " << text;
    }
    // The array the script gave is left as it was.
    EXPECT_EQ("7,7", Text("dr.join(',')"));
}
} // namespace js_scene_binding_tests
