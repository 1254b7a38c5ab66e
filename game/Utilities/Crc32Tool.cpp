/*
 * Computes CRC-32 checksums by reducing most kinds of input to a byte array for OfBytes; OfString
 * instead feeds its UTF-8 bytes straight to the same begin, update and end sequence.
 */
#include "game/Utilities/Crc32Tool.h"

#include <string>

#include "Runtime/core/hash/CRC32.h"
#include "game/Core/ByteArrayHolder.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

uint32_t Crc32Tool::OfBytes(System::ArrayOf<uint8_t>* bytes)
{
    ro2ded::NullCheck(bytes);
    return CRC32End(CRC32Update(CRC32Begin(), bytes->Data(), static_cast<size_t>(bytes->get_Length())));
}

uint32_t Crc32Tool::OfString(System::String* text)
{
    const std::string utf8 = ro2ded::NullCheck(text)->ToUtf8();
    return CRC32End(CRC32Update(CRC32Begin(), utf8.data(), utf8.size()));
}

uint32_t Crc32Tool::OfText(System::Text::Encoding* encoding, System::String* text)
{
    // The result depends on the encoding: "A" is one byte in UTF-8 but two in UTF-16, so both
    // sides of a comparison must use the same one.
    return OfBytes(ro2ded::NullCheck(encoding)->GetBytes(text));
}

// Managed exceptions from reading or hashing end here and do not reach the caller. The CRC-32 of
// empty input is also 0, so the return value alone does not prove a failure.
uint32_t Crc32Tool::OfFile(System::String* path)
{
    try
    {
        return OfBytes(System::IO::File::ReadAllBytes(path));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(System::String::New(e.what()));
        return 0;
    }
}

uint32_t Crc32Tool::OfBuffer(ByteArrayHolder* holder)
{
    return OfBytes(ro2ded::NullCheck(holder)->bytes);
}

void Crc32Tool::DefineClass(ro2ded::ClassBuilder<Crc32Tool>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Crc32Tool")
        .Method("OfBytes", &Crc32Tool::OfBytes)
        .Method("OfString", &Crc32Tool::OfString)
        .Method("OfText", &Crc32Tool::OfText)
        .Method("OfFile", &Crc32Tool::OfFile)
        .Method("OfBuffer", &Crc32Tool::OfBuffer);
}
