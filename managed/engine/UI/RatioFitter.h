#pragma once

#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/LayoutInterfaces.h"

namespace DazazEngine::UI
{
// Keeps its rect at a width-to-height ratio, optionally fitting inside or
// covering the parent; it resizes at once when something changes.
struct AspectRatioFitter : EventSystems::UIBehaviour
{
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode m_AspectMode = AspectMode::None;
    // Width over height; beyond a thousand to one either way the rect is a line
    // (and 0 would make it infinite).
    static constexpr float kLeastAspectRatio = 0.001f;
    static constexpr float kMostAspectRatio = 1000.0f;
    float m_AspectRatio = 1.0f;
    RectTransform* m_Rect = nullptr;
    DrivenRectTracker m_Tracker{};

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    RectTransform* get_rectTransform();

    void OnEnableImpl() { UpdateRect(); }
    void OnDisableImpl();
    void OnRectTransformDimensionsChangeImpl() { UpdateRect(); }
    void UpdateRect();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    Vector2 GetParentSize();
    void SetLayoutHorizontalImpl() {}
    void SetLayoutVerticalImpl() {}
    void SetDirty() { UpdateRect(); }
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<AspectRatioFitter>& c);
};

void DefineClass(ro2ded::ClassBuilder<AspectRatioFitter::AspectMode>& c);
} // namespace DazazEngine::UI
