#include "managed/engine/Animation.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace AnimationCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define STATE_CALL(name) "DazazEngine.AnimationState::" name
#define ANIMATION_CALL(name) "DazazEngine.Animation::" name
Call<float(AnimationState*)> getTime(STATE_CALL("get_time()"));
Call<void(AnimationState*, float)> setTime(STATE_CALL("set_time(System.Single)"));
Call<float(AnimationState*)> getSpeed(STATE_CALL("get_speed()"));
Call<void(AnimationState*, float)> setSpeed(STATE_CALL("set_speed(System.Single)"));
Call<float(AnimationState*)> getLength(STATE_CALL("get_length()"));
Call<System::String*(AnimationState*)> getName(STATE_CALL("get_name()"));
Call<bool(Animation*)> getIsPlaying(ANIMATION_CALL("get_isPlaying()"));
Call<bool(Animation*, System::String*)> isPlaying(ANIMATION_CALL("IsPlaying(System.String)"));
Call<bool(Animation*, PlayMode)> playDefault(ANIMATION_CALL("PlayDefaultAnimation(DazazEngine.PlayMode)"));
Call<bool(Animation*, System::String*, PlayMode)> play(ANIMATION_CALL("Play(System.String,DazazEngine.PlayMode)"));
Call<void(Animation*)> sample(ANIMATION_CALL("Sample()"));
Call<void(Animation*)> stop(ANIMATION_CALL("Stop()"));
Call<int32_t(Animation*)> getStateCount(ANIMATION_CALL("GetStateCount()"));
Call<AnimationState*(Animation*, int32_t)> getStateAtIndex(ANIMATION_CALL("GetStateAtIndex(System.Int32)"));
#undef ANIMATION_CALL
#undef STATE_CALL
} // namespace AnimationCalls

float AnimationState::get_time()
{
    return AnimationCalls::getTime(this);
}
void AnimationState::set_time(float value)
{
    AnimationCalls::setTime(this, value);
}
float AnimationState::get_speed()
{
    return AnimationCalls::getSpeed(this);
}
void AnimationState::set_speed(float value)
{
    AnimationCalls::setSpeed(this, value);
}
float AnimationState::get_length()
{
    return AnimationCalls::getLength(this);
}
System::String* AnimationState::get_name()
{
    return AnimationCalls::getName(this);
}

bool Animation::get_isPlaying()
{
    return AnimationCalls::getIsPlaying(this);
}
bool Animation::IsPlaying(System::String* name)
{
    return AnimationCalls::isPlaying(this, name);
}
bool Animation::Play()
{
    return AnimationCalls::playDefault(this, PlayMode::StopSameLayer);
}
bool Animation::PlayNamed(System::String* name)
{
    return AnimationCalls::play(this, name, PlayMode::StopSameLayer);
}
void Animation::Sample()
{
    AnimationCalls::sample(this);
}
void Animation::Stop()
{
    AnimationCalls::stop(this);
}
int32_t Animation::GetStateCount()
{
    return AnimationCalls::getStateCount(this);
}
AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    return AnimationCalls::getStateAtIndex(this, index);
}

System::Collections::IEnumerator* Animation::GetEnumerator()
{
    Enumerator* e = ro2ded::New<Enumerator>();
    e->outer = this;
    return ro2ded::AsInterface<System::Collections::IEnumerator>(e);
}

bool Animation::Enumerator::MoveNext()
{
    ++currentIndex;
    return currentIndex < ro2ded::NullCheck(outer)->GetStateCount();
}

System::Object* Animation::Enumerator::get_Current()
{
    return ro2ded::NullCheck(outer)->GetStateAtIndex(currentIndex);
}

void DefineClass(ro2ded::ClassBuilder<PlayMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "PlayMode")
        .Value("StopSameLayer", PlayMode::StopSameLayer)
        .Value("StopAll", PlayMode::StopAll);
}

void AnimationState::DefineClass(ro2ded::ClassBuilder<AnimationState>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationState")
        .Parent<TrackedReference>()
        .Sealed()
        .Method("get_time", &AnimationState::get_time)
        .Method("set_time", &AnimationState::set_time)
        .Method("get_speed", &AnimationState::get_speed)
        .Method("set_speed", &AnimationState::set_speed)
        .Method("get_length", &AnimationState::get_length)
        .Method("get_name", &AnimationState::get_name);
}

void Animation::Enumerator::DefineClass(ro2ded::ClassBuilder<Enumerator>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.NestedIn<Animation>("Enumerator")
        .Sealed()
        .Implements<IEnumerator>()
        .Field("outer", &Enumerator::outer, ro2ded::kFieldPrivate)
        .Field("currentIndex", &Enumerator::currentIndex, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &Enumerator::MoveNext)
        .Override(IEnumerator::get_CurrentSlot, &Enumerator::get_Current)
        .Override(IEnumerator::ResetSlot, &Enumerator::Reset);
}

void Animation::DefineClass(ro2ded::ClassBuilder<Animation>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Animation")
        .Parent<Behaviour>()
        .Sealed()
        .Implements<System::Collections::IEnumerable>()
        .Constructor<>()
        .Method("get_isPlaying", &Animation::get_isPlaying)
        .Method("IsPlaying", &Animation::IsPlaying)
        .Method("Play", &Animation::Play)
        .Method("Play", &Animation::PlayNamed)
        .Method("Sample", &Animation::Sample)
        .Method("Stop", &Animation::Stop)
        .Method("GetStateCount", &Animation::GetStateCount)
        .Method("GetStateAtIndex", &Animation::GetStateAtIndex)
        .Override(System::Collections::IEnumerable::GetEnumeratorSlot, &Animation::GetEnumerator);
}
} // namespace DazazEngine
