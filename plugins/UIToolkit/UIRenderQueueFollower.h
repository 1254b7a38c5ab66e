#pragma once

#include <cstdint>

#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/UIToolkit/UIDrawCall.h"

struct UIPanel;
struct UIWidget;

// Gives the renderers below it the render queue of the draw call that draws
// their widget (plus an offset), and optionally the panel's rectangle in
// normalised device coordinates for their shaders to clip to.
struct UIRenderQueueFollower : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kNoWidgetQueue = 3080;

    System::ArrayOf<DazazEngine::Renderer*>* renderers = nullptr;
    int32_t renderQueue = 0;
    int32_t queueOffset = 0;
    bool clipToPanel = false;
    UIPanel* panel = nullptr;
    UIWidget* widget = nullptr;

    void Refresh();
    void UpdateClip();
    void SetRenderQueue(int32_t queue);
    void OnRenderQueue(DazazEngine::Material* material);
    void OnEnable() { Refresh(); }
    void OnDisable();
    void OnDestroy();
    // The end of the one-frame wait for widgets that cannot be hooked.
    void ApplyPanelQueue();

    static void DefineClass(ro2ded::ClassBuilder<UIRenderQueueFollower>& c);

private:
    UIDrawCallOnRenderCallback* Callback();
    // Each existing renderer's own material.
    template <typename F> void ForEachMaterial(F f);
    void SetClipRect(DazazEngine::Vector4 rect);
};

// Waits one frame, then lets the follower take its panel's queue. An
// enumerator the engine's scheduler steps; it cannot be restarted.
struct FollowerPanelQueueRoutine : System::Object
{
    System::Object* current = nullptr;
    int32_t state = 0;
    UIRenderQueueFollower* follower = nullptr;
    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    static void DefineClass(ro2ded::ClassBuilder<FollowerPanelQueueRoutine>& c);
};
