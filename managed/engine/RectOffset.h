#pragma once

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
    static void DefineClass(ro2ded::ClassBuilder<RectOffset>& c);
};
} // namespace DazazEngine
