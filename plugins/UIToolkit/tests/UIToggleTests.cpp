// Toggles and radio groups: click order and notifications, members that may
// all be off, vetoes, the start state applied at once, tweened feedback by
// group; and the components and objects a toggle switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Physics.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIActiveAnimation.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPlayTween.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/tests/FakeComponentNatives.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_toggle_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;

// Drives toggles through Start, clicks and direct sets, then compares the order of their
// notifications, their values and the state of the tweens, animators, objects and components they
// switch. ToggleProbe is registered as a managed class so that an EventDelegate can find Changed
// by name; each call appends the name and state of UIToggle::current to the shared CallLog, which
// tests clear between steps. The fixture resets the static toggle list and current pointer around
// each test, since statics outlive the objects of one test. MakeToggle subscribes the probe before
// it calls Start, so the start notification is logged as well.
struct ToggleProbe : DazazEngine::MonoBehaviour
{
    void Changed()
    {
        UIToggle* t = UIToggle::current;
        CallLog().push_back(t == nullptr ? "changed without current" : NameOf(t) + (t->get_value() ? " on" : " off"));
    }
    static void DefineClass(ro2ded::ClassBuilder<ToggleProbe>& c)
    {
        c.Name("UIToggleTests.dll", "UIToolkitTests", "ToggleProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Changed", &ToggleProbe::Changed);
    }
};

// A validator that lets a toggle go off but not on: a proposed state of true gives false.
bool RefuseOn(bool state)
{
    return !state;
}

class ToggleTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitClockTest::SetUpTestSuite();
        // Registering only hands over the callback that defines the probe's class; the assembly is
        // opened next, before a test adds a ToggleProbe.
        ro2ded::RegisterAssembly("UIToggleTests.dll", [] { ro2ded::DefineClasses<ToggleProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToggleTests.dll"));
        fake_component_natives::RegisterFakeComponentNatives();
    }
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UICamera::ForgetStatics();
        // A toggle left in this static list by an earlier test could count as a member of a group
        // with the same number here.
        UIToggle::list = nullptr;
        UIToggle::current = nullptr;
        fake_component_natives::Feed().Clear();
    }
    void TearDown() override
    {
        ToolkitClockTest::TearDown();
        // Cleared after the base tear-down, so both pointers end as null whatever that step left
        // in them.
        UIToggle::list = nullptr;
        UIToggle::current = nullptr;
        UIActiveAnimation::ForgetStatics();
    }
    // A started toggle with a collider, logging its changes.
    UIToggle* MakeToggle(const char* name, int32_t group, bool startsActive = false)
    {
        GameObject* go = MakeObject(name);
        Add<DazazEngine::BoxCollider>(go);
        UIToggle* t = Add<UIToggle>(go);
        t->group = group;
        t->startsActive = startsActive;
        ToggleProbe* probe = Add<ToggleProbe>(go);
        // The method is looked up by this text, so it must match the name given in ToggleProbe's
        // DefineClass.
        EventDelegate::Add(t->onChange, ro2ded::New<EventDelegate>(probe, Text("Changed")));
        // Start comes last: the group, the start state and the listener must be in place for its
        // notification to be logged with the right state.
        t->Start();
        return t;
    }
};

TEST_F(ToggleTest, ClickingARadioMemberSwitchesTheOtherOffFirstAndAgainDoesNothing)
{
    UIToggle* first = MakeToggle("first", 1, true);
    UIToggle* second = MakeToggle("second", 1);
    UIToggle* third = MakeToggle("third", 1);
    // Start notifies in either state, so the two members that start off log an entry too.
    EXPECT_EQ((std::vector<std::string>{"first on", "second off", "third off"}), CallLog());
    CallLog().clear();
    second->OnClick();
    // The member going off reports before the clicked one, and the third, already off, is not
    // notified at all.
    EXPECT_EQ((std::vector<std::string>{"first off", "second on"}), CallLog());
    EXPECT_EQ(second, UIToggle::GetActiveToggle(1));
    // The pointer is set only while listeners run; after the click it is null again.
    EXPECT_EQ(nullptr, UIToggle::current);
    CallLog().clear();
    second->OnClick();
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(second->get_value());
    EXPECT_FALSE(third->get_value());
    // Right clicks and disabled colliders do not toggle.
    UICamera::activePointerId = -2;
    third->OnClick();
    // Back to a pointer that can toggle, so the next click is refused for its disabled collider
    // alone.
    UICamera::activePointerId = 0;
    third->GetComponent<DazazEngine::BoxCollider>()->set_enabled(false);
    third->OnClick();
    EXPECT_FALSE(third->get_value());
    EXPECT_FALSE(first->get_value());
}

