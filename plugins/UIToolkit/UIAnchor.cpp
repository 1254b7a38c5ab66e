/*
 * Pins an object to a side, a corner or the centre of a reference rectangle. Awake caches
 * components and subscribes to the screen-resize event, Start resolves the reference, root and
 * camera and places the object for the first time, and Update does the placing. Update takes the
 * rectangle from a widget, a panel, plain bounds or a camera, finds the anchor point on it, adds
 * the offsets and converts the result to the space it writes. A one-time anchor disables itself
 * after placing and depends on the resize event to run again.
 */
#include "plugins/UIToolkit/UIAnchor.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Rect;
using DazazEngine::Vector3;

namespace ui_anchor
{
Rect FromBounds(const DazazEngine::Bounds& b)
{
    const Vector3 min = b.get_min();
    const Vector3 size = b.get_size();
    return Rect{min.x, min.y, size.x, size.y};
}

// Whole values, halves to the even neighbour.
float Round(float v)
{
    return static_cast<float>(Mathf::MathfRoundToInt(v));
}

// Compares exactly, without a tolerance: the slightest drift leads to a write in Update, an
// identical position to none.
bool Differs(Vector3 a, Vector3 b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}
} // namespace ui_anchor

// Subscribes at wake and not per enable, because a one-time anchor is disabled after placing and
// must still hear about resizes.
void UIAnchor::Awake()
{
    cachedTransform = get_transform();
    cachedAnimation = GetComponent<DazazEngine::Animation>();
    auto* handler = UICamera::ScreenResizedCallback::Create(this, &UIAnchor::OnScreenSizeChanged);
    resizeHandler = handler;
    UICamera::screenResized = ro2ded::Combine(UICamera::screenResized, handler);
}

void UIAnchor::OnDestroy()
{
    // The handler added at wake, so that exactly this one leaves.
    if (resizeHandler != nullptr)
        UICamera::screenResized =
            ro2ded::Remove(UICamera::screenResized, static_cast<UICamera::ScreenResizedCallback*>(resizeHandler));
    resizeHandler = nullptr;
}

void UIAnchor::OnScreenSizeChanged()
{
    // Before Start the root and camera are not resolved yet. An anchor that is not one-time needs
    // no help here, as its per-frame Update picks up the new size.
    if (started && placeOnce)
        Update();
}

void UIAnchor::Start()
{
    // Moves the older widget reference over to the object reference. An object that is already set
    // wins, and the widget is then left untouched.
    if (referenceObject == nullptr && Object::ObjectToBool(legacyWidget))
    {
        referenceObject = legacyWidget->get_gameObject();
        legacyWidget = nullptr;
    }
    root = UITools::FindInParents<UIRoot>(get_gameObject());
    // A camera assigned beforehand is kept; the lookup by layer is the fallback.
    if (!Object::ObjectToBool(referenceCamera))
        referenceCamera = UITools::CameraForLayer(get_gameObject()->get_layer());
    Update();
    started = true;
}

