/*
 * Classifies a scale into flag bits: near-equal components give no-scale or uniform, and an odd
 * number of negative components always gives non-uniform plus the odd-negative bit.
 */
#include "Runtime/BaseClasses/transform/TransformType.h"

#include <cmath>

#include "Runtime/math/Vector3f.h"

UInt32 ComputeTransformType(const Vector3f& scale)
{
    const float kEpsilon = 1e-4f;
    // The product of the signs: a zero component makes it zero, not negative.
    auto sign = [](float v) { return (v > 0.0f) - (v < 0.0f); };
    const bool odd = sign(scale.x) * sign(scale.y) * sign(scale.z) < 0;
    const bool uniform = std::fabs(scale.x - scale.y) <= kEpsilon && std::fabs(scale.y - scale.z) <= kEpsilon &&
                         std::fabs(scale.z - scale.x) <= kEpsilon;
    // (-1, -1, -1) is uniform but odd, so it skips this branch and returns 2 | 4 = 6.
    if (uniform && !odd)
    {
        const bool unit = !(std::fabs(scale.x - 1.0f) > kEpsilon && std::fabs(scale.y - 1.0f) > kEpsilon &&
                            std::fabs(scale.z - 1.0f) > kEpsilon);
        return unit ? kNoScaleTransform : kUniformScaleTransform;
    }
    return odd ? (kNonUniformScaleTransform | kOddNegativeScaleTransform) : kNonUniformScaleTransform;
}
