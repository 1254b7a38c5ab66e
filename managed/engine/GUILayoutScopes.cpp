/*
 * Opens a layout group, area or scroll view when a scope object is constructed and ends it when
 * the scope is closed. Each constructor hands its arguments unchanged to the matching GUILayout
 * begin call, and the type's CloseScopeImpl, registered for GUIScope::CloseScopeSlot, makes the
 * end call that pairs with it. Horizontal and vertical groups share one template whose bool picks
 * the direction for both calls, so the two cannot drift apart. Scroll views also carry state: the
 * position returned by the begin call, and a wheel flag that is read only at closing.
 */
#include "managed/engine/GUILayoutScopes.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
using Options = GUILayout::Options;

namespace guilayoutscopes_detail
{
// Passes any argument list on to the begin call of the chosen direction, where ordinary overload
// resolution picks the form. The five group constructors differ only in the list they hand over,
// so the choice of direction is written once.
template <bool kHorizontal, typename... A> void OpenGroup(A... a)
{
    // The branch not taken is discarded when the template is instantiated, so an argument list
    // needs a matching overload only in the direction that is used.
    if constexpr (kHorizontal)
        GUILayout::BeginHorizontal(a...);
    else
        GUILayout::BeginVertical(a...);
}
} // namespace guilayoutscopes_detail

// The group is open as soon as construction ends, so layout calls made after it fall inside the
// group until the scope closes.
template <bool kHorizontal> GUILayoutGroupScope<kHorizontal>::GUILayoutGroupScope(Options options)
{
    guilayoutscopes_detail::OpenGroup<kHorizontal>(options);
}
template <bool kHorizontal> GUILayoutGroupScope<kHorizontal>::GUILayoutGroupScope(GUIStyle* style, Options options)
{
    guilayoutscopes_detail::OpenGroup<kHorizontal>(style, options);
}
template <bool kHorizontal>
GUILayoutGroupScope<kHorizontal>::GUILayoutGroupScope(System::String* text, GUIStyle* style, Options options)
{
    guilayoutscopes_detail::OpenGroup<kHorizontal>(text, style, options);
}
template <bool kHorizontal>
GUILayoutGroupScope<kHorizontal>::GUILayoutGroupScope(Texture* image, GUIStyle* style, Options options)
{
    guilayoutscopes_detail::OpenGroup<kHorizontal>(image, style, options);
}
template <bool kHorizontal>
GUILayoutGroupScope<kHorizontal>::GUILayoutGroupScope(GUIContent* content, GUIStyle* style, Options options)
{
    guilayoutscopes_detail::OpenGroup<kHorizontal>(content, style, options);
}
// Uses the same kHorizontal as OpenGroup, which keeps a horizontal begin from being paired with a
// vertical end.
template <bool kHorizontal> void GUILayoutGroupScope<kHorizontal>::CloseScopeImpl()
{
    if constexpr (kHorizontal)
        GUILayout::EndHorizontal();
    else
        GUILayout::EndVertical();
}
// Registers the class Self, the derived scope, rather than this template. The listed signatures
// must therefore be constructible on Self, which holds because both derived scopes inherit the
// constructors.
template <bool kHorizontal>
template <typename Self>
void GUILayoutGroupScope<kHorizontal>::DefineGroup(ro2ded::ClassBuilder<Self>& c, const char* name)
{
    // The builder's type depends on Self, so the member templates need the template keyword to
    // parse. The closing method comes from this base and serves both derived classes.
    c.template NestedIn<GUILayout>(name)
        .template Parent<GUIScope>()
        .template Constructor<Options>()
        .template Constructor<GUIStyle*, Options>()
        .template Constructor<System::String*, GUIStyle*, Options>()
        .template Constructor<Texture*, GUIStyle*, Options>()
        .template Constructor<GUIContent*, GUIStyle*, Options>()
        .Override(GUIScope::CloseScopeSlot, &GUILayoutGroupScope::CloseScopeImpl);
}
// The member definitions live in this source file, so both directions are instantiated here for
// other units to link against. DefineGroup is a member template and is not covered by these two
// lines; the DefineClass calls below instantiate it.
template struct GUILayoutGroupScope<true>;
template struct GUILayoutGroupScope<false>;

void GUILayoutHorizontalScope::DefineClass(ro2ded::ClassBuilder<GUILayoutHorizontalScope>& c)
{
    DefineGroup(c, "HorizontalScope");
}
void GUILayoutVerticalScope::DefineClass(ro2ded::ClassBuilder<GUILayoutVerticalScope>& c)
{
    DefineGroup(c, "VerticalScope");
}

// The area forms pass the rectangle on as given and store nothing, so closing needs no state from
// the constructor.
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
// One end call serves all seven constructors, since each of them opened exactly one area.
void GUILayoutAreaScope::CloseScopeImpl()
{
    GUILayout::EndArea();
}
void GUILayoutAreaScope::DefineClass(ro2ded::ClassBuilder<GUILayoutAreaScope>& c)
{
    using S = GUILayoutAreaScope;
    // Each signature has to match a declared constructor exactly in types and order; a constructor
    // added to the struct stays unknown to the class description until it is listed here.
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

// The member starts as (0, 0) and is then overwritten with what the begin call returns, so callers
// must read the position back from the scope rather than reuse the value they passed in.
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, options);
}
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                                   bool alwaysShowVertical, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, options);
}
// Two style pointers match this form exactly, while the form with two bools would need a
// conversion, so the overloads stay apart.
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, GUIStyle* horizontalScrollbar,
                                                   GUIStyle* verticalScrollbar, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, horizontalScrollbar, verticalScrollbar, options);
}
// A single style goes to the begin call's own one-style overload; it is not spread over the two
// scrollbar parameters.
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
// The three styles share one type, so the compiler cannot catch a swap: the order is horizontal
// bar, vertical bar, background.
GUILayoutScrollViewScope::GUILayoutScrollViewScope(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                                   GUIStyle* verticalScrollbar, GUIStyle* background, Options options)
{
    m_ScrollPosition = GUILayout::BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical,
                                                  horizontalScrollbar, verticalScrollbar, background, options);
}
// The flag is read here and not at opening, so a value set at any time while the scope is open
// takes effect.
void GUILayoutScrollViewScope::CloseScopeImpl()
{
    GUILayout::EndScrollView(m_HandleScrollWheel);
}
void GUILayoutScrollViewScope::DefineClass(ro2ded::ClassBuilder<GUILayoutScrollViewScope>& c)
{
    using S = GUILayoutScrollViewScope;
    // The two fields are registered as private and without the m_ prefix; managed code gets at
    // them through the accessors, and the position has no setter.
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
