// The child layout's columns and rows, the toggle switch's flips and the
// rotator's frame-rate-free turn.

#include <gtest/gtest.h>

#include <vector>

#include "game/Utilities/LayoutComponents.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/InternalCallStandIn.h"

namespace layout_components_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

using LayoutTest = UtilityWorldTest;

// Passing false to SetParent keeps the child's local position as it is instead of holding its
// world position, so a layout's writes are the only thing that moves it.
GameObject* Child(const char* name, GameObject* parent)
{
    auto* go = ro2ded::New<GameObject>(System::String::New(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// A widget's pivot is its centre here, so each place is the space used so far plus half the
// widget's own size. Along the layout's axis the spacing is the gap between widgets; across it,
// the spacing is a fixed offset that every widget shares.
TEST_F(LayoutTest, ColumnsAndRowsCentreEachWidgetOnItsPlace)
{
    // Column: the first centre is -40/2 = -20, the second -(40 + 10 + 60/2) = -80, and x stays at
    // spacing.x, 5. Row: 100/2 = 50, then 100 + 8 + 50/2 = 133, with y at spacing.y, -3. Columns
    // grow downwards, hence the negative y.
    const struct
    {
        int32_t direction;
        Vector2 spacing;
        std::vector<int32_t> sizes;
        std::vector<Vector2> centres;
    } cases[] = {
        {ChildLayout::kColumn, {5.0f, 10.0f}, {40, 60}, {{5.0f, -20.0f}, {5.0f, -80.0f}}},
        {ChildLayout::kRow, {8.0f, -3.0f}, {100, 50}, {{50.0f, -3.0f}, {133.0f, -3.0f}}},
    };
    for (const auto& c : cases)
    {
        ChildLayout* layout = AddTo<ChildLayout>("layout");
        layout->direction = c.direction;
        layout->spacing = c.spacing;
        std::vector<GameObject*> children;
        for (int32_t size : c.sizes)
        {
            children.push_back(Child("w", layout->get_gameObject()));
            children.back()->AddComponent<UIWidget>()->SetDimensions(size, size);
        }
        // Start is called by hand, and only once the children and their widget sizes exist, since
        // the positions are worked out from them.
        layout->Start();
        for (size_t i = 0; i < children.size(); ++i)
        {
            const Vector3 p = children[i]->get_transform()->TransformGetLocalPosition();
            EXPECT_FLOAT_EQ(c.centres[i].x, p.x) << c.direction << " child " << i;
            EXPECT_FLOAT_EQ(c.centres[i].y, p.y) << c.direction << " child " << i;
        }
    }
}

TEST_F(LayoutTest, AnInactiveChildTakesNoSpaceAndOtherDirectionsPlaceNothing)
{
    // Direction and spacing are left at their defaults, which the expected value shows to be a
    // column without a gap.
    ChildLayout* layout = AddTo<ChildLayout>("layout");
    GameObject* a = Child("a", layout->get_gameObject());
    a->AddComponent<UIWidget>()->SetDimensions(10, 40);
    GameObject* hidden = Child("hidden", layout->get_gameObject());
    hidden->AddComponent<UIWidget>()->SetDimensions(10, 100);
    hidden->get_transform()->TransformSetLocalPosition(Vector3{7.0f, 7.0f, 0.0f});
    hidden->SetActive(false);
    Child("plain", layout->get_gameObject());
    GameObject* b = Child("b", layout->get_gameObject());
    b->AddComponent<UIWidget>()->SetDimensions(10, 20);
    layout->Reposition();
    // a takes 40 and b's half is 10, which gives -50. Counting the hidden widget's 100 would give
    // -150. The child without a widget adds nothing either.
    EXPECT_FLOAT_EQ(-50.0f, b->get_transform()->TransformGetLocalPosition().y);
    EXPECT_FLOAT_EQ(7.0f, hidden->get_transform()->TransformGetLocalPosition().y);

    // 2 is neither column nor row. b is moved to y = 1 first, so a Reposition that still placed it
    // would show up as -50.
    layout->direction = 2;
    b->get_transform()->TransformSetLocalPosition(Vector3{1.0f, 1.0f, 0.0f});
    layout->Reposition();
    EXPECT_FLOAT_EQ(1.0f, b->get_transform()->TransformGetLocalPosition().y);
}

TEST_F(LayoutTest, TheSwitchFlipsFromItsSliderAndReportsTheNewState)
{
    auto* go = ro2ded::New<GameObject>(System::String::New("switch"));
    go->AddComponent<UIWidget>();
    UIButton* button = go->AddComponent<UIButton>();
    // The slider and the knob must be in place, under the names the switch looks for, before
    // ToggleSwitch is added: its slider is already found when AddComponent returns.
    UISlider* slider = Child(ToggleSwitch::kSliderChild, go)->AddComponent<UISlider>();
    GameObject* knob = Child(ToggleSwitch::kKnobChild, go);
    knob->AddComponent<UIWidget>();
    UIPanel* knobPanel = knob->AddComponent<UIPanel>();
    ToggleSwitch* toggle = go->AddComponent<ToggleSwitch>();
    ASSERT_EQ(slider, toggle->slider);
    std::vector<bool> reported;
    // The lambda keeps a reference to the local vector, so every click has to happen while this
    // test's scope is alive.
    toggle->onChanged = ToggleSwitch::ChangedCallback::FromLambda([&reported](bool on) { reported.push_back(on); });

    // The first flip goes through the button's handler list, which shows that the switch hooked
    // itself up; the second calls OnClick directly. From 0.5 the switch goes to 0, and from 0 it
    // goes on, so the reports read false, then true.
    slider->set_value(0.5f);
    EventDelegate::Execute(button->clickHandlers);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FLOAT_EQ(0.0f, slider->get_value()) << "a half-way switch goes off";
    EXPECT_EQ(ToggleSwitch::kKnobDepthOff, knobPanel->get_depth());
    toggle->OnClick();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(ToggleSwitch::kKnobDepthOn, knobPanel->get_depth());
    EXPECT_EQ((std::vector<bool>{false, true}), reported);
    EXPECT_EQ(go->GetComponent<UIWidget>(), toggle->get_widget());
}

float gStep = 0.1f;
float StepTime()
{
    return gStep;
}

TEST_F(LayoutTest, TheRotatorTurnsAQuarterASecondAtAnyFrameRate)
{
    InternalCallStandIn time{"DazazEngine.Time::get_deltaTime", &StepTime};
    for (float step : {0.1f, 0.25f, 0.5f})
    {
        Rotator* r = AddTo<Rotator>("spinner");
        r->angularVelocity = Vector3{0.0f, 90.0f, 0.0f};
        gStep = step;
        // Adding 0.5 before the cast rounds to the nearest whole number, so a quotient just under
        // a whole number does not lose a frame. The rounds run 10 frames of 9 degrees, 4 of 22.5
        // and 2 of 45: each is one second and 90 degrees.
        for (int i = 0; i < int(1.0f / step + 0.5f); ++i)
            r->Update();
        EXPECT_NEAR(90.0f, r->get_transform()->TransformGetLocalEulerAngles().y, 1e-3f) << step;
    }
}
} // namespace layout_components_tests
