// A script animates a transform through the binding: it makes a Vector3
// tween on the transform's position, chains its loops and ease, and the
// frames move the transform to the end value.
#include <gtest/gtest.h>

#include <string>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"

namespace js_tween_binding_tests
{
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsTweenBinding : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
        Tweening::TweenScheduler::Purge();
        // No driver: the test's frames tick the tween channel.
        Tweening::TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        Tweening::TweenFactory::initialized = false;
        Tweening::TweenScheduler::Purge();
        DestroyAllScriptGameObjects();
        JsRuntime::Shutdown();
        world.Stop();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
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
        {"H.CameraPositionShake(cam, 1, Infinity)", "TweenShortcuts.CameraPositionShake(strength): inf is not finite"},
        {"H.CameraPositionShake(cam, 1, {x: NaN, y: 0, z: 0})",
         "TweenShortcuts.CameraPositionShake(strength): (nan, 0, 0) is not finite"},
        {"H.CameraPositionShake(cam, 1, 3, -5)",
         "TweenShortcuts.CameraPositionShake(vibrato): -5 is not finite and at least 0"},
        {"H.PositionShake(shaken.transform, 1, NaN)", "TweenShortcuts.PositionShake(strength): nan is not finite"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ("true", Text(std::string("(function(){ return ") + c.call + " == null; })()")) << c.call;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
    }
    EXPECT_EQ(0, Tweening::TweenScheduler::activeCount);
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
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
        EXPECT_EQ(c.wantValueTweens, Tweening::TweenScheduler::valueTweenCapacity) << c.call;
        EXPECT_EQ(c.wantSequences, Tweening::TweenScheduler::sequenceCapacity) << c.call;
        EXPECT_EQ(c.wantValueTweens + c.wantSequences, Tweening::TweenScheduler::activeCapacity) << c.call;
    }
    Tweening::TweenDriver::Uninstall();
}
} // namespace js_tween_binding_tests
