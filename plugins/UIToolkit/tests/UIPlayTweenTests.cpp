// The play-tween trigger: which tweeners of a group it starts, the finish
// list once the last of them is done, toggled directions, activation and the
// one-time deactivation check by direction.

#include <gtest/gtest.h>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIPlayTween.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_play_tween_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;

// Callback target for the finish-list test. Done writes to the shared call log, and its text shows
// whether UIPlayTween::current was set during the call, so a single string comparison checks both
// how often the list ran and whether the trigger was published.
struct TweenFinishProbe : DazazEngine::MonoBehaviour
{
    void Done() { CallLog().push_back(UIPlayTween::current != nullptr ? "done current" : "done"); }
    static void DefineClass(ro2ded::ClassBuilder<TweenFinishProbe>& c)
    {
        c.Name("UIPlayTweenTests.dll", "UIToolkitTests", "TweenFinishProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Done", &TweenFinishProbe::Done);
    }
};

class PlayTweenTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitClockTest::SetUpTestSuite();
        // Tests name the callback by the text "Done", so the probe's class and method table have
        // to be registered and its assembly opened before a test adds the component.
        ro2ded::RegisterAssembly("UIPlayTweenTests.dll", [] { ro2ded::DefineClasses<TweenFinishProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIPlayTweenTests.dll"));
    }
    void TearDown() override
    {
        ToolkitClockTest::TearDown();
        // The field is static and outlives a test. A leftover value would make Done log "done
        // current" in a later test even if that test's trigger had not published itself.
        UIPlayTween::current = nullptr;
    }
    // A stopped scale tween of the group and length on go.
    TweenScale* AddTween(GameObject* go, int32_t group, float duration)
    {
        TweenScale* t = Add<TweenScale>(go);
        t->tweenGroup = group;
        t->duration = duration;
        t->to = DazazEngine::Vector3{2.0f, 2.0f, 2.0f};
        // Stopped here so that an enabled tweener later on proves the trigger started it; Frame
        // also skips it until then.
        t->set_enabled(false);
        return t;
    }
    UIPlayTween* MakeTrigger(GameObject* target)
    {
        // The trigger sits on an object of its own, so deactivating the target does not deactivate
        // the trigger and its Update can still be called.
        UIPlayTween* p = Add<UIPlayTween>(MakeObject("trigger"));
        p->tweenTarget = target;
        // Tests set the group, direction and conditions after this call, so Play has to read those
        // fields at play time and not at Start.
        p->Start();
        return p;
    }
    // One frame of the clock for every tweener given.
    void Frame(std::initializer_list<UITweener*> tweeners, double seconds)
    {
        // The clock moves once, before the loop, so all tweeners passed in see the same time step.
        // A tweener that has finished is disabled and gets no further Update.
        Advance(seconds);
        for (UITweener* t : tweeners)
            if (t->get_enabled())
                t->Update();
    }
};

TEST_F(PlayTweenTest, OnlyTheGroupPlaysAndTheListRunsOnceWhenTheLastOfItFinishes)
{
    GameObject* target = MakeObject("target");
    TweenScale* shortOne = AddTween(target, 1, 0.5f);
    TweenScale* longOne = AddTween(target, 1, 1.0f);
    TweenScale* otherGroup = AddTween(target, 2, 0.5f);
    UIPlayTween* p = MakeTrigger(target);
    p->tweenGroup = 1;
    EventDelegate::Add(p->onFinished,
                       ro2ded::New<EventDelegate>(Add<TweenFinishProbe>(p->get_gameObject()), Text("Done")));
    p->OnClick();
    // Two tweeners carry group 1 and are counted; the group 2 tweener on the same object is
    // neither counted nor enabled.
    EXPECT_EQ(2, p->activeCount);
    EXPECT_TRUE(shortOne->get_enabled());
    EXPECT_TRUE(longOne->get_enabled());
    EXPECT_FALSE(otherGroup->get_enabled());

    // 0.6 s is past the 0.5 s tweener and short of the 1.0 s one, so one of the two is still
    // running and the finish list has to wait.
    Frame({shortOne, longOne}, 0.6);
    EXPECT_TRUE(CallLog().empty());
    // 1.2 s in total passes the longer tweener as well. The list runs now, with the trigger
    // published during the call and cleared again afterwards.
    Frame({shortOne, longOne}, 0.6);
    EXPECT_EQ("done current", JoinedLog());
    EXPECT_EQ(nullptr, UIPlayTween::current);
    // A further frame must add nothing: the log still holds the single entry.
    Frame({shortOne, longOne}, 0.6);
    EXPECT_EQ("done current", JoinedLog());
}

TEST_F(PlayTweenTest, ATargetWithoutTweenersIsDeactivatedAtOnceOnlyWhenNamed)
{
    GameObject* target = MakeObject("empty target");
    UIPlayTween* p = MakeTrigger(target);
    p->disableCondition = UIDisableCondition::AfterForward;
    p->Play(true);
    // No Update was called: with nothing to wait for, Play itself switches the named target off.
    EXPECT_FALSE(target->get_activeSelf());

    UIPlayTween* unnamed = Add<UIPlayTween>(MakeObject("alone"));
    unnamed->disableCondition = UIDisableCondition::AfterForward;
    // No tweenTarget is set here. The trigger finds no tweeners either, but its own object must
    // stay active although the condition matches the direction.
    unnamed->Play(true);
    EXPECT_TRUE(unnamed->get_gameObject()->get_activeSelf());
}

