/*
 * Splits slash-separated attachment paths, resolves stored names to bones, bone data and
 * attachments, and registers the attribute types with the ro2ded class system. The attribute
 * constructors only store their arguments; the static lookups do the work. An attachment lookup by
 * asset first fetches the skeleton data, then the other overload parses the path and goes from
 * skin to slot index to attachment. Each DefineClass repeats the fields and constructor signature
 * of its struct, so a change to one has to be made in the other. NewSkeletonName builds the
 * attributes for the factory templates in the header.
 */
#include "plugins/SkeletalAnimation/NameAttributes.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"
#include "plugins/SkeletalAnimation/Skin.h"

#include <string>

namespace SkeletalAnimation
{
namespace
{
// Gives string fields a real object to start from, because code such as GetAttachment calls
// get_Length on a name without a null check.
System::String* EmptyText()
{
    return System::String::New("");
}
} // namespace

AttachmentPath::AttachmentPath(System::String* fullPath)
{
    // Dropping empty entries keeps a stray slash from shifting the pieces: "/hero//arm/hand/"
    // still gives hero, arm and hand.
    System::ArrayOf<System::String*>* pieces =
        ro2ded::NullCheck(fullPath)->Split(u'/', System::StringSplitOptions::RemoveEmptyEntries);
    const int32_t count = pieces->get_Length();
    // A path without pieces, such as "///", does not raise. All three fields then share one string
    // object.
    if (count == 0)
    {
        skin = slot = name = EmptyText();
        return;
    }
    if (count == 1)
    {
        // One piece leaves no slot to read at index 1, so this raises before the assignments below
        // and quotes the whole path in the message.
        const std::string message =
            std::string(texts::kAttachmentPathTooShort) + fullPath->ToUtf8() + texts::kAttachmentPathTooShortEnd;
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception", message.c_str());
    }
    skin = pieces->At(0);
    slot = pieces->At(1);
    std::u16string joined;
    // With "hero/arm/gear/sword" the loop joins pieces 2 and 3 into "gearsword". With just
    // "hero/arm" it does not run, and the name becomes a zero-length string rather than null,
    // which GetAttachment tests for.
    for (int32_t i = 2; i < count; ++i)
        joined += pieces->At(i)->View();
    name = System::String::New(std::u16string_view(joined));
}

void AttachmentPath::DefineClass(ro2ded::ClassBuilder<AttachmentPath>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AttachmentPath")
        .Field("skin", &AttachmentPath::skin, ro2ded::kFieldPublic)
        .Field("slot", &AttachmentPath::slot, ro2ded::kFieldPublic)
        .Field("name", &AttachmentPath::name, ro2ded::kFieldPublic);
}

// Runs before the body of each derived constructor, so a field that a derived class leaves alone
// still holds a string and not null.
SkeletonNameAttribute::SkeletonNameAttribute() : dataField(EmptyText()), startsWith(EmptyText()) {}

void SkeletonNameAttribute::DefineClass(ro2ded::ClassBuilder<SkeletonNameAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonNameAttribute")
        .Parent<DazazEngine::PropertyAttribute>()
        .Field("dataField", &SkeletonNameAttribute::dataField, ro2ded::kFieldPublic)
        .Field("startsWith", &SkeletonNameAttribute::startsWith, ro2ded::kFieldPublic)
        .Constructor<>();
}

AnimationNameAttribute::AnimationNameAttribute(System::String* startsWith, System::String* dataField)
{
    // Base members can't be named in a derived initializer list, so they are assigned here over
    // the base defaults. Both parameters have the same type, so swapped arguments would compile
    // unnoticed; the prefix comes first, the data field second.
    this->startsWith = startsWith;
    this->dataField = dataField;
}

void AnimationNameAttribute::DefineClass(ro2ded::ClassBuilder<AnimationNameAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AnimationNameAttribute")
        .Parent<SkeletonNameAttribute>()
        .Constructor<System::String*, System::String*>();
}

BoneNameAttribute::BoneNameAttribute(System::String* startsWith, System::String* dataField)
{
    this->startsWith = startsWith;
    this->dataField = dataField;
}

// Looks in the skeleton the renderer holds at this moment and does not create one. A null renderer
// fails the null check, while a null skeleton is an ordinary null result.
Bone* BoneNameAttribute::GetBone(System::String* boneName, SkeletonRenderer* renderer)
{
    Skeleton* skeleton = ro2ded::NullCheck(renderer)->skeleton;
    return skeleton == nullptr ? nullptr : skeleton->FindBone(boneName);
}

// Works from the asset, so no renderer is needed. Unlike GetBone, it treats absent skeleton data
// as a null reference and not as a null result.
BoneData* BoneNameAttribute::GetBoneData(System::String* boneName, SkeletonDataAsset* skeletonDataAsset)
{
    return ro2ded::NullCheck(ro2ded::NullCheck(skeletonDataAsset)->GetSkeletonData(true))->FindBone(boneName);
}

void BoneNameAttribute::DefineClass(ro2ded::ClassBuilder<BoneNameAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "BoneNameAttribute")
        .Parent<SkeletonNameAttribute>()
        .Constructor<System::String*, System::String*>()
        .Method("GetBone", &BoneNameAttribute::GetBone)
        .Method("GetBoneData", &BoneNameAttribute::GetBoneData);
}

SkinNameAttribute::SkinNameAttribute(System::String* startsWith, System::String* dataField)
{
    this->startsWith = startsWith;
    this->dataField = dataField;
}

