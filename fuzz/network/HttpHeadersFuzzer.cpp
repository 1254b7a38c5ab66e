// Reads random bytes as an HTTP answer's headers through every reader of
// them: the transfer's line reader (NSURLHeaderReader, the lines cut at each
// line feed as libcurl hands them on), the web request's header text
// (HeaderHelper::ParseResponseHeaders) and the WWW's (ParseHTTPHeaderString).
// A complete answer's expected length is -1 or what its Content-Length says;
// every header read is walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Network/WebRequestHeaders.h"
#include "fuzz/FuzzManagedRuntime.h"
#include "managed/engine/WWW.h"
#include "platform/ios/NSURLConnection.h"
#include "platform/ro2ded/System/String.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    volatile size_t seen = 0;

    NSURLHeaderReader reader;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (reader.ReadLine(text.data() + start, end - start))
        {
            if (!reader.response.isHTTP || reader.response.statusCode < 200 ||
                (reader.response.ValueForHTTPHeaderField("Content-Length") == nullptr &&
                 reader.response.expectedContentLength != -1))
                abort();
        }
        start = end;
    }
    for (const auto& field : reader.response.allHeaderFields)
        seen = seen + field.first.size() + field.second.size();

    HeaderHelper headers;
    headers.ParseResponseHeaders(text);
    for (const auto& header : headers.Headers())
        seen = seen + header.first.size() + header.second.size();
    seen = seen + headers.ToString().size();

    if (DazazEngine::StringDictionary* parsed = DazazEngine::WWW::ParseHTTPHeaderString(System::String::New(text)))
        seen = seen + static_cast<size_t>(parsed->get_Count());
    (void)seen;
    return 0;
}
