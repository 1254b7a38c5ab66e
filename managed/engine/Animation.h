/*
 * Declares the legacy animation component, a state type for its clips and the enums that select
 * play, queue, blend and culling behaviour. Work on the component is started by clip name, and the
 * shorter overloads are inline: they fill in default arguments and forward to the fullest form of
 * the same operation. That full form is the one place where an operation reaches its
 * implementation, so a change to behaviour belongs there and a change to a default belongs here.
 * Operations that return an AnimationState let the caller go on to adjust time, speed or weight on
 * that state.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

// The script face of the legacy animation component and of its per-clip
// states: play, cross-fade, blend and queue clips by name, the states' time,
// speed, weight, layer and mixing transforms, one internal call per member.
namespace DazazEngine
{
struct AnimationClip;
struct Transform;

// The values are spelled out and not consecutive (0, then 4), so they must not be renumbered,
// counted or used as an index.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
void DefineClass(ro2ded::ClassBuilder<PlayMode>& c);

// As with PlayMode the numbers have a gap (0, then 2) and are part of the interface to scripts.
enum class QueueMode : int32_t
{
    CompleteOthers = 0,
    PlayNow = 2,
};
void DefineClass(ro2ded::ClassBuilder<QueueMode>& c);

enum class AnimationBlendMode : int32_t
{
    Blend = 0,
    Additive = 1,
};
void DefineClass(ro2ded::ClassBuilder<AnimationBlendMode>& c);

enum class AnimationCullingType : int32_t
{
    AlwaysAnimate = 0,
    BasedOnRenderers = 1,
    BasedOnClipBounds = 2,
    BasedOnUserBounds = 3,
};
void DefineClass(ro2ded::ClassBuilder<AnimationCullingType>& c);

// Declares no data fields of its own, so a property of a state is read and written through a
// method pair, never through memory in this struct.
struct AnimationState : TrackedReference
{
    bool get_enabled();
    void set_enabled(bool value);
    float get_weight();
    void set_weight(float value);
    // Wrap modes travel as a plain int32_t, unlike get_blendMode with its enum class, so the
    // compiler does not catch a number that belongs to another enum.
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    float get_time();
    void set_time(float value);
    float get_normalizedTime();
    void set_normalizedTime(float value);
    float get_speed();
    void set_speed(float value);
    float get_normalizedSpeed();
    void set_normalizedSpeed(float value);
    float get_length();
    int32_t get_layer();
    void set_layer(int32_t value);
    AnimationClip* get_clip();
    void AddMixingTransform(Transform* mix, bool recursive);
    // The one-argument form for scripts: it fixes recursive to true, so a caller who wants the
    // transform alone has to use AddMixingTransform with false.
    void AddMixingTransformRecursive(Transform* mix) { AddMixingTransform(mix, true); }
    void RemoveMixingTransform(Transform* mix);
    System::String* get_name();
    void set_name(System::String* value);
    AnimationBlendMode get_blendMode();
    void set_blendMode(AnimationBlendMode value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationState>& c);
};

struct Animation : Behaviour
{
    // Walks the component's clip states by index; the count is asked again
    // at every step.
    struct Enumerator : System::Object
    {
        // Null until assigned, so an enumerator belongs to a component only once its creator has
        // filled this in.
        Animation* outer = nullptr;
        // The position before the first state: one step forward from -1 lands on index 0, as an
        // IEnumerator must be advanced before its first read.
        int32_t currentIndex = -1;

        bool MoveNext();
        System::Object* get_Current();
        // Only the position goes back; outer stays, so the same enumerator can walk the same
        // component again.
        void Reset() { currentIndex = -1; }

        static void DefineClass(ro2ded::ClassBuilder<Enumerator>& c);
    };

    AnimationClip* get_clip();
    void set_clip(AnimationClip* value);
    bool get_playAutomatically();
    void set_playAutomatically(bool value);
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    bool get_isPlaying();
    bool IsPlaying(System::String* name);
    // The indexer: it answers whatever GetState answers for the name, including for a name with no
    // state.
    AnimationState* get_Item(System::String* name) { return GetState(name); }
    // The default clip.
    bool Play() { return PlayDefault(PlayMode::StopSameLayer); }
    bool PlayDefault(PlayMode mode);
    bool PlayNamed(System::String* name) { return PlayNamedWithMode(name, PlayMode::StopSameLayer); }
    bool PlayNamedWithMode(System::String* name, PlayMode mode);
    // CrossFade("run") becomes CrossFadeWithMode("run", 0.3f, StopSameLayer). The 0.3 fade is
    // written out again in Blend, BlendTo and CrossFadeQueued, so a new default has to be changed
    // in all four.
    void CrossFade(System::String* name) { CrossFadeWithMode(name, 0.3f, PlayMode::StopSameLayer); }
    void CrossFadeWithLength(System::String* name, float fadeLength)
    {
        CrossFadeWithMode(name, fadeLength, PlayMode::StopSameLayer);
    }
    void CrossFadeWithMode(System::String* name, float fadeLength, PlayMode mode);
    // Blending takes no PlayMode, unlike Play and CrossFade; the defaults are a full target weight
    // of 1.0 and the 0.3 fade.
    void Blend(System::String* name) { BlendOver(name, 1.0f, 0.3f); }
    void BlendTo(System::String* name, float targetWeight) { BlendOver(name, targetWeight, 0.3f); }
    void BlendOver(System::String* name, float targetWeight, float fadeLength);
    AnimationState* CrossFadeQueued(System::String* name)
    {
        return CrossFadeQueuedWithModes(name, 0.3f, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    AnimationState* CrossFadeQueuedWithLength(System::String* name, float fadeLength)
    {
        return CrossFadeQueuedWithModes(name, fadeLength, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    // The queue mode comes before the play mode. Both are enum classes, so arguments given in the
    // wrong order fail to compile.
    AnimationState* CrossFadeQueuedWithQueueMode(System::String* name, float fadeLength, QueueMode queue)
    {
        return CrossFadeQueuedWithModes(name, fadeLength, queue, PlayMode::StopSameLayer);
    }
    AnimationState* CrossFadeQueuedWithModes(System::String* name, float fadeLength, QueueMode queue, PlayMode mode);
    AnimationState* PlayQueued(System::String* name)
    {
        return PlayQueuedWithModes(name, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    AnimationState* PlayQueuedWithQueueMode(System::String* name, QueueMode queue)
    {
        return PlayQueuedWithModes(name, queue, PlayMode::StopSameLayer);
    }
    // The full form behind the PlayQueued overloads; it has no fade length, which is what
    // separates it from CrossFadeQueuedWithModes.
    AnimationState* PlayQueuedWithModes(System::String* name, QueueMode queue, PlayMode mode);
    void AddClip(AnimationClip* clip, System::String* newName);
    void AddClipRange(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame);
    void AddClipRangeLooped(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame,
                            bool addLoopFrame);
    void RemoveClip(AnimationClip* clip);
    void RemoveClipNamed(System::String* clipName);
    int32_t GetClipCount();
    // Stops every playing state.
    void Stop();
    void StopNamed(System::String* name);
    void Rewind();
    void RewindNamed(System::String* name);
    void Sample();
    void SyncLayer(int32_t layer);
    AnimationState* GetState(System::String* name);
    // The count that goes with GetStateAtIndex; GetClipCount is a separate question and is not the
    // limit for that index.
    int32_t GetStateCount();
    AnimationState* GetStateAtIndex(int32_t index);
    // The clip of the state of that name, or null.
    AnimationClip* GetClip(System::String* name);
    bool get_animatePhysics();
    void set_animatePhysics(bool value);
    AnimationCullingType get_cullingType();
    void set_cullingType(AnimationCullingType value);
    // Returned by value: changing the result leaves the component as it was until the bounds are
    // handed back through set_localBounds.
    Bounds get_localBounds();
    void set_localBounds(Bounds value);
    System::Collections::IEnumerator* GetEnumerator();

    static void DefineClass(ro2ded::ClassBuilder<Animation>& c);
};
} // namespace DazazEngine
