#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/GrowableList.h"

struct UILabel;
struct UIScrollView;

// Reveals the text of the label beside it a few characters at a time, on the
// unscaled clock: a fixed rate, pauses after sentence ends and line breaks,
// an optional fade of each new chunk; runs its finished list when all shows.
struct UITypewriterEffect : DazazEngine::MonoBehaviour
{
    // A revealed chunk that is still fading in.
    struct FadeEntry : System::Object
    {
        int32_t index = 0;
        System::String* text = nullptr;
        float alpha = 0.0f;

        static void DefineClass(ro2ded::ClassBuilder<FadeEntry>& c);
    };

    // An alpha tag that makes what follows transparent while the label still
    // lays it out (keepFullSize).
    static constexpr const char* kHiddenMarker = "[00]";

    static inline UITypewriterEffect* activeNotifier = nullptr;

    int32_t revealRate = 20;
    float fadeDuration = 0.0f;
    float punctuationDelay = 0.0f;
    float lineBreakDelay = 0.0f;
    UIScrollView* followScrollView = nullptr;
    bool keepFullSize = false;
    EventDelegate::List* finishedCallbacks = ro2ded::New<EventDelegate::List>();

    UILabel* label = nullptr;
    System::String* fullText = System::String::Empty();
    int32_t revealOffset = 0;
    float nextReveal = 0.0f;
    bool restartPending = true;
    bool active = false;
    GrowableList<FadeEntry*>* fades = ro2ded::New<GrowableList<FadeEntry*>>();

    bool get_running() { return active; }
    void Restart();
    void Complete();
    void OnEnable();
    void OnDisable() { Complete(); }
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UITypewriterEffect>& c);

private:
    void RunFinished();
    void FollowScrollView();
    // The revealed part, then with keepFullSize the hidden rest.
    System::String* ShownText(System::String* revealed);
};
