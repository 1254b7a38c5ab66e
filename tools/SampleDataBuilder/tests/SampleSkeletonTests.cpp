// The keeper's skeleton as the builder makes it: read by the runtime's
// readers from both forms, with its regions found in the builder's atlas,
// the two readings agree, and the page the builder draws holds each region
// opaque with a transparent gap around it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "tests/support/ScriptWorld.h"
#include "tools/SampleDataBuilder/builder/SampleSkeleton.h"

namespace sample_skeleton_tests
{
using namespace SkeletalAnimation;

// Pages need no image here: the atlas text gives their size.
struct NoImageLoader : AtlasTextureLoader
{
    // Neither method touches its arguments, so nothing on the page may depend on a loaded texture.
    void LoadImpl(AtlasPage*, System::String*) {}
    void UnloadImpl(System::Object*) {}

    // Registers the class with the runtime. The two methods are not virtual in C++; binding them
    // to the interface's slots is what lets a call through AtlasTextureLoader reach them.
    static void DefineClass(ro2ded::ClassBuilder<NoImageLoader>& c)
    {
        c.Name("SampleDataBuilderTests.dll", "", "NoImageLoader")
            .Implements<AtlasTextureLoader>()
            .Override(LoadSlot, &NoImageLoader::LoadImpl)
            .Override(UnloadSlot, &NoImageLoader::UnloadImpl);
    }
};

// A null string becomes "-", which keeps it apart from an empty one when the two descriptions are
// compared.
std::string Utf8(System::String* text)
{
    return text != nullptr ? ro2ded::ToUtf8(text) : std::string("-");
}

// Copies the first Count elements only, since the backing array can be longer than the list. The
// elements are copied as they are, so pointers still lead to the same objects.
template <typename T> std::vector<T> Items(ItemArrayList<T>* list)
{
    return std::vector<T>(list->Items->Data(), list->Items->Data() + list->Count);
}

// What both forms must agree on, as one text.
std::string Describe(SkeletonData* data)
{
    // The stream prints floats with six significant digits, so 0.92 and 0.9200001 read the same
    // and rounding between the two forms does not count as a difference. Entries are printed in
    // the order they are held, so a changed order does count.
    std::ostringstream out;
    for (BoneData* bone : Items(data->bones))
        out << "bone " << Utf8(bone->name) << " " << (bone->parent ? Utf8(bone->parent->name) : "-") << " " << bone->x
            << " " << bone->y << "\n";
    for (SlotData* slot : Items(data->slots))
        out << "slot " << Utf8(slot->name) << " " << Utf8(slot->boneData->name) << " " << Utf8(slot->attachmentName)
            << "\n";
    for (Skin* skin : Items(data->skins))
        for (auto entry : *skin->attachments)
        {
            // The cast gives null for another kind of attachment, which is then listed by skin,
            // slot and name without a path or size.
            auto* region = ro2ded::As<RegionAttachment>(entry.get_Value());
            out << "skin " << Utf8(skin->name) << " " << entry.get_Key().slotIndex << " " << Utf8(entry.get_Key().name);
            if (region != nullptr)
                out << " " << Utf8(region->path) << " " << region->x << " " << region->y << " " << region->width << " "
                    << region->height;
            out << "\n";
        }
    // Clips are compared by length and number of timelines; the keys inside a timeline are not
    // looked at.
    for (SkeletonClip* clip : Items(data->animations))
        out << "clip " << Utf8(clip->name) << " " << clip->duration << " " << clip->timelines->Count << "\n";
    return out.str();
}

// Each test gets its own files, atlas and loader, built in that order because each is made from
// the one before.
class SampleSkeletonTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the first SetUp, because the strings, arrays and objects made there need
    // the runtime started.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("sampledatabuilder_tests")); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // filled files.
        ASSERT_TRUE(MakeSampleSkeleton("Keeper", m_Files));
        m_Atlas = ro2ded::New<Atlas>(System::String::New(m_Files.atlas.c_str()), System::String::New(""),
                                     ro2ded::New<NoImageLoader>());
        auto* atlases = System::ArrayOf<Atlas*>::New(1);
        atlases->Data()[0] = m_Atlas;
        m_Loader = ro2ded::New<AtlasAttachmentLoader>(atlases);
    }

    SampleSkeletonFiles m_Files;
    Atlas* m_Atlas = nullptr;
    AtlasAttachmentLoader* m_Loader = nullptr;
};

