// A script animates a transform through the binding: it makes a Vector3
// tween on the transform's position, chains its loops and ease, and the
// frames move the transform to the end value.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"

namespace js_tween_binding_tests
{
class JsTweenBinding : public JsBindingTest
{
protected:
    void SetUp() override
    {
        JsBindingTest::SetUp();
        if (HasFatalFailure())
            return;
        Tweening::TweenScheduler::Purge();
        // No driver: the test's frames tick the tween channel.
        Tweening::TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        Tweening::TweenFactory::initialized = false;
        Tweening::TweenScheduler::Purge();
        DestroyAllScriptGameObjects();
        JsBindingTest::TearDown();
    }
};

TEST_F(JsTweenBinding, AScriptTweensATransformToItsEndValue)
{
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup;"
                     "var mover = new DazazEngine.GameObject('Mover');"
                     "var tr = mover.transform;"
                     "tr.position = {x: 1, y: 0, z: 0};"
                     "var t = S.SetEase(S.SetLoops(T.To(function () { return tr.position; },"
                     " function (v) { tr.position = v; }, {x: 5, y: 2, z: -4}, 0.5), 2, Tweening.LoopMode.Cumulative),"
                     " Tweening.EaseKind.Linear);"));
    EXPECT_EQ("2,true,1", Text("[t.loopCount, t.ease === Tweening.EaseKind.Linear, tr.position.x]"));
    // Half of the first loop: half way there.
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("3.00,1.00,-2.00", Text("[tr.position.x.toFixed(2), tr.position.y.toFixed(2),"
                                      " tr.position.z.toFixed(2)]"));
    // The second, cumulative loop goes on from the first one's end.
    for (int frame = 0; frame < 4; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("9.00,4.00,-8.00", Text("[tr.position.x.toFixed(2), tr.position.y.toFixed(2),"
                                      " tr.position.z.toFixed(2)]"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
// Tweens whose completion starts the next tween: the live tweens stay a few,
// so the released ones are recycled within the first capacity, and what the
// script hands over for each tween (its functions) leaves the binding's
// tables with the tween instead of piling up.
TEST_F(JsTweenBinding, TweensThatStartTweensStayWithinTheFirstCapacity)
{
    using Tweening::TweenScheduler;
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, started = 0, value = 0;"
                     "function start() { ++started;"
                     " var t = T.To(function () { return value; }, function (v) { value = v; }, started % 7, 0.05);"
                     " t.completeHandler = start; }"
                     "for (var i = 0; i < 40; ++i) start();"));
    const int32_t capacity = TweenScheduler::valueTweenCapacity;
    size_t valuesAfterWarmUp = 0, delegatesAfterWarmUp = 0;
    int startedAfterWarmUp = 0;
    uint64_t delegateWorkAfterWarmUp = 0;
    for (int frame = 0; frame < 3000; ++frame)
    {
        TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.02f, 0.02f);
        if (frame % 100 == 99)
        {
            ro2ded::CollectGarbage();
            ro2ded::RunPendingFinalizers();
            JsMainThreadQueue::RunQueuedActions();
            JsNativeApi::CollectGarbage();
        }
        if (frame == 499)
        {
            valuesAfterWarmUp = size_t(jsb_GetValueCount());
            delegatesAfterWarmUp = JsRuntime::functionDelegates().size();
            startedAfterWarmUp = std::stoi(Text("started"));
            delegateWorkAfterWarmUp = JsRuntime::delegateEntriesVisited;
        }
    }
    const int started = std::stoi(Text("started"));
    EXPECT_GT(started, 40 * 600);
    // Each tween's functions are released one by one: a few entries each,
    // not the whole map.
    EXPECT_LE(JsRuntime::delegateEntriesVisited - delegateWorkAfterWarmUp, uint64_t(started - startedAfterWarmUp) * 10);
    EXPECT_EQ(40, TweenScheduler::activeCount);
    EXPECT_EQ(capacity, TweenScheduler::valueTweenCapacity);
    EXPECT_LE(TweenScheduler::valueTweenCount, capacity);
    EXPECT_LE(size_t(jsb_GetValueCount()), valuesAfterWarmUp + 200);
    EXPECT_LE(JsRuntime::functionDelegates().size(), delegatesAfterWarmUp + 200);
}

