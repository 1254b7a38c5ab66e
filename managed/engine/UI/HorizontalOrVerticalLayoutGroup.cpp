/*
 * Lays children out in one line, for rows and columns alike, with an axis number and an isVertical
 * flag choosing between the two. CalcAlongAxis reduces the children's sizes to totals for the
 * group, and SetChildrenAlongAxis later reads those totals back to share out the real size, so for
 * each axis the first must run before the second. Both get their figures from GetChildSizes, which
 * keeps measuring and placing in agreement.
 */
#include "managed/engine/UI/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::UI
{
namespace linear_layout_detail
{
float SizeDeltaOn(RectTransform* child, int32_t axis)
{
    const Vector2 sizeDelta = child->get_sizeDelta();
    return axis == 0 ? sizeDelta.x : sizeDelta.y;
}
} // namespace linear_layout_detail

void HorizontalOrVerticalLayoutGroup::set_spacing(float value)
{
    // A rejected value leaves the old spacing in force.
    if (LayoutValueIsFinite(this, "HorizontalOrVerticalLayoutGroup.spacing", value))
        SetProperty(m_Spacing, value);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int32_t axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible)
{
    // A child whose size is not controlled counts with its own sizeDelta as both minimum and
    // preferred, so it neither shrinks nor grows in the sums.
    if (!controlSize)
    {
        min = linear_layout_detail::SizeDeltaOn(child, axis);
        preferred = min;
        flexible = 0.0f;
    }
    else
    {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand gives a share of at least 1 and keeps a larger one. It applies to uncontrolled
    // children too: their slot grows although they keep their size.
    if (childForceExpand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    RectOffset* padding = ro2ded::NullCheck(m_Padding);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool childForceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True when the axis runs across the line: a row on axis 1 or a column on axis 0. A row on
    // axis 0 gives false != false, so it is the main axis.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        float min, preferred, flexible;
        GetChildSizes(m_RectChildren->get_Item(i), axis, controlSize, childForceExpand, min, preferred, flexible);
        if (alongOtherAxis)
        {
            // Across the line the children lie side by side, so the largest one decides and
            // spacing plays no part.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after every child, and the last one is taken off here. Padding 20,
    // spacing 10 and minimums 50 and 70 give 20 + 60 + 80 - 10 = 150. An empty group has added no
    // gap, so its total stays at the padding.
    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    using linear_layout_detail::SizeDeltaOn;
    RectOffset* padding = ro2ded::NullCheck(m_Padding);
    const Rect rect = ro2ded::NullCheck(get_rectTransform())->get_rect();
    const float size = axis == 0 ? rect.m_Width : rect.m_Height;
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool childForceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    if (alongOtherAxis)
    {
        const float innerSize = size - combinedPadding;
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = m_RectChildren->get_Item(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, childForceExpand, min, preferred, flexible);
            // A flexible child may fill the inner size, others stop at their preferred size, and
            // the minimum wins over a smaller rect. With size 200, padding 20, minimum 50 and
            // preferred 100, a child gets 180 if flexible and 100 if not.
            const float required = Mathf::MathfClamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float startOffset = GetStartOffset(axis, required);
            if (controlSize)
                SetChildAlongAxis(child, axis, startOffset, required);
            else
                SetChildAlongAxis(child, axis, startOffset + (required - SizeDeltaOn(child, axis)) * alignmentOnAxis);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top());
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // Spare room that no child will take moves the whole line by the group's alignment. The
    // padding is taken off because the total includes it and GetStartOffset is given the bare
    // content size.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - combinedPadding);
    // Says how far all children go from minimum to preferred. A size of 250 between totals of 200
    // and 300 gives 0.5, so a child with 50 and 100 gets 75. Below the total minimum it stays 0
    // and the line runs past the rect. Equal totals would divide by zero.
    float minMaxLerp = 0.0f;
    if (totalMin != totalPreferred)
        minMaxLerp = Mathf::MathfClamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    // Room beyond the preferred total, per unit of flexible size: 500 against 300 with a flexible
    // total of 4 gives 50, so a child with flexible 1 grows by 50.
    float itemFlexibleMultiplier = 0.0f;
    if (size > totalPreferred && totalFlexible > 0.0f)
        itemFlexibleMultiplier = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, childForceExpand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - SizeDeltaOn(child, axis)) * alignmentOnAxis);
        // The step is the slot's size, not the child's own, so an uncontrolled child in a wider
        // slot does not pull its neighbours closer.
        pos += childSize + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::OnAfterDeserializeImpl()
{
    LayoutGroup::OnAfterDeserializeImpl();
    // Falls back to the same 0 spacing for a stored value that cannot be kept, after the base has
    // handled its own fields.
    RepairStoredLayoutValue(this, "m_Spacing", m_Spacing, 0.0f);
}

void HorizontalOrVerticalLayoutGroup::DefineClass(ro2ded::ClassBuilder<HorizontalOrVerticalLayoutGroup>& c)
{
    typedef HorizontalOrVerticalLayoutGroup Self;
    // Registered as abstract: concrete groups name this class as parent and supply the layout
    // slots themselves, so only the serialization slots are bound here.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "HorizontalOrVerticalLayoutGroup")
        .Parent<LayoutGroup>()
        .Abstract()
        .Implements<ISerializationCallbackReceiver>()
        .Field("m_Spacing", &Self::m_Spacing, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ChildForceExpandWidth", &Self::m_ChildForceExpandWidth, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ChildForceExpandHeight", &Self::m_ChildForceExpandHeight, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ChildControlWidth", &Self::m_ChildControlWidth, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ChildControlHeight", &Self::m_ChildControlHeight, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Method("get_spacing", &Self::get_spacing)
        .Method("set_spacing", &Self::set_spacing)
        .Method("get_childForceExpandWidth", &Self::get_childForceExpandWidth)
        .Method("set_childForceExpandWidth", &Self::set_childForceExpandWidth)
        .Method("get_childForceExpandHeight", &Self::get_childForceExpandHeight)
        .Method("set_childForceExpandHeight", &Self::set_childForceExpandHeight)
        .Method("get_childControlWidth", &Self::get_childControlWidth)
        .Method("set_childControlWidth", &Self::set_childControlWidth)
        .Method("get_childControlHeight", &Self::get_childControlHeight)
        .Method("set_childControlHeight", &Self::set_childControlHeight)
        .Method("GetChildSizes", &Self::GetChildSizes)
        .Method("CalcAlongAxis", &Self::CalcAlongAxis)
        .Method("SetChildrenAlongAxis", &Self::SetChildrenAlongAxis)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Self::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Self::OnAfterDeserializeImpl);
}
} // namespace DazazEngine::UI
