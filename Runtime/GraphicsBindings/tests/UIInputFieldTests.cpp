// The input field: its content-type presets, the character filter on every
// way text enters, key editing and caret moves, and editing through the
// platform's on-screen keyboard with its end-edit and cancel.
#include <gtest/gtest.h>

#define GC_THREADS
#include <gc.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Event.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/VertexHelper.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ios/UIView.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace ui_input_field_tests
{
using DazazEngine::Event;
using DazazEngine::KeyCode;
using DazazEngine::UI::InputField;
using DazazEngine::UI::Text;
typedef InputField::ContentType ContentType;
typedef InputField::LineType LineType;
typedef InputField::CharacterValidation Validation;

System::String* S(const char* utf8)
{
    return System::String::New(utf8);
}

class UIInputFieldTest : public UIWorldTest
{
protected:
    void SetUp() override
    {
        UIWorldTest::SetUp();
        input = CreateObject<InputManager>();
        input->Reset();
        SetManagerPtrInContext(kInputManager, input);
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(&view);
        font = std::make_unique<TestFont>();
        GameObject* go = MakeRect("field", 0, 0, 100, 20);
        field = AddManaged<InputField>(go);
        ASSERT_NE(nullptr, field);
        label = AddManaged<Text>(MakeRect("label", 0, 0, 100, 20, go));
        ASSERT_NE(nullptr, label);
        label->set_font(static_cast<DazazEngine::Font*>(GetScriptingWrapper(font->font)));
        label->set_fontSize(10);
        field->set_textComponent(label);
        field->get_onValueChanged()->AddListener(DazazEngine::Events::EventActionOf<System::String*>::FromLambda(
            [this](System::String* s) { changes.push_back(s->ToUtf8()); }));
        field->get_onEndEdit()->AddListener(DazazEngine::Events::EventActionOf<System::String*>::FromLambda(
            [this](System::String* s) { endEdits.push_back(s->ToUtf8()); }));
    }
    void TearDown() override
    {
        if (events != nullptr)
            events->Deactivate(kNormalDeactivate);
        DazazEngine::EventSystems::EventSystem::set_current(nullptr);
        canvasObject->Deactivate(kNormalDeactivate);
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(nullptr);
        SetManagerPtrInContext(kInputManager, nullptr);
        Object::Delete(input);
        UIWorldTest::TearDown();
        font.reset();
    }
    void MakeEventSystem()
    {
        events = m_Objects.Make("events", false, false);
        events->AddComponentInternal(CreateObject<Transform>());
        events->Activate();
        system = AddManaged<DazazEngine::EventSystems::EventSystem>(events);
        ASSERT_NE(nullptr, system);
    }
    // Activation is granted in the late update after the request.
    void Activate()
    {
        if (system == nullptr)
            MakeEventSystem();
        field->ActivateInputField();
        field->LateUpdate();
        RunDeferredKeyboardShow();
    }
    std::string Text_() { return field->get_text()->ToUtf8(); }
    static Event* Key(KeyCode code, int32_t modifiers = 0, char16_t character = 0)
    {
        Event* e = ro2ded::New<Event>();
        e->set_type(DazazEngine::EventType::KeyDown);
        e->set_keyCode(code);
        e->set_modifiers(DazazEngine::EventModifiers(modifiers));
        e->set_character(character);
        return e;
    }

    UIView view{CGRectMake(0, 0, 375, 667)};
    InputManager* input = nullptr;
    std::unique_ptr<TestFont> font;
    InputField* field = nullptr;
    Text* label = nullptr;
    GameObject* events = nullptr;
    DazazEngine::EventSystems::EventSystem* system = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> endEdits;
};

// A password field shows one mask character per character; a script that
// changes the mask character through the class record sees the label redrawn
// with it, and reads it back.
TEST_F(UIInputFieldTest, ANewMaskCharacterRedrawsAPasswordLabel)
{
    field->set_inputType(InputField::InputType::Password);
    field->set_text(S("abc"));
    EXPECT_EQ("***", label->get_text()->ToUtf8());
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.UI.InputField");
    ASSERT_NE(nullptr, klass);
    std::string raised;
    managed_member_table::Call(managed_member_table::FindMember(klass, "set_asteriskChar"),
                               reinterpret_cast<Ro2DedObject*>(field), &raised, {ro2ded::Box(char16_t(u'#'))});
    EXPECT_EQ("", raised);
    EXPECT_EQ("###", label->get_text()->ToUtf8());
    Ro2DedObject* read = managed_member_table::Call(managed_member_table::FindMember(klass, "get_asteriskChar"),
                                                    reinterpret_cast<Ro2DedObject*>(field), &raised);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(u'#', ro2ded::Unbox<char16_t>(read));
}

// Each preset fixes the line type, input type, keyboard and validation;
// a hand-made change of one of them switches the preset to Custom.
TEST_F(UIInputFieldTest, ContentTypesSetTheirFourSettingsAndHandChangesMakeThemCustom)
{
    struct Case
    {
        ContentType type;
        LineType line;
        InputField::InputType input;
        int32_t keyboard;
        Validation validation;
    };
    const Case cases[] = {
        {ContentType::Standard, LineType::MultiLineNewline, InputField::InputType::Standard, 0, Validation::None},
        {ContentType::Autocorrected, LineType::MultiLineNewline, InputField::InputType::AutoCorrect, 0,
         Validation::None},
        {ContentType::IntegerNumber, LineType::SingleLine, InputField::InputType::Standard, 4, Validation::Integer},
        {ContentType::DecimalNumber, LineType::SingleLine, InputField::InputType::Standard, 2, Validation::Decimal},
        {ContentType::Alphanumeric, LineType::SingleLine, InputField::InputType::Standard, 1, Validation::Alphanumeric},
        {ContentType::Name, LineType::SingleLine, InputField::InputType::Standard, 6, Validation::Name},
        {ContentType::EmailAddress, LineType::SingleLine, InputField::InputType::Standard, 7, Validation::EmailAddress},
        {ContentType::Password, LineType::SingleLine, InputField::InputType::Password, 0, Validation::None},
        {ContentType::Pin, LineType::SingleLine, InputField::InputType::Password, 4, Validation::Integer},
    };
    for (const Case& c : cases)
    {
        field->set_contentType(ContentType::Custom);
        field->m_LineType = LineType::MultiLineNewline;
        field->set_contentType(c.type);
        EXPECT_EQ(c.line, field->get_lineType()) << int(c.type);
        EXPECT_EQ(c.input, field->get_inputType()) << int(c.type);
        EXPECT_EQ(c.keyboard, field->get_keyboardType()) << int(c.type);
        EXPECT_EQ(c.validation, field->get_characterValidation()) << int(c.type);
        // A single-line text runs on past the rect; a multi-line one wraps.
        EXPECT_EQ(c.line == LineType::SingleLine ? 1 : 0, label->get_horizontalOverflow()) << int(c.type);
    }

    field->set_contentType(ContentType::Name);
    field->set_lineType(LineType::MultiLineNewline);
    EXPECT_EQ(ContentType::Custom, field->get_contentType());
    field->set_contentType(ContentType::Standard);
    field->set_lineType(LineType::MultiLineSubmit);
    EXPECT_EQ(ContentType::Standard, field->get_contentType());
    field->set_characterValidation(Validation::None);
    EXPECT_EQ(ContentType::Standard, field->get_contentType()) << "the same value changes nothing";
    field->set_inputType(InputField::InputType::Password);
    EXPECT_EQ(ContentType::Custom, field->get_contentType());

    field->set_characterLimit(-5);
    EXPECT_EQ(0, field->get_characterLimit());

    label->set_color(DazazEngine::Color{1, 0, 0, 1});
    EXPECT_EQ(1.0f, field->get_caretColor().r);
    field->set_customCaretColor(true);
    EXPECT_FLOAT_EQ(50.0f / 255.0f, field->get_caretColor().r);
}

// Assigned text passes the filter character by character; the limit
// counts the characters examined, so rejected ones use it up too.
TEST_F(UIInputFieldTest, AssignedTextIsFilteredPerValidationAndCutAtTheLimit)
{
    struct Case
    {
        Validation validation;
        LineType line;
        int32_t limit;
        const char* assigned;
        const char* stored;
    };
    const Case cases[] = {
        {Validation::Integer, LineType::SingleLine, 0, "-5", "-5"},
        {Validation::Integer, LineType::SingleLine, 0, "5-", "5"},
        {Validation::Integer, LineType::SingleLine, 0, "1.5", "15"},
        {Validation::Decimal, LineType::SingleLine, 0, "3.1.4", "3.14"},
        {Validation::Alphanumeric, LineType::SingleLine, 0, "a-b_1", "ab1"},
        {Validation::Name, LineType::SingleLine, 0, "o'brien", "O'brien"},
        {Validation::Name, LineType::SingleLine, 0, "anna  ", "Anna "},
        {Validation::Name, LineType::SingleLine, 0, "MaX", "Max"},
        {Validation::Name, LineType::SingleLine, 0, "a''b", "A'b"},
        {Validation::EmailAddress, LineType::SingleLine, 0, "a@b@c", "a@bc"},
        {Validation::EmailAddress, LineType::SingleLine, 0, "a..b", "a.b"},
        {Validation::EmailAddress, LineType::SingleLine, 0, ".", "."},
        {Validation::EmailAddress, LineType::SingleLine, 0, "a+b_c(d)", "a+b_cd"},
        {Validation::Integer, LineType::SingleLine, 3, "12345", "123"},
        {Validation::Integer, LineType::SingleLine, 3, "1x2x3", "12"},
        {Validation::None, LineType::SingleLine, 3, "abcdef", "abc"},
        {Validation::None, LineType::SingleLine, 0, "a\tb\nc", "abc"},
        {Validation::None, LineType::MultiLineNewline, 0, "a\tb\nc", "a\tb\nc"},
    };
    for (const Case& c : cases)
    {
        field->m_Text = S("");
        field->m_CharacterValidation = c.validation;
        field->m_LineType = c.line;
        field->m_CharacterLimit = c.limit;
        changes.clear();
        field->set_text(S(c.assigned));
        EXPECT_EQ(c.stored, Text_()) << c.assigned;
        EXPECT_EQ(std::vector<std::string>{c.stored}, changes) << c.assigned;
        if (c.validation != Validation::None)
        {
            EXPECT_EQ(field->get_text()->get_Length(), field->m_CaretPosition) << c.assigned;
        }
    }

    // The same text again raises nothing.
    changes.clear();
    field->set_text(S("a\tb\nc"));
    EXPECT_TRUE(changes.empty());

    // A custom filter replaces the built-in one.
    field->m_CharacterValidation = Validation::Integer;
    field->set_onValidateInput(
        InputField::OnValidateInput::Create(+[](System::String*, int32_t, char16_t c) -> char16_t
                                            { return c == u'x' ? 0 : System::Char::ToUpperInvariant(c); }));
    field->set_text(S("axbc"));
    EXPECT_EQ("ABC", Text_());

    // A chain of filters runs whole, in order; the last one's answer counts,
    // so a rejection by an earlier one does not stand.
    static int32_t firstCalls = 0;
    firstCalls = 0;
    auto* rejectAll = InputField::OnValidateInput::Create(+[](System::String*, int32_t, char16_t) -> char16_t
                                                          { return ++firstCalls, char16_t(0); });
    auto* keep = InputField::OnValidateInput::Create(+[](System::String*, int32_t, char16_t c) { return c; });
    field->set_onValidateInput(ro2ded::Combine(rejectAll, keep));
    field->set_text(S("xyz"));
    EXPECT_EQ("xyz", Text_());
    EXPECT_EQ(3, firstCalls);
}

// The numeric rules around a leading minus sign look at the selection.
// The editing members a script calls through the class record on a
// single-line field: focus selects everything, up and down go to the ends
// (dropping the selection), a key event edits, and the placeholder is kept.
TEST_F(UIInputFieldTest, ScriptEditingMembersMoveTheCaretAndSelectionOnASingleLine)
{
    RuntimeClass* klass = ro2ded::ClassOf<InputField>();
    field->set_text(S("hello"));
    const auto call = [&](const char* name, std::vector<Ro2DedObject*> arguments)
    {
        const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(klass, name, int(arguments.size()));
        ASSERT_NE(nullptr, method) << name;
        std::string raised;
        managed_member_table::Call(method, reinterpret_cast<Ro2DedObject*>(field), &raised, arguments);
        EXPECT_EQ("", raised) << name;
    };
    const struct
    {
        const char* name;
        int32_t anchor, focus;
    } steps[] = {{"OnFocus", 5, 0}, {"MoveUp", 0, 0}, {"OnFocus", 5, 0}, {"MoveDown", 5, 5}};
    for (const auto& step : steps)
    {
        if (strcmp(step.name, "OnFocus") == 0)
            call(step.name, {});
        else
            call(step.name, {ro2ded::Box(false)});
        EXPECT_EQ(step.anchor, field->get_selectionAnchorPosition()) << step.name;
        EXPECT_EQ(step.focus, field->get_selectionFocusPosition()) << step.name;
    }
    call("ProcessEvent", {reinterpret_cast<Ro2DedObject*>(DazazEngine::Event::KeyboardEvent(S("home")))});
    EXPECT_EQ(0, field->get_selectionAnchorPosition());
    EXPECT_EQ(0, field->get_selectionFocusPosition());

    Text* placeholder = AddManaged<Text>(MakeRect("placeholder", 0, 0, 100, 20));
    call("set_placeholder", {reinterpret_cast<Ro2DedObject*>(placeholder)});
    EXPECT_EQ(static_cast<DazazEngine::UI::Graphic*>(placeholder), field->get_placeholder());
}

TEST_F(UIInputFieldTest, TheMinusSignRulesFollowTheCaretAndTheSelection)
{
    field->m_CharacterValidation = Validation::Integer;
    field->set_text(S("-5"));
    System::String* text = field->get_text();
    struct Case
    {
        int32_t anchor, focus, pos;
        char16_t typed;
        char16_t result;
    };
    const Case cases[] = {
        {0, 0, 0, u'3', 0},    // before the minus sign
        {0, 2, 0, u'3', u'3'}, // the minus sign is selected
        {2, 0, 0, u'-', u'-'}, // selection from the start
        {1, 1, 1, u'-', 0},    // a second minus sign
        {2, 2, 2, u'.', 0},    // no full stop in integers
    };
    for (const Case& c : cases)
    {
        field->m_CaretPosition = c.anchor;
        field->m_CaretSelectPosition = c.focus;
        EXPECT_EQ(c.result, field->Validate(text, c.pos, c.typed))
            << c.anchor << " " << c.focus << " " << char(c.typed);
    }
    field->m_CharacterValidation = Validation::Decimal;
    field->set_text(S("3.1"));
    EXPECT_EQ(0, field->Validate(field->get_text(), 3, u'.'));
    // A disabled field lets everything through.
    field->set_enabled(false);
    EXPECT_EQ(u'x', field->Validate(field->get_text(), 3, u'x'));
}

// A full stop typed anywhere in an e-mail address never lands beside another.
TEST_F(UIInputFieldTest, AnEmailFullStopNeverStandsBesideAnother)
{
    field->m_CharacterValidation = Validation::EmailAddress;
    struct Case
    {
        const char* text;
        int32_t pos;
        char16_t result;
    };
    const Case cases[] = {
        {"ab", 1, u'.'},  // a.b
        {"a.b", 2, 0},    // after the full stop: a..b
        {"a.b", 1, 0},    // before it
        {"a.b", 3, u'.'}, // at the end, away from it: a.b.
        {"ab.", 3, 0},    // right after a final full stop
        {"", 0, u'.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, field->Validate(S(c.text), c.pos, u'.')) << c.text << " at " << c.pos;
}

// A pending composition counts in the internal caret positions, and the
// public anchor cannot be moved meanwhile.
TEST_F(UIInputFieldTest, APendingCompositionShiftsTheInternalPositions)
{
    field->set_text(S("abcd"));
    field->m_CaretPosition = field->m_CaretSelectPosition = 2;
    input->SetCompositionString("xyz");
    EXPECT_EQ(5, field->get_caretPositionInternal());
    EXPECT_EQ(5, field->get_caretPosition());
    field->set_selectionAnchorPosition(0);
    EXPECT_EQ(2, field->m_CaretPosition);
    // The label shows the composition at the caret, masked for passwords.
    field->set_inputType(InputField::InputType::Password);
    field->ForceLabelUpdate();
    EXPECT_EQ("*******", label->get_text()->ToUtf8());
    input->SetCompositionString("");
    field->set_selectionAnchorPosition(0);
    EXPECT_EQ(0, field->m_CaretPosition);
}

// One key at a time on "hello world": deletion, word and line moves and
// selection; only changes of the text are reported.
TEST_F(UIInputFieldTest, KeysEditAndMoveTheCaret)
{
    const int32_t shift = 1, ctrl = 2, alt = 4;
    struct Case
    {
        const char* what;
        int32_t anchor, focus;
        KeyCode key;
        int32_t modifiers;
        const char* text;
        int32_t anchorAfter, focusAfter;
        bool changed;
    };
    const Case cases[] = {
        {"backspace at 0", 0, 0, KeyCode::Backspace, 0, "hello world", 0, 0, false},
        {"backspace", 5, 5, KeyCode::Backspace, 0, "hell world", 4, 4, true},
        {"backspace over a selection", 0, 6, KeyCode::Backspace, 0, "world", 0, 0, true},
        {"delete", 0, 0, KeyCode::Delete, 0, "ello world", 0, 0, true},
        {"delete at the end", 11, 11, KeyCode::Delete, 0, "hello world", 11, 11, false},
        {"ctrl+right", 0, 0, KeyCode::RightArrow, ctrl, "hello world", 6, 6, false},
        {"ctrl+right past the last separator", 7, 7, KeyCode::RightArrow, ctrl, "hello world", 11, 11, false},
        {"ctrl+left below 2", 1, 1, KeyCode::LeftArrow, ctrl, "hello world", 0, 0, false},
        {"ctrl+left", 9, 9, KeyCode::LeftArrow, ctrl, "hello world", 6, 6, false},
        {"shift+home", 5, 5, KeyCode::Home, shift, "hello world", 5, 0, false},
        {"end", 2, 2, KeyCode::End, 0, "hello world", 11, 11, false},
        {"right collapses a selection", 2, 5, KeyCode::RightArrow, 0, "hello world", 5, 5, false},
        {"left collapses a selection", 5, 2, KeyCode::LeftArrow, 0, "hello world", 2, 2, false},
        {"shift+right", 2, 2, KeyCode::RightArrow, shift, "hello world", 2, 3, false},
        {"up in a single line", 4, 4, KeyCode::UpArrow, 0, "hello world", 0, 0, false},
        {"down in a single line", 4, 4, KeyCode::DownArrow, 0, "hello world", 11, 11, false},
        {"ctrl+a", 3, 3, KeyCode::A, ctrl, "hello world", 11, 0, false},
        {"ctrl+a with shift and alt is a character", 3, 3, KeyCode::A, ctrl | shift | alt, "hello world", 3, 3, false},
        {"ctrl+x", 0, 5, KeyCode::X, ctrl, " world", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        field->m_Text = S("hello world");
        field->m_CaretPosition = c.anchor;
        field->m_CaretSelectPosition = c.focus;
        changes.clear();
        EXPECT_EQ(InputField::EditState::Continue, field->KeyPressed(Key(c.key, c.modifiers))) << c.what;
        EXPECT_EQ(c.text, Text_()) << c.what;
        EXPECT_EQ(c.anchorAfter, field->m_CaretPosition) << c.what;
        EXPECT_EQ(c.focusAfter, field->m_CaretSelectPosition) << c.what;
        EXPECT_EQ(c.changed, !changes.empty()) << c.what;
    }
    EXPECT_EQ("hello", DazazEngine::GUIUtility::get_systemCopyBuffer()->ToUtf8()) << "ctrl+x copied";

    // Ctrl+C copies the selection, nothing of a password.
    field->m_Text = S("secret");
    field->m_CaretPosition = 0;
    field->m_CaretSelectPosition = 3;
    field->KeyPressed(Key(KeyCode::C, ctrl));
    EXPECT_EQ("sec", DazazEngine::GUIUtility::get_systemCopyBuffer()->ToUtf8());
    field->set_contentType(ContentType::Password);
    field->KeyPressed(Key(KeyCode::C, ctrl));
    EXPECT_EQ("", DazazEngine::GUIUtility::get_systemCopyBuffer()->ToUtf8());
}

TEST_F(UIInputFieldTest, ReturnAndEscapeFinishPerLineType)
{
    struct Case
    {
        LineType line;
        KeyCode key;
        InputField::EditState result;
        bool canceled;
    };
    const Case cases[] = {
        {LineType::SingleLine, KeyCode::Return, InputField::EditState::Finish, false},
        {LineType::MultiLineSubmit, KeyCode::Return, InputField::EditState::Finish, false},
        {LineType::MultiLineSubmit, KeyCode::KeypadEnter, InputField::EditState::Finish, false},
        {LineType::MultiLineNewline, KeyCode::Return, InputField::EditState::Continue, false},
        {LineType::MultiLineNewline, KeyCode::Escape, InputField::EditState::Finish, true},
    };
    for (const Case& c : cases)
    {
        field->m_LineType = c.line;
        field->m_WasCanceled = false;
        EXPECT_EQ(c.result, field->KeyPressed(Key(c.key, 0, c.key == KeyCode::Return ? u'\r' : 0))) << int(c.line);
        EXPECT_EQ(c.canceled, field->get_wasCanceled()) << int(c.line);
    }
}

// A queued return key ends the edit: the field deactivates and reports
// its text once.
TEST_F(UIInputFieldTest, AQueuedReturnKeyEndsTheEditOnce)
{
    field->set_text(S("abc"));
    Activate();
    ASSERT_TRUE(field->get_isFocused());
    NativeEvent key;
    key.type = 4;
    key.keyCode = 13;
    key.character = u'\r';
    GetGUIEventManager()->QueueEvent(key);
    auto* data = ro2ded::New<DazazEngine::EventSystems::BaseEventData>(system);
    field->OnUpdateSelected(data);
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(std::vector<std::string>{"abc"}, endEdits);
    EXPECT_TRUE(data->get_used());
    EXPECT_EQ(0u, GetGUIEventManager()->GetEventCount());
}

// Activation opens the on-screen keyboard with the field's text, type and
// options; what the user types comes back through the filter each late
// update, and done ends the edit with one end-edit event.
TEST_F(UIInputFieldTest, TheOnScreenKeyboardEditsTheFieldUntilDone)
{
    field->set_contentType(ContentType::Name);
    field->set_lineType(LineType::MultiLineNewline);
    Activate();
    ASSERT_TRUE(field->get_isFocused());
    KeyboardDelegate* shell = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, shell);
    EXPECT_TRUE(shell->active());
    EXPECT_TRUE(shell->multiline());
    EXPECT_EQ(field, system->get_currentSelectedGameObject()->GetComponent<InputField>());

    shell->userTyped("hello world");
    changes.clear();
    field->LateUpdate();
    EXPECT_EQ("Hello World", Text_());
    EXPECT_EQ(std::vector<std::string>{"Hello World"}, changes);
    EXPECT_EQ("Hello World", KeyboardGetText()) << "the filtered text goes back to the keyboard";
    EXPECT_EQ(11, field->m_CaretSelectPosition);
    // A selection on the keyboard becomes the field's.
    shell->userSelected(0, 5);
    field->LateUpdate();
    EXPECT_EQ(0, field->m_CaretPosition);
    EXPECT_EQ(5, field->m_CaretSelectPosition);

    shell->textInputDone();
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(std::vector<std::string>{"Hello World"}, endEdits);
    EXPECT_EQ(nullptr, field->m_Keyboard);
}

TEST_F(UIInputFieldTest, ACancelledKeyboardRestoresTheTextFromActivation)
{
    field->set_text(S("before"));
    Activate();
    KeyboardDelegate* shell = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ("before", KeyboardGetText());
    shell->userTyped(" and after");
    field->LateUpdate();
    EXPECT_EQ("before and after", Text_());
    shell->textInputCancel();
    changes.clear();
    field->LateUpdate();
    EXPECT_TRUE(field->get_wasCanceled());
    EXPECT_EQ("before", Text_());
    EXPECT_EQ(std::vector<std::string>{"before"}, endEdits);
    EXPECT_FALSE(changes.empty()) << "the restored text is assigned again";
}

// What the keyboard holds is cut to the limit, stops at a line feed of a
// submitting multi-line field, and cannot change a read-only field.
TEST_F(UIInputFieldTest, KeyboardTextIsCutAtTheLimitAtASubmittingLineFeedAndRefusedWhenReadOnly)
{
    struct Case
    {
        const char* what;
        LineType line;
        int32_t limit;
        bool readOnly;
        const char* typed;
        const char* stored;
        const char* keyboard;
        bool stillFocused;
    };
    const Case cases[] = {
        {"limit", LineType::SingleLine, 3, false, "abcdef", "abc", "abc", true},
        {"submitting line feed", LineType::MultiLineSubmit, 0, false, "ab\ncd", "ab", "ab", false},
        {"newline field keeps it", LineType::MultiLineNewline, 0, false, "ab\ncd", "ab\ncd", "ab\ncd", true},
        {"read-only", LineType::SingleLine, 0, true, "xyz", "", "", true},
    };
    for (const Case& c : cases)
    {
        field->m_Text = S("");
        field->m_LineType = c.line;
        field->m_CharacterLimit = c.limit;
        field->m_ReadOnly = c.readOnly;
        endEdits.clear();
        Activate();
        ASSERT_TRUE(field->get_isFocused()) << c.what;
        KeyboardDelegate::Existing()->userTyped(c.typed);
        field->LateUpdate();
        EXPECT_EQ(c.stored, Text_()) << c.what;
        EXPECT_EQ(c.keyboard, KeyboardGetText()) << c.what;
        EXPECT_EQ(c.stillFocused, field->get_isFocused()) << c.what;
        if (!c.stillFocused)
        {
            EXPECT_EQ(std::vector<std::string>{c.stored}, endEdits) << c.what;
        }
        field->DeactivateInputField();
    }
}

// Requests are granted once in the next late update; a right click, an
// inactive field or one without a text component asks for nothing.
TEST_F(UIInputFieldTest, ActivationIsRequestedOnceAndOnlyByTheLeftButton)
{
    MakeEventSystem();
    auto* right = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(system);
    right->button = DazazEngine::EventSystems::PointerEventData::InputButton::Right;
    field->OnPointerClick(right);
    EXPECT_FALSE(field->m_ShouldActivateNextUpdate);
    field->ActivateInputField();
    field->ActivateInputField();
    field->LateUpdate();
    EXPECT_TRUE(field->get_isFocused());
    // Selecting the field there asks once more; the next late update finds
    // it focused and opens nothing new.
    DazazEngine::TouchScreenKeyboard* keyboard = field->m_Keyboard;
    ASSERT_NE(nullptr, keyboard);
    field->LateUpdate();
    EXPECT_FALSE(field->m_ShouldActivateNextUpdate);
    EXPECT_EQ(keyboard, field->m_Keyboard);
    field->DeactivateInputField();
    EXPECT_EQ(1u, endEdits.size());

    // A field that cannot take input raises no end-edit event, and its
    // keyboard closes all the same.
    endEdits.clear();
    Activate();
    ASSERT_NE(nullptr, field->m_Keyboard);
    field->set_interactable(false);
    field->DeactivateInputField();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(endEdits.empty());
    EXPECT_EQ(nullptr, field->m_Keyboard);
    EXPECT_TRUE(KeyboardIsDone()) << "no keyboard is left open";

    field->set_interactable(true);
    field->m_TextComponent = nullptr;
    field->ActivateInputField();
    EXPECT_FALSE(field->m_ShouldActivateNextUpdate);
}

// A single-line text wider than its rect (30 characters of 5 over 100):
// the shown range follows the caret only as far as it must.
TEST_F(UIInputFieldTest, TheShownRangeScrollsOnlyAsFarAsTheCaretNeeds)
{
    field->set_text(S("abcdefghijklmnopqrstuvwxyzABCD"));
    field->m_AllowInput = true;
    struct Case
    {
        int32_t caret;
        int32_t drawStart, drawEnd;
        const char* shown;
    };
    const Case cases[] = {
        {30, 10, 30, "klmnopqrstuvwxyzABCD"}, // the end: as much before it as fits
        {15, 10, 30, "klmnopqrstuvwxyzABCD"}, // inside: no scroll
        {0, 0, 20, "abcdefghijklmnopqrst"},   // the start again
        {19, 0, 20, "abcdefghijklmnopqrst"},  {25, 5, 25, "fghijklmnopqrstuvwxy"},
    };
    for (const Case& c : cases)
    {
        field->m_CaretPosition = field->m_CaretSelectPosition = c.caret;
        field->UpdateLabel();
        EXPECT_EQ(c.drawStart, field->m_DrawStart) << c.caret;
        EXPECT_EQ(c.drawEnd, field->m_DrawEnd) << c.caret;
        EXPECT_EQ(c.shown, label->get_text()->ToUtf8()) << c.caret;
    }
    // Unfocused, the text shows from its start.
    field->m_AllowInput = false;
    field->UpdateLabel();
    EXPECT_EQ(0, field->m_DrawStart);
    EXPECT_EQ("abcdefghijklmnopqrst", label->get_text()->ToUtf8());
}

// Filtering a long text allocates in proportion to it: the built-in rules
// keep what they need to know about the text kept so far, instead of a new
// text per character (64 MB for these 8000 digits) and a search of it.
TEST_F(UIInputFieldTest, FilteringALongTextAllocatesInProportionToIt)
{
    for (Validation validation : {Validation::Integer, Validation::Decimal, Validation::EmailAddress})
    {
        field->set_characterValidation(validation);
        field->set_text(S(""));
        const std::string digits(8000, '7');
        System::String* given = S(digits.c_str());
        const size_t before = GC_get_total_bytes();
        field->set_text(given);
        const size_t used = GC_get_total_bytes() - before;
        EXPECT_EQ(digits, Text_()) << int(validation);
        EXPECT_LT(used, size_t(16) << 20) << int(validation);
    }
}

// An update of the label that raises part-way leaves the label free to be
// updated again; a generator without lines starts its first line at 0.
TEST_F(UIInputFieldTest, ALabelUpdateThatRaisesLeavesTheLabelUpdatableAndNoLinesStartAtZero)
{
    field->set_text(S("abc"));
    field->m_AllowInput = true;
    field->m_CaretPosition = field->m_CaretSelectPosition = 1000;
    EXPECT_NE("", ManagedRaiseOf([&] { field->UpdateLabel(); }).className);
    EXPECT_FALSE(field->m_PreventFontCallback);
    field->m_CaretPosition = field->m_CaretSelectPosition = 1;
    label->set_text(S("stale"));
    field->UpdateLabel();
    EXPECT_NE("stale", label->get_text()->ToUtf8()) << "the label is updated again";

    auto* empty = ro2ded::New<DazazEngine::TextGenerator>();
    EXPECT_EQ(0, field->GetLineStartPosition(empty, 0));
    EXPECT_EQ(0, field->GetLineStartPosition(empty, 5));
    empty->Dispose();
}

// The layout of the label's text as the canvas update leaves it.
class UIInputFieldDrawingTest : public UIInputFieldTest
{
protected:
    DazazEngine::TextGenerator* LaidOut()
    {
        DazazEngine::Canvas::SendWillRenderCanvases();
        DazazEngine::TextGenerator* gen = label->get_cachedTextGenerator();
        EXPECT_GT(gen->get_lineCount(), 0);
        return gen;
    }
};

// A press maps to the character whose left edge is nearer; above the text
// is its start and below it its end.
TEST_F(UIInputFieldDrawingTest, PositionsMapToTheNearerCharacterEdgeAndTheLinesAroundTheText)
{
    label->get_rectTransform()->set_sizeDelta(DazazEngine::Vector2{100, 40});
    field->m_LineType = LineType::MultiLineNewline;
    field->set_text(S("hello\nworld"));
    DazazEngine::TextGenerator* gen = LaidOut();
    ASSERT_EQ(2, gen->get_lineCount());
    auto* chars = gen->TextGeneratorGetCharacters();
    const DazazEngine::UILineInfo first = gen->TextGeneratorGetLines()->get_Item(0);
    const DazazEngine::UILineInfo second = gen->TextGeneratorGetLines()->get_Item(1);
    const float x0 = chars->get_Item(0).cursorPos.x;
    const float w = chars->get_Item(0).charWidth;
    ASSERT_GT(w, 0.0f);
    const float y0 = first.topY - 1;
    const float y1 = second.topY - 1;
    struct Case
    {
        const char* what;
        float x, y;
        int32_t index;
    };
    const Case cases[] = {
        {"left part of h", x0 + 1, y0, 0},
        {"exactly halfway: the index after", x0 + w / 2, y0, 1},
        {"past the first line's end", x0 + 100, y0, 5},
        {"second line", x0 + w + 1, y1, 7},
        {"above the text", x0 + w, first.topY + 50, 0},
        {"below the text", x0, second.topY - 100, gen->TextGeneratorVisibleCharacterCount()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, field->GetCharacterIndexFromPosition(DazazEngine::Vector2{c.x, c.y})) << c.what;
    EXPECT_EQ(-1, field->GetUnclampedCharacterLineFromPosition(DazazEngine::Vector2{0, first.topY + 50}, gen));
    EXPECT_EQ(2, field->GetUnclampedCharacterLineFromPosition(DazazEngine::Vector2{0, second.topY - 100}, gen));
    field->m_LineType = LineType::SingleLine;
    EXPECT_EQ(0, field->GetUnclampedCharacterLineFromPosition(DazazEngine::Vector2{0, first.topY + 50}, gen));
}

// The layout system sizes a field by its text: its preferred size is what
// its label would need for the same text, its minimum none and it asks for
// no flexible room.
TEST_F(UIInputFieldDrawingTest, TheLayoutSystemSizesAFieldByItsText)
{
    using DazazEngine::UI::LayoutUtility;
    label->get_rectTransform()->set_sizeDelta(DazazEngine::Vector2{100, 40});
    field->set_text(S("hello"));
    LaidOut();
    DazazEngine::RectTransform* fieldRect = static_cast<DazazEngine::RectTransform*>(field->get_transform());
    const float width = LayoutUtility::GetPreferredWidth(fieldRect);
    const float height = LayoutUtility::GetPreferredHeight(fieldRect);
    EXPECT_GT(width, 0.0f);
    EXPECT_GT(height, 0.0f);
    EXPECT_FLOAT_EQ(label->get_preferredWidthImpl(), width);
    EXPECT_FLOAT_EQ(label->get_preferredHeightImpl(), height);
    EXPECT_EQ(0.0f, LayoutUtility::GetMinWidth(fieldRect));
    EXPECT_EQ(0.0f, LayoutUtility::GetMinHeight(fieldRect));
    EXPECT_EQ(0.0f, LayoutUtility::GetFlexibleWidth(fieldRect));
    // A longer text asks for more room.
    field->set_text(S("hello world"));
    EXPECT_GT(LayoutUtility::GetPreferredWidth(fieldRect), width);
}

// A player's drag through the event system moves the selection's focus to
// the character under the pointer (the anchor stays where the drag began),
// only the left button ends it, and a drag past the text starts the routine
// that keeps extending the selection. A script then reads and places the
// selection and maps a screen point into the text through the class record.
TEST_F(UIInputFieldDrawingTest, ADragThroughTheEventSystemSelectsUnderThePointerAndScriptsReadTheSelection)
{
    using DazazEngine::Vector2;
    using DazazEngine::Vector3;
    using DazazEngine::EventSystems::ExecuteEvents;
    using DazazEngine::EventSystems::PointerEventData;
    field->set_text(S("hello"));
    DazazEngine::TextGenerator* gen = LaidOut();
    auto* chars = gen->TextGeneratorGetCharacters();
    const float lineY = gen->TextGeneratorGetLines()->get_Item(0).topY - 1;
    auto pointerAt = [&](float x, PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        auto* data = ro2ded::New<PointerEventData>();
        data->button = button;
        const Vector3 world = label->get_transform()->TransformTransformPoint(Vector3{x, lineY, 0});
        data->position = Vector2{world.x, world.y};
        return data;
    };
    DazazEngine::GameObject* target = field->get_gameObject();
    field->m_CaretPosition = field->m_CaretSelectPosition = 1;
    ExecuteEvents::Execute(target, pointerAt(chars->get_Item(1).cursorPos.x + 1),
                           ExecuteEvents::get_beginDragHandler());
    ASSERT_TRUE(field->m_UpdateDrag);
    PointerEventData* over = pointerAt(chars->get_Item(3).cursorPos.x + 1);
    ExecuteEvents::Execute(target, over, ExecuteEvents::get_dragHandler());
    EXPECT_EQ(3, field->m_CaretSelectPosition);
    EXPECT_EQ(1, field->m_CaretPosition) << "the anchor stays";
    EXPECT_TRUE(over->get_used());
    EXPECT_EQ(nullptr, field->m_DragRoutine) << "inside the text nothing steps";

    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.UI.InputField");
    ASSERT_NE(nullptr, klass);
    std::string raised;
    auto call = [&](const char* member, std::vector<Ro2DedObject*> args = {})
    {
        Ro2DedObject* result = managed_member_table::Call(managed_member_table::FindMember(klass, member),
                                                          reinterpret_cast<Ro2DedObject*>(field), &raised, args);
        EXPECT_EQ("", raised) << member;
        return result;
    };
    EXPECT_EQ(1, ro2ded::Unbox<int32_t>(call("get_selectionAnchorPosition")));
    EXPECT_EQ(3, ro2ded::Unbox<int32_t>(call("get_selectionFocusPosition")));
    field->UpdateLabel();
    EXPECT_TRUE(ro2ded::Unbox<bool>(call("IsSelectionVisible")));
    const Vector2 local = ro2ded::Unbox<Vector2>(call("ScreenToLocal", {ro2ded::Box(over->position)}));
    EXPECT_NEAR(chars->get_Item(3).cursorPos.x + 1, local.x, 1e-3f);
    EXPECT_NEAR(lineY, local.y, 1e-3f);

    // Past the text's left edge the routine starts; a right-button end
    // leaves the drag going, the left one ends it.
    ExecuteEvents::Execute(target, pointerAt(-10000), ExecuteEvents::get_dragHandler());
    EXPECT_EQ(0, field->m_CaretSelectPosition);
    EXPECT_TRUE(field->m_DragPositionOutOfBounds);
    EXPECT_NE(nullptr, field->m_DragRoutine) << "the stepping routine started";
    ExecuteEvents::Execute(target, pointerAt(0, PointerEventData::InputButton::Right),
                           ExecuteEvents::get_endDragHandler());
    EXPECT_TRUE(field->m_UpdateDrag);
    ExecuteEvents::Execute(target, pointerAt(0), ExecuteEvents::get_endDragHandler());
    EXPECT_FALSE(field->m_UpdateDrag);

    // A script places the caret: anchor and focus together, clamped to the text.
    call("set_caretPosition", {ro2ded::Box(int32_t(99))});
    EXPECT_EQ(5, field->m_CaretPosition);
    EXPECT_EQ(5, field->m_CaretSelectPosition);
    call("set_selectionFocusPosition", {ro2ded::Box(int32_t(2))});
    EXPECT_EQ(5, ro2ded::Unbox<int32_t>(call("get_selectionAnchorPosition")));
    EXPECT_EQ(2, ro2ded::Unbox<int32_t>(call("get_selectionFocusPosition")));
}

// A selection across two lines is one rectangle per line, the last one
// covering its end character's whole width; without a selection the caret
// is one quad on the caret's line.
TEST_F(UIInputFieldDrawingTest, ASelectionDrawsARectanglePerLineAndTheCaretOneQuad)
{
    label->get_rectTransform()->set_sizeDelta(DazazEngine::Vector2{100, 40});
    field->m_LineType = LineType::MultiLineNewline;
    field->set_text(S("abcd\nefgh"));
    field->m_AllowInput = true;
    field->m_CaretVisible = true;
    field->m_CaretPosition = 2;
    field->m_CaretSelectPosition = 7;
    field->UpdateLabel();
    DazazEngine::TextGenerator* gen = LaidOut();
    ASSERT_EQ(2, gen->get_lineCount());
    auto* chars = gen->TextGeneratorGetCharacters();
    auto* lines = gen->TextGeneratorGetLines();

    auto* vh = ro2ded::New<DazazEngine::UI::VertexHelper>();
    field->GenerateHighlight(vh, DazazEngine::Vector2{0, 0});
    ASSERT_EQ(8, vh->get_currentVertCount());
    EXPECT_EQ(12, vh->m_Indices->get_Count());
    auto at = [&](int32_t i) { return vh->m_Positions->get_Item(i); };
    // First line from c to its end, second from e through f.
    EXPECT_FLOAT_EQ(chars->get_Item(2).cursorPos.x, at(0).x);
    EXPECT_FLOAT_EQ(lines->get_Item(0).topY, at(2).y);
    EXPECT_FLOAT_EQ(lines->get_Item(0).topY - float(lines->get_Item(0).height), at(0).y);
    EXPECT_FLOAT_EQ(chars->get_Item(5).cursorPos.x, at(4).x);
    EXPECT_FLOAT_EQ(chars->get_Item(6).cursorPos.x + chars->get_Item(6).charWidth, at(5).x);
    EXPECT_FLOAT_EQ(lines->get_Item(1).topY, at(6).y);
    const DazazEngine::Color32 selection = DazazEngine::Color32::FromColor(field->get_selectionColor());
    EXPECT_EQ(selection.a, vh->m_Colors->get_Item(0).a);

    field->m_CaretPosition = field->m_CaretSelectPosition = 7;
    field->UpdateLabel();
    LaidOut();
    vh->Clear();
    field->GenerateCaret(vh, DazazEngine::Vector2{0, 0});
    ASSERT_EQ(4, vh->get_currentVertCount());
    EXPECT_FLOAT_EQ(chars->get_Item(7).cursorPos.x, at(0).x);
    EXPECT_FLOAT_EQ(chars->get_Item(7).cursorPos.x + 1.0f, at(1).x) << "the caret width";
    EXPECT_FLOAT_EQ(lines->get_Item(1).topY, at(2).y);
    // A hidden caret (blink phase) draws nothing.
    field->m_CaretVisible = false;
    vh->Clear();
    field->GenerateCaret(vh, DazazEngine::Vector2{0, 0});
    EXPECT_EQ(0, vh->get_currentVertCount());
    vh->Dispose();
}

// The caret object is made on the late pre-render stage only, behind the
// label, out of the layout; a field whose device keyboard shows the text
// makes none.
TEST_F(UIInputFieldDrawingTest, TheCaretObjectIsMadeBehindTheLabelOnTheLatePreRenderStage)
{
    field->set_text(S("abc"));
    field->m_AllowInput = true;
    field->m_CaretVisible = true;
    field->Rebuild(DazazEngine::UI::CanvasUpdate::LatePreRender);
    EXPECT_EQ(nullptr, field->m_CachedInputRenderer) << "the device keyboard shows the text";

    field->set_shouldHideMobileInput(true);
    field->Rebuild(DazazEngine::UI::CanvasUpdate::PreRender);
    EXPECT_EQ(nullptr, field->m_CachedInputRenderer);
    // The canvas update lays the label out, then runs the field's stage.
    field->MarkGeometryAsDirty();
    LaidOut();
    ASSERT_NE(nullptr, field->m_CachedInputRenderer);
    DazazEngine::GameObject* caret = field->caretRectTrans->get_gameObject();
    EXPECT_EQ("field Input Caret", caret->get_name()->ToUtf8());
    EXPECT_EQ(52, caret->get_hideFlags());
    EXPECT_EQ(field->get_transform(), field->caretRectTrans->get_parentInternal());
    EXPECT_EQ(0, field->caretRectTrans->GetSiblingIndex());
    auto* element = caret->GetComponent<DazazEngine::UI::LayoutElement>();
    ASSERT_NE(nullptr, element);
    EXPECT_TRUE(element->get_ignoreLayoutImpl());
    EXPECT_EQ(label->get_rectTransform()->get_sizeDelta(), field->caretRectTrans->get_sizeDelta());
    EXPECT_EQ(4, field->get_mesh()->get_vertexCount()) << "the caret quad";

    // Disabling the field removes its mesh at once.
    DazazEngine::Mesh* mesh = field->m_Mesh;
    field->set_enabled(false);
    EXPECT_EQ(nullptr, field->m_Mesh);
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(mesh));
    DazazEngine::Object::ObjectDestroyImmediate(caret);
}

// Parts the field leans on can be gone when an event or a rebuild arrives:
// no current event system for a press, no text component once the caret
// object exists or while a drag runs outside. Each raises a managed
// null-reference error, which the dispatch logs, and nothing reads through
// a null pointer.
TEST_F(UIInputFieldDrawingTest, APressOrARedrawWithoutItsEventSystemOrTextRaisesInsteadOfCrashing)
{
    field->set_text(S("abc"));
    auto* press = ro2ded::New<DazazEngine::EventSystems::PointerEventData>();
    ASSERT_TRUE(field->MayDrag(press));
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { field->OnPointerDownImpl(press); }).className)
        << "no current event system";

    field->set_shouldHideMobileInput(true);
    field->m_AllowInput = true;
    field->m_CaretVisible = true;
    field->MarkGeometryAsDirty();
    LaidOut();
    ASSERT_NE(nullptr, field->m_CachedInputRenderer);
    DazazEngine::GameObject* caret = field->caretRectTrans->get_gameObject();
    // A caller's null vertex helper raises where the quads would go.
    const DazazEngine::Vector2 noOffset{0, 0};
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { field->GenerateCaret(nullptr, noOffset); }).className);
    field->m_CaretPosition = 3;
    field->m_CaretSelectPosition = 0;
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { field->GenerateHighlight(nullptr, noOffset); }).className);
    field->set_textComponent(nullptr);
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    auto* vh = ro2ded::New<DazazEngine::UI::VertexHelper>();
    auto* drag = reinterpret_cast<InputField::MouseDragOutsideRect*>(field->MouseDragOutsideRectRoutine(press));
    field->m_UpdateDrag = field->m_DragPositionOutOfBounds = true;
    const Case cases[] = {
        {"caret redraw", [&] { field->Rebuild(DazazEngine::UI::CanvasUpdate::LatePreRender); }},
        {"caret quad", [&] { field->GenerateCaret(vh, noOffset); }},
        {"selection", [&] { field->GenerateHighlight(vh, noOffset); }},
        {"drag outside", [&] { drag->MoveNextImpl(); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf(c.call).className) << c.what;
    vh->Dispose();
    field->m_AllowInput = false;
    DazazEngine::Object::ObjectDestroyImmediate(caret);
}

// On this touch platform a press only selects the field and asks for
// activation; the queued select-all command selects everything; the
// pressed look shows once per activation.
TEST_F(UIInputFieldTest, APressSelectsAndRequestsActivationAndThePressedLookShowsOnce)
{
    MakeEventSystem();
    field->set_text(S("hello"));
    auto* press = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(system);
    field->OnPointerEnter(press);
    field->OnPointerDown(press);
    EXPECT_EQ(field->get_gameObject(), system->get_currentSelectedGameObject());
    EXPECT_TRUE(field->m_ShouldActivateNextUpdate);
    EXPECT_FALSE(press->get_used()) << "left for the click";
    EXPECT_TRUE(field->m_HasDoneFocusTransition);
    field->LateUpdate();
    ASSERT_TRUE(field->get_isFocused());
    EXPECT_EQ(5, field->m_CaretPosition) << "the caret at the end for the device keyboard";
    // A dragging pointer is refused while the device keyboard is open.
    EXPECT_FALSE(field->MayDrag(press));
    field->OnBeginDrag(press);
    EXPECT_FALSE(field->m_UpdateDrag);

    NativeEvent command;
    command.type = 14;
    command.SetCommandName("SelectAll");
    GetGUIEventManager()->QueueEvent(command);
    field->OnUpdateSelected(ro2ded::New<DazazEngine::EventSystems::BaseEventData>(system));
    EXPECT_EQ(5, field->m_CaretPosition);
    EXPECT_EQ(0, field->m_CaretSelectPosition);

    field->DeactivateInputField();
    EXPECT_FALSE(field->m_HasDoneFocusTransition);
    // Submitting an idle field asks for activation; a focused one is left.
    field->OnSubmit(nullptr);
    EXPECT_TRUE(field->m_ShouldActivateNextUpdate);
}

// Vertical moves in a multi-line field go by line, keeping the column; on
// the last line down goes to the text end.
TEST_F(UIInputFieldTest, VerticalMovesInAMultiLineFieldGoByLine)
{
    label->get_rectTransform()->set_sizeDelta(DazazEngine::Vector2{100, 60});
    field->m_LineType = LineType::MultiLineNewline;
    field->set_text(S("abcd\nefgh\nij"));
    field->m_AllowInput = true;
    struct Case
    {
        const char* what;
        int32_t focus;
        KeyCode key;
        int32_t modifiers;
        int32_t anchorAfter, focusAfter;
    };
    const Case cases[] = {
        {"down keeps the column", 2, KeyCode::DownArrow, 0, 7, 7},
        {"up keeps the column", 7, KeyCode::UpArrow, 0, 2, 2},
        {"up on the first line", 2, KeyCode::UpArrow, 0, 0, 0},
        {"down on the last line", 11, KeyCode::DownArrow, 0, 12, 12},
        {"shift+down selects", 1, KeyCode::DownArrow, 1, 1, 6},
    };
    for (const Case& c : cases)
    {
        field->m_CaretPosition = field->m_CaretSelectPosition = c.focus;
        field->UpdateLabel();
        field->KeyPressed(Key(c.key, c.modifiers));
        EXPECT_EQ(c.anchorAfter, field->m_CaretPosition) << c.what;
        EXPECT_EQ(c.focusAfter, field->m_CaretSelectPosition) << c.what;
    }
}

// A multi-line text taller than its rect shows whole lines: a caret on the
// last line shifts the range to end with that line, a caret back at the
// start shows the text from its first line.
TEST_F(UIInputFieldTest, AMultiLineRangeEndsWithTheCaretsLine)
{
    label->get_rectTransform()->set_sizeDelta(DazazEngine::Vector2{100, 30});
    field->m_LineType = LineType::MultiLineNewline;
    field->set_text(S("l1\nl2\nl3\nl4\nl5"));
    field->m_AllowInput = true;
    field->m_CaretPosition = field->m_CaretSelectPosition = 14;
    field->UpdateLabel();
    const std::string end = label->get_text()->ToUtf8();
    EXPECT_EQ(14, field->m_DrawEnd);
    EXPECT_GT(field->m_DrawStart, 0);
    EXPECT_EQ(0, field->m_DrawStart % 3) << "whole lines";
    ASSERT_GE(end.size(), 2u);
    EXPECT_EQ("l5", end.substr(end.size() - 2));
    EXPECT_LT(end.size(), 14u);

    field->m_CaretPosition = field->m_CaretSelectPosition = 0;
    field->UpdateLabel();
    EXPECT_EQ(0, field->m_DrawStart);
    EXPECT_EQ("l1", label->get_text()->ToUtf8().substr(0, 2));
    EXPECT_EQ(end.size(), label->get_text()->ToUtf8().size()) << "as many lines as before";
}

// Deactivating the object in the middle of a drag outside the text ends the
// drag: the stopped routine leaves no handle behind, so a later drag outside
// starts its own, and a routine still running ends at its next step.
TEST_F(UIInputFieldTest, ADeactivationEndsADragOutsideTheText)
{
    field->set_text(S("hello"));
    field->m_CaretPosition = field->m_CaretSelectPosition = 4;
    auto* drag = ro2ded::New<DazazEngine::EventSystems::PointerEventData>();
    drag->position = DazazEngine::Vector2{-10000, 0};
    auto* routine = reinterpret_cast<InputField::MouseDragOutsideRect*>(field->MouseDragOutsideRectRoutine(drag));
    field->m_UpdateDrag = field->m_DragPositionOutOfBounds = true;
    field->m_DragCoroutine = reinterpret_cast<DazazEngine::Coroutine*>(routine);
    ASSERT_TRUE(routine->MoveNextImpl());
    ASSERT_EQ(3, field->m_CaretSelectPosition);

    field->get_gameObject()->SetActive(false);
    EXPECT_EQ(nullptr, field->m_DragCoroutine);
    EXPECT_FALSE(field->m_UpdateDrag);
    EXPECT_FALSE(routine->MoveNextImpl());
    EXPECT_EQ(3, field->m_CaretSelectPosition) << "the selection stays";
    field->get_gameObject()->SetActive(true);

    // Only disabled, the field keeps its coroutines: the old routine stops
    // at its next step and leaves a drag begun since alone.
    auto* old = reinterpret_cast<InputField::MouseDragOutsideRect*>(field->MouseDragOutsideRectRoutine(drag));
    field->m_UpdateDrag = field->m_DragPositionOutOfBounds = true;
    ASSERT_TRUE(old->MoveNextImpl());
    field->set_enabled(false);
    field->set_enabled(true);
    field->m_UpdateDrag = field->m_DragPositionOutOfBounds = true;
    auto* fresh = reinterpret_cast<InputField::MouseDragOutsideRect*>(field->MouseDragOutsideRectRoutine(drag));
    field->m_DragCoroutine = reinterpret_cast<DazazEngine::Coroutine*>(fresh);
    const int32_t focus = field->m_CaretSelectPosition;
    EXPECT_FALSE(old->MoveNextImpl());
    EXPECT_EQ(focus, field->m_CaretSelectPosition) << "the old routine moved the selection";
    EXPECT_EQ(reinterpret_cast<DazazEngine::Coroutine*>(fresh), field->m_DragCoroutine);
    EXPECT_TRUE(fresh->MoveNextImpl());
}

// While a drag stays left of the text, each step moves the selection's
// focus one character further and waits 0.05 s of real time; the routine
// ends once the drag ends or comes back.
TEST_F(UIInputFieldTest, ADragOutsideTheTextKeepsExtendingTheSelection)
{
    field->set_text(S("hello"));
    field->m_CaretPosition = field->m_CaretSelectPosition = 4;
    auto* drag = ro2ded::New<DazazEngine::EventSystems::PointerEventData>();
    drag->position = DazazEngine::Vector2{-10000, 0};
    field->m_UpdateDrag = field->m_DragPositionOutOfBounds = true;
    auto* routine = reinterpret_cast<InputField::MouseDragOutsideRect*>(field->MouseDragOutsideRectRoutine(drag));
    for (int32_t focus : {3, 2})
    {
        ASSERT_TRUE(routine->MoveNextImpl());
        EXPECT_EQ(focus, field->m_CaretSelectPosition);
        EXPECT_EQ(4, field->m_CaretPosition) << "the anchor stays";
        EXPECT_NE(nullptr, ro2ded::As<DazazEngine::WaitForRealtimeSeconds>(routine->get_CurrentImpl()));
    }
    field->m_DragCoroutine = reinterpret_cast<DazazEngine::Coroutine*>(routine);
    field->m_DragPositionOutOfBounds = false;
    EXPECT_FALSE(routine->MoveNextImpl());
    EXPECT_EQ(nullptr, field->m_DragCoroutine);
    EXPECT_EQ(2, field->m_CaretSelectPosition);
    EXPECT_EQ("System.NotSupportedException", ManagedRaiseOf([&] { routine->ResetImpl(); }).className);
}
} // namespace ui_input_field_tests

