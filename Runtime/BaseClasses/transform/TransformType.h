#pragma once

#include "Runtime/core/Types.h"

class Vector3f;

// Scale-type flags of a node. 0 means the scale is (1, 1, 1).
enum TransformType : UInt32
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4
};

// The local type of a node from its scale (x, y, z only).
UInt32 ComputeTransformType(const Vector3f& scale);

// Folds a parent's local type into a child's accumulated type: bits 1 and 2
// are OR-ed, bit 4 keeps the parity of the odd negative scales.
inline UInt32 CombineTransformType(UInt32 childType, UInt32 parentType)
{
    return ((childType | parentType) & ~UInt32(kOddNegativeScaleTransform)) |
           ((childType ^ parentType) & UInt32(kOddNegativeScaleTransform));
}

// The last step of a world type: a non-uniform scale makes the uniform bit moot.
inline UInt32 FinishWorldTransformType(UInt32 type)
{
    if (type & kNonUniformScaleTransform)
        type &= ~UInt32(kUniformScaleTransform);
    return type;
}
