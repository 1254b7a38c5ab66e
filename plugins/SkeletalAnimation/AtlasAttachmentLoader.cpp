/*
 * Creates attachments for a skeleton and fills the region and mesh kinds from atlas regions. Both
 * look up the region by path through RequireRegion, which raises when no atlas has it, then copy
 * the texture coordinates in their own way and share CopyPlacement for sizes and offsets. Bounding
 * box and path attachments need no region and are simply created by name. The atlas array given to
 * the constructor is the only state, and the lookups do not change it.
 */
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"

namespace SkeletalAnimation
{
namespace atlas_attachment_loader
{
// Either returns a region or raises, so callers use the result without a null test. The path is
// what is searched for; the name appears only in the message, and middle is the text between the
// two.
AtlasRegion* RequireRegion(AtlasAttachmentLoader* loader, System::String* name, System::String* path,
                           const char* middle)
{
    AtlasRegion* region = loader->FindRegion(path);
    if (region == nullptr)
    {
        const std::string message =
            texts::kRegionNotFoundLead + ro2ded::ToUtf8(path) + middle + ro2ded::ToUtf8(name) + texts::kNotFoundClose;
        ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(message)));
    }
    return region;
}

// What region and mesh attachments both take from their region.
template <typename T> void CopyPlacement(T* attachment, AtlasRegion* region)
{
    // The region itself is stored, not its material; the material is reached through the region's
    // page.
    attachment->renderObject = region;
    attachment->packedOffsetX = region->offsetX;
    attachment->packedOffsetY = region->offsetY;
    attachment->packedWidth = static_cast<float>(region->width);
    attachment->packedHeight = static_cast<float>(region->height);
    // The packed size is what lies on the page, the untrimmed size what the image measured before.
    // An image of 64 by 32 trimmed to 60 by 30 gives packed 60 by 30 and untrimmed 64 by 32.
    attachment->untrimmedWidth = static_cast<float>(region->originalWidth);
    attachment->untrimmedHeight = static_cast<float>(region->originalHeight);
}
} // namespace atlas_attachment_loader

void AttachmentLoader::DefineClass(ro2ded::ClassBuilder<AttachmentLoader>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AttachmentLoader")
        .Interface()
        .AbstractMethod("NewRegionAttachment", NewRegionSlot)
        .AbstractMethod("NewMeshAttachment", NewMeshSlot)
        .AbstractMethod("NewBoundingBoxAttachment", NewBoundingBoxSlot)
        .AbstractMethod("NewPathAttachment", NewPathSlot);
}

AtlasAttachmentLoader::AtlasAttachmentLoader(System::ArrayOf<Atlas*>* atlases_)
{
    // Refused here so that FindRegion can read the length without a test. The entries are not
    // checked until a search reaches them.
    if (atlases_ == nullptr)
        ro2ded::RaiseArgumentNullException("atlases");
    atlases = atlases_;
}

// The name labels the attachment and the path selects the region, so the two may differ. The skin
// is not used.
RegionAttachment* AtlasAttachmentLoader::NewRegionAttachmentImpl(Skin*, System::String* name, System::String* path)
{
    AtlasRegion* region = atlas_attachment_loader::RequireRegion(this, name, path, texts::kRegionNotFoundMiddle);
    RegionAttachment* attachment = ro2ded::New<RegionAttachment>(name);
    // The rotate flag goes along with the rectangle, because the corners are assigned differently
    // for a rotated region.
    attachment->SetUvs(region->uStart, region->vStart, region->uEnd, region->vEnd, region->rotate);
    atlas_attachment_loader::CopyPlacement(attachment, region);
    return attachment;
}

MeshAttachment* AtlasAttachmentLoader::NewMeshAttachmentImpl(Skin*, System::String* name, System::String* path)
{
    AtlasRegion* region = atlas_attachment_loader::RequireRegion(this, name, path, texts::kMeshNotFoundMiddle);
    MeshAttachment* attachment = ro2ded::New<MeshAttachment>(name);
    // A mesh gets the region's rectangle and rotate flag as plain values; no texture coordinates
    // of its vertices are worked out here.
    attachment->regionU = region->uStart;
    attachment->regionV = region->vStart;
    attachment->regionU2 = region->uEnd;
    attachment->regionV2 = region->vEnd;
    attachment->regionRotate = region->rotate;
    atlas_attachment_loader::CopyPlacement(attachment, region);
    return attachment;
}

BoundingBoxAttachment* AtlasAttachmentLoader::NewBoundingBoxAttachmentImpl(Skin*, System::String* name)
{
    // No atlas is consulted, so a missing region cannot make this fail.
    return ro2ded::New<BoundingBoxAttachment>(name);
}

PathAttachment* AtlasAttachmentLoader::NewPathAttachmentImpl(Skin*, System::String* name)
{
    return ro2ded::New<PathAttachment>(name);
}

AtlasRegion* AtlasAttachmentLoader::FindRegion(System::String* name)
{
    const int32_t count = atlases->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        // The first atlas that knows the name wins: if entries 0 and 1 both hold "head", the
        // region of entry 0 is returned. A null entry raises only when no earlier atlas had the
        // region, and an empty array gives null.
        AtlasRegion* region = ro2ded::NullCheck(atlases->Data()[i])->FindRegion(name);
        if (region != nullptr)
            return region;
    }
    return nullptr;
}

void AtlasAttachmentLoader::DefineClass(ro2ded::ClassBuilder<AtlasAttachmentLoader>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasAttachmentLoader")
        .Implements<AttachmentLoader>()
        .Field("atlases", &AtlasAttachmentLoader::atlases, ro2ded::kFieldPrivate)
        .Constructor<System::ArrayOf<Atlas*>*>()
        .Override(NewRegionSlot, &AtlasAttachmentLoader::NewRegionAttachmentImpl)
        .Override(NewMeshSlot, &AtlasAttachmentLoader::NewMeshAttachmentImpl)
        .Override(NewBoundingBoxSlot, &AtlasAttachmentLoader::NewBoundingBoxAttachmentImpl)
        .Override(NewPathSlot, &AtlasAttachmentLoader::NewPathAttachmentImpl)
        .Method("FindRegion", &AtlasAttachmentLoader::FindRegion);
}
} // namespace SkeletalAnimation
