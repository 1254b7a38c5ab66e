/*
 * Does the work that layout groups share: choosing the children that take part, keeping the totals
 * per axis, placing children and asking for rebuilds. The horizontal calculation must run first in
 * a pass, since it refills m_RectChildren and clears m_Tracker. Totals stored through
 * SetLayoutInputForAxis are then what the size getters answer with. Placement takes its start from
 * GetStartOffset and writes through SetChildAlongAxis, which records each child it drives in
 * m_Tracker. Changes of settings pass through SetProperty to SetDirty, which hands the group's
 * rect to LayoutRebuilder now or a frame later.
 */
#include "managed/engine/UI/LayoutGroup.h"

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/GridLayoutGroup.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/ObjectPool.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::UI
{
// Steps a hand-written coroutine: the first call goes from state 0 to 1 and yields null, which the
// engine takes as a wait of one frame; the second marks the rect and ends with -1.
bool LayoutGroup::DelayedSetDirty::MoveNextImpl()
{
    const int32_t was = state;
    // Set to finished before any work, so that an exception in the mark, or a further call, can't
    // mark the rect a second time. Only the first step moves the state on again.
    state = -1;
    if (was == 0)
    {
        current = nullptr;
        state = 1;
        return true;
    }
    // After DisposeImpl the state is -1, so a disposed coroutine falls through here without
    // marking.
    if (was == 1)
        LayoutRebuilder::MarkLayoutForRebuild(rectTransform);
    return false;
}

void LayoutGroup::DelayedSetDirty::ResetImpl()
{
    // The enumerator runs once; SetDirty makes a new one for each delayed mark.
    ro2ded::RaiseNotSupportedException();
}

void LayoutGroup::DelayedSetDirty::DefineClass(ro2ded::ClassBuilder<DelayedSetDirty>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.NestedIn<LayoutGroup>("DelayedSetDirty")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("rectTransform", &DelayedSetDirty::rectTransform, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &DelayedSetDirty::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &DelayedSetDirty::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &DelayedSetDirty::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &DelayedSetDirty::DisposeImpl);
}

LayoutGroup::LayoutGroup()
{
    // GetStartOffset raises on a null padding, so a group made from code needs a RectOffset from
    // the start.
    if (m_Padding == nullptr)
        m_Padding = ro2ded::New<RectOffset>();
}

RectTransform* LayoutGroup::get_rectTransform()
{
    // Looked up on first use and kept. The engine's own truth test also fails for a destroyed
    // object, so a stale pointer is looked up again rather than returned.
    if (!DazazEngine::Object::ObjectToBool(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

bool LayoutGroup::get_isRootLayoutGroup()
{
    // A group is a root when it has no parent or its parent carries no ILayoutGroup. Only the
    // direct parent counts, and its group counts even while disabled, since the component lookup
    // doesn't test for that.
    Transform* parent = get_transform()->TransformGetParent();
    if (!DazazEngine::Object::ObjectToBool(parent))
        return true;
    return !DazazEngine::Object::ObjectToBool(parent->ComponentGetComponent(System::Type::Of<ILayoutGroup>()));
}

// Active children that do not ignore layout; a child with several ignorers
// takes part when any of them says no.
void LayoutGroup::CalculateLayoutInputHorizontalImpl()
{
    // The same list object is emptied and refilled, so a list obtained earlier from
    // get_rectChildren changes with it. Children are added in sibling order, which is the order
    // subclasses see.
    m_RectChildren->Clear();
    // Borrowed from the shared pool and reused for each child; it has to go back after the loop
    // and must not be kept.
    auto* ignorers = ListPool<Component*>::Get();
    RectTransform* rect = ro2ded::NullCheck(get_rectTransform());
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // A child whose transform is not a RectTransform comes back as null and is dropped by the
        // next test, which must come before the game object is read.
        RectTransform* child = ro2ded::As<RectTransform>(rect->GetChild(i));
        if (!DazazEngine::Object::ObjectToBool(child) || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        GetComponentsImplementing<ILayoutIgnorer>(child, ignorers);
        // Without an ignorer nothing asks for the child to be left out, so it takes part.
        if (ignorers->get_Count() == 0)
        {
            m_RectChildren->Add(child);
            continue;
        }
        // With two ignorers answering true and false, the second one adds the child. The break
        // keeps it from being added again for each further false answer.
        for (int32_t j = 0; j < ignorers->get_Count(); ++j)
            if (!ro2ded::Cast<ILayoutIgnorer>(ignorers->get_Item(j))->get_ignoreLayout())
            {
                m_RectChildren->Add(child);
                break;
            }
    }
    ListPool<Component*>::Release(ignorers);
    // Drops the driven records of the previous pass. SetChildAlongAxis adds them again for the
    // children placed this time, so a child that has left the list is no longer held as driven.
    m_Tracker.DrivenRectTrackerClear();
}

float LayoutGroup::AxisOf(Vector2 v, int32_t axis)
{
    if (axis == 0)
        return v.x;
    if (axis == 1)
        return v.y;
    ro2ded::RaiseIndexOutOfRangeException("Invalid Vector2 index!");
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    // Tested before the first write, so a bad axis leaves all three totals as they were.
    if (axis != 0 && axis != 1)
        ro2ded::RaiseIndexOutOfRangeException("Invalid Vector2 index!");
    (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = totalMin;
    (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = totalPreferred;
    (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = totalFlexible;
}

// Column (mod 3) on axis 0, row (div 3) otherwise, as 0, 0.5 or 1.
float LayoutGroup::GetAlignmentOnAxis(int32_t axis)
{
    // Alignment value 5 gives 5 % 3 = 2, so 1 on axis 0, and 5 / 3 = 1, so 0.5 on axis 1. The
    // division has to stay in integers; as floats it would no longer yield a row number.
    const int32_t alignment = static_cast<int32_t>(m_ChildAlignment);
    return axis == 0 ? static_cast<float>(alignment % 3) * 0.5f : static_cast<float>(alignment / 3) * 0.5f;
}

// Finds where the first child starts, measured from the left or top edge. With a width of 200,
// content of 120 and 10 of padding on each side, the surplus is 200 - 140 = 60; centred, the start
// is 10 + 60 * 0.5 = 40.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    RectOffset* padding = ro2ded::NullCheck(m_Padding);
    const float paddingSum = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const Rect rect = ro2ded::NullCheck(get_rectTransform())->get_rect();
    const float available = axis == 0 ? rect.m_Width : rect.m_Height;
    // Goes negative when the content doesn't fit, and is not clamped. At a width of 100 the
    // example gives -40, so centred content starts at 10 - 20 = -10 and spills over both sides
    // equally.
    const float surplus = available - (requiredSpaceWithoutPadding + paddingSum);
    const float start = static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top());
    return start + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos)
{
    if (!DazazEngine::Object::ObjectToBool(rect))
        return;
    // Recorded before the rect is changed, with this group as the driver; the overload that also
    // takes a size passes other values, as it drives more of the rect.
    m_Tracker.DrivenRectTrackerAdd(this, rect, axis == 0 ? 3842 : 3844);
    // Handing the current sizeDelta back as the size keeps a child's size when its anchors
    // coincide on this axis; the inset call then pins both anchors to the edge, so later passes
    // read the same number.
    const Vector2 sizeDelta = rect->get_sizeDelta();
    rect->RectTransformSetInsetAndSizeFromParentEdge(axis == 0 ? kRectEdgeLeft : kRectEdgeTop, pos,
                                                     axis == 0 ? sizeDelta.x : sizeDelta.y);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (!DazazEngine::Object::ObjectToBool(rect))
        return;
    m_Tracker.DrivenRectTrackerAdd(this, rect, axis == 0 ? 7938 : 12036);
    // The position is the distance inward from the left or top edge, so larger values on axis 1
    // place the child lower.
    rect->RectTransformSetInsetAndSizeFromParentEdge(axis == 0 ? kRectEdgeLeft : kRectEdgeTop, pos, size);
}

// While the layout stage runs its queue must not change: the mark waits a
// frame on a coroutine of the group.
void LayoutGroup::SetDirty()
{
    // An inactive group takes no part in layout, and OnEnableImpl marks it when it comes back, so
    // nothing is lost by returning.
    if (!IsActive())
        return;
    if (CanvasUpdateRegistry::IsRebuildingLayout())
    {
        auto* delayed = ro2ded::New<DelayedSetDirty>();
        // Taken now, so the later step needs nothing from the group itself.
        delayed->rectTransform = get_rectTransform();
        // DelayedSetDirty gets IEnumerator through its class registration and not through C++
        // inheritance, so a static_cast would not compile.
        MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(delayed));
        return;
    }
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnDisableImpl()
{
    // Lets go of the driven children first. The mark then bypasses SetDirty, whose IsActive test
    // would swallow it for a group that is no longer active, while a parent group still has to lay
    // out again.
    m_Tracker.DrivenRectTrackerClear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChangeImpl()
{
    // A nested group is normally resized by its parent's layout, which goes on to lay out this
    // group in the same pass; only a root has to ask for itself.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup::OnAfterDeserializeImpl()
{
    // GetAlignmentOnAxis stays within 0 to 1 only for the nine anchors. A stored 9 would give 9 /
    // 3 = 3 and so a factor of 1.5 on axis 1, pushing children past the far edge.
    RepairStoredLayoutEnum(this, "m_ChildAlignment", m_ChildAlignment, TextAnchor::UpperLeft, TextAnchor::LowerRight);
}

void LayoutGroup::set_padding(RectOffset* value)
{
    // A refused null leaves the old padding in place and marks nothing. Handing back the stored
    // object after editing its sides compares equal in SetProperty, so that marks nothing either.
    ValueContract notNull;
    notNull.kind = ValueContract::kNotNull;
    if (KeepsReferenceContract("LayoutGroup.padding", value, notNull, "a RectOffset", GetInstanceID()))
        SetProperty(m_Padding, value);
}

void LayoutGroup::DefineClass(ro2ded::ClassBuilder<LayoutGroup>& c)
{
    typedef EventSystems::UIBehaviour Base;
    // SetChildAlongAxis is overloaded, so its address is ambiguous until a cast to one of these
    // types picks the version to register.
    typedef void (LayoutGroup::*PlaceKeepingSize)(RectTransform*, int32_t, float);
    typedef void (LayoutGroup::*PlaceWithSize)(RectTransform*, int32_t, float, float);
    // Abstract because the vertical calculation and both SetLayout slots get no override here; a
    // concrete group has to supply them. Each MemberAttribute belongs to the field registered just
    // before it, so the two must move together.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "LayoutGroup")
        .Parent<Base>()
        .Abstract()
        .Implements<ILayoutElement>()
        .Implements<ILayoutController>()
        .Implements<ILayoutGroup>()
        .Implements<ISerializationCallbackReceiver>()
        .Field("m_Padding", &LayoutGroup::m_Padding, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        // Older scene data stores the alignment as "m_Alignment".
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Alignment">)
        .Field("m_Rect", &LayoutGroup::m_Rect, ro2ded::kFieldPrivate)
        .Field("m_Tracker", &LayoutGroup::m_Tracker, ro2ded::kFieldFamily)
        .Field("m_TotalMinSize", &LayoutGroup::m_TotalMinSize, ro2ded::kFieldPrivate)
        .Field("m_TotalPreferredSize", &LayoutGroup::m_TotalPreferredSize, ro2ded::kFieldPrivate)
        .Field("m_TotalFlexibleSize", &LayoutGroup::m_TotalFlexibleSize, ro2ded::kFieldPrivate)
        .Field("m_RectChildren", &LayoutGroup::m_RectChildren, ro2ded::kFieldPrivate)
        .Method("get_padding", &LayoutGroup::get_padding)
        .Method("set_padding", &LayoutGroup::set_padding)
        .Method("get_childAlignment", &LayoutGroup::get_childAlignment)
        .Method("set_childAlignment", &LayoutGroup::set_childAlignment)
        .Method("get_rectTransform", &LayoutGroup::get_rectTransform)
        .Method("get_rectChildren", &LayoutGroup::get_rectChildren)
        .Method("get_isRootLayoutGroup", &LayoutGroup::get_isRootLayoutGroup)
        .Method("GetTotalMinSize", &LayoutGroup::GetTotalMinSize)
        .Method("GetTotalPreferredSize", &LayoutGroup::GetTotalPreferredSize)
        .Method("GetTotalFlexibleSize", &LayoutGroup::GetTotalFlexibleSize)
        .Method("SetLayoutInputForAxis", &LayoutGroup::SetLayoutInputForAxis)
        .Method("GetAlignmentOnAxis", &LayoutGroup::GetAlignmentOnAxis)
        .Method("GetStartOffset", &LayoutGroup::GetStartOffset)
        .Method("SetChildAlongAxis", static_cast<PlaceKeepingSize>(&LayoutGroup::SetChildAlongAxis))
        .Method("SetChildAlongAxis", static_cast<PlaceWithSize>(&LayoutGroup::SetChildAlongAxis))
        .Method("SetDirty", &LayoutGroup::SetDirty)
        .Method("OnTransformChildrenChanged", &LayoutGroup::OnTransformChildrenChanged)
        .GenericMethod<RectOffset*>("SetProperty", &LayoutGroup::SetProperty<RectOffset*>)
        .GenericMethod<TextAnchor>("SetProperty", &LayoutGroup::SetProperty<TextAnchor>)
        .GenericMethod<float>("SetProperty", &LayoutGroup::SetProperty<float>)
        .GenericMethod<bool>("SetProperty", &LayoutGroup::SetProperty<bool>)
        .GenericMethod<int32_t>("SetProperty", &LayoutGroup::SetProperty<int32_t>)
        .GenericMethod<Vector2>("SetProperty", &LayoutGroup::SetProperty<Vector2>)
        .GenericMethod<GridLayoutGroup::Corner>("SetProperty", &LayoutGroup::SetProperty<GridLayoutGroup::Corner>)
        .GenericMethod<GridLayoutGroup::Axis>("SetProperty", &LayoutGroup::SetProperty<GridLayoutGroup::Axis>)
        .GenericMethod<GridLayoutGroup::Constraint>("SetProperty",
                                                    &LayoutGroup::SetProperty<GridLayoutGroup::Constraint>)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &LayoutGroup::CalculateLayoutInputHorizontalImpl)
        .Override(ILayoutElement::get_minWidthSlot, &LayoutGroup::get_minWidthImpl)
        .Override(ILayoutElement::get_preferredWidthSlot, &LayoutGroup::get_preferredWidthImpl)
        .Override(ILayoutElement::get_flexibleWidthSlot, &LayoutGroup::get_flexibleWidthImpl)
        .Override(ILayoutElement::get_minHeightSlot, &LayoutGroup::get_minHeightImpl)
        .Override(ILayoutElement::get_preferredHeightSlot, &LayoutGroup::get_preferredHeightImpl)
        .Override(ILayoutElement::get_flexibleHeightSlot, &LayoutGroup::get_flexibleHeightImpl)
        .Override(ILayoutElement::get_layoutPrioritySlot, &LayoutGroup::get_layoutPriorityImpl)
        .Override(Base::OnEnableSlot, &LayoutGroup::OnEnableImpl)
        .Override(Base::OnDisableSlot, &LayoutGroup::OnDisableImpl)
        .Override(Base::OnDidApplyAnimationPropertiesSlot, &LayoutGroup::OnDidApplyAnimationPropertiesImpl)
        .Override(Base::OnRectTransformDimensionsChangeSlot, &LayoutGroup::OnRectTransformDimensionsChangeImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &LayoutGroup::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &LayoutGroup::OnAfterDeserializeImpl);
}
} // namespace DazazEngine::UI
