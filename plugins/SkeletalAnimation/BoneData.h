#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation
{
// How much of its parent's world transform a bone inherits.
enum class BoneTransformMode : int32_t
{
    InheritAll = 0,
    NoParentRotationOrReflection = 1,
    NoParentScale = 2,
    NoParentScaleOrReflection = 6,
    TranslationOnly = 7,
};
void DefineClass(ro2ded::ClassBuilder<BoneTransformMode>& c);

// The setup data of one bone; angles in degrees.
struct BoneData : System::Object
{
    int32_t index = 0;
    System::String* name = nullptr;
    BoneData* parent = nullptr;
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float shearX = 0.0f;
    float shearY = 0.0f;
    BoneTransformMode transformMode = BoneTransformMode::InheritAll;

    BoneData(int32_t index, System::String* name, BoneData* parent);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<BoneData>& c);
};
} // namespace SkeletalAnimation
