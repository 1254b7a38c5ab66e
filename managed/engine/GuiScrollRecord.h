#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

// The rectangles and scroll offset of one scroll view of the immediate-mode
// GUI, and the scrolling that brings a rectangle into view.
namespace DazazEngine
{
struct GuiScrollRecord : System::Object
{
    Rect position{};
    // The part of the content shown, in content coordinates before scrolling.
    Rect visibleRect{};
    // The whole content.
    Rect viewRect{};
    Vector2 scrollPosition{0.0f, 0.0f};
    // Set when scrolling changed the position; the GUI applies it.
    bool apply = false;
    bool hasScrollTo = false;

    void GuiScrollRecordScrollFully(Rect target);
    bool GuiScrollRecordScrollStep(Rect target, float maxDelta);
    Vector2 GuiScrollRecordNeededOffset(Rect target);

    static void DefineClass(ro2ded::ClassBuilder<GuiScrollRecord>& c);
};
} // namespace DazazEngine
