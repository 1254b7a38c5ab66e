#pragma once

#include "platform/ro2ded/System/Object.h"

namespace SkeletalAnimation
{
struct Skeleton;
struct SkeletonAnimationState;
struct Skin;

// Skins of a skeleton's own (so run-time attachment changes touch only that
// skeleton), skin entry copies and skin clones.
struct SkinUtility : System::Object
{
    static Skin* UnshareSkin(Skeleton* skeleton, bool includeDefaultSkin, bool unshareAttachments,
                             SkeletonAnimationState* animationState);
    static Skin* MakeClonedSkin(Skeleton* skeleton, System::String* newSkinName, bool includeDefaultSkin,
                                bool cloneAttachments, bool cloneMeshesAsLinked);
    // In the source's order; without overwrite a key the destination holds
    // keeps its attachment.
    static void CopySkinEntries(Skin* source, Skin* destination, bool overwrite, bool cloneAttachments,
                                bool cloneMeshesAsLinked);
    // The same attachment objects under a new name.
    static Skin* CloneSkin(Skin* skin);

    static void DefineClass(ro2ded::ClassBuilder<SkinUtility>& c);
};
} // namespace SkeletalAnimation
