/*
 * Checks the halo list, the colour fade and the geometry built from both, on a local manager with
 * no device. Halos are added and updated by handle, gathered into batches by layer mask, and
 * written out as 21 vertices apiece, in camera space or, for stereo, in world space.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Lighting/HaloFlareManagers.h"

TEST(HaloManagerTest, HandlesFollowTheLastEntryAndNewHalosHaveDefaults)
{
    // After 1 is deleted the last entry is 2, so the next handle is 3. Counting entries instead
    // would give 2 a second time.
    HaloManager manager;
    EXPECT_EQ(1, manager.AddHalo());
    EXPECT_EQ(2, manager.AddHalo());
    manager.DeleteHalo(1);
    manager.DeleteHalo(9); // unknown: nothing
    EXPECT_EQ(3, manager.AddHalo());
    ASSERT_EQ(2u, manager.GetHalos().size());
    EXPECT_EQ(2, manager.GetHalos()[0].handle);
    const HaloManager::Halo* added = manager.Find(3);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(255, added->color[3]);
    EXPECT_EQ(0, added->color[0]);
    EXPECT_EQ(1.0f, added->size);
    EXPECT_EQ(1u, added->layerMask);
}

TEST(HaloManagerTest, ColorFadesOverTheSecondRadiusAndConvertsToLinear)
{
    const UInt8 white[4] = {255, 200, 100, 255};
    struct Case
    {
        // Depth is negative in front of the camera. At 1.5 radii e is 129, so red is 255 * 129 /
        // 256 = 128 and blue 100 * 129 / 256 = 50; at one radius e is 1 and every channel
        // truncates to 0.
        float depth; // in radii
        int e;       // 256: full colour
    } cases[] = {{-1.5f, 129}, {-3.0f, 256}, {-2.0f, 256}, {-1.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        const ColorRGBA32 faded = FadeHaloColor(white, c.depth * 2.0f, 2.0f);
        EXPECT_EQ(UInt8(255 * c.e / 256), faded.r);
        EXPECT_EQ(UInt8(100 * c.e / 256), faded.b);
        EXPECT_EQ(UInt8(255 * c.e / 256), faded.a);
    }
    const ColorRGBA32 grey = HaloColorToLinear(ColorRGBA32(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f)));
    // Only the colour channels are converted: 128 / 255 is about 0.216 in linear, which is 55,
    // while alpha stays 128.
    EXPECT_EQ(55, grey.r);
    EXPECT_EQ(55, grey.b);
    EXPECT_EQ(128, grey.a);
}

TEST(HaloManagerTest, BatchesHoldSixtyFourHalosOfTheCameraLayersAsStrips)
{
    HaloManager manager;
    const UInt8 color[4] = {10, 20, 30, 255};
    for (int i = 0; i < 66; ++i)
    {
        const int handle = manager.AddHalo();
        manager.UpdateHalo(handle, Vector3f(float(i), 0, -10), color, i == 65 ? 4u : 1u, nullptr, 1.0f);
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    std::vector<HaloBatch> batches;
    // The 66th halo is on layer bit 4 and the mask is 1, so 65 are kept: 65 * 21 = 1365 vertices,
    // in batches of 64 and 1.
    EXPECT_EQ(1365, BuildHaloBatches(manager, identity, Vector3f(0, 0, 0), 1u, false, batches));
    ASSERT_EQ(2u, batches.size());
    EXPECT_EQ(64, batches[0].count);
    EXPECT_EQ(1, batches[1].count);

    std::vector<HaloVertex> vertices(HaloBatch::kVerticesPerHalo);
    WriteHaloVertices(batches[1], false, vertices.data());
    const Vector3f c(64.0f, 0.0f, -10.0f + 0.333f);
    // The centre is doubled at both ends of a halo's strip, so consecutive halos join through
    // triangles without area.
    for (int k : {0, 1, 3, 19, 20})
    {
        EXPECT_EQ(c.z, vertices[k].position.z) << k;
        EXPECT_EQ(0.5f, vertices[k].uv[0]) << k;
    }
    EXPECT_EQ(63.0f, vertices[2].position.x); // L
    EXPECT_EQ(0.0f, vertices[2].uv[0]);
    EXPECT_EQ(-1.0f, vertices[4].position.y);  // BL
    EXPECT_EQ(65.0f, vertices[12].position.x); // TR
    EXPECT_EQ(1.0f, vertices[12].uv[1]);
    EXPECT_EQ(0.5f, vertices[14].uv[0]);       // T
    EXPECT_EQ(63.0f, vertices[18].position.x); // L again
    EXPECT_EQ(10, vertices[0].color.r);
    WriteHaloVertices(batches[1], false, nullptr); // no output: nothing

    // Stereo builds the disc in world space facing the camera.
    std::vector<HaloBatch> stereo;
    // Mask 4 picks just the halo left out above, at (65, 0, -10). The camera has the same x and y,
    // so the disc's axis lies along z.
    BuildHaloBatches(manager, identity, Vector3f(65, 0, 0), 4u, true, stereo);
    ASSERT_EQ(1u, stereo.size());
    WriteHaloVertices(stereo[0], false, vertices.data());
    EXPECT_NEAR(-10.0f - 0.333f, vertices[0].position.z, 1e-5f); // pushed away from the camera
    EXPECT_NEAR(64.0f, vertices[2].position.x, 1e-5f);           // L: X = up x Z is +x here
    EXPECT_NEAR(1.0f, vertices[12].position.y, 1e-5f);
}
