/*
 * Runs GrabPass::Apply on a real GLES device and reads the grabbed pixels back. DevicePool is the
 * environment that supplies the camera and the temporary texture, and that texture wraps a device
 * colour surface, so the copy goes through GfxDevice. The fixture installs the pool once the
 * device is up and removes it before the device goes down, because the textures destroy their
 * surfaces through the device. The test paints marker pixels, applies the grab pass and checks
 * name, size, shader property and pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GrabPassTextures.h"
#include "platform/gles/EAGLContext.h"

// Grab passes on the real device: a temporary render texture of the pool
// stand-in receives the camera's pixel rectangle of the back buffer.
namespace grab_pass_gles_tests
{
const int kDisplayWidth = 128;
const int kDisplayHeight = 96;

// A pool texture backed by a device colour surface.
class DeviceRenderTexture : public GrabPassRenderTexture
{
public:
    // Reserves the texture ID but makes no surface; that waits for Create. The device is held by
    // reference and has to outlive this object, whose destructor calls it.
    DeviceRenderTexture(GfxDevice& device, int width, int height)
        : m_Device(device), m_ID(device.CreateTextureID()), m_Width(width), m_Height(height)
    {
    }
    ~DeviceRenderTexture() override { m_Device.DestroyRenderSurface(m_Surface); }

    SInt32 GetTextureID() const override { return SInt32(m_ID.m_ID); }
    SInt32 GetStoredTextureID() const override { return SInt32(m_ID.m_ID); }
    int GetDimension() const override { return kTexDim2D; }
    int GetRenderTargetValue() const override { return 1; }
    float GetTexelSizeX() const override { return 1.0f / float(m_Width); }
    float GetTexelSizeY() const override { return (m_Flipped ? -1.0f : 1.0f) / float(m_Height); }
    int GetGpuWidth() const override { return m_Width; }
    int GetGpuHeight() const override { return m_Height; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetUsageMode() const override { return 0; }
    int GetColorSpace() const override { return 0; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool Create() override
    {
        // A second call keeps the surface made by the first. The name reaches the surface in this
        // branch alone, so SetName has to come before Create.
        if (m_Surface.object == nullptr)
        {
            m_Surface = m_Device.CreateRenderColorSurface(m_ID, m_Width, m_Height, 1, 1, kTexDim2D, 0, 0);
            m_Device.SetRenderSurfaceName(m_Surface, m_Name.c_str());
        }
        return HasColorSurface();
    }
    bool HasColorSurface() const override { return m_Surface.object != nullptr; }
    void SetName(const char* name) override { m_Name = name; }
    void SetFlippedTexelHeight() override { m_Flipped = true; }
    void SetFilterMode(int) override {}
    void GrabSurfaceRegion(const GrabRect& rect) override
    {
        m_Device.GrabIntoRenderTexture(m_Surface, RenderSurfaceHandle(), rect.x, rect.y, rect.width, rect.height);
    }

    RenderSurfaceHandle GetSurface() const { return m_Surface; }
    const std::string& GetName() const { return m_Name; }

private:
    GfxDevice& m_Device;
    TextureID m_ID;
    int m_Width, m_Height;
    RenderSurfaceHandle m_Surface;
    std::string m_Name;
    bool m_Flipped = false;
};

class ViewportCamera : public GrabPassCamera
{
public:
    void GetScreenViewportRect(float rect[4]) const override
    {
        // The test expects the edges to be rounded, not the size: left 10.4 gives 10 and right
        // 10.4 + 100.2 = 110.6 gives 111, so the width is 101, where rounding 100.2 alone would
        // give 100. Vertically 20.6 gives 21 and 70.9 gives 71, so the height is 50.
        const float viewport[4] = {10.4f, 20.6f, 100.2f, 50.3f};
        std::copy(viewport, viewport + 4, rect);
    }
    void GetGrabViewport(float rect[4]) const override { GetScreenViewportRect(rect); }
    bool UsesSharedStereoEyeTexture() const override { return false; }
    int GetTargetTextureWidth() const override { return 0; }
    int GetTargetTextureHeight() const override { return 0; }
    int GetTempTextureFormat() const override { return 0; }
};

class DevicePool : public GrabPassEnvironment
{
public:
    explicit DevicePool(GfxDevice& device) : m_Device(device) {}
    GrabPassRenderTexture* GetTempBuffer(int width, int height, int) override
    {
        // The pool owns the textures, and unique_ptr keeps their addresses fixed when the vector
        // grows, so pointers handed out earlier stay valid.
        textures.push_back(std::make_unique<DeviceRenderTexture>(m_Device, width, height));
        return textures.back().get();
    }
    // A released texture stays in the pool, which lets the test examine it after Apply has
    // returned.
    void ReleaseTempBuffer(GrabPassRenderTexture*) override {}
    GrabPassRenderTexture* GetActiveRenderTexture() override { return nullptr; }
    GrabPassCamera* GetCurrentCamera() override { return &camera; }

    std::vector<std::unique_ptr<DeviceRenderTexture>> textures;
    ViewportCamera camera;

private:
    GfxDevice& m_Device;
};

class GrabPassGLES : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // the code below would go on without a usable device.
        ASSERT_FALSE(HasFatalFailure());
        FastPropertyName::InitializeNameTable();
        auto* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kDisplayWidth, kDisplayHeight));
        device->SetBackBufferSize(kDisplayWidth, kDisplayHeight);
        m_Pool = std::make_unique<DevicePool>(*device);
        SetGrabPassEnvironment(m_Pool.get());
    }
    void TearDown() override
    {
        // The order matters: the grab pass resets its textures while the environment is still
        // installed, the environment pointer is cleared before the pool it points to dies, and the
        // pool destroys its surfaces while the device still exists.
        ResetGrabPassTextures();
        SetGrabPassEnvironment(nullptr);
        m_Pool.reset();
        GLESDeviceTest::TearDown();
    }

    // Fills a rectangle of the current target through the scissor.
    void Fill(int x, int y, int width, int height, float r, float g, float b)
    {
        // glClear obeys the scissor, which confines the colour to the rectangle. Left enabled, the
        // scissor would clip later clears and draws as well.
        realGL.glEnable(GL_SCISSOR_TEST);
        realGL.glScissor(x, y, width, height);
        realGL.glClearColor(r, g, b, 1.0f);
        realGL.glClear(GL_COLOR_BUFFER_BIT);
        realGL.glDisable(GL_SCISSOR_TEST);
    }
    void SetTarget(RenderSurfaceHandle color)
    {
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, color.object, nullptr);
        device->SetRenderTargets(setup);
    }

    std::unique_ptr<DevicePool> m_Pool;
};

TEST_F(GrabPassGLES, CameraRectangleOfTheBackBufferLandsInAGrabPassTexture)
{
    device->BeginFrame();
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(1, blue, 1.0f, 0);
    // Red at the rectangle's first pixel, green at its last; a white pixel
    // just outside it.
    Fill(10, 21, 1, 1, 1, 0, 0);
    Fill(110, 70, 1, 1, 0, 1, 0);
    Fill(9, 21, 1, 1, 1, 1, 1);

    ShaderPropertySheet context;
    GrabPass::Apply(FastPropertyName("_Refraction").index, context);
    ASSERT_EQ(1u, m_Pool->textures.size());
    DeviceRenderTexture& grabbed = *m_Pool->textures[0];
    EXPECT_EQ("GrabPass Temp", grabbed.GetName());
    EXPECT_EQ(101, grabbed.GetWidth());
    EXPECT_EQ(50, grabbed.GetHeight());
    const int offset = context.FindTextureOffset(FastPropertyName("_Refraction"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(grabbed.GetTextureID(), context.GetTextureRecordAt(offset)->textureID);

    SetTarget(grabbed.GetSurface());
    // The filler 0xCD is neither 0 nor 255, so bytes the readback leaves untouched cannot pass for
    // an expected colour.
    std::vector<UInt8> pixels(101 * 50 * 4, 0xCD);
    ImageReference image(4, 101, 50, 101 * 4, pixels.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 101, 50, 0, 0));
    // Rows are packed at 101 * 4 = 404 bytes: pixel(100, 49) starts at (49 * 101 + 100) * 4 =
    // 20196 and takes the last four of the 20200 bytes.
    auto pixel = [&](int x, int y)
    { return std::vector<UInt8>(&pixels[(y * 101 + x) * 4], &pixels[(y * 101 + x) * 4] + 4); };
    // Back buffer pixel (10, 21) lands at (0, 0) and (110, 70) at (100, 49). A grab starting one
    // column too far left would show the white pixel here.
    EXPECT_EQ((std::vector<UInt8>{255, 0, 0, 255}), pixel(0, 0));
    EXPECT_EQ((std::vector<UInt8>{0, 255, 0, 255}), pixel(100, 49));
    EXPECT_EQ((std::vector<UInt8>{0, 0, 255, 255}), pixel(1, 0));
    EXPECT_EQ((std::vector<UInt8>{0, 0, 255, 255}), pixel(50, 25));
    device->EndFrame();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}
} // namespace grab_pass_gles_tests
