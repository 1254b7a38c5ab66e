/*
 * Builds two exception types about invalid engine objects and references and registers both with
 * the managed class system. Each constructor hands its message to the base exception and then sets
 * m_HResult, so both types report the same result code whichever constructor ran.
 */
#include "managed/engine/EngineExceptions.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace EngineExceptionsDetail
{
// Shared by both classes.
System::String* DefaultMessage()
{
    // Makes a new managed string on each call, so no string is held between exceptions.
    return System::String::New("An engine object or reference is not valid.");
}
} // namespace EngineExceptionsDetail

InvalidEngineObjectException::InvalidEngineObjectException()
    : System::Exception(EngineExceptionsDetail::DefaultMessage())
{
    // The base constructor has finished before this body runs, so the assignment replaces whatever
    // result code it left.
    m_HResult = kInvalidPointerResult;
}
InvalidEngineObjectException::InvalidEngineObjectException(System::String* message, System::Exception* innerException)
    : System::Exception(message, innerException)
{
    m_HResult = kInvalidPointerResult;
}
void InvalidEngineObjectException::DefineClass(ro2ded::ClassBuilder<InvalidEngineObjectException>& c)
{
    // Two C++ constructors serve the three managed signatures: the one that takes only a message
    // relies on innerException defaulting to null.
    c.Name(kEngineAssembly, kEngineNamespace, "InvalidEngineObjectException")
        .Parent<System::Exception>()
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<System::String*, System::Exception*>();
}

InvalidEngineReferenceException::InvalidEngineReferenceException()
    : System::Exception(EngineExceptionsDetail::DefaultMessage())
{
    m_HResult = kInvalidPointerResult;
}
InvalidEngineReferenceException::InvalidEngineReferenceException(System::String* message,
                                                                 System::Exception* innerException)
    : System::Exception(message, innerException)
{
    m_HResult = kInvalidPointerResult;
}
void InvalidEngineReferenceException::DefineClass(ro2ded::ClassBuilder<InvalidEngineReferenceException>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "InvalidEngineReferenceException")
        .Parent<System::Exception>()
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<System::String*, System::Exception*>();
}
} // namespace DazazEngine
