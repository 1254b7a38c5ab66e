// The tweener base on a scripted clock: direction, repeat styles, easing,
// the finish lists and the zero-length pass; and the tween components, each
// moving its property on a real widget, camera or transform.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Light.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/UIToolkit/TweenAlpha.h"
#include "plugins/UIToolkit/TweenColor.h"
#include "plugins/UIToolkit/TweenFieldOfView.h"
#include "plugins/UIToolkit/TweenFill.h"
#include "plugins/UIToolkit/TweenHeight.h"
#include "plugins/UIToolkit/TweenOrthographicSize.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/TweenRotation.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/TweenTransform.h"
#include "plugins/UIToolkit/TweenVolume.h"
#include "plugins/UIToolkit/TweenWidth.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UITweener.h"
#include "plugins/UIToolkit/tests/FakeComponentNatives.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "tests/support/LogCapture.h"

namespace ui_tweener_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

// What each sample was handed.
std::vector<std::pair<float, bool>>& Samples()
{
    // The list is a function-local static, so it outlives each test; SetUp has to empty it or one
    // test would see the samples of the one before.
    static std::vector<std::pair<float, bool>> samples;
    return samples;
}

// A tweener with no property of its own. Overriding the update slot sends the eased factor and the
// finish flag of each Sample into Samples(), so tests can check what a real tween component would
// be handed.
struct RecordingTweener : UITweener
{
    void Record(float f, bool isFinished) { Samples().emplace_back(f, isFinished); }
    static void DefineClass(ro2ded::ClassBuilder<RecordingTweener>& c)
    {
        c.Name("UITweenerTests.dll", "UIToolkitTests", "RecordingTweener")
            .Parent<UITweener>()
            .Override(OnUpdateSlot, &RecordingTweener::Record);
    }
};

RecordingTweener* gNested = nullptr;
void LogFinish()
{
    // UITweener::current is only set while the finish list runs, so the entry reads "finished:1"
    // from inside a notification and would read "finished:0" outside one.
    CallLog().push_back("finished:" + std::to_string(UITweener::current != nullptr));
}
void LogOnce()
{
    CallLog().push_back("once");
}
// Finishes the running tweener again from inside its own notifications.
void FinishAgain()
{
    // Logged before the nested Update, so a list that ran again inside it would put its entries
    // after this one.
    CallLog().push_back("again");
    UITweener* t = UITweener::current;
    // Factor 1, an enabled tweener and a rate of 1000 put the tweener back at its forward end, so
    // the nested Update reaches the finishing branch while the outer finish is still notifying.
    t->set_tweenFactor(1.0f);
    t->set_enabled(true);
    t->storedAmountPerDelta = 1000.0f;
    t->Update();
}

class TweenerTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitClockTest::SetUpTestSuite();
        // The assembly has to be registered before it is opened, because the callback given here
        // is what defines RecordingTweener. Add<RecordingTweener> in MakeTweener depends on that
        // definition.
        ro2ded::RegisterAssembly("UITweenerTests.dll", [] { ro2ded::DefineClasses<RecordingTweener>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UITweenerTests.dll"));
        fake_component_natives::RegisterFakeComponentNatives();
    }
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        Samples().clear();
        fake_component_natives::Feed().Clear();
    }
    RecordingTweener* MakeTweener(float duration = 1.0f)
    {
        RecordingTweener* t = Add<RecordingTweener>(MakeObject("tweener"));
        // The duration is set after the component exists, so these tests rely on
        // get_amountPerDelta following the field rather than on a rate worked out at creation.
        t->duration = duration;
        return t;
    }
};

TEST_F(TweenerTest, ANewTweenerTakesOneSecondOnRealTimeOverAnIdentityCurve)
{
    RecordingTweener* t = MakeTweener();
    EXPECT_FLOAT_EQ(1.0f, t->duration);
    EXPECT_TRUE(t->ignoreTimeScale);
    EXPECT_EQ(UITweener::Style::Once, t->style);
    ASSERT_NE(nullptr, t->animationCurve);
    EXPECT_FLOAT_EQ(0.0f, t->animationCurve->Evaluate(0.0f));
    EXPECT_FLOAT_EQ(1.0f, t->animationCurve->Evaluate(1.0f));
    // The rate is 1 divided by the duration, in factor per second, so one second gives 1 here and
    // a two-second tween gives 0.5.
    EXPECT_FLOAT_EQ(1.0f, t->get_amountPerDelta());
    EXPECT_EQ(UITweener::Direction::Forward, t->get_direction());
}

TEST_F(TweenerTest, AReversePlayFromTheStartSamplesZeroThenFinishesThereOnTheNextFrame)
{
    RecordingTweener* t = MakeTweener();
    // Disabled first, so the enabled state checked after PlayReverse can only come from that call.
    t->set_enabled(false);
    t->PlayReverse();
    EXPECT_TRUE(t->get_enabled());
    // With no delay, the play call itself delivers the first sample, without moving the factor
    // from 0. The finish is not reported until a later update carries the factor past the end.
    ASSERT_EQ(1u, Samples().size());
    EXPECT_EQ(std::make_pair(0.0f, false), Samples()[0]);
    EXPECT_EQ(UITweener::Direction::Reverse, t->get_direction());
    // At a rate of 1 this step takes the factor from 0 to -0.1. It is clamped back to 0 and, for a
    // tween that plays once, falling below zero counts as finishing, which also disables it.
    Step(t, 0.1);
    ASSERT_EQ(2u, Samples().size());
    EXPECT_EQ(std::make_pair(0.0f, true), Samples()[1]);
    EXPECT_FALSE(t->get_enabled());
}

