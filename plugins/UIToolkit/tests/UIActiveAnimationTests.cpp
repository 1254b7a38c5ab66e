// The animation driver: toggled and reverse plays of legacy clips, clamping
// at the ends, finish notifications once per play (also for a player that
// finishes while another one's callbacks run), deactivation by direction,
// inactive targets, animator plays by a signed delta; and the play-animation
// trigger that starts it from input events.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIActiveAnimation.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPlayAnimation.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/tests/FakeComponentNatives.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_active_animation_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using fake_component_natives::Feed;

// Logs who was called back and in which context. The suffixes come from the statics that the
// driver and the trigger set while they run their callbacks, so "door finishing" means a call from
// the driver and "sheet finishing trigger" one that came through the trigger's own list.
struct FinishProbe : DazazEngine::MonoBehaviour
{
    // A finish callback takes no arguments, so a test hands over the second player or trigger
    // through these statics. They must be set before the callback runs, and TearDown clears them.
    static inline UIActiveAnimation* other = nullptr;
    static inline UIPlayAnimation* otherTrigger = nullptr;
    void Done()
    {
        const bool asFinishing = UIActiveAnimation::finishingInstance != nullptr;
        const bool asTrigger = UIPlayAnimation::current != nullptr;
        CallLog().push_back(NameOf(this) + (asFinishing ? " finishing" : "") + (asTrigger ? " trigger" : ""));
    }
    // Finishes another player from inside this one's callbacks.
    void DoneAndStepOther()
    {
        // Logs before touching the other player, so the order of the log shows which callbacks ran
        // first.
        Done();
        other->Update();
    }
    void DoneAndFinishOtherTrigger()
    {
        Done();
        // Calls the other trigger's finish handler while this one's list is still running, to see
        // whether the lists nest.
        otherTrigger->OnFinished();
    }
    static void DefineClass(ro2ded::ClassBuilder<FinishProbe>& c)
    {
        // The delegates look their methods up by name, so the strings here must match the ones the
        // tests pass.
        c.Name("UIActiveAnimationTests.dll", "UIToolkitTests", "FinishProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Done", &FinishProbe::Done)
            .Method("DoneAndStepOther", &FinishProbe::DoneAndStepOther)
            .Method("DoneAndFinishOtherTrigger", &FinishProbe::DoneAndFinishOtherTrigger);
    }
};

class ActiveAnimationTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitClockTest::SetUpTestSuite();
        // Done once for the whole suite, before any test adds a probe or an animation component.
        ro2ded::RegisterAssembly("UIActiveAnimationTests.dll", [] { ro2ded::DefineClasses<FinishProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIActiveAnimationTests.dll"));
        fake_component_natives::RegisterFakeComponentNatives();
    }
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UICamera::ForgetStatics();
        Feed().Clear();
    }
    void TearDown() override
    {
        ToolkitClockTest::TearDown();
        Feed().Clear();
        // These statics could otherwise carry a player, a trigger or a probe from this test's
        // world into the next test.
        UIActiveAnimation::ForgetStatics();
        UIPlayAnimation::current = nullptr;
        FinishProbe::other = nullptr;
        FinishProbe::otherTrigger = nullptr;
    }
    // An object with a legacy animation of one clip.
    DazazEngine::Animation* MakeAnimated(const char* name, float length, GameObject* parent = nullptr)
    {
        GameObject* go = MakeObject(name, parent);
        auto* anim = Add<DazazEngine::Animation>(go);
        EXPECT_NE(nullptr, anim);
        // Object and clip share one name, so a sample entry in the feed's log and a probe entry in
        // the call log can both be recognised by it.
        Feed().AddClip(anim, name, length);
        return anim;
    }
    // Finds the first clip owned by the component, which is enough because MakeAnimated gives each
    // one clip. If there is none, the test is marked as failed and the front clip is returned just
    // to have a reference, so the feed must hold at least one clip.
    fake_component_natives::FakeClip& Clip(DazazEngine::Animation* anim)
    {
        for (auto& clip : Feed().clips)
            if (clip.owner == anim)
                return clip;
        ADD_FAILURE() << "no clip";
        return Feed().clips.front();
    }
    static void AddDone(UIActiveAnimation* player, FinishProbe* probe, const char* method = "Done")
    {
        EventDelegate::Add(player->finishedCallbacks, ro2ded::New<EventDelegate>(probe, Text(method)));
    }
};

