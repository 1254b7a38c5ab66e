/*
 * Covers the built-in textures from creation to deletion: dither mask bytes, default ids by
 * texture dimension, shader parameter slots and the ends of the attenuation ramp. The fixture
 * tests start from InitializeBuiltinTextures, which reads the graphics caps, so caps must be set
 * before that call. The last test runs without the fixture and therefore starts and stops the
 * device and the object world itself.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"

namespace builtin_textures_tests
{
class BuiltinTexturesTest : public TextureTest
{
protected:
    // The built-in textures go before the base fixture is torn down, so the next test creates its
    // own.
    void TearDown() override
    {
        CleanupBuiltinTextures();
        TextureTest::TearDown();
    }
};

TEST_F(BuiltinTexturesTest, DitherLayersDefaultsAndSlots)
{
    // Must come before the initialisation: the zero id for dimension 3 and the empty slot 16 below
    // depend on it.
    GetGraphicsCaps().supports3DTextures = 0;
    InitializeBuiltinTextures();
    const UInt8* dither = GetDitherMaskBytes();
    int layer8 = 0;
    // Each layer takes 16 bytes, so layer n starts at n * 16. Layer 0 is all 0, layer 15 all 0xFF,
    // and layer 8 has 9 of its 16 bytes set.
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_EQ(0, dither[j]);
        EXPECT_EQ(0xFF, dither[15 * 16 + j]);
        layer8 += dither[8 * 16 + j] == 0xFF;
    }
    EXPECT_EQ(9, layer8);
    // Dimension 1 has no texture of its own and answers with the 2D default.
    EXPECT_EQ(GetBuiltinDefaultTextureIDForDimension(2), GetBuiltinDefaultTextureIDForDimension(1));
    EXPECT_EQ(0, GetBuiltinDefaultTextureIDForDimension(3));
    EXPECT_EQ(GetBuiltinDefaultTextureIDForDimension(2), ShaderForm::GetDefaultTextureIDForDimension(1));

    // A slot pairs a texture id with its dimension. When the texture was not made, both are 0.
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    EXPECT_EQ(SInt32(GetWhiteTexture()->GetTextureID().m_ID), values.textures[0].textureID);
    EXPECT_EQ(2, values.textures[0].dimension);
    EXPECT_EQ(SInt32(GetBlackCubeTextureID().m_ID), values.textures[20].textureID);
    EXPECT_EQ(4, values.textures[20].dimension);
    EXPECT_EQ(0, values.textures[16].textureID); // no 3D dither mask
    EXPECT_EQ(0, values.textures[16].dimension);

    // A second call makes nothing new.
    Texture2D* white = GetWhiteTexture();
    InitializeBuiltinTextures();
    EXPECT_EQ(white, GetWhiteTexture());

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(nullptr, attenuation->GetTextureData());
    const UInt8* a = attenuation->GetTextureData()->GetData();
    // Both branches read the first and last of 1024 texels. With two bytes per texel, low byte
    // first, the last one is at 1023 * 2 = 2046; with one byte it is at 1023.
    if (attenuation->GetTextureFormat() == 9)
    {
        EXPECT_EQ(65535, a[0] | (a[1] << 8));
        EXPECT_EQ(0, a[2046] | (a[2047] << 8));
    }
    else
    {
        EXPECT_EQ(255, a[0]);
        EXPECT_EQ(0, a[1023]);
    }
}

// A world that deletes every object takes the built-in textures with it: the
// getters must not keep answering with the deleted objects, and the next
// start makes new ones.
TEST_F(BuiltinTexturesTest, DeletingABuiltinTextureForgetsThemAll)
{
    InitializeBuiltinTextures();
    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(nullptr, white);
    ASSERT_EQ(white, FindBuiltinTexture("DazazWhite"));
    Object::Delete(GetBlackTexture());
    EXPECT_EQ(nullptr, GetWhiteTexture());
    EXPECT_EQ(nullptr, GetBlackCubeTexture());
    EXPECT_EQ(nullptr, FindBuiltinTexture("DazazWhite"));
    // Id 0 means there is no default, so callers get no id of a deleted object.
    EXPECT_EQ(0, GetBuiltinDefaultTextureIDForDimension(2));

    InitializeBuiltinTextures();
    ASSERT_NE(nullptr, GetBlackTexture());
    EXPECT_EQ(GetBlackTexture(), FindBuiltinTexture("DazazBlack"));
    // Deleting a texture that is not built in changes nothing.
    Texture2D* other = CreateObject<Texture2D>();
    Object::Delete(other);
    EXPECT_NE(nullptr, GetWhiteTexture());
}

TEST(BuiltinTexturesOnMesa, CubeArrayDefaultExistsAfterStart)
{
    ResetGraphicsCaps();
    ResetGfxShellServices();
    ASSERT_NE(nullptr, InitializeGfxDevice(0));
    StartObjectWorld([](TypeRegistry&) {});
    InitializeBuiltinTextures();
    EXPECT_TRUE(GetGraphicsCaps().supportsCubemapArrayTextures);
    EXPECT_NE(nullptr, FindBuiltinTexture("DazazDefaultCubeArray"));
    EXPECT_NE(0, GetBuiltinDefaultTextureIDForDimension(6));
    CleanupBuiltinTextures();
    std::vector<Object*> live;
    // The objects are gathered first, so nothing is deleted while the map is being walked.
    for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        live.push_back(it->value);
    for (Object* object : live)
        Object::DeleteLocked(object);
    // Teardown runs in reverse of the start: objects, then their world, then the device, and the
    // services and caps last.
    StopObjectWorld();
    DestroyGfxDevice();
    ResetGfxShellServices();
    ResetGraphicsCaps();
}
} // namespace builtin_textures_tests
