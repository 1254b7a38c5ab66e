#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// Four int margins (left, right, top, bottom) held natively through the first
// field; a new one is all zero. A handle without an owner frees its record in
// its finalizer; one that shows an owner's record (a style's margin) never
// does.
struct RectOffset : System::Object
{
    System::IntPtr m_Ptr;
    System::Object* m_SourceStyle = nullptr;

    RectOffset();
    // A record of its own, the sides set in this order.
    RectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom);
    RectOffset(System::Object* owner, System::IntPtr source) : m_Ptr(source), m_SourceStyle(owner) {}
    // A view of a record the owner keeps; makes no record.
    static RectOffset* RectOffsetWrap(System::Object* owner, System::IntPtr source);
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
    // The rectangle grown by the four sides, and shrunk by them; no clamping.
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
    System::String* RectOffsetToString();
    void RectOffsetFinalize();
    static void DefineClass(ro2ded::ClassBuilder<RectOffset>& c);
};
} // namespace DazazEngine