TEST_F(PlayTweenTest, ToggleFlipsEachTweenerAndReverseInvertsThePlay)
{
    GameObject* target = MakeObject("target");
    TweenScale* t = AddTween(target, 0, 1.0f);
    t->set_tweenFactor(0.5f);
    UIPlayTween* p = MakeTrigger(target);
    p->playDirection = UIPlayDirection::Toggle;
    Advance(0.0);
    // Toggle turns round the direction the tweener has, whatever the argument says: Play(true)
    // takes it from Forward to Reverse, and the same call then takes it back to Forward.
    p->Play(true);
    EXPECT_EQ(UITweener::Direction::Reverse, t->get_direction());
    p->Play(true);
    EXPECT_EQ(UITweener::Direction::Forward, t->get_direction());
    p->playDirection = UIPlayDirection::Reverse;
    // With playDirection Reverse the argument is inverted, so Play(true) runs backwards.
    p->Play(true);
    EXPECT_EQ(UITweener::Direction::Reverse, t->get_direction());
}

TEST_F(PlayTweenTest, TheDeactivationCheckRunsOnceAfterThePlayAndMatchesTheDirection)
{
    // The target is switched off when the condition matches the direction played. AfterReverse
    // with a forward play leaves it active; AfterForward with a forward play and AfterReverse with
    // a backward play switch it off.
    struct Case
    {
        UIDisableCondition condition;
        bool forward;
        bool activeAfterwards;
    } cases[] = {
        {UIDisableCondition::AfterReverse, true, true},
        {UIDisableCondition::AfterForward, true, false},
        {UIDisableCondition::AfterReverse, false, false},
    };
    for (const Case& c : cases)
    {
        GameObject* target = MakeObject("panel");
        TweenScale* t = AddTween(target, 0, 0.5f);
        UIPlayTween* p = MakeTrigger(target);
        p->disableCondition = c.condition;
        p->Play(c.forward);
        // An Update during the play must not settle the check yet. The tweeners array doubles as
        // the mark that a check is pending, so it has to survive this call.
        p->Update();
        EXPECT_NE(nullptr, p->tweeners);
        Frame({t}, 1.0);
        // The 1.0 s frame has finished the 0.5 s tweener, so this Update makes the check and drops
        // the array. A null array means that later Updates have nothing left to check.
        p->Update();
        EXPECT_EQ(c.activeAfterwards, target->get_activeSelf()) << static_cast<int>(c.condition) << c.forward;
        EXPECT_EQ(nullptr, p->tweeners);
    }
}

TEST_F(PlayTweenTest, AZeroLengthGroupFinishedInReverseDeactivatesAnAfterReverseTarget)
{
    // A zero-length pass lands on the end of its direction at once; the
    // check must see that direction, not the fixed rate such a pass reports.
    struct Case
    {
        bool forward;
        float landing;
        bool activeAfterwards;
    } cases[] = {{false, 0.0f, false}, {true, 1.0f, true}};
    for (const Case& c : cases)
    {
        GameObject* target = MakeObject("panel");
        TweenScale* t = AddTween(target, 0, 0.0f);
        // Halfway lies away from both ends, so landing on 0 in reverse or on 1 going forward shows
        // that the pass really moved the factor.
        t->set_tweenFactor(0.5f);
        t->started = true;
        UIPlayTween* p = MakeTrigger(target);
        p->disableCondition = UIDisableCondition::AfterReverse;
        p->Play(c.forward);
        // No frame has run in between: the zero-length pass starts and ends inside Play, and the
        // tweener is already disabled when Play returns.
        EXPECT_FALSE(t->get_enabled());
        EXPECT_FLOAT_EQ(c.landing, t->get_tweenFactor());
        EXPECT_EQ(c.forward ? UITweener::Direction::Forward : UITweener::Direction::Reverse, t->get_direction());
        p->Update();
        EXPECT_EQ(c.activeAfterwards, target->get_activeSelf()) << "forward " << c.forward;
    }
}

TEST_F(PlayTweenTest, AnInactiveTargetPlaysOnlyWhenItMayBeActivatedAndResetsApplyAsAsked)
{
    GameObject* target = MakeObject("hidden");
    TweenScale* running = AddTween(target, 0, 1.0f);
    UIPlayTween* p = MakeTrigger(target);
    target->SetActive(false);
    // With the default enable condition an inactive target is left alone; ActivateThenPlay below
    // is what allows Play to switch it on.
    p->Play(true);
    EXPECT_FALSE(target->get_activeSelf());
    p->enableCondition = UIEnableCondition::ActivateThenPlay;
    p->Play(true);
    EXPECT_TRUE(target->get_activeSelf());
    // Half of the 1.0 s length leaves the tweener running at a factor above 0, which the reset
    // checks below need.
    Frame({running}, 0.5);
    const float halfway = running->get_tweenFactor();
    EXPECT_GT(halfway, 0.0f);

    // A running tweener keeps its place unless every play resets (plays in
    // the same frame add no time).
    Advance(0.0);
    TweenScale* stopped = AddTween(target, 0, 1.0f);
    stopped->set_tweenFactor(0.7f);
    // resetIfDisabled touches stopped tweeners alone: the one at 0.7 starts again from 0, while
    // the running one keeps its halfway factor.
    p->resetIfDisabled = true;
    p->Play(true);
    EXPECT_FLOAT_EQ(halfway, running->get_tweenFactor());
    EXPECT_FLOAT_EQ(0.0f, stopped->get_tweenFactor());
    // resetOnPlay takes in running tweeners too. As the frame step is 0, the restarted factor
    // reads exactly 0.
    p->resetOnPlay = true;
    p->Play(true);
    EXPECT_FLOAT_EQ(0.0f, running->get_tweenFactor());
}
} // namespace ui_play_tween_tests
