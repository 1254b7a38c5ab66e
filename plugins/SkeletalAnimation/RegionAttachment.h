/*
 * Declares the quad attachment: placement settings, the corner offsets derived from them, texture
 * coordinates and colour.
 */
#pragma once

#include "platform/ro2ded/System/Array.h"
#include "plugins/SkeletalAnimation/Attachment.h"

namespace SkeletalAnimation
{
struct Bone;

// A textured quad in a slot bone's space. Corner order in vertexOffsets and
// uvs: bottom-left, top-left, top-right, bottom-right.
struct RegionAttachment : Attachment
{
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, width = 0.0f, height = 0.0f;
    float packedOffsetX = 0.0f, packedOffsetY = 0.0f, packedWidth = 0.0f, packedHeight = 0.0f;
    // A 0 here makes UpdateOffset use a ratio of 1 on that axis, so the defaults do not divide by
    // zero.
    float untrimmedWidth = 0.0f, untrimmedHeight = 0.0f;
    // Derived by UpdateOffset from the placement fields above, in the bone's space; it goes stale
    // when one of them changes.
    System::ArrayOf<float>* vertexOffsets = nullptr;
    System::ArrayOf<float>* uvs = nullptr;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    System::String* path = nullptr;
    System::Object* renderObject = nullptr;

    explicit RegionAttachment(System::String* name);

    void SetUvs(float left, float top, float right, float bottom, bool rotate);
    void UpdateOffset();
    void ComputeWorldVertices(Bone* bone, System::ArrayOf<float>* worldVertices);

    static void DefineClass(ro2ded::ClassBuilder<RegionAttachment>& c);
};
} // namespace SkeletalAnimation
