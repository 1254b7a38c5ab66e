/*
 * Feeds made-up touches into iPhoneInput and checks what it publishes for each frame. Events enter
 * through ProcessTouchEvent, UpdateTouches closes the frame, and GetTouch then reads the published
 * touches by index. That state is static and shared by all tests, so the fixture resets it before
 * and after each one. Phases are plain numbers throughout: 0 began, 1 moved, 2 stationary, 3
 * ended, 4 canceled.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/UIView.h"
#include "platform/ios/iPhoneInput.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TouchFeed.h"

namespace
{
CGSize ScreenOf750x1334()
{
    // Twice the 375 by 667 views used below in both directions, so one view point becomes two
    // pixels.
    return CGSize{750, 1334};
}

class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset goes first so that it cannot drop the size source set after it.
        iPhoneInput::Reset();
        iPhoneInput::SetScreenPixelSizeSource(&ScreenOf750x1334);
        iPhoneInput::ResetInputState();
    }
    void TearDown() override { iPhoneInput::Reset(); }

    struct Published
    {
        int fingerId, phase;
        float deltaX, deltaY;
    };
    static std::vector<Published> Snapshot()
    {
        std::vector<Published> all;
        iPhoneTouchValue t;
        // GetTouch returns false past the last published touch, which ends the loop. The index is
        // a place in the published list, not a finger id: once slot 1 is free, index 1 can hold
        // fingerId 2.
        for (int i = 0; iPhoneInput::GetTouch(i, t); ++i)
            all.push_back({t.fingerId, t.phase, t.deltaX, t.deltaY});
        return all;
    }
};

// One frame's events: which finger (index into the case's fingers) and the
// system phase; "all" holds every finger not yet lifted.
struct Event
{
    int finger, phase;
};
struct FrameScript
{
    std::vector<Event> events;
    // The id is the slot the touch took, not the finger's index in the case: in the reuse case
    // finger 3 is published as fingerId 1.
    std::vector<std::pair<int, int>> published; // fingerId, phase after the frame's update
};
struct TouchCase
{
    const char* name;
    int fingers;
    std::vector<FrameScript> frames;
};

TEST_F(TouchInputTest, FramesPublishPhasesAndSlotsAsFed)
{
    // Each frame reads {events, published}, so {{}, {{0, 3}}} is a frame without events that still
    // publishes slot 0 as ended. The last two cases differ in when finger 3 begins: a frame after
    // finger 1 lifts, slot 1 is free and gets reused; in the same frame slot 1 still has its ended
    // phase to publish, so finger 3 takes slot 3.
    const std::vector<TouchCase> cases = {
        {"began and ended in one frame: began, then ended, then free",
         1,
         {{{{0, 0}, {0, 3}}, {{0, 0}}}, {{}, {{0, 3}}}, {{}, {}}}},
        {"an unmoved finger is stationary", 1, {{{{0, 0}}, {{0, 0}}}, {{}, {{0, 2}}}}},
        {"moved then stationary stays moved", 1, {{{{0, 0}}, {{0, 0}}}, {{{0, 1}, {0, 2}}, {{0, 1}}}}},
        {"stationary then moved is moved", 1, {{{{0, 0}}, {{0, 0}}}, {{{0, 2}, {0, 1}}, {{0, 1}}}}},
        {"a lifted slot is reused by the next new touch",
         4,
         {{{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
          {{{1, 3}}, {{0, 2}, {1, 3}, {2, 2}}},
          {{{3, 0}}, {{0, 2}, {1, 0}, {2, 2}}}}},
        {"a touch beginning in the lift's frame takes the next slot",
         4,
         {{{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
          {{{1, 3}, {3, 0}}, {{0, 2}, {1, 3}, {2, 2}, {3, 0}}},
          {{}, {{0, 2}, {2, 2}, {3, 2}}}}},
    };
    for (const TouchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        iPhoneInput::ResetInputState();
        std::vector<touch_feed::Finger> fingers(size_t(c.fingers));
        std::vector<bool> lifted(size_t(c.fingers), false);
        double time = 0.0;
        for (const FrameScript& frame : c.frames)
        {
            for (const Event& e : frame.events)
            {
                touch_feed::Finger& f = fingers[size_t(e.finger)];
                // Each event is 10 ms later than the one before, and a finger keeps its position
                // even when its phase says moved.
                const UITouchRef& t = f.At(e.phase, 10.0 * e.finger, 20.0, time += 0.01);
                // The set is built before the finger is marked as lifted, so its own ended event
                // still contains it and later events do not. An unended finger must stay in the
                // set, because a touch that is missing from it gets canceled.
                UITouchSet all;
                for (size_t i = 0; i < fingers.size(); ++i)
                    if (!lifted[i])
                        all.push_back(fingers[i].touch());
                iPhoneInput::ProcessTouchEvent({t}, all);
                if (e.phase == 3)
                    lifted[size_t(e.finger)] = true;
            }
            iPhoneInput::UpdateTouches();
            const std::vector<Published> got = Snapshot();
            // The sizes must match before going on, since the loop below indexes both lists with
            // the same i.
            ASSERT_EQ(got.size(), frame.published.size());
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(got[i].fingerId, frame.published[i].first) << i;
                EXPECT_EQ(got[i].phase, frame.published[i].second) << i;
                // Stationary and ended touches must report no horizontal movement.
                if (got[i].phase == 2 || got[i].phase == 3)
                {
                    EXPECT_EQ(got[i].deltaX, 0.0f) << i;
                }
            }
        }
    }
}

TEST_F(TouchInputTest, TheTouchBeyondAllSlotsIsRefusedWithAnError)
{
    LogCapture log;
    // One finger more than the 128 slots, so exactly one is refused and exactly one error is
    // logged. Valid indexes then run from 0 to 127.
    std::vector<touch_feed::Finger> fingers(129);
    UITouchSet changed;
    for (touch_feed::Finger& f : fingers)
        changed.push_back(f.At(0, 1, 1));
    iPhoneInput::ProcessTouchEvent(changed, changed);
    iPhoneInput::UpdateTouches();
    EXPECT_EQ(log.CountMessages("Out of free touches!", kLogTypeError), 1);
    EXPECT_EQ(iPhoneInput::GetTouchCount(), 128);
    iPhoneTouchValue t;
    EXPECT_FALSE(iPhoneInput::GetTouch(128, t));
}

TEST_F(TouchInputTest, PositionsArePixelsFromTheBottomLeftAndPressureNeedsForceTouch)
{
    UIView view(CGRectMake(0, 0, 375, 667));
    touch_feed::Finger finger(&view);
    finger.touch()->force = 0.5;
    finger.touch()->maximumPossibleForce = 2.0;
    iPhoneInput::ProcessTouchEvent({finger.At(0, 100, 600, 1.0)}, {finger.touch()});
    iPhoneInput::UpdateTouches();
    iPhoneTouchValue t;
    ASSERT_TRUE(iPhoneInput::GetTouch(0, t));
    // x doubles from 100 points to 200 pixels. y is measured from the bottom: 1334 * (1 - 600 /
    // 667) = 134. The raw position stays in the view's points.
    EXPECT_FLOAT_EQ(t.positionX, 200.0f);
    EXPECT_FLOAT_EQ(t.positionY, float(1334.0 * (1.0 - 600.0 / 667.0)));
    EXPECT_FLOAT_EQ(t.rawPositionX, 100.0f);
    // Until force touch is declared available, pressure reads 1 of 1, although the touch carries
    // 0.5 of 2.
    EXPECT_EQ(t.pressure, 1.0f);
    EXPECT_EQ(t.maximumPossiblePressure, 1.0f);

    iPhoneInput::SetForceTouchAvailable(true);
    iPhoneInput::ProcessTouchEvent({finger.At(1, 110, 600, 1.5)}, {finger.touch()});
    iPhoneInput::UpdateTouches();
    ASSERT_TRUE(iPhoneInput::GetTouch(0, t));
    EXPECT_EQ(t.phase, 1);
    // The 10 points from 100 to 110 make 20 pixels, and the time runs from 1.0 to 1.5.
    EXPECT_FLOAT_EQ(t.deltaX, 20.0f);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.5f);
    EXPECT_EQ(t.pressure, 0.5f);
    EXPECT_EQ(t.maximumPossiblePressure, 2.0f);
}

// Below 9.0 a slot keeps the touch type it last held, and below 8.0 its
// radius: a reset leaves none to keep, so the next process starts afresh.
TEST_F(TouchInputTest, ResetForgetsWhatTheSlotsLastHeld)
{
    UIView view(CGRectMake(0, 0, 375, 667));
    // Each call uses a new finger with the same type and radius, so a difference between the two
    // results comes from the slot and the version flags, not from the touch.
    const auto touchOnce = [&view]
    {
        touch_feed::Finger finger(&view);
        finger.touch()->type = UITouch::kIndirect;
        finger.touch()->majorRadius = 12.0;
        iPhoneInput::ProcessTouchEvent({finger.At(0, 100, 600)}, {finger.touch()});
        iPhoneInput::UpdateTouches();
        iPhoneTouchValue t;
        EXPECT_TRUE(iPhoneInput::GetTouch(0, t));
        return t;
    };
    const iPhoneTouchValue held = touchOnce();
    EXPECT_EQ(int(UITouch::kIndirect), held.type);
    EXPECT_FLOAT_EQ(12.0f, held.radius);

    iPhoneInput::Reset();
    iPhoneInput::SetScreenPixelSizeSource(&ScreenOf750x1334);
    iPhoneInput::ResetInputState();
    // With these flags off, the type and radius of the touch are not taken over and the slot's own
    // values show. Had the reset kept them, kIndirect and 12 would appear below instead of kDirect
    // and 0.
    iPhoneInput::SetSystemVersionFlags(false, false, false);
    const iPhoneTouchValue fresh = touchOnce();
    EXPECT_EQ(int(UITouch::kDirect), fresh.type);
    EXPECT_FLOAT_EQ(0.0f, fresh.radius);
}

TEST_F(TouchInputTest, IgnoredViewsAndVanishedTouches)
{
    UIView view(CGRectMake(0, 0, 375, 667));
    touch_feed::Finger finger(&view), other;
    // Policy 0 drops the view's touches, so the began event takes no slot.
    iPhoneInput::SetViewTouchProcessing(&view, 0);
    iPhoneInput::ProcessTouchEvent({finger.At(0, 5, 5)}, {finger.touch()});
    iPhoneInput::UpdateTouches();
    EXPECT_EQ(iPhoneInput::GetTouchCount(), 0);

    // Registered again with another policy, the view reports normally.
    iPhoneInput::SetViewTouchProcessing(&view, 2);
    // A move is enough to take a slot: this finger's began was dropped above, yet it is counted
    // and becomes index 0.
    iPhoneInput::ProcessTouchEvent({finger.At(1, 6, 5)}, {finger.touch(), other.touch()});
    iPhoneInput::ProcessTouchEvent({other.At(0, 7, 7)}, {finger.touch(), other.touch()});
    iPhoneInput::UpdateTouches();
    ASSERT_EQ(iPhoneInput::GetTouchCount(), 2);
    EXPECT_EQ(iPhoneInput::CountMouseSimulatingTouches(), 2);

    // A touch missing from an event's touches without ending is canceled.
    iPhoneInput::ProcessTouchEvent({other.At(1, 8, 8)}, {other.touch()});
    iPhoneInput::UpdateTouches();
    iPhoneTouchValue t;
    ASSERT_TRUE(iPhoneInput::GetTouch(0, t));
    EXPECT_EQ(t.phase, 4);
    // The canceled touch is still published in this frame but no longer counts as simulating the
    // mouse. The next update frees its slot.
    EXPECT_EQ(iPhoneInput::CountMouseSimulatingTouches(), 1);
    iPhoneInput::UpdateTouches();
    EXPECT_EQ(iPhoneInput::GetTouchCount(), 1);
}

// A view registered for game-view coordinates reports its touches where they
// lie in the game view; any other view in its own coordinates.
TEST_F(TouchInputTest, GameViewCoordinateViewsReportInTheGameViewsCoordinates)
{
    UIView game(CGRectMake(0, 0, 375, 667));
    // The panel's origin is added for policy 1: a touch at 10, 10 lies at 40 + 10, 100 + 10 in the
    // game view. Policy 2 leaves it at 10, 10.
    UIView panel(CGRectMake(40, 100, 200, 200));
    game.addSubview(&panel);
    iPhoneInput::SetGameView(&game);
    const struct
    {
        int policy;
        float rawX, rawY;
    } cases[] = {{1, 50, 110}, {2, 10, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.policy);
        iPhoneInput::SetViewTouchProcessing(&panel, c.policy);
        touch_feed::Finger finger(&panel);
        iPhoneInput::ProcessTouchEvent({finger.At(0, 10, 10)}, {finger.touch()});
        iPhoneInput::UpdateTouches();
        iPhoneTouchValue t;
        ASSERT_TRUE(iPhoneInput::GetTouch(0, t));
        EXPECT_FLOAT_EQ(c.rawX, t.rawPositionX);
        EXPECT_FLOAT_EQ(c.rawY, t.rawPositionY);
        // Lifting takes two updates: the first publishes the ended phase, the second frees the
        // slot, so the next case's finger is at index 0 again.
        iPhoneInput::ProcessTouchEvent({finger.At(3, 10, 10)}, {finger.touch()});
        iPhoneInput::UpdateTouches();
        iPhoneInput::UpdateTouches();
    }
    // The view is a local while the input state is static, so the pointer must be cleared before
    // the view goes.
    iPhoneInput::SetGameView(nullptr);
}

// Multi-touch is the game view's own flag; one asked for before the view
// exists is handed to it.
TEST_F(TouchInputTest, MultiTouchIsTheGameViewsFlag)
{
    iPhoneInput::SetMultiTouchEnabled(true);
    EXPECT_TRUE(iPhoneInput::IsMultiTouchEnabled());
    UIView view(CGRectMake(0, 0, 375, 667));
    // Switched off first, so that the flag can only be on below if SetGameView handed the earlier
    // request over.
    view.setMultipleTouchEnabled(false);
    iPhoneInput::SetGameView(&view);
    EXPECT_TRUE(view.isMultipleTouchEnabled());

    view.setMultipleTouchEnabled(false);
    // The answer comes from the view's flag, not from the request remembered earlier.
    EXPECT_FALSE(iPhoneInput::IsMultiTouchEnabled());
    iPhoneInput::SetMultiTouchEnabled(true);
    EXPECT_TRUE(view.isMultipleTouchEnabled());
    iPhoneInput::ForgetView(&view);

    // Nothing asked: a new game view keeps its own flag.
    iPhoneInput::Reset();
    UIView other(CGRectMake(0, 0, 375, 667));
    other.setMultipleTouchEnabled(true);
    iPhoneInput::SetGameView(&other);
    EXPECT_TRUE(iPhoneInput::IsMultiTouchEnabled());
    iPhoneInput::ForgetView(&other);
}

// The command line's fingers go through the feed view's touch entry points.
class RecordingView : public UIView
{
public:
    RecordingView() : UIView(CGRectMake(0, 0, 375, 667)) {}
    void touchesBegan(const UITouchSet& t, const UITouchSet& all) override { Note("began", t, all); }
    void touchesMoved(const UITouchSet& t, const UITouchSet& all) override { Note("moved", t, all); }
    void touchesEnded(const UITouchSet& t, const UITouchSet& all) override { Note("ended", t, all); }
    std::vector<std::string> calls;

private:
    // Records the entry point's name and then passes the touches on unchanged. Without that second
    // step the feed would reach the view but GetTouch would publish nothing.
    void Note(const char* what, const UITouchSet& t, const UITouchSet& all)
    {
        calls.push_back(what);
        iPhoneInput::ProcessTouchEvent(t, all);
    }
};

TEST_F(TouchInputTest, ScheduledFeedTouchesReachTheFeedView)
{
    RecordingView view;
    iPhoneInput::SetTouchFeedView(&view);
    // Each entry is x, y, phase and frame, with the position in pixels from the bottom left:
    // 375,75,2,3 keeps the finger stationary in frame 3.
    const char* argv[] = {"player", "-touch", "375,75,0,2;375,75,2,3;375,75,3,4"};
    InitCommandLine(3, argv);
    iPhoneInput::ApplyCommandLineFeed();
    std::vector<std::pair<int, int>> seen; // phase, fingerId per frame
    // Frame 5 lies one past the last entry; by then the slot is free, so only three frames are
    // recorded.
    for (int frame = 2; frame <= 5; ++frame)
    {
        iPhoneInput::FeedScheduledTouches(frame);
        iPhoneInput::UpdateTouches();
        iPhoneTouchValue t;
        if (iPhoneInput::GetTouch(0, t))
        {
            seen.emplace_back(t.phase, t.fingerId);
            EXPECT_FLOAT_EQ(t.positionX, 375.0f);
            EXPECT_FLOAT_EQ(t.positionY, 75.0f);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {3, 0}}));
    // The stationary phase arrives through touchesMoved.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"began", "moved", "ended"}));
    // The command line outlasts the test, so it is replaced by one without -touch.
    const char* none[] = {"player"};
    InitCommandLine(1, none);
}
} // namespace
