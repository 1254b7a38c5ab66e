#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

struct UIWidget;

// A handle that resizes its target widget while dragged, keeping the
// widget's pivot side where it was.
struct UIDragResizeWidget : DazazEngine::MonoBehaviour
{
    UIWidget* target = nullptr;
    int32_t pivot = 8;
    int32_t minWidth = 100;
    int32_t minHeight = 100;
    int32_t maxWidth = 100000;
    int32_t maxHeight = 100000;
    bool updateAnchors = false;
    DazazEngine::Vector3 planePoint{};
    DazazEngine::Vector3 planeNormal{};
    DazazEngine::Vector3 rayHit{};
    DazazEngine::Vector3 startLocalPosition{};
    int32_t startWidth = 0;
    int32_t startHeight = 0;
    bool dragging = false;

    void OnDragStart();
    void OnDrag(DazazEngine::Vector2 delta);
    void OnDragEnd() { dragging = false; }

    static void DefineClass(ro2ded::ClassBuilder<UIDragResizeWidget>& c);
};
