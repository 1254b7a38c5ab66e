// The label spacing adjuster: two-character texts sit lower with the font
// size as spacing, others go back, and the stripped sequence goes away.
#include <gtest/gtest.h>

#include "game/Utilities/LabelSpacingAdjuster.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UILabel.h"

namespace label_spacing_adjuster_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

class LabelSpacingAdjusterTest : public UtilityWorldTest
{
};

TEST_F(LabelSpacingAdjusterTest, TwoCharacterTextsSitLowerWithWiderSpacing)
{
    GameObject* go = ro2ded::New<GameObject>(System::String::New("badge"));
    GameObject* child = ro2ded::New<GameObject>(System::String::New("text"));
    // The adjuster goes on the parent and the label on this child, so the adjuster has to find its
    // label below itself.
    child->get_transform()->TransformSetParent(go->get_transform());
    UILabel* label = ro2ded::As<UILabel>(child->GameObjectAddComponent(System::Type::Of<UILabel>()));
    label->set_fontSize(24);
    label->get_transform()->TransformSetLocalPosition(Vector3{5.0f, 0.0f, 2.0f});
    // Five characters as written, but two once the [-] is stripped, so the length that counts is
    // that of the stripped text.
    label->set_text(System::String::New("[-]12"));
    auto* adjuster =
        ro2ded::As<LabelSpacingAdjuster>(go->GameObjectAddComponent(System::Type::Of<LabelSpacingAdjuster>()));
    // Called by hand in the engine's order, since no frame is run here.
    adjuster->Awake();
    adjuster->Start();
    EXPECT_EQ("12", label->get_text()->ToUtf8());
    // The spacing equals the font size set above, and only y moves, from 0 to -10, while x keeps
    // its 5.
    EXPECT_EQ(24, label->get_spacingX());
    EXPECT_FLOAT_EQ(-10.0f, label->get_transform()->TransformGetLocalPosition().y);
    EXPECT_FLOAT_EQ(5.0f, label->get_transform()->TransformGetLocalPosition().x);
    // The same length again changes nothing.
    label->get_transform()->TransformSetLocalPosition(Vector3{5.0f, 3.0f, 2.0f});
    label->set_text(System::String::New("34"));
    // Update acts on a change of length, so the y of 3 set by hand survives another two-character
    // text.
    adjuster->Update();
    EXPECT_FLOAT_EQ(3.0f, label->get_transform()->TransformGetLocalPosition().y);
    label->set_text(System::String::New("345"));
    adjuster->Update();
    EXPECT_EQ(0, label->get_spacingX());
    // Leaving two characters does not undo the earlier shift: y ends at 1, not at the original 0
    // nor at 3 + 10.
    EXPECT_FLOAT_EQ(1.0f, label->get_transform()->TransformGetLocalPosition().y);
}
} // namespace label_spacing_adjuster_tests
