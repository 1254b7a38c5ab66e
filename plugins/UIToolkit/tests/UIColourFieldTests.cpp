// The colour field: its colours, picking by point, by colour, by pan and at
// the pointer, and the field texture it builds.

#include <gtest/gtest.h>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIColourField.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"

namespace colour_field_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

class ColourFieldTest : public ToolkitCameraTest
{
protected:
    void TearDown() override
    {
        UICamera::SetControlScheme(0);
        UIColourField::ForgetStatics();
        ToolkitCameraTest::TearDown();
    }
    // A 70 x 20 field centred on the origin, with a callback counter.
    UIColourField* Field()
    {
        DazazEngine::GameObject* go = MakeObject("field");
        Add<UITexture>(go)->SetDimensions(70, 20);
        UIColourField* f = Add<UIColourField>(go);
        EventDelegate::Add(f->changeCallbacks, EventDelegate::Callback::FromLambda(
                                                   [this, f]
                                                   {
                                                       EXPECT_EQ(f, UIColourField::activeNotifier);
                                                       ++m_Changes;
                                                   }));
        return f;
    }
    static void ExpectColour(Color expected, Color actual)
    {
        EXPECT_NEAR(expected.r, actual.r, 1e-4f);
        EXPECT_NEAR(expected.g, actual.g, 1e-4f);
        EXPECT_NEAR(expected.b, actual.b, 1e-4f);
        EXPECT_FLOAT_EQ(1.0f, actual.a);
    }
    int32_t m_Changes = 0;
};

TEST_F(ColourFieldTest, ColoursRunThroughTheHuesDarkBelowAndPaleAbove)
{
    struct Case
    {
        float x, y;
        Color colour;
    } cases[] = {
        {0.0f, 0.5f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {2.0f / 7.0f, 0.5f, {0.0f, 1.0f, 0.0f, 1.0f}},
        // The midpoint of a segment with flat ends.
        {1.0f / 14.0f, 0.5f, {1.0f, 0.5f, 0.0f, 1.0f}},
        {4.0f / 7.0f, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {1.0f, 0.5f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {0.3f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
        {0.8f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {0.0f, 0.25f, {0.5f, 0.0f, 0.0f, 1.0f}},
        {0.0f, 0.75f, {1.0f, 0.5f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x * 100.0f + c.y);
        ExpectColour(c.colour, UIColourField::ColourAt(c.x, c.y));
    }
}

TEST_F(ColourFieldTest, StartBuildsTheFieldAndPicksTheFirstPointNearestTheColour)
{
    UIColourField* f = Field();
    f->colour = Color{0.0f, 1.0f, 0.0f, 1.0f};
    f->Start();
    auto* texture = ro2ded::As<DazazEngine::Texture2D>(f->textureWidget->get_mainTexture());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(70, texture->get_width());
    EXPECT_EQ(20, texture->get_height());
    EXPECT_EQ(1, m_Changes);
    // Pure green occurs first in row order at fx = 2/7 on the middle row:
    // px - 1 = 20, py - 1 = 10.
    EXPECT_FLOAT_EQ(20.0f / 70.0f, f->picked.x);
    EXPECT_FLOAT_EQ(10.0f / 20.0f, f->picked.y);
    ExpectColour(Color{0.0f, 1.0f, 0.0f, 1.0f}, f->colour);
    // The asked colour is kept, not the nearest field colour.
    const Vector2 at = f->PickColour(Color{0.9f, 0.1f, 0.05f, 1.0f});
    EXPECT_EQ(at.x, f->picked.x);
    EXPECT_FLOAT_EQ(0.9f, f->colour.r);
    EXPECT_EQ(2, m_Changes);
    f->OnDestroy();
    EXPECT_EQ(0, f->changeCallbacks->get_Count());
}

TEST_F(ColourFieldTest, PanningClampsToTheFieldAndAControllerPressDoesNotPick)
{
    UIColourField* f = Field();
    f->Start();
    f->Pick(0.9f, 0.5f);
    f->OnPan(Vector2{0.3f, 0.0f});
    EXPECT_FLOAT_EQ(1.0f, f->picked.x);
    ExpectColour(Color{0.5f, 0.5f, 0.5f, 1.0f}, f->colour);
    const int32_t before = m_Changes;
    UICamera::SetControlScheme(UIColourField::kControllerScheme);
    f->OnPress(true);
    EXPECT_EQ(before, m_Changes);
    // Without a texture widget a colour is only stored.
    UIColourField* bare = Add<UIColourField>(MakeObject("bare"));
    bare->PickColour(Color{0.2f, 0.3f, 0.4f, 1.0f});
    EXPECT_FLOAT_EQ(0.3f, bare->colour.g);
}

TEST_F(ColourFieldTest, APressPicksThePointUnderThePointer)
{
    Add<UICamera>(m_Camera->get_gameObject());
    UIColourField* f = Field();
    f->Start();
    ASSERT_NE(nullptr, f->eventCamera);
    // The field spans x -35..35 and y -10..10 around the screen centre.
    UICamera::set_lastEventPosition(Vector2{512.0f - 35.0f + 14.0f, 384.0f + 5.0f});
    f->OnPress(true);
    EXPECT_NEAR(0.2f, f->picked.x, 1e-4f);
    EXPECT_NEAR(0.75f, f->picked.y, 1e-4f);
    ExpectColour(UIColourField::ColourAt(0.2f, 0.75f), f->colour);
}

// A drag the event camera delivers to the field picks the point under the
// pointer as it moves.
TEST_F(ColourFieldTest, ADragTheEventCameraDeliversPicksUnderThePointer)
{
    Add<UICamera>(m_Camera->get_gameObject());
    UIColourField* f = Field();
    f->Start();
    UICamera::set_lastEventPosition(Vector2{512.0f - 35.0f + 56.0f, 384.0f - 5.0f});
    UICamera::SendNotification(f->get_gameObject(), Text("OnDrag"), ro2ded::Box(Vector2{3.0f, 0.0f}));
    EXPECT_NEAR(0.8f, f->picked.x, 1e-4f);
    EXPECT_NEAR(0.25f, f->picked.y, 1e-4f);
    ExpectColour(UIColourField::ColourAt(0.8f, 0.25f), f->colour);
}
} // namespace colour_field_tests
