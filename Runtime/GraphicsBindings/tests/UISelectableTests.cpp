// The interactive controls' base and the button: the navigation record, the
// shown state (disabled while not interactable, the stored state kept), the
// directional search over the enabled controls, the tint and sprite swap, the
// former stored names, and the button's click and submit flash.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/Button.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/UI/Scrollbar.h"
#include "managed/engine/UI/Selectable.h"
#include "managed/engine/UI/Slider.h"
#include "managed/engine/UI/StencilMaterialCache.h"
#include "managed/engine/UI/Toggle.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptFramesWorld.h"
#include "tests/support/ScriptedClock.h"

namespace ui_selectable_tests
{
using DazazEngine::Color;
using DazazEngine::Vector3;
using DazazEngine::EventSystems::AxisEventData;
using DazazEngine::EventSystems::MoveDirection;
using DazazEngine::EventSystems::PointerEventData;
using DazazEngine::UI::AnimationTriggers;
using DazazEngine::UI::Button;
using DazazEngine::UI::ColorBlock;
using DazazEngine::UI::FontData;
using DazazEngine::UI::Image;
using DazazEngine::UI::Navigation;
using DazazEngine::UI::NavigationMode;
using DazazEngine::UI::Selectable;
using DazazEngine::UI::SpriteState;
using State = Selectable::SelectionState;

const char* const kTestAssembly = "UISelectableTests.dll";

// Counts the clicks of a button.
struct ClickCounter : System::Object
{
    static inline int clicks = 0;
    static void Count() { ++clicks; }
    static void DefineClass(ro2ded::ClassBuilder<ClickCounter>& c)
    {
        c.Name(kTestAssembly, "Tests", "ClickCounter").Method("Count", &ClickCounter::Count);
    }
};

void DefineTestAssembly()
{
    ro2ded::DefineClasses<ClickCounter>();
}

class UISelectableTest : public UIWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        UIWorldTest::SetUpTestSuite();
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            ro2ded::RegisterAssembly(kTestAssembly, &DefineTestAssembly);
        }
        ro2ded::OpenAssembly(kTestAssembly);
    }

    // A control with an image as its graphic, w x h at (x, y).
    template <typename T> T* MakeControl(const char* name, float x, float y, float w = 20, float h = 20)
    {
        GameObject* go = MakeRect(name, x, y, w, h);
        Image* image = AddManaged<Image>(go);
        T* control = AddManaged<T>(go);
        EXPECT_EQ(image, control->get_targetGraphic()) << name;
        return control;
    }
    static PointerEventData* Pointer(PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        auto* data = ro2ded::New<PointerEventData>();
        data->button = button;
        return data;
    }
    static Color Shown(Selectable* control) { return control->get_targetGraphic()->get_canvasRenderer()->GetColor(); }
    static void ExpectColor(Color expected, Color actual, const char* what)
    {
        EXPECT_FLOAT_EQ(expected.r, actual.r) << what;
        EXPECT_FLOAT_EQ(expected.g, actual.g) << what;
        EXPECT_FLOAT_EQ(expected.b, actual.b) << what;
        EXPECT_FLOAT_EQ(expected.a, actual.a) << what;
    }
    // A horizontal bar 100 x 20 at (x, 0) with its handle in a track of the
    // same size; the handle's size delta is zero so that the anchors alone
    // size it.
    DazazEngine::UI::Scrollbar* MakeBar(float x = 0)
    {
        using DazazEngine::UI::Scrollbar;
        Scrollbar* bar = MakeControl<Scrollbar>("bar", x, 0, 100, 20);
        GameObject* track =
            MakeRect("track", 0, 0, 100, 20, static_cast<GameObject*>(bar->get_gameObject()->m_CachedPtr.m_value));
        bar->set_handleRect(RectOf(MakeRect("handle", 0, 0, 0, 0, track)));
        return bar;
    }
    // A left pointer at x in the bar's own units.
    static PointerEventData* PointerOnBar(DazazEngine::UI::Scrollbar* bar, float x)
    {
        PointerEventData* data = Pointer();
        const Vector3 world = bar->get_transform()->TransformTransformPoint(Vector3{x, 0, 0});
        data->position = DazazEngine::Vector2{world.x, world.y};
        return data;
    }
    // Tints at once, so that each step shows its colour without frames.
    static void Instant(Selectable* control)
    {
        ColorBlock colors = control->get_colors();
        colors.m_FadeDuration = 0.0f;
        control->set_colors(colors);
    }
};

TEST_F(UISelectableTest, TheNavigationRecordDefaultsToAutomaticAndComparesNeighboursAsEngineObjects)
{
    EXPECT_EQ(NavigationMode::Automatic, Navigation::get_defaultNavigation().get_mode());
    EXPECT_EQ(NavigationMode::Automatic, MakeControl<Selectable>("s", 0, 0)->get_navigation().get_mode());

    // A destroyed control equals null.
    Navigation first = Navigation::get_defaultNavigation();
    Navigation second = first;
    first.set_selectOnUp(ro2ded::New<Selectable>());
    EXPECT_TRUE(first.Equals(second));
    Selectable* live = MakeControl<Selectable>("live", 50, 0);
    second.set_selectOnUp(live);
    EXPECT_FALSE(first.Equals(second));
    second = first;
    second.set_mode(NavigationMode::Explicit);
    EXPECT_FALSE(first.Equals(second));
}

TEST_F(UISelectableTest, ANonInteractableControlShowsDisabledAndKeepsItsStoredState)
{
    Selectable* control = MakeControl<Selectable>("control", 0, 0);
    Instant(control);
    const ColorBlock colors = control->get_colors();
    control->OnPointerEnter(Pointer());
    ASSERT_EQ(State::Highlighted, control->get_currentSelectionState());
    ExpectColor(colors.m_HighlightedColor, Shown(control), "hovered");

    control->set_interactable(false);
    ExpectColor(colors.m_DisabledColor, Shown(control), "not interactable");
    // Pointer events no longer compute the state.
    control->OnPointerExit(Pointer());
    EXPECT_EQ(State::Highlighted, control->get_currentSelectionState());
    ExpectColor(colors.m_DisabledColor, Shown(control), "after exit");

    control->set_interactable(true);
    EXPECT_EQ(State::Normal, control->get_currentSelectionState());
    ExpectColor(colors.m_NormalColor, Shown(control), "interactable again");

    // The same value again shows nothing new; a non-primary press is ignored.
    control->get_targetGraphic()->get_canvasRenderer()->SetColor(Color{0, 0, 1, 1});
    control->set_interactable(true);
    control->set_colors(control->get_colors());
    control->OnPointerDown(Pointer(PointerEventData::InputButton::Right));
    EXPECT_FALSE(control->get_isPointerDown());
    ExpectColor(Color{0, 0, 1, 1}, Shown(control), "unchanged");

    // The colour multiplier scales all four channels.
    ColorBlock doubled = control->get_colors();
    doubled.m_NormalColor = Color{0.25f, 0.5f, 0.125f, 0.5f};
    doubled.m_ColorMultiplier = 2.0f;
    control->set_colors(doubled);
    ExpectColor(Color{0.5f, 1.0f, 0.25f, 1.0f}, Shown(control), "multiplied");
}

