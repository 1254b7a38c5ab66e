// Reads random bytes as a bundle cache item's "__info" file (ReadItemInfo):
// a negative version line, the last-used time, the count of names and the
// names. The count is checked against the lines there; whatever is read is
// walked, with and without the names asked for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "fuzz/FuzzConsole.h"

namespace item_info_fuzzer
{
std::string gItem;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    char folder[] = "/tmp/dazaz-fuzz-item-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        abort();
    item_info_fuzzer::gItem = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& item = item_info_fuzzer::gItem;
    if (size > (1u << 18))
        return 0;
    FILE* file = fopen((item + "/__info").c_str(), "wb");
    if (file == nullptr || (size > 0 && fwrite(data, 1, size, file) != size) || fclose(file) != 0)
        abort();
    const core::string folder(item.c_str());
    SInt64 lastUsed = 0;
    dynamic_array<core::string> names(kMemTempAlloc);
    volatile size_t seen = 0;
    if (ReadItemInfo(folder, &lastUsed, &names))
        for (const core::string& name : names)
            seen = seen + name.size();
    seen = seen + (ReadItemInfo(folder, &lastUsed, nullptr) ? 1 : 0);
    (void)seen;
    return 0;
}
