// Reads random bytes as a Metal program's code as the shader side stores it
// (a 32-bit source offset, the entry point's name ending before it, the
// shading-language source) and compiles it on the stand-in device, as a
// vertex program (first byte even) or a fragment one. A refusal is a program
// that is not supported, with a console line; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/tests/MetalTestDevice.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "fuzz/FuzzConsole.h"
#include "platform/metal/MetalDevice.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program types of Metal vertex and fragment code.
    constexpr int kVertex = 23;
    constexpr int kFragment = 24;
    if (size < 1 || size > (1u << 20))
        return 0;
    static ScopedMetalDeviceObject metal;
    GpuProgramMetal* program = CreateGpuProgramMetal((data[0] & 1) == 0 ? kVertex : kFragment, data + 1, size - 1);
    if (mtl::Function* function = program->GetFunction())
        function->name();
    program->SetLabel("fuzz");
    DeleteWithLabel(program, kMemGfxDevice);
    return 0;
}
