// Reads random bytes as an XML property list, the way the shell reads the
// provisioning profile's property list and the bundle's values: the reader
// bounds its nesting and gives null for malformed text; whatever it gives is
// walked whole.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzConsole.h"
#include "platform/ios/NSPropertyList.h"

namespace
{
size_t Walk(const NSPlistRef& value, int depth)
{
    if (!value || depth > 600)
        return 0;
    size_t count = 1;
    switch (value->kind())
    {
    case NSPlistObject::kDictionary:
        for (const auto& entry : value->entries())
            count += Walk(entry.first, depth + 1) + Walk(entry.second, depth + 1);
        break;
    case NSPlistObject::kArray:
        for (const NSPlistRef& item : value->items())
            count += Walk(item, depth + 1);
        break;
    default:
        count += value->stringValue().size() + value->bytes().size();
        break;
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    volatile size_t count = Walk(NSPropertyListFromData(data, size), 0);
    (void)count;
    return 0;
}
