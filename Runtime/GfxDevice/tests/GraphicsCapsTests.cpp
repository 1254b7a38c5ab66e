/*
 * Tests the graphics capability record: the check that turns renderer, context level and version
 * into an error text, the defaults of a new record, and the flags derived after device creation.
 * The check runs from a table of cases in which an empty text means that the requirements are met.
 * The setup test registers its callback before SetupAfterDeviceCreation and removes it afterwards,
 * because the subscriber list is global.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"

namespace graphics_caps_tests
{
struct RequirementCase
{
    int renderer;
    // Goes into glContextLevel, which selects the minimum version: on renderer 11, level 2 asks
    // for 3.0 and level 3 for 3.1.
    int level;
    int major, minor;
    // What the device supports, while linearSpace is what is asked for. Asking without support
    // fails on renderers 11 and 16 but passes on 4.
    bool linearRendering;
    bool linearSpace;
    const char* expected; // "" passes
};

class GraphicsRequirements : public ::testing::TestWithParam<RequirementCase>
{
};

TEST_P(GraphicsRequirements, MessageByRendererLevelAndVersion)
{
    const RequirementCase& c = GetParam();
    GraphicsCaps caps;
    // The messages quote this name, so it must match the texts in the table.
    caps.graphicsDeviceName = "llvmpipe";
    caps.glContextLevel = c.level;
    caps.glMajorVersion = c.major;
    caps.glMinorVersion = c.minor;
    caps.supportsLinearRendering = c.linearRendering;
    EXPECT_EQ(std::string(c.expected), CheckGraphicsRequirements(caps, c.renderer, c.linearSpace).c_str());
}

// A version of 0.0 at level 2 gives a message that quotes no version, while at level 7 it passes.
// The linear rendering message also appears when the version itself is high enough.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphicsRequirements,
    ::testing::Values(
        RequirementCase{11, 2, 3, 0, true, false, ""},
        RequirementCase{11, 2, 2, 0, true, false,
                        "OpenGL ES 3.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 2.0"},
        RequirementCase{11, 2, 0, 0, true, false, "Your GPU (llvmpipe) or driver doesn't support OpenGL ES 3"},
        RequirementCase{11, 3, 3, 0, true, false,
                        "OpenGL ES 3.1 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 3.0"},
        RequirementCase{11, 4, 3, 1, true, false, ""},
        RequirementCase{8, 1, 1, 0, true, false,
                        "OpenGL ES 2.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 1.0"},
        RequirementCase{11, 7, 0, 0, true, false, ""},
        RequirementCase{17, 5, 3, 1, true, false,
                        "OpenGL 3.2 is required. Your GPU (llvmpipe) or OpenGL drivers only supports OpenGL 3.1"},
        RequirementCase{17, 5, 3, 2, true, false, ""}, RequirementCase{16, 0, 0, 0, false, false, ""},
        RequirementCase{16, 0, 0, 0, false, true, "Your GPU (llvmpipe) or driver doesn't support linear rendering"},
        RequirementCase{11, 2, 3, 0, false, true, "Your GPU (llvmpipe) or driver doesn't support linear rendering"},
        RequirementCase{4, 0, 0, 0, false, true, ""}));

TEST(GraphicsCaps, DefaultsOfAFreshRecord)
{
    // No device has filled this record, so these are the values a field keeps when nothing sets
    // it.
    const GraphicsCaps caps;
    EXPECT_EQ(20, caps.graphicsShaderLevel);
    EXPECT_EQ(2, caps.activeTier);
    EXPECT_EQ(4, caps.supportedVertexChannels);
    EXPECT_EQ(16.0f, caps.graphicsMemorySize);
    EXPECT_EQ(256, caps.maxTextureSize);
    EXPECT_EQ(64, caps.maxCubemapSize);
    EXPECT_EQ(128, caps.maxRenderBufferSize);
    EXPECT_EQ(1, caps.supportedRenderTargetCount);
    EXPECT_TRUE(caps.supportsRenderToCubemap);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7] && caps.supportsRenderTextureFormat[9]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[0]);
    EXPECT_FALSE(caps.supportsLinearRendering || caps.supportsComputeShaders || caps.hasPrePassRenderLoop);
}

TEST(GraphicsCaps, PrePassLoopNeedsLevelDepthTexturesAndMemory)
{
    EXPECT_TRUE(GraphicsCaps::ComputeHasPrePassRenderLoop(30, true, 512));
    // The limit is 450, so 449 just fails. A size of 0 passes, so an unknown amount does not turn
    // the loop off.
    EXPECT_FALSE(GraphicsCaps::ComputeHasPrePassRenderLoop(30, true, 449));
    EXPECT_TRUE(GraphicsCaps::ComputeHasPrePassRenderLoop(30, true, 0));
    EXPECT_FALSE(GraphicsCaps::ComputeHasPrePassRenderLoop(20, true, 512));
    EXPECT_FALSE(GraphicsCaps::ComputeHasPrePassRenderLoop(30, false, 512));
}

// The callback is a plain function with no object to count in, so the counter is global and the
// test sets it back to 0 before use.
int gReadyCalls = 0;
void CountReady()
{
    ++gReadyCalls;
}

TEST(GraphicsCaps, SetupAfterDeviceCreationDerivesFlagsAndTellsSubscribers)
{
    GraphicsCaps caps;
    caps.graphicsShaderLevel = 30;
    caps.supportsNativeDepthTexture = 1;
    // Set beforehand to show that the setup overwrites the flag: it must come out false here.
    caps.hasDeferredRenderLoop = 1;
    gReadyCalls = 0;
    GetGlobalCallbacks().graphicsCapsReady.Register(&CountReady);
    caps.SetupAfterDeviceCreation();
    GetGlobalCallbacks().graphicsCapsReady.Unregister(&CountReady);
    EXPECT_EQ(1, gReadyCalls);
    EXPECT_FALSE(caps.hasDeferredRenderLoop);
    const int memory = GetPhysicalMemoryMB();
    // Memory depends on the machine that runs the test, so the expected flag is computed. Shader
    // level and depth texture support are given above, which leaves memory to decide.
    EXPECT_EQ(memory == 0 || memory >= 450, bool(caps.hasPrePassRenderLoop));

    // Long enough to need storage outside the string object, so clearing is tried on such a text
    // too.
    caps.graphicsDeviceName = "a long device name that does not fit inline";
    caps.graphicsDeviceVersion = "OpenGL ES 3.0";
    caps.ClearStrings();
    EXPECT_TRUE(caps.graphicsDeviceName.empty() && caps.graphicsDeviceVersion.empty());
}
} // namespace graphics_caps_tests