TEST_F(TweenerTest, ForwardPlayAdvancesByRealTimeAndWaitsForItsDelay)
{
    RecordingTweener* t = MakeTweener(2.0f);
    t->delay = 0.5f;
    t->PlayForward();
    EXPECT_TRUE(Samples().empty()); // still waiting
    Step(t, 0.25);
    EXPECT_TRUE(Samples().empty());
    Step(t, 0.5); // 0.25 s past the delay at half speed
    ASSERT_EQ(1u, Samples().size());
    // The first sample counts the whole last step: 0.5 s times the rate of 0.5 gives 0.25. The
    // part of that step spent waiting for the delay is not subtracted.
    EXPECT_NEAR(0.25f, Samples()[0].first, 1e-4f);
    // Two more seconds at 0.5 take the factor from 0.25 to 1.25, which is clamped to 1 and
    // finishes the tween.
    Step(t, 2.0);
    EXPECT_EQ(std::make_pair(1.0f, true), Samples().back());
    // Disabling clears the start, so a new play waits for the delay again.
    t->set_enabled(false);
    EXPECT_FALSE(t->started);
}

TEST_F(TweenerTest, RepeatStylesWrapOrBounceTheFactor)
{
    // Both cases step from 0.9 by 0.3 to 1.2. PingPong reflects the excess of 0.2 back from the
    // end, giving 0.8 and a reversed direction; Loop keeps only the fraction, giving 0.2 and the
    // same direction.
    struct Case
    {
        UITweener::Style style;
        float factor, expected;
        UITweener::Direction direction;
    } cases[] = {
        {UITweener::Style::PingPong, 0.9f, 0.8f, UITweener::Direction::Reverse},
        {UITweener::Style::Loop, 0.9f, 0.2f, UITweener::Direction::Forward},
    };
    for (const Case& c : cases)
    {
        RecordingTweener* t = MakeTweener();
        t->style = c.style;
        t->PlayForward();
        // The factor is set after PlayForward, so the play call has already taken the start and
        // the next step counts in full.
        t->set_tweenFactor(c.factor);
        Step(t, 0.3);
        EXPECT_NEAR(c.expected, t->get_tweenFactor(), 1e-4f);
        EXPECT_EQ(c.direction, t->get_direction());
        // A repeating tween passes its end without finishing, so it has to stay enabled, unlike
        // the play-once tweens above.
        EXPECT_TRUE(t->get_enabled());
    }
    // Back and forth below zero turns forward again.
    RecordingTweener* t = MakeTweener();
    t->style = UITweener::Style::PingPong;
    t->PlayReverse();
    t->set_tweenFactor(0.1f);
    // 0.1 minus 0.3 is -0.2, and the reflection at zero makes it 0.2.
    Step(t, 0.3);
    EXPECT_NEAR(0.2f, t->get_tweenFactor(), 1e-4f);
    EXPECT_EQ(UITweener::Direction::Forward, t->get_direction());
}

// The sharpened ease in and out written out step by step.
float SteeperInOut(float x)
{
    const float pi = 3.14159265f;
    // For 0.25 the sine is 1, so v is 0.25 - 0.159 = 0.091. That gives u = -0.818 and w = 0.182,
    // and the result is 0.5 - 0.5 * 0.967, about 0.0165. The inputs 0, 0.5 and 1 map to
    // themselves.
    const float v = x - std::sin(2.0f * pi * x) / (2.0f * pi);
    const float u = 2.0f * v - 1.0f;
    const float w = 1.0f - std::fabs(u);
    // Squaring the distance from the nearer end and restoring the sign of u steepens both halves
    // alike, so the curve stays symmetric about 0.5.
    return (u < 0.0f ? -1.0f : 1.0f) * (1.0f - w * w) * 0.5f + 0.5f;
}

