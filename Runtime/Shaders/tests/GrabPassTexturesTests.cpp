/*
 * Checks how screen contents are grabbed into textures and bound to property sheets, using fake
 * textures, a fake camera and a fake environment in place of a device. GrabPass::Apply takes a
 * buffer, grabs into it and binds it in one call, reusing named grabs until they are released.
 * GrabPassCache splits this up: Prepare takes the buffer and binds it in the global sheet, and
 * Apply later does the grab and binds it in the context sheet. The fakes record each buffer, grab
 * and release, and the tests count them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/GrabPassTextures.h"
#include "Runtime/Shaders/ShaderStaticPropertyNames.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace grab_pass_textures_tests
{
using shader_sheet_test::SheetTest;

// Records what is done to it instead of drawing. Its id, size and flip state feed the values that
// a texture record would take from a real texture.
struct FakeRenderTexture : GrabPassRenderTexture
{
    FakeRenderTexture(int id, int w, int h) : id(id), width(w), height(h) {}
    SInt32 GetTextureID() const override { return id; }
    SInt32 GetStoredTextureID() const override { return id; }
    int GetDimension() const override { return kTexDim2D; }
    int GetRenderTargetValue() const override { return 1; }
    float GetTexelSizeX() const override { return 1.0f / width; }
    // Negative once flipped, so the sign of the texel height carries the orientation.
    float GetTexelSizeY() const override { return flipped ? -1.0f / height : 1.0f / height; }
    int GetGpuWidth() const override { return width; }
    int GetGpuHeight() const override { return height; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    int GetUsageMode() const override { return 0; }
    int GetColorSpace() const override { return 0; }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    // Assigns and returns in one step: creation succeeds each time, and from then on
    // HasColorSurface is true.
    bool Create() override { return created = true; }
    bool HasColorSurface() const override { return created; }
    void SetName(const char* text) override { name = text; }
    void SetFlippedTexelHeight() override { flipped = true; }
    void SetFilterMode(int mode) override { filter = mode; }
    void GrabSurfaceRegion(const GrabRect& rect) override { grabs.push_back(rect); }

    int id, width, height;
    bool created = false, flipped = false;
    int filter = 0;
    std::string name;
    std::vector<GrabRect> grabs;
};

struct FakeCamera : GrabPassCamera
{
    // Fractions are chosen so that rounding the edges and rounding the size give different
    // results.
    float viewport[4] = {10.4f, 20.6f, 100.2f, 50.3f};
    void GetScreenViewportRect(float rect[4]) const override { std::copy(viewport, viewport + 4, rect); }
    void GetGrabViewport(float rect[4]) const override { std::copy(viewport, viewport + 4, rect); }
    bool UsesSharedStereoEyeTexture() const override { return false; }
    int GetTargetTextureWidth() const override { return 0; }
    int GetTargetTextureHeight() const override { return 0; }
    // An arbitrary number that a test finds again as the environment's lastFormat, which shows
    // that the camera's format reaches the buffer request.
    int GetTempTextureFormat() const override { return 7; }
};

// Owns every texture it hands out until the test ends. Releasing only notes the pointer, so tests
// can still inspect a texture after it was given back.
struct FakeEnvironment : GrabPassEnvironment
{
    GrabPassRenderTexture* GetTempBuffer(int width, int height, int format) override
    {
        // The id is the count before insertion plus one, so Texture(0) has id 1 and Texture(1) has
        // id 2.
        textures.push_back(std::make_unique<FakeRenderTexture>(int(textures.size()) + 1, width, height));
        lastFormat = format;
        return textures.back().get();
    }
    void ReleaseTempBuffer(GrabPassRenderTexture* texture) override { released.push_back(texture); }
    GrabPassRenderTexture* GetActiveRenderTexture() override { return active; }
    GrabPassCamera* GetCurrentCamera() override { return camera; }

    std::vector<std::unique_ptr<FakeRenderTexture>> textures;
    std::vector<GrabPassRenderTexture*> released;
    GrabPassRenderTexture* active = nullptr;
    GrabPassCamera* camera = nullptr;
    int lastFormat = -1;
};

class GrabPassTexturesTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        m_Environment.camera = &m_Camera;
        SetGrabPassEnvironment(&m_Environment);
    }
    // The grab state is reset while the fake environment is still installed, so buffers can be
    // given back to it. Then the pointer is cleared, because m_Environment dies with the fixture.
    void TearDown() override
    {
        ResetGrabPassTextures();
        SetGrabPassEnvironment(nullptr);
        SheetTest::TearDown();
    }
    FakeRenderTexture& Texture(size_t i) { return *m_Environment.textures[i]; }

    FakeCamera m_Camera;
    FakeEnvironment m_Environment;
};

TEST_F(GrabPassTexturesTest, RectanglesRoundToPixelsAndClipToTheTexture)
{
    // Edges are rounded, not sizes. Left 10.4 gives 10 and right 10.4 + 100.2 = 110.6 gives 111,
    // so the width is 101; bottom 20.6 gives 21 and top 70.9 gives 71, so the height is 50.
    const GrabRect rect = GetGrabPassRect(m_Camera);
    EXPECT_EQ(10, rect.x);
    EXPECT_EQ(21, rect.y);
    EXPECT_EQ(101, rect.width);
    EXPECT_EQ(50, rect.height);
    FakeRenderTexture active(9, 256, 128);
    // With an active render texture the grab covers all of it and the camera's viewport no longer
    // matters.
    m_Environment.active = &active;
    const GrabRect whole = GetGrabPassRect(m_Camera);
    EXPECT_EQ(256, whole.width);
    EXPECT_EQ(0, whole.x);
    // A negative x moves to 0 and the width loses the part outside: 100 - 5 = 95.
    const GrabRect folded = ClipGrabRect(GrabRect{-5, 3, 100, 200}, 128, 64);
    EXPECT_EQ(0, folded.x);
    EXPECT_EQ(95, folded.width);
    EXPECT_EQ(64, folded.height);
}

TEST_F(GrabPassTexturesTest, DefaultGrabsEveryTimeNamedOncePerRenderLoop)
{
    ShaderPropertySheet context;
    // The id -1 stands for the default, unnamed grab, which takes a new buffer on every call.
    GrabPass::Apply(-1, context);
    GrabPass::Apply(-1, context);
    ASSERT_EQ(2u, m_Environment.textures.size());
    EXPECT_EQ(1u, m_Environment.released.size()); // the first default replaced
    EXPECT_EQ("GrabPass Temp", Texture(1).name);
    EXPECT_TRUE(Texture(1).flipped);
    EXPECT_EQ(1, Texture(1).filter);
    EXPECT_EQ(7, m_Environment.lastFormat);
    ASSERT_EQ(1u, Texture(1).grabs.size());
    EXPECT_EQ(101, Texture(1).grabs[0].width);
    const int offset = context.FindTextureOffset(ShaderForm::kGrabTextureName);
    ASSERT_GE(offset, 0);
    // The bound record must be that of the second texture, not the one already given back.
    EXPECT_EQ(2, context.GetTextureRecordAt(offset)->textureID);

    const SInt32 refraction = FastPropertyName("_Refraction").index;
    GrabPass::Apply(refraction, context);
    // A named grab is shared within a render loop, so this second call adds neither a texture nor
    // a grab.
    GrabPass::Apply(refraction, context);
    EXPECT_EQ(3u, m_Environment.textures.size());
    EXPECT_EQ(1u, Texture(2).grabs.size());

    ReleaseGrabPassTextures();
    // One release came from the replaced default; the other two are the current default and
    // "_Refraction".
    EXPECT_EQ(3u, m_Environment.released.size());
    // After the release the name counts as not grabbed, so it takes a fourth texture.
    GrabPass::Apply(refraction, context);
    EXPECT_EQ(4u, m_Environment.textures.size());
    EXPECT_EQ(1u, Texture(3).grabs.size());

    // Without a camera nothing happens.
    m_Environment.camera = nullptr;
    GrabPass::Apply(refraction, context);
    EXPECT_EQ(4u, m_Environment.textures.size());
}

TEST_F(GrabPassTexturesTest, CachePreparesOnceAndGrabsAtApplication)
{
    ShaderPropertySheet global, context;
    GrabPassCache cache(kMemTempAlloc);
    const SInt32 named = FastPropertyName("_Behind").index;
    ASSERT_TRUE(cache.Prepare(named, m_Camera, global));
    ASSERT_TRUE(cache.Prepare(named, m_Camera, global));
    ASSERT_TRUE(cache.Prepare(-1, m_Camera, global));
    // Two calls for one name share a texture and the default takes its own, which makes two for
    // three calls.
    EXPECT_EQ(2u, m_Environment.textures.size());
    EXPECT_GE(global.FindTextureOffset(FastPropertyName("_Behind")), 0);
    EXPECT_GE(global.FindPropertyIndex(FastPropertyName("_Behind_TexelSize"), kShaderPropVector), 0);
    // Preparing happens before the scene behind the grab is drawn, so it must not copy any pixels
    // yet.
    EXPECT_TRUE(Texture(0).grabs.empty());

    cache.Apply(named, context);
    cache.Apply(named, context);
    cache.Apply(-1, context);
    cache.Apply(-1, context);
    // The named grab copies at its first application only, while the default copies at each one,
    // even though its texture stays the same.
    EXPECT_EQ(1u, Texture(0).grabs.size());
    EXPECT_EQ(2u, Texture(1).grabs.size());
    EXPECT_EQ(10, Texture(0).grabs[0].x);
    EXPECT_EQ(21, Texture(0).grabs[0].y);
    EXPECT_GE(context.FindTextureOffset(FastPropertyName("_Behind")), 0);
    // Applying a name that was never prepared must leave the context without that texture.
    cache.Apply(FastPropertyName("_NeverPrepared").index, context);
    EXPECT_EQ(-1, context.FindTextureOffset(FastPropertyName("_NeverPrepared")));
}
// Under memory pressure a grab's record may not be had: the grab is not
// prepared (the allocator reports it) and the next pass prepares it.
TEST_F(GrabPassTexturesTest, AGrabWhoseRecordCannotBeHadIsPreparedByTheNextPass)
{
    RunInChildProcess(
        [this]()
        {
            EnsureMemorySystemStarted();
            ShaderPropertySheet global, context;
            // The cache allocates with the label that is made to fail below, so Prepare cannot get
            // its record.
            GrabPassCache cache(kMemTempJobAlloc);
            const SInt32 named = FastPropertyName("_Behind").index;
            bool prepared;
            {
                ScopedFailingLabel failing(kMemTempJobAlloc);
                prepared = cache.Prepare(named, m_Camera, global);
            }
            // Applied after the failure on purpose: a half-prepared grab would bind a texture
            // here.
            cache.Apply(named, context);
            if (prepared || context.FindTextureOffset(FastPropertyName("_Behind")) >= 0)
            {
                fprintf(stderr, "a grab was prepared without its record\n");
                return false;
            }
            // Allocation works again at this point, so a refusal would mean that the earlier
            // failure had been remembered.
            if (!cache.Prepare(named, m_Camera, global))
            {
                fprintf(stderr, "the next pass did not prepare the grab\n");
                return false;
            }
            cache.Apply(named, context);
            return context.FindTextureOffset(FastPropertyName("_Behind")) >= 0;
        });
}
} // namespace grab_pass_textures_tests