TEST_F(SampleSkeletonTest, BothFormsReadIntoTheSameKeeperWithItsSkinsClipsAndRegions)
{
    EXPECT_NE(std::string::npos, m_Files.binaryName.find(".skel"));
    EXPECT_EQ(std::string::npos, m_Files.jsonName.find(".skel"));
    // The same scale goes to both readers; with different ones the bone positions could not agree.
    const float scale = 0.01f;
    SkeletonData* fromJson =
        SkeletonDataAsset::ReadSkeletonDataFromText(System::String::New(m_Files.json.c_str()), m_Loader, scale);
    // The reader takes a runtime array, so the bytes are copied out of the builder's vector first.
    auto* bytes = System::ArrayOf<uint8_t>::New(int32_t(m_Files.binary.size()));
    std::copy(m_Files.binary.begin(), m_Files.binary.end(), bytes->Data());
    SkeletonData* fromBinary = SkeletonDataAsset::ReadSkeletonDataFromBytes(bytes, m_Loader, scale);
    ASSERT_NE(nullptr, fromJson);
    ASSERT_NE(nullptr, fromBinary);
    // From here on only the JSON reading is examined, since what Describe prints is known to match
    // in the binary one.
    EXPECT_EQ(Describe(fromJson), Describe(fromBinary));

    EXPECT_GE(fromJson->bones->Count, 6);
    EXPECT_EQ(nullptr, fromJson->defaultSkin);
    for (const char* skinName : {"keeper", "fisher"})
    {
        Skin* skin = fromJson->FindSkin(System::String::New(skinName));
        ASSERT_NE(nullptr, skin) << skinName;
        // Every slot shows an attachment of each skin, on a region of the
        // atlas named after the skin.
        for (SlotData* slot : Items(fromJson->slots))
        {
            // The lookup uses the slot's own attachment name for both skins, so one name must lead
            // to a different region in each.
            auto* region = ro2ded::As<RegionAttachment>(skin->GetAttachment(slot->index, slot->attachmentName));
            ASSERT_NE(nullptr, region) << skinName << " " << Utf8(slot->name);
            ASSERT_NE(nullptr, region->renderObject) << skinName << " " << Utf8(slot->name);
            // Searching backwards from position 0 can match only at the start, so 0 means the path
            // begins with the skin's name and a dash.
            EXPECT_EQ(0u, Utf8(region->path).rfind(std::string(skinName) + "-", 0)) << Utf8(region->path);
        }
    }
    // The walk is a loop under a second, the idle a slower one.
    SkeletonClip* walk = fromJson->FindAnimation(System::String::New("walk"));
    SkeletonClip* idle = fromJson->FindAnimation(System::String::New("idle"));
    ASSERT_NE(nullptr, walk);
    ASSERT_NE(nullptr, idle);
    EXPECT_FLOAT_EQ(0.8f, walk->duration);
    EXPECT_FLOAT_EQ(2.0f, idle->duration);
    EXPECT_GT(walk->timelines->Count, 0);
    EXPECT_GT(idle->timelines->Count, 0);
    // Positions are authored in pixels and read scaled to units: the hip
    // stands under a unit high.
    BoneData* hip = fromJson->FindBone(System::String::New("hip"));
    ASSERT_NE(nullptr, hip);
    // 92 pixels * 0.01 = 0.92 units; without the scale this would read 92.
    EXPECT_NEAR(0.92f, hip->y, 1e-5f);
    // An unknown name is refused. The call is handed the fixture's own files, so it stands after
    // everything that reads them.
    EXPECT_FALSE(MakeSampleSkeleton("Gull", m_Files));
}

TEST_F(SampleSkeletonTest, ThePageHoldsEveryRegionOpaqueWithATransparentGap)
{
    // Four bytes to a pixel. Checked first because the lookup below indexes the buffer by page
    // size alone.
    ASSERT_EQ(size_t(m_Files.pageWidth) * size_t(m_Files.pageHeight) * 4, m_Files.pagePixels.size());
    // Gives the fourth byte of a pixel: on a page 64 wide, (2,1) is at (1 * 64 + 2) * 4 + 3 = 267.
    // Outside the page it gives 0, so a region at the page's edge passes the ring check on that
    // side.
    const auto alpha = [&](int x, int y)
    {
        if (x < 0 || y < 0 || x >= m_Files.pageWidth || y >= m_Files.pageHeight)
            return 0;
        return int(m_Files.pagePixels[(size_t(y) * size_t(m_Files.pageWidth) + size_t(x)) * 4 + 3]);
    };
    int regions = 0;
    int covered = 0;
    for (int32_t i = 0; i < m_Atlas->regions->get_Count(); ++i)
    {
        AtlasRegion* region = m_Atlas->regions->get_Item(i);
        ++regions;
        for (int y = region->y; y < region->y + region->height; ++y)
            for (int x = region->x; x < region->x + region->width; ++x)
            {
                // Fatal, so a misplaced region reports one pixel and not its whole area.
                ASSERT_EQ(255, alpha(x, y)) << Utf8(region->name) << " " << x << "," << y;
                ++covered;
            }
        // A ring of one pixel around the region is empty, so filtering at its
        // edge never takes a neighbour's colour.
        for (int x = region->x - 1; x <= region->x + region->width; ++x)
        {
            // These two rows include the corners: a region at x 10 and 4 wide is checked from 9 to
            // 14.
            EXPECT_EQ(0, alpha(x, region->y - 1)) << Utf8(region->name);
            EXPECT_EQ(0, alpha(x, region->y + region->height)) << Utf8(region->name);
        }
        for (int y = region->y; y < region->y + region->height; ++y)
        {
            EXPECT_EQ(0, alpha(region->x - 1, y)) << Utf8(region->name);
            EXPECT_EQ(0, alpha(region->x + region->width, y)) << Utf8(region->name);
        }
    }
    EXPECT_EQ(8, regions);
    // Counts pixels that are not fully transparent over the whole page. A stray pixel outside the
    // regions raises only this number, and a pixel shared by two regions is counted twice in
    // covered but once here.
    int opaque = 0;
    for (size_t i = 3; i < m_Files.pagePixels.size(); i += 4)
        opaque += m_Files.pagePixels[i] != 0;
    EXPECT_EQ(covered, opaque);
}
} // namespace sample_skeleton_tests
