/*
 * Implements float curves made of keyframes, with the curve data held by the engine and reached
 * through the internal calls of AnimationCurveCalls. Both constructors go through init, which has
 * to run before another call uses the curve, and the finaliser goes through cleanup to release it.
 * Keys cross one at a time by address or together as a managed array. Linear and EaseInOut compute
 * two keys here and build an ordinary curve from them, and the DefineClass functions publish both
 * types to scripts.
 */
#include "managed/engine/AnimationCurve.h"

#include <exception>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
// The four fields are listed in the order of the struct, whose 16-byte layout is shared with the
// engine. Constructors are registered as bodies because a value type is filled in place rather
// than allocated. The tangent mode has accessors but no field, so it takes no room in that layout.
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
// One entry serves both constructors: the array parameter may be null, which is how a curve
// without keys is requested.
ro2ded::InternalCall<void(AnimationCurve*, System::Array*)>
    init("DazazEngine.AnimationCurve::Init(DazazEngine.Keyframe[])");
ro2ded::InternalCall<void(AnimationCurve*)> cleanup("DazazEngine.AnimationCurve::Cleanup()");
ro2ded::InternalCall<float(AnimationCurve*, float)> evaluate("DazazEngine.AnimationCurve::Evaluate(System.Single)");
ro2ded::InternalCall<int32_t(AnimationCurve*, float, float)>
    addKey("DazazEngine.AnimationCurve::AddKey(System.Single,System.Single)");
ro2ded::InternalCall<int32_t(AnimationCurve*)> length("DazazEngine.AnimationCurve::get_length()");
// The key comes back through the pointer, so the caller supplies the storage.
ro2ded::InternalCall<void(AnimationCurve*, int32_t, Keyframe*)>
    getKey("DazazEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal(DazazEngine.AnimationCurve,System.Int32,"
           "DazazEngine.Keyframe&)");
// Const here because the key is only an input; the managed signature has no such mark and shows a
// plain reference, as it does for getKey.
ro2ded::InternalCall<int32_t(AnimationCurve*, const Keyframe*)>
    addKeyInternal("DazazEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal(DazazEngine.AnimationCurve,"
                   "DazazEngine.Keyframe&)");
ro2ded::InternalCall<int32_t(AnimationCurve*, int32_t, const Keyframe*)>
    moveKey("DazazEngine.AnimationCurve::INTERNAL_CALL_MoveKey(DazazEngine.AnimationCurve,System.Int32,"
            "DazazEngine.Keyframe&)");
ro2ded::InternalCall<void(AnimationCurve*, int32_t)> removeKey("DazazEngine.AnimationCurve::RemoveKey(System.Int32)");
// Already typed as a keyframe array, so get_keys needs no cast.
ro2ded::InternalCall<System::ArrayOf<Keyframe>*(AnimationCurve*)> getKeys("DazazEngine.AnimationCurve::GetKeys()");
ro2ded::InternalCall<void(AnimationCurve*, System::Array*)>
    setKeys("DazazEngine.AnimationCurve::SetKeys(DazazEngine.Keyframe[])");
ro2ded::InternalCall<void(AnimationCurve*, int32_t, float)>
    smoothTangents("DazazEngine.AnimationCurve::SmoothTangents(System.Int32,System.Single)");
ro2ded::InternalCall<int32_t(AnimationCurve*)> getPreWrapMode("DazazEngine.AnimationCurve::get_preWrapMode()");
ro2ded::InternalCall<void(AnimationCurve*, int32_t)>
    setPreWrapMode("DazazEngine.AnimationCurve::set_preWrapMode(DazazEngine.WrapMode)");
ro2ded::InternalCall<int32_t(AnimationCurve*)> getPostWrapMode("DazazEngine.AnimationCurve::get_postWrapMode()");
ro2ded::InternalCall<void(AnimationCurve*, int32_t)>
    setPostWrapMode("DazazEngine.AnimationCurve::set_postWrapMode(DazazEngine.WrapMode)");
} // namespace AnimationCurveCalls

AnimationCurve::AnimationCurve()
{
    // Null instead of an empty array: nothing has to be allocated to ask for a curve without keys.
    AnimationCurveCalls::init(this, nullptr);
}

AnimationCurve::AnimationCurve(System::ArrayOf<Keyframe>* keys)
{
    // A null keys reaches init just as it does from the default constructor, so both give the same
    // kind of curve.
    AnimationCurveCalls::init(this, keys);
}

float AnimationCurve::Evaluate(float time)
{
    return AnimationCurveCalls::evaluate(this, time);
}

int32_t AnimationCurve::AddKey(float time, float value)
{
    // Only time and value are sent, which leaves the tangents to the engine; AddKeyframe is the
    // way to choose them.
    return AnimationCurveCalls::addKey(this, time, value);
}

// Scripts see this as a second AddKey. The separate C++ name lets DefineClass take its address
// without having to pick an overload.
int32_t AnimationCurve::AddKeyframe(Keyframe key)
{
    return AnimationCurveCalls::addKeyInternal(this, &key);
}

int32_t AnimationCurve::MoveKey(int32_t index, Keyframe key)
{
    // The key is this method's own copy, so the pointer is good for the length of the call and the
    // caller's key stays unchanged.
    return AnimationCurveCalls::moveKey(this, index, &key);
}

