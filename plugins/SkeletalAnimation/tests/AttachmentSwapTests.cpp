// The attachment-swapping components beside a skeleton renderer: the slot
// region attacher sizes its regions by the data's scale and attaches them
// again after every rebuild; the skin assembler builds its skin once from
// attachment paths. Slot names the skeleton lacks are skipped with a
// warning by both.
#include <gtest/gtest.h>

#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkinAssembler.h"
#include "plugins/SkeletalAnimation/SlotRegionAttacher.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace attachment_swap_tests
{
using namespace skeletal_test_support;

// Runs the two components on a live skeleton renderer and reads the outcome back from the
// skeleton's slots. The static helpers turn plain strings into managed entries and entry arrays.
// AttachmentName goes through the renderer's current skeleton, so it still reads the right one
// after a rebuild has replaced it. Some tests let a world frame drive the component, others call
// Apply or Start themselves to catch what is raised. Either way the atlas or skin source and the
// entries must be set before that point.
class AttachmentSwapTest : public SkeletonComponentTest
{
protected:
    static SlotRegionEntry* RegionEntry(const char* slot, const char* region)
    {
        auto* entry = ro2ded::New<SlotRegionEntry>();
        entry->slot = S(slot);
        entry->region = S(region);
        return entry;
    }
    static SkinAssemblerEntry* SkinEntry(const char* path, const char* slot, const char* name)
    {
        auto* entry = ro2ded::New<SkinAssemblerEntry>();
        entry->sourceAttachmentPath = S(path);
        entry->targetSlot = S(slot);
        entry->targetAttachment = S(name);
        return entry;
    }
    // The array holds the same entry objects in list order. Order matters to the tests, since a
    // later entry can replace an earlier one or be cut off by it.
    template <typename E> static System::ArrayOf<E*>* Entries(std::initializer_list<E*> items)
    {
        auto* array = System::ArrayOf<E*>::New(static_cast<int32_t>(items.size()));
        int32_t i = 0;
        for (E* item : items)
            array->Data()[i++] = item;
        return array;
    }
    static System::String* AttachmentName(SkeletonRenderer* renderer, const char* slot)
    {
        // The slot must exist, because the lookup result is used unchecked. Null comes back just
        // for a slot that shows nothing.
        Attachment* attachment = renderer->skeleton->FindSlot(S(slot))->attachment;
        return attachment == nullptr ? nullptr : attachment->name;
    }
};

TEST_F(AttachmentSwapTest, RegionsAreSizedByTheDataScaleAndAttachedAgainAfterEveryRebuild)
{
    // Scale is set and the asset cleared before the renderer is made, so the data it loads is
    // built at 0.5. The size checks need this: 2 pixels * 0.5 = 1.
    m_Asset->scale = 0.5f;
    m_Asset->Clear();
    SkeletonRenderer* renderer = Component<SkeletonRenderer>(m_Asset);
    ASSERT_TRUE(renderer->valid);
    SlotRegionAttacher* attacher = Keep(renderer->get_gameObject()->AddComponent<SlotRegionAttacher>());
    attacher->atlasAsset = m_Atlas;
    attacher->entries = Entries<SlotRegionEntry>({RegionEntry("s3", "a2"), RegionEntry("s0", "b1")});
    m_World.Frame();

    Skeleton* first = renderer->skeleton;
    auto* shown = ro2ded::As<RegionAttachment>(first->FindSlot(S("s3"))->attachment);
    // Stops the test here, before the name and size reads would go through a null pointer.
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("a2", shown->name->ToUtf8());
    // A 2 x 2 pixel region at half scale.
    EXPECT_FLOAT_EQ(1.0f, shown->width);
    EXPECT_FLOAT_EQ(1.0f, shown->height);
    EXPECT_EQ("b1", AttachmentName(renderer, "s0")->ToUtf8());

    // A rebuild makes a new skeleton with the setup attachments; the
    // regions come back.
    renderer->Initialize(true);
    // Proves that a rebuild took place. Without it the two name checks could pass on the old,
    // untouched skeleton.
    ASSERT_NE(first, renderer->skeleton);
    EXPECT_EQ("a2", AttachmentName(renderer, "s3")->ToUtf8());
    EXPECT_EQ("b1", AttachmentName(renderer, "s0")->ToUtf8());
}

TEST_F(AttachmentSwapTest, AnUnknownSlotIsSkippedWithAWarningAndAnUnknownRegionRaises)
{
    SkeletonRenderer* renderer = Component<SkeletonRenderer>(m_Asset);
    SlotRegionAttacher* attacher = Keep(renderer->get_gameObject()->AddComponent<SlotRegionAttacher>());
    attacher->atlasAsset = m_Atlas;
    // The bad entry stands first, so finding a2 on s3 shows that the loop carried on past it.
    attacher->entries = Entries<SlotRegionEntry>({RegionEntry("nope", "a2"), RegionEntry("s3", "a2")});
    LogCapture log;
    attacher->Apply(renderer);
    EXPECT_EQ(1, log.CountMessages(std::string(SlotRegionAttacher::kUnknownSlot) + "nope", kLogTypeWarning))
        << log.ConsoleText();
    EXPECT_EQ("a2", AttachmentName(renderer, "s3")->ToUtf8());

    // Entries after a region the atlas lacks are not applied.
    renderer->Initialize(true);
    attacher->entries = Entries<SlotRegionEntry>({RegionEntry("s1", "missing"), RegionEntry("s3", "a2")});
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { attacher->Apply(renderer); }).className);
    // Null means something here because the rebuild emptied s3 of the a2 attached by the first
    // Apply. The s3 entry comes second, behind the one that raises.
    EXPECT_EQ(nullptr, AttachmentName(renderer, "s3"));
}

