#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalCapsInit.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"
#include "tests/support/LogCapture.h"

namespace
{
// Shared by all tests here, so a test that lowers it puts 9.3 back once the caps are filled.
const char* gSystemVersion = "9.3";
// Compares part by part as numbers, so "9.3" comes before "10.0" although '9' sorts after '1'.
// Missing parts count as 0, which makes "9" equal to "9.0". Both strings may hold only digits and
// dots, since strtol does not move past anything else.
int CompareDotted(const char* a, const char* b)
{
    while (*a || *b)
    {
        // strtol moves each pointer to the end of its number. At the end of a string it returns 0
        // and stays put, so the longer version can run on against zeros.
        long x = std::strtol(a, const_cast<char**>(&a), 10), y = std::strtol(b, const_cast<char**>(&b), 10);
        if (x != y)
            return x < y ? -1 : 1;
        if (*a == '.')
            ++a;
        if (*b == '.')
            ++b;
    }
    return 0;
}
bool VersionAtLeast(const char* version)
{
    return CompareDotted(gSystemVersion, version) >= 0;
}

struct MetalCaps : ::testing::Test
{
    // The classes as device creation looks them up before the caps.
    MetalCaps()
    {
        GetGfxShellServices().isSystemVersionAtLeast = &VersionAtLeast;
        LookUpMetalClasses();
    }
    // Both the shell services and the usage flag are process-wide, and one test turns the flag
    // off, so they are restored for the tests that follow.
    ~MetalCaps() override
    {
        ResetGfxShellServices();
        mtl::SetTextureDescriptorHasUsage(true);
    }
    mtl::Ref<mtl::Device> device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
    GraphicsCaps caps;
};

TEST_F(MetalCaps, TheRecordOfAFullDevice)
{
    device->SetName("Stand-in A9");
    LogCapture log;
    InitMetalCaps(caps, *device);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Initializing Metal device caps: Stand-in A9"));
    EXPECT_STREQ("Stand-in A9", caps.graphicsDeviceName.c_str());
    EXPECT_STREQ("Apple", caps.graphicsDeviceVendor.c_str());
    EXPECT_STREQ("Metal", caps.apiVersionString.c_str());
    EXPECT_EQ(50, caps.graphicsShaderLevel);
    EXPECT_EQ(1, caps.activeTier);
    EXPECT_EQ(134, caps.supportedVertexChannels);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(4096, caps.maxRenderBufferSize);
    EXPECT_EQ(2048, caps.maxTextureArraySlices);
    EXPECT_EQ(8, caps.supportedRenderTargetCount);
    EXPECT_EQ(8, caps.maxRandomWriteTargets);
    EXPECT_EQ(1, caps.usesReversedZBuffer);
    EXPECT_EQ(0, caps.uvStartsAtBottom);
    EXPECT_EQ(1, caps.supportsComputeShaders);
    EXPECT_EQ(1, caps.hasHiddenSurfaceRemoval);
    EXPECT_EQ(0, caps.supportsGPUSkinning);
    EXPECT_EQ(1, caps.supportsSNormVertex);
    EXPECT_EQ(1, caps.supportsNativeShadowMap);
    EXPECT_EQ(1, caps.supportsFloatFiltering);
    EXPECT_EQ(0, caps.supportsMultisampleAutoResolve);
    EXPECT_EQ(2, caps.npotSupport);
    EXPECT_EQ(31, caps.copyTextureSupport);
    // Formats given as plain numbers are printed on failure, as the loop would not otherwise show
    // which one was wrong.
    for (int f : {1, 9, 13, 22, 30, 33, 41, 47, 48, 59, 62, 63})
        EXPECT_EQ(1, caps.supportsTextureFormat[f]) << f;
    for (int f : {10, 12, 24, 27, 23, 34, 60})
        EXPECT_EQ(0, caps.supportsTextureFormat[f]) << f;
    for (int f : {0, 6, 7, 8, 9, 10, 19, 22, 25})
        EXPECT_EQ(1, caps.supportsRenderTextureFormat[f]) << f;
    for (int f : {20, 21})
        EXPECT_EQ(0, caps.supportsRenderTextureFormat[f]) << f;
    // Bit n stands for n samples, so counts 2, 4 and 8 give 4 + 16 + 256 = 276, the value expected
    // in the next mask.
    EXPECT_EQ(1 << 2 | 1 << 4 | 1 << 8, caps.supportedSampleCountMasks0[25]);
    EXPECT_EQ(276, caps.supportedSampleCountMasks2[2]);
    EXPECT_EQ(1, caps.metal.metalFeatureSet3v2);
    EXPECT_EQ(1, caps.metal.metalFeatureSet3v1);
    EXPECT_EQ(1, caps.metal.metalIndirectSupport);
    EXPECT_EQ(0, caps.metal.metalBeforeGeneration3);
    EXPECT_EQ(0, caps.metal.metalDeferredStoreActions);
    EXPECT_EQ(1, caps.metal.metalOffsetOnlyBinding);
    EXPECT_EQ(0, caps.metal.metalSwapStencilFaces);
    EXPECT_EQ(1, caps.metal.metalTextureUsage);
    EXPECT_EQ(1, caps.metal.metalTextureViewRanges);
    EXPECT_EQ(0, caps.metal.metalKeepComputePipelines);
    EXPECT_EQ(0, caps.gles.level);
}

TEST_F(MetalCaps, AnOlderDeviceOnAnOlderSystem)
{
    // With no feature sets, the device must fall back to the lowest limits, such as 4 render
    // targets instead of 8.
    device->SetFeatureSets({});
    device->SetSupportedSampleCounts({1, 4});
    gSystemVersion = "8.2";
    // Acts as a system whose texture descriptors have no usage property; the record must then
    // report metalTextureUsage as 0.
    mtl::SetTextureDescriptorHasUsage(false);
    InitMetalCaps(caps, *device);
    // The record already holds its answers, so the version can be put back before the checks.
    gSystemVersion = "9.3";
    EXPECT_EQ(4, caps.supportedRenderTargetCount);
    for (int f = 48; f <= 59; ++f)
        EXPECT_EQ(0, caps.supportsTextureFormat[f]) << f;
    // The device supports 1 and 4 samples, but only bit 4 is set: a single sample is not entered
    // in the mask.
    EXPECT_EQ(1 << 4, caps.supportedSampleCountMasks1[0]);
    EXPECT_EQ(1, caps.metal.metalBeforeGeneration3);
    EXPECT_EQ(0, caps.metal.metalIndirectSupport);
    EXPECT_EQ(0, caps.metal.metalOffsetOnlyBinding);
    EXPECT_EQ(0, caps.metal.metalSwapStencilFaces);
    EXPECT_EQ(0, caps.metal.metalTextureViewRanges);
    EXPECT_EQ(0, caps.metal.metalTextureUsage);
}

TEST_F(MetalCaps, ADeviceThatDoesNotAnswerSampleCountsGetsTwoFourAndEight)
{
    device->SetAnswersSampleCounts(false);
    // This list would give an empty mask if it were used. As the device does not answer the
    // question, the fixed counts 2, 4 and 8 apply.
    device->SetSupportedSampleCounts({1});
    gSystemVersion = "8.0";
    InitMetalCaps(caps, *device);
    gSystemVersion = "9.3";
    EXPECT_EQ(276, caps.supportedSampleCountMasks0[0]);
    // The stencil face swap is on for 8.0, while the test above expects it off for 8.2.
    EXPECT_EQ(1, caps.metal.metalSwapStencilFaces);
}

struct TextureFormatCase
{
    int format;
    bool srgb;
    // A pixelFormat of 0 means that Metal has no match. convertTo is the format the data must be
    // turned into first, equal to the input when no conversion is needed.
    int pixelFormat, convertTo;
};
class MetalTextureFormats : public ::testing::TestWithParam<TextureFormatCase>
{
};
TEST_P(MetalTextureFormats, MapAndConversion)
{
    const TextureFormatCase& c = GetParam();
    // No row expects -7, so the check also proves that the function sets convertTo every time,
    // even for unknown formats.
    int convertTo = -7;
    EXPECT_EQ(c.pixelFormat, GetMetalPixelFormatForTexture(c.format, c.srgb, convertTo));
    EXPECT_EQ(c.convertTo, convertTo);
}
// Format 3 has no direct match and goes through 4, giving 70 or, for sRGB, 71. Formats 48 and 54
// share one pixel format. The rows with -1 and 1000 lie outside the table and must give 0 and hand
// the input back.
INSTANTIATE_TEST_SUITE_P(Table, MetalTextureFormats,
                         ::testing::Values(TextureFormatCase{3, true, 71, 4}, TextureFormatCase{4, true, 71, 4},
                                           TextureFormatCase{3, false, 70, 4}, TextureFormatCase{2, false, 42, 13},
                                           TextureFormatCase{14, true, 81, 14}, TextureFormatCase{48, false, 204, 48},
                                           TextureFormatCase{54, false, 204, 54}, TextureFormatCase{48, true, 186, 48},
                                           TextureFormatCase{54, true, 186, 54}, TextureFormatCase{63, true, 11, 63},
                                           TextureFormatCase{10, false, 0, 10}, TextureFormatCase{11, true, 0, 11},
                                           TextureFormatCase{12, false, 0, 12}, TextureFormatCase{34, false, 0, 34},
                                           TextureFormatCase{35, false, 0, 35}, TextureFormatCase{36, true, 0, 36},
                                           TextureFormatCase{37, false, 0, 37}, TextureFormatCase{38, false, 0, 38},
                                           TextureFormatCase{39, true, 0, 39}, TextureFormatCase{40, false, 0, 40},
                                           TextureFormatCase{60, false, 0, 60}, TextureFormatCase{61, true, 0, 61},
                                           TextureFormatCase{-1, false, 0, -1},
                                           TextureFormatCase{1000, false, 0, 1000}));

TEST(MetalPixelFormats, RenderTexturesDepthReadbackAndCopies)
{
    // These formats have no Metal render texture format, with or without sRGB.
    for (int f : {1, 3, 21})
    {
        EXPECT_EQ(0, GetMetalPixelFormatForRenderTexture(f, false)) << f;
        EXPECT_EQ(0, GetMetalPixelFormatForRenderTexture(f, true)) << f;
    }
    EXPECT_EQ(80, GetMetalPixelFormatForRenderTexture(0, false));
    // Format 20 follows the sRGB flag, 80 without and 81 with it, whereas 25 below gives 31 even
    // when sRGB is asked for.
    EXPECT_EQ(80, GetMetalPixelFormatForRenderTexture(20, false));
    EXPECT_EQ(81, GetMetalPixelFormatForRenderTexture(20, true));
    EXPECT_EQ(92, GetMetalPixelFormatForRenderTexture(22, false));
    EXPECT_EQ(31, GetMetalPixelFormatForRenderTexture(25, true));
    EXPECT_EQ(0, GetMetalPixelFormatForRenderTexture(26, false));
    EXPECT_EQ(252, GetMetalDepthPixelFormat(1));
    // Depth format 1 has no stencil part, so it gets a depth pixel format but 0 for stencil.
    EXPECT_EQ(0, GetMetalStencilPixelFormat(1));
    EXPECT_EQ(253, GetMetalStencilPixelFormat(2));
    EXPECT_EQ(0, GetMetalDepthPixelFormat(0));
    // Reading back reverses the texture table: 71 returns 4, the format that needs no conversion,
    // and not 3, which also maps to 71.
    EXPECT_EQ(4, PixelFormatToReadbackFormat(71));
    EXPECT_EQ(14, PixelFormatToReadbackFormat(81));
    EXPECT_EQ(17, PixelFormatToReadbackFormat(115));
    EXPECT_EQ(20, PixelFormatToReadbackFormat(125));
    EXPECT_EQ(8, GetMetalFormatCopyGranularity(194));
    EXPECT_EQ(1, GetMetalFormatCopyGranularity(171));
    EXPECT_EQ(16, GetMetalFormatCopyGranularity(160));
    // 218 and 219 are neighbours on either side of a range limit, so a range that is off by one
    // fails here.
    EXPECT_EQ(12, GetMetalFormatCopyGranularity(218));
    EXPECT_EQ(1, GetMetalFormatCopyGranularity(219));
    EXPECT_TRUE(IsPlainColorFormat(125));
    EXPECT_FALSE(IsPlainColorFormat(30));
    EXPECT_FALSE(IsPlainColorFormat(252));
}
} // namespace
