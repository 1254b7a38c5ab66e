#pragma once

#include "game/Utilities/FrameUpdateDispatcher.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"

// Keeps a UI object (a name plate, a health bar) over a world object: each
// frame, from the frame update dispatcher, it projects the target through the
// game camera and takes the same viewport point of the UI camera; its
// children are switched off while the target is out of view.
struct UIFollowTarget : DazazEngine::MonoBehaviour
{
    static constexpr const char* kNoTargetError = "UIFollowTarget has no target to follow";

    FrameUpdateNode* queueNode = nullptr;
    DazazEngine::Transform* target = nullptr;
    DazazEngine::Vector3 offset{0.0f, 0.0f, 0.0f};
    DazazEngine::Camera* gameCamera = nullptr;
    DazazEngine::Camera* uiCamera = nullptr;
    bool hideOffScreen = true;
    bool alwaysVisible = false;
    DazazEngine::Transform* mTrans = nullptr;
    bool mIsVisible = false;

    // After every positioning pass; for subclasses.
    static inline ro2ded::VirtualSlot<void(bool)> OnUpdateSlot;
    void OnUpdate(bool visible) { OnUpdateSlot(this, visible); }

    bool get_alwaysVisible() { return alwaysVisible; }
    void set_alwaysVisible(bool value) { alwaysVisible = value; }
    FrameUpdateNode* get_queueNode() { return queueNode; }
    void set_queueNode(FrameUpdateNode* node) { queueNode = node; }

    void Awake();
    void Start();
    void SetVisible(bool visible);
    void OnEnable();
    void OnDisable();
    void OnDestroy() { OnDisable(); }
    void OnQueueUpdate();

    static void DefineClass(ro2ded::ClassBuilder<UIFollowTarget>& c);

private:
    void OnUpdateImpl(bool) {}
    void Place(DazazEngine::Vector3 viewport);
};
