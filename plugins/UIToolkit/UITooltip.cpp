/*
 * Shows, places and fades the one tooltip. The static calls forward to the current instance and do
 * nothing without one. Setting a text measures the label, fits the background, keeps the box on
 * the screen and sets the target alpha to 1; the per-frame update then moves the current alpha
 * towards its target. The update fades the tooltip out again once the pointer's tooltip target is
 * no longer the one recorded with the text. The resting position and size computed with the text
 * also steer the slide and scale animation.
 */
#include "plugins/UIToolkit/UITooltip.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Color;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_tooltip
{
// Nearest integer, exact halves to the even neighbour.
float R(float v)
{
    return std::nearbyint(v);
}
} // namespace ui_tooltip

// Tells what was asked for, not what is on the screen: true from the start of a fade-in and false
// from the start of a fade-out.
bool UITooltip::get_isVisible()
{
    return Object::ObjectToBool(instance) && instance->targetAlpha == 1.0f;
}

// A null or empty text acts as a request to hide.
void UITooltip::Show(System::String* tooltipText)
{
    if (Object::ObjectToBool(instance))
        instance->SetText(tooltipText);
}

// Only sets the goal; the update does the actual fading over the next frames.
void UITooltip::Hide()
{
    if (!Object::ObjectToBool(instance))
        return;
    instance->hoverTarget = nullptr;
    instance->targetAlpha = 0.0f;
}

void UITooltip::Start()
{
    cachedTransform = get_transform();
    // Collected once, so widgets added under the tooltip later do not take part in the fade.
    widgets = GetComponentsInChildren<UIWidget>(false);
    position = cachedTransform->TransformGetLocalPosition();
    if (!Object::ObjectToBool(uiCamera))
        uiCamera = UITools::CameraForLayer(get_gameObject()->get_layer());
    SetAlpha(0.0f);
}

void UITooltip::Update()
{
    if (hoverTarget != UICamera::get_tooltipTarget())
    {
        hoverTarget = nullptr;
        targetAlpha = 0.0f;
    }
    // Once the alpha has settled, neither the widgets nor the transform are touched.
    if (currentAlpha == targetAlpha)
        return;
    // Each step covers a share of the remaining gap. At speed 10 and a 0.02 s frame that is a
    // fifth, so 0 goes to 0.2 and then 0.36.
    currentAlpha =
        DazazEngine::Mathf::MathfLerp(currentAlpha, targetAlpha, RealTime::real_time_unscaled_delta() * fadeSpeed);
    // The steps shrink with the gap, so the last bit is snapped; the early return above needs
    // exact equality.
    if (std::fabs(currentAlpha - targetAlpha) < 0.001f)
        currentAlpha = targetAlpha;
    // The widgets get the square of the alpha, so halfway through they are at 0.25.
    SetAlpha(currentAlpha * currentAlpha);
    if (!scalingTransitions)
        return;
    // The slide starts a quarter of the size away from the resting place. For a 200 by 80 box that
    // is 50 less in x and 20 more in y, because the y offset is negated.
    Vector3 offset{size.x * 0.25f, size.y * 0.25f, size.z * 0.25f};
    offset.y = -offset.y;
    const Vector3 from{position.x - offset.x, position.y - offset.y, position.z - offset.z};
    cachedTransform->TransformSetLocalPosition(Vector3::Vector3Lerp(from, position, currentAlpha));
    // Shrinks from 1.5 at alpha 0 to the normal size at alpha 1.
    const float s = 1.5f - 0.5f * currentAlpha;
    cachedTransform->TransformSetLocalScale(Vector3{s, s, s});
}

void UITooltip::SetAlphaImpl(float a)
{
    // The array is null until Start has run, and widgets can be gone later; both cases are
    // skipped. Only the alpha is replaced, so each widget keeps its own colour.
    for (int32_t i = 0; widgets != nullptr && i < widgets->get_Length(); ++i)
    {
        UIWidget* w = widgets->Data()[i];
        if (!Object::ObjectToBool(w))
            continue;
        Color c = w->get_color();
        c.a = a;
        w->set_color(c);
    }
}

