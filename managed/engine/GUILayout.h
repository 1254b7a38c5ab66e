#pragma once

#include "managed/engine/GUILayoutOption.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// Automatic layout: the functions that make layout options.
struct GUILayout : System::Object
{
    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
    static GUILayoutOption* MinWidth(float minWidth);
    static GUILayoutOption* MaxWidth(float maxWidth);
    static GUILayoutOption* MinHeight(float minHeight);
    static GUILayoutOption* MaxHeight(float maxHeight);
    static GUILayoutOption* ExpandWidth(bool expand);
    static GUILayoutOption* ExpandHeight(bool expand);

    static void DefineClass(ro2ded::ClassBuilder<GUILayout>& c);
};
} // namespace DazazEngine
