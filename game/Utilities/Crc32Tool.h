#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
template <typename T> struct ArrayOf;
} // namespace System
struct ByteArrayHolder;
namespace System::Text
{
struct Encoding;
}

// The standard CRC-32 (IEEE 802.3) of bytes, texts and files.
struct Crc32Tool : System::Object
{
    static uint32_t OfBytes(System::ArrayOf<uint8_t>* bytes);
    static uint32_t OfString(System::String* text);
    static uint32_t OfText(System::Text::Encoding* encoding, System::String* text);
    // 0 after one error log when the file cannot be read.
    static uint32_t OfFile(System::String* path);
    static uint32_t OfBuffer(ByteArrayHolder* holder);

    static void DefineClass(ro2ded::ClassBuilder<Crc32Tool>& c);
};