TEST_F(ActiveAnimationTest, ToggleOnAFreshPlayerPlaysForwardThenBackAndAReversePlayFromZeroStartsAtTheEnd)
{
    DazazEngine::Animation* anim = MakeAnimated("door", 2.0f);
    // A new player has no earlier direction to turn around, so a toggle starts it forward from
    // zero.
    UIActiveAnimation* player = UIActiveAnimation::Play(anim, UIPlayDirection::Toggle);
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(UIPlayDirection::Forward, player->direction);
    EXPECT_TRUE(player->get_enabled());
    // The player drives the clip: the component itself stays off.
    EXPECT_FALSE(anim->get_enabled());
    EXPECT_EQ(1.0f, Clip(anim).speed);
    EXPECT_EQ(0.0f, Clip(anim).time);
    Advance(0.5);
    player->Update();
    EXPECT_FLOAT_EQ(0.5f, Clip(anim).time);

    // The second toggle finds the same player and turns it around where it stands: from 0.5 the
    // clip runs back for 0.25 seconds and reaches 0.25, without a jump to either end.
    EXPECT_EQ(player, UIActiveAnimation::Play(anim, UIPlayDirection::Toggle));
    EXPECT_EQ(UIPlayDirection::Reverse, player->direction);
    EXPECT_EQ(-1.0f, Clip(anim).speed);
    Advance(0.25);
    player->Update();
    EXPECT_FLOAT_EQ(0.25f, Clip(anim).time);

    DazazEngine::Animation* fresh = MakeAnimated("lid", 2.0f);
    UIActiveAnimation::Play(fresh, UIPlayDirection::Reverse);
    // A reverse play from time zero would be over before it began, so the clip is put at its end,
    // 2.0. It is sampled there at once, before any update.
    EXPECT_EQ(2.0f, Clip(fresh).time);
    EXPECT_EQ("sample lid=2.000000", Feed().log.back());
}

// A player that has finish callbacks drops its older finish message when
// the player loop starts it; one without callbacks keeps the message.
TEST_F(ActiveAnimationTest, StartDropsTheOlderFinishMessageOnlyWhenCallbacksReplaceIt)
{
    DazazEngine::Animation* withCallbacks = MakeAnimated("with", 1.0f);
    DazazEngine::Animation* messageOnly = MakeAnimated("message", 1.0f);
    GameObject* listener = MakeObject("listener");
    FinishProbe* probe = Add<FinishProbe>(listener);
    // The players are added directly and not through Play, so their message fields can be filled
    // in before the player loop starts them.
    UIActiveAnimation* a = Add<UIActiveAnimation>(withCallbacks->get_gameObject());
    UIActiveAnimation* b = Add<UIActiveAnimation>(messageOnly->get_gameObject());
    for (UIActiveAnimation* player : {a, b})
    {
        player->finishMessageTarget = listener;
        player->finishMessageName = Text("Done");
    }
    // Has to come before the frame, because the start step looks at the callback list to decide
    // whether the message is dropped.
    AddDone(a, probe);
    m_World.Frame();
    EXPECT_EQ(nullptr, a->finishMessageTarget);
    EXPECT_EQ(nullptr, a->finishMessageName);
    EXPECT_EQ(listener, b->finishMessageTarget);
}

TEST_F(ActiveAnimationTest, AForwardPlayClampsAtTheEndAndNotifiesOnceOnTheUnscaledClock)
{
    DazazEngine::Animation* anim = MakeAnimated("door", 1.0f);
    FinishProbe* probe = Add<FinishProbe>(anim->get_gameObject());
    // With the time scale at zero, scaled time stands still. The clip moves all the same, which
    // shows that the player follows the unscaled clock.
    m_Time->SetTimeScale(0.0f);
    UIActiveAnimation* player = UIActiveAnimation::Play(anim, UIPlayDirection::Forward);
    AddDone(player, probe);

    // A frame of no unscaled time changes nothing.
    const size_t logged = Feed().log.size();
    Advance(0.0);
    player->Update();
    EXPECT_EQ(logged, Feed().log.size());

    Advance(0.6);
    player->Update();
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(player->get_isPlaying());
    // The two steps add up to 1.2 seconds for a clip of 1.0. The time is held at 1.0, that last
    // pose is still sampled, and only then does the player switch itself off and notify.
    Advance(0.6);
    player->Update();
    EXPECT_EQ(1.0f, Clip(anim).time);
    EXPECT_EQ("sample door=1.000000", Feed().log.back());
    EXPECT_FALSE(player->get_enabled());
    EXPECT_EQ("door finishing", JoinedLog());
    EXPECT_EQ(nullptr, UIActiveAnimation::finishingInstance);

    // A direct update of a player that has finished must not notify again, so the log still holds
    // one entry.
    Advance(0.1);
    player->Update();
    EXPECT_EQ("door finishing", JoinedLog());
}

