// Buttons and their effects on a scripted clock, driven by the notifications
// the event camera sends (called directly, with the camera's pointer state
// set as it would be): colour states and their tweens, release by input
// scheme, the click list, collider-driven interaction; scaling with its hit
// area, offsets and messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Light.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/TweenColor.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/TweenRotation.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIButtonEffects.h"
#include "plugins/UIToolkit/UIButtonScale.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/tests/FakeComponentNatives.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_button_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector3;
using State = UIButtonColor::State;

// The button that ClickProbe clicks from inside its handler, or null for no nested click. SetUp
// and TearDown both reset it, so that no test starts with a button from an earlier one.
UIButton* gOther = nullptr;

// Click-list entries: they note what they saw.
struct ClickProbe : DazazEngine::MonoBehaviour
{
    // Logs before making the nested click, so the order of entries is the order of the calls. The
    // other button's list may hold this same method: if nested clicks were let through, it would
    // call itself without end.
    void Clicked()
    {
        CallLog().push_back(std::string("click, current is ") + (UIButton::dispatching != nullptr ? "set" : "null"));
        if (gOther != nullptr)
            gOther->OnClick();
    }
    // Logs the name of the object that received the message, which shows who was reached and in
    // what order. The argument is not used, but the signature has to accept the object that comes
    // with the message.
    void Ping(DazazEngine::GameObject*) { CallLog().push_back("ping:" + NameOf(this)); }
    // Delegates and messages look methods up by text, so the names given here must match the
    // "Clicked" and "Ping" that the tests pass.
    static void DefineClass(ro2ded::ClassBuilder<ClickProbe>& c)
    {
        c.Name("UIButtonTests.dll", "UIToolkitTests", "ClickProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Clicked", &ClickProbe::Clicked)
            .Method("Ping", &ClickProbe::Ping);
    }
};

// Alpha is not compared. The tolerance leaves room for the arithmetic of a tween.
void ExpectColor(Color expected, Color actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-3f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-3f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-3f) << what;
}

class ButtonTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitClockTest::SetUpTestSuite();
        // Registration only hands over a callback that defines ClickProbe. Opening the assembly
        // comes next, so the class is ready before a test adds the component.
        ro2ded::RegisterAssembly("UIButtonTests.dll", [] { ro2ded::DefineClasses<ClickProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIButtonTests.dll"));
        fake_component_natives::RegisterFakeComponentNatives();
    }
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UICamera::ForgetStatics();
        // A new pointer for each test, installed after the statics were reset so that the reset
        // can't drop it. Pointer id 0 is one that clicks are accepted from; the click test changes
        // it to ids that are refused.
        m_Pointer = ro2ded::New<PointerState>();
        UICamera::activePointer = m_Pointer;
        UICamera::activePointerId = 0;
        gOther = nullptr;
    }
    void TearDown() override
    {
        UICamera::ForgetStatics();
        gOther = nullptr;
        ToolkitClockTest::TearDown();
    }
    // A white sprite with a box collider and a button tinting it.
    UIButton* MakeButton(const char* name = "button")
    {
        GameObject* go = MakeObject(name);
        UISprite* sprite = Add<UISprite>(go);
        sprite->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
        Add<DazazEngine::BoxCollider>(go);
        UIButton* b = Add<UIButton>(go);
        b->colourTarget = go;
        b->Start();
        return b;
    }
    // Finds the sprite through its base type UIWidget. The target must carry a widget, as the
    // result is used without a null check.
    static Color ColourOf(UIButton* b) { return b->colourTarget->GetComponent<UIWidget>()->get_color(); }
    // Runs the target's colour tween for the time.
    void RunColourTween(UIButton* b, double seconds, int frames = 4)
    {
        TweenColor* t = b->colourTarget->GetComponent<TweenColor>();
        ASSERT_NE(nullptr, t);
        for (int i = 0; i < frames; ++i)
            Step(t, seconds / frames);
    }
    // Sets the pointer up as it would stand during a press, before the notification. Both fields
    // stay set afterwards, so a later OnPress(false) counts as a release over the button unless
    // the test changes underPointer.
    void PressOn(UIButton* b)
    {
        m_Pointer->pressedObject = b->get_gameObject();
        m_Pointer->underPointer = b->get_gameObject();
        b->OnPress(true);
    }

    // The same object as UICamera::activePointer, so a field written here is what the buttons
    // read.
    PointerState* m_Pointer = nullptr;
};

