#pragma once

#include "managed/engine/UI/LayoutGroup.h"

namespace DazazEngine::UI
{
// Lays the children out in one row or one column: along the main axis each
// child grows from its minimum toward its preferred size, then takes a
// share of what is left by flexibility; across it each child fits the
// padded rect on its own.
struct HorizontalOrVerticalLayoutGroup : LayoutGroup
{
    float m_Spacing = 0.0f;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value);
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }
    bool get_childControlWidth() { return m_ChildControlWidth; }
    void set_childControlWidth(bool value) { SetProperty(m_ChildControlWidth, value); }
    bool get_childControlHeight() { return m_ChildControlHeight; }
    void set_childControlHeight(bool value) { SetProperty(m_ChildControlHeight, value); }

    void GetChildSizes(RectTransform* child, int32_t axis, bool controlSize, bool childForceExpand, float& min,
                       float& preferred, float& flexible);
    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<HorizontalOrVerticalLayoutGroup>& c);
};
} // namespace DazazEngine::UI
