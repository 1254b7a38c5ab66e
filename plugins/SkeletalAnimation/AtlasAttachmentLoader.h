/*
 * Splits attachment creation into an interface and an implementation that draws on atlases.
 * Callers use the four New methods of AttachmentLoader, which pass through static slots to
 * whatever the object's class has put there; AtlasAttachmentLoader supplies its Impl methods.
 * Region and mesh attachments take a path besides the name, since they need an image, while the
 * other two kinds take only a name.
 */
#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/PathConstraintData.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/Skin.h"

namespace SkeletalAnimation
{
// Creates the attachments a skeleton file declares; a null result leaves the
// attachment out.
struct AttachmentLoader : System::Object
{
    // The slots are static and shared by all loaders; the receiver passed as the first argument
    // decides which implementation runs.
    static inline ro2ded::VirtualSlot<RegionAttachment*(Skin*, System::String*, System::String*)> NewRegionSlot;
    static inline ro2ded::VirtualSlot<MeshAttachment*(Skin*, System::String*, System::String*)> NewMeshSlot;
    static inline ro2ded::VirtualSlot<BoundingBoxAttachment*(Skin*, System::String*)> NewBoundingBoxSlot;
    static inline ro2ded::VirtualSlot<PathAttachment*(Skin*, System::String*)> NewPathSlot;

    RegionAttachment* NewRegionAttachment(Skin* skin, System::String* name, System::String* path)
    {
        return NewRegionSlot(this, skin, name, path);
    }
    MeshAttachment* NewMeshAttachment(Skin* skin, System::String* name, System::String* path)
    {
        return NewMeshSlot(this, skin, name, path);
    }
    BoundingBoxAttachment* NewBoundingBoxAttachment(Skin* skin, System::String* name)
    {
        return NewBoundingBoxSlot(this, skin, name);
    }
    PathAttachment* NewPathAttachment(Skin* skin, System::String* name) { return NewPathSlot(this, skin, name); }

    static void DefineClass(ro2ded::ClassBuilder<AttachmentLoader>& c);
};

// Finds regions and meshes in atlases, searched in array order, by the
// attachment's path; a missing region fails the read.
struct AtlasAttachmentLoader : AttachmentLoader
{
    // Set once by the constructor, which raises on null. Array order is search order, so an atlas
    // placed earlier hides regions of the same name in later ones.
    System::ArrayOf<Atlas*>* atlases = nullptr;

    explicit AtlasAttachmentLoader(System::ArrayOf<Atlas*>* atlases);

    RegionAttachment* NewRegionAttachmentImpl(Skin* skin, System::String* name, System::String* path);
    MeshAttachment* NewMeshAttachmentImpl(Skin* skin, System::String* name, System::String* path);
    BoundingBoxAttachment* NewBoundingBoxAttachmentImpl(Skin* skin, System::String* name);
    PathAttachment* NewPathAttachmentImpl(Skin* skin, System::String* name);
    // Returns null for an unknown name, unlike the region and mesh methods built on it, which
    // raise.
    AtlasRegion* FindRegion(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<AtlasAttachmentLoader>& c);
};
} // namespace SkeletalAnimation