TEST_F(ToggleTest, AGroupMayEndWithNoMemberOnOnlyWhenAllowed)
{
    struct Case
    {
        bool canBeNone;
        bool stillOn;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        // The sole member of group 2 starts on, so clicking it asks for a group with no member on.
        UIToggle* t = MakeToggle("member", 2, true);
        t->optionCanBeNone = c.canBeNone;
        t->OnClick();
        EXPECT_EQ(c.stillOn, t->get_value()) << "can be none " << c.canBeNone;
        EXPECT_EQ(c.stillOn ? t : nullptr, UIToggle::GetActiveToggle(2));
        t->set_enabled(false); // leaves the list for the next case
    }
}

TEST_F(ToggleTest, AVetoKeepsACheckboxOffAndTheStartStateLandsAtOnceWithItsNotification)
{
    UIToggle* vetoed = MakeToggle("vetoed", 0);
    vetoed->validator = UIToggle::Validate::Create(&RefuseOn);
    // Drops the entry logged by Start, so an empty log below shows that a veto also stops the
    // notification.
    CallLog().clear();
    vetoed->OnClick();
    EXPECT_FALSE(vetoed->get_value());
    EXPECT_TRUE(CallLog().empty());

    GameObject* go = MakeObject("tweened");
    UISprite* check = Add<UISprite>(MakeObject("check", go));
    TweenScale* tween = Add<TweenScale>(go);
    tween->set_enabled(false);
    UIToggle* t = Add<UIToggle>(go);
    t->activeSprite = check;
    t->tween = tween;
    t->startsActive = true;
    t->Start();
    // The clock has not moved since Start, so a factor of 1 means the tween jumped to its end.
    EXPECT_FLOAT_EQ(1.0f, tween->get_tweenFactor());
    EXPECT_FLOAT_EQ(1.0f, check->get_alpha());
    EXPECT_FALSE(t->instantTween); // forced only for the start
    // With instantTween false again, this change plays the tween instead of jumping, and going off
    // runs it in reverse.
    t->Set(false, true);
    EXPECT_TRUE(tween->get_enabled()); // played backwards now
    EXPECT_EQ(UITweener::Direction::Reverse, tween->get_direction());
}

TEST_F(ToggleTest, AGroupedTweenPlaysEveryTweenerOfItsGroupInTheHierarchy)
{
    GameObject* root = MakeObject("root");
    GameObject* hidden = MakeObject("hidden", root);
    TweenScale* a = Add<TweenScale>(root);
    TweenScale* b = Add<TweenScale>(hidden);
    TweenScale* other = Add<TweenScale>(hidden);
    // The third tweener keeps its default group, so its factor staying 0 shows that the group
    // number selects what plays.
    a->tweenGroup = b->tweenGroup = 3;
    // The second tweener sits on an inactive child, so the search has to cover inactive objects
    // too.
    hidden->SetActive(false);
    for (TweenScale* t : {a, b, other})
        t->set_enabled(false);
    UIToggle* toggle = MakeToggle("toggle", 0);
    // Only this tweener is assigned; the other one of group 3 must be found through its group.
    toggle->tween = a;
    toggle->instantTween = true;
    toggle->Set(true, false);
    EXPECT_FLOAT_EQ(1.0f, a->get_tweenFactor());
    EXPECT_FLOAT_EQ(1.0f, b->get_tweenFactor());
    EXPECT_FLOAT_EQ(0.0f, other->get_tweenFactor());
}

// A play-tween on a toggle hears the toggle's change list: switched on by a
// click it plays its target's tweeners forward; switched off it leaves them,
// as it plays only on the way on.
TEST_F(ToggleTest, APlayTweenOnTheToggleHearsItsChangesAndPlaysOnlyOnTheWayOn)
{
    GameObject* target = MakeObject("target");
    TweenScale* scale = Add<TweenScale>(target);
    scale->set_enabled(false);
    UIToggle* toggle = MakeToggle("toggle", 0);
    // Added after MakeToggle has run Start, so the toggle's start notification cannot have set it
    // off.
    UIPlayTween* play = Add<UIPlayTween>(toggle->get_gameObject());
    play->tweenTarget = target;
    play->trigger = UIPlayTrigger::ToggleOn;
    toggle->OnClick();
    ASSERT_TRUE(toggle->get_value());
    EXPECT_TRUE(scale->get_enabled()) << "played on the way on";
    EXPECT_EQ(UITweener::Direction::Forward, scale->get_direction());
    // Without this the last check would still see the tweener enabled by the first click.
    scale->set_enabled(false);
    toggle->OnClick();
    ASSERT_FALSE(toggle->get_value());
    EXPECT_FALSE(scale->get_enabled()) << "not on the way off";
}

