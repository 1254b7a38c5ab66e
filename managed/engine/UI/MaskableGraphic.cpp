/*
 * Keeps a graphic in step with the masks above it, by stencil and by clip rectangle. Changes in
 * the hierarchy, in activity or in the maskable flag mark the stencil depth stale and dirty the
 * material; the depth itself is read again only when GetModifiedMaterialImpl next runs. Rect
 * clipping takes another path: UpdateClipParent registers the graphic with the rect mask found for
 * it, and calls through the IClippable slots then arrive in CullImpl and SetClipRectImpl. The two
 * paths share m_Maskable and the active state, and OnDisableImpl gives back the stencil material.
 */
#include "managed/engine/UI/MaskableGraphic.h"

#include <algorithm>

#include "managed/engine/Material.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/Mask.h"
#include "managed/engine/UI/RectMask2D.h"
#include "managed/engine/UI/StencilMaterialCache.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::UI
{
void IClippable::DefineClass(ro2ded::ClassBuilder<IClippable>& c)
{
    // The slots filled here are the ones the inline wrappers in the header call through. An
    // implementing class binds its own methods to them with Override.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "IClippable")
        .Interface()
        .AbstractMethod("get_gameObject", get_gameObjectSlot)
        .AbstractMethod("RecalculateClipping", RecalculateClippingSlot)
        .AbstractMethod("get_rectTransform", get_rectTransformSlot)
        .AbstractMethod("Cull", CullSlot)
        .AbstractMethod("SetClipRect", SetClipRectSlot);
}

void IMaskable::DefineClass(ro2ded::ClassBuilder<IMaskable>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "IMaskable")
        .Interface()
        .AbstractMethod("RecalculateMasking", RecalculateMaskingSlot);
}

void MaskableGraphic::CullStateChangedEvent::DefineClass(ro2ded::ClassBuilder<CullStateChangedEvent>& c)
{
    c.NestedIn<MaskableGraphic>("CullStateChangedEvent")
        .Parent<Events::DazazEvent1<bool>>()
        .Serializable()
        .Constructor<>();
}

namespace maskable_graphic_detail
{
bool Alive(DazazEngine::Object* o)
{
    // ObjectToBool is more than a null test: a pointer to a destroyed engine object is not null,
    // yet it counts as false here.
    return DazazEngine::Object::ObjectToBool(o);
}

// Edges that only touch do not overlap; negative sizes are normalised.
bool RectOverlaps(Rect a, Rect b)
{
    // A negative size is turned into the same area with a positive one: x 5 with width -10 becomes
    // x -5 with width 10. The comparisons below rely on this.
    auto normalise = [](Rect r)
    {
        if (r.m_Width < 0)
        {
            r.m_XMin += r.m_Width;
            r.m_Width = -r.m_Width;
        }
        if (r.m_Height < 0)
        {
            r.m_YMin += r.m_Height;
            r.m_Height = -r.m_Height;
        }
        return r;
    };
    a = normalise(a);
    b = normalise(b);
    // The strict comparisons make touching edges a miss: x 0 to 10 against x 10 to 20 fails
    // because 10 < 10 is false.
    return b.m_XMin + b.m_Width > a.m_XMin && b.m_XMin < a.m_XMin + a.m_Width && b.m_YMin + b.m_Height > a.m_YMin &&
           b.m_YMin < a.m_YMin + a.m_Height;
}

// Looks for a Mask on the owner's own object. With requireActive false, a mask that is present but
// inactive counts too, which is what the enable and disable handlers need.
bool HasActiveMask(Component* owner, bool requireActive)
{
    Mask* mask = owner->GetComponent<Mask>();
    if (!Alive(mask))
        return false;
    return !requireActive || mask->IsActive();
}
} // namespace maskable_graphic_detail

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    // The flag has to be set along with the dirty call: without it the rebuilt material would
    // still use the old m_StencilValue.
    m_ShouldRecalculateStencil = true;
    SetMaterialDirty();
}

