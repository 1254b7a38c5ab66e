#pragma once

#include <cstdint>

#include "managed/engine/Animator.h"
#include "managed/engine/Object.h"

// A named call a clip makes at a time, as scripts see it. The engine reads and
// writes these fields by position when it fires events and hands clip events
// to scripts, so their order is fixed.
namespace DazazEngine
{
struct AnimationEvent : System::Object
{
    float m_EventTime = 0.0f;
    System::String* m_FunctionName = nullptr;
    System::String* m_StringParameter = nullptr;
    Object* m_ObjectReferenceParameter = nullptr;
    float m_FloatParameter = 0.0f;
    int32_t m_IntParameter = 0;
    int32_t m_MessageOptions = 0;
    // Who fired it: 0 none, 1 a legacy animation state, 2 an animator.
    int32_t m_FiredBy = 0;
    // The legacy state that fired it.
    TrackedReference* m_StateSender = nullptr;
    // The state and clip of the animator that fired it.
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;

    AnimationEvent();

    // "data" is the older name of the string parameter.
    System::String* get_data() const { return m_StringParameter; }
    void set_data(System::String* value) { m_StringParameter = value; }
    System::String* get_stringParameter() const { return m_StringParameter; }
    void set_stringParameter(System::String* value) { m_StringParameter = value; }
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    Object* get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(Object* value) { m_ObjectReferenceParameter = value; }
    System::String* get_functionName() const { return m_FunctionName; }
    void set_functionName(System::String* value) { m_FunctionName = value; }
    float get_time() const { return m_EventTime; }
    void set_time(float value) { m_EventTime = value; }
    int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool get_isFiredByLegacy() const { return m_FiredBy == 1; }
    bool get_isFiredByAnimator() const { return m_FiredBy == 2; }
    // The sender of the other source logs an error and is still returned.
    TrackedReference* get_animationState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();

    static void DefineClass(ro2ded::ClassBuilder<AnimationEvent>& c);
};
} // namespace DazazEngine
