// The item view binder's letter spacing by text length, and the palette.
#include <gtest/gtest.h>

#include "game/Utilities/ColourPalette.h"
#include "game/Utilities/LabelSpriteBinder.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UILabel.h"
#include "tests/support/ManagedRaise.h"

namespace label_sprite_binder_tests
{
using DazazEngine::GameObject;

class LabelSpriteBinderTest : public UtilityWorldTest
{
};

TEST_F(LabelSpriteBinderTest, SpacingFollowsTheMainLabelsLength)
{
    auto* view = ro2ded::New<GameObject>(System::String::New("Item"));
    view->SetActive(false);
    auto* labelObject = ro2ded::New<GameObject>(System::String::New(LabelSpriteBinder::kMainLabelName));
    labelObject->get_transform()->SetParent(view->get_transform(), false);
    auto* label = labelObject->AddComponent<UILabel>();
    auto* numberObject = ro2ded::New<GameObject>(System::String::New(LabelSpriteBinder::kNumberLabelName));
    numberObject->get_transform()->SetParent(view->get_transform(), false);
    numberObject->AddComponent<UILabel>();
    auto* binder = view->AddComponent<LabelSpriteBinder>();
    view->SetActive(true);
    ASSERT_EQ(label, binder->mainLabel);
    binder->SetText(System::String::New("ab[-]"));
    EXPECT_EQ("ab", label->get_text()->ToUtf8());
    EXPECT_EQ(20, label->get_spacingX());
    label->set_text(System::String::New("abcd"));
    binder->Refresh();
    EXPECT_EQ(2, label->get_spacingX());
    label->set_text(System::String::New("abc"));
    binder->autoRefresh = true;
    binder->Update();
    EXPECT_EQ(8, label->get_spacingX());
    binder->SetNumber(42);
    EXPECT_EQ(42, binder->GetNumber());
    binder->SetNumberText(System::String::New("4x"));
    EXPECT_EQ("System.FormatException", ManagedRaiseOf([&] { binder->GetNumber(); }).className);
}

TEST_F(LabelSpriteBinderTest, AViewWithoutAMainLabelDisablesItself)
{
    auto* view = ro2ded::New<GameObject>(System::String::New("Bare"));
    auto* binder = view->AddComponent<LabelSpriteBinder>();
    EXPECT_FALSE(binder->get_enabled());
}

TEST_F(LabelSpriteBinderTest, ThePaletteHoldsItsNineOpaqueColours)
{
    EXPECT_EQ(0.6f, ColourPalette::colours[0].r);
    EXPECT_EQ(0.8f, ColourPalette::colours[6].b);
    EXPECT_EQ(0.1f, ColourPalette::colours[8].g);
    for (const DazazEngine::Color& colour : ColourPalette::colours)
        EXPECT_EQ(1.0f, colour.a);
}
} // namespace label_sprite_binder_tests
