/*
 * Checks behaviour common to the texture classes: reloads, extraction of pixels, messages for
 * absent data, and the ties between textures and the IDs that stand for them. The fixture's device
 * records uploads and deletions, so the reload tests clear it after their setup and then look at
 * what one call added. Objects that may be destroyed during a test are followed by instance ID and
 * looked up again, not through old pointers. The texture limit, the reload listener, the device
 * hooks and the texture ID map are shared beyond a test, so the tests that set them put them back
 * before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Shaders/DazazPropertySheet.h"
#include "tests/support/LogCapture.h"

namespace texture_base_tests
{
using TextureBaseTest = TextureTest;

// A texture whose unloading destroys its partner first, which no engine
// texture does: it shows where a reload of every texture reaches one that was
// destroyed on the way.
class PartnerDestroyingTexture : public Texture2D
{
    REGISTER_CLASS(PartnerDestroyingTexture, Texture2D);

public:
    PartnerDestroyingTexture(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode) {}
    void UnloadFromGpu(bool force) override
    {
        // Counted before the partner goes. The test expects 1 for two textures, so the destruction
        // of the partner must not come through this override as well.
        ++unloads;
        // The lookup by ID gives null once the partner is gone or when none was set, and the
        // delete is then skipped.
        if (Object* other = GetInstanceIDMap()->FindObject(partner))
            Object::Delete(other);
        Texture2D::UnloadFromGpu(force);
    }
    InstanceID partner = kInstanceIDNone;
    // Static because one of the two instances is destroyed during the test and could not be asked
    // for its count afterwards. The test sets it back to 0 before the reload.
    static int unloads;
};
int PartnerDestroyingTexture::unloads = 0;
IMPLEMENT_REGISTER_CLASS(PartnerDestroyingTexture, 9931, 0);
} // namespace texture_base_tests

using namespace texture_base_tests;

TEST_F(TextureBaseTest, MasterTextureLimitReloadsOnlyOnChange)
{
    Texture2D* readable = CreateObject<Texture2D>();
    ASSERT_TRUE(readable->InitTexture(64, 64, 4, Texture2D::kMipmapMask, 1, -1, 0));
    readable->UploadImage();
    Texture3D* volume = CreateObject<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, 4, false));
    EXPECT_FALSE(volume->HasMipMap());
    EXPECT_TRUE(readable->HasMipMap());
    device.Clear();

    Texture::SetMasterTextureLimit(0, true); // unchanged
    EXPECT_TRUE(device.uploads.empty());
    Texture::SetMasterTextureLimit(1, false); // no reload asked
    EXPECT_TRUE(device.uploads.empty());
    // The call before this one left the limit at 1 without a reload, so 2 is a change again and
    // this time the textures are uploaded.
    Texture::SetMasterTextureLimit(2, true);
    ASSERT_EQ(device.uploads.size(), 2u); // both have data, in no set order
    // The reload order is not fixed, so the 2D texture's entry is found by its dimension and the
    // other index is taken for the volume.
    const bool twoDFirst = device.uploads[0].dim == 2;
    // A limit of 2 skips the two largest levels: 64, 32, then 16 is uploaded.
    EXPECT_EQ(device.uploads[twoDFirst ? 0 : 1].width, 16);
    EXPECT_EQ(device.uploads[twoDFirst ? 1 : 0].dim, 3);
    EXPECT_EQ(device.deleted.size(), 1u); // the 2D texture was uploaded before
    // Restores the limit without a reload, so the uploads counted next come from ReloadAll alone.
    Texture::SetMasterTextureLimit(0, false);

    device.Clear();
    Texture::ReloadAll(true, true, false);
    EXPECT_EQ(device.uploads.size(), 2u);

    // Sprites hear of every reload, also one that only unloads.
    static int reloads = 0;
    // The listener is a lambda without captures, so it can reach the counter only if that is
    // static. The explicit reset matters when the test is run more than once in a process.
    reloads = 0;
    Texture::SetTexturesReloadedListener([] { ++reloads; });
    Texture::ReloadAll(true, false, false);
    Texture::ReloadAll(false, true, false);
    EXPECT_EQ(2, reloads);
    Texture::SetTexturesReloadedListener(nullptr);
    Object::Delete(volume);
    Object::Delete(readable);
}

// The device's reload of its textures resolves each texture as it reaches
// it: a texture destroyed by an earlier one's reload is passed over, not
// reloaded through what is left of it.
TEST_F(TextureBaseTest, ATextureDestroyedDuringTheDevicesReloadIsPassedOver)
{
    RenderTexture::InstallBackBufferActivation();
    auto* first = CreateObject<PartnerDestroyingTexture>();
    auto* second = CreateObject<PartnerDestroyingTexture>();
    for (PartnerDestroyingTexture* texture : {first, second})
        ASSERT_TRUE(texture->InitTexture(8, 8, 4, 0, 1, -1, 0));
    // Taken while both objects exist. After the reload one of the two pointers dangles, and
    // nothing tells which.
    const InstanceID firstID = first->GetInstanceID(), secondID = second->GetInstanceID();
    // The link goes both ways, so the outcome is the same whichever texture the reload reaches
    // first.
    first->partner = secondID;
    second->partner = firstID;
    PartnerDestroyingTexture::unloads = 0;
    device.Clear();
    device.ReloadResources(4);
    // Whichever the walk reached first destroyed the other and was uploaded
    // again; the other was not touched.
    EXPECT_EQ(1, PartnerDestroyingTexture::unloads);
    EXPECT_EQ(1u, device.uploads.size());
    // Comparing the two null checks with "not equal" is true when exactly one of the objects is
    // gone; both alive or both destroyed fails.
    EXPECT_NE(GetInstanceIDMap()->FindObject(firstID) == nullptr, GetInstanceIDMap()->FindObject(secondID) == nullptr);
    SetBackBufferActivation(nullptr);
    SetGfxTextureReloader(nullptr);
}

TEST_F(TextureBaseTest, ExtractImageDecodesCompressedLevels)
{
    // Not initialised yet, so there are no pixels and the first extraction must fail with one
    // error.
    Texture2D* texture = CreateObject<Texture2D>();
    {
        Image out(4, 4, 4);
        LogCapture log;
        EXPECT_FALSE(texture->ExtractImage(out, 0, false, 0));
        EXPECT_EQ(log.CountMessages("Texture is not accessible.", kLogTypeError), 1);
    }
    ASSERT_TRUE(texture->InitTexture(8, 8, 33, 0, 1, -1, 0));
    UInt8* blocks = texture->GetTextureData()->GetData();
    // The four blocks are identical, which gives one flat colour: the result does not depend on
    // block order or on blending between neighbours.
    for (int i = 0; i < 4; ++i)
    {
        const UInt32 modulation = 0, color = (0xFE11u << 16) | 0xFE10u;
        std::memcpy(blocks + i * 8, &modulation, 4);
        std::memcpy(blocks + i * 8 + 4, &color, 4);
    }
    Image out(8, 8, 4);
    ASSERT_TRUE(texture->ExtractImage(out, 0, false, 0));
    // Both halves of the colour word give red 31, green 16 and blue 17 in five bits; the lower
    // half stores blue as 8 in four bits, widened to 17. Repeating the top bits makes eight: 31
    // gives 255, 16 gives 128 + 4 = 132, 17 gives 136 + 4 = 140.
    EXPECT_EQ(out.data[0], 255);
    EXPECT_EQ(out.data[1], 132);
    EXPECT_EQ(out.data[2], 140);
    // Scaled into a smaller image of another format.
    Image small(2, 2, 5);
    ASSERT_TRUE(texture->ExtractImage(small, 2, true, 0));
    EXPECT_EQ(small.data[1], 255); // ARGB: red after alpha
    Object::Delete(texture);
}

TEST_F(TextureBaseTest, StreamedTextureWithoutAPendingUploadSaysSo)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
    // Setting just the path makes the texture count as streamed, while no upload has been queued
    // for it.
    const_cast<StreamingInfo&>(texture->GetStreamData()).path = "archive:/level.resS";
    LogCapture log;
    // True does not mean that pixels reached the device: the same call logs that there are none,
    // and the texture's data is gone after it.
    EXPECT_TRUE(texture->ReuploadData());
    EXPECT_EQ(log.CountMessages("No texture data available. Please mark the texture readable or don't instantiate it.",
                                kLogTypeError),
              1);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    LogCapture log2;
    texture->UploadImage();
    EXPECT_EQ(log2.CountMessages("No texture data available to upload", kLogTypeError), 1);
    Object::Delete(texture);
}

TEST_F(TextureBaseTest, LowerResBlitTextureStandsForASurface)
{
    // The map has to exist before an ID is registered in it and must outlast the blit texture,
    // whose deletion removes the entry.
    CreateTextureIdMap();
    LowerResBlitTexture* blit = CreateObject<LowerResBlitTexture>();
    blit->SetTextureID(TextureID(77));
    blit->SetSize(320, 200);
    EXPECT_EQ(blit->GetDataWidth(), 320);
    EXPECT_EQ(blit->GetGpuHeight(), 200);
    EXPECT_EQ(blit->GetDimension(), 2);
    Image out(4, 4, 4);
    EXPECT_FALSE(blit->ExtractImage(out, 0, false, 0));
    // Registers a native texture under the blit's ID; after the delete the lookup must answer 0,
    // its value for an ID without an entry.
    SetNativeTexture(TextureID(77), 1234);
    Object::Delete(blit);
    EXPECT_EQ(FindNativeTexture(TextureID(77)), 0);
    DestroyTextureIdMap();
}

TEST_F(TextureBaseTest, SavedMaterialTexturesResolveToTheirTextures)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 4, 4, 0, 1, -1, 0));
    const ShaderSheetTexture* binding = ResolveSavedTexture(texture->GetInstanceID());
    ASSERT_NE(nullptr, binding);
    EXPECT_EQ(SInt32(texture->GetTextureID().m_ID), binding->GetTextureID());
    // The texture is 8 x 4 and not square, so an exchange of width and height would show.
    EXPECT_EQ(8, binding->GetDataWidth());
    EXPECT_EQ(4, binding->GetDataHeight());
    // A destroyed texture, or none, binds nothing.
    const InstanceID gone = texture->GetInstanceID();
    Object::Delete(texture);
    EXPECT_EQ(nullptr, ResolveSavedTexture(gone));
    EXPECT_EQ(nullptr, ResolveSavedTexture(0));
}
