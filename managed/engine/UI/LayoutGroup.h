#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "managed/engine/RectOffset.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace DazazEngine::UI
{
// The base of the components that size and place the children of their
// rect: padding and alignment, the children that take part, the totals it
// reports to its own parent, and the rules that mark its layout dirty.
struct LayoutGroup : EventSystems::UIBehaviour
{
    typedef System::Collections::Generic::List<RectTransform*> RectList;

    // Marks a rect one frame after a change made while the layout stage ran.
    struct DelayedSetDirty : System::Object
    {
        RectTransform* rectTransform = nullptr;
        System::Object* current = nullptr;
        int32_t state = 0; // 0 not started, 1 yielded once, -1 finished

        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return current; }
        void ResetImpl();
        void DisposeImpl() { state = -1; }
        static void DefineClass(ro2ded::ClassBuilder<DelayedSetDirty>& c);
    };

    RectOffset* m_Padding = nullptr;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    RectTransform* m_Rect = nullptr;
    DrivenRectTracker m_Tracker{};
    Vector2 m_TotalMinSize{0, 0};
    Vector2 m_TotalPreferredSize{0, 0};
    Vector2 m_TotalFlexibleSize{0, 0};
    RectList* m_RectChildren = ro2ded::New<RectList>();

    LayoutGroup();

    RectOffset* get_padding() { return m_Padding; }
    // Refused with a warning: every later layout reads the padding.
    void set_padding(RectOffset* value);
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value) { SetProperty(m_ChildAlignment, value); }
    RectTransform* get_rectTransform();
    RectList* get_rectChildren() { return m_RectChildren; }
    bool get_isRootLayoutGroup();

    // The child list; subclasses call it first, then compute their totals.
    void CalculateLayoutInputHorizontalImpl();
    float get_minWidthImpl() { return GetTotalMinSize(0); }
    float get_preferredWidthImpl() { return GetTotalPreferredSize(0); }
    float get_flexibleWidthImpl() { return GetTotalFlexibleSize(0); }
    float get_minHeightImpl() { return GetTotalMinSize(1); }
    float get_preferredHeightImpl() { return GetTotalPreferredSize(1); }
    float get_flexibleHeightImpl() { return GetTotalFlexibleSize(1); }
    int32_t get_layoutPriorityImpl() { return 0; }

    float GetTotalMinSize(int32_t axis) { return AxisOf(m_TotalMinSize, axis); }
    float GetTotalPreferredSize(int32_t axis) { return AxisOf(m_TotalPreferredSize, axis); }
    float GetTotalFlexibleSize(int32_t axis) { return AxisOf(m_TotalFlexibleSize, axis); }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    float GetAlignmentOnAxis(int32_t axis);
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos);
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size);
    void SetDirty();

    void OnEnableImpl() { SetDirty(); }
    void OnDisableImpl();
    void OnDidApplyAnimationPropertiesImpl() { SetDirty(); }
    void OnRectTransformDimensionsChangeImpl();
    void OnTransformChildrenChanged() { SetDirty(); }
    void OnBeforeSerializeImpl() {}
    // Subclasses that read further stored fields call this first.
    void OnAfterDeserializeImpl();

    // Stores newValue and marks the layout dirty, unless it equals what is
    // stored (null over null; the stored object's own equality; the value's
    // typed equality, where a NaN equals a NaN).
    template <typename T> void SetProperty(T& currentValue, T newValue)
    {
        if constexpr (ro2ded::IsManagedReference<T>)
        {
            if (currentValue == nullptr && newValue == nullptr)
                return;
            if (currentValue != nullptr && ro2ded::ValueEquals(currentValue, newValue))
                return;
        }
        else if (ValueEquals(currentValue, newValue))
            return;
        currentValue = newValue;
        SetDirty();
    }

    static void DefineClass(ro2ded::ClassBuilder<LayoutGroup>& c);

protected:
    // Axis 0 or 1; any other raises IndexOutOfRangeException, as the vector
    // indexer does.
    static float AxisOf(Vector2 v, int32_t axis);

private:
    template <typename T> static bool ValueEquals(T a, T b)
    {
        if constexpr (std::is_same_v<T, float>)
            return ValueTypeDetail::SingleEquals(a, b);
        else if constexpr (std::is_same_v<T, Vector2>)
            return ValueTypeDetail::SingleEquals(a.x, b.x) && ValueTypeDetail::SingleEquals(a.y, b.y);
        else
            return a == b;
    }
};
} // namespace DazazEngine::UI
