/*
 * Checks how textures are written and read back, and what remains of one when its stored bytes are
 * old, swapped, damaged or streamed, or when memory for its pixels cannot be had. The usual path
 * is to build a texture, write it to bytes, alter some of them, and read the result into a second
 * object whose shape and pixels are then compared. Type trees made from the written object guide
 * both the byte swap and the reader that matches fields by tree. Several tests patch fields at
 * fixed byte offsets, so a change to a texture's stored field order or alignment means that these
 * offsets must change too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/serialize/TransferFlags.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace texture_serialize_tests
{
using namespace serialize_test;

// A 2D texture as version 1 stored it: "m_MipMap" (bool) in place of
// "m_MipCount".
struct Texture2DVersion1
{
    // The name given here is that of the real class, not of this struct, because the data stands
    // for a stored Texture2D.
    DECLARE_SERIALIZE(Texture2D)
    core::string m_Name{"old"};
    // The image size starts at 0 and must be set together with pixels: a reader checks the stored
    // size against the dimensions.
    int m_Width = 100, m_Height = 60, m_CompleteImageSize = 0, m_TextureFormat = 4;
    bool m_MipMap = true, m_IsReadable = true;
    int m_ImageCount = 1, m_TextureDimension = 2;
    TextureSettings m_TextureSettings;
    int m_LightmapFormat = 0, m_ColorSpace = 1;
    std::vector<UInt8> pixels;
    StreamingInfo m_StreamData;
};

// The order of the calls is the stored layout. Both the type tree and the written bytes come from
// this one method, so they agree with each other by construction.
template <class TransferFunction> void Texture2DVersion1::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    TRANSFER(m_Name);
    transfer.Align();
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_CompleteImageSize);
    TRANSFER(m_TextureFormat);
    TRANSFER(m_MipMap);
    TRANSFER(m_IsReadable);
    // The two flags before this take one byte each; the alignment puts the next integer back on a
    // multiple of 4.
    transfer.Align();
    TRANSFER(m_ImageCount);
    TRANSFER(m_TextureDimension);
    TRANSFER(m_TextureSettings);
    TRANSFER(m_LightmapFormat);
    TRANSFER(m_ColorSpace);
    // The byte count goes ahead of the bytes. It is a local value and pixels is not resized from
    // it, so this method suits writing, which is what the tests use it for.
    SInt32 count = SInt32(pixels.size());
    transfer.TransferTypeless(&count, "image data");
    transfer.TransferTypelessData(UInt32(count), pixels.data());
    TRANSFER(m_StreamData);
}

// Reads an object by means of a type tree and not by the current fixed layout, which lets data of
// an older version be read. Passing kSwapEndianess in the flags reads bytes of the other byte
// order. The result is false if the reader met an error.
bool ReadWithTree(Object& object, const TypeTree& tree, const std::vector<UInt8>& data, SInt32 flags)
{
    const dynamic_array<UInt8> bytes = Bytes(data);
    // The cache reads from bytes, so both have to live until the reader has ended.
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    object.TransferSafeRead(transfer);
    transfer.GetReader().End();
    return !transfer.GetReader().HasError();
}

// Copies the pixels of the whole texture, over its images and their mip levels. The result is
// empty both when there is no data record and when the record has no pixels; a test that must tell
// these apart looks at the record itself.
std::vector<UInt8> Pixels(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || data->GetData() == nullptr)
        return {};
    // Widened before the multiplication, so the product is not formed in a narrower type.
    const size_t size = size_t(data->GetImageSize()) * size_t(data->GetImageCount());
    return std::vector<UInt8>(data->GetData(), data->GetData() + size);
}

class TextureSerializeTest : public TextureTest
{
protected:
    // An 8 x 4 mipped texture of the format with numbered bytes.
    Texture2D* MakePatterned(int format)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        // 8 x 4 with mips has four levels: 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which is 43 pixels or
        // 172 bytes at 4 bytes per pixel.
        EXPECT_TRUE(texture->InitTexture(8, 4, format, Texture2D::kMipmapMask, 1, -1, 0));
        SharedTextureData* data = texture->GetTextureData();
        // Steps of 7 repeat only after 256 bytes, as 7 is odd. The 172 bytes of a format with 4
        // bytes per pixel are therefore all different, and a shifted or exchanged byte shows.
        for (SInt64 i = 0; i < data->GetImageSize(); ++i)
            data->GetData()[i] = UInt8(i * 7 + 1);
        // The length of this name matters: the test of damaged sizes derives its byte offsets from
        // it.
        texture->SetName("pattern");
        // Four different values, so that settings read in the wrong order are noticed.
        texture->GetSettingsMutable() = {2, 4, 0.5f, 1};
        texture->SetStoredColorSpaceNoApply(1);
        return texture;
    }
};
} // namespace texture_serialize_tests

using namespace texture_serialize_tests;

TEST_F(TextureSerializeTest, Texture2DRoundTripsThroughEveryReader)
{
    Texture2D* source = MakePatterned(4);
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);
    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    // The swap works in place, so it is done on a copy; the native bytes are still needed for two
    // of the readers.
    std::vector<UInt8> swapped = bytes;
    // The bytes alone do not show where a 2-byte or 4-byte field begins. The tree gives the width
    // of each field to be reversed.
    ASSERT_TRUE(SwapObjectDataByTypeTree(tree.Root(), swapped.data(), swapped.size()));

    enum Reader
    {
        kBinary,
        kSwapped,
        kTree,
        kSwappedTree
    };
    for (const Reader reader : {kBinary, kSwapped, kTree, kSwappedTree})
    {
        Texture2D* read = CreateObject<Texture2D>();
        bool ok = false;
        // The first two readers follow the fixed layout of the current class, the last two follow
        // the tree. Each way is tried with native and with swapped bytes.
        if (reader == kBinary)
            ok = ReadObjectBytes<BinaryReadTransfer>(*read, bytes);
        else if (reader == kSwapped)
            ok = ReadObjectBytes<SwappedBinaryReadTransfer>(*read, swapped);
        else
            ok = ReadWithTree(*read, tree, reader == kTree ? bytes : swapped, reader == kTree ? 0 : kSwapEndianess);
        ASSERT_TRUE(ok) << reader;
        EXPECT_STREQ(read->GetName(), "pattern");
        EXPECT_EQ(read->GetDataWidth(), 8);
        EXPECT_EQ(read->GetDataHeight(), 4);
        EXPECT_EQ(read->GetTextureFormat(), 4);
        EXPECT_EQ(read->GetMipCount(), 4);
        EXPECT_EQ(read->GetImageCount(), 1);
        EXPECT_EQ(read->GetDimension(), 2);
        EXPECT_EQ(read->GetSettings().filterMode, 2);
        EXPECT_EQ(read->GetSettings().aniso, 4);
        EXPECT_EQ(read->GetSettings().mipBias, 0.5f);
        EXPECT_EQ(read->GetSettings().wrapMode, 1);
        EXPECT_EQ(read->GetStoredColorSpace(), 1);
        // Format 4 has one byte per channel, so its pixels must be the same from a swapped stream
        // too. Formats with wider units have their own test below.
        EXPECT_EQ(Pixels(*read), Pixels(*source)) << reader;
        Object::Delete(read);
    }
    Object::Delete(source);
}

// Under memory pressure a read texture's pixels may not be had: the read
// skips them and leaves the texture without data (the allocator reports it);
// a later read has them again.
TEST_F(TextureSerializeTest, ATextureWhosePixelsCannotBeHadIsReadWithoutThem)
{
    Texture2D* source = MakePatterned(4);
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);
    Texture2D* read = CreateObject<Texture2D>();
    // The lambda's result decides the test. What it does to the object stays in the child, so the
    // parent deletes a texture that was never read into.
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            bool ok;
            {
                // The inner scope ends the failure before the second read, which needs the same
                // memory to be available again.
                ScopedFailingLabel failing(kMemTexture);
                // The read itself still has to succeed: the pixel bytes are passed over in the
                // stream, so the fields stored after them are read from the right place.
                ok = ReadObjectBytes<BinaryReadTransfer>(*read, bytes);
            }
            // No record at all and a record without pixels are both accepted here; pixels that
            // exist are not.
            if (read->GetTextureData() != nullptr && read->GetTextureData()->GetData() != nullptr)
            {
                fprintf(stderr, "pixels were read without memory for them\n");
                return false;
            }
            // Evaluated from left to right: the first read succeeded, then the same object is read
            // again, and only then are its pixels compared.
            return ok && ReadObjectBytes<BinaryReadTransfer>(*read, bytes) && Pixels(*read) == Pixels(*source);
        });
    Object::Delete(read);
    Object::Delete(source);
}

// A texture whose record was had but not its pixels takes no raw data: the
// bytes would go where the pixels are not.
TEST_F(TextureSerializeTest, RawDataIsNotLoadedIntoPixelsThatCouldNotBeHad)
{
    Texture2D* source = MakePatterned(4);
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);
    // The right number of bytes for this texture, so a refusal below cannot come from a wrong
    // size.
    const std::vector<UInt8> raw = Pixels(*source);
    Texture2D* read = CreateObject<Texture2D>();
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            {
                // The data record passes; the pixels after it fail.
                ScopedFailingLabel failing(kMemTexture, 1);
                ReadObjectBytes<BinaryReadTransfer>(*read, bytes);
            }
            const SharedTextureData* data = read->GetTextureData();
            // Confirms the state that the test is about. If allocations came in another order, the
            // test would stop here and not pass for some other reason.
            if (data == nullptr || data->GetData() != nullptr)
            {
                fprintf(stderr, "the read did not keep a record without pixels\n");
                return false;
            }
            LogCapture log;
            read->LoadRawTextureData(raw.data(), raw.size());
            return log.CountMessages("Texture is not accessible.", kLogTypeError) == 1;
        });
    Object::Delete(read);
    Object::Delete(source);
}

TEST_F(TextureSerializeTest, SwappedStreamsSwapPackedAndFloatPixels)
{
    // 2, 7 and 13 are stored in 2-byte units and 6 in 4-byte units; 5 has single bytes, which have
    // no order to swap.
    for (const int format : {2, 7, 13, 6, 5})
    {
        Texture2D* source = MakePatterned(format);
        TypeTree tree;
        GenerateTypeTree(*source, tree, 0);
        // The swap by type tree leaves the image bytes alone, since they are stored without a
        // type. The difference found in the pixels afterwards is the work of the reader, which
        // knows the format.
        std::vector<UInt8> swapped = WriteObjectBytes(*source);
        ASSERT_TRUE(SwapObjectDataByTypeTree(tree.Root(), swapped.data(), swapped.size()));
        Texture2D* read = CreateObject<Texture2D>();
        ASSERT_TRUE(ReadObjectBytes<SwappedBinaryReadTransfer>(*read, swapped));
        std::vector<UInt8> expected = Pixels(*source);
        SwapTextureDataBytes(format, expected.data(), expected.size());
        EXPECT_EQ(Pixels(*read), expected) << format;
        // The comparison above uses the same swap function for its expected value. This one does
        // without it, so a swap wrongly applied to format 5 would be caught.
        if (format == 5)
        {
            EXPECT_EQ(Pixels(*read), Pixels(*source));
        }
        Object::Delete(read);
        Object::Delete(source);
    }
}

TEST_F(TextureSerializeTest, VersionOneMipFlagBecomesTheMipCountOfTheGpuSize)
{
    // Without support for other sizes, 100 x 60 is rounded up to 128 x 64 on the GPU. This must be
    // set before the read, which derives the mip count from that size.
    GetGraphicsCaps().npotSupport = 0;
    Texture2DVersion1 old;
    // Sized for 8 levels, the count of 128 x 64: 128, 64, 32, 16, 8, 4, 2, 1. Halving 100 itself
    // would give 7, so the two ways of counting can be told apart.
    old.m_CompleteImageSize = int(GetMipChainByteSize(100, 60, 4, 8));
    old.pixels.assign(size_t(old.m_CompleteImageSize), 0x3C);
    TypeTree tree;
    // The tree comes from the old struct, so the reader finds m_MipMap in it and no m_MipCount.
    GenerateTypeTree(old, tree, 0);
    const dynamic_array<UInt8> written = WriteBinary(old);
    Texture2D* read = CreateObject<Texture2D>();
    ASSERT_TRUE(ReadWithTree(*read, tree, std::vector<UInt8>(written.begin(), written.end()), 0));
    EXPECT_EQ(read->GetMipCount(), 8); // of 128 x 64
    EXPECT_EQ(read->GetGpuWidth(), 128);
    ASSERT_NE(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetTextureData()->GetData()[100], 0x3C);
    Object::Delete(read);
}

TEST_F(TextureSerializeTest, InconsistentStoredSizesAreRejected)
{
    Texture2D* source = MakePatterned(4);
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);
    // Byte offsets of the fields after the name ("pattern": 4 + 7, aligned to 12).
    const size_t kWidth = 12, kImageSize = 20, kImageCount = 36;
    struct Case
    {
        size_t offset;
        SInt32 value;
    };
    // One field is damaged at a time while the rest still describes 8 x 4 with 172 bytes. The
    // sizes tried are both too small and close to the largest SInt32, and width and image count
    // are changed without the size.
    const Case cases[] = {{kWidth, 4096}, {kImageSize, 4}, {kImageCount, 1000}, {kImageSize, 0x7FFFFFF0}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> damaged = bytes;
        std::memcpy(damaged.data() + c.offset, &c.value, 4);
        Texture2D* read = CreateObject<Texture2D>();
        LogCapture log;
        // The result is not looked at: rejection shows in the one logged error and in the emptied
        // texture.
        ReadObjectBytes<BinaryReadTransfer>(*read, damaged);
        EXPECT_EQ(log.CountMessages("Texture2D 'pattern' is corrupted", kLogTypeError), 1) << c.offset;
        // The dimensions are cleared together with the pixels, so no width is left that promises
        // data.
        EXPECT_EQ(read->GetDataWidth(), 0);
        EXPECT_TRUE(Pixels(*read).empty());
        Object::Delete(read);
    }
    Object::Delete(source);
}

TEST_F(TextureSerializeTest, ArraysAndVolumesRoundTripAndRejectBadSizes)
{
    Texture2DArray* array = CreateObject<Texture2DArray>();
    // 4 x 4 with mips has levels of 16, 4 and 1 pixels. At 4 bytes per pixel that is 84 bytes for
    // a slice and 252 for the three slices.
    ASSERT_TRUE(array->InitTexture(4, 4, 3, 4, true));
    // GetData gives constant bytes, hence the cast. The mark gives the comparison after the round
    // trip a known value to find.
    const_cast<UInt8*>(array->GetData())[5] = 0x11;
    Texture3D* volume = CreateObject<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, 5, true));
    const_cast<UInt8*>(volume->GetData())[9] = 0x22;

    const std::vector<UInt8> arrayBytes = WriteObjectBytes(*array);
    const std::vector<UInt8> volumeBytes = WriteObjectBytes(*volume);
    Texture2DArray* arrayRead = CreateObject<Texture2DArray>();
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*arrayRead, arrayBytes));
    EXPECT_EQ(arrayRead->GetDepth(), 3);
    EXPECT_EQ(arrayRead->GetMipCount(), 3);
    EXPECT_EQ(arrayRead->GetSliceSize(), array->GetSliceSize());
    ASSERT_EQ(arrayRead->GetDataSize(), array->GetDataSize());
    EXPECT_EQ(0, std::memcmp(arrayRead->GetData(), array->GetData(), size_t(array->GetDataSize())));
    Texture3D* volumeRead = CreateObject<Texture3D>();
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*volumeRead, volumeBytes));
    ASSERT_EQ(volumeRead->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(0, std::memcmp(volumeRead->GetData(), volume->GetData(), size_t(volume->GetDataSize())));

    // A data size that is not what width, height, depth, format and mips
    // give is refused before any buffer is made from it. Offsets: name
    // (4, aligned to 4), then width, height, depth, format, mips, data size.
    for (const size_t offset : {4u, 12u, 16u})
    {
        std::vector<UInt8> damaged = arrayBytes;
        const SInt32 value = 999;
        std::memcpy(damaged.data() + offset, &value, 4);
        Texture2DArray* bad = CreateObject<Texture2DArray>();
        LogCapture log;
        ReadObjectBytes<BinaryReadTransfer>(*bad, damaged);
        EXPECT_EQ(bad->GetData(), nullptr) << offset;
        // The shape is dropped as well as the pixels, so a refused array does not report slices
        // that it cannot supply.
        EXPECT_EQ(bad->GetDepth(), 0);
        Object::Delete(bad);
    }
    std::vector<UInt8> damaged = volumeBytes;
    // The stored data size still belongs to a volume 4 pixels wide, so it cannot match 2048.
    const SInt32 wide = 2048;
    std::memcpy(damaged.data() + 4, &wide, 4);
    Texture3D* bad = CreateObject<Texture3D>();
    LogCapture log;
    ReadObjectBytes<BinaryReadTransfer>(*bad, damaged);
    EXPECT_EQ(bad->GetData(), nullptr);

    Object::Delete(bad);
    Object::Delete(volumeRead);
    Object::Delete(arrayRead);
    Object::Delete(volume);
    Object::Delete(array);
}

// An array or volume whose pixel storage cannot be had loads as an empty
// texture, its stored pixels skipped.
TEST_F(TextureSerializeTest, ArraysAndVolumesWhosePixelsCannotBeHadLoadEmpty)
{
    EnsureMemorySystemStarted();
    Texture2DArray* array = CreateObject<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, 4, true));
    Texture3D* volume = CreateObject<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, 5, true));
    const std::vector<UInt8> arrayBytes = WriteObjectBytes(*array);
    const std::vector<UInt8> volumeBytes = WriteObjectBytes(*volume);
    Texture2DArray* arrayRead = CreateObject<Texture2DArray>();
    Texture3D* volumeRead = CreateObject<Texture3D>();
    {
        // Made before the failing label and therefore destroyed after it: memory is available
        // again by the time the capture is taken down.
        LogCapture log;
        ScopedFailingLabel failing(kMemTexture);
        ReadObjectBytes<BinaryReadTransfer>(*arrayRead, arrayBytes);
        ReadObjectBytes<BinaryReadTransfer>(*volumeRead, volumeBytes);
    }
    EXPECT_EQ(nullptr, arrayRead->GetData());
    // The size must fall to 0 with the pointer, or a caller could take the size as a promise of
    // readable bytes.
    EXPECT_EQ(0, arrayRead->GetDataSize());
    EXPECT_EQ(nullptr, volumeRead->GetData());
    EXPECT_EQ(0, volumeRead->GetDataSize());
    EXPECT_EQ(0, volumeRead->GetDepth());
    // The casts give the list one element type, which the loop needs to go over two different
    // classes.
    for (Object* object : {static_cast<Object*>(volumeRead), static_cast<Object*>(arrayRead),
                           static_cast<Object*>(volume), static_cast<Object*>(array)})
        Object::Delete(object);
}

TEST_F(TextureSerializeTest, CubemapArrayWithStreamedPixelsKeepsItsShape)
{
    // Set before the texture is created, as its initialisation and later use belong to a device
    // that has cubemap arrays.
    GetGraphicsCaps().supportsCubemapArrayTextures = 1;
    CubemapArray* source = CreateObject<CubemapArray>();
    ASSERT_TRUE(source->InitTexture(2, 2, 1, 4, false));
    // 2 x 2 pixels of 4 bytes on 6 faces make 96. The offsets worked out below rely on this
    // number.
    ASSERT_EQ(source->GetDataSize(), 96u);
    const std::vector<UInt8> inlineBytes = WriteObjectBytes(*source);

    // The same object as a build with its pixels streamed out writes it: not
    // readable, no in-line bytes, m_DataSize still the full size and the
    // stream info naming the pixels. Layout from the end: readable flag
    // (aligned to 4), byte count, 96 bytes, stream offset, size and path.
    const size_t streamAt = inlineBytes.size() - 12, dataAt = streamAt - 96, countAt = dataAt - 4;
    std::vector<UInt8> streamed(inlineBytes.begin(), inlineBytes.begin() + dataAt);
    // The flag is one byte, padded to 4, and lies just before the byte count.
    streamed[countAt - 4] = 0;
    const SInt32 none = 0;
    std::memcpy(streamed.data() + countAt, &none, 4);
    const std::string path = "archive:/CAB-c/CAB-c.resS";
    // Offset, size and path length in stored order, followed by the characters of the path.
    const UInt32 info[] = {64, 96, UInt32(path.size())};
    streamed.insert(streamed.end(), reinterpret_cast<const UInt8*>(info), reinterpret_cast<const UInt8*>(info + 3));
    streamed.insert(streamed.end(), path.begin(), path.end());
    // Pads the end to a multiple of 4: the path has 25 characters and takes 28 bytes.
    streamed.resize((streamed.size() + 3) & ~size_t(3), 0);

    struct Case
    {
        SInt32 format;
        UInt32 streamSize;
        UInt64 imageDataSize;
    };
    // Crunched formats take the stream's size; others the faces' mip chains.
    const Case cases[] = {{4, 96, 96}, {28, 40, 40}, {29, 72, 72}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = streamed;
        // The format is at byte 12: the name takes 4 bytes and two 4-byte fields stand between.
        std::memcpy(bytes.data() + 12, &c.format, 4);
        // Counted from the end: 28 bytes of padded path, 4 of path length and 4 of the size
        // itself, so the size begins 36 bytes before the end.
        std::memcpy(bytes.data() + bytes.size() - 8 - ((path.size() + 3) & ~size_t(3)), &c.streamSize, 4);
        CubemapArray* read = CreateObject<CubemapArray>();
        LogCapture log;
        ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
        // The message after the check is evaluated only on failure, so front is not called on an
        // empty list.
        EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
        EXPECT_EQ(read->GetDataWidth(), 2) << c.format;
        EXPECT_EQ(read->GetCubemapCount(), 1);
        EXPECT_EQ(read->GetFormat(), c.format);
        // No pixels in memory and a data size of 0 are correct here, unlike in a refused read,
        // because the shape and the stream info are kept.
        EXPECT_EQ(read->GetData(), nullptr);
        EXPECT_EQ(read->GetDataSize(), 0u);
        EXPECT_EQ(read->GetStreamData().size, c.streamSize);
        EXPECT_EQ(std::string(read->GetStreamData().path.c_str()), path);
        AsyncUploadRequest request;
        read->PrepareUpload(&request, 0);
        EXPECT_EQ(request.imageDataSize, c.imageDataSize) << c.format;
        EXPECT_EQ(request.layerCount, 1);
        // The six faces of the one cubemap are counted as depth.
        EXPECT_EQ(request.depth, 6);
        Object::Delete(read);
    }

    // In-line bytes that are not the faces' mip chains are still refused.
    std::vector<UInt8> damaged = inlineBytes;
    // A width of 4 would need 4 x 4 x 4 x 6 = 384 bytes, but 96 are stored in line and no stream
    // is named.
    const SInt32 wide = 4;
    std::memcpy(damaged.data() + 4, &wide, 4);
    CubemapArray* bad = CreateObject<CubemapArray>();
    LogCapture log;
    ReadObjectBytes<BinaryReadTransfer>(*bad, damaged);
    EXPECT_EQ(bad->GetData(), nullptr);
    EXPECT_EQ(bad->GetCubemapCount(), 0);
    Object::Delete(bad);
    Object::Delete(source);
}

// A build that streams a texture's pixels out stores no in-line bytes and
// names the stream: the texture read from it queues the streamed upload on
// the loading thread, and the device gets the stream's pixels.
TEST_F(TextureSerializeTest, AStreamedTextureReadFromItsStoredFormUploadsTheStreamsPixels)
{
    StreamedTextureData streamed;
    std::string pixels;
    // 16 pixels of 4 bytes make the 64 bytes given as the stream size. Red runs from 10 to 25, so
    // pixels in the wrong order or place would show.
    for (int p = 0; p < 16; ++p)
        pixels += std::string{char(10 + p), char(200), char(3), char(255)};
    StreamedTexture2DRecord stored;
    stored.m_StreamData.path = streamed.Write("stone.resS", pixels).c_str();
    stored.m_StreamData.size = 64;
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    const dynamic_array<UInt8> written = WriteBinary(stored);
    // A plain read, and a file read, which asks for every pixel in line.
    for (const SInt32 flags : {0, SInt32(kSerializeForFile)})
    {
        SCOPED_TRACE(flags);
        // The device outlives a pass of the loop. Without this the second pass would count the
        // upload of the first.
        device.uploads.clear();
        Texture2D* read = CreateObject<Texture2D>();
        ASSERT_TRUE(ReadWithTree(*read, tree, std::vector<UInt8>(written.begin(), written.end()), flags));
        read->AwakeAfterLoadThreaded();
        const AsyncUploadFence fence = GetAsyncUploadFence(read);
        // An empty fence would mean that nothing was queued, and the wait below would then prove
        // nothing.
        ASSERT_FALSE(fence.IsEmpty());
        // The number of turns is limited, so an upload that never finishes fails at the assertion
        // after the loop and does not hang the run.
        for (int i = 0; i < 2000 && !AsyncUploadManager::HasCompleted(fence); ++i)
        {
            // A turn lets the manager work on the device and then waits for the read in progress,
            // so that the next turn finds its bytes ready to upload.
            GetAsyncUploadManager().TimeSlicedUpload(device, 1000, 1, 0);
            GetAsyncUploadManager().WaitForCurrentRead();
        }
        ASSERT_TRUE(AsyncUploadManager::HasCompleted(fence));
        ASSERT_EQ(1u, device.uploads.size());
        // The upload must go to the ID that the texture holds, or the pixels would land in a
        // texture nobody draws with.
        EXPECT_EQ(read->GetTextureID().m_ID, device.uploads[0].id);
        EXPECT_EQ(std::vector<UInt8>(pixels.begin(), pixels.end()), device.uploads[0].bytes);
        {
            LogCapture log;
            // The rest of the loading comes after the streamed upload. It must neither complain
            // about pixels missing in memory nor upload again, so the count below is still 1.
            read->AwakeAfterLoad(kDidLoadFromDiskAwakeFromLoad);
            EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
        }
        EXPECT_EQ(1u, device.uploads.size());
        Object::Delete(read);
    }
}
