// Reads random bytes as one kind of realtime GI data file through the kit's
// stream over a file of those bytes: no count, length or size stored in a
// file may make a reader allocate beyond what the file holds, or read or
// write outside what it allocated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GI/DazazGeoStream.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/core/files/FileSystem.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/gi/GiFilesFuzzInput.h"

namespace gi_files_fuzzer
{
using namespace gi_files_fuzz_input;

// The fuzz input as an open file.
class InputFile : public FileAccessorHandler
{
public:
    // Borrows the bytes without copying them, so the input must outlive the handler.
    InputFile(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Open(FileEntry&, int, int) override { return true; }
    // Serves what the input still holds from the position: with 10 bytes, a request for 4 at
    // position 8 gives 2, and one at position 12 gives 0. Testing the position first keeps the
    // unsigned subtraction from wrapping. A short read still returns true, so only bytesRead tells
    // the caller about it.
    bool ReadAt(FileEntry&, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override
    {
        bytesRead = position < m_Size ? std::min<UInt64>(size, m_Size - position) : 0;
        if (bytesRead != 0)
            memcpy(buffer, m_Data + position, size_t(bytesRead));
        return true;
    }
    // Only reads at a given position are served; sequential reads and all writes report failure.
    bool Read(FileEntry&, UInt64, void*, UInt64&) override { return false; }
    bool WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64&) override { return false; }
    bool Write(FileEntry&, UInt64, const void*, UInt64&) override { return false; }
    // Nothing is freed here, since the bytes belong to the caller; clearing the handle is all that
    // closing does.
    bool Close(FileEntry& file) override
    {
        file.nativeHandle = nullptr;
        return true;
    }
    UInt64 GetSize(const FileEntry&) override { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

void IgnoreKitError(int, const char*) {}

// Touches every byte a reader says it holds, so that a size that disagrees
// with the allocation shows.
uint32_t Touch(const void* data, size_t size)
{
    // Null data gives 0 whatever the size, because the loop condition tests the pointer before
    // each read.
    uint32_t sum = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; data != nullptr && i < size; ++i)
        sum += bytes[i];
    return sum;
}

template <typename Record> uint32_t TouchBlocks(const Record& record)
{
    uint32_t sum = 0;
    // A length of zero or less counts as empty; a negative one cast straight to size_t would
    // become a huge size.
    for (const Enlighten::DataBlock& block : record.m_Blocks)
        sum += Touch(block.m_Data, size_t(block.m_Length > 0 ? block.m_Length : 0));
    return sum;
}

// Volatile, so that the compiler must keep the sums and the reads that produce them.
volatile uint32_t gSink = 0;

// Each case reads one kind, touches what the reader returned and hands it to the release function
// of that kind. A null record is a refusal and leaves nothing to release.
void ReadAs(Kind kind, Geo::IGeoStream& stream)
{
    switch (kind)
    {
    case kInputWorkspace:
        if (Enlighten::InputWorkspace* record = Enlighten::ReadInputWorkspace(stream, Enlighten::kAllBlocks))
        {
            gSink = gSink + TouchBlocks(*record);
            Enlighten::ReleaseInputWorkspace(record);
        }
        break;
    case kVisibility:
        if (GIVisibilityData* data = ReadVisibilityData(stream))
        {
            gSink = gSink + Touch(data->data, size_t(data->length));
            ReleaseVisibilityData(data);
        }
        break;
    case kClusterAlbedo:
        if (Enlighten::ClusterAlbedoWorkspaceMaterialData* record =
                Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream, Enlighten::kAllBlocks))
        {
            gSink = gSink + TouchBlocks(*record);
            Enlighten::ReleaseClusterAlbedoWorkspaceMaterialData(record);
        }
        break;
    case kRadSystemCore:
        // The mask the engine passes: only block 3 is read.
        if (Enlighten::RadSystemCore* record = Enlighten::ReadRadSystemCore(stream, Enlighten::kBlockBit4))
        {
            gSink = gSink + TouchBlocks(*record) + uint32_t(record->GetOutputWidth());
            Enlighten::ReleaseRadSystemCore(record);
        }
        break;
    case kRgbImage:
    {
        // The texture exists before the load, so it is released whether or not the load succeeds.
        // The sides are widened before they are multiplied, at 4 bytes a texel: 65536 by 65536
        // would overflow 32 bits.
        Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
        if (texture->Load(stream))
            gSink = gSink + Touch(texture->GetData(), size_t(texture->GetWidth()) * size_t(texture->GetHeight()) * 4);
        texture->Release();
        break;
    }
    case kChartImage:
    {
        GITextureImage* image = NewWithLabel<GITextureImage>(kMemGI);
        // A successful read without texels is accepted and not touched; the image is released on
        // every path.
        if (ReadGITextureImage(stream, *image) && image->texels != nullptr)
            gSink = gSink + Touch(image->texels, size_t(image->width) * size_t(image->height) * 4);
        ReleaseGITextureImage(image);
        break;
    }
    case kRadProbeSetCore:
        if (Enlighten::RadProbeSetCore* record = Enlighten::ReadRadProbeSetCore(stream, Enlighten::kAllBlocks))
        {
            gSink = gSink + TouchBlocks(*record) + uint32_t(record->GetProbeCount());
            Enlighten::ReleaseRadProbeSetCore(record);
        }
        break;
    // Takes kProbeSetPositions, the one kind without a case of its own, as the caller reduces the
    // byte below kKindCount.
    default:
    {
        ProbeSetPositions* positions = NewWithLabel<ProbeSetPositions>(kMemDynamicArray, kMemDynamicArray);
        if (ReadProbeSetPositions(stream, *positions))
            gSink = gSink + Touch(positions->data(), positions->size() * sizeof(Vector4f));
        ReleaseProbeSetPositions(positions);
        break;
    }
    }
}
} // namespace gi_files_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gi_files_fuzzer;
    // This target sets itself up on its first input: the static's initializer runs once, and later
    // calls skip it.
    static const bool started = []
    {
        fuzz_console::Silence();
        Geo::SetErrorHandler(&IgnoreKitError);
        return true;
    }();
    (void)started;
    // An empty input has no kind byte. A single byte is enough, and its reader then gets an empty
    // file.
    if (size < 1)
        return 0;
    // Declared before the accessor, so it is destroyed after it and the entry's pointer stays
    // valid throughout.
    InputFile handler(data + 1, size - 1);
    FileAccessor file;
    file.m_Entry.accessorHandler = &handler;
    // The entry is filled in by hand instead of being opened by path. The handler's address serves
    // as the handle, and InputFile never reads through it.
    file.m_Entry.nativeHandle = &handler;
    {
        DazazGeoStream stream(file);
        // Any byte gives a valid kind: 13 % 8 is 5, the chart image.
        ReadAs(Kind(data[0] % kKindCount), stream);
    }
    // Cleared only after the block above has destroyed the stream, which therefore has its handle
    // to the end, and before the accessor itself goes.
    file.m_Entry.nativeHandle = nullptr;
    return 0;
}
