#pragma once

#include "managed/engine/GUILayout.h"
#include "managed/engine/GUIScope.h"

namespace DazazEngine
{
// The layout groups, areas and scroll views as scopes: each form opens with
// the matching begin call and closes with its end call.
struct GUILayoutHorizontalScope : GUIScope
{
    using Options = GUILayout::Options;
    explicit GUILayoutHorizontalScope(Options options);
    GUILayoutHorizontalScope(GUIStyle* style, Options options);
    GUILayoutHorizontalScope(System::String* text, GUIStyle* style, Options options);
    GUILayoutHorizontalScope(Texture* image, GUIStyle* style, Options options);
    GUILayoutHorizontalScope(GUIContent* content, GUIStyle* style, Options options);
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutHorizontalScope>& c);
};

struct GUILayoutVerticalScope : GUIScope
{
    using Options = GUILayout::Options;
    explicit GUILayoutVerticalScope(Options options);
    GUILayoutVerticalScope(GUIStyle* style, Options options);
    GUILayoutVerticalScope(System::String* text, GUIStyle* style, Options options);
    GUILayoutVerticalScope(Texture* image, GUIStyle* style, Options options);
    GUILayoutVerticalScope(GUIContent* content, GUIStyle* style, Options options);
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutVerticalScope>& c);
};

struct GUILayoutAreaScope : GUIScope
{
    explicit GUILayoutAreaScope(Rect screenRect);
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
    Vector2 m_ScrollPosition{0.0f, 0.0f};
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
    void set_handleScrollWheel(bool value) { m_HandleScrollWheel = value; }
    void CloseScopeImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutScrollViewScope>& c);
};
} // namespace DazazEngine
