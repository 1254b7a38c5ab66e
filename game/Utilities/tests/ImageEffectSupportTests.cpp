// Image-effect support: the device checks over the engine's capability
// answers, effect materials, and the pool of temporary render textures.
#include <gtest/gtest.h>

#include "game/Utilities/ImageEffectSupport.h"
#include "game/Utilities/TemporaryTexturePool.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/SwappedInternalCalls.h"

namespace image_effect_support_tests
{
using DazazEngine::RenderTexture;

// The device the checks ask about.
struct Device
{
    // The cases below fill these fields by position, so their order matters: Device{true, false}
    // lacks only depth, and fields left out keep their true or 50 defaults.
    bool imageEffects = true;
    bool depth = true;
    bool half = true;
    int shaderLevel = 50;
    bool compute = true;
};
// The replacement calls are plain functions with no context argument, so they read the device from
// this global.
Device gDevice;

bool ImageEffects()
{
    return gDevice.imageEffects;
}
// Formats other than the two under test count as supported, so a row can fail only through depth
// or half.
bool Format(int format)
{
    return format == ImageEffectSupport::kDepthFormat  ? gDevice.depth
           : format == ImageEffectSupport::kHalfFormat ? gDevice.half
                                                       : true;
}
int ShaderLevel()
{
    return gDevice.shaderLevel;
}
bool Compute()
{
    return gDevice.compute;
}

// Replaces the engine's capability queries with answers from gDevice, so a test describes a device
// by assigning to it and then runs the real checks.
class ImageEffectSupportTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        // The global outlives a test, so it is put back to a fully capable device before each one.
        gDevice = Device();
        m_Calls.Swap("DazazEngine.SystemInfo::get_supportsImageEffects", &ImageEffects);
        m_Calls.Swap("DazazEngine.SystemInfo::SupportsRenderTextureFormat", &Format);
        m_Calls.Swap("DazazEngine.SystemInfo::get_graphicsShaderLevel", &ShaderLevel);
        m_Calls.Swap("DazazEngine.SystemInfo::get_supportsComputeShaders", &Compute);
    }
    SwappedInternalCalls m_Calls;
};

TEST_F(ImageEffectSupportTest, TheFirstMissingCapabilityFailsTheCheckWithAWarning)
{
    ScriptMaterials engine;
    engine.Start();
    DazazEngine::Shader* shader = engine.ShaderNamed("Effect");
    // If the shader itself were unsupported, the rows expecting success would fail for a reason
    // that has nothing to do with the device.
    ASSERT_TRUE(shader->get_isSupported());
    auto* effect = System::String::New("Bloom");
    struct Case
    {
        Device device;
        bool withShader, depth, hdr, ok;
    };
    // A missing capability matters only when the caller asks for it. Without half support, {depth
    // true, hdr false} passes and {depth false, hdr true} fails; a missing shader or missing image
    // effects fails even when neither is asked for.
    const Case cases[] = {
        {Device(), true, true, true, true},
        {Device(), false, false, false, false},
        {Device{false}, true, false, false, false},
        // No depth textures: only a check that asks for depth fails.
        {Device{true, false}, true, false, true, true},
        {Device{true, false}, true, true, false, false},
        {Device{true, true, false}, true, true, false, true},
        {Device{true, true, false}, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        // The whole device is replaced, so nothing missing in one row carries over to the next.
        gDevice = c.device;
        // A fresh capture for each row makes the count below that row's own: one warning naming
        // the effect on failure, none on success.
        LogCapture capture;
        EXPECT_EQ(c.ok, ImageEffectSupport::CheckSupport(c.withShader ? shader : nullptr, c.depth, c.hdr, effect))
            << c.withShader << c.depth << c.hdr;
        EXPECT_EQ(c.ok ? 0 : 1, capture.CountMessages("Bloom", kLogTypeWarning));
    }

    DazazEngine::Material* material = ImageEffectSupport::CreateMaterial(shader);
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(shader, material->get_shader());
    EXPECT_EQ(52, material->get_hideFlags());
    // Without a shader there is no material, and the caller gets null instead of an exception.
    EXPECT_EQ(nullptr, ImageEffectSupport::CreateMaterial(nullptr));
    DazazEngine::Object::DestroyImmediate(material, false);
    engine.Stop();
}

TEST_F(ImageEffectSupportTest, ComputeNeedsShaderLevelFiftyAndComputeShaders)
{
    struct Case
    {
        int level;
        bool compute, ok;
    };
    // The second and third rows each spoil one condition, which shows that neither level 50 nor
    // compute support is enough alone.
    for (const Case& c : {Case{50, true, true}, Case{45, true, false}, Case{50, false, false}})
    {
        gDevice.shaderLevel = c.level;
        gDevice.compute = c.compute;
        EXPECT_EQ(c.ok, ImageEffectSupport::SupportsCompute()) << c.level << c.compute;
    }
}

TEST_F(ImageEffectSupportTest, ThePoolReleasesOnlyWhatItHandedOut)
{
    auto* pool = ro2ded::New<TemporaryTexturePool>();
    // The checks below tie the arguments to the texture: the first is the width, the third the
    // depth bits and the fifth the filter mode.
    RenderTexture* a = pool->Get(64, 32, 16, 0, 2);
    RenderTexture* b = pool->Get(8, 8, 0, 0, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(64, a->get_width());
    EXPECT_EQ(16, a->get_depth());
    EXPECT_EQ(2, a->get_filterMode());
    EXPECT_EQ(TemporaryTexturePool::kWrapClamp, a->get_wrapMode());
    EXPECT_EQ(TemporaryTexturePool::kTextureName, a->get_name()->ToUtf8());
    // The pool records each texture it gives out, and Release accepts only textures still on that
    // record.
    EXPECT_EQ(2, pool->handedOut->get_Count());

    LogCapture capture;
    // Null is ignored without an error, unlike a texture the pool does not know.
    pool->Release(nullptr);
    pool->Release(a);
    EXPECT_EQ(0, capture.CountMessages("", kLogTypeError));
    // Twice: the second time it is not the pool's any more.
    pool->Release(a);
    // The capture spans the whole test, so the expected error counts add up: 1 here, 2 after the
    // stranger and 3 at the end.
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
    // Taken straight from the engine, so the pool has no record of it. The pool refuses it, which
    // leaves the test to hand it back itself.
    RenderTexture* stranger = RenderTexture::GetTemporary(4, 4);
    pool->Release(stranger);
    EXPECT_EQ(2, capture.CountMessages("", kLogTypeError));
    RenderTexture::ReleaseTemporary(stranger);

    pool->ReleaseAll();
    EXPECT_EQ(0, pool->handedOut->get_Count());
    // ReleaseAll has already dropped b from the record, so releasing it by hand counts as a
    // foreign texture.
    pool->Release(b);
    EXPECT_EQ(3, capture.CountMessages("", kLogTypeError));
}

TEST_F(ImageEffectSupportTest, ASizeTheEngineGivesNoTextureForRaisesAndKeepsNothing)
{
    auto* pool = ro2ded::New<TemporaryTexturePool>();
    // No camera to take a size from: the engine hands out nothing.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { pool->Get(0, 0, 0, 0, 0); }).className);
    // The failed request leaves no null entry behind for ReleaseAll to meet.
    EXPECT_EQ(0, pool->handedOut->get_Count());
    // The pool still serves a valid size after the exception.
    RenderTexture* usable = pool->Get(8, 8, 0, 0, 0);
    EXPECT_NE(nullptr, usable);
    pool->ReleaseAll();
}
} // namespace image_effect_support_tests
