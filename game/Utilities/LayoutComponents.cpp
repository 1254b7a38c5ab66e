/*
 * Lays out child widgets in a line, runs a two-state switch and spins an object. The layout works
 * once from Start and again only when Reposition is called. The switch keeps its state in the
 * slider and nowhere else, so clicks and queries both read it from there; Awake must have found
 * the slider first. A click sets the slider, then reports the result to the callback.
 */
#include "game/Utilities/LayoutComponents.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Transform;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

// Places the children in child order, measuring from this object's origin. Children added, resized
// or shown later stay where they are until this is called again.
void ChildLayout::Reposition()
{
    Transform* t = get_transform();
    const int32_t count = t->get_childCount();
    if (count == 0)
        return;
    // The edge where the next child begins: it falls below 0 in a column and grows in a row.
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        // A skipped child leaves no gap, so the next one takes its place.
        if (skipInactive && !child->get_gameObject()->get_activeSelf())
            continue;
        UIWidget* widget = child->get_gameObject()->GetComponent<UIWidget>();
        // A child without a widget has no size to go by; it is not moved and takes no room.
        if (!Live(widget))
            continue;
        const float width = static_cast<float>(widget->get_width());
        const float height = static_cast<float>(widget->get_height());
        if (direction == kColumn)
        {
            // The position is the widget's centre, hence half the height. With heights 40 and 60
            // and a gap of 10, the centres land at -20 and -80.
            child->TransformSetLocalPosition(Vector3{spacing.x, sum - height * 0.5f, 0.0f});
            sum = sum - height - spacing.y;
        }
        else if (direction == kRow)
        {
            // With widths 100 and 50 and a gap of 10, the centres land at 50 and 135.
            child->TransformSetLocalPosition(Vector3{sum + width * 0.5f, spacing.y, 0.0f});
            sum = sum + width + spacing.x;
        }
    }
}

void ToggleSwitch::Awake()
{
    UIButton* button = GetComponent<UIButton>();
    if (Live(button))
        EventDelegate::Set(button->clickHandlers, EventDelegate::Callback::Create(this, &ToggleSwitch::OnClick));
    ownWidget = GetComponent<UIWidget>();
    Transform* sliderChild = get_transform()->Find(System::String::New(kSliderChild));
    // A missing slider child leaves this null, and SetState, IsOn and OnClick then raise.
    slider = Live(sliderChild) ? sliderChild->get_gameObject()->GetComponent<UISlider>() : nullptr;
    Transform* knobChild = get_transform()->Find(System::String::New(kKnobChild));
    knob = Live(knobChild) ? knobChild->get_gameObject()->GetComponent<UIWidget>() : nullptr;
    // The knob's widget and panel come from the same child; either may be null without stopping
    // the switch.
    knobPanel = Live(knobChild) ? knobChild->get_gameObject()->GetComponent<UIPanel>() : nullptr;
}

// Does not call onChanged, so code can set the state without being notified of its own change.
void ToggleSwitch::SetState(bool on)
{
    ro2ded::NullCheck(slider);
    slider->set_value(on ? 1.0f : 0.0f);
    if (Live(knobPanel))
    {
        knobPanel->set_depth(on ? kKnobDepthOn : kKnobDepthOff);
        knobPanel->set_enabled(true);
    }
}

bool ToggleSwitch::IsOn()
{
    ro2ded::NullCheck(slider);
    // Only exactly 1 counts as on; a slider resting at 0.5 is off.
    return slider->get_value() == 1.0f;
}

void ToggleSwitch::OnClick()
{
    ro2ded::NullCheck(slider);
    // Only exactly 0 flips to on. From 0.5 a click goes to off.
    SetState(slider->get_value() == 0.0f);
    // Read back from the slider, so the log and the callback report what it now holds.
    const bool on = slider->get_value() == 1.0f;
    GameLog::Log(System::String::New(std::string("ToggleSwitch: ") + (on ? "on" : "off")));
    // Called last, so a handler that asks IsOn gets the new state.
    if (onChanged != nullptr)
        onChanged->Invoke(on);
}

void Rotator::Awake()
{
    cachedTransform = get_transform();
}

void Rotator::Update()
{
    // The velocity is scaled by the frame time: 90 degrees per second over 0.02 s turns 1.8
    // degrees.
    if (Live(cachedTransform))
        cachedTransform->TransformRotateEulerSelf(angularVelocity * DazazEngine::Time::get_deltaTime());
}

void ChildLayout::DefineClass(ro2ded::ClassBuilder<ChildLayout>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ChildLayout")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("spacing", &ChildLayout::spacing)
        .Field("skipInactive", &ChildLayout::skipInactive)
        .Field("direction", &ChildLayout::direction)
        .Method("Start", &ChildLayout::Start)
        .Method("Update", &ChildLayout::Update)
        .Method("OnEnable", &ChildLayout::OnEnable)
        .Method("Reposition", &ChildLayout::Reposition);
}

// Registered as a sealed delegate class nested in ToggleSwitch; callers reach the bound function
// through Invoke.
void ToggleSwitch::ChangedCallback::DefineClass(ro2ded::ClassBuilder<ChangedCallback>& c)
{
    c.NestedIn<ToggleSwitch>("ChangedCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ChangedCallback::Invoke);
}

void ToggleSwitch::DefineClass(ro2ded::ClassBuilder<ToggleSwitch>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ToggleSwitch")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("onChanged", &ToggleSwitch::onChanged)
        .Field("ownWidget", &ToggleSwitch::ownWidget, ro2ded::kFieldPrivate)
        .Field("slider", &ToggleSwitch::slider, ro2ded::kFieldPrivate)
        .Field("knob", &ToggleSwitch::knob, ro2ded::kFieldPrivate)
        .Field("knobPanel", &ToggleSwitch::knobPanel, ro2ded::kFieldPrivate)
        .Method("Awake", &ToggleSwitch::Awake)
        .Method("SetState", &ToggleSwitch::SetState)
        .Method("IsOn", &ToggleSwitch::IsOn)
        .Method("OnClick", &ToggleSwitch::OnClick)
        .Method("get_widget", &ToggleSwitch::get_widget)
        .Method("ClearChangedCallback", &ToggleSwitch::ClearChangedCallback);
}

void Rotator::DefineClass(ro2ded::ClassBuilder<Rotator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Rotator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("angularVelocity", &Rotator::angularVelocity)
        .Field("cachedTransform", &Rotator::cachedTransform, ro2ded::kFieldPrivate)
        .Method("Awake", &Rotator::Awake)
        .Method("Update", &Rotator::Update);
}
