#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
enum class GUILayoutOptionType : int32_t
{
    fixedWidth = 0,
    fixedHeight = 1,
    minWidth = 2,
    maxWidth = 3,
    minHeight = 4,
    maxHeight = 5,
    stretchWidth = 6,
    stretchHeight = 7,
    alignStart = 8,
    alignMiddle = 9,
    alignEnd = 10,
    alignJustify = 11,
    equalSize = 12,
    spacing = 13,
};

// One override of the size automatic layout computes for a control or group:
// a boxed float for kinds 0 to 5, a boxed int for 6, 7 and 13.
struct GUILayoutOption : System::Object
{
    GUILayoutOptionType type = GUILayoutOptionType::fixedWidth;
    System::Object* value = nullptr;

    GUILayoutOption(GUILayoutOptionType type, System::Object* value) : type(type), value(value) {}

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutOption>& c);
};

// The size limits of a layout entry as its options leave them.
struct GUILayoutLimits
{
    float minWidth = 0.0f, maxWidth = 0.0f, minHeight = 0.0f, maxHeight = 0.0f;
    int32_t stretchWidth = 0, stretchHeight = 0;

    // Applies the options in list order, then raises a non-zero maximum below
    // its minimum to it. A null list changes nothing; a null option raises
    // NullReferenceException and a value of the wrong box InvalidCastException.
    void ApplyOptions(System::ArrayOf<GUILayoutOption*>* options);
};

void DefineClass(ro2ded::ClassBuilder<GUILayoutOptionType>& c);
} // namespace DazazEngine
