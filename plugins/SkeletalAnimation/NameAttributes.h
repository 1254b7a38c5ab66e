#pragma once

#include "managed/engine/EngineAttributes.h"

namespace SkeletalAnimation
{
struct Attachment;
struct Bone;
struct BoneData;
struct SkeletonData;
struct SkeletonDataAsset;
struct SkeletonRenderer;

// A skin/slot/attachment path. Empty pieces are dropped; the pieces after
// the slot make up the attachment name, joined with nothing between them.
struct AttachmentPath
{
    System::String* skin = nullptr;
    System::String* slot = nullptr;
    System::String* name = nullptr;

    AttachmentPath() = default;
    // A path of a single piece raises.
    explicit AttachmentPath(System::String* fullPath);
    // The parsing constructor as the binding builds a value in place.
    void ConstructFromPath(System::String* fullPath) { *this = AttachmentPath(fullPath); }
    static void DefineClass(ro2ded::ClassBuilder<AttachmentPath>& c);
};

// Marks a string field that holds a name inside a skeleton; tells an editor
// which field of the component holds the skeleton data. Metadata only.
struct SkeletonNameAttribute : DazazEngine::PropertyAttribute
{
    System::String* dataField;
    System::String* startsWith;
    SkeletonNameAttribute();
    static void DefineClass(ro2ded::ClassBuilder<SkeletonNameAttribute>& c);
};

struct AnimationNameAttribute : SkeletonNameAttribute
{
    AnimationNameAttribute() = default;
    AnimationNameAttribute(System::String* startsWith, System::String* dataField);
    static void DefineClass(ro2ded::ClassBuilder<AnimationNameAttribute>& c);
};

struct BoneNameAttribute : SkeletonNameAttribute
{
    BoneNameAttribute() = default;
    BoneNameAttribute(System::String* startsWith, System::String* dataField);
    // Null when the renderer has no skeleton.
    static Bone* GetBone(System::String* boneName, SkeletonRenderer* renderer);
    static BoneData* GetBoneData(System::String* boneName, SkeletonDataAsset* skeletonDataAsset);
    static void DefineClass(ro2ded::ClassBuilder<BoneNameAttribute>& c);
};

struct SkinNameAttribute : SkeletonNameAttribute
{
    SkinNameAttribute() = default;
    SkinNameAttribute(System::String* startsWith, System::String* dataField);
    static void DefineClass(ro2ded::ClassBuilder<SkinNameAttribute>& c);
};

struct SlotNameAttribute : SkeletonNameAttribute
{
    bool filterFlag = false;
    SlotNameAttribute() = default;
    SlotNameAttribute(System::String* startsWith, System::String* dataField, bool filterFlag);
    static void DefineClass(ro2ded::ClassBuilder<SlotNameAttribute>& c);
};

struct AttachmentNameAttribute : SkeletonNameAttribute
{
    bool returnPath = false;
    bool flagA = false;
    bool flagC = false;
    System::String* slotField = nullptr;
    AttachmentNameAttribute() = default;
    // The first parameter fills returnPath, the second flagA.
    AttachmentNameAttribute(bool first, bool second, bool flagC, System::String* slotField, System::String* dataField);

    static AttachmentPath GetHierarchy(System::String* fullPath);
    // Null for a path without an attachment name; a skin the data lacks is a
    // null reference.
    static Attachment* GetAttachment(System::String* attachmentPath, SkeletonData* skeletonData);
    static Attachment* GetAttachment(System::String* attachmentPath, SkeletonDataAsset* skeletonDataAsset);
    static void DefineClass(ro2ded::ClassBuilder<AttachmentNameAttribute>& c);
};

struct PlainNameAttribute : SkeletonNameAttribute
{
    PlainNameAttribute(System::String* startsWith, System::String* dataField);
    static void DefineClass(ro2ded::ClassBuilder<PlainNameAttribute>& c);
};

struct FieldReferenceAttribute : DazazEngine::PropertyAttribute
{
    System::String* fieldName = nullptr;
    explicit FieldReferenceAttribute(System::String* fieldName) : fieldName(fieldName) {}
    static void DefineClass(ro2ded::ClassBuilder<FieldReferenceAttribute>& c);
};

// One-line attribute factories for field declarations, e.g.
//   .MemberAttribute<SkinNameAttribute>(&NewSkinName<"skeletonDataAsset">)
Ro2DedObject* NewSkeletonName(const RuntimeClass* klass, const char* dataField, bool flag);
template <DazazEngine::Serialization::StoredName DataField> Ro2DedObject* NewSkinName()
{
    return NewSkeletonName(ro2ded::ClassOf<SkinNameAttribute>(), DataField.text, false);
}
template <DazazEngine::Serialization::StoredName DataField> Ro2DedObject* NewAnimationName()
{
    return NewSkeletonName(ro2ded::ClassOf<AnimationNameAttribute>(), DataField.text, false);
}
template <DazazEngine::Serialization::StoredName DataField> Ro2DedObject* NewBoneName()
{
    return NewSkeletonName(ro2ded::ClassOf<BoneNameAttribute>(), DataField.text, false);
}
template <DazazEngine::Serialization::StoredName DataField, bool Filter> Ro2DedObject* NewSlotName()
{
    return NewSkeletonName(ro2ded::ClassOf<SlotNameAttribute>(), DataField.text, Filter);
}
template <DazazEngine::Serialization::StoredName DataField> Ro2DedObject* NewAttachmentPathName()
{
    return NewSkeletonName(ro2ded::ClassOf<AttachmentNameAttribute>(), DataField.text, true);
}
} // namespace SkeletalAnimation
