/*
 * Turns an attachment's vertices into world positions, written as x, y pairs into the caller's
 * array. Without a bones array the vertices are pairs in the slot bone's space; with one, each
 * vertex is a weighted sum over bones of the slot's skeleton. A non-empty deform list replaces the
 * vertices in the first case and is added to them in the second. A bad index raises in the middle
 * of the work, so the output may by then be partly written.
 */
#include "plugins/SkeletalAnimation/VertexAttachment.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
// Bounds-checked reads of the attachment's arrays; a bad index from file
// data raises instead of reading outside.
template <typename T> inline T& CheckedAt(System::ArrayOf<T>* array, int32_t index)
{
    // The unsigned comparison covers both ends in one test: an index of -1 becomes 4294967295 and
    // fails.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(array->get_Length()))
        ro2ded::RaiseIndexOutOfRangeException();
    return array->Data()[index];
}

// Takes the count separately because a list's backing array can be longer than its Count, and
// entries past Count must not be read.
template <typename T> inline T CheckedItem(T* items, int32_t count, int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count))
        ro2ded::RaiseIndexOutOfRangeException();
    return items[index];
}

// start, count and offset are measured in floats, not vertices: start 4 and count 6 cover vertices
// 2 to 4 and fill six floats from offset on. A count of zero writes nothing.
void VertexAttachment::ComputeWorldVertices(Slot* slot, int32_t start, int32_t count,
                                            System::ArrayOf<float>* worldVertices, int32_t offset)
{
    Bone* slotBone = ro2ded::NullCheck(ro2ded::NullCheck(slot)->bone);
    ro2ded::NullCheck(worldVertices);
    // Held in 64 bits, so that a large offset plus count cannot overflow and end the loops early.
    int64_t end = static_cast<int64_t>(offset) + count;
    ItemArrayList<float>* deform = slot->deformVertices;
    int32_t deformCount = deform->Count;
    if (bones == nullptr)
    {
        System::ArrayOf<float>* source = deformCount > 0 ? deform->Items : ro2ded::NullCheck(vertices);
        float a = slotBone->a, b = slotBone->b, c = slotBone->c, d = slotBone->d;
        float x0 = slotBone->worldX, y0 = slotBone->worldY;
        for (int64_t v = start, w = offset; w < end; v += 2, w += 2)
        {
            float x = CheckedAt(source, static_cast<int32_t>(v)), y = CheckedAt(source, static_cast<int32_t>(v + 1));
            CheckedAt(worldVertices, static_cast<int32_t>(w)) = x * a + y * b + x0;
            CheckedAt(worldVertices, static_cast<int32_t>(w + 1)) = x * c + y * d + y0;
        }
        return;
    }
    int32_t v = 0, skip = 0;
    // bones holds, for each vertex, a bone count followed by that many bone indices, so reaching
    // start means walking over the earlier runs. With bones 2, 0, 1, 1, 3 and start 2, one step
    // leaves v at 3 and skip at 2.
    for (int32_t i = 0; i < start; i += 2)
    {
        int32_t n = CheckedAt(bones, v);
        v += n + 1;
        skip += n;
    }
    ItemArrayList<Bone*>* skeletonBones = slotBone->skeleton->bones;
    Bone** boneItems = skeletonBones->Items->Data();
    int32_t boneCount = skeletonBones->Count;
    System::ArrayOf<float>* setup = ro2ded::NullCheck(vertices);
    float* deformItems = deformCount > 0 ? deform->Items->Data() : nullptr;
    // Each influence skipped takes three floats in vertices (x, y, weight) and two in the deform
    // list, so a skip of 2 starts b at 6 and f at 4.
    for (int64_t w = offset, b = skip * 3LL, f = skip * 2LL; w < end; w += 2)
    {
        float wx = 0.0f, wy = 0.0f;
        int32_t n = CheckedAt(bones, v++);
        int64_t runEnd = static_cast<int64_t>(v) + n;
        for (; v < runEnd; ++v, b += 3)
        {
            Bone* bone = CheckedItem(boneItems, boneCount, CheckedAt(bones, v));
            float x = CheckedAt(setup, static_cast<int32_t>(b)), y = CheckedAt(setup, static_cast<int32_t>(b + 1));
            float weight = CheckedAt(setup, static_cast<int32_t>(b + 2));
            if (deformItems != nullptr)
            {
                // One offset pair per influence.
                x += CheckedItem(deformItems, deformCount, static_cast<int32_t>(f));
                y += CheckedItem(deformItems, deformCount, static_cast<int32_t>(f + 1));
                f += 2;
            }
            // Each bone places its own x, y and adds its share. Positions of 10 and 20 with
            // weights 0.75 and 0.25 give 12.5. The weights are not normalised here, so they need
            // to sum to 1 in the data.
            wx += (x * bone->a + y * bone->b + bone->worldX) * weight;
            wy += (x * bone->c + y * bone->d + bone->worldY) * weight;
        }
        CheckedAt(worldVertices, static_cast<int32_t>(w)) = wx;
        CheckedAt(worldVertices, static_cast<int32_t>(w + 1)) = wy;
    }
}

// ComputeWorldVertices has two overloads, and the casts select which one each registration binds.
void VertexAttachment::DefineClass(ro2ded::ClassBuilder<VertexAttachment>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "VertexAttachment")
        .Parent<Attachment>()
        .Abstract()
        .Field("bones", &VertexAttachment::bones, ro2ded::kFieldPrivate)
        .Field("vertices", &VertexAttachment::vertices, ro2ded::kFieldPrivate)
        .Field("worldVerticesLength", &VertexAttachment::worldVerticesLength, ro2ded::kFieldPrivate)
        .Method("get_Bones", &VertexAttachment::get_Bones)
        .Method("set_Bones", &VertexAttachment::set_Bones)
        .Method("get_Vertices", &VertexAttachment::get_Vertices)
        .Method("set_Vertices", &VertexAttachment::set_Vertices)
        .Method("get_WorldVerticesLength", &VertexAttachment::get_WorldVerticesLength)
        .Method("set_WorldVerticesLength", &VertexAttachment::set_WorldVerticesLength)
        .Method("ComputeWorldVertices", static_cast<void (VertexAttachment::*)(Slot*, System::ArrayOf<float>*)>(
                                            &VertexAttachment::ComputeWorldVertices))
        .Method("ComputeWorldVertices",
                static_cast<void (VertexAttachment::*)(Slot*, int32_t, int32_t, System::ArrayOf<float>*, int32_t)>(
                    &VertexAttachment::ComputeWorldVertices))
        .Virtual("ApplyDeform", ApplyDeformSlot, &VertexAttachment::ApplyDeformImpl);
}

// Registers no fields of its own, but unlike its abstract parent it has a constructor, taking one
// string.
void BoundingBoxAttachment::DefineClass(ro2ded::ClassBuilder<BoundingBoxAttachment>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "BoundingBoxAttachment")
        .Parent<VertexAttachment>()
        .Constructor<System::String*>();
}
} // namespace SkeletalAnimation
