/*
 * Sizes an object in proportion to a reference rectangle, which comes from a container's widget,
 * panel or child bounds, or else from a camera's pixel rectangle. Awake caches the sibling
 * components and subscribes to the screen-resize callback, Start settles the container, camera and
 * root and runs the first pass, and Update does all the measuring and applying. The result goes to
 * the sprite or widget size, the panel's clip region or the local scale, in that order of
 * preference. With runOnlyOnce the component switches itself off after a pass in play mode, and
 * from then on the resize callback triggers the passes.
 */
#include "plugins/UIToolkit/UIStretch.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Bounds;
using DazazEngine::Mathf;
using DazazEngine::Rect;
using DazazEngine::Transform;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

namespace ui_stretch_detail
{
// Drops the depth of the bounds and keeps the minimum corner as the origin, so bounds from (-50,
// -20) to (50, 20) give the rectangle (-50, -20, 100, 40).
Rect FromBounds(const Bounds& b)
{
    const Vector3 lo = b.get_min();
    const Vector3 size = b.get_size();
    return Rect{lo.x, lo.y, size.x, size.y};
}
} // namespace ui_stretch_detail

void UIStretch::Awake()
{
    ownAnimation = GetComponent<DazazEngine::Animation>();
    ownWidget = GetComponent<UIWidget>();
    ownSprite = GetComponent<UISprite>();
    ownPanel = GetComponent<UIPanel>();
    cachedTransform = get_transform();
    referenceRect = Rect{};
    auto* handler = UICamera::ScreenResizedCallback::Create(this, &UIStretch::ScreenSizeChanged);
    // Kept so that OnDestroy can remove this same handler. The callback is static and outlives the
    // component, so a handler left in it would still point at a destroyed object.
    resizeHandler = handler;
    UICamera::screenResized = ro2ded::Combine(UICamera::screenResized, handler);
}

void UIStretch::OnDestroy()
{
    if (resizeHandler != nullptr)
        UICamera::screenResized =
            ro2ded::Remove(UICamera::screenResized, static_cast<UICamera::ScreenResizedCallback*>(resizeHandler));
    resizeHandler = nullptr;
}

void UIStretch::ScreenSizeChanged()
{
    // Without runOnlyOnce the regular Update picks up a new screen size by itself. The isStarted
    // test holds back resizes that arrive before Start has resolved the camera and root.
    if (isStarted && runOnlyOnce)
        Update();
}

void UIStretch::Start()
{
    if (container == nullptr && Live(legacyWidgetContainer))
    {
        // Moves the older widget setting into container, which wins if both are set. Update finds
        // the widget again through the container's components.
        container = legacyWidgetContainer->get_gameObject();
        legacyWidgetContainer = nullptr;
    }
    if (!Live(uiCamera))
        uiCamera = UITools::CameraForLayer(get_gameObject()->get_layer());
    root = UITools::FindInParents<UIRoot>(get_gameObject());
    Update();
    isStarted = true;
}

