// Swipe recognition from press and drag notifications, and the process list.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "game/Utilities/ProcessNames.h"
#include "game/Utilities/SwipeGesture.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "tests/support/ScriptedClock.h"

namespace swipe_gesture_tests
{
using DazazEngine::Vector2;

// Plays presses and drags into a SwipeGesture while a scripted clock decides how much time passes
// between them. The callback set by Swipe appends to m_Reported, which the tests read after the
// release. Since that vector belongs to the fixture, a test that plays several gestures must clear
// it or count on from the earlier reports.
class SwipeGestureTest : public UtilityWorldTest
{
protected:
    // The real-time clock is the time manager's.
    void SetUp() override
    {
        // The world comes first and the time manager second; TearDown undoes them in the reverse
        // order.
        UtilityWorldTest::SetUp();
        m_Time = StartTimeManager();
    }
    void TearDown() override
    {
        StopTimeManager(m_Time);
        UtilityWorldTest::TearDown();
    }
    // The default of 15 lets all four directions through; the table below also tries 4, which
    // refuses a right swipe, and 0, which refuses it as well.
    SwipeGesture* Swipe(int32_t allowed = 15)
    {
        SwipeGesture* s = AddTo<SwipeGesture>("swipe");
        s->allowedDirections = allowed;
        s->onSwipe = SwipeGesture::SwipeCallback::FromLambda([this](SwipeDirection d) { m_Reported.push_back(d); });
        return s;
    }
    // A press, drags a tenth of a second apart, and the release.
    void Gesture(SwipeGesture* s, std::initializer_list<Vector2> drags)
    {
        s->OnPress(true);
        for (Vector2 d : drags)
        {
            // Time passes before the drag is delivered, so even the first drag has 0.1 s behind it
            // and a speed can be worked out.
            ScriptedClock::Advance(0.1);
            s->OnDrag(d);
        }
        s->OnPress(false);
    }

    // Built with the fixture, before SetUp runs, so the time manager starts on scripted time.
    ScriptedClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
    std::vector<SwipeDirection> m_Reported;
};

TEST_F(SwipeGestureTest, AStraightFastDragReportsItsDirectionOnRelease)
{
    // The first case has cosine 10 / sqrt(101), about 0.995. In "right then up" each drag is
    // straight but the two disagree, so nothing is reported. "Too slow" travels 1.4 in 0.3 s,
    // about 4.7 a second, under the minimum of 5 set below.
    struct Case
    {
        const char* name;
        std::vector<Vector2> drags;
        int32_t allowed;
        SwipeDirection reported;
    } cases[] = {
        {"right, cosine about 0.995", {{10.0f, 1.0f}}, 15, SwipeDirection::Right},
        {"left", {{-10.0f, 0.0f}}, 15, SwipeDirection::Left},
        {"up twice", {{0.0f, 10.0f}, {1.0f, 10.0f}}, 15, SwipeDirection::Up},
        {"down", {{0.0f, -10.0f}}, 15, SwipeDirection::Down},
        {"diagonal, cosine 0.707", {{10.0f, 10.0f}}, 15, SwipeDirection::None},
        {"right then up", {{10.0f, 0.0f}, {0.0f, 10.0f}}, 15, SwipeDirection::None},
        {"nothing allowed", {{10.0f, 0.0f}}, 0, SwipeDirection::None},
        {"only up allowed", {{10.0f, 0.0f}}, 4, SwipeDirection::None},
        {"short steps ignored", {{0.05f, 0.0f}, {1.05f, 0.0f}}, 15, SwipeDirection::Right},
        {"too slow", {{0.1f, 0.0f}, {0.1f, 0.0f}, {1.2f, 0.0f}}, 15, SwipeDirection::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Reported.clear();
        SwipeGesture* s = Swipe(c.allowed);
        // Set here so that the speeds in the table do not depend on the component's default.
        s->minSpeed = 5.0f;
        s->OnPress(true);
        for (Vector2 d : c.drags)
        {
            ScriptedClock::Advance(0.1);
            s->OnDrag(d);
        }
        s->OnPress(false);
        // A refused swipe means no call at all, not a call with None.
        if (c.reported == SwipeDirection::None)
            EXPECT_TRUE(m_Reported.empty());
        else
        {
            ASSERT_EQ(1u, m_Reported.size());
            EXPECT_EQ(c.reported, m_Reported[0]);
        }
    }
}

TEST_F(SwipeGestureTest, ACancelledSwipeIsOffUntilTheNextPress)
{
    SwipeGesture* s = Swipe();
    s->OnPress(true);
    ScriptedClock::Advance(0.1);
    // Equal parts give a cosine of 0.707 to either axis, so the swipe is cancelled during the drag
    // and not first at the release.
    s->OnDrag(Vector2{10.0f, 10.0f});
    EXPECT_TRUE(s->cancelled);
    // A straight drag later in the same press does not revive the swipe.
    s->OnDrag(Vector2{10.0f, 0.0f});
    s->OnPress(false);
    EXPECT_TRUE(m_Reported.empty());
    // The release clears the flag, and the next gesture is reported again.
    EXPECT_FALSE(s->cancelled);
    Gesture(s, {Vector2{10.0f, 0.0f}});
    ASSERT_EQ(1u, m_Reported.size());
    // Without a callback or target nothing is reported and nothing fails.
    s->ClearSwipeCallback();
    Gesture(s, {Vector2{10.0f, 0.0f}});
    // Still the one report from the gesture before the callback was cleared.
    EXPECT_EQ(1u, m_Reported.size());
}

TEST_F(SwipeGestureTest, TheProcessListIsEmptyOnThisPlatform)
{
    System::ArrayOf<System::String*>* names = ProcessNames::GetRunningProcessNames();
    // Callers get an empty array, not null.
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(0, names->get_Length());
}
} // namespace swipe_gesture_tests
