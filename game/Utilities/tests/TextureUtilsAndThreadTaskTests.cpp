// Texture resizing, shrinking and dithering, render textures, and tasks run
// on background threads with their callbacks polled on the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/TextureUtils.h"
#include "game/Utilities/ThreadTask.h"
#include "game/Utilities/tests/TimerPolling.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/LogCapture.h"

namespace texture_utils_and_thread_task_tests
{
using DazazEngine::Color;
using DazazEngine::RenderTexture;
using DazazEngine::Texture2D;

// Checks texture helpers by reading pixels back, and background tasks by stepping the timers by
// hand. A task is handed to the runner singleton, which starts its work from a timer poll; the
// work moves the task to finished on its own thread, and a later poll runs the callback and marks
// it completed. Nothing in the task list advances unless the test updates the timer manager, so
// the order of polls and waits matters.
class TextureUtilsTest : public UtilityWorldTest
{
protected:
    // A texture of one colour. Channels are stored in 8 bits, which is why the tests compare
    // colours to within 1/255.
    static Texture2D* Filled(int32_t w, int32_t h, Color c)
    {
        auto* t = ro2ded::New<Texture2D>(w, h, Texture2D::kFormatRGBA32, false);
        auto* pixels = System::ArrayOf<Color>::New(w * h);
        for (int32_t i = 0; i < w * h; ++i)
            pixels->Data()[i] = c;
        t->SetPixels(pixels);
        t->Apply();
        return t;
    }
};

TEST_F(TextureUtilsTest, ShrinkToFitKeepsTheRatioOrReturnsTheSameTexture)
{
    Texture2D* wide = Filled(200, 100, Color{1.0f, 0.0f, 0.0f, 1.0f});
    // 200 x 100 already fits, so the very same texture comes back; a caller must not take the
    // result for a new copy.
    EXPECT_EQ(wide, TextureUtils::ShrinkToFit(wide, 300, 300, false));
    // The tighter side decides: 100/200 = 0.5 against 100/100 = 1, so both sides are halved to 100
    // x 50.
    Texture2D* small = TextureUtils::ShrinkToFit(wide, 100, 100, false);
    ASSERT_NE(wide, small);
    EXPECT_EQ(100, small->get_width());
    EXPECT_EQ(50, small->get_height());
    const Color c = small->GetPixel(10, 10);
    EXPECT_NEAR(1.0f, c.r, 1.0f / 255.0f);
    EXPECT_NEAR(0.0f, c.g, 1.0f / 255.0f);
    EXPECT_EQ(nullptr, TextureUtils::Resize(nullptr, 4, 4, false));
}

TEST_F(TextureUtilsTest, DitheringQuantisesToSixteenLevelsAndCarriesTheError)
{
    // Levels are fifteenths. 0.5 is stored as 128/255, which is 7.53 fifteenths and rounds to
    // 8/15; the two ends stay as they are.
    struct Case
    {
        float value, quantised;
    } cases[] = {{0.5f, 8.0f / 15.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // A single pixel has no neighbour to pass an error to, so this sees the rounding alone.
        Texture2D* t = Filled(1, 1, Color{c.value, c.value, c.value, c.value});
        TextureUtils::Dither16(t);
        const Color d = t->GetPixel(0, 0);
        EXPECT_NEAR(c.quantised, d.r, 1.0f / 255.0f);
        EXPECT_NEAR(c.quantised, d.a, 1.0f / 255.0f);
    }
    // 0.5 (as 128/255) goes up to 8/15: 7/16 of its error takes the right
    // neighbour, alone at 8/15, below that level.
    Texture2D* pair = Filled(2, 1, Color{0.0f, 0.0f, 0.0f, 1.0f});
    pair->SetPixel(0, 0, Color{0.5f, 0.0f, 0.0f, 1.0f});
    // Worked through: the first pixel's error is 128/255 - 8/15 = -0.031, and 7/16 of it is
    // -0.014. This pixel is stored as 129/255 = 0.506, or 7.59 fifteenths, which alone would round
    // to 8; with the error it is 0.492, or 7.38 fifteenths, and rounds to 7.
    pair->SetPixel(1, 0, Color{0.506f, 0.0f, 0.0f, 1.0f});
    TextureUtils::Dither16(pair);
    EXPECT_NEAR(8.0f / 15.0f, pair->GetPixel(0, 0).r, 1.0f / 255.0f);
    EXPECT_NEAR(7.0f / 15.0f, pair->GetPixel(1, 0).r, 1.0f / 255.0f);
}

TEST_F(TextureUtilsTest, ACreatedRenderTextureHasDepthSixteenAndTheFormatAskedOnlyWhenKept)
{
    // The depth asked for is 24, 0 or 16 and the result is 16 each time; the format 7 survives
    // with keep set and becomes 0 without it.
    struct Case
    {
        int32_t depth, format;
        bool keep;
        int32_t expectedFormat;
    } cases[] = {{24, 7, false, 0}, {0, 7, true, 7}, {16, 0, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        RenderTexture* t = TextureUtils::CreateRenderTexture(64, 32, c.depth, c.format, c.keep);
        EXPECT_EQ(64, t->get_width());
        EXPECT_EQ(16, t->get_depth());
        EXPECT_EQ(2, t->get_filterMode());
        EXPECT_EQ(c.expectedFormat, t->get_format());
        TextureUtils::ReleaseRenderTexture(t);
    }
    // Both calls must accept null without raising.
    TextureUtils::ReleaseRenderTexture(nullptr);
    TextureUtils::ConfigureRenderTexture(nullptr, 0, 16, 2);
}

class ThreadTaskTest : public UtilityWorldTest
{
protected:
    void TearDown() override
    {
        // Both singletons outlive a test, so they are dropped here; the next test then gets new
        // ones instead of those tied to this world.
        ThreadTaskRunner::instance = nullptr;
        TimerManager::instance = nullptr;
        UtilityWorldTest::TearDown();
    }
    // Waits up to about 5 s (500 * 10 ms) and returns silently on a timeout, so the caller must
    // check the state afterwards. It does not step the timers, so it can wait for what the worker
    // thread does, not for the completed state, which needs a poll.
    static void WaitForState(ThreadTask* task, int32_t state)
    {
        for (int32_t i = 0; i < 500 && task->get_state() != state; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    static int32_t Listed() { return ThreadTaskRunner::get_instance()->tasks->get_Count(); }
};

TEST_F(ThreadTaskTest, TheWorkRunsOnAnAttachedThreadAndTheCallbackOnTheNextPoll)
{
    const std::thread::id main = std::this_thread::get_id();
    // Atomic because the worker writes them while this thread runs; the two plain flags below are
    // written by the callback, which is expected on the main thread.
    std::atomic<bool> attached{false}, elsewhere{false};
    bool called = false, calledOnMain = false;
    auto* task = ro2ded::New<ThreadTask>(ThreadTaskWork::FromLambda(
                                             [&](ThreadTask* t)
                                             {
                                                 attached = ro2ded::IsCurrentThreadAttached();
                                                 elsewhere = std::this_thread::get_id() != main;
                                                 // Called last, so both flags are already stored once
                                                 // the main thread sees the finished state.
                                                 t->Finish();
                                             }),
                                         ThreadTaskCallback::FromLambda(
                                             [&]
                                             {
                                                 called = true;
                                                 calledOnMain = std::this_thread::get_id() == main;
                                             }));
    ThreadTaskRunner::get_instance()->AddTask(task);
    EXPECT_EQ(ThreadTask::kCreated, task->get_state());
    // The first poll, a tenth of a second on, starts it.
    TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    // The worker may already be done by now, so the one thing certain is that the task has left
    // its first state.
    EXPECT_NE(ThreadTask::kCreated, task->get_state());
    WaitForState(task, ThreadTask::kFinished);
    ASSERT_EQ(ThreadTask::kFinished, task->get_state());
    EXPECT_TRUE(attached);
    EXPECT_TRUE(elsewhere);
    // The next poll runs the callback; the one after drops the task.
    TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(calledOnMain);
    EXPECT_EQ(ThreadTask::kCompleted, task->get_state());
    TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    EXPECT_EQ(0, Listed());
}

TEST_F(ThreadTaskTest, AFinishedTaskWithoutACallbackLeavesTheList)
{
    // Neither work nor callback: the task still reaches finished, and it stays there instead of
    // going on to completed.
    auto* task = ro2ded::New<ThreadTask>(nullptr, nullptr);
    ThreadTaskRunner::get_instance()->AddTask(task);
    EXPECT_TRUE(PollTimersUntil([] { return Listed() == 0; }));
    EXPECT_EQ(ThreadTask::kFinished, task->get_state());
}

TEST_F(ThreadTaskTest, TasksAddedAfterTheTimerServiceWasMadeAnewAreStillPolled)
{
    bool called = false;
    // Resets the shared flag for each new task, so the second wait cannot pass on the first task's
    // callback.
    auto finishing = [&called]
    {
        called = false;
        return ro2ded::New<ThreadTask>(nullptr, ThreadTaskCallback::FromLambda([&called] { called = true; }));
    };
    ThreadTaskRunner::get_instance()->AddTask(finishing());
    ASSERT_TRUE(PollTimersUntil([&called] { return called; }));
    // The service's object goes (a script destroyed it); the next one is new.
    DazazEngine::Object::ObjectDestroyImmediate(TimerManager::get_Instance()->get_gameObject());
    // The runner is deliberately kept. With the static cleared, the next use of the service makes
    // a new one, and adding a task must get the runner polled by it; otherwise the wait below runs
    // out.
    TimerManager::instance = nullptr;
    ThreadTaskRunner::get_instance()->AddTask(finishing());
    EXPECT_TRUE(PollTimersUntil([&called] { return called; }));
    EXPECT_TRUE(PollTimersUntil([] { return Listed() == 0; }));
}

TEST_F(ThreadTaskTest, AFailingWorkIsLoggedAndItsTaskFinished)
{
    // Set up before the task is added, so a message logged while it runs is caught.
    LogCapture capture;
    bool called = false;
    // The work raises before it could call Finish, so the finish has to come from outside it; the
    // callback still runs.
    auto* task = ro2ded::New<ThreadTask>(
        ThreadTaskWork::FromLambda([](ThreadTask*) { ro2ded::RaiseNotSupportedException("broken work"); }),
        ThreadTaskCallback::FromLambda([&called] { called = true; }));
    ThreadTaskRunner::get_instance()->AddTask(task);
    EXPECT_TRUE(PollTimersUntil([&called] { return called; }));
    EXPECT_TRUE(PollTimersUntil([] { return Listed() == 0; }));
    // Either log type will do, but the sum must be one: a failure logged under both would count
    // two.
    EXPECT_EQ(1, capture.CountMessages("broken work", kLogTypeException) +
                     capture.CountMessages("broken work", kLogTypeError));
}
} // namespace texture_utils_and_thread_task_tests