// Swaps the base material for a stencil-testing one when masks lie above. A graphic that carries
// an active Mask itself gets the base material back here, whatever its depth.
Material* MaskableGraphic::GetModifiedMaterialImpl(Material* baseMaterial)
{
    if (m_ShouldRecalculateStencil)
    {
        // The walk for the depth stops at this root, so masks beyond it do not count. A graphic
        // that is not maskable has depth 0 and therefore takes no stencil material.
        Transform* root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
        m_StencilValue = m_Maskable ? MaskUtilities::GetStencilDepth(get_transform(), root) : 0;
        m_ShouldRecalculateStencil = false;
    }
    if (m_StencilValue > 0 && !maskable_graphic_detail::HasActiveMask(this, true))
    {
        // The depth comes from the hierarchy and may pass 31: the shift
        // count wraps and the subtraction is done unsigned, as scripts do.
        const int32_t bits = static_cast<int32_t>((1u << (static_cast<uint32_t>(m_StencilValue) & 31u)) - 1u);
        Material* maskMaterial = StencilMaterialCache::Add(baseMaterial, bits, 0, 3, 15, bits, 0);
        // The field owns one cache entry at a time, so each Add is paired with a Remove of the
        // entry held before. The new one is obtained first, and the last one goes back in
        // OnDisableImpl.
        StencilMaterialCache::Remove(m_MaskMaterial);
        m_MaskMaterial = maskMaterial;
        return m_MaskMaterial;
    }
    return baseMaterial;
}

void MaskableGraphic::CullImpl(Rect clipRect, bool validRect)
{
    // An invalid clip rectangle culls at once, without working out the graphic's own rectangle.
    // Both rectangles must be in the root canvas's space for the overlap test to mean anything.
    const bool cull = !validRect || !maskable_graphic_detail::RectOverlaps(clipRect, get_rootCanvasRect());
    UpdateCull(cull);
}

void MaskableGraphic::UpdateCull(bool cull)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    // The old state has to be read before set_cull overwrites it; listeners and the vertex rebuild
    // are triggered by a real change only, not by each repeated cull pass.
    const bool changed = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    if (changed)
    {
        ro2ded::NullCheck(m_OnCullStateChanged)->Invoke(cull);
        SetVerticesDirty();
    }
}

void MaskableGraphic::SetClipRectImpl(Rect clipRect, bool validRect)
{
    if (validRect)
        get_canvasRenderer()->EnableRectClipping(clipRect);
    else
        get_canvasRenderer()->DisableRectClipping();
}

void MaskableGraphic::RecalculateMaskingImpl()
{
    m_ShouldRecalculateStencil = true;
    SetMaterialDirty();
}

