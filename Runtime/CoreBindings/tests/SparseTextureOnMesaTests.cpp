#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/SparseTexture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"

namespace sparse_texture_on_mesa_tests
{
using DazazEngine::Color32;
constexpr int32_t kRGBA32 = 4;

// Mesa has no sparse textures: the driver's answers are stood in (pages of
// 4 x 4, one sparse level, the sparse flag accepted) and every sub-image
// upload is recorded before it reaches the real texture.
struct SubImage
{
    int level, x, y, w, h, first;
};
GLFunctions gReal;
std::mutex gMutex;
std::vector<SubImage> gUploads;

void GL_APIENTRY PagesOf4(GLenum, GLenum, GLenum, GLsizei, GLint* params)
{
    *params = 4;
}
void GL_APIENTRY SkipSparseFlag(GLenum target, GLenum name, GLint value)
{
    if (name != 0x91A6)
        gReal.glTexParameteri(target, name, value);
}
void GL_APIENTRY OneSparseLevel(GLenum target, GLenum name, GLint* value)
{
    if (name == 0x91AA)
        *value = 1;
    else
        gReal.glGetTexParameteriv(target, name, value);
}
void GL_APIENTRY RecordSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                GLenum type, const void* data)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gUploads.push_back({level, x, y, w, h, data != nullptr ? *static_cast<const UInt8*>(data) : -1});
    }
    gReal.glTexSubImage2D(target, level, x, y, w, h, format, type, data);
}

// A script's sparse texture over the OpenGL ES device on the Mesa context,
// behind the device client with and without its render thread.
class SparseTextureOnMesa : public EngineWorldTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        m_Device.SetUpDevice(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        EngineWorldTest::SetUp();
        gUploads.clear();
    }
    void TearDown() override
    {
        EngineWorldTest::TearDown();
        m_Device.TearDownDevice();
    }

    static std::vector<SubImage> Uploads()
    {
        // The render thread has run everything written so far.
        GetGfxDevice().FinishRendering();
        std::lock_guard<std::mutex> lock(gMutex);
        return gUploads;
    }

private:
    struct DeviceFixture : GLESDeviceTest
    {
        void TestBody() override {}
        void SetUpDevice(bool threaded)
        {
            SetUp();
            if (::testing::Test::HasFatalFailure())
                return;
            GetGraphicsCaps().supportsSparseTextures = 1;
            gReal = realGL;
            wrapper->gl.glGetInternalformativ = &PagesOf4;
            wrapper->gl.glTexParameteri = &SkipSparseFlag;
            wrapper->gl.glGetTexParameteriv = &OneSparseLevel;
            wrapper->gl.glTexSubImage2D = &RecordSubImage;
            // The stand-ins stay with the device; they pass everything else on.
            wrapper = nullptr;
            SetGfxDevice(CreateGfxDeviceClient(device, threaded));
            device = nullptr;
        }
        void TearDownDevice() { TearDown(); }
    } m_Device;
};

// Each tile a script writes lands at its place in its level, with the
// script's bytes; a tile the script unloads is given back, not written.
TEST_P(SparseTextureOnMesa, TilesAScriptWritesLandAtTheirPlaceAndLevel)
{
    auto* sparse = ro2ded::New<DazazEngine::SparseTexture>(16, 16, kRGBA32, 2);
    ASSERT_TRUE(sparse->get_isCreated());
    EXPECT_EQ(4, sparse->get_tileWidth());
    EXPECT_EQ(4, sparse->get_tileHeight());

    auto* colors = System::ArrayOf<Color32>::New(16);
    for (int i = 0; i < 16; ++i)
        colors->Data()[i] = Color32{UInt8(10 + i), 20, 30, 255};
    auto* raw = System::ArrayOf<uint8_t>::New(4 * 4 * 4);
    for (int i = 0; i < 64; ++i)
        raw->Data()[i] = UInt8(100 + i);

    LogCapture log;
    sparse->UpdateTile(1, 2, 0, colors);
    sparse->UpdateTileRaw(0, 1, 1, raw);
    const size_t written = Uploads().size();
    sparse->UnloadTile(3, 3, 0);
    const std::vector<SubImage> uploads = Uploads();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    ASSERT_EQ(2u, written);
    ASSERT_EQ(2u, uploads.size()) << "an unloaded tile is not written";
    const SubImage expected[] = {{0, 4, 8, 4, 4, 10}, {1, 0, 4, 4, 4, 100}};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].level, uploads[i].level);
        EXPECT_EQ(expected[i].x, uploads[i].x);
        EXPECT_EQ(expected[i].y, uploads[i].y);
        EXPECT_EQ(expected[i].w, uploads[i].w);
        EXPECT_EQ(expected[i].h, uploads[i].h);
        EXPECT_EQ(expected[i].first, uploads[i].first);
    }
    Object::Delete(static_cast<::SparseTexture*>(GetCachedNativePtr(sparse)));
}

INSTANTIATE_TEST_SUITE_P(ClientModes, SparseTextureOnMesa, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "RenderThread" : "MainThread"; });
} // namespace sparse_texture_on_mesa_tests
