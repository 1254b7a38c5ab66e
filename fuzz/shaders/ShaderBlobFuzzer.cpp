// Reads random bytes as a shader's program data: first as unpacked data (the
// entry table, then every entry parsed into a sub-program), then as one
// compressed range whose declared size is taken from the first four bytes.
// Refusals are logged errors; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/core/compression/Lz4Compressor.h"
#include "fuzz/FuzzConsole.h"

namespace shader_blob_fuzzer
{
void ParseAllEntries(const UInt8* data, size_t size)
{
    if (!ShaderForm::IsValidShaderBlobEntryTable(data, size))
        return;
    const UInt32 count = ShaderForm::GetShaderBlobEntryCount(data, size);
    for (UInt32 i = 0; i < count; ++i)
    {
        const UInt8* start = nullptr;
        const UInt8* end = nullptr;
        if (!ShaderForm::GetShaderBlobEntry(data, size, i, start, end))
            continue;
        ShaderForm::GetBlobEntryProgramType(start, end);
        ShaderForm::ReadSubProgramFromBlobEntry(start, end);
    }
}
} // namespace shader_blob_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    RegisterBuiltinShaderKeywords();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    shader_blob_fuzzer::ParseAllEntries(data, size);
    if (size < 4)
        return 0;
    UInt32 declared;
    std::memcpy(&declared, data, 4);
    // Keep allocations of one run small; the cap itself is checked in the
    // unit tests.
    declared &= 0xFFFFF;
    dynamic_array<UInt8> compressed(kMemTempAlloc);
    compressed.assign(data + 4, data + size);
    dynamic_array<UInt8> unpacked(kMemTempAlloc);
    Lz4Decompressor decompressor;
    if (ShaderForm::UnpackShaderBlob(decompressor, compressed, unpacked, declared, UInt32(compressed.size()), 0))
        shader_blob_fuzzer::ParseAllEntries(unpacked.data(), unpacked.size());
    return 0;
}