// Scripts cannot turn a group's interaction off: it comes from a loaded
// scene. A group read back with interaction off, once awake, tells the
// controls beneath it, which show disabled; a group nearer the control that
// ignores its parents makes it interactable again.
TEST_F(UISelectableTest, ALoadedGroupWithInteractionOffDisablesTheControlsBeneathUntilANearerGroupIgnoresIt)
{
    GameObject* panel = MakeRect("panel", 0, 0, 100, 100);
    GameObject* go = MakeRect("control", 0, 0, 20, 20, panel);
    AddManaged<Image>(go);
    Selectable* control = AddManaged<Selectable>(go);
    Instant(control);
    const ColorBlock colors = control->get_colors();
    UI::CanvasGroup* group = CreateObject<UI::CanvasGroup>();
    panel->AddComponentInternal(group);
    ASSERT_TRUE(control->IsInteractable());

    // The group's stored form with its interaction flag (the byte after the
    // alpha, found by an unusual alpha) cleared.
    const float marker = 0.6875f;
    group->SetAlpha(marker);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer writer(0);
        writer.GetWriter().Init(cache);
        static_cast<Object*>(group)->TransferWrite(writer);
        writer.GetWriter().CompleteWriting();
    }
    size_t at = 0;
    while (at + 4 < bytes.size() && std::memcmp(bytes.data() + at, &marker, 4) != 0)
        ++at;
    ASSERT_LT(at + 4, bytes.size());
    ASSERT_EQ(1, bytes[at + 4]) << "interactable as written";
    bytes[at + 4] = 0;
    {
        MemoryCacheReader cache(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(group)->TransferRead(reader);
    }
    ASSERT_FALSE(group->GetInteractable());
    EXPECT_TRUE(control->IsInteractable()) << "nothing told before the group is awake";
    group->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(control->IsInteractable());
    EXPECT_TRUE(control->get_interactable()) << "the control's own flag stays";
    ExpectColor(colors.m_DisabledColor, Shown(control), "beneath a non-interactable group");

    UI::CanvasGroup* inner = CreateObject<UI::CanvasGroup>();
    inner->SetIgnoreParentGroups(true);
    go->AddComponentInternal(inner);
    EXPECT_TRUE(control->IsInteractable());
    ExpectColor(colors.m_NormalColor, Shown(control), "the nearer group ignores its parents");
}

TEST_F(UISelectableTest, TheDirectionalSearchScoresCandidatesAndHonoursModes)
{
    // Canvas units: the origin control 20 x 20 at the centre.
    Selectable* origin = MakeControl<Selectable>("origin", 0, 0);
    Selectable* right = MakeControl<Selectable>("right", 100, 0);
    Selectable* tieUp = MakeControl<Selectable>("up-left", -50, 60);
    Selectable* tieUp2 = MakeControl<Selectable>("up-right", 50, 60);
    // Exactly beside the origin's top edge point: dot 0 for the down search.
    Selectable* level = MakeControl<Selectable>("level", 200, -10);

    EXPECT_EQ(right, origin->FindSelectableOnRight());
    // Equal scores: the one enabled earlier.
    EXPECT_EQ(tieUp, origin->FindSelectableOnUp());
    EXPECT_EQ(tieUp, origin->FindSelectableOnLeft()) << "the only one past the origin's left edge";
    EXPECT_EQ(nullptr, origin->FindSelectableOnDown()) << "a candidate at dot 0 is never chosen";
    (void)level;

    // A candidate whose mode is None is never found, and finds nothing.
    Navigation none = Navigation::get_defaultNavigation();
    none.set_mode(NavigationMode::None);
    tieUp->set_navigation(none);
    EXPECT_EQ(tieUp2, origin->FindSelectableOnUp());
    EXPECT_EQ(nullptr, tieUp->FindSelectableOnRight());

    // Horizontal: no up or down; explicit: the stored neighbour, even null.
    Navigation horizontal = Navigation::get_defaultNavigation();
    horizontal.set_mode(NavigationMode::Horizontal);
    origin->set_navigation(horizontal);
    EXPECT_EQ(nullptr, origin->FindSelectableOnUp());
    EXPECT_EQ(right, origin->FindSelectableOnRight());
    Navigation explicitNav = Navigation::get_defaultNavigation();
    explicitNav.set_mode(NavigationMode::Explicit);
    explicitNav.set_selectOnLeft(right);
    origin->set_navigation(explicitNav);
    EXPECT_EQ(right, origin->FindSelectableOnLeft());
    EXPECT_EQ(nullptr, origin->FindSelectableOnRight());

    // A move event selects the found control through the event system.
    GameObject* events = m_Objects.Make("events", false, false);
    events->AddComponentInternal(CreateObject<Transform>());
    events->Activate();
    auto* system = AddManaged<DazazEngine::EventSystems::EventSystem>(events);
    ASSERT_NE(nullptr, system);
    auto* move = ro2ded::New<AxisEventData>(system);
    move->set_moveDir(MoveDirection::Left);
    origin->OnMove(move);
    EXPECT_EQ(right->get_gameObject(), system->get_currentSelectedGameObject());
    EXPECT_TRUE(right->get_hasSelection());
    events->Deactivate(kNormalDeactivate);
    DazazEngine::EventSystems::EventSystem::set_current(nullptr);
}

TEST_F(UISelectableTest, DisablingAPressedControlClearsItAndEachTransitionShowsTheClearedState)
{
    Selectable* tinted = MakeControl<Selectable>("tinted", 0, 0);
    tinted->OnPointerEnter(Pointer());
    tinted->OnPointerDown(Pointer());
    ASSERT_EQ(State::Pressed, tinted->get_currentSelectionState());
    tinted->get_gameObject()->SetActive(false);
    EXPECT_FALSE(tinted->get_isPointerInside());
    EXPECT_FALSE(tinted->get_isPointerDown());
    EXPECT_FALSE(tinted->get_hasSelection());
    ExpectColor(Color{1, 1, 1, 1}, Shown(tinted), "cleared tint");

    Selectable* swapped = MakeControl<Selectable>("swapped", 50, 0);
    DazazEngine::Sprite* pressed = MakeSprite(8, 8, DazazEngine::Vector4{0, 0, 0, 0});
    SpriteState sprites{};
    sprites.set_pressedSprite(pressed);
    swapped->set_spriteState(sprites);
    swapped->set_transition(Selectable::Transition::SpriteSwap);
    swapped->OnPointerEnter(Pointer());
    swapped->OnPointerDown(Pointer());
    EXPECT_EQ(pressed, swapped->get_image()->m_OverrideSprite);
    swapped->set_enabled(false);
    EXPECT_EQ(nullptr, swapped->get_image()->m_OverrideSprite);
}

