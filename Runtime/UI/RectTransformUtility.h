#pragma once

#include "Runtime/math/Vector2f.h"

class Transform;
namespace UI
{
class Canvas;
class RectTransform;

// Pixel snapping of pixel-perfect screen-space canvases. Without snapping
// (no canvas, a world-space canvas, a zero scale factor, pixel perfect off
// or no rectangle transform on the snapping canvas) the input comes back
// unchanged.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
// The rectangle (x, y, width, height) of rect with its edge midpoints
// snapped; (0, 0, 0, 0) without a rect transform.
void PixelAdjustRect(RectTransform* rect, Canvas* canvas, float out[4]);
} // namespace UI
