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

    static void DefineClass(ro2ded::ClassBuilder<AnimationEvent>& c);
};
} // namespace DazazEngine
