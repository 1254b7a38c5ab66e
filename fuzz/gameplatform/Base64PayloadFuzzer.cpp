// Reads random text as Base64 payloads: the text is the input as UTF-8
// (first byte even) or as UTF-16 code units (first byte odd). It is decoded
// as downloaded payloads and buffers are, then inflated and read as text.
// A refusal is a managed exception; decoded bytes must encode and decode
// back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Core/ByteBuffer.h"
#include "game/Platform/BytePayload.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace base64_payload_fuzzer
{
System::String* Text(const uint8_t* data, size_t size, bool wide)
{
    if (!wide)
        return System::String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return System::String::New(units);
}
} // namespace base64_payload_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    System::String* text = base64_payload_fuzzer::Text(data + 1, size - 1, (data[0] & 1) != 0);
    try
    {
        BytePayload* payload = BytePayload::FromBase64(text);
        System::ArrayOf<uint8_t>* bytes = payload->get_bytes();
        System::ArrayOf<uint8_t>* again = System::Convert::FromBase64String(payload->ToBase64());
        if (again->get_Length() != bytes->get_Length() ||
            std::memcmp(again->Data(), bytes->Data(), static_cast<size_t>(bytes->get_Length())) != 0)
            abort();
        auto* buffer = ro2ded::New<ByteBuffer>();
        buffer->WriteBase64(text);
        if (buffer->get_Length() != static_cast<uint32_t>(bytes->get_Length()))
            abort();
        payload->ToUtf8Text();
        payload->Decompress();
        payload->ToUtf8Text();
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