TEST_F(ActiveAnimationTest, APlayerFinishingDuringAnotherPlayersCallbacksRunsItsOwnAfterThem)
{
    DazazEngine::Animation* first = MakeAnimated("first", 1.0f);
    DazazEngine::Animation* second = MakeAnimated("second", 0.5f);
    UIActiveAnimation* a = UIActiveAnimation::Play(first, UIPlayDirection::Forward);
    UIActiveAnimation* b = UIActiveAnimation::Play(second, UIPlayDirection::Forward);
    AddDone(a, Add<FinishProbe>(first->get_gameObject()), "DoneAndStepOther");
    AddDone(b, Add<FinishProbe>(second->get_gameObject()));
    // The first player's callback steps this one, and the test itself never does.
    FinishProbe::other = b;

    // One second takes both clips past their ends. Only the first player is updated; the second
    // reaches its end inside the first one's callback, its notice is held back, and it is
    // delivered before the outer update returns. The pending flag and the finishing instance must
    // both be clear by then.
    Advance(1.0);
    a->Update();
    EXPECT_EQ("first finishing,second finishing", JoinedLog());
    EXPECT_FALSE(b->notifyPending);
    EXPECT_EQ(nullptr, UIActiveAnimation::finishingInstance);
}

TEST_F(ActiveAnimationTest, DeactivationFollowsTheDirectionThatFinished)
{
    // The condition given to Play, the direction that ran to its end, and whether the object is
    // still active after that.
    struct Case
    {
        UIDisableCondition after;
        UIPlayDirection played;
        bool activeAfterwards;
    };
    const Case cases[] = {
        {UIDisableCondition::AfterReverse, UIPlayDirection::Forward, true},
        {UIDisableCondition::AfterReverse, UIPlayDirection::Reverse, false},
        {UIDisableCondition::AfterForward, UIPlayDirection::Forward, false},
        {UIDisableCondition::Never, UIPlayDirection::Reverse, true},
    };
    for (const Case& c : cases)
    {
        DazazEngine::Animation* anim = MakeAnimated("panel", 0.5f);
        UIActiveAnimation* player =
            UIActiveAnimation::Play(anim, nullptr, c.played, UIEnableCondition::SkipWhenInactive, c.after);
        // A step of 1.0 seconds finishes a clip of 0.5 in one update, in either direction.
        Advance(1.0);
        player->Update();
        EXPECT_EQ(c.activeAfterwards, anim->get_gameObject()->get_activeSelf())
            << static_cast<int>(c.after) << " after " << static_cast<int>(c.played);
    }
}

TEST_F(ActiveAnimationTest, AnInactiveTargetIsSkippedOrActivatedAsAsked)
{
    DazazEngine::Animation* anim = MakeAnimated("hidden", 1.0f);
    GameObject* go = anim->get_gameObject();
    go->SetActive(false);
    EXPECT_EQ(nullptr, UIActiveAnimation::Play(anim, nullptr, UIPlayDirection::Forward,
                                               UIEnableCondition::SkipWhenInactive, UIDisableCondition::Never));
    // A skipped play leaves no trace: not even the player component is added to the object.
    EXPECT_EQ(nullptr, go->GetComponent<UIActiveAnimation>());
    // The legacy form plays an inactive object only by activating it.
    EXPECT_EQ(nullptr, UIActiveAnimation::Play(anim, nullptr, UIPlayDirection::Forward,
                                               UIEnableCondition::PlayWhenInactive, UIDisableCondition::Never));
    UIActiveAnimation* player = UIActiveAnimation::Play(anim, nullptr, UIPlayDirection::Forward,
                                                        UIEnableCondition::ActivateThenPlay, UIDisableCondition::Never);
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(go->get_activeSelf());
}

