#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// Bit values, so that a mask can allow several.
enum class SwipeDirection : int32_t
{
    None = 0,
    Right = 1,
    Left = 2,
    Up = 4,
    Down = 8,
};
void DefineClass(ro2ded::ClassBuilder<SwipeDirection>& c);

// Recognises a quick straight drag in one of four directions, from the event
// camera's press and drag notifications, and reports it on release by
// message and callback. A drag that turns or goes too slow cancels it.
struct SwipeGesture : DazazEngine::MonoBehaviour
{
    struct SwipeCallback : ro2ded::DelegateType<SwipeCallback, void(SwipeDirection)>
    {
        static void DefineClass(ro2ded::ClassBuilder<SwipeCallback>& c);
    };

    static constexpr const char* kDefaultMessage = "OnSwipe";

    DazazEngine::GameObject* messageTarget = nullptr;
    System::String* messageName = System::String::New(kDefaultMessage);
    int32_t allowedDirections = 0;
    float minDistance = 1.0f;
    float minSpeed = 1.0f;
    float tolerance = 0.2f;
    SwipeCallback* onSwipe = nullptr;
    SwipeDirection found = SwipeDirection::None;
    float lastSpeed = 0.0f;
    float pressTime = 0.0f;
    bool cancelled = false;

    void OnPress(bool pressed);
    void OnDrag(DazazEngine::Vector2 delta);
    bool IsAllowed(SwipeDirection direction);
    void ClearSwipeCallback() { onSwipe = nullptr; }
    // The direction of a unit vector within the tolerance, else None.
    SwipeDirection DirectionOf(DazazEngine::Vector2 v);

    static void DefineClass(ro2ded::ClassBuilder<SwipeGesture>& c);
};