void SkinNameAttribute::DefineClass(ro2ded::ClassBuilder<SkinNameAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkinNameAttribute")
        .Parent<SkeletonNameAttribute>()
        .Constructor<System::String*, System::String*>();
}

SlotNameAttribute::SlotNameAttribute(System::String* startsWith, System::String* dataField, bool filterFlag)
    : filterFlag(filterFlag)
{
    this->startsWith = startsWith;
    this->dataField = dataField;
}

void SlotNameAttribute::DefineClass(ro2ded::ClassBuilder<SlotNameAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SlotNameAttribute")
        .Parent<SkeletonNameAttribute>()
        .Field("filterFlag", &SlotNameAttribute::filterFlag, ro2ded::kFieldPublic)
        .Constructor<System::String*, System::String*, bool>();
}

// Takes no prefix: startsWith keeps the value set by the base constructor.
AttachmentNameAttribute::AttachmentNameAttribute(bool first, bool second, bool flagC, System::String* slotField,
                                                 System::String* dataField)
    : returnPath(first), flagA(second), flagC(flagC), slotField(slotField)
{
    this->dataField = dataField;
}

AttachmentPath AttachmentNameAttribute::GetHierarchy(System::String* fullPath)
{
    return AttachmentPath(fullPath);
}

Attachment* AttachmentNameAttribute::GetAttachment(System::String* attachmentPath, SkeletonData* skeletonData)
{
    // Parsing comes first, so a path of one piece raises here whatever skeletonData is.
    AttachmentPath path(attachmentPath);
    // Returns before skeletonData is looked at, so "hero/arm" gives null even when the data is
    // null.
    if (path.name->get_Length() == 0)
        return nullptr;
    Skin* skin = ro2ded::NullCheck(skeletonData)->FindSkin(path.skin);
    // skeletonData needs no second check, as the line above has already passed it through
    // NullCheck.
    return ro2ded::NullCheck(skin)->GetAttachment(skeletonData->FindSlotIndex(path.slot), path.name);
}

Attachment* AttachmentNameAttribute::GetAttachment(System::String* attachmentPath, SkeletonDataAsset* skeletonDataAsset)
{
    // The asset is resolved before the path is parsed, so a null asset raises here even for a path
    // that would otherwise give null.
    return GetAttachment(attachmentPath, ro2ded::NullCheck(skeletonDataAsset)->GetSkeletonData(true));
}

void AttachmentNameAttribute::DefineClass(ro2ded::ClassBuilder<AttachmentNameAttribute>& c)
{
    // GetAttachment is overloaded, so its address alone is ambiguous; the casts below pick one
    // overload for each registration.
    typedef AttachmentNameAttribute A;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AttachmentNameAttribute")
        .Parent<SkeletonNameAttribute>()
        .Field("returnPath", &A::returnPath, ro2ded::kFieldPublic)
        .Field("flagA", &A::flagA, ro2ded::kFieldPublic)
        .Field("flagC", &A::flagC, ro2ded::kFieldPublic)
        .Field("slotField", &A::slotField, ro2ded::kFieldPublic)
        .Constructor<bool, bool, bool, System::String*, System::String*>()
        .Method("GetHierarchy", &A::GetHierarchy)
        .Method("GetAttachment", static_cast<Attachment* (*)(System::String*, SkeletonData*)>(&A::GetAttachment))
        .Method("GetAttachment", static_cast<Attachment* (*)(System::String*, SkeletonDataAsset*)>(&A::GetAttachment));
}

PlainNameAttribute::PlainNameAttribute(System::String* startsWith, System::String* dataField)
{
    this->startsWith = startsWith;
    this->dataField = dataField;
}

void PlainNameAttribute::DefineClass(ro2ded::ClassBuilder<PlainNameAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PlainNameAttribute")
        .Parent<SkeletonNameAttribute>()
        .Constructor<System::String*, System::String*>();
}

// Derives straight from PropertyAttribute, so it carries neither dataField nor startsWith.
void FieldReferenceAttribute::DefineClass(ro2ded::ClassBuilder<FieldReferenceAttribute>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "FieldReferenceAttribute")
        .Parent<DazazEngine::PropertyAttribute>()
        .Field("fieldName", &FieldReferenceAttribute::fieldName, ro2ded::kFieldPublic)
        .Constructor<System::String*>();
}

// Chooses the constructor by comparing class pointers. The flag becomes filterFlag for a slot and
// returnPath for an attachment; skin, animation and bone names ignore it.
Ro2DedObject* NewSkeletonName(const RuntimeClass* klass, const char* dataField, bool flag)
{
    System::String* empty = EmptyText();
    System::String* data = System::String::New(dataField);
    if (klass == ro2ded::ClassOf<SkinNameAttribute>())
        return ro2ded::New<SkinNameAttribute>(empty, data);
    if (klass == ro2ded::ClassOf<AnimationNameAttribute>())
        return ro2ded::New<AnimationNameAttribute>(empty, data);
    if (klass == ro2ded::ClassOf<BoneNameAttribute>())
        return ro2ded::New<BoneNameAttribute>(empty, data);
    if (klass == ro2ded::ClassOf<SlotNameAttribute>())
        return ro2ded::New<SlotNameAttribute>(empty, data, flag);
    // Also the fallback: a class not tested above yields an AttachmentNameAttribute, so a new
    // attribute type needs its own branch. Here the shared string fills slotField and not
    // startsWith.
    return ro2ded::New<AttachmentNameAttribute>(flag, false, false, empty, data);
}
} // namespace SkeletalAnimation