// Gives the graphic's rectangle in the local space of the root canvas, or in world space when
// there is no live canvas. The corner array is reused and overwritten on each call.
Rect MaskableGraphic::get_rootCanvasRect()
{
    get_rectTransform()->RectTransformGetWorldCorners(m_Corners);
    Canvas* c = get_canvas();
    if (maskable_graphic_detail::Alive(c))
    {
        Transform* root = c->get_rootCanvas()->get_transform();
        for (int32_t i = 0; i < 4; ++i)
            m_Corners->At(i) = root->TransformInverseTransformPoint(m_Corners->At(i));
    }
    // Opposite corners are enough: (10, 20) and (110, 70) give position (10, 20) and size 100 by
    // 50. If the transform mirrors the graphic the size comes out negative, which RectOverlaps
    // allows for.
    const Vector3 a = m_Corners->At(0), b = m_Corners->At(2);
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// Moves the registration from the old rect mask to the one that applies now. Being inactive or not
// maskable means no new parent, so this same method also serves to leave a mask.
void MaskableGraphic::UpdateClipParent()
{
    // May be null. The condition below still holds then: null does not equal a live m_ParentMask,
    // so the || stops before newParent->IsActive() is reached.
    RectMask2D* newParent = m_Maskable && IsActive() ? MaskUtilities::GetRectMaskForClippable(AsClippable()) : nullptr;
    // A parent mask destroyed meanwhile counts as none: it is not asked to
    // let go (it holds nothing any more), and an equal new parent is alive.
    if (maskable_graphic_detail::Alive(m_ParentMask) &&
        (!DazazEngine::Object::ObjectEqual(newParent, m_ParentMask) || !newParent->IsActive()))
    {
        m_ParentMask->RemoveClippable(AsClippable());
        // The mask just left will no longer update the cull state, so a graphic it had culled
        // would stay hidden without this.
        UpdateCull(false);
    }
    // This runs even when the parent is unchanged, so AddClippable can be called again for a
    // graphic that is already registered.
    if (maskable_graphic_detail::Alive(newParent) && newParent->IsActive())
        newParent->AddClippable(AsClippable());
    m_ParentMask = newParent;
}

void MaskableGraphic::OnEnableImpl()
{
    // The base handler runs first. The stale flag is set before the material is dirtied, so the
    // rebuild reads the depth of the hierarchy as it is now.
    Graphic::OnEnableImpl();
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    SetMaterialDirty();
    // A Mask on this object depends on this graphic, so the elements below it are told that their
    // stencil state may have changed.
    if (maskable_graphic_detail::HasActiveMask(this, false))
        MaskUtilities::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnDisableImpl()
{
    Graphic::OnDisableImpl();
    m_ShouldRecalculateStencil = true;
    SetMaterialDirty();
    UpdateClipParent();
    // The pointer is cleared straight after the entry is returned; otherwise the next Remove, here
    // or in GetModifiedMaterialImpl, would return it a second time.
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    if (maskable_graphic_detail::HasActiveMask(this, false))
        MaskUtilities::NotifyStencilStateChanged(this);
}

// Shared by both hierarchy handlers. An inactive graphic can skip it because OnEnableImpl performs
// the same three steps when it becomes active.
void MaskableGraphic::RecalculateAfterMove()
{
    if (!IsActive())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    SetMaterialDirty();
}

void MaskableGraphic::OnTransformParentChangedImpl()
{
    Graphic::OnTransformParentChangedImpl();
    RecalculateAfterMove();
}

void MaskableGraphic::OnCanvasHierarchyChangedImpl()
{
    Graphic::OnCanvasHierarchyChangedImpl();
    RecalculateAfterMove();
}

void MaskableGraphic::DefineClass(ro2ded::ClassBuilder<MaskableGraphic>& c)
{
    // Implements names the interfaces, and the Override lines bind their slots to the Impl
    // methods. An Impl method without its Override line is not reached through the slot. A
    // MemberAttribute belongs to the Field just before it.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "MaskableGraphic")
        .Parent<Graphic>()
        .Abstract()
        .Implements<IClippable>()
        .Implements<IMaskable>()
        .Implements<IMaterialModifier>()
        .Field("m_ShouldRecalculateStencil", &MaskableGraphic::m_ShouldRecalculateStencil, ro2ded::kFieldFamily)
        .Field("m_MaskMaterial", &MaskableGraphic::m_MaskMaterial, ro2ded::kFieldFamily)
        .Field("m_ParentMask", &MaskableGraphic::m_ParentMask, ro2ded::kFieldPrivate)
        .Field("m_Maskable", &MaskableGraphic::m_Maskable, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_OnCullStateChanged", &MaskableGraphic::m_OnCullStateChanged, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_StencilValue", &MaskableGraphic::m_StencilValue, ro2ded::kFieldFamily)
        .Field("m_Corners", &MaskableGraphic::m_Corners, ro2ded::kFieldPrivate)
        .Method("get_maskable", &MaskableGraphic::get_maskable)
        .Method("set_maskable", &MaskableGraphic::set_maskable)
        .Method("get_onCullStateChanged", &MaskableGraphic::get_onCullStateChanged)
        .Method("set_onCullStateChanged", &MaskableGraphic::set_onCullStateChanged)
        .Method("get_rootCanvasRect", &MaskableGraphic::get_rootCanvasRect)
        .Method("UpdateCull", &MaskableGraphic::UpdateCull)
        .Method("UpdateClipParent", &MaskableGraphic::UpdateClipParent)
        .Method("ParentMaskStateChanged", &MaskableGraphic::ParentMaskStateChanged)
        .Override(IMaterialModifier::GetModifiedMaterialSlot, &MaskableGraphic::GetModifiedMaterialImpl)
        .Override(IClippable::get_gameObjectSlot, &MaskableGraphic::get_gameObjectImpl)
        .Override(IClippable::RecalculateClippingSlot, &MaskableGraphic::RecalculateClippingImpl)
        .Override(IClippable::get_rectTransformSlot, &MaskableGraphic::get_rectTransformImpl)
        .Override(IClippable::CullSlot, &MaskableGraphic::CullImpl)
        .Override(IClippable::SetClipRectSlot, &MaskableGraphic::SetClipRectImpl)
        .Override(IMaskable::RecalculateMaskingSlot, &MaskableGraphic::RecalculateMaskingImpl)
        .Override(EventSystems::UIBehaviour::OnEnableSlot, &MaskableGraphic::OnEnableImpl)
        .Override(EventSystems::UIBehaviour::OnDisableSlot, &MaskableGraphic::OnDisableImpl)
        .Override(EventSystems::UIBehaviour::OnTransformParentChangedSlot,
                  &MaskableGraphic::OnTransformParentChangedImpl)
        .Override(EventSystems::UIBehaviour::OnCanvasHierarchyChangedSlot,
                  &MaskableGraphic::OnCanvasHierarchyChangedImpl);
}
} // namespace DazazEngine::UI
