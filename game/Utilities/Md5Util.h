#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

struct ByteArrayHolder;

namespace System
{
struct String;
namespace Text
{
struct Encoding;
}
} // namespace System

// MD5 digests of texts, files and byte arrays as hexadecimal text, for the
// scripts and the asset loader.
struct Md5Util : System::Object
{
    // Lower-case hexadecimal of the UTF-8 bytes' digest.
    static System::String* HashText(System::String* text);
    static System::String* HashTextWithEncoding(System::Text::Encoding* encoding, System::String* text);
    // Upper-case hexadecimal, no separators.
    static System::String* HashBytes(System::ArrayOf<uint8_t>* bytes);
    // The empty text (and one logged error) when the file cannot be read.
    static System::String* HashFile(System::String* path);
    // HashBytes of the holder's byte array; a null holder raises.
    static System::String* HashBlob(ByteArrayHolder* blob);

    static void DefineClass(ro2ded::ClassBuilder<Md5Util>& c);
};
