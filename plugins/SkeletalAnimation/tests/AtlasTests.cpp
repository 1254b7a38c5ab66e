// Atlas text into pages and regions, and attachments made from its regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace atlas_tests
{
using namespace skeletal_test_support;

// Records the pages it is asked to load; gives sizeless pages a size.
struct RecordingTextureLoader : AtlasTextureLoader
{
    // Static, so the tests can read the record without holding the loader. The list is shared by
    // all loader instances: ReadAtlas empties it before each read, and after an atlas is built it
    // holds that atlas's page paths in load order.
    static inline std::vector<std::string> loaded;
    // ReadAtlas does not empty this list, so a test that checks unloading has to clear it before
    // calling Dispose.
    static inline std::vector<System::Object*> unloaded;
    int32_t sizeForSizeless = 0;

    void LoadImpl(AtlasPage* page, System::String* path)
    {
        loaded.push_back(path->ToUtf8());
        // The render object is a string object made for this page. UnloadImpl records its address,
        // so the tests can tell by identity which page was unloaded.
        page->renderObject = S(("texture:" + path->ToUtf8()).c_str());
        // A width of 0 means the page text gave no size. Width and height are then both set to the
        // same value, so such a page is square; with the default of 0 it stays 0 x 0.
        if (page->width == 0)
            page->width = page->height = sizeForSizeless;
    }
    void UnloadImpl(System::Object* renderObject) { unloaded.push_back(renderObject); }

    static void DefineClass(ro2ded::ClassBuilder<RecordingTextureLoader>& c)
    {
        c.Name("SkeletalTests.dll", "", "RecordingTextureLoader")
            .Implements<AtlasTextureLoader>()
            .Override(LoadSlot, &RecordingTextureLoader::LoadImpl)
            .Override(UnloadSlot, &RecordingTextureLoader::UnloadImpl);
    }
};

// Builds an atlas through the recording loader. The loader's size must be set before the Atlas is
// constructed, because the constructor already loads the pages. If the text is damaged, the raise
// comes out of this call and no atlas is returned.
Atlas* ReadAtlas(const std::string& text, int32_t sizeForSizeless = 0, const char* directory = "img")
{
    RecordingTextureLoader::loaded.clear();
    auto* loader = Keep(ro2ded::New<RecordingTextureLoader>());
    loader->sizeForSizeless = sizeForSizeless;
    return Keep(ro2ded::New<Atlas>(S(text.c_str()), S(directory), loader));
}

// The text mixes the cases the reader must accept: leading blank lines, LF on the first page and
// CRLF on the second, a page without a size line, regions with splits alone, with splits and pads,
// and with neither, a name used on both pages, and a last line without a line break.
const char* const kTwoPages = "\n\n"
                              "hero.png\n"
                              "size: 100,100\n"
                              "format: RGBA8888\n"
                              "filter: Linear,MipMap\n"
                              "repeat: xy\n"
                              " head \n"
                              "  rotate: true\n"
                              "  xy: 0, 0\n"
                              "  size: 10, 20\n"
                              "  split: 1, 2, 3, 4\n"
                              "  orig: 12, 22\n"
                              "  offset: 1, 2\n"
                              "  index: -1\n"
                              "arm\n"
                              "  rotate: FALSE\n"
                              "  xy: 50, 25\n"
                              "  size: -50, 25\n"
                              "  split: 1, 2, 3, 4\n"
                              "  pad: 5, 6, 7, 8\n"
                              "  orig: 50, 25\n"
                              "  offset: 0, 0\n"
                              "  index: 3\n"
                              "\r\n\r\n"
                              "second.png\r\n"
                              "format: Alpha\r\n"
                              "filter: Nearest,Nearest\r\n"
                              "repeat: none\r\n"
                              "arm\r\n"
                              "  rotate: false\r\n"
                              "  xy: 0, 0\r\n"
                              "  size: 8, 8\r\n"
                              "  orig: 8, 9\r\n"
                              "  offset: 0, 0\r\n"
                              "  index: 0";

TEST(Atlas, ReadsPagesAndRegionsWithOptionalLines)
{
    // The 64 is for second.png, which has no size line; hero.png keeps the 100 x 100 from its
    // text.
    Atlas* atlas = ReadAtlas(kTwoPages, 64);
    ASSERT_EQ(2, atlas->pages->get_Count());
    EXPECT_EQ((std::vector<std::string>{"img/hero.png", "img/second.png"}), RecordingTextureLoader::loaded);
    AtlasPage* hero = atlas->pages->get_Item(0);
    EXPECT_EQ(100, hero->width);
    EXPECT_EQ(AtlasPageFormat::RGBA8888, hero->format);
    // The filter line gives the minifying filter first and the magnifying one second; the two
    // values differ here so that a swap would show.
    EXPECT_EQ(AtlasTextureFilter::Linear, hero->minFilter);
    EXPECT_EQ(AtlasTextureFilter::MipMap, hero->magFilter);
    EXPECT_EQ(AtlasTextureWrap::Repeat, hero->uWrap);
    EXPECT_EQ(AtlasTextureWrap::Repeat, hero->vWrap);
    // Without a size line the first tuple is the format line.
    AtlasPage* second = atlas->pages->get_Item(1);
    EXPECT_EQ(AtlasPageFormat::Alpha, second->format);
    EXPECT_EQ(64, second->width);
    EXPECT_EQ(AtlasTextureWrap::ClampToEdge, second->uWrap);

    // Both regions called "arm" are kept: a repeated name neither replaces nor merges with the
    // earlier one.
    ASSERT_EQ(3, atlas->regions->get_Count());
    // Names keep their spaces; a rotated 10x20 region swaps its extents.
    AtlasRegion* head = atlas->FindRegion(S(" head "));
    ASSERT_NE(nullptr, head);
    // The lookup compares the whole name, so the name without its spaces finds nothing.
    EXPECT_EQ(nullptr, atlas->FindRegion(S("head")));
    EXPECT_TRUE(head->rotate);
    // With the swap, the end is (0 + 20) / 100 = 0.2 across and (0 + 10) / 100 = 0.1 down.
    EXPECT_FLOAT_EQ(0.2f, head->uEnd);
    EXPECT_FLOAT_EQ(0.1f, head->vEnd);
    // A region with a single line of four numbers has it stored as splits, and pads stays null.
    ASSERT_NE(nullptr, head->splits);
    EXPECT_EQ(nullptr, head->pads);
    EXPECT_EQ(12, head->originalWidth);
    EXPECT_EQ(2.0f, head->offsetY);
    EXPECT_EQ(-1, head->index);

    // With two regions of this name, the first in the text wins, which is the one on hero.png.
    AtlasRegion* arm = atlas->FindRegion(S("arm"));
    EXPECT_EQ(hero, arm->page);
    // The text says -50. The stored width is the magnitude, but the UV end uses the signed value:
    // (50 - 50) / 100 = 0, so the region runs right to left. The height is positive, giving (25 +
    // 25) / 100 = 0.5.
    EXPECT_EQ(50, arm->width);
    EXPECT_FLOAT_EQ(0.0f, arm->uEnd);
    EXPECT_FLOAT_EQ(0.5f, arm->vEnd);
    ASSERT_NE(nullptr, arm->pads);
    EXPECT_EQ(8, arm->pads->Data()[3]);
    EXPECT_EQ(3, arm->index);
    // The third region is the "arm" of second.png, which FindRegion does not reach; it has to be
    // taken by its position.
    EXPECT_EQ(9, atlas->regions->get_Item(2)->originalHeight);

    // Flipping replaces v by 1 - v, so 0.1 becomes 0.9, and a second flip restores it.
    atlas->FlipV();
    EXPECT_FLOAT_EQ(0.9f, head->vEnd);
    atlas->FlipV();
    EXPECT_FLOAT_EQ(0.1f, head->vEnd);

    RecordingTextureLoader::unloaded.clear();
    atlas->Dispose();
    // Pages are unloaded in page order. The expected objects are read after Dispose, so this also
    // relies on Dispose leaving each page's renderObject in place.
    EXPECT_EQ((std::vector<System::Object*>{hero->renderObject, second->renderObject}),
              RecordingTextureLoader::unloaded);
}

TEST(Atlas, RepeatWordsSetTheirWraps)
{
    // As numbers, 1 is ClampToEdge and 2 is Repeat. "x" repeats across and clamps down, "y" the
    // reverse. The words are case-sensitive: "XY" is no repeat word, so both directions stay
    // clamped.
    for (auto [word, u, v] : {std::tuple{"x", 2, 1}, std::tuple{"y", 1, 2}, std::tuple{"xy", 2, 2},
                              std::tuple{"XY", 1, 1}, std::tuple{"none", 1, 1}})
    {
        // The keys "f" and "r" work as well as the full words, since these header lines are told
        // apart by position and not by key.
        Atlas* atlas = ReadAtlas(std::string("p.png\nf: RGB888\nf: Nearest,Nearest\nr: ") + word + "\n", 0, "");
        EXPECT_EQ(u, static_cast<int>(atlas->pages->get_Item(0)->uWrap)) << word;
        EXPECT_EQ(v, static_cast<int>(atlas->pages->get_Item(0)->vWrap)) << word;
    }
    // An empty directory adds no separator before the page name. One entry remains after five
    // reads because each read starts a new list.
    EXPECT_EQ((std::vector<std::string>{"p.png"}), RecordingTextureLoader::loaded);
}

struct BadAtlas
{
    const char* text;
    const char* exceptionClass;
    // Null where just the exception class is checked.
    const char* message;
};

TEST(Atlas, DamagedTextRaisesAndKeepsWhatWasRead)
{
    const std::string page = "p.png\nsize: 10,10\nf: RGB888\nf: Nearest,Nearest\nr: none\n";
    const std::string region = "r\n rotate: false\n xy: 0,0\n size: 1,1\n orig: 1,1\n offset: 0,0\n index: 0\n";
    // The element type is written out because the compiler cannot deduce it from nested braces.
    // The cases follow the order of a page header: a line without a colon, a format name in the
    // wrong case, one filter where two are needed, text that stops before the filter line, sizes
    // that are not numbers or out of range, and last a region flag that is neither true nor false.
    for (const BadAtlas& bad : std::initializer_list<BadAtlas>{
             {"p.png\nformat RGB888\n", "System.Exception", "Invalid line: format RGB888"},
             {"p.png\nf: rgb888\n", "System.ArgumentException", nullptr},
             {"p.png\nf: RGB888\nf: Nearest\n", "System.ArgumentNullException", nullptr},
             {"p.png\nf: RGB888\n", "System.Exception", "The atlas text ends inside a page or region header."},
             {"p.png\nsize: ten,10\n", "System.FormatException", nullptr},
             {"p.png\nsize: 2000000000,512\n", "System.Exception",
              "Page \"p.png\": size 2000000000 x 512 is not a page size (0 to take the texture's, else 1 to 16384 "
              "a side)"},
             {"p.png\nsize: 64,-64\n", "System.Exception",
              "Page \"p.png\": size 64 x -64 is not a page size (0 to take the texture's, else 1 to 16384 a side)"},
             {"p.png\nsize: 10,10\nf: RGB888\nf: Nearest,Nearest\nr: none\nr\n rotate: maybe\n",
              "System.FormatException", nullptr}})
    {
        ManagedRaise raised = ManagedRaiseOf([&] { ReadAtlas(bad.text); });
        EXPECT_EQ(bad.exceptionClass, raised.className) << bad.text;
        if (bad.message != nullptr)
        {
            EXPECT_EQ(bad.message, raised.message);
        }
    }
    // The page and its first region are complete here, so the raise comes from the second region,
    // which stops after its rotate line.
    ManagedRaise raised = ManagedRaiseOf([&] { ReadAtlas(page + region + "s\n rotate: false\n"); });
    EXPECT_EQ("System.Exception", raised.className);
    ExpectManagedRaise<System::ArgumentNullException>(
        [] { ro2ded::New<Atlas>(S("p.png"), S(""), static_cast<AtlasTextureLoader*>(nullptr)); });
}

TEST(Atlas, PlacementsAtTheIntegerLimitsDoNotOverflow)
{
    Atlas* atlas = ReadAtlas("p.png\nsize: 10,10\nf: RGB888\nf: Nearest,Nearest\nr: none\n"
                             "r\n rotate: false\n xy: 2147483647,2147483647\n size: 2147483647,-2147483648\n"
                             " orig: 1,1\n offset: 0,0\n index: 0\n");
    AtlasRegion* region = atlas->regions->get_Item(0);
    // 2147483647 + 2147483647 = 4294967294 does not fit 32 bits, so the sum must be formed in a
    // wider type before dividing by the page size.
    EXPECT_FLOAT_EQ(4294967294.0f / 10.0f, region->uEnd);
    // 2147483647 - 2147483648 = -1, and -1 / 10 = -0.1. Adding the two as floats would round both
    // to the same magnitude and give 0.
    EXPECT_FLOAT_EQ(-0.1f, region->vEnd);
    EXPECT_EQ(2147483647, region->width);
    // The magnitude of INT32_MIN has no 32-bit value, so this height stays negative, unlike other
    // negative sizes.
    EXPECT_EQ(INT32_MIN, region->height);
}

TEST(Atlas, ARegionOfNegativeSizeIsReadWithALineNamingPageAndRegion)
{
    // Must exist before the atlas is read, since the warning is written during the read.
    LogCapture log;
    Atlas* atlas = ReadAtlas("p.png\nsize: 10,10\nf: RGB888\nf: Nearest,Nearest\nr: none\n"
                             "fine\n rotate: false\n xy: 0,0\n size: 2,2\n orig: 2,2\n offset: 0,0\n index: 0\n"
                             "flipped\n rotate: false\n xy: 4,0\n size: -3,2\n orig: 3,2\n offset: 0,0\n index: 0\n");
    ASSERT_EQ(2, atlas->regions->get_Count());
    EXPECT_EQ(3, atlas->regions->get_Item(1)->width);
    // A negative size is a warning and not an error: the region is still added, with width 3, and
    // the message quotes the signed size from the text.
    EXPECT_EQ(1, log.CountMessages("Page \"p.png\", region \"flipped\": size -3 x 2 is negative", kLogTypeWarning));
    EXPECT_EQ(0, log.CountMessages("\"fine\"", kLogTypeWarning));
}

TEST(AtlasAttachmentLoader, CopiesRegionPlacementAndSearchesAtlasesInOrder)
{
    Atlas* first = ReadAtlas(kTwoPages);
    Atlas* other = ReadAtlas("o.png\nsize: 10,10\nf: RGB888\nf: Nearest,Nearest\nr: none\n head \n rotate: false\n"
                             " xy: 0,0\n size: 1,1\n orig: 1,1\n offset: 0,0\n index: 0\n");
    auto* atlases = System::ArrayOf<Atlas*>::New(2);
    // Both atlases have a region " head ", so finding the one from "other" shows that the array
    // order decides. "arm" is missing from "other", so finding it shows that the search goes on to
    // the next atlas.
    atlases->Data()[0] = other;
    atlases->Data()[1] = first;
    auto* loader = Keep(ro2ded::New<AtlasAttachmentLoader>(atlases));
    Skin* skin = Keep(ro2ded::New<Skin>(S("default")));

    EXPECT_EQ(other->regions->get_Item(0), loader->FindRegion(S(" head ")));
    // The region is looked up by the last argument, the path; the attachment's own name may
    // differ.
    RegionAttachment* region = loader->NewRegionAttachment(skin, S("arm-region"), S("arm"));
    AtlasRegion* arm = first->FindRegion(S("arm"));
    EXPECT_EQ(arm, region->renderObject);
    EXPECT_EQ(50.0f, region->packedWidth);
    EXPECT_EQ(25.0f, region->packedHeight);
    EXPECT_EQ(50.0f, region->untrimmedWidth);
    // The region starts at x 50 on a page 100 wide, so the first u is 0.5.
    EXPECT_FLOAT_EQ(0.5f, region->uvs->Data()[0]);

    MeshAttachment* mesh = loader->NewMeshAttachment(skin, S("mesh"), S("arm"));
    EXPECT_EQ(arm, mesh->renderObject);
    EXPECT_FLOAT_EQ(0.5f, mesh->regionU);
    EXPECT_FLOAT_EQ(0.5f, mesh->regionV2);
    EXPECT_FALSE(mesh->regionRotate);
    // Bounding boxes and paths are made from a name alone and need no atlas region.
    EXPECT_NE(nullptr, loader->NewBoundingBoxAttachment(skin, S("box")));
    EXPECT_NE(nullptr, loader->NewPathAttachment(skin, S("path")));

    // The message gives the path that was searched for first, then the kind and name of the
    // attachment.
    ManagedRaise missing = ManagedRaiseOf([&] { loader->NewRegionAttachment(skin, S("leg"), S("legs/leg")); });
    EXPECT_EQ("Region not found in atlas: legs/leg (region attachment: leg)", missing.message);
    missing = ManagedRaiseOf([&] { loader->NewMeshAttachment(skin, S("leg"), S("legs/leg")); });
    EXPECT_EQ("Region not found in atlas: legs/leg (mesh attachment: leg)", missing.message);
    ExpectManagedRaise<System::ArgumentNullException>(
        [] { ro2ded::New<AtlasAttachmentLoader>(static_cast<System::ArrayOf<Atlas*>*>(nullptr)); });
}
} // namespace atlas_tests
