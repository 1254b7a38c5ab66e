// Writes the seed corpus of the texture reader fuzzer with the classes' own
// writers: small 2D textures (plain, mipped, PVRTC, two images), an array and
// a volume, each for every reader (swapped copies swapped along the layout).
//   fuzz_texture_seeds <root>  ->  <root>/texture_readers/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "fuzz/texture/TextureFuzzInput.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace texture_seeds
{
using namespace texture_fuzz_input;

// Serializes the object once and writes four files from it, one per reader. Each file is a
// selector byte followed by the object's bytes, which is how the fuzzer splits its input.
bool WriteSeeds(const std::string& folder, const std::string& name, Object& object, int textureClass)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    // Swapping needs the type tree because each field is reversed by its own width. It works in
    // place and keeps the length, so bytes.size() is right for both copies below.
    std::vector<UInt8> swapped(bytes.begin(), bytes.end());
    if (!SwapObjectDataByTypeTree(tree.Root(), swapped.data(), swapped.size()))
        return false;
    bool ok = true;
    for (const Reader reader : {kPlain, kSwapped, kTypeTree, kTypeTreeSwapped})
    {
        const bool big = reader == kSwapped || reader == kTypeTreeSwapped;
        const std::string path = folder + "/" + name + "-" + std::to_string(int(reader));
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        // Class in the low two bits, reader in the next two: the array (1) with the swapped
        // type-tree reader (3) gives 1 | 12 = 13.
        const UInt8 selector = Selector(textureClass, reader);
        // Failures are gathered in ok instead of returning at once, so the file is closed even
        // after a short write.
        ok &= std::fwrite(&selector, 1, 1, file) == 1;
        ok &= std::fwrite(big ? swapped.data() : bytes.data(), 1, bytes.size(), file) == bytes.size();
        ok &= std::fclose(file) == 0;
    }
    return ok;
}

// Fills the whole data block with a repeating pattern, 3, 32, 61 and on, wrapping at a byte (i = 9
// gives 264, stored as 8). It must run before WriteSeeds, which serializes the pixels.
void Fill(SharedTextureData* data)
{
    for (size_t i = 0; i < data->GetDataSize(); ++i)
        data->GetData()[i] = UInt8(i * 29 + 3);
}
} // namespace texture_seeds

int main(int argc, char** argv)
{
    using namespace texture_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/texture_readers";
    // The root comes first because mkdir creates a single level. Results are ignored since either
    // folder may exist already; a missing one makes fopen fail later.
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    // Must precede the first CreateObject; the matching StopObjectWorld comes after the last
    // object is deleted.
    StartObjectWorld([](TypeRegistry&) {});
    // No device here: the capabilities creation checks are set by hand.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 4096;
    caps.maxTextureArraySlices = 16;
    caps.supports2DArrayTextures = 1;
    bool ok = true;
    struct TwoD
    {
        const char* name;
        int width, height, format, flags, images;
    };
    const TwoD textures[] = {{"rgba", 8, 4, 4, 0, 1},
                             {"mipped565", 16, 8, 7, Texture2D::kMipmapMask, 1},
                             {"pvrtc", 16, 16, 32, Texture2D::kMipmapMask, 1},
                             {"faces", 4, 4, 5, 0, 6}};
    for (const TwoD& t : textures)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        ok &= texture->InitTexture(t.width, t.height, t.format, t.flags, t.images, -1, 0);
        Fill(texture->GetTextureData());
        // The last argument is the class code the fuzzer switches on: 0 here, 1 for the array and
        // 2 for the volume. A wrong code would have the bytes read as another class.
        ok &= WriteSeeds(folder, t.name, *texture, 0);
        Object::Delete(texture);
    }
    Texture2DArray* array = CreateObject<Texture2DArray>();
    ok &= array->InitTexture(4, 4, 3, 4, true);
    ok &= WriteSeeds(folder, "array", *array, 1);
    Object::Delete(array);
    Texture3D* volume = CreateObject<Texture3D>();
    ok &= volume->InitTexture(4, 2, 4, 5, true);
    ok &= WriteSeeds(folder, "volume", *volume, 2);
    Object::Delete(volume);
    // Stops before ok is tested, so the failing and the successful exit both pass through it.
    StopObjectWorld();
    if (!ok)
    {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