TEST_F(TweenerTest, EasingMethodsShapeTheSampledFactor)
{
    const float pi = 3.14159265f;
    // At 0.5 the plain EaseIn gives 1 - 0.7071 = 0.2929 and the steeper one squares that to
    // 0.0858; EaseOut mirrors them as 0.7071 and 0.9142. BounceOut at 0.8 is one minus the bounce
    // at 0.2, about 0.697. The last case goes in above the range and is clamped to 1.
    struct Case
    {
        UITweener::Method method;
        bool steeper;
        float in, out;
    } cases[] = {
        {UITweener::Method::Linear, false, 0.3f, 0.3f},
        {UITweener::Method::EaseIn, false, 0.5f, 1.0f - std::sin(pi / 4.0f)},
        {UITweener::Method::EaseIn, true, 0.5f, std::pow(1.0f - std::sin(pi / 4.0f), 2.0f)},
        {UITweener::Method::EaseOut, false, 0.5f, std::sin(pi / 4.0f)},
        {UITweener::Method::EaseOut, true, 0.5f, 1.0f - std::pow(1.0f - std::sin(pi / 4.0f), 2.0f)},
        {UITweener::Method::EaseInOut, false, 0.5f, 0.5f},
        {UITweener::Method::EaseInOut, true, 0.25f, SteeperInOut(0.25f)},
        {UITweener::Method::BounceIn, false, 0.5f, 7.5625f * 0.045454f * 0.045454f + 0.75f},
        {UITweener::Method::BounceOut, false, 0.8f, 1.0f - 7.5685f * 0.04f},
        {UITweener::Method::Linear, false, 1.7f, 1.0f},
    };
    RecordingTweener* t = MakeTweener();
    for (const Case& c : cases)
    {
        // One tweener serves all the cases, so the list is emptied before each Sample and index 0
        // is always the current case.
        Samples().clear();
        t->method = c.method;
        t->steeperCurves = c.steeper;
        t->Sample(c.in, false);
        ASSERT_EQ(1u, Samples().size());
        EXPECT_NEAR(c.out, Samples()[0].first, 1e-4f) << int(c.method) << " steeper " << c.steeper;
    }
    EXPECT_FLOAT_EQ(1.0f, UITweener::BounceLogic(1.0f));
    // The piece of the bounce that covers 0.2 uses 7.5685, while the piece at 0.5 uses 7.5625. The
    // two are separate constants: at 0.2 they differ by about 0.00024, more than the 1e-4 allowed
    // in the table above.
    EXPECT_FLOAT_EQ(7.5685f * 0.2f * 0.2f, UITweener::BounceLogic(0.2f));
    EXPECT_FLOAT_EQ(7.5625f * 0.045454f * 0.045454f + 0.75f, UITweener::BounceLogic(0.5f));
}

TEST_F(TweenerTest, AZeroLengthTweenLandsOnTheEndOfItsDirection)
{
    struct Case
    {
        bool forward;
        float landing;
    } cases[] = {{true, 1.0f}, {false, 0.0f}};
    for (const Case& c : cases)
    {
        Samples().clear();
        RecordingTweener* t = MakeTweener(0.0f);
        // Starting midway makes a real landing visible in both directions, since neither 1 nor 0
        // is where the factor already stood.
        t->set_tweenFactor(0.5f);
        t->started = true;
        t->Play(c.forward);
        ASSERT_FALSE(Samples().empty());
        EXPECT_EQ(std::make_pair(c.landing, true), Samples().back()) << "forward " << c.forward;
        EXPECT_FALSE(t->get_enabled());
        // The reverse case expects a positive 1000 as well, so with a zero duration the sign of
        // this rate does not tell the direction.
        EXPECT_FLOAT_EQ(1000.0f, t->get_amountPerDelta());
    }
}

TEST_F(TweenerTest, ToggleAndResetFollowTheFactorAndDirection)
{
    RecordingTweener* t = MakeTweener();
    t->set_enabled(false);
    // A new tweener already points forward and stands at factor 0. Toggle plays it forward from
    // there; simply flipping the direction would have turned it to Reverse.
    t->Toggle();
    EXPECT_TRUE(t->get_enabled());
    EXPECT_EQ(UITweener::Direction::Forward, t->get_direction());
    // Away from zero, Toggle does flip the direction, so the next calls alternate between Reverse
    // and Forward.
    t->set_tweenFactor(0.5f);
    t->Toggle();
    EXPECT_EQ(UITweener::Direction::Reverse, t->get_direction());
    t->Toggle();
    EXPECT_EQ(UITweener::Direction::Forward, t->get_direction());
    // This turns the tweener to Reverse once more, because the beginning of a reverse play is
    // factor 1. ResetToBeginning then samples 1 without reporting a finish and clears the start.
    t->Toggle();
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(1.0f, t->get_tweenFactor());
    EXPECT_EQ(std::make_pair(1.0f, false), Samples().back());
    EXPECT_FALSE(t->started);
}

TEST_F(TweenerTest, FinishListsKeepPersistentEntriesDropOneShotsAndNeverRunTwiceWhenReentered)
{
    RecordingTweener* t = MakeTweener(0.5f);
    t->AddOnFinished(EventDelegate::Callback::Create(&LogFinish));
    // The last argument makes this entry a one-shot, so it runs in the first round and is gone in
    // the second. The two entries added without it stay, which is the count of 2 checked at the
    // end.
    EventDelegate::Add(t->onFinished, EventDelegate::Callback::Create(&LogOnce), true);
    EventDelegate::Add(t->onFinished, EventDelegate::Callback::Create(&FinishAgain));
    for (int round = 0; round < 2; ++round)
    {
        // The first round leaves the factor at the forward end, so the second has to go back to 0
        // before playing. Each round then steps 1 s through a 0.5 s tween, well past the end.
        t->ResetToBeginning();
        t->PlayForward();
        Step(t, 1.0);
    }
    // The re-entered finish only samples: the list ran once per play.
    EXPECT_EQ((std::vector<std::string>{"finished:1", "once", "again", "finished:1", "again"}), CallLog());
    EXPECT_EQ(nullptr, UITweener::current);
    EXPECT_EQ(2, t->onFinished->get_Count());
    // The pending list only holds entries while a finish is being notified; it has to be cleared
    // afterwards so the next finish is not taken for a nested one.
    EXPECT_EQ(nullptr, t->pendingFinished);
}

