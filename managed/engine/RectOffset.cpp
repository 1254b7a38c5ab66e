/*
 * Implements a managed handle to four integer margins that are kept on the runtime's side. Reads,
 * writes and rectangle arithmetic go through runtime calls that receive the handle object itself.
 * A handle either has its own record, set up by the constructors and released by the finaliser, or
 * shows a record belonging to another object. The owner field tells the two apart for the whole
 * life of the handle.
 */
#include "managed/engine/RectOffset.h"

#include <exception>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
namespace RectOffsetCalls
{
// Instance members leave the object out of the name string, though the C++ signature takes it as
// first argument. The INTERNAL_CALL_ entries below spell it out as a parameter.
ro2ded::InternalCall<void(RectOffset*)> init("DazazEngine.RectOffset::Init()");
ro2ded::InternalCall<void(RectOffset*)> cleanup("DazazEngine.RectOffset::Cleanup()");
ro2ded::InternalCall<void(RectOffset*, Rect*, Rect*)>
    add("DazazEngine.RectOffset::INTERNAL_CALL_Add(DazazEngine.RectOffset,DazazEngine.Rect&,DazazEngine.Rect&)");
ro2ded::InternalCall<void(RectOffset*, Rect*, Rect*)>
    remove("DazazEngine.RectOffset::INTERNAL_CALL_Remove(DazazEngine.RectOffset,DazazEngine.Rect&,DazazEngine.Rect&)");
ro2ded::InternalCall<int32_t(RectOffset*)> getLeft("DazazEngine.RectOffset::get_left()");
ro2ded::InternalCall<void(RectOffset*, int32_t)> setLeft("DazazEngine.RectOffset::set_left(System.Int32)");
ro2ded::InternalCall<int32_t(RectOffset*)> getRight("DazazEngine.RectOffset::get_right()");
ro2ded::InternalCall<void(RectOffset*, int32_t)> setRight("DazazEngine.RectOffset::set_right(System.Int32)");
ro2ded::InternalCall<int32_t(RectOffset*)> getTop("DazazEngine.RectOffset::get_top()");
ro2ded::InternalCall<void(RectOffset*, int32_t)> setTop("DazazEngine.RectOffset::set_top(System.Int32)");
ro2ded::InternalCall<int32_t(RectOffset*)> getBottom("DazazEngine.RectOffset::get_bottom()");
ro2ded::InternalCall<void(RectOffset*, int32_t)> setBottom("DazazEngine.RectOffset::set_bottom(System.Int32)");
ro2ded::InternalCall<int32_t(RectOffset*)> getHorizontal("DazazEngine.RectOffset::get_horizontal()");
ro2ded::InternalCall<int32_t(RectOffset*)> getVertical("DazazEngine.RectOffset::get_vertical()");
} // namespace RectOffsetCalls

RectOffset::RectOffset()
{
    // The owner field keeps its default of null, which marks the record as this handle's own.
    RectOffsetCalls::init(this);
}

RectOffset::RectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Must come first, because the setters write into the record that this call sets up.
    RectOffsetCalls::init(this);
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

RectOffset* RectOffset::RectOffsetWrap(System::Object* owner, System::IntPtr source)
{
    // Makes a new handle on each call, so two wraps of one source are different objects showing
    // the same margins. A null owner would mark the handle as owning the source, and its finaliser
    // would then clean that record up.
    return ro2ded::New<RectOffset>(owner, source);
}

RectOffset* RectOffset::RectOffsetConstruct(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Takes left, right, top, bottom in that order, not clockwise.
    return ro2ded::New<RectOffset>(left, right, top, bottom);
}

int32_t RectOffset::get_left()
{
    return RectOffsetCalls::getLeft(this);
}
void RectOffset::set_left(int32_t value)
{
    RectOffsetCalls::setLeft(this, value);
}
int32_t RectOffset::get_right()
{
    return RectOffsetCalls::getRight(this);
}
void RectOffset::set_right(int32_t value)
{
    RectOffsetCalls::setRight(this, value);
}
int32_t RectOffset::get_top()
{
    return RectOffsetCalls::getTop(this);
}
void RectOffset::set_top(int32_t value)
{
    RectOffsetCalls::setTop(this, value);
}
int32_t RectOffset::get_bottom()
{
    return RectOffsetCalls::getBottom(this);
}
void RectOffset::set_bottom(int32_t value)
{
    RectOffsetCalls::setBottom(this, value);
}

