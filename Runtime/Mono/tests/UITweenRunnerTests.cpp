// The UI tween runner on a real script component: the tween runs as a
// coroutine of its host, a new tween stops the running one, and an inactive
// host gets the end value at once.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/UI/UIGenericInstances.h"

namespace ui_tween_runner_tests
{
using DazazEngine::Color;
using DazazEngine::UI::ColorTween;
using DazazEngine::UI::ColorTweenMode;
using DazazEngine::UI::TweenRunner;

std::vector<Color>& Applied()
{
    static std::vector<Color> colours;
    return colours;
}

ColorTween RedToBlue(float duration)
{
    ColorTween tween;
    tween.m_StartColor = Color{1, 0, 0, 1};
    tween.m_TargetColor = Color{0, 0, 1, 0};
    tween.m_TweenMode = ColorTweenMode::All;
    tween.m_Duration = duration;
    tween.AddOnChangedCallback(
        DazazEngine::Events::EventAction1<Color>::FromLambda([](Color c) { Applied().push_back(c); }));
    return tween;
}

// The engine's clock is not linked here: each frame is 20 ms.
float FrameTime()
{
    return 0.02f;
}

class UITweenRunnerTest : public ScriptBehaviourTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptBehaviourTest::SetUpTestSuite();
        if (FindScriptingInternalCall("DazazEngine.Time::get_deltaTime") == nullptr)
            RegisterScriptingInternalCall("DazazEngine.Time::get_deltaTime", &FrameTime);
    }

    TweenRunner<ColorTween>* RunnerOn(GameObject* go)
    {
        MonoBehaviour* host = AddScript(go, ClassOfScript<ScriptTests::Receiver>());
        auto* runner = ro2ded::New<TweenRunner<ColorTween>>();
        runner->Init(reinterpret_cast<DazazEngine::MonoBehaviour*>(GetScriptingWrapper(host)));
        return runner;
    }
};

TEST_F(UITweenRunnerTest, TheTweenRunsAsACoroutineOfItsHostUntilItsEnd)
{
    TweenRunner<ColorTween>* runner = RunnerOn(MakeObject("Host"));
    Applied().clear();
    runner->StartTween(RedToBlue(0.1f));
    ASSERT_NE(nullptr, runner->m_Tween);
    // The coroutine's first step runs as it starts.
    ASSERT_EQ(1u, Applied().size());
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_LE(3u, Applied().size());
    const size_t steps = Applied().size();
    for (size_t i = 1; i < steps; ++i)
        EXPECT_LE(Applied()[i].a, Applied()[i - 1].a) << "step " << i;
    // The last step is the end value, and nothing runs after it.
    EXPECT_FLOAT_EQ(0.0f, Applied().back().a);
    EXPECT_FLOAT_EQ(1.0f, Applied().back().b);
    Frame();
    EXPECT_EQ(steps, Applied().size());
}

// A tween of duration 0 on an active host reaches its end inside StartTween
// (the coroutine's first step) and applies nothing afterwards.
TEST_F(UITweenRunnerTest, ADurationOfZeroEndsInsideStartTween)
{
    TweenRunner<ColorTween>* runner = RunnerOn(MakeObject("Host"));
    Applied().clear();
    runner->StartTween(RedToBlue(0.0f));
    ASSERT_EQ(1u, Applied().size());
    EXPECT_FLOAT_EQ(0.0f, Applied()[0].a);
    EXPECT_FLOAT_EQ(1.0f, Applied()[0].b);
    Frame();
    Frame();
    EXPECT_EQ(1u, Applied().size());
}

TEST_F(UITweenRunnerTest, ANewTweenStopsTheRunningOneAndStopTweenEndsIt)
{
    TweenRunner<ColorTween>* runner = RunnerOn(MakeObject("Host"));
    Applied().clear();
    runner->StartTween(RedToBlue(100.0f));
    System::Collections::IEnumerator* first = runner->m_Tween;
    runner->StartTween(RedToBlue(100.0f));
    EXPECT_NE(first, runner->m_Tween);
    Applied().clear();
    Frame();
    // Only the second tween still steps.
    EXPECT_EQ(1u, Applied().size());

    runner->StopTween();
    EXPECT_EQ(nullptr, runner->m_Tween);
    Applied().clear();
    Frame();
    Frame();
    EXPECT_TRUE(Applied().empty());
}

TEST_F(UITweenRunnerTest, AnInactiveHostGetsTheEndValueAtOnce)
{
    TweenRunner<ColorTween>* runner = RunnerOn(MakeObject("Host", false));
    Applied().clear();
    runner->StartTween(RedToBlue(5.0f));
    EXPECT_EQ(nullptr, runner->m_Tween);
    ASSERT_EQ(1u, Applied().size());
    EXPECT_FLOAT_EQ(0.0f, Applied()[0].a);
    EXPECT_FLOAT_EQ(1.0f, Applied()[0].b);
    Frame();
    EXPECT_EQ(1u, Applied().size());
}
} // namespace ui_tween_runner_tests