void UIStretch::Update()
{
    // A playing animation may be driving the same size or scale, so the pass waits. This return
    // comes before the runOnlyOnce switch-off, so the component stays enabled and tries again.
    if (Live(ownAnimation) && ownAnimation->get_isPlaying())
        return;
    if (style == Style::None)
        return;
    float k = 1.0f;
    // Looked up on each pass, so a container swapped at run time takes effect at once. A widget
    // takes precedence over a panel on the same object.
    UIWidget* containerWidget = Live(container) ? container->GetComponent<UIWidget>() : nullptr;
    UIPanel* containerPanel = Live(container) && !Live(containerWidget) ? container->GetComponent<UIPanel>() : nullptr;
    if (Live(containerWidget))
        referenceRect = ui_stretch_detail::FromBounds(
            containerWidget->CalculateBoundsRelative(cachedTransform->TransformGetParent()));
    else if (Live(containerPanel))
    {
        if (containerPanel->get_clipping() != UIPanelClipping::None)
        {
            const Vector4 r = containerPanel->get_finalClipRegion();
            // The clip region holds its centre in x, y and its size in z, w: (0, 0, 400, 300)
            // becomes the rectangle (-200, -150, 400, 300).
            referenceRect = Rect{r.x - r.z * 0.5f, r.y - r.w * 0.5f, r.z, r.w};
        }
        else
        {
            const float sw = float(DazazEngine::Screen::get_width());
            const float sh = float(DazazEngine::Screen::get_height());
            // Half the factor from screen pixels to root units. With a 1920x1080 screen and an
            // active height of 720, s is 1/3 and the rectangle is (-640, -360, 1280, 720).
            const float s = Live(root) && sh > 0.0f ? float(root->get_activeHeight()) / sh * 0.5f : 0.5f;
            referenceRect = Rect{-sw * s, -sh * s, 2.0f * sw * s, 2.0f * sh * s};
        }
    }
    else if (Live(container))
    {
        Transform* parent = cachedTransform->TransformGetParent();
        Transform* ct = container->get_transform();
        // Measured in the parent's space, the one this object's own size is expressed in; a root
        // object has no parent, so the container's own space stands in.
        referenceRect =
            ui_stretch_detail::FromBounds(UIMath::RelativeWidgetBounds(Live(parent) ? parent : ct, ct, false, true));
    }
    else if (Live(uiCamera))
    {
        referenceRect = uiCamera->CameraGetPixelRect();
        if (Live(root))
            k = root->get_pixelSizeAdjustment();
    }
    else
        return;

    float w = referenceRect.m_Width;
    float h = referenceRect.m_Height;
    // k only tells whether the root scales pixels; the factor itself is recomputed from the active
    // height. It differs from 1 only where root was found live, which makes the use of root below
    // valid. A 1920x1080 view with an active height of 720 becomes 1280x720.
    if (k != 1.0f && h > 1.0f)
    {
        const float scale = float(root->get_activeHeight()) / h;
        w *= scale;
        h *= scale;
    }
    const Vector3 current = Live(ownWidget)
                                ? Vector3{float(ownWidget->get_width()), float(ownWidget->get_height()), 0.0f}
                                : cachedTransform->TransformGetLocalScale();
    const bool keepRatio = style == Style::FillKeepingRatio || style == Style::FitInternalKeepingRatio;
    // A ratio of an empty image is undefined: nothing is sized.
    if (keepRatio && (initialSize.x == 0.0f || initialSize.y == 0.0f))
        return;
    float x = 0.0f, y = 0.0f;
    switch (style)
    {
    case Style::Horizontal:
        x = w * relativeSize.x;
        y = current.y;
        break;
    case Style::Vertical:
        x = current.x;
        y = h * relativeSize.y;
        break;
    case Style::BasedOnHeight:
        // Both axes derive from the height, so a relativeSize of (1, 1) gives a square whatever
        // the width.
        x = h * relativeSize.x;
        y = h * relativeSize.y;
        break;
    case Style::FillKeepingRatio:
    case Style::FitInternalKeepingRatio:
    {
        const float r = initialSize.x / initialSize.y;
        const float view = w / h;
        // Filling covers the view and may overflow it, while fitting stays inside. For a 100x50
        // image (ratio 2) in a 1280x720 view (about 1.78), filling goes by height and gives
        // 1440x720, and fitting goes by width and gives 1280x640.
        const bool byWidth = style == Style::FillKeepingRatio ? r < view : r > view;
        if (byWidth)
        {
            x = w;
            y = initialSize.y * (w / initialSize.x);
        }
        else
        {
            y = h;
            x = initialSize.x * (h / initialSize.y);
        }
        break;
    }
    default:
        x = w * relativeSize.x;
        y = h * relativeSize.y;
        break;
    }
    // Widgets and panels carry the result in their own size, so their local scale is set back to
    // 1; only the last branch below replaces this value.
    Vector3 scale{1.0f, 1.0f, 1.0f};
    if (Live(ownSprite) || Live(ownWidget))
    {
        float p = 1.0f;
        UIWidget* target = ownWidget;
        if (Live(ownSprite))
        {
            target = ownSprite;
            if (Live(ownSprite->get_atlas()))
                p = ownSprite->get_atlas()->get_pixelSize();
        }
        // The padding is scaled by the atlas pixel size: x = 200 with padding 10 and pixel size
        // 0.5 gives a width of 195. The axis a one-way style doesn't control is left untouched.
        if (style != Style::Vertical)
            target->set_width(Mathf::MathfRoundToInt(x - borderPadding.x * p));
        if (style != Style::Horizontal)
            target->set_height(Mathf::MathfRoundToInt(y - borderPadding.y * p));
    }
    else if (Live(ownPanel))
    {
        // Starts from the current region so that its centre, and the size on an uncontrolled axis,
        // survive the write.
        Vector4 clip = ownPanel->get_baseClipRegion();
        if (style == Style::Vertical)
            clip.w = y - borderPadding.y;
        else if (style == Style::Horizontal)
            clip.z = x - borderPadding.x;
        else
        {
            clip.z = x - borderPadding.x;
            clip.w = y - borderPadding.y;
        }
        ownPanel->set_baseClipRegion(clip);
    }
    else
    {
        if (style != Style::Vertical)
            x -= borderPadding.x;
        if (style != Style::Horizontal)
            y -= borderPadding.y;
        // With neither widget nor panel the size itself becomes the scale, which suits content one
        // unit wide and high. Depth is kept.
        scale = Vector3{x, y, current.z};
    }
    // Compared first, so that a settled layout doesn't write to the transform on every frame.
    if (cachedTransform->TransformGetLocalScale() != scale)
        cachedTransform->TransformSetLocalScale(scale);
    // Reached only after a completed pass. Outside play mode the component stays enabled, so edits
    // to its settings keep being applied.
    if (runOnlyOnce && DazazEngine::Application::get_isPlaying())
        set_enabled(false);
}

