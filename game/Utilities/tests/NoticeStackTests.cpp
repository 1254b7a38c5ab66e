// The notice stack: label widths with and without an icon, the newest notice
// at the base, expiry into the pool and reuse.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "game/Utilities/NoticeStack.h"
#include "game/Utilities/ScriptMemberLookup.h"
#include "game/Utilities/tests/ManualTweens.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIFont.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MonospaceFontData.h"
#include "tests/support/ScriptedClock.h"

namespace notice_stack_tests
{
using DazazEngine::GameObject;

// Gives each test a stack whose item prefab has a label, a frame and an icon at the paths the
// stack names. Most tests call Update by hand and move time with Advance; the glide test runs a
// world frame and ticks the tweens itself.
class NoticeStackTest : public TimedUtilityWorldTest
{
protected:
    void SetUp() override
    {
        TimedUtilityWorldTest::SetUp();
        GameObject* prefab = ro2ded::New<GameObject>(System::String::New("prefab"));
        AddChild<UILabel>(prefab, NoticeStack::kLabelPath);
        AddChild<UISprite>(prefab, NoticeStack::kFramePath);
        AddChild<UISprite>(prefab, NoticeStack::kIconPath);
        m_Stack = AddTo<NoticeStack>("notices");
        m_Stack->itemPrefab = prefab;
    }
    template <typename T> static void AddChild(GameObject* parent, const char* name)
    {
        GameObject* go = ro2ded::New<GameObject>(System::String::New(name));
        go->get_transform()->TransformSetParent(parent->get_transform());
        go->GameObjectAddComponent(System::Type::Of<T>());
    }
    // New notices go to the end of the active list, so the last entry is the latest shown. Call it
    // only after a Show: with no active notice the index would be -1.
    NoticeItem* Newest() { return m_Stack->active->ToArray()->Data()[m_Stack->active->get_Count() - 1]; }

