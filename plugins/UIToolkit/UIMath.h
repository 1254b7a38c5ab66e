#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/UIToolkit/UIWidget.h"

// The toolkit's stateless maths in single precision: turning, springs that
// advance in one-millisecond steps whatever the frame rate, and pivots.
struct UIMath : System::Object
{
    // The angle in (-180, 180].
    static float NormalizeAngle(float angle);
    static float TurnTowards(float from, float to, float maxStep);

    // The distance to move this step; the velocity decays in place.
    static DazazEngine::Vector3 DampVelocity(DazazEngine::Vector3& velocity, float strength, float deltaTime);
    static DazazEngine::Vector2 DampVelocity2(DazazEngine::Vector2& velocity, float strength, float deltaTime);
    static float SpringFactor(float strength, float deltaTime);
    static float SpringTowards(float from, float to, float strength, float deltaTime);
    static DazazEngine::Vector2 SpringTowards2(DazazEngine::Vector2 from, DazazEngine::Vector2 to, float strength,
                                               float deltaTime);
    static DazazEngine::Vector3 SpringTowards3(DazazEngine::Vector3 from, DazazEngine::Vector3 to, float strength,
                                               float deltaTime);
    static DazazEngine::Quaternion SpringTowardsRotation(DazazEngine::Quaternion from, DazazEngine::Quaternion to,
                                                         float strength, float deltaTime);

    static DazazEngine::Vector2 PivotToOffset(UIWidgetPivot pivot);
    static UIWidgetPivot OffsetToPivot(DazazEngine::Vector2 offset);

    // The box around the widgets of content (and of its children when asked)
    // in the space of relativeTo; an empty box at the origin when there are
    // none.
    static DazazEngine::Bounds RelativeWidgetBounds(DazazEngine::Transform* relativeTo, DazazEngine::Transform* content,
                                                    bool considerInactive, bool considerChildren);

    // The height for a 96-dpi reference screen, made even.
    static int32_t ScaleForDpi(float height);
    // Moves the widget's edges by whole pixels in its parent's space, keeping
    // its size within the limits and its anchors consistent.
    static void AdjustEdges(UIWidget* w, float left, float bottom, float right, float top)
    {
        AdjustEdgesLimited(w, left, bottom, right, top, 2, 2, 100000, 100000);
    }
    static void AdjustEdgesMin(UIWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                               int32_t minHeight)
    {
        AdjustEdgesLimited(w, left, bottom, right, top, minWidth, minHeight, 100000, 100000);
    }
    static void AdjustEdgesLimited(UIWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                   int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    // The offset that moves the rectangle inside the area; an area smaller
    // than the rectangle is first widened around its centre.
    static DazazEngine::Vector2 ConstrainRect(DazazEngine::Vector2 minRect, DazazEngine::Vector2 maxRect,
                                              DazazEngine::Vector2 minArea, DazazEngine::Vector2 maxArea);

    static void DefineClass(ro2ded::ClassBuilder<UIMath>& c);
};
