// Conversions between atlas regions and engine textures and sprites: the
// rectangle conventions (atlas y down, texture y up, UVs over the size) and
// the pixel copies.
#include <gtest/gtest.h>

#include "managed/engine/Sprite.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AtlasUtility.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/tests/SkeletalMaterialTest.h"
#include "tests/support/ManagedRaise.h"

namespace atlas_utility_tests
{
using namespace skeletal_test_support;
using DazazEngine::Color;
using DazazEngine::Rect;
using DazazEngine::Texture2D;
typedef AtlasUtility U;

// Compares field by field with float tolerance, so a failure names the edge or extent that
// differs.
void ExpectRect(Rect expected, Rect actual)
{
    EXPECT_FLOAT_EQ(expected.m_XMin, actual.m_XMin);
    EXPECT_FLOAT_EQ(expected.m_YMin, actual.m_YMin);
    EXPECT_FLOAT_EQ(expected.m_Width, actual.m_Width);
    EXPECT_FLOAT_EQ(expected.m_Height, actual.m_Height);
}

TEST(AtlasUtility, RectangleConventions)
{
    // The flipped y is 256 - 20 - 40 = 196: the height is subtracted too, because the rectangle's
    // origin moves from one horizontal edge to the other. x and the extents are unchanged.
    ExpectRect({10, 196, 30, 40}, U::FlipRectY({10, 20, 30, 40}, 256));
    // Each value is divided by the texture size on its axis: 64 / 256 = 0.25 and 128 / 128 = 1.
    ExpectRect({0.25f, 0, 0.25f, 1}, U::TextureRectToUVRect({64, 0, 64, 128}, 256, 128));
    // Clamped to the texture, and zero for a zero size.
    ExpectRect({1, 0, 1, 0}, U::TextureRectToUVRect({300, -5, 512, 10}, 256, 0));
    // The inverse of the conversion above: 0.25 * 256 = 64 and 1 * 128 = 128.
    ExpectRect({64, 0, 64, 128}, U::UVRectToTextureRect({0.25f, 0, 0.25f, 1}, 256, 128));
    // (5 - 2) / (4 - 2) = 1.5: the result is not clamped to the range 0 to 1.
    EXPECT_FLOAT_EQ(1.5f, U::InverseLerp(2, 4, 5));

    auto* region = ro2ded::New<AtlasRegion>();
    region->x = 1;
    region->y = 2;
    region->width = 30;
    region->height = 40;
    region->rotate = true;
    // Passing true gives the area the region covers on the page, so a rotated 30 x 40 region
    // covers 40 x 30. Passing false keeps the region's own extents.
    ExpectRect({1, 2, 40, 30}, U::GetAtlasRect(region, true));
    ExpectRect({1, 2, 30, 40}, U::GetAtlasRect(region, false));
    // The flip subtracts the covered height, 30, and not the region's height of 40, giving y = 68.
    ExpectRect({1, 100 - 2 - 30, 40, 30}, U::GetTextureRect(region, 100));
}

// What repacking reads: the region behind a region or mesh attachment, none
// for other kinds or for a render object that is not a region.
TEST(AtlasUtility, TheRegionBehindAnAttachment)
{
    auto* region = ro2ded::New<AtlasRegion>();
    auto* quad = ro2ded::New<RegionAttachment>(S("quad"));
    quad->renderObject = region;
    auto* mesh = ro2ded::New<MeshAttachment>(S("mesh"));
    mesh->renderObject = region;
    auto* elsewhere = ro2ded::New<RegionAttachment>(S("elsewhere"));
    // An atlas page is a valid object but not a region, so this case needs a type check and not
    // just a null check.
    elsewhere->renderObject = ro2ded::New<AtlasPage>();
    struct Case
    {
        const char* what;
        Attachment* attachment;
        AtlasRegion* region;
    };
    // The last case passes no attachment at all; the answer is null and not a raise.
    const Case cases[] = {{"region", quad, region},
                          {"mesh", mesh, region},
                          {"not a region", elsewhere, nullptr},
                          {"bounding box", ro2ded::New<BoundingBoxAttachment>(S("box")), nullptr},
                          {"none", nullptr, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(c.region, U::GetRegion(c.attachment)) << c.what;
    // Managed callers find it on the class by name.
    EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<AtlasUtility>(), "GetRegion", 1));
}

TEST(AtlasUtility, UVRectBecomesARegionOfThePage)
{
    auto* page = ro2ded::New<AtlasPage>();
    // The page size must be set before the conversion, which scales the UV rectangle by it: x =
    // 64, y = 64, 64 wide and 32 high, with y counted upwards.
    page->width = 256;
    page->height = 128;
    AtlasRegion* region = U::UVRectToAtlasRegion({0.25f, 0.5f, 0.25f, 0.25f}, S("r"), page, 1.0f, 2.0f, true);
    EXPECT_EQ(page, region->page);
    EXPECT_EQ(64, region->x);
    // Atlas y counts down from the top of the page, so the result is 32.
    EXPECT_EQ(128 - 64 - 32, region->y);
    // Rotated: the footprint's height is the region's width.
    EXPECT_EQ(32, region->width);
    EXPECT_EQ(64, region->height);
    // The original size equals the packed size, so the region counts as untrimmed.
    EXPECT_EQ(32, region->originalWidth);
    EXPECT_FLOAT_EQ(0.25f, region->uStart);
    EXPECT_FLOAT_EQ(0.5f, region->uEnd);
    // v counts upwards and starts at the region's top edge: 0.5 + 0.25 = 0.75, ending at the
    // bottom edge, 0.5.
    EXPECT_FLOAT_EQ(0.75f, region->vStart);
    EXPECT_FLOAT_EQ(0.5f, region->vEnd);
    EXPECT_EQ(-1, region->index);
    EXPECT_EQ(2.0f, region->offsetY);
}

class AtlasUtilityTest : public SkeletalMaterialTest
{
protected:
    // A 4x4 texture whose pixel (x, y) has r = x/4, g = y/4, alpha 0.5.
    Texture2D* Gradient()
    {
        auto* texture = ro2ded::New<Texture2D>(4, 4, Texture2D::kFormatRGBA32, false);
        auto* pixels = System::ArrayOf<Color>::New(16);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                pixels->Data()[y * 4 + x] = Color{x / 4.0f, y / 4.0f, 1.0f, 0.5f};
        texture->SetPixels(pixels);
        texture->Apply();
        m_Made.push_back(texture);
        return texture;
    }
};

TEST_F(AtlasUtilityTest, SpriteWithCentredPivotBecomesAWholeTextureRegion)
{
    Texture2D* texture = Gradient();
    DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(texture, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);
    sprite->set_name(S("whole"));
    m_Made.push_back(sprite);
    AtlasRegion* region = U::ToAtlasRegion(sprite, true);
    EXPECT_EQ("whole", region->name->ToUtf8());
    EXPECT_EQ(4, region->width);
    EXPECT_EQ(4, region->originalHeight);
    // A pivot in the middle of an untrimmed sprite gives no offset in either direction.
    EXPECT_FLOAT_EQ(0.0f, region->offsetX);
    EXPECT_FLOAT_EQ(0.0f, region->offsetY);
    EXPECT_EQ(0.0f, region->uStart);
    // The start is the top edge, where v is 1, and the end is the bottom edge, where v is 0.
    EXPECT_EQ(1.0f, region->vStart);
    EXPECT_EQ(1.0f, region->uEnd);
    EXPECT_EQ(0.0f, region->vEnd);
    EXPECT_FALSE(region->rotate);
    // The cast selects the overload that takes a page, as the second argument can also be a bool.
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { U::ToAtlasRegion(sprite, static_cast<AtlasPage*>(nullptr)); }).className);

    // A part of the texture: UVs of its texture rectangle.
    DazazEngine::Sprite* part = DazazEngine::Sprite::Create(texture, Rect{2, 0, 2, 2}, {0.5f, 0.5f}, 4.0f);
    m_Made.push_back(part);
    AtlasRegion* partRegion = U::ToAtlasRegion(part, false);
    // The part covers x 2 to 4 and y 0 to 2 of a 4 x 4 texture, so u runs from 2/4 to 4/4 and v
    // from 2/4 at the top down to 0.
    EXPECT_FLOAT_EQ(0.5f, partRegion->uStart);
    EXPECT_FLOAT_EQ(1.0f, partRegion->uEnd);
    EXPECT_FLOAT_EQ(0.5f, partRegion->vStart);
    EXPECT_FLOAT_EQ(0.0f, partRegion->vEnd);
    EXPECT_EQ(2, partRegion->x);
    // In atlas terms the top edge lies at 4 - 0 - 2 = 2.
    EXPECT_EQ(2, partRegion->y);
}

