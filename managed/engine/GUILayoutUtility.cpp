/*
 * Runs automatic layout in two passes over the same sequence of GUI calls. During a Layout event
 * each request records an entry in the current group and gets a dummy rectangle; Layout or
 * LayoutFullScreen then computes sizes and positions, and in later events the same calls walk the
 * entries in order and read their rectangles. Begin or BeginWindow must come first, because it
 * points the shared state in current at the tree kept for that id. Group openings and
 * EndLayoutGroup must balance, and the calls must come in the same order in both passes, or
 * entries and requests no longer match.
 */
#include "managed/engine/GUILayoutUtility.h"

#include <cmath>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUIRatioSizer.h"
#include "managed/engine/GUIScrollGroup.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/GUIWordWrapSizer.h"
#include "managed/engine/Screen.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace layout_utility_calls
{
// Bound by the full signature in the string, which has to agree with the function type: the Rect&
// there is the pointer here.
ro2ded::InternalCall<void(int32_t, Rect*)>
    getWindowRect("DazazEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,DazazEngine.Rect&)");
ro2ded::InternalCall<void(int32_t, Rect*)>
    moveWindow("DazazEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,DazazEngine.Rect&)");
// Handed to EnsureClassConstructed together with StaticInit, so it tracks whether the static
// set-up has run.
ro2ded::ClassConstructorState s_ClassConstructor;

bool IsLayoutEvent(EventType type)
{
    return type == EventType::Layout;
}

// The recording and reading paths branch on this value, so they need a current event; NullCheck
// stops a call made without one.
EventType CurrentType()
{
    return ro2ded::NullCheck(Event::get_current())->get_type();
}

// The lower bound is tested first, which matters when the limits cross: with lo 100 and hi 80, a
// value of 50 gives 100 but 120 gives 80. With ordered limits the result lies between them.
float ClampTo(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

float Min(float a, float b)
{
    return a < b ? a : b;
}

// Fills the statics directly and must not go through EnsureStatics. The cache made for current is
// in neither store; SelectLayoutCache later points its fields at a stored one. s_SpaceStyle is
// left out because get_spaceStyle creates it on demand.
void StaticInit()
{
    GUILayoutUtility::s_StoredLayouts = ro2ded::New<GUILayoutUtility::CacheMap>();
    GUILayoutUtility::s_StoredWindows = ro2ded::New<GUILayoutUtility::CacheMap>();
    GUILayoutUtility::current = LayoutCache::Make();
    // The answer to requests that have no computed rectangle yet: one unit wide and high, so that
    // it is not empty.
    GUILayoutUtility::s_DummyRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
}

// Null once EndLayoutGroup has emptied the stack, which is why callers wrap the result in
// NullCheck.
GUILayoutGroup* TopLevel()
{
    return GUILayoutUtility::current->topLevel;
}

// The message of a group opening that meets another kind of entry.
[[noreturn]] void RaiseMismatchedGroup()
{
    // The number of the current event type follows the full stop directly, telling in which event
    // the calls diverged.
    std::string text = "GUILayout: Mismatched LayoutGroup." + std::to_string(static_cast<int32_t>(CurrentType()));
    ro2ded::RaiseArgumentException(text.c_str());
}
} // namespace layout_utility_calls
using namespace layout_utility_calls;

// Construction is a separate step so that the registered constructor body and this factory run the
// same set-up.
LayoutCache* LayoutCache::Make()
{
    auto* cache = ro2ded::New<LayoutCache>();
    cache->LayoutCacheConstruct();
    return cache;
}

// Sets up the rule the group calls rely on: the root group lies at the bottom of the stack and is
// also topLevel. The windows group is not pushed; it only collects the areas that BeginLayoutArea
// adds.
void LayoutCache::LayoutCacheConstruct()
{
    topLevel = GUILayoutGroup::Make();
    layoutGroups = ro2ded::New<ObjectStack>();
    windows = GUILayoutGroup::Make();
    layoutGroups->Push(topLevel);
}

void LayoutCache::DefineClass(ro2ded::ClassBuilder<LayoutCache>& c)
{
    c.NestedIn<GUILayoutUtility>("LayoutCache")
        .Field("topLevel", &LayoutCache::topLevel)
        .Field("layoutGroups", &LayoutCache::layoutGroups)
        .Field("windows", &LayoutCache::windows)
        .ConstructorBody(&LayoutCache::LayoutCacheConstruct);
}

// Called first by the entry points that read the stores, current or the dummy rectangle.
// LayoutFreeGroups and LayoutSingleGroup work on their argument alone and do without it.
void GUILayoutUtility::EnsureStatics()
{
    ro2ded::EnsureClassConstructed(s_ClassConstructor, &StaticInit);
}

// Drops the references to managed objects; s_DummyRect is a plain value and can stay.
void GUILayoutUtility::ReleaseStatics()
{
    s_StoredLayouts = nullptr;
    s_StoredWindows = nullptr;
    current = nullptr;
    s_SpaceStyle = nullptr;
}

// Layouts and windows have separate stores, so instance 5 and window 5 get different caches. An id
// seen for the first time gets a fresh cache, which is stored for later events.
LayoutCache* GUILayoutUtility::SelectLayoutCache(int32_t id, bool isWindow)
{
    EnsureStatics();
    CacheMap* store = isWindow ? s_StoredWindows : s_StoredLayouts;
    LayoutCache* cache = nullptr;
    if (!store->TryGetValue(id, cache))
    {
        cache = LayoutCache::Make();
        store->set_Item(id, cache);
    }
    // Copies references into current instead of replacing it. The stack is thus shared with the
    // stored cache, while a later change of current->topLevel leaves the cache's own root alone.
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
    return cache;
}

void GUILayoutUtility::Begin(int32_t instanceID)
{
    LayoutCache* cache = SelectLayoutCache(instanceID, false);
    if (IsLayoutEvent(CurrentType()))
    {
        // Each Layout event starts a new tree, dropping the entries of the last one. The root is
        // written to the cache as well, or the following events with this id would not find what
        // was recorded.
        current->topLevel = cache->topLevel = GUILayoutGroup::Make();
        // Removes groups left open by an earlier pass, then restores the root as the bottom of the
        // stack.
        current->layoutGroups->Clear();
        current->layoutGroups->Push(current->topLevel);
        current->windows = cache->windows = GUILayoutGroup::Make();
    }
    else
    {
        // Other events keep the tree from the last Layout event, with the rectangles computed for
        // it.
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

// Works as Begin does, but on the window store, and gives the new root a style, a window id and
// the caller's options. Outside Layout events style and options are not used, as the recorded root
// already carries them.
void GUILayoutUtility::BeginWindow(int32_t windowID, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options)
{
    LayoutCache* cache = SelectLayoutCache(windowID, true);
    if (IsLayoutEvent(CurrentType()))
    {
        current->topLevel = cache->topLevel = GUILayoutGroup::Make();
        current->topLevel->set_style(style);
        // Layout tests this id to tell a window's root from a screen root, whose id is -1.
        current->topLevel->windowID = windowID;
        // Applied after the style, so the options have the last word on anything both of them set.
        // A null list is allowed.
        if (options != nullptr)
            current->topLevel->ApplyOptions(options);
        current->layoutGroups->Clear();
        current->layoutGroups->Push(current->topLevel);
        current->windows = cache->windows = GUILayoutGroup::Make();
    }
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

// Runs after the requests of a Layout event have been recorded and fills in the rectangles that
// later events read.
void GUILayoutUtility::Layout()
{
    EnsureStatics();
    GUILayoutGroup* top = ro2ded::NullCheck(TopLevel());
    if (top->windowID == -1)
    {
        // Screen sizes come in pixels while layout works in points: 1920 pixels at 2 pixels per
        // point are 960 points, and a root whose maxWidth is 300 then gets 300.
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        top->CalcWidth();
        top->SetHorizontal(0.0f, Min(static_cast<float>(Screen::get_width()) / pixelsPerPoint, top->maxWidth));
        // Heights are calculated only after widths are set, because a word-wrapped entry's height
        // depends on its width. Swapping the passes would measure such text against a stale width.
        top->CalcHeight();
        top->SetVertical(0.0f, Min(static_cast<float>(Screen::get_height()) / pixelsPerPoint, top->maxHeight));
    }
    else
    {
        LayoutSingleGroup(top);
    }
    // Areas are not children of the root, so they need this pass of their own.
    LayoutFreeGroups(current->windows);
}

// Unlike Layout, it gives the root the whole screen without capping it at its maximum, so 960
// points stay 960 even when maxWidth is 300, and it does not branch on a window id.
void GUILayoutUtility::LayoutFullScreen()
{
    EnsureStatics();
    GUILayoutGroup* top = ro2ded::NullCheck(TopLevel());
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    top->CalcWidth();
    top->SetHorizontal(0.0f, static_cast<float>(Screen::get_width()) / pixelsPerPoint);
    top->CalcHeight();
    top->SetVertical(0.0f, static_cast<float>(Screen::get_height()) / pixelsPerPoint);
    LayoutFreeGroups(current->windows);
}

// Expects groups only, which BeginLayoutArea ensures for the windows container; the cast rejects
// any other entry. An empty container just has its cursor reset.
void GUILayoutUtility::LayoutFreeGroups(GUILayoutGroup* container)
{
    auto* children = ro2ded::NullCheck(ro2ded::NullCheck(container)->entries);
    for (int32_t i = 0; i < children->get_Count(); ++i)
        LayoutSingleGroup(ro2ded::Cast<GUILayoutGroup>(children->get_Item(i)));
    // Puts reading back at the first entry, so that BeginLayoutArea in the next event meets the
    // areas in the order they were recorded.
    container->ResetCursor();
}

// Lays out an area in place from its own limits, or fits a window's group to the window's
// rectangle and moves the window to the result.
void GUILayoutUtility::LayoutSingleGroup(GUILayoutGroup* g)
{
    ro2ded::NullCheck(g);
    if (!g->isWindow)
    {
        // The limits its options gave the group, read before the calculation.
        float mi = g->minWidth, ma = g->maxWidth;
        // The calculation may replace the group's limits, hence the copies. With limits 100 to
        // 200, a calculated maximum of 350 gives 200 and one of 60 gives 100; equal limits fix the
        // width whatever the content needs.
        g->CalcWidth();
        g->SetHorizontal(g->rect.m_XMin, ClampTo(g->maxWidth, mi, ma));
        // The height limits can be read this late because only the width has been worked out so
        // far.
        mi = g->minHeight;
        ma = g->maxHeight;
        g->CalcHeight();
        g->SetVertical(g->rect.m_YMin, ClampTo(g->maxHeight, mi, ma));
        return;
    }
    g->CalcWidth();
    Rect w = Internal_GetWindowRect(g->windowID);
    // Here the limits are those after CalcWidth, and the value being clamped is the window's
    // present width: a window 150 wide whose content needs at least 200 becomes 200, and one
    // already within the limits keeps its size.
    g->SetHorizontal(w.m_XMin, ClampTo(w.m_Width, g->minWidth, g->maxWidth));
    g->CalcHeight();
    g->SetVertical(w.m_YMin, ClampTo(w.m_Height, g->minHeight, g->maxHeight));
    // Writes the fitted rectangle back, as the window would otherwise keep its old size.
    Internal_MoveWindow(g->windowID, g->rect);
}

// The rectangle starts zeroed, so it has defined contents even if the call writes nothing.
Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    Rect result{};
    getWindowRect(windowID, &result);
    return result;
}

// Takes the rectangle by value: the call gets the address of this copy, so the caller's rectangle
// cannot change.
void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect r)
{
    moveWindow(windowID, &r);
}

// Turns a managed type into a group instance and refuses one that does not derive from
// GUILayoutGroup. The factories are chosen by exact class, so a type derived from GUIScrollGroup
// is created through NewObject.
GUILayoutGroup* GUILayoutUtility::CreateGroupOfType(System::Type* type)
{
    RuntimeClass* groupClass = ro2ded::ClassOf<GUILayoutGroup>();
    RuntimeClass* klass = System::Type::GetClass(type);
    if (klass == nullptr || !ro2ded::IsAssignableFrom(groupClass, klass))
        ro2ded::RaiseArgumentException("Type of a layout group must be GUILayoutGroup or derived from it");
    // The built-in groups set their fields up in their factories.
    if (klass == ro2ded::ClassOf<GUIScrollGroup>())
        return GUIScrollGroup::Make();
    if (klass == groupClass)
        return GUILayoutGroup::Make();
    return ro2ded::Cast<GUILayoutGroup>(ro2ded::NewObject(klass));
}

// Records a new group in the current one, or finds the one recorded at this point, and makes it
// current either way. Each call needs a matching EndLayoutGroup.
GUILayoutGroup* GUILayoutUtility::BeginLayoutGroup(GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options,
                                                   System::Type* layoutType)
{
    EnsureStatics();
    GUILayoutGroup* g;
    const EventType type = CurrentType();
    // A Used event gets a new group too. Requests answer with the dummy rectangle then and do not
    // advance through the entries, so looking up a recorded group could meet the wrong one.
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = CreateGroupOfType(layoutType);
        // A null style raises before the group is added, so the enclosing group stays unchanged.
        g->set_style(ro2ded::NullCheck(style));
        if (options != nullptr)
            g->ApplyOptions(options);
        // Must come before the push below: TopLevel is still the enclosing group here, and
        // afterwards it would be g itself.
        ro2ded::NullCheck(TopLevel())->Add(g);
    }
    else
    {
        // The next entry has to be the group recorded at this point. If the calls differ from
        // those in the Layout event, it may be a plain control; As then yields null and the
        // mismatch is raised.
        g = ro2ded::As<GUILayoutGroup>(ro2ded::NullCheck(TopLevel())->GetNext());
        if (g == nullptr)
            RaiseMismatchedGroup();
        // Reading restarts at the group's first child, as every later event walks the same
        // children again.
        g->ResetCursor();
    }
    // The top of the stack and topLevel change together; EndLayoutGroup relies on the stack to
    // find the enclosing group again.
    current->layoutGroups->Push(g);
    current->topLevel = g;
    return g;
}

// Differs from BeginLayoutGroup in where the group goes: it joins current->windows, not the
// enclosing group, so it takes no room there and is laid out by LayoutFreeGroups. It shares the
// stack, so EndLayoutGroup closes it as well.
GUILayoutGroup* GUILayoutUtility::BeginLayoutArea(GUIStyle* style, System::Type* layoutType)
{
    EnsureStatics();
    GUILayoutGroup* g;
    const EventType type = CurrentType();
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = CreateGroupOfType(layoutType);
        g->set_style(ro2ded::NullCheck(style));
        ro2ded::NullCheck(current->windows)->Add(g);
    }
    else
    {
        g = ro2ded::As<GUILayoutGroup>(ro2ded::NullCheck(current->windows)->GetNext());
        if (g == nullptr)
            RaiseMismatchedGroup();
        g->ResetCursor();
    }
    current->layoutGroups->Push(g);
    current->topLevel = g;
    return g;
}

