/*
 * Clips registered elements to the rectangle shared by this mask and the rect masks above it.
 * Clippables enter and leave through AddClippable and RemoveClippable. Those calls, enabling and
 * hierarchy changes just set a flag; the next PerformClippingImpl gathers the masks again, works
 * out the rectangle, hands it to the targets and culls them against it. CanvasRectCalculator
 * supplies this mask's own box in canvas space. Enabling registers the mask with ClipperRegistry,
 * and disabling empties its lists and unregisters it.
 */
#include "managed/engine/UI/RectMask2D.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/UI/Mask.h"
#include "managed/engine/UI/ObjectPool.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
// The diagonal from bottom-left to top-right in the canvas's space.
Rect CanvasRectCalculator::GetCanvasRect(RectTransform* t, Canvas* c)
{
    // Without a canvas the result is an empty box at the origin.
    if (!DazazEngine::Object::ObjectToBool(c))
        return Rect{};
    // Both corner arrays are members filled anew on each call, which spares an allocation every
    // time a box is asked for.
    t->RectTransformGetWorldCorners(m_WorldCorners);
    Transform* canvasTransform = c->get_transform();
    for (int32_t i = 0; i < 4; ++i)
        m_CanvasCorners->At(i) = canvasTransform->TransformInverseTransformPoint(m_WorldCorners->At(i));
    // Opposite corners at (10, 20) and (110, 70) give a box at 10, 20 that is 100 wide and 50
    // high.
    const Vector3 a = m_CanvasCorners->At(0), b = m_CanvasCorners->At(2);
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

void CanvasRectCalculator::DefineClass(ro2ded::ClassBuilder<CanvasRectCalculator>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "CanvasRectCalculator")
        .Field("m_WorldCorners", &CanvasRectCalculator::m_WorldCorners, ro2ded::kFieldPrivate)
        .Field("m_CanvasCorners", &CanvasRectCalculator::m_CanvasCorners, ro2ded::kFieldPrivate)
        .Method("GetCanvasRect", &CanvasRectCalculator::GetCanvasRect)
        .Constructor<>();
}

Rect RectMask2D::get_canvasRect()
{
    auto* canvases = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    // The search climbs from this object, so the last entry is the topmost canvas. With no canvas
    // found, null goes on to GetCanvasRect, which answers with an empty box.
    Canvas* canvas = canvases->get_Count() > 0 ? canvases->get_Item(canvases->get_Count() - 1) : nullptr;
    // The canvas has been read out by now; once released, the pooled list may be lent to someone
    // else.
    ListPool<Canvas*>::Release(canvases);
    return m_CanvasRectCalculator->GetCanvasRect(get_rectTransform(), canvas);
}

