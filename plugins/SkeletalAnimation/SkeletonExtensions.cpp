/*
 * Converts colours, positions, matrices and attachment vertices between skeleton objects and
 * engine values. The colour setters meet in one template, with byte colours scaled to floats on
 * the way. The vertex getters first settle the output buffer and the vertex count, then fill it
 * from stored pairs or from world vertices computed for a slot. Nothing is kept between calls, and
 * the world values of a bone are read as they stand, so they have to be up to date beforehand.
 */
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/Slot.h"

namespace SkeletalAnimation
{
namespace
{
// Close to 1/255: a channel of 255 comes to about 1, 128 to about 0.502 and 0 to 0.
constexpr float kByteToUnit = 0.003921569f;

DazazEngine::Color Unit(DazazEngine::Color32 color)
{
    return DazazEngine::Color{color.r * kByteToUnit, color.g * kByteToUnit, color.b * kByteToUnit,
                              color.a * kByteToUnit};
}

// Alpha first, then red, green and blue, as the colour setters are called.
template <typename T> void Assign(T* target, DazazEngine::Color color)
{
    // Checked before the first write; T can be any type with r, g, b and a fields, which is how
    // one body serves skeletons, slots and both attachment kinds.
    ro2ded::NullCheck(target);
    target->a = color.a;
    target->r = color.r;
    target->g = color.g;
    target->b = color.b;
}

// The vertex count of an attachment's pairs, with the buffer to fill: a new
// one when none is given, a refusal before any write when it is too short.
System::ArrayOf<DazazEngine::Vector2>* VertexBuffer(VertexAttachment* attachment,
                                                    System::ArrayOf<DazazEngine::Vector2>* buffer, int32_t& count)
{
    ro2ded::NullCheck(attachment);
    // The length counts floats, two to a vertex, so 8 gives 4 vertices. An odd last float is
    // dropped by the division, and a negative length counts as no vertices.
    count = attachment->worldVerticesLength / 2;
    if (count < 0)
        count = 0;
    if (buffer == nullptr)
        return System::ArrayOf<DazazEngine::Vector2>::New(count);
    // A longer buffer is accepted and returned as it is. The fill loops stop at count, so entries
    // past it keep their old contents and the buffer's length doesn't tell how many vertices were
    // written.
    if (buffer->get_Length() < count)
    {
        // The number in the message is the float count, twice the number of entries the buffer
        // needs.
        const std::string message = "Vertex buffer too small for attachment \"" + ro2ded::ToUtf8(attachment->name) +
                                    "\" with " + std::to_string(attachment->worldVerticesLength) +
                                    " world vertex values.";
        ro2ded::RaiseArgumentException(message.c_str(), "buffer");
    }
    return buffer;
}

// Computes the attachment's world vertices into a fresh array of x, y pairs. The attachment is
// read unchecked, so VertexBuffer, which checks it, has to run first; the slot is checked here.
System::ArrayOf<float>* WorldFloats(VertexAttachment* attachment, Slot* slot)
{
    // Sized by the full float count, so it holds at least the 2 * count values that the callers
    // read through Data().
    auto* world =
        System::ArrayOf<float>::New(attachment->worldVerticesLength < 0 ? 0 : attachment->worldVerticesLength);
    attachment->ComputeWorldVertices(ro2ded::NullCheck(slot), world);
    return world;
}
} // namespace

// The return type is spelled out because the class's own Color alias comes into scope only after
// the SkeletonExtensions qualifier; the parameters and the body can use the short names.
DazazEngine::Color SkeletonExtensions::GetColor(Skeleton* s)
{
    ro2ded::NullCheck(s);
    return Color{s->r, s->g, s->b, s->a};
}
DazazEngine::Color SkeletonExtensions::GetColor(RegionAttachment* s)
{
    ro2ded::NullCheck(s);
    return Color{s->r, s->g, s->b, s->a};
}
DazazEngine::Color SkeletonExtensions::GetColor(MeshAttachment* s)
{
    ro2ded::NullCheck(s);
    return Color{s->r, s->g, s->b, s->a};
}
void SkeletonExtensions::SetColor(Skeleton* skeleton, Color color)
{
    Assign(skeleton, color);
}
void SkeletonExtensions::SetColor(Slot* slot, Color color)
{
    Assign(slot, color);
}
void SkeletonExtensions::SetColor(RegionAttachment* attachment, Color color)
{
    Assign(attachment, color);
}
void SkeletonExtensions::SetColor(MeshAttachment* attachment, Color color)
{
    Assign(attachment, color);
}
// The Color32 overloads differ from the Color ones just in passing through Unit first, so both
// kinds end in the same Assign.
void SkeletonExtensions::SetColor(Skeleton* skeleton, Color32 color)
{
    Assign(skeleton, Unit(color));
}
void SkeletonExtensions::SetColor(Slot* slot, Color32 color)
{
    Assign(slot, Unit(color));
}
void SkeletonExtensions::SetColor(RegionAttachment* attachment, Color32 color)
{
    Assign(attachment, Unit(color));
}
void SkeletonExtensions::SetColor(MeshAttachment* attachment, Color32 color)
{
    Assign(attachment, Unit(color));
}

// Sets the bone's local position. worldX and worldY aren't touched, so GetSkeletonSpacePosition
// gives the old place until the world pose is computed again.
void SkeletonExtensions::SetPosition(Bone* bone, Vector2 position)
{
    ro2ded::NullCheck(bone);
    bone->x = position.x;
    bone->y = position.y;
}
// The z of the vector is dropped, as a bone has just x and y here.
void SkeletonExtensions::SetPosition(Bone* bone, Vector3 position)
{
    ro2ded::NullCheck(bone);
    bone->x = position.x;
    bone->y = position.y;
}
DazazEngine::Vector2 SkeletonExtensions::GetLocalPosition(Bone* bone)
{
    ro2ded::NullCheck(bone);
    return Vector2{bone->x, bone->y};
}
DazazEngine::Vector2 SkeletonExtensions::GetSkeletonSpacePosition(Bone* bone)
{
    ro2ded::NullCheck(bone);
    return Vector2{bone->worldX, bone->worldY};
}
// Unlike the overload without a point, which reads the bone's stored origin, this carries a point
// given in the bone's own space out to skeleton space.
DazazEngine::Vector2 SkeletonExtensions::GetSkeletonSpacePosition(Bone* bone, Vector2 boneLocal)
{
    Vector2 out{0.0f, 0.0f};
    ro2ded::NullCheck(bone)->LocalToWorld(boneLocal.x, boneLocal.y, out.x, out.y);
    return out;
}
DazazEngine::Vector2 SkeletonExtensions::SkeletonSpaceToLocal(Bone* bone, Vector2 skeletonSpace)
{
    Vector2 out{0.0f, 0.0f};
    ro2ded::NullCheck(bone)->WorldToLocal(skeletonSpace.x, skeletonSpace.y, out.x, out.y);
    return out;
}
// The bone's world values are relative to the skeleton, so the transform is still needed to reach
// the engine's world space; z enters as 0.
DazazEngine::Vector3 SkeletonExtensions::GetWorldPosition(Bone* bone, DazazEngine::Transform* transform)
{
    ro2ded::NullCheck(bone);
    return ro2ded::NullCheck(transform)->TransformTransformPoint(Vector3{bone->worldX, bone->worldY, 0.0f});
}
// Builds the matrix with rows (a, b, 0, worldX) and (c, d, 0, worldY).
DazazEngine::Matrix4x4 SkeletonExtensions::GetMatrix4x4(Bone* bone)
{
    ro2ded::NullCheck(bone);
    // Value-initialised to zeros, so the entries not set below stay 0; the z row is among them,
    // and a transformed point comes out with z 0.
    DazazEngine::Matrix4x4 matrix{};
    // Column-major storage: m[row + 4 * column].
    matrix.m[0] = bone->a;
    matrix.m[4] = bone->b;
    matrix.m[12] = bone->worldX;
    matrix.m[1] = bone->c;
    matrix.m[5] = bone->d;
    matrix.m[13] = bone->worldY;
    matrix.m[15] = 1.0f;
    return matrix;
}
void SkeletonExtensions::GetWorldToLocalMatrix(Bone* bone, float& ia, float& ib, float& ic, float& id)
{
    ro2ded::NullCheck(bone);
    // A zero determinant, as from a bone scaled to nothing, isn't trapped: the float division
    // gives infinity and the results are infinite or NaN.
    const float inv = 1.0f / (bone->a * bone->d - bone->b * bone->c);
    ia = bone->d * inv;
    ib = -bone->b * inv;
    ic = -bone->c * inv;
    id = bone->a * inv;
}

// Follows attachment, atlas region, page and material through their renderObject fields. Other
// kinds of attachment give null, while a region or mesh whose chain has no atlas region or page is
// refused by NullCheck.
DazazEngine::Material* SkeletonExtensions::GetMaterial(Attachment* attachment)
{
    System::Object* renderObject = nullptr;
    if (RegionAttachment* region = ro2ded::As<RegionAttachment>(attachment))
        renderObject = region->renderObject;
    else if (MeshAttachment* mesh = ro2ded::As<MeshAttachment>(attachment))
        renderObject = mesh->renderObject;
    else
        return nullptr;
    AtlasRegion* atlasRegion = ro2ded::NullCheck(ro2ded::Cast<AtlasRegion>(renderObject));
    return ro2ded::Cast<DazazEngine::Material>(ro2ded::NullCheck(atlasRegion->page)->renderObject);
}

System::ArrayOf<DazazEngine::Vector2>* SkeletonExtensions::GetLocalVertices(VertexAttachment* attachment, Slot* slot,
                                                                            System::ArrayOf<Vector2>* buffer)
{
    int32_t n = 0;
    buffer = VertexBuffer(attachment, buffer, n);
    // With bones set, the stored vertices aren't plain pairs in the slot bone's space, so the
    // world positions are computed and brought back into that space. Without bones the stored
    // pairs are copied and the slot isn't used.
    if (attachment->bones != nullptr)
    {
        System::ArrayOf<float>* world = WorldFloats(attachment, slot);
        // WorldFloats has already refused a null slot, so it can be read here.
        Bone* bone = ro2ded::NullCheck(slot->bone);
        float ia = 0, ib = 0, ic = 0, id = 0;
        GetWorldToLocalMatrix(bone, ia, ib, ic, id);
        for (int32_t i = 0; i < n; ++i)
        {
            // Translation comes off before the inverse is applied. For a bone at (10, 5) with a =
            // d = 2 and b = c = 0, the world point (14, 9) becomes (4, 4) and then (2, 2).
            const float x = world->Data()[2 * i] - bone->worldX;
            const float y = world->Data()[2 * i + 1] - bone->worldY;
            buffer->Data()[i] = Vector2{x * ia + y * ib, x * ic + y * id};
        }
    }
    else
    {
        System::ArrayOf<float>* vertices = ro2ded::NullCheck(attachment->vertices);
        for (int32_t i = 0; i < n; ++i)
            buffer->Data()[i] = Vector2{vertices->At(2 * i), vertices->At(2 * i + 1)};
    }
    return buffer;
}

// Takes the world path for weighted and unweighted attachments alike, so a slot is needed in both
// cases.
System::ArrayOf<DazazEngine::Vector2>* SkeletonExtensions::GetWorldVertices(VertexAttachment* attachment, Slot* slot,
                                                                            System::ArrayOf<Vector2>* buffer)
{
    int32_t n = 0;
    buffer = VertexBuffer(attachment, buffer, n);
    System::ArrayOf<float>* world = WorldFloats(attachment, slot);
    for (int32_t i = 0; i < n; ++i)
        buffer->Data()[i] = Vector2{world->Data()[2 * i], world->Data()[2 * i + 1]};
    return buffer;
}

void SkeletonExtensions::DefineClass(ro2ded::ClassBuilder<SkeletonExtensions>& c)
{
    using X = SkeletonExtensions;
    // Overloads share one registered name and are told apart by signature; the casts pick the C++
    // overload, which a bare member address would leave ambiguous.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonExtensions")
        .Method("GetColor", static_cast<Color (*)(Skeleton*)>(&X::GetColor))
        .Method("GetColor", static_cast<Color (*)(RegionAttachment*)>(&X::GetColor))
        .Method("GetColor", static_cast<Color (*)(MeshAttachment*)>(&X::GetColor))
        .Method("SetColor", static_cast<void (*)(Skeleton*, Color)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(Slot*, Color)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(RegionAttachment*, Color)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(MeshAttachment*, Color)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(Skeleton*, Color32)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(Slot*, Color32)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(RegionAttachment*, Color32)>(&X::SetColor))
        .Method("SetColor", static_cast<void (*)(MeshAttachment*, Color32)>(&X::SetColor))
        .Method("SetPosition", static_cast<void (*)(Bone*, Vector2)>(&X::SetPosition))
        .Method("SetPosition", static_cast<void (*)(Bone*, Vector3)>(&X::SetPosition))
        .Method("GetLocalPosition", &SkeletonExtensions::GetLocalPosition)
        .Method("GetSkeletonSpacePosition", static_cast<Vector2 (*)(Bone*)>(&X::GetSkeletonSpacePosition))
        .Method("GetSkeletonSpacePosition", static_cast<Vector2 (*)(Bone*, Vector2)>(&X::GetSkeletonSpacePosition))
        .Method("SkeletonSpaceToLocal", &SkeletonExtensions::SkeletonSpaceToLocal)
        .Method("GetWorldPosition", &SkeletonExtensions::GetWorldPosition)
        .Method("GetMatrix4x4", &SkeletonExtensions::GetMatrix4x4)
        .Method("GetWorldToLocalMatrix", &SkeletonExtensions::GetWorldToLocalMatrix)
        .Method("GetMaterial", &SkeletonExtensions::GetMaterial)
        .Method("GetLocalVertices", &SkeletonExtensions::GetLocalVertices)
        .Method("GetWorldVertices", &SkeletonExtensions::GetWorldVertices);
}
} // namespace SkeletalAnimation
