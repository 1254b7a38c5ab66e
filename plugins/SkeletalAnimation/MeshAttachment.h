#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
// A textured triangle mesh over a vertex attachment's vertices; a linked
// mesh shares its parent's geometry and may take its deform keys.
struct MeshAttachment : VertexAttachment
{
    float packedOffsetX = 0.0f, packedOffsetY = 0.0f, packedWidth = 0.0f, packedHeight = 0.0f;
    float untrimmedWidth = 0.0f, untrimmedHeight = 0.0f;
    System::ArrayOf<float>* uvs = nullptr;
    System::ArrayOf<float>* regionUvs = nullptr;
    System::ArrayOf<uint16_t>* triangles = nullptr;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    int32_t hullLength = 0;
    MeshAttachment* parentMesh = nullptr;
    bool inheritDeform = false;
    System::String* path = nullptr;
    System::Object* renderObject = nullptr;
    float regionU = 0.0f, regionV = 0.0f, regionU2 = 0.0f, regionV2 = 0.0f;
    bool regionRotate = false;
    System::ArrayOf<uint16_t>* edges = nullptr;
    float width = 0.0f, height = 0.0f;

    explicit MeshAttachment(System::String* name) : VertexAttachment(name) {}

    MeshAttachment* get_ParentMesh() { return parentMesh; }
    // Links to the parent, sharing (not copying) its geometry arrays.
    void set_ParentMesh(MeshAttachment* mesh);
    void UpdateUvs();
    bool ApplyDeformImpl(VertexAttachment* source) { return source == this || (inheritDeform && source == parentMesh); }

    static void DefineClass(ro2ded::ClassBuilder<MeshAttachment>& c);
};
} // namespace SkeletalAnimation
