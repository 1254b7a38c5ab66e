// Reads random bytes as a stored Texture2D, Texture2DArray or Texture3D
// through the plain, byte-swapped and type-tree readers, then touches the
// pixels the way scripts do: a stored size that disagrees with the rest must
// never let a read or a pixel access leave the buffer. Class 3 sends a level
// chain straight to the upload routine, whose software decode must read no
// level past the data it is given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TransferFlags.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/texture/TextureFuzzInput.h"
#include "tests/support/ObjectWorld.h"

namespace texture_readers_fuzzer
{
using namespace texture_fuzz_input;

void Read(Object& object, const dynamic_array<UInt8>& bytes, Reader reader)
{
    MemoryCacheReader cache(bytes);
    if (reader == kPlain || reader == kSwapped)
    {
        if (reader == kPlain)
        {
            BinaryReadTransfer transfer;
            transfer.GetReader().Init(cache, 0, bytes.size());
            object.TransferRead(transfer);
            transfer.GetReader().End();
        }
        else
        {
            SwappedBinaryReadTransfer transfer;
            transfer.GetReader().Init(cache, 0, bytes.size());
            object.TransferReadSwapped(transfer);
            transfer.GetReader().End();
        }
        return;
    }
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, reader == kTypeTreeSwapped ? kSwapEndianess : 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    object.TransferSafeRead(transfer);
    transfer.GetReader().End();
}

void Touch(Texture2D& texture)
{
    const int w = texture.GetDataWidth(), h = texture.GetDataHeight();
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) > (1u << 22))
        return;
    std::vector<ColorRGBA32> pixels(size_t(std::max(w, 16)) * size_t(std::max(h, 16)));
    for (int mip = 0; mip < texture.GetMipCount(); ++mip)
        texture.GetPixels32(mip, pixels.data(), int(pixels.size()));
    texture.GetPixel(0, w - 1, h - 1);
    texture.SetPixel(0, 0, 0, ColorRGBA(1, 0, 0, 1));
}

void Touch(Texture2DArray& array)
{
    const int w = array.GetDataWidth(), h = array.GetDataHeight();
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) > (1u << 22))
        return;
    std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h));
    for (int mip = 0; mip < array.GetMipCount(); ++mip)
        array.GetPixels32(int(pixels.size()), pixels.data(), array.GetDepth() - 1, mip);
}

void Touch(Texture3D& volume)
{
    const size_t count = size_t(volume.GetDataWidth()) * size_t(volume.GetDataHeight()) * size_t(volume.GetDepth());
    if (count == 0 || count > (1u << 22))
        return;
    std::vector<ColorRGBA32> pixels(count);
    for (int mip = 0; mip < volume.GetMipCount(); ++mip)
        volume.GetPixels32(pixels.data(), mip);
}

void Upload(const dynamic_array<UInt8>& bytes)
{
    if (bytes.size() < kUploadHeaderSize)
        return;
    static FakeGfxDevice* device = new FakeGfxDevice();
    // The level bytes in a buffer of their own, so that a read past them is
    // a read past an allocation.
    std::vector<UInt8> levels(bytes.begin() + kUploadHeaderSize, bytes.end());
    TextureUploadDescriptor upload;
    upload.texture = TextureID(1);
    upload.format = bytes[0];
    upload.width = bytes[1] + 1;
    upload.height = bytes[2] + 1;
    upload.mipCount = 1 + bytes[3] % 9;
    upload.masterTextureLimit = bytes[4] % 3;
    upload.data = levels.data();
    upload.dataSize = levels.size();
    upload.device = device;
    UploadTexture2DData(upload);
}

template <class T> void ReadAndTouch(const dynamic_array<UInt8>& bytes, Reader reader)
{
    T* object = CreateObject<T>();
    Read(*object, bytes, reader);
    Touch(*object);
    Object::Delete(object);
}
} // namespace texture_readers_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    StartObjectWorld([](TypeRegistry&) {});
    RegisterDefaultConverters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace texture_readers_fuzzer;
    // An empty stream is the stream reader's own case (the serialize fuzzers
    // cover it); here every input carries object bytes.
    if (size < 2)
        return 0;
    const Reader reader = Reader((data[0] >> 2) & 3);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    switch (data[0] & 3)
    {
    case 0:
        ReadAndTouch<Texture2D>(bytes, reader);
        break;
    case 1:
        ReadAndTouch<Texture2DArray>(bytes, reader);
        break;
    case 2:
        ReadAndTouch<Texture3D>(bytes, reader);
        break;
    default:
        Upload(bytes);
        break;
    }
    return 0;
}