RectTransform* RectMask2D::get_rectTransform()
{
    // The rect sits on the same object, as the requirement registered in DefineClass asks, so it
    // is looked up once and kept.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

bool RectMask2D::IsRaycastLocationValidImpl(Vector2 sp, Camera* eventCamera)
{
    // A disabled mask filters nothing. An enabled one refuses points outside its rect, so that the
    // clipped-off parts of elements take no clicks.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

void RectMask2D::PerformClippingImpl()
{
    if (m_ShouldRecalculateClipRects)
    {
        // Gathering the masks means walking up the hierarchy, so it is done just when something
        // has marked the list as out of date.
        MaskUtilities::GetRectMasksForClip(this, m_ClippingMasks);
        m_ShouldRecalculateClipRects = false;
    }
    bool validRect = true;
    const Rect clipRect = Clipping::FindCullAndClipWorldRect(m_ClippingMasks, &validRect);
    const bool changed = clipRect.m_XMin != m_LastClipRect.m_XMin || clipRect.m_YMin != m_LastClipRect.m_YMin ||
                         clipRect.m_Width != m_LastClipRect.m_Width || clipRect.m_Height != m_LastClipRect.m_Height;
    // A listener told of a cull change may take clippables off (or add them)
    // during the pass: the pass runs over the targets it began with, skipping
    // those taken off meanwhile.
    struct Snapshot
    {
        // The destructor returns the list to the pool on every way out, including an exception
        // raised by a listener.
        System::Collections::Generic::List<IClippable*>* targets = ListPool<IClippable*>::Get();
        ~Snapshot() { ListPool<IClippable*>::Release(targets); }
    } snapshot;
    for (IClippable* target : *m_ClipTargets)
        snapshot.targets->Add(target);
    if (changed || m_ForceClip)
    {
        for (IClippable* target : *snapshot.targets)
            if (m_ClipTargets->Contains(target))
                target->SetClipRect(clipRect, validRect);
        // Kept for the cull loop below and for the comparison in the next pass.
        m_LastClipRect = clipRect;
        m_LastClipRectValid = validRect;
    }
    for (IClippable* target : *snapshot.targets)
    {
        // Tested again for each target, because a Cull earlier in this same loop may have led to
        // its removal.
        if (!m_ClipTargets->Contains(target))
            continue;
        auto* graphic = ro2ded::As<MaskableGraphic>(target);
        // A graphic that has not moved under an unchanged rectangle keeps its last cull result.
        // Clippables that are not a MaskableGraphic are culled in every pass.
        if (graphic != nullptr && DazazEngine::Object::ObjectToBool(graphic) &&
            !graphic->get_canvasRenderer()->get_hasMoved() && !changed)
            continue;
        target->Cull(m_LastClipRect, m_LastClipRectValid);
    }
}

void RectMask2D::AddClippable(IClippable* clippable)
{
    if (clippable == nullptr)
        return;
    m_ShouldRecalculateClipRects = true;
    // Adding an element twice keeps one entry, though the masks are still gathered again.
    if (!m_ClipTargets->Contains(clippable))
        m_ClipTargets->Add(clippable);
    m_ForceClip = true;
}

void RectMask2D::RemoveClippable(IClippable* clippable)
{
    if (clippable == nullptr)
        return;
    m_ShouldRecalculateClipRects = true;
    // The element is told that it has no valid rectangle before it leaves the set, since later
    // passes no longer reach it.
    clippable->SetClipRect(Rect{}, false);
    m_ClipTargets->Remove(clippable);
    m_ForceClip = true;
}

void RectMask2D::OnEnableImpl()
{
    // The mask list was emptied on disabling, so it has to be gathered before the first pass.
    m_ShouldRecalculateClipRects = true;
    ClipperRegistry::Register(ro2ded::Cast<IClipper>(this));
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnDisableImpl()
{
    // The targets get no SetClipRect here; the notice at the end is what tells the elements below
    // that the mask has changed.
    m_ClipTargets->Clear();
    m_ClippingMasks->Clear();
    ClipperRegistry::Unregister(ro2ded::Cast<IClipper>(this));
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnTransformParentChangedImpl()
{
    // Under a new parent, other rect masks may lie above this one.
    m_ShouldRecalculateClipRects = true;
}

void RectMask2D::OnCanvasHierarchyChangedImpl()
{
    // The chain of masks above may have changed along with the canvases.
    m_ShouldRecalculateClipRects = true;
}

namespace rect_mask_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Rect Mask 2D"), 13);
}
Ro2DedObject* NewRectRequirement()
{
    return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<RectTransform>());
}
} // namespace rect_mask_detail

void RectMask2D::DefineClass(ro2ded::ClassBuilder<RectMask2D>& c)
{
    // No field carries SerializeField: the targets, the masks and the last rectangle are run-time
    // state, built up again through OnEnableImpl and AddClippable.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "RectMask2D")
        .Parent<EventSystems::UIBehaviour>()
        .Implements<IClipper>()
        .Implements<ICanvasRaycastFilter>()
        .Attribute<ComponentMenuAttribute>(&rect_mask_detail::NewMenu)
        .Attribute<ComponentRequirementAttribute>(&rect_mask_detail::NewRectRequirement)
        .Field("m_CanvasRectCalculator", &RectMask2D::m_CanvasRectCalculator, ro2ded::kFieldPrivate)
        .Field("m_RectTransform", &RectMask2D::m_RectTransform, ro2ded::kFieldPrivate)
        .Field("m_ClipTargets", &RectMask2D::m_ClipTargets, ro2ded::kFieldPrivate)
        .Field("m_ShouldRecalculateClipRects", &RectMask2D::m_ShouldRecalculateClipRects, ro2ded::kFieldPrivate)
        .Field("m_ClippingMasks", &RectMask2D::m_ClippingMasks, ro2ded::kFieldPrivate)
        .Field("m_LastClipRect", &RectMask2D::m_LastClipRect, ro2ded::kFieldPrivate)
        .Field("m_LastClipRectValid", &RectMask2D::m_LastClipRectValid, ro2ded::kFieldPrivate)
        .Field("m_ForceClip", &RectMask2D::m_ForceClip, ro2ded::kFieldPrivate)
        .Method("get_canvasRect", &RectMask2D::get_canvasRect)
        .Method("get_rectTransform", &RectMask2D::get_rectTransform)
        .Method("AddClippable", &RectMask2D::AddClippable)
        .Method("RemoveClippable", &RectMask2D::RemoveClippable)
        .Override(IClipper::PerformClippingSlot, &RectMask2D::PerformClippingImpl)
        .Override(ICanvasRaycastFilter::IsRaycastLocationValidSlot, &RectMask2D::IsRaycastLocationValidImpl)
        .Override(EventSystems::UIBehaviour::OnEnableSlot, &RectMask2D::OnEnableImpl)
        .Override(EventSystems::UIBehaviour::OnDisableSlot, &RectMask2D::OnDisableImpl)
        .Override(EventSystems::UIBehaviour::OnTransformParentChangedSlot, &RectMask2D::OnTransformParentChangedImpl)
        .Override(EventSystems::UIBehaviour::OnCanvasHierarchyChangedSlot, &RectMask2D::OnCanvasHierarchyChangedImpl);
}
} // namespace DazazEngine::UI