// A shake a script asks for with a NaN, infinite or negative strength,
// duration or count is refused before any tween is made: one warning naming
// the shortcut's parameter, no tween back.
TEST_F(JsTweenBinding, ShakesWithHostileStrengthDurationOrCountAreRefused)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts; var shaken = new DazazEngine.GameObject('Shaken');"
                     "var cam = ScriptComponentApi.AddComponent(shaken, 'DazazEngine.Camera');"));
    struct Case
    {
        const char* call;
        const char* warning;
    };
    const Case kCases[] = {
        {"H.CameraPositionShake(cam, NaN, 3)",
         "TweenShortcuts.CameraPositionShake(duration): nan is not finite and at least 0"},
        {"H.CameraPositionShake(cam, -1, 3)",
         "TweenShortcuts.CameraPositionShake(duration): -1 is not finite and at least 0"},
        {"H.CameraPositionShake(cam, 1, Infinity)",
         "TweenShortcuts.CameraPositionShake(strength): inf is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.CameraPositionShake(cam, 1, {x: NaN, y: 0, z: 0})",
         "TweenShortcuts.CameraPositionShake(strength): (nan, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.CameraPositionShake(cam, 1, 3, -5)",
         "TweenShortcuts.CameraPositionShake(vibrato): -5 is not finite and at least 0"},
        {"H.PositionShake(shaken.transform, 1, NaN)",
         "TweenShortcuts.PositionShake(strength): nan is not in [-1.8446743e+19, 1.8446743e+19]"},
        // Finite is not enough: a strength of 1e30 throws the camera away.
        {"H.CameraPositionShake(cam, 0.2, 1e30)",
         "TweenShortcuts.CameraPositionShake(strength): 1e+30 is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.CameraPositionShake(cam, 0.2, -1e30)",
         "TweenShortcuts.CameraPositionShake(strength): -1e+30 is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.CameraPositionShake(cam, 0.2, {x: 0, y: 1e30, z: 0})",
         "TweenShortcuts.CameraPositionShake(strength): (0, 1e+30, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.CameraRotationShake(cam, 0.2, 1e30)",
         "TweenShortcuts.CameraRotationShake(strength): 1e+30 is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.CameraRotationShake(cam, 0.2, {x: 1e30, y: 0, z: 0})",
         "TweenShortcuts.CameraRotationShake(strength): (1e+30, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.PositionShake(shaken.transform, 1, 1e30)",
         "TweenShortcuts.PositionShake(strength): 1e+30 is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.PositionShake(shaken.transform, 1, {x: 0, y: 0, z: -1e30})",
         "TweenShortcuts.PositionShake(strength): (0, 0, -1e+30) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.RotationShake(shaken.transform, 1, 1e30)",
         "TweenShortcuts.RotationShake(strength): 1e+30 is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.ScaleShake(shaken.transform, 1, 1e30)",
         "TweenShortcuts.ScaleShake(strength): 1e+30 is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.ScaleShake(shaken.transform, 1, {x: 1e30, y: 0, z: 0})",
         "TweenShortcuts.ScaleShake(strength): (1e+30, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.PositionPunch(shaken.transform, {x: 1e30, y: 0, z: 0}, 1)",
         "TweenShortcuts.PositionPunch(punch): (1e+30, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.ScalePunch(shaken.transform, {x: 0, y: 1e30, z: 0}, 1)",
         "TweenShortcuts.ScalePunch(punch): (0, 1e+30, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.RotationPunch(shaken.transform, {x: 0, y: 0, z: 1e30}, 1)",
         "TweenShortcuts.RotationPunch(punch): (0, 0, 1e+30) is not in [-1.8446743e+19, 1.8446743e+19]"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ("true", Text(std::string("(function(){ return ") + c.call + " == null; })()")) << c.call;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
    }
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// A stepped ease a script makes from an ease kind, a curve or its own
// function changes the value only at its frame steps; the curve form of the
// eased value follows the curve.
TEST_F(JsTweenBinding, SteppedEasesAndCurveEasedValuesReachScripts)
{
    // The game's script runtime mirrors managed delegates with this class.
    ASSERT_TRUE(Eval("function JsDelegate() {} JsDelegate.ctor = JsDelegate;"));
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, F = Tweening.SteppedEaseFactory;"
                     "var line = DazazEngine.AnimationCurve.Linear(0, 0, 1, 1);"
                     "var forms = [F.Stepped(4, Tweening.EaseKind.Linear), F.Stepped(4, line),"
                     " F.Stepped(4, function (t, d, s, p) { return t / d; })];"
                     "var values = [0, 0, 0];"
                     "forms.forEach(function (ease, i) {"
                     " var t = T.To(function () { return values[i]; }, function (v) { values[i] = v; }, 1, 1);"
                     " S.ApplyPreset(t, new Tweening.TweenPreset().SetEaseFunction(ease)); });"));
    // 0.3 s into a one-second tween at 4 steps a second: still on the 0.25 step.
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_EQ("0.25,0.25,0.25", Text("values.map(function (v) { return v.toFixed(2); }).join(',')"));
    EXPECT_EQ("5.0", Text("Tweening.TweenValueHelpers.EasedValue(0, 10, 0.5, line).toFixed(1)"));
    // Eased values by kind, with the library's strength and period or given ones.
    ASSERT_TRUE(Eval("var H = Tweening.TweenValueHelpers, K = Tweening.EaseKind;"));
    EXPECT_EQ("5.0,2.5,10.0", Text("[H.EasedValue(0, 10, 0.5, K.Linear), H.EasedValue(0, 10, 0.5, K.InQuad, 1),"
                                   " H.EasedValue(0, 10, 1, K.OutElastic, 1, 0)].map(function (v) {"
                                   " return v.toFixed(1); }).join(',')"));
    // A preset eases along a curve too.
    ASSERT_TRUE(Eval("var curved = 0, c = T.To(function () { return curved; }, function (v) { curved = v; }, 8, 1);"
                     "S.ApplyPreset(c, new Tweening.TweenPreset().SetEaseCurve("
                     "DazazEngine.AnimationCurve.Linear(0, 0, 1, 0.5)));"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.5f, 0.5f);
    EXPECT_EQ("2.00", Text("curved.toFixed(2)"));
    {
        LogCapture log;
        EXPECT_EQ("true", Text("F.Stepped(4, null) == null"));
        EXPECT_EQ(1, log.CountMessages("SteppedEaseFactory.Stepped(curve): null is not", kLogTypeWarning));
    }
}

// The trailing arguments scripts may give the turning and path shortcuts
// (the up vector, the path's gizmo colour) and the line colour shortcut with
// its colour pairs.
TEST_F(JsTweenBinding, TurnPathAndLineColourShortcutsTakeTheirFullArguments)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, S = Tweening.TweenSetup, C = DazazEngine.Color;"
                     "var turner = new DazazEngine.GameObject('Turner').transform;"
                     "var turn = H.TurnTowards(turner, {x: 10, y: 0, z: 0}, 0.2, Tweening.AxisMask.None,"
                     " {x: 0, y: -1, z: 0}); S.SetEase(turn, Tweening.EaseKind.Linear);"
                     "var walker = new DazazEngine.GameObject('Walker').transform;"
                     "var walk = H.FollowPath(walker, [{x: 0, y: 0, z: 0}, {x: 2, y: 0, z: 0}], 0.2,"
                     " Tweening.PathKind.Linear, Tweening.PathPlaneMode.Ignore, 10, new C(1, 0, 0, 1));"
                     "var line = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('line'),"
                     " 'DazazEngine.LineRenderer');"
                     "var pair = new Tweening.ColorPair(new C(0, 0, 0, 1), new C(1, 1, 1, 1));"
                     "var fade = H.LineColorsTo(line, pair, new Tweening.ColorPair(new C(1, 0, 0, 1),"
                     " new C(0, 0, 1, 1)), 0.2);"));
    ASSERT_EQ("true,true,true", Text("[turn != null, walk != null, fade != null]"));
    bool sawPath = false;
    for (int32_t i = 0; i <= Tweening::TweenScheduler::highestActiveSlot; ++i)
    {
        auto* path = ro2ded::As<Tweening::PathTween>(Tweening::TweenScheduler::activeSlots->Data()[i]);
        if (path == nullptr)
            continue;
        sawPath = true;
        EXPECT_EQ(1.0f, path->finalValue->gizmoColor.r);
        EXPECT_EQ(0.0f, path->finalValue->gizmoColor.g);
    }
    EXPECT_TRUE(sawPath);
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    // Facing +x with the up vector given: the transform ends upside down.
    EXPECT_EQ("1.00,-1.00", Text("[turner.forward.x.toFixed(2), turner.up.y.toFixed(2)].join(',')"));
    EXPECT_EQ("2.00", Text("walker.position.x.toFixed(2)"));
    EXPECT_EQ("1,0,0,1", Text("[line.startColor.r, line.startColor.g, line.endColor.g, line.endColor.b].join(',')"));
    {
        LogCapture log;
        EXPECT_EQ("true", Text("H.TurnTowards(turner, {x: 1, y: 0, z: 0}, 1, Tweening.AxisMask.None,"
                               " {x: NaN, y: 1, z: 0}) == null"));
        EXPECT_EQ(1, log.CountMessages("TweenShortcuts.TurnTowards(up): (nan, 1, 0) is not finite", kLogTypeWarning));
    }
}

