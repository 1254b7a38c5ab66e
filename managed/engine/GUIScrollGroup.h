#pragma once

#include "managed/engine/GUILayoutGroup.h"

namespace DazazEngine
{
// The group of a layout scroll view: asks its parent for little room, keeps
// its content's own size and decides in placement whether scroll bars take
// room.
struct GUIScrollGroup : GUILayoutGroup
{
    float calcMinWidth = 0.0f, calcMaxWidth = 0.0f, calcMinHeight = 0.0f, calcMaxHeight = 0.0f;
    float clientWidth = 0.0f, clientHeight = 0.0f;
    bool allowHorizontalScroll = true;
    bool allowVerticalScroll = true;
    bool needsHorizontalScrollbar = false;
    bool needsVerticalScrollbar = false;
    GUIStyle* horizontalScrollbar = nullptr;
    GUIStyle* verticalScrollbar = nullptr;

    static GUIScrollGroup* Make();

    void ScrollCalcWidthImpl();
    void ScrollCalcHeightImpl();
    void ScrollSetHorizontalImpl(float x, float width);
    void ScrollSetVerticalImpl(float y, float height);

    static void DefineClass(ro2ded::ClassBuilder<GUIScrollGroup>& c);
};
} // namespace DazazEngine
