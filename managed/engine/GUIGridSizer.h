#pragma once

#include <cstdint>

#include "managed/engine/GUILayoutEntry.h"

namespace DazazEngine
{
struct GUIContent;

// A layout entry for a grid of equally sized buttons: its limits come from
// the buttons' contents, the columns and the button style's margins.
struct GUIGridSizer : GUILayoutEntry
{
    int32_t m_Count = 0;
    int32_t m_XCount = 0;
    float m_MinButtonWidth = -1.0f, m_MaxButtonWidth = -1.0f, m_MinButtonHeight = -1.0f, m_MaxButtonHeight = -1.0f;

    static GUIGridSizer* Make(System::ArrayOf<GUIContent*>* contents, int32_t xCount, GUIStyle* buttonStyle,
                              System::ArrayOf<GUILayoutOption*>* options);
    // The layout selection grid's request: records a sizer in the layout
    // event (and returns an empty rectangle), the placeholder in the used
    // event, the next placed rectangle otherwise.
    static Rect GetRect(System::ArrayOf<GUIContent*>* contents, int32_t xCount, GUIStyle* style,
                        System::ArrayOf<GUILayoutOption*>* options);
    // Rows, rounded up; m_XCount must not be 0.
    int32_t get_rows() const;

    static void DefineClass(ro2ded::ClassBuilder<GUIGridSizer>& c);
};
} // namespace DazazEngine
