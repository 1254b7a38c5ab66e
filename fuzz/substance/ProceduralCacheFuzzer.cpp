// Random bytes as a procedural output cache file: the header check alone,
// then the whole decode; a decoded file holds exactly the pixels its header
// describes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Substance/SubstanceCache.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/substance/FuzzSubstanceSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpSubstanceFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KitTexture texture{};
    const bool header = substance_cache::DecodeCacheFile(data, size, true, texture);
    if (substance_cache::DecodeCacheFile(data, size, false, texture))
    {
        if (!header)
            __builtin_trap();
        // Every byte the upload would read is there.
        volatile UInt8 sum = 0;
        const UInt8* p = static_cast<const UInt8*>(texture.pixels);
        const UInt32 u = UInt32(data[16]) | UInt32(data[17]) << 8 | UInt32(data[18]) << 16 | UInt32(data[19]) << 24;
        for (UInt32 i = 0; i < u; i += 61)
            sum = UInt8(sum + p[i]);
        sum = UInt8(sum + p[u - 1]);
        SubstanceSystem::FreePixels(texture.pixels);
    }
    return 0;
}