void AnimationCurve::RemoveKey(int32_t index)
{
    // The index is not tested against get_length here; it reaches the engine as given.
    AnimationCurveCalls::removeKey(this, index);
}

System::ArrayOf<Keyframe>* AnimationCurve::get_keys()
{
    return AnimationCurveCalls::getKeys(this);
}

void AnimationCurve::set_keys(System::ArrayOf<Keyframe>* keys)
{
    AnimationCurveCalls::setKeys(this, keys);
}

void AnimationCurve::SmoothTangents(int32_t index, float weight)
{
    AnimationCurveCalls::smoothTangents(this, index, weight);
}

int32_t AnimationCurve::get_preWrapMode()
{
    return AnimationCurveCalls::getPreWrapMode(this);
}

void AnimationCurve::set_preWrapMode(int32_t value)
{
    AnimationCurveCalls::setPreWrapMode(this, value);
}

int32_t AnimationCurve::get_postWrapMode()
{
    return AnimationCurveCalls::getPostWrapMode(this);
}

void AnimationCurve::set_postWrapMode(int32_t value)
{
    AnimationCurveCalls::setPostWrapMode(this, value);
}

AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // The slope of the line: from (1, 2) to (3, 8) it is 6 / 2 = 3. With equal times the float
    // division does not raise; it gives an infinity, or NaN when the values are equal too, and
    // that goes into the keys.
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    auto* keys = System::ArrayOf<Keyframe>::New(2);
    // The slope is set only on the sides that face each other, the out tangent of the first key
    // and the in tangent of the second. The outer sides bound no segment between the keys and stay
    // 0.
    keys->Data()[0] = Keyframe{timeStart, valueStart, 0.0f, tangent};
    keys->Data()[1] = Keyframe{timeEnd, valueEnd, tangent, 0.0f};
    return ro2ded::New<AnimationCurve>(keys);
}

AnimationCurve* AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    auto* keys = System::ArrayOf<Keyframe>::New(2);
    // All tangents are 0, so the curve leaves the first key and reaches the second one flat.
    // Nothing is divided, and equal times therefore produce no infinity here.
    keys->Data()[0] = Keyframe{timeStart, valueStart, 0.0f, 0.0f};
    keys->Data()[1] = Keyframe{timeEnd, valueEnd, 0.0f, 0.0f};
    return ro2ded::New<AnimationCurve>(keys);
}

int32_t AnimationCurve::get_length()
{
    return AnimationCurveCalls::length(this);
}

Keyframe AnimationCurve::get_Item(int32_t index)
{
    // Starts as all zeros, so the result is defined even if the call writes nothing. It is a copy:
    // to change a key of the curve, edit the copy and give it to MoveKey with the same index.
    Keyframe key{};
    AnimationCurveCalls::getKey(this, index, &key);
    return key;
}

// The base finalisation runs even when the clean-up raises; the exception is
// raised again afterwards.
void AnimationCurve::AnimationCurveFinalize()
{
    // Stays null when the clean-up succeeds, which is what the test at the end relies on.
    std::exception_ptr failure;
    try
    {
        AnimationCurveCalls::cleanup(this);
    }
    catch (...)
    {
        // Holds the exception beyond the catch block, so that the base step can run outside it, on
        // the same path for success and failure.
        failure = std::current_exception();
    }
    // The qualified name calls the base version directly instead of coming back to this override.
    // If it raises in its turn, that exception leaves the method and the stored one is dropped.
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}

// The name AddKey is registered twice on purpose, and scripts tell the two apart by their
// parameters: two floats or one keyframe. The override at the end puts the finaliser into the slot
// the collector calls; without it the native curve would outlive its managed owner.
void AnimationCurve::DefineClass(ro2ded::ClassBuilder<AnimationCurve>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationCurve")
        .Field("m_Ptr", &AnimationCurve::m_Ptr, ro2ded::kFieldPrivate)
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("AddKey", &AnimationCurve::AddKey)
        .Method("get_length", &AnimationCurve::get_length)
        .Method("get_Item", &AnimationCurve::get_Item)
        .Method("AddKey", &AnimationCurve::AddKeyframe)
        .Method("MoveKey", &AnimationCurve::MoveKey)
        .Method("RemoveKey", &AnimationCurve::RemoveKey)
        .Method("get_keys", &AnimationCurve::get_keys)
        .Method("set_keys", &AnimationCurve::set_keys)
        .Method("SmoothTangents", &AnimationCurve::SmoothTangents)
        .Method("get_preWrapMode", &AnimationCurve::get_preWrapMode)
        .Method("set_preWrapMode", &AnimationCurve::set_preWrapMode)
        .Method("get_postWrapMode", &AnimationCurve::get_postWrapMode)
        .Method("set_postWrapMode", &AnimationCurve::set_postWrapMode)
        .Method("Linear", &AnimationCurve::Linear)
        .Method("EaseInOut", &AnimationCurve::EaseInOut)
        .Override(System::Object::FinalizeSlot, &AnimationCurve::AnimationCurveFinalize);
}
} // namespace DazazEngine
