/*
 * Sizes for the screen's density, moves widget edges by whole pixels, and keeps a rectangle within
 * an area. The edge code is where the toolkit's resizing calls end up: it rounds the edge amounts,
 * works out how far the pivot travels, applies the size limits, and then writes position, size and
 * anchors in that order. Position and size must change together, because the position is that of
 * the pivot and not of a corner. The density and rectangle functions only compute a result.
 */
#include <algorithm>
#include <cmath>

#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_math_widgets
{
// Rounds halves upwards and saturates, since converting a float outside the int32_t range is
// undefined. The first test is negated so that NaN lands there as well and gives 0.
inline int32_t FloorHalf(float v)
{
    const float f = std::floor(v + 0.5f);
    if (!(f > -2147483648.0f))
        return std::isnan(f) ? 0 : -2147483647 - 1;
    if (!(f < 2147483648.0f))
        return 2147483647;
    return static_cast<int32_t>(f);
}
} // namespace ui_math_widgets

int32_t UIMath::ScaleForDpi(float height)
{
    float dpi = DazazEngine::Screen::get_dpi();
    // Zero stands for an unknown density; platforms 8 and 11 then count as 160 dpi and the rest as
    // 96. At 160 dpi a height of 35 scales to 21 and is raised to 22.
    if (dpi == 0.0f)
    {
        const int32_t platform = DazazEngine::Application::get_platform();
        dpi = platform == 8 || platform == 11 ? 160.0f : 96.0f;
    }
    int32_t h = Mathf::MathfRoundToInt((96.0f / dpi) * height);
    if ((h & 1) == 1)
        ++h;
    return h;
}

