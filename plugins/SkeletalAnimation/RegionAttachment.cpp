/*
 * Turns a region's size, trim, scale, rotation and position into four corners, and those corners
 * into world positions for a bone. UpdateOffset bakes the settings into vertexOffsets, and
 * ComputeWorldVertices reads that cache together with the bone's current matrix. A change to
 * width, rotation or another placement field therefore has no effect on the drawn corners until
 * UpdateOffset runs again. SetUvs fills uvs separately, in the same corner order.
 */
#include "plugins/SkeletalAnimation/RegionAttachment.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// Both arrays need 8 floats, an x and y pair for each of four corners, because the methods below
// write through raw Data pointers without checking these lengths.
RegionAttachment::RegionAttachment(System::String* name_)
    : Attachment(name_), vertexOffsets(System::ArrayOf<float>::New(8)), uvs(System::ArrayOf<float>::New(8))
{
}

void RegionAttachment::SetUvs(float left, float top, float right, float bottom, bool rotate)
{
    float* u = uvs->Data();
    // For a rotated region each corner takes the pair that the corner before it has in the
    // unrotated case: bottom-left gets (right, bottom), which is otherwise bottom-right's, and
    // top-left gets (left, bottom).
    if (rotate)
    {
        u[0] = right, u[1] = bottom, u[2] = left, u[3] = bottom;
        u[4] = left, u[5] = top, u[6] = right, u[7] = top;
    }
    else
    {
        u[0] = left, u[1] = bottom, u[2] = left, u[3] = top;
        u[4] = right, u[5] = top, u[6] = right, u[7] = bottom;
    }
}

void RegionAttachment::UpdateOffset()
{
    // An untrimmed size of 0 would scale by infinity (or NaN) and leave the
    // quad unusable; such a region is taken as untrimmed.
    float ratioX = untrimmedWidth != 0.0f ? width / untrimmedWidth : 1.0f;
    float ratioY = untrimmedHeight != 0.0f ? height / untrimmedHeight : 1.0f;
    float sx = scaleX * ratioX, sy = scaleY * ratioY;
    // The full quad is centred on the origin, and the packed part is placed inside it. With width
    // 100, scaleX 1, untrimmedWidth 200, packedOffsetX 20 and packedWidth 60, sx is 0.5, lx is -50
    // + 10 = -40 and lx2 is -40 + 30 = -10.
    float lx = -width * 0.5f * scaleX + packedOffsetX * sx;
    float ly = -height * 0.5f * scaleY + packedOffsetY * sy;
    float lx2 = lx + packedWidth * sx, ly2 = ly + packedHeight * sy;
    // The rotation field is in degrees, counter-clockwise with y up: 90 turns (1, 0) into (0, 1),
    // up to rounding. The turn is about the quad's own origin, so x and y are added after it.
    double radians = static_cast<double>(rotation * 0.017453292f);
    float cosine = static_cast<float>(std::cos(radians)), sine = static_cast<float>(std::sin(radians));
    float* o = vertexOffsets->Data();
    const float corners[8] = {lx, ly, lx, ly2, lx2, ly2, lx2, ly};
    for (int i = 0; i < 8; i += 2)
    {
        float px = corners[i], py = corners[i + 1];
        o[i] = px * cosine - py * sine + x;
        o[i + 1] = px * sine + py * cosine + y;
    }
}

void RegionAttachment::ComputeWorldVertices(Bone* bone, System::ArrayOf<float>* worldVertices)
{
    ro2ded::NullCheck(bone);
    // Checked before the first write, so an array that is too short is left unchanged; in a longer
    // one the elements from index 8 on are not touched.
    if (ro2ded::NullCheck(worldVertices)->get_Length() < 8)
        ro2ded::RaiseIndexOutOfRangeException();
    float ba = bone->a, bb = bone->b, bc = bone->c, bd = bone->d, x0 = bone->worldX, y0 = bone->worldY;
    const float* o = vertexOffsets->Data();
    float* w = worldVertices->Data();
    // Applies the bone's 2x2 matrix, then its world position. With a = 0, b = -1, c = 1, d = 0 and
    // the bone at (10, 20), the offset (2, 3) becomes (7, 22).
    for (int i = 0; i < 8; i += 2)
    {
        w[i] = o[i] * ba + o[i + 1] * bb + x0;
        w[i + 1] = o[i] * bc + o[i + 1] * bd + y0;
    }
}

void RegionAttachment::DefineClass(ro2ded::ClassBuilder<RegionAttachment>& c)
{
    // The fields are registered as private although they are public in C++. The strings are
    // separate from the member names, so renaming a C++ member does not change its registered
    // name.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "RegionAttachment")
        .Parent<Attachment>()
        .Field("x", &RegionAttachment::x, ro2ded::kFieldPrivate)
        .Field("y", &RegionAttachment::y, ro2ded::kFieldPrivate)
        .Field("rotation", &RegionAttachment::rotation, ro2ded::kFieldPrivate)
        .Field("scaleX", &RegionAttachment::scaleX, ro2ded::kFieldPrivate)
        .Field("scaleY", &RegionAttachment::scaleY, ro2ded::kFieldPrivate)
        .Field("width", &RegionAttachment::width, ro2ded::kFieldPrivate)
        .Field("height", &RegionAttachment::height, ro2ded::kFieldPrivate)
        .Field("packedOffsetX", &RegionAttachment::packedOffsetX, ro2ded::kFieldPrivate)
        .Field("packedOffsetY", &RegionAttachment::packedOffsetY, ro2ded::kFieldPrivate)
        .Field("packedWidth", &RegionAttachment::packedWidth, ro2ded::kFieldPrivate)
        .Field("packedHeight", &RegionAttachment::packedHeight, ro2ded::kFieldPrivate)
        .Field("untrimmedWidth", &RegionAttachment::untrimmedWidth, ro2ded::kFieldPrivate)
        .Field("untrimmedHeight", &RegionAttachment::untrimmedHeight, ro2ded::kFieldPrivate)
        .Field("vertexOffsets", &RegionAttachment::vertexOffsets, ro2ded::kFieldPrivate)
        .Field("uvs", &RegionAttachment::uvs, ro2ded::kFieldPrivate)
        .Field("r", &RegionAttachment::r, ro2ded::kFieldPrivate)
        .Field("g", &RegionAttachment::g, ro2ded::kFieldPrivate)
        .Field("b", &RegionAttachment::b, ro2ded::kFieldPrivate)
        .Field("a", &RegionAttachment::a, ro2ded::kFieldPrivate)
        .Field("path", &RegionAttachment::path, ro2ded::kFieldPrivate)
        .Field("renderObject", &RegionAttachment::renderObject, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("SetUvs", &RegionAttachment::SetUvs)
        .Method("UpdateOffset", &RegionAttachment::UpdateOffset)
        .Method("ComputeWorldVertices", &RegionAttachment::ComputeWorldVertices);
}
} // namespace SkeletalAnimation
