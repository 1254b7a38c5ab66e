#pragma once

#include <cstdint>

#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/MaskableGraphic.h"

namespace DazazEngine::UI
{
struct RectMask2D;

// Restricts everything below it to the shape of its own graphic: the graphic
// writes one stencil bit per nesting level and a pop material drawn after
// the children clears it again.
struct Mask : EventSystems::UIBehaviour
{
    // The stencil holds 8 bits.
    static constexpr int32_t kMaxDepth = 8;

    RectTransform* m_RectTransform = nullptr;
    bool m_ShowMaskGraphic = true;
    Graphic* m_Graphic = nullptr;
    Material* m_MaskMaterial = nullptr;
    Material* m_UnmaskMaterial = nullptr;

    static inline ro2ded::VirtualSlot<bool()> MaskEnabledSlot;
    static inline ro2ded::VirtualSlot<void()> OnSiblingGraphicEnabledDisabledSlot;
    bool MaskEnabled() { return MaskEnabledSlot(this); }
    void OnSiblingGraphicEnabledDisabled() { OnSiblingGraphicEnabledDisabledSlot(this); }

    RectTransform* get_rectTransform();
    Graphic* get_graphic();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    bool MaskEnabledImpl();
    void NoSiblingChange() {}
    bool IsRaycastLocationValidImpl(Vector2 sp, Camera* eventCamera);
    Material* GetModifiedMaterialImpl(Material* baseMaterial);
    void OnEnableImpl();
    void OnDisableImpl();

    static void DefineClass(ro2ded::ClassBuilder<Mask>& c);
};

// What stencil masks, maskable graphics and rect masks share.
struct MaskUtilities : System::Object
{
    static void NotifyStencilStateChanged(Component* mask);
    static void Notify2DMaskStateChanged(Component* mask);
    static Transform* FindRootSortOverrideCanvas(Transform* start);
    static int32_t GetStencilDepth(Transform* transform, Transform* stopAfter);
    static bool IsDescendantOrSelf(Transform* father, Transform* child);
    static RectMask2D* GetRectMaskForClippable(IClippable* clippable);
    static void GetRectMasksForClip(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* masks);

    static void DefineClass(ro2ded::ClassBuilder<MaskUtilities>& c);
};
} // namespace DazazEngine::UI
