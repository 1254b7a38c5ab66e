/*
 * Declares static helpers through which engine code reads and writes skeleton objects in engine
 * types. Positions come in three spaces: local to the parent, skeleton space, and the engine's
 * world space through a transform.
 */
#pragma once

#include "managed/engine/Material.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace SkeletalAnimation
{
// Forward declarations are enough for the pointers below; a source that reads the fields of these
// types has to include their own headers.
struct Attachment;
struct Bone;
struct MeshAttachment;
struct RegionAttachment;
struct Skeleton;
struct Slot;
struct VertexAttachment;

// Small stateless conversions between the runtime's types and the engine's
// colour, vector and matrix values.
struct SkeletonExtensions : System::Object
{
    // Short names for the signatures; inside the class and its method bodies Color means the
    // engine's type.
    typedef DazazEngine::Color Color;
    typedef DazazEngine::Color32 Color32;
    typedef DazazEngine::Vector2 Vector2;
    typedef DazazEngine::Vector3 Vector3;

    static Color GetColor(Skeleton* skeleton);
    static Color GetColor(RegionAttachment* attachment);
    static Color GetColor(MeshAttachment* attachment);
    static void SetColor(Skeleton* skeleton, Color color);
    static void SetColor(Slot* slot, Color color);
    static void SetColor(RegionAttachment* attachment, Color color);
    static void SetColor(MeshAttachment* attachment, Color color);
    static void SetColor(Skeleton* skeleton, Color32 color);
    static void SetColor(Slot* slot, Color32 color);
    static void SetColor(RegionAttachment* attachment, Color32 color);
    static void SetColor(MeshAttachment* attachment, Color32 color);

    static void SetPosition(Bone* bone, Vector2 position);
    static void SetPosition(Bone* bone, Vector3 position);
    static Vector2 GetLocalPosition(Bone* bone);
    static Vector2 GetSkeletonSpacePosition(Bone* bone);
    static Vector2 GetSkeletonSpacePosition(Bone* bone, Vector2 boneLocal);
    static Vector2 SkeletonSpaceToLocal(Bone* bone, Vector2 skeletonSpace);
    static Vector3 GetWorldPosition(Bone* bone, DazazEngine::Transform* transform);
    static DazazEngine::Matrix4x4 GetMatrix4x4(Bone* bone);
    // The four results come back through the references, in row order: ia and ib give x, ic and id
    // give y.
    static void GetWorldToLocalMatrix(Bone* bone, float& ia, float& ib, float& ic, float& id);

    static DazazEngine::Material* GetMaterial(Attachment* attachment);
    // Pass null for buffer to get a new array of the exact size. A given one needs an entry for
    // each vertex and is the array returned, so use the return value in both cases.
    static System::ArrayOf<Vector2>* GetLocalVertices(VertexAttachment* attachment, Slot* slot,
                                                      System::ArrayOf<Vector2>* buffer);
    static System::ArrayOf<Vector2>* GetWorldVertices(VertexAttachment* attachment, Slot* slot,
                                                      System::ArrayOf<Vector2>* buffer);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonExtensions>& c);
};
} // namespace SkeletalAnimation