// The early returns leave the component enabled, so a one-time anchor held up by a playing
// animation or a missing reference tries again on the next frame.
void UIAnchor::Update()
{
    using ui_anchor::Round;
    // A playing animation owns the transform.
    if (Object::ObjectToBool(cachedAnimation) && cachedAnimation->get_enabled() && cachedAnimation->get_isPlaying())
        return;
    if (!Object::ObjectToBool(cachedTransform))
        return;
    bool cameraMode = false;
    UIPanel* panel = nullptr;
    const bool hasReference = Object::ObjectToBool(referenceObject);
    UIWidget* widget = hasReference ? referenceObject->GetComponent<UIWidget>() : nullptr;
    // A widget takes precedence: the panel is looked up when the reference object has no widget.
    if (hasReference && !Object::ObjectToBool(widget))
        panel = referenceObject->GetComponent<UIPanel>();
    if (Object::ObjectToBool(widget))
    {
        rectangle = ui_anchor::FromBounds(
            widget->CalculateBoundsRelative(referenceObject->get_transform()->TransformGetParent()));
    }
    else if (Object::ObjectToBool(panel))
    {
        if (panel->get_clipping() != UIPanelClipping::None)
        {
            const DazazEngine::Vector4 r = panel->get_finalClipRegion();
            // The clip region holds a centre and a size, the rectangle a lower corner and a size:
            // (10, 0, 200, 100) starts at (-90, -50).
            rectangle = Rect{r.x - r.z * 0.5f, r.y - r.w * 0.5f, r.z, r.w};
        }
        else
        {
            const float sw = float(DazazEngine::Screen::get_width());
            const float sh = float(DazazEngine::Screen::get_height());
            // Half the ratio of root units to screen pixels. With an active height of 720 on a
            // 1920x1080 screen it is 1/3, which gives a 1280x720 rectangle centred on the panel's
            // origin. Without a root, or with a zero screen height, one pixel counts as one unit.
            const float s =
                Object::ObjectToBool(root) && sh > 0.0f ? float(root->get_activeHeight()) / sh * 0.5f : 0.5f;
            rectangle = Rect{-s * sw, -s * sh, 2.0f * s * sw, 2.0f * s * sh};
        }
    }
    else if (hasReference)
    {
        DazazEngine::Transform* t = referenceObject->get_transform();
        DazazEngine::Transform* parent = t->TransformGetParent();
        rectangle = ui_anchor::FromBounds(
            UIMath::RelativeWidgetBounds(Object::ObjectToBool(parent) ? parent : t, t, false, true));
    }
    else if (Object::ObjectToBool(referenceCamera))
    {
        cameraMode = true;
        rectangle = referenceCamera->CameraGetPixelRect();
    }
    else
    {
        return;
    }
    const float cx = rectangle.m_XMin + rectangle.m_Width * 0.5f;
    const float cy = rectangle.m_YMin + rectangle.m_Height * 0.5f;
    Vector3 v{cx, cy, 0.0f};
    // The first switch settles x and the second y. A value missing from one of them keeps the
    // centre on that axis, so Top moves y alone and Center moves neither.
    switch (anchorSide)
    {
    case Side::BottomLeft:
    case Side::Left:
    case Side::TopLeft:
        v.x = rectangle.m_XMin;
        break;
    case Side::TopRight:
    case Side::Right:
    case Side::BottomRight:
        v.x = rectangle.m_XMin + rectangle.m_Width;
        break;
    default:
        break;
    }
    switch (anchorSide)
    {
    case Side::TopLeft:
    case Side::Top:
    case Side::TopRight:
        v.y = rectangle.m_YMin + rectangle.m_Height;
        break;
    case Side::BottomLeft:
    case Side::BottomRight:
    case Side::Bottom:
        v.y = rectangle.m_YMin;
        break;
    default:
        break;
    }
    // Fractions scale with the rectangle: at a width of 200, a fraction of 0.1 and a unit offset
    // of 5 move the point 25 to the right.
    v.x += unitOffset.x + fractionOffset.x * rectangle.m_Width;
    v.y += unitOffset.y + fractionOffset.y * rectangle.m_Height;
    if (cameraMode)
    {
        const bool ortho = referenceCamera->get_orthographic();
        if (ortho)
        {
            v.x = Round(v.x);
            v.y = Round(v.y);
        }
        // The conversion back to world space needs a depth. Using the object's own screen depth
        // keeps its distance from the camera.
        v.z = referenceCamera->CameraWorldToScreenPoint(cachedTransform->TransformGetPosition()).z;
        v = referenceCamera->CameraScreenToWorldPoint(v);
        if (ortho)
        {
            DazazEngine::Transform* parent = cachedTransform->TransformGetParent();
            // Without a parent, local and world position are the same, so the world point can be
            // written as it is.
            if (Object::ObjectToBool(parent))
                v = parent->TransformInverseTransformPoint(v);
            v.x = Round(v.x);
            v.y = Round(v.y);
            if (ui_anchor::Differs(cachedTransform->TransformGetLocalPosition(), v))
                cachedTransform->TransformSetLocalPosition(v);
        }
        else if (ui_anchor::Differs(cachedTransform->TransformGetPosition(), v))
        {
            cachedTransform->TransformSetPosition(v);
        }
    }
    else
    {
        // Rounds before the conversion to world space, so the point lands on whole units of the
        // reference's space whatever the scale above it.
        v.x = Round(v.x);
        v.y = Round(v.y);
        if (Object::ObjectToBool(panel))
        {
            v = panel->get_cachedTransform()->TransformTransformPoint(v);
        }
        else
        {
            // The reference object is set here: without one, the method either took the camera
            // branch or has returned.
            DazazEngine::Transform* parent = referenceObject->get_transform()->TransformGetParent();
            if (Object::ObjectToBool(parent))
                v = parent->TransformTransformPoint(v);
        }
        // Anchoring moves x and y; the object's own world depth is kept.
        v.z = cachedTransform->TransformGetPosition().z;
        if (ui_anchor::Differs(cachedTransform->TransformGetPosition(), v))
            cachedTransform->TransformSetPosition(v);
    }
    // Outside play mode the component stays enabled and keeps following. When disabled it can
    // still be placed, since the resize handler calls Update directly.
    if (placeOnce && DazazEngine::Application::get_isPlaying())
        set_enabled(false);
}