namespace ui_input_field_tests
{
int32_t DesktopPlatform()
{
    return 0;
}

// A platform without an on-screen keyboard types in place: the user's
// queued key events reach the field in its selected update, each character
// through the script's filter, a paste through the same filter character by
// character; no keyboard is ever opened.
TEST_F(UIInputFieldTest, WithoutAnOnScreenKeyboardQueuedKeysTypeInPlaceThroughTheFilter)
{
    InternalCallStandIn platform("DazazEngine.Application::get_platform", &DesktopPlatform);
    ASSERT_FALSE(DazazEngine::TouchScreenKeyboard::TouchScreenKeyboardIsSupported());
    std::vector<std::string> seen;
    static std::vector<std::string>* s_Seen = nullptr;
    s_Seen = &seen;
    // Assigned text passes a filter too: it is set first.
    field->set_text(S("ab"));
    // Upper case; digits refused.
    field->set_onValidateInput(
        InputField::OnValidateInput::Create(+[](System::String* text, int32_t pos, char16_t c) -> char16_t
                                            {
                                                s_Seen->push_back(text->ToUtf8() + "@" + std::to_string(pos));
                                                if (c >= u'0' && c <= u'9')
                                                    return 0;
                                                return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
                                            }));
    Activate();
    ASSERT_TRUE(field->get_isFocused());
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing()) << "no keyboard on this platform";
    field->m_CaretPosition = field->m_CaretSelectPosition = 2;

