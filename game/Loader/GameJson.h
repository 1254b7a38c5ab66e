#pragma once

#include <cstddef>

#include "game/JsonText/JsonTextUtility.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// Game records from JSON held in text, byte arrays or files, optionally
// zlib-compressed. FromJson reads with the shared settings and lets the
// reader's errors through; the byte, text and file loaders read with plain
// settings and never throw: a failure is logged once and gives T's default.
struct GameJson : System::Object
{
    // Compressed data that inflate past this are refused (the loaders log
    // and give the default).
    static constexpr size_t kMaxInflatedBytes = FileCompression::kMaxInflatedBytes;

    template <typename T> static T FromJson(System::String* text) { return JsonTextUtility::Deserialize<T>(text); }

    template <typename T> static T ParseBytes(System::ArrayOf<uint8_t>* bytes, bool compressed)
    {
        try
        {
            // Read as the UTF-8 it was checked to be, not through a text.
            System::ArrayOf<uint8_t>* plain = Utf8Bytes(bytes, compressed);
            return JsonTextUtility::DeserializeUtf8<T>(reinterpret_cast<const char*>(plain->Data()),
                                                       static_cast<size_t>(plain->get_Length()),
                                                       JsonTextUtility::PlainSettings());
        }
        catch (const ro2ded::ManagedException& e)
        {
            LogFailure(e, nullptr);
            return T{};
        }
    }

    template <typename T> static T ParseText(System::String* text, bool compressed)
    {
        try
        {
            return Read<T>(compressed ? InflateText(text) : text);
        }
        catch (const ro2ded::ManagedException& e)
        {
            LogFailure(e, nullptr);
            return T{};
        }
    }

    template <typename T> static T ReadFile(System::String* path, bool compressed)
    {
        try
        {
            return Read<T>(ReadFileText(path, compressed));
        }
        catch (const ro2ded::ManagedException& e)
        {
            LogFailure(e, path);
            return T{};
        }
    }

    // The file utility's text read logs its own failures (and gives null,
    // read as the default); the reader's errors reach the caller.
    template <typename T> static T ReadTextFileAs(System::String* path, bool compressed)
    {
        return Read<T>(ReadTextFile(path, compressed));
    }

    // The bytes, inflated first when compressed, once they are known to be
    // UTF-8 (else the decoder's error).
    static System::ArrayOf<uint8_t>* Utf8Bytes(System::ArrayOf<uint8_t>* bytes, bool compressed);
    // The text's UTF-8 bytes inflated and decoded again.
    static System::String* InflateText(System::String* text);
    // The whole file as UTF-8 text, inflated first when compressed; raises.
    static System::String* ReadFileText(System::String* path, bool compressed);
    // The file utility's read (logs, null on failure) with the inflate limit.
    static System::String* ReadTextFile(System::String* path, bool compressed);
    // One error: the message alone, or the file's text with path and message.
    static void LogFailure(const ro2ded::ManagedException& e, System::String* path);

    static void DefineClass(ro2ded::ClassBuilder<GameJson>& c);

private:
    template <typename T> static T Read(System::String* text)
    {
        return JsonTextUtility::Deserialize<T>(text, JsonTextUtility::PlainSettings());
    }
};
