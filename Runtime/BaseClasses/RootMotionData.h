#pragma once

#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

// The animator's root motion of one frame, sent with "OnAnimatorMoveBuiltin";
// the first receiver that moves the object marks it applied.
struct RootMotionData
{
    Vector3f deltaPosition = Vector3f(0, 0, 0);
    // Absolute, not a delta.
    Quaternionf targetRotation = Quaternionf(0, 0, 0, 1);
    // 1: the body keeps falling as it fell; 0: the animation alone moves it.
    float gravityWeight = 0;
    bool didApply = false;
};