// Returns to the enclosing group: with root, A and B on the stack, B is popped and A becomes
// topLevel. When nothing is left topLevel turns null, and the next request fails its NullCheck.
void GUILayoutUtility::EndLayoutGroup()
{
    EnsureStatics();
    current->layoutGroups->Pop();
    if (current->layoutGroups->get_Count() > 0)
        current->topLevel = ro2ded::Cast<GUILayoutGroup>(current->layoutGroups->Peek());
    else
        current->topLevel = nullptr;
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style)
{
    return DoGetRect(content, style, nullptr);
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetRect(content, style, options);
}

// Passes each size as both minimum and maximum: 100 by 20 becomes 100, 100, 20, 20, which leaves
// layout no range to choose from unless options change it.
Rect GUILayoutUtility::GetRect(float width, float height)
{
    return DoGetRect(width, width, height, height, GUIStyle::get_none(), nullptr);
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style)
{
    return DoGetRect(width, width, height, height, style, nullptr);
}

Rect GUILayoutUtility::GetRect(float width, float height, System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetRect(width, width, height, height, GUIStyle::get_none(), options);
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetRect(width, width, height, height, style, options);
}

// Gives layout a range for each direction; the order is both widths, then both heights.
Rect GUILayoutUtility::GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle::get_none(), nullptr);
}