int32_t RectOffset::get_horizontal()
{
    // The sum is asked of the runtime instead of being added up from the two getters; with a left
    // of 3 and a right of 5 it is 8.
    return RectOffsetCalls::getHorizontal(this);
}
int32_t RectOffset::get_vertical()
{
    return RectOffsetCalls::getVertical(this);
}

Rect RectOffset::Add(Rect rect)
{
    // rect is a copy and the result a separate local, so the caller's rectangle is left as it was.
    Rect result{};
    RectOffsetCalls::add(this, &rect, &result);
    return result;
}
Rect RectOffset::Remove(Rect rect)
{
    Rect result{};
    RectOffsetCalls::remove(this, &rect, &result);
    return result;
}

System::String* RectOffset::RectOffsetToString()
{
    // The slots line up with the numbers in the format string, so the order left, right, top,
    // bottom must match it. The integers are boxed because the array holds objects. Margins 1, 2,
    // 3, 4 are meant to read as l:1 r:2 t:3 b:4.
    auto* args = System::ArrayOf<System::Object*>::New(4);
    args->Data()[0] = ro2ded::Box(get_left());
    args->Data()[1] = ro2ded::Box(get_right());
    args->Data()[2] = ro2ded::Box(get_top());
    args->Data()[3] = ro2ded::Box(get_bottom());
    return EngineFormatString(System::String::New("RectOffset (l:{0} r:{1} t:{2} b:{3})"), args);
}

// Only an owner-less handle frees its record; the base finalisation runs even
// when the clean-up raises, which is raised again afterwards.
void RectOffset::RectOffsetFinalize()
{
    // Stays empty when the clean-up is skipped or succeeds, and then nothing is raised at the end.
    std::exception_ptr failure;
    // A handle made by RectOffsetWrap with an owner skips the clean-up, since the owner still uses
    // the record.
    if (m_SourceStyle == nullptr)
    {
        try
        {
            RectOffsetCalls::cleanup(this);
        }
        catch (...)
        {
            // Keeps the exception with its original type, which a plain flag could not do.
            failure = std::current_exception();
        }
    }
    // Placed outside the try block, so an exception from the base class passes straight out and is
    // not stored.
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}

void RectOffset::DefineClass(ro2ded::ClassBuilder<RectOffset>& c)
{
    // Both instance fields are registered as private, so scripts reach the margins through the
    // accessors. The finaliser is installed as an override of the base slot, which is how the
    // runtime comes to call it.
    c.Name(kEngineAssembly, kEngineNamespace, "RectOffset")
        .Field("m_Ptr", &RectOffset::m_Ptr, ro2ded::kFieldPrivate)
        .Field("m_SourceStyle", &RectOffset::m_SourceStyle, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<int32_t, int32_t, int32_t, int32_t>()
        .Method("get_left", &RectOffset::get_left)
        .Method("set_left", &RectOffset::set_left)
        .Method("get_right", &RectOffset::get_right)
        .Method("set_right", &RectOffset::set_right)
        .Method("get_top", &RectOffset::get_top)
        .Method("set_top", &RectOffset::set_top)
        .Method("get_bottom", &RectOffset::get_bottom)
        .Method("set_bottom", &RectOffset::set_bottom)
        .Method("get_horizontal", &RectOffset::get_horizontal)
        .Method("get_vertical", &RectOffset::get_vertical)
        .Method("Add", &RectOffset::Add)
        .Method("Remove", &RectOffset::Remove)
        .Override(System::Object::ToStringSlot, &RectOffset::RectOffsetToString)
        .Override(System::Object::FinalizeSlot, &RectOffset::RectOffsetFinalize);
}
} // namespace DazazEngine
