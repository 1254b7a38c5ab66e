/*
 * Copies attachments, builds linked meshes, points attachments at other atlas regions and turns
 * regions or sprites into region attachments. No state is kept between calls. The sprite entry
 * points first have AtlasUtility make an AtlasRegion and then hand it to the region-based
 * overload, which fills in the fields and refreshes derived UVs or offsets last. The overloads
 * taking a plain Attachment find the concrete kind and forward to the typed ones. Clones get their
 * own attachment object but keep pointing at the source's render object.
 */
#include "plugins/SkeletalAnimation/AttachmentUtility.h"

#include "managed/engine/Material.h"
#include "managed/engine/Sprite.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AtlasUtility.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/PathConstraintData.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
namespace
{
// A new array with the same items; null stays null.
template <typename T> System::ArrayOf<T>* CopyOf(System::ArrayOf<T>* source)
{
    if (source == nullptr)
        return nullptr;
    // The items go into a separate array of equal length, so replacing an item in one array later
    // does not show in the other. An empty source gives a new empty array, not null.
    auto* copy = System::ArrayOf<T>::New(source->get_Length());
    for (int32_t i = 0; i < source->get_Length(); ++i)
        copy->At(i) = source->At(i);
    return copy;
}

// Takes the trim and size values over from an atlas region. It is a template because region and
// mesh attachments both carry these six fields under the same names. The packed size is what the
// region occupies after trimming, the untrimmed size what the image measured before it.
template <typename A> void PackFrom(A* attachment, AtlasRegion* region)
{
    attachment->packedOffsetX = region->offsetX;
    attachment->packedOffsetY = region->offsetY;
    attachment->packedWidth = static_cast<float>(region->width);
    attachment->packedHeight = static_cast<float>(region->height);
    attachment->untrimmedWidth = static_cast<float>(region->originalWidth);
    attachment->untrimmedHeight = static_cast<float>(region->originalHeight);
}

// Carries the same six values from one attachment to another of its type. Clones use this instead
// of PackFrom because the source's render object need not be an AtlasRegion, and its current
// values are the ones to keep.
template <typename A> void CopyPacking(A* source, A* destination)
{
    destination->packedOffsetX = source->packedOffsetX;
    destination->packedOffsetY = source->packedOffsetY;
    destination->packedWidth = source->packedWidth;
    destination->packedHeight = source->packedHeight;
    destination->untrimmedWidth = source->untrimmedWidth;
    destination->untrimmedHeight = source->untrimmedHeight;
}
} // namespace

// Tries the concrete kinds in turn and forwards to the typed overload. An attachment of a kind not
// listed here gives null rather than an exception, so callers must check the result. The flag
// matters for meshes alone: when set, the copy is a linked mesh that inherits deform.
Attachment* AttachmentUtility::Clone(Attachment* attachment, bool cloneMeshesAsLinked)
{
    if (auto* region = ro2ded::As<RegionAttachment>(attachment))
        return Clone(region);
    if (auto* mesh = ro2ded::As<MeshAttachment>(attachment))
        return cloneMeshesAsLinked ? CloneLinked(mesh, true) : Clone(mesh);
    if (auto* box = ro2ded::As<BoundingBoxAttachment>(attachment))
        return Clone(box);
    if (auto* path = ro2ded::As<PathAttachment>(attachment))
        return Clone(path);
    return nullptr;
}

// The one clone that changes the name, by adding a suffix; the mesh, box and path clones keep the
// source's name. Code that looks attachments up by name has to allow for this.
RegionAttachment* AttachmentUtility::Clone(RegionAttachment* region)
{
    ro2ded::NullCheck(region);
    auto* clone = ro2ded::New<RegionAttachment>(
        System::String::Concat(region->name, System::String::New(texts::kClonedRegionSuffix)));
    clone->x = region->x;
    clone->y = region->y;
    clone->rotation = region->rotation;
    clone->scaleX = region->scaleX;
    clone->scaleY = region->scaleY;
    clone->width = region->width;
    clone->height = region->height;
    CopyPacking(region, clone);
    clone->r = region->r;
    clone->g = region->g;
    clone->b = region->b;
    clone->a = region->a;
    clone->path = region->path;
    // The render object is shared, not copied: a change made inside that object shows through both
    // attachments, while a SetRegion on one of them leaves the other alone.
    clone->renderObject = region->renderObject;
    // The computed arrays are copied along with the transform and size they belong to, so no
    // UpdateOffset or SetUvs call is needed here.
    clone->vertexOffsets = CopyOf(region->vertexOffsets);
    clone->uvs = CopyOf(region->uvs);
    return clone;
}