// A script drives the tweens of one transform by target, as the game's
// panels do: pause, play, seek, reverse, both run directions, back to the
// start, replay, a smooth return and finish; then the library-wide pause,
// play and kill. Other transforms' tweens never answer.
TEST_F(JsTweenBinding, AScriptControlsATransformsTweensByTarget)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, T = Tweening.TweenFactory, S = Tweening.TweenSetup;"
                     "var lin = function (t) { return S.SetEase(t, Tweening.EaseKind.Linear); };"
                     "var tr = new DazazEngine.GameObject('Controlled').transform;"
                     "var other = new DazazEngine.GameObject('Other').transform;"
                     "lin(H.MoveTo(tr, {x: 4, y: 0, z: 0}, 1)); lin(H.ScaleXTo(tr, 3, 1));"
                     "lin(H.LocalMoveTo(other, {x: 0, y: 8, z: 0}, 1));"
                     "var x = function () { return tr.position.x.toFixed(2) + '/' + tr.localScale.x.toFixed(2); };"));
    auto tick = [] { Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f); };
    tick();
    EXPECT_EQ("1.00/1.50", Text("x()"));
    struct Step
    {
        const char* call;
        const char* answer; // the count, then the values after one more quarter
    };
    const Step steps[] = {
        {"H.PauseTweens(tr)", "2 1.00/1.50"},
        {"H.PlayTweens(tr)", "2 2.00/2.00"},
        {"H.SeekTweens(tr, 0.25, true)", "2 2.00/2.00"},
        {"H.PauseOrResumeTweens(tr)", "2 2.00/2.00"},
        {"H.PauseOrResumeTweens(tr)", "2 3.00/2.50"},
        {"H.ReverseTweens(tr)", "2 2.00/2.00"},
        {"H.RunTweensForward(tr)", "2 3.00/2.50"},
        {"H.RunTweensBackward(tr)", "2 2.00/2.00"},
        {"H.TweensToStart(tr)", "2 0.00/1.00"},
        {"H.ReplayTweens(tr)", "2 1.00/1.50"},
        {"H.ReturnTweensToStart(tr)", "2 0.00/1.00"},
        {"H.FinishTweens(tr)", "2 4.00/3.00"},
    };
    for (const Step& step : steps)
    {
        const std::string count = Text(step.call);
        tick();
        EXPECT_EQ(step.answer, count + " " + Text("x()")) << step.call;
    }
    // The other transform's tween ran to its end untouched.
    EXPECT_EQ("8.00", Text("other.localPosition.y.toFixed(2)"));

    ASSERT_TRUE(Eval("lin(H.MoveTo(tr, {x: 0, y: 0, z: 0}, 1));"));
    EXPECT_EQ("1", Text("T.PauseAll()"));
    tick();
    EXPECT_EQ("4.00", Text("tr.position.x.toFixed(2)"));
    // Playing tweens are not played again.
    EXPECT_EQ("1,0", Text("[T.Play(tr), T.PlayAll()].join(',')"));
    tick();
    EXPECT_EQ("3.00", Text("tr.position.x.toFixed(2)"));
    EXPECT_EQ("1", Text("T.KillAll(false)"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// Rotations and additive blends by shortcut: quaternion and local Euler ends,
// and blends that add to what other blends of the same transform write.
TEST_F(JsTweenBinding, QuaternionRotationsAndBlendsReachTheirEnds)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts;"
                     "var q = new DazazEngine.GameObject('Quaternion').transform;"
                     "var lq = new DazazEngine.GameObject('LocalQuaternion').transform;"
                     "var e = new DazazEngine.GameObject('LocalEuler').transform;"
                     "var b = new DazazEngine.GameObject('Blended').transform;"
                     "var half = Math.SQRT1_2;"
                     "H.RotateToQuaternion(q, new DazazEngine.Quaternion(0, half, 0, half), 0.5);"
                     "H.LocalRotateToQuaternion(lq, new DazazEngine.Quaternion(half, 0, 0, half), 0.5);"
                     "H.LocalRotateTo(e, {x: 0, y: 0, z: 90}, 0.5);"
                     "H.BlendMove(b, {x: 1, y: 0, z: 0}, 0.5); H.BlendMove(b, {x: 0, y: 2, z: 0}, 0.5);"
                     "H.BlendLocalMove(b, {x: 0, y: 0, z: 3}, 0.5); H.BlendScale(b, {x: 1, y: 1, z: 1}, 0.5);"
                     "H.BlendRotate(b, {x: 0, y: 90, z: 0}, 0.5); H.BlendLocalRotate(b, {x: 0, y: 90, z: 0}, 0.5);"
                     "var f = function (c) { return (Math.abs(c) < 0.005 ? 0 : c).toFixed(2); };"
                     "var v = function (w) { return [f(w.x), f(w.y), f(w.z)].join(','); };"));
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("1.00,0.00,0.00", Text("v(q.forward)"));
    EXPECT_EQ("0.00,-1.00,0.00", Text("v(lq.forward)"));
    EXPECT_EQ("-1.00,0.00,0.00", Text("v(e.up)"));
    EXPECT_EQ("1.00,2.00,3.00", Text("v(b.position)"));
    EXPECT_EQ("2.00,2.00,2.00", Text("v(b.localScale)"));
    EXPECT_EQ("0.00,0.00,-1.00", Text("v(b.forward)"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// Rigidbody shortcuts through the binding: moves, one-axis moves, turns and
// a jump write the body's own pose setters every frame and end on the end
// values; a relative float tween ends its change away from the start.
TEST_F(JsTweenBinding, BodyShortcutsMoveTurnAndJumpKinematicBodies)
{
    PhysicsManager* physics = CreateObject<PhysicsManager>();
    SetManagerPtrInContext(kPhysicsManager, physics);
    physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, T = Tweening.TweenFactory, S = Tweening.TweenSetup;"
                     "var body = function (name) { var go = new DazazEngine.GameObject(name);"
                     " var rb = ScriptComponentApi.AddComponent(go, 'DazazEngine.Rigidbody');"
                     " rb.isKinematic = true; return rb; };"
                     "var mover = body('Mover'), lifter = body('Lifter'), turner = body('Turner'),"
                     " facer = body('Facer'), jumper = body('Jumper');"
                     "H.BodyMoveTo(mover, {x: 4, y: 0, z: 0}, 0.5); H.BodyMoveYTo(lifter, 2, 0.5);"
                     "H.BodyRotateTo(turner, {x: 0, y: 90, z: 0}, 0.5);"
                     "H.BodyTurnTowards(facer, {x: 0, y: 0, z: -5}, 0.5);"
                     "H.BodyJumpTo(jumper, {x: 3, y: 0, z: 0}, 1, 1, 0.5);"
                     "var value = 3; S.SetRelative(T.To(function () { return value; },"
                     " function (v) { value = v; }, 2, 0.5));"
                     "var f = function (c) { return (Math.abs(c) < 0.005 ? 0 : c).toFixed(2); };"
                     "var v = function (w) { return [f(w.x), f(w.y), f(w.z)].join(','); };"
                     "var yaw = function (rb) { return f(rb.rotation.eulerAngles.y); };"));
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("4.00,0.00,0.00", Text("v(mover.position)"));
    EXPECT_EQ("0.00,2.00,0.00", Text("v(lifter.position)"));
    EXPECT_EQ("90.00", Text("yaw(turner)"));
    EXPECT_EQ("180.00", Text("yaw(facer)"));
    EXPECT_EQ("3.00,0.00,0.00", Text("v(jumper.position)"));
    EXPECT_EQ("5", Text("value"));
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    ::Object::Delete(physics);
}

// A script reads and sets a tween's position over all its loops; a time that
// is not finite is refused and the tween stays where it was.
TEST_F(JsTweenBinding, ScriptsReadAndSetTheFullPosition)
{
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, B = Tweening.TweenBase, value = 0;"
                     "var t = S.SetEase(S.SetLoops(T.To(function () { return value; }, function (v) { value = v; },"
                     " 4, 1), 3, Tweening.LoopMode.FromStart), Tweening.EaseKind.Linear);"
                     "B.SetFullPosition(t, 2.5);"));
    EXPECT_EQ("2.50,2,true,2.00", Text("[B.GetFullPosition(t).toFixed(2), t.loopsDone, t.playing,"
                                       " value.toFixed(2)].join(',')"));
    LogCapture log;
    ASSERT_TRUE(Eval("B.SetFullPosition(t, NaN);"));
    EXPECT_EQ(1, log.CountMessages("TweenBase.SetFullPosition(time): nan is not finite", kLogTypeWarning));
    EXPECT_EQ("2.50", Text("B.GetFullPosition(t).toFixed(2)"));
}

