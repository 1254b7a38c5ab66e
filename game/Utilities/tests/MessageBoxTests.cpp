// The message box from a prefab of the resources under the UI event camera,
// its buttons, caption spacing and the loader's dialogs through it; the
// two-character label spacer.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/ResourceManager.h"
#include "game/Loader/MessageBoxSeam.h"
#include "game/Utilities/MessageBox.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MonospaceFontData.h"

namespace message_box_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// The button callbacks are plain functions with nowhere to keep state, so they record into this
// function-local static. It outlives each test, which is why SetUp clears it.
std::vector<std::string>& Pressed()
{
    static std::vector<std::string> pressed;
    return pressed;
}
void PressedFirst()
{
    Pressed().push_back("first");
}
void PressedSecond()
{
    Pressed().push_back("second");
}

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Hands back the new child rather than the parent, so a caller can add a component to it or hang a
// further child under it.
GameObject* Child(GameObject* parent, const char* name)
{
    auto* go = ro2ded::New<GameObject>(S(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// Supplies what the message box needs to open: a resource table holding a dialog prefab with a
// message label and two captioned buttons, and an object carrying both a camera and a UICamera.
// Tests that need a different setting change these after SetUp.
class MessageBoxTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        Pressed().clear();
        m_Table = CreateObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, m_Table);
        GameObject* prefab = ro2ded::New<GameObject>(S("dialog"));
        Child(prefab, MessageBox::kMessagePath)->AddComponent<UILabel>();
        for (const char* button : {MessageBox::kFirstButtonPath, MessageBox::kSecondButtonPath})
        {
            GameObject* b = Child(prefab, button);
            b->AddComponent<UIButton>();
            // Both buttons start at x -100, so the one-button test can tell a centred button (x 0)
            // from one left where the prefab put it, while y stays at -122.
            b->get_transform()->TransformSetLocalPosition(Vector3{-100.0f, -122.0f, 0.0f});
            Child(b, "Label")->AddComponent<UILabel>();
        }
        // The table keeps its paths in lower case.
        std::string key = MessageBox::kPrefabPath;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold.
        for (char& ch : key)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The table stores a pointer to the engine's own object, so the prefab is passed by its
        // cached native pointer and not by its managed wrapper.
        m_Table->AddResource(core::string(key.c_str()), PPtr<::Object>(static_cast<::Object*>(prefab->GetCachedPtr())));
        GameObject* camera = ro2ded::New<GameObject>(S("ui camera"));
        camera->GameObjectAddComponent(System::Type::Of<DazazEngine::Camera>());
        // Kept in the fixture because one test compares the dialog's parent with it and another
        // destroys it.
        uiCamera = camera->AddComponent<UICamera>();
    }
    void TearDown() override
    {
        // The box and its instance pointer are static state. They are cleared while the world
        // still stands, so the next test starts without a dialog.
        MessageBox::Hide();
        MessageBox::instance = nullptr;
        // The manager slot is emptied before the table is deleted, so it does not point at freed
        // memory in between.
        SetManagerPtrInContext(kResourceManager, nullptr);
        ::Object::Delete(m_Table);
        UtilityWorldTest::TearDown();
        // The panel list is reached through a static call and would otherwise carry entries of
        // this test's world into the next one.
        UIPanel::AllPanels()->Clear();
    }
    static DialogAction* First() { return DialogAction::Create(&PressedFirst); }
    static DialogAction* Second() { return DialogAction::Create(&PressedSecond); }

    UICamera* uiCamera = nullptr;

private:
    ResourceManager* m_Table = nullptr;
};

