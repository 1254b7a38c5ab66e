#pragma once

// Stand-ins for the natives of the legacy animation and the animator, which
// the engine does not build yet, and of the audio source, whose engine side
// the toolkit's tests do not link: fakes registered under the exact
// internal-call names and driven by one feed the test fills. The animation,
// animator and audio source components are bare native classes of this test
// executable (FakeComponentNatives.cpp). Register after the managed runtime
// started and before the calls are first made.

#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace fake_component_natives
{
struct FakeClip
{
    DazazEngine::Animation* owner = nullptr;
    DazazEngine::AnimationState* state = nullptr;
    std::string name;
    float time = 0.0f;
    float speed = 1.0f;
    float length = 1.0f;
    bool playing = false;
};

struct FakeAnimator
{
    DazazEngine::Animator* owner = nullptr;
    std::string state;
    float normalizedTime = 0.0f;
    // Seconds per normalized unit.
    float length = 1.0f;
    bool boundPlayables = false;
};

struct FakeSource
{
    DazazEngine::AudioSource* owner = nullptr;
    float volume = 1.0f;
    int32_t plays = 0;
};

struct FakeComponentFeed
{
    ro2ded::gc_vector<FakeClip> clips;
    ro2ded::gc_vector<FakeAnimator> animators;
    ro2ded::gc_vector<FakeSource> sources;
    // Returned by the state enumeration in place of a clip state when set.
    ro2ded::gc_vector<System::Object*> strayItems;
    // What the natives were asked, in order ("sample", "play <clip>", ...).
    std::vector<std::string> log;

    void Clear()
    {
        clips.clear();
        animators.clear();
        sources.clear();
        strayItems.clear();
        log.clear();
    }
    FakeClip& AddClip(DazazEngine::Animation* owner, const char* name, float length)
    {
        clips.push_back(FakeClip{});
        FakeClip& clip = clips.back();
        clip.owner = owner;
        clip.state = ro2ded::New<DazazEngine::AnimationState>();
        clip.name = name;
        clip.length = length;
        return clip;
    }
    FakeClip* ClipOf(DazazEngine::AnimationState* state)
    {
        for (FakeClip& clip : clips)
            if (clip.state == state)
                return &clip;
        return nullptr;
    }
    FakeClip* ClipNamed(DazazEngine::Animation* owner, const std::string& name)
    {
        for (FakeClip& clip : clips)
            if (clip.owner == owner && clip.name == name)
                return &clip;
        return nullptr;
    }
    FakeAnimator& AnimatorOf(DazazEngine::Animator* owner)
    {
        for (FakeAnimator& a : animators)
            if (a.owner == owner)
                return a;
        animators.push_back(FakeAnimator{});
        animators.back().owner = owner;
        return animators.back();
    }
};

inline FakeComponentFeed& Feed()
{
    static FakeComponentFeed* feed = new FakeComponentFeed();
    return *feed;
}

inline std::string Utf8(System::String* s)
{
    return s != nullptr ? ro2ded::ToUtf8(s) : std::string();
}

inline float StateTime(DazazEngine::AnimationState* s)
{
    FakeClip* c = Feed().ClipOf(s);
    return c != nullptr ? c->time : 0.0f;
}
inline void StateSetTime(DazazEngine::AnimationState* s, float v)
{
    if (FakeClip* c = Feed().ClipOf(s))
        c->time = v;
}
inline float StateSpeed(DazazEngine::AnimationState* s)
{
    FakeClip* c = Feed().ClipOf(s);
    return c != nullptr ? c->speed : 0.0f;
}
inline void StateSetSpeed(DazazEngine::AnimationState* s, float v)
{
    if (FakeClip* c = Feed().ClipOf(s))
        c->speed = v;
}
inline float StateLength(DazazEngine::AnimationState* s)
{
    FakeClip* c = Feed().ClipOf(s);
    return c != nullptr ? c->length : 0.0f;
}
inline System::String* StateName(DazazEngine::AnimationState* s)
{
    FakeClip* c = Feed().ClipOf(s);
    return System::String::New(c != nullptr ? c->name.c_str() : "");
}
inline bool AnimationIsPlaying(DazazEngine::Animation* a)
{
    for (FakeClip& clip : Feed().clips)
        if (clip.owner == a && clip.playing)
            return true;
    return false;
}
inline bool AnimationIsPlayingNamed(DazazEngine::Animation* a, System::String* name)
{
    FakeClip* c = Feed().ClipNamed(a, Utf8(name));
    return c != nullptr && c->playing;
}
inline bool AnimationPlayDefault(DazazEngine::Animation* a, DazazEngine::PlayMode)
{
    for (FakeClip& clip : Feed().clips)
        if (clip.owner == a)
        {
            clip.playing = true;
            Feed().log.push_back("play " + clip.name);
            return true;
        }
    return false;
}
inline bool AnimationPlay(DazazEngine::Animation* a, System::String* name, DazazEngine::PlayMode)
{
    FakeClip* c = Feed().ClipNamed(a, Utf8(name));
    if (c == nullptr)
        return false;
    c->playing = true;
    Feed().log.push_back("play " + c->name);
    return true;
}
inline void AnimationSample(DazazEngine::Animation* a)
{
    std::string entry = "sample";
    for (FakeClip& clip : Feed().clips)
        if (clip.owner == a)
            entry += " " + clip.name + "=" + std::to_string(clip.time);
    Feed().log.push_back(entry);
}
inline int32_t AnimationStateCount(DazazEngine::Animation* a)
{
    int32_t n = static_cast<int32_t>(Feed().strayItems.size());
    for (FakeClip& clip : Feed().clips)
        n += clip.owner == a ? 1 : 0;
    return n;
}
inline System::Object* AnimationStateAt(DazazEngine::Animation* a, int32_t index)
{
    for (FakeClip& clip : Feed().clips)
        if (clip.owner == a && index-- == 0)
            return clip.state;
    return index < static_cast<int32_t>(Feed().strayItems.size()) ? Feed().strayItems[index] : nullptr;
}
inline DazazEngine::AnimatorStateInfo AnimatorStateInfo(DazazEngine::Animator* a, int32_t)
{
    DazazEngine::AnimatorStateInfo info{};
    info.m_NormalizedTime = Feed().AnimatorOf(a).normalizedTime;
    return info;
}
// State names are played by hash; the fake hash is the name's index here, so
// that a play can be logged by name.
inline std::vector<std::string>& HashedNames()
{
    static std::vector<std::string> names;
    return names;
}
inline int32_t AnimatorStringToHash(System::String* name)
{
    const std::string text = Utf8(name);
    std::vector<std::string>& names = HashedNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return int32_t(i);
    names.push_back(text);
    return int32_t(names.size() - 1);
}
inline void AnimatorUpdate(DazazEngine::Animator* a, float dt)
{
    FakeAnimator& f = Feed().AnimatorOf(a);
    f.normalizedTime += dt / f.length;
    Feed().log.push_back("update " + std::to_string(dt));
}
inline void AnimatorPlay(DazazEngine::Animator* a, int32_t stateHash, int32_t layer, float normalizedTime)
{
    FakeAnimator& f = Feed().AnimatorOf(a);
    const std::vector<std::string>& names = HashedNames();
    f.state = stateHash >= 0 && size_t(stateHash) < names.size() ? names[size_t(stateHash)] : std::to_string(stateHash);
    f.normalizedTime = normalizedTime;
    Feed().log.push_back("play " + f.state + " layer " + std::to_string(layer) + " at " +
                         std::to_string(normalizedTime));
}

inline FakeSource& SourceOf(DazazEngine::AudioSource* owner)
{
    for (FakeSource& s : Feed().sources)
        if (s.owner == owner)
            return s;
    Feed().sources.push_back(FakeSource{});
    Feed().sources.back().owner = owner;
    return Feed().sources.back();
}
inline float SourceVolume(DazazEngine::AudioSource* s)
{
    return SourceOf(s).volume;
}
inline void SourceSetVolume(DazazEngine::AudioSource* s, float v)
{
    SourceOf(s).volume = v;
}
inline void SourcePlay(DazazEngine::AudioSource* s, uint64_t)
{
    ++SourceOf(s).plays;
}
inline bool SourceIsPlaying(DazazEngine::AudioSource* s)
{
    return SourceOf(s).plays > 0;
}

inline bool AnimatorHasBoundPlayables(DazazEngine::Animator* a)
{
    return Feed().AnimatorOf(a).boundPlayables;
}
inline void AnimatorSetTrigger(DazazEngine::Animator*, System::String* name)
{
    Feed().log.push_back("set trigger " + name->ToUtf8());
}
inline void AnimatorResetTrigger(DazazEngine::Animator*, System::String* name)
{
    Feed().log.push_back("reset trigger " + name->ToUtf8());
}

inline void RegisterFakeComponentNatives()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
#define FAKE(name, function)                                                                                           \
    ScriptingInternalCall                                                                                              \
    {                                                                                                                  \
        name, &function                                                                                                \
    }
    const ScriptingInternalCall entries[] = {
        FAKE("DazazEngine.AnimationState::get_time", StateTime),
        FAKE("DazazEngine.AnimationState::set_time", StateSetTime),
        FAKE("DazazEngine.AnimationState::get_speed", StateSpeed),
        FAKE("DazazEngine.AnimationState::set_speed", StateSetSpeed),
        FAKE("DazazEngine.AnimationState::get_length", StateLength),
        FAKE("DazazEngine.AnimationState::get_name", StateName),
        FAKE("DazazEngine.Animation::get_isPlaying", AnimationIsPlaying),
        FAKE("DazazEngine.Animation::IsPlaying", AnimationIsPlayingNamed),
        FAKE("DazazEngine.Animation::PlayDefaultAnimation", AnimationPlayDefault),
        FAKE("DazazEngine.Animation::Play", AnimationPlay),
        FAKE("DazazEngine.Animation::INTERNAL_CALL_Sample", AnimationSample),
        FAKE("DazazEngine.Animation::GetStateCount", AnimationStateCount),
        FAKE("DazazEngine.Animation::GetStateAtIndex", AnimationStateAt),
        FAKE("DazazEngine.Animator::GetCurrentAnimatorStateInfo", AnimatorStateInfo),
        FAKE("DazazEngine.Animator::StringToHash", AnimatorStringToHash),
        FAKE("DazazEngine.Animator::Update", AnimatorUpdate),
        FAKE("DazazEngine.Animator::Play", AnimatorPlay),
        FAKE("DazazEngine.Animator::get_hasBoundPlayables", AnimatorHasBoundPlayables),
        FAKE("DazazEngine.Animator::SetTriggerString", AnimatorSetTrigger),
        FAKE("DazazEngine.Animator::ResetTriggerString", AnimatorResetTrigger),
        FAKE("DazazEngine.AudioSource::get_volume", SourceVolume),
        FAKE("DazazEngine.AudioSource::set_volume", SourceSetVolume),
        FAKE("DazazEngine.AudioSource::Play", SourcePlay),
        FAKE("DazazEngine.AudioSource::get_isPlaying", SourceIsPlaying),
    };
#undef FAKE
    for (const ScriptingInternalCall& entry : entries)
        RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
}
} // namespace fake_component_natives
