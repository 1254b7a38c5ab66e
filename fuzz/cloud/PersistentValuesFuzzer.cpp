// Reads random text as the analytics client's stored persistent values (the
// JSON text of its service folder or PlayerPrefs), then writes them back.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cloud/PersistentValues.h"
#include "fuzz/FuzzConsole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DazazEngine::Connect;
    if (size > (1u << 16))
        return 0;
    const core::string text(reinterpret_cast<const char*>(data), size, kMemString);
    PersistentValues values;
    if (PersistentValuesFromJsonText(values, text))
        (void)PersistentValuesToJsonText(values).size();
    return 0;
}
