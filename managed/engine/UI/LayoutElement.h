/*
 * Answers layout queries from numbers stored on the component, so both calculation passes have
 * nothing to compute. Setters and the lifecycle callbacks lead to SetDirty, which is how a changed
 * number or a new place in the hierarchy gets a new layout.
 */
#pragma once

#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/LayoutInterfaces.h"

namespace DazazEngine::UI
{
// Layout sizes stated by hand; outranks the object's other layout elements
// and can take the object out of its parent group's layout.
struct LayoutElement : EventSystems::UIBehaviour
{
    bool m_IgnoreLayout = false;
    // The size fields start at -1 because a negative answer means no opinion, which leaves that
    // size to other elements; 0 would be a real request.
    float m_MinWidth = -1.0f;
    float m_MinHeight = -1.0f;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
    float m_FlexibleWidth = -1.0f;
    float m_FlexibleHeight = -1.0f;

    bool get_ignoreLayoutImpl() { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    float get_minWidthImpl() { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeightImpl() { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidthImpl() { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeightImpl() { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidthImpl() { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeightImpl() { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    // One above the 0 that LayoutGroup reports.
    int32_t get_layoutPriorityImpl() { return 1; }
    void CalculateLayoutInputHorizontalImpl() {}
    void CalculateLayoutInputVerticalImpl() {}

    void SetDirty();
    void OnEnableImpl() { SetDirty(); }
    void OnDisableImpl() { SetDirty(); }
    void OnTransformParentChangedImpl() { SetDirty(); }
    // Runs while the old parent is still in place, so the group being left can be reached;
    // OnTransformParentChangedImpl covers the new one.
    void OnBeforeTransformParentChangedImpl() { SetDirty(); }
    void OnDidApplyAnimationPropertiesImpl() { SetDirty(); }
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<LayoutElement>& c);

private:
    void SetSize(float* field, float value, const char* member);
};
} // namespace DazazEngine::UI