// The older pressed query a script may still call with an event record
// answers as the one without it.
TEST_F(UISelectableTest, ThePressedQueryWithAnEventRecordAnswersAsTheOneWithout)
{
    Button* button = MakeControl<Button>("button", 0, 0);
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.UI.Selectable");
    ASSERT_NE(nullptr, klass);
    const ro2ded::MethodInfo* pressed = managed_member_table::FindMember(klass, "IsPressed(BaseEventData)");
    ASSERT_NE(nullptr, pressed);
    const auto ask = [&]
    {
        std::string raised;
        Ro2DedObject* result = managed_member_table::Call(pressed, reinterpret_cast<Ro2DedObject*>(button), &raised,
                                                          {reinterpret_cast<Ro2DedObject*>(Pointer())});
        EXPECT_EQ("", raised);
        return result != nullptr && ro2ded::Unbox<bool>(result);
    };
    EXPECT_FALSE(ask());
    button->OnPointerEnter(Pointer());
    button->OnPointerDown(Pointer());
    EXPECT_EQ(button->IsPressed(), ask());
    EXPECT_TRUE(ask());
    button->OnPointerUp(Pointer());
    EXPECT_FALSE(ask());
}

TEST_F(UISelectableTest, AButtonClicksOnTheLeftButtonOnlyAndOnlyWhileInteractable)
{
    Button* button = MakeControl<Button>("button", 0, 0);
    Instant(button);
    ClickCounter::clicks = 0;
    button->get_onClick()->AddListener(DazazEngine::Events::EventAction::ForNativeFunction(&ClickCounter::Count));
    button->OnPointerClick(Pointer(PointerEventData::InputButton::Right));
    button->OnPointerClick(Pointer(PointerEventData::InputButton::Middle));
    EXPECT_EQ(0, ClickCounter::clicks);
    button->OnPointerClick(Pointer());
    EXPECT_EQ(1, ClickCounter::clicks);
    button->set_interactable(false);
    button->OnPointerClick(Pointer());
    button->OnSubmit(ro2ded::New<DazazEngine::EventSystems::BaseEventData>());
    EXPECT_EQ(1, ClickCounter::clicks);
    ExpectColor(button->get_colors().m_DisabledColor, Shown(button), "no pressed flash");
}

// A script that set the click event to null gets the managed error on a
// click or a submit, not a crash; the submit then shows no flash.
TEST_F(UISelectableTest, AButtonWithoutAClickEventRaisesNullReference)
{
    Button* button = MakeControl<Button>("button", 0, 0);
    Instant(button);
    button->set_onClick(nullptr);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { button->OnPointerClick(Pointer()); }).className);
    EXPECT_EQ(
        "System.NullReferenceException",
        ManagedRaiseOf([&] { button->OnSubmit(ro2ded::New<DazazEngine::EventSystems::BaseEventData>()); }).className);
    ExpectColor(button->get_colors().m_NormalColor, Shown(button), "no pressed flash");
}

// Graphic fades and the submit flash run as coroutines over script frames.
class UISelectableFramesTest : public UISelectableTest
{
protected:
    void SetUp() override
    {
        UISelectableTest::SetUp();
        m_World.Start(kTestAssembly);
    }
    void TearDown() override
    {
        canvasObject->Deactivate(kNormalDeactivate);
        m_World.Stop();
        UIWorldTest::TearDown();
    }
    void Frame(double seconds)
    {
        ScriptedClock::now += seconds;
        m_World.time->Update();
        m_World.scripts.Frame(static_cast<float>(seconds));
    }
    ScriptedClock m_Clock;
    ScriptFramesWorld m_World;
};

TEST_F(UISelectableFramesTest, ASubmitShowsPressedForTheFadeDurationInRealTimeAlsoAtTimeScaleZero)
{
    Button* button = MakeControl<Button>("button", 0, 0);
    ColorBlock colors = button->get_colors();
    colors.m_FadeDuration = 0.1f;
    button->set_colors(colors);
    Frame(0.02);
    m_World.time->SetTimeScale(0.0f);
    ClickCounter::clicks = 0;
    button->get_onClick()->AddListener(DazazEngine::Events::EventAction::ForNativeFunction(&ClickCounter::Count));
    button->OnSubmit(ro2ded::New<DazazEngine::EventSystems::BaseEventData>());
    EXPECT_EQ(1, ClickCounter::clicks);
    // The tint moves towards the pressed colour while the flash lasts, and
    // the flash ends on real time although scaled time stands still.
    Frame(0.05);
    EXPECT_LT(Shown(button).r, colors.m_NormalColor.r) << "pressed while the flash lasts";
    for (int i = 0; i < 10; ++i)
        Frame(0.05);
    ExpectColor(colors.m_NormalColor, Shown(button), "back to normal");
    m_World.time->SetTimeScale(1.0f);

    // Fade 0: the return happens inside the submit.
    colors.m_FadeDuration = 0.0f;
    button->set_colors(colors);
    button->OnSubmit(ro2ded::New<DazazEngine::EventSystems::BaseEventData>());
    ExpectColor(colors.m_NormalColor, Shown(button), "fade 0");
}

// A flash let go before it ends (its coroutines stopped) is disposed by the
// coroutine runner and never steps again.
TEST_F(UISelectableFramesTest, AStoppedSubmitFlashIsDisposedAndStepsNoMore)
{
    Button* button = MakeControl<Button>("button", 0, 0);
    ColorBlock colors = button->get_colors();
    colors.m_FadeDuration = 0.1f;
    button->set_colors(colors);
    Frame(0.02);
    auto* flash = reinterpret_cast<Button::FinishSubmit*>(button->OnFinishSubmit());
    button->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(flash));
    EXPECT_EQ(1, flash->m_State);
    Frame(0.05);
    button->StopAllCoroutines();
    EXPECT_EQ(-1, flash->m_State);
    const float elapsed = flash->m_ElapsedTime;
    Frame(0.05);
    EXPECT_EQ(elapsed, flash->m_ElapsedTime);
}

TEST_F(UISelectableFramesTest, APressOnTheTrackPagesTheHandleTowardsItOncePerFrame)
{
    using DazazEngine::UI::Scrollbar;
    Scrollbar* bar = MakeBar();
    bar->set_value(1.0f);
    // Handle at 0.8..1 of the track; the press at 10 of 100 lies left of it.
    PointerEventData* press = PointerOnBar(bar, -40);
    bar->OnPointerDown(press);
    EXPECT_FLOAT_EQ(0.8f, bar->get_value()) << "the first page runs at once";
    Frame(0.02);
    EXPECT_FLOAT_EQ(0.6f, bar->get_value()) << "one page per frame";
    Frame(0.02);
    Frame(0.02);
    Frame(0.02);
    Frame(0.02);
    // The handle (0.2 wide) now covers the press, which stops the paging.
    EXPECT_NEAR(0.0f, bar->get_value(), 1e-6f);
    bar->OnPointerUp(press);
    Frame(0.02);

    // On a right-to-left bar the same press raises the value.
    bar->set_direction(Scrollbar::Direction::RightToLeft);
    bar->set_value(0.0f);
    bar->OnPointerDown(PointerOnBar(bar, -40));
    EXPECT_FLOAT_EQ(0.2f, bar->get_value());
    bar->OnPointerUp(press);
    Frame(0.02);
    EXPECT_FLOAT_EQ(0.2f, bar->get_value()) << "released: no more pages";

    // Disabled, or made not interactable, while the press is held: the paging
    // stops, and an enabled bar later does not page on without a new press.
    for (bool disable : {true, false})
    {
        bar->set_value(0.0f);
        bar->OnPointerDown(PointerOnBar(bar, -40));
        EXPECT_FLOAT_EQ(0.2f, bar->get_value()) << disable;
        if (disable)
            bar->set_enabled(false);
        else
            bar->set_interactable(false);
        Frame(0.02);
        Frame(0.02);
        EXPECT_FLOAT_EQ(0.2f, bar->get_value()) << disable;
        if (disable)
            bar->set_enabled(true);
        else
            bar->set_interactable(true);
        Frame(0.02);
        EXPECT_FLOAT_EQ(0.2f, bar->get_value()) << disable;
        bar->OnPointerUp(press);
    }
}