// Punches, jumps, paths and rotation modes a script asks for with values that
// are not finite or not listed are refused before any tween is made: one
// warning naming the shortcut and what it refused, no tween back.
TEST_F(JsTweenBinding, HostilePunchJumpPathAndModeArgumentsAreRefused)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts; var tr = new DazazEngine.GameObject('Kicked').transform;"));
    struct Case
    {
        const char* call;
        const char* warning;
    };
    const Case kCases[] = {
        {"H.PositionPunch(tr, {x: NaN, y: 0, z: 0}, 1)",
         "TweenShortcuts.PositionPunch(punch): (nan, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {"H.ScalePunch(tr, {x: 1, y: 0, z: 0}, 1, 10, NaN)",
         "TweenShortcuts.ScalePunch(elasticity): nan is not finite"},
        {"H.RotationPunch(tr, {x: 1, y: 0, z: 0}, -1)", "TweenShortcuts.RotationPunch(duration): -1 is not finite"},
        {"H.JumpTo(tr, {x: 0, y: NaN, z: 0}, 1, 1, 1)", "TweenShortcuts.JumpTo(end): (0, nan, 0) is not finite"},
        {"H.LocalJumpTo(tr, {x: 1, y: 1, z: 1}, Infinity, 1, 1)",
         "TweenShortcuts.LocalJumpTo(jumpPower): inf is not finite"},
        {"H.RotateTo(tr, {x: 0, y: 90, z: 0}, 1, 7)", "TweenShortcuts.RotateTo(mode): 7 is not"},
        {"H.FollowPath(tr, [{x: 0, y: 0, z: 0}, {x: 1, y: 0, z: 0}], 1, 9)",
         "TweenShortcuts.FollowPath(kind): 9 is not"},
        {"H.FollowPath(tr, [{x: 0, y: 0, z: 0}, {x: NaN, y: 0, z: 0}], 1)",
         "TweenShortcuts.FollowPath waypoints is left unchanged: (nan, 0, 0) is not finite"},
        {"H.LocalFollowPath(tr, [{x: 0, y: Infinity, z: 0}], 1)", "TweenShortcuts.LocalFollowPath waypoints"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ("true", Text(std::string("(function(){ return ") + c.call + " == null; })()")) << c.call;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
    }
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
    EXPECT_EQ("0,0,0", Text("[tr.position.x, tr.position.y, tr.position.z].join(',')"));
}

// The library's defaults and the loop mode of a preset or a tween take only
// the listed values from scripts; an unlisted one is refused and the old
// value stays.
TEST_F(JsTweenBinding, UnlistedDefaultsAndPresetLoopModesAreRefused)
{
    ASSERT_TRUE(
        Eval("var T = Tweening.TweenFactory, P = new Tweening.TweenPreset().SetLoops(2, Tweening.LoopMode.PingPong);"
             "T.defaultLoopMode = Tweening.LoopMode.Cumulative;"));
    struct Case
    {
        const char* assignment;
        const char* read;
        const char* kept;
        const char* warning;
    };
    const Case kCases[] = {
        {"T.defaultAutoPlay = 9", "T.defaultAutoPlay", "3", "TweenFactory.defaultAutoPlay: 9 is not"},
        {"T.defaultLoopMode = -1", "T.defaultLoopMode", "2", "TweenFactory.defaultLoopMode: -1 is not"},
        {"P.SetLoops(3, 7)",
         "(function(){ var v = 0, t = T.To(function () { return v; }, function (x) { v = x; }, 1, 1);"
         " Tweening.TweenSetup.ApplyPreset(t, P); return [t.loopCount, t.loopMode].join(','); })()",
         "2,1", "TweenPreset.SetLoops(mode): 7 is not"},
        {"var looped = Tweening.TweenSetup.SetLoops(T.To(function () { return 0; }, function (x) {}, 1, 1), 2,"
         " Tweening.LoopMode.PingPong); Tweening.TweenSetup.SetLoops(looped, 3, 7)",
         "[looped.loopCount, looped.loopMode].join(',')", "2,1", "TweenSetup.SetLoops(mode): 7 is not"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        ASSERT_TRUE(Eval(std::string(c.assignment) + ";")) << c.assignment;
        EXPECT_EQ(c.kept, Text(c.read)) << c.assignment;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.assignment;
    }
    ASSERT_TRUE(Eval("T.defaultLoopMode = Tweening.LoopMode.FromStart;"));
}

// The capacities a script gives the driver size the scheduler's tables: a
// count no table can hold is refused and the capacities stay as they were.
TEST_F(JsTweenBinding, CapacitiesBeyondWhatATableHoldsAreRefused)
{
    Tweening::TweenDriver::Install();
    ASSERT_TRUE(Eval("var driver = Tweening.TweenFactory.driver;"));
    ASSERT_EQ("true", Text("driver != null"));
    struct Case
    {
        const char* call;
        const char* warning;
        int32_t wantValueTweens;
        int32_t wantSequences;
    };
    const Case kCases[] = {
        {"driver.ConfigureCapacity(300, 60)", nullptr, 300, 60},
        {"driver.ConfigureCapacity(2000000000, 60)",
         "TweenDriver.ConfigureCapacity(valueTweens): 2e+09 is not in [0, 1e+06]", 300, 60},
        {"driver.ConfigureCapacity(300, 1500000000)",
         "TweenDriver.ConfigureCapacity(sequences): 1.5e+09 is not in [0, 1e+06]", 300, 60},
        {"driver.ConfigureCapacity(-5, 60)", "TweenDriver.ConfigureCapacity(valueTweens): -5 is not in [0, 1e+06]", 300,
         60},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        ASSERT_TRUE(Eval(std::string(c.call) + ";")) << c.call;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
        }
        EXPECT_EQ(c.wantValueTweens, Tweening::TweenScheduler::valueTweenCapacity) << c.call;
        EXPECT_EQ(c.wantSequences, Tweening::TweenScheduler::sequenceCapacity) << c.call;
        EXPECT_EQ(c.wantValueTweens + c.wantSequences, Tweening::TweenScheduler::activeCapacity) << c.call;
    }
    Tweening::TweenDriver::Uninstall();
}
// A script's reader that gives no number for the start is refused with one
// line: the tween ends before its writer is ever called.
TEST_F(JsTweenBinding, AReaderStartThatIsNoNumberEndsTheTween)
{
    LogCapture log;
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, written = [];"
                     "var t = T.To(function () { return NaN; }, function (v) { written.push(v); }, 1, 1);"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("0,false", Text("[written.length, t.alive].join(',')"));
    EXPECT_EQ(1, log.CountMessages("TypedTween.beginValue is left unchanged: (nan) is not finite", kLogTypeWarning));
}
} // namespace js_tween_binding_tests

