/*
 * Checks which pixels a procedural texture hands to the device, and when. Waking uploads either
 * the baked pixels or a one-texel placeholder, and a later output of the kit replaces whichever is
 * there. The recording device of the fixture keeps lists of uploads and deletions, which the tests
 * count, so it is cleared before the step under test. Reading back and relinking a copied texture
 * also involve the material, which the tests create and connect by hand.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Substance/tests/SubstanceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace procedural_texture_tests
{
using namespace substance_test;

class ProceduralTextureTest : public SubstanceTest
{
protected:
    // Takes the byte count apart from the dimensions so that a test can make them disagree. The
    // baked fields are filled before waking because waking is what chooses between baked pixels
    // and placeholder. The device is cleared just before, so its lists then hold only what waking
    // did.
    ProceduralTexture* Make(int bakedWidth, int bakedHeight, size_t bakedBytes)
    {
        ProceduralTexture* texture = CreateObject<ProceduralTexture>();
        texture->Reset();
        texture->GetBakedParameters() = TextureParameters{bakedWidth, bakedHeight, 1, kTexFormatRGBA32};
        texture->GetBakedData().resize_initialized(bakedBytes, UInt8(0x44));
        device.Clear();
        texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return texture;
    }
};

TEST_F(ProceduralTextureTest, WithoutBakedDataTheTextureShowsThePlaceholderTexel)
{
    ProceduralTexture* texture = Make(0, 0, 0);
    EXPECT_EQ(ProceduralOutput::kUploadPlaceholder, texture->GetOutput().uploadState);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(kTexFormatARGB32, device.uploads[0].format);
    EXPECT_EQ((std::vector<UInt8>{0xFF, 0x00, 0x00, 0xFF}), device.uploads[0].bytes);
    // Waking also registers the texture, so it can be found again from its texture identifier.
    EXPECT_EQ(texture, TextureIdMap::Find(texture->GetTextureID()));
}

// Baked pixels reach the device only when their length is what the baked
// description says; otherwise the placeholder is shown.
TEST_F(ProceduralTextureTest, BakedDataIsUploadedOnlyWhenItsLengthMatches)
{
    // The matching length is 4 x 4 pixels of 4 bytes, 64. The others are one byte short, one byte
    // long, and the bare pixel count 16.
    struct Case
    {
        size_t bytes;
        int state;
    } cases[] = {{64, ProceduralOutput::kUploadBaked},
                 {63, ProceduralOutput::kUploadPlaceholder},
                 {65, ProceduralOutput::kUploadPlaceholder},
                 {16, ProceduralOutput::kUploadPlaceholder}};
    for (const Case& c : cases)
    {
        // A new capture for each case, so the expected count of one error is not added to by
        // earlier cases.
        LogCapture log;
        ProceduralTexture* texture = Make(4, 4, c.bytes);
        EXPECT_EQ(c.state, texture->GetOutput().uploadState) << c.bytes;
        ASSERT_EQ(1u, device.uploads.size());
        if (c.state == ProceduralOutput::kUploadBaked)
        {
            EXPECT_EQ(64, device.uploads[0].dataSize);
            EXPECT_EQ(4, texture->GetDataWidth());
            // The baked bytes are released once the device has them, so they cannot be uploaded a
            // second time.
            EXPECT_TRUE(texture->GetBakedData().empty());
        }
        else
        {
            EXPECT_EQ(1, device.uploads[0].width);
            EXPECT_EQ(1, log.CountMessages("does not match 4x4 format 4 with 1 mips", kLogTypeError));
        }
    }
}

TEST_F(ProceduralTextureTest, AnOutputOfTheSameSizeReusesTheGpuTexture)
{
    ProceduralTexture* texture = Make(0, 0, 0);
    std::vector<UInt8> pixels(4 * 4 * 4, 7);
    const KitTexture output{pixels.data(), 4, 4, 0, 0, 1, 0};
    device.Clear();
    texture->UploadSubstanceOutput(output);
    // The placeholder's texture goes first: the size differs.
    EXPECT_EQ(1u, device.deleted.size());
    // Same 4 x 4 size, so the pixels are uploaded again into the existing texture: uploads rise to
    // 2 and deletions stay at 1.
    texture->UploadSubstanceOutput(output);
    EXPECT_EQ(1u, device.deleted.size());
    EXPECT_EQ(2u, device.uploads.size());
    EXPECT_EQ(ProceduralOutput::kUploadGenerated, texture->GetOutput().uploadState);
    // 2 x 8 has the same 16 pixels and 64 bytes as 4 x 4, yet the texture is replaced. The
    // dimensions decide on reuse, not the amount of data.
    const KitTexture larger{pixels.data(), 2, 8, 0, 0, 1, 0};
    texture->UploadSubstanceOutput(larger);
    EXPECT_EQ(2u, device.deleted.size());
}

TEST_F(ProceduralTextureTest, AReadableRawOutputReadsBackItsTopLevel)
{
    ProceduralMaterial* material = CreateObject<ProceduralMaterial>();
    material->Reset();
    material->SetName("Rock");
    material->SetReadable(true);
    ProceduralTexture* texture = Make(0, 0, 0);
    // The readable setting belongs to the material, so the texture needs its owner to answer a
    // read.
    texture->SetOwnerMaterial(material->GetInstanceID());
    texture->GetOutput().outputFormat = 1;
    std::vector<UInt8> pixels(256 * 256 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = UInt8(i * 7);
    texture->UploadSubstanceOutput(KitTexture{pixels.data(), 256, 256, 0, 0, 1, 0});
    // One element for each of the 256 x 256 pixels. ReadPixels32 is given no length, so the caller
    // must provide room for the whole top level.
    std::vector<ColorRGBA32> read(65536);
    ASSERT_TRUE(texture->ReadPixels32(read.data()));
    EXPECT_EQ(0, std::memcmp(read.data(), pixels.data(), pixels.size()));

    LogCapture log;
    material->SetReadable(false);
    EXPECT_FALSE(texture->ReadPixels32(read.data()));
    EXPECT_EQ(1, log.CountMessages("The isReadable property of Substance Rock should be set to true", kLogTypeWarning));
    // The material is still not readable here, and the warning about RAW is expected all the same.
    texture->GetOutput().outputFormat = 0;
    EXPECT_FALSE(texture->ReadPixels32(read.data()));
    EXPECT_EQ(1, log.CountMessages("Substance Rock should be set to RAW", kLogTypeWarning));
}

TEST_F(ProceduralTextureTest, ACopyRepointsItsMaterialAtItselfOnItsFirstUpload)
{
    ProceduralMaterial* material = CreateObject<ProceduralMaterial>();
    material->Reset();
    ProceduralTexture* source = Make(0, 0, 0);
    source->SetName("Albedo");
    const FastPropertyName mainTex("_MainTex");
    material->m_SavedProperties.m_TexEnvs[mainTex].m_Texture = PPtr<Object>(source);
    // Looks the property up on each call, so it shows the binding at that moment and can be
    // compared before and after the upload.
    auto bound = [&] { return material->m_SavedProperties.m_TexEnvs[mainTex].m_Texture.GetInstanceID(); };
    // Copying only sets the relink flag. The material keeps showing the source until the copy has
    // pixels of its own.
    ProceduralTexture* copy = ProceduralTexture::CreateCopy(*source, material);
    EXPECT_STREQ("Albedo", copy->GetName());
    EXPECT_NE(0u, copy->GetOutput().textureFlags & ProceduralOutput::kRelinkMaterial);
    EXPECT_EQ(source->GetInstanceID(), bound());
    std::vector<UInt8> pixels(16, 1);
    copy->UploadSubstanceOutput(KitTexture{pixels.data(), 2, 2, 0, 0, 1, 0});
    EXPECT_EQ(copy->GetInstanceID(), bound());
    // The flag is cleared by the upload that acted on it, so the relink is not left pending for
    // later uploads.
    EXPECT_EQ(0u, copy->GetOutput().textureFlags & ProceduralOutput::kRelinkMaterial);
}
} // namespace procedural_texture_tests