TEST_F(TweenerTest, BeginReusesTheUngroupedTweenerAndResetsItsTiming)
{
    GameObject* go = MakeObject("tweened");
    TweenScale* grouped = Add<TweenScale>(go);
    // Begin looks for a tween in group 0, so this one is passed over and a second TweenScale is
    // added to the same object.
    grouped->tweenGroup = 3;
    TweenScale* t = UITweener::Begin<TweenScale>(go, 0.5f);
    ASSERT_NE(nullptr, t);
    EXPECT_NE(grouped, t);
    // These three fields are changed to show what the second Begin resets: style and factor go
    // back to their starting values, while the method is kept.
    t->style = UITweener::Style::Loop;
    t->factor = 0.7f;
    t->method = UITweener::Method::EaseIn;
    EXPECT_EQ(t, UITweener::Begin<TweenScale>(go, 0.25f));
    EXPECT_EQ(UITweener::Style::Once, t->style);
    EXPECT_FLOAT_EQ(0.0f, t->factor);
    // The new duration of 0.25 s gives a rate of 1 / 0.25 = 4 in place of the earlier 2.
    EXPECT_FLOAT_EQ(4.0f, t->get_amountPerDelta());
    EXPECT_EQ(UITweener::Method::EaseIn, t->method); // easing stays
    EXPECT_TRUE(t->get_enabled());
}

// What Begin starts from: a group-0 tween is reused and restarted, one only
// in another group gets a new tween beside it; the rate follows the new
// duration (1000 without one), also when an earlier start left a rate.
TEST_F(TweenerTest, BeginRestartsTheGroupZeroTweenAtTheRateOfItsDuration)
{
    struct Case
    {
        int32_t existingGroup; // -1: none
        float firstDuration;   // an earlier start on the reused tween, 0 for none
        float duration;
        bool reused;
        float rate;
    };
    const Case cases[] = {
        {0, 0.0f, 0.5f, true, 2.0f},   {0, 0.0f, 0.0f, true, 1000.0f}, {2, 0.0f, 0.25f, false, 4.0f},
        {-1, 0.0f, 2.0f, false, 0.5f}, {0, 0.5f, 0.0f, true, 1000.0f}, {0, 0.25f, -1.0f, true, 1000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.existingGroup << " " << c.firstDuration << " " << c.duration);
        GameObject* go = MakeObject("tweened");
        TweenScale* existing = nullptr;
        if (c.existingGroup >= 0)
        {
            // The existing tween is given a factor, a style and a start that a fresh one would not
            // have, so the checks below fail if Begin reuses it without resetting it.
            existing = Add<TweenScale>(go);
            existing->tweenGroup = c.existingGroup;
            existing->factor = 0.6f;
            existing->style = UITweener::Style::PingPong;
            existing->started = true;
            if (c.firstDuration > 0.0f)
            {
                // This start leaves a rate of 2 for 0.5 s or 4 for 0.25 s. The following Begin
                // with a duration of 0 or -1 has to replace it with 1000 and not keep the old
                // rate.
                ASSERT_EQ(existing, UITweener::Begin<TweenScale>(go, c.firstDuration));
            }
        }
        TweenScale* t = UITweener::Begin<TweenScale>(go, c.duration);
        ASSERT_NE(nullptr, t);
        // Where there is no existing tween the pointer is null and t is not, so the comparison is
        // false, as the table expects.
        EXPECT_EQ(c.reused, t == existing);
        EXPECT_EQ(0, t->tweenGroup);
        EXPECT_FALSE(t->started);
        EXPECT_FLOAT_EQ(0.0f, t->factor);
        EXPECT_EQ(UITweener::Style::Once, t->style);
        // The stored field is read directly, because the getter adjusts itself to a changed
        // duration and could hide a stale rate left by Begin.
        EXPECT_FLOAT_EQ(c.rate, t->storedAmountPerDelta);
        EXPECT_TRUE(t->get_enabled());
        if (existing != nullptr && !c.reused)
        {
            EXPECT_EQ(c.existingGroup, existing->tweenGroup);
        }
        // The rate then follows the duration however it is set back.
        t->duration = 0.5f;
        EXPECT_FLOAT_EQ(2.0f, std::fabs(t->get_amountPerDelta()));
    }
}

// --- Tween components ------------------------------------------------------------

