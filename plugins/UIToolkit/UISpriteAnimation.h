#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/UIToolkit/EventDelegate.h"

struct UISprite;

// A flip-book on the atlas sprite of its game object: the atlas's sprites
// whose names start with a prefix, sorted, shown at a fixed rate.
struct UISpriteAnimation : DazazEngine::MonoBehaviour
{
    int32_t frameIndex = 0;
    int32_t framesPerSecond = 30;
    System::String* namePrefix = System::String::New("");
    bool loop = true;
    bool pixelSnap = true;
    UISprite* sprite = nullptr;
    float elapsed = 0.0f;
    bool playing = true;
    System::Collections::Generic::List<System::String*>* frameNames =
        ro2ded::New<System::Collections::Generic::List<System::String*>>();
    EventDelegate::List* onFinished = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* finishing = nullptr;

    // The animation whose finished callbacks are running.
    static inline UISpriteAnimation* current = nullptr;

    UISprite* get_targetSprite() { return sprite; }
    int32_t get_frames() { return frameNames->get_Count(); }
    int32_t get_framesPerSecond() { return framesPerSecond; }
    void set_framesPerSecond(int32_t value) { framesPerSecond = value; }
    bool get_loop() { return loop; }
    void set_loop(bool value) { loop = value; }
    System::String* get_namePrefix() { return namePrefix; }
    void set_namePrefix(System::String* value);
    bool get_isPlaying() { return playing; }
    void Play() { playing = true; }
    void Pause() { playing = false; }
    void ResetToBeginning();
    void SetAnimationEnabled(bool on);
    void RebuildFrameList();
    void Awake();
    void Start() { RebuildFrameList(); }
    // frameTime: the unscaled time since the last update.
    void Advance(float frameTime);
    void Update();
    void OnDestroy() { onFinished->Clear(); }

    static void DefineClass(ro2ded::ClassBuilder<UISpriteAnimation>& c);

private:
    void Finish();
};