Rect GUILayoutUtility::GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style)
{
    return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, nullptr);
}

Rect GUILayoutUtility::GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                               System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle::get_none(), options);
}

Rect GUILayoutUtility::GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                               System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, options);
}

Rect GUILayoutUtility::GetAspectRect(float aspect)
{
    return DoGetAspectRect(aspect, GUIStyle::get_none(), nullptr);
}

Rect GUILayoutUtility::GetAspectRect(float aspect, GUIStyle* style)
{
    return DoGetAspectRect(aspect, style, nullptr);
}

Rect GUILayoutUtility::GetAspectRect(float aspect, System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetAspectRect(aspect, GUIStyle::get_none(), options);
}

Rect GUILayoutUtility::GetAspectRect(float aspect, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options)
{
    return DoGetAspectRect(aspect, style, options);
}

// Has no real answer in a Layout event, as the rectangles are not computed yet, nor in a Used
// event, when requests do not advance through the entries.
Rect GUILayoutUtility::GetLastRect()
{
    EnsureStatics();
    const EventType type = CurrentType();
    if (type == EventType::Layout || type == EventType::Used)
        return s_DummyRect;
    return ro2ded::NullCheck(TopLevel())->GetLast();
}

// Measures the content to record an entry, or returns the next recorded rectangle. Unlike the
// numeric form, it first calls GUIUtilityRequireGUIDepth.
Rect GUILayoutUtility::DoGetRect(GUIContent* content, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    const EventType type = CurrentType();
    if (type == EventType::Used)
        return s_DummyRect;
    // Each call consumes one entry, so a request skipped or added since the Layout event shifts
    // all the following ones in this group.
    if (type != EventType::Layout)
        return ro2ded::NullCheck(TopLevel())->GetNext()->rect;
    ro2ded::NullCheck(style);
    // The height of such a style is unknown until the width is set, so content and options go to a
    // sizer that works it out during layout instead of being measured now.
    if (style->get_isHeightDependantOnWidth())
    {
        ro2ded::NullCheck(TopLevel())->Add(GUIWordWrapSizer::Make(style, content, options));
        return s_DummyRect;
    }
    // Only maximum sizes limit the measurement; a direction without one stays 0. Options of
    // maxWidth 200 and minWidth 50 give (200, 0), and if a kind is repeated the last one counts.
    Vector2 constraints{0.0f, 0.0f};
    if (options != nullptr)
        for (int32_t i = 0; i < options->get_Length(); ++i)
        {
            GUILayoutOption* option = ro2ded::NullCheck(options->Data()[i]);
            if (option->type == GUILayoutOptionType::maxWidth)
                constraints.x = ro2ded::Unbox<float>(option->value);
            else if (option->type == GUILayoutOptionType::maxHeight)
                constraints.y = ro2ded::Unbox<float>(option->value);
        }
    Vector2 size = style->CalcSizeWithConstraints(content, constraints);
    // The measured size serves as minimum and maximum; the full option list goes along, so the
    // kinds skipped above reach the entry too.
    ro2ded::NullCheck(TopLevel())->Add(GUILayoutEntry::Make(size.x, size.x, size.y, size.y, style, options));
    return s_DummyRect;
}

