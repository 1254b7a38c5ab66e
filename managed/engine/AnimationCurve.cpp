#include "managed/engine/AnimationCurve.h"

#include <exception>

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
        .Field("m_OutTangent", &Keyframe::m_OutTangent, ro2ded::kFieldPrivate)
        .ConstructorBody(&Keyframe::KeyframeConstructTimeValue)
        .ConstructorBody(&Keyframe::KeyframeConstruct)
        .Method("get_time", &Keyframe::get_time)
        .Method("set_time", &Keyframe::set_time)
        .Method("get_value", &Keyframe::get_value)
        .Method("set_value", &Keyframe::set_value)
        .Method("get_inTangent", &Keyframe::get_inTangent)
        .Method("set_inTangent", &Keyframe::set_inTangent)
        .Method("get_outTangent", &Keyframe::get_outTangent)
        .Method("set_outTangent", &Keyframe::set_outTangent)
        .Method("get_tangentMode", &Keyframe::get_tangentMode)
        .Method("set_tangentMode", &Keyframe::set_tangentMode);
}

namespace AnimationCurveCalls
{
ro2ded::InternalCall<void(AnimationCurve*, System::Array*)>
    init("DazazEngine.AnimationCurve::Init(DazazEngine.Keyframe[])");
ro2ded::InternalCall<void(AnimationCurve*)> cleanup("DazazEngine.AnimationCurve::Cleanup()");
ro2ded::InternalCall<float(AnimationCurve*, float)> evaluate("DazazEngine.AnimationCurve::Evaluate(System.Single)");
ro2ded::InternalCall<int32_t(AnimationCurve*, float, float)>
    addKey("DazazEngine.AnimationCurve::AddKey(System.Single,System.Single)");
ro2ded::InternalCall<int32_t(AnimationCurve*)> length("DazazEngine.AnimationCurve::get_length()");
ro2ded::InternalCall<void(AnimationCurve*, int32_t, Keyframe*)>
    getKey("DazazEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal(DazazEngine.AnimationCurve,System.Int32,"
           "DazazEngine.Keyframe&)");
} // namespace AnimationCurveCalls

AnimationCurve::AnimationCurve()
{
    AnimationCurveCalls::init(this, nullptr);
}

AnimationCurve::AnimationCurve(System::ArrayOf<Keyframe>* keys)
{
    AnimationCurveCalls::init(this, keys);
}

float AnimationCurve::Evaluate(float time)
{
    return AnimationCurveCalls::evaluate(this, time);
}

int32_t AnimationCurve::AddKey(float time, float value)
{
    return AnimationCurveCalls::addKey(this, time, value);
}

int32_t AnimationCurve::get_length()
{
    return AnimationCurveCalls::length(this);
}

Keyframe AnimationCurve::get_Item(int32_t index)
{
    Keyframe key{};
    AnimationCurveCalls::getKey(this, index, &key);
    return key;
}

// The base finalisation runs even when the clean-up raises; the exception is
// raised again afterwards.
void AnimationCurve::AnimationCurveFinalize()
{
    std::exception_ptr failure;
    try
    {
        AnimationCurveCalls::cleanup(this);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}

void AnimationCurve::DefineClass(ro2ded::ClassBuilder<AnimationCurve>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationCurve")
        .Field("m_Ptr", &AnimationCurve::m_Ptr, ro2ded::kFieldPrivate)
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("AddKey", &AnimationCurve::AddKey)
        .Method("get_length", &AnimationCurve::get_length)
        .Method("get_Item", &AnimationCurve::get_Item)
        .Override(System::Object::FinalizeSlot, &AnimationCurve::AnimationCurveFinalize);
}
} // namespace DazazEngine
