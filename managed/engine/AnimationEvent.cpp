#include "managed/engine/AnimationEvent.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
AnimationEvent::AnimationEvent() : m_FunctionName(System::String::Empty()), m_StringParameter(System::String::Empty())
{
}

void AnimationEvent::DefineClass(ro2ded::ClassBuilder<AnimationEvent>& c)
{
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
        .Field("m_AnimatorClipInfo", &AnimationEvent::m_AnimatorClipInfo, ro2ded::kFieldPrivate);
}
} // namespace DazazEngine
