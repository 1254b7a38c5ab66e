/*
 * Checks how the arrays of an instancing buffer become a per-instance layout, and how LOD fade
 * values are rounded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GpuInstancing.h"
#include "Runtime/GfxDevice/tests/InstancingTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace gpu_instancing_tests
{
class GpuInstancingTest : public ::testing::Test
{
protected:
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
};

TEST_F(GpuInstancingTest, LayoutTakesTheSmallestArrayAndFlagsTheBuiltinArrays)
{
    GpuProgramParameters vs = InstancingParams({500, 256});
    const GpuProgramParameters* programs[6] = {nullptr, &vs, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(programs);
    // The smallest of the requested 500 and 256 and the two built-in arrays of 500 wins.
    EXPECT_EQ(256, layout.maxInstances);
    EXPECT_TRUE(layout.usesObjectToWorld);
    EXPECT_TRUE(layout.usesLODFade);
    EXPECT_FALSE(layout.usesWorldToObject);
    EXPECT_EQ(4, layout.perInstanceCount);
    // Two vectors, one 4x4 matrix and one float make 100 bytes.
    EXPECT_EQ(16 + 16 + 64 + 4, layout.bytesPerInstance);
}

TEST_F(GpuInstancingTest, LODFadeIsQuantisedToSixteenSteps)
{
    // 0.7 * 16 is 11.2, cut to 11/16 = 0.6875, and 1.0 stops at 15/16. A negative fade comes back
    // as its magnitude, without rounding.
    const float cases[][2] = {{0.7f, 0.6875f}, {-0.3f, 0.3f}, {1.0f, 0.9375f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c[1], QuantizeLODFade(c[0])) << c[0];
}
} // namespace gpu_instancing_tests