// Copies the fields that each mesh has for itself first, then either links the clone to a parent
// or copies the geometry.
MeshAttachment* AttachmentUtility::Clone(MeshAttachment* mesh)
{
    ro2ded::NullCheck(mesh);
    auto* clone = ro2ded::New<MeshAttachment>(mesh->name);
    clone->r = mesh->r;
    clone->g = mesh->g;
    clone->b = mesh->b;
    clone->a = mesh->a;
    clone->inheritDeform = mesh->inheritDeform;
    clone->path = mesh->path;
    clone->renderObject = mesh->renderObject;
    clone->regionU = mesh->regionU;
    clone->regionV = mesh->regionV;
    clone->regionU2 = mesh->regionU2;
    clone->regionV2 = mesh->regionV2;
    clone->regionRotate = mesh->regionRotate;
    CopyPacking(mesh, clone);
    clone->uvs = CopyOf(mesh->uvs);
    // The source is itself a linked mesh: the clone is linked to the same parent and the geometry
    // copies below are skipped. It becomes a sibling of the source, not its child.
    if (mesh->parentMesh != nullptr)
    {
        clone->set_ParentMesh(mesh->parentMesh);
        return clone;
    }
    // From here on the source is a root mesh, so the clone needs its own vertices, triangles, hull
    // and edges. It ends up independent, with no parent.
    CopyVertexData(mesh, clone);
    clone->regionUvs = CopyOf(mesh->regionUvs);
    clone->triangles = CopyOf(mesh->triangles);
    clone->hullLength = mesh->hullLength;
    clone->edges = CopyOf(mesh->edges);
    clone->width = mesh->width;
    clone->height = mesh->height;
    return clone;
}

// A box has nothing beyond its name and the vertex data, so CopyVertexData does the rest.
BoundingBoxAttachment* AttachmentUtility::Clone(BoundingBoxAttachment* box)
{
    auto* clone = ro2ded::New<BoundingBoxAttachment>(ro2ded::NullCheck(box)->name);
    CopyVertexData(box, clone);
    return clone;
}

// The lengths array and the two flags are the path's own; bones and vertices come over through
// CopyVertexData.
PathAttachment* AttachmentUtility::Clone(PathAttachment* path)
{
    auto* clone = ro2ded::New<PathAttachment>(ro2ded::NullCheck(path)->name);
    clone->lengths = CopyOf(path->lengths);
    clone->closed = path->closed;
    clone->constantSpeed = path->constantSpeed;
    CopyVertexData(path, clone);
    return clone;
}

// Reuses the mesh's current region. If the render object is not an AtlasRegion the cast gives
// null, and MakeLinkedMesh raises its argument exception for the region.
MeshAttachment* AttachmentUtility::CloneLinked(MeshAttachment* mesh, bool inheritDeform)
{
    return MakeLinkedMesh(mesh, ro2ded::NullCheck(mesh)->name, ro2ded::As<AtlasRegion>(mesh->renderObject),
                          inheritDeform);
}

// The length is overwritten in every case, but a null source array leaves the destination's array
// in place instead of clearing it. This matters when the destination already holds vertex data;
// the clones above pass a newly made one.
void AttachmentUtility::CopyVertexData(VertexAttachment* source, VertexAttachment* destination)
{
    ro2ded::NullCheck(destination)->worldVerticesLength = ro2ded::NullCheck(source)->worldVerticesLength;
    if (source->bones != nullptr)
        destination->bones = CopyOf(source->bones);
    if (source->vertices != nullptr)
        destination->vertices = CopyOf(source->vertices);
}

