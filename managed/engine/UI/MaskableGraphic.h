/*
 * Declares two interfaces, one for rect clipping and one for stencil masking, and the graphic base
 * that implements both. Interface calls go through static slots that DefineClass binds, so the C++
 * type inherits from Graphic alone and reaches its clippable side through AsClippable. Stencil
 * state is cached behind a stale flag, while the rect mask link is kept by registration.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/UI/Graphic.h"

namespace DazazEngine::UI
{
struct RectMask2D;

// An element clipped by a rect mask above it.
struct IClippable : System::Object
{
    static inline ro2ded::VirtualSlot<GameObject*()> get_gameObjectSlot;
    static inline ro2ded::VirtualSlot<void()> RecalculateClippingSlot;
    static inline ro2ded::VirtualSlot<RectTransform*()> get_rectTransformSlot;
    // The bool says whether the rectangle is usable: MaskableGraphic culls itself when it is
    // false, and SetClipRect then turns clipping off.
    static inline ro2ded::VirtualSlot<void(Rect, bool)> CullSlot;
    static inline ro2ded::VirtualSlot<void(Rect, bool)> SetClipRectSlot;
    GameObject* get_gameObject() { return get_gameObjectSlot(this); }
    void RecalculateClipping() { RecalculateClippingSlot(this); }
    RectTransform* get_rectTransform() { return get_rectTransformSlot(this); }
    void Cull(Rect clipRect, bool validRect) { CullSlot(this, clipRect, validRect); }
    void SetClipRect(Rect value, bool validRect) { SetClipRectSlot(this, value, validRect); }
    static void DefineClass(ro2ded::ClassBuilder<IClippable>& c);
};

// An element whose stencil depth follows the masks above it.
struct IMaskable : System::Object
{
    static inline ro2ded::VirtualSlot<void()> RecalculateMaskingSlot;
    void RecalculateMasking() { RecalculateMaskingSlot(this); }
    static void DefineClass(ro2ded::ClassBuilder<IMaskable>& c);
};

// A graphic that draws only inside the stencil masks above it and clips to
// the rect mask that holds it.
struct MaskableGraphic : Graphic
{
    struct CullStateChangedEvent : Events::DazazEvent1<bool>
    {
        static void DefineClass(ro2ded::ClassBuilder<CullStateChangedEvent>& c);
    };

    // Starts true so that the first material request computes the depth.
    bool m_ShouldRecalculateStencil = true;
    // The entry held from StencilMaterialCache, or null; it must be handed back before the pointer
    // is dropped.
    Material* m_MaskMaterial = nullptr;
    // The mask this graphic last registered with. It may have been destroyed since, so test it for
    // life before use.
    RectMask2D* m_ParentMask = nullptr;
    bool m_Maskable = true;
    CullStateChangedEvent* m_OnCullStateChanged = ro2ded::New<CullStateChangedEvent>();
    // Number of masks above that count; valid only while m_ShouldRecalculateStencil is false.
    int32_t m_StencilValue = 0;
    // Scratch space for get_rootCanvasRect, allocated once with exactly the four corners it
    // indexes.
    System::ArrayOf<Vector3>* m_Corners = System::ArrayOf<Vector3>::New(4);

    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);
    CullStateChangedEvent* get_onCullStateChanged() { return m_OnCullStateChanged; }
    void set_onCullStateChanged(CullStateChangedEvent* value) { m_OnCullStateChanged = value; }
    Rect get_rootCanvasRect();
    void UpdateCull(bool cull);
    void UpdateClipParent();
    IClippable* AsClippable() { return ro2ded::Cast<IClippable>(this); }

    Material* GetModifiedMaterialImpl(Material* baseMaterial);
    void CullImpl(Rect clipRect, bool validRect);
    void SetClipRectImpl(Rect clipRect, bool validRect);
    void RecalculateClippingImpl() { UpdateClipParent(); }
    void RecalculateMaskingImpl();
    void ParentMaskStateChanged() {}
    // The unqualified call resolves to the accessor inherited through Graphic, not to the
    // interface wrapper, so it does not loop back through the slot.
    GameObject* get_gameObjectImpl() { return get_gameObject(); }
    RectTransform* get_rectTransformImpl() { return get_rectTransform(); }
    void OnEnableImpl();
    void OnDisableImpl();
    void OnTransformParentChangedImpl();
    void OnCanvasHierarchyChangedImpl();

    static void DefineClass(ro2ded::ClassBuilder<MaskableGraphic>& c);

private:
    void RecalculateAfterMove();
};
} // namespace DazazEngine::UI
