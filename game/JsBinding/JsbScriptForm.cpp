/*
 * Ties a precompiled body to one script by putting the script's short name and that name's length
 * at its tail, and later finds where the engine's bytes end by reading that tail backwards. Both
 * directions reduce the file name through the same function, so a body made for "a/main.js" also
 * opens as "main.jsc".
 */
#include "game/JsBinding/JsbScriptForm.h"

#include <cstring>

namespace jsb
{
namespace
{
constexpr size_t kNameLengthBytes = 4;

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    // Strictly longer than the suffix, so a file called just ".js" keeps its name and does not
    // become an empty one.
    return text.size() > length && text.compare(text.size() - length, length, suffix) == 0;
}
} // namespace

std::string ScriptFormName(const char* fileName)
{
    std::string name = fileName != nullptr ? fileName : "";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // One suffix goes at most: "main.js.jsc" becomes "main.js".
    for (const char* suffix : {".jsc", ".js"})
        if (EndsWith(name, suffix))
        {
            name.resize(name.size() - std::strlen(suffix));
            break;
        }
    return name;
}

void AppendScriptFormName(std::vector<uint8_t>& encoded, const char* fileName)
{
    const std::string name = ScriptFormName(fileName);
    encoded.insert(encoded.end(), name.begin(), name.end());
    const uint32_t length = static_cast<uint32_t>(name.size());
    for (size_t shift = 0; shift < 8 * kNameLengthBytes; shift += 8)
        encoded.push_back(static_cast<uint8_t>(length >> shift));
}

size_t ScriptFormEngineBytes(const uint8_t* body, size_t bodyLength, const char* fileName)
{
    if (body == nullptr || bodyLength < kNameLengthBytes)
        return 0;
    uint32_t length = 0;
    for (size_t i = 0; i < kNameLengthBytes; ++i)
        length |= static_cast<uint32_t>(body[bodyLength - kNameLengthBytes + i]) << (8 * i);
    // Compared with what remains before the length field, so a huge stored length cannot wrap the
    // subtraction below.
    if (length > bodyLength - kNameLengthBytes)
        return 0;
    const size_t engineBytes = bodyLength - kNameLengthBytes - length;
    const std::string name = ScriptFormName(fileName);
    if (engineBytes == 0 || name.size() != length || std::memcmp(body + engineBytes, name.data(), length) != 0)
        return 0;
    return engineBytes;
}
} // namespace jsb