    NoticeStack* m_Stack = nullptr;
};

// The icon takes 40 pixels from the label, 400 to 360, and the label moves right by half of that,
// 20. Measured from a centred label, the right edge stays at 200 and the left one moves from -200
// to -160.
TEST_F(NoticeStackTest, AnIconNarrowsTheLabelAndMovesItRight)
{
    const struct
    {
        const char* sprite;
        int32_t width;
        float x;
    } cases[] = {{"", 400, 0.0f}, {"coin", 360, 20.0f}};
    for (const auto& c : cases)
    {
        // The leading "[-]" is there to be removed: the label is expected to read just "hello".
        m_Stack->Show(System::String::New("[-]hello"), nullptr, System::String::New(c.sprite));
        NoticeItem* item = Newest();
        ASSERT_NE(nullptr, item->label);
        EXPECT_EQ(c.width, item->label->get_width()) << c.sprite;
        EXPECT_FLOAT_EQ(c.x, item->label->get_transform()->TransformGetLocalPosition().x) << c.sprite;
        EXPECT_EQ("hello", item->label->get_text()->ToUtf8());
        // One short line: the single-line layout.
        EXPECT_EQ(2, item->label->get_scriptValue());
    }
}

// The two time steps enclose a lifetime of three seconds: the notice is still there at 2.9 and
// gone at 3.1. Expiry happens in Update, so each step is followed by one.
TEST_F(NoticeStackTest, ANoticeExpiresAfterItsLifetimeAndIsReused)
{
    m_Stack->Show(System::String::New("one"), nullptr, System::String::New(""));
    NoticeItem* item = Newest();
    m_Stack->Update();
    EXPECT_TRUE(item->transform->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(35.0f, item->transform->TransformGetLocalPosition().y);
    Advance(2.9);
    m_Stack->Update();
    EXPECT_TRUE(m_Stack->HasNotices());
    Advance(0.2);
    m_Stack->Update();
    EXPECT_FALSE(m_Stack->HasNotices());
    EXPECT_FALSE(item->transform->get_gameObject()->get_activeSelf());
    // The expired item is deactivated and kept in the pool, not destroyed, which is what lets the
    // next Show take it again.
    EXPECT_EQ(1, m_Stack->pool->get_Count());
    m_Stack->Show(System::String::New("two"), nullptr, System::String::New(""));
    // The same item comes back, and the count of created items stays at 1.
    EXPECT_EQ(item, Newest());
    EXPECT_EQ(1, m_Stack->created);
}

TEST_F(NoticeStackTest, ExtraTimeLengthensTheStay)
{
    m_Stack->Show(System::String::New("one"), nullptr, System::String::New(""));
    // Set after Show, so the stack has to read it when it checks for expiry. Three seconds plus
    // two makes five: present at 4.9, gone at 5.1.
    Newest()->extraTime = 2.0f;
    Advance(4.9);
    m_Stack->Update();
    EXPECT_TRUE(m_Stack->HasNotices());
    Advance(0.2);
    m_Stack->Update();
    EXPECT_FALSE(m_Stack->HasNotices());
}
TEST_F(NoticeStackTest, TheNewestSitsAtTheBaseWhileOlderOnesGlide)
{
    m_Stack->Show(System::String::New("one"), nullptr, System::String::New(""));
    NoticeItem* older = Newest();
    m_Stack->Show(System::String::New("two"), nullptr, System::String::New(""));
    NoticeItem* newer = Newest();
    // A single Update is enough to put the newest at the base, 35 high and at z -1. The older
    // one's position is not checked here, since its glide needs tween ticks.
    m_Stack->Update();
    EXPECT_FLOAT_EQ(35.0f, newer->transform->TransformGetLocalPosition().y);
    EXPECT_FLOAT_EQ(-1.0f, newer->transform->TransformGetLocalPosition().z);
    EXPECT_TRUE(older->transform->get_gameObject()->get_activeSelf());
    EXPECT_EQ(2, m_Stack->created);
}
// In the player's frames an older notice glides up above the newest: by the
// glide's end it sits half of each label and one gap above the base.
TEST_F(NoticeStackTest, AnOlderNoticeGlidesAboveTheNewestInTheFrames)
{
    // From here the tweens move only by the ticks below, so the glide does not depend on real
    // time.
    StartManualTweens();
    m_Stack->Show(System::String::New("one"), nullptr, System::String::New(""));
    NoticeItem* older = Newest();
    m_Stack->Show(System::String::New("two"), nullptr, System::String::New(""));
    NoticeItem* newer = Newest();
    // The frame runs the stack's own update, which starts the glide. The ticks after it then add
    // up to half a second (10 x 0.05), enough to finish it.
    m_World.Frame();
    for (int i = 0; i < 10; ++i)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.05f, 0.05f);
    // The distance between the two centres is half of each printed height plus the gap. Two labels
    // 16 high with a gap of 4, for example, would sit 20 apart.
    const float target = m_Stack->baseY + newer->label->get_printedSize().y * 0.5f +
                         older->label->get_printedSize().y * 0.5f + float(m_Stack->gap);
    EXPECT_FLOAT_EQ(target, older->transform->TransformGetLocalPosition().y);
    EXPECT_FLOAT_EQ(m_Stack->baseY, newer->transform->TransformGetLocalPosition().y);
    StopManualTweens();
}

// Labels of the monospace font (10 pixels a character, 16 a line) that grow
// in height: a text that wraps prints taller than one line.
TEST_F(NoticeStackTest, ALabelPrintedTallerThanALineTakesTheTwoLineLayout)
{
    UIFont* font = AddTo<UIFont>("font");
    ui_text_test_support::FillMonospace(font->get_fontData());
    // The font and overflow settings go on the prefab's label before the first Show, so that the
    // items made from it carry them.
    UILabel* label = m_Stack->itemPrefab->get_transform()
                         ->Find(System::String::New(NoticeStack::kLabelPath))
                         ->GetComponent<UILabel>();
    label->set_bitmapFont(font);
    label->set_fontSize(16);
    label->set_overflowMethod(UILabelOverflow::GrowHeight);
    // 38 characters: one line in the 400 wide label, two in the 360 wide one
    // beside an icon.
    const char* text = "abcdefghij abcdefghij abcdefghij abcde";
    const struct
    {
        const char* text;
        const char* sprite;
        // Expected layout: 2 for a single line, 1 for two. The last case, a short text beside an
        // icon, shows that the icon alone does not choose the two-line layout.
        int32_t layout;
    } cases[] = {{text, "", 2}, {text, "coin", 1}, {"short", "coin", 2}};
    for (const auto& c : cases)
    {
        m_Stack->Show(System::String::New(c.text), nullptr, System::String::New(c.sprite));
        NoticeItem* item = Newest();
        ASSERT_NE(nullptr, item->label);
        EXPECT_EQ(c.layout, item->label->get_scriptValue())
            << c.text << " with icon '" << c.sprite << "' printed " << item->label->get_printedSize().y;
    }
}
// Scripts construct the stack like the other components.
TEST_F(NoticeStackTest, ScriptsReachTheConstructor)
{
    MemberSignature signature;
    LogCapture log;
    EXPECT_NE(nullptr, ScriptMemberLookup::FindConstructor(ro2ded::ClassOf<NoticeStack>(), signature));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}
} // namespace notice_stack_tests
