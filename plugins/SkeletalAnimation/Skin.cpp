/*
 * Stores attachments in a table keyed by slot index and name, and swaps a skeleton's attachments
 * from one skin to another. Additions and lookups build a SkinAttachmentKey, whose equality and
 * hash drive the table. The two Find methods instead walk the whole table and append matches to
 * the caller's list, and AttachAll walks the old skin's table while looking names up in this one.
 */
#include "plugins/SkeletalAnimation/Skin.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
// A null name raises here, so neither adding nor looking up works without one.
SkinAttachmentKey::SkinAttachmentKey(int32_t slotIndex_, System::String* name_)
    : slotIndex(slotIndex_), name(name_), nameHash(ro2ded::NullCheck(name_)->GetHashCodeImpl())
{
}

bool SkinAttachmentKey::operator==(const SkinAttachmentKey& other) const
{
    // The two integers are compared first because they are cheap and reject most keys. Equal
    // hashes do not prove equal names, so the strings still have to be compared.
    return slotIndex == other.slotIndex && nameHash == other.nameHash && System::String::Equals(name, other.name);
}

void SkinAttachmentKey::DefineClass(ro2ded::ClassBuilder<SkinAttachmentKey>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkinAttachmentKey")
        .Field("slotIndex", &SkinAttachmentKey::slotIndex)
        .Field("name", &SkinAttachmentKey::name)
        .Field("nameHash", &SkinAttachmentKey::nameHash);
}

SkinAttachmentKeyComparer* SkinAttachmentKeyComparer::Shared()
{
    if (Instance == nullptr)
        Instance = ro2ded::New<SkinAttachmentKeyComparer>();
    return Instance;
}

void SkinAttachmentKeyComparer::DefineClass(ro2ded::ClassBuilder<SkinAttachmentKeyComparer>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkinAttachmentKeyComparer")
        .StaticField("Instance", &SkinAttachmentKeyComparer::Instance, ro2ded::kFieldPrivate)
        .Method("Equals", &SkinAttachmentKeyComparer::Equals)
        .Method("GetHashCode", &SkinAttachmentKeyComparer::GetHashCode);
}

Skin::Skin(System::String* name_)
{
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    name = name_;
    // The table hashes and compares through the key, as the shared comparer does.
    SkinAttachmentKeyComparer::Shared();
    attachments = ro2ded::New<AttachmentTable>();
}

void Skin::AddAttachment(int32_t slotIndex, System::String* name_, Attachment* attachment)
{
    if (attachment == nullptr)
        ro2ded::RaiseArgumentNullException("attachment");
    // An attachment already stored under the same slot and name is replaced without an error.
    attachments->set_Item(SkinAttachmentKey(slotIndex, name_), attachment);
}

Attachment* Skin::GetAttachment(int32_t slotIndex, System::String* name_)
{
    // A key that is not in the table yields null rather than an exception.
    Attachment* found = nullptr;
    attachments->TryGetValue(SkinAttachmentKey(slotIndex, name_), found);
    return found;
}

void Skin::FindNamesForSlot(int32_t slotIndex, ItemArrayList<System::String*>* names)
{
    if (names == nullptr)
        ro2ded::RaiseArgumentNullException("names");
    // The list is not cleared first, so results from several slots or skins can be gathered in one
    // list.
    for (auto entry : *attachments)
    {
        if (entry.key.slotIndex == slotIndex)
            names->Add(entry.key.name);
    }
}

void Skin::FindAttachmentsForSlot(int32_t slotIndex, ItemArrayList<Attachment*>* found)
{
    if (found == nullptr)
        ro2ded::RaiseArgumentNullException("attachments");
    for (auto entry : *attachments)
    {
        if (entry.key.slotIndex == slotIndex)
            found->Add(entry.value);
    }
}

void Skin::AttachAll(Skeleton* skeleton, Skin* oldSkin)
{
    ItemArrayList<Slot*>* slots = ro2ded::NullCheck(skeleton)->slots;
    for (auto entry : *ro2ded::NullCheck(oldSkin)->attachments)
    {
        int32_t slotIndex = entry.key.slotIndex;
        // One unsigned comparison covers both ends: -1 turns into 4294967295 and fails just as an
        // index past the end does.
        if (static_cast<uint32_t>(slotIndex) >= static_cast<uint32_t>(slots->Count))
            ro2ded::RaiseIndexOutOfRangeException();
        Slot* slot = slots->Items->Data()[slotIndex];
        // Identity shows whether the slot still wears the old skin's attachment. A slot that was
        // given something else in the meantime is left alone.
        if (slot->attachment != entry.value)
            continue;
        Attachment* attachment = GetAttachment(slotIndex, entry.key.name);
        // Where this skin has no attachment under that key, the slot keeps the old one instead of
        // being emptied.
        if (attachment != nullptr)
            slot->SetAttachment(attachment);
    }
}

void Skin::DefineClass(ro2ded::ClassBuilder<Skin>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Skin")
        .Field("name", &Skin::name, ro2ded::kFieldPrivate)
        .Field("attachments", &Skin::attachments, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("get_Name", &Skin::get_Name)
        .Method("get_Attachments", &Skin::get_Attachments)
        .Method("AddAttachment", &Skin::AddAttachment)
        .Method("GetAttachment", &Skin::GetAttachment)
        .Method("FindNamesForSlot", &Skin::FindNamesForSlot)
        .Method("FindAttachmentsForSlot", &Skin::FindAttachmentsForSlot)
        .Method("AttachAll", &Skin::AttachAll)
        .Override(System::Object::ToStringSlot, &Skin::ToStringImpl);
}
} // namespace SkeletalAnimation
