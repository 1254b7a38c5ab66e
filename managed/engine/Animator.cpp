#include "managed/engine/Animator.h"

#include "managed/engine/AnimationClip.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace AnimatorCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define ANIMATOR_CALL(name) "DazazEngine.Animator::" name
Call<void(Animator*, int32_t, AnimatorStateInfo*)>
    currentStateInfo(ANIMATOR_CALL("INTERNAL_CALL_GetCurrentAnimatorStateInfo(DazazEngine.Animator,System.Int32,"
                                   "DazazEngine.AnimatorStateInfo&)"));
Call<void(Animator*, int32_t, AnimatorStateInfo*)>
    nextStateInfo(ANIMATOR_CALL("INTERNAL_CALL_GetNextAnimatorStateInfo(DazazEngine.Animator,System.Int32,"
                                "DazazEngine.AnimatorStateInfo&)"));
Call<System::ArrayOf<AnimatorClipInfo>*(Animator*, int32_t)>
    currentClipInfo(ANIMATOR_CALL("GetCurrentAnimatorClipInfo(System.Int32)"));
Call<System::ArrayOf<AnimatorClipInfo>*(Animator*, int32_t)>
    nextClipInfo(ANIMATOR_CALL("GetNextAnimatorClipInfo(System.Int32)"));
Call<int32_t(Animator*)> layerCount(ANIMATOR_CALL("get_layerCount()"));
Call<float(Animator*, int32_t)> layerWeight(ANIMATOR_CALL("GetLayerWeight(System.Int32)"));
Call<void(Animator*, float)> update(ANIMATOR_CALL("Update(System.Single)"));
Call<void(Animator*, System::String*, int32_t, float)>
    play(ANIMATOR_CALL("Play(System.String,System.Int32,System.Single)"));
Call<void(Animator*, int32_t, int32_t, float)> playHash(ANIMATOR_CALL("Play(System.Int32,System.Int32,System.Single)"));
Call<void(Animator*, float)> setSpeed(ANIMATOR_CALL("set_speed(System.Single)"));
Call<int32_t(Animator*)> getCullingMode(ANIMATOR_CALL("get_cullingMode()"));
Call<void(Animator*, int32_t)> setCullingMode(ANIMATOR_CALL("set_cullingMode(System.Int32)"));
Call<bool(Animator*)> hasBoundPlayables(ANIMATOR_CALL("get_hasBoundPlayables()"));
Call<void(Animator*, System::String*)> setTrigger(ANIMATOR_CALL("SetTriggerString(System.String)"));
Call<void(Animator*, System::String*)> resetTrigger(ANIMATOR_CALL("ResetTriggerString(System.String)"));
#undef ANIMATOR_CALL
Call<AnimationClip*(int32_t)>
    clipOfInstance("DazazEngine.AnimatorClipInfo::ClipInstanceToScriptingObject(System.Int32)");
} // namespace AnimatorCalls

AnimationClip* AnimatorClipInfo::get_clip() const
{
    return m_ClipInstanceID == 0 ? nullptr : AnimatorCalls::clipOfInstance(m_ClipInstanceID);
}

void AnimatorClipInfo::DefineClass(ro2ded::ClassBuilder<AnimatorClipInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorClipInfo")
        .Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, ro2ded::kFieldPrivate)
        .Field("m_Weight", &AnimatorClipInfo::m_Weight, ro2ded::kFieldPrivate)
        .Method("get_clip", &AnimatorClipInfo::get_clip)
        .Method("get_weight", &AnimatorClipInfo::get_weight);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex)
{
    AnimatorStateInfo info{};
    AnimatorCalls::nextStateInfo(this, layerIndex, &info);
    return info;
}

System::ArrayOf<AnimatorClipInfo>* Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex)
{
    return AnimatorCalls::currentClipInfo(this, layerIndex);
}

System::ArrayOf<AnimatorClipInfo>* Animator::GetNextAnimatorClipInfo(int32_t layerIndex)
{
    return AnimatorCalls::nextClipInfo(this, layerIndex);
}