void DefineClass(ro2ded::ClassBuilder<UIAnchorSide>& c)
{
    c.NestedIn<UIAnchor>("Side");
    c.Value("BottomLeft", UIAnchorSide::BottomLeft);
    c.Value("Left", UIAnchorSide::Left);
    c.Value("TopLeft", UIAnchorSide::TopLeft);
    c.Value("Top", UIAnchorSide::Top);
    c.Value("TopRight", UIAnchorSide::TopRight);
    c.Value("Right", UIAnchorSide::Right);
    c.Value("BottomRight", UIAnchorSide::BottomRight);
    c.Value("Bottom", UIAnchorSide::Bottom);
    c.Value("Center", UIAnchorSide::Center);
}

// Binds the members to their runtime names; the caches and the handler are registered as private
// fields.
void UIAnchor::DefineClass(ro2ded::ClassBuilder<UIAnchor>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAnchor")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("referenceCamera", &UIAnchor::referenceCamera)
        .Field("referenceObject", &UIAnchor::referenceObject)
        .Field("anchorSide", &UIAnchor::anchorSide)
        .Field("placeOnce", &UIAnchor::placeOnce)
        .Field("fractionOffset", &UIAnchor::fractionOffset)
        .Field("unitOffset", &UIAnchor::unitOffset)
        .Field("legacyWidget", &UIAnchor::legacyWidget)
        .Field("cachedTransform", &UIAnchor::cachedTransform, ro2ded::kFieldPrivate)
        .Field("cachedAnimation", &UIAnchor::cachedAnimation, ro2ded::kFieldPrivate)
        .Field("rectangle", &UIAnchor::rectangle, ro2ded::kFieldPrivate)
        .Field("root", &UIAnchor::root, ro2ded::kFieldPrivate)
        .Field("started", &UIAnchor::started, ro2ded::kFieldPrivate)
        .Field("resizeHandler", &UIAnchor::resizeHandler, ro2ded::kFieldPrivate)
        .Method("Awake", &UIAnchor::Awake)
        .Method("OnDestroy", &UIAnchor::OnDestroy)
        .Method("OnScreenSizeChanged", &UIAnchor::OnScreenSizeChanged)
        .Method("Start", &UIAnchor::Start)
        .Method("Update", &UIAnchor::Update);
}
