// A 2048x2048 RGBA32 texture written with SetPixels32 and read back with
// GetPixels32 through the managed Texture2D, against memcpy of the same bytes
// in and out, in the same run so the results read as a ratio.
//   ./build/bench/bench_corebindings --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"

namespace TexturePixelsBenchDetail
{
// Times the same 16 MiB pixel pattern moved in and out twice over, once through the managed
// texture and once through plain memory. Each benchmark first calls StartWorld, then builds its
// input with MakePixels outside the timed loop. Both report 2 * kBytes per iteration, one kBytes
// for the write and one for the read, so their bytes-per-second figures compare directly.
constexpr int32_t kSide = 2048;
constexpr size_t kBytes = size_t(kSide) * kSide * 4;

class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

// The runtime, the engine assembly and the object system, made once; no
// graphics device, so Apply is not part of the figure.
void StartWorld()
{
    // The initializer of a function-local static runs once per process, so each benchmark can call
    // StartWorld whichever of them is run, or run first.
    static const bool started = []
    {
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_corebindings"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::OpenAssembly("DazazEngine.dll");
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.BuildTypeIndices();
        GetMessageHandler().Initialize(&registry, Object::GetClassTypeRecord());
        registry.InitializeAllClasses();
        GetMessageHandler().ResolveCallbacks();
        // The manager has to be installed before the next line, which fetches it back through
        // GetScriptingManager to rebuild the tables.
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();
        return true;
    }();
    (void)started;
}

System::ArrayOf<DazazEngine::Color32>* MakePixels()
{
    auto* pixels = System::ArrayOf<DazazEngine::Color32>::New(kSide * kSide);
    // The index is spread over the channels, so no two pixels are equal: i = 70000 (0x11170) gives
    // red 112, green 17, blue 1. The largest index, 4194303, needs 22 bits, so blue stops at 63.
    for (int32_t i = 0; i < kSide * kSide; ++i)
        pixels->Data()[i] = DazazEngine::Color32{uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255};
    return pixels;
}

void ManagedSetAndGetPixels32(benchmark::State& state)
{
    StartWorld();
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(kSide, kSide, DazazEngine::Texture2D::kFormatRGBA32, false);
    auto* pixels = MakePixels();
    for (auto _ : state)
    {
        texture->SetPixels32(pixels);
        System::ArrayOf<DazazEngine::Color32>* back = texture->GetPixels32();
        benchmark::DoNotOptimize(back->Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * kBytes));
}
BENCHMARK(ManagedSetAndGetPixels32);

void MemcpyPixelBytes(benchmark::State& state)
{
    StartWorld();
    auto* pixels = MakePixels();
    // The vectors are zero-filled here, before timing starts.
    std::vector<unsigned char> image(kBytes);
    std::vector<unsigned char> back(kBytes);
    for (auto _ : state)
    {
        // The second copy reads what the first one wrote, mirroring a set followed by a get.
        std::memcpy(image.data(), pixels->Data(), kBytes);
        std::memcpy(back.data(), image.data(), kBytes);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(back.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * kBytes));
}
BENCHMARK(MemcpyPixelBytes);
} // namespace TexturePixelsBenchDetail
