#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Camera.h"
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

    // Bounds of widget hierarchies: in world space, or in the space of
    // relativeTo (a clipping panel below content stands for everything
    // under it); an empty box at the origin when there is nothing to measure.
    static DazazEngine::Bounds WorldWidgetBounds(DazazEngine::Transform* t);
    static DazazEngine::Bounds RelativeWidgetBounds(DazazEngine::Transform* relativeTo, DazazEngine::Transform* content,
                                                    bool considerInactive, bool considerChildren);
    static DazazEngine::Bounds RelativeWidgetBoundsOf(DazazEngine::Transform* t)
    {
        return RelativeWidgetBounds(t, t, false, true);
    }
    static DazazEngine::Bounds RelativeWidgetBoundsInactive(DazazEngine::Transform* t, bool considerInactive)
    {
        return RelativeWidgetBounds(t, t, considerInactive, true);
    }
    static DazazEngine::Bounds RelativeWidgetBoundsIn(DazazEngine::Transform* relativeTo,
                                                      DazazEngine::Transform* content)
    {
        return RelativeWidgetBounds(relativeTo, content, false, true);
    }
    static void AccumulateBounds(DazazEngine::Transform* node, bool considerInactive, bool isRoot,
                                 const DazazEngine::Matrix4x4& toLocal, DazazEngine::Vector3& vMin,
                                 DazazEngine::Vector3& vMax, bool& isSet, bool considerChildren);

    // Where the ray meets the plane through point with the normal, in front
    // of the ray's origin; false when it runs along the plane or away.
    static bool RayHitsPlane(DazazEngine::Ray ray, DazazEngine::Vector3 point, DazazEngine::Vector3 normal,
                             DazazEngine::Vector3& hit);

    // Pointer distances.
    static float DistanceToSegment(DazazEngine::Vector2 point, DazazEngine::Vector2 a, DazazEngine::Vector2 b);
    static float DistanceToQuad(System::ArrayOf<DazazEngine::Vector2>* screenPoints, DazazEngine::Vector2 mouse);
    static float DistanceToWorldQuad(System::ArrayOf<DazazEngine::Vector3>* worldPoints, DazazEngine::Vector2 mouse,
                                     DazazEngine::Camera* cam);

    // Widget editing in whole pixels.
    static void ShiftRect(UIAnchoredRect* rect, float x, float y);
    static void ShiftWidget(UIWidget* w, float x, float y) { ShiftRect(w, x, y); }
    static void ResizeFromPivot(UIWidget* w, UIWidgetPivot pivot, float x, float y, int32_t minWidth, int32_t minHeight,
                                int32_t maxWidth, int32_t maxHeight);
    static void ResizeFromPivotMin(UIWidget* w, UIWidgetPivot pivot, float x, float y, int32_t minWidth,
                                   int32_t minHeight)
    {
        ResizeFromPivot(w, pivot, x, y, minWidth, minHeight, 100000, 100000);
    }

    // Screen, world and interface conversions.
    static DazazEngine::Vector2 ScreenToLocal(DazazEngine::Vector2 pos, DazazEngine::Transform* relativeTo);
    static DazazEngine::Vector2 ScreenToParentLocal(DazazEngine::Vector2 pos, DazazEngine::Transform* relativeTo);
    static DazazEngine::Vector3 WorldToUILocal(DazazEngine::Vector3 pos, DazazEngine::Camera* worldCam,
                                               DazazEngine::Camera* uiCam, DazazEngine::Transform* relativeTo);
    static void PlaceOverWith(DazazEngine::Transform* t, DazazEngine::Vector3 worldPos, DazazEngine::Camera* worldCam,
                              DazazEngine::Camera* uiCam);
    static void PlaceOverSeen(DazazEngine::Transform* t, DazazEngine::Vector3 worldPos, DazazEngine::Camera* worldCam);
    static void PlaceOver(DazazEngine::Transform* t, DazazEngine::Transform* target);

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

    // Index, angle and hexadecimal helpers.
    static float Lerp(float from, float to, float factor);
    static int32_t ClampIndex(int32_t value, int32_t count);
    static int32_t RepeatIndex(int32_t value, int32_t count);
    // Into [-180, 180]; a non-finite angle gives NaN.
    static float WrapAngle(float degrees);
    static float Wrap01(float x);
    static int32_t HexToDecimal(char16_t ch);
    static char16_t DecimalToHexChar(int32_t n);
    static System::String* DecimalToHex8(int32_t n);
    static System::String* DecimalToHex24(int32_t n);
    static System::String* DecimalToHex32(int32_t n);

    // Colours packed as RGBA bytes, R in the top byte.
    static int32_t ColorToInt(DazazEngine::Color c);
    static DazazEngine::Color IntToColor(int32_t value);
    static DazazEngine::Color HexToColor(int32_t value) { return IntToColor(value); }
    // Separates the bytes of the binary text.
    static constexpr const char* kBinarySeparator = " ";
    static System::String* IntToBinary(int32_t value, int32_t bits);

    // Pixel and texture-coordinate rectangles (texture coordinates have y up).
    static DazazEngine::Rect ConvertToTexCoords(DazazEngine::Rect pixels, int32_t width, int32_t height);
    static DazazEngine::Rect ConvertToPixels(DazazEngine::Rect uv, int32_t width, int32_t height, bool round);
    static DazazEngine::Rect MakePixelPerfect(DazazEngine::Rect r);
    static DazazEngine::Rect MakePixelPerfectTexCoords(DazazEngine::Rect uv, int32_t width, int32_t height);

    static void DefineClass(ro2ded::ClassBuilder<UIMath>& c);
};