// The amounts are along the widget's own axes, positive to the right and up; an edge with amount 0
// stays in place unless the limits or the even sizes shift it.
void UIMath::AdjustEdgesLimited(UIWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    const Vector2 piv = ro2ded::NullCheck(w)->get_pivotOffset();
    Transform* t = w->get_cachedTransform();
    const Quaternion rot = t->TransformGetLocalRotation();
    int32_t iLeft = ui_math_widgets::FloorHalf(left);
    int32_t iBottom = ui_math_widgets::FloorHalf(bottom);
    int32_t iRight = ui_math_widgets::FloorHalf(right);
    int32_t iTop = ui_math_widgets::FloorHalf(top);
    // With a centred pivot, moving one edge moves the pivot by half as much. Rounding down to an
    // even amount, 5 to 4 or -5 to -6, keeps that half a whole pixel.
    if (piv.x == 0.5f && (iLeft == 0 || iRight == 0))
    {
        iLeft = iLeft >> 1 << 1;
        iRight = iRight >> 1 << 1;
    }
    if (piv.y == 0.5f && (iBottom == 0 || iTop == 0))
    {
        iBottom = iBottom >> 1 << 1;
        iTop = iTop >> 1 << 1;
    }
    const float fl = static_cast<float>(iLeft);
    const float fb = static_cast<float>(iBottom);
    const float fr = static_cast<float>(iRight);
    const float ft = static_cast<float>(iTop);
    const Vector3 rotatedTL = rot * Vector3{fl, ft, 0.0f};
    const Vector3 rotatedTR = rot * Vector3{fr, ft, 0.0f};
    const Vector3 rotatedBL = rot * Vector3{fl, fb, 0.0f};
    const Vector3 rotatedBR = rot * Vector3{fr, fb, 0.0f};
    const Vector3 rotatedL = rot * Vector3{fl, 0.0f, 0.0f};
    const Vector3 rotatedR = rot * Vector3{fr, 0.0f, 0.0f};
    const Vector3 rotatedT = rot * Vector3{0.0f, ft, 0.0f};
    const Vector3 rotatedB = rot * Vector3{0.0f, fb, 0.0f};
    // How far the pivot travels, turned into the parent's space. Pulling only the right edge by 10
    // moves a centred pivot by 5 and a left one not at all. The comparisons are exact, so a pivot
    // other than these nine leaves the offset at zero.
    Vector3 offset{0.0f, 0.0f, 0.0f};
    if (piv.x == 0.0f && piv.y == 1.0f)
        offset = rotatedTL;
    else if (piv.x == 1.0f && piv.y == 0.0f)
        offset = rotatedBR;
    else if (piv.x == 0.0f && piv.y == 0.0f)
        offset = rotatedBL;
    else if (piv.x == 1.0f && piv.y == 1.0f)
        offset = rotatedTR;
    else if (piv.x == 0.0f && piv.y == 0.5f)
        offset = rotatedL + (rotatedT + rotatedB) * 0.5f;
    else if (piv.x == 1.0f && piv.y == 0.5f)
        offset = rotatedR + (rotatedT + rotatedB) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 1.0f)
        offset = rotatedT + (rotatedL + rotatedR) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.0f)
        offset = rotatedB + (rotatedL + rotatedR) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.5f)
        offset = (rotatedL + rotatedR + rotatedT + rotatedB) * 0.5f;

    // The widget's own minimum wins over a smaller one from the caller.
    minWidth = std::max(minWidth, w->get_minWidth());
    minHeight = std::max(minHeight, w->get_minHeight());
    // Sizes in 64 bits: edge amounts near the int limits must not wrap.
    int64_t finalWidth = static_cast<int64_t>(w->get_width()) + iRight - iLeft;
    int64_t finalHeight = static_cast<int64_t>(w->get_height()) + iTop - iBottom;
    Vector3 constraint{0.0f, 0.0f, 0.0f};
    // The minimum is tested first, so it wins if it exceeds the maximum.
    int64_t limit = finalWidth < minWidth ? minWidth : finalWidth > maxWidth ? maxWidth : finalWidth;
    if (finalWidth != limit)
    {
        const float diff = static_cast<float>(limit - finalWidth);
        // Gives back the part of the move that the limit refused, holding the opposite edge. Width
        // 100, pivot on the left, left edge moved by 90: the width would be 10, a minimum of 30
        // makes diff 20, and the position moves by 90 - 20 = 70, so the right edge stays at 100.
        if (iLeft != 0)
            constraint.x -= Mathf::MathfLerp(diff, 0.0f, piv.x);
        else
            constraint.x += Mathf::MathfLerp(0.0f, diff, piv.x);
        finalWidth = limit;
    }
    limit = finalHeight < minHeight ? minHeight : finalHeight > maxHeight ? maxHeight : finalHeight;
    if (finalHeight != limit)
    {
        const float diff = static_cast<float>(limit - finalHeight);
        if (iBottom != 0)
            constraint.y -= Mathf::MathfLerp(diff, 0.0f, piv.y);
        else
            constraint.y += Mathf::MathfLerp(0.0f, diff, piv.y);
        finalHeight = limit;
    }
    // An even size puts both edges a whole number of pixels from a centred pivot.
    if (piv.x == 0.5f)
        finalWidth = finalWidth >> 1 << 1;
    if (piv.y == 0.5f)
        finalHeight = finalHeight >> 1 << 1;
    const int32_t fw = static_cast<int32_t>(finalWidth);
    const int32_t fh = static_cast<int32_t>(finalHeight);

    // The constraint was built along the widget's axes and still has to be rotated; the offset
    // already is.
    const Vector3 pos = t->TransformGetLocalPosition() + offset + rot * constraint;
    t->TransformSetLocalPosition(pos);
    w->SetDimensions(fw, fh);
    if (w->get_isAnchored())
    {
        Transform* parent = t->TransformGetParent();
        // From the pivot back to the left and bottom edges: position 50, pivot 0.5 and width 30
        // give edges at 35 and 65.
        const float x = pos.x - piv.x * static_cast<float>(fw);
        const float y = pos.y - piv.y * static_cast<float>(fh);
        if (Live(w->leftAnchor->target))
            w->leftAnchor->SetHorizontal(parent, x);
        if (Live(w->rightAnchor->target))
            w->rightAnchor->SetHorizontal(parent, x + static_cast<float>(fw));
        if (Live(w->bottomAnchor->target))
            w->bottomAnchor->SetVertical(parent, y);
        if (Live(w->topAnchor->target))
            w->topAnchor->SetVertical(parent, y + static_cast<float>(fh));
    }
}

// After any widening the rectangle fits, so at most one side per axis needs correcting.
Vector2 UIMath::ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    Vector2 offset{0.0f, 0.0f};
    const float contentX = maxRect.x - minRect.x;
    const float contentY = maxRect.y - minRect.y;
    const float areaX = maxArea.x - minArea.x;
    const float areaY = maxArea.y - minArea.y;
    if (contentX > areaX)
    {
        // The full excess is added on both sides, which leaves a large rectangle free to slide as
        // long as it covers the original area. For area 0 to 100 and rectangle 50 to 210, the area
        // becomes -60 to 160 and the offset -50, giving 0 to 160.
        const float diff = contentX - areaX;
        minArea.x -= diff;
        maxArea.x += diff;
    }
    if (contentY > areaY)
    {
        const float diff = contentY - areaY;
        minArea.y -= diff;
        maxArea.y += diff;
    }
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}
