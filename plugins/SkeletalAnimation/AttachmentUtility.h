/*
 * Declares a set of static helpers for copying attachments, changing their atlas region and
 * creating new ones from regions or sprites. Most names are overloaded: the version taking a plain
 * Attachment works out the kind and calls the typed one, and the sprite versions build an atlas
 * region and continue with the region version.
 */
#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// Forward declarations are enough here because the types appear only as pointers.
struct Material;
struct Shader;
struct Sprite;
} // namespace DazazEngine

namespace SkeletalAnimation
{
struct Attachment;
struct AtlasPage;
struct AtlasRegion;
struct BoundingBoxAttachment;
struct MeshAttachment;
struct PathAttachment;
struct RegionAttachment;
struct VertexAttachment;

// Builds and changes attachments at run time: copies that share no arrays
// with their source, linked meshes (always linked to a root mesh), region
// changes and region attachments made from atlas regions or sprites.
struct AttachmentUtility : System::Object
{
    // Null for a kind it does not handle.
    static Attachment* Clone(Attachment* attachment, bool cloneMeshesAsLinked);
    static RegionAttachment* Clone(RegionAttachment* region);
    static MeshAttachment* Clone(MeshAttachment* mesh);
    static BoundingBoxAttachment* Clone(BoundingBoxAttachment* box);
    static PathAttachment* Clone(PathAttachment* path);
    // Needs a mesh whose render object is an AtlasRegion.
    static MeshAttachment* CloneLinked(MeshAttachment* mesh, bool inheritDeform);
    static void CopyVertexData(VertexAttachment* source, VertexAttachment* destination);

    // Raises on a null region. The new name is also used as the path.
    static MeshAttachment* MakeLinkedMesh(MeshAttachment* mesh, System::String* newName, AtlasRegion* region,
                                          bool inheritDeform);
    static MeshAttachment* MakeLinkedMesh(MeshAttachment* mesh, DazazEngine::Sprite* sprite,
                                          DazazEngine::Shader* shader, bool inheritDeform);

    static AtlasRegion* GetRegion(Attachment* attachment);
    static AtlasRegion* GetRegion(RegionAttachment* attachment);
    static AtlasRegion* GetRegion(MeshAttachment* attachment);
    // The last flag refreshes offsets for a region attachment and UVs for a mesh.
    static void SetRegion(Attachment* attachment, AtlasRegion* region, bool updateAfter);
    static void SetRegion(RegionAttachment* attachment, AtlasRegion* region, bool updateOffset);
    static void SetRegion(MeshAttachment* attachment, AtlasRegion* region, bool updateUVs);

    // Scale is units per pixel; the name must not be null or empty.
    static RegionAttachment* ToRegionAttachment(AtlasRegion* region, System::String* attachmentName, float scale);
    static RegionAttachment* ToRegionAttachment(DazazEngine::Sprite* sprite, AtlasPage* page);
    static RegionAttachment* ToRegionAttachment(DazazEngine::Sprite* sprite, DazazEngine::Material* material);
    // Raises on a null sprite or shader.
    static RegionAttachment* ToPremultipliedRegionAttachment(DazazEngine::Sprite* sprite, DazazEngine::Shader* shader,
                                                             int32_t textureFormat, bool mipmaps);

    // The local transform; callers run UpdateOffset afterwards.
    static void SetScale(RegionAttachment* attachment, DazazEngine::Vector2 scale);
    static void SetScale(RegionAttachment* attachment, float x, float y);
    static void SetPositionOffset(RegionAttachment* attachment, DazazEngine::Vector2 offset);
    static void SetPositionOffset(RegionAttachment* attachment, float x, float y);
    // Replaces the rotation and leaves position and scale as they are.
    static void SetRotation(RegionAttachment* attachment, float rotation);

    static void DefineClass(ro2ded::ClassBuilder<AttachmentUtility>& c);
};
} // namespace SkeletalAnimation
