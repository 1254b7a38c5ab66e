#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct GUIStyle;

// Automatic layout's pass hooks, called by the GUI pass around a behaviour's
// GUI code. The layout caches are not kept yet: passes with automatic layout
// run their controls at the rectangles they are given.
struct GUILayoutUtility : System::Object
{
    // Starts the layout cache of the object whose GUI code runs.
    static void Begin(int32_t instanceID);
    // Lays out the groups of the layout event (the window-less and the
    // full-screen form).
    static void Layout();
    static void LayoutFullScreen();
    // Makes the cache of that object (or window id) current.
    static void SelectIDList(int32_t instanceID, bool isWindow);

    // The style of layout spaces, made on first use; its stretch-width flag
    // is forced off on every read.
    static inline GUIStyle* s_SpaceStyle = nullptr;
    static GUIStyle* get_spaceStyle();

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutUtility>& c);
};
} // namespace DazazEngine
