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
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/PPtr.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace texture2d_on_mesa_tests
{
class Texture2DOnMesaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetGfxShellServices();
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        StartObjectWorld([](TypeRegistry&) {});
        char pattern[] = "/tmp/dazaz-texture-XXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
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

    // The texture's GPU pixels, copied into a render texture and read back
    // (through the threaded client when one is given).
    std::vector<UInt8> ReadBack(TextureID id, int size, GfxDevice* through = nullptr)
    {
        GfxDevice& d = through != nullptr ? *through : *device;
        const TextureID targetID = d.CreateTextureID();
        RenderSurfaceHandle target = d.CreateRenderColorSurface(targetID, size, size, 1, 1, kTexDim2D, 0, 0);
        EXPECT_TRUE(target.IsValid());
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, target.object, nullptr);
        d.SetRenderTargets(setup);
        d.CopyTextureRegion(id, 0, 0, 1, 0, 0, size, size, targetID, 0, 0, 1, 0, 0);
        std::vector<UInt8> read(size_t(size) * size * 4, 0);
        ImageReference image(4, size, size, size * 4, read.data());
        EXPECT_TRUE(d.ReadbackImage(image, 0, 0, size, size, 0, 0));
        d.DestroyRenderSurface(target);
        return read;
    }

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
    ASSERT_TRUE(context->RenderbufferStorage(16, 16));
    device->SetBackBufferSize(16, 16);
    ASSERT_EQ(GetGraphicsCaps().supportsTextureFormat[33], 0);

    {
        Texture2D source(kMemTempAlloc, kCreateObjectDefault);
        ASSERT_TRUE(source.InitTexture(16, 16, 33, 0, 1, -1, 0));
        SharedTextureData* data = source.GetTextureData();
        // Colours A and B equal (opaque): every texel is (255, 132, 140).
        for (SInt64 i = 0; i + 8 <= data->GetImageSize(); i += 8)
        {
            const UInt32 modulation = 0x5A5A00FFu ^ UInt32(i), color = (0xFE11u << 16) | 0xFE10u;
            std::memcpy(data->GetData() + i, &modulation, 4);
            std::memcpy(data->GetData() + i + 4, &color, 4);
        }
        source.SetName("stone");
        SerializedFileWriter writer;
        writer.AddObject(1, source);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }

    const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    Object* object = PPtr<Object>::Dereference(id);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is<Texture2D>());
    Texture2D* texture = static_cast<Texture2D*>(object);
    EXPECT_STREQ(texture->GetName(), "stone");
    EXPECT_EQ(texture->GetTextureFormat(), 33);
    EXPECT_TRUE(texture->IsUploaded());

    const std::vector<UInt8> read = ReadBack(texture->GetTextureID(), 16);
    for (size_t i = 0; i < read.size(); i += 4)
    {
        ASSERT_NEAR(read[i], 255, 1) << i;
        ASSERT_NEAR(read[i + 1], 132, 1) << i;
        ASSERT_NEAR(read[i + 2], 140, 1) << i;
        ASSERT_NEAR(read[i + 3], 255, 1) << i;
    }
    EXPECT_TRUE(device->GetGL().CheckGLError(nullptr, __FILE__, __LINE__));
}

// With rendering on its own thread, streamed uploads run there: one through
// the per-frame time slice (command 10181), one through a texture waiting
// for its pixels (10182). Both read back through the client.
TEST_F(Texture2DOnMesaTest, StreamedUploadsRunOnTheRenderThread)
{
    StreamedTextureData streamed;
    InstallAsyncUploadDeviceHandlers();
    GfxDeviceClient* client = CreateGfxDeviceClient(device, true);
    SetGfxDevice(client);

    const UInt8 colors[2][4] = {{200, 100, 50, 255}, {20, 40, 240, 255}};
    Texture2D* textures[2];
    for (int t = 0; t < 2; ++t)
    {
        std::string pixels;
        for (int p = 0; p < 16; ++p)
            pixels.append(reinterpret_cast<const char*>(colors[t]), 4);
        textures[t] = CreateObject<Texture2D>();
        ASSERT_TRUE(textures[t]->InitTexture(4, 4, 4, 0, 1, -1, 0));
        StreamingInfo& stream = const_cast<StreamingInfo&>(textures[t]->GetStreamData());
        stream.path = streamed.Write(t == 0 ? "a.resS" : "b.resS", pixels).c_str();
        stream.size = UInt32(pixels.size());
        {
            LogCapture quiet; // no pending upload yet: drops the CPU pixels
            textures[t]->ReuploadData();
        }
        textures[t]->AwakeAfterLoadThreaded();
    }
    const AsyncUploadFence sliced = GetAsyncUploadFence(textures[0]);
    for (int i = 0; i < 2000 && !AsyncUploadManager::HasCompleted(sliced); ++i)
    {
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
        for (SInt64 i = 0; i < data->GetImageSize(); ++i)
            data->GetData()[i] = t == 0 ? UInt8((i * 7) | 3) : 0;
        textures[t]->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    const std::vector<UInt8> expected(textures[0]->GetTextureData()->GetData(),
                                      textures[0]->GetTextureData()->GetData() + 64 * 64 * 4);

    ASSERT_TRUE(Graphics::CopyTextureRegion(textures[0], 0, 0, 0, 0, 64, 64, textures[1], 0, 0, 0, 0));
    EXPECT_EQ(expected, ReadBack(textures[1]->GetTextureID(), 64));

    RenderTexture* target = CreateObject<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(64);
    ASSERT_TRUE(target->Create());
    ASSERT_TRUE(Graphics::CopyTextureRegion(textures[0], 0, 0, 0, 0, 64, 64, target, 0, 0, 0, 0));
    EXPECT_EQ(expected, ReadBack(target->GetTextureID(), 64));
    EXPECT_TRUE(device->GetGL().CheckGLError(nullptr, __FILE__, __LINE__));
}

// llvmpipe has no sparse textures: creation is refused with its message.
TEST_F(Texture2DOnMesaTest, SparseTexturesAreRefusedWithoutDeviceSupport)
{
    EXPECT_EQ(0, GetGraphicsCaps().supportsSparseTextures);
    SparseTexture* texture = CreateObject<SparseTexture>();
    LogCapture log;
    EXPECT_FALSE(texture->Create(256, 256, 4, -1, false));
    EXPECT_EQ(1, log.CountMessages("Sparse textures are not supported", kLogTypeError));
    EXPECT_FALSE(texture->IsCreated());
}
