/*
 * Turns plain or zlib-compressed bytes, text and files into UTF-8 for the JSON templates: fetch,
 * inflate under the size limit, then validate or decode strictly. Errors raised on the way end in
 * LogFailure when ParseBytes, ParseText or ReadFile catches them.
 */
#include "game/Loader/GameJson.h"

#include <string>

#include "game/Loader/FileStore.h"
#include "game/Platform/FileCompression.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace game_json
{
System::String* Decode(System::ArrayOf<uint8_t>* bytes)
{
    ro2ded::NullCheck(bytes);
    return System::Text::Utf8::DecodeStrict(bytes->Data(), static_cast<size_t>(bytes->get_Length()));
}

System::ArrayOf<uint8_t>* Inflate(System::ArrayOf<uint8_t>* bytes)
{
    return FileCompression::Decompress(bytes, GameJson::kMaxInflatedBytes);
}
} // namespace game_json

System::ArrayOf<uint8_t>* GameJson::Utf8Bytes(System::ArrayOf<uint8_t>* bytes, bool compressed)
{
    System::ArrayOf<uint8_t>* plain = ro2ded::NullCheck(compressed ? game_json::Inflate(bytes) : bytes);
    const size_t length = static_cast<size_t>(plain->get_Length());
    // Valid input costs only a scan; the decode, whose string is dropped, runs just for bad bytes.
    if (!System::Text::Utf8::IsValid(plain->Data(), length))
        System::Text::Utf8::DecodeStrict(plain->Data(), length); // raises the decoder's error
    // Without compression this is the caller's own array, not a copy.
    return plain;
}

System::String* GameJson::InflateText(System::String* text)
{
    return game_json::Decode(game_json::Inflate(System::Text::Utf8::GetBytes(ro2ded::NullCheck(text))));
}

System::String* GameJson::ReadFileText(System::String* path, bool compressed)
{
    // Decoding is left to ReadAllText here, so the strict Decode applies only to inflated bytes.
    if (!compressed)
        return System::IO::File::ReadAllText(path);
    return game_json::Decode(game_json::Inflate(System::IO::File::ReadAllBytes(path)));
}

System::String* GameJson::ReadTextFile(System::String* path, bool compressed)
{
    return FileStore::ReadTextCompressed(path, compressed, kMaxInflatedBytes);
}

void GameJson::LogFailure(const ro2ded::ManagedException& e, System::String* path)
{
    System::String* message = e.GetException()->get_Message();
    // ParseBytes and ParseText pass no path; a null path given to ReadFile also lands here.
    if (path == nullptr)
        return GameLog::LogError(message);
    GameLog::LogError(
        System::String::New("GameJson: could not read " + ro2ded::ToUtf8(path) + ": " + ro2ded::ToUtf8(message)));
}

void GameJson::DefineClass(ro2ded::ClassBuilder<GameJson>& c)
{
    // Abstract and sealed together is how .NET metadata marks a static class.
    c.Name("Assembly-CSharp.dll", "", "GameJson").Abstract().Sealed();
}
