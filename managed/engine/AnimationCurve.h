#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// One key of a float curve: 16 bytes, as the native keyframe.
struct Keyframe
{
    float m_Time, m_Value, m_InTangent, m_OutTangent;
    static void DefineClass(ro2ded::ClassBuilder<Keyframe>& c);
};

// A managed curve owns one native curve through its first field; a new one
// starts without keys.
struct AnimationCurve : System::Object
{
    System::IntPtr m_Ptr;

    AnimationCurve();
    explicit AnimationCurve(System::ArrayOf<Keyframe>* keys);
    float Evaluate(float time);
    int32_t AddKey(float time, float value);
    int32_t get_length();
    // The key at an index (the indexer).
    Keyframe get_Item(int32_t index);
    // Frees the native curve when the collector finds the curve unused.
    void AnimationCurveFinalize();
    static void DefineClass(ro2ded::ClassBuilder<AnimationCurve>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Keyframe) == 16, "four float32");
