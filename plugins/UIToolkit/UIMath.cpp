/*
 * Offers angle, damping, spring and pivot helpers, and registers these and the other UIMath
 * functions with the class system. Damping and springs turn the frame time into whole milliseconds
 * and work per millisecond, so the result hardly depends on the frame rate. The vector and
 * rotation springs share one blend factor, and the functions keep no state between calls.
 */
#include "plugins/UIToolkit/UIMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_math_detail
{
// Time beyond one second is cut off, which limits the spring loops to 1000 steps: 0.0166 gives 17,
// and 2.5 gives 1000.
int32_t Milliseconds(float deltaTime)
{
    return Mathf::MathfRoundToInt(std::min(deltaTime, 1.0f) * 1000.0f);
}

// The closed form of multiplying by f once a millisecond: the velocity
// factor after ms steps and the distance factor of the step (already scaled
// by 0.06). f is kept in (0, 1]: at f = 1 (no damping) the distance is the
// formula's limit ms, and a strength of 1000 or more takes the smallest
// positive f instead of a logarithm of zero or less.
void DampFactors(float strength, float deltaTime, float& total, float& distance)
{
    const int32_t ms = Milliseconds(deltaTime);
    // A negative strength also ends at 1, so it never speeds the motion up.
    const float f = std::clamp(1.0f - strength * 0.001f, std::numeric_limits<float>::min(), 1.0f);
    if (f == 1.0f)
    {
        total = 1.0f;
        distance = static_cast<float>(ms) * 0.06f;
        return;
    }
    // Strength 9 over 0.1 seconds gives f = 0.991 and ms = 100: total is about 0.405 and distance
    // about 3.95, against 6 without damping.
    total = std::pow(f, static_cast<float>(ms));
    distance = (total - 1.0f) / std::log(f) * 0.06f;
}
} // namespace ui_math_detail

