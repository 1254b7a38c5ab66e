/*
 * Checks how a light probe proxy volume picks its grid resolution, repairs stored settings, flags
 * its grid for refilling and writes SH into grid texels. Tests on a native volume call Reset
 * first, because the defaults they expect (density 0.25, an infinite custom box) come from there.
 * ClearDirty has to run just before the step whose effect IsDirty then reports. The last test
 * drives a native volume through its managed wrapper, whose setters refuse bad values that
 * CheckConsistency would otherwise repair later.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "managed/engine/LightProbeProxyVolume.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"

using LightProbeProxyVolumeTest = LightingTest;

// The product of size and density is rounded to a whole number before the nearest power of two is
// taken. 10 * 0.25 = 2.5 becomes 3, midway between 2 and 4, and the tie goes up to 4; without the
// rounding 2 would be nearer. A size of 0 still gives one probe.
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
    // UpdateResolution caps an axis at 32 where the static function does not: 200 * 0.25 = 50
    // gives 64 in the table above but 32 here.
    volume->UpdateResolution(Vector3f(10.0f, 6.0f, 200.0f));
    EXPECT_EQ(4u, volume->GetResolution(0));
    EXPECT_EQ(2u, volume->GetResolution(1));
    EXPECT_EQ(32u, volume->GetResolution(2));
    // Clears the flag left by the steps above, so that the second box alone could set it. 300 *
    // 0.25 = 75 again lands on 64 and is capped.
    volume->ClearDirty();
    volume->UpdateResolution(Vector3f(10.0f, 6.0f, 300.0f)); // still 32: nothing to refill
    EXPECT_FALSE(volume->IsDirty());
}

// Mode 1 takes the custom counts, clamped to 1 to 32 when used, and does not round them to powers
// of two: 3 stays 3. The unit box would give 1 per axis in automatic mode, so 32 and 3 must come
// from the custom values.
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
        // The check rewrites the stored fields themselves: the counts set to 0 and 40 above now
        // read back as 1 and 32, density 7 as 1, and modes 3 and 1000 as 2.
        volume->CheckConsistency();
        EXPECT_EQ(stored < 0 ? 0 : 2, volume->GetBoundingBoxMode());
        EXPECT_EQ(1u, volume->GetCustomResolution(0));
        EXPECT_EQ(32u, volume->GetCustomResolution(1));
        EXPECT_EQ(1.0f, volume->GetProbeDensity());
    }
}

// A stored density, box size or origin that is not finite would pass the
// clamps into the grid size and every probe position: it takes Reset's value
// with a line; three infinities stay the unset custom box.
TEST_F(LightProbeProxyVolumeTest, StoredNumbersThatAreNotFiniteTakeResetValuesWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ScopedObject<LightProbeProxyVolume> volume;
    volume->Reset();
    volume->SetProbeDensity(nan);
    // One infinite side among finite ones counts as damage, and the whole vector is replaced: x
    // goes from 4 to infinity too.
    volume->SetSizeCustom(Vector3f(4, inf, 4));
    volume->SetOriginCustom(Vector3f(nan, 0, 0));
    {
        LogCapture log;
        volume->CheckConsistency();
        for (const char* line : {"m_ResolutionProbesPerUnit nan is not finite; 0.25 is used",
                                 "m_BoundingBoxSize (4, inf, 4) is not finite; (inf, inf, inf) is used",
                                 "m_BoundingBoxOrigin (nan, 0, 0) is not finite; (0, 0, 0) is used"})
            EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    }
    EXPECT_EQ(0.25f, volume->GetProbeDensity());
    EXPECT_TRUE(std::isinf(volume->GetSizeCustom().y) && std::isinf(volume->GetSizeCustom().x));
    EXPECT_EQ(0.0f, volume->GetOriginCustom().x);
    // A second check must stay silent, which fails if the infinite box written by the first one
    // were itself reported.
    LogCapture quiet;
    volume->CheckConsistency();
    EXPECT_TRUE(quiet.messages.empty()) << "the unset box is not reported";
}

TEST_F(LightProbeProxyVolumeTest, SettersMarkDirtyOnlyOnChangeAndFieldsRoundTrip)
{
    ScopedObject<LightProbeProxyVolume> volume;
    volume->Reset();
    EXPECT_TRUE(volume->IsDirty());
    EXPECT_TRUE(std::isinf(volume->GetSizeCustom().x));
    volume->ClearDirty();
    // 0.25 is already the density after Reset, so this call must leave the flag alone.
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
    // Comparing the bytes of a second write also covers stored fields that no getter above looks
    // at.
    EXPECT_EQ(bytes, settings_test::WriteObject(*read));
}

// Two probes-worth of red ambient over a single cell: every grid point
// samples the same SH, laid out red, green, blue, occlusion along the row.
TEST_F(LightProbeProxyVolumeTest, GridTexelsHoldTheSampledSHPerChannelAndOcclusion)
{
    // Nine coefficients per colour. The constant term is 1, 2 or 3 by colour, so swapped channels
    // show.
    float ambient[27] = {};
    for (int c = 0; c < 3; ++c)
    {
        ambient[c * 9 + 0] = 1.0f + c;
        ambient[c * 9 + 1] = 0.1f;
        ambient[c * 9 + 2] = 0.2f;
        ambient[c * 9 + 3] = 0.3f;
        ambient[c * 9 + 6] = 0.5f;
    }
    const UInt32 res[3] = {2, 1, 1};
    for (bool rotate : {false, true})
    {
        SCOPED_TRACE(rotate);
        // Four floats per texel and four blocks (three colours and occlusion) of 2 texels make 32
        // floats. The -9 fill exposes a checked float that FillGrid left unwritten.
        std::vector<float> texels(4 * 4 * res[0] * res[1] * res[2], -9.0f);
        LightProbeProxyVolume::FillGrid(nullptr, ambient, res, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 0, nullptr, rotate,
                                        texels.data());
        for (UInt32 x = 0; x < 2; ++x)
        {
            for (int channel = 0; channel < 3; ++channel)
            {
                // Blocks lie side by side along x, each res[0] texels wide: green at x = 1 is
                // texel 1 + 1 * 2 = 3, which starts at float 12.
                const float* t = &texels[4 * (x + channel * res[0])];
                // A texel holds coefficients 3, 1 and 2, then 0 minus 6, so green ends in 2 - 0.5
                // = 1.5.
                const float expected[4] = {0.3f, 0.1f, 0.2f, 1.0f + channel - 0.5f};
                // Rotation puts the last component first: k = 0 takes expected[3], which gives (w,
                // x, y, z).
                for (int k = 0; k < 4; ++k)
                    EXPECT_FLOAT_EQ(expected[rotate ? (k + 3) % 4 : k], t[k]) << x << " " << channel << " " << k;
            }
            const float* occlusion = &texels[4 * (x + 3 * res[0])];
            EXPECT_EQ(1.0f, occlusion[0]);
            EXPECT_EQ(1.0f, occlusion[3]);
        }
    }
}

// The managed class reaches the engine volume's own setters.
class LightProbeProxyVolumeApiTest : public EngineWorldTest
{
};

TEST_F(LightProbeProxyVolumeApiTest, ScriptSettersMarkTheVolumeOnlyWhenAValueChanges)
{
    LightProbeProxyVolume* native = CreateObject<LightProbeProxyVolume>();
    native->Reset();
    Make("volume", nullptr, Vector3f(1, 2, 3))->GetGameObject().AddComponentInternal(native);
    auto* volume = static_cast<DazazEngine::LightProbeProxyVolume*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, volume);

    native->ClearDirty();
    volume->set_gridResolutionY(2);
    EXPECT_FALSE(native->IsDirty()) << "the same resolution again";
    volume->set_gridResolutionY(40);
    EXPECT_TRUE(native->IsDirty());
    EXPECT_EQ(40, volume->get_gridResolutionY()) << "stored as given";
    native->ClearDirty();
    volume->set_sizeCustom(DazazEngine::Vector3{4, 5, 6});
    EXPECT_TRUE(native->IsDirty());
    EXPECT_EQ(5.0f, volume->get_sizeCustom().y);
    native->ClearDirty();
    volume->set_sizeCustom(DazazEngine::Vector3{4, 5, 6});
    EXPECT_FALSE(native->IsDirty());
    volume->set_originCustom(DazazEngine::Vector3{0, 1, 0});
    EXPECT_EQ(1.0f, native->GetOriginCustom().y);
    EXPECT_EQ(1.0f, volume->get_originCustom().y);
    native->ClearDirty();
    // Update changes no setting; it asks for a refill by marking the volume.
    volume->Update();
    EXPECT_TRUE(native->IsDirty());

    volume->set_boundingBoxMode(2);
    volume->set_refreshMode(2);
    volume->set_probePositionMode(1);
    volume->set_resolutionMode(1);
    volume->set_probeDensity(0.5f);
    EXPECT_EQ(2, volume->get_refreshMode());
    EXPECT_EQ(1, native->GetProbePositionMode());
    EXPECT_EQ(0.5f, volume->get_probeDensity());
    // Computes the box from the custom fields. The centre is the object's position plus the
    // origin, (1, 2, 3) + (0, 1, 0) = (1, 3, 3), and the extents are half the size, 5 / 2 = 2.5 on
    // y.
    native->UpdateBoundingBox();
    const DazazEngine::Bounds bounds = volume->get_boundsGlobal();
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(3.0f, bounds.m_Center.y);
    EXPECT_FLOAT_EQ(2.5f, bounds.m_Extents.y);
    EXPECT_FALSE(DazazEngine::LightProbeProxyVolume::get_isFeatureSupported()) << "no device";

    // Modes outside their enumerations, negative grids and numbers that are
    // not finite are refused with a line and change nothing.
    native->ClearDirty();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The text is matched as part of a message, so an entry may give just its start. Each call is
    // wrapped so that the loop can run it under a log capture of its own.
    struct Refused
    {
        std::function<void()> call;
        const char* line;
    } refused[] = {
        {[&] { volume->set_boundingBoxMode(3); }, "LightProbeProxyVolume.boundingBoxMode: 3 is not in [0, 2]"},
        {[&] { volume->set_refreshMode(-1); }, "LightProbeProxyVolume.refreshMode: -1 is not in [0, 2]"},
        {[&] { volume->set_resolutionMode(2); }, "LightProbeProxyVolume.resolutionMode: 2 is not in [0, 1]"},
        {[&] { volume->set_probePositionMode(5); }, "LightProbeProxyVolume.probePositionMode: 5 is not in [0, 1]"},
        {[&] { volume->set_gridResolutionX(-1); }, "LightProbeProxyVolume.gridResolutionX: -1 is not"},
        {[&] { volume->set_probeDensity(nan); }, "LightProbeProxyVolume.probeDensity: nan is not finite"},
        {[&] {
             volume->set_sizeCustom(DazazEngine::Vector3{1, nan, 1});
         },
         "LightProbeProxyVolume.sizeCustom"},
        {[&] {
             volume->set_originCustom(DazazEngine::Vector3{nan, 0, 0});
         },
         "LightProbeProxyVolume.originCustom"},
    };
    for (const Refused& r : refused)
    {
        LogCapture log;
        r.call();
        EXPECT_EQ(1, log.CountMessages(r.line, kLogTypeWarning)) << r.line;
    }
    // The flag was cleared before the loop and the values below were set earlier in the test, so a
    // setter that stored first and refused afterwards would show here.
    EXPECT_FALSE(native->IsDirty());
    EXPECT_EQ(2, native->GetBoundingBoxMode());
    EXPECT_EQ(2, native->GetRefreshMode());
    EXPECT_EQ(2u, native->GetCustomResolution(0));
    EXPECT_EQ(0.5f, native->GetProbeDensity());
    EXPECT_EQ(5.0f, native->GetSizeCustom().y);
    EXPECT_EQ(1.0f, native->GetOriginCustom().y);

    // A wrapper created on its own has no native volume to read from, so the getter raises.
    auto* detached = ro2ded::New<DazazEngine::LightProbeProxyVolume>();
    EXPECT_THROW(detached->get_probeDensity(), ro2ded::ManagedException);
}
