// Render textures prepared for the game's cameras and freed with their
// device memory.
#include <gtest/gtest.h>

#include "game/Utilities/RenderTextureSetup.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Texture.h"

namespace render_texture_setup_tests
{
using DazazEngine::RenderTexture;

class RenderTextureSetupTest : public UtilityWorldTest
{
};

TEST_F(RenderTextureSetupTest, SetupGivesTheFormatDepthAndFilterAndTurnsTheExtrasOff)
{
    auto* texture = ro2ded::New<RenderTexture>(20, 12, 0);
    texture->set_useMipMap(true);
    texture->set_autoGenerateMips(true);
    texture->set_antiAliasing(4);
    texture->set_anisoLevel(8);
    RenderTextureSetup::SetupRenderTexture(texture, 5, 16, 2);
    EXPECT_EQ(5, texture->get_format()); // not a Windows platform: kept
    EXPECT_EQ(16, texture->get_depth());
    EXPECT_EQ(2, texture->get_filterMode());
    EXPECT_FALSE(texture->get_autoGenerateMips());
    EXPECT_EQ(1, texture->get_antiAliasing());
    EXPECT_EQ(0, texture->get_anisoLevel());

    // Missing textures are left alone.
    RenderTextureSetup::SetupRenderTexture(nullptr, 0, 16, 2);
    RenderTextureSetup::ReleaseRenderTexture(nullptr);

    RenderTextureSetup::ReleaseRenderTexture(texture);
    EXPECT_FALSE(texture->IsCreated());
    m_World.Frame();
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(texture));
}
// A script sets and reads the depth of a volume texture before creating it.
TEST_F(RenderTextureSetupTest, ScriptsSetAndReadTheVolumeDepth)
{
    auto* texture = ro2ded::New<RenderTexture>(8, 8, 0);
    EXPECT_EQ(1, texture->get_volumeDepth());
    texture->set_volumeDepth(6);
    EXPECT_EQ(6, texture->get_volumeDepth());
    RenderTextureSetup::ReleaseRenderTexture(texture);
    m_World.Frame();
}
} // namespace render_texture_setup_tests
