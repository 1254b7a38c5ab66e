// Opens random bytes as a serialized file and reads every object in it as a
// compute shader through the reader the file selects (plain, byte-swapped or
// type-tree-checked), then uses what was read: the load that sizes the
// constant-buffer shadow, kernel look-ups, every stored parameter set with
// more bytes than it holds, and a write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/shaderform/FuzzComputeShaderSetup.h"

namespace
{
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-compute-" + std::to_string(getpid());
    return path;
}

void UseVariant(ComputeShader& shader)
{
    shader.AwakeAfterLoad(kDefaultAwakeFromLoad);
    static const UInt8 kBytes[256] = {};
    const ComputeShaderVariant variant = shader.GetCompatibleVariant();
    for (const ComputeShaderKernel& kernel : variant.kernels)
    {
        const int index = shader.FindKernel(kernel.name);
        UInt32 x = 0, y = 0, z = 0;
        shader.GetKernelThreadGroupSizes(index, x, y, z);
        for (const ComputeShaderResource& buffer : kernel.inBuffers)
            shader.SetBufferParam(index, buffer.name, 1);
        for (const ComputeShaderResource& texture : kernel.textures)
            shader.SetTextureParam(index, texture.name, TextureID(1), 2);
    }
    for (const ComputeShaderCB& cb : variant.constantBuffers)
        for (const ComputeShaderParam& param : cb.params)
            shader.SetValueParam(param.name, int(sizeof(kBytes)), kBytes);
}

// Without a device the shader runs the variant of the renderer that draws
// nothing: each stored variant in turn is made that one.
void UseShader(ComputeShader& shader)
{
    std::vector<ComputeShaderVariant>& variants = shader.GetVariants();
    const size_t stored = variants.size();
    for (size_t chosen = 0; chosen < stored && chosen < 4; ++chosen)
    {
        for (size_t i = 0; i < stored; ++i)
            variants[i].targetRenderer = i == chosen ? int(kGfxRendererNull) : -1;
        UseVariant(shader);
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    shader.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpComputeShaderFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readShaders = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        for (size_t i = 0; i < objects.size() && i < 8; ++i)
        {
            ComputeShader shader(kMemTempAlloc, kCreateObjectDefault);
            const TypeTree* used = nullptr;
            bool withTree = false;
            file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, shader);
            UseShader(shader);
            shader.CleanupBeforeDestroy();
        }
    };
    fuzz_serialized_file::OpenAndUse(data, size, ScratchPath(), readShaders);
    return 0;
}
