/*
 * Measures widget hierarchies, finds how far the pointer is from a quad, shifts and resizes
 * widgets, and converts points between screen, world and interface space. The bounds methods fold
 * widget corners into a running minimum and maximum and build a box from that pair at the end. The
 * distance methods build on each other: a world quad is projected to a screen quad, which is
 * measured edge by edge as segments. Resizing from a pivot works out only how far the four edges
 * move and leaves the change itself to AdjustEdgesLimited. The conversions either take their
 * cameras from the caller or look them up by an object's layer. Nothing is kept between calls;
 * results are returned, written to reference arguments or applied to the objects passed in.
 */
#include <cfloat>
#include <cmath>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Bounds;
using DazazEngine::Camera;
using DazazEngine::Matrix4x4;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_math_bounds
{
inline bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// A box of zero size at the centre. The bounds methods also use it as a seed: they place it at the
// minimum corner and let Encapsulate stretch it to the maximum.
inline Bounds Empty(Vector3 centre)
{
    Bounds b{};
    b.BoundsConstruct(centre, Vector3{0.0f, 0.0f, 0.0f});
    return b;
}

// Widens the running box to take in v. The pair must start inverted, minimum at FLT_MAX and
// maximum at -FLT_MAX, so that the first point replaces both.
inline void Fold(Vector3 v, Vector3& vMin, Vector3& vMax)
{
    vMin = Vector3{std::min(v.x, vMin.x), std::min(v.y, vMin.y), std::min(v.z, vMin.z)};
    vMax = Vector3{std::max(v.x, vMax.x), std::max(v.y, vMax.y), std::max(v.z, vMax.z)};
}

inline Vector2 Sub(Vector2 a, Vector2 b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}

inline float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Logs that no camera draws the layer.
inline void WarnNoCamera(int32_t layer)
{
    GameLog::LogWarning(
        System::String::New((std::string(uitoolkit::kNoCameraForLayerText) + std::to_string(layer)).c_str()));
}
} // namespace ui_math_bounds

