/*
 * Checks how tree imposters are laid out in one atlas texture, when that texture is rendered again
 * and who owns the hidden camera that renders it. The layout tests need no scene; the others turn
 * the scene's camera and pass it to UpdateImposters, whose return value and render count tell
 * whether a render took place. The pitch terms are read after an update, since they depend on the
 * camera passed there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Terrain/ImposterAtlas.h"
#include "Runtime/Terrain/tests/TerrainSceneSupport.h"
#include "Runtime/math/Quaternionf.h"

namespace imposter_atlas_tests
{
TEST(ImposterAtlasLayout, WidthIsTheNearerPowerOfTwoOfTheSlices)
{
    struct Case
    {
        std::vector<float> aspects;
        int width;
    };
    // A slice takes 256 * aspect + 1 columns, with the aspect capped at 1. Ten full slices take
    // 2570, which is 522 above 2048 but 1526 below 4096, so the smaller width wins.
    const Case cases[] = {
        {{0.5f}, 128},              // sum 129: 129 - 128 < 256 - 129
        {{2.0f, 3.0f, 1.5f}, 1024}, // aspects above 1 count as 1: 771, 259 is not below 253
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.width, ImposterAtlas::ComputeLayout(c.aspects.data(), c.aspects.size(), nullptr))
            << c.aspects.size();
    dynamic_array<Rectf> slices(kMemTempAlloc);
    const float half = 0.5f;
    ImposterAtlas::ComputeLayout(&half, 1, &slices);
    ASSERT_EQ(1u, slices.size());
    // The slice is inset by one texel of the 128 wide atlas on either side: it starts at 1 / 128
    // and loses 2 / 128 of its width.
    EXPECT_FLOAT_EQ(1.0f / 128, slices[0].x);
    EXPECT_FLOAT_EQ(128.0f / 129 - 2.0f / 128, slices[0].width);
    EXPECT_FLOAT_EQ(1.0f, slices[0].height);
}

class ImposterAtlasTest : public TerrainSceneTest
{
protected:
    void SetUp() override
    {
        TerrainSceneTest::SetUp();
        // The capabilities are set by hand so that render textures of every format, with and
        // without mip maps, count as supported whatever device the tests run on.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextureMipmaps = 1;
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            caps.supportsRenderTextureFormat[f] = 1;
        data = MakeData(0);
    }
    void Turn(float pitchDegrees, float headingDegrees)
    {
        // The angles are given in degrees, but EulerToQuaternion takes radians.
        camera->GetGameObject().GetTransform()->SetRotation(
            EulerToQuaternion(Vector3f(pitchDegrees, headingDegrees, 0) * (3.14159265f / 180.0f)));
    }
    TerrainData* data = nullptr;
};

TEST_F(ImposterAtlasTest, RendersWhenTheCameraTurnsAndOnceMoreWhenItStaysStill)
{
    ImposterAtlas atlas(data->GetTreeDatabase());
    ASSERT_NE(nullptr, atlas.GetCamera());
    Turn(10, 20);
    EXPECT_TRUE(atlas.UpdateImposters(*camera));
    EXPECT_EQ(1, atlas.GetRenderCount());
    RenderTexture* moving = atlas.GetTexture();
    ASSERT_NE(nullptr, moving);
    ASSERT_TRUE(moving->IsCreated());
    EXPECT_FALSE(moving->GetMipMap());
    // Sixteen updates with a still camera do nothing; the seventeenth renders once more, into a
    // second texture that has mip maps. After that a still camera costs no further render.
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(atlas.UpdateImposters(*camera)) << i;
    EXPECT_EQ(1, atlas.GetRenderCount());
    EXPECT_TRUE(atlas.UpdateImposters(*camera));
    EXPECT_EQ(2, atlas.GetRenderCount());
    EXPECT_NE(moving, atlas.GetTexture());
    EXPECT_TRUE(atlas.GetTexture()->GetMipMap());
    EXPECT_FALSE(atlas.UpdateImposters(*camera));
    EXPECT_EQ(2, atlas.GetRenderCount());

    // A turn below a tenth of a degree is still; above it renders into the
    // texture without mip maps again.
    Turn(10.05f, 20);
    EXPECT_FALSE(atlas.UpdateImposters(*camera));
    EXPECT_EQ(2, atlas.GetRenderCount());
    // 10.2 is more than a tenth of a degree from both the rendered 10 and the skipped 10.05.
    Turn(10.2f, 20);
    EXPECT_TRUE(atlas.UpdateImposters(*camera));
    EXPECT_EQ(3, atlas.GetRenderCount());
    EXPECT_EQ(moving, atlas.GetTexture());
}

// The imposter camera stays when the scenes are replaced: a kept terrain
// still draws its trees through it.
TEST_F(ImposterAtlasTest, TheImposterCameraIsKeptAcrossSceneLoads)
{
    // Asked through the pointer first, because the second call makes the manager when there is
    // none. The test destroys it at the end only if it was made here.
    const bool hadScenes = GetRuntimeSceneManagerPtr() != nullptr;
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    {
        ImposterAtlas atlas(data->GetTreeDatabase());
        ASSERT_NE(nullptr, atlas.GetCamera());
        Transform* cameraTransform = atlas.GetCamera()->GetGameObject().GetTransform();
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scenes.GetDontDestroyOnLoadScene().GetRoots(roots);
        EXPECT_NE(roots.end(), std::find(roots.begin(), roots.end(), cameraTransform));
    }
    // The atlas has gone out of scope, and its camera must have gone with it: a root left in this
    // scene would outlive every scene load.
    dynamic_array<Transform*> left(kMemTempAlloc);
    scenes.GetDontDestroyOnLoadScene().GetRoots(left);
    EXPECT_TRUE(left.empty());
    if (!hadScenes)
        DestroyRuntimeSceneManager();
}

// A shut-down or scene unload may destroy the hidden camera before the
// atlas: the atlas then neither draws through it nor destroys it again.
TEST_F(ImposterAtlasTest, ACameraDestroyedElsewhereIsNotUsedAgain)
{
    ImposterAtlas atlas(data->GetTreeDatabase());
    Camera* hidden = atlas.GetCamera();
    ASSERT_NE(nullptr, hidden);
    DestroyGameObjectHierarchy(hidden->GetGameObject());
    EXPECT_EQ(nullptr, atlas.GetCamera());
    // Each turn is large enough to call for a render, so both updates reach the point where the
    // destroyed camera would be used. The atlas's destructor then runs without a camera too.
    Turn(10, 20);
    atlas.UpdateImposters(*camera);
    Turn(30, 20);
    atlas.UpdateImposters(*camera);
    EXPECT_EQ(nullptr, atlas.GetCamera());
}

TEST_F(ImposterAtlasTest, PitchBlendStartsAboveFortyDegrees)
{
    ImposterAtlas atlas(data->GetTreeDatabase());
    struct Case
    {
        float pitch;
        float blend;
        float pitchBlend;
    };
    // The blend is a smoothstep over 40 to 90 degrees of pitch, up or down alike. For -80, t = (80
    // - 40) / 50 = 0.8 and 0.8 * 0.8 * (3 - 2 * 0.8) = 0.896. At 30 degrees the blend is 0 while
    // pitchBlend still reads 0.1.
    const Case cases[] = {{30, 0.0f, 0.1f}, {65, 0.5f, 0.5f}, {-80, 0.896f, 0.896f}};
    for (const Case& c : cases)
    {
        Turn(c.pitch, 0);
        atlas.UpdateImposters(*camera);
        float cosine = 0, pitchBlend = 0;
        EXPECT_NEAR(c.blend, atlas.GetPitchTerms(cosine, pitchBlend), 1e-3f) << c.pitch;
        EXPECT_NEAR(c.pitchBlend, pitchBlend, 1e-3f) << c.pitch;
        EXPECT_NEAR(1 - std::cos(c.pitch * 3.14159265f / 180), cosine, 1e-4f) << c.pitch;
    }
}
} // namespace imposter_atlas_tests