Rect GUILayoutUtility::DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                 System::ArrayOf<GUILayoutOption*>* options)
{
    EnsureStatics();
    const EventType type = CurrentType();
    if (type == EventType::Used)
        return s_DummyRect;
    if (type == EventType::Layout)
    {
        // A size that is not a number is refused with a warning; the entry is
        // recorded without room so that the later events still match.
        if (std::isnan(minWidth) || std::isnan(maxWidth) || std::isnan(minHeight) || std::isnan(maxHeight))
        {
            Debug::DebugLogWarningWithContext(
                System::String::New("GUILayoutUtility.GetRect: NaN is not a size; the rectangle gets no room"),
                nullptr);
            // One NaN clears all four values: 10, NaN, 5, 5 is recorded as 0, 0, 0, 0.
            minWidth = maxWidth = minHeight = maxHeight = 0.0f;
        }
        ro2ded::NullCheck(TopLevel())
            ->Add(GUILayoutEntry::Make(minWidth, maxWidth, minHeight, maxHeight, style, options));
        return s_DummyRect;
    }
    return ro2ded::NullCheck(TopLevel())->GetNext()->rect;
}

Rect GUILayoutUtility::DoGetAspectRect(float aspect, GUIStyle*, System::ArrayOf<GUILayoutOption*>* options)
{
    EnsureStatics();
    const EventType type = CurrentType();
    if (type == EventType::Used)
        return s_DummyRect;
    if (type == EventType::Layout)
    {
        // The height is the width over the aspect: an aspect that is not a
        // positive finite number is refused with a warning, and the request
        // records an entry without room so that the later events still match.
        if (!(aspect > 0.0f) || !std::isfinite(aspect))
        {
            // NaN ends up here too, as it compares false with 0; so do 0, -1 and infinity, while
            // 1.5 goes on to the sizer.
            auto* args = System::ArrayOf<System::Object*>::New(1);
            args->Data()[0] = ro2ded::Box(aspect);
            Debug::DebugLogWarningFormat(
                System::String::New("GUILayoutUtility.GetAspectRect(aspect): {0} is not a positive finite number"),
                args);
            ro2ded::NullCheck(TopLevel())
                ->Add(GUILayoutEntry::Make(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none(), options));
            return s_DummyRect;
        }
        // The sizer always carries the none style.
        ro2ded::NullCheck(TopLevel())->Add(GUIAspectSizer::Make(aspect, options));
        return s_DummyRect;
    }
    return ro2ded::NullCheck(TopLevel())->GetNext()->rect;
}

