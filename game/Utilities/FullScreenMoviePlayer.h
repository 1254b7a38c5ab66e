#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"

// Plays one movie full screen from its own object, then destroys that object
// and calls the finished callback once.
struct FullScreenMoviePlayer : DazazEngine::MonoBehaviour
{
    static constexpr const char* kObjectName = "FullScreenMoviePlayer";
    // Cancel on input; aspect fit.
    static constexpr int32_t kControlMode = 2;
    static constexpr int32_t kScalingMode = 1;

    System::String* moviePath = nullptr;
    System::Action<>* onFinished = nullptr;

    static FullScreenMoviePlayer* Play(System::String* moviePath, System::Action<>* onFinished);
    System::Collections::IEnumerator* Start();
    // The end of the playback, after its two frame ends.
    void Finish();

    static void DefineClass(ro2ded::ClassBuilder<FullScreenMoviePlayer>& c);
};

struct FullScreenMovieRoutine : System::Object
{
    FullScreenMoviePlayer* owner = nullptr;
    System::Object* current = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    static void DefineClass(ro2ded::ClassBuilder<FullScreenMovieRoutine>& c);
};