TEST_F(ButtonTest, APressTweensToThePressedColourOverTwoTenthsOfRealTime)
{
    UIButton* b = MakeButton();
    PressOn(b);
    EXPECT_EQ(State::Pressed, b->get_state());
    TweenColor* t = b->colourTarget->GetComponent<TweenColor>();
    ASSERT_NE(nullptr, t);
    // The first update only marks the start, so the two steps of 0.1 that follow make up the whole
    // 0.2 s. Without it the halfway and end checks would fall on the wrong moments.
    t->Update(); // the start frame
    Step(t, 0.1);
    const Color half = ColourOf(b);
    EXPECT_GT(half.r, b->pressedColour.r + 0.1f); // on its way
    Step(t, 0.1);
    ExpectColor(b->pressedColour, ColourOf(b), "after 0.2 s");
    Step(t, 0.02); // past the end: the tween stops there
    ExpectColor(b->pressedColour, ColourOf(b), "finished");
    EXPECT_FALSE(t->get_enabled());
}

TEST_F(ButtonTest, ReleaseOverTheButtonGoesBackToNormalByTouchAndToHoverByMouse)
{
    // By touch the result is normal even with the hover target set, by mouse it follows the hover
    // target, and by controller it is hover although there is no hover target.
    struct Case
    {
        int32_t scheme;
        bool mouseOver;
        State expected;
    } cases[] = {
        {UICamera::Touch, true, State::Normal},
        {UICamera::Mouse, true, State::Hover},
        {UICamera::Mouse, false, State::Normal},
        {UICamera::Controller, false, State::Hover},
    };
    for (const Case& c : cases)
    {
        UIButton* b = MakeButton();
        UICamera::SetControlScheme(c.scheme);
        PressOn(b);
        // Set between press and release, because the release is what looks at it.
        UICamera::hoverTarget = c.mouseOver ? b->get_gameObject() : nullptr;
        b->OnPress(false);
        EXPECT_EQ(c.expected, b->get_state()) << "scheme " << c.scheme;
    }
    // Released elsewhere: normal whatever the scheme.
    UIButton* b = MakeButton("away");
    UICamera::SetControlScheme(UICamera::Controller);
    PressOn(b);
    // The controller scheme gave hover in the table above, so a normal state here can only come
    // from the pointer having left the button.
    m_Pointer->underPointer = nullptr;
    b->OnPress(false);
    EXPECT_EQ(State::Normal, b->get_state());
}

TEST_F(ButtonTest, ClickRunsTheListOnceWithTheButtonPublishedAndBlocksNestedAndSecondaryClicks)
{
    UIButton* b = MakeButton();
    UIButton* other = MakeButton("other");
    ClickProbe* probe = Add<ClickProbe>(b->get_gameObject());
    b->clickHandlers->Add(ro2ded::New<EventDelegate>(probe, Text("Clicked")));
    // Both buttons run the same probe method, so a nested click that got through would add a
    // second entry to the log. One entry proves that the inner click was dropped.
    other->clickHandlers->Add(ro2ded::New<EventDelegate>(probe, Text("Clicked")));
    gOther = other; // the handler clicks the other button from inside
    b->OnClick();
    EXPECT_EQ((std::vector<std::string>{"click, current is set"}), CallLog());
    // The button is published only while its list runs. Were it left set, later clicks would be
    // taken for nested ones and dropped.
    EXPECT_EQ(nullptr, UIButton::dispatching);

    CallLog().clear();
    // With no nested click, each entry in the log now stands for one click that this button
    // accepted.
    gOther = nullptr;
    for (int32_t id : {-2, -3})
    {
        UICamera::activePointerId = id;
        b->OnClick();
    }
    EXPECT_TRUE(CallLog().empty());
    // The id is negative too, yet this click goes through: what blocks a click is the particular
    // id, not its sign.
    UICamera::activePointerId = -1;
    b->OnClick();
    EXPECT_EQ(1u, CallLog().size());
}

