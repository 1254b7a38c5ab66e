/*
 * Holds the two operations that prepare a mesh attachment for drawing: borrowing geometry from a
 * parent mesh, and mapping the mesh's own texture coordinates into its region of a texture page.
 * The region fields and regionUvs must be set before UpdateUvs runs, and the resulting uvs are
 * what the mesh generators read. Linking a parent replaces regionUvs but leaves uvs alone, so
 * UpdateUvs has to follow it.
 */
#include "plugins/SkeletalAnimation/MeshAttachment.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// The arrays are taken as they stand at the time of the call, so a parent that later gets new
// arrays must be linked again. Colour, region rectangle and uvs stay this mesh's own, which lets a
// linked mesh show a different image on the same triangles.
void MeshAttachment::set_ParentMesh(MeshAttachment* mesh)
{
    parentMesh = mesh;
    // Passing null only drops the link: geometry borrowed earlier stays in place.
    if (mesh == nullptr)
        return;
    bones = mesh->bones;
    vertices = mesh->vertices;
    worldVerticesLength = mesh->worldVerticesLength;
    regionUvs = mesh->regionUvs;
    triangles = mesh->triangles;
    hullLength = mesh->hullLength;
    edges = mesh->edges;
    width = mesh->width;
    height = mesh->height;
}

// Coordinates come in u, v pairs relative to the region, where 0 to 1 spans its width or height.
void MeshAttachment::UpdateUvs()
{
    int32_t n = ro2ded::NullCheck(regionUvs)->get_Length();
    // An array of the right length is reused and overwritten in place.
    if (uvs == nullptr || uvs->get_Length() != n)
        uvs = System::ArrayOf<float>::New(n);
    float w = regionU2 - regionU, h = regionV2 - regionV;
    const float* source = regionUvs->Data();
    float* out = uvs->Data();
    for (int32_t i = 0; i + 1 < n; i += 2)
    {
        // A rotated region swaps the axes and runs v backwards from the far edge. With u from 0.5
        // to 0.75 and v from 0 to 0.5, the source pair (0.2, 0.4) becomes (0.6, 0.4) when rotated
        // and (0.55, 0.2) otherwise.
        if (regionRotate)
        {
            out[i] = regionU + source[i + 1] * w;
            out[i + 1] = regionV + h - source[i] * h;
        }
        else
        {
            out[i] = regionU + source[i] * w;
            out[i + 1] = regionV + source[i + 1] * h;
        }
    }
}

void MeshAttachment::DefineClass(ro2ded::ClassBuilder<MeshAttachment>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "MeshAttachment")
        .Parent<VertexAttachment>()
        .Field("packedOffsetX", &MeshAttachment::packedOffsetX, ro2ded::kFieldPrivate)
        .Field("packedOffsetY", &MeshAttachment::packedOffsetY, ro2ded::kFieldPrivate)
        .Field("packedWidth", &MeshAttachment::packedWidth, ro2ded::kFieldPrivate)
        .Field("packedHeight", &MeshAttachment::packedHeight, ro2ded::kFieldPrivate)
        .Field("untrimmedWidth", &MeshAttachment::untrimmedWidth, ro2ded::kFieldPrivate)
        .Field("untrimmedHeight", &MeshAttachment::untrimmedHeight, ro2ded::kFieldPrivate)
        .Field("uvs", &MeshAttachment::uvs, ro2ded::kFieldPrivate)
        .Field("regionUvs", &MeshAttachment::regionUvs, ro2ded::kFieldPrivate)
        .Field("triangles", &MeshAttachment::triangles, ro2ded::kFieldPrivate)
        .Field("r", &MeshAttachment::r, ro2ded::kFieldPrivate)
        .Field("g", &MeshAttachment::g, ro2ded::kFieldPrivate)
        .Field("b", &MeshAttachment::b, ro2ded::kFieldPrivate)
        .Field("a", &MeshAttachment::a, ro2ded::kFieldPrivate)
        .Field("hullLength", &MeshAttachment::hullLength, ro2ded::kFieldPrivate)
        .Field("parentMesh", &MeshAttachment::parentMesh, ro2ded::kFieldPrivate)
        .Field("inheritDeform", &MeshAttachment::inheritDeform, ro2ded::kFieldPrivate)
        .Field("path", &MeshAttachment::path, ro2ded::kFieldPrivate)
        .Field("renderObject", &MeshAttachment::renderObject, ro2ded::kFieldPrivate)
        .Field("regionU", &MeshAttachment::regionU, ro2ded::kFieldPrivate)
        .Field("regionV", &MeshAttachment::regionV, ro2ded::kFieldPrivate)
        .Field("regionU2", &MeshAttachment::regionU2, ro2ded::kFieldPrivate)
        .Field("regionV2", &MeshAttachment::regionV2, ro2ded::kFieldPrivate)
        .Field("regionRotate", &MeshAttachment::regionRotate, ro2ded::kFieldPrivate)
        .Field("edges", &MeshAttachment::edges, ro2ded::kFieldPrivate)
        .Field("width", &MeshAttachment::width, ro2ded::kFieldPrivate)
        .Field("height", &MeshAttachment::height, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("get_ParentMesh", &MeshAttachment::get_ParentMesh)
        .Method("set_ParentMesh", &MeshAttachment::set_ParentMesh)
        .Method("UpdateUvs", &MeshAttachment::UpdateUvs)
        .Override(VertexAttachment::ApplyDeformSlot, &MeshAttachment::ApplyDeformImpl);
}
} // namespace SkeletalAnimation