TEST_F(MessageBoxTest, OneButtonSitsCentredAndTheSecondIsHidden)
{
    // A null second callback is what makes this a one-button dialog: the second caption is passed
    // all the same, and the button is still expected to be hidden.
    MessageBox::Show(S("lost connection"), First(), nullptr, 4, S("OK"), S("unused"));
    MessageBox* box = MessageBox::instance;
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(uiCamera->get_transform(), box->get_transform()->TransformGetParent());
    EXPECT_EQ("lost connection", ro2ded::ToUtf8(box->messageLabel->get_text()));
    EXPECT_EQ(UIWidgetPivot::Center, box->messageLabel->get_pivot());
    // Only x changes from the prefab's (-100, -122, 0): centring sets it to 0 and keeps the
    // height.
    const Vector3 p = box->firstButton->get_transform()->TransformGetLocalPosition();
    EXPECT_FLOAT_EQ(0.0f, p.x);
    EXPECT_FLOAT_EQ(-122.0f, p.y);
    EXPECT_FLOAT_EQ(0.0f, p.z);
    EXPECT_FALSE(box->secondButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(12, box->firstButtonLabel->get_spacingX());
}

// The cases fix the steps: up to two characters get 12, three get 6, and the captions of four and
// six get 1. The empty caption counts as short.
TEST_F(MessageBoxTest, CaptionSpacingNarrowsWithLength)
{
    const struct
    {
        const char* text;
        int32_t spacing;
    } cases[] = {{"", 12}, {"OK", 12}, {"Yes", 6}, {"Quit", 1}, {"Cancel", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.spacing, MessageBox::CaptionSpacing(S(c.text))) << c.text;
}

TEST_F(MessageBoxTest, AButtonClosesTheDialogThenRunsItsCallbackOnce)
{
    MessageBox::Show(S("retry?"), First(), Second(), 3, S("Yes"), S("No"));
    MessageBox* box = MessageBox::instance;
    EXPECT_TRUE(box->secondButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(6, box->firstButtonLabel->get_spacingX());
    EXPECT_EQ("No", ro2ded::ToUtf8(box->secondButtonLabel->get_text()));
    // Runs the button's click handlers directly, so no input or frame is needed.
    EventDelegate::Execute(box->firstButton->clickHandlers);
    // The static instance is gone once the dialog closes, but the local pointer still reaches the
    // box. Its cleared callback shows that a second press would have nothing left to run.
    EXPECT_EQ(nullptr, MessageBox::instance);
    EXPECT_EQ(std::vector<std::string>{"first"}, Pressed());
    EXPECT_EQ(nullptr, box->firstCallback);

    MessageBox::Show(S("again"), First(), Second(), 3, S("Yes"), S("No"));
    EventDelegate::Execute(MessageBox::instance->secondButton->clickHandlers);
    // The record is not cleared between the two dialogs, so the second press adds to the first.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), Pressed());
}

TEST_F(MessageBoxTest, TheLoadersDialogsOpenInTheMessageBox)
{
    // The seam is global. It is copied, reset to its defaults and then filled by the install call,
    // so that only the message box's own hooks are under test.
    const MessageBoxSeam saved = MessageBoxSeam::Current();
    MessageBoxSeam::Current() = MessageBoxSeam{};
    MessageBox::InstallAsDialogSeam();
    MessageBoxSeam::ShowDialog(S("update needed"), First(), Second(), 4, "Update", "Later");
    // Put back before the first ASSERT, which returns from the test on failure and would leave the
    // changed seam to later tests.
    MessageBoxSeam::Current() = saved;
    ASSERT_NE(nullptr, MessageBox::instance);
    EXPECT_EQ("Later", ro2ded::ToUtf8(MessageBox::instance->secondButtonLabel->get_text()));
    EventDelegate::Execute(MessageBox::instance->secondButton->clickHandlers);
    EXPECT_EQ(std::vector<std::string>{"second"}, Pressed());
}

// The label breaks a line at the character that overflows it; the road's
// dialogs show their message broken between words (a monospace font of 10
// pixels a character).
TEST_F(MessageBoxTest, TheLoadersDialogsBreakTheirMessageBetweenWords)
{
    const MessageBoxSeam saved = MessageBoxSeam::Current();
    MessageBoxSeam::Current() = MessageBoxSeam{};
    MessageBox::InstallAsDialogSeam();
    UIFont* font = AddTo<UIFont>("font");
    ui_text_test_support::FillMonospace(font->get_fontData());
    const struct
    {
        // Width in pixels. At 10 a character, 200 holds 20 characters: "fetched: Could not" is 18
        // long, and " connect" would make it 26, so the line breaks there.
        int32_t width;
        const char* message;
        const char* printed;
    } cases[] = {
        {200, "launchinfo.json could not be fetched: Could not connect to the server.",
         "launchinfo.json\ncould not be\nfetched: Could not\nconnect to the\nserver."},
        {100, "could not be fetched", "could not\nbe fetched"},
        // A line exactly as wide as the label, and a message that fits.
        {90, "abcd efgh", "abcd efgh"},
        {300, "The update could not be installed.", "The update could not be\ninstalled."},
        {100, "OK", "OK"},
        // The message's own line feeds stay; each line breaks by itself.
        {70, "one two\nthree four", "one two\nthree\nfour"},
    };
    for (const auto& c : cases)
    {
        // This first dialog only brings the box into being so that its label can be set up. The
        // real message goes through a second ShowDialog, and the label pointer taken here is read
        // after it, so both calls have to use the same box.
        MessageBoxSeam::ShowDialog(S("x"), First(), nullptr, 4, "OK", "");
        UILabel* label = MessageBox::instance->messageLabel;
        label->set_bitmapFont(font);
        label->set_fontSize(16);
        // As the road's dialog has it: a text taller than the label shrinks.
        label->set_overflowMethod(UILabelOverflow::ShrinkContent);
        // The height leaves ample room for the longest case, five lines, so shrinking does not
        // come into play and the width alone decides the breaks.
        label->SetDimensions(c.width, 1000);
        MessageBoxSeam::ShowDialog(S(c.message), First(), nullptr, 4, "OK", "");
        const std::string printed = ro2ded::ToUtf8(label->get_printedText());
        EXPECT_EQ(c.printed, printed) << c.width << ": " << c.message;
        // Each printed line takes one line of the label: the label breaks
        // none of them again where they are drawn.
        std::istringstream lines(printed);
        // Wraps each printed line again by itself at the same width. A line that came back changed
        // would have been too wide for the label.
        for (std::string line; std::getline(lines, line);)
        {
            System::String* wrapped = nullptr;
            EXPECT_TRUE(label->Wrap(S(line.c_str()), wrapped));
            EXPECT_EQ(line, ro2ded::ToUtf8(wrapped)) << c.width << ": " << c.message;
        }
    }
    MessageBoxSeam::Current() = saved;
}

// The start-up road reports its faults before any UI camera exists: the
// text reaches the log instead of being lost with an exception.
TEST_F(MessageBoxTest, ADialogBeforeTheUIIsUpGoesToTheLog)
{
    const MessageBoxSeam saved = MessageBoxSeam::Current();
    MessageBoxSeam::Current() = MessageBoxSeam{};
    MessageBox::InstallAsDialogSeam();
    // Removes the only UI event camera the fixture made, so the dialog has nothing to open under.
    DazazEngine::Object::ObjectDestroyImmediate(uiCamera->get_gameObject());
    LogCapture log;
    MessageBoxSeam::ShowDialog(S("The update could not be installed."), First(), nullptr, 4, "OK", "");
    MessageBoxSeam::Current() = saved;
    EXPECT_EQ(nullptr, MessageBox::instance);
    EXPECT_EQ(1, log.CountMessages("No message box for: The update could not be installed.", kLogTypeError));
}

// Two characters get a space between them and their spacing set to 0. "A B" already has the space,
// so its text stays, but its spacing is zeroed too. Other lengths keep both text and spacing.
TEST_F(MessageBoxTest, TwoCharacterLabelsGetTheInsertionBetweenThem)
{
    const struct
    {
        const char* before;
        const char* after;
        int32_t spacing;
    } cases[] = {
        {"AB", "A B", 0},
        {"A B", "A B", 0},
        {"ABC", "ABC", 5},
        {"A", "A", 5},
    };
    for (const auto& c : cases)
    {
        TwoCharLabelSpacer* spacer = AddTo<TwoCharLabelSpacer>("spacer");
        UILabel* label = Child(spacer->get_gameObject(), "label")->AddComponent<UILabel>();
        label->set_text(S(c.before));
        // A non-zero start value, so that a spacing reset to 0 can be told from one left alone.
        label->set_spacingX(5);
        // Called by hand because the label was added after the spacer: Awake has to run with the
        // label in place, and Start then does the spacing.
        spacer->Awake();
        spacer->Start();
        EXPECT_EQ(c.after, ro2ded::ToUtf8(label->get_text())) << c.before;
        EXPECT_EQ(c.spacing, label->get_spacingX()) << c.before;
    }
    // With no label beneath it the spacer is expected to switch itself off in Awake.
    TwoCharLabelSpacer* bare = AddTo<TwoCharLabelSpacer>("bare");
    bare->Awake();
    EXPECT_FALSE(bare->get_enabled());
}

// In the player's frames the spacer spaces its label when it starts, and
// again each frame when asked to, so a text set later is spaced too.
TEST_F(MessageBoxTest, ASpacerAskedToRunEveryFrameSpacesATextSetLater)
{
    // Both settings space the first text, "AB". Only with everyFrame set does "CD", assigned after
    // the first frame, become "C D" in the second.
    for (bool everyFrame : {false, true})
    {
        // The label first: the spacer looks it up when it wakes.
        auto* go = ro2ded::New<GameObject>(S("spacer"));
        UILabel* label = Child(go, "label")->AddComponent<UILabel>();
        label->set_text(S("AB"));
        auto* spacer =
            ro2ded::As<TwoCharLabelSpacer>(go->GameObjectAddComponent(System::Type::Of<TwoCharLabelSpacer>()));
        ASSERT_NE(nullptr, spacer);
        spacer->everyFrame = everyFrame;
        m_World.Frame();
        EXPECT_EQ("A B", ro2ded::ToUtf8(label->get_text())) << everyFrame;
        label->set_text(S("CD"));
        m_World.Frame();
        EXPECT_EQ(everyFrame ? "C D" : "CD", ro2ded::ToUtf8(label->get_text())) << everyFrame;
        // Destroyed at the end of each pass, so the first spacer takes no part in the frames of
        // the second.
        DazazEngine::Object::ObjectDestroyImmediate(spacer->get_gameObject());
    }
}
} // namespace message_box_tests
