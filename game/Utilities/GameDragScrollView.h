#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

struct GameScrollView;

// On the items of a game list: passes the event camera's press, drag, wheel
// and pan notifications on to the GameScrollView above, which it finds itself
// (and finds again after a release, when it found it itself).
struct GameDragScrollView : DazazEngine::MonoBehaviour
{
    GameScrollView* scrollView = nullptr;
    // Older data's reference, moved into scrollView on enable.
    GameScrollView* legacyScrollView = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    GameScrollView* currentTarget = nullptr;
    bool autoFound = false;
    bool started = false;
    bool pressed = false;

    void OnEnable();
    void Start();
    void FindScrollView();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnDrag(DazazEngine::Vector2 delta);
    void OnScroll(float delta);
    void OnPan(DazazEngine::Vector2 delta);

    static void DefineClass(ro2ded::ClassBuilder<GameDragScrollView>& c);
};
