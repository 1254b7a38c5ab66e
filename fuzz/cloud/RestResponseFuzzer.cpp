// Parses random response-header text (and, after the first NUL, an error
// text) the way the REST client reads a finished request.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Cloud/RestClient.h"
#include "fuzz/FuzzConsole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DazazEngine::CloudWebService;
    if (size > (1u << 16))
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(text, 0, size);
    const size_t headerLength = nul != nullptr ? static_cast<const char*>(nul) - text : size;
    std::string error;
    if (nul != nullptr)
        error.assign(text + headerLength + 1, size - headerLength - 1);
    WWWRestHeaderMap headers;
    WWWRestClient::ParseResponse(text, headerLength, nul != nullptr ? error.c_str() : nullptr, headers);
    for (const auto& header : headers)
        for (char c : header.first)
            if (c >= 'a' && c <= 'z')
                __builtin_trap();
    return 0;
}
