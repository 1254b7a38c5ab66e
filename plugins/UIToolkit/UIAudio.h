#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// What interface sounds ask of the audio kit: the scene's audio listeners,
// adding a listener to an object, the audio source on an object (added when
// there is none) and its priority, pitch and one-shot playback. The engine's
// managed AudioListener and AudioSource serve them; tests install a
// recording kit in their place.
struct UIAudioServices
{
    System::ArrayOf<DazazEngine::Object*>* (*findListeners)() = nullptr;
    DazazEngine::Behaviour* (*addListener)(DazazEngine::GameObject* go) = nullptr;
    DazazEngine::Component* (*sourceOn)(DazazEngine::GameObject* go) = nullptr;
    void (*setPriority)(DazazEngine::Component* source, int32_t priority) = nullptr;
    void (*setPitch)(DazazEngine::Component* source, float pitch) = nullptr;
    void (*playOneShot)(DazazEngine::Component* source, DazazEngine::Object* clip, float volume) = nullptr;

    bool Complete() const
    {
        return findListeners != nullptr && addListener != nullptr && sourceOn != nullptr && setPriority != nullptr &&
               setPitch != nullptr && playOneShot != nullptr;
    }
};

UIAudioServices& GetUIAudioServices();
// The services over the engine's managed audio classes.
UIAudioServices ManagedUIAudioServices();