TEST_F(TweenerTest, AZeroLengthBeginLandsAtOnceWithoutTheFinishCallback)
{
    GameObject* go = MakeObject("sprite");
    UISprite* sprite = Add<UISprite>(go);
    TweenAlpha* alpha = Add<TweenAlpha>(go);
    alpha->AddOnFinished(EventDelegate::Callback::Create(&LogOnce));
    // With a duration of 0, Begin applies the end value and disables the tween before it returns,
    // so no Update is needed. The callback is already in the list at that point, yet it is not
    // run.
    EXPECT_EQ(alpha, TweenAlpha::Begin(go, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, sprite->get_alpha());
    EXPECT_FALSE(alpha->get_enabled());
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(TweenerTest, EachComponentMovesItsPropertyHalfWay)
{
    GameObject* go = MakeObject("widget");
    UISprite* sprite = Add<UISprite>(go);
    // The properties are set before the Begin calls because each Begin takes the current value as
    // its start. For example, the width starts at 40, ends at 60 and reads 50 halfway.
    sprite->set_width(40);
    sprite->set_height(10);
    sprite->set_color(Color{0.0f, 0.0f, 0.0f, 1.0f});
    sprite->fillAmount = 0.0f;
    DazazEngine::Transform* tr = go->get_transform();
    GameObject* camObject = MakeObject("camera");
    DazazEngine::Camera* cam = Add<DazazEngine::Camera>(camObject);
    cam->set_fieldOfView(40.0f);
    cam->set_orthographicSize(2.0f);

    // The colour given to TweenColor carries an alpha of 1, and both it and TweenAlpha work on the
    // same sprite. TweenAlpha comes later in the array, so its 0.5 is the alpha written last.
    UITweener* tweens[] = {
        TweenWidth::Begin(sprite, 1.0f, 60),
        TweenHeight::Begin(sprite, 1.0f, 30),
        TweenColor::Begin(go, 1.0f, Color{1.0f, 0.5f, 0.0f, 1.0f}),
        TweenFill::Begin(go, 1.0f, 1.0f),
        TweenAlpha::Begin(go, 1.0f, 0.0f),
        TweenPosition::Begin(go, 1.0f, Vector3{10.0f, -20.0f, 4.0f}),
        TweenScale::Begin(go, 1.0f, Vector3{3.0f, 3.0f, 1.0f}),
        TweenFieldOfView::Begin(camObject, 1.0f, 60.0f),
        TweenOrthographicSize::Begin(camObject, 1.0f, 4.0f),
    };
    for (UITweener* t : tweens)
    {
        ASSERT_NE(nullptr, t);
        t->Update(); // takes the start time
    }
    // The clock moves once for all the tweens and each is then updated by hand. Advancing it per
    // tween would leave the later ones further along than halfway.
    Advance(0.5);
    for (UITweener* t : tweens)
        t->Update();
    EXPECT_EQ(50, sprite->get_width());
    EXPECT_EQ(20, sprite->get_height());
    const Color c = sprite->get_color();
    EXPECT_NEAR(0.5f, c.r, 1e-4f);
    EXPECT_NEAR(0.25f, c.g, 1e-4f);
    EXPECT_NEAR(0.5f, sprite->fillAmount, 1e-4f);
    EXPECT_NEAR(0.5f, sprite->get_alpha(), 1e-4f);
    const Vector3 p = tr->TransformGetLocalPosition();
    EXPECT_NEAR(5.0f, p.x, 1e-4f);
    EXPECT_NEAR(-10.0f, p.y, 1e-4f);
    EXPECT_NEAR(2.0f, p.z, 1e-4f);
    EXPECT_NEAR(2.0f, tr->TransformGetLocalScale().x, 1e-4f);
    EXPECT_NEAR(50.0f, cam->get_fieldOfView(), 1e-3f);
    EXPECT_NEAR(3.0f, cam->get_orthographicSize(), 1e-4f);
}

// The engine's Reset message takes both ends from the property as it is;
// the end-capture step and the current-value setters (where a tween offers
// them) move between the ends, all reached through the tweens' script
// members, as the editor and scripts call them.
TEST_F(TweenerTest, ResetAndTheCurrentValueStepsMoveBetweenTheEndsTheyCapture)
{
    GameObject* widget = MakeObject("widget");
    UISprite* sprite = Add<UISprite>(widget);
    sprite->set_width(40);
    sprite->set_height(10);
    sprite->set_color(Color{0.5f, 0.25f, 0.75f, 1.0f});
    sprite->fillAmount = 0.5f;
    widget->get_transform()->TransformSetLocalPosition(Vector3{1.0f, 2.0f, 3.0f});
    GameObject* eye = MakeObject("camera");
    DazazEngine::Camera* cam = Add<DazazEngine::Camera>(eye);
    cam->set_fieldOfView(40.0f);
    cam->set_orthographicSize(2.0f);
    GameObject* music = MakeObject("music");
    Add<DazazEngine::AudioSource>(music)->set_volume(0.5f);
    // Several tweens share one widget, but none is updated by the clock here. Only the explicit
    // Sample calls move the properties, so the tweens cannot overwrite each other during a turn.
    UITweener* tweens[] = {Add<TweenAlpha>(widget),         Add<TweenColor>(widget),  Add<TweenFill>(widget),
                           Add<TweenWidth>(widget),         Add<TweenHeight>(widget), Add<TweenPosition>(widget),
                           Add<TweenRotation>(widget),      Add<TweenScale>(widget),  Add<TweenFieldOfView>(eye),
                           Add<TweenOrthographicSize>(eye), Add<TweenVolume>(music)};
    const auto call = [](UITweener* t, const char* name, Ro2DedObject* argument = nullptr)
    {
        // The lookup goes by name and parameter count, 1 for the setters and 0 for the rest. A
        // missing method or a raised exception is reported with the method's name, and a missing
        // one yields null and is not invoked.
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::GetObjectClass(t), name, argument ? 1 : 0);
        EXPECT_NE(nullptr, method) << name;
        Ro2DedObject* args[1] = {argument};
        Ro2DedObject* raised = nullptr;
        Ro2DedObject* result = method ? ro2ded::RuntimeInvoke(method, t, args, &raised) : nullptr;
        EXPECT_EQ(nullptr, raised) << name;
        return result;
    };
    // Values as float lists (whole numbers for the widget sizes).
    const auto floats = [](Ro2DedObject* boxed)
    {
        RuntimeClass* klass = ro2ded::GetObjectClass(boxed);
        std::vector<float> out;
        // The value is walked in steps of four bytes, so this only works for types made up of
        // floats or for a single int32. A Vector3 gives three entries, a Color or a Quaternion
        // four, and a width one.
        for (uint32_t k = 0; k * 4 < klass->valueSize; ++k)
        {
            if (klass == ro2ded::ClassOf<int32_t>())
                out.push_back(float(static_cast<const int32_t*>(ro2ded::ValueData(boxed))[k]));
            else
                out.push_back(static_cast<const float*>(ro2ded::ValueData(boxed))[k]);
        }
        return out;
    };
    const auto expectSame = [&](Ro2DedObject* expected, Ro2DedObject* actual, const std::string& what)
    {
        const std::vector<float> a = floats(expected), b = floats(actual);
        // The assertion returns from the lambda only, not from the test. That is enough to keep
        // the loops below from indexing past the shorter list.
        ASSERT_EQ(a.size(), b.size()) << what;
        // A rotation and its negation are one turn.
        float dot = 0.0f;
        for (size_t k = 0; k < a.size(); ++k)
            dot += a[k] * b[k];
        // For example, (0, 0, 0, 1) and (0, 0, 0, -1) have a dot product of -1, so the second is
        // negated before its elements are compared. Other types are compared as they are.
        const float sign =
            ro2ded::GetObjectClass(expected) == ro2ded::ClassOf<DazazEngine::Quaternion>() && dot < 0 ? -1.0f : 1.0f;
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], sign * b[k], 1e-3f) << what << " element " << k;
    };
    for (UITweener* t : tweens)
    {
        const std::string name = ro2ded::GetObjectClass(t)->name;
        SCOPED_TRACE(name);
        // The start is read here, at each tween's own turn, because the tweens before it have
        // already changed the shared widget or camera. TweenAlpha, for one, leaves the alpha that
        // TweenColor then starts from.
        Ro2DedObject* start = call(t, "get_value");
        ASSERT_NE(nullptr, start);
        call(t, "Reset");
        // Another value, read back as the property keeps it.
        RuntimeClass* klass = ro2ded::GetObjectClass(start);
        std::vector<unsigned char> bytes(klass->valueSize);
        for (uint32_t k = 0; k * 4 < klass->valueSize; ++k)
        {
            if (klass == ro2ded::ClassOf<int32_t>())
            {
                // Integer halving plus 3 turns a width of 40 into 23 and a height of 10 into 8. A
                // start of 5 or 6 would map to itself and the test could not tell the two ends
                // apart.
                const int32_t v = static_cast<const int32_t*>(ro2ded::ValueData(start))[k] / 2 + 3;
                std::memcpy(&bytes[4 * k], &v, 4);
            }
            else
            {
                // A volume of 0.5 becomes 0.35. A start of 0.2 would stay 0.2, so the values above
                // avoid it. An identity rotation becomes (0.1, 0.1, 0.1, 0.6), which is not of
                // unit length, so the later checks use the value read back.
                const float v = static_cast<const float*>(ro2ded::ValueData(start))[k] * 0.5f + 0.1f;
                std::memcpy(&bytes[4 * k], &v, 4);
            }
        }
        call(t, "set_value", ro2ded::Box(klass, bytes.data()));
        Ro2DedObject* moved = call(t, "get_value");
        // Only the end is captured here; the start still holds what Reset took. Sampling 0 and
        // then 1 must therefore give two different values.
        call(t, "SetEndToCurrentValue");
        t->Sample(0.0f, false);
        expectSame(start, call(t, "get_value"), "the start Reset took");
        t->Sample(1.0f, true);
        expectSame(moved, call(t, "get_value"), "the end taken afterwards");
        if (ro2ded::FindMethod(ro2ded::GetObjectClass(t), "SetCurrentValueToStart") != nullptr)
        {
            call(t, "SetCurrentValueToStart");
            expectSame(start, call(t, "get_value"), "back to the start");
            call(t, "SetCurrentValueToEnd");
            expectSame(moved, call(t, "get_value"), "on to the end");
        }
        // Both paths above leave the property at the moved value, so the start captured now equals
        // the end. Sampling 0 must give the moved value and no longer the original one.
        call(t, "SetStartToCurrentValue");
        t->Sample(0.0f, false);
        expectSame(moved, call(t, "get_value"), "the start taken at the end");
    }
}

