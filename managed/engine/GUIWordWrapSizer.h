#pragma once

#include "managed/engine/GUILayoutEntry.h"

namespace DazazEngine
{
struct GUIContent;

// A layout entry for word-wrapped content: its height depends on the width
// placement gave it, so it is measured only in the height calculation.
struct GUIWordWrapSizer : GUILayoutEntry
{
    GUIContent* m_Content = nullptr;
    float m_ForcedMinHeight = 0.0f;
    float m_ForcedMaxHeight = 0.0f;

    static GUIWordWrapSizer* Make(GUIStyle* style, GUIContent* content, System::ArrayOf<GUILayoutOption*>* options);
    void WrapCalcWidthImpl();
    void WrapCalcHeightImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUIWordWrapSizer>& c);
};
} // namespace DazazEngine
