/*
 * Supplies the starting values of an animation event, the getters for what fired it, and its
 * registration for scripts. The field m_FiredBy decides which sender data is meaningful: 1 goes
 * with the state sender, 2 with the animator's state and clip. The three getters compare it, log
 * an error on a mismatch and then return the field regardless, so a caller that needs certainty
 * asks get_isFiredByLegacy or get_isFiredByAnimator first.
 */
#include "managed/engine/AnimationEvent.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
AnimationEvent::AnimationEvent() : m_FunctionName(System::String::Empty()), m_StringParameter(System::String::Empty())
{
}

TrackedReference* AnimationEvent::get_animationState()
{
    using namespace ro2ded::literals;
    // A new event has m_FiredBy 0, so it logs here just as one fired by an animator (2) does, and
    // the sender returned is still the initial null.
    if (m_FiredBy != 1)
        Debug::DebugLogError("This event was fired by no legacy animation state: its animationState is not set."_s);
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    using namespace ro2ded::literals;
    // Both 0 and 1 fail this test, so an event built by a script logs too.
    if (m_FiredBy != 2)
        Debug::DebugLogError("This event was fired by no animator: its animatorStateInfo is not set."_s);
    // Returned by value, so changes to the result do not reach the event.
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    using namespace ro2ded::literals;
    // The same condition as for the state info, as both belong to the animator; reading both from
    // a wrong event logs two errors.
    if (m_FiredBy != 2)
        Debug::DebugLogError("This event was fired by no animator: its animatorClipInfo is not set."_s);
    return m_AnimatorClipInfo;
}

void AnimationEvent::DefineClass(ro2ded::ClassBuilder<AnimationEvent>& c)
{
    // The fields are registered in the order in which the struct declares them. As the engine goes
    // by position, a new field needs the same place in both lists. The data and stringParameter
    // accessors share m_StringParameter, so writing through one shows through the other.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationEvent")
        .Constructor<>()
        .Field("m_EventTime", &AnimationEvent::m_EventTime, ro2ded::kFieldPrivate)
        .Field("m_FunctionName", &AnimationEvent::m_FunctionName, ro2ded::kFieldPrivate)
        .Field("m_StringParameter", &AnimationEvent::m_StringParameter, ro2ded::kFieldPrivate)
        .Field("m_ObjectReferenceParameter", &AnimationEvent::m_ObjectReferenceParameter, ro2ded::kFieldPrivate)
        .Field("m_FloatParameter", &AnimationEvent::m_FloatParameter, ro2ded::kFieldPrivate)
        .Field("m_IntParameter", &AnimationEvent::m_IntParameter, ro2ded::kFieldPrivate)
        .Field("m_MessageOptions", &AnimationEvent::m_MessageOptions, ro2ded::kFieldPrivate)
        .Field("m_FiredBy", &AnimationEvent::m_FiredBy, ro2ded::kFieldPrivate)
        .Field("m_StateSender", &AnimationEvent::m_StateSender, ro2ded::kFieldPrivate)
        .Field("m_AnimatorStateInfo", &AnimationEvent::m_AnimatorStateInfo, ro2ded::kFieldPrivate)
        .Field("m_AnimatorClipInfo", &AnimationEvent::m_AnimatorClipInfo, ro2ded::kFieldPrivate)
        .Method("get_data", &AnimationEvent::get_data)
        .Method("set_data", &AnimationEvent::set_data)
        .Method("get_stringParameter", &AnimationEvent::get_stringParameter)
        .Method("set_stringParameter", &AnimationEvent::set_stringParameter)
        .Method("get_floatParameter", &AnimationEvent::get_floatParameter)
        .Method("set_floatParameter", &AnimationEvent::set_floatParameter)
        .Method("get_intParameter", &AnimationEvent::get_intParameter)
        .Method("set_intParameter", &AnimationEvent::set_intParameter)
        .Method("get_objectReferenceParameter", &AnimationEvent::get_objectReferenceParameter)
        .Method("set_objectReferenceParameter", &AnimationEvent::set_objectReferenceParameter)
        .Method("get_functionName", &AnimationEvent::get_functionName)
        .Method("set_functionName", &AnimationEvent::set_functionName)
        .Method("get_time", &AnimationEvent::get_time)
        .Method("set_time", &AnimationEvent::set_time)
        .Method("get_messageOptions", &AnimationEvent::get_messageOptions)
        .Method("set_messageOptions", &AnimationEvent::set_messageOptions)
        .Method("get_isFiredByLegacy", &AnimationEvent::get_isFiredByLegacy)
        .Method("get_isFiredByAnimator", &AnimationEvent::get_isFiredByAnimator)
        .Method("get_animationState", &AnimationEvent::get_animationState)
        .Method("get_animatorStateInfo", &AnimationEvent::get_animatorStateInfo)
        .Method("get_animatorClipInfo", &AnimationEvent::get_animatorClipInfo);
}
} // namespace DazazEngine
