// The native side of "DazazEngine.RectTransform" and of the containment test
// of "DazazEngine.RectTransformUtility", over the engine rectangle transform.

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace RectTransformBindingsDetail
{
// Managed rectangle-transform calls arrive with wrapper objects, which are resolved to native ones
// before any work is done. Property accessors go through Self, which raises when there is no
// native object, while the utility calls use the null-returning lookup and carry on with null.
// Vectors and rectangles cross the boundary through pointers, for results as well as arguments.
// The containment test either casts a ray from a camera at the rectangle or, without a camera,
// compares the point with the corners in the plane. Two tables at the end register the two managed
// classes separately.
UI::RectTransform& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<UI::RectTransform>(self);
}

void GetRect(ScriptingObjectPtr self, UI::RectTransform::Rect* value)
{
    *value = Self(self).GetRect();
}

// Pastes Name into both the function made here and the native method it calls, so Pivot yields
// GetPivot and SetPivot over methods of the same names. A name works only if UI::RectTransform has
// both.
#define RECT_TRANSFORM_VECTOR(Name)                                                                                    \
    void Get##Name(ScriptingObjectPtr self, Vector2f* value)                                                           \
    {                                                                                                                  \
        *value = Self(self).Get##Name();                                                                               \
    }                                                                                                                  \
    void Set##Name(ScriptingObjectPtr self, const Vector2f* value)                                                     \
    {                                                                                                                  \
        Self(self).Set##Name(*value);                                                                                  \
    }
// Each name listed here also needs its get and set rows in kRectTransformCalls, since the macro
// registers nothing.
RECT_TRANSFORM_VECTOR(AnchorMin)
RECT_TRANSFORM_VECTOR(AnchorMax)
RECT_TRANSFORM_VECTOR(AnchoredPosition)
RECT_TRANSFORM_VECTOR(SizeDelta)
RECT_TRANSFORM_VECTOR(Pivot)
#undef RECT_TRANSFORM_VECTOR

// Distance from p to the segment a-b in the plane; a zero-length segment
// measures to its end point.
float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f edge = b - a;
    const float lengthSquared = edge.x * edge.x + edge.y * edge.y;
    Vector2f closest = b;
    // Guards the division below: when a equals b the squared length is 0 and closest stays at b.
    if (lengthSquared != 0.0f)
    {
        // Projects p onto the line as a fraction of the edge. With a (0,0), b (10,0) and p (4,3),
        // t is 40 / 100 = 0.4, closest is (4,0) and the distance is 3.
        float t = ((p.x - a.x) * edge.x + (p.y - a.y) * edge.y) / lengthSquared;
        // Keeps the closest point on the segment. For p (13,4) on the same edge t would be 1.3;
        // clamped to 1 it gives (10,0) and a distance of 5.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        closest = a + edge * t;
    }
    const Vector2f d = p - closest;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Even-odd test of the screen point against the world x and y of the four
// corners; a point on an edge has distance 0 and counts as inside.
bool QuadContainsPoint(const Vector3f (&corners)[4], const Vector2f& point)
{
    Vector2f c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = Vector2f(corners[i].x, corners[i].y);
    // Index pairs that walk the closed outline, each corner starting one edge and ending another.
    // This relies on the corners being given in order around the quad.
    const int edges[4][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
    bool inside = false;
    for (const auto& e : edges)
    {
        const Vector2f& a = c[e[0]];
        const Vector2f& b = c[e[1]];
        // Toggles for each edge crossed to the right of the point. A level edge fails the first
        // test, so the division never sees b.y equal to a.y. For the square (0,0), (0,10),
        // (10,10), (10,0) and point (4,5), only the edge at x = 10 toggles, leaving inside true.
        if ((point.y < a.y) != (point.y < b.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    if (inside)
        return true;
    // The crossing test is strict in x, so (10,5) on that square's right edge comes out as
    // outside; the distance pass then finds 0 and accepts it.
    float distance = std::numeric_limits<float>::infinity();
    for (const auto& e : edges)
        distance = std::min(distance, DistanceToSegment(point, c[e[0]], c[e[1]]));
    // Exact comparison with no tolerance: a point even slightly off the outline is not accepted
    // here.
    return distance == 0.0f;
}

bool RectangleContainsScreenPoint(ScriptingObjectPtr rectTransform, const Vector2f* screenPoint,
                                  ScriptingObjectPtr camera)
{
    // A missing rectangle answers false instead of raising, unlike the property accessors.
    UI::RectTransform* rect = GetNativeOrNull<UI::RectTransform>(rectTransform);
    if (rect == nullptr)
        return false;
    const UI::RectTransform::Rect& r = rect->GetRect();
    // The corners run around the perimeter, which both the triangle split and the edge list below
    // depend on. A rect with x -50, y -20, width 100 and height 40 gives (-50,-20), (-50,20),
    // (50,20), (50,-20).
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
                               Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f)};
    Vector3f corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = rect->TransformPoint(local[i]);
    if (Camera* cam = GetNativeOrNull<Camera>(camera))
    {
        const Ray ray = cam->ScreenPointToRay(Vector3f(screenPoint->x, screenPoint->y, 0.0f));
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // rectangle; a hit on either is enough.
        return RayTriangleIntersect(ray, corners[0], corners[1], corners[2]) ||
               RayTriangleIntersect(ray, corners[0], corners[2], corners[3]);
    }
    // Without a camera, world x and y are compared directly with the screen point, and depth is
    // ignored.
    return QuadContainsPoint(corners, *screenPoint);
}

void PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas, Vector2f* result)
{
    *result = UI::PixelAdjustPoint(*point, GetNativeOrNull<Transform>(element), GetNativeOrNull<UI::Canvas>(canvas));
}

void PixelAdjustRect(ScriptingObjectPtr rectTransform, ScriptingObjectPtr canvas, UI::RectTransform::Rect* result)
{
    // Filled by the call below in the order of the Rect members: x, y, width, height.
    float out[4];
    UI::PixelAdjustRect(GetNativeOrNull<UI::RectTransform>(rectTransform), GetNativeOrNull<UI::Canvas>(canvas), out);
    *result = UI::RectTransform::Rect{out[0], out[1], out[2], out[3]};
}

const ScriptingInternalCall kRectTransformCalls[] = {
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_get_rect", GetRect),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_get_anchorMin", GetAnchorMin),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_set_anchorMin", SetAnchorMin),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_get_anchorMax", GetAnchorMax),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_set_anchorMax", SetAnchorMax),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_get_anchoredPosition", GetAnchoredPosition),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_set_anchoredPosition", SetAnchoredPosition),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_get_sizeDelta", GetSizeDelta),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_set_sizeDelta", SetSizeDelta),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_get_pivot", GetPivot),
    CORE_BINDING("DazazEngine.RectTransform::INTERNAL_set_pivot", SetPivot),
};
const InternalCallGroup kRectTransformGroup("DazazEngine.RectTransform", kRectTransformCalls);

const ScriptingInternalCall kRectTransformUtilityCalls[] = {
    CORE_BINDING("DazazEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                 RectangleContainsScreenPoint),
    CORE_BINDING("DazazEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", PixelAdjustPoint),
    CORE_BINDING("DazazEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect", PixelAdjustRect),
};
const InternalCallGroup kRectTransformUtilityGroup("DazazEngine.RectTransformUtility", kRectTransformUtilityCalls);
} // namespace RectTransformBindingsDetail
