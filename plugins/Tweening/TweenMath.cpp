/*
 * Computes the 2D vector and angle helpers, which work in degrees, and registers them and
 * ColorPair's two fields with the runtime's class builder.
 */
#include "plugins/Tweening/TweenMath.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

Vector3 TweenMath::VectorFromAngle(float degrees, float magnitude)
{
    const float r = degrees * 0.017453292f;
    return Vector3{magnitude * std::cos(r), magnitude * std::sin(r), 0.0f};
}

float TweenMath::Angle2D(Vector3 from, Vector3 to)
{
    const Vector3 d = to - from;
    float a = Vector2::Vector2Angle(Vector2{1.0f, 0.0f}, Vector2{d.x, d.y});
    // The measured angle carries no sign, so the cross product tells up from down: straight up
    // turns 90 into 270 and returns -270, while straight down returns -90.
    if (Vector3::Vector3Cross(Vector3{1.0f, 0.0f, 0.0f}, d).z > 0.0f)
        a = 360.0f - a;
    return -a;
}

void TweenMath::DefineClass(ro2ded::ClassBuilder<TweenMath>& c)
{
    c.Name(kAssembly, kNamespace, "TweenMath")
        .Method("VectorFromAngle", &TweenMath::VectorFromAngle)
        .Method("Angle2D", &TweenMath::Angle2D);
}

void ColorPair::DefineClass(ro2ded::ClassBuilder<ColorPair>& c)
{
    c.Name(kAssembly, kNamespace, "ColorPair").Field("first", &ColorPair::first).Field("second", &ColorPair::second);
}
} // namespace Tweening
