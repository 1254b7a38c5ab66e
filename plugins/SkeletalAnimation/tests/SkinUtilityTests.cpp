// Skin entry copies keep the source's order and, without overwrite, the
// destination's entries; unshared skins hold attachments of their own; a
// repacked skin draws the same pixels from one generated page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AtlasUtility.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/SkinUtility.h"
#include "plugins/SkeletalAnimation/tests/MeshFillTests.h"
#include "plugins/SkeletalAnimation/tests/SkeletalMaterialTest.h"
#include "tests/support/ManagedRaise.h"

namespace skin_utility_tests
{
using namespace mesh_fill_support;
using DazazEngine::Color;
using DazazEngine::Texture2D;

// Checks copying, cloning, unsharing and repacking of skins. Names turns a skin into strings of
// the form slot:key=attachment in iteration order, so one comparison covers the entries, their
// order and the attachment behind each key. The copy and unshare tests build small skins by hand
// and compare attachment pointers to tell sharing from copying. The repack test paints a page
// whose colours encode their own position, then reads the packed page back and compares texel by
// texel.
std::vector<std::string> Names(Skin* skin)
{
    std::vector<std::string> names;
    for (auto entry : *skin->attachments)
        names.push_back(std::to_string(entry.key.slotIndex) + ":" + entry.key.name->ToUtf8() + "=" +
                        entry.value->name->ToUtf8());
    return names;
}

TEST(SkinUtility, CopiesKeepOrderAndTheDestinationsEntriesWithoutOverwrite)
{
    Skin* source = Keep(ro2ded::New<Skin>(S("source")));
    // The keys are deliberately out of alphabetical order, so a copy that sorted them would show.
    for (const char* name : {"c", "a", "b"})
        source->AddAttachment(0, S(name), Keep(MakeAttachment(name)));
    Skin* destination = Keep(ro2ded::New<Skin>(S("destination")));
    // The key a already exists here with an attachment of another name, which makes it visible
    // which side wins the collision.
    destination->AddAttachment(0, S("a"), Keep(MakeAttachment("mine")));

    // The first flag is overwrite. Walking c, a, b, the copy appends c, skips a because it is
    // taken, and appends b.
    SkinUtility::CopySkinEntries(source, destination, false, false, false);
    EXPECT_EQ((std::vector<std::string>{"0:a=mine", "0:c=c", "0:b=b"}), Names(destination));
    // Overwriting replaces the value under an existing key in place, so a keeps its first position
    // although the source lists c first.
    SkinUtility::CopySkinEntries(source, destination, true, false, false);
    EXPECT_EQ((std::vector<std::string>{"0:a=a", "0:c=c", "0:b=b"}), Names(destination));

    // The clone gets a name of its own but holds the very same attachment objects, as the pointer
    // comparison below shows.
    Skin* clone = SkinUtility::CloneSkin(source);
    EXPECT_EQ(Names(source), Names(clone));
    EXPECT_NE("source", clone->name->ToUtf8());
    EXPECT_EQ(source->GetAttachment(0, S("a")), clone->GetAttachment(0, S("a")));
}

TEST(SkinUtility, UnsharedSkinHoldsAttachmentsOfItsOwn)
{
    DataBuilder builder;
    builder.AddBone("root");
    builder.AddSlot("body", "root", "r");
    Skin* defaults = builder.AddSkin("default");
    builder.data->defaultSkin = defaults;
    RegionAttachment* shared = Region("r", 2, 2);
    defaults->AddAttachment(0, S("r"), shared);
    for (bool unshare : {true, false})
    {
        // A new skeleton for each pass, because UnshareSkin changes the skeleton's skin. The test
        // gives it none of its own, so the region can only come from the default skin.
        Skeleton* skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
        Skin* own = SkinUtility::UnshareSkin(skeleton, true, unshare, nullptr);
        EXPECT_EQ(own, skeleton->skin);
        Attachment* attachment = own->GetAttachment(0, S("r"));
        ASSERT_NE(nullptr, attachment);
        // With unshare the pointer must differ from the shared region; without it, it must be the
        // same one.
        EXPECT_EQ(!unshare, attachment == shared);
    }
}

// Adds nothing to the base; it only gives the repack test its own suite name along with PageShader
// and the m_Made clean-up list.
class SkinRepackTest : public SkeletalMaterialTest
{
};

TEST_F(SkinRepackTest, RepackedRegionsAddressTheSamePixelsOnOnePage)
{
    // An 8x8 page whose pixel (x, y) (texture rows, y up) is (x/8, y/8, 1).
    auto* pageTexture = ro2ded::New<Texture2D>(8, 8, Texture2D::kFormatRGBA32, false);
    // One colour per texel, row by row at index y * 8 + x. Texel (3, 2) is at index 19 and holds
    // red 0.375 and green 0.25.
    auto* pixels = System::ArrayOf<Color>::New(64);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            pixels->At(y * 8 + x) = Color{x / 8.0f, y / 8.0f, 1.0f, 1.0f};
    pageTexture->SetPixels(pixels);
    // SetPixels changes only the copy in main memory; Apply uploads it to the graphics texture.
    pageTexture->Apply();
    m_Made.push_back(pageTexture);
    auto* pageMaterial = ro2ded::New<DazazEngine::Material>(PageShader());
    pageMaterial->MaterialSetMainTexture(pageTexture);
    m_Made.push_back(pageMaterial);
    AtlasPage* page = Keep(AtlasUtility::ToAtlasPage(pageMaterial));

    // Atlas rectangles (y down): "one" at (0, 0), "two" at (4, 2), 2x2 each.
    auto makeRegion = [&](const char* name, int32_t x, int32_t y)
    {
        AtlasRegion* region = Keep(ro2ded::New<AtlasRegion>());
        region->page = page;
        region->name = S(name);
        region->x = x;
        region->y = y;
        // Original and packed sizes are equal, so the region has no trimmed border to account for.
        region->width = region->height = region->originalWidth = region->originalHeight = 2;
        // Edges are fractions of the 8 texel page. For "two" at (4, 2), u runs from 0.5 to 0.75
        // and v from 0.25 to 0.5.
        region->uStart = x / 8.0f;
        region->uEnd = (x + 2) / 8.0f;
        region->vStart = y / 8.0f;
        region->vEnd = (y + 2) / 8.0f;
        return region;
    };
    AtlasRegion* one = makeRegion("one", 0, 0);
    AtlasRegion* two = makeRegion("two", 4, 2);
    Skin* skin = Keep(ro2ded::New<Skin>(S("outfit")));
    // Entries a and c share one region, and the bounding box has none. Four entries therefore lead
    // to only two blocks on the packed page.
    skin->AddAttachment(0, S("a"), AttachmentUtility::ToRegionAttachment(one, S("a"), 1.0f));
    skin->AddAttachment(1, S("b"), AttachmentUtility::ToRegionAttachment(two, S("b"), 1.0f));
    skin->AddAttachment(2, S("c"), AttachmentUtility::ToRegionAttachment(one, S("c"), 1.0f));
    skin->AddAttachment(3, S("box"), Keep(ro2ded::New<BoundingBoxAttachment>(S("box"))));

    DazazEngine::Material* material = nullptr;
    Texture2D* packed = nullptr;
    // material and packed are filled in by the call. The page may grow to 16 texels a side, with
    // no padding between blocks.
    Skin* repacked = AtlasUtility::RepackSkin(skin, S("packed"), PageShader(), material, packed, 16, 0,
                                              Texture2D::kFormatRGBA32, false);
    // Both are listed for clean-up before the first ASSERT, because a failing ASSERT leaves the
    // test at once.
    m_Made.push_back(material);
    m_Made.push_back(packed);
    ASSERT_NE(nullptr, packed);
    EXPECT_EQ(packed, material->MaterialGetMainTexture());
    // The bounding box is carried over too, although it has nothing to pack.
    EXPECT_EQ(4, repacked->attachments->get_Count());
    // The source skin keeps its attachments and regions.
    EXPECT_EQ(one, AttachmentUtility::GetRegion(skin->GetAttachment(0, S("a"))));

    AtlasRegion* packedOne = AttachmentUtility::GetRegion(repacked->GetAttachment(0, S("a")));
    AtlasRegion* packedTwo = AttachmentUtility::GetRegion(repacked->GetAttachment(1, S("b")));
    ASSERT_NE(nullptr, packedOne);
    ASSERT_NE(nullptr, packedTwo);
    // A region used twice is packed once, and both attachments point to the same result.
    EXPECT_EQ(packedOne, AttachmentUtility::GetRegion(repacked->GetAttachment(2, S("c"))));
    EXPECT_NE(packedOne, packedTwo);
    EXPECT_EQ(packedOne->page, packedTwo->page);

    System::ArrayOf<Color>* out = packed->GetPixels();
    // The packing may shrink the page to what it holds.
    const int32_t width = packed->get_width(), height = packed->get_height();
    for (auto [source, target] : {std::pair{one, packedOne}, std::pair{two, packedTwo}})
    {
        SCOPED_TRACE(source->name->ToUtf8());
        // Bottom-left texel of each block, in texture rows (y up).
        const int32_t sx = source->x, sy = 8 - source->y - 2;
        // Adding 0.5 before the cast rounds to the nearest texel, so a product just below a whole
        // number does not lose one.
        const int32_t tx = static_cast<int32_t>(target->uStart * width + 0.5f);
        // vEnd of a packed region is its bottom edge measured upward, so unlike sy it is not
        // subtracted from the height.
        const int32_t ty = static_cast<int32_t>(target->vEnd * height + 0.5f);
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx)
            {
                const Color want = pixels->At((sy + dy) * 8 + sx + dx);
                const Color got = out->At((ty + dy) * width + tx + dx);
                // Red gives the column and green the row. Neighbouring texels differ by 0.125, far
                // more than the single 8-bit step allowed here, so a shift by one texel fails.
                EXPECT_NEAR(want.r, got.r, 1.0f / 255);
                EXPECT_NEAR(want.g, got.g, 1.0f / 255);
            }
    }
}
} // namespace skin_utility_tests
