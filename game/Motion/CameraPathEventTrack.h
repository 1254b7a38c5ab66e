#pragma once

#include <cstdint>

#include "game/Motion/CameraPathTrack.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct GameObject;
}

// Takes the argument of an event key that calls back.
struct CameraPathEventCallback : ro2ded::DelegateType<CameraPathEventCallback, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathEventCallback>& c);
};

struct CameraPathEventKey : CameraPathKey
{
    enum Action : int32_t
    {
        kCallback = 0,
        kSendMessage = 1,
    };
    enum ParameterType : int32_t
    {
        kNone = 0,
        kFloat = 1,
        kInteger = 2,
        kString = 3,
    };
    static constexpr const char* kDefaultArgument = "Camera path event";

    int32_t action = kCallback;
    System::String* argument = System::String::New(kDefaultArgument);
    DazazEngine::GameObject* target = nullptr;
    System::String* methodName = nullptr;
    System::String* parameterText = nullptr;
    int32_t parameterType = kNone;

    static void DefineClass(ro2ded::ClassBuilder<CameraPathEventKey>& c);
};

// Fires its keys as the play head passes them: a callback with the key's
// argument or a message to a scene object. Moves longer than half the path
// are jumps that fire nothing.
struct CameraPathEventTrack : CameraPathTrack
{
    static constexpr float kJump = 0.5f;

    CameraPathEventCallback* onEvent = nullptr;
    float lastPosition = 0.0f;

    void BindEvents(CameraPathDirector* d);
    void AddEventListener(CameraPathEventCallback* handler) { onEvent = ro2ded::Combine(onEvent, handler); }
    void RemoveEventListener(CameraPathEventCallback* handler) { onEvent = ro2ded::Remove(onEvent, handler); }
    CameraPathEventKey* CreateOnMarker(CameraPathMarker* m);
    CameraPathEventKey* CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction);
    void OnPlayHeadMoved(float x);
    void SendKeyMessage(CameraPathEventKey* key);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathEventTrack>& c);
};
