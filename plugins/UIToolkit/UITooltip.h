#pragma once

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

struct UILabel;
struct UIWidget;

// The UI's single tooltip: a label, optionally over a background, shown next
// to the pointer when a control asks for it and faded out when the pointer
// leaves that control; the last one awake is the instance.
struct UITooltip : DazazEngine::MonoBehaviour
{
    DazazEngine::Camera* uiCamera = nullptr;
    UILabel* text = nullptr;
    DazazEngine::GameObject* tooltipRoot = nullptr;
    UIWidget* background = nullptr;
    float fadeSpeed = 10.0f;
    bool scalingTransitions = true;
    DazazEngine::GameObject* hoverTarget = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    float targetAlpha = 0.0f;
    float currentAlpha = 0.0f;
    DazazEngine::Vector3 position{};
    DazazEngine::Vector3 size{};
    System::ArrayOf<UIWidget*>* widgets = nullptr;

    static inline UITooltip* instance = nullptr;

    static inline ro2ded::VirtualSlot<void(float)> SetAlphaSlot;
    static inline ro2ded::VirtualSlot<void(System::String*)> SetTextSlot;
    void SetAlpha(float a) { SetAlphaSlot(this, a); }
    void SetText(System::String* tooltipText) { SetTextSlot(this, tooltipText); }

    static bool get_isVisible();
    static void Show(System::String* text);
    static void Hide();

    void Awake() { instance = this; }
    void OnDestroy() { instance = nullptr; }
    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UITooltip>& c);

private:
    void SetAlphaImpl(float a);
    void SetTextImpl(System::String* tooltipText);
};
