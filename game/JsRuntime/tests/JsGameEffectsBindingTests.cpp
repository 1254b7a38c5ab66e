// Scripts reach the trail emitters, the platform request bridge, the pointer
// scripts, the material helpers, the lockout and delayed callback, the digest
// helper, the virtual joystick, the effect scaler and small components, the
// overlays, the drag items and paged scroll view, the blinker and the quality
// override, the gizmo shapes, the download request, the camera rig, the
// number roller, the scene object records, the visibility quadtree and the
// download manager, and the UI math helpers, by their own member names.
#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/Utilities/PlatformRequestBridge.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"

namespace js_game_effects_binding_tests
{
// Fixture for the table test below. It adds no SetUp, so the base fixture's SetUp runs unchanged,
// and the test body itself writes the platform override before its first case runs. What the
// fixture adds is the undoing: a static C++ setting and the game objects that scripts create both
// outlive the fixture object, because neither is a member of it, so destroying the fixture would
// not put them back. A new test here that changes another native static needs its own reset in
// TearDown, since just the one override is restored there.
class JsGameEffectsBinding : public JsBindingTest
{
protected:
    // GoogleTest calls TearDown even when SetUp or the test body stopped on a fatal failure, so
    // the cleanup belongs here and not at the end of the test, where an early return would skip
    // it. It also means that these steps can run when the body never started: the override may
    // still hold its old value and there may be no script objects yet. The order is the reverse of
    // building up: first what the test and its scripts added, then what the base fixture prepared
    // before them.
    void TearDown() override
    {
        // The test sets this to 0 so that the request bridge takes its editor path and answers at
        // once. The field is static, so the 0 would stay for whichever test runs next in the same
        // process, and a bridge test there would get the editor's answers without asking for them.
        // The value is written as a constant and not saved and restored, so a test in this fixture
        // may set it at will, but a value that was put there before the fixture ran is replaced by
        // -1 as well.
        PlatformRequestBridge::platformOverride = -1;
        // The cases create objects from script and the C++ side keeps no pointer to them, so they
        // cannot be deleted one by one here. The rows do not destroy them either: besides the
        // components added to the shared object, one row makes an object named 'bare', and another
        // makes 'view' with the children 'Label', 'Number' and 'Icon'. Left alive, they could be
        // found by name or updated in a later test. This comes before the base TearDown so that
        // the objects go while what the base fixture set up is still in place.
        DestroyAllScriptGameObjects();
        // Overriding a virtual method replaces the base version, and C++ chains destructors but
        // not ordinary methods, so without this call the base fixture's cleanup would not run at
        // all. It stays last because the call above still works on objects that were made under
        // the base fixture's setup. JsGameCenterBindingTest keeps the same order: its own fake and
        // state are taken down first and the base comes at the end.
        JsBindingTest::TearDown();
    }
};

// Each class from a script: settings written and read back and operations
// called, checked by what the script then reads; a value outside a member's
// contract is refused with one warning and changes nothing.
TEST_F(JsGameEffectsBinding, ScriptsReachEachClassByItsMembers)
{
    // On the editor the bridge answers at once.
    PlatformRequestBridge::platformOverride = 0;
    // A row holds a label, a setup script, an expression that must then be true, a refused
    // statement, its warning text, and an expression that must still hold; three nulls mean no
    // refusal is tried. Clamping shows in HsvRecolor: 400 and 3 go in, 360 and 2 are read back,
    // and the NaN call leaves 360. UIMath wraps: index -1 of 5 gives 4, and 540 degrees gives 180.
    // In the quadtree row, mask 1 with AddLayers(2) reads 3. Expected exceptions are caught inside
    // the script and compared as text, so the setup itself still succeeds.
    const MemberCase cases[] = {
        {"SmokePlume",
         "var sp = add(go, 'SmokePlume'); sp.AddStraightStrip({x: 0, y: 0, z: 0}, {x: 2, y: 0, z: 0}, 1);"
         "sp.SetAgeing(false); sp.Translate({x: 0, y: 1, z: 0});",
         "sp.StripCount() === 1 && sp instanceof TrailEmitter",
         "sp.AddStraightStrip({x: 0, y: 0, z: 0}, {x: NaN, y: 0, z: 0}, 1);",
         "TrailEmitter.AddStraightStrip(to): (nan, 0, 0) is not finite", "sp.StripCount() === 1"},
        {"Trail", "var tr = add(go, 'Trail'); tr.AddStraightStrip({x: 0, y: 0, z: 0}, {x: 1, y: 0, z: 0}, 0);",
         "tr.StripCount() === 1 && (tr.ClearAll(false), tr.StripCount() === 0)",
         "tr.Translate({x: Infinity, y: 0, z: 0});", "TrailEmitter.Translate(offset): (inf, 0, 0) is not finite",
         "tr.StripCount() === 0"},
        {"SmokeTrail", "var st = add(go, 'SmokeTrail'); st.ClearAll(true);", "st.StripCount() === 0", nullptr, nullptr,
         nullptr},
        {"SmoothTrail",
         "var sm = add(go, 'SmoothTrail'); sm.AddStraightStrip({x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 3}, 1);",
         "sm.StripCount() === 1", nullptr, nullptr, nullptr},
        {"PlatformRequestBridge",
         "var got = []; PlatformRequestBridge.DefaultLimit = 512; var br = PlatformRequestBridge.Instance;"
         "br.RequestSized('file:///a.png', 64, 32, function (r) { got.push(r); });"
         "br.RequestFixed('b.png', 0, 0, function (r) { got.push(r); });"
         "br.RequestOther('c.png', 0, 0, function (r) { got.push(r); });",
         "got.join() === '3,2,3' && PlatformRequestBridge.DefaultLimit === 512 && br === PlatformRequestBridge.Instance"
         " && RequestResult.Captured === 3",
         nullptr, nullptr, nullptr},
        {"PointerFollow", "var pf = add(go, 'PointerFollow'); pf.items = null;", "pf.items == null", "pf.items = go;",
         "PointerFollow.items: a DazazEngine.GameObject is not a list", "pf.items == null"},
        {"PickCursor", "var pc = add(go, 'PickCursor'); pc.hoverScale = 2; pc.targetPosition = {x: 1, y: 2, z: 3};",
         "pc.hoverScale === 2 && pc.spinSpeed === 1 && pc.targetPosition.z === 3 && pc.marker == null &&"
         " pc.selected == null",
         "pc.spinSpeed = NaN;", "PickCursor.spinSpeed is left unchanged: (nan) is not finite", "pc.spinSpeed === 1"},
        {"ModelMaterials",
         "var mm = new ModelMaterials(); ModelMaterials.Register(mm); ModelMaterials.s_LightDirection = {x: 0, y: -1,"
         " z: 0}; mm.SetShaderNameList(['fade']); mm.Setup(go, true); mm.ApplyPlane(go.transform, 0.5);"
         "ModelMaterials.RefreshAll(); var found = ModelMaterials.CollectRenderers(go);",
         "ModelMaterials.s_LightDirection.y === -1 && found != null", "mm.FadeTo(null, 1);",
         "ModelMaterials.FadeTo(shader): null is not", "ModelMaterials.s_LightDirection.y === -1"},
        {"HsvRecolor",
         "var hv = add(go, 'HsvRecolor'); var v = new DazazEngine.Vector4(0, 1, 1, 0);"
         "hv.SetChannels(new DazazEngine.Vector4(400, 3, 1, 0.5), v, v); hv.SetFromText('1,2');",
         "hv.channel1.x === 360 && hv.channel1.y === 2 && hv.channel2.z === 1",
         "hv.SetChannels(new DazazEngine.Vector4(NaN, 1, 1, 0), v, v);", "HsvRecolor.SetChannels(a)",
         "hv.channel1.x === 360"},
        // Without a renderer there is no material to switch.
        {"HsvRecolor.SetShaderVariant",
         "var bare = add(new DazazEngine.GameObject('bare'), 'HsvRecolor'), variant = 'none';"
         "try { bare.SetShaderVariant(true); } catch (e) { variant = String(e); }",
         "variant.indexOf('NullReferenceException') >= 0", nullptr, nullptr, nullptr},
        {"HslAdjust", "var hs = add(go, 'HslAdjust'); hs.SetValues(1, 2, 3, 4, 5, 6, 7, 8, 9);",
         "hs.GetMaterial() == null", "hs.SetValues(0, 0, 0, Infinity, 0, 0, 0, 0, 0);", "HslAdjust.SetValues(h2)",
         "hs.GetMaterial() == null"},
        {"FailureLockout", "var fl = FailureLockout.Instance;",
         "fl === FailureLockout.Instance && fl.IsAllowed() && typeof FailureLockout.GetWaitText() === 'string'",
         nullptr, nullptr, nullptr},
        {"DelayedCallback",
         "var dc = add(go, 'DelayedCallback'); var fin = 0; dc.Init(function () { ++fin; }, null, null, 2);"
         "dc.logEnabled = false; dc.Finish();",
         "fin === 1 && dc.IsDone() && dc.delaySeconds === 2 && dc.armed", "dc.delaySeconds = NaN;",
         "DelayedCallback.delaySeconds is left unchanged", "dc.delaySeconds === 2"},
        {"Md5Util", "var d = Md5Util.HashText('');", "d.toLowerCase() === 'd41d8cd98f00b204e9800998ecf8427e'",
         "Md5Util.HashBytes(null);", "Md5Util.HashBytes(bytes): null is not", "d.length === 32"},
        {"VirtualJoystick", "var vj = add(go, 'VirtualJoystick'); vj.SetRadius(50); vj.locked = true;",
         "vj.radius === 50 && vj.locked && vj.GetDirection().x === 0 && vj.onBegin == null", "vj.SetRadius(-1);",
         "VirtualJoystick.SetRadius(value): -1 is not", "vj.radius === 50"},
        {"EffectScaler", "var es = add(go, 'EffectScaler'); es.SetTargetScale(2); es.scaleTransform = false;",
         "es.targetScale === 2 && !es.scaleTransform", "es.SetTargetScale(NaN);", "EffectScaler.SetTargetScale(value)",
         "es.targetScale === 2"},
        {"ParticleRotationFollow", "var pr = add(go, 'ParticleRotationFollow'); pr.axis = 0; pr.target = go.transform;",
         "pr.axis === 0 && pr.target === go.transform", nullptr, nullptr, nullptr},
        {"ObjectHolder", "var oh = add(go, 'ObjectHolder'); oh.SetValue(go); oh.SetValue(null);",
         "oh.value == null && oh.typeName.indexOf('GameObject') >= 0", nullptr, nullptr, nullptr},
        {"PathLine", "var pl = new PathLine(); pl.Clear();", "pl.line == null", nullptr, nullptr, nullptr},
        {"FpsOverlay", "var fo = FpsOverlay.Instance; fo.Show(); fo.Hide(); fo.Start();", "fo === FpsOverlay.Instance",
         nullptr, nullptr, nullptr},
        {"UIDebugOverlay",
         "UIDebugOverlay.Clear(); UIDebugOverlay.LogLines('a\\nb'); UIDebugOverlay.ShowEvents = false;"
         "var path = UIDebugOverlay.GetHierarchy(go);",
         "path === 'fx' && UIDebugOverlay.ShowEvents === false && UIDebugOverlay.GetHierarchy(null) === ''", nullptr,
         nullptr, nullptr},
        {"DropTargetItem",
         "var dt = add(go, 'DropTargetItem'); dt.Init('bin', 7, function (i) {}, null);"
         "dt.SetOnDragBegan(function () {}); dt.ClearCallbacks();",
         "dt.targetName === 'bin' && dt.itemIndex === 7", nullptr, nullptr, nullptr},
        {"FadingDragItem", "var fd = add(go, 'FadingDragItem'); fd.scriptValueA = 3; fd.SetChildAlpha(0.5);",
         "fd.scriptValueA === 3 && fd.scriptValueB === 0", "fd.SetChildAlpha(NaN);",
         "FadingDragItem.SetChildAlpha(alpha)", "fd.scriptValueA === 3"},
        {"PagedScrollView",
         "var ps = add(go, 'PagedScrollView'); ps.springStrength = 4; ps.NextPage();"
         "ps.onPageChanged = function (p) {};",
         "ps.currentPage === 1 && ps.springStrength === 4 && ps.pageCount === 0 && ps.indicatorAtlas == null",
         "ps.pageThreshold = Infinity;", "PagedScrollView.pageThreshold is left unchanged", "ps.pageThreshold === 0"},
        {"RendererBlinker", "var rb = add(go, 'RendererBlinker'); rb.Interval = 0.5; rb.StopBlinking();",
         "rb.Interval === 0.5 && rb.InitialDelay === 0", "rb.Interval = NaN;",
         "RendererBlinker.Interval is left unchanged", "rb.Interval === 0.5"},
        {"QualityOverride", "var q4 = QualityOverride.Level() === 4;",
         "QualityOverride.PickIntOrZero(5) === (q4 ? 0 : 5) && QualityOverride.AllowsReduction() === !q4 &&"
         " QualityOverride.PickFlag(true) === !q4",
         nullptr, nullptr, nullptr},
        {"GizmoShapes",
         "var o = {x: 0, y: 0, z: 0}, up = {x: 0, y: 1, z: 0}; GizmoShapes.DrawPolygon(4, o, up, 1);"
         "GizmoShapes.DrawArrow(o, up, 0.25);",
         "true", "GizmoShapes.DrawPolygon(100000000, o, up, 1);", "GizmoShapes.DrawPolygon(count): ", "true"},
        {"DownloadRequest",
         "var dr = new DownloadRequest('t', 'http://127.0.0.1/x', null); dr.Progress = 0.5; dr.SetFlag(true);"
         "dr.SetCounter(null); dr.SetOwner(go);"
         "var oldTag = DownloadRequest.OtherTag; DownloadRequest.OtherTag = 'o'; var seen = DownloadRequest.OtherTag;"
         "DownloadRequest.OtherTag = oldTag;",
         "dr.GetUrl() === 'http://127.0.0.1/x' && dr.IsDone() && dr.GetHeaders() == null && dr.Tag === 't' &&"
         " seen === 'o' && dr.CountSetting === 10",
         "dr.Progress = NaN;", "DownloadRequest.Progress is left unchanged", "dr.Progress === 0.5"},
        {"CameraRig", "var cr = add(go, 'CameraRig'); var wasZero = cr.Configure({x: 0, y: 3, z: -4}, 30);",
         "wasZero && cr.GetDistance() === 4 && cr.GetHeight() === 3 && cr.angle === 30 && cr.relative.z === -4 &&"
         " !cr.following",
         "cr.Configure({x: NaN, y: 0, z: 0}, 1);", "CameraRig.Configure(newOffset)", "cr.angle === 30"},
        {"NumberRoller",
         "var nr = new NumberRoller(add(go, 'UIGrid')); var st = new NumberRollerStyle(); st.rollTime = 0.5;"
         "nr.Replay();",
         "st.rollTime === 0.5 && st.templateLabel == null", "nr.Play(null, 1, 2);",
         "NumberRoller.Play(style): null is not", "true"},
        {"SceneObjectRecord",
         "var rec = new SceneObjectRecord(); rec.id = 5; rec.name = 'tree'; rec.position = {x: 1, y: 2, z: 3};"
         "var lm = new LightmapRecord(); lm.lightmapIndex = 2;",
         "rec.id === 5 && rec.name === 'tree' && rec.position.z === 3 && rec.layerMask === 1 && rec.lightmaps != null "
         "&&"
         " lm.lightmapIndex === 2",
         "rec.position = {x: NaN, y: 0, z: 0};", "SceneObjectRecord.position", "rec.position.z === 3"},
        {"VisibilityQuadTree",
         "var rec = new SceneObjectRecord(); var b = rec.bounds; b.extents = {x: 1, y: 1, z: 1}; rec.bounds = b;"
         "var list = new SceneObjectList(); list.objects = [rec]; var tree = new VisibilityQuadTree({x: 4, y: 4}, 4);"
         "tree.Build(list); tree.AddLayers(2);",
         "tree.CountItems() === 1 && tree.GetLayerMask() === 3 && tree.GetBecameVisible().length === 0",
         "tree.Build(null);", "VisibilityQuadTree.Build(sceneList): null is not", "tree.CountItems() === 1"},
        {"DownloadManager",
         "var dm = add(go, 'DownloadManager'); var req = new DownloadRequest('t', 'http://127.0.0.1/x', null);"
         "var slot = dm.AcquireSlot(req); dm.CancelAll(); dm.ReleaseSlot(slot); dm.ReleaseSlot(99);",
         "slot === 0 && req.Cancelled && dm.maxAttempts === 3 && dm.AcquireSlot(req) === 0",
         "var none = dm.Download(null, null, null, null, false, false);",
         "DownloadManager.Download(request): null is not", "none == null"},
        {"UIMath", "var white = UIMath.ColorToInt(new DazazEngine.Color(1, 1, 1, 1));",
         "white === -1 && UIMath.IntToColor(-1).a === 1 && UIMath.RepeatIndex(-1, 5) === 4 &&"
         " UIMath.ClampIndex(5, 5) === 4 && UIMath.WrapAngle(540) === 180 && UIMath.IntToBinary(5, 4) === '0101' &&"
         " UIMath.DecimalToHex24(0x123456) === '123456' && UIMath.DecimalToHexChar(11) === 66 &&"
         " UIMath.ConstrainRect({x: 0, y: 0}, {x: 2, y: 2}, {x: 1, y: "
         "0},"
         " {x: 5, y: 5}).x === 1",
         "UIMath.IntToBinary(1, 100000000);", "UIMath.IntToBinary(bits): ", "true"},
        {"LabelSpriteBinder",
         "var view = new DazazEngine.GameObject('view'); view.SetActive(false);"
         "function child(n, c) { var o = new DazazEngine.GameObject(n); o.transform.SetParent(view.transform, false);"
         " return add(o, c); }"
         "child('Label', 'UILabel'); child('Number', 'UILabel'); var icon = child('Icon', 'UISprite');"
         "var lb = add(view, 'LabelSpriteBinder'); view.SetActive(true);"
         "lb.SetText('ab'); lb.SetNumberText('42'); lb.SetIcon('star'); lb.SetIcon('star');",
         "lb.GetText() === 'ab' && lb.GetNumberText() === '42' && lb.GetNumber() === 42 && lb.GetIcon() === 'star' &&"
         " icon.spriteName === 'star'",
         nullptr, nullptr, nullptr},
        {"NumberRoller.Rebuild",
         "var rebuilt = new NumberRoller(add(go, 'UIGrid')), raised = 'none';"
         "try { rebuilt.Rebuild(); } catch (e) { raised = String(e); }",
         "raised.indexOf('NullReferenceException') >= 0", nullptr, nullptr, nullptr},
        {"DownloadManager.AddListener", "var listened = add(go, 'DownloadManager'); listened.AddListener(go);",
         "listened.AcquireSlot(new DownloadRequest('t', 'http://127.0.0.1/y', null)) === 0", nullptr, nullptr, nullptr},
        {"UIDebugOverlay.DrawBounds",
         "var bb = new SceneObjectRecord().bounds; bb.extents = {x: 2, y: 2, z: 2}; UIDebugOverlay.DrawBounds(bb);",
         "true", nullptr, nullptr, nullptr},
        {"GroundSnap", "var gs = add(go, 'GroundSnap'); gs.snapToGround = true;",
         "gs.snapToGround === true && gs.resetRotation === false", nullptr, nullptr, nullptr},
    };
    // The name is part of what the table expects: the UIDebugOverlay row wants GetHierarchy(go) to
    // equal 'fx', so renaming it here breaks that row, as would giving the shared object a parent.
    // The override has to be set before this call, because the bridge row reads its answers
    // straight after its three requests: got.join() must already be '3,2,3', one entry per
    // callback in request order, with 3 being RequestResult.Captured. Rows reuse variable names
    // such as st, rec and dm, so a new row should declare with var what it uses, apart from go and
    // add, and not lean on an earlier row's values.
    CheckMemberCases("fx", cases);
}
} // namespace js_game_effects_binding_tests
