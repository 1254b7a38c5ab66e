#include <limits>
#include <vector>

#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"

using LightProbeProxyVolumeTest = LightingTest;

TEST_F(LightProbeProxyVolumeTest, AutomaticResolutionTakesTheNearestPowerOfTwo)
{
    struct Case
    {
        float size;
        float density;
        UInt32 resolution;
    } cases[] = {
        {10.0f, 0.25f, 4}, {6.0f, 0.25f, 2}, {200.0f, 0.25f, 64}, {0.0f, 0.25f, 1}, {12.0f, 0.25f, 4}, // t = 3.5 -> 3
        {20.0f, 0.25f, 4}, // t = 5: 5 - 4 < 8 - 5
        {24.0f, 0.25f, 8}, // t = 6: a tie goes up
        {10.0f, 5.0f, 8},  // density clamped to 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.resolution, LightProbeProxyVolume::AutomaticResolution(c.size, c.density)) << c.size;

    ScopedObject<LightProbeProxyVolume> volume;
    volume->Reset();
    volume->UpdateResolution(Vector3f(10.0f, 6.0f, 200.0f));
    EXPECT_EQ(4u, volume->GetResolution(0));
    EXPECT_EQ(2u, volume->GetResolution(1));
    EXPECT_EQ(32u, volume->GetResolution(2));
    volume->ClearDirty();
    volume->UpdateResolution(Vector3f(10.0f, 6.0f, 300.0f)); // still 32: nothing to refill
    EXPECT_FALSE(volume->IsDirty());
}

TEST_F(LightProbeProxyVolumeTest, CustomResolutionAndStoredFieldsAreClampedOnCheck)
{
    ScopedObject<LightProbeProxyVolume> volume;
    volume->Reset();
    volume->SetResolutionMode(1);
    volume->SetCustomResolution(0, 0);
    volume->SetCustomResolution(1, 40);
    volume->SetCustomResolution(2, 3);
    volume->UpdateResolution(Vector3f(1, 1, 1));
    EXPECT_EQ(1u, volume->GetResolution(0));
    EXPECT_EQ(32u, volume->GetResolution(1));
    EXPECT_EQ(3u, volume->GetResolution(2));

    for (int stored : {-4, 3, 1000})
    {
        SCOPED_TRACE(stored);
        volume->SetBoundingBoxMode(stored);
        volume->SetProbeDensity(7.0f);
        volume->CheckConsistency();
        EXPECT_EQ(stored < 0 ? 0 : 2, volume->GetBoundingBoxMode());
        EXPECT_EQ(1u, volume->GetCustomResolution(0));
        EXPECT_EQ(32u, volume->GetCustomResolution(1));
        EXPECT_EQ(1.0f, volume->GetProbeDensity());
    }
}

TEST_F(LightProbeProxyVolumeTest, SettersMarkDirtyOnlyOnChangeAndFieldsRoundTrip)
{
    ScopedObject<LightProbeProxyVolume> volume;
    volume->Reset();
    EXPECT_TRUE(volume->IsDirty());
    EXPECT_TRUE(std::isinf(volume->GetSizeCustom().x));
    volume->ClearDirty();
    volume->SetProbeDensity(0.25f);
    EXPECT_FALSE(volume->IsDirty());
    volume->SetProbeDensity(0.5f);
    EXPECT_TRUE(volume->IsDirty());

    volume->SetBoundingBoxMode(2);
    volume->SetCustomResolution(2, 9);
    const std::vector<UInt8> bytes = settings_test::WriteObject(*volume);
    ScopedObject<LightProbeProxyVolume> read;
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, bytes));
    EXPECT_EQ(2, read->GetBoundingBoxMode());
    EXPECT_EQ(9u, read->GetCustomResolution(2));
    EXPECT_EQ(0.5f, read->GetProbeDensity());
    EXPECT_EQ(bytes, settings_test::WriteObject(*read));
}