TEST_F(AtlasUtilityTest, RegionTextureCopiesItsPixelsAndPremultiplies)
{
    Texture2D* texture = Gradient();
    DazazEngine::Material* material = ro2ded::New<DazazEngine::Material>(PageShader());
    // The texture has to be set before ToAtlasPage, which takes the page size from it.
    material->MaterialSetMainTexture(texture);
    m_Made.push_back(material);
    AtlasPage* page = U::ToAtlasPage(material);
    EXPECT_EQ(4, page->height);
    // Atlas (1, 0) size 2x1 is texture row y = 3, columns 1 and 2.
    auto* region = ro2ded::New<AtlasRegion>();
    region->page = page;
    region->name = S("strip");
    region->x = 1;
    region->y = 0;
    region->width = 2;
    region->height = 1;
    // The texture is reached from the region through its page and the page's render object, which
    // must be a material.
    EXPECT_EQ(texture, U::GetMainTexture(region));

    Texture2D* copy = U::ToTexture(region, true, Texture2D::kFormatRGBA32, false);
    m_Made.push_back(copy);
    ASSERT_EQ(2, copy->get_width());
    ASSERT_EQ(1, copy->get_height());
    EXPECT_EQ("strip", copy->get_name()->ToUtf8());
    System::ArrayOf<Color>* pixels = copy->GetPixels();
    // The copy starts at column 1, so red is 1/4 and then 2/4, and green is 3/4 from row 3. Eight
    // bits a channel cannot hold these values exactly, hence the tolerance of one step.
    EXPECT_NEAR(0.25f, pixels->Data()[0].r, 1.0f / 255);
    EXPECT_NEAR(0.5f, pixels->Data()[1].r, 1.0f / 255);
    EXPECT_NEAR(0.75f, pixels->Data()[0].g, 1.0f / 255);

    // Works on the texture in place, so the pixels are fetched again afterwards. The colours are
    // multiplied by alpha, 0.25 * 0.5 = 0.125 for red and 1 * 0.5 for blue, while alpha itself
    // stays 0.5.
    U::PremultiplyAlpha(copy, true);
    pixels = copy->GetPixels();
    EXPECT_NEAR(0.125f, pixels->Data()[0].r, 1.0f / 255);
    EXPECT_NEAR(0.5f, pixels->Data()[0].b, 1.0f / 255);
    EXPECT_NEAR(0.5f, pixels->Data()[0].a, 1.0f / 255);

    // A page whose render object is not a material has no texture to give.
    region->page->renderObject = S("not a material");
    // The call raises instead of returning null. This check comes last because it replaces the
    // material on the page that the steps above depend on.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { U::GetMainTexture(region); }).className);
}
} // namespace atlas_utility_tests
