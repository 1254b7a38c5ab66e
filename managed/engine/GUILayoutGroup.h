#pragma once

#include <cstdint>

#include "managed/engine/GUILayoutEntry.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
// A recorded group of layout entries, stacked vertically or horizontally:
// measures its children, then places them inside the rectangle it is given.
struct GUILayoutGroup : GUILayoutEntry
{
    System::Collections::Generic::List<GUILayoutEntry*>* entries = nullptr;
    bool isVertical = true;
    bool resetCoords = false;
    float spacing = 0.0f;
    bool isWindow = false;
    int32_t windowID = -1;
    int32_t m_Cursor = 0;
    int32_t m_StretchableCountX = 100;
    int32_t m_StretchableCountY = 100;
    bool m_UserSpecifiedWidth = false;
    bool m_UserSpecifiedHeight = false;
    float m_ChildMinWidth = 100.0f, m_ChildMaxWidth = 100.0f, m_ChildMinHeight = 100.0f, m_ChildMaxHeight = 100.0f;
    RectOffset* m_Margin = nullptr;

    // A group with the none style and no options.
    static GUILayoutGroup* Make();
    // The group's fields, then the entry constructor (0, 0, 0, 0, none style).
    void InitGroup();

    void Add(GUILayoutEntry* e);
    // The next recorded child; past the last one raises ArgumentException.
    GUILayoutEntry* GetNext();
    // The rectangle of the child handed out last; logs and gives
    // (0, 0, 1, 1) before the first or past the last.
    Rect GetLast();
    void ResetCursor() { m_Cursor = 0; }

    RectOffset* GroupMarginImpl() { return m_Margin; }
    // The entry's description, then the children's, indented by four more.
    System::String* GroupToString();
    void GroupCalcWidthImpl();
    void GroupCalcHeightImpl();
    void GroupSetHorizontalImpl(float x, float width);
    void GroupSetVerticalImpl(float y, float height);
    void GroupApplyStyleSettingsImpl(GUIStyle* style);
    void GroupApplyOptionsImpl(System::ArrayOf<GUILayoutOption*>* options);

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutGroup>& c);

private:
    System::String* CursorMessage();
};
} // namespace DazazEngine
