/*
 * Wraps one byte array and converts it to and from text, Base64, a texture or a finished download.
 * The factories build a payload around an array, and Decompress and Compress replace that array
 * while a flag records which state it is in. The other conversions use the bytes as they stand, so
 * packed data must be decompressed first.
 */
#include "game/Platform/BytePayload.h"

#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Text/Encoding.h"

// The flag alone decides, not the content: every new payload starts as not decompressed, even when
// its bytes are already plain.
void BytePayload::Decompress()
{
    if (decompressed)
        return;
    // Marked only once inflated: refused data stays as it was, still packed.
    bytes = FileCompression::Decompress(bytes);
    decompressed = true;
}

void BytePayload::Compress()
{
    // Clearing the flag lets a later Decompress run again. Compress has no such guard, so two
    // calls in a row pack the data twice.
    decompressed = false;
    bytes = FileCompression::Compress(bytes);
}

System::String* BytePayload::ToBase64()
{
    return System::Convert::ToBase64String(ro2ded::NullCheck(bytes));
}

DazazEngine::Texture2D* BytePayload::ToTexture()
{
    if (bytes == nullptr)
        return nullptr;
    // ARGB32 without mipmaps; the image data resizes it.
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(0, 0, 5, false);
    texture->LoadImage(bytes);
    return texture;
}

System::String* BytePayload::ToUtf8Text()
{
    return System::Text::Encoding::get_UTF8()->GetString(ro2ded::NullCheck(bytes));
}

BytePayload* BytePayload::FromUtf8Text(System::String* text)
{
    return ro2ded::New<BytePayload>(System::Text::Utf8::GetBytes(ro2ded::NullCheck(text)));
}

BytePayload* BytePayload::FromBase64(System::String* text)
{
    return ro2ded::New<BytePayload>(System::Convert::FromBase64String(ro2ded::NullCheck(text)));
}

BytePayload* BytePayload::FromWww(DazazEngine::WWW* www)
{
    // The null test has to come first, since the later conditions use the download. An error text
    // or an unfinished state also gives null.
    if (www == nullptr || !System::String::IsNullOrEmpty(www->get_error()) || !www->get_isDone())
        return nullptr;
    return ro2ded::New<BytePayload>(www->get_bytes());
}

// Only the array is shared, not the flag, which starts false again. Changes to the array's
// elements show in both payloads, while Compress or Decompress on one redirects only that
// payload's pointer.
BytePayload* BytePayload::FromBuffer(BytePayload* other)
{
    return ro2ded::New<BytePayload>(ro2ded::NullCheck(other)->bytes);
}

void BytePayload::DefineClass(ro2ded::ClassBuilder<BytePayload>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BytePayload")
        .Field("bytes", &BytePayload::bytes, ro2ded::kFieldPrivate)
        .Field("decompressed", &BytePayload::decompressed, ro2ded::kFieldPrivate)
        .Constructor<System::ArrayOf<uint8_t>*>()
        .Method("get_bytes", &BytePayload::get_bytes)
        .Method("Length", &BytePayload::Length)
        .Method("Decompress", &BytePayload::Decompress)
        .Method("Compress", &BytePayload::Compress)
        .Method("ToBase64", &BytePayload::ToBase64)
        .Method("ToTexture", &BytePayload::ToTexture)
        .Method("ToUtf8Text", &BytePayload::ToUtf8Text)
        .Method("ToDefaultText", &BytePayload::ToDefaultText)
        .Method("FromUtf8Text", &BytePayload::FromUtf8Text)
        .Method("FromBase64", &BytePayload::FromBase64)
        .Method("FromWww", &BytePayload::FromWww)
        .Method("FromBuffer", &BytePayload::FromBuffer);
}