// The camera tweens and the widget size tweens each share one body; each
// keeps its own script names and default ends, and of the camera tweens only
// the field of view offers the current-value setters.
TEST_F(TweenerTest, SharedBodyTweensKeepTheirOwnNamesAndDefaults)
{
    // The object has neither a camera nor a widget. The test only reads default fields and class
    // metadata, so no tween here needs a target.
    GameObject* go = MakeObject("camera");
    TweenFieldOfView* fov = Add<TweenFieldOfView>(go);
    TweenOrthographicSize* ortho = Add<TweenOrthographicSize>(go);
    TweenWidth* width = Add<TweenWidth>(go);
    TweenHeight* height = Add<TweenHeight>(go);
    struct Case
    {
        RuntimeClass* klass;
        float from, to, start;
        const char* own;
        const char* other;
        bool setsCurrentValue;
        const char* cached;
    } cases[] = {
        {ro2ded::ClassOf<TweenFieldOfView>(), fov->from, fov->to, 45.0f, "fov", "orthoSize", true, "get_cachedCamera"},
        {ro2ded::ClassOf<TweenOrthographicSize>(), ortho->from, ortho->to, 1.0f, "orthoSize", "fov", false,
         "get_cachedCamera"},
        {ro2ded::ClassOf<TweenWidth>(), float(width->from), float(width->to), 100.0f, "width", "height", true,
         "get_cachedWidget"},
        {ro2ded::ClassOf<TweenHeight>(), float(height->from), float(height->to), 100.0f, "height", "width", true,
         "get_cachedWidget"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.own);
        EXPECT_EQ(c.start, c.from);
        EXPECT_EQ(c.start, c.to);
        for (const char* prefix : {"get_", "set_"})
        {
            EXPECT_NE(nullptr, ro2ded::GetClassMethod(c.klass, (std::string(prefix) + c.own).c_str()));
            // The shared body must not leak the sibling's name: the field of view tween has
            // get_fov and set_fov, but neither get_orthoSize nor set_orthoSize.
            EXPECT_EQ(nullptr, ro2ded::FindMethod(c.klass, (std::string(prefix) + c.other).c_str()));
        }
        for (const char* name : {"SetCurrentValueToStart", "SetCurrentValueToEnd"})
            EXPECT_EQ(c.setsCurrentValue, ro2ded::FindMethod(c.klass, name) != nullptr) << name;
        for (const char* name : {"get_value", "set_value", c.cached, "Begin"})
            EXPECT_NE(nullptr, ro2ded::GetClassMethod(c.klass, name)) << name;
    }
}

