/*
 * Masks child graphics through the stencil buffer, one bit for each level of nesting. When a
 * masked graphic's material is rebuilt, GetModifiedMaterialImpl counts the masks above it, swaps
 * in a material that writes this level's bit, and gives the renderer a second material that takes
 * the bit away again. Switching the mask on or off marks that material dirty and tells the
 * components below to work out their masking anew. MaskUtilities does the hierarchy walks for this
 * and also finds the rect masks that apply to a clippable or a clipper.
 */
#include "managed/engine/UI/Mask.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/ObjectPool.h"
#include "managed/engine/UI/RectMask2D.h"
#include "managed/engine/UI/StencilMaterialCache.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace mask_detail
{
// False for a null pointer and also for an object the engine has destroyed, which a plain pointer
// test would miss.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// Engine stencil numbers.
constexpr int32_t kKeep = 0, kZero = 1, kReplace = 2;
constexpr int32_t kEqual = 3, kAlways = 8;

Ro2DedObject* NewRectRequirement()
{
    return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<RectTransform>());
}
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Mask"));
}
} // namespace mask_detail

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

// A graphic destroyed since it was cached is looked for again, so a
// replacement on the object takes its place.
Graphic* Mask::get_graphic()
{
    if (!mask_detail::Alive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::set_showMaskGraphic(bool value)
{
    // Setting the same value again must not cost a material rebuild.
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    // The flag takes effect in GetModifiedMaterialImpl, as the colour mask, so the change shows
    // once the graphic's material is rebuilt.
    if (mask_detail::Alive(get_graphic()))
        get_graphic()->SetMaterialDirty();
}

bool Mask::MaskEnabledImpl()
{
    return IsActive() && mask_detail::Alive(get_graphic());
}

bool Mask::IsRaycastLocationValidImpl(Vector2 sp, Camera* eventCamera)
{
    // A mask that is switched off filters nothing, so each point passes. When it is on, the test
    // is against the rectangle and not the shape the graphic draws.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Material* Mask::GetModifiedMaterialImpl(Material* baseMaterial)
{
    using namespace mask_detail;
    if (!MaskEnabled())
        return baseMaterial;
    // Counting stops at this canvas, so masks above a canvas that overrides sorting do not use up
    // bits for the masks inside it.
    Transform* root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
    const int32_t depth = MaskUtilities::GetStencilDepth(get_transform(), root);
    // Depths 0 to 7 take the bits 1 to 128 of an 8-bit stencil. A deeper mask keeps the base
    // material, so it draws as a plain graphic and writes no bit.
    if (depth >= kMaxDepth)
    {
        Debug::DebugLogErrorWithContext(
            System::String::New("A stencil mask nested 8 or more deep has no stencil bit left: it draws unmasked"),
            get_gameObject());
        return baseMaterial;
    }
    // At depth 2, bit is 4, bit - 1 is 3 (the bits of the two masks above) and bit | (bit - 1) is
    // 7 (those and this one). The nested case below is built from these three numbers.
    const int32_t bit = 1 << depth;
    // 15 writes the four colour channels. With 0 the graphic leaves its mark in the stencil alone
    // and is not seen.
    const int32_t colourMask = m_ShowMaskGraphic ? 15 : 0;
    CanvasRenderer* renderer = get_graphic()->get_canvasRenderer();
    // The outermost mask has no parent to test against, so it writes 1 wherever it draws, and its
    // unmask material sets the same pixels back to 0.
    if (bit == 1)
    {
        // The new material is taken before the old one is given back, so a cache entry shared by
        // both stays in use during the swap. The other three swaps in this method keep the same
        // order.
        Material* maskMaterial = StencilMaterialCache::Add(baseMaterial, 1, kReplace, kAlways, colourMask);
        StencilMaterialCache::Remove(m_MaskMaterial);
        m_MaskMaterial = maskMaterial;
        Material* unmaskMaterial = StencilMaterialCache::Add(baseMaterial, 1, kZero, kAlways, 0);
        StencilMaterialCache::Remove(m_UnmaskMaterial);
        m_UnmaskMaterial = unmaskMaterial;
        // The pop material is drawn after the children and undoes the mask, so later siblings do
        // not find its bit still set.
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(m_UnmaskMaterial, 0);
        return m_MaskMaterial;
    }
    // The last two arguments are the read and the write mask. At depth 2 a pixel passes if its low
    // two bits are 3, that is, if both outer masks cover it, and it then becomes 7. Pixels outside
    // an outer mask are left as they are.
    Material* maskMaterial = StencilMaterialCache::Add(baseMaterial, bit | (bit - 1), kReplace, kEqual, colourMask,
                                                       bit - 1, bit | (bit - 1));
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = maskMaterial;
    renderer->set_hasPopInstruction(true);
    // The reverse step: at depth 2, pixels whose low two bits are 3 are written with 3 under write
    // mask 7. This clears bit 4 and leaves the outer masks' bits in place for their remaining
    // children.
    Material* unmaskMaterial =
        StencilMaterialCache::Add(baseMaterial, bit - 1, kReplace, kEqual, 0, bit - 1, bit | (bit - 1));
    StencilMaterialCache::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = unmaskMaterial;
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}

void Mask::OnEnableImpl()
{
    if (mask_detail::Alive(get_graphic()))
    {
        // Marking the material dirty leads to GetModifiedMaterialImpl, which builds the stencil
        // materials; nothing is built here.
        get_graphic()->get_canvasRenderer()->set_hasPopInstruction(true);
        get_graphic()->SetMaterialDirty();
    }
    // Graphics below are now one level deeper in the stencil, so they have to count again.
    MaskUtilities::NotifyStencilStateChanged(this);
}

void Mask::OnDisableImpl()
{
    if (mask_detail::Alive(get_graphic()))
    {
        get_graphic()->SetMaterialDirty();
        // The renderer stops using the pop material before that material is given back to the
        // cache below.
        get_graphic()->get_canvasRenderer()->set_hasPopInstruction(false);
        get_graphic()->get_canvasRenderer()->set_popMaterialCount(0);
    }
    StencilMaterialCache::Remove(m_MaskMaterial);
    // Cleared after being given back; otherwise the Remove in the next GetModifiedMaterialImpl
    // would return the same material a second time.
    m_MaskMaterial = nullptr;
    StencilMaterialCache::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    MaskUtilities::NotifyStencilStateChanged(this);
}

void Mask::DefineClass(ro2ded::ClassBuilder<Mask>& c)
{
    // A MemberAttribute call belongs to the Field registered just before it, so the order of this
    // chain matters: SerializeField and the former name apply to m_ShowMaskGraphic.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Mask")
        .Parent<EventSystems::UIBehaviour>()
        .Implements<ICanvasRaycastFilter>()
        .Implements<IMaterialModifier>()
        .Attribute<ComponentMenuAttribute>(&mask_detail::NewMenu)
        .Attribute<ComponentRequirementAttribute>(&mask_detail::NewRectRequirement)
        .Field("m_RectTransform", &Mask::m_RectTransform, ro2ded::kFieldPrivate)
        .Field("m_ShowMaskGraphic", &Mask::m_ShowMaskGraphic, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        // Older scene data stores the flag as "m_ShowGraphic".
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_ShowGraphic">)
        .Field("m_Graphic", &Mask::m_Graphic, ro2ded::kFieldPrivate)
        .Field("m_MaskMaterial", &Mask::m_MaskMaterial, ro2ded::kFieldPrivate)
        .Field("m_UnmaskMaterial", &Mask::m_UnmaskMaterial, ro2ded::kFieldPrivate)
        .Method("get_rectTransform", &Mask::get_rectTransform)
        .Method("get_graphic", &Mask::get_graphic)
        .Method("get_showMaskGraphic", &Mask::get_showMaskGraphic)
        .Method("set_showMaskGraphic", &Mask::set_showMaskGraphic)
        .Virtual("MaskEnabled", MaskEnabledSlot, &Mask::MaskEnabledImpl)
        .Virtual("OnSiblingGraphicEnabledDisabled", OnSiblingGraphicEnabledDisabledSlot, &Mask::NoSiblingChange)
        .Override(ICanvasRaycastFilter::IsRaycastLocationValidSlot, &Mask::IsRaycastLocationValidImpl)
        .Override(IMaterialModifier::GetModifiedMaterialSlot, &Mask::GetModifiedMaterialImpl)
        .Override(EventSystems::UIBehaviour::OnEnableSlot, &Mask::OnEnableImpl)
        .Override(EventSystems::UIBehaviour::OnDisableSlot, &Mask::OnDisableImpl);
}

namespace mask_detail
{
typedef System::Collections::Generic::List<Component*> ComponentList;

// Every component of the object and its active descendants but the object's
// own that is an instance of T.
template <typename T, typename F> void NotifyBelow(Component* mask, F notify)
{
    ComponentList* components = ListPool<Component*>::Get();
    // The false leaves out inactive objects. The search starts at the mask's own object, which is
    // why the loop has to skip components found there.
    mask->GetComponentsInChildren<Component>(false, components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        // The list is filled before the first notify, so a component destroyed by an earlier
        // callback can still be in it; the liveness test passes over it.
        if (!Alive(component) || DazazEngine::Object::ObjectEqual(component->get_gameObject(), mask->get_gameObject()))
            continue;
        if (T* target = ro2ded::As<T>(component))
            notify(target);
    }
    ListPool<Component*>::Release(components);
}
} // namespace mask_detail

void MaskUtilities::NotifyStencilStateChanged(Component* mask)
{
    mask_detail::NotifyBelow<IMaskable>(mask, [](IMaskable* m) { m->RecalculateMasking(); });
}

void MaskUtilities::Notify2DMaskStateChanged(Component* mask)
{
    mask_detail::NotifyBelow<IClippable>(mask, [](IClippable* c) { c->RecalculateClipping(); });
}

// The list runs from the nearest canvas outwards. The loop stops at the first one that overrides
// sorting; if none does, canvas is left at the last entry, the outermost. Without an active canvas
// above, the result is null.
Transform* MaskUtilities::FindRootSortOverrideCanvas(Transform* start)
{
    auto* canvases = ListPool<Canvas*>::Get();
    start->GetComponentsInParent<Canvas>(false, canvases);
    Canvas* canvas = nullptr;
    for (int32_t i = 0; i < canvases->get_Count(); ++i)
    {
        canvas = canvases->get_Item(i);
        if (canvas->get_overrideSorting())
            break;
    }
    ListPool<Canvas*>::Release(canvases);
    return canvas != nullptr ? canvas->get_transform() : nullptr;
}

int32_t MaskUtilities::GetStencilDepth(Transform* transform, Transform* stopAfter)
{
    int32_t depth = 0;
    // Returns before the pooled list is taken, so there is nothing to release on this path.
    if (DazazEngine::Object::ObjectEqual(transform, stopAfter))
        return depth;
    // Starts at the parent, so a mask on the object itself is not counted: the outermost mask gets
    // depth 0, and a mask directly inside it gets 1.
    Transform* t = transform->TransformGetParent();
    auto* components = ListPool<Mask*>::Get();
    while (t != nullptr)
    {
        t->GetComponents<Mask>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Mask* mask = components->get_Item(i);
            // The order matters: MaskEnabled establishes that the graphic is alive before it is
            // used. A mask whose graphic is not drawn writes no stencil bit and so adds no level.
            if (mask_detail::Alive(mask) && mask->MaskEnabled() && mask->get_graphic()->IsActive())
            {
                ++depth;
                // One object adds one level at most, however many masks it carries.
                break;
            }
        }
        // Tested after the count, so a mask on stopAfter itself is included. With a null stopAfter
        // the walk goes on to the top of the hierarchy.
        if (DazazEngine::Object::ObjectEqual(t, stopAfter))
            break;
        t = t->TransformGetParent();
    }
    ListPool<Mask*>::Release(components);
    return depth;
}

// True when child is father or lies somewhere below it; the order of the arguments decides the
// answer. If either one is null or destroyed the result is false.
bool MaskUtilities::IsDescendantOrSelf(Transform* father, Transform* child)
{
    if (!mask_detail::Alive(father) || !mask_detail::Alive(child))
        return false;
    if (DazazEngine::Object::ObjectEqual(father, child))
        return true;
    for (Transform* t = child->TransformGetParent(); t != nullptr; t = t->TransformGetParent())
        if (DazazEngine::Object::ObjectEqual(t, father))
            return true;
    return false;
}

RectMask2D* MaskUtilities::GetRectMaskForClippable(IClippable* clippable)
{
    auto* masks = ListPool<RectMask2D*>::Get();
    auto* canvases = ListPool<Canvas*>::Get();
    RectMask2D* result = nullptr;
    RectTransform* rect = clippable->get_rectTransform();
    rect->GetComponentsInParent<RectMask2D>(false, masks);
    for (int32_t i = 0; i < masks->get_Count(); ++i)
    {
        RectMask2D* candidate = masks->get_Item(i);
        // A rect mask does not clip the graphic on its own object, and an inactive one clips
        // nothing; in both cases the search goes on outwards.
        if (DazazEngine::Object::ObjectEqual(candidate->get_gameObject(), clippable->get_gameObject()) ||
            !candidate->IsActive())
            continue;
        result = candidate;
        rect->GetComponentsInParent<Canvas>(false, canvases);
        for (int32_t j = canvases->get_Count() - 1; j >= 0; --j)
        {
            Canvas* canvas = canvases->get_Item(j);
            if (!IsDescendantOrSelf(candidate->get_transform(), canvas->get_transform()) &&
                canvas->get_overrideSorting())
            {
                result = nullptr;
                break;
            }
        }
        // Just the nearest mask that qualifies is considered. If the loop above has turned it
        // down, the result stays null and masks further out are not tried.
        break;
    }
    ListPool<RectMask2D*>::Release(masks);
    ListPool<Canvas*>::Release(canvases);
    return result;
}

void MaskUtilities::GetRectMasksForClip(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* masks)
{
    // The caller's list is refilled, so results from an earlier call do not pile up in it.
    masks->Clear();
    auto* canvases = ListPool<Canvas*>::Get();
    auto* found = ListPool<RectMask2D*>::Get();
    clipper->get_transform()->GetComponentsInParent<RectMask2D>(false, found);
    // The canvases serve just to judge the masks found, so the second search is skipped when there
    // are none.
    if (found->get_Count() > 0)
        clipper->get_transform()->GetComponentsInParent<Canvas>(false, canvases);
    // Walks from the end of the list, so masks are added from the outermost inwards. The clipper's
    // own mask is part of the search and, if it is added, comes after those above it.
    for (int32_t i = found->get_Count() - 1; i >= 0; --i)
    {
        RectMask2D* mask = found->get_Item(i);
        if (!mask->IsActive())
            continue;
        bool shouldAdd = true;
        for (int32_t j = canvases->get_Count() - 1; j >= 0; --j)
        {
            Canvas* canvas = canvases->get_Item(j);
            if (!IsDescendantOrSelf(mask->get_transform(), canvas->get_transform()) && canvas->get_overrideSorting())
            {
                shouldAdd = false;
                break;
            }
        }
        if (shouldAdd)
            masks->Add(mask);
    }
    ListPool<RectMask2D*>::Release(found);
    ListPool<Canvas*>::Release(canvases);
}

void MaskUtilities::DefineClass(ro2ded::ClassBuilder<MaskUtilities>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "MaskUtilities")
        .Method("NotifyStencilStateChanged", &MaskUtilities::NotifyStencilStateChanged)
        .Method("Notify2DMaskStateChanged", &MaskUtilities::Notify2DMaskStateChanged)
        .Method("FindRootSortOverrideCanvas", &MaskUtilities::FindRootSortOverrideCanvas)
        .Method("GetStencilDepth", &MaskUtilities::GetStencilDepth)
        .Method("IsDescendantOrSelf", &MaskUtilities::IsDescendantOrSelf)
        .Method("GetRectMaskForClippable", &MaskUtilities::GetRectMaskForClippable)
        .Method("GetRectMasksForClip", &MaskUtilities::GetRectMasksForClip);
}
} // namespace DazazEngine::UI
