// The roller over a grid of monospace labels (16 pixels a line): the
// digit strips, the staggered timing, hidden and created columns, and a
// value that does not change.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Utilities/NumberRoller.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILabel.h"
#include "tests/support/MonospaceFontData.h"

namespace number_roller_tests
{
using DazazEngine::GameObject;

class NumberRollerTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        UIFont* font = AddTo<UIFont>("font");
        ui_text_test_support::FillMonospace(font->get_fontData());
        m_Style = ro2ded::New<NumberRollerStyle>();
        m_Style->templateLabel = AddTo<UILabel>("digit");
        m_Style->templateLabel->set_bitmapFont(font);
        m_Style->templateLabel->set_fontSize(16);
        m_Style->templateLabel->set_overflowMethod(UILabelOverflow::GrowHeight);
        m_Style->templateLabel->SetDimensions(10, 16);
        m_Style->lineSpacing = 0;
        m_Style->rollTime = 1.0f;
        m_Grid = AddTo<UIGrid>("grid");
        m_Grid->cellWidth = 20.0f;
        m_Roller = ro2ded::New<NumberRoller>(m_Grid);
        // The fixture lives outside the collected heap and nothing else holds
        // the style or the roller: these handles keep them alive through the
        // collections a test starts.
        m_StyleHandle = ro2ded::GCHandleNew(m_Style);
        m_RollerHandle = ro2ded::GCHandleNew(m_Roller);
    }
    void TearDown() override
    {
        ro2ded::GCHandleFree(m_RollerHandle);
        ro2ded::GCHandleFree(m_StyleHandle);
        UtilityWorldTest::TearDown();
    }
    std::string Text(int32_t column)
    {
        return ro2ded::ToUtf8(m_Grid->GetChild(column)->get_gameObject()->GetComponent<UILabel>()->get_text());
    }
    bool Active(int32_t column) { return m_Grid->GetChild(column)->get_gameObject()->get_activeSelf(); }

    NumberRollerStyle* m_Style = nullptr;
    UIGrid* m_Grid = nullptr;
    NumberRoller* m_Roller = nullptr;
    uint32_t m_StyleHandle = 0;
    uint32_t m_RollerHandle = 0;
};

TEST(NumberRollerDigits, TheSequenceRunsUpFromTheNewDigitToTheOld)
{
    const struct
    {
        int32_t a, b;
        const char* digits;
    } cases[] = {{3, 5, "567890123"}, {4, 4, "45678901234"}, {3, 8, "890123"}, {7, 8, "8901234567"}, {0, 9, "90"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.digits, ro2ded::ToUtf8(NumberRoller::DigitSequence(c.a, c.b))) << c.a << "," << c.b;
}

TEST_F(NumberRollerTest, StripsAndStaggeredTimesFollowTheFirstChangedDigit)
{
    const struct
    {
        int32_t from, to;
        std::vector<std::string> texts;
        std::vector<float> durations, delays;
    } cases[] = {
        // One rolling column: b = 0.4, d = 0.2.
        {123, 128, {"1", "2", "890123"}, {0.4f, 0.6f, 0.8f}, {0.6f, 0.4f, 0.2f}},
        // A short strip takes an extra turn.
        {15, 12, {"1", "23456789012345"}, {0.4f, 0.6f}, {0.4f, 0.2f}},
        {18, 19, {"1", "9012345678"}, {0.4f, 0.6f}, {0.4f, 0.2f}},
        // Signs are not shown.
        {-15, -12, {"1", "23456789012345"}, {0.4f, 0.6f}, {0.4f, 0.2f}},
        // Every column rolls from the first: no extra turn; d = 0.4 / 3 / 2.
        {99, 100, {"1234567890", "0123456789", "0123456789"}, {0.4f, 0.4667f, 0.5333f}, {0.2f, 0.1333f, 0.0667f}},
        {5, 9, {"9012345"}, {0.4f}, {0.2f}},
    };
    for (const auto& c : cases)
    {
        m_Roller->Play(m_Style, c.from, c.to);
        ASSERT_EQ(int32_t(c.texts.size()), m_Roller->tweens->get_Count()) << c.from;
        EXPECT_EQ(16, m_Roller->digitHeight);
        for (size_t k = 0; k < c.texts.size(); ++k)
        {
            EXPECT_EQ(c.texts[k], Text(int32_t(k))) << c.from << " -> " << c.to << " column " << k;
            TweenPosition* tween = m_Roller->tweens->get_Item(int32_t(k));
            EXPECT_FALSE(tween->get_enabled());
            EXPECT_NEAR(c.durations[k], tween->duration, 1e-3f) << c.from << " column " << k;
            EXPECT_NEAR(c.delays[k], tween->delay, 1e-3f) << c.from << " column " << k;
            // The strip moves by all but one line.
            EXPECT_EQ(0.0f, tween->from.y);
        }
    }
}

TEST_F(NumberRollerTest, ColumnsAreMadeReusedAndHidden)
{
    m_Roller->Play(m_Style, 1000, 1000);
    ASSERT_EQ(4, m_Grid->GetChildList()->get_Count());
    m_Roller->Play(m_Style, 7, 3);
    ASSERT_EQ(4, m_Grid->GetChildList()->get_Count()) << "reused";
    EXPECT_TRUE(Active(0));
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_FALSE(Active(i)) << i;
    // A shorter value: the last column goes after layout.
    m_Roller->Play(m_Style, 1000, 999);
    EXPECT_EQ(1, m_Roller->lengthChange);
    EXPECT_EQ(4, m_Roller->tweens->get_Count());
    EXPECT_TRUE(Active(0));
    EXPECT_TRUE(Active(2));
    EXPECT_FALSE(Active(3));
    EXPECT_EQ("0999", ro2ded::ToUtf8(m_Roller->newDigits));
}

TEST_F(NumberRollerTest, AnUnchangedValueSetsUpNoRollAndReplayLeavesTheColumns)
{
    m_Roller->Play(m_Style, 42, 42);
    EXPECT_EQ(0, m_Roller->tweens->get_Count());
    EXPECT_EQ("4", Text(0));
    EXPECT_EQ("2", Text(1));
    const float x = m_Grid->GetChild(1)->TransformGetLocalPosition().x;
    m_Roller->Replay();
    TweenPosition* tween = m_Grid->GetChild(1)->get_gameObject()->GetComponent<TweenPosition>();
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_TRUE(std::isfinite(tween->duration));
    EXPECT_EQ(x, m_Grid->GetChild(1)->TransformGetLocalPosition().x);

    // Replay after a real roll starts every column's tween from its start.
    m_Roller->Play(m_Style, 42, 47);
    m_Roller->Replay();
    for (int32_t k = 0; k < 2; ++k)
        EXPECT_TRUE(m_Roller->tweens->get_Item(k)->get_enabled());
}
} // namespace number_roller_tests