TEST_F(TweenerTest, WholeUnitSizesRoundHalvesToEven)
{
    GameObject* go = MakeObject("widget");
    UISprite* sprite = Add<UISprite>(go);
    sprite->set_height(10);
    TweenHeight* t = TweenHeight::Begin(sprite, 1.0f, 11);
    // From 10 to 11 the halfway value is 10.5, which rounds to the even 10; rounding halves up
    // would give 11. The values 10.75 and 10.25 show ordinary rounding on either side.
    struct Case
    {
        float factor;
        int32_t height;
    } cases[] = {{0.5f, 10}, {0.75f, 11}, {0.25f, 10}};
    for (const Case& c : cases)
    {
        t->Sample(c.factor, false);
        EXPECT_EQ(c.height, sprite->get_height()) << c.factor;
    }
}

TEST_F(TweenerTest, RotationTurnsAngleByAngleUnlessSlerpIsAsked)
{
    // From 350 to 10 degrees, mixing the angle itself passes through (350 + 10) / 2 = 180. Slerp
    // takes the short way across zero and is at 0 halfway.
    struct Case
    {
        bool slerp;
        float y;
    } cases[] = {{false, 180.0f}, {true, 0.0f}};
    for (const Case& c : cases)
    {
        GameObject* go = MakeObject("turning");
        TweenRotation* t = Add<TweenRotation>(go);
        t->from = Vector3{0.0f, 350.0f, 0.0f};
        t->to = Vector3{0.0f, 10.0f, 0.0f};
        t->useSlerp = c.slerp;
        t->Sample(0.5f, false);
        const Vector3 e = go->get_transform()->TransformGetLocalRotation().QuaternionGetEulerAngles();
        // The angle is brought into 0 to 360 and then folded around zero. A reading of 359.999
        // thus counts as 0.001 and still matches the 0 expected for slerp.
        const float y = std::fmod(e.y + 360.0f, 360.0f);
        EXPECT_NEAR(c.y, std::fabs(y > 180.0f ? y - 360.0f : y), 1e-2f) << "slerp " << c.slerp;
    }
}

