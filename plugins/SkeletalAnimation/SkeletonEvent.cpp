/*
 * Defines the two halves of a skeleton event: the shared, named description and the single
 * occurrence that points to it with a time. Each half has its own int, float and string value. An
 * occurrence cannot be built without its description, and a description cannot be built without a
 * name.
 */
#include "plugins/SkeletalAnimation/SkeletonEvent.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// Sets only the name; the three values are left for whoever reads the skeleton to fill in through
// the setters.
SkeletonEventData::SkeletonEventData(System::String* name_)
{
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    name = name_;
}

// The name has a getter but no setter here, so managed callers can't rename an event after it is
// built.
void SkeletonEventData::DefineClass(ro2ded::ClassBuilder<SkeletonEventData>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonEventData")
        .Field("name", &SkeletonEventData::name, ro2ded::kFieldPrivate)
        .Field("intValue", &SkeletonEventData::intValue, ro2ded::kFieldPrivate)
        .Field("floatValue", &SkeletonEventData::floatValue, ro2ded::kFieldPrivate)
        .Field("stringValue", &SkeletonEventData::stringValue, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("get_Name", &SkeletonEventData::get_Name)
        .Method("get_Int", &SkeletonEventData::get_Int)
        .Method("set_Int", &SkeletonEventData::set_Int)
        .Method("get_Float", &SkeletonEventData::get_Float)
        .Method("set_Float", &SkeletonEventData::set_Float)
        .Method("get_String", &SkeletonEventData::get_String)
        .Method("set_String", &SkeletonEventData::set_String)
        .Override(System::Object::ToStringSlot, &SkeletonEventData::ToStringImpl);
}

// Does not copy the int, float and string values from data. Code that wants the description's
// values in the event has to set them after construction.
SkeletonEvent::SkeletonEvent(float time_, SkeletonEventData* data_)
{
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    time = time_;
    data = data_;
}

// Time and data are registered with getters alone, which leaves the constructor as the managed way
// to choose them, while the three values stay open to change.
void SkeletonEvent::DefineClass(ro2ded::ClassBuilder<SkeletonEvent>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonEvent")
        .Field("data", &SkeletonEvent::data, ro2ded::kFieldPrivate)
        .Field("time", &SkeletonEvent::time, ro2ded::kFieldPrivate)
        .Field("intValue", &SkeletonEvent::intValue, ro2ded::kFieldPrivate)
        .Field("floatValue", &SkeletonEvent::floatValue, ro2ded::kFieldPrivate)
        .Field("stringValue", &SkeletonEvent::stringValue, ro2ded::kFieldPrivate)
        .Constructor<float, SkeletonEventData*>()
        .Method("get_Data", &SkeletonEvent::get_Data)
        .Method("get_Time", &SkeletonEvent::get_Time)
        .Method("get_Int", &SkeletonEvent::get_Int)
        .Method("set_Int", &SkeletonEvent::set_Int)
        .Method("get_Float", &SkeletonEvent::get_Float)
        .Method("set_Float", &SkeletonEvent::set_Float)
        .Method("get_String", &SkeletonEvent::get_String)
        .Method("set_String", &SkeletonEvent::set_String)
        .Override(System::Object::ToStringSlot, &SkeletonEvent::ToStringImpl);
}
} // namespace SkeletalAnimation
