#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Exception.h"

// The one error of the game's JSON codecs: malformed input, misuse of the
// emitter and mapping failures.
struct JsonMappingError : System::Exception
{
    JsonMappingError();
    // A grammar symbol or token kind of the reader (a character code stands
    // for itself).
    explicit JsonMappingError(int32_t symbol, System::Exception* innerException = nullptr);
    // An offending input character.
    explicit JsonMappingError(char16_t character, System::Exception* innerException = nullptr);
    explicit JsonMappingError(System::String* message, System::Exception* innerException = nullptr);

    static void DefineClass(ro2ded::ClassBuilder<JsonMappingError>& c);
};

namespace json_codec
{
// The assembly of the codec classes.
inline constexpr const char* kAssembly = "Assembly-Game-firstpass.dll";

[[noreturn]] void RaiseMappingError(const char* message);
} // namespace json_codec