class UIToggleTest : public UISelectableTest
{
protected:
    // A toggle named name with a check-mark image, in group (when given).
    DazazEngine::UI::Toggle* MakeToggle(const char* name, DazazEngine::UI::ToggleGroup* group, bool on = false)
    {
        using DazazEngine::UI::Toggle;
        Toggle* toggle = MakeControl<Toggle>(name, 0, 0);
        toggle->graphic = AddManaged<Image>(MakeRect("check", 0, 0, 5, 5, NativeOf(toggle->get_gameObject())));
        toggle->toggleTransition = Toggle::ToggleTransition::None;
        toggle->onValueChanged->AddListener(DazazEngine::Events::EventActionOf<bool>::FromLambda(
            [name](bool value) { heard.push_back(std::string(name) + (value ? " on" : " off")); }));
        toggle->set_isOn(on);
        if (group != nullptr)
            toggle->set_group(group);
        return toggle;
    }
    static GameObject* NativeOf(DazazEngine::GameObject* go)
    {
        return static_cast<GameObject*>(go->m_CachedPtr.m_value);
    }
    static inline std::vector<std::string> heard;
};

TEST_F(UIToggleTest, AGroupKeepsOneToggleOnAndReportsWhatEachToggleKeeps)
{
    using DazazEngine::UI::ToggleGroup;
    ToggleGroup* group = AddManaged<ToggleGroup>(MakeRect("group", 0, 0, 10, 10));
    ASSERT_NE(nullptr, group);
    auto* a = MakeToggle("a", group, true);
    auto* b = MakeToggle("b", group);
    auto* c = MakeToggle("c", group);
    heard.clear();
    b->set_isOn(true);
    EXPECT_EQ((std::vector<std::string>{"a off", "b on"}), heard);
    EXPECT_FALSE(a->get_isOn());
    EXPECT_FALSE(c->get_isOn());

    // The last one on stays on and still reports it; the same value again
    // reports nothing.
    heard.clear();
    b->set_isOn(false);
    EXPECT_TRUE(b->get_isOn());
    EXPECT_EQ((std::vector<std::string>{"b on"}), heard);
    heard.clear();
    b->set_isOn(true);
    EXPECT_TRUE(heard.empty());

    // All off on request; the flag comes back.
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_FALSE(group->get_allowSwitchOff());
    group->set_allowSwitchOff(true);
    a->set_isOn(true);
    a->set_isOn(false);
    EXPECT_FALSE(a->get_isOn());

    // The sequence of toggles that are on is walked when read.
    group->set_allowSwitchOff(false);
    System::Collections::IEnumerable* active = group->ActiveToggles();
    c->set_isOn(true);
    System::Collections::IEnumerator* walk = active->GetEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(static_cast<System::Object*>(c), walk->get_Current());
    EXPECT_FALSE(walk->MoveNext());

    // The check-mark follows at once with no transition.
    EXPECT_FLOAT_EQ(1.0f, c->graphic->get_canvasRenderer()->GetColor().a);
    EXPECT_FLOAT_EQ(0.0f, a->graphic->get_canvasRenderer()->GetColor().a);

    // Only registered toggles may report to the group.
    auto* stranger = MakeToggle("stranger", nullptr);
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { group->NotifyToggleOn(stranger); }).className);
}

// A submit the event system sends to a toggle flips it as a click does and
// reports each change.
// A script's Set through the class record sets the value and reports the
// change, once per change, on a toggle and on a slider alike.
TEST_F(UIToggleTest, AScriptsSetReportsEachChangeOnce)
{
    DazazEngine::UI::Toggle* toggle = MakeToggle("t", nullptr);
    heard.clear();
    const ro2ded::MethodInfo* set = ro2ded::GetClassMethod(ro2ded::ClassOf<DazazEngine::UI::Toggle>(), "Set", 1);
    ASSERT_NE(nullptr, set);
    for (bool value : {true, true, false})
    {
        std::string raised;
        managed_member_table::Call(set, reinterpret_cast<Ro2DedObject*>(toggle), &raised, {ro2ded::Box(value)});
        EXPECT_EQ("", raised);
        EXPECT_EQ(value, toggle->get_isOn());
    }
    EXPECT_EQ((std::vector<std::string>{"t on", "t off"}), heard);
}

TEST_F(UIToggleTest, ASubmitFromTheEventSystemFlipsTheToggleAsAClickDoes)
{
    using DazazEngine::EventSystems::BaseEventData;
    using DazazEngine::EventSystems::ExecuteEvents;
    using DazazEngine::UI::Toggle;
    Toggle* toggle = MakeToggle("t", nullptr);
    heard.clear();
    ExecuteEvents::Execute(toggle->get_gameObject(), ro2ded::New<BaseEventData>(), ExecuteEvents::get_submitHandler());
    EXPECT_TRUE(toggle->get_isOn());
    ExecuteEvents::Execute(toggle->get_gameObject(), ro2ded::New<BaseEventData>(), ExecuteEvents::get_submitHandler());
    EXPECT_FALSE(toggle->get_isOn());
    EXPECT_EQ((std::vector<std::string>{"t on", "t off"}), heard);
}

TEST_F(UIToggleTest, ADisabledToggleLeavesItsGroupAndAnOnToggleMovedInTurnsTheOthersOff)
{
    using DazazEngine::UI::ToggleGroup;
    ToggleGroup* first = AddManaged<ToggleGroup>(MakeRect("first", 0, 0, 10, 10));
    ToggleGroup* second = AddManaged<ToggleGroup>(MakeRect("second", 0, 0, 10, 10));
    auto* a = MakeToggle("a", first, true);
    auto* b = MakeToggle("b", second, true);
    a->set_enabled(false);
    EXPECT_FALSE(first->m_Toggles->Contains(a));
    EXPECT_EQ(first, a->get_group());
    a->set_enabled(true);
    EXPECT_TRUE(first->m_Toggles->Contains(a));

    a->set_group(second);
    EXPECT_FALSE(first->m_Toggles->Contains(a));
    EXPECT_TRUE(a->get_isOn());
    EXPECT_FALSE(b->get_isOn());
}

