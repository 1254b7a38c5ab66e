#pragma once

#include "managed/engine/UI/ClipperRegistry.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/MaskableGraphic.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"

namespace DazazEngine::UI
{
// A rectangle's box in the space of a canvas, from its world corners.
struct CanvasRectCalculator : System::Object
{
    System::ArrayOf<Vector3>* m_WorldCorners = System::ArrayOf<Vector3>::New(4);
    System::ArrayOf<Vector3>* m_CanvasCorners = System::ArrayOf<Vector3>::New(4);

    Rect GetCanvasRect(RectTransform* t, Canvas* c);
    static void DefineClass(ro2ded::ClassBuilder<CanvasRectCalculator>& c);
};

// Clips the elements below it to the intersection of its rectangle with
// those of the active rect masks above it, without the stencil.
struct RectMask2D : EventSystems::UIBehaviour
{
    typedef System::Collections::Generic::HashSet<IClippable*> ClippableSet;
    typedef System::Collections::Generic::List<RectMask2D*> MaskList;

    CanvasRectCalculator* m_CanvasRectCalculator = ro2ded::New<CanvasRectCalculator>();
    RectTransform* m_RectTransform = nullptr;
    ClippableSet* m_ClipTargets = ro2ded::New<ClippableSet>();
    bool m_ShouldRecalculateClipRects = false;
    MaskList* m_ClippingMasks = ro2ded::New<MaskList>();
    Rect m_LastClipRect{};
    bool m_LastClipRectValid = false;
    bool m_ForceClip = false;

    Rect get_canvasRect();
    RectTransform* get_rectTransform();
    bool IsRaycastLocationValidImpl(Vector2 sp, Camera* eventCamera);
    void PerformClippingImpl();
    void AddClippable(IClippable* clippable);
    void RemoveClippable(IClippable* clippable);
    void OnEnableImpl();
    void OnDisableImpl();
    void OnTransformParentChangedImpl();
    void OnCanvasHierarchyChangedImpl();

    static void DefineClass(ro2ded::ClassBuilder<RectMask2D>& c);
};
} // namespace DazazEngine::UI
