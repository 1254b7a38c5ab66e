// Opens random bytes as a serialized file and reads its objects as
// procedural materials and textures through the reader the file selects
// (plain, byte-swapped or type-tree-checked), then uses what was read: the
// preset text and reader, every input's visibleIf expression, the baked
// data checks, pixel read-back and a write back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/substance/FuzzSubstanceSetup.h"

namespace
{
// The path is built on the first call and then reused, so each input run by this process goes
// through the same scratch file. The process id in the name keeps fuzzer processes running side by
// side off each other's file.
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-procedural-" + std::to_string(getpid());
    return path;
}

// Serializes the object into a temporary buffer that is dropped on return; only the act of writing
// what was read matters. The buffer is declared first so that it outlives the cache and transfer
// built on it.
void WriteBack(Object& object)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
}

void Use(ProceduralMaterial& material)
{
    const core::string preset = material.GetPreset();
    material.SetPreset(preset);
    // Loops over a copy of the inputs, so a call that touched the material's own list could not
    // invalidate the iteration.
    for (const SubstanceInput& input : std::vector<SubstanceInput>(material.GetData().inputs))
        material.IsProceduralPropertyVisible(input.name.c_str());
    WriteBack(material);
}

void Use(ProceduralTexture& texture)
{
    texture.UploadBakedData();
    const TextureParameters& baked = texture.GetBakedParameters();
    // The size comes from the input, so it is bounded before it sizes an allocation: a width of -1
    // cast to size_t would be enormous, and 1024 by 1024 caps the buffer at 1,048,576 pixels.
    if (baked.width > 0 && baked.height > 0 && baked.width <= 1024 && baked.height <= 1024)
    {
        std::vector<ColorRGBA32> pixels(size_t(baked.width) * size_t(baked.height));
        texture.ReadPixels32(pixels.data());
    }
    WriteBack(texture);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpSubstanceFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        // Reads at most four objects, which bounds the work one input can cause.
        for (size_t i = 0; i < objects.size() && i < 4; ++i)
        {
            const TypeTree* used = nullptr;
            bool withTree = false;
            // Position in the table picks the class, not the type the file states: objects 0 and 2
            // are read as materials, 1 and 3 as textures.
            if (i % 2 == 0)
            {
                ProceduralMaterial material(kMemTempAlloc, kCreateObjectDefault);
                material.Reset();
                file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, material);
                Use(material);
            }
            else
            {
                ProceduralTexture texture(kMemTempAlloc, kCreateObjectDefault);
                texture.Reset();
                file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, texture);
                Use(texture);
            }
        }
    };
    fuzz_serialized_file::OpenAndUse(data, size, ScratchPath(), read);
    return 0;
}
