/*
 * Declares scope types that tie a GUILayout begin call to construction and its end call to
 * CloseScopeImpl, with GUIScope as their common base. The two group scopes are thin types over one
 * template, while areas and scroll views derive from GUIScope directly. Each concrete type
 * describes itself to the class builder through its own DefineClass.
 */
#pragma once

#include "managed/engine/GUILayout.h"
#include "managed/engine/GUIScope.h"

namespace DazazEngine
{
// The layout groups, areas and scroll views as scopes: each form opens with
// the matching begin call and closes with its end call.
// A layout group as a scope: horizontal or vertical, the five forms open
// the group and the closing ends it.
template <bool kHorizontal> struct GUILayoutGroupScope : GUIScope
{
    using Options = GUILayout::Options;
    explicit GUILayoutGroupScope(Options options);
    GUILayoutGroupScope(GUIStyle* style, Options options);
    // This form and the next two differ only in the type of the first pointer, so a bare nullptr
    // there is ambiguous; pass a typed null pointer instead.
    GUILayoutGroupScope(System::String* text, GUIStyle* style, Options options);
    GUILayoutGroupScope(Texture* image, GUIStyle* style, Options options);
    GUILayoutGroupScope(GUIContent* content, GUIStyle* style, Options options);
    // Registered by DefineGroup for GUIScope::CloseScopeSlot, so a change to its signature has to
    // fit that slot.
    void CloseScopeImpl();

    template <typename Self> static void DefineGroup(ro2ded::ClassBuilder<Self>& c, const char* name);
};

// A type of its own, not an alias, so that it can be registered under its own name. The inherited
// constructors supply all five ways to open it.
struct GUILayoutHorizontalScope : GUILayoutGroupScope<true>
{
    using GUILayoutGroupScope::GUILayoutGroupScope;
    static void DefineClass(ro2ded::ClassBuilder<GUILayoutHorizontalScope>& c);
};

struct GUILayoutVerticalScope : GUILayoutGroupScope<false>
{
    using GUILayoutGroupScope::GUILayoutGroupScope;
    static void DefineClass(ro2ded::ClassBuilder<GUILayoutVerticalScope>& c);
};

struct GUILayoutAreaScope : GUIScope
{
    explicit GUILayoutAreaScope(Rect screenRect);
    // As with the groups, text, image and content are told apart by pointer type alone.
    GUILayoutAreaScope(Rect screenRect, System::String* text);
    GUILayoutAreaScope(Rect screenRect, Texture* image);
    GUILayoutAreaScope(Rect screenRect, GUIContent* content);
    GUILayoutAreaScope(Rect screenRect, System::String* text, GUIStyle* style);
    GUILayoutAreaScope(Rect screenRect, Texture* image, GUIStyle* style);
    GUILayoutAreaScope(Rect screenRect, GUIContent* content, GUIStyle* style);
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutAreaScope>& c);
};

struct GUILayoutScrollViewScope : GUIScope
{
    using Options = GUILayout::Options;
    // Holds the result of the begin call, not the position the caller passed in.
    Vector2 m_ScrollPosition{0.0f, 0.0f};
    // Starts as true, so wheel handling is passed as on unless the caller clears it before the
    // scope closes.
    bool m_HandleScrollWheel = true;

    GUILayoutScrollViewScope(Vector2 scrollPosition, Options options);
    GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             Options options);
    GUILayoutScrollViewScope(Vector2 scrollPosition, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                             Options options);
    GUILayoutScrollViewScope(Vector2 scrollPosition, GUIStyle* style, Options options);
    GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, Options options);
    GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                             Options options);

    Vector2 get_scrollPosition() { return m_ScrollPosition; }
    bool get_handleScrollWheel() { return m_HandleScrollWheel; }
    // Only stores the value; it has no effect once the closing has made the end call.
    void set_handleScrollWheel(bool value) { m_HandleScrollWheel = value; }
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutScrollViewScope>& c);
};
} // namespace DazazEngine
