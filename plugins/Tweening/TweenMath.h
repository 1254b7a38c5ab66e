#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace Tweening
{
// Vector helpers of the shake generator and the path plug-in.
struct TweenMath : System::Object
{
    // (magnitude cos r, magnitude sin r, 0) for r = degrees in radians.
    static DazazEngine::Vector3 VectorFromAngle(float degrees, float magnitude);
    // The signed 2D angle of to - from against +x, negated (clockwise positive).
    static float Angle2D(DazazEngine::Vector3 from, DazazEngine::Vector3 to);

    static void DefineClass(ro2ded::ClassBuilder<TweenMath>& c);
};
} // namespace Tweening
