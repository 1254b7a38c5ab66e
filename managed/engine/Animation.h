#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

// The script face of the legacy animation component and of its per-clip
// states: what the toolkit's animation driver reads and writes (the clips'
// time, speed and length, which clips play, sampling), one internal call per
// member.
namespace DazazEngine
{
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
void DefineClass(ro2ded::ClassBuilder<PlayMode>& c);

struct AnimationState : TrackedReference
{
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
    System::String* get_name();

    static void DefineClass(ro2ded::ClassBuilder<AnimationState>& c);
};

struct Animation : Behaviour
{
    // Walks the component's clip states by index; the count is asked again
    // at every step.
    struct Enumerator : System::Object
    {
        Animation* outer = nullptr;
        int32_t currentIndex = -1;

        bool MoveNext();
        System::Object* get_Current();
        void Reset() { currentIndex = -1; }

        static void DefineClass(ro2ded::ClassBuilder<Enumerator>& c);
    };

    bool get_isPlaying();
    bool IsPlaying(System::String* name);
    // The default clip.
    bool Play();
    bool PlayNamed(System::String* name);
    // Stops every playing state.
    void Stop();
    void Sample();
    int32_t GetStateCount();
    AnimationState* GetStateAtIndex(int32_t index);
    System::Collections::IEnumerator* GetEnumerator();

    static void DefineClass(ro2ded::ClassBuilder<Animation>& c);
};
} // namespace DazazEngine
