// The widget property setters and the screen fits on a 1136 x 640 screen with
// no UI root above the widget (adjustment 1).

#include <gtest/gtest.h>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "game/Utilities/WidgetFitComponents.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIWidget.h"

namespace widget_fit_components_tests
{
using DazazEngine::Vector3;

class WidgetFitTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1136, 640);
    }
    void TearDown() override
    {
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        // The panel list is reached through a static call, not through the fixture, so it is
        // emptied here before the world goes down.
        UIPanel::AllPanels()->Clear();
        UtilityWorldTest::TearDown();
    }
    // The component goes on before its widget, so a test calls Start afterwards, when the widget
    // is there to be found.
    template <typename T> T* WithWidget(const char* name)
    {
        T* c = AddTo<T>(name);
        UIWidget* w = c->get_gameObject()->template AddComponent<UIWidget>();
        w->SetDimensions(100, 100);
        return c;
    }

private:
    ScreenManagerIPhone* m_Screen = nullptr;
};

// Both sides gain 10: 1136 + 10 = 1146 and 640 + 10 = 650. Mode 1 fits the height and mode 2 the
// width, and the other side follows through the ratio of 1. Mode 7 stands for a value outside 0 to
// 2 and is expected to act like mode 2.
TEST_F(WidgetFitTest, ScreenFitWidgetRoundsUpBothSidesAndTruncatesOneSide)
{
    const struct
    {
        int32_t fitMode;
        int32_t width, height;
        UIWidget::AspectRatioSource aspect;
    } cases[] = {
        {0, 1146, 650, UIWidget::AspectRatioSource::Free},
        {1, 650, 650, UIWidget::AspectRatioSource::BasedOnHeight},
        {2, 1146, 1146, UIWidget::AspectRatioSource::BasedOnWidth},
        {7, 1146, 1146, UIWidget::AspectRatioSource::BasedOnWidth},
    };
    for (const auto& c : cases)
    {
        ScreenFitWidget* fit = WithWidget<ScreenFitWidget>("fit");
        fit->fitMode = c.fitMode;
        UIWidget* w = fit->GetComponent<UIWidget>();
        // Square aspect, so the side that follows takes the fitted side's size.
        w->aspectRatio = 1.0f;
        fit->Start();
        EXPECT_EQ(c.aspect, w->keepAspectRatio) << c.fitMode;
        EXPECT_EQ(c.width, w->get_width()) << c.fitMode;
        EXPECT_EQ(c.height, w->get_height()) << c.fitMode;
    }
}

TEST_F(WidgetFitTest, SingleSidedFitsTruncateAndWithoutWidgetDoNothing)
{
    ScreenFitHeight* h = WithWidget<ScreenFitHeight>("h");
    h->Start();
    EXPECT_EQ(650, h->GetComponent<UIWidget>()->get_height());
    ScreenFitWidth* w = WithWidget<ScreenFitWidth>("w");
    w->Start();
    EXPECT_EQ(1146, w->GetComponent<UIWidget>()->get_width());
    // These objects have no UIWidget. Nothing is asserted: an exception out of a Start would fail
    // the test.
    AddTo<ScreenFitHeight>("bare")->Start();
    AddTo<ScreenFitWidget>("bare")->Start();
    AddTo<ScreenFitOffset>("bare")->Start();
    AddTo<WidgetSizeSetter>("bare")->Start();
    AddTo<WidgetAlphaSetter>("bare")->Start();
}

// 2.5 goes to 2 and 3.5 to 4. Rounding halves up would give 3 for the first and truncating would
// give 3 for the second, so the pair rules out both.
TEST_F(WidgetFitTest, SizeSetterRoundsHalvesToEven)
{
    WidgetSizeSetter* s = WithWidget<WidgetSizeSetter>("s");
    s->width = 2.5f;
    s->height = 3.5f;
    s->Start();
    EXPECT_EQ(2, s->widget->get_width());
    EXPECT_EQ(4, s->widget->get_height());
}

TEST_F(WidgetFitTest, AlphaAndColourSettersReachTheWidget)
{
    WidgetAlphaSetter* a = WithWidget<WidgetAlphaSetter>("a");
    a->alpha = 0.25f;
    a->Start();
    EXPECT_FLOAT_EQ(0.25f, a->widget->WidgetGetAlpha());
    WidgetColorSetter* c = WithWidget<WidgetColorSetter>("c");
    c->color = DazazEngine::Color{0.5f, 0.0f, 1.0f, 1.0f};
    c->Start();
    EXPECT_FLOAT_EQ(0.5f, c->widget->get_color().r);
    // Unlike the components started on bare objects above, the colour setter's Apply throws when
    // there is no widget.
    WidgetColorSetter* bare = AddTo<WidgetColorSetter>("bare");
    EXPECT_THROW(bare->Apply(), ro2ded::ManagedException);
}

TEST_F(WidgetFitTest, OffsetMovesAndGrowsByTheExcessOverTheDesignHeight)
{
    ScreenFitOffset* o = WithWidget<ScreenFitOffset>("o");
    o->get_transform()->TransformSetLocalPosition(Vector3{1.0f, 2.0f, 3.0f});
    // Factors for x, y and height, in that order. With an excess of -80, x becomes 1 - 80 * 1.0 *
    // 1.8 = -143, y becomes 2 - 80 * 0.5 = -38 and the height 100 - 80 * 0.1 = 92.
    o->SetFactors(1.0f, 0.5f, 0.1f);
    o->Start();
    // 640 + 10 - 730 = -80 virtual pixels.
    const Vector3 p = o->get_transform()->TransformGetLocalPosition();
    EXPECT_FLOAT_EQ(1.0f - 80.0f * 1.8f, p.x);
    EXPECT_FLOAT_EQ(2.0f - 40.0f, p.y);
    EXPECT_FLOAT_EQ(3.0f, p.z);
    EXPECT_EQ(92, o->widget->get_height());
    EXPECT_EQ(UIWidget::AspectRatioSource::BasedOnHeight, o->widget->keepAspectRatio);

    SetCurrentScreenSize(1136, 720);
    // The excess is now 720 + 10 - 730 = 0. Getting 1 and 100 back shows that Apply works from the
    // starting values; adding to the current ones would leave -143 and 92.
    o->Apply();
    EXPECT_FLOAT_EQ(1.0f, o->get_transform()->TransformGetLocalPosition().x);
    EXPECT_EQ(100, o->widget->get_height());
}
} // namespace widget_fit_components_tests
