// Key bindings: the modifier rules, the notifications of one key stroke per
// action, an input field's submit key that does not select it again, the
// list of bound keys, and the text form.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "managed/engine/PhysicsComponents.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIKeyBinding.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_key_binding_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using Modifier = UIKeyBindingModifier;
using Action = UIKeyBindingAction;

// Replaces the keyboard with three key lists held in one static record, which UICamera reads
// through its key hooks. The fixture builds a bound object carrying a probe whose handlers append
// words to the shared call log, so the order of notifications can be compared as one string. A
// test edits the lists, calls Update by hand and then reads the log, UICamera's selection target
// or the list of bindings. Nothing empties the lists between updates, so a key counts as pressed
// or released in each Update until the test clears it.
struct Keys
{
    std::vector<int32_t> held, down, up;
};
// Held, Down and Up are plain functions without a fixture pointer, so the record is a
// function-local static, returned by reference for the tests to edit.
Keys& State()
{
    static Keys keys;
    return keys;
}
bool In(const std::vector<int32_t>& v, int32_t key)
{
    return std::find(v.begin(), v.end(), key) != v.end();
}
bool Held(int32_t key)
{
    return In(State().held, key);
}
bool Down(int32_t key)
{
    return In(State().down, key);
}
bool Up(int32_t key)
{
    return In(State().up, key);
}

struct BindingProbe : DazazEngine::MonoBehaviour
{
    void OnPress(bool pressed) { CallLog().push_back(pressed ? "press" : "release"); }
    void OnClick() { CallLog().push_back("click"); }
    // Only the gain of hover is logged; losing it would otherwise add a word to the log.
    void OnHover(bool on)
    {
        if (on)
            CallLog().push_back("hover");
    }
    // No expected log contains "select", so a select notification sent during a stroke makes the
    // comparison fail.
    void OnSelect(bool on)
    {
        if (on)
            CallLog().push_back("select");
    }
    // The handlers are registered under their method names, and the assembly name here must equal
    // the one that SetUpTestSuite registers and opens.
    static void DefineClass(ro2ded::ClassBuilder<BindingProbe>& c)
    {
        c.Name("UIKeyBindingTests.dll", "UIToolkitTests", "BindingProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnPress", &BindingProbe::OnPress)
            .Method("OnClick", &BindingProbe::OnClick)
            .Method("OnHover", &BindingProbe::OnHover)
            .Method("OnSelect", &BindingProbe::OnSelect);
    }
};

class KeyBindingTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitClockTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIKeyBindingTests.dll", [] { ro2ded::DefineClasses<BindingProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIKeyBindingTests.dll"));
    }
    // Statics outlive a single test, so each one starts from forgotten state, an idle keyboard and
    // an empty log. Hook follows UICamera::ForgetStatics, so the hooks are in place whatever that
    // reset clears.
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UICamera::ForgetStatics();
        UIKeyBinding::ForgetStatics();
        UIInput::ForgetStatics();
        State() = Keys{};
        CallLog().clear();
        Hook();
    }
    static void Hook()
    {
        UICamera::keyHook = UICamera::KeyQuery::Create(&Held);
        UICamera::keyDownHook = UICamera::KeyQuery::Create(&Down);
        UICamera::keyUpHook = UICamera::KeyQuery::Create(&Up);
    }
    void TearDown() override
    {
        UICamera::ForgetStatics();
        UIKeyBinding::ForgetStatics();
        ToolkitClockTest::TearDown();
    }
    // Key, modifier and action are filled in before Start is called by hand, so Start sees the
    // final values.
    UIKeyBinding* Binding(int32_t key, Modifier m, Action a)
    {
        GameObject* go = MakeObject("bound");
        Add<DazazEngine::BoxCollider>(go);
        Add<BindingProbe>(go);
        UIKeyBinding* b = Add<UIKeyBinding>(go);
        b->keyCode = key;
        b->modifier = m;
        b->action = a;
        b->Start();
        return b;
    }
    // One key stroke: down in one frame, up in the next.
    static void Stroke(UIKeyBinding* b, int32_t key)
    {
        State().down = {key};
        b->Update();
        // The press must be gone before the second Update, so that frame sees a release alone. The
        // held list is left untouched, which keeps a modifier down through both updates.
        State().down.clear();
        State().up = {key};
        b->Update();
        State().up.clear();
    }
};