namespace js_tween_binding_tests
{
// Tweens whose complete handler starts two more double every frame until the
// script holds what its heap can take. From there the calls into the script
// would each collect the whole heap and be ended, one per completing tween:
// they are refused instead, the script's tweens run out, and the run says
// so in a few lines; each frame collects a few times, not once per tween.
TEST_F(JsTweenBinding, CompletingTweensOfAScriptAtItsHeapLimitEndCleanly)
{
    struct RestoreLimit
    {
        ~RestoreLimit() { jsb::SetHeapLimitBytes(jsb::kDefaultHeapLimitBytes); }
    } restore;
    jsb::SetHeapLimitBytes(jsb::kMinimumHeapLimitBytes);
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, started = 0, value = 0;"
                     "function start() { ++started;"
                     " var t = T.To(function () { return value; }, function (v) { value = v; }, 1, 0.05);"
                     " t.completeHandler = function () { start(); start(); }; }"
                     "for (var i = 0; i < 100; ++i) start();"));
    LogCapture log;
    int frame = 0;
    for (; frame < 40 && Tweening::TweenScheduler::activeCount > 0; ++frame)
    {
        const uint64_t visited = jsb::ReverseMapEntriesVisited();
        const uint64_t tweens = uint64_t(Tweening::TweenScheduler::activeCount);
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
        // A full collection looks at every value entry.
        EXPECT_LE(jsb::ReverseMapEntriesVisited() - visited, 64 * uint64_t(jsb_GetValueCount()) + 8 * tweens)
            << "frame " << frame;
    }
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount) << "after " << frame << " frames";
    const int lines = log.CountMessages("out of memory: the script heap reached its limit", kLogTypeError);
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 40);
}
// Shortcuts and controls no plug-in step calls, as a script uses them: two
// shakes that end where they started, a local path walked to its last
// waypoint, a sequence's start callback, and the run direction and state
// queries on the way.
TEST_F(JsTweenBinding, AScriptsShakesPathAndSequenceEndWhereTheyShould)
{
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, C = Tweening.TweenControl, H = Tweening.TweenShortcuts,"
                     " S = Tweening.TweenSetup;"
                     "var a = new DazazEngine.GameObject('Shaken'), b = new DazazEngine.GameObject('Pulsed'),"
                     " c = new DazazEngine.GameObject('Walker');"
                     "var shake = H.PositionShake(a.transform, 1, 2); var pulse = H.ScaleShake(b.transform, 1, 0.5);"
                     "var walk = H.LocalFollowPath(c.transform, [{x: 1, y: 0, z: 0}, {x: 1, y: 2, z: 0}], 1);"
                     "var starts = 0; var seq = T.CreateSequence();"
                     "S.AddCallbackAtStart(seq, function () { ++starts; }); S.AddGapAtEnd(seq, 0.5);"
                     "var before = C.IsInitialized(walk);"
                     "function off(v, x, y, z) { return Math.abs(v.x - x) + Math.abs(v.y - y) + Math.abs(v.z - z); }"));
    for (int frame = 0; frame < 2; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("true", Text("!before && C.IsInitialized(walk) && !C.IsCompleted(walk) && starts === 1 &&"
                           " off(a.transform.position, 0, 0, 0) > 0 && off(b.transform.localScale, 1, 1, 1) > 0"));
    // Turned back and forward again, the walk still ends on its last point.
    ASSERT_TRUE(Eval("C.RunBackward(walk); C.RunForward(walk);"));
    EXPECT_EQ("true", Text("!C.IsBackward(walk)"));
    for (int frame = 0; frame < 4; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("true", Text("off(a.transform.position, 0, 0, 0) < 1e-4 && off(b.transform.localScale, 1, 1, 1) < 1e-4 &&"
                           " off(c.transform.localPosition, 1, 2, 0) < 1e-4 && starts === 1"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
} // namespace js_tween_binding_tests

namespace js_tween_binding_tests
{
// A preset that makes a shortcut's tween relative or speed based reaches the
// value plug-in of that shortcut's kind: a relative colour, rectangle and
// Euler rotation end their change away from where they started; a speed
// turns into the duration the change takes at that speed.
TEST_F(JsTweenBinding, RelativeAndSpeedBasedPresetsReachEachShortcutsValueKind)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, S = Tweening.TweenSetup, C = Tweening.TweenControl;"
                     "var Col = DazazEngine.Color, R = DazazEngine.Rect, K = Tweening.EaseKind;"
                     "var relative = new Tweening.TweenPreset().SetRelative(true).SetEase(K.Linear);"
                     "var speed = new Tweening.TweenPreset().SetDurationIsSpeed(true).SetEase(K.Linear);"
                     "var cam = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('Eye'),"
                     " 'DazazEngine.Camera');"
                     "cam.backgroundColor = new Col(0.125, 0.25, 0.375, 0.25); cam.rect = new R(0, 0, 0.5, 0.5);"
                     "S.ApplyPreset(H.CameraBackgroundTo(cam, new Col(0.5, 0.5, 0.5, 0.5), 0.5), relative);"
                     "S.ApplyPreset(H.CameraViewportRectTo(cam, new R(0.25, 0.125, 0.25, 0.25), 0.5), relative);"
                     "var turned = new DazazEngine.GameObject('Turned').transform;"
                     "turned.eulerAngles = {x: 0, y: 45, z: 0};"
                     "S.ApplyPreset(H.RotateTo(turned, {x: 0, y: 30, z: 0}, 0.5), relative);"
                     "var spun = new DazazEngine.GameObject('Spun').transform;"
                     "var spin = S.ApplyPreset(H.RotateTo(spun, {x: 0, y: 90, z: 0}, 90), speed);"
                     "var q = new DazazEngine.GameObject('Quaternion').transform, half = Math.SQRT1_2;"
                     "var qspin = S.ApplyPreset(H.RotateToQuaternion(q, new DazazEngine.Quaternion(0, half, 0, half),"
                     " 45), speed);"
                     "var mover = new DazazEngine.GameObject('Mover').transform;"
                     "var move = S.ApplyPreset(H.MoveTo(mover, {x: 3, y: 4, z: 0}, 10), speed);"
                     "var world = new DazazEngine.GameObject('World').transform;"
                     "world.eulerAngles = {x: 90, y: 0, z: 0};"
                     "H.RotateTo(world, {x: 0, y: 90, z: 0}, 0.5, Tweening.RotationMode.AddWorld);"
                     "var f = function (c) { return (Math.abs(c) < 0.005 ? 0 : c).toFixed(2); };"
                     "var g = function (c) { return c.toFixed(3); };"
                     "var rgba = function (c) { return [g(c.r), g(c.g), g(c.b), g(c.a)].join(','); };"
                     "var rect = function (r) { return [g(r.x), g(r.y), g(r.width), g(r.height)].join(','); };"));
    auto tick = [] { Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f); };
    tick();
    // 90 degrees at 90 a second take a second: a quarter of the way now.
    EXPECT_EQ("1.00,22.50", Text("[f(C.GetDuration(spin)), f(spun.eulerAngles.y)].join(',')"));
    EXPECT_EQ("true", Text("isFinite(C.GetDuration(qspin)) && C.GetDuration(qspin) > 0"));
    // A move of length 5 at 10 a second takes half a second.
    EXPECT_EQ("0.50", Text("f(C.GetDuration(move))"));
    tick();
    EXPECT_EQ("0.625,0.750,0.875,0.750", Text("rgba(cam.backgroundColor)"));
    EXPECT_EQ("0.250,0.125,0.750,0.750", Text("rect(cam.rect)"));
    EXPECT_EQ("75.00", Text("f(turned.eulerAngles.y)"));
    EXPECT_EQ("45.00", Text("f(spun.eulerAngles.y)"));
    EXPECT_EQ("3.00,4.00", Text("[f(mover.position.x), f(mover.position.y)].join(',')"));
    // Turned about the world's y axis after its own turn about x: its up,
    // which the first turn laid along z, now points along x.
    EXPECT_EQ("1.00,0.00,0.00", Text("[f(world.up.x), f(world.up.y), f(world.up.z)].join(',')"));
    for (int frame = 0; frame < 2; ++frame)
        tick();
    EXPECT_EQ("90.00", Text("f(spun.eulerAngles.y)"));
    for (int frame = 0; frame < 400 && Tweening::TweenScheduler::activeCount > 0; ++frame)
        tick();
    EXPECT_EQ("1.00,0.00,0.00", Text("[f(q.forward.x), f(q.forward.y), f(q.forward.z)].join(',')"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// The shortcut forms the other cases leave out, as a script gives them: a
// shake by a strength per axis moves only those axes and ends at rest, a
// local path with its gizmo colour walks in its parent's space, a stepped
// ease without a kind steps the default ease, and a kill that finishes first
// leaves its target at the end.
TEST_F(JsTweenBinding, AxisShakesLocalColouredPathsSteppedDefaultsAndFinishingKills)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, T = Tweening.TweenFactory, S = Tweening.TweenSetup;"
                     "var a = new DazazEngine.GameObject('Shaken').transform;"
                     "var b = new DazazEngine.GameObject('Pulsed').transform;"
                     "H.PositionShake(a, 1, {x: 2, y: 0, z: 0}); H.ScaleShake(b, 1, {x: 0, y: 0.5, z: 0});"
                     "var parent = new DazazEngine.GameObject('Quay').transform; parent.position = {x: 10, y: 0, z: 0};"
                     "var walker = new DazazEngine.GameObject('Walker').transform; walker.parent = parent;"
                     "walker.localPosition = {x: 0, y: 0, z: 0};"
                     "var walk = H.LocalFollowPath(walker, [{x: 1, y: 0, z: 0}, {x: 1, y: 2, z: 0}], 1,"
                     " Tweening.PathKind.Linear, Tweening.PathPlaneMode.Ignore, 10, new DazazEngine.Color(0, 1, 0, 1));"
                     "var stepped = 0, st = T.To(function () { return stepped; }, function (v) { stepped = v; }, 1, 1);"
                     "S.ApplyPreset(st, new Tweening.TweenPreset().SetEaseFunction(Tweening.SteppedEaseFactory"
                     ".Stepped(4)));"
                     "var killed = new DazazEngine.GameObject('Killed').transform, kept = new DazazEngine.GameObject("
                     "'Kept').transform;"
                     "S.SetEase(H.MoveTo(killed, {x: 4, y: 0, z: 0}, 1), Tweening.EaseKind.Linear);"
                     "S.SetEase(H.MoveTo(kept, {x: 4, y: 0, z: 0}, 1), Tweening.EaseKind.Linear);"
                     "var moved = {ax: 0, ay: 0, az: 0, bx: 0, by: 0, bz: 0};"
                     "function watch() { moved.ax = Math.max(moved.ax, Math.abs(a.position.x));"
                     " moved.ay = Math.max(moved.ay, Math.abs(a.position.y));"
                     " moved.az = Math.max(moved.az, Math.abs(a.position.z));"
                     " moved.bx = Math.max(moved.bx, Math.abs(b.localScale.x - 1));"
                     " moved.by = Math.max(moved.by, Math.abs(b.localScale.y - 1));"
                     " moved.bz = Math.max(moved.bz, Math.abs(b.localScale.z - 1)); }"
                     "function off(v, x, y, z) { return Math.abs(v.x - x) + Math.abs(v.y - y) + Math.abs(v.z - z); }"));
    bool sawPath = false;
    for (int32_t i = 0; i <= Tweening::TweenScheduler::highestActiveSlot; ++i)
        if (auto* path = ro2ded::As<Tweening::PathTween>(Tweening::TweenScheduler::activeSlots->Data()[i]))
        {
            sawPath = true;
            EXPECT_EQ(0.0f, path->finalValue->gizmoColor.r);
            EXPECT_EQ(1.0f, path->finalValue->gizmoColor.g);
        }
    EXPECT_TRUE(sawPath);
    for (int frame = 0; frame < 3; ++frame)
    {
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
        ASSERT_TRUE(Eval("watch();"));
    }
    // 0.3 s at four steps a second: the default ease (out-quad) at 0.25.
    EXPECT_EQ("0.4375", Text("stepped.toFixed(4)"));
    // Finished first, the killed tween's target stands at its end; the other
    // target's tween is untouched.
    EXPECT_EQ("1,4.00,1.20", Text("[T.Kill(killed, true), killed.position.x.toFixed(2), kept.position.x.toFixed(2)]"
                                  ".join(',')"));
    for (int frame = 0; frame < 10; ++frame)
    {
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
        ASSERT_TRUE(Eval("watch();"));
    }
    EXPECT_EQ("true,0,0,0,true,0", Text("[moved.ax > 0.05, moved.ay, moved.az, moved.bx, moved.by > 0.01, moved.bz]"
                                        ".join(',')"));
    EXPECT_EQ("true", Text("off(a.position, 0, 0, 0) < 1e-4 && off(b.localScale, 1, 1, 1) < 1e-4 &&"
                           " off(walker.localPosition, 1, 2, 0) < 1e-4 && off(walker.position, 11, 2, 0) < 1e-4"));
    EXPECT_EQ("4.00", Text("kept.position.x.toFixed(2)"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// The one-axis rigidbody moves of x and z and the turn that is given its up
// vector write the body's own pose setters and leave the other axes.
TEST_F(JsTweenBinding, BodyAxisMovesAndAnUpTurnReachTheirEnds)
{
    PhysicsManager* physics = CreateObject<PhysicsManager>();
    SetManagerPtrInContext(kPhysicsManager, physics);
    physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts;"
                     "var body = function (name, at) { var go = new DazazEngine.GameObject(name);"
                     " go.transform.position = at;"
                     " var rb = ScriptComponentApi.AddComponent(go, 'DazazEngine.Rigidbody');"
                     " rb.isKinematic = true; return rb; };"
                     "var xer = body('X', {x: 1, y: 2, z: 3}), zer = body('Z', {x: 1, y: 2, z: 3}),"
                     " facer = body('Facer', {x: 0, y: 0, z: 0});"
                     "H.BodyMoveXTo(xer, 5, 0.5); H.BodyMoveZTo(zer, -4, 0.5);"
                     "H.BodyTurnTowards(facer, {x: 10, y: 0, z: 0}, 0.5, Tweening.AxisMask.None, {x: 0, y: -1, z: 0});"
                     "var f = function (c) { return (Math.abs(c) < 0.005 ? 0 : c).toFixed(2); };"
                     "var v = function (w) { return [f(w.x), f(w.y), f(w.z)].join(','); };"));
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("5.00,2.00,3.00", Text("v(xer.position)"));
    EXPECT_EQ("1.00,2.00,-4.00", Text("v(zer.position)"));
    // Facing +x upside down: a half turn about the diagonal of x and z.
    EXPECT_EQ("0.71,0.00,0.71,0.00", Text("(function(){ var r = facer.rotation;"
                                          " return [r.x, r.y, r.z, r.w].map(function (c) { return f(Math.abs(c)); })"
                                          ".join(','); })()"));
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    ::Object::Delete(physics);
}
// A script that asks for the peak report and then destroys the driver's
// object gets the report line as the driver goes, and the library forgets
// the driver.
TEST_F(JsTweenBinding, DestroyingTheDriverReportsThePeaksAScriptAskedFor)
{
    Tweening::TweenDriver::Install();
    LogCapture log;
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory; T.peakReportEnabled = true;"
                     "DazazEngine.Object.DestroyImmediate(T.driver.gameObject);"));
    Tweening::TweenFactory::peakReportEnabled = false;
    EXPECT_EQ(1,
              log.CountMessages("Tweening report: peak value tweens 0, peak sequences 0 (end of report)", kLogTypeLog));
    EXPECT_EQ("true", Text("T.driver == null"));
}
// A preset's delay on a sequence is waited out as on a value tween: the
// sequence plays after it (as a gap before its items) and ends, instead of
// waiting for ever.
TEST_F(JsTweenBinding, APresetDelayOnASequenceIsWaitedOut)
{
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, calls = [];"
                     "var seq = T.CreateSequence();"
                     "S.AddCallbackAtStart(seq, function () { calls.push('start'); });"
                     "S.AddGapAtEnd(seq, 0.25); S.AddCallbackAtEnd(seq, function () { calls.push('end'); });"
                     "S.ApplyPreset(seq, new Tweening.TweenPreset().SetDelay(0.5));"
                     "var C = Tweening.TweenControl;"));
    EXPECT_EQ("0.75", Text("C.GetDuration(seq)"));
    for (int frame = 0; frame < 2; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.2f, 0.2f);
    EXPECT_EQ("", Text("calls.join(',')"));
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.2f, 0.2f);
    EXPECT_EQ("start,end", Text("calls.join(',')"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
// A tween a script puts at a sequence's start runs before the ones already
// in it, which move back by its duration.
TEST_F(JsTweenBinding, ATweenAddedAtASequencesStartRunsFirst)
{
    ASSERT_TRUE(
        Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, C = Tweening.TweenControl,"
             " H = Tweening.TweenShortcuts;"
             "var late = H.ScaleShake(new DazazEngine.GameObject('Late').transform, 1, 0.5);"
             "var early = H.ScaleShake(new DazazEngine.GameObject('Early').transform, 1, 0.5);"
             "var seq = T.CreateSequence(); S.AddAtEnd(seq, late); var same = S.AddAtStart(seq, early) === seq;"));
    EXPECT_EQ("true,2", Text("[same, C.GetDuration(seq)].join()"));
    for (int frame = 0; frame < 2; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("true,false", Text("[C.IsInitialized(early), C.IsInitialized(late)].join()"));
    for (int frame = 0; frame < 8; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// The component shortcuts of sound, trails and lights as a script uses them:
// a volume asked above one ends at one, a pitch, a trail's time and both its
// widths, and two light-colour blends that add up on the light.
TEST_F(JsTweenBinding, SoundTrailAndLightShortcutsReachTheirEnds)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, Col = DazazEngine.Color;"
                     "var add = function (name, type) { return ScriptComponentApi.AddComponent("
                     "new DazazEngine.GameObject(name), type); };"
                     "var sound = add('Sound', 'DazazEngine.AudioSource'), trail = add('Trail',"
                     " 'DazazEngine.TrailRenderer'), lamp = add('Lamp', 'DazazEngine.Light');"
                     "sound.volume = 0.25; sound.pitch = 1; trail.time = 1; trail.startWidth = 1;"
                     " trail.endWidth = 1; lamp.color = new Col(0, 0, 0, 1);"
                     "var made = [H.AudioVolumeTo(sound, 3, 0.5), H.AudioPitchTo(sound, 2, 0.5),"
                     " H.TrailTimeTo(trail, 4, 0.5), H.TrailWidthsTo(trail, 0.5, 2, 0.5),"
                     " H.BlendLightColor(lamp, new Col(0.5, 0, 0, 1), 0.5),"
                     " H.BlendLightColor(lamp, new Col(0, 0.25, 0, 1), 0.5)];"
                     "var g = function (c) { return c.toFixed(3); };"));
    ASSERT_EQ("true", Text("made.every(function (t) { return t != null; })"));
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("1.000,2.000 4.000,0.500,2.000 0.500,0.250,0.000,1.000",
              Text("[g(sound.volume), g(sound.pitch)].join(',') + ' ' + [g(trail.time), g(trail.startWidth),"
                   " g(trail.endWidth)].join(',') + ' ' + [g(lamp.color.r), g(lamp.color.g), g(lamp.color.b),"
                   " g(lamp.color.a)].join(',')"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
// A script gives its tweens new values through the type-erased replacement
// operations: a new end (with a new duration, from where the tween stands
// now, or before it starts), a new start, both at once; a value whose type
// is not the tween's own (a script number for a float tween is no
// single-precision float) changes nothing.
TEST_F(JsTweenBinding, AScriptReplacesTheValuesOfItsTweens)
{
    ASSERT_TRUE(
        Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, K = Tweening.EaseKind;"
             "var v = {}, make = function (name, end) { v[name] = {x: 0, y: 0, z: 0};"
             " return S.SetEase(T.To(function () { return v[name]; }, function (w) { v[name] = w; },"
             " {x: end, y: 0, z: 0}, 1), K.Linear); };"
             "var snapped = make('snapped', 4), later = make('later', 4), started = make('started', 4),"
             " both = make('both', 4);"
             "var f = 0, ft = S.SetEase(T.To(function () { return f; }, function (w) { f = w; }, 1, 1), K.Linear);"
             "var V = function (x) { var w = new DazazEngine.Vector3(); w.x = x; w.y = 0; w.z = 0; return w; };"
             "later.ReplaceEndValue(V(-2), true); started.ReplaceStartValue(V(-4)); both.ReplaceValues(V(1), V(3), 2);"
             "var x = function () { return ['snapped', 'later', 'started', 'both'].map(function (n) {"
             " return v[n].x.toFixed(2); }).join(','); };"));
    auto tick = [] { Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.5f, 0.5f); };
    tick();
    EXPECT_EQ("2.00,-1.00,0.00,1.50", Text("x()"));
    // From where it stands, over two seconds now.
    EXPECT_EQ("true,true", Text("[snapped.ReplaceEndValue(V(10), 2, true) === snapped,"
                                " ft.ReplaceEndValue(5) === ft].join(',')"));
    tick();
    EXPECT_EQ("4.00,-2.00,4.00,2.00", Text("x()"));
    for (int frame = 0; frame < 4; ++frame)
        tick();
    EXPECT_EQ("10.00,-2.00,4.00,3.00", Text("x()"));
    EXPECT_EQ("1.00", Text("f.toFixed(2)"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
// A relative preset on a punch changes nothing: the punch's start-up takes
// its points from the rest and clears relative, so it moves as the plain
// punch beside it and both end at their rest.
TEST_F(JsTweenBinding, ARelativePresetOnAPunchMovesItAsThePlainOne)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, S = Tweening.TweenSetup;"
                     "var a = new DazazEngine.GameObject('A').transform; a.position = {x: 1, y: 0, z: 0};"
                     "var b = new DazazEngine.GameObject('B').transform; b.position = {x: 1, y: 0, z: 0};"
                     "S.ApplyPreset(H.PositionPunch(a, {x: 0, y: 1, z: 0}, 1),"
                     " new Tweening.TweenPreset().SetRelative(true));"
                     "H.PositionPunch(b, {x: 0, y: 1, z: 0}, 1); var apart = 0, moved = 0;"
                     "function watch() { apart = Math.max(apart, Math.abs(a.position.x - b.position.x) +"
                     " Math.abs(a.position.y - b.position.y)); moved = Math.max(moved, Math.abs(a.position.y)); }"));
    for (int frame = 0; frame < 12; ++frame)
    {
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
        ASSERT_TRUE(Eval("watch();"));
    }
    EXPECT_EQ("0,true,1.00,0.00",
              Text("[apart, moved > 0.5, a.position.x.toFixed(2), a.position.y.toFixed(2)].join(',')"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
// Waypoints a script lists with a duration each: the tween passes each point
// at the end of its own segment; lists of different lengths make no tween.
TEST_F(JsTweenBinding, AScriptTweensThroughItsWaypoints)
{
    LogCapture log;
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, p = {x: 0, y: 0, z: 0};"
                     "var get = function () { return p; }, set = function (v) { p = v; };"
                     "var pts = [{x: 2, y: 0, z: 0}, {x: 2, y: 4, z: 0}], durs = [0.5, 1];"
                     "var t = S.SetEase(T.ToWaypoints(get, set, pts, durs), Tweening.EaseKind.Linear);"
                     "pts[0].x = 100; durs[1] = 100;"
                     "var none = T.ToWaypoints(get, set, pts, [1]);"
                     "var f = function () { return [p.x.toFixed(2), p.y.toFixed(2)].join(','); };"));
    EXPECT_EQ("true,1.5,true", Text("[t != null, t.loopDuration, none == null].join(',')"));
    EXPECT_TRUE(log.Contains("waypoints and their durations differ in number"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("1.00,0.00", Text("f()"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.75f, 0.75f);
    EXPECT_EQ("2.00,2.00", Text("f()"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.5f, 0.5f);
    EXPECT_EQ("2.00,4.00", Text("f()"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}

// A tween turned into a from-tween starts at its end and goes to the value it
// read; the relative form starts at the read value plus the end. A waypoint
// tween cannot be turned.
TEST_F(JsTweenBinding, AScriptTurnsTweensIntoFromTweens)
{
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, a = 2, b = 2, p = {x: 1, y: 0, z: 0};"
                     "var lin = function (t) { return S.SetEase(t, Tweening.EaseKind.Linear); };"
                     "var ta = S.MakeFrom(lin(T.To(function () { return a; }, function (v) { a = v; }, 10, 1)));"
                     "var tb = S.MakeFrom(lin(T.To(function () { return b; }, function (v) { b = v; }, 10, 1)), true);"
                     "var w = S.MakeFrom(lin(T.ToWaypoints(function () { return p; }, function (v) { p = v; },"
                     " [{x: 3, y: 0, z: 0}], [1])));"));
    EXPECT_EQ("10.00,12.00,true,false", Text("[a.toFixed(2), b.toFixed(2), w != null, w.fromMode].join(',')"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("8.00,9.50,1.50", Text("[a.toFixed(2), b.toFixed(2), p.x.toFixed(2)].join(',')"));
    for (int frame = 0; frame < 3; ++frame)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("2.00,2.00,3.00", Text("[a.toFixed(2), b.toFixed(2), p.x.toFixed(2)].join(',')"));
}

// A colour tween set to alpha only changes nothing but the alpha; a tween of
// another value kind is refused as the wrong class.
TEST_F(JsTweenBinding, AnAlphaOnlyColourTweenLeavesTheChannels)
{
    ASSERT_TRUE(Eval("var H = Tweening.TweenShortcuts, S = Tweening.TweenSetup, Col = DazazEngine.Color;"
                     "var lamp = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('Lamp'),"
                     " 'DazazEngine.Light');"
                     "lamp.color = new Col(0.5, 0.5, 0.5, 0);"
                     "var t = S.SetAlphaOnly(S.SetEase(H.LightColorTo(lamp, new Col(1, 0, 0, 1), 0.5),"
                     " Tweening.EaseKind.Linear), true);"
                     "var refused = '';"
                     "try { S.SetAlphaOnly(Tweening.TweenFactory.To(function () { return 0; }, function (v) {}, 1, 1),"
                     " true); } catch (e) { refused = String(e); }"
                     "var g = function (c) { return c.toFixed(2); };"));
    EXPECT_EQ("true", Text("t != null"));
    EXPECT_NE(std::string::npos, Text("refused").find("InvalidCastException")) << Text("refused");
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("0.50,0.50,0.50,0.50",
              Text("[g(lamp.color.r), g(lamp.color.g), g(lamp.color.b), g(lamp.color.a)].join(',')"));
    Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
    EXPECT_EQ("0.50,0.50,0.50,1.00",
              Text("[g(lamp.color.r), g(lamp.color.g), g(lamp.color.b), g(lamp.color.a)].join(',')"));
}

// The operations on every tween at once, as a script calls them: each one
// answers how many tweens it acted on and leaves the values where its rule
// puts them; a kill with exclusions finishes and kills all but the tweens
// tagged with them.
TEST_F(JsTweenBinding, AScriptControlsEveryTweenAtOnce)
{
    ASSERT_TRUE(Eval("var T = Tweening.TweenFactory, S = Tweening.TweenSetup, a = 0, b = 0;"
                     "var lin = function (t) { return S.SetEase(t, Tweening.EaseKind.Linear); };"
                     "var ta = lin(T.To(function () { return a; }, function (v) { a = v; }, 10, 1));"
                     "var tb = lin(T.To(function () { return b; }, function (v) { b = v; }, 20, 1));"
                     "tb.tag = 'kept';"
                     "var f = function () { return [a.toFixed(2), b.toFixed(2), T.CountPlaying()].join(','); };"));
    auto tick = [] { Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f); };
    struct Step
    {
        const char* call;
        bool tickAfter;
        const char* expected; // the count it answered, then a, b and the playing count
    };
    const Step steps[] = {
        {"T.SeekAll(0.5, false)", false, "2:5.00,10.00,0"},
        {"T.PauseOrResumeAll()", true, "2:7.50,15.00,2"},
        {"T.ReverseAll()", true, "2:5.00,10.00,2"},
        {"T.RunForwardAll()", true, "2:7.50,15.00,2"},
        {"T.PauseAll()", false, "2:7.50,15.00,0"},
        {"T.GoToStartAll()", false, "2:0.00,0.00,0"},
        {"T.ReplayAll()", true, "2:2.50,5.00,2"},
        // Run backward past the start, a tween stops there.
        {"T.RunBackwardAll()", true, "2:0.00,0.00,0"},
        {"T.SeekAll(0.75, true)", false, "2:7.50,15.00,2"},
        // Back to the start the way it came.
        {"T.ReturnToStartAll()", true, "2:5.00,10.00,2"},
        {"T.RunForwardAll()", true, "2:7.50,15.00,2"},
        {"T.FinishAll(false)", false, "2:10.00,20.00,0"},
    };
    for (const Step& step : steps)
    {
        ASSERT_TRUE(Eval(std::string("var n = ") + step.call + ";")) << step.call;
        if (step.tickAfter)
            tick();
        EXPECT_EQ(step.expected, Text("n + ':' + f()")) << step.call;
    }
    // Finished tweens are killed on completion; two new ones, one tagged to stay.
    ASSERT_TRUE(Eval("var tc = T.To(function () { return a; }, function (v) { a = v; }, 0, 1);"
                     "var td = T.To(function () { return b; }, function (v) { b = v; }, 0, 1); td.tag = 'kept';"));
    // Finished first, the spared one's value stays where it was.
    EXPECT_EQ("1,true,false,0,20", Text("[T.KillAll(true, ['kept']), td.alive, tc.alive, a, b].join(',')"));
    EXPECT_EQ("1", Text("T.KillAll(false, null)"));
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
}
} // namespace js_tween_binding_tests
