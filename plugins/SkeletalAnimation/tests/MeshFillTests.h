/*
 * Builds small skeletons and attachments with vertex and index counts known in advance, so that
 * tests can write the expected mesh contents by hand. Region and Mesh make loose attachments,
 * SlotsSkeleton makes a posed skeleton whose slots start bare, and DrawSlot picks the slot on
 * which a test then puts an attachment.
 */
#pragma once

#include <initializer_list>

#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/Slot.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"

namespace mesh_fill_support
{
using namespace skeletal_test_support;

// A region of the given size centred on its bone, uvs covering the page.
inline RegionAttachment* Region(const char* name, float width, float height)
{
    RegionAttachment* region = Keep(ro2ded::New<RegionAttachment>(S(name)));
    region->width = region->packedWidth = region->untrimmedWidth = width;
    region->height = region->packedHeight = region->untrimmedHeight = height;
    // The corner offsets come from the sizes set above, so this must follow them: a 2x2 region
    // gets corners one unit from its bone on each axis.
    region->UpdateOffset();
    region->SetUvs(0.0f, 0.0f, 1.0f, 1.0f, false);
    return region;
}

// A plain (unweighted) mesh of the given vertices and triangles.
inline MeshAttachment* Mesh(const char* name, std::initializer_list<float> vertices,
                            std::initializer_list<uint16_t> triangles)
{
    MeshAttachment* mesh = Keep(ro2ded::New<MeshAttachment>(S(name)));
    mesh->vertices = System::ArrayOf<float>::New(static_cast<int32_t>(vertices.size()));
    mesh->uvs = System::ArrayOf<float>::New(static_cast<int32_t>(vertices.size()));
    int32_t i = 0;
    for (float v : vertices)
    {
        mesh->vertices->Data()[i] = v;
        mesh->uvs->Data()[i] = static_cast<float>(i) * 0.1f;
        ++i;
    }
    // Counted in floats, not vertices: three x, y pairs give 6.
    mesh->worldVerticesLength = static_cast<int32_t>(vertices.size());
    mesh->triangles = System::ArrayOf<uint16_t>::New(static_cast<int32_t>(triangles.size()));
    i = 0;
    for (uint16_t t : triangles)
        mesh->triangles->Data()[i++] = t;
    return mesh;
}

// A skeleton of one root bone and `slotCount` empty slots on it, posed.
inline Skeleton* SlotsSkeleton(int32_t slotCount)
{
    DataBuilder builder;
    builder.AddBone("root");
    for (int32_t i = 0; i < slotCount; ++i)
    {
        // Large enough for "slot", ten digits and the terminator, 15 bytes in all.
        char name[16];
        snprintf(name, sizeof(name), "slot%d", i);
        builder.AddSlot(name, "root");
    }
    Skeleton* skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
    skeleton->UpdateWorldPose();
    return skeleton;
}

// The index is a place in the draw order, and must be below the slot count as the items are read
// directly.
inline Slot* DrawSlot(Skeleton* skeleton, int32_t index)
{
    return skeleton->drawOrder->Items->Data()[index];
}
} // namespace mesh_fill_support
