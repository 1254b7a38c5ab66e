#include "managed/engine/UI/LayoutElement.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void LayoutElement::set_ignoreLayout(bool value)
{
    if (PropertySetter::SetValueIfChanged(&m_IgnoreLayout, value))
        SetDirty();
}

void LayoutElement::SetSize(float* field, float value, const char* member)
{
    if (!LayoutValueIsFinite(this, member, value))
        return;
    if (PropertySetter::SetValueIfChanged(field, value))
        SetDirty();
}

void LayoutElement::set_minWidth(float value)
{
    SetSize(&m_MinWidth, value, "LayoutElement.minWidth");
}
void LayoutElement::set_minHeight(float value)
{
    SetSize(&m_MinHeight, value, "LayoutElement.minHeight");
}
void LayoutElement::set_preferredWidth(float value)
{
    SetSize(&m_PreferredWidth, value, "LayoutElement.preferredWidth");
}
void LayoutElement::set_preferredHeight(float value)
{
    SetSize(&m_PreferredHeight, value, "LayoutElement.preferredHeight");
}
void LayoutElement::set_flexibleWidth(float value)
{
    SetSize(&m_FlexibleWidth, value, "LayoutElement.flexibleWidth");
}
void LayoutElement::set_flexibleHeight(float value)
{
    SetSize(&m_FlexibleHeight, value, "LayoutElement.flexibleHeight");
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(ro2ded::As<RectTransform>(get_transform()));
}

// A stored size that is not finite goes back to "no opinion".
void LayoutElement::OnAfterDeserializeImpl()
{
    RepairStoredLayoutValue(this, "m_MinWidth", m_MinWidth, -1.0f);
    RepairStoredLayoutValue(this, "m_MinHeight", m_MinHeight, -1.0f);
    RepairStoredLayoutValue(this, "m_PreferredWidth", m_PreferredWidth, -1.0f);
    RepairStoredLayoutValue(this, "m_PreferredHeight", m_PreferredHeight, -1.0f);
    RepairStoredLayoutValue(this, "m_FlexibleWidth", m_FlexibleWidth, -1.0f);
    RepairStoredLayoutValue(this, "m_FlexibleHeight", m_FlexibleHeight, -1.0f);
}

namespace layout_element_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("Layout/Layout Element"));
}
} // namespace layout_element_detail

void LayoutElement::DefineClass(ro2ded::ClassBuilder<LayoutElement>& c)
{
    typedef EventSystems::UIBehaviour Base;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "LayoutElement")
        .Parent<Base>()
        .Implements<ILayoutElement>()
        .Implements<ILayoutIgnorer>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&layout_element_detail::NewMenu)
        .Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MinWidth", &LayoutElement::m_MinWidth, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MinHeight", &LayoutElement::m_MinHeight, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("set_ignoreLayout", &LayoutElement::set_ignoreLayout)
        .Method("set_minWidth", &LayoutElement::set_minWidth)
        .Method("set_minHeight", &LayoutElement::set_minHeight)
        .Method("set_preferredWidth", &LayoutElement::set_preferredWidth)
        .Method("set_preferredHeight", &LayoutElement::set_preferredHeight)
        .Method("set_flexibleWidth", &LayoutElement::set_flexibleWidth)
        .Method("set_flexibleHeight", &LayoutElement::set_flexibleHeight)
        .Method("SetDirty", &LayoutElement::SetDirty)
        .Override(ILayoutIgnorer::get_ignoreLayoutSlot, &LayoutElement::get_ignoreLayoutImpl)
        .Override(ILayoutElement::get_minWidthSlot, &LayoutElement::get_minWidthImpl)
        .Override(ILayoutElement::get_minHeightSlot, &LayoutElement::get_minHeightImpl)
        .Override(ILayoutElement::get_preferredWidthSlot, &LayoutElement::get_preferredWidthImpl)
        .Override(ILayoutElement::get_preferredHeightSlot, &LayoutElement::get_preferredHeightImpl)
        .Override(ILayoutElement::get_flexibleWidthSlot, &LayoutElement::get_flexibleWidthImpl)
        .Override(ILayoutElement::get_flexibleHeightSlot, &LayoutElement::get_flexibleHeightImpl)
        .Override(ILayoutElement::get_layoutPrioritySlot, &LayoutElement::get_layoutPriorityImpl)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot,
                  &LayoutElement::CalculateLayoutInputHorizontalImpl)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &LayoutElement::CalculateLayoutInputVerticalImpl)
        .Override(Base::OnEnableSlot, &LayoutElement::OnEnableImpl)
        .Override(Base::OnDisableSlot, &LayoutElement::OnDisableImpl)
        .Override(Base::OnTransformParentChangedSlot, &LayoutElement::OnTransformParentChangedImpl)
        .Override(Base::OnBeforeTransformParentChangedSlot, &LayoutElement::OnBeforeTransformParentChangedImpl)
        .Override(Base::OnDidApplyAnimationPropertiesSlot, &LayoutElement::OnDidApplyAnimationPropertiesImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &LayoutElement::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &LayoutElement::OnAfterDeserializeImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
