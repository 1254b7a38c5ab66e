/*
 * Runs uploads, streamed loads and region copies through the real GLES device on Mesa's software
 * renderer and compares the pixels that end up on the GPU. The fixture sets up the device, the
 * object world, a temporary file and the persistent manager for each test. A test fills a texture,
 * or writes one to the file and loads it back, and then ReadBack copies the result into a render
 * target and fetches its bytes. One test puts a threaded client in front of the device, and the
 * readback must then go through that client too.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace texture2d_on_mesa_tests
{
// A 2D array or a volume as a build writes it with its pixels streamed out:
// m_DataSize the full size, no in-line bytes, the stream naming the pixels.
template <bool kVolume> struct StreamedLayeredRecord
{
    static constexpr bool volume = kVolume;
    core::string m_Name{"layers"};
    // By default this is 4 x 4 x 2 texels with one level. At four bytes a texel that makes the 128
    // bytes the array test puts in m_DataSize and in the stream size.
    int m_Width = 4, m_Height = 4, m_Depth = 2, m_Format = 4, m_MipCount = 1;
    UInt32 m_DataSize = 0;
    TextureSettings m_TextureSettings;
    int m_ColorSpace = 0;
    bool m_IsReadable = false;
    StreamingInfo m_StreamData;

    // Gives the name of the engine class the record imitates, so the type tree generated from it
    // carries that class's name.
    static const char* GetTypeString() { return kVolume ? "Texture3D" : "Texture2DArray"; }
    // The order of the fields and of the Align calls is the file layout, so neither may be moved.
    // The volume differs in three places: it has version 2, it aligns after the mip count and it
    // has no colour space. The type tree and the bytes both come from this one method, which keeps
    // them in step.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (kVolume)
            transfer.SetVersion(2);
        TRANSFER(m_Name);
        transfer.Align();
        TRANSFER(m_Width);
        TRANSFER(m_Height);
        TRANSFER(m_Depth);
        TRANSFER(m_Format);
        TRANSFER(m_MipCount);
        if constexpr (kVolume)
            transfer.Align();
        TRANSFER(m_DataSize);
        TRANSFER(m_TextureSettings);
        if constexpr (!kVolume)
            TRANSFER(m_ColorSpace);
        TRANSFER(m_IsReadable);
        // The bool takes one byte, so padding is needed before the four-byte length that follows.
        transfer.Align();
        // The typeless block is a length followed by that many bytes; with a length of 0 the
        // second call adds no pixels.
        SInt32 none = 0;
        transfer.TransferTypeless(&none, "image data");
        transfer.TransferTypelessData(0, nullptr);
        TRANSFER(m_StreamData);
    }
};

class Texture2DOnMesaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps and services are global, so they are reset before the device is made and again
        // in TearDown, which keeps one test's settings out of the next.
        ResetGraphicsCaps();
        ResetGfxShellServices();
        // The cast is unchecked, so the argument has to be one that yields a GLES device.
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        StartObjectWorld([](TypeRegistry&) {});
        // mkstemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal. It also creates and opens the file; only the name is
        // kept, since the writer opens the file by path.
        char pattern[] = "/tmp/dazaz-texture-XXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
        CreatePathNamePersistentManager();
    }
    // The order matters: the remaining objects are deleted while the object world and the device
    // still exist, because textures have GPU resources to give back. The device goes after them.
    void TearDown() override
    {
        CleanupPersistentManager();
        // The pointers are gathered first, because deleting an object can remove its entry from
        // the map and break an iterator that is still walking it.
        std::vector<Object*> live;
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            live.push_back(it->value);
        for (Object* object : live)
            Object::DeleteLocked(object);
        StopObjectWorld();
        unlink(path.c_str());
        DestroyGfxDevice();
        ResetGfxShellServices();
        ResetGraphicsCaps();
    }

    // The texture's GPU pixels (of an array's element), copied into a render
    // texture and read back (through the threaded client when one is given).
    std::vector<UInt8> ReadBack(TextureID id, int size, GfxDevice* through = nullptr, int element = 0)
    {
        // All the calls below use this one device, so with a client none of them goes past it to
        // the device behind.
        GfxDevice& d = through != nullptr ? *through : *device;
        const TextureID targetID = d.CreateTextureID();
        RenderSurfaceHandle target = d.CreateRenderColorSurface(targetID, size, size, 1, 1, kTexDim2D, 0, 0);
        EXPECT_TRUE(target.IsValid());
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, target.object, nullptr);
        // ReadbackImage is given a rectangle but no texture, so the surface to read must be the
        // current render target by then.
        d.SetRenderTargets(setup);
        // Only the top level of the chosen element is copied, so size must be the texture's full
        // width and height.
        d.CopyTextureRegion(id, element, 0, 1, 0, 0, size, size, targetID, 0, 0, 1, 0, 0);
        std::vector<UInt8> read(size_t(size) * size * 4, 0);
        // Format 4 takes four bytes a pixel, which gives the row stride of size * 4.
        ImageReference image(4, size, size, size * 4, read.data());
        EXPECT_TRUE(d.ReadbackImage(image, 0, 0, size, size, 0, 0));
        d.DestroyRenderSurface(target);
        return read;
    }

    // Not owned here: DestroyGfxDevice ends it. It keeps pointing at the GLES device even while a
    // test has a client installed as the current one.
    GfxDeviceGLES* device = nullptr;
    std::string path;
};
} // namespace texture2d_on_mesa_tests

using namespace texture2d_on_mesa_tests;

// llvmpipe cannot sample PVRTC: a PVRTC texture stored in a file decodes at
// upload and its colour is what the device reads back.
TEST_F(Texture2DOnMesaTest, StoredPvrtcTextureIsDecodedAtUploadAndReadsBack)
{
    eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
    ASSERT_NE(context, nullptr);
    // The storage and the size told to the device on the next line must agree.
    ASSERT_TRUE(context->RenderbufferStorage(16, 16));
    device->SetBackBufferSize(16, 16);
    // Guards the premise: if the device could sample format 33 itself, nothing would need decoding
    // and the test would prove nothing.
    ASSERT_EQ(GetGraphicsCaps().supportsTextureFormat[33], 0);

    {
        // The source lives only in this block, so what is checked afterwards can only have come
        // from the file.
        Texture2D source(kMemTempAlloc, kCreateObjectDefault);
        ASSERT_TRUE(source.InitTexture(16, 16, 33, 0, 1, -1, 0));
        SharedTextureData* data = source.GetTextureData();
        // Colours A and B equal (opaque): every texel is (255, 132, 140).
        for (SInt64 i = 0; i + 8 <= data->GetImageSize(); i += 8)
        {
            // The modulation word changes from block to block while the colour word stays the
            // same. Since both colours are equal, any blend of them gives the same texel, and a
            // varying result would mean that the decoder mixed up the two words.
            const UInt32 modulation = 0x5A5A00FFu ^ UInt32(i), color = (0xFE11u << 16) | 0xFE10u;
            std::memcpy(data->GetData() + i, &modulation, 4);
            std::memcpy(data->GetData() + i + 4, &color, 4);
        }
        source.SetName("stone");
        SerializedFileWriter writer;
        // The 1 is the local identifier by which the object is looked up after the block.
        writer.AddObject(1, source);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }

    const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    // The lookup above only yields an ID; dereferencing it is what loads the object from the file.
    Object* object = PPtr<Object>::Dereference(id);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is<Texture2D>());
    Texture2D* texture = static_cast<Texture2D*>(object);
    EXPECT_STREQ(texture->GetName(), "stone");
    // The texture still reports its stored format: decoding affects what is uploaded, not what the
    // object says it is.
    EXPECT_EQ(texture->GetTextureFormat(), 33);
    EXPECT_TRUE(texture->IsUploaded());

    const std::vector<UInt8> read = ReadBack(texture->GetTextureID(), 16);
    for (size_t i = 0; i < read.size(); i += 4)
    {
        // The tolerance of one leaves room for rounding in the decoding and in the trip through
        // the GPU.
        ASSERT_NEAR(read[i], 255, 1) << i;
        ASSERT_NEAR(read[i + 1], 132, 1) << i;
        ASSERT_NEAR(read[i + 2], 140, 1) << i;
        ASSERT_NEAR(read[i + 3], 255, 1) << i;
    }
    // A GL error can leave plausible pixels behind, so the error state is checked separately.
    EXPECT_TRUE(device->GetGL().CheckGLError(nullptr, __FILE__, __LINE__));
}

// With rendering on its own thread, streamed uploads run there: one through
// the per-frame time slice (command 10181), one through a texture waiting
// for its pixels (10182). Both read back through the client.
TEST_F(Texture2DOnMesaTest, StreamedUploadsRunOnTheRenderThread)
{
    StreamedTextureData streamed;
    // The handlers are installed before any upload is queued, so the upload commands find them
    // when they run on the render thread.
    InstallAsyncUploadDeviceHandlers();
    GfxDeviceClient* client = CreateGfxDeviceClient(device, true);
    // From here on the texture code reaches the device through the client, which is why ReadBack
    // is given the client as well.
    SetGfxDevice(client);

    const UInt8 colors[2][4] = {{200, 100, 50, 255}, {20, 40, 240, 255}};
    Texture2D* textures[2];
    for (int t = 0; t < 2; ++t)
    {
        std::string pixels;
        // Sixteen pixels of four bytes are 64 bytes, exactly the single level of a 4x4 texture.
        for (int p = 0; p < 16; ++p)
            pixels.append(reinterpret_cast<const char*>(colors[t]), 4);
        textures[t] = CreateObject<Texture2D>();
        ASSERT_TRUE(textures[t]->InitTexture(4, 4, 4, 0, 1, -1, 0));
        // Stream information normally arrives with a loaded object. Setting it by hand makes this
        // texture behave like one whose pixels are stored outside it.
        StreamingInfo& stream = const_cast<StreamingInfo&>(textures[t]->GetStreamData());
        stream.path = streamed.Write(t == 0 ? "a.resS" : "b.resS", pixels).c_str();
        stream.size = UInt32(pixels.size());
        {
            LogCapture quiet; // no pending upload yet: drops the CPU pixels
            textures[t]->ReuploadData();
        }
        // Queues the streamed upload that the fence below waits for, so the path and size must
        // already be set.
        textures[t]->AwakeAfterLoadThreaded();
    }
    const AsyncUploadFence sliced = GetAsyncUploadFence(textures[0]);
    // The wait is bounded: 2000 rounds with a sleep of a millisecond each take at least two
    // seconds, after which a stuck upload fails the assertion instead of hanging the run.
    for (int i = 0; i < 2000 && !AsyncUploadManager::HasCompleted(sliced); ++i)
    {
        // The time-sliced update does its work in portions and has to be called repeatedly, as a
        // frame loop would.
        AsyncUploadTimeSlicedUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(sliced));
    // The second may still be pending: reuploading waits for it on the worker.
    textures[1]->ReuploadData();

    for (int t = 0; t < 2; ++t)
    {
        const std::vector<UInt8> read = ReadBack(textures[t]->GetTextureID(), 4, client);
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_NEAR(read[i], colors[t][i % 4], 1) << t << " " << i;
    }
    // The handlers are global, so an empty set replaces them before the next test runs.
    SetGfxAsyncUploadHandlers(GfxAsyncUploadHandlers());
}

// A 2D array and a mipmapped volume loaded from a file with their pixels
// streamed out: loading queues their uploads, waking them completes them,
// and the GPU holds the streamed pixels (each slice of the array, the
// volume's first slice).
TEST_F(Texture2DOnMesaTest, LoadedStreamedArraysAndVolumesGetTheirPixelsFromTheStream)
{
    ASSERT_TRUE(GetGraphicsCaps().supports2DArrayTextures);
    ASSERT_TRUE(GetGraphicsCaps().supports3DTextures);
    StreamedTextureData streamed;
    InstallAsyncUploadDeviceHandlers();
    const UInt8 colors[3][4] = {{200, 100, 50, 255}, {20, 40, 240, 255}, {90, 250, 10, 255}};
    std::string pixels;
    for (int slice = 0; slice < 2; ++slice)
        for (int p = 0; p < 16; ++p)
            pixels.append(reinterpret_cast<const char*>(colors[slice]), 4);
    // The volume's bytes follow the array's in the same file, so its offset is the array's size: 2
    // slices * 16 pixels * 4 bytes = 128.
    const UInt32 volumeOffset = UInt32(pixels.size());
    // 4 x 4 x 2, then 2 x 2 x 1 and 1 x 1 x 1: the first slice in the third
    // colour, everything after it in the first.
    const UInt64 volumeSize = ComputeTexture3DSize(3, 4, 4, 2, 4);
    // The levels hold 32, 4 and 1 texels, 37 in all, at four bytes each.
    ASSERT_EQ(volumeSize, 148u);
    for (UInt64 p = 0; p < volumeSize / 4; ++p)
        pixels.append(reinterpret_cast<const char*>(colors[p < 16 ? 2 : 0]), 4);
    const std::string streamPath = streamed.Write("layers.resS", pixels);

    StreamedLayeredRecord<false> array;
    array.m_DataSize = 128;
    array.m_StreamData.path = streamPath.c_str();
    array.m_StreamData.size = 128;
    StreamedLayeredRecord<true> volume;
    volume.m_MipCount = 3;
    volume.m_DataSize = UInt32(volumeSize);
    volume.m_StreamData.path = streamPath.c_str();
    volume.m_StreamData.offset = volumeOffset;
    volume.m_StreamData.size = UInt32(volumeSize);
    {
        SerializedFileWriter writer;
        // Generic because the two records are different types. The tree and the bytes are made
        // from the same record, so the description in the file fits the data next to it.
        auto add = [&writer](auto& record, SInt64 id, SInt32 classID)
        {
            TypeTree tree;
            GenerateTypeTree(record, tree, 0);
            const dynamic_array<UInt8> bytes = serialize_test::WriteBinary(record);
            writer.AddObjectData(id, classID, bytes.data(), bytes.size(), tree);
        };
        // The class numbers decide which type the loader creates, and the Is checks after loading
        // depend on them.
        add(array, 1, 187);
        add(volume, 2, 117);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }

    // The capture starts just before loading, so that the silence checked below covers the loading
    // and nothing earlier.
    LogCapture log;
    Object* loaded[2];
    for (int i = 0; i < 2; ++i)
    {
        // The writer used the local identifiers 1 and 2, hence i + 1.
        loaded[i] = PPtr<Object>::Dereference(
            GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), i + 1));
        ASSERT_NE(loaded[i], nullptr) << i;
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
    ASSERT_TRUE(loaded[0]->Is<Texture2DArray>());
    ASSERT_TRUE(loaded[1]->Is<Texture3D>());
    auto* layers = static_cast<Texture2DArray*>(loaded[0]);
    auto* cube = static_cast<Texture3D*>(loaded[1]);
    EXPECT_EQ(layers->GetDepth(), 2);
    EXPECT_EQ(cube->GetMipCount(), 3);
    // The records are marked as not readable, so no CPU copy is left once the pixels have been
    // uploaded.
    EXPECT_EQ(layers->GetData(), nullptr);
    EXPECT_EQ(cube->GetData(), nullptr);
    // There is no update loop here: when the dereference returns, both uploads must already be
    // complete.
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(GetAsyncUploadFence(layers)));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(GetAsyncUploadFence(cube)));

    // Texels read from the wrong offset would show one of the array's colours, and texels from
    // beyond the first slice would show the first colour.
    const std::vector<UInt8> read = ReadBack(cube->GetTextureID(), 4);
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_NEAR(read[i], colors[2][i % 4], 1) << "volume " << i;
    // The slices differ in colour, so a wrong slice offset in the upload would be seen at once.
    for (int slice = 0; slice < 2; ++slice)
    {
        const std::vector<UInt8> sliceRead = ReadBack(layers->GetTextureID(), 4, nullptr, slice);
        for (size_t i = 0; i < sliceRead.size(); ++i)
            ASSERT_NEAR(sliceRead[i], colors[slice][i % 4], 1) << "slice " << slice << " " << i;
    }
    EXPECT_TRUE(device->GetGL().CheckGLError(nullptr, __FILE__, __LINE__));
    SetGfxAsyncUploadHandlers(GfxAsyncUploadHandlers());
}

// Region copies run on the GPU: a 64x64 region copied into another texture,
// and into a render texture, reads back as the source's pixels.
TEST_F(Texture2DOnMesaTest, CopiedRegionsReadBackTheSourcePixels)
{
    eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->RenderbufferStorage(64, 64));
    device->SetBackBufferSize(64, 64);

    Texture2D* textures[2];
    for (int t = 0; t < 2; ++t)
    {
        textures[t] = CreateObject<Texture2D>();
        ASSERT_TRUE(textures[t]->InitTexture(64, 64, 4, 0, 1, -1, 0));
        SharedTextureData* data = textures[t]->GetTextureData();
        // (i * 7) | 3 gives 3, 7, 15 and so on and is never zero, because its two low bits are
        // set. No source byte can therefore be mistaken for the zeros that fill the destination.
        for (SInt64 i = 0; i < data->GetImageSize(); ++i)
            data->GetData()[i] = t == 0 ? UInt8((i * 7) | 3) : 0;
        // The copy reads GPU pixels, so both textures are uploaded first, the destination with its
        // zeros.
        textures[t]->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // The expected 64 * 64 * 4 bytes come from the source's CPU data and not from a readback, so
    // an error in the upload would show as well.
    const std::vector<UInt8> expected(textures[0]->GetTextureData()->GetData(),
                                      textures[0]->GetTextureData()->GetData() + 64 * 64 * 4);

    ASSERT_TRUE(Graphics::CopyTextureRegion(textures[0], 0, 0, 0, 0, 64, 64, textures[1], 0, 0, 0, 0));
    // Compared exactly, without the tolerance used elsewhere, because a copy between equal formats
    // must not change a byte.
    EXPECT_EQ(expected, ReadBack(textures[1]->GetTextureID(), 64));

    RenderTexture* target = CreateObject<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(64);
    // The size is set before Create, and the surface must exist before anything can be copied into
    // it.
    ASSERT_TRUE(target->Create());
    ASSERT_TRUE(Graphics::CopyTextureRegion(textures[0], 0, 0, 0, 0, 64, 64, target, 0, 0, 0, 0));
    EXPECT_EQ(expected, ReadBack(target->GetTextureID(), 64));
    EXPECT_TRUE(device->GetGL().CheckGLError(nullptr, __FILE__, __LINE__));
}

// llvmpipe has no sparse textures: creation is refused with its message.
TEST_F(Texture2DOnMesaTest, SparseTexturesAreRefusedWithoutDeviceSupport)
{
    // The test does not set this value; it is what setting up the real device left in the caps.
    EXPECT_EQ(0, GetGraphicsCaps().supportsSparseTextures);
    SparseTexture* texture = CreateObject<SparseTexture>();
    LogCapture log;
    // The size and format are otherwise acceptable, so the missing support is what refuses the
    // creation.
    EXPECT_FALSE(texture->Create(256, 256, 4, -1, false));
    EXPECT_EQ(1, log.CountMessages("Sparse textures are not supported", kLogTypeError));
    EXPECT_FALSE(texture->IsCreated());
}
