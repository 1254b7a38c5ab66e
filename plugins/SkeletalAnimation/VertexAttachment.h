#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/SkeletalAnimation/Attachment.h"

namespace SkeletalAnimation
{
struct Slot;

// An attachment whose shape is a vertex list: plain (x, y in the slot bone's
// space) or weighted (per vertex a run of bone influences x, y, weight).
struct VertexAttachment : Attachment
{
    System::ArrayOf<int32_t>* bones = nullptr;
    System::ArrayOf<float>* vertices = nullptr;
    int32_t worldVerticesLength = 0;

    explicit VertexAttachment(System::String* name) : Attachment(name) {}

    System::ArrayOf<int32_t>* get_Bones() { return bones; }
    void set_Bones(System::ArrayOf<int32_t>* value) { bones = value; }
    System::ArrayOf<float>* get_Vertices() { return vertices; }
    void set_Vertices(System::ArrayOf<float>* value) { vertices = value; }
    int32_t get_WorldVerticesLength() { return worldVerticesLength; }
    void set_WorldVerticesLength(int32_t value) { worldVerticesLength = value; }

    void ComputeWorldVertices(Slot* slot, System::ArrayOf<float>* worldVertices)
    {
        ComputeWorldVertices(slot, 0, worldVerticesLength, worldVertices, 0);
    }
    // count floats for the vertices from world-float index start, written
    // from offset; every access is bounds-checked.
    void ComputeWorldVertices(Slot* slot, int32_t start, int32_t count, System::ArrayOf<float>* worldVertices,
                              int32_t offset);

    // Whether deform keys made for source may deform this attachment.
    static inline ro2ded::VirtualSlot<bool(VertexAttachment*)> ApplyDeformSlot;
    bool ApplyDeform(VertexAttachment* source) { return ApplyDeformSlot(this, source); }
    bool ApplyDeformImpl(VertexAttachment* source) { return source == this; }

    static void DefineClass(ro2ded::ClassBuilder<VertexAttachment>& c);
};

// A polygon for hit tests: a vertex attachment with nothing more.
struct BoundingBoxAttachment : VertexAttachment
{
    explicit BoundingBoxAttachment(System::String* name) : VertexAttachment(name) {}

    static void DefineClass(ro2ded::ClassBuilder<BoundingBoxAttachment>& c);
};
} // namespace SkeletalAnimation
