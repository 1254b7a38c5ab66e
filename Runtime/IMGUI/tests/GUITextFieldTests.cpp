#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStateObjectCache.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/InternalCallStandIn.h"

// The GUI's text fields on both paths: the platform the application reports
// decides; the touch path runs over the shell's on-screen keyboard.
namespace gui_text_field_tests
{
using namespace DazazEngine;
using ManagedStyle = DazazEngine::GUIStyle;

// The platform the application reports decides the path.
int32_t gPlatform = 0;
int32_t Platform()
{
    return gPlatform;
}

constexpr int32_t kDesktop = 0;
constexpr int32_t kPhone = 8;

class GUITextFieldTest : public EngineWorldTest
{
protected:
    // The engine's answer comes back after the suite, for the tests that
    // run the player's own platform.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        s_Platform = std::make_unique<InternalCallStandIn>("DazazEngine.Application::get_platform", &Platform);
    }
    static void TearDownTestSuite()
    {
        s_Platform.reset();
        EngineWorldTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        Event::Internal_MakeMasterEventCurrent(0);
        GUI::EnsureStatics();
        GUI::touchKeyboardFieldId = -1;
        skin = ScriptableObject::CreateInstance<GUISkin>();
        GUI::s_Skin = skin;
        gPlatform = kDesktop;
        style = ro2ded::New<ManagedStyle>();
    }
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        KeyboardDelegate::Destroy();
        // The fields' editors (and the keyboards they hold) become garbage.
        if (GUIStateObjectCache::s_StateCache != nullptr)
            GUIStateObjectCache::s_StateCache->Clear();
        GUI::s_Skin = nullptr;
        GUISkin::ClearStaticState();
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        EngineWorldTest::TearDown();
    }
    // One event of one pass; the fields run in order with the same ids
    // every pass.
    void Pass(int type, const std::function<void()>& code, UInt16 character = 0, Vector2f mouse = Vector2f(5, 5))
    {
        GUIDisplayState& state = GetGUIDisplayState(0);
        state.event.type = type;
        state.event.character = character;
        state.event.keyCode = character;
        state.event.mousePosition = mouse;
        state.event.clickCount = 1;
        state.guiDepth = 1;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        BeginObjectGUI(state, &ids);
        code();
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
        state.guiDepth = 0;
    }
    std::string Field(const char* text, int32_t maxLength = -1, const Rect& at = Rect{0, 0, 100, 20})
    {
        return ro2ded::NullCheck(GUI::TextField(at, System::String::New(text), maxLength, style))->ToUtf8();
    }
    TextEditor* EditorOf(int32_t id)
    {
        return ro2ded::Cast<TextEditor>(GUIUtility::GetStateObject(System::Type::Of<TextEditor>(), id));
    }
    // Takes the keyboard focus for the first field of the pass.
    int32_t FocusFirstField()
    {
        int32_t id = 0;
        Pass(kGUILayout, [&] { id = GUIUtility::GetControlID(1, Rect{0, 0, 100, 20}); });
        GUIUtility::set_keyboardControl(id);
        return id;
    }
    int Type() const { return int(GetGUIDisplayState(0).event.type); }

    static inline std::unique_ptr<InternalCallStandIn> s_Platform;
    GUISkin* skin = nullptr;
    ManagedStyle* style = nullptr;
    GUIControlIDList ids;
    Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(GUITextFieldTest, AMaximumLengthCutsTheTextInEveryEvent)
{
    for (int type : {int(kGUILayout), int(kGUIRepaint), int(kGUIMouseMove)})
    {
        std::string result;
        Pass(type, [&] { result = Field("abcdefg", 5); });
        EXPECT_EQ("abcde", result) << type;
        Pass(type, [&] { result = Field("abcdefg", -1); });
        EXPECT_EQ("abcdefg", result) << type;
    }
}

TEST_F(GUITextFieldTest, TabsAndCharactersNoFontCanShowAreNotTypedAndTheirEventsStayUnused)
{
    FocusFirstField();
    const struct
    {
        const char* what;
        UInt16 character;
    } cases[] = {{"a tab", u'\t'}, {"a letter without any font", u'x'}};
    for (const auto& c : cases)
    {
        std::string result;
        // Neither the style nor the skin has a font: nothing can be shown,
        // and nothing raises.
        Pass(
            kGUIKeyDown, [&] { result = Field("ab"); }, c.character);
        EXPECT_EQ("ab", result) << c.what;
        EXPECT_EQ(kGUIKeyDown, Type()) << c.what;
    }
}