TEST_F(ActiveAnimationTest, AnAnimatorIsEvaluatedBySignedDeltasAndARepeatedStateOnlyTurnsAround)
{
    GameObject* go = MakeObject("menu");
    auto* animator = Add<DazazEngine::Animator>(go);
    ASSERT_NE(nullptr, animator);
    UIActiveAnimation* player =
        UIActiveAnimation::PlayAnimator(animator, Text("Open"), UIPlayDirection::Forward,
                                        UIEnableCondition::SkipWhenInactive, UIDisableCondition::Never);
    ASSERT_NE(nullptr, player);
    // The first play puts the state at its start and evaluates it with a zero step, so the pose is
    // right before any time has passed.
    EXPECT_EQ((std::vector<std::string>{"play Open layer 0 at 0.000000", "update 0.000000"}), Feed().log);
    Advance(0.5);
    player->Update();
    EXPECT_TRUE(player->get_isPlaying());

    UIActiveAnimation::PlayAnimator(animator, Text("Open"), UIPlayDirection::Reverse,
                                    UIEnableCondition::SkipWhenInactive, UIDisableCondition::Never);
    // Skips the two entries of the first play. The state is already the one playing, so a reverse
    // play only changes the sign of the deltas; starting it over at 1.0 would make it jump.
    EXPECT_EQ(0, std::count(Feed().log.begin() + 2, Feed().log.end(), "play Open layer 0 at 1.000000"));
    Advance(0.25);
    player->Update();
    // Half a second forward and a quarter back leave the animator at 0.25.
    EXPECT_FLOAT_EQ(0.25f, Feed().AnimatorOf(animator).normalizedTime);
    // Another half second back would lead below zero, so the play ends there, and both the player
    // and the animator are switched off.
    Advance(0.5);
    player->Update();
    EXPECT_FALSE(player->get_enabled());
    EXPECT_FALSE(animator->get_enabled());

    // Inactive: only the animator form plays anyway.
    go->SetActive(false);
    // The play is accepted while the object stays inactive, in contrast to the legacy form, which
    // gives null for the same condition.
    EXPECT_NE(nullptr, UIActiveAnimation::PlayAnimator(animator, Text("Open"), UIPlayDirection::Forward,
                                                       UIEnableCondition::PlayWhenInactive, UIDisableCondition::Never));
    EXPECT_FALSE(go->get_activeSelf());
}

TEST_F(ActiveAnimationTest, AnItemThatIsNotAClipStateIsAnInvalidCast)
{
    DazazEngine::Animation* anim = MakeAnimated("door", 1.0f);
    UIActiveAnimation* player = UIActiveAnimation::Play(anim, UIPlayDirection::Forward);
    // The player looks through the items of the animation and expects clip states. A string among
    // them raises an exception and is not passed over.
    Feed().strayItems.push_back(Text("not a state"));
    EXPECT_THROW(player->get_isPlaying(), ro2ded::ManagedException);
}

// --- The play-animation trigger ------------------------------------------------------

class PlayAnimationTest : public ActiveAnimationTest
{
protected:
    // The trigger goes on the same object as its animation. Its fields are filled in after it is
    // added, so whatever runs while the component is being enabled sees the defaults.
    UIPlayAnimation* MakeTrigger(DazazEngine::Animation* anim, UIPlayTrigger trigger)
    {
        UIPlayAnimation* t = Add<UIPlayAnimation>(anim->get_gameObject());
        t->animation = anim;
        t->trigger = trigger;
        return t;
    }
    // Null until a play has happened, since the driver adds its component on demand. The tests use
    // this to tell whether an event started anything.
    UIActiveAnimation* PlayerOf(DazazEngine::Animation* anim)
    {
        return anim->get_gameObject()->GetComponent<UIActiveAnimation>();
    }
};

TEST_F(PlayAnimationTest, AHoverTriggerPlaysOncePerEdge)
{
    DazazEngine::Animation* anim = MakeAnimated("tab", 1.0f);
    UIPlayAnimation* t = MakeTrigger(anim, UIPlayTrigger::Hover);
    t->OnHover(true);
    ASSERT_NE(nullptr, PlayerOf(anim));
    EXPECT_EQ(UIPlayDirection::Forward, PlayerOf(anim)->direction);
    // A repeated hover must leave the log at this size, and the hover's end must make it grow, so
    // only changes of the hover state play.
    const size_t logged = Feed().log.size();
    t->OnHover(true);
    EXPECT_EQ(logged, Feed().log.size());
    t->OnHover(false);
    EXPECT_EQ(UIPlayDirection::Reverse, PlayerOf(anim)->direction);
    EXPECT_LT(logged, Feed().log.size());
}

