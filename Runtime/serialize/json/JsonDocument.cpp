#include "Runtime/serialize/json/JsonDocument.h"

#include <rapidjson/error/error.h>

#include "Runtime/core/memory/MemorySystem.h"

void* JsonTempAllocator::Malloc(size_t size)
{
    return size != 0 ? AllocateWithLabel(size, 16, kMemTempAlloc) : nullptr;
}

void* JsonTempAllocator::Realloc(void* original, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    return original != nullptr ? ReallocateWithLabel(original, newSize, 16, kMemTempAlloc)
                               : AllocateWithLabel(newSize, 16, kMemTempAlloc);
}

void JsonTempAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemTempAlloc);
}

namespace JsonDocumentDetail
{
// The deepest nesting of objects and arrays outside strings, counted the way
// the parser reads strings, up to the first NUL. A text the parser rejects
// early is never descended further than counted here.
int MeasureNestingDepth(const char* text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (const char* p = text; *p != 0; ++p)
    {
        const char c = *p;
        if (inString)
        {
            if (c == '\\')
            {
                if (p[1] == 0)
                    break;
                ++p;
            }
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
                return depth;
        }
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return 0;
}
} // namespace JsonDocumentDetail

int ParseJsonDocument(JsonDocument& document, char* text, bool inPlace)
{
    if (JsonDocumentDetail::MeasureNestingDepth(text, kMaxJsonNestingDepth) > kMaxJsonNestingDepth)
        return rapidjson::kParseErrorTermination;
    constexpr unsigned kFlags = rapidjson::kParseNanAndInfFlag;
    if (inPlace)
        document.ParseInsitu<kFlags | rapidjson::kParseInsituFlag>(text);
    else
        document.Parse<kFlags>(text);
    return document.GetParseError();
}

const char* GetJsonParseErrorMessage(int code)
{
    static const char* const kMessages[] = {"No error.",
                                            "The document is empty.",
                                            "The document root must not follow by other values.",
                                            "Invalid value.",
                                            "Missing a name for object member.",
                                            "Missing a colon after a name of object member.",
                                            "Missing a comma or '}' after an object member.",
                                            "Missing a comma or ']' after an array element.",
                                            "Incorrect hex digit after \\u escape in string.",
                                            "The surrogate pair in string is invalid.",
                                            "Invalid escape character in string.",
                                            "Missing a closing quotation mark in string.",
                                            "Invalid encoding in string.",
                                            "Number too big to be stored in double.",
                                            "Miss fraction part in number.",
                                            "Miss exponent in number.",
                                            "Terminate parsing due to Handler error.",
                                            "Unspecific syntax error."};
    if (code < 0 || code >= static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0])))
        return "Unknown error.";
    return kMessages[code];
}
