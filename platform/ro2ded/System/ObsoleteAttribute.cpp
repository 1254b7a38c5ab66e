/*
 * Registers the obsolete-marker attribute class with the runtime and gives C++ code a function
 * that builds an instance from plain UTF-8 text.
 */
#include "platform/ro2ded/System/ObsoleteAttribute.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace System
{
void ObsoleteAttribute::DefineClass(ro2ded::ClassBuilder<ObsoleteAttribute>& c)
{
    c.Name("mscorlib.dll", "System", "ObsoleteAttribute")
        .Parent<Attribute>()
        .Sealed()
        .Field("_message", &ObsoleteAttribute::_message, ro2ded::kFieldPrivate)
        .Field("_error", &ObsoleteAttribute::_error, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<String*>()
        .Constructor<String*, bool>()
        .Method("get_Message", &ObsoleteAttribute::get_Message)
        .Method("get_IsError", &ObsoleteAttribute::get_IsError);
}

// A null message stays a null string, because String::New passes null through; _error keeps its
// default, false.
Ro2DedObject* NewObsoleteAttribute(const char* message)
{
    return ro2ded::New<ObsoleteAttribute>(String::New(message));
}
} // namespace System