// Works on corners that are already in world space, so unlike RelativeWidgetBounds it needs no
// matrix and no walk of its own. A dead transform gives an empty box at the origin, one without
// widgets an empty box at its own position.
Bounds UIMath::WorldWidgetBounds(Transform* t)
{
    if (!ui_math_bounds::Alive(t))
        return ui_math_bounds::Empty(Vector3{0.0f, 0.0f, 0.0f});
    System::ArrayOf<DazazEngine::Component*>* widgets =
        t->ComponentGetComponentsInChildren(System::Type::Of<UIWidget>(), false);
    if (widgets == nullptr || widgets->get_Length() == 0)
        return ui_math_bounds::Empty(t->TransformGetPosition());
    Vector3 vMin{FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 vMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (DazazEngine::Component* c : *widgets)
    {
        UIWidget* w = ro2ded::Cast<UIWidget>(c);
        if (!w->get_enabled())
            continue;
        System::ArrayOf<Vector3>* corners = w->get_worldCorners();
        for (int32_t i = 0; i < 4; ++i)
            ui_math_bounds::Fold(corners->Data()[i], vMin, vMax);
    }
    Bounds b = ui_math_bounds::Empty(vMin);
    b.Encapsulate(vMax);
    return b;
}

Bounds UIMath::RelativeWidgetBounds(Transform* relativeTo, Transform* content, bool considerInactive,
                                    bool considerChildren)
{
    if (!ui_math_bounds::Alive(content) || !ui_math_bounds::Alive(relativeTo))
        return ui_math_bounds::Empty(Vector3{0.0f, 0.0f, 0.0f});
    // Read once and passed down by reference, so that every corner in the walk is measured in the
    // same space.
    const Matrix4x4 toLocal = relativeTo->TransformGetWorldToLocalMatrix();
    Vector3 vMin{FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 vMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool isSet = false;
    AccumulateBounds(content, considerInactive, true, toLocal, vMin, vMax, isSet, considerChildren);
    // Without a measured corner the pair is still inverted and must not be turned into a box.
    if (!isSet)
        return ui_math_bounds::Empty(Vector3{0.0f, 0.0f, 0.0f});
    Bounds b = ui_math_bounds::Empty(vMin);
    b.Encapsulate(vMax);
    return b;
}

// Depth-first walk that adds a node's corners to vMin and vMax and sets isSet once something was
// measured. An early return drops the whole subtree below the node, not just the node itself. The
// name and activity tests apply to the root as well.
void UIMath::AccumulateBounds(Transform* node, bool considerInactive, bool isRoot, const Matrix4x4& toLocal,
                              Vector3& vMin, Vector3& vMax, bool& isSet, bool considerChildren)
{
    if (!ui_math_bounds::Alive(node))
        return;
    System::String* name = node->get_name();
    if (name != nullptr && ro2ded::ToUtf8(name) == uitoolkit::kBoundsExcludedName)
        return;
    if (!considerInactive && !UITools::GetActive(node->get_gameObject()))
        return;
    // The root's own panel is passed over, so measuring from a clipping panel gives the extent of
    // its content and not of its clipping area.
    if (!isRoot)
    {
        UIPanel* p = node->GetComponent<UIPanel>();
        if (ui_math_bounds::Alive(p))
        {
            if (!p->get_enabled())
                return;
            // Content may reach beyond a clipping panel, so the panel's corners are counted and
            // its children are not visited.
            if (p->get_clipping() != UIPanelClipping::None)
            {
                System::ArrayOf<Vector3>* corners = p->get_worldCorners();
                for (int32_t i = 0; i < 4; ++i)
                    ui_math_bounds::Fold(toLocal.Matrix4x4MultiplyPoint3x4(corners->Data()[i]), vMin, vMax);
                isSet = true;
                return;
            }
        }
    }
    UIWidget* w = node->GetComponent<UIWidget>();
    if (ui_math_bounds::Alive(w) && w->get_enabled())
    {
        System::ArrayOf<Vector3>* corners = w->get_worldCorners();
        for (int32_t i = 0; i < 4; ++i)
            ui_math_bounds::Fold(toLocal.Matrix4x4MultiplyPoint3x4(corners->Data()[i]), vMin, vMax);
        isSet = true;
        // Reached only when the node has an enabled widget. A root without one is searched further
        // down even if considerChildren is false.
        if (!considerChildren)
            return;
    }
    // The flag goes down as true, so considerChildren limits the root alone.
    for (int32_t i = 0, count = node->get_childCount(); i < count; ++i)
        AccumulateBounds(node->GetChild(i), considerInactive, false, toLocal, vMin, vMax, isSet, true);
}

// Projects the point onto the line through a and b, with t running from 0 at a to 1 at b. For a =
// (0, 0) and b = (10, 0), the point (3, 4) gives t = 30 / 100 = 0.3, nearest point (3, 0) and
// distance 4. The point (13, 4) gives t = 1.3 and is measured to b, at distance 5.
float UIMath::DistanceToSegment(Vector2 point, Vector2 a, Vector2 b)
{
    const Vector2 ab = ui_math_bounds::Sub(b, a);
    const float l2 = ab.x * ab.x + ab.y * ab.y;
    const Vector2 ap = ui_math_bounds::Sub(point, a);
    // Both ends coincide: the division below would be by zero, and the distance to a is the
    // answer.
    if (l2 == 0.0f)
        return ui_math_bounds::Length(ap);
    const float t = (ap.x * ab.x + ap.y * ab.y) / l2;
    if (t < 0.0f)
        return ui_math_bounds::Length(ap);
    if (t > 1.0f)
        return ui_math_bounds::Length(ui_math_bounds::Sub(point, b));
    return ui_math_bounds::Length(ui_math_bounds::Sub(point, Vector2{a.x + t * ab.x, a.y + t * ab.y}));
}

// Zero inside the quad, otherwise the distance to the nearest edge. The corners must be in order
// around the quad, since neighbours in the array are taken as edges.
float UIMath::DistanceToQuad(System::ArrayOf<Vector2>* screenPoints, Vector2 mouse)
{
    ro2ded::NullCheck(screenPoints);
    if (screenPoints->get_Length() < 4)
        ro2ded::RaiseIndexOutOfRangeException();
    const Vector2* p = screenPoints->Data();
    bool inside = false;
    // Even-odd test: each edge crossed by a horizontal line from the pointer towards larger x
    // flips inside. The first pass pairs corner 0 with itself and flips nothing; the other four
    // cover the edges 0-1, 1-2, 2-3 and 3-0.
    for (int32_t i = 0, j = 4; i < 5; j = i++)
    {
        const Vector2 a = p[i % 4];
        const Vector2 b = p[j % 4];
        // The first condition holds only if the ends lie on different sides of the pointer's
        // height, so b.y - a.y is not zero in the division.
        if ((a.y > mouse.y) != (b.y > mouse.y) && mouse.x < (b.x - a.x) * (mouse.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    // A negative value means that no edge has been measured yet, as a distance is never below
    // zero.
    float result = -1.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float d = DistanceToSegment(mouse, p[i], p[(i + 1) % 4]);
        if (d < result || result < 0.0f)
            result = d;
    }
    return result;
}

float UIMath::DistanceToWorldQuad(System::ArrayOf<Vector3>* worldPoints, Vector2 mouse, Camera* cam)
{
    ro2ded::NullCheck(worldPoints);
    if (worldPoints->get_Length() < 4)
        ro2ded::RaiseIndexOutOfRangeException();
    System::ArrayOf<Vector2>* screen = System::ArrayOf<Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 s = ro2ded::NullCheck(cam)->CameraWorldToScreenPoint(worldPoints->Data()[i]);
        screen->Data()[i] = Vector2{s.x, s.y};
    }
    return DistanceToQuad(screen, mouse);
}

// Rounds the shift to whole pixels, halves upwards: 2.5 becomes 3 and -2.5 becomes -2. Position
// and anchor offsets take the same whole amounts, so they stay in step.
void UIMath::ShiftRect(UIAnchoredRect* rect, float x, float y)
{
    // Saturated: a float beyond int32 (or no number) has no plain conversion.
    const int32_t ix = SaturateToInt32(std::floor(x + 0.5f));
    const int32_t iy = SaturateToInt32(std::floor(y + 0.5f));
    Transform* t = ro2ded::NullCheck(rect)->get_cachedTransform();
    t->TransformSetLocalPosition(t->TransformGetLocalPosition() +
                                 Vector3{static_cast<float>(ix), static_cast<float>(iy), 0.0f});
    int32_t anchored = 0;
    UIAnchoredRectSideAnchor* horizontal[] = {rect->leftAnchor, rect->rightAnchor};
    UIAnchoredRectSideAnchor* vertical[] = {rect->bottomAnchor, rect->topAnchor};
    for (UIAnchoredRectSideAnchor* a : horizontal)
    {
        if (a->target != nullptr)
        {
            // Added as unsigned because signed overflow is undefined in C++; the sum wraps
            // instead.
            a->absolute = static_cast<int32_t>(static_cast<uint32_t>(a->absolute) + static_cast<uint32_t>(ix));
            ++anchored;
        }
    }
    for (UIAnchoredRectSideAnchor* a : vertical)
    {
        if (a->target != nullptr)
        {
            a->absolute = static_cast<int32_t>(static_cast<uint32_t>(a->absolute) + static_cast<uint32_t>(iy));
            ++anchored;
        }
    }
    // Runs once, after all the offsets have changed, so that no half-shifted set of anchors is
    // applied.
    if (anchored != 0)
        rect->UpdateAnchors();
}

// For the Center pivot x and y are the wanted size; for the others they are how far the handle was
// dragged, in the space of the widget's parent.
void UIMath::ResizeFromPivot(UIWidget* w, UIWidgetPivot pivot, float x, float y, int32_t minWidth, int32_t minHeight,
                             int32_t maxWidth, int32_t maxHeight)
{
    ro2ded::NullCheck(w);
    if (pivot == UIWidgetPivot::Center)
    {
        const int32_t diffX = DazazEngine::Mathf::MathfRoundToInt(x - static_cast<float>(w->get_width()));
        const int32_t diffY = DazazEngine::Mathf::MathfRoundToInt(y - static_cast<float>(w->get_height()));
        // Clearing the lowest bit turns a difference of 0 or 1 into 0, too little to give each
        // side a whole pixel.
        if ((diffX >> 1 << 1) == 0 && (diffY >> 1 << 1) == 0)
            return;
        // Half of the difference goes to each side, rounded down. From width 100 to a wanted 105,
        // diffX is 5 and hx is 2, so the edges move by -2 and 2 and the width becomes 104, before
        // limits.
        const int32_t hx = diffX >> 1;
        const int32_t hy = diffY >> 1;
        AdjustEdgesLimited(w, static_cast<float>(-hx), static_cast<float>(-hy), static_cast<float>(hx),
                           static_cast<float>(hy), minWidth, minHeight, maxWidth, maxHeight);
        return;
    }
    // Undoes the widget's rotation, so that the drag is split along its own sides.
    // AdjustEdgesLimited turns the result back.
    const Vector3 d =
        DazazEngine::Quaternion::QuaternionInverse(w->get_cachedTransform()->TransformGetLocalRotation()) *
        Vector3{x, y, 0.0f};
    // Edges that the handle does not touch stay at zero and so do not move.
    float l = 0.0f, b = 0.0f, r = 0.0f, t = 0.0f;
    switch (pivot)
    {
    case UIWidgetPivot::TopLeft:
        l = d.x;
        t = d.y;
        break;
    case UIWidgetPivot::Top:
        t = d.y;
        break;
    case UIWidgetPivot::TopRight:
        r = d.x;
        t = d.y;
        break;
    case UIWidgetPivot::Left:
        l = d.x;
        break;
    case UIWidgetPivot::Right:
        r = d.x;
        break;
    case UIWidgetPivot::BottomLeft:
        l = d.x;
        b = d.y;
        break;
    case UIWidgetPivot::Bottom:
        b = d.y;
        break;
    case UIWidgetPivot::BottomRight:
        b = d.y;
        r = d.x;
        break;
    default:
        return;
    }
    AdjustEdgesLimited(w, l, b, r, t, minWidth, minHeight, maxWidth, maxHeight);
}

Vector2 UIMath::ScreenToLocal(Vector2 pos, Transform* relativeTo)
{
    const int32_t layer = ro2ded::NullCheck(relativeTo)->get_gameObject()->get_layer();
    Camera* cam = UITools::CameraForLayer(layer);
    if (!ui_math_bounds::Alive(cam))
    {
        // Without a camera there is nothing to convert with: the caller gets the screen position
        // back unchanged.
        ui_math_bounds::WarnNoCamera(layer);
        return pos;
    }
    const Vector3 w = cam->CameraScreenToWorldPoint(Vector3{pos.x, pos.y, 0.0f});
    const Vector3 l = relativeTo->TransformInverseTransformPoint(w);
    return Vector2{l.x, l.y};
}

Vector2 UIMath::ScreenToParentLocal(Vector2 pos, Transform* relativeTo)
{
    // The layer comes from the transform passed in, so it must be read before relativeTo is
    // replaced by the parent.
    const int32_t layer = ro2ded::NullCheck(relativeTo)->get_gameObject()->get_layer();
    Transform* parent = relativeTo->TransformGetParent();
    if (ui_math_bounds::Alive(parent))
        relativeTo = parent;
    Camera* cam = UITools::CameraForLayer(layer);
    if (!ui_math_bounds::Alive(cam))
    {
        ui_math_bounds::WarnNoCamera(layer);
        return pos;
    }
    Vector3 w = cam->CameraScreenToWorldPoint(Vector3{pos.x, pos.y, 0.0f});
    if (ui_math_bounds::Alive(relativeTo))
        w = relativeTo->TransformInverseTransformPoint(w);
    return Vector2{w.x, w.y};
}

// Goes through viewport coordinates, which do not depend on either camera's position or
// projection. The result is in the space of relativeTo's parent, fit for use as its local
// position; without a parent it stays in world space.
Vector3 UIMath::WorldToUILocal(Vector3 pos, Camera* worldCam, Camera* uiCam, Transform* relativeTo)
{
    const Vector3 v = ro2ded::NullCheck(worldCam)->CameraWorldToViewportPoint(pos);
    const Vector3 q = ro2ded::NullCheck(uiCam)->CameraViewportToWorldPoint(v);
    if (!ui_math_bounds::Alive(relativeTo))
        return q;
    Transform* parent = relativeTo->TransformGetParent();
    return ui_math_bounds::Alive(parent) ? parent->TransformInverseTransformPoint(q) : q;
}

void UIMath::PlaceOverWith(Transform* t, Vector3 worldPos, Camera* worldCam, Camera* uiCam)
{
    const Vector3 v = ro2ded::NullCheck(worldCam)->CameraWorldToViewportPoint(worldPos);
    Vector3 q = ro2ded::NullCheck(uiCam)->CameraViewportToWorldPoint(v);
    Transform* parent = ro2ded::NullCheck(t)->TransformGetParent();
    if (ui_math_bounds::Alive(parent))
        q = parent->TransformInverseTransformPoint(q);
    t->TransformSetLocalPosition(q);
}

// Takes the interface camera from the layer of t. If there is none, t stays where it is and
// nothing is logged.
void UIMath::PlaceOverSeen(Transform* t, Vector3 worldPos, Camera* worldCam)
{
    Camera* uiCam = UITools::CameraForLayer(ro2ded::NullCheck(t)->get_gameObject()->get_layer());
    if (ui_math_bounds::Alive(uiCam))
        PlaceOverWith(t, worldPos, worldCam, uiCam);
}

void UIMath::PlaceOver(Transform* t, Transform* target)
{
    Camera* uiCam = UITools::CameraForLayer(ro2ded::NullCheck(t)->get_gameObject()->get_layer());
    Camera* worldCam = UITools::CameraForLayer(ro2ded::NullCheck(target)->get_gameObject()->get_layer());
    // PlaceOverWith null-checks its cameras, so both are tested first and a missing one leaves t
    // unmoved.
    if (ui_math_bounds::Alive(uiCam) && ui_math_bounds::Alive(worldCam))
        PlaceOverWith(t, target->TransformGetPosition(), worldCam, uiCam);
}
