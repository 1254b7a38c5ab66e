#pragma once

#include <cstdint>

#include "managed/engine/GUILayoutOption.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct Type;
}

namespace DazazEngine
{
struct GUIContent;
struct GUIStyle;
struct GUILayoutGroup;
struct ObjectStack;

// What automatic layout recorded for one behaviour or window: the group that
// receives new entries, the stack of open groups and the container of the
// free groups (areas, layout windows), laid out separately.
struct LayoutCache : System::Object
{
    GUILayoutGroup* topLevel = nullptr;
    ObjectStack* layoutGroups = nullptr;
    GUILayoutGroup* windows = nullptr;

    static LayoutCache* Make();
    // The constructor's body: a fresh top level on the stack, no windows.
    void LayoutCacheConstruct();

    static void DefineClass(ro2ded::ClassBuilder<LayoutCache>& c);
};

// The service behind automatic layout. In the layout event every request
// records an entry into the current top-level group and returns a
// placeholder; in the used event it records nothing; in any other event it
// takes the next recorded entry and returns its placed rectangle. A
// behaviour's GUI code therefore makes the same calls, in the same order, in
// the layout event and in the event that follows it.
struct GUILayoutUtility : System::Object
{
    using CacheMap = System::Collections::Generic::Dictionary<int32_t, LayoutCache*>;

    // Caches live for the rest of the program once made; `current` is one
    // object whose fields alias the selected cache's.
    static inline CacheMap* s_StoredLayouts = nullptr;
    static inline CacheMap* s_StoredWindows = nullptr;
    static inline LayoutCache* current = nullptr;
    static inline Rect s_DummyRect{0.0f, 0.0f, 1.0f, 1.0f};
    static inline GUIStyle* s_SpaceStyle = nullptr;

    static LayoutCache* SelectLayoutCache(int32_t id, bool isWindow);
    // The GUI pass's hooks: starts the cache of the object whose GUI code
    // runs, lays out what its layout event recorded (limited to the screen,
    // or filling it) and makes its cache current again afterwards.
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options);
    static void Layout();
    static void LayoutFullScreen();
    static void SelectIDList(int32_t instanceID, bool isWindow) { SelectLayoutCache(instanceID, isWindow); }
    static void LayoutFreeGroups(GUILayoutGroup* container);
    static void LayoutSingleGroup(GUILayoutGroup* g);
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect r);

    static GUILayoutGroup* BeginLayoutGroup(GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options,
                                            System::Type* layoutType);
    static GUILayoutGroup* BeginLayoutArea(GUIStyle* style, System::Type* layoutType);
    static void EndLayoutGroup();
    static GUILayoutGroup* CreateGroupOfType(System::Type* type);

    static Rect GetRect(GUIContent* content, GUIStyle* style);
    static Rect GetRect(GUIContent* content, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetRect(float width, float height);
    static Rect GetRect(float width, float height, GUIStyle* style);
    static Rect GetRect(float width, float height, System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetRect(float width, float height, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight);
    static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);
    static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                        System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                        System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetAspectRect(float aspect);
    static Rect GetAspectRect(float aspect, GUIStyle* style);
    static Rect GetAspectRect(float aspect, System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetAspectRect(float aspect, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options);
    static Rect GetLastRect();

    static Rect DoGetRect(GUIContent* content, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                          System::ArrayOf<GUILayoutOption*>* options);
    static Rect DoGetAspectRect(float aspect, GUIStyle* style, System::ArrayOf<GUILayoutOption*>* options);

    // The style of layout spaces, made on first use; its stretch-width flag
    // is forced off on every read.
    static GUIStyle* get_spaceStyle();

    // Made once, before the first request.
    static void EnsureStatics();
    // Lets go of the caches and the space style at shut-down.
    static void ReleaseStatics();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutUtility>& c);
};
} // namespace DazazEngine
