#include "managed/engine/AnimationCurve.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
void Keyframe::DefineClass(ro2ded::ClassBuilder<Keyframe>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Keyframe")
        .Field("m_Time", &Keyframe::m_Time, ro2ded::kFieldPrivate)
        .Field("m_Value", &Keyframe::m_Value, ro2ded::kFieldPrivate)
        .Field("m_InTangent", &Keyframe::m_InTangent, ro2ded::kFieldPrivate)
        .Field("m_OutTangent", &Keyframe::m_OutTangent, ro2ded::kFieldPrivate);
}

namespace AnimationCurveCalls
{
ro2ded::InternalCall<void(AnimationCurve*, System::Array*)>
    init("DazazEngine.AnimationCurve::Init(DazazEngine.Keyframe[])");
} // namespace AnimationCurveCalls

AnimationCurve::AnimationCurve()
{
    AnimationCurveCalls::init(this, nullptr);
}

void AnimationCurve::DefineClass(ro2ded::ClassBuilder<AnimationCurve>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationCurve")
        .Field("m_Ptr", &AnimationCurve::m_Ptr, ro2ded::kFieldPrivate);
}
} // namespace DazazEngine
