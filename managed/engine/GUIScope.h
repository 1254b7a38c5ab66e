#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct GUIContent;
struct GUIStyle;
struct Texture;

// A GUI or layout block opened by a scope's construction and closed by its
// first disposal; a disposal while the GUI pass is being abandoned closes
// nothing, so that the abandoned pass meets no unmatched end calls.
struct GUIScope : System::Object
{
    bool m_Disposed = false;

    static inline ro2ded::VirtualSlot<void()> CloseScopeSlot;
    void CloseScope() { CloseScopeSlot(this); }

    void Dispose();
    // A scope never disposed is reported (its block stays open).
    void FinalizeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUIScope>& c);
};

// The GUI scroll view as a scope: the position the opening returned, and
// whether the closing handles the scroll wheel (true unless changed).
struct GUIScrollViewScope : GUIScope
{
    Vector2 m_ScrollPosition{0.0f, 0.0f};
    bool m_HandleScrollWheel = true;

    GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect);
    GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                       bool alwaysShowVertical);
    GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle* horizontalScrollbar,
                       GUIStyle* verticalScrollbar);
    GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                       bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar);

    Vector2 get_scrollPosition() { return m_ScrollPosition; }
    bool get_handleScrollWheel() { return m_HandleScrollWheel; }
    void set_handleScrollWheel(bool value) { m_HandleScrollWheel = value; }
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUIScrollViewScope>& c);
};

// A GUI group as a scope: each form opens the matching group, the closing
// ends it.
struct GUIGroupScope : GUIScope
{
    explicit GUIGroupScope(Rect position);
    GUIGroupScope(Rect position, System::String* text);
    GUIGroupScope(Rect position, Texture* image);
    GUIGroupScope(Rect position, GUIContent* content);
    GUIGroupScope(Rect position, GUIStyle* style);
    GUIGroupScope(Rect position, System::String* text, GUIStyle* style);
    GUIGroupScope(Rect position, Texture* image, GUIStyle* style);
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUIGroupScope>& c);
};

// A clip region as a scope.
struct GUIClipScope : GUIScope
{
    explicit GUIClipScope(Rect position);
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUIClipScope>& c);
};
} // namespace DazazEngine