MeshAttachment* AttachmentUtility::MakeLinkedMesh(MeshAttachment* mesh, System::String* newName, AtlasRegion* region,
                                                  bool inheritDeform)
{
    if (region == nullptr)
        ro2ded::RaiseArgumentNullException("region");
    ro2ded::NullCheck(mesh);
    auto* linked = ro2ded::New<MeshAttachment>(newName);
    // Passing false puts off the UV update, because the parent is not set yet at this point;
    // UpdateUvs runs as the last step instead.
    SetRegion(linked, region, false);
    linked->path = newName;
    // The linked mesh starts out opaque white. It does not take over the source's tint, unlike
    // Clone.
    linked->r = linked->g = linked->b = linked->a = 1.0f;
    linked->inheritDeform = inheritDeform;
    // Links to the root, never to another linked mesh. If B is linked to A, making a linked mesh
    // from B gives one whose parent is A, so chains do not grow beyond one step.
    linked->set_ParentMesh(mesh->parentMesh != nullptr ? mesh->parentMesh : mesh);
    linked->UpdateUvs();
    return linked;
}

// Makes a new material on each call, so repeated calls for one sprite do not share a material. The
// sprite's name becomes both the name and the path of the result.
MeshAttachment* AttachmentUtility::MakeLinkedMesh(MeshAttachment* mesh, DazazEngine::Sprite* sprite,
                                                  DazazEngine::Shader* shader, bool inheritDeform)
{
    auto* material = ro2ded::New<DazazEngine::Material>(shader);
    AtlasRegion* region = AtlasUtility::ToAtlasRegion(sprite, material);
    return MakeLinkedMesh(mesh, sprite->get_name(), region, inheritDeform);
}

// Kinds other than region and mesh give null, as does a render object that is not an AtlasRegion.
// Null therefore does not tell these cases apart.
AtlasRegion* AttachmentUtility::GetRegion(Attachment* attachment)
{
    if (auto* region = ro2ded::As<RegionAttachment>(attachment))
        return GetRegion(region);
    if (auto* mesh = ro2ded::As<MeshAttachment>(attachment))
        return GetRegion(mesh);
    return nullptr;
}

AtlasRegion* AttachmentUtility::GetRegion(RegionAttachment* attachment)
{
    return ro2ded::As<AtlasRegion>(ro2ded::NullCheck(attachment)->renderObject);
}

AtlasRegion* AttachmentUtility::GetRegion(MeshAttachment* attachment)
{
    return ro2ded::As<AtlasRegion>(ro2ded::NullCheck(attachment)->renderObject);
}

// Other kinds are left unchanged without an error. The null check on the region sits in the typed
// overloads, so a null region raises only for region and mesh attachments.
void AttachmentUtility::SetRegion(Attachment* attachment, AtlasRegion* region, bool updateAfter)
{
    if (auto* regionAttachment = ro2ded::As<RegionAttachment>(attachment))
        SetRegion(regionAttachment, region, updateAfter);
    else if (auto* mesh = ro2ded::As<MeshAttachment>(attachment))
        SetRegion(mesh, region, updateAfter);
}

// Replaces the picture but not the attachment's width, height or transform, so a region of another
// size is drawn at the size already set. The offset update comes after PackFrom, so it runs with
// the new packing values in place.
void AttachmentUtility::SetRegion(RegionAttachment* attachment, AtlasRegion* region, bool updateOffset)
{
    if (region == nullptr)
        ro2ded::RaiseArgumentNullException("region");
    ro2ded::NullCheck(attachment)->renderObject = region;
    attachment->SetUvs(region->uStart, region->vStart, region->uEnd, region->vEnd, region->rotate);
    PackFrom(attachment, region);
    if (updateOffset)
        attachment->UpdateOffset();
}