// The remainder first: stepping by 360 never ends for infinities or for
// angles whose spacing exceeds 360. Turns made of no number turn by 0.
float UIMath::NormalizeAngle(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    // The remainder keeps the angle's sign and lies strictly between -360 and 360, so a single
    // correction is enough: 190 becomes -170 and -190 becomes 170. Both 180 and -180 stay as they
    // are.
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

// Turns the shorter way round by at most maxStep. From 350 to 10 the difference of -340 becomes
// 20, so a step of 5 gives 355. The result is not wrapped: a step of 30 gives 370.
float UIMath::TurnTowards(float from, float to, float maxStep)
{
    float d = NormalizeAngle(to - from);
    if (std::fabs(d) > maxStep)
        d = maxStep * (d >= 0.0f ? 1.0f : -1.0f);
    return from + d;
}

// Returns the distance to move in this frame and leaves the damped velocity in the argument, so
// the caller must keep passing the same variable.
Vector3 UIMath::DampVelocity(Vector3& velocity, float strength, float deltaTime)
{
    float total = 1.0f, distance = 0.0f;
    ui_math_detail::DampFactors(strength, deltaTime, total, distance);
    // Taken before the velocity is overwritten, since the distance factor applies to the speed at
    // the start of the frame.
    const Vector3 step{velocity.x * distance, velocity.y * distance, velocity.z * distance};
    velocity = Vector3{velocity.x * total, velocity.y * total, velocity.z * total};
    return step;
}

// The two-dimensional form, with the same factors and the same order of step before velocity.
Vector2 UIMath::DampVelocity2(Vector2& velocity, float strength, float deltaTime)
{
    float total = 1.0f, distance = 0.0f;
    ui_math_detail::DampFactors(strength, deltaTime, total, distance);
    const Vector2 step{velocity.x * distance, velocity.y * distance};
    velocity = Vector2{velocity.x * total, velocity.y * total};
    return step;
}

// The share of the way to the target covered in this time, found by closing the remaining gap by k
// once a millisecond. Strength 100 gives k = 0.1, so two milliseconds yield 0.1 and then 0.19. A
// frame that rounds to 0 ms yields 0.
float UIMath::SpringFactor(float strength, float deltaTime)
{
    const int32_t ms = ui_math_detail::Milliseconds(deltaTime);
    const float k = 0.001f * strength;
    float c = 0.0f;
    for (int32_t i = 0; i < ms; ++i)
        c = Mathf::MathfLerp(c, 1.0f, k);
    return c;
}

// Steps the value itself instead of a factor: from 0 to 50 with k = 0.1, it goes to 5 and then
// 9.5, the same 0.19 of the way that SpringFactor gives.
float UIMath::SpringTowards(float from, float to, float strength, float deltaTime)
{
    const int32_t ms = ui_math_detail::Milliseconds(deltaTime);
    const float k = 0.001f * strength;
    for (int32_t i = 0; i < ms; ++i)
        from = Mathf::MathfLerp(from, to, k);
    return from;
}

Vector2 UIMath::SpringTowards2(Vector2 from, Vector2 to, float strength, float deltaTime)
{
    // One blend by the combined factor lands where the separate steps along the line would, and
    // runs the loop once rather than for each component.
    return Vector2::Vector2Lerp(from, to, SpringFactor(strength, deltaTime));
}

Vector3 UIMath::SpringTowards3(Vector3 from, Vector3 to, float strength, float deltaTime)
{
    return Vector3::Vector3Lerp(from, to, SpringFactor(strength, deltaTime));
}

DazazEngine::Quaternion UIMath::SpringTowardsRotation(DazazEngine::Quaternion from, DazazEngine::Quaternion to,
                                                      float strength, float deltaTime)
{
    // Spherical blending takes the place of the linear one, with the same factor.
    return DazazEngine::Quaternion::QuaternionSlerp(from, to, SpringFactor(strength, deltaTime));
}

Vector2 UIMath::PivotToOffset(UIWidgetPivot pivot)
{
    // Ordered like the pivot enum, in rows from top to bottom and from left to right within each,
    // with (0, 0) at the bottom left. Reordering the enum would break this table and
    // OffsetToPivot.
    static const Vector2 kOffsets[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                       {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    const int32_t index = static_cast<int32_t>(pivot);
    // A number outside the enum gives the bottom left corner instead of reading past the table.
    return index >= 0 && index <= 8 ? kOffsets[index] : Vector2{0.0f, 0.0f};
}

// The reverse of PivotToOffset: (1, 0.5) is row 1, column 2, hence pivot 5. Only exact 0 and 1
// count as edges; anything else is the middle, so (0.3, 1) gives pivot 1.
UIWidgetPivot UIMath::OffsetToPivot(Vector2 offset)
{
    const int32_t row = offset.y == 1.0f ? 0 : offset.y == 0.0f ? 2 : 1;
    const int32_t column = offset.x == 0.0f ? 0 : offset.x == 1.0f ? 2 : 1;
    return static_cast<UIWidgetPivot>(row * 3 + column);
}

void UIMath::DefineClass(ro2ded::ClassBuilder<UIMath>& c)
{
    // Overloads share one registered name while their C++ functions have different names, so each
    // can be pointed to without a cast. Callers by name tell them apart by their parameters.
    c.Name(uitoolkit::kAssembly, "", "UIMath")
        .Method("NormalizeAngle", &UIMath::NormalizeAngle)
        .Method("TurnTowards", &UIMath::TurnTowards)
        .Method("DampVelocity", &UIMath::DampVelocity)
        .Method("DampVelocity", &UIMath::DampVelocity2)
        .Method("SpringFactor", &UIMath::SpringFactor)
        .Method("SpringTowards", &UIMath::SpringTowards)
        .Method("SpringTowards", &UIMath::SpringTowards2)
        .Method("SpringTowards", &UIMath::SpringTowards3)
        .Method("SpringTowards", &UIMath::SpringTowardsRotation)
        .Method("PivotToOffset", &UIMath::PivotToOffset)
        .Method("OffsetToPivot", &UIMath::OffsetToPivot)
        .Method("WorldWidgetBounds", &UIMath::WorldWidgetBounds)
        .Method("RelativeWidgetBounds", &UIMath::RelativeWidgetBounds)
        .Method("RelativeWidgetBounds", &UIMath::RelativeWidgetBoundsOf)
        .Method("RelativeWidgetBounds", &UIMath::RelativeWidgetBoundsInactive)
        .Method("RelativeWidgetBounds", &UIMath::RelativeWidgetBoundsIn)
        .Method("DistanceToSegment", &UIMath::DistanceToSegment)
        .Method("DistanceToQuad", &UIMath::DistanceToQuad)
        .Method("DistanceToQuad", &UIMath::DistanceToWorldQuad)
        .Method("ShiftRect", &UIMath::ShiftRect)
        .Method("ShiftRect", &UIMath::ShiftWidget)
        .Method("ResizeFromPivot", &UIMath::ResizeFromPivot)
        .Method("ResizeFromPivot", &UIMath::ResizeFromPivotMin)
        .Method("ScreenToLocal", &UIMath::ScreenToLocal)
        .Method("ScreenToParentLocal", &UIMath::ScreenToParentLocal)
        .Method("WorldToUILocal", &UIMath::WorldToUILocal)
        .Method("PlaceOver", &UIMath::PlaceOverWith)
        .Method("PlaceOver", &UIMath::PlaceOverSeen)
        .Method("PlaceOver", &UIMath::PlaceOver)
        .Method("ScaleForDpi", &UIMath::ScaleForDpi)
        .Method("AdjustEdges", &UIMath::AdjustEdges)
        .Method("AdjustEdges", &UIMath::AdjustEdgesMin)
        .Method("AdjustEdges", &UIMath::AdjustEdgesLimited)
        .Method("ConstrainRect", &UIMath::ConstrainRect)
        .Method("Lerp", &UIMath::Lerp)
        .Method("ClampIndex", &UIMath::ClampIndex)
        .Method("RepeatIndex", &UIMath::RepeatIndex)
        .Method("WrapAngle", &UIMath::WrapAngle)
        .Method("Wrap01", &UIMath::Wrap01)
        .Method("HexToDecimal", &UIMath::HexToDecimal)
        .Method("DecimalToHexChar", &UIMath::DecimalToHexChar)
        .Method("DecimalToHex8", &UIMath::DecimalToHex8)
        .Method("DecimalToHex24", &UIMath::DecimalToHex24)
        .Method("DecimalToHex32", &UIMath::DecimalToHex32)
        .Method("ColorToInt", &UIMath::ColorToInt)
        .Method("IntToColor", &UIMath::IntToColor)
        .Method("HexToColor", &UIMath::HexToColor)
        .Method("IntToBinary", &UIMath::IntToBinary)
        .Method("ConvertToTexCoords", &UIMath::ConvertToTexCoords)
        .Method("ConvertToPixels", &UIMath::ConvertToPixels)
        .Method("MakePixelPerfect", &UIMath::MakePixelPerfect)
        .Method("MakePixelPerfect", &UIMath::MakePixelPerfectTexCoords);
}
