#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Exception.h"

// Exceptions scripts may raise about engine objects; the engine itself never
// raises them. Both carry the invalid-pointer result code.
namespace DazazEngine
{
inline constexpr int32_t kInvalidPointerResult = static_cast<int32_t>(0x80004003u);

struct InvalidEngineObjectException : System::Exception
{
    InvalidEngineObjectException();
    explicit InvalidEngineObjectException(System::String* message, System::Exception* innerException = nullptr);

    static void DefineClass(ro2ded::ClassBuilder<InvalidEngineObjectException>& c);
};

struct InvalidEngineReferenceException : System::Exception
{
    InvalidEngineReferenceException();
    explicit InvalidEngineReferenceException(System::String* message, System::Exception* innerException = nullptr);

    static void DefineClass(ro2ded::ClassBuilder<InvalidEngineReferenceException>& c);
};
} // namespace DazazEngine