TEST_F(AttachmentSwapTest, TheAssembledSkinTakesAttachmentsByPathAndTheLastEntryForAPlaceWins)
{
    SkeletonRenderer* renderer = Component<SkeletonRenderer>(m_Asset);
    SkinAssembler* assembler = Keep(renderer->get_gameObject()->AddComponent<SkinAssembler>());
    assembler->skinSource = m_Asset;
    // A path reads skin, slot, attachment; a place is a target slot with a name. Place s0/a1 is
    // filled once, nope is dropped, and s2/a1 is written from alt/s3/a2 and then again from
    // default/s2/b1, which leaves two places.
    assembler->entries =
        Entries<SkinAssemblerEntry>({SkinEntry("default/s0/a2", "s0", "a1"), SkinEntry("default/s0/a1", "nope", "a1"),
                                     SkinEntry("alt/s3/a2", "s2", "a1"), SkinEntry("default/s2/b1", "s2", "a1")});
    LogCapture log;
    m_World.Frame();
    Skin* skin = renderer->skeleton->skin;
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(assembler->customSkin, skin);
    EXPECT_EQ(SkinAssembler::kSkinName, skin->name->ToUtf8());
    // The unknown slot was skipped: two entries, none under no slot.
    EXPECT_EQ(2, skin->attachments->get_Count());
    // Guards against the nope entry being stored under a negative index after its slot lookup
    // failed.
    EXPECT_EQ(nullptr, skin->GetAttachment(-1, S("a1")));
    EXPECT_EQ(1, log.CountMessages(std::string(SkinAssembler::kUnknownSlot) + "nope", kLogTypeWarning))
        << log.ConsoleText();
    SkeletonData* data = m_Asset->GetSkeletonData(true);
    Skin* defaults = data->defaultSkin;
    // The slots whose setup attachment is named a1 show what the skin holds
    // under that name.
    EXPECT_EQ(defaults->GetAttachment(0, S("a2")), renderer->skeleton->FindSlot(S("s0"))->attachment);
    EXPECT_EQ(defaults->GetAttachment(2, S("b1")), renderer->skeleton->FindSlot(S("s2"))->attachment);
}

TEST_F(AttachmentSwapTest, APathThatFindsNothingEndsStartUpWithoutSettingTheSkin)
{
    SkeletonRenderer* renderer = Component<SkeletonRenderer>(m_Asset);
    SkinAssembler* assembler = Keep(renderer->get_gameObject()->AddComponent<SkinAssembler>());
    assembler->skinSource = m_Asset;
    struct Case
    {
        const char* path;
        const char* raised;
    };
    // In the second case the skin and slot exist and the attachment name alone fails. In the third
    // the skin itself is not found, which raises a different exception.
    const Case cases[] = {{"", "System.ArgumentNullException"},
                          {"default/s0/none", "System.ArgumentNullException"},
                          {"gone/s0/a1", "System.NullReferenceException"}};
    for (const Case& c : cases)
    {
        assembler->entries = Entries<SkinAssemblerEntry>({SkinEntry(c.path, "s0", "a1")});
        // Start is called by hand so that the exception reaches ManagedRaiseOf instead of being
        // raised inside a world frame.
        EXPECT_EQ(c.raised, ManagedRaiseOf([&] { assembler->Start(); }).className) << c.path;
        // One renderer serves all the cases, so a skin set by any of them would also show up in
        // the later ones.
        EXPECT_EQ(nullptr, renderer->skeleton->skin) << c.path;
    }
}
} // namespace attachment_swap_tests
