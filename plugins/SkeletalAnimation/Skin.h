#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/SkeletalAnimation/Attachment.h"

namespace SkeletalAnimation
{
struct Skeleton;

// Where a skin keeps an attachment: slot index and name, with the name's hash
// made once.
struct SkinAttachmentKey
{
    int32_t slotIndex = 0;
    System::String* name = nullptr;
    int32_t nameHash = 0;

    SkinAttachmentKey() = default;
    SkinAttachmentKey(int32_t slotIndex, System::String* name);

    bool operator==(const SkinAttachmentKey& other) const;
    // All attachments of one slot share a bucket.
    int32_t GetHashCode() const { return slotIndex; }

    static void DefineClass(ro2ded::ClassBuilder<SkinAttachmentKey>& c);
};

// The one equality of skin keys: slot index, cached hash, then the name
// (ordinal); the hash is the slot index.
struct SkinAttachmentKeyComparer : System::Object
{
    static inline SkinAttachmentKeyComparer* Instance = nullptr;

    static SkinAttachmentKeyComparer* Shared();
    bool Equals(SkinAttachmentKey x, SkinAttachmentKey y) { return x == y; }
    int32_t GetHashCode(SkinAttachmentKey key) { return key.GetHashCode(); }

    static void DefineClass(ro2ded::ClassBuilder<SkinAttachmentKeyComparer>& c);
};

// A named table of attachments keyed by slot index and attachment name.
// Entries keep the order they were first added; none is ever removed.
struct Skin : System::Object
{
    typedef System::Collections::Generic::Dictionary<SkinAttachmentKey, Attachment*> AttachmentTable;

    System::String* name = nullptr;
    AttachmentTable* attachments = nullptr;

    explicit Skin(System::String* name);

    System::String* get_Name() { return name; }
    AttachmentTable* get_Attachments() { return attachments; }
    void AddAttachment(int32_t slotIndex, System::String* name, Attachment* attachment);
    Attachment* GetAttachment(int32_t slotIndex, System::String* name);
    void FindNamesForSlot(int32_t slotIndex, ItemArrayList<System::String*>* names);
    void FindAttachmentsForSlot(int32_t slotIndex, ItemArrayList<Attachment*>* attachments);
    // Replaces the skeleton's attachments that came from oldSkin with this
    // skin's attachments of the same key.
    void AttachAll(Skeleton* skeleton, Skin* oldSkin);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<Skin>& c);
};
} // namespace SkeletalAnimation
