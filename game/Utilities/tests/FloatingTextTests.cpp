// Floating HUD texts: numbers of one sign merge within a second, numbers
// round halves to even, and entries rise, fade and go back to the pool.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "game/Utilities/FloatingText.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UILabel.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptedClock.h"

namespace floating_text_tests
{
using DazazEngine::Color;

class FloatingTextTest : public TimedUtilityWorldTest
{
protected:
    void SetUp() override
    {
        TimedUtilityWorldTest::SetUp();
        m_Text = AddTo<FloatingText>("hud");
    }
    void Add(float v, float stay = 0.0f) { m_Text->Add(ro2ded::Box(v), Color{1, 1, 1, 1}, stay); }
    std::string TextOf(int i)
    {
        System::String* s = m_Text->active->get_Item(i)->label->get_text();
        return s->ToUtf8();
    }

    FloatingText* m_Text = nullptr;
};

TEST_F(FloatingTextTest, NumbersOfOneSignWithinASecondMerge)
{
    Add(-5.0f);
    Advance(0.5);
    Add(-3.0f);
    ASSERT_EQ(1, m_Text->active->get_Count());
    EXPECT_EQ("-8", TextOf(0));
    Add(5.0f);
    Add(-3.0f);
    EXPECT_EQ(2, m_Text->active->get_Count());
    Advance(1.5);
    Add(3.0f);
    EXPECT_EQ(3, m_Text->active->get_Count());
    Add(0.0f);
    EXPECT_EQ(3, m_Text->active->get_Count());
}

TEST_F(FloatingTextTest, NumbersRoundHalvesToEven)
{
    Add(2.5f);
    Advance(2.0);
    Add(3.5f);
    ASSERT_EQ(2, m_Text->active->get_Count());
    EXPECT_EQ("+2", TextOf(0));
    EXPECT_EQ("+4", TextOf(1));
}

TEST_F(FloatingTextTest, EntriesRiseFadeAndReturnToThePool)
{
    Add(7.0f);
    UILabel* label = m_Text->active->get_Item(0)->label;
    EXPECT_FLOAT_EQ(0.01f, label->get_transform()->TransformGetLocalScale().x);
    Advance(1.5);
    m_Text->Update();
    EXPECT_NEAR(20.0f, label->get_transform()->TransformGetLocalPosition().y, 0.5f);
    // The alpha curve holds 1 for a second, then falls to 0 at 3.
    EXPECT_NEAR(0.75f, label->get_alpha(), 0.01f);
    EXPECT_FLOAT_EQ(1.0f, label->get_transform()->TransformGetLocalScale().x);
    Advance(1.6);
    m_Text->Update();
    EXPECT_FALSE(m_Text->IsVisible());
    ASSERT_EQ(1, m_Text->pool->get_Count());
    // The pooled label comes back for the next text.
    m_Text->Add(System::String::New("ok"), Color{1, 1, 1, 1}, 0.0f);
    EXPECT_EQ(label, m_Text->active->get_Item(0)->label);
    EXPECT_EQ(1, m_Text->counter);
}

// Scripts add through the gradient and the resetting forms by name: a new
// label takes the gradient set before it; the resetting form keeps or
// resets the gradient colours as asked; clearing empties and hides every
// label.
TEST_F(FloatingTextTest, ScriptsAddWithGradientsAndClear)
{
    using namespace managed_member_table;
    RuntimeClass* klass = ro2ded::ClassOf<FloatingText>();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    std::string raised;
    Call(FindMember(klass, "AddWithGradient"), m_Text, &raised,
         {System::String::New("hit"), ro2ded::Box(white), ro2ded::Box(0.0f), ro2ded::Box(true), ro2ded::Box(red),
          ro2ded::Box(blue)});
    EXPECT_EQ("", raised);
    ASSERT_EQ(1, m_Text->active->get_Count());
    UILabel* first = m_Text->active->get_Item(0)->label;
    EXPECT_TRUE(first->get_gradient());
    EXPECT_EQ(red, first->get_gradientTop());
    EXPECT_EQ(blue, first->get_gradientBottom());
    const ro2ded::MethodInfo* resetting = FindMember(klass, "Add(Object,Color,Single,Boolean)");
    ASSERT_NE(nullptr, resetting);
    Call(resetting, m_Text, &raised,
         {System::String::New("kept"), ro2ded::Box(white), ro2ded::Box(0.0f), ro2ded::Box(false)});
    ASSERT_EQ(2, m_Text->active->get_Count());
    EXPECT_EQ(red, m_Text->active->get_Item(1)->label->get_gradientTop());
    Call(resetting, m_Text, &raised,
         {System::String::New("reset"), ro2ded::Box(white), ro2ded::Box(0.0f), ro2ded::Box(true)});
    ASSERT_EQ(3, m_Text->active->get_Count());
    EXPECT_EQ(white, m_Text->active->get_Item(2)->label->get_gradientTop());
    EXPECT_EQ(white, m_Text->active->get_Item(2)->label->get_gradientBottom());
    EXPECT_EQ("reset", TextOf(2));

    Call(FindMember(klass, "Clear"), m_Text, &raised, {});
    EXPECT_EQ("", raised);
    ASSERT_EQ(3, m_Text->active->get_Count());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ("", TextOf(i)) << i;
        EXPECT_FALSE(m_Text->active->get_Item(i)->label->get_enabled()) << i;
    }
}
} // namespace floating_text_tests
