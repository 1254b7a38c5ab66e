/*
 * Rounds points given in an element's own space to whole pixels of a canvas. PrepareSnapping picks
 * the canvas and fills a Snapping; SnapPoint then goes to that canvas's space, rounds x and y
 * there and comes back. Both public functions hold the unsnapped input ready and replace it only
 * when PrepareSnapping returns true, because after a false return the Snapping may be only partly
 * filled.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/math/Matrix4x4f.h"

namespace RectTransformUtilityDetail
{
// A divisor this small maps the point to the origin.
Vector3f TransformWithDivide(const Matrix4x4f& m, const Vector3f& v)
{
    const Vector3f p = m.MultiplyPoint3(v);
    // For an affine matrix, whose bottom row is 0 0 0 1, w is 1 and the division below changes
    // nothing.
    const float w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return p / w;
}

// What snapping needs: the element's space to the snapping canvas's and
// back, the canvas rectangle's corner and the root scale factor.
struct Snapping
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float originX, originY;
    float scale;
};

bool PrepareSnapping(Transform& element, UI::Canvas* canvas, Snapping& out)
{
    if (canvas == nullptr || canvas->GetEffectiveRenderMode() == UI::kRenderModeWorldSpace)
        return false;
    out.scale = canvas->GetScaleFactor();
    // SnapPoint divides by the scale, so zero has to be turned away here.
    if (out.scale == 0 || !canvas->GetPixelPerfect())
        return false;
    // The outermost canvas of the unbroken pixel-perfect chain snaps.
    UI::Canvas* snapping = canvas;
    // The walk stops at the first parent without pixel perfect, even if canvases further up have
    // it on.
    while (snapping->GetParentCanvas() != nullptr && snapping->GetParentCanvas()->GetPixelPerfect())
        snapping = snapping->GetParentCanvas();
    GameObject* go = snapping->GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr || !transform->Is<UI::RectTransform>())
        return false;
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(transform);
    out.toCanvas = rect->GetWorldToLocalMatrix() * element.GetLocalToWorldMatrix();
    // An element scaled to zero on one axis has no inverse, so a rounded point could not be
    // brought back.
    if (!Matrix4x4f::Invert(out.toCanvas, out.fromCanvas))
        return false;
    const UI::RectTransform::Rect& r = rect->GetRect();
    out.originX = r.x;
    out.originY = r.y;
    return true;
}

Vector3f SnapPoint(const Snapping& s, const Vector3f& point)
{
    Vector3f p = TransformWithDivide(s.toCanvas, point);
    // Adding 0.5 before floor rounds to the nearest pixel. With origin -50, scale 2 and x -39.7,
    // the offset 10.3 becomes 20.6, then 21, then 10.5, which gives -39.5.
    p.x = s.originX + std::floor(s.scale * (p.x - s.originX) + 0.5f) / s.scale;
    p.y = s.originY + std::floor(s.scale * (p.y - s.originY) + 0.5f) / s.scale;
    return TransformWithDivide(s.fromCanvas, p);
}
} // namespace RectTransformUtilityDetail

namespace UI
{
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    using namespace RectTransformUtilityDetail;
    Snapping snapping;
    if (element == nullptr || !PrepareSnapping(*element, canvas, snapping))
        return point;
    const Vector3f snapped = SnapPoint(snapping, Vector3f(point.x, point.y, 0));
    return Vector2f(snapped.x, snapped.y);
}

void PixelAdjustRect(RectTransform* rect, Canvas* canvas, float out[4])
{
    using namespace RectTransformUtilityDetail;
    if (rect == nullptr)
    {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const RectTransform::Rect r = rect->GetRect();
    out[0] = r.x, out[1] = r.y, out[2] = r.width, out[3] = r.height;
    Snapping snapping;
    if (!PrepareSnapping(*rect, canvas, snapping))
        return;
    // Each midpoint supplies one coordinate below, and the size is the distance between snapped
    // edges, so width and height can change too.
    const Vector3f left = SnapPoint(snapping, Vector3f(r.x, r.y + r.height * 0.5f, 0));
    const Vector3f bottom = SnapPoint(snapping, Vector3f(r.x + r.width * 0.5f, r.y, 0));
    const Vector3f right = SnapPoint(snapping, Vector3f(r.x + r.width, r.y + r.height * 0.5f, 0));
    const Vector3f top = SnapPoint(snapping, Vector3f(r.x + r.width * 0.5f, r.y + r.height, 0));
    out[0] = left.x;
    out[1] = bottom.y;
    out[2] = right.x - left.x;
    out[3] = top.y - bottom.y;
}
} // namespace UI