TEST_F(ButtonTest, TurningInteractionOffDisablesTheColliderAndShowsTheDisabledLook)
{
    UIButton* b = MakeButton();
    b->disabledSpriteName = Text("greyed");
    DazazEngine::BoxCollider* box = b->GetComponent<DazazEngine::BoxCollider>();
    EXPECT_TRUE(b->get_isInteractive());
    b->set_isInteractive(false);
    EXPECT_FALSE(box->get_enabled());
    EXPECT_FALSE(b->get_isInteractive());
    EXPECT_EQ(State::Disabled, b->get_state());
    // The sprite changes at once, with no clock step, while the colour needs the tween to run.
    EXPECT_EQ("greyed", ro2ded::ToUtf8(b->get_targetSprite()->get_spriteName()));
    RunColourTween(b, 0.3);
    ExpectColor(b->disabledColour, ColourOf(b), "disabled");
    // Hover and press notifications can still arrive while the button is off, and must not bring
    // it out of the disabled state.
    b->OnHover(true);
    PressOn(b);
    EXPECT_EQ(State::Disabled, b->get_state());
    b->set_isInteractive(true);
    EXPECT_TRUE(box->get_enabled());
    // The pointer still holds the button from PressOn above, but no hover target is set, so the
    // button comes back as normal and not as pressed or hovered.
    EXPECT_EQ(State::Normal, b->get_state());
}