TEST_F(KeyBindingTest, EachActionGivesItsNotificationsAndModifiersGateTheKey)
{
    struct Case
    {
        Modifier modifier;
        Action action;
        std::vector<int32_t> held;
        const char* log;
    };
    // The two rows with Modifier::None differ only in the held list, which shows that None is a
    // condition and not the absence of a check. Any accepts the key with 304 held and also with
    // nothing held.
    const Case cases[] = {
        {Modifier::Any, Action::All, {304}, "press release click hover"},
        {Modifier::Any, Action::PressAndClick, {}, "press release click"},
        {Modifier::Any, Action::Select, {}, "hover"},
        {Modifier::None, Action::PressAndClick, {304}, ""},
        {Modifier::None, Action::PressAndClick, {}, "press release click"},
        {Modifier::Shift, Action::PressAndClick, {303}, "press release click"},
        {Modifier::Control, Action::PressAndClick, {304}, ""},
        {Modifier::Alt, Action::PressAndClick, {308}, "press release click"},
    };
    for (const Case& c : cases)
    {
        // Hover and selection live in UICamera's statics, so one row's result would carry into the
        // next without this reset; the hooks are then set again.
        UICamera::ForgetStatics();
        Hook();
        UIKeyBinding* b = Binding(97, c.modifier, c.action);
        State().held = c.held;
        // Cleared after the object is built, so only what the stroke sends is compared.
        CallLog().clear();
        Stroke(b, 97);
        std::string log;
        for (const std::string& e : CallLog())
            log += (log.empty() ? "" : " ") + e;
        EXPECT_EQ(c.log, log) << static_cast<int>(c.modifier) << " " << static_cast<int>(c.action);
    }
}

TEST_F(KeyBindingTest, AnInputFieldSubmittedWithTheBoundKeyIsNotSelectedAgainByItsKeyUp)
{
    UIKeyBinding* b = Binding(13, Modifier::Any, Action::Select);
    UIInput* input = Add<UIInput>(b->get_gameObject());
    // Binding already ran Start, but before the input field was on the object; it runs again now
    // that the field is there.
    b->Start();
    State().down = {13};
    b->Update();
    State().down.clear();
    // Submit must run with 13 as the current key and between the press and the release, since the
    // release is what would select the field again.
    UICamera::SetCurrentKeyCode(13);
    input->Submit();
    State().up = {13};
    b->Update();
    State().up.clear();
    EXPECT_EQ(nullptr, UICamera::get_selectionTarget());
    // The suppression covers one release only: a complete new stroke selects the object.
    Stroke(b, 13);
    EXPECT_EQ(b->get_gameObject(), UICamera::get_selectionTarget()) << "the next stroke selects it";
}

TEST_F(KeyBindingTest, BoundKeysAreListedWhileEnabled)
{
    UIKeyBinding* b = Binding(98, Modifier::Any, Action::Select);
    // OnEnable is called only if the binding is not listed yet, so the test holds whether or not
    // adding the component enabled it.
    if (UIKeyBinding::AllBindings()->IndexOf(b) < 0)
        b->OnEnable();
    EXPECT_TRUE(UIKeyBinding::IsBound(98));
    EXPECT_FALSE(UIKeyBinding::IsBound(99));
    b->OnDisable();
    EXPECT_FALSE(UIKeyBinding::IsBound(98));
}

TEST_F(KeyBindingTest, TheTextFormRoundTripsAndRejectsIncompleteText)
{
    const struct
    {
        int32_t key;
        Modifier modifier;
    } cases[] = {{97, Modifier::Shift}, {13, Modifier::None}, {282, Modifier::Control}, {32, Modifier::Any}};
    for (const auto& c : cases)
    {
        System::String* text = UIKeyBinding::GetString(c.key, c.modifier);
        // No row uses the key -1, so a call that reports success without writing the key is
        // caught.
        int32_t key = -1;
        Modifier m = Modifier::Any;
        EXPECT_TRUE(UIKeyBinding::GetKeyCode(text, key, m)) << ro2ded::ToUtf8(text);
        EXPECT_EQ(c.key, key) << ro2ded::ToUtf8(text);
        EXPECT_EQ(c.modifier, m) << ro2ded::ToUtf8(text);
    }
    EXPECT_EQ("Shift+A", ro2ded::ToUtf8(UIKeyBinding::GetString(97, Modifier::Shift)));
    for (const char* bad : {"Shift+", "Nothing+A", "Shift+Nokey", "Nokey", ""})
    {
        int32_t key = -1;
        Modifier m = Modifier::Any;
        EXPECT_FALSE(UIKeyBinding::GetKeyCode(Text(bad), key, m)) << bad;
        // Failed parsing still writes both outputs: -1 becomes 0 and Any becomes None.
        EXPECT_EQ(0, key) << bad;
        EXPECT_EQ(Modifier::None, m) << bad;
    }
}
} // namespace ui_key_binding_tests
