#pragma once

#include <cstdint>

#include "managed/engine/Texture.h"
#include "managed/engine/WWW.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

// Downloaded or stored bytes and their conversions: zlib in place, Base64,
// text and a decoded texture.
struct BytePayload : System::Object
{
    System::ArrayOf<uint8_t>* bytes = nullptr;
    bool decompressed = false;

    explicit BytePayload(System::ArrayOf<uint8_t>* data) : bytes(data) {}

    System::ArrayOf<uint8_t>* get_bytes() { return bytes; }
    int32_t Length() { return ro2ded::NullCheck(bytes)->get_Length(); }
    // Once: a second call leaves the bytes alone.
    void Decompress();
    void Compress();
    System::String* ToBase64();
    // Null without bytes; PNG or JPEG data size the texture.
    DazazEngine::Texture2D* ToTexture();
    System::String* ToUtf8Text();
    // The player's default encoding is UTF-8.
    System::String* ToDefaultText() { return ToUtf8Text(); }

    static BytePayload* FromUtf8Text(System::String* text);
    static BytePayload* FromBase64(System::String* text);
    // Null for a missing, failed or unfinished download.
    static BytePayload* FromWww(DazazEngine::WWW* www);
    // Shares the other's array.
    static BytePayload* FromBuffer(BytePayload* other);

    static void DefineClass(ro2ded::ClassBuilder<BytePayload>& c);
};
