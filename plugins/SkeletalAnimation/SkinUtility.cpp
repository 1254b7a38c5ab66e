/*
 * Copies skins, either entry by entry into an existing table or as a whole. UnshareSkin builds on
 * MakeClonedSkin, which in turn fills a new skin through CopySkinEntries, while CloneSkin does its
 * own plain copy. Whether the attachments themselves are duplicated or shared depends on the clone
 * flags.
 */
#include "plugins/SkeletalAnimation/SkinUtility.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/Skin.h"

namespace SkeletalAnimation
{
Skin* SkinUtility::UnshareSkin(Skeleton* skeleton, bool includeDefaultSkin, bool unshareAttachments,
                               SkeletonAnimationState* animationState)
{
    Skin* newSkin = MakeClonedSkin(skeleton, System::String::New(texts::kUnsharedSkinName), includeDefaultSkin,
                                   unshareAttachments, true);
    // The new skin has to be in place before the pose is reset, because a slot going back to its
    // setup pose looks its attachment up through the skeleton.
    skeleton->SetSkin(newSkin);
    if (animationState != nullptr)
    {
        // The setup pose comes first and the animation goes on top; in the other order the reset
        // would wipe out the animated pose.
        skeleton->ResetBonesToSetupPose();
        skeleton->ResetSlotsToSetupPose();
        animationState->Apply(skeleton);
    }
    return newSkin;
}

Skin* SkinUtility::MakeClonedSkin(Skeleton* skeleton, System::String* newSkinName, bool includeDefaultSkin,
                                  bool cloneAttachments, bool cloneMeshesAsLinked)
{
    Skin* newSkin = ro2ded::New<Skin>(newSkinName);
    ro2ded::NullCheck(skeleton);
    // The default skin is copied first and the current skin overwrites it, so for a key such as
    // slot 3, "head" held by both, the current skin's attachment wins.
    if (includeDefaultSkin)
        CopySkinEntries(ro2ded::NullCheck(skeleton->data)->defaultSkin, newSkin, true, cloneAttachments,
                        cloneMeshesAsLinked);
    if (skeleton->skin != nullptr)
        CopySkinEntries(skeleton->skin, newSkin, true, cloneAttachments, cloneMeshesAsLinked);
    return newSkin;
}

void SkinUtility::CopySkinEntries(Skin* source, Skin* destination, bool overwrite, bool cloneAttachments,
                                  bool cloneMeshesAsLinked)
{
    Skin::AttachmentTable* target = ro2ded::NullCheck(destination)->attachments;
    for (auto entry : *ro2ded::NullCheck(source)->attachments)
    {
        // Testing before the copy avoids cloning an attachment that would be thrown away, and
        // ensures that Add below meets no existing key.
        if (!overwrite && target->ContainsKey(entry.key))
            continue;
        Attachment* value = cloneAttachments ? AttachmentUtility::Clone(entry.value, cloneMeshesAsLinked) : entry.value;
        if (overwrite)
            target->set_Item(entry.key, value);
        else
            target->Add(entry.key, value);
    }
}

Skin* SkinUtility::CloneSkin(Skin* skin)
{
    Skin* clone = ro2ded::New<Skin>(
        System::String::Concat(ro2ded::NullCheck(skin)->name, System::String::New(texts::kClonedSkinSuffix)));
    // Keys are unique in the source and the clone starts empty, so Add cannot hit a duplicate. A
    // later change inside an attachment shows in both skins.
    for (auto entry : *skin->attachments)
        clone->attachments->Add(entry.key, entry.value);
    return clone;
}

void SkinUtility::DefineClass(ro2ded::ClassBuilder<SkinUtility>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkinUtility")
        .Method("UnshareSkin", &SkinUtility::UnshareSkin)
        .Method("MakeClonedSkin", &SkinUtility::MakeClonedSkin)
        .Method("CopySkinEntries", &SkinUtility::CopySkinEntries)
        .Method("CloneSkin", &SkinUtility::CloneSkin);
}
} // namespace SkeletalAnimation