void UITooltip::SetTextImpl(System::String* tooltipText)
{
    if (!Object::ObjectToBool(text) || tooltipText == nullptr || tooltipText->get_Length() == 0)
    {
        hoverTarget = nullptr;
        targetAlpha = 0.0f;
        return;
    }
    // A control may ask for the tooltip in the frame the tooltip was made,
    // before its Start.
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    targetAlpha = 1.0f;
    // Update compares this with the live target every frame, so it must be recorded together with
    // the text or the tooltip would fade at once.
    hoverTarget = UICamera::get_tooltipTarget();
    text->set_text(tooltipText);
    const Vector2 event = UICamera::get_lastEventPosition();
    Vector3 p{event.x, event.y, 0.0f};
    DazazEngine::Transform* labelTransform = text->get_transform();
    const Vector3 o = labelTransform->TransformGetLocalPosition();
    const Vector3 k = labelTransform->TransformGetLocalScale();
    // The printed size processes a label that needs it first.
    const Vector2 printed = text->get_printedSize();
    size = Vector3{printed.x * k.x, printed.y * k.y, 0.0f};
    if (Object::ObjectToBool(background))
    {
        const Vector4 b = background->get_border();
        // The label's offset serves as the margin on both sides. With left and right borders of
        // 10, a label at x 16 and 100 of text, the width is 100 + 20 + 12 = 132. The y offset is
        // negated because the label sits below the top edge.
        size.x += b.x + b.z + 2.0f * (o.x - b.x);
        size.y += b.y + b.w + 2.0f * (-o.y - b.y);
        background->set_width(static_cast<int32_t>(ui_tooltip::R(size.x)));
        background->set_height(static_cast<int32_t>(ui_tooltip::R(size.y)));
    }
    const Vector2 screen = UITools::GetScreenSize();
    if (Object::ObjectToBool(uiCamera))
    {
        p.x = std::clamp(p.x / screen.x, 0.0f, 1.0f);
        p.y = std::clamp(p.y / screen.y, 0.0f, 1.0f);
        DazazEngine::Transform* parent = ro2ded::NullCheck(cachedTransform->TransformGetParent());
        // Half the view's height in the parent's units, which makes ratio the number of pixels per
        // unit. Orthographic size 1 and a parent scale of 1/360 give 360, and a 1080 pixel high
        // screen then gives 1.5.
        const float activeSize = uiCamera->get_orthographicSize() / parent->TransformGetLossyScale().y;
        const float ratio = screen.y * 0.5f / activeSize;
        const Vector2 max{ratio * size.x / screen.x, ratio * size.y / screen.y};
        // The box extends right and down from its position, so x is limited from above and y from
        // below. At ratio 1.5, a width of 320 on a 1920 pixel screen takes 0.25 of the view, so x
        // stops at 0.75.
        p.x = std::min(p.x, 1.0f - max.x);
        p.y = std::max(p.y, max.y);
        cachedTransform->TransformSetPosition(uiCamera->CameraViewportToWorldPoint(p));
        // Read back in local units so that the rounding puts the box on whole units of its parent.
        p = cachedTransform->TransformGetLocalPosition();
        p.x = ui_tooltip::R(p.x);
        p.y = ui_tooltip::R(p.y);
    }
    else
    {
        // Without a camera the same limits apply in pixels: at x 1900 with width 200 on a 1920
        // wide screen, the box moves to 1720. The origin then shifts from the corner to the
        // centre, giving 760.
        if (p.x + size.x > screen.x)
            p.x = screen.x - size.x;
        if (p.y - size.y < 0.0f)
            p.y = size.y;
        p.x -= screen.x * 0.5f;
        p.y -= screen.y * 0.5f;
    }
    cachedTransform->TransformSetLocalPosition(p);
    // Kept as the end point of the slide in Update.
    position = p;
    DazazEngine::GameObject* receiver = Object::ObjectToBool(tooltipRoot) ? tooltipRoot : text->get_gameObject();
    // Sent last, so that receivers work with the final size and position.
    receiver->BroadcastMessageOptions(System::String::New(uitoolkit::kAnchorUpdateMessage), 0);
}

void UITooltip::DefineClass(ro2ded::ClassBuilder<UITooltip>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UITooltip")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("instance", &UITooltip::instance, ro2ded::kFieldPrivate)
        .Field("uiCamera", &UITooltip::uiCamera)
        .Field("text", &UITooltip::text)
        .Field("tooltipRoot", &UITooltip::tooltipRoot)
        .Field("background", &UITooltip::background)
        .Field("fadeSpeed", &UITooltip::fadeSpeed)
        .Field("scalingTransitions", &UITooltip::scalingTransitions)
        .Field("hoverTarget", &UITooltip::hoverTarget, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &UITooltip::cachedTransform, ro2ded::kFieldPrivate)
        .Field("targetAlpha", &UITooltip::targetAlpha, ro2ded::kFieldPrivate)
        .Field("currentAlpha", &UITooltip::currentAlpha, ro2ded::kFieldPrivate)
        .Field("position", &UITooltip::position, ro2ded::kFieldPrivate)
        .Field("size", &UITooltip::size, ro2ded::kFieldPrivate)
        .Field("widgets", &UITooltip::widgets, ro2ded::kFieldPrivate)
        .Virtual("SetAlpha", SetAlphaSlot, &UITooltip::SetAlphaImpl)
        .Virtual("SetText", SetTextSlot, &UITooltip::SetTextImpl)
        .Method("get_isVisible", &UITooltip::get_isVisible)
        .Method("Show", &UITooltip::Show)
        .Method("ShowText", &UITooltip::Show)
        .Method("Hide", &UITooltip::Hide)
        .Method("Awake", &UITooltip::Awake)
        .Method("OnDestroy", &UITooltip::OnDestroy)
        .Method("Start", &UITooltip::Start)
        .Method("Update", &UITooltip::Update);
}
