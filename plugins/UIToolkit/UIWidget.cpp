/*
 * Keeps the size, colour, pivot, anchored placement and panel membership of a rectangular widget,
 * and rebuilds its geometry when something changed. Setters skip equal values, store the new one
 * and raise mChanged or moved. In a frame UpdateTransform comes first and detects movement in
 * panel space, then UpdateGeometry uses up both flags, refills or re-transforms the vertices and
 * tells whether the result differs, and WriteToBuffers copies it out. The corner and side methods
 * share one four-element array, so each call overwrites the previous result. The end of the code
 * registers the fields, methods and virtual slots with the runtime.
 */
#include "plugins/UIToolkit/UIWidget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/StoredFieldRule.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Matrix4x4;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_widget
{
inline float R(float v)
{
    return static_cast<float>(Mathf::MathfRoundToInt(v));
}

// Rounds to the nearest integer with halves going up, so 2.5 gives 3 and -2.5 gives -2. Results
// outside the int32_t range are clamped, because casting such a float to an integer is undefined
// in C++.
inline int32_t FloorHalf(float v)
{
    const float f = std::floor(v + 0.5f);
    // The negated comparison is also true for NaN, which therefore ends here and becomes 0 instead
    // of reaching the cast. The lower limit itself takes this branch too and returns the same
    // value.
    if (!(f > -2147483648.0f))
        return std::isnan(f) ? 0 : -2147483647 - 1;
    // 2147483647 has no exact float, so the test uses the next power of two, which is the first
    // float that no longer fits.
    if (!(f < 2147483648.0f))
        return 2147483647;
    return static_cast<int32_t>(f);
}

inline float SqrDistance(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

inline bool IsLeftColumn(UIWidgetPivot p)
{
    return p == UIWidgetPivot::TopLeft || p == UIWidgetPivot::Left || p == UIWidgetPivot::BottomLeft;
}

inline bool IsRightColumn(UIWidgetPivot p)
{
    return p == UIWidgetPivot::TopRight || p == UIWidgetPivot::Right || p == UIWidgetPivot::BottomRight;
}

inline bool IsTopRow(UIWidgetPivot p)
{
    return p == UIWidgetPivot::TopLeft || p == UIWidgetPivot::Top || p == UIWidgetPivot::TopRight;
}

inline bool IsBottomRow(UIWidgetPivot p)
{
    return p == UIWidgetPivot::BottomLeft || p == UIWidgetPivot::Bottom || p == UIWidgetPivot::BottomRight;
}

// The difference with its lowest bit cleared, computed without overflow.
inline int32_t EvenDelta(int32_t v, int32_t current)
{
    // An even difference splits into two whole halves. Going from 100 to 105 gives 4, so the edges
    // move by 2 each and the size ends at 104. Clearing the bit rounds downwards for negatives as
    // well: from 105 to 100 gives -6, and the size ends at 99.
    const int64_t d = static_cast<int64_t>(v) - static_cast<int64_t>(current);
    return static_cast<int32_t>(d & ~static_cast<int64_t>(1));
}
} // namespace ui_widget

using uitoolkit_live::Live;

// Size.

void UIWidget::set_width(int32_t value)
{
    // Clamping comes before the comparison, so asking for less than the minimum while already at
    // the minimum changes nothing.
    value = std::max(value, get_minWidth());
    // With BasedOnHeight the width follows from the height, so a width set directly is ignored.
    if (value == width || keepAspectRatio == AspectRatioSource::BasedOnHeight)
        return;
    if (!get_isAnchoredHorizontally())
    {
        SetDimensions(value, height);
        return;
    }
    // With both sides anchored the pivot decides which edge gives way, so that the pivot's own
    // side stays put. With a right pivot, going from 100 to 120 moves the left edge by -20. With a
    // single anchored side, that side is kept and the opposite edge takes the whole difference.
    if (Live(leftAnchor->target) && Live(rightAnchor->target))
    {
        if (ui_widget::IsLeftColumn(pivot))
            MoveEdges(0, 0, value - width, 0);
        else if (ui_widget::IsRightColumn(pivot))
            MoveEdges(width - value, 0, 0, 0);
        else
        {
            // A pivot in the middle column spreads the change over both edges, which needs an even
            // number. A difference of 1 becomes 0 and nothing moves.
            const int32_t d = ui_widget::EvenDelta(value, width);
            if (d != 0)
                MoveEdges(-d / 2, 0, d / 2, 0);
        }
    }
    else if (Live(leftAnchor->target))
        MoveEdges(0, 0, value - width, 0);
    else
        MoveEdges(width - value, 0, 0, 0);
}

void UIWidget::set_height(int32_t value)
{
    value = std::max(value, get_minHeight());
    // Mirror case of the width: under BasedOnWidth the height is derived and cannot be set on its
    // own.
    if (value == height || keepAspectRatio == AspectRatioSource::BasedOnWidth)
        return;
    if (!get_isAnchoredVertically())
    {
        SetDimensions(width, value);
        return;
    }
    if (Live(bottomAnchor->target) && Live(topAnchor->target))
    {
        // A top pivot keeps the top edge and moves the bottom one: growing from 50 to 80 passes
        // -30 for the bottom. A bottom pivot passes +30 for the top instead.
        if (ui_widget::IsTopRow(pivot))
            MoveEdges(0, height - value, 0, 0);
        else if (ui_widget::IsBottomRow(pivot))
            MoveEdges(0, 0, 0, value - height);
        else
        {
            const int32_t d = ui_widget::EvenDelta(value, height);
            if (d != 0)
                MoveEdges(0, -d / 2, 0, d / 2);
        }
    }
    else if (Live(bottomAnchor->target))
        MoveEdges(0, 0, 0, value - height);
    else
        MoveEdges(0, height - value, 0, 0);
}

// The offsets are signed along the axes, in the order left, bottom, right, top. Growth is
// therefore negative for left and bottom, and positive for right and top.
void UIWidget::MoveEdges(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    UIMath::AdjustEdges(this, static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                        static_cast<float>(top));
}

// Does not apply the minimum size; set_width and set_height clamp before they come here, and a
// direct caller has to do it itself.
void UIWidget::SetDimensions(int32_t w, int32_t h)
{
    if (width == w && height == h)
        return;
    width = w;
    height = h;
    // In Free mode the ratio is recorded from the size, and in the other two modes the size is
    // corrected from the ratio. With a ratio of 2, a height of 50 under BasedOnHeight gives a
    // width of 100 whatever w was.
    if (keepAspectRatio == AspectRatioSource::Free)
    {
        // A zero height has no ratio; the last finite one is kept.
        if (h != 0)
            aspectRatio = static_cast<float>(w) / static_cast<float>(h);
    }
    else if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
        width = Mathf::MathfRoundToInt(aspectRatio * static_cast<float>(h));
    else if (keepAspectRatio == AspectRatioSource::BasedOnWidth)
        height = Mathf::MathfRoundToInt(static_cast<float>(w) / aspectRatio);
    // A new size moves the corners although the transform itself has not changed, so this flag is
    // what makes UpdateTransform compute them again.
    moved = true;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

// Colour, alpha and simple properties.

void UIWidget::set_color(Color value)
{
    if (color == value)
        return;
    // The flag becomes includeChildren. Children multiply their parent's alpha into their own but
    // take nothing from its red, green or blue, so a pure colour change need not reach them.
    const bool alphaChanged = color.a != value.a;
    color = value;
    Invalidate(alphaChanged);
}

void UIWidget::WidgetSetAlpha(float value)
{
    if (color.a == value)
        return;
    color.a = value;
    Invalidate(true);
}

void UIWidget::set_useKeyColor(bool value)
{
    if (useKeyColor == value)
        return;
    // Alpha and visibility do not depend on this setting, so raising mChanged for the next
    // UpdateGeometry is enough and no Invalidate is needed.
    useKeyColor = value;
    mChanged = true;
}

void UIWidget::set_pivot(UIWidgetPivot value)
{
    if (pivot == value)
        return;
    // Copied by value, because the second WidgetWorldCorners call below writes into the same
    // array.
    const Vector3 before = WidgetWorldCorners()->Data()[0];
    pivot = value;
    mChanged = true;
    const Vector3 after = WidgetWorldCorners()->Data()[0];
    // Moves the transform by the distance the corner jumped, which leaves the rectangle where it
    // was on screen. If the x offset goes from 0 to 0.5 at width 100 and unit scale, the corner
    // jumps by -50 and the position is moved by +50.
    Transform* t = get_cachedTransform();
    Vector3 pos = t->TransformGetPosition();
    // Read before the world position is written: under a rotated parent a world move in x and y
    // can change the local z, and the old value is put back below.
    const float z = t->TransformGetLocalPosition().z;
    pos.x += before.x - after.x;
    pos.y += before.y - after.y;
    t->TransformSetPosition(pos);
    pos = t->TransformGetLocalPosition();
    // The compensation can leave fractions, for instance half of an odd width, so the local
    // position is brought back to whole units.
    pos.x = ui_widget::R(pos.x);
    pos.y = ui_widget::R(pos.y);
    pos.z = z;
    t->TransformSetLocalPosition(pos);
}

// Unlike set_pivot this leaves the transform alone, so the rectangle shifts around its origin. The
// collider is refitted for the same reason.
void UIWidget::set_rawPivot(UIWidgetPivot value)
{
    if (pivot == value)
        return;
    pivot = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

void UIWidget::set_depth(int32_t value)
{
    if (depth == value)
        return;
    // The widget leaves the panel under its old depth and joins again under the new one.
    // CompareWithinPanel orders by depth, so the value must not change while the panel still holds
    // the widget.
    if (panel != nullptr)
        panel->RemoveWidget(this);
    depth = value;
    if (panel != nullptr)
    {
        panel->AddWidget(this);
        // Outside play mode the new order is applied at once and a rebuild is requested.
        if (!DazazEngine::Application::get_isPlaying())
        {
            panel->SortWidgets();
            panel->mRebuildPending = true;
        }
    }
}

int32_t UIWidget::get_raycastDepth()
{
    // Tries to join a panel first, and falls back to the widget's own depth if none is found. With
    // a panel depth of 2 and a widget depth of 7 the result is 2007, so widget depths of 1000 and
    // above run into the range of the next panel.
    if (panel == nullptr)
        CreatePanel();
    if (panel == nullptr)
        return depth;
    // The managed sum wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(depth) + static_cast<uint32_t>(panel->get_depth()) * 1000u);
}

void UIWidget::set_drawRegion(Vector4 value)
{
    if (Vector4::Vector4Equal(drawRegion, value))
        return;
    // The four values are fractions of the rectangle, which WidgetDrawingDimensions turns into
    // edges.
    drawRegion = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

Vector2 UIWidget::get_pivotOffset()
{
    return UIMath::PivotToOffset(pivot);
}

void UIWidget::set_onRender(UIDrawCallOnRenderCallback* value)
{
    if (onRender == value)
        return;
    // The old handler is taken off the draw call before the new one is added, otherwise both would
    // stay in the combined delegate. Without a live draw call just the field changes.
    if (onRender != nullptr && Live(drawCall))
    {
        drawCall->onRender = ro2ded::Remove(drawCall->onRender, onRender);
    }
    if (value != nullptr && Live(drawCall))
        drawCall->onRender = ro2ded::Combine(drawCall->onRender, value);
    onRender = value;
}

bool UIWidget::get_isVisible()
{
    // Works on cached flags and the cached finalAlpha and recomputes nothing. The limit of 0.001
    // is the same one that WidgetInvalidate and UpdateGeometry apply.
    return isVisibleByAlpha && isVisibleByPanel && inFrontOfCamera && finalAlpha > 0.001f &&
           UITools::GetActiveBehaviour(this);
}

// Geometry of the rectangle.

System::ArrayOf<Vector3>* UIWidget::WidgetLocalCorners()
{
    // Fills the shared array in the order lower left, upper left, upper right, lower right, so
    // elements 0 and 2 are opposite corners. With an offset of 0.5 on both axes and a size of 100
    // by 40 they are (-50, -20) and (50, 20). The pivot is always at the local origin.
    const Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(width);
    const float y0 = -offset.y * static_cast<float>(height);
    const float x1 = x0 + static_cast<float>(width);
    const float y1 = y0 + static_cast<float>(height);
    Vector3* c = corners->Data();
    c[0] = Vector3{x0, y0, 0.0f};
    c[1] = Vector3{x0, y1, 0.0f};
    c[2] = Vector3{x1, y1, 0.0f};
    c[3] = Vector3{x1, y0, 0.0f};
    return corners;
}

System::ArrayOf<Vector3>* UIWidget::WidgetWorldCorners()
{
    // Refills the array with local corners first, because the loop transforms the points in place
    // and would otherwise start from whatever the last call left there.
    WidgetLocalCorners();
    Transform* t = get_cachedTransform();
    for (int32_t i = 0; i < 4; ++i)
        corners->Data()[i] = t->TransformTransformPoint(corners->Data()[i]);
    return corners;
}

System::ArrayOf<Vector3>* UIWidget::WidgetGetSides(Transform* relativeTo)
{
    const Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(width);
    const float y0 = -offset.y * static_cast<float>(height);
    const float x1 = x0 + static_cast<float>(width);
    const float y1 = y0 + static_cast<float>(height);
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    Transform* t = get_cachedTransform();
    Vector3* c = corners->Data();
    // Gives the midpoints of the sides in the order left, top, right, bottom. WidgetOnAnchor
    // depends on this order when it reads x from elements 0 and 2, and y from 3 and 1.
    c[0] = t->TransformTransformPoint(Vector3{x0, cy, 0.0f});
    c[1] = t->TransformTransformPoint(Vector3{cx, y1, 0.0f});
    c[2] = t->TransformTransformPoint(Vector3{x1, cy, 0.0f});
    c[3] = t->TransformTransformPoint(Vector3{cx, y0, 0.0f});
    // Without a reference transform the points stay in world space.
    if (relativeTo != nullptr)
    {
        for (int32_t i = 0; i < 4; ++i)
            c[i] = relativeTo->TransformInverseTransformPoint(c[i]);
    }
    return corners;
}

Vector2 UIWidget::WidgetLocalSize()
{
    System::ArrayOf<Vector3>* c = WidgetLocalCorners();
    const Vector3 d = c->Data()[2] - c->Data()[0];
    return Vector2{d.x, d.y};
}

Vector3 UIWidget::get_localCenter()
{
    // The middle between two opposite corners, which differs from the local origin unless the
    // pivot is centred. Like the other geometry getters it overwrites the corners array.
    System::ArrayOf<Vector3>* c = WidgetLocalCorners();
    return Vector3::Vector3Lerp(c->Data()[0], c->Data()[2], 0.5f);
}

Vector3 UIWidget::get_worldCenter()
{
    return get_cachedTransform()->TransformTransformPoint(get_localCenter());
}

Vector4 UIWidget::WidgetDrawingDimensions()
{
    const Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(width);
    const float y0 = -offset.y * static_cast<float>(height);
    const float x1 = x0 + static_cast<float>(width);
    const float y1 = y0 + static_cast<float>(height);
    // The result holds left, bottom, right and top. With the left edge at 0, a width of 200 and a
    // region from 0.25 to 0.75, the drawn part runs from 50 to 150. The limits 0 and 1 bypass the
    // interpolation, so a full region gives the exact edges.
    return Vector4{drawRegion.x == 0.0f ? x0 : Mathf::MathfLerp(x0, x1, drawRegion.x),
                   drawRegion.y == 0.0f ? y0 : Mathf::MathfLerp(y0, y1, drawRegion.y),
                   drawRegion.z == 1.0f ? x1 : Mathf::MathfLerp(x0, x1, drawRegion.z),
                   drawRegion.w == 1.0f ? y1 : Mathf::MathfLerp(y0, y1, drawRegion.w)};
}

DazazEngine::Bounds UIWidget::CalculateBoundsRelative(Transform* relativeParent)
{
    DazazEngine::Bounds b{};
    if (relativeParent == nullptr)
    {
        System::ArrayOf<Vector3>* c = WidgetLocalCorners();
        // Starts as a box of zero size on the first corner. Growing a default box instead would
        // always take in the origin as well.
        b.BoundsConstruct(c->Data()[0], Vector3{0.0f, 0.0f, 0.0f});
        for (int32_t i = 1; i < 4; ++i)
            b.Encapsulate(c->Data()[i]);
        return b;
    }
    // World corners are brought into the parent's space one by one. All four are needed, since
    // after a rotation any of them can be the outermost one.
    const Matrix4x4 toLocal = relativeParent->TransformGetWorldToLocalMatrix();
    System::ArrayOf<Vector3>* c = WidgetWorldCorners();
    b.BoundsConstruct(toLocal.Matrix4x4MultiplyPoint3x4(c->Data()[0]), Vector3{0.0f, 0.0f, 0.0f});
    for (int32_t i = 1; i < 4; ++i)
        b.Encapsulate(toLocal.Matrix4x4MultiplyPoint3x4(c->Data()[i]));
    return b;
}

// Materials: the base widget draws nothing of its own.

void UIWidget::WidgetSetMaterial(DazazEngine::Material*)
{
    // Raises an exception that starts with the short name of the actual type. The method fills a
    // virtual slot, so a derived widget with a settable material supplies its own version.
    ro2ded::RaiseNotImplementedException(
        (ro2ded::ToUtf8(UITools::ShortTypeName(this)) + uitoolkit::kMaterialNotSettableText).c_str());
}

DazazEngine::Texture* UIWidget::WidgetGetMainTexture()
{
    // A widget without a material reports a null texture instead of failing.
    DazazEngine::Material* m = get_material();
    return m != nullptr ? m->MaterialGetMainTexture() : nullptr;
}

void UIWidget::WidgetSetMainTexture(DazazEngine::Texture*)
{
    ro2ded::RaiseNotImplementedException(
        (ro2ded::ToUtf8(UITools::ShortTypeName(this)) + uitoolkit::kTextureNotSettableText).c_str());
}

DazazEngine::Shader* UIWidget::WidgetGetShader()
{
    DazazEngine::Material* m = get_material();
    return m != nullptr ? m->get_shader() : nullptr;
}

void UIWidget::WidgetSetShader(DazazEngine::Shader*)
{
    ro2ded::RaiseNotImplementedException(
        (ro2ded::ToUtf8(UITools::ShortTypeName(this)) + uitoolkit::kShaderNotSettableText).c_str());
}

bool UIWidget::get_hasBoxCollider()
{
    // BoxCollider is sealed, so a cast tells "exactly a box" from other shapes.
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    if (DazazEngine::Object::ObjectToBool(c) && ro2ded::As<DazazEngine::BoxCollider>(c) != nullptr)
        return true;
    return DazazEngine::Object::ObjectToBool(GetComponent<DazazEngine::BoxCollider2D>());
}

void UIWidget::ResizeCollider()
{
    // Nothing is fitted while the widget is disabled or its object is inactive, so a size set in
    // that state does not reach the collider from here.
    if (!get_isActiveAndEnabled())
        return;
    // The object's box collider, else its 2D box.
    UITools::FitCollider(get_gameObject());
}

// Alpha and invalidation.

float UIWidget::CalculateCumulativeAlpha(int32_t frameID)
{
    // Alpha multiplies up the chain of parents: 0.5 on the parent and 0.5 here give 0.25. The
    // parent is asked for its final alpha, so a parent hidden by that value hides its children
    // too.
    UIAnchoredRect* p = get_parent();
    return p != nullptr ? p->CalculateFinalAlpha(frameID) * color.a : color.a;
}

void UIWidget::UpdateFinalAlpha(int32_t frameID)
{
    // A hidden widget gets exactly 0. The visibility flags are inputs here, so callers have to
    // update them before this call.
    finalAlpha = isVisibleByAlpha && inFrontOfCamera ? CalculateCumulativeAlpha(frameID) : 0.0f;
}

float UIWidget::WidgetCalculateFinalAlpha(int32_t frameID)
{
    // Computes once per frame number and answers repeated questions from the cache.
    // WidgetInvalidate resets the stamp to -1 to force a new calculation within the same frame.
    if (alphaFrameID != frameID)
    {
        alphaFrameID = frameID;
        UpdateFinalAlpha(frameID);
    }
    return finalAlpha;
}

void UIWidget::WidgetInvalidate(bool includeChildren)
{
    mChanged = true;
    alphaFrameID = -1;
    // Without a panel there is nothing to test visibility against, so the two resets above are all
    // that happens.
    if (panel == nullptr)
        return;
    // The panel is asked only when its answer can matter, which is when the widget hides off
    // screen or the panel clips. In other cases the widget counts as visible.
    const bool visibleByPanel = (hideIfOffScreen || panel->get_clipCount() != 0) ? panel->IsVisibleWidget(this) : true;
    const int32_t frame = DazazEngine::Time::get_frameCount();
    // Takes the product directly instead of finalAlpha, which is 0 while the widget is hidden and
    // so could never show that it has become visible again.
    const float a = CalculateCumulativeAlpha(frame);
    const bool visibleByAlpha = a > 0.001f;
    if (visibleByAlpha != isVisibleByAlpha || visibleByPanel != isVisibleByPanel)
    {
        isVisibleByAlpha = visibleByAlpha;
        isVisibleByPanel = visibleByPanel;
        mChanged = true;
    }
    // Has to follow the flag update above, because it reads isVisibleByAlpha.
    UpdateFinalAlpha(frame);
    if (includeChildren)
        BaseInvalidate(true);
}

bool UIWidget::UpdateVisibility(bool visibleByAlpha, bool visibleByPanel)
{
    // True means that at least one flag changed. finalAlpha is not touched here.
    if (isVisibleByAlpha == visibleByAlpha && isVisibleByPanel == visibleByPanel)
        return false;
    mChanged = true;
    isVisibleByAlpha = visibleByAlpha;
    isVisibleByPanel = visibleByPanel;
    return true;
}

// Panel membership.

UIPanel* UIWidget::UIWidgetCreatePanel()
{
    // A panel is looked up only after the start, while none is set and the widget is enabled on an
    // active object. The result may still be null, and WidgetOnUpdate then tries again.
    if (mStarted && panel == nullptr && get_enabled() && UITools::GetActive(get_cachedGameObject()))
    {
        // Creating a new hierarchy is left to edit mode.
        panel = UIPanel::FindWith(get_cachedTransform(), !playing, get_cachedGameObject()->get_layer());
        if (panel != nullptr)
        {
            mParentFound = false;
            panel->AddWidget(this);
            CheckLayer();
            Invalidate(true);
        }
    }
    return panel;
}

void UIWidget::RemoveFromPanel()
{
    if (panel != nullptr)
    {
        panel->RemoveWidget(this);
        panel = nullptr;
    }
    // Cleared even when there was no panel, so that SetDirty cannot mark a draw call the widget no
    // longer belongs to.
    drawCall = nullptr;
}

// The widget takes over the panel's layer, never the reverse.
void UIWidget::CheckLayer()
{
    if (panel != nullptr && panel->get_gameObject()->get_layer() != get_gameObject()->get_layer())
        get_gameObject()->set_layer(panel->get_gameObject()->get_layer());
}

void UIWidget::WidgetParentHasChanged()
{
    BaseParentHasChanged();
    if (panel != nullptr)
    {
        UIPanel* p = UIPanel::FindWith(get_cachedTransform(), true, get_cachedGameObject()->get_layer());
        // Moving within the same panel needs no work here. For a different one RemoveFromPanel
        // must come first, since CreatePanel does nothing while panel is still set.
        if (p != panel)
        {
            RemoveFromPanel();
            CreatePanel();
        }
    }
}

void UIWidget::SetDirty()
{
    // With a draw call, marking it is enough. Without one, a visible widget that has vertices
    // tries to join a panel so that it can be drawn.
    if (drawCall != nullptr)
        drawCall->isDirty = true;
    else if (get_isVisible() && get_hasVertices())
        CreatePanel();
}

void UIWidget::WidgetMarkAsChanged()
{
    if (!UITools::GetActiveBehaviour(this))
        return;
    mChanged = true;
    // During play raising mChanged is enough, as UpdateGeometry picks it up in the frame. Outside
    // play mode the draw call is marked immediately.
    if (panel != nullptr && get_enabled() && UITools::GetActive(get_gameObject()) && !playing)
    {
        SetDirty();
        CheckLayer();
    }
}

// Placement.

void UIWidget::WidgetSetRect(float x, float y, float w, float h)
{
    // The arguments describe the rectangle from its lower left corner, while the transform sits at
    // the pivot, so the pivot point is interpolated first. With x = 10, w = 101 and an offset of
    // 0.5 it is 60.5, which is stored as 61.
    const Vector2 po = get_pivotOffset();
    const float fx = Mathf::MathfLerp(x, x + w, po.x);
    const float fy = Mathf::MathfLerp(y, y + h, po.y);
    int32_t finalWidth = ui_widget::FloorHalf(w);
    int32_t finalHeight = ui_widget::FloorHalf(h);
    // The shifts clear the lowest bit, so 101 becomes 100. A centred pivot then has a whole number
    // of units on each side and the edges do not fall on halves.
    if (po.x == 0.5f)
        finalWidth = finalWidth >> 1 << 1;
    if (po.y == 0.5f)
        finalHeight = finalHeight >> 1 << 1;
    finalWidth = std::max(finalWidth, get_minWidth());
    finalHeight = std::max(finalHeight, get_minHeight());
    Transform* t = get_cachedTransform();
    Vector3 lp = t->TransformGetLocalPosition();
    lp.x = std::floor(fx + 0.5f);
    lp.y = std::floor(fy + 0.5f);
    t->TransformSetLocalPosition(lp);
    set_width(finalWidth);
    set_height(finalHeight);
    // The anchors are aligned with the requested edges as well; otherwise the next WidgetOnAnchor
    // would compute the rectangle from the old offsets and undo the placement.
    if (get_isAnchored())
    {
        Transform* parent = t->TransformGetParent();
        if (Live(leftAnchor->target))
            leftAnchor->SetHorizontal(parent, x);
        if (Live(rightAnchor->target))
            rightAnchor->SetHorizontal(parent, x + w);
        if (Live(bottomAnchor->target))
            bottomAnchor->SetVertical(parent, y);
        if (Live(topAnchor->target))
            topAnchor->SetVertical(parent, y + h);
    }
}

void UIWidget::WidgetOnAnchor()
{
    float lt, bt, rt, tt;
    Transform* trans = get_cachedTransform();
    Transform* parent = trans->TransformGetParent();
    const Vector3 pos = trans->TransformGetLocalPosition();
    const Vector2 pvt = get_pivotOffset();
    // Does not limit t, so an anchor can lie outside its target: between 0 and 200 a relative
    // value of 1.5 gives 300.
    const auto unclamped = [](float a, float b, float t) { return a * (1.0f - t) + b * t; };

    // A destroyed target anchors nothing, as an unset one.
    if (Live(leftAnchor->target) && leftAnchor->target == bottomAnchor->target &&
        leftAnchor->target == rightAnchor->target && leftAnchor->target == topAnchor->target)
    {
        // All four sides share one target, so its sides are fetched once instead of four times.
        System::ArrayOf<Vector3>* s = leftAnchor->GetSides(parent);
        if (s != nullptr)
        {
            const Vector3* sd = s->Data();
            // Each edge is a fraction of the target's span plus a fixed offset. A span from 0 to
            // 200 with relative 0.25 and absolute 10 gives 60.
            lt = unclamped(sd[0].x, sd[2].x, leftAnchor->relative) + static_cast<float>(leftAnchor->absolute);
            rt = unclamped(sd[0].x, sd[2].x, rightAnchor->relative) + static_cast<float>(rightAnchor->absolute);
            bt = unclamped(sd[3].y, sd[1].y, bottomAnchor->relative) + static_cast<float>(bottomAnchor->absolute);
            tt = unclamped(sd[3].y, sd[1].y, topAnchor->relative) + static_cast<float>(topAnchor->absolute);
            inFrontOfCamera = true;
        }
        else
        {
            // A target without sides counts as a single point, so the relative values play no part
            // and only the absolute offsets spread the edges around it.
            const Vector3 lp = GetLocalPos(leftAnchor, parent);
            lt = lp.x + static_cast<float>(leftAnchor->absolute);
            bt = lp.y + static_cast<float>(bottomAnchor->absolute);
            rt = lp.x + static_cast<float>(rightAnchor->absolute);
            tt = lp.y + static_cast<float>(topAnchor->absolute);
            // A point with negative z hides the widget, but only if hideIfOffScreen is set.
            // UpdateFinalAlpha then turns the flag into an alpha of 0.
            inFrontOfCamera = !hideIfOffScreen || lp.z >= 0.0f;
        }
    }
    else
    {
        inFrontOfCamera = true;
        // Resolves one edge on its own, with the same rules as above. An edge without a live
        // target returns the fallback, which is its present position, and so stays where it is.
        const auto side = [&](SideAnchor* a, bool horizontal, float fallback)
        {
            if (!Live(a->target))
                return fallback;
            System::ArrayOf<Vector3>* s = a->GetSides(parent);
            if (s != nullptr)
            {
                const Vector3* sd = s->Data();
                return (horizontal ? unclamped(sd[0].x, sd[2].x, a->relative)
                                   : unclamped(sd[3].y, sd[1].y, a->relative)) +
                       static_cast<float>(a->absolute);
            }
            const Vector3 lp = GetLocalPos(a, parent);
            return (horizontal ? lp.x : lp.y) + static_cast<float>(a->absolute);
        };
        // The present edges, worked back from the pivot position; these are the fallbacks for
        // unanchored sides.
        const float left = pos.x - pvt.x * static_cast<float>(width);
        const float bottom = pos.y - pvt.y * static_cast<float>(height);
        lt = side(leftAnchor, true, left);
        rt = side(rightAnchor, true, left + static_cast<float>(width));
        bt = side(bottomAnchor, false, bottom);
        tt = side(topAnchor, false, bottom + static_cast<float>(height));
    }

    // The edges are final now, and the transform has to sit at the pivot between them. From 10 to
    // 110 with an offset of 0.5 the position is 60 and the width 100.
    Vector3 newPos{Mathf::MathfLerp(lt, rt, pvt.x), Mathf::MathfLerp(bt, tt, pvt.y), pos.z};
    newPos.x = ui_widget::R(newPos.x);
    newPos.y = ui_widget::R(newPos.y);
    int32_t w = ui_widget::FloorHalf(rt - lt);
    int32_t h = ui_widget::FloorHalf(tt - bt);
    // A ratio of 0 is left out, as it would give a zero width in one mode and a division by zero
    // in the other.
    if (keepAspectRatio != AspectRatioSource::Free && aspectRatio != 0.0f)
    {
        if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
            w = Mathf::MathfRoundToInt(static_cast<float>(h) * aspectRatio);
        else
            h = Mathf::MathfRoundToInt(static_cast<float>(w) / aspectRatio);
    }
    w = std::max(w, get_minWidth());
    h = std::max(h, get_minHeight());
    // Differences below about 0.03 units leave the transform untouched, so the usual case of an
    // unchanged anchor writes nothing.
    if (ui_widget::SqrDistance(pos, newPos) > 0.001f)
    {
        trans->TransformSetLocalPosition(newPos);
        if (inFrontOfCamera)
            mChanged = true;
    }
    if (width != w || height != h)
    {
        // Written straight to the fields. For an anchored widget set_width and set_height would
        // shift the anchors that have just been evaluated.
        width = w;
        height = h;
        if (inFrontOfCamera)
            mChanged = true;
        if (autoResizeBoxCollider)
            ResizeCollider();
    }
}

// Frame work for the panel.

bool UIWidget::UpdateTransform(int32_t)
{
    // Needs a panel, whose worldToLocal matrix must already be up to date for this frame. The
    // result is true when the widget has moved or is otherwise changed, and both flags stay set
    // for UpdateGeometry to consume.
    Transform* trans = get_cachedTransform();
    playing = DazazEngine::Application::get_isPlaying();
    // The corners go into panel space through the world; the widget's own
    // matrix is taken by UpdateGeometry, after any move callback has run.
    const auto corners2 = [&](Vector3& v0, Vector3& v1)
    {
        const Vector2 offset = get_pivotOffset();
        const float x0 = -offset.x * static_cast<float>(width);
        const float y0 = -offset.y * static_cast<float>(height);
        const float x1 = x0 + static_cast<float>(width);
        const float y1 = y0 + static_cast<float>(height);
        // Invalidates the stored matrix, so the next refreshMatrix computes it even if the frame
        // number matches.
        matrixFrame = -1;
        v0 = panel->worldToLocal.Matrix4x4MultiplyPoint3x4(trans->TransformTransformPoint(Vector3{x0, y0, 0.0f}));
        v1 = panel->worldToLocal.Matrix4x4MultiplyPoint3x4(trans->TransformTransformPoint(Vector3{x1, y1, 0.0f}));
    };
    if (moved)
    {
        // The corners are taken anew right here, so an outstanding transform change is already
        // covered and need not be found again next frame.
        trans->set_hasChanged(false);
        corners2(lastLowerLeft, lastUpperRight);
    }
    else if (!panel->fixedWidgets && trans->get_hasChanged())
    {
        trans->set_hasChanged(false);
        Vector3 v0, v1;
        corners2(v0, v1);
        // Comparing in panel space means that a widget carried along by its moving panel does not
        // count as moved; its vertices remain valid there. A panel with fixedWidgets skips this
        // check altogether.
        if (ui_widget::SqrDistance(lastLowerLeft, v0) > 0.000001f ||
            ui_widget::SqrDistance(lastUpperRight, v1) > 0.000001f)
        {
            moved = true;
            lastLowerLeft = v0;
            lastUpperRight = v1;
        }
    }
    // Runs before the matrix is taken, so a handler that adjusts the transform still affects this
    // frame's vertices.
    if (moved && onChange != nullptr)
        onChange->Invoke();
    return moved || mChanged;
}

bool UIWidget::UpdateGeometry(int32_t frame)
{
    const float a = CalculateFinalAlpha(frame);
    // OnFill writes the colours into the vertex lists, so a different final alpha calls for a
    // refill and not just a new matrix.
    if (isVisibleByAlpha && lastAlpha != a)
        mChanged = true;
    lastAlpha = a;
    const auto refreshMatrix = [&]
    {
        // The product of the two matrices is computed at most once per frame number, unless
        // UpdateTransform has reset the stamp.
        if (matrixFrame != frame)
        {
            localToPanel = Matrix4x4::Matrix4x4Multiply(panel->worldToLocal,
                                                        get_cachedTransform()->TransformGetLocalToWorldMatrix());
            matrixFrame = frame;
        }
        geometry->ApplyTransform(localToPanel, panel->writeNormals);
    };
    if (mChanged)
    {
        if (isVisibleByAlpha && a > 0.001f && get_shader() != nullptr)
        {
            // Remembered before the refill, because the change from some vertices to none must
            // also be reported.
            const bool hadVertices = geometry->get_hasVertices();
            // With fillGeometry off the present vertices are kept and merely transformed again.
            if (fillGeometry)
            {
                geometry->Clear();
                OnFill(geometry->positions, geometry->uvs, geometry->colors);
            }
            if (geometry->get_hasVertices())
            {
                refreshMatrix();
                moved = false;
                mChanged = false;
                return true;
            }
            mChanged = false;
            // Nothing came out of the fill. The answer is true only if there were vertices before,
            // so that what was drawn earlier can be removed.
            return hadVertices;
        }
        // The widget has become invisible or has no shader while vertices remain, so the lists are
        // emptied where permitted and the change is reported.
        if (geometry->get_hasVertices())
        {
            if (fillGeometry)
                geometry->Clear();
            moved = false;
            mChanged = false;
            return true;
        }
    }
    else if (moved && geometry->get_hasVertices())
    {
        // A pure move reuses the filled vertices and applies the new matrix, which avoids the cost
        // of OnFill.
        refreshMatrix();
        moved = false;
        mChanged = false;
        return true;
    }
    // Reached when there is nothing to draw or nothing to do. The flags are cleared all the same,
    // so they do not trigger the work again next frame.
    moved = false;
    mChanged = false;
    return false;
}

void UIWidget::WriteToBuffers(GrowableList<Vector3>* v, GrowableList<Vector2>* u, GrowableList<Color>* c,
                              GrowableList<Vector3>* n, GrowableList<Vector4>* t)
{
    geometry->WriteToBuffers(v, u, c, n, t);
}

int32_t UIWidget::CompareWithinPanel(UIWidget* left, UIWidget* right)
{
    // Lower depth comes first. At equal depth the material decides, which puts widgets with the
    // same material next to each other.
    if (left->depth < right->depth)
        return -1;
    if (left->depth > right->depth)
        return 1;
    DazazEngine::Material* leftMat = left->get_material();
    DazazEngine::Material* rightMat = right->get_material();
    if (leftMat == rightMat)
        return 0;
    // Widgets without a material sort behind those that have one; two of them compare as equal
    // through the test above.
    if (leftMat == nullptr)
        return 1;
    if (rightMat == nullptr)
        return -1;
    // The instance ID has no visual meaning and just provides a stable order between two different
    // materials.
    return leftMat->GetInstanceID() < rightMat->GetInstanceID() ? -1 : 1;
}

int32_t UIWidget::CompareForDrawOrder(UIWidget* left, UIWidget* right)
{
    // The panels decide first, and depth and material count only when they compare as equal.
    const int32_t val = UIPanel::ComparePanels(left->panel, right->panel);
    return val == 0 ? CompareWithinPanel(left, right) : val;
}

// Life cycle.

void UIWidget::WidgetAwake()
{
    // Keeps UIWidgetCreatePanel from doing anything until the widget has started.
    mStarted = false;
    mGameObject = get_gameObject();
    mTransform = get_transform();
    playing = DazazEngine::Application::get_isPlaying();
}

void UIWidget::WidgetOnInit()
{
    BaseOnInit();
    RemoveFromPanel();
    // Forces the corners to be taken afresh, since the ones stored earlier may belong to another
    // panel or position.
    moved = true;
    Update();
}

void UIWidget::WidgetOnStart()
{
    CreatePanel();
}

void UIWidget::WidgetOnUpdate()
{
    // Repeats the search on each update until a panel is found, which covers widgets that had none
    // at their start.
    if (panel == nullptr)
        CreatePanel();
}

void UIWidget::WidgetOnDisable()
{
    RemoveFromPanel();
    BaseOnDisable();
}

void UIWidget::OnDestroy()
{
    RemoveFromPanel();
    // Drops the references to the handlers, so the destroyed widget does not keep their targets
    // reachable.
    onChange = nullptr;
    hitCheck = nullptr;
}

void UIWidget::OnApplicationPause(bool paused)
{
    // Acts on the return from a pause only, when the widget is marked for a refill.
    if (!paused)
        MarkAsChanged();
}

void UIWidget::UIWidgetMakePixelPerfect()
{
    Transform* t = get_cachedTransform();
    Vector3 pos = t->TransformGetLocalPosition();
    pos = Vector3{ui_widget::R(pos.x), ui_widget::R(pos.y), ui_widget::R(pos.z)};
    t->TransformSetLocalPosition(pos);
    const Vector3 ls = t->TransformGetLocalScale();
    // Keeps just the sign of the x and y scale, so a mirrored widget stays mirrored: (-2.3, 1.4)
    // becomes (-1, 1). The width and height fields are not changed here.
    t->TransformSetLocalScale(Vector3{Mathf::MathfSign(ls.x), Mathf::MathfSign(ls.y), 1.0f});
}

void UIWidget::WidgetMigrateSettings()
{
    // Takes the size from the local scale, where a negative value means mirroring, hence the
    // absolute value: (-64, 32) gives 64 by 32. The fields are written directly, so neither the
    // minimum size nor the aspect ratio is applied.
    const Vector3 ls = get_cachedTransform()->TransformGetLocalScale();
    width = std::abs(Mathf::MathfRoundToInt(ls.x));
    height = std::abs(Mathf::MathfRoundToInt(ls.y));
    UITools::FitColliderOf(get_gameObject(), true);
}

// Class records.

void DefineClass(ro2ded::ClassBuilder<UIWidgetPivot>& c)
{
    // The loop below uses the position in this table as the enum value, so the names must keep the
    // order of UIWidgetPivot, row by row from the top left.
    static const char* const kNames[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                         "Right",   "BottomLeft", "Bottom",   "BottomRight"};
    c.NestedIn<UIWidget>("Pivot");
    for (int32_t i = 0; i < 9; ++i)
        c.Value(kNames[i], static_cast<UIWidgetPivot>(i));
}

void DefineClass(ro2ded::ClassBuilder<UIWidgetAspectRatioSource>& c)
{
    c.NestedIn<UIWidget>("AspectRatioSource");
    c.Value("Free", UIWidgetAspectRatioSource::Free);
    c.Value("BasedOnWidth", UIWidgetAspectRatioSource::BasedOnWidth);
    c.Value("BasedOnHeight", UIWidgetAspectRatioSource::BasedOnHeight);
}

// A delegate type needs the multicast parent, the delegate flag and an Invoke method; the two
// records that follow are built the same way.
void UIWidgetHitCheck::DefineClass(ro2ded::ClassBuilder<UIWidgetHitCheck>& c)
{
    c.NestedIn<UIWidget>("HitCheck").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIWidgetHitCheck::Invoke);
}

void UIWidgetChangeCallback::DefineClass(ro2ded::ClassBuilder<UIWidgetChangeCallback>& c)
{
    c.NestedIn<UIWidget>("ChangeCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIWidgetChangeCallback::Invoke);
}

void UIWidgetPostFillCallback::DefineClass(ro2ded::ClassBuilder<UIWidgetPostFillCallback>& c)
{
    c.NestedIn<UIWidget>("PostFillCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIWidgetPostFillCallback::Invoke);
}

void UIWidgetContainer::DefineClass(ro2ded::ClassBuilder<UIWidgetContainer>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIWidgetContainer").Parent<DazazEngine::MonoBehaviour>();
}

// The strings are the names the runtime knows and may differ from the C++ ones; both bounds
// methods are registered as CalculateBounds. Attribute and StoredRule lines belong to the field
// just before them, so a new field must not be put in between. Override fills a slot that an
// ancestor introduced, while Virtual also gives the slot its name. Both minimum sizes share one
// implementation but have separate slots, so a derived type can replace them one at a time.
void UIWidget::DefineClass(ro2ded::ClassBuilder<UIWidget>& c)
{
    // Stored sizes keep the ranges scripts are held to; out of them, the
    // defaults (StoredRule lines).
    c.Name(uitoolkit::kAssembly, "", "UIWidget")
        .Parent<UIAnchoredRect>()
        .Field("useKeyColor", &UIWidget::useKeyColor, ro2ded::kFieldFamily)
        .Field("color", &UIWidget::color, ro2ded::kFieldFamily)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("pivot", &UIWidget::pivot, ro2ded::kFieldFamily)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("width", &UIWidget::width, ro2ded::kFieldFamily)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({0, ValueLimit::kWorld, 100})
        .Field("height", &UIWidget::height, ro2ded::kFieldFamily)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({0, ValueLimit::kWorld, 100})
        .Field("depth", &UIWidget::depth, ro2ded::kFieldFamily)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("onChange", &UIWidget::onChange)
        .Field("onPostFill", &UIWidget::onPostFill)
        .Field("onRender", &UIWidget::onRender, ro2ded::kFieldFamily)
        .Field("autoResizeBoxCollider", &UIWidget::autoResizeBoxCollider)
        .Field("hideIfOffScreen", &UIWidget::hideIfOffScreen)
        .Field("keepAspectRatio", &UIWidget::keepAspectRatio)
        .Field("aspectRatio", &UIWidget::aspectRatio)
        .StoredRule({0, ValueLimit::kWorld, 1})
        .Field("hitCheck", &UIWidget::hitCheck)
        .Field("panel", &UIWidget::panel)
        .Field("geometry", &UIWidget::geometry)
        .Field("fillGeometry", &UIWidget::fillGeometry)
        .Field("playing", &UIWidget::playing, ro2ded::kFieldFamily)
        .Field("drawRegion", &UIWidget::drawRegion, ro2ded::kFieldFamily)
        .Field("localToPanel", &UIWidget::localToPanel, ro2ded::kFieldFamily)
        .Field("isVisibleByAlpha", &UIWidget::isVisibleByAlpha, ro2ded::kFieldFamily)
        .Field("isVisibleByPanel", &UIWidget::isVisibleByPanel, ro2ded::kFieldFamily)
        .Field("inFrontOfCamera", &UIWidget::inFrontOfCamera, ro2ded::kFieldFamily)
        .Field("lastAlpha", &UIWidget::lastAlpha, ro2ded::kFieldFamily)
        .Field("moved", &UIWidget::moved, ro2ded::kFieldFamily)
        .Field("drawCall", &UIWidget::drawCall)
        .Field("corners", &UIWidget::corners, ro2ded::kFieldFamily)
        .Field("alphaFrameID", &UIWidget::alphaFrameID, ro2ded::kFieldPrivate)
        .Field("matrixFrame", &UIWidget::matrixFrame, ro2ded::kFieldPrivate)
        .Field("lastLowerLeft", &UIWidget::lastLowerLeft, ro2ded::kFieldPrivate)
        .Field("lastUpperRight", &UIWidget::lastUpperRight, ro2ded::kFieldPrivate)
        .Method("get_width", &UIWidget::get_width)
        .Method("set_width", &UIWidget::set_width)
        .Method("get_height", &UIWidget::get_height)
        .Method("set_height", &UIWidget::set_height)
        .Method("get_color", &UIWidget::get_color)
        .Method("set_color", &UIWidget::set_color)
        .Method("get_useKeyColor", &UIWidget::get_useKeyColor)
        .Method("set_useKeyColor", &UIWidget::set_useKeyColor)
        .Method("get_pivot", &UIWidget::get_pivot)
        .Method("set_pivot", &UIWidget::set_pivot)
        .Method("get_rawPivot", &UIWidget::get_rawPivot)
        .Method("set_rawPivot", &UIWidget::set_rawPivot)
        .Method("get_depth", &UIWidget::get_depth)
        .Method("set_depth", &UIWidget::set_depth)
        .Method("get_raycastDepth", &UIWidget::get_raycastDepth)
        .Method("get_drawRegion", &UIWidget::get_drawRegion)
        .Method("set_drawRegion", &UIWidget::set_drawRegion)
        .Method("get_pivotOffset", &UIWidget::get_pivotOffset)
        .Method("get_onRender", &UIWidget::get_onRender)
        .Method("set_onRender", &UIWidget::set_onRender)
        .Method("get_isVisible", &UIWidget::get_isVisible)
        .Method("get_hasVertices", &UIWidget::get_hasVertices)
        .Method("get_localCenter", &UIWidget::get_localCenter)
        .Method("get_worldCenter", &UIWidget::get_worldCenter)
        .Method("get_hasBoxCollider", &UIWidget::get_hasBoxCollider)
        .Override(getAlphaSlot, &UIWidget::WidgetGetAlpha)
        .Override(setAlphaSlot, &UIWidget::WidgetSetAlpha)
        .Override(CalculateFinalAlphaSlot, &UIWidget::WidgetCalculateFinalAlpha)
        .Override(localCornersSlot, &UIWidget::WidgetLocalCorners)
        .Override(worldCornersSlot, &UIWidget::WidgetWorldCorners)
        .Override(InvalidateSlot, &UIWidget::WidgetInvalidate)
        .Override(GetSidesSlot, &UIWidget::WidgetGetSides)
        .Override(OnInitSlot, &UIWidget::WidgetOnInit)
        .Override(OnDisableSlot, &UIWidget::WidgetOnDisable)
        .Override(AwakeSlot, &UIWidget::WidgetAwake)
        .Override(OnAnchorSlot, &UIWidget::WidgetOnAnchor)
        .Override(SetRectSlot, &UIWidget::WidgetSetRect)
        .Override(ParentHasChangedSlot, &UIWidget::WidgetParentHasChanged)
        .Override(OnStartSlot, &UIWidget::WidgetOnStart)
        .Override(OnUpdateSlot, &UIWidget::WidgetOnUpdate)
        .Virtual("get_localSize", localSizeSlot, &UIWidget::WidgetLocalSize)
        .Virtual("get_drawingDimensions", drawingDimensionsSlot, &UIWidget::WidgetDrawingDimensions)
        .Virtual("get_material", getMaterialSlot, &UIWidget::WidgetGetMaterial)
        .Virtual("set_material", setMaterialSlot, &UIWidget::WidgetSetMaterial)
        .Virtual("get_mainTexture", getMainTextureSlot, &UIWidget::WidgetGetMainTexture)
        .Virtual("set_mainTexture", setMainTextureSlot, &UIWidget::WidgetSetMainTexture)
        .Virtual("get_shader", getShaderSlot, &UIWidget::WidgetGetShader)
        .Virtual("set_shader", setShaderSlot, &UIWidget::WidgetSetShader)
        .Virtual("MarkAsChanged", MarkAsChangedSlot, &UIWidget::WidgetMarkAsChanged)
        .Virtual("MigrateSettings", MigrateSettingsSlot, &UIWidget::WidgetMigrateSettings)
        .Virtual("MakePixelPerfect", MakePixelPerfectSlot, &UIWidget::UIWidgetMakePixelPerfect)
        .Virtual("get_minWidth", minWidthSlot, &UIWidget::WidgetMinSize)
        .Virtual("get_minHeight", minHeightSlot, &UIWidget::WidgetMinSize)
        .Virtual("get_border", getBorderSlot, &UIWidget::WidgetGetBorder)
        .Virtual("set_border", setBorderSlot, &UIWidget::WidgetSetBorder)
        .Virtual("OnFill", OnFillSlot, &UIWidget::WidgetOnFill)
        .Virtual("CreatePanel", CreatePanelSlot, &UIWidget::UIWidgetCreatePanel)
        .Method("SetDimensions", &UIWidget::SetDimensions)
        .Method("CalculateBounds", &UIWidget::CalculateBounds)
        .Method("CalculateBounds", &UIWidget::CalculateBoundsRelative)
        .Method("CalculateCumulativeAlpha", &UIWidget::CalculateCumulativeAlpha)
        .Method("UpdateFinalAlpha", &UIWidget::UpdateFinalAlpha)
        .Method("SetDirty", &UIWidget::SetDirty)
        .Method("RemoveFromPanel", &UIWidget::RemoveFromPanel)
        .Method("CheckLayer", &UIWidget::CheckLayer)
        .Method("ResizeCollider", &UIWidget::ResizeCollider)
        .Method("UpdateVisibility", &UIWidget::UpdateVisibility)
        .Method("UpdateTransform", &UIWidget::UpdateTransform)
        .Method("UpdateGeometry", &UIWidget::UpdateGeometry)
        .Method("WriteToBuffers", &UIWidget::WriteToBuffers)
        .Method("CompareWithinPanel", &UIWidget::CompareWithinPanel)
        .Method("CompareForDrawOrder", &UIWidget::CompareForDrawOrder)
        .Method("CompareFull", &UIWidget::CompareFull)
        .Method("OnDestroy", &UIWidget::OnDestroy)
        .Method("OnApplicationPause", &UIWidget::OnApplicationPause);
}