// A drag that leaves the pressed object plays the press back, judged by the
// object now under the dragging touch, not by the hover remembered before
// the drag began.
TEST_F(PlayAnimationTest, DraggingOffAPressedObjectPlaysThePressBack)
{
    // Whether a drag is on, whether the pointer is still over the control, and whether the press
    // is expected to play back.
    struct Case
    {
        bool dragging;
        bool underThis;
        bool reversed;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases)
    {
        DazazEngine::Animation* anim = MakeAnimated("button", 1.0f);
        UIPlayAnimation* t = MakeTrigger(anim, UIPlayTrigger::Press);
        UICamera::activePointerId = -1;
        t->OnPress(true);
        ASSERT_NE(nullptr, PlayerOf(anim));
        ASSERT_EQ(UIPlayDirection::Forward, PlayerOf(anim)->direction);
        // The remembered hover points at the control in all three cases. It would keep the first
        // case from reversing if it were consulted, so the object under the active pointer must be
        // what decides.
        UICamera::hoverTarget = t->get_gameObject();
        PointerState* pointer = ro2ded::New<PointerState>();
        pointer->dragActive = c.dragging;
        pointer->underPointer = c.underThis ? t->get_gameObject() : MakeObject("elsewhere");
        UICamera::activePointer = pointer;
        t->OnDragOut();
        EXPECT_EQ(c.reversed ? UIPlayDirection::Reverse : UIPlayDirection::Forward, PlayerOf(anim)->direction)
            << c.dragging << c.underThis;
        // The next case presses before it makes its own pointer, so this one must not still be
        // active then.
        UICamera::activePointer = nullptr;
        UICamera::hoverTarget = nullptr;
    }
}

TEST_F(PlayAnimationTest, SecondaryAndMiddleButtonsNeitherClickNorPress)
{
    struct Case
    {
        UIPlayTrigger trigger;
        int32_t pointer;
        bool plays;
    };
    // Pointers -2 and -3 are refused for every trigger listed with them, while -1 and the touch 0
    // are accepted.
    const Case cases[] = {
        {UIPlayTrigger::Click, -2, false},       {UIPlayTrigger::Click, -3, false},
        {UIPlayTrigger::DoubleClick, -2, false}, {UIPlayTrigger::PressDown, -3, false},
        {UIPlayTrigger::Click, -1, true},        {UIPlayTrigger::DoubleClick, 0, true},
        {UIPlayTrigger::PressDown, -1, true},
    };
    for (const Case& c : cases)
    {
        DazazEngine::Animation* anim = MakeAnimated("button", 1.0f);
        UIPlayAnimation* t = MakeTrigger(anim, c.trigger);
        UICamera::activePointerId = c.pointer;
        // All three events are sent in each case, so a row that plays shows its trigger answering
        // its own event, and a row that does not shows that none of the three got through.
        t->OnClick();
        t->OnDoubleClick();
        t->OnPress(true);
        EXPECT_EQ(c.plays, PlayerOf(anim) != nullptr)
            << "trigger " << static_cast<int>(c.trigger) << " pointer " << c.pointer;
    }
}

TEST_F(PlayAnimationTest, ReversedDirectionAndToggleTurnThePlays)
{
    DazazEngine::Animation* anim = MakeAnimated("drawer", 1.0f);
    UIPlayAnimation* t = MakeTrigger(anim, UIPlayTrigger::Click);
    // With a reversed trigger the two requests swap: forward plays in reverse, and reverse plays
    // forward.
    t->playDirection = UIPlayDirection::Reverse;
    t->PlayForward();
    EXPECT_EQ(UIPlayDirection::Reverse, PlayerOf(anim)->direction);
    t->PlayReverse();
    EXPECT_EQ(UIPlayDirection::Forward, PlayerOf(anim)->direction);
    t->playDirection = UIPlayDirection::Toggle;
    // In toggle mode the first argument does not choose the direction. The player last ran
    // forward, so a request with true turns it to reverse, and the next one with false turns it
    // forward again.
    t->Play(true, false);
    EXPECT_EQ(UIPlayDirection::Reverse, PlayerOf(anim)->direction);
    t->Play(false, false);
    EXPECT_EQ(UIPlayDirection::Forward, PlayerOf(anim)->direction);
}

