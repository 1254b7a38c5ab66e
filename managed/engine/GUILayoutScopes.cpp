#include "managed/engine/GUILayoutScopes.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
using Options = GUILayout::Options;

GUILayoutHorizontalScope::GUILayoutHorizontalScope(Options options)
{
    GUILayout::BeginHorizontal(options);
}
GUILayoutHorizontalScope::GUILayoutHorizontalScope(GUIStyle* style, Options options)
{
    GUILayout::BeginHorizontal(style, options);
}
GUILayoutHorizontalScope::GUILayoutHorizontalScope(System::String* text, GUIStyle* style, Options options)
{
    GUILayout::BeginHorizontal(text, style, options);
}
GUILayoutHorizontalScope::GUILayoutHorizontalScope(Texture* image, GUIStyle* style, Options options)
{
    GUILayout::BeginHorizontal(image, style, options);
}
GUILayoutHorizontalScope::GUILayoutHorizontalScope(GUIContent* content, GUIStyle* style, Options options)
{
    GUILayout::BeginHorizontal(content, style, options);
}
void GUILayoutHorizontalScope::CloseScopeImpl()
{
    GUILayout::EndHorizontal();
}
void GUILayoutHorizontalScope::DefineClass(ro2ded::ClassBuilder<GUILayoutHorizontalScope>& c)
{
    using S = GUILayoutHorizontalScope;
    c.NestedIn<GUILayout>("HorizontalScope")
        .Parent<GUIScope>()
        .Constructor<Options>()
        .Constructor<GUIStyle*, Options>()
        .Constructor<System::String*, GUIStyle*, Options>()
        .Constructor<Texture*, GUIStyle*, Options>()
        .Constructor<GUIContent*, GUIStyle*, Options>()
        .Override(GUIScope::CloseScopeSlot, &S::CloseScopeImpl);
}

GUILayoutVerticalScope::GUILayoutVerticalScope(Options options)
{
    GUILayout::BeginVertical(options);
}
GUILayoutVerticalScope::GUILayoutVerticalScope(GUIStyle* style, Options options)
{
    GUILayout::BeginVertical(style, options);
}
GUILayoutVerticalScope::GUILayoutVerticalScope(System::String* text, GUIStyle* style, Options options)
{
    GUILayout::BeginVertical(text, style, options);
}
GUILayoutVerticalScope::GUILayoutVerticalScope(Texture* image, GUIStyle* style, Options options)
{
    GUILayout::BeginVertical(image, style, options);
}
GUILayoutVerticalScope::GUILayoutVerticalScope(GUIContent* content, GUIStyle* style, Options options)
{
    GUILayout::BeginVertical(content, style, options);
}
void GUILayoutVerticalScope::CloseScopeImpl()
{
    GUILayout::EndVertical();
}
void GUILayoutVerticalScope::DefineClass(ro2ded::ClassBuilder<GUILayoutVerticalScope>& c)
{
    using S = GUILayoutVerticalScope;
    c.NestedIn<GUILayout>("VerticalScope")
        .Parent<GUIScope>()
        .Constructor<Options>()
        .Constructor<GUIStyle*, Options>()
        .Constructor<System::String*, GUIStyle*, Options>()
        .Constructor<Texture*, GUIStyle*, Options>()
        .Constructor<GUIContent*, GUIStyle*, Options>()
        .Override(GUIScope::CloseScopeSlot, &S::CloseScopeImpl);
}

GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect)
{
    GUILayout::BeginArea(screenRect);
}
GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect, System::String* text)
{
    GUILayout::BeginArea(screenRect, text);
}
GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect, Texture* image)
{
    GUILayout::BeginArea(screenRect, image);
}
GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect, GUIContent* content)
{
    GUILayout::BeginArea(screenRect, content);
}
GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect, System::String* text, GUIStyle* style)
{
    GUILayout::BeginArea(screenRect, text, style);
}
GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect, Texture* image, GUIStyle* style)
{
    GUILayout::BeginArea(screenRect, image, style);
}
GUILayoutAreaScope::GUILayoutAreaScope(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUILayout::BeginArea(screenRect, content, style);
}
void GUILayoutAreaScope::CloseScopeImpl()
{
    GUILayout::EndArea();
}
void GUILayoutAreaScope::DefineClass(ro2ded::ClassBuilder<GUILayoutAreaScope>& c)
{
    using S = GUILayoutAreaScope;
    c.NestedIn<GUILayout>("AreaScope")
        .Parent<GUIScope>()
        .Constructor<Rect>()
        .Constructor<Rect, System::String*>()
        .Constructor<Rect, Texture*>()
        .Constructor<Rect, GUIContent*>()
        .Constructor<Rect, System::String*, GUIStyle*>()
        .Constructor<Rect, Texture*, GUIStyle*>()
        .Constructor<Rect, GUIContent*, GUIStyle*>()
        .Override(GUIScope::CloseScopeSlot, &S::CloseScopeImpl);
}

GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, options);
}
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                                   bool alwaysShowVertical, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, options);
}
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, GUIStyle* horizontalScrollbar,
                                                   GUIStyle* verticalScrollbar, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, horizontalScrollbar, verticalScrollbar, options);
}
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, GUIStyle* style, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, style, options);
}
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                                   GUIStyle* verticalScrollbar, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical,
                                                  horizontalScrollbar, verticalScrollbar, options);
}
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                                   GUIStyle* verticalScrollbar, GUIStyle* background, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical,
                                                  horizontalScrollbar, verticalScrollbar, background, options);
}
void GUILayoutScrollViewScope::CloseScopeImpl()
{
    GUILayout::EndScrollView(m_HandleScrollWheel);
}
void GUILayoutScrollViewScope::DefineClass(ro2ded::ClassBuilder<GUILayoutScrollViewScope>& c)
{
    using S = GUILayoutScrollViewScope;
    c.NestedIn<GUILayout>("ScrollViewScope")
        .Parent<GUIScope>()
        .Field("scrollPosition", &S::m_ScrollPosition, ro2ded::kFieldPrivate)
        .Field("handleScrollWheel", &S::m_HandleScrollWheel, ro2ded::kFieldPrivate)
        .Constructor<Vector2, Options>()
        .Constructor<Vector2, bool, bool, Options>()
        .Constructor<Vector2, GUIStyle*, GUIStyle*, Options>()
        .Constructor<Vector2, GUIStyle*, Options>()
        .Constructor<Vector2, bool, bool, GUIStyle*, GUIStyle*, Options>()
        .Constructor<Vector2, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*, Options>()
        .Method("get_scrollPosition", &S::get_scrollPosition)
        .Method("get_handleScrollWheel", &S::get_handleScrollWheel)
        .Method("set_handleScrollWheel", &S::set_handleScrollWheel)
        .Override(GUIScope::CloseScopeSlot, &S::CloseScopeImpl);
}
} // namespace DazazEngine