TEST_F(GUITextFieldTest, APasswordIsNeverCopiedOutAndItsBackupDoesNotOutliveTheCall)
{
    const int32_t id = FocusFirstField();
    GUIUtility::set_systemCopyBuffer(System::String::New("before"));
    std::string result;
    auto password = [&] {
        result = GUI::PasswordField(Rect{0, 0, 100, 20}, System::String::New("secret"), u'*', style)->ToUtf8();
    };
    // Focus selects the whole field; then control-c and control-x.
    Pass(kGUILayout, password);
    TextEditor* editor = EditorOf(id);
    EXPECT_TRUE(editor->hasFocus);
    EXPECT_EQ(nullptr, editor->backupText);
    for (const char* key : {"^c", "^x"})
    {
        Event* shortcut = Event::KeyboardEvent(System::String::New(key));
        GetGUIDisplayState(0).event.modifiers = int(shortcut->get_modifiers());
        Pass(kGUIKeyDown, password, UInt16(shortcut->get_keyCode()));
        GetGUIDisplayState(0).event.modifiers = 0;
        EXPECT_EQ("before", GUIUtility::get_systemCopyBuffer()->ToUtf8()) << key;
        EXPECT_EQ("secret", result) << key;
        EXPECT_EQ(nullptr, editor->backupText) << key;
    }
    // A plain field copies.
    editor->isPasswordField = false;
    editor->set_text(System::String::New("plain"));
    editor->SelectAll();
    editor->Copy();
    EXPECT_EQ("plain", GUIUtility::get_systemCopyBuffer()->ToUtf8());
}

// A repaint of the focused field puts the input method's caret on the
// screen below the text cursor.
Vector2f gCaret(-1.0f, -1.0f);
void KeepCaret(Vector2f* position)
{
    gCaret = *position;
}
TEST_F(GUITextFieldTest, ARepaintOfTheFocusedFieldPlacesTheInputMethodCaret)
{
    InternalCallStandIn caretCall("DazazEngine.Input::INTERNAL_set_compositionCursorPos", &KeepCaret);
    const int32_t id = FocusFirstField();
    const Rect at{10, 20, 100, 20};
    Pass(kGUILayout, [&] { Field("hello", -1, at); });
    TextEditor* editor = EditorOf(id);
    ASSERT_TRUE(editor->hasFocus);
    gCaret = Vector2f(-1.0f, -1.0f);
    Pass(kGUIRepaint, [&] { Field("hello", -1, at); });
    EXPECT_FLOAT_EQ(editor->graphicalCursorPos.x + at.m_XMin - editor->scrollOffset.x, gCaret.x);
    EXPECT_FLOAT_EQ(editor->graphicalCursorPos.y + at.m_YMin + style->get_lineHeight() - editor->scrollOffset.y,
                    gCaret.y);
    EXPECT_GE(gCaret.y, 20.0f);
}

// The touch path over the shell's on-screen keyboard: the user's typing and
// done come from the keyboard's feed.
TEST_F(GUITextFieldTest, ATapOpensTheKeyboardAndRepaintsFollowItUntilItIsDone)
{
    gPlatform = kPhone;
    std::string result;
    const Rect a{0, 0, 100, 20};
    Pass(kGUIMouseDown, [&] { result = Field("hi", 3, a); });
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, keyboard);
    EXPECT_TRUE(keyboard->active());
    EXPECT_EQ("hi", keyboard->getText());
    EXPECT_FALSE(keyboard->secure());
    EXPECT_FALSE(keyboard->multiline());
    EXPECT_EQ(kGUIUsed, Type());
    // The shell shows the keyboard at its next repaint.
    RunDeferredKeyboardShow();

    keyboard->userSelected(0, 2);
    ASSERT_TRUE(keyboard->userTyped("hello"));
    GUI::GUISetChanged(false);
    Pass(kGUIRepaint, [&] { result = Field("hi", 3, a); });
    EXPECT_EQ("hel", result);
    EXPECT_FALSE(GUI::GUIGetChanged());
    keyboard->textInputDone();
    Pass(kGUIRepaint, [&] { result = Field("hi", 3, a); });
    EXPECT_EQ("hel", result);
    EXPECT_TRUE(GUI::GUIGetChanged());
    // Detached: the caller's string again.
    Pass(kGUIRepaint, [&] { result = Field("hi", 3, a); });
    EXPECT_EQ("hi", result);

    // A password opens a secure keyboard with the clear text.
    Pass(kGUIMouseDown, [&] { GUI::PasswordField(a, System::String::New("pw"), u'*', style); });
    EXPECT_EQ("pw", keyboard->getText());
    EXPECT_TRUE(keyboard->secure());
    EXPECT_FALSE(keyboard->done());
}

TEST_F(GUITextFieldTest, TappingAnotherFieldDetachesTheFirst)
{
    gPlatform = kPhone;
    const Rect a{0, 0, 100, 20}, b{0, 30, 100, 20};
    std::string first, second;
    auto fields = [&]
    {
        first = Field("a", -1, a);
        second = Field("b", -1, b);
    };
    Pass(kGUIMouseDown, fields, 0, Vector2f(5, 5));
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, keyboard);
    keyboard->userSelected(0, 1);
    keyboard->userTyped("typed");
    Pass(kGUIRepaint, fields);
    EXPECT_EQ("typed", first);
    EXPECT_EQ("b", second);
    // The keyboard opens again with the second field's text.
    Pass(kGUIMouseDown, fields, 0, Vector2f(5, 35));
    EXPECT_EQ("b", keyboard->getText());
    keyboard->userTyped("e");
    Pass(kGUIRepaint, fields);
    EXPECT_EQ("a", first);
    EXPECT_EQ("be", second);
}
} // namespace gui_text_field_tests