// A horizontal slider 100 x 20 at the canvas centre whose fill and handle
// (10 wide) fill their 100 x 20 containers' other axis.
class UISliderTest : public UISelectableTest
{
protected:
    using Slider = DazazEngine::UI::Slider;
    void SetUp() override
    {
        UISelectableTest::SetUp();
        slider = MakeControl<Slider>("slider", 0, 0, 100, 20);
        GameObject* fillArea = MakeRect("fill area", 0, 0, 100, 20, NativeOf(slider->get_gameObject()));
        GameObject* fill = MakeRect("fill", 0, 0, 0, 0, fillArea);
        fillImage = AddManaged<Image>(fill);
        handleArea = MakeRect("handle area", 0, 0, 100, 20, NativeOf(slider->get_gameObject()));
        GameObject* handle = MakeRect("handle", 0, 0, 10, 0, handleArea);
        slider->set_fillRect(RectOf(fill));
        slider->set_handleRect(RectOf(handle));
        slider->get_onValueChanged()->AddListener(
            DazazEngine::Events::EventActionOf<float>::FromLambda([](float value) { heard.push_back(value); }));
        heard.clear();
    }
    static GameObject* NativeOf(DazazEngine::GameObject* go)
    {
        return static_cast<GameObject*>(go->m_CachedPtr.m_value);
    }
    // A left press (or drag) at x in the handle area's own units.
    PointerEventData* PointerAt(float x)
    {
        PointerEventData* data = Pointer();
        const Vector3 world = RectOf(handleArea)->TransformTransformPoint(Vector3{x, 0, 0});
        data->position = DazazEngine::Vector2{world.x, world.y};
        return data;
    }
    Slider* slider = nullptr;
    Image* fillImage = nullptr;
    GameObject* handleArea = nullptr;
    static inline std::vector<float> heard;
};

// A script turning a slider with its layouts flips the rectangles: a new
// axis swaps the sizes, a reversed direction mirrors the children on the
// axis; without the layouts only the direction changes.
TEST_F(UISliderTest, TurningASliderWithItsLayoutsFlipsItsRectangles)
{
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.UI.Slider");
    ASSERT_NE(nullptr, klass);
    const ro2ded::MethodInfo* setDirection = managed_member_table::FindMember(klass, "SetDirection");
    ASSERT_NE(nullptr, setDirection);
    const auto turn = [&](Slider* control, Slider::Direction direction, bool layouts)
    {
        std::string raised;
        managed_member_table::Call(setDirection, reinterpret_cast<Ro2DedObject*>(control), &raised,
                                   {ro2ded::Box(direction), ro2ded::Box(layouts)});
        EXPECT_EQ("", raised);
    };
    DazazEngine::RectTransform* own = RectOf(NativeOf(slider->get_gameObject()));
    DazazEngine::RectTransform* extra = RectOf(MakeRect("extra", 0, 0, 0, 0, NativeOf(slider->get_gameObject())));
    extra->set_anchorMin(DazazEngine::Vector2{0.0f, 0.0f});
    extra->set_anchorMax(DazazEngine::Vector2{0.25f, 1.0f});

    turn(slider, Slider::Direction::RightToLeft, false);
    EXPECT_EQ(Slider::Direction::RightToLeft, slider->get_direction());
    EXPECT_FLOAT_EQ(0.25f, extra->get_anchorMax().x);

    turn(slider, Slider::Direction::LeftToRight, true);
    EXPECT_FLOAT_EQ(0.75f, extra->get_anchorMin().x);
    EXPECT_FLOAT_EQ(1.0f, extra->get_anchorMax().x);

    turn(slider, Slider::Direction::BottomToTop, true);
    EXPECT_FLOAT_EQ(20.0f, own->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(100.0f, own->get_sizeDelta().y);
}

// Moving down from a slider reaches the control below while the slider is
// horizontal; a vertical slider keeps the down arrow for its own value.
TEST_F(UISliderTest, AVerticalSliderKeepsTheDownArrowAHorizontalOneMovesOn)
{
    Selectable* below = MakeControl<Selectable>("below", 0, -60);
    EXPECT_EQ(below, slider->FindSelectableOnDown());
    slider->set_direction(Slider::Direction::BottomToTop);
    EXPECT_EQ(nullptr, slider->FindSelectableOnDown());
}

TEST_F(UISliderTest, AScriptsSetReportsEachChangeOnce)
{
    const ro2ded::MethodInfo* set = ro2ded::GetClassMethod(ro2ded::ClassOf<Slider>(), "Set", 1);
    ASSERT_NE(nullptr, set);
    for (float value : {0.5f, 0.5f, 0.25f})
    {
        std::string raised;
        managed_member_table::Call(set, reinterpret_cast<Ro2DedObject*>(slider), &raised, {ro2ded::Box(value)});
        EXPECT_EQ("", raised);
        EXPECT_FLOAT_EQ(value, slider->get_value());
    }
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f}), heard);
}

TEST_F(UISliderTest, TheValueIsClampedRoundedHalfToEvenAndReportedOncePerChange)
{
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    heard.clear();
    slider->set_value(2.5f);
    EXPECT_FLOAT_EQ(2, slider->get_value());
    slider->set_value(2.4f);
    EXPECT_EQ(std::vector<float>{2.0f}, heard);
    slider->set_value(3.5f);
    EXPECT_FLOAT_EQ(4, slider->get_value());

    // A minimum above the value moves the value up, with its event.
    heard.clear();
    slider->set_minValue(5);
    EXPECT_FLOAT_EQ(5, slider->get_value());
    EXPECT_EQ(std::vector<float>{5.0f}, heard);

    // No range: normalized 0, and setting it stores the minimum.
    slider->set_maxValue(5);
    EXPECT_FLOAT_EQ(0, slider->get_normalizedValue());
    slider->set_normalizedValue(0.7f);
    EXPECT_FLOAT_EQ(5, slider->get_value());
}

