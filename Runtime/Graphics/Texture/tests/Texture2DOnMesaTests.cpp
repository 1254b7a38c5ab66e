#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/PPtr.h"
#include "platform/gles/EAGLContext.h"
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

    // The texture's GPU pixels, copied into a render texture and read back.
    std::vector<UInt8> ReadBack(TextureID id, int size)
    {
        RenderSurfaceHandle target =
            device->CreateRenderColorSurface(device->CreateTextureID(), size, size, 1, 1, kTexDim2D, 0, 0);
        EXPECT_TRUE(target.IsValid());
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, target.object, nullptr);
        device->SetRenderTargets(setup);
        device->CopyTextureRegion(id, 0, 0, 1, 0, 0, size, size, target.object->textureID, 0, 0, 1, 0, 0);
        std::vector<UInt8> read(size_t(size) * size * 4, 0);
        ImageReference image(4, size, size, size * 4, read.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, size, size, 0, 0));
        device->DestroyRenderSurface(target);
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
