/*
 * Ties the begin and end calls of GUI blocks to the life of an object. A derived constructor makes
 * the begin call, and GUIScope::Dispose reaches the matching end call through CloseScopeSlot,
 * which the scroll view, group and clip scopes override. The base's m_Disposed flag keeps the end
 * call from running twice. Blocks nest, so scopes have to be disposed in the reverse order of
 * their construction.
 */
#include "managed/engine/GUIScope.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
void GUIScope::Dispose()
{
    if (m_Disposed)
        return;
    // Set before the block is closed, so that a repeated or nested disposal, or one after
    // CloseScope has thrown, does not issue a second end call.
    m_Disposed = true;
    // Tested after the flag is set: a scope disposed while the pass is being abandoned still
    // counts as disposed, and its finalizer reports nothing.
    if (GUIUtility::GUIIsExiting())
        return;
    CloseScope();
}

// Only reports. Finalization happens at no fixed point of a GUI pass, so an end call made from
// here could close some other block.
void GUIScope::FinalizeImpl()
{
    if (!m_Disposed)
        Debug::DebugLogError(System::String::New("A GUI scope was never disposed: its block stayed open"));
}

void GUIScope::DefineClass(ro2ded::ClassBuilder<GUIScope>& c)
{
    // CloseScope is abstract here while Dispose is final in effect: derived scopes supply the
    // closing step and inherit the run-once logic.
    c.NestedIn<GUI>("Scope")
        .Abstract()
        .Implements<System::IDisposable>()
        .Field("m_Disposed", &GUIScope::m_Disposed, ro2ded::kFieldPrivate)
        .Override(System::IDisposable::DisposeSlot, &GUIScope::Dispose)
        .AbstractMethod("CloseScope", CloseScopeSlot)
        .Override(System::Object::FinalizeSlot, &GUIScope::FinalizeImpl);
}

GUIScrollViewScope::GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    // The position passed in is not kept; the one BeginScrollView returns replaces it. Callers
    // read it back through get_scrollPosition and pass it to the next pass, otherwise the user's
    // scrolling is lost.
    m_ScrollPosition = GUI::BeginScrollView(position, scrollPosition, viewRect);
}
GUIScrollViewScope::GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                       bool alwaysShowVertical)
{
    m_ScrollPosition =
        GUI::BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical);
}
GUIScrollViewScope::GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect,
                                       GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar)
{
    m_ScrollPosition = GUI::BeginScrollView(position, scrollPosition, viewRect, horizontalScrollbar, verticalScrollbar);
}
GUIScrollViewScope::GUIScrollViewScope(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                       bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                       GUIStyle* verticalScrollbar)
{
    m_ScrollPosition = GUI::BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal,
                                            alwaysShowVertical, horizontalScrollbar, verticalScrollbar);
}

void GUIScrollViewScope::CloseScopeImpl()
{
    // The wheel flag is read only now, so set_handleScrollWheel takes effect at any time up to the
    // disposal and has none afterwards.
    GUI::EndScrollView(m_HandleScrollWheel);
}

void GUIScrollViewScope::DefineClass(ro2ded::ClassBuilder<GUIScrollViewScope>& c)
{
    using S = GUIScrollViewScope;
    // The constructor signatures listed here have to stay in step with the C++ overloads.
    c.NestedIn<GUI>("ScrollViewScope")
        .Parent<GUIScope>()
        .Field("scrollPosition", &S::m_ScrollPosition, ro2ded::kFieldPrivate)
        .Field("handleScrollWheel", &S::m_HandleScrollWheel, ro2ded::kFieldPrivate)
        .Constructor<Rect, Vector2, Rect>()
        .Constructor<Rect, Vector2, Rect, bool, bool>()
        .Constructor<Rect, Vector2, Rect, GUIStyle*, GUIStyle*>()
        .Constructor<Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*>()
        .Method("get_scrollPosition", &S::get_scrollPosition)
        .Method("get_handleScrollWheel", &S::get_handleScrollWheel)
        .Method("set_handleScrollWheel", &S::set_handleScrollWheel)
        .Override(GUIScope::CloseScopeSlot, &S::CloseScopeImpl);
}

GUIGroupScope::GUIGroupScope(Rect position)
{
    // The scope stores nothing about the group, because ending it takes no arguments.
    GUI::BeginGroup(position);
}
GUIGroupScope::GUIGroupScope(Rect position, System::String* text)
{
    GUI::BeginGroup(position, text);
}
GUIGroupScope::GUIGroupScope(Rect position, Texture* image)
{
    GUI::BeginGroup(position, image);
}
GUIGroupScope::GUIGroupScope(Rect position, GUIContent* content)
{
    GUI::BeginGroup(position, content);
}
GUIGroupScope::GUIGroupScope(Rect position, GUIStyle* style)
{
    GUI::BeginGroup(position, style);
}
GUIGroupScope::GUIGroupScope(Rect position, System::String* text, GUIStyle* style)
{
    GUI::BeginGroup(position, text, style);
}
GUIGroupScope::GUIGroupScope(Rect position, Texture* image, GUIStyle* style)
{
    GUI::BeginGroup(position, image, style);
}
void GUIGroupScope::CloseScopeImpl()
{
    // Ends the innermost open group, whichever scope opened it. With an outer and an inner group
    // scope, the inner one must be disposed first.
    GUI::EndGroup();
}
void GUIGroupScope::DefineClass(ro2ded::ClassBuilder<GUIGroupScope>& c)
{
    c.NestedIn<GUI>("GroupScope")
        .Parent<GUIScope>()
        .Constructor<Rect>()
        .Constructor<Rect, System::String*>()
        .Constructor<Rect, Texture*>()
        .Constructor<Rect, GUIContent*>()
        .Constructor<Rect, GUIStyle*>()
        .Constructor<Rect, System::String*, GUIStyle*>()
        .Constructor<Rect, Texture*, GUIStyle*>()
        .Override(GUIScope::CloseScopeSlot, &GUIGroupScope::CloseScopeImpl);
}

GUIClipScope::GUIClipScope(Rect position)
{
    GUI::BeginClip(position);
}
void GUIClipScope::CloseScopeImpl()
{
    // Pairs with the BeginClip of the constructor, under the same innermost-first rule as groups.
    GUI::EndClip();
}
void GUIClipScope::DefineClass(ro2ded::ClassBuilder<GUIClipScope>& c)
{
    c.NestedIn<GUI>("ClipScope")
        .Parent<GUIScope>()
        .Constructor<Rect>()
        .Override(GUIScope::CloseScopeSlot, &GUIClipScope::CloseScopeImpl);
}
} // namespace DazazEngine
