#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// What scripts use to steer which of their fields the engine stores, and the
// interface through which a script hears about its fields being stored and
// restored.
namespace DazazEngine
{
// A private field carrying it is stored like a public one.
struct SerializeField : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SerializeField>& c);
};

// Every private field of a class carrying it is stored.
struct SerializePrivateVariables : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SerializePrivateVariables>& c);
};

// OnBeforeSerialize runs before the fields are written, OnAfterDeserialize
// after they were read.
struct ISerializationCallbackReceiver : System::Object
{
    static inline ro2ded::VirtualSlot<void()> OnBeforeSerializeSlot;
    static inline ro2ded::VirtualSlot<void()> OnAfterDeserializeSlot;
    static void DefineClass(ro2ded::ClassBuilder<ISerializationCallbackReceiver>& c);
};
} // namespace DazazEngine