void DefineClass(ro2ded::ClassBuilder<UIStretchStyle>& c)
{
    c.NestedIn<UIStretch>("Style");
    c.Value("None", UIStretchStyle::None);
    c.Value("Horizontal", UIStretchStyle::Horizontal);
    c.Value("Vertical", UIStretchStyle::Vertical);
    c.Value("Both", UIStretchStyle::Both);
    c.Value("BasedOnHeight", UIStretchStyle::BasedOnHeight);
    c.Value("FillKeepingRatio", UIStretchStyle::FillKeepingRatio);
    c.Value("FitInternalKeepingRatio", UIStretchStyle::FitInternalKeepingRatio);
}

// Registers the component's members under their string names. Fields marked kFieldPrivate are the
// working state that Awake, Start and Update fill in; the others are the settings. A renamed or
// added member has to be matched here.
void UIStretch::DefineClass(ro2ded::ClassBuilder<UIStretch>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIStretch")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("uiCamera", &UIStretch::uiCamera)
        .Field("container", &UIStretch::container)
        .Field("style", &UIStretch::style)
        .Field("runOnlyOnce", &UIStretch::runOnlyOnce)
        .Field("relativeSize", &UIStretch::relativeSize)
        .Field("initialSize", &UIStretch::initialSize)
        .Field("borderPadding", &UIStretch::borderPadding)
        .Field("legacyWidgetContainer", &UIStretch::legacyWidgetContainer)
        .Field("cachedTransform", &UIStretch::cachedTransform, ro2ded::kFieldPrivate)
        .Field("ownWidget", &UIStretch::ownWidget, ro2ded::kFieldPrivate)
        .Field("ownSprite", &UIStretch::ownSprite, ro2ded::kFieldPrivate)
        .Field("ownPanel", &UIStretch::ownPanel, ro2ded::kFieldPrivate)
        .Field("root", &UIStretch::root, ro2ded::kFieldPrivate)
        .Field("ownAnimation", &UIStretch::ownAnimation, ro2ded::kFieldPrivate)
        .Field("referenceRect", &UIStretch::referenceRect, ro2ded::kFieldPrivate)
        .Field("isStarted", &UIStretch::isStarted, ro2ded::kFieldPrivate)
        .Field("resizeHandler", &UIStretch::resizeHandler, ro2ded::kFieldPrivate)
        .Method("Awake", &UIStretch::Awake)
        .Method("Start", &UIStretch::Start)
        .Method("Update", &UIStretch::Update)
        .Method("OnDestroy", &UIStretch::OnDestroy)
        .Method("ScreenSizeChanged", &UIStretch::ScreenSizeChanged);
}