TEST_F(TweenerTest, TransformTweenStartsWhereTheObjectStoodAndReparentsOnlyWhenFinished)
{
    GameObject* go = MakeObject("mover");
    go->get_transform()->TransformSetPosition(Vector3{2.0f, 0.0f, 0.0f});
    GameObject* target = MakeObject("target");
    target->get_transform()->TransformSetPosition(Vector3{10.0f, 0.0f, 0.0f});
    TweenTransform* t = TweenTransform::Begin(go, 1.0f, target->get_transform());
    t->reparentOnFinish = true;
    t->Sample(0.0f, false);
    go->get_transform()->TransformSetPosition(Vector3{100.0f, 0.0f, 0.0f}); // moved afterwards
    t->Sample(0.5f, false);
    // Halfway between the remembered 2 and the target's 10 is 6. Had the tween read the object's
    // position again after the move to 100, the result would be 55.
    EXPECT_NEAR(6.0f, go->get_transform()->TransformGetPosition().x, 1e-4f);
    EXPECT_EQ(nullptr, go->get_transform()->TransformGetParent());
    // Reparenting needs both the flag and a sample marked as finished; the sample at 0.5 above
    // leaves the object without a parent.
    t->Sample(1.0f, true);
    EXPECT_EQ(target->get_transform(), go->get_transform()->TransformGetParent());
}

TEST_F(TweenerTest, PositionInWorldSpaceWritesTheWorldPosition)
{
    GameObject* parent = MakeObject("parent");
    parent->get_transform()->TransformSetPosition(Vector3{100.0f, 0.0f, 0.0f});
    GameObject* go = MakeObject("child", parent);
    // The zero duration makes the move land inside Begin. The world x is 10, so below a parent at
    // 100 the local x must be -90; writing 10 as a local position would put the child at 110.
    TweenPosition* t = TweenPosition::Begin(go, 0.0f, Vector3{10.0f, 0.0f, 0.0f}, true);
    EXPECT_TRUE(t->useWorldSpace);
    EXPECT_NEAR(10.0f, go->get_transform()->TransformGetPosition().x, 1e-3f);
    EXPECT_NEAR(-90.0f, go->get_transform()->TransformGetLocalPosition().x, 1e-3f);
}
} // namespace ui_tweener_tests

namespace ui_tweener_tests
{
TEST_F(TweenerTest, AColourTweenOnALightSwitchesItOffAtBlackAndOnAgainAboveIt)
{
    GameObject* go = MakeObject("lamp");
    auto* light = Add<DazazEngine::Light>(go);
    ASSERT_NE(nullptr, light);
    // The order matters: the dark cases switch the light off and the brighter ones have to bring
    // it back. The two faint colours lie on either side of the cutoff, with channels summing to
    // 0.010 for off and 0.012 for on.
    struct Case
    {
        Color colour;
        bool lit;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, false},
        {{0.004f, 0.003f, 0.003f, 1.0f}, false},
        {{0.5f, 0.25f, 0.0f, 1.0f}, true},
        {{0.006f, 0.003f, 0.003f, 1.0f}, true},
    };
    for (const Case& c : cases)
    {
        TweenColor* t = TweenColor::Begin(go, 0.0f, c.colour);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(c.lit, light->get_enabled()) << c.colour.r;
        // The colour is written even when the light is switched off, so a faint colour is kept and
        // not replaced by black.
        EXPECT_NEAR(c.colour.r, light->get_color().r, 1e-6f);
        EXPECT_NEAR(c.colour.r, t->get_value().r, 1e-6f);
    }
}

TEST_F(TweenerTest, AVolumeTweenStartsItsSourceOnlyTowardsAnAudibleVolume)
{
    GameObject* go = MakeObject("music");
    auto* source = Add<DazazEngine::AudioSource>(go);
    ASSERT_NE(nullptr, source);
    source->set_volume(0.2f);
    // The source starts disabled and unplayed, so both the enabled state and the play count show
    // whether Begin started it.
    source->set_enabled(false);
    TweenVolume* silent = TweenVolume::Begin(go, 1.0f, 0.0f);
    ASSERT_NE(nullptr, silent);
    EXPECT_FLOAT_EQ(0.2f, silent->from);
    EXPECT_EQ(0, fake_component_natives::SourceOf(source).plays);
    EXPECT_FALSE(source->get_enabled());

    // The second Begin reuses the same tween and takes the current volume of 0.2 as its start
    // again. Its audible target of 0.5 is what enables the source and plays it once.
    TweenVolume* up = TweenVolume::Begin(go, 1.0f, 0.5f);
    EXPECT_EQ(silent, up);
    EXPECT_EQ(1, fake_component_natives::SourceOf(source).plays);
    EXPECT_TRUE(source->get_enabled());
    up->Sample(0.5f, false);
    // Halfway from 0.2 to 0.5 is 0.35.
    EXPECT_FLOAT_EQ(0.35f, source->get_volume());
    // Towards silence the source switches off once inaudible.
    up->from = 0.5f;
    up->to = 0.0f;
    up->Sample(1.0f, true);
    EXPECT_FALSE(source->get_enabled());
}

TEST_F(TweenerTest, AVolumeTweenWithoutASourceLogsAndStops)
{
    TweenVolume* t = Add<TweenVolume>(MakeObject("mute"));
    // The capture has to be in place before get_value, because that first read is what finds the
    // source missing. It then returns 0, disables the tween and logs a single error.
    LogCapture log;
    EXPECT_EQ(0.0f, t->get_value());
    EXPECT_FALSE(t->get_enabled());
    EXPECT_EQ(1, log.CountMessages("TweenVolume needs an AudioSource", kLogTypeError));
}
} // namespace ui_tweener_tests
