#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

struct UIPanel;
struct UIAnchoredRect;

// Moves a target with the touch that drags it, along a plane facing its
// panel (or the camera), with optional momentum, wheel movement and a
// restriction to the panel's visible region.
struct UIDragObject : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* target = nullptr;
    UIPanel* panelRegion = nullptr;
    DazazEngine::Vector3 scrollMomentum{};
    bool restrictWithinPanel = false;
    UIAnchoredRect* contentRect = nullptr;
    // 0: no momentum, restricted at once; 1: momentum, restricted at once;
    // 2: momentum, springs back on release.
    int32_t dragEffect = 2;
    float momentumAmount = 35.0f;
    DazazEngine::Vector3 dragMovement{1.0f, 1.0f, 0.0f};
    float legacyScrollFactor = 0.0f;
    DazazEngine::Vector3 dragPlanePoint{};
    DazazEngine::Vector3 dragPlaneNormal{};
    DazazEngine::Vector3 targetPosition{};
    DazazEngine::Vector3 lastPosition{};
    DazazEngine::Vector3 momentum{};
    DazazEngine::Vector3 scroll{};
    DazazEngine::Bounds bounds{};
    int32_t touchId = 0;
    bool started = false;
    bool pressed = false;

    DazazEngine::Vector3 get_dragMovement() { return dragMovement; }
    void set_dragMovement(DazazEngine::Vector3 value) { dragMovement = value; }

    void OnEnable();
    void OnDisable() { started = false; }
    void FindPanel();
    void UpdateBounds();
    void OnPress(bool isPressed);
    void OnDrag(DazazEngine::Vector2 delta);
    void Move(DazazEngine::Vector3 worldDelta);
    void LateUpdate();
    void OnScroll(float delta);
    void CancelMovement();
    void CancelSpring();

    static void DefineClass(ro2ded::ClassBuilder<UIDragObject>& c);
};