TEST_F(ButtonTest, NormalColourChangesTweenAtOnceAndDisablingSnapsBack)
{
    UIButton* b = MakeButton();
    b->set_normalColour(Color{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(State::Normal, b->get_state());
    RunColourTween(b, 0.3);
    ExpectColor(Color{0.0f, 1.0f, 0.0f, 1.0f}, ColourOf(b), "new normal colour");

    // The press has started a tween and no time passes before the button is turned off. The colour
    // must be back at once, and the tween stopped, or it would go on tinting a disabled button.
    PressOn(b);
    b->set_enabled(false);
    EXPECT_EQ(State::Normal, b->get_state());
    ExpectColor(Color{0.0f, 1.0f, 0.0f, 1.0f}, ColourOf(b), "snapped back");
    EXPECT_FALSE(b->colourTarget->GetComponent<TweenColor>()->get_enabled());
}

TEST_F(ButtonTest, HoverShowsTheNormalSpriteWhenNoHoverSpriteIsNamed)
{
    UIButton* b = MakeButton();
    b->get_targetSprite()->set_spriteName(Text("plain"));
    // This name is the fallback for hover, since the test names no hover sprite. Pressing first
    // puts "down" on the sprite, so the later "plain" has to be set by the hover and can't be left
    // over.
    b->normalSpriteName = Text("plain");
    b->pressedSpriteName = Text("down");
    PressOn(b);
    EXPECT_EQ("down", ro2ded::ToUtf8(b->get_targetSprite()->get_spriteName()));
    b->OnHover(true);
    EXPECT_EQ(State::Hover, b->get_state());
    EXPECT_EQ("plain", ro2ded::ToUtf8(b->get_targetSprite()->get_spriteName()));
}

// --- Effects -------------------------------------------------------------------

TEST_F(ButtonTest, ScaleKeepsTheHitAreaWhilePressedAndRestoresItOnRelease)
{
    GameObject* go = MakeObject("scaled");
    DazazEngine::BoxCollider* box = Add<DazazEngine::BoxCollider>(go);
    // At a scale of 1.05 the collider's own size must shrink to 100 / 1.05, about 95.24, and 40 /
    // 1.05, about 38.10, for the area on screen to stay 100 x 40.
    box->BoxColliderSetSize(Vector3{100.0f, 40.0f, 1.0f});
    UIButtonScale* s = Add<UIButtonScale>(go);
    s->OnPress(true);
    TweenScale* t = go->GetComponent<TweenScale>();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(UITweener::Method::EaseInOut, t->method);
    t->Update();
    Step(t, 0.25);
    EXPECT_NEAR(1.05f, go->get_transform()->TransformGetLocalScale().x, 1e-4f);
    const Vector3 pressed = box->BoxColliderGetSize();
    EXPECT_NEAR(100.0f / 1.05f, pressed.x, 1e-3f);
    EXPECT_NEAR(40.0f / 1.05f, pressed.y, 1e-3f);
    s->OnPress(false);
    // The full size is back as soon as the button is released, before the scale tween has taken a
    // step.
    EXPECT_NEAR(100.0f, box->BoxColliderGetSize().x, 1e-4f);
    // The release starts the tween over, so it needs a start frame of its own before the clock is
    // stepped.
    t->Update();
    Step(t, 0.25);
    EXPECT_NEAR(1.0f, go->get_transform()->TransformGetLocalScale().x, 1e-4f); // not highlighted
    EXPECT_NEAR(100.0f, box->BoxColliderGetSize().x, 1e-4f);
}

TEST_F(ButtonTest, MessageOnPressUpReachesTheTargetAndEachActiveChildOnce)
{
    GameObject* root = MakeObject("root");
    GameObject* child = MakeObject("child", root);
    GameObject* hidden = MakeObject("hidden", root);
    // The inactive child has a probe as well, so its missing entry in the log is due to its being
    // inactive. The child without a probe checks that an object with no such method does not stop
    // the sending.
    hidden->SetActive(false);
    for (GameObject* go : {root, child, hidden})
        Add<ClickProbe>(go);
    MakeObject("no receiver", root);
    UIButtonMessage* m = Add<UIButtonMessage>(MakeObject("sender"));
    m->target = root;
    m->messageName = Text("Ping");
    m->sendOn = UIButtonMessage::SendOn::PressUp;
    m->toChildren = true;
    m->OnPress(true);
    // A press alone sends nothing under this choice; only the release does. The expected log also
    // fixes the order, root before child.
    EXPECT_TRUE(CallLog().empty());
    m->OnPress(false);
    EXPECT_EQ((std::vector<std::string>{"ping:root", "ping:child"}), CallLog());

    CallLog().clear();
    m->messageName = Text("");
    m->OnPress(false);
    EXPECT_TRUE(CallLog().empty());
}

// The event system's notifications send the message on the event each
// choice names; under the pointer a selection is no hover, its end is.
TEST_F(ButtonTest, MessagesGoOutOnTheNotificationTheirChoiceNames)
{
    using SendOn = UIButtonMessage::SendOn;
    GameObject* receiver = MakeObject("receiver");
    Add<ClickProbe>(receiver);
    // Each event appears with a choice that must send and, for hover and select, with an argument
    // that must not. A double click counts only for its own choice and does not also trigger
    // Click.
    const struct
    {
        SendOn on;
        const char* message;
        int argument; // 0 none, 1 true, 2 false
        bool sent;
    } cases[] = {
        {SendOn::PointerEnter, "OnHover", 1, true},      {SendOn::PointerEnter, "OnHover", 2, false},
        {SendOn::PointerExit, "OnHover", 2, true},       {SendOn::PointerEnter, "OnSelect", 1, false},
        {SendOn::PointerExit, "OnSelect", 2, true},      {SendOn::Click, "OnClick", 0, true},
        {SendOn::DoubleClick, "OnDoubleClick", 0, true}, {SendOn::Click, "OnDoubleClick", 0, false},
    };
    for (const auto& c : cases)
    {
        // A new sender for each case, so no state from an earlier notification, such as an earlier
        // hover, can affect the next one.
        GameObject* sender = MakeObject("sender");
        UIButtonMessage* m = Add<UIButtonMessage>(sender);
        m->target = receiver;
        m->messageName = Text("Ping");
        m->sendOn = c.on;
        CallLog().clear();
        // Notifications carry a boxed bool or nothing: 0 becomes null, 1 a boxed true and 2 a
        // boxed false.
        UICamera::SendNotification(sender, Text(c.message), c.argument == 0 ? nullptr : ro2ded::Box(c.argument == 1));
        EXPECT_EQ(c.sent ? std::vector<std::string>{"ping:receiver"} : std::vector<std::string>{}, CallLog())
            << c.message << " " << c.argument << " for choice " << int(c.on);
    }
}

// Hovering, its end through a lost selection, a press, and drags over and out
// of the pressed button move the offset target between its rest, hover and
// pressed offsets.
TEST_F(ButtonTest, OffsetFollowsHoverSelectionAndDragsThroughNotifications)
{
    GameObject* go = MakeObject("offset");
    UIButtonOffset* o = Add<UIButtonOffset>(go);
    o->hoverValue = Vector3{5.0f, 0.0f, 0.0f};
    // The steps run in order on one object, each starting from the state the last one left, so
    // they can't be reordered freely. Dragging back over the pressed button leads to the hover
    // offset 5, not the pressed offset 2.
    const struct
    {
        const char* message;
        int argument;
        float x;
    } steps[] = {{"OnHover", 1, 5.0f},
                 {"OnSelect", 2, 0.0f},
                 {"OnPress", 1, 2.0f},
                 {"OnDragOver", 0, 5.0f},
                 {"OnDragOut", 0, 0.0f}};
    for (const auto& s : steps)
    {
        UICamera::SendNotification(go, Text(s.message), s.argument == 0 ? nullptr : ro2ded::Box(s.argument == 1));
        TweenPosition* t = go->GetComponent<TweenPosition>();
        ASSERT_NE(nullptr, t) << s.message;
        // Checks where the tween is heading, not where the object is, so the clock need not be
        // stepped.
        EXPECT_NEAR(s.x, t->to.x, 1e-4f) << s.message << " " << s.argument;
    }
}

TEST_F(ButtonTest, OffsetReleasedWhileHighlightedRestsAtTheHoverOffset)
{
    struct Case
    {
        bool highlighted;
        float x;
    } cases[] = {{true, 5.0f}, {false, 0.0f}};
    for (const Case& c : cases)
    {
        GameObject* go = MakeObject("offset");
        UIButtonOffset* o = Add<UIButtonOffset>(go);
        o->hoverValue = Vector3{5.0f, 0.0f, 0.0f};
        o->OnPress(true);
        // Changed after the press, so the offset after release depends on the hover target at that
        // moment: 5 when it is this object, 0 when there is none.
        UICamera::hoverTarget = c.highlighted ? go : nullptr;
        o->OnPress(false);
        TweenPosition* t = go->GetComponent<TweenPosition>();
        ASSERT_NE(nullptr, t);
        EXPECT_NEAR(c.x, t->to.x, 1e-4f) << "highlighted " << c.highlighted;
    }
}
TEST_F(ButtonTest, RotationTurnsFromTheRestingPoseAndDisablingMidTurnRestoresItExactly)
{
    using DazazEngine::Quaternion;
    GameObject* go = MakeObject("dial");
    // A resting pose other than zero shows whether the pressed angles are added to it: 30 + 10 =
    // 40. Had they replaced it, the tween would head for 10.
    const Quaternion rest = Quaternion::QuaternionEuler(0.0f, 0.0f, 30.0f);
    go->get_transform()->TransformSetLocalRotation(rest);
    UIButtonRotation* r = Add<UIButtonRotation>(go);
    r->pressedValue = Vector3{0.0f, 0.0f, 10.0f};
    r->OnPress(true);
    TweenRotation* t = go->GetComponent<TweenRotation>();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(UITweener::Method::EaseInOut, t->method);
    EXPECT_NEAR(30.0f, t->from.z, 1e-3f);
    EXPECT_NEAR(40.0f, t->to.z, 1e-3f); // the resting pose turned by the pressed angles
    t->Update();
    Step(t, 0.1);
    const float midway = go->get_transform()->TransformGetLocalRotation().QuaternionGetEulerAngles().z;
    // The half degree on both sides makes sure the turn is really under way, so that the restoring
    // below has something to undo.
    EXPECT_GT(midway, 30.5f);
    EXPECT_LT(midway, 39.5f);
    r->OnDisable();
    EXPECT_FALSE(t->get_enabled());
    const Quaternion now = go->get_transform()->TransformGetLocalRotation();
    // Compares the quaternion's parts and not its angles, with only a few rounding steps allowed.
    // A pose that was merely near the resting one would fail.
    EXPECT_FLOAT_EQ(rest.x, now.x);
    EXPECT_FLOAT_EQ(rest.y, now.y);
    EXPECT_FLOAT_EQ(rest.z, now.z);
    EXPECT_FLOAT_EQ(rest.w, now.w);
}
TEST_F(ButtonTest, ALightTargetGivesTheNormalColourAndIsTintedByState)
{
    GameObject* lamp = MakeObject("lamp");
    auto* light = Add<DazazEngine::Light>(lamp);
    ASSERT_NE(nullptr, light);
    light->set_color(Color{0.2f, 0.4f, 0.6f, 1.0f});
    UIButtonColor* b = Add<UIButtonColor>(MakeObject("switch"));
    b->colourTarget = lamp;
    b->Start();
    EXPECT_FLOAT_EQ(0.4f, b->get_normalColour().g);
    // The tint is on the light right after this call, with no clock step, so passing true skips
    // the tween.
    b->ChangeState(UIButtonColor::State::Pressed, true);
    EXPECT_FLOAT_EQ(b->pressedColour.b, light->get_color().b);

    // A target without any colour source loses its target.
    UIButtonColor* bare = Add<UIButtonColor>(MakeObject("bare"));
    bare->colourTarget = MakeObject("nothing");
    bare->Start();
    EXPECT_EQ(nullptr, bare->colourTarget);
}
// Enabled again under the active pointer: pressed when it holds the object,
// hovered when only over it, normal otherwise.
TEST_F(ButtonTest, EnablingUnderTheActivePointerTakesThePressedOrHoverState)
{
    struct Case
    {
        bool pressed, under;
        State expected;
    } cases[] = {{true, true, State::Pressed}, {false, true, State::Hover}, {false, false, State::Normal}};
    for (const Case& c : cases)
    {
        GameObject* go = MakeObject("tinted");
        Add<UISprite>(go)->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
        UIButtonColor* b = Add<UIButtonColor>(go);
        b->colourTarget = go;
        b->Start();
        // Turned off before the pointer is set, because the state is chosen at the moment of
        // enabling. When the pointer both holds the object and is over it, pressed wins.
        b->set_enabled(false);
        m_Pointer->pressedObject = c.pressed ? go : nullptr;
        m_Pointer->underPointer = c.under ? go : nullptr;
        b->set_enabled(true);
        EXPECT_EQ(c.expected, b->get_state()) << c.pressed << c.under;
    }
    // A button takes the hover state from the hover target alone.
    for (bool hovered : {true, false})
    {
        UIButton* b = MakeButton("hovered");
        b->set_enabled(false);
        // The last case above left both pointer fields null, so the hover target alone can decide
        // the state here.
        UICamera::hoverTarget = hovered ? b->get_gameObject() : nullptr;
        b->set_enabled(true);
        EXPECT_EQ(hovered ? State::Hover : State::Normal, b->get_state()) << hovered;
    }
}
} // namespace ui_button_tests
