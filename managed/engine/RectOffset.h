#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// Four int margins (left, right, top, bottom) held natively through the first
// field; a new one is all zero.
struct RectOffset : System::Object
{
    System::IntPtr m_Ptr;

    RectOffset();
    // RectOffset(left, right, top, bottom).
    static RectOffset* RectOffsetConstruct(int32_t left, int32_t right, int32_t top, int32_t bottom);

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right and top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();
    // Frees the native margins when the collector finds the offset unused.
    void RectOffsetFinalize();
    static void DefineClass(ro2ded::ClassBuilder<RectOffset>& c);
};
} // namespace DazazEngine
