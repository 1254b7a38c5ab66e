/*
 * Replaces the attachments of chosen slots with regions cut from an atlas, and does so again each
 * time the skeleton is rebuilt. Start subscribes Apply to the renderer, then runs it once by hand
 * if a skeleton already exists. Apply walks the entries, finds each slot by name and gives it a
 * newly made region attachment.
 */
#include "plugins/SkeletalAnimation/SlotRegionAttacher.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
void SlotRegionEntry::DefineClass(ro2ded::ClassBuilder<SlotRegionEntry>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SlotRegionEntry")
        .Serializable()
        .Field("slot", &SlotRegionEntry::slot, ro2ded::kFieldPublic)
        .Field("region", &SlotRegionEntry::region, ro2ded::kFieldPublic)
        .Constructor<>();
}

// An empty array rather than null lets Apply pass its null check and loop zero times when no
// entries were set.
SlotRegionAttacher::SlotRegionAttacher() : entries(System::ArrayOf<SlotRegionEntry*>::New(0)) {}

void SlotRegionAttacher::Start()
{
    SkeletonRenderer* renderer = ro2ded::NullCheck(GetComponent<SkeletonRenderer>());
    renderer->add_Rebuilt(SkeletonRendererDelegate::Create(this, &SlotRegionAttacher::Apply));
    // The renderer built its first skeleton when it woke.
    if (renderer->valid)
        Apply(renderer);
}

void SlotRegionAttacher::Apply(SkeletonRenderer* renderer)
{
    ro2ded::NullCheck(renderer);
    // Fetched again on every call, so a rebuild picks up whatever atlas the asset then returns.
    atlas = ro2ded::NullCheck(atlasAsset)->GetAtlas();
    const float scale = ro2ded::NullCheck(renderer->skeletonDataAsset)->scale;
    Skeleton* skeleton = ro2ded::NullCheck(renderer->skeleton);
    for (SlotRegionEntry* entry : *ro2ded::NullCheck(entries))
    {
        // A null entry raises and ends the loop, unlike an unknown slot name, which only costs
        // that one entry.
        ro2ded::NullCheck(entry);
        Slot* slot = skeleton->FindSlot(entry->slot);
        // Slot names are stored settings: one the skeleton lacks is skipped.
        if (slot == nullptr)
        {
            GameLog::LogWarningWithContext(System::String::Concat(System::String::New(kUnknownSlot), entry->slot),
                                           this);
            continue;
        }
        // Looked up only after the slot is found, so a skipped entry never searches the atlas.
        AtlasRegion* region = ro2ded::NullCheck(atlas)->FindRegion(entry->region);
        // Each call makes a new attachment object, so the slot's attachment time is stamped anew.
        // When two entries name the same slot, the later one stays.
        slot->set_Attachment(AttachmentUtility::ToRegionAttachment(region, entry->region, scale));
    }
}

void SlotRegionAttacher::DefineClass(ro2ded::ClassBuilder<SlotRegionAttacher>& c)
{
    typedef SlotRegionAttacher A;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SlotRegionAttacher")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("atlasAsset", &A::atlasAsset, ro2ded::kFieldPublic)
        .Field("entries", &A::entries, ro2ded::kFieldPublic)
        .Field("atlas", &A::atlas, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &A::Start)
        .Method("Apply", &A::Apply);
}
} // namespace SkeletalAnimation