// One style shared by all callers, created at first use. It needs no EnsureStatics, because
// StaticInit does not touch the field.
GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    if (s_SpaceStyle == nullptr)
        s_SpaceStyle = ro2ded::New<GUIStyle>();
    // Set on each call, so a caller that turned stretching on does not affect the next one.
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

void GUILayoutUtility::DefineClass(ro2ded::ClassBuilder<GUILayoutUtility>& c)
{
    using Options = System::ArrayOf<GUILayoutOption*>*;
    using U = GUILayoutUtility;
    // GetRect and GetAspectRect are overloaded, so each registration casts to the exact function
    // type to pick one; a new overload needs a line of its own. The entries under one name differ
    // only in their parameters.
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutUtility")
        .StaticField("s_StoredLayouts", &U::s_StoredLayouts, ro2ded::kFieldPrivate)
        .StaticField("s_StoredWindows", &U::s_StoredWindows, ro2ded::kFieldPrivate)
        .StaticField("current", &U::current)
        .StaticField("s_SpaceStyle", &U::s_SpaceStyle, ro2ded::kFieldPrivate)
        .Constructor<>()
        .StaticField("s_DummyRect", &U::s_DummyRect, ro2ded::kFieldPrivate)
        .Method("SelectLayoutCache", &U::SelectLayoutCache)
        .Method("Begin", &U::Begin)
        .Method("BeginWindow", &U::BeginWindow)
        .Method("Layout", &U::Layout)
        .Method("LayoutFullScreen", &U::LayoutFullScreen)
        .Method("LayoutFreeGroups", &U::LayoutFreeGroups)
        .Method("LayoutSingleGroup", &U::LayoutSingleGroup)
        .Method("Internal_GetWindowRect", &U::Internal_GetWindowRect)
        .Method("Internal_MoveWindow", &U::Internal_MoveWindow)
        .Method("BeginLayoutGroup", &U::BeginLayoutGroup)
        .Method("BeginLayoutArea", &U::BeginLayoutArea)
        .Method("EndLayoutGroup", &U::EndLayoutGroup)
        .Method("CreateGroupOfType", &U::CreateGroupOfType)
        .Method("GetRect", static_cast<Rect (*)(GUIContent*, GUIStyle*)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(GUIContent*, GUIStyle*, Options)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, GUIStyle*)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, Options)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, GUIStyle*, Options)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, float, float)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, float, float, GUIStyle*)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, float, float, Options)>(&U::GetRect))
        .Method("GetRect", static_cast<Rect (*)(float, float, float, float, GUIStyle*, Options)>(&U::GetRect))
        .Method("GetAspectRect", static_cast<Rect (*)(float)>(&U::GetAspectRect))
        .Method("GetAspectRect", static_cast<Rect (*)(float, GUIStyle*)>(&U::GetAspectRect))
        .Method("GetAspectRect", static_cast<Rect (*)(float, Options)>(&U::GetAspectRect))
        .Method("GetAspectRect", static_cast<Rect (*)(float, GUIStyle*, Options)>(&U::GetAspectRect))
        .Method("GetLastRect", &U::GetLastRect)
        .Method("get_spaceStyle", &U::get_spaceStyle);
}
} // namespace DazazEngine