TEST_F(ToggleTest, ToggledObjectsFollowTheToggle)
{
    GameObject* go = MakeObject("switch");
    Add<DazazEngine::BoxCollider>(go);
    UIToggle* t = Add<UIToggle>(go);
    GameObject* a = MakeObject("a");
    GameObject* b = MakeObject("b");
    UIToggledObjects* objects = Add<UIToggledObjects>(go);
    objects->activate->Add(a);
    objects->deactivate->Add(b);
    // Awake runs before the toggle's Start, so the start state, off, already switches both
    // objects.
    objects->Awake();
    t->Start();
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_TRUE(b->get_activeSelf());
    t->OnClick();
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_FALSE(b->get_activeSelf());
}
TEST_F(ToggleTest, ToggledComponentsFollowTheToggleAndTakeTheOlderTargetOnlyIntoEmptyLists)
{
    struct Case
    {
        bool inverse;
        bool listed; // a list already has an entry
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases)
    {
        GameObject* go = MakeObject("switch");
        Add<DazazEngine::BoxCollider>(go);
        UIToggle* t = Add<UIToggle>(go);
        GameObject* holder = MakeObject("holder");
        ToggleProbe* legacy = Add<ToggleProbe>(holder);
        ToggleProbe* other = Add<ToggleProbe>(holder);
        UIToggledComponents* comps = Add<UIToggledComponents>(go);
        comps->legacyTarget = legacy;
        comps->legacyInverse = c.inverse;
        if (c.listed)
            comps->activate->Add(other);
        comps->Awake();
        // An older target taken into the empty lists stays in its field; when a list already has
        // an entry, Awake sets the field to null instead.
        EXPECT_EQ(c.listed ? nullptr : legacy, comps->legacyTarget) << c.inverse << c.listed;
        t->Start(); // off, notified
        // An older target left out of the lists is never switched.
        EXPECT_EQ(c.listed || c.inverse, legacy->get_enabled()) << c.inverse << c.listed;
        if (c.listed)
        {
            EXPECT_FALSE(other->get_enabled());
        }
        t->OnClick(); // on
        // Over the three cases, from the start to the click, the older target goes from off to on,
        // with the inverse flag from on to off, and when it was left out it stays on both times.
        EXPECT_EQ(c.listed || !c.inverse, legacy->get_enabled()) << c.inverse << c.listed;
        if (c.listed)
        {
            EXPECT_TRUE(other->get_enabled());
        }
    }
}
TEST_F(ToggleTest, AnAnimatorShowsTheStateAtOnceAtStartAndPlaysItOnAClick)
{
    GameObject* go = MakeObject("check");
    Add<DazazEngine::BoxCollider>(go);
    auto* animator = Add<DazazEngine::Animator>(MakeObject("checkmark", go));
    ASSERT_NE(nullptr, animator);
    UIToggle* t = Add<UIToggle>(go);
    t->animator = animator;
    t->startsActive = true;
    t->Start();
    // The start state lands on its end without playing through.
    auto& fake = fake_component_natives::Feed().AnimatorOf(animator);
    EXPECT_EQ(1.0f, fake.normalizedTime);
    // The test adds no such component itself; the toggle has put it on the animator's object.
    UIActiveAnimation* player = animator->get_gameObject()->GetComponent<UIActiveAnimation>();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(UIPlayDirection::Forward, player->direction);

    t->OnClick();
    EXPECT_FALSE(t->get_value());
    EXPECT_EQ(UIPlayDirection::Reverse, player->direction);
    // Playing backwards begins at the end, so the time is still 1 right after the click.
    EXPECT_EQ(1.0f, fake_component_natives::Feed().AnimatorOf(animator).normalizedTime);
    EXPECT_TRUE(player->get_isPlaying());
    // Half a second in reverse takes the normalized time from 1 to 1 - 0.5 = 0.5.
    Advance(0.5);
    player->Update();
    EXPECT_FLOAT_EQ(0.5f, fake_component_natives::Feed().AnimatorOf(animator).normalizedTime);
}
} // namespace ui_toggle_tests
