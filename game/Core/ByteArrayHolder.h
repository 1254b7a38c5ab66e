#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// One byte array, handed to scripts as an object (payloads, file contents,
// key material).
struct ByteArrayHolder : System::Object
{
    System::ArrayOf<uint8_t>* bytes = nullptr;

    ByteArrayHolder() = default;
    explicit ByteArrayHolder(System::ArrayOf<uint8_t>* bytes) : bytes(bytes) {}

    System::ArrayOf<uint8_t>* get_Bytes() { return bytes; }
    // The bytes as UTF-8 text (malformed bytes become U+FFFD); null bytes
    // give null.
    System::String* GetText();

    static void DefineClass(ro2ded::ClassBuilder<ByteArrayHolder>& c);
};
