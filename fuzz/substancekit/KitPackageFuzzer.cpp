// Random bytes as a package of the procedural-texture kit: the package
// reader, then, for what it accepts, the whole link (every output shuffled
// and selected), the linked-data reader behind the engine handle, and one
// computation. The same bytes also go to the linked-data reader directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/substance/KitPackage.h"
#include "platform/substance/SubstanceKit.h"

namespace
{
void* Allocate(size_t size, size_t, void*)
{
    return std::malloc(size);
}
void Free(void* p, void*)
{
    std::free(p);
}
void Ready(KitHandle* handle, uint32_t output, void*)
{
    uint32_t id = 0;
    if (KitReadOutputInfo(handle, output, &id) != kKitOk)
        return;
    KitTexture texture{};
    if (KitTakeOutput(handle, 2, id, &texture) == kKitOk)
        std::free(texture.pixels);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kit_package::Linked linked;
    kit_package::ReadLinked(data, size, linked);
    kit_package::Package package;
    if (!kit_package::ReadPackage(data, size, package))
        return 0;
    KitLinkerContext* context = nullptr;
    KitLinkerHandle* link = nullptr;
    KitLinkerCreateContext(&context, kKitLinkerApiVersion, kKitLinkerPlatform);
    KitLinkerCreateHandle(context, &link);
    substanceLinkerHandlePushAssemblyMemory(link, data, size);
    substanceLinkerHandlePushAssemblyMemory(link, data, size);
    std::vector<uint32_t> outputs;
    for (const kit_package::Graph& graph : package.graphs)
        for (uint32_t id : graph.outputs)
        {
            // Large graphs compute slowly; their reading is what matters.
            if (graph.widthLog2 > 8 || graph.heightLog2 > 8)
                continue;
            KitChannelDescriptor d{};
            for (int c = 0; c < 4; ++c)
                d.entries[c] = {id, c, 0, 1};
            uint32_t shuffled = 0;
            // Small mip chains only: a full 4096 chain per output is slow.
            if (KitLinkerShuffleOutput(link, 0, 1, kKitShuffleMode, &d, &shuffled) == kKitOk)
            {
                substanceLinkerHandleSelectOutputs(link, kKitSelectOne, id);
                outputs.push_back(shuffled);
            }
        }
    const void* bytes = nullptr;
    size_t length = 0;
    KitContext* engine = nullptr;
    KitHandle* handle = nullptr;
    if (substanceLinkerHandleLink(link, &bytes, &length) == kKitOk &&
        KitCreateContext(&engine, nullptr, kKitEngineVersion) == kKitOk &&
        substanceHandleInit(&handle, engine, bytes, length) == kKitOk)
    {
        KitSetCallback(engine, kKitCallbackMalloc, reinterpret_cast<KitCallback>(&Allocate));
        KitSetCallback(engine, kKitCallbackFree, reinterpret_cast<KitCallback>(&Free));
        KitSetCallback(engine, kKitCallbackOutputReady, reinterpret_cast<KitCallback>(&Ready));
        KitInputDesc desc{};
        // Image inputs keep the pushed record until the computation.
        const KitTexture noImage{};
        const int32_t small[4] = {2, 2, 1, 1};
        for (uint32_t i = 0; KitQueryInputDesc(handle, i, &desc) == kKitOk; ++i)
            KitPushInput(handle, 0, i, desc.type,
                         desc.type == kKitInputImage ? static_cast<const void*>(&noImage) : small);
        if (!outputs.empty())
            KitPushOutputs(handle, kKitOutputsRegular, outputs.data(),
                           uint32_t(outputs.size() > 4 ? 4 : outputs.size()));
        KitCompute(handle, 0);
        KitEndCompute(handle);
        KitDestroyHandle(handle);
    }
    if (engine != nullptr)
        KitDestroyContext(engine);
    KitLinkerDestroyHandle(link);
    KitLinkerDestroyContext(context);
    return 0;
}
