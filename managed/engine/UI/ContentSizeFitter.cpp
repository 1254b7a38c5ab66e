/*
 * Fits a rect to the minimum or preferred size that LayoutUtility reports for it, one axis at a
 * time. Setters, enabling, disabling and dimension changes write no size themselves; they mark the
 * rect for a rebuild. The sizes are written when the layout pass calls the horizontal slot and
 * then the vertical one. Both steps share one tracker of driven properties, which the horizontal
 * step empties first, so the order of the two matters.
 */
#include "managed/engine/UI/ContentSizeFitter.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    // Storing the value already held marks nothing, so repeated assignments cause no rebuild.
    if (PropertySetter::SetValueIfChanged(&m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (PropertySetter::SetValueIfChanged(&m_VerticalFit, value))
        SetDirty();
}

RectTransform* ContentSizeFitter::get_rectTransform()
{
    // Looked up on first use and again whenever the cached reference tests false.
    if (!DazazEngine::Object::ObjectToBool(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::OnDisableImpl()
{
    // Gives up the claimed properties first, then asks for a rebuild so that the layout settles
    // without this component.
    m_Tracker.DrivenRectTrackerClear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    RectTransform* rect = get_rectTransform();
    // An unconstrained axis keeps its size: the rect is registered with no property claimed and
    // nothing is measured.
    if (fitting == FitMode::Unconstrained)
    {
        m_Tracker.DrivenRectTrackerAdd(this, rect, 0);
        return;
    }
    ro2ded::NullCheck(rect);
    // Each axis claims its own flag, so with both axes fitted the tracker holds two entries for
    // the same rect.
    m_Tracker.DrivenRectTrackerAdd(this, rect, axis == 0 ? 0x1000 : 0x2000);
    // Unconstrained has returned above, so anything but MinSize here means the preferred size.
    const float size = fitting == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                   : LayoutUtility::GetPreferredSize(rect, axis);
    rect->RectTransformSetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::SetLayoutHorizontalImpl()
{
    // Drops the claims of both axes from the previous pass. Clearing in the vertical step instead
    // would lose the horizontal claim just made.
    m_Tracker.DrivenRectTrackerClear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetDirty()
{
    // Changes made while inactive are not lost, because OnEnableImpl marks the rect again.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void DefineClass(ro2ded::ClassBuilder<ContentSizeFitter::FitMode>& c)
{
    typedef ContentSizeFitter::FitMode Mode;
    c.NestedIn<ContentSizeFitter>("FitMode")
        .Value("Unconstrained", Mode::Unconstrained)
        .Value("MinSize", Mode::MinSize)
        .Value("PreferredSize", Mode::PreferredSize);
}

namespace content_size_fitter_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Content Size Fitter"));
}
} // namespace content_size_fitter_detail

void ContentSizeFitter::DefineClass(ro2ded::ClassBuilder<ContentSizeFitter>& c)
{
    typedef ContentSizeFitter Self;
    typedef EventSystems::UIBehaviour Base;
    // The two fit modes are serialized; the cached rect and the tracker are runtime state and
    // carry no SerializeField. The overrides at the end are how the layout pass and the behaviour
    // events reach the Impl methods.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ContentSizeFitter")
        .Parent<Base>()
        .Implements<ILayoutController>()
        .Implements<ILayoutSelfController>()
        .Attribute<ComponentMenuAttribute>(&content_size_fitter_detail::NewMenu)
        .Field("m_HorizontalFit", &Self::m_HorizontalFit, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_VerticalFit", &Self::m_VerticalFit, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_Rect", &Self::m_Rect, ro2ded::kFieldPrivate)
        .Field("m_Tracker", &Self::m_Tracker, ro2ded::kFieldPrivate)
        .Method("get_horizontalFit", &Self::get_horizontalFit)
        .Method("set_horizontalFit", &Self::set_horizontalFit)
        .Method("get_verticalFit", &Self::get_verticalFit)
        .Method("set_verticalFit", &Self::set_verticalFit)
        .Method("get_rectTransform", &Self::get_rectTransform)
        .Method("HandleSelfFittingAlongAxis", &Self::HandleSelfFittingAlongAxis)
        .Method("SetDirty", &Self::SetDirty)
        .Override(ILayoutController::SetLayoutHorizontalSlot, &Self::SetLayoutHorizontalImpl)
        .Override(ILayoutController::SetLayoutVerticalSlot, &Self::SetLayoutVerticalImpl)
        .Override(Base::OnEnableSlot, &Self::OnEnableImpl)
        .Override(Base::OnDisableSlot, &Self::OnDisableImpl)
        .Override(Base::OnRectTransformDimensionsChangeSlot, &Self::OnRectTransformDimensionsChangeImpl);
}
} // namespace DazazEngine::UI
