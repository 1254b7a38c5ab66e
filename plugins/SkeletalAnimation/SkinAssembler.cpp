/*
 * Assembles a skin from a list of entries when the component starts and hands it to the skeleton
 * of the SkeletonRenderer on the same object. Each entry names a source attachment, a target slot
 * and a target name; Start resolves the first two and stores the result in a new Skin. The
 * renderer must already have its skeleton by then, as a null one raises.
 */
#include "plugins/SkeletalAnimation/SkinAssembler.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
void SkinAssemblerEntry::DefineClass(ro2ded::ClassBuilder<SkinAssemblerEntry>& c)
{
    typedef SkinAssemblerEntry E;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkinAssemblerEntry")
        .Serializable()
        .Field("sourceAttachmentPath", &E::sourceAttachmentPath, ro2ded::kFieldPublic)
        .MemberAttribute<AttachmentNameAttribute>(&NewAttachmentPathName<"skinSource">)
        // Older stored data names the path "sourceAttachment".
        .MemberAttribute<DazazEngine::Serialization::FormerlySerializedAsAttribute>(
            &DazazEngine::Serialization::FormerName<"sourceAttachment">)
        .Field("targetSlot", &E::targetSlot, ro2ded::kFieldPublic)
        .MemberAttribute<SlotNameAttribute>(&NewSlotName<"", false>)
        .Field("targetAttachment", &E::targetAttachment, ro2ded::kFieldPublic)
        .Constructor<>();
}

// An empty array instead of null lets Start run without entries and set an empty skin.
SkinAssembler::SkinAssembler() : entries(System::ArrayOf<SkinAssemblerEntry*>::New(0)) {}

void SkinAssembler::Start()
{
    skeletonRenderer = ro2ded::NullCheck(GetComponent<SkeletonRenderer>());
    Skeleton* skeleton = ro2ded::NullCheck(skeletonRenderer->skeleton);
    customSkin = ro2ded::New<Skin>(System::String::New(kSkinName));
    for (SkinAssemblerEntry* entry : *ro2ded::NullCheck(entries))
    {
        ro2ded::NullCheck(entry);
        // For a known slot, AddAttachment raises if this lookup gave null, which ends the
        // assembly.
        Attachment* attachment = AttachmentNameAttribute::GetAttachment(entry->sourceAttachmentPath, skinSource);
        const int32_t slotIndex = skeleton->FindSlotIndex(entry->targetSlot);
        // Slot names are stored settings: an entry for a slot the skeleton
        // lacks is skipped rather than kept under no slot.
        if (slotIndex < 0)
        {
            GameLog::LogWarningWithContext(System::String::Concat(System::String::New(kUnknownSlot), entry->targetSlot),
                                           this);
            continue;
        }
        // Two entries with the same slot and target name do not clash: the later one replaces the
        // earlier.
        customSkin->AddAttachment(slotIndex, entry->targetAttachment, attachment);
    }
    // The skin is set after the loop, so the skeleton receives a filled table, and an exception
    // raised by an entry leaves its previous skin in place.
    skeleton->SetSkin(customSkin);
}

void SkinAssembler::DefineClass(ro2ded::ClassBuilder<SkinAssembler>& c)
{
    typedef SkinAssembler A;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkinAssembler")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("skinSource", &A::skinSource, ro2ded::kFieldPublic)
        .Field("entries", &A::entries, ro2ded::kFieldPublic)
        // Older stored data names the entries "skinning".
        .MemberAttribute<DazazEngine::Serialization::FormerlySerializedAsAttribute>(
            &DazazEngine::Serialization::FormerName<"skinning">)
        .Field("customSkin", &A::customSkin, ro2ded::kFieldPrivate)
        .Field("skeletonRenderer", &A::skeletonRenderer, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &A::Start);
}
} // namespace SkeletalAnimation