TEST_F(UISliderTest, FillAndHandleAnchorsShowTheValueAndReverseWithTheDirection)
{
    slider->set_value(0.25f);
    EXPECT_FLOAT_EQ(0.25f, slider->get_fillRect()->get_anchorMax().x);
    EXPECT_FLOAT_EQ(0.0f, slider->get_fillRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(25, slider->get_fillRect()->get_rect().m_Width);
    EXPECT_FLOAT_EQ(0.25f, slider->get_handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.25f, slider->get_handleRect()->get_anchorMax().x);

    slider->set_value(0);
    slider->set_direction(Slider::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(1.0f, slider->get_fillRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(1.0f, slider->get_fillRect()->get_anchorMax().x);

    // A filled image shows the value as its fill amount instead.
    fillImage->set_type(Image::Type::Filled);
    slider->set_value(0.5f);
    EXPECT_FLOAT_EQ(0.5f, fillImage->get_fillAmount());
}

TEST_F(UISliderTest, APressOnTheHandleKeepsItUnderThePointerAndAPressBesideItJumps)
{
    slider->set_value(0.5f);
    // On the handle, 2 right of its centre: the drag keeps that grip.
    slider->OnPointerDown(PointerAt(2));
    EXPECT_FLOAT_EQ(0.5f, slider->get_value());
    slider->OnDrag(PointerAt(22));
    EXPECT_NEAR(0.7f, slider->get_value(), 1e-5f);
    slider->OnPointerUp(Pointer());

    slider->OnPointerDown(PointerAt(-30));
    EXPECT_NEAR(0.2f, slider->get_value(), 1e-5f);
    // Only the primary button drags.
    slider->OnDrag(PointerAt(40));
    slider->OnDrag(PointerAt(40));
    EXPECT_NEAR(0.9f, slider->get_value(), 1e-5f);
    PointerEventData* right = PointerAt(-40);
    right->button = PointerEventData::InputButton::Right;
    slider->OnDrag(right);
    EXPECT_NEAR(0.9f, slider->get_value(), 1e-5f);
}

TEST_F(UISliderTest, ArrowsAlongTheAxisMoveTheValueAndNeverLeaveTheControl)
{
    Selectable* left = MakeControl<Selectable>("left", -200, 0);
    ASSERT_NE(nullptr, left);
    slider->set_value(0.5f);
    auto* move = ro2ded::New<AxisEventData>();
    move->set_moveDir(MoveDirection::Left);
    slider->OnMove(move);
    EXPECT_NEAR(0.4f, slider->get_value(), 1e-6f);
    EXPECT_EQ(nullptr, slider->FindSelectableOnLeft());
    // Across the axis the ordinary search runs.
    EXPECT_EQ(nullptr, slider->FindSelectableOnUp());
    Navigation horizontalOnly = Navigation::get_defaultNavigation();
    horizontalOnly.set_mode(NavigationMode::Horizontal);
    slider->set_navigation(horizontalOnly);
    EXPECT_EQ(left, slider->FindSelectableOnLeft());

    // An explicit neighbour that was destroyed leaves the arrow to the value.
    Navigation explicitNav = Navigation::get_defaultNavigation();
    explicitNav.set_mode(NavigationMode::Explicit);
    explicitNav.set_selectOnLeft(left);
    slider->set_navigation(explicitNav);
    DazazEngine::Object::ObjectDestroyImmediate(left->get_gameObject());
    slider->OnMove(move);
    EXPECT_NEAR(0.3f, slider->get_value(), 1e-6f);
}

TEST_F(UISelectableTest, AScrollBarStepsItsValueHalfToEvenAndComparesTheOldRawValueWithTheNewStepped)
{
    using DazazEngine::UI::Scrollbar;
    Scrollbar* bar = MakeBar();
    std::vector<float> heard;
    bar->get_onValueChanged()->AddListener(
        DazazEngine::Events::EventActionOf<float>::FromLambda([&heard](float value) { heard.push_back(value); }));
    EXPECT_FLOAT_EQ(0.1f, bar->get_stepSize());
    bar->set_numberOfSteps(5);
    EXPECT_FLOAT_EQ(0.25f, bar->get_stepSize());
    bar->set_value(0.375f);
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    bar->set_value(0.625f);
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    // 0.375 raw became 0.5 stepped: reported. 0.625 raw against 0.5 stepped
    // from the raw 0.375: reported too, with the same stepped value.
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f}), heard);
    heard.clear();
    // Changing the steps compares the raw value with the newly stepped one.
    bar->set_numberOfSteps(0);
    EXPECT_TRUE(heard.empty()) << "continuous: the raw 0.625 reads as itself";
    bar->set_numberOfSteps(5);
    EXPECT_EQ(std::vector<float>{0.5f}, heard);
    bar->set_numberOfSteps(0);
    heard.clear();
    bar->set_value(0.625f);
    EXPECT_TRUE(heard.empty());
    bar->set_value(3);
    EXPECT_FLOAT_EQ(1, bar->get_value());

    // The handle: size 0.2 of the track, moved by value * (1 - size).
    bar->set_value(0.5f);
    EXPECT_FLOAT_EQ(0.4f, bar->get_handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.6f, bar->get_handleRect()->get_anchorMax().x);
    EXPECT_FLOAT_EQ(0.0f, bar->get_handleRect()->get_anchorMin().y);
    EXPECT_FLOAT_EQ(1.0f, bar->get_handleRect()->get_anchorMax().y);
    bar->set_value(0.0f);
    bar->set_direction(Scrollbar::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(0.8f, bar->get_handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(1.0f, bar->get_handleRect()->get_anchorMax().x);
}

TEST_F(UISelectableTest, AScrollBarKeepsTheArrowsOfItsAxisUnderAutomaticNavigation)
{
    using DazazEngine::UI::Scrollbar;
    Scrollbar* bar = MakeBar();
    Selectable* right = MakeControl<Selectable>("right", 200, 0);
    bar->set_value(0.5f);
    auto* move = ro2ded::New<AxisEventData>();
    move->set_moveDir(MoveDirection::Right);
    bar->OnMove(move);
    EXPECT_FLOAT_EQ(0.6f, bar->get_value());

    // Explicit navigation with a right neighbour: the arrow navigates away.
    GameObject* events = m_Objects.Make("events", false, false);
    events->AddComponentInternal(CreateObject<Transform>());
    events->Activate();
    auto* system = AddManaged<DazazEngine::EventSystems::EventSystem>(events);
    ASSERT_NE(nullptr, system);
    Navigation explicitNav = Navigation::get_defaultNavigation();
    explicitNav.set_mode(NavigationMode::Explicit);
    explicitNav.set_selectOnRight(right);
    bar->set_navigation(explicitNav);
    auto* away = ro2ded::New<AxisEventData>(system);
    away->set_moveDir(MoveDirection::Right);
    bar->OnMove(away);
    EXPECT_FLOAT_EQ(0.6f, bar->get_value());
    EXPECT_EQ(right->get_gameObject(), system->get_currentSelectedGameObject());

    // A stored neighbour that was destroyed counts as none: the arrow steps
    // the bar instead of navigating to a dead control.
    explicitNav.set_selectOnRight(ro2ded::New<Selectable>());
    bar->set_navigation(explicitNav);
    auto* towardsDead = ro2ded::New<AxisEventData>(system);
    towardsDead->set_moveDir(MoveDirection::Right);
    bar->OnMove(towardsDead);
    EXPECT_FLOAT_EQ(0.7f, bar->get_value());
    EXPECT_EQ(right->get_gameObject(), system->get_currentSelectedGameObject());
    events->Deactivate(kNormalDeactivate);
    DazazEngine::EventSystems::EventSystem::set_current(nullptr);
}

// What only the bar has: a press beside the handle pages towards it (the
// slider jumps instead), and a release or a disable ends the paging; an
// animation's anchors are left to it.
TEST_F(UISelectableTest, APressBesideAScrollBarsHandlePagesUntilReleasedOrDisabled)
{
    using DazazEngine::UI::Scrollbar;
    Scrollbar* bar = MakeBar();
    bar->OnPointerDown(PointerOnBar(bar, 30));
    EXPECT_FLOAT_EQ(0.2f, bar->get_value());
    EXPECT_TRUE(bar->m_PointerDownNotDragging);
    bar->OnPointerUp(Pointer());
    EXPECT_FALSE(bar->m_PointerDownNotDragging);
    bar->OnPointerDown(PointerOnBar(bar, 40));
    EXPECT_FLOAT_EQ(0.4f, bar->get_value());
    bar->set_enabled(false);
    EXPECT_FALSE(bar->m_PointerDownNotDragging);

    bar->set_enabled(true);
    DazazEngine::RectTransform* handle = bar->get_handleRect();
    handle->set_anchorMax(DazazEngine::Vector2{0.9f, 1.0f});
    std::vector<float> heard;
    bar->get_onValueChanged()->AddListener(
        DazazEngine::Events::EventActionOf<float>::FromLambda([&heard](float value) { heard.push_back(value); }));
    bar->OnDidApplyAnimationProperties();
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(0.9f, handle->get_anchorMax().x);
}

// The drag events as the event system delivers them: the grab point on the
// handle is kept, the handle's corner over the free length of the track is
// the value, and only the left button drags.
TEST_F(UISelectableTest, DraggingAScrollBarsHandleThroughTheEventSystemMovesTheValueWithThePointer)
{
    using DazazEngine::EventSystems::ExecuteEvents;
    using DazazEngine::UI::Scrollbar;
    Scrollbar* bar = MakeBar();
    bar->set_size(0.2f);
    bar->set_value(0.0f);
    DazazEngine::GameObject* target = bar->get_gameObject();
    // The handle spans -50 to -30; grabbed 5 right of its centre.
    PointerEventData* press = PointerOnBar(bar, -35);
    ExecuteEvents::Execute(target, press, ExecuteEvents::get_beginDragHandler());
    ExecuteEvents::Execute(target, PointerOnBar(bar, 5), ExecuteEvents::get_dragHandler());
    // Corner at 40 of the 80 the handle can travel.
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    ExecuteEvents::Execute(target, PointerOnBar(bar, 200), ExecuteEvents::get_dragHandler());
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    ExecuteEvents::Execute(target, Pointer(PointerEventData::InputButton::Right), ExecuteEvents::get_dragHandler());
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    PointerEventData* right = PointerOnBar(bar, -45);
    right->button = PointerEventData::InputButton::Right;
    ExecuteEvents::Execute(target, right, ExecuteEvents::get_dragHandler());
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
}

// What only the slider has: anchors an animation wrote are read back, the
// value reported and the anchors shown from the value again.
TEST_F(UISliderTest, AnimatedFillAnchorsReportTheValueAndAreShownFromItAgain)
{
    slider->set_value(0.25f);
    heard.clear();
    DazazEngine::RectTransform* fill = slider->get_fillRect();
    fill->set_anchorMax(DazazEngine::Vector2{0.7f, 1.0f});
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(std::vector<float>{0.25f}, heard);
    EXPECT_FLOAT_EQ(0.25f, fill->get_anchorMax().x);
    heard.clear();
    slider->OnDidApplyAnimationProperties();
    EXPECT_TRUE(heard.empty());
}

// The former stored names each field carries, in declaration order.
std::vector<std::string> FormerNames(RuntimeClass* klass, const char* field)
{
    std::vector<std::string> names;
    const ro2ded::FieldInfo* info = ro2ded::FindField(klass, field);
    if (info == nullptr)
        return {"<no field>"};
    for (const ro2ded::CustomAttribute& attribute : info->customAttributes)
        if (attribute.klass != nullptr &&
            attribute.klass() == ro2ded::ClassOf<DazazEngine::Serialization::FormerlySerializedAsAttribute>())
            names.push_back(static_cast<DazazEngine::Serialization::FormerlySerializedAsAttribute*>(attribute.create())
                                ->get_oldName()
                                ->ToUtf8());
    return names;
}

TEST_F(UISelectableTest, TheControlsFieldsCarryTheirFormerStoredNames)
{
    struct Case
    {
        RuntimeClass* klass;
        const char* field;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {ro2ded::ClassOf<Selectable>(), "m_Navigation", {"navigation"}},
        {ro2ded::ClassOf<Selectable>(), "m_Transition", {"transition"}},
        {ro2ded::ClassOf<Selectable>(), "m_Colors", {"colors"}},
        {ro2ded::ClassOf<Selectable>(), "m_SpriteState", {"spriteState"}},
        {ro2ded::ClassOf<Selectable>(), "m_AnimationTriggers", {"animationTriggers"}},
        {ro2ded::ClassOf<Selectable>(), "m_Interactable", {}},
        {ro2ded::ClassOf<Selectable>(), "m_TargetGraphic", {"highlightGraphic", "m_HighlightGraphic"}},
        {ro2ded::ClassOf<Navigation>(), "m_Mode", {"mode"}},
        {ro2ded::ClassOf<Navigation>(), "m_SelectOnUp", {"selectOnUp"}},
        {ro2ded::ClassOf<Navigation>(), "m_SelectOnDown", {"selectOnDown"}},
        {ro2ded::ClassOf<Navigation>(), "m_SelectOnLeft", {"selectOnLeft"}},
        {ro2ded::ClassOf<Navigation>(), "m_SelectOnRight", {"selectOnRight"}},
        {ro2ded::ClassOf<SpriteState>(), "m_HighlightedSprite", {"highlightedSprite", "m_SelectedSprite"}},
        {ro2ded::ClassOf<SpriteState>(), "m_PressedSprite", {"pressedSprite"}},
        {ro2ded::ClassOf<SpriteState>(), "m_DisabledSprite", {"disabledSprite"}},
        {ro2ded::ClassOf<Button>(), "m_OnClick", {"onClick"}},
        {ro2ded::ClassOf<DazazEngine::UI::Toggle>(), "m_IsOn", {"m_IsActive"}},
        {ro2ded::ClassOf<ColorBlock>(), "m_NormalColor", {"normalColor"}},
        {ro2ded::ClassOf<ColorBlock>(), "m_HighlightedColor", {"highlightedColor", "m_SelectedColor"}},
        {ro2ded::ClassOf<ColorBlock>(), "m_PressedColor", {"pressedColor"}},
        {ro2ded::ClassOf<ColorBlock>(), "m_DisabledColor", {"disabledColor"}},
        {ro2ded::ClassOf<ColorBlock>(), "m_ColorMultiplier", {}},
        {ro2ded::ClassOf<ColorBlock>(), "m_FadeDuration", {"fadeDuration"}},
        {ro2ded::ClassOf<AnimationTriggers>(), "m_NormalTrigger", {"normalTrigger"}},
        {ro2ded::ClassOf<AnimationTriggers>(), "m_HighlightedTrigger", {"highlightedTrigger", "m_SelectedTrigger"}},
        {ro2ded::ClassOf<AnimationTriggers>(), "m_PressedTrigger", {"pressedTrigger"}},
        {ro2ded::ClassOf<AnimationTriggers>(), "m_DisabledTrigger", {"disabledTrigger"}},
        {ro2ded::ClassOf<FontData>(), "m_Font", {"font"}},
        {ro2ded::ClassOf<FontData>(), "m_FontSize", {"fontSize"}},
        {ro2ded::ClassOf<FontData>(), "m_FontStyle", {"fontStyle"}},
        {ro2ded::ClassOf<FontData>(), "m_BestFit", {}},
        {ro2ded::ClassOf<FontData>(), "m_Alignment", {"alignment"}},
        {ro2ded::ClassOf<FontData>(), "m_RichText", {"richText"}},
        {ro2ded::ClassOf<FontData>(), "m_LineSpacing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, FormerNames(c.klass, c.field)) << c.field;
}
TEST_F(UISelectableTest, AMoveTowardsADestroyedExplicitNeighbourSelectsNothing)
{
    GameObject* events = m_Objects.Make("events", false, false);
    events->AddComponentInternal(CreateObject<Transform>());
    events->Activate();
    auto* system = AddManaged<DazazEngine::EventSystems::EventSystem>(events);
    ASSERT_NE(nullptr, system);
    Selectable* origin = MakeControl<Selectable>("origin", 0, 0);
    Selectable* gone = MakeControl<Selectable>("gone", 100, 0);
    Navigation explicitNav = Navigation::get_defaultNavigation();
    explicitNav.set_mode(NavigationMode::Explicit);
    explicitNav.set_selectOnRight(gone);
    origin->set_navigation(explicitNav);
    origin->Select();
    DazazEngine::Object::ObjectDestroyImmediate(gone->get_gameObject());
    ASSERT_FALSE(DazazEngine::Object::ObjectToBool(gone));

    auto* move = ro2ded::New<AxisEventData>(system);
    move->set_moveDir(MoveDirection::Right);
    EXPECT_EQ("", ManagedRaiseOf([&] { origin->OnMove(move); }).className);
    EXPECT_EQ(origin->get_gameObject(), system->get_currentSelectedGameObject());
    events->Deactivate(kNormalDeactivate);
    DazazEngine::EventSystems::EventSystem::set_current(nullptr);
}

// The setter's closed forms that the controls store through, and the shared
// lists under their managed names.
TEST_F(UISelectableTest, TheControlsSetterInstancesAndSharedListsAreFoundByName)
{
    RuntimeClass* setter = ro2ded::ClassOf<DazazEngine::UI::PropertySetter>();
    const ro2ded::MethodInfo* definition = nullptr;
    for (const ro2ded::MethodInfo* method : setter->methods)
        if (strcmp(method->name, "SetValueIfChanged") == 0 && method->IsGenericDefinition())
            definition = method;
    ASSERT_NE(nullptr, definition);
    RuntimeClass* const arguments[] = {
        ro2ded::ClassOf<Navigation>(),
        ro2ded::ClassOf<SpriteState>(),
        ro2ded::ClassOf<Selectable::Transition>(),
        ro2ded::ClassOf<DazazEngine::UI::Slider::Direction>(),
        ro2ded::ClassOf<DazazEngine::UI::Scrollbar::Direction>(),
        ro2ded::ClassOf<DazazEngine::UI::InputField::ContentType>(),
        ro2ded::ClassOf<DazazEngine::UI::InputField::InputType>(),
        ro2ded::ClassOf<DazazEngine::UI::InputField::CharacterValidation>(),
        ro2ded::ClassOf<DazazEngine::UI::InputField::LineType>(),
    };
    for (RuntimeClass* argument : arguments)
        EXPECT_NE(nullptr, ro2ded::MakeGenericMethod(definition, &argument, 1)) << argument->name;

    // Sprite states compare their sprites as engine objects.
    SpriteState stored{};
    SpriteState destroyed{};
    destroyed.set_pressedSprite(ro2ded::New<DazazEngine::Sprite>());
    EXPECT_FALSE(DazazEngine::UI::PropertySetter::SetValueIfChanged(&stored, destroyed));
    EXPECT_EQ(nullptr, stored.get_pressedSprite());

    EXPECT_NE(nullptr, ro2ded::FindField(ro2ded::ClassOf<Selectable>(), "s_AllSelectables"));
    EXPECT_NE(nullptr, ro2ded::FindField(ro2ded::ClassOf<DazazEngine::UI::StencilMaterialCache>(), "s_Entries"));
}

TEST_F(UIToggleTest, AGroupRefusesANullToggleAndACheckMarkJustAboveZeroCountsAsShown)
{
    using DazazEngine::UI::ToggleGroup;
    ToggleGroup* group = AddManaged<ToggleGroup>(MakeRect("group", 0, 0, 10, 10));
    auto* a = MakeToggle("a", group);
    LogCapture log;
    group->RegisterToggle(nullptr);
    EXPECT_EQ(1, group->m_Toggles->get_Count());
    EXPECT_TRUE(log.Contains("ToggleGroup.RegisterToggle")) << log.ConsoleText();
    EXPECT_FALSE(group->AnyTogglesOn());
    group->SetAllTogglesOff();
    // A destroyed toggle is not a member either, and is named as null.
    auto* gone = MakeToggle("gone", nullptr);
    DazazEngine::Object::ObjectDestroyImmediate(gone->get_gameObject());
    const ManagedRaise refused = ManagedRaiseOf([&] { group->NotifyToggleOn(gone); });
    EXPECT_EQ("System.ArgumentException", refused.className);
    EXPECT_EQ("Toggle null is not part of ToggleGroup group", refused.message);

    // An animation left the check-mark of an off toggle barely visible: the
    // toggle keeps its value, reports it and hides the mark again.
    group->set_allowSwitchOff(true);
    heard.clear();
    a->graphic->get_canvasRenderer()->SetColor(Color{1, 1, 1, 1e-7f});
    a->OnDidApplyAnimationProperties();
    EXPECT_FALSE(a->get_isOn());
    EXPECT_EQ(std::vector<std::string>{"a off"}, heard);
    EXPECT_FLOAT_EQ(0.0f, a->graphic->get_canvasRenderer()->GetColor().a);

    // A toggle whose event was taken away raises when it would report.
    a->onValueChanged = nullptr;
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { a->set_isOn(true); }).className);
}

TEST_F(UISliderTest, NumbersThatAreNotFiniteAreRefusedAndTheValueKept)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    slider->set_value(0.5f);
    heard.clear();
    LogCapture log;
    slider->set_value(nan);
    slider->Set(nan, true);
    slider->set_normalizedValue(nan);
    slider->set_minValue(-inf);
    slider->set_maxValue(nan);
    EXPECT_FLOAT_EQ(0.5f, slider->get_value());
    EXPECT_FLOAT_EQ(0.0f, slider->get_minValue());
    EXPECT_FLOAT_EQ(1.0f, slider->get_maxValue());
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(0.5f, slider->get_handleRect()->get_anchorMin().x);
    for (const char* member : {"Slider.value", "Slider.normalizedValue", "Slider.minValue", "Slider.maxValue"})
        EXPECT_TRUE(log.Contains(member)) << member << "\n" << log.ConsoleText();
    // An infinite value is clamped like any other above the maximum.
    slider->set_value(inf);
    EXPECT_FLOAT_EQ(1.0f, slider->get_value());

    // The event cannot be taken away: it would fail at every later change.
    auto* event = slider->get_onValueChanged();
    slider->set_onValueChanged(nullptr);
    EXPECT_EQ(event, slider->get_onValueChanged());
    EXPECT_TRUE(log.Contains("Slider.onValueChanged: null is not an event")) << log.ConsoleText();
}
} // namespace ui_selectable_tests