// Stores the region's UV corners and rotation on the mesh. With updateUVs false the caller has to
// run UpdateUvs itself, as MakeLinkedMesh does once the parent is set.
void AttachmentUtility::SetRegion(MeshAttachment* attachment, AtlasRegion* region, bool updateUVs)
{
    if (region == nullptr)
        ro2ded::RaiseArgumentNullException("region");
    ro2ded::NullCheck(attachment)->renderObject = region;
    attachment->regionU = region->uStart;
    attachment->regionV = region->vStart;
    attachment->regionU2 = region->uEnd;
    attachment->regionV2 = region->vEnd;
    attachment->regionRotate = region->rotate;
    PackFrom(attachment, region);
    if (updateUVs)
        attachment->UpdateUvs();
}

RegionAttachment* AttachmentUtility::ToRegionAttachment(AtlasRegion* region, System::String* attachmentName,
                                                        float scale)
{
    // The name is checked before the region, so a call with both missing reports the name.
    if (attachmentName == nullptr || attachmentName->get_Length() == 0)
        ro2ded::RaiseArgumentException(texts::kNoAttachmentName, "attachmentName");
    if (region == nullptr)
        ro2ded::RaiseArgumentNullException("region");
    auto* attachment = ro2ded::New<RegionAttachment>(attachmentName);
    attachment->renderObject = region;
    attachment->SetUvs(region->uStart, region->vStart, region->uEnd, region->vEnd, region->rotate);
    PackFrom(attachment, region);
    attachment->path = region->name;
    attachment->rotation = 0.0f;
    attachment->scaleX = attachment->scaleY = 1.0f;
    // The size comes from the untrimmed image, so trimming does not shrink the attachment. With a
    // scale of 0.01, an image 200 pixels wide before trimming becomes 2 units wide even if only
    // 150 pixels were packed.
    attachment->width = attachment->untrimmedWidth * scale;
    attachment->height = attachment->untrimmedHeight * scale;
    SkeletonExtensions::SetColor(attachment, DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // Comes last, after size, scale, rotation and packing have been set.
    attachment->UpdateOffset();
    return attachment;
}

RegionAttachment* AttachmentUtility::ToRegionAttachment(DazazEngine::Sprite* sprite, AtlasPage* page)
{
    if (sprite == nullptr)
        ro2ded::RaiseArgumentNullException("sprite");
    if (page == nullptr)
        ro2ded::RaiseArgumentNullException("page");
    AtlasRegion* region = AtlasUtility::ToAtlasRegion(sprite, page);
    // The scale turns pixels into units: at 100 pixels per unit it is 0.01, so a 50 pixel sprite
    // becomes 0.5 units.
    return ToRegionAttachment(region, sprite->get_name(), 1.0f / sprite->get_pixelsPerUnit());
}

RegionAttachment* AttachmentUtility::ToRegionAttachment(DazazEngine::Sprite* sprite, DazazEngine::Material* material)
{
    // Checked here first, so that a null sprite raises before a page is requested for the
    // material.
    if (sprite == nullptr)
        ro2ded::RaiseArgumentNullException("sprite");
    return ToRegionAttachment(sprite, AtlasUtility::ToAtlasPage(material));
}

RegionAttachment* AttachmentUtility::ToPremultipliedRegionAttachment(DazazEngine::Sprite* sprite,
                                                                     DazazEngine::Shader* shader, int32_t textureFormat,
                                                                     bool mipmaps)
{
    if (sprite == nullptr)
        ro2ded::RaiseArgumentNullException("sprite");
    if (shader == nullptr)
        ro2ded::RaiseArgumentNullException("shader");
    // Differs from the other sprite paths in that AtlasUtility builds the region from a shader, a
    // texture format and a mipmap choice, not from a page or material given by the caller.
    AtlasRegion* region = AtlasUtility::ToPremultipliedAtlasRegion(sprite, shader, textureFormat, mipmaps);
    return ToRegionAttachment(region, sprite->get_name(), 1.0f / sprite->get_pixelsPerUnit());
}

void AttachmentUtility::SetScale(RegionAttachment* attachment, DazazEngine::Vector2 scale)
{
    SetScale(attachment, scale.x, scale.y);
}

// Sets the factors outright: calling it twice with 2 leaves a scale of 2, not 4.
void AttachmentUtility::SetScale(RegionAttachment* attachment, float x, float y)
{
    ro2ded::NullCheck(attachment)->scaleX = x;
    attachment->scaleY = y;
}

void AttachmentUtility::SetPositionOffset(RegionAttachment* attachment, DazazEngine::Vector2 offset)
{
    SetPositionOffset(attachment, offset.x, offset.y);
}

// Despite the name, the values replace the current position and are not added to it.
void AttachmentUtility::SetPositionOffset(RegionAttachment* attachment, float x, float y)
{
    ro2ded::NullCheck(attachment)->x = x;
    attachment->y = y;
}

void AttachmentUtility::SetRotation(RegionAttachment* attachment, float rotation)
{
    ro2ded::NullCheck(attachment)->rotation = rotation;
}

void AttachmentUtility::DefineClass(ro2ded::ClassBuilder<AttachmentUtility>& c)
{
    // Overloads are registered under one shared name, and each cast picks the function meant,
    // since the bare name would be ambiguous. A new overload needs its own entry with a matching
    // cast.
    typedef AttachmentUtility U;
    typedef DazazEngine::Vector2 V;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AttachmentUtility")
        .Method("Clone", static_cast<Attachment* (*)(Attachment*, bool)>(&U::Clone))
        .Method("Clone", static_cast<RegionAttachment* (*)(RegionAttachment*)>(&U::Clone))
        .Method("Clone", static_cast<MeshAttachment* (*)(MeshAttachment*)>(&U::Clone))
        .Method("Clone", static_cast<BoundingBoxAttachment* (*)(BoundingBoxAttachment*)>(&U::Clone))
        .Method("Clone", static_cast<PathAttachment* (*)(PathAttachment*)>(&U::Clone))
        .Method("CloneLinked", &U::CloneLinked)
        .Method("CopyVertexData", &U::CopyVertexData)
        .Method(
            "MakeLinkedMesh",
            static_cast<MeshAttachment* (*)(MeshAttachment*, System::String*, AtlasRegion*, bool)>(&U::MakeLinkedMesh))
        .Method("MakeLinkedMesh",
                static_cast<MeshAttachment* (*)(MeshAttachment*, DazazEngine::Sprite*, DazazEngine::Shader*, bool)>(
                    &U::MakeLinkedMesh))
        .Method("GetRegion", static_cast<AtlasRegion* (*)(Attachment*)>(&U::GetRegion))
        .Method("GetRegion", static_cast<AtlasRegion* (*)(RegionAttachment*)>(&U::GetRegion))
        .Method("GetRegion", static_cast<AtlasRegion* (*)(MeshAttachment*)>(&U::GetRegion))
        .Method("SetRegion", static_cast<void (*)(Attachment*, AtlasRegion*, bool)>(&U::SetRegion))
        .Method("SetRegion", static_cast<void (*)(RegionAttachment*, AtlasRegion*, bool)>(&U::SetRegion))
        .Method("SetRegion", static_cast<void (*)(MeshAttachment*, AtlasRegion*, bool)>(&U::SetRegion))
        .Method("ToRegionAttachment",
                static_cast<RegionAttachment* (*)(AtlasRegion*, System::String*, float)>(&U::ToRegionAttachment))
        .Method("ToRegionAttachment",
                static_cast<RegionAttachment* (*)(DazazEngine::Sprite*, AtlasPage*)>(&U::ToRegionAttachment))
        .Method("ToRegionAttachment", static_cast<RegionAttachment* (*)(DazazEngine::Sprite*, DazazEngine::Material*)>(
                                          &U::ToRegionAttachment))
        .Method("ToPremultipliedRegionAttachment", &U::ToPremultipliedRegionAttachment)
        .Method("SetScale", static_cast<void (*)(RegionAttachment*, V)>(&U::SetScale))
        .Method("SetScale", static_cast<void (*)(RegionAttachment*, float, float)>(&U::SetScale))
        .Method("SetPositionOffset", static_cast<void (*)(RegionAttachment*, V)>(&U::SetPositionOffset))
        .Method("SetPositionOffset", static_cast<void (*)(RegionAttachment*, float, float)>(&U::SetPositionOffset))
        .Method("SetRotation", &U::SetRotation);
}
} // namespace SkeletalAnimation
