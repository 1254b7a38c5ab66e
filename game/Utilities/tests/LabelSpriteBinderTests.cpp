// The item view binder's letter spacing by text length, and the palette.
#include <gtest/gtest.h>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/Utilities/ColourPalette.h"
#include "game/Utilities/ForwardSpeedSetter.h"
#include "game/Utilities/FullScreenMoviePlayer.h"
#include "game/Utilities/LabelSpriteBinder.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UILabel.h"
#include "tests/support/ManagedRaise.h"

namespace label_sprite_binder_tests
{
using DazazEngine::GameObject;

// The movie call as a player without a movie view answers it.
struct MovieCalls
{
    static inline int played = 0;
    // -1 marks that no call has come in yet.
    static inline int scalingMode = -1;
    static bool Play(System::String*, DazazEngine::Color*, int32_t, int32_t scaling)
    {
        ++played;
        scalingMode = scaling;
        return true;
    }
};

class LabelSpriteBinderTest : public UtilityWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static method hides the base's one, so the base has to be called explicitly, and
        // before the registration that follows it.
        UtilityWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", &MovieCalls::Play);
    }
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        // The counters are static and would otherwise carry over from an earlier test.
        MovieCalls::played = 0;
        MovieCalls::scalingMode = -1;
    }
};

TEST_F(LabelSpriteBinderTest, SpacingFollowsTheMainLabelsLength)
{
    auto* view = ro2ded::New<GameObject>(System::String::New("Item"));
    // The view stays inactive while it is built, so the binder does not look for its labels until
    // SetActive(true), when both children are in place. On an active view it would look as soon as
    // it is added.
    view->SetActive(false);
    // The binder finds its labels by object name, so the children must carry these constants.
    auto* labelObject = ro2ded::New<GameObject>(System::String::New(LabelSpriteBinder::kMainLabelName));
    labelObject->get_transform()->SetParent(view->get_transform(), false);
    auto* label = labelObject->AddComponent<UILabel>();
    auto* numberObject = ro2ded::New<GameObject>(System::String::New(LabelSpriteBinder::kNumberLabelName));
    numberObject->get_transform()->SetParent(view->get_transform(), false);
    numberObject->AddComponent<UILabel>();
    auto* binder = view->AddComponent<LabelSpriteBinder>();
    view->SetActive(true);
    ASSERT_EQ(label, binder->mainLabel);
    // The [-] is stripped before the length is taken: two characters give spacing 20, three give 8
    // and four give 2.
    binder->SetText(System::String::New("ab[-]"));
    EXPECT_EQ("ab", label->get_text()->ToUtf8());
    EXPECT_EQ(20, label->get_spacingX());
    label->set_text(System::String::New("abcd"));
    // Text set on the label directly bypasses the binder, so the spacing follows only after a
    // Refresh, or an Update with autoRefresh on.
    binder->Refresh();
    EXPECT_EQ(2, label->get_spacingX());
    label->set_text(System::String::New("abc"));
    binder->autoRefresh = true;
    binder->Update();
    EXPECT_EQ(8, label->get_spacingX());
    binder->SetNumber(42);
    EXPECT_EQ(42, binder->GetNumber());
    // GetNumber parses the stored text when it is called, so text that is not a number is accepted
    // here and raises only on reading.
    binder->SetNumberText(System::String::New("4x"));
    EXPECT_EQ("System.FormatException", ManagedRaiseOf([&] { binder->GetNumber(); }).className);
}

TEST_F(LabelSpriteBinderTest, AViewWithoutAMainLabelDisablesItself)
{
    auto* view = ro2ded::New<GameObject>(System::String::New("Bare"));
    // The view is already active, so the search for the main label runs inside AddComponent and
    // the binder is disabled without a frame passing.
    auto* binder = view->AddComponent<LabelSpriteBinder>();
    EXPECT_FALSE(binder->get_enabled());
}

TEST_F(LabelSpriteBinderTest, TheMoviePlayerFinishesOnceAfterItsObjectIsDestroyed)
{
    int finished = 0;
    FullScreenMoviePlayer* player = FullScreenMoviePlayer::Play(System::String::New("intro.mp4"),
                                                                System::Action<>::FromLambda([&] { ++finished; }));
    ASSERT_NE(nullptr, player);
    GameObject* go = player->get_gameObject();
    EXPECT_EQ("intro.mp4", player->moviePath->ToUtf8());
    // Six frames leave room for a second callback or a second play to show up in the counts below.
    for (int i = 0; i < 6; ++i)
        m_World.Frame();
    EXPECT_EQ(1, finished);
    EXPECT_EQ(1, MovieCalls::played);
    EXPECT_EQ(FullScreenMoviePlayer::kScalingMode, MovieCalls::scalingMode);
    // The engine object is gone, but the script object can still be read, which lets the next
    // check see that the callback was dropped.
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(go));
    EXPECT_EQ(nullptr, player->onFinished);
}

TEST_F(LabelSpriteBinderTest, TheSpeedSetterPointsEveryTargetAlongTheForwardDirectionOnceAtStart)
{
    auto* go = ro2ded::New<GameObject>(System::String::New("Mover"));
    // A turn of 90 degrees about y points forward along +x, so a speed of 2 becomes the direction
    // (2, 0, 0).
    go->get_transform()->TransformSetEulerAngles(DazazEngine::Vector3{0.0f, 90.0f, 0.0f});
    auto* first = go->AddComponent<ForwardSpeedTarget>();
    auto* second = go->AddComponent<ForwardSpeedTarget>();
    auto* setter = go->AddComponent<ForwardSpeedSetter>();
    // Set before the first frame, because the setter reads its speed when it starts.
    setter->speed = 2.0f;
    m_World.Frame();
    for (ForwardSpeedTarget* target : {first, second})
    {
        EXPECT_NEAR(2.0f, target->direction.x, 1e-5f);
        EXPECT_NEAR(0.0f, target->direction.y, 1e-5f);
        EXPECT_NEAR(0.0f, target->direction.z, 1e-5f);
    }
    // Written once: a later turn or change of speed leaves the targets.
    setter->speed = 5.0f;
    m_World.Frame();
    // Had the setter written again, x would now be 5.
    EXPECT_NEAR(2.0f, first->direction.x, 1e-5f);
}

TEST_F(LabelSpriteBinderTest, ThePaletteHoldsItsNineOpaqueColours)
{
    // Exact comparison holds because nothing is computed: the entries must equal the same float
    // literals.
    EXPECT_EQ(0.6f, ColourPalette::colours[0].r);
    EXPECT_EQ(0.8f, ColourPalette::colours[6].b);
    EXPECT_EQ(0.1f, ColourPalette::colours[8].g);
    for (const DazazEngine::Color& colour : ColourPalette::colours)
        EXPECT_EQ(1.0f, colour.a);
}
} // namespace label_sprite_binder_tests
