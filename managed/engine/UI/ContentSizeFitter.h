/*
 * Declares a layout component with one fit mode per axis, a cached rect and a tracker of the
 * properties it drives; its event handlers request a rebuild and its two layout methods do the
 * resizing.
 */
#pragma once

#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/LayoutInterfaces.h"

namespace DazazEngine::UI
{
// Sizes its rect to the minimum or preferred size its object's layout
// elements report, inside the layout pass.
struct ContentSizeFitter : EventSystems::UIBehaviour
{
    enum class FitMode : int32_t
    {
        // The serialized fields hold these numbers, so renumbering would change the meaning of
        // saved data.
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
    // Filled by get_rectTransform; read it through that getter, as it may still be null here.
    RectTransform* m_Rect = nullptr;
    DrivenRectTracker m_Tracker{};

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    RectTransform* get_rectTransform();

    void OnEnableImpl() { SetDirty(); }
    void OnDisableImpl();
    void OnRectTransformDimensionsChangeImpl() { SetDirty(); }
    void HandleSelfFittingAlongAxis(int32_t axis);
    void SetLayoutHorizontalImpl();
    // Adds to the tracker without clearing it, so it has to follow SetLayoutHorizontalImpl.
    void SetLayoutVerticalImpl() { HandleSelfFittingAlongAxis(1); }
    void SetDirty();

    static void DefineClass(ro2ded::ClassBuilder<ContentSizeFitter>& c);
};

void DefineClass(ro2ded::ClassBuilder<ContentSizeFitter::FitMode>& c);
} // namespace DazazEngine::UI