int32_t Animator::get_layerCount()
{
    return AnimatorCalls::layerCount(this);
}

float Animator::GetLayerWeight(int32_t layerIndex)
{
    return AnimatorCalls::layerWeight(this, layerIndex);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    AnimatorStateInfo info{};
    AnimatorCalls::currentStateInfo(this, layerIndex, &info);
    return info;
}

void Animator::Update(float deltaTime)
{
    AnimatorCalls::update(this, deltaTime);
}

void Animator::Play(System::String* stateName, int32_t layer, float normalizedTime)
{
    AnimatorCalls::play(this, stateName, layer, normalizedTime);
}

void Animator::PlayHash(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    AnimatorCalls::playHash(this, stateNameHash, layer, normalizedTime);
}

void Animator::set_speed(float speed)
{
    AnimatorCalls::setSpeed(this, speed);
}

int32_t Animator::get_cullingMode()
{
    return AnimatorCalls::getCullingMode(this);
}

void Animator::set_cullingMode(int32_t mode)
{
    AnimatorCalls::setCullingMode(this, mode);
}

bool Animator::get_hasBoundPlayables()
{
    return AnimatorCalls::hasBoundPlayables(this);
}

void Animator::AnimatorSetTrigger(System::String* name)
{
    AnimatorCalls::setTrigger(this, name);
}

void Animator::AnimatorResetTrigger(System::String* name)
{
    AnimatorCalls::resetTrigger(this, name);
}

void AnimatorStateInfo::DefineClass(ro2ded::ClassBuilder<AnimatorStateInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorStateInfo")
        .Field("m_Name", &AnimatorStateInfo::m_Name, ro2ded::kFieldPrivate)
        .Field("m_Path", &AnimatorStateInfo::m_Path, ro2ded::kFieldPrivate)
        .Field("m_FullPath", &AnimatorStateInfo::m_FullPath, ro2ded::kFieldPrivate)
        .Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, ro2ded::kFieldPrivate)
        .Field("m_Length", &AnimatorStateInfo::m_Length, ro2ded::kFieldPrivate)
        .Field("m_Speed", &AnimatorStateInfo::m_Speed, ro2ded::kFieldPrivate)
        .Field("m_SpeedMultiplier", &AnimatorStateInfo::m_SpeedMultiplier, ro2ded::kFieldPrivate)
        .Field("m_Tag", &AnimatorStateInfo::m_Tag, ro2ded::kFieldPrivate)
        .Field("m_Loop", &AnimatorStateInfo::m_Loop, ro2ded::kFieldPrivate)
        .Method("get_normalizedTime", &AnimatorStateInfo::get_normalizedTime)
        .Method("get_length", &AnimatorStateInfo::get_length)
        .Method("get_shortNameHash", &AnimatorStateInfo::get_shortNameHash)
        .Method("get_loop", &AnimatorStateInfo::get_loop);
}

void Animator::DefineClass(ro2ded::ClassBuilder<Animator>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Animator")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo)
        .Method("GetNextAnimatorStateInfo", &Animator::GetNextAnimatorStateInfo)
        .Method("GetCurrentAnimatorClipInfo", &Animator::GetCurrentAnimatorClipInfo)
        .Method("GetNextAnimatorClipInfo", &Animator::GetNextAnimatorClipInfo)
        .Method("get_layerCount", &Animator::get_layerCount)
        .Method("GetLayerWeight", &Animator::GetLayerWeight)
        .Method("Update", &Animator::Update)
        .Method("Play", &Animator::Play)
        .Method("Play", &Animator::PlayHash)
        .Method("set_speed", &Animator::set_speed)
        .Method("get_cullingMode", &Animator::get_cullingMode)
        .Method("set_cullingMode", &Animator::set_cullingMode)
        .Method("get_hasBoundPlayables", &Animator::get_hasBoundPlayables)
        .Method("SetTrigger", &Animator::AnimatorSetTrigger)
        .Method("ResetTrigger", &Animator::AnimatorResetTrigger);
}
} // namespace DazazEngine
