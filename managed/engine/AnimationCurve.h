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

    // Constructor bodies, run on the value in place.
    void KeyframeConstructTimeValue(float time, float value) { *this = {time, value, 0.0f, 0.0f}; }
    void KeyframeConstruct(float time, float value, float inTangent, float outTangent)
    {
        *this = {time, value, inTangent, outTangent};
    }
    float get_time() const { return m_Time; }
    void set_time(float v) { m_Time = v; }
    float get_value() const { return m_Value; }
    void set_value(float v) { m_Value = v; }
    float get_inTangent() const { return m_InTangent; }
    void set_inTangent(float v) { m_InTangent = v; }
    float get_outTangent() const { return m_OutTangent; }
    void set_outTangent(float v) { m_OutTangent = v; }
    // No tangent mode is stored: reads 0, writes are dropped.
    int32_t get_tangentMode() const { return 0; }
    void set_tangentMode(int32_t) {}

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
    int32_t AddKeyframe(Keyframe key);
    int32_t MoveKey(int32_t index, Keyframe key);
    void RemoveKey(int32_t index);
    int32_t get_length();
    // The key at an index (the indexer).
    Keyframe get_Item(int32_t index);
    // A copy of the keys; setting replaces them all.
    System::ArrayOf<Keyframe>* get_keys();
    void set_keys(System::ArrayOf<Keyframe>* keys);
    void SmoothTangents(int32_t index, float weight);
    int32_t get_preWrapMode();
    void set_preWrapMode(int32_t value);
    int32_t get_postWrapMode();
    void set_postWrapMode(int32_t value);
    // Two keys joined by a straight line (the tangent passed on even when the
    // times are equal), or flat at both ends.
    static AnimationCurve* Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve* EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Frees the native curve when the collector finds the curve unused.
    void AnimationCurveFinalize();
    static void DefineClass(ro2ded::ClassBuilder<AnimationCurve>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Keyframe) == 16, "four float32");