    auto queue = [](int32_t keyCode, char16_t character, int32_t modifiers = 0)
    {
        NativeEvent key;
        key.type = 4;
        key.keyCode = keyCode;
        key.character = character;
        key.modifiers = modifiers;
        GetGUIEventManager()->QueueEvent(key);
    };
    queue('c', u'c');
    queue('7', u'7');
    queue(0, u'd');
    changes.clear();
    auto* data = ro2ded::New<DazazEngine::EventSystems::BaseEventData>(system);
    field->OnUpdateSelected(data);
    EXPECT_EQ("abCD", Text_());
    EXPECT_EQ((std::vector<std::string>{"ab@2", "abC@3", "abC@3"}), seen);
    EXPECT_EQ((std::vector<std::string>{"abC", "abCD"}), changes);
    EXPECT_EQ(4, field->m_CaretPosition);
    EXPECT_TRUE(data->get_used());

    // Control-v pastes; control characters of the copy buffer are dropped
    // and the rest passes the filter one by one.
    DazazEngine::GUIUtility::set_systemCopyBuffer(S("x\x01y9"));
    seen.clear();
    queue(118, 0, 2);
    field->OnUpdateSelected(ro2ded::New<DazazEngine::EventSystems::BaseEventData>(system));
    EXPECT_EQ("abCDXY", Text_());
    EXPECT_EQ((std::vector<std::string>{"abCD@4", "abCDX@5", "abCDXY@6"}), seen);
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing());
    EXPECT_EQ(0u, GetGUIEventManager()->GetEventCount());
    s_Seen = nullptr;
}
} // namespace ui_input_field_tests