TEST_F(PlayAnimationTest, StartFindsTheAnimationBelowAndKeepsItOff)
{
    GameObject* root = MakeObject("root");
    DazazEngine::Animation* anim = MakeAnimated("child", 1.0f, root);
    UIPlayAnimation* t = Add<UIPlayAnimation>(root);
    // The animation sits on a child and the field was left unset, so Start has to search below the
    // trigger's own object. It also switches the component off, since the driver moves the clip.
    t->Start();
    EXPECT_EQ(anim, t->animation);
    EXPECT_FALSE(anim->get_enabled());

    // Nothing to find: every play does nothing.
    UIPlayAnimation* empty = Add<UIPlayAnimation>(MakeObject("bare"));
    empty->Start();
    empty->Play(true, false);
    EXPECT_EQ(nullptr, empty->get_gameObject()->GetComponent<UIActiveAnimation>());
}

TEST_F(PlayAnimationTest, TheFinishListRunsOnceThroughTheDriverAndNeverNests)
{
    DazazEngine::Animation* anim = MakeAnimated("sheet", 0.5f);
    DazazEngine::Animation* otherAnim = MakeAnimated("other", 0.5f);
    UIPlayAnimation* t = MakeTrigger(anim, UIPlayTrigger::Click);
    UIPlayAnimation* other = MakeTrigger(otherAnim, UIPlayTrigger::Click);
    // This probe calls the other trigger's finish handler from inside the first trigger's list.
    // The other list has a callback too, so a nested run would leave an "other" entry in the log.
    EventDelegate::Add(t->onFinished, ro2ded::New<EventDelegate>(Add<FinishProbe>(anim->get_gameObject()),
                                                                 Text("DoneAndFinishOtherTrigger")));
    EventDelegate::Add(other->onFinished,
                       ro2ded::New<EventDelegate>(Add<FinishProbe>(otherAnim->get_gameObject()), Text("Done")));
    FinishProbe::otherTrigger = other;

    // An empty list adds nothing to the driver.
    DazazEngine::Animation* plainAnim = MakeAnimated("plain", 0.5f);
    MakeTrigger(plainAnim, UIPlayTrigger::Click)->OnClick();
    EXPECT_EQ(0, PlayerOf(plainAnim)->finishedCallbacks->get_Count());

    UICamera::activePointerId = -1;
    // Two clicks before the end must register the finish handler once. A second entry would run
    // the list twice for one play.
    t->OnClick();
    t->OnClick();
    EXPECT_EQ(1, PlayerOf(anim)->finishedCallbacks->get_Count());
    Advance(1.0);
    PlayerOf(anim)->Update();
    // Shows the whole path: the driver reaches the end, calls the trigger, and the trigger runs
    // its own list. No entry from the other trigger appears, because its handler did nothing while
    // the first was current.
    EXPECT_EQ("sheet finishing trigger", JoinedLog());
    EXPECT_EQ(nullptr, UIPlayAnimation::current);
    // The entry was one-shot.
    EXPECT_EQ(0, PlayerOf(anim)->finishedCallbacks->get_Count());
}
TEST_F(PlayAnimationTest, AToggleOnTheObjectPlaysItsOnEdgeWhileEnabledOnly)
{
    DazazEngine::Animation* anim = MakeAnimated("switch", 1.0f);
    GameObject* go = anim->get_gameObject();
    UIToggle* toggle = Add<UIToggle>(go);
    // The registration happens while the component is being added, before its trigger kind is set,
    // so it does not depend on that kind.
    UIPlayAnimation* t = MakeTrigger(anim, UIPlayTrigger::ToggleOn);
    // Added after the toggle: its enable step registered with the toggle.
    EXPECT_EQ(1, toggle->onChange->get_Count());
    toggle->Start();
    toggle->Set(true, true);
    ASSERT_NE(nullptr, PlayerOf(anim));
    EXPECT_EQ(UIPlayDirection::Forward, PlayerOf(anim)->direction);
    const size_t logged = Feed().log.size();
    // The trigger answers only the change to on. Switching off reaches it as well, but plays
    // nothing.
    toggle->Set(false, true);
    EXPECT_EQ(logged, Feed().log.size());

    // Disabling takes the handler out of the toggle's list, so the next change to on finds nobody
    // to call and the log stays as it was.
    t->set_enabled(false);
    EXPECT_EQ(0, toggle->onChange->get_Count());
    toggle->Set(true, true);
    EXPECT_EQ(logged, Feed().log.size());
}
} // namespace ui_active_animation_tests
