#pragma once

#include "managed/engine/Component.h"

namespace DazazEngine
{
struct Camera;
}

// A one-axis list that scrolls its content along x and settles on the nearest
// item, itemSpacing apart, once a press is released. The items' relays pass
// it their press and wheel notifications.
struct UISnapScroller : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* content = nullptr;
    float itemSpacing = 100.0f;
    float wheelFactor = 1.0f;
    float settleStrength = 8.0f;
    // How far the content has scrolled from its first item.
    float scrolled = 0.0f;
    bool settling = false;
    // The drag in progress: the object under the press and its camera.
    DazazEngine::GameObject* dragObject = nullptr;
    DazazEngine::Camera* dragCamera = nullptr;

    void Press(bool pressed);
    void Scroll(float delta);
    void ResetDragState();
    void Update();
    // Places the content at the scrolled offset.
    void Apply();
    float NearestItemOffset();

    static void DefineClass(ro2ded::ClassBuilder<UISnapScroller>& c);
};
