/*
 * Drives a rect's size from a width-to-height ratio, at once and not in a layout pass. Setters
 * that change a value, enabling, SetDirty and a change of the rect's dimensions all end in
 * UpdateRect, which gives up what it drove before and then sets one axis, or for the two parent
 * modes the anchors, position and size. The SetLayout methods are empty for that reason.
 * UpdateRect divides by the ratio, so both the setter and the loading path check its range.
 */
#include "managed/engine/UI/RatioFitter.h"

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
// Switching to None also reaches UpdateRect, which then clears the tracker and leaves the rect at
// the size it last had.
void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (PropertySetter::SetValueIfChanged(&m_AspectMode, value))
        UpdateRect();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    // The ratio is a divisor in UpdateRect, hence a lower bound above 0. A value that either check
    // refuses leaves the old ratio and the rect as they were.
    if (!LayoutValueIsFinite(this, "AspectRatioFitter.aspectRatio", value) ||
        !KeepsContract("AspectRatioFitter.aspectRatio", value,
                       ValueContract::Range(kLeastAspectRatio, kMostAspectRatio), GetInstanceID()))
        return;
    if (PropertySetter::SetValueIfChanged(&m_AspectRatio, value))
        UpdateRect();
}

RectTransform* AspectRatioFitter::get_rectTransform()
{
    // ObjectToBool is used instead of a null test because a destroyed engine object can leave a
    // non-null pointer behind; such a rect is looked up again.
    if (!DazazEngine::Object::ObjectToBool(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::OnDisableImpl()
{
    // The size and anchors last set are not put back; what ends here is the tracker's claim on
    // them.
    m_Tracker.DrivenRectTrackerClear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void AspectRatioFitter::UpdateRect()
{
    // While inactive even the tracker is left alone, since OnDisableImpl has cleared it.
    if (!IsActive())
        return;
    // Cleared on every run, or a switch from WidthControlsHeight to HeightControlsWidth would
    // leave the height claimed along with the width.
    m_Tracker.DrivenRectTrackerClear();
    // Only the modes that drive the rect need one (a missing one raises).
    if (m_AspectMode < AspectMode::WidthControlsHeight || m_AspectMode > AspectMode::EnvelopeParent)
        return;
    RectTransform* rect = ro2ded::NullCheck(get_rectTransform());
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.DrivenRectTrackerAdd(this, rect, 0x2000);
        // A width of 300 at ratio 1.5 gives a height of 200.
        rect->RectTransformSetSizeWithCurrentAnchors(kRectAxisVertical, rect->get_rect().m_Width / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.DrivenRectTrackerAdd(this, rect, 0x1000);
        rect->RectTransformSetSizeWithCurrentAnchors(kRectAxisHorizontal, rect->get_rect().m_Height * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.DrivenRectTrackerAdd(this, rect, 0x3f06);
        // The anchors must be set before GetSizeDeltaToProduceSize runs, because it reads them
        // back to work out the delta.
        rect->set_anchorMin(Vector2{0, 0});
        rect->set_anchorMax(Vector2{1, 1});
        rect->set_anchoredPosition(Vector2{0, 0});
        Vector2 sizeDelta{0, 0};
        const Vector2 parentSize = GetParentSize();
        // The left side is true when the parent is wider than the ratio asks; != then flips the
        // choice between the two modes. In a 400 by 200 parent at ratio 1 it is true: FitInParent
        // takes the else branch, delta x = 200 - 400 = -200, a 200 by 200 rect; EnvelopeParent
        // takes the first, delta y = 400 - 200 = 200, a 400 by 400 rect.
        if ((parentSize.y * m_AspectRatio < parentSize.x) != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    // A rect's size is its sizeDelta plus the parent's size times the anchor span, so the delta is
    // the wanted size less that share. A size of 300 in a parent 400 wide gives -100 with anchors
    // 0 and 1, and 300 when both anchors coincide.
    RectTransform* rect = ro2ded::NullCheck(get_rectTransform());
    const Vector2 parentSize = GetParentSize();
    const Vector2 anchorMin = rect->get_anchorMin();
    const Vector2 anchorMax = rect->get_anchorMax();
    if (axis == 0)
        return size - parentSize.x * (anchorMax.x - anchorMin.x);
    return size - parentSize.y * (anchorMax.y - anchorMin.y);
}

Vector2 AspectRatioFitter::GetParentSize()
{
    RectTransform* parent = ro2ded::As<RectTransform>(ro2ded::NullCheck(get_rectTransform())->TransformGetParent());
    // Without a RectTransform parent the size counts as zero, and the two parent modes then arrive
    // at a sizeDelta of 0.
    if (!DazazEngine::Object::ObjectToBool(parent))
        return Vector2{0, 0};
    const Rect r = parent->get_rect();
    return Vector2{r.m_Width, r.m_Height};
}

void AspectRatioFitter::OnAfterDeserializeImpl()
{
    // Loading writes the field without passing through set_aspectRatio, so the same bounds are
    // applied again here. The rect is not resized at this point; that waits for the next
    // UpdateRect, such as the one on enabling.
    m_AspectRatio = CheckStoredLayoutValue(this, "m_AspectRatio", m_AspectRatio,
                                           StoredValueContract::Between(kLeastAspectRatio, kMostAspectRatio), 1.0f);
}

// An enum cannot hold a static member function, so its registration is a free overload.
void DefineClass(ro2ded::ClassBuilder<AspectRatioFitter::AspectMode>& c)
{
    typedef AspectRatioFitter::AspectMode Mode;
    c.NestedIn<AspectRatioFitter>("AspectMode")
        .Value("None", Mode::None)
        .Value("WidthControlsHeight", Mode::WidthControlsHeight)
        .Value("HeightControlsWidth", Mode::HeightControlsWidth)
        .Value("FitInParent", Mode::FitInParent)
        .Value("EnvelopeParent", Mode::EnvelopeParent);
}

namespace aspect_ratio_fitter_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Aspect Ratio Fitter"));
}
} // namespace aspect_ratio_fitter_detail

void AspectRatioFitter::DefineClass(ro2ded::ClassBuilder<AspectRatioFitter>& c)
{
    typedef AspectRatioFitter Self;
    typedef EventSystems::UIBehaviour Base;
    // The mode and the ratio carry SerializeField and are stored with the scene; m_Rect and
    // m_Tracker do not and are filled again at run time.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "AspectRatioFitter")
        .Parent<Base>()
        .Implements<ILayoutController>()
        .Implements<ILayoutSelfController>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&aspect_ratio_fitter_detail::NewMenu)
        .Field("m_AspectMode", &Self::m_AspectMode, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_AspectRatio", &Self::m_AspectRatio, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Rect", &Self::m_Rect, ro2ded::kFieldPrivate)
        .Field("m_Tracker", &Self::m_Tracker, ro2ded::kFieldPrivate)
        .Method("get_aspectMode", &Self::get_aspectMode)
        .Method("set_aspectMode", &Self::set_aspectMode)
        .Method("get_aspectRatio", &Self::get_aspectRatio)
        .Method("set_aspectRatio", &Self::set_aspectRatio)
        .Method("get_rectTransform", &Self::get_rectTransform)
        .Method("UpdateRect", &Self::UpdateRect)
        .Method("GetSizeDeltaToProduceSize", &Self::GetSizeDeltaToProduceSize)
        .Method("GetParentSize", &Self::GetParentSize)
        .Method("SetDirty", &Self::SetDirty)
        .Override(ILayoutController::SetLayoutHorizontalSlot, &Self::SetLayoutHorizontalImpl)
        .Override(ILayoutController::SetLayoutVerticalSlot, &Self::SetLayoutVerticalImpl)
        .Override(Base::OnEnableSlot, &Self::OnEnableImpl)
        .Override(Base::OnDisableSlot, &Self::OnDisableImpl)
        .Override(Base::OnRectTransformDimensionsChangeSlot, &Self::OnRectTransformDimensionsChangeImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Self::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Self::OnAfterDeserializeImpl);
}
} // namespace DazazEngine::UI
