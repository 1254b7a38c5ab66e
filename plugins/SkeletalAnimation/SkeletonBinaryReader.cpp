/*
 * Decodes a binary skeleton stream into a SkeletonData graph. ReadSkeletonData walks the sections
 * in file order: header, bones, slots, constraints, skins, events, animations. Later sections name
 * earlier objects by list index, so neither the section order nor the list order may change.
 * Sections carry no byte lengths, so each helper must consume exactly its own bytes or everything
 * after it is misread. The helpers share the input, the data under construction, a small byte
 * buffer and the list of linked meshes awaiting a parent, so one reader can serve only one read at
 * a time.
 */
#include "plugins/SkeletalAnimation/SkeletonBinaryReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/ConstraintTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"

namespace SkeletalAnimation
{
namespace skeleton_binary_reader
{
using skeleton_reading::Fail;

// Vertices, attachment bodies and the like are read into these before the
// loader is asked, so a null from it still consumes the record.
struct VertexBlock
{
    std::vector<int32_t> bones;
    std::vector<float> values;
    bool weighted = false;
};
} // namespace skeleton_binary_reader

using namespace skeleton_binary_reader;

// Wraps the atlases in an AtlasAttachmentLoader and delegates, so both ways of construction share
// one setup.
SkeletonBinaryReader::SkeletonBinaryReader(System::ArrayOf<Atlas*>* atlases)
    : SkeletonBinaryReader(ro2ded::New<AtlasAttachmentLoader>(atlases))
{
}

SkeletonBinaryReader::SkeletonBinaryReader(AttachmentLoader* loader)
{
    // Checked here because ReadAttachment calls the loader without testing it.
    if (loader == nullptr)
        ro2ded::RaiseArgumentNullException("attachmentLoader");
    attachmentLoader = loader;
    // Scratch space for short strings; ReadStringOfLength allocates a separate array for anything
    // over 32 bytes.
    buffer = System::ArrayOf<uint8_t>::New(32);
    pendingLinkedMeshes = ro2ded::New<PendingLinkedMeshList>();
}

// Upper bound used to reject counts and lengths before memory is reserved for them. A stream that
// cannot seek has no known end, so the bound becomes the largest int64 and a truncated stream is
// noticed only when a read runs out.
int64_t SkeletonBinaryReader::Remaining()
{
    if (!input->get_CanSeek())
        return std::numeric_limits<int64_t>::max();
    // A position past the end gives a negative difference; clamping it to 0 makes a request for
    // one byte or more fail the check.
    return std::max<int64_t>(0, input->get_Length() - input->get_Position());
}

// The integer, float, varint and short readers are built on this, so the end of the stream raises
// an exception in one place instead of passing -1 on as data.
uint8_t SkeletonBinaryReader::ReadByte()
{
    const int32_t value = input->ReadByte();
    if (value < 0)
        System::IO::RaiseEndOfStreamException();
    return static_cast<uint8_t>(value);
}

// Four bytes, most significant first: 00 00 01 02 gives 258. The value is gathered unsigned so
// that shifting into the top bit is well defined.
int32_t SkeletonBinaryReader::ReadInt()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | ReadByte();
    return static_cast<int32_t>(value);
}

// Reads the IEEE 754 bit pattern as a big-endian integer and copies it over: 3F 80 00 00 becomes
// 1.0. memcpy is used because reading the integer through a float pointer would break the aliasing
// rules.
float SkeletonBinaryReader::ReadFloat()
{
    const uint32_t bits = static_cast<uint32_t>(ReadInt());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // No value of a skeleton is NaN or infinite; one would reach every pose
    // and mesh built from the data.
    if (!std::isfinite(value))
    {
        // The four bytes are already consumed, so stepping back 4 reports where the number starts;
        // -1 stands for a stream that has no position to report.
        const int64_t at = input->get_CanSeek() ? input->get_Position() - 4 : -1;
        skeleton_reading::Fail("the number at byte " + std::to_string(at) + " is not finite");
    }
    return value;
}

// Seven bits per byte, lowest group first, with the high bit meaning another byte follows: AC 02
// gives 0x2C + (2 << 7) = 300. At most five bytes are read. The fifth supplies the top four bits,
// so the result can be negative, and callers that need a count or a length must check the sign.
int32_t SkeletonBinaryReader::ReadVarint()
{
    uint32_t b = ReadByte();
    uint32_t result = b & 0x7F;
    if (b & 0x80)
    {
        b = ReadByte();
        result |= (b & 0x7F) << 7;
        if (b & 0x80)
        {
            b = ReadByte();
            result |= (b & 0x7F) << 14;
            if (b & 0x80)
            {
                b = ReadByte();
                result |= (b & 0x7F) << 21;
                if (b & 0x80)
                    result |= static_cast<uint32_t>(ReadByte()) << 28;
            }
        }
    }
    return static_cast<int32_t>(result);
}

// Undoes the zigzag form that keeps small negative numbers short: 0, 1, 2, 3 become 0, -1, 1, -2.
// For 3 the shift gives 1, the low bit gives an all-ones mask, and the xor yields -2.
int32_t SkeletonBinaryReader::ReadSignedVarint()
{
    const uint32_t value = static_cast<uint32_t>(ReadVarint());
    return static_cast<int32_t>((value >> 1) ^ (0u - (value & 1)));
}

// The prefix is the byte length plus one, which leaves 0 free for null and 1 for empty: "abc" is
// stored as 4 and three bytes. Callers rely on the difference, since attachment names and paths
// fall back to a default on null but not on empty.
System::String* SkeletonBinaryReader::ReadString()
{
    const int32_t code = ReadVarint();
    if (code == 0)
        return nullptr;
    if (code == 1)
        return System::String::Empty();
    // A prefix with its top bit set decodes as negative and cannot be a length, so it is treated
    // like data that runs out.
    if (code < 0)
        System::IO::RaiseEndOfStreamException();
    return ReadStringOfLength(code - 1);
}

// Takes the real byte length, with the plus one already removed. ReadVersionText calls it directly
// after its own check of the prefix.
System::String* SkeletonBinaryReader::ReadStringOfLength(int32_t length)
{
    // Tested before the allocation below, so a damaged length cannot ask for a huge array when the
    // stream's size is known.
    if (length > Remaining())
        System::IO::RaiseEndOfStreamException();
    System::ArrayOf<uint8_t>* bytes = length <= buffer->get_Length() ? buffer : System::ArrayOf<uint8_t>::New(length);
    int32_t read = 0;
    // A stream may return fewer bytes than requested, so reading goes on until the length is
    // filled; a read of zero bytes means the end came early.
    while (read < length)
    {
        const int32_t got = input->Read(bytes, read, length - read);
        if (got <= 0)
            System::IO::RaiseEndOfStreamException();
        read += got;
    }
    return System::String::New(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(length));
}

// bytesPerItem is a lower bound on what one item occupies in the stream, not its exact size. With
// 4, a count of 1000 is refused unless 4000 bytes remain. The product is taken in 64 bits so a
// large count cannot wrap round and pass. If an item's layout shrinks, the caller's number must
// shrink too, or valid files are rejected.
int32_t SkeletonBinaryReader::ReadCount(int32_t bytesPerItem)
{
    const int32_t count = ReadVarint();
    if (count < 0 || static_cast<int64_t>(count) * bytesPerItem > Remaining())
        Fail(texts::kCountTooLarge + std::to_string(count));
    return count;
}

// The label tells the failure which kind of reference was bad. Callers subscript list storage
// directly with the result, so indexes from the file have to pass through here.
int32_t SkeletonBinaryReader::ReadIndex(int32_t count, const char* what)
{
    return skeleton_reading::CheckIndex(ReadVarint(), count, what);
}

void SkeletonBinaryReader::ReadColor(float& r, float& g, float& b, float& a)
{
    skeleton_reading::SetColor(static_cast<uint32_t>(ReadInt()), r, g, b, a);
}

System::ArrayOf<uint16_t>* SkeletonBinaryReader::ReadShortArray()
{
    const int32_t n = ReadCount(2);
    auto* values = System::ArrayOf<uint16_t>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // The high byte goes into a local first because the operands of | may be evaluated in
        // either order, and two reads in one expression could swap the bytes. 01 2C gives 300.
        const uint32_t high = ReadByte();
        values->Data()[i] = static_cast<uint16_t>((high << 8) | ReadByte());
    }
    return values;
}

// The factor is applied while reading: scale for lengths and positions, 1 for values that must
// stay as stored, such as texture coordinates.
System::ArrayOf<float>* SkeletonBinaryReader::ReadFloats(int32_t count, float factor)
{
    // The count is often derived, such as two per vertex, so it is checked again here in bytes
    // before the array is allocated.
    if (static_cast<int64_t>(count) * 4 > Remaining())
        System::IO::RaiseEndOfStreamException();
    auto* values = System::ArrayOf<float>::New(count);
    for (int32_t i = 0; i < count; ++i)
        values->Data()[i] = ReadFloat() * factor;
    return values;
}

// Fills the bones and vertices of the attachment in one of two layouts, chosen by a leading flag.
// Bone indexes are checked against data->bones, so the bones section must already be loaded.
void SkeletonBinaryReader::ReadVertices(VertexAttachment* attachment, int32_t vertexCount)
{
    const int32_t valueCount = vertexCount * 2;
    // Counts x and y of each final vertex, so it is the same for both layouts even though a
    // weighted vertices array is usually longer.
    attachment->worldVerticesLength = valueCount;
    if (!ReadBoolean())
    {
        // Without weights the array is plain x, y pairs and bones is left unset.
        attachment->vertices = ReadFloats(valueCount, scale);
        return;
    }
    // Plain vectors grown as the groups are read, not lists sized six and
    // eighteen entries per vertex up front: the vertex count comes from the
    // file, and a damaged one must not reserve memory the data never fills.
    std::vector<int32_t> bones;
    std::vector<float> weights;
    const int32_t boneCount = data->bones->Count;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        // One influence takes at least 13 bytes: a one-byte bone index and three floats.
        const int32_t groups = ReadCount(13);
        // bones holds, for each vertex, the number of influences followed by that many bone
        // indexes, while the floats hold x, y, weight per influence. A vertex bound to bones 4 and
        // 7 adds 2, 4, 7 here and six floats there.
        bones.push_back(groups);
        for (int32_t k = 0; k < groups; ++k)
        {
            bones.push_back(ReadIndex(boneCount, "vertex bone"));
            weights.push_back(ReadFloat() * scale);
            weights.push_back(ReadFloat() * scale);
            // The weight is a proportion, not a distance, so scale must not touch it.
            weights.push_back(ReadFloat());
        }
    }
    auto* boneArray = System::ArrayOf<int32_t>::New(static_cast<int32_t>(bones.size()));
    std::copy(bones.begin(), bones.end(), boneArray->Data());
    auto* vertexArray = System::ArrayOf<float>::New(static_cast<int32_t>(weights.size()));
    std::copy(weights.begin(), weights.end(), vertexArray->Data());
    attachment->bones = boneArray;
    attachment->vertices = vertexArray;
}

// Reads the easing between this frame and the next one. It has to be called once per frame,
// straight after the frame's values, because that is where the bytes lie.
void SkeletonBinaryReader::ReadCurve(CurveTimeline* timeline, int32_t frameIndex, int32_t frameCount)
{
    // The last frame has no successor and the stream stores no curve byte for it; reading one
    // would shift everything that follows. With 3 frames only frames 0 and 1 have a curve.
    if (frameIndex >= frameCount - 1)
        return;
    switch (ReadByte())
    {
    case 1:
        timeline->SetStepped(frameIndex);
        break;
    case 2:
    {
        // Separate declarators are initialised from left to right, which fixes the read order.
        // Four ReadFloat calls as arguments of SetCurve could run in any order.
        const float cx1 = ReadFloat(), cy1 = ReadFloat(), cx2 = ReadFloat(), cy2 = ReadFloat();
        timeline->SetCurve(frameIndex, cx1, cy1, cx2, cy2);
        break;
    }
    // Other values carry no further bytes and leave the curve as the timeline was constructed.
    default:
        break;
    }
}

SkeletonData* SkeletonBinaryReader::ReadSkeletonDataFromPath(System::String* path)
{
    // Loading the whole file into memory gives a seekable stream, so the size checks work against
    // the true length.
    auto* stream = ro2ded::New<System::IO::MemoryStream>(System::IO::File::ReadAllBytes(path), false);
    SkeletonData* result = ReadSkeletonData(stream);
    // The stream holds no name for the skeleton, so it is taken from the file name after the read
    // has succeeded.
    result->name = System::IO::Path::GetFileNameWithoutExtension(path);
    return result;
}

// Appends to the given list in file order; the bones are shared references into data->bones.
void SkeletonBinaryReader::ReadConstraintBones(ItemArrayList<BoneData*>* bones)
{
    const int32_t count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
        bones->Add(data->bones->Items->Data()[ReadIndex(data->bones->Count, "bone")]);
}

// The caller keeps ownership of the stream: it is neither rewound nor closed, and reading starts
// at its current position.
SkeletonData* SkeletonBinaryReader::ReadSkeletonData(System::IO::Stream* stream)
{
    if (stream == nullptr)
        ro2ded::RaiseArgumentNullException("input");
    input = stream;
    data = ro2ded::New<SkeletonData>();
    // Header texts treat empty like null, so users of these fields have one case to test.
    auto nonEmpty = [](System::String* text) { return System::String::IsNullOrEmpty(text) ? nullptr : text; };
    data->headerTag = nonEmpty(ReadString());
    data->versionText = nonEmpty(ReadString());
    data->width = ReadFloat();
    data->height = ReadFloat();
    // Tells whether the extra fields are present. The flag must reach each reader that has some,
    // since they take up stream space even where the value is thrown away.
    const bool nonEssential = ReadBoolean();
    if (nonEssential)
    {
        data->auxNumber = ReadFloat();
        data->auxText = nonEmpty(ReadString());
    }

    int32_t count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        System::String* name = ReadString();
        // The first bone is the root and stores no parent index. For bone i the index is checked
        // against i, not the final count, so a parent always precedes its children and cycles
        // cannot arise.
        BoneData* parent = i == 0 ? nullptr : data->bones->Items->Data()[ReadIndex(i, "parent bone")];
        BoneData* bone = ro2ded::New<BoneData>(i, name, parent);
        bone->rotation = ReadFloat();
        // Only lengths and positions are multiplied by scale; rotation, scale factors and shear
        // are independent of the unit.
        bone->x = ReadFloat() * scale;
        bone->y = ReadFloat() * scale;
        bone->scaleX = ReadFloat();
        bone->scaleY = ReadFloat();
        bone->shearX = ReadFloat();
        bone->shearY = ReadFloat();
        bone->length = ReadFloat() * scale;
        // The stored number is a position in kBinaryTransformModeOrder, and the entry found there
        // is the enum value. Casting the number directly would tie the file format to the enum's
        // order.
        const int32_t mode = ReadIndex(static_cast<int32_t>(std::size(texts::kBinaryTransformModeOrder)), "mode");
        bone->transformMode = static_cast<BoneTransformMode>(texts::kBinaryTransformModeOrder[mode]);
        // An integer with no counterpart in BoneData, read only to move past it.
        if (nonEssential)
            ReadInt();
        data->bones->Add(bone);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        System::String* name = ReadString();
        BoneData* bone = data->bones->Items->Data()[ReadIndex(data->bones->Count, "slot bone")];
        SlotData* slot = ro2ded::New<SlotData>(i, name, bone);
        ReadColor(slot->r, slot->g, slot->b, slot->a);
        slot->attachmentName = ReadString();
        // The size of the text table sets the range, so the table and SlotBlendMode must keep the
        // same length and order.
        slot->blendMode = static_cast<SlotBlendMode>(
            ReadIndex(static_cast<int32_t>(std::size(texts::kBlendModeTexts)), "blend mode"));
        data->slots->Add(slot);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        IkConstraintData* ik = ro2ded::New<IkConstraintData>(ReadString());
        // The order is stored as read, while the constraint's place in its list is what animation
        // timelines refer to.
        ik->order = ReadVarint();
        ReadConstraintBones(ik->bones);
        ik->target = data->bones->Items->Data()[ReadIndex(data->bones->Count, "target bone")];
        ik->weight = ReadFloat();
        // Signed, so that the value can express either direction.
        ik->bendSign = ReadSByte();
        data->ikConstraints->Add(ik);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        TransformConstraintData* t = ro2ded::New<TransformConstraintData>(ReadString());
        t->order = ReadVarint();
        ReadConstraintBones(t->bones);
        t->target = data->bones->Items->Data()[ReadIndex(data->bones->Count, "target bone")];
        t->offsetRotation = ReadFloat();
        // Of the offsets only x and y are distances and take scale.
        t->offsetX = ReadFloat() * scale;
        t->offsetY = ReadFloat() * scale;
        t->offsetScaleX = ReadFloat();
        t->offsetScaleY = ReadFloat();
        t->offsetShearY = ReadFloat();
        t->rotateWeight = ReadFloat();
        t->translateWeight = ReadFloat();
        t->scaleWeight = ReadFloat();
        t->shearWeight = ReadFloat();
        data->transformConstraints->Add(t);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        PathConstraintData* p = ro2ded::New<PathConstraintData>(ReadString());
        p->order = ReadVarint();
        ReadConstraintBones(p->bones);
        // Unlike the other two constraint kinds, the target is a slot, not a bone.
        p->target = data->slots->Items->Data()[ReadIndex(data->slots->Count, "target slot")];
        // The three modes are read before the numbers because they decide whether position and
        // spacing are distances.
        p->positionMode = static_cast<PathPositionMode>(ReadIndex(2, "position mode"));
        p->spacingMode = static_cast<PathSpacingMode>(ReadIndex(3, "spacing mode"));
        p->rotateMode = static_cast<PathRotateMode>(ReadIndex(3, "rotate mode"));
        p->offsetRotation = ReadFloat();
        p->position = ReadFloat();
        // Only an absolute position is a distance. With scale 0.01 an absolute 200 becomes 2,
        // while a proportional 0.5 stays 0.5. ReadAnimation applies the same rule to position
        // keys, and the two must agree.
        if (p->positionMode == PathPositionMode::Absolute)
            p->position *= scale;
        p->spacing = ReadFloat();
        // Both spacing modes other than Proportional are scaled; spacing keys in ReadAnimation
        // follow the same test.
        if (p->spacingMode != PathSpacingMode::Proportional)
            p->spacing *= scale;
        p->rotateWeight = ReadFloat();
        p->translateWeight = ReadFloat();
        data->pathConstraints->Add(p);
    }

    // The default skin comes first and has no name in the stream, so the fixed one is supplied.
    // Null means the file has no default skin.
    Skin* defaultSkin = ReadSkin(System::String::New(texts::kDefaultSkinName), nonEssential);
    if (defaultSkin != nullptr)
    {
        // Added ahead of the named skins because deform timelines refer to skins by their position
        // in this list.
        data->defaultSkin = defaultSkin;
        data->skins->Add(defaultSkin);
    }
    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        System::String* name = ReadString();
        Skin* skin = ReadSkin(ro2ded::NullCheck(name), nonEssential);
        if (skin != nullptr)
            data->skins->Add(skin);
    }
    // Has to wait for the last skin, since a linked mesh may name a parent in a skin read after
    // its own, and has to precede the animations, whose deform frames are built from the
    // attachments.
    skeleton_reading::ResolveLinkedMeshes(data, pendingLinkedMeshes, texts::kBinarySkinNotFound);

    // Read before the animations, whose event frames refer to these by index and take a default
    // string from them.
    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        SkeletonEventData* event = ro2ded::New<SkeletonEventData>(ReadString());
        event->intValue = ReadSignedVarint();
        event->floatValue = ReadFloat();
        event->stringValue = ReadString();
        data->events->Add(event);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
        ReadAnimation(ReadString());
    skeleton_reading::TrimLists(data);
    SkeletonData* result = data;
    // Drops the references so the reader does not keep the stream and the finished skeleton alive.
    // A read that throws leaves them set until the next call replaces them.
    data = nullptr;
    input = nullptr;
    return result;
}

// Returns null for a skin without slots, after consuming only its count. data->slots must be
// complete, as the entries are grouped by slot index.
Skin* SkeletonBinaryReader::ReadSkin(System::String* skinName, bool nonEssential)
{
    const int32_t slotCount = ReadCount(2);
    if (slotCount == 0)
        return nullptr;
    Skin* skin = ro2ded::New<Skin>(skinName);
    for (int32_t i = 0; i < slotCount; ++i)
    {
        const int32_t slotIndex = ReadIndex(data->slots->Count, "skin slot");
        // An entry takes at least two bytes, one for its own name and one for the attachment's
        // name.
        const int32_t attachmentCount = ReadCount(2);
        for (int32_t k = 0; k < attachmentCount; ++k)
        {
            System::String* entryName = ReadString();
            Attachment* attachment = ReadAttachment(skin, slotIndex, ro2ded::NullCheck(entryName), nonEssential);
            // The loader may decline an attachment. Its bytes have been read by then, so leaving
            // it out does not disturb the entries that follow.
            if (attachment != nullptr)
                skin->AddAttachment(slotIndex, entryName, attachment);
        }
    }
    return skin;
}

// In the five known kinds the whole body is read before the loader is asked, and null is returned
// if the loader gives none. Keep new fields above the loader call, or a declined attachment would
// leave its tail in the stream.
Attachment* SkeletonBinaryReader::ReadAttachment(Skin* skin, int32_t slotIndex, System::String* entryName,
                                                 bool nonEssential)
{
    System::String* name = ReadString();
    // Names fall back in a chain: a null name takes the skin's entry name, and a null path then
    // takes the name. An entry "head" with neither is loaded from the path "head".
    if (name == nullptr)
        name = entryName;
    float r = 1, g = 1, b = 1, a = 1;
    switch (ReadByte())
    {
    case 0:
    {
        System::String* path = ReadString();
        if (path == nullptr)
            path = name;
        // These are kept in locals, in stream order, because the region does not exist yet.
        const float rotation = ReadFloat(), x = ReadFloat(), y = ReadFloat(), scaleX = ReadFloat(),
                    scaleY = ReadFloat(), width = ReadFloat(), height = ReadFloat();
        ReadColor(r, g, b, a);
        RegionAttachment* region = attachmentLoader->NewRegionAttachment(skin, name, path);
        if (region == nullptr)
            return nullptr;
        region->path = path;
        region->x = x * scale;
        region->y = y * scale;
        region->scaleX = scaleX;
        region->scaleY = scaleY;
        region->rotation = rotation;
        region->width = width * scale;
        region->height = height * scale;
        region->r = r;
        region->g = g;
        region->b = b;
        region->a = a;
        // Called after position, rotation, scale and size are set, with scale already applied.
        region->UpdateOffset();
        return region;
    }
    case 1:
    {
        const int32_t vertexCount = ReadCount(1);
        // A temporary that gives ReadVertices something to fill before the loader's answer is
        // known; its arrays are then handed to the loader's object.
        BoundingBoxAttachment* box = ro2ded::New<BoundingBoxAttachment>(name);
        ReadVertices(box, vertexCount);
        if (nonEssential)
            ReadInt();
        BoundingBoxAttachment* made = attachmentLoader->NewBoundingBoxAttachment(skin, name);
        if (made == nullptr)
            return nullptr;
        made->bones = box->bones;
        made->vertices = box->vertices;
        made->worldVerticesLength = box->worldVerticesLength;
        return made;
    }
    case 2:
    {
        System::String* path = ReadString();
        if (path == nullptr)
            path = name;
        ReadColor(r, g, b, a);
        // Each vertex has two texture coordinates of 4 bytes, which gives the lower bound of 8.
        const int32_t vertexCount = ReadCount(8);
        System::ArrayOf<float>* uvs = ReadFloats(vertexCount * 2, 1.0f);
        System::ArrayOf<uint16_t>* triangles = ReadShortArray();
        // Checked against the vertex count while reading, so a bad index is reported here instead
        // of when the mesh is drawn.
        skeleton_reading::CheckTriangles(triangles, vertexCount);
        // Holds the vertices until the loader has answered, as for the bounding box.
        MeshAttachment* mesh = ro2ded::New<MeshAttachment>(name);
        ReadVertices(mesh, vertexCount);
        const int32_t hull = ReadVarint();
        System::ArrayOf<uint16_t>* edges = nullptr;
        // These stay 0, and edges stays null, when the file was written without the extra fields.
        float width = 0, height = 0;
        if (nonEssential)
        {
            edges = ReadShortArray();
            width = ReadFloat();
            height = ReadFloat();
        }
        MeshAttachment* made = attachmentLoader->NewMeshAttachment(skin, name, path);
        if (made == nullptr)
            return nullptr;
        made->path = path;
        made->r = r;
        made->g = g;
        made->b = b;
        made->a = a;
        made->bones = mesh->bones;
        made->vertices = mesh->vertices;
        made->worldVerticesLength = mesh->worldVerticesLength;
        made->triangles = triangles;
        made->regionUvs = uvs;
        // Placed after regionUvs and triangles are assigned.
        made->UpdateUvs();
        // The file counts hull vertices, while hullLength counts coordinates: 12 vertices give 24.
        made->hullLength = skeleton_reading::Doubled(hull);
        made->edges = edges;
        made->width = width * scale;
        made->height = height * scale;
        return made;
    }
    // A linked mesh stores no geometry, only its own colour, path and size and the names needed to
    // find a parent.
    case 3:
    {
        System::String* path = ReadString();
        if (path == nullptr)
            path = name;
        ReadColor(r, g, b, a);
        System::String* skinName = ReadString();
        System::String* parent = ReadString();
        const bool inheritDeform = ReadBoolean();
        float width = 0, height = 0;
        if (nonEssential)
        {
            width = ReadFloat();
            height = ReadFloat();
        }
        MeshAttachment* mesh = attachmentLoader->NewMeshAttachment(skin, name, path);
        if (mesh == nullptr)
            return nullptr;
        mesh->path = path;
        mesh->r = r;
        mesh->g = g;
        mesh->b = b;
        mesh->a = a;
        mesh->inheritDeform = inheritDeform;
        mesh->width = width * scale;
        mesh->height = height * scale;
        // Queued for ResolveLinkedMeshes; until then the mesh has no vertices. A missing parent
        // name is refused at once, while a null skin name is passed on as it is.
        pendingLinkedMeshes->Add(ro2ded::New<PendingLinkedMesh>(ro2ded::NullCheck(parent), skinName, slotIndex, mesh));
        return mesh;
    }
    case 4:
    {
        const bool closed = ReadBoolean();
        const bool constantSpeed = ReadBoolean();
        const int32_t vertexCount = ReadCount(1);
        PathAttachment* path = ro2ded::New<PathAttachment>(name);
        ReadVertices(path, vertexCount);
        // One length per three vertices, so 12 vertices are followed by 4 lengths. They are
        // distances and take scale like the vertices themselves.
        System::ArrayOf<float>* lengths = ReadFloats(vertexCount / 3, scale);
        if (nonEssential)
            ReadInt();
        PathAttachment* made = attachmentLoader->NewPathAttachment(skin, name);
        if (made == nullptr)
            return nullptr;
        made->closed = closed;
        made->constantSpeed = constantSpeed;
        made->bones = path->bones;
        made->vertices = path->vertices;
        made->worldVerticesLength = path->worldVerticesLength;
        made->lengths = lengths;
        return made;
    }
    default:
        return nullptr;
    }
}

// Reads one clip as a run of sections: slots, bones, the three constraint kinds, deforms, draw
// order and events. Its indexes point into the lists of data, which must be complete. The clip is
// added to data only at the end, so a failed read adds none.
void SkeletonBinaryReader::ReadAnimation(System::String* name)
{
    auto* timelines = ro2ded::New<ItemArrayList<Timeline*>>();
    float duration = 0.0f;
    // Stores a finished timeline and stretches the clip to its last key: timelines ending at 0.8
    // and 1.5 give a duration of 1.5. entries is the number of floats a frame takes in keys, so it
    // must match the timeline's type. Call it after the frames are set.
    auto finish = [&](Timeline* timeline, System::ArrayOf<float>* keys, int32_t entries)
    {
        timelines->Add(timeline);
        duration = std::max(duration, skeleton_reading::LastFrameTime(keys, entries));
    };
    const int32_t slotCount = data->slots->Count;

    int32_t count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t slotIndex = ReadIndex(slotCount, "timeline slot");
        const int32_t timelineCount = ReadCount(2);
        for (int32_t t = 0; t < timelineCount; ++t)
        {
            const uint8_t kind = ReadByte();
            // Each frame starts with a 4-byte time, so 4 is the least it can take.
            const int32_t frames = ReadCount(4);
            if (kind == 0)
            {
                AttachmentTimeline* timeline = ro2ded::New<AttachmentTimeline>(frames);
                timeline->slotIndex = slotIndex;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat();
                    // The name may be null and is stored as read. No curve follows, since
                    // attachments switch at the key and do not blend.
                    timeline->SetFrame(f, time, ReadString());
                }
                finish(timeline, timeline->frames, 1);
            }
            else if (kind == 1)
            {
                ColorTimeline* timeline = ro2ded::New<ColorTimeline>(frames);
                timeline->slotIndex = slotIndex;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat();
                    float r, g, b, a;
                    ReadColor(r, g, b, a);
                    timeline->SetFrame(f, time, r, g, b, a);
                    // The index is the frame just set, and the total lets ReadCurve recognise the
                    // last frame.
                    ReadCurve(timeline, f, frames);
                }
                finish(timeline, timeline->frames, ColorTimeline::kEntries);
            }
        }
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t boneIndex = ReadIndex(data->bones->Count, "timeline bone");
        const int32_t timelineCount = ReadCount(2);
        for (int32_t t = 0; t < timelineCount; ++t)
        {
            const uint8_t kind = ReadByte();
            const int32_t frames = ReadCount(4);
            if (kind == 0)
            {
                RotateTimeline* timeline = ro2ded::New<RotateTimeline>(frames);
                timeline->boneIndex = boneIndex;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat();
                    timeline->SetFrame(f, time, ReadFloat());
                    ReadCurve(timeline, f, frames);
                }
                finish(timeline, timeline->frames, RotateTimeline::kEntries);
            }
            else if (kind <= 3)
            {
                // Scale and shear timelines derive from TranslateTimeline and share its frame
                // layout, so one loop fills all three.
                TranslateTimeline* timeline = nullptr;
                if (kind == 1)
                    timeline = ro2ded::New<TranslateTimeline>(frames);
                else if (kind == 2)
                    timeline = ro2ded::New<ScaleTimeline>(frames);
                else
                    timeline = ro2ded::New<ShearTimeline>(frames);
                // Translation is a distance and takes scale; scale and shear keys are used as
                // stored.
                const float factor = kind == 1 ? scale : 1.0f;
                timeline->boneIndex = boneIndex;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat(), x = ReadFloat(), y = ReadFloat();
                    timeline->SetFrame(f, time, x * factor, y * factor);
                    ReadCurve(timeline, f, frames);
                }
                finish(timeline, timeline->frames, TranslateTimeline::kEntries);
            }
        }
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = ReadIndex(data->ikConstraints->Count, "IK constraint");
        const int32_t frames = ReadCount(4);
        IkConstraintTimeline* timeline = ro2ded::New<IkConstraintTimeline>(frames);
        timeline->constraintIndex = index;
        for (int32_t f = 0; f < frames; ++f)
        {
            // Time and weight are read in separate declarators to fix their order; the bend
            // direction is then the only read inside the call.
            const float time = ReadFloat(), weight = ReadFloat();
            timeline->SetFrame(f, time, weight, ReadSByte());
            ReadCurve(timeline, f, frames);
        }
        finish(timeline, timeline->frames, IkConstraintTimeline::kEntries);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = ReadIndex(data->transformConstraints->Count, "transform constraint");
        const int32_t frames = ReadCount(4);
        TransformConstraintTimeline* timeline = ro2ded::New<TransformConstraintTimeline>(frames);
        timeline->constraintIndex = index;
        for (int32_t f = 0; f < frames; ++f)
        {
            // scaleMix is a weight, named apart from the member scale, and none of the four
            // weights is multiplied by it.
            const float time = ReadFloat(), rotate = ReadFloat(), translate = ReadFloat(), scaleMix = ReadFloat(),
                        shear = ReadFloat();
            timeline->SetFrame(f, time, rotate, translate, scaleMix, shear);
            ReadCurve(timeline, f, frames);
        }
        finish(timeline, timeline->frames, TransformConstraintTimeline::kEntries);
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = ReadIndex(data->pathConstraints->Count, "path constraint");
        // The constraint's modes are needed to decide whether its keys are distances.
        PathConstraintData* constraint = data->pathConstraints->Items->Data()[index];
        const int32_t timelineCount = ReadCount(2);
        for (int32_t t = 0; t < timelineCount; ++t)
        {
            const int8_t kind = ReadSByte();
            const int32_t frames = ReadCount(4);
            if (kind == 0 || kind == 1)
            {
                PathConstraintPositionTimeline* timeline = nullptr;
                if (kind == 0)
                    timeline = ro2ded::New<PathConstraintPositionTimeline>(frames);
                else
                    timeline = ro2ded::New<PathConstraintSpacingTimeline>(frames);
                float factor = 1.0f;
                // Mirrors the rule for the constraint's own values in ReadSkeletonData. If only
                // one of them were scaled, an animated value would be in a different unit from the
                // setup value.
                if (kind == 0 ? constraint->positionMode == PathPositionMode::Absolute
                              : constraint->spacingMode != PathSpacingMode::Proportional)
                    factor = scale;
                timeline->constraintIndex = index;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat();
                    timeline->SetFrame(f, time, ReadFloat() * factor);
                    ReadCurve(timeline, f, frames);
                }
                finish(timeline, timeline->frames, PathConstraintPositionTimeline::kEntries);
            }
            else if (kind == 2)
            {
                // Mix keys are two weights, so no factor applies.
                PathConstraintMixTimeline* timeline = ro2ded::New<PathConstraintMixTimeline>(frames);
                timeline->constraintIndex = index;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat(), rotate = ReadFloat(), translate = ReadFloat();
                    timeline->SetFrame(f, time, rotate, translate);
                    ReadCurve(timeline, f, frames);
                }
                finish(timeline, timeline->frames, PathConstraintMixTimeline::kEntries);
            }
        }
    }

    count = ReadCount(1);
    for (int32_t i = 0; i < count; ++i)
    {
        Skin* skin = data->skins->Items->Data()[ReadIndex(data->skins->Count, "deform skin")];
        const int32_t slots = ReadCount(2);
        for (int32_t s = 0; s < slots; ++s)
        {
            const int32_t slotIndex = ReadIndex(slotCount, "deform slot");
            const int32_t attachments = ReadCount(2);
            for (int32_t k = 0; k < attachments; ++k)
            {
                System::String* attachmentName = ReadString();
                Attachment* found = skin->GetAttachment(slotIndex, ro2ded::NullCheck(attachmentName));
                // A deform needs the attachment's vertices, so an unknown name ends the read. This
                // includes an attachment the loader declined, because it was never added to the
                // skin.
                if (found == nullptr)
                    skeleton_reading::FailNaming(texts::kDeformAttachmentNotFound, attachmentName);
                VertexAttachment* attachment = ro2ded::Cast<VertexAttachment>(found);
                // The least a frame can take is a 4-byte time and a one-byte value count.
                const int32_t frames = ReadCount(5);
                DeformTimeline* timeline = ro2ded::New<DeformTimeline>(frames);
                timeline->slotIndex = slotIndex;
                timeline->attachment = attachment;
                for (int32_t f = 0; f < frames; ++f)
                {
                    const float time = ReadFloat();
                    const int32_t valueCount = ReadCount(4);
                    System::ArrayOf<float>* vertices = nullptr;
                    // A count of 0 means the frame has no offsets, and the stream then holds no
                    // start index either, so none may be read.
                    if (valueCount == 0)
                        vertices = skeleton_reading::DeformFrame(attachment, false, 0, nullptr, 0, 1.0f);
                    else
                    {
                        const int32_t start = ReadVarint();
                        // Read with factor 1 because DeformFrame receives scale; applying it here
                        // as well would scale the offsets twice.
                        System::ArrayOf<float>* values = ReadFloats(valueCount, 1.0f);
                        vertices =
                            skeleton_reading::DeformFrame(attachment, true, start, values->Data(), valueCount, scale);
                    }
                    timeline->SetFrame(f, time, vertices);
                    ReadCurve(timeline, f, frames);
                }
                finish(timeline, timeline->frames, 1);
            }
        }
    }

    // Draw order applies to the whole skeleton, so there is at most one such timeline and no index
    // precedes it. A count of 0 adds no timeline.
    const int32_t drawOrderFrames = ReadCount(5);
    if (drawOrderFrames > 0)
    {
        DrawOrderTimeline* timeline = ro2ded::New<DrawOrderTimeline>(drawOrderFrames);
        for (int32_t f = 0; f < drawOrderFrames; ++f)
        {
            const float time = ReadFloat();
            const int32_t offsetCount = ReadCount(2);
            // Only the slots that move are listed, each with its offset; BuildDrawOrder turns them
            // into an order for all slotCount slots.
            std::vector<std::pair<int32_t, int32_t>> offsets;
            for (int32_t k = 0; k < offsetCount; ++k)
            {
                const int32_t slotIndex = ReadIndex(slotCount, "draw order slot");
                // A plain varint, not the zigzag form, so a negative offset takes all five bytes.
                offsets.emplace_back(slotIndex, ReadVarint());
            }
            timeline->SetFrame(f, time, skeleton_reading::BuildDrawOrder(slotCount, offsets));
        }
        finish(timeline, timeline->frames, 1);
    }

    const int32_t eventFrames = ReadCount(7);
    if (eventFrames > 0)
    {
        EventTimeline* timeline = ro2ded::New<EventTimeline>(eventFrames);
        for (int32_t f = 0; f < eventFrames; ++f)
        {
            const float time = ReadFloat();
            SkeletonEventData* eventData = data->events->Items->Data()[ReadIndex(data->events->Count, "event")];
            SkeletonEvent* event = ro2ded::New<SkeletonEvent>(time, eventData);
            event->intValue = ReadSignedVarint();
            event->floatValue = ReadFloat();
            // The number values are stored with each frame, but the string only when the flag is
            // set; otherwise the event's own default is used. A flag followed by a null string
            // therefore gives null, not the default.
            event->stringValue = ReadBoolean() ? ReadString() : eventData->stringValue;
            timeline->SetFrame(f, event);
        }
        finish(timeline, timeline->frames, 1);
    }

    timelines->TrimExcess();
    data->animations->Add(ro2ded::New<SkeletonClip>(name, timelines, duration));
}

// Reads just the start of the stream, without building a skeleton. It leaves the position after
// the version text, so a caller that wants to load from the same stream must rewind it.
System::String* SkeletonBinaryReader::ReadVersionText(System::IO::Stream* stream)
{
    if (stream == nullptr)
        ro2ded::RaiseArgumentNullException("input");
    try
    {
        // A throwaway reader lends its varint and string decoding; the loader over an empty atlas
        // array only satisfies the constructor's null check.
        SkeletonBinaryReader* reader = ro2ded::New<SkeletonBinaryReader>(
            static_cast<AttachmentLoader*>(ro2ded::New<AtlasAttachmentLoader>(System::ArrayOf<Atlas*>::New(0))));
        reader->input = stream;
        const int32_t skip = reader->ReadVarint();
        // The first text is skipped by moving the position, which needs a seekable stream. Its
        // prefix is length plus one, so 28 skips 27 bytes, while 0 and 1 have no bytes to skip.
        if (skip > 1)
            stream->set_Position(stream->get_Position() + (skip - 1));
        const int32_t code = reader->ReadVarint();
        // Null and empty both count as missing here, whereas ReadSkeletonData accepts them and
        // stores null.
        if (code < 2)
            ro2ded::RaiseArgumentException("The skeleton file has no version text.", "input");
        return reader->ReadStringOfLength(code - 1);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Callers see one exception type for a version that cannot be read, with the original
        // failure kept as text in the message.
        const std::string message =
            "The skeleton file's version text could not be read: " + ro2ded::ExceptionToString(e.GetException());
        ro2ded::Raise(
            ro2ded::New<System::ArgumentException>(System::String::New(message), System::String::New("input")));
    }
}

// Registers the two constructors, the scale accessors and two read methods with the runtime. The
// small read helpers are not listed, so their signatures can change without touching this table.
void SkeletonBinaryReader::DefineClass(ro2ded::ClassBuilder<SkeletonBinaryReader>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonBinaryReader")
        .Field("scale", &SkeletonBinaryReader::scale, ro2ded::kFieldPrivate)
        .Field("attachmentLoader", &SkeletonBinaryReader::attachmentLoader, ro2ded::kFieldPrivate)
        .Field("buffer", &SkeletonBinaryReader::buffer, ro2ded::kFieldPrivate)
        .Field("pendingLinkedMeshes", &SkeletonBinaryReader::pendingLinkedMeshes, ro2ded::kFieldPrivate)
        .Field("input", &SkeletonBinaryReader::input, ro2ded::kFieldPrivate)
        .Field("data", &SkeletonBinaryReader::data, ro2ded::kFieldPrivate)
        .Constructor<System::ArrayOf<Atlas*>*>()
        .Constructor<AttachmentLoader*>()
        .Method("get_Scale", &SkeletonBinaryReader::get_Scale)
        .Method("set_Scale", &SkeletonBinaryReader::set_Scale)
        .Method("ReadSkeletonData", &SkeletonBinaryReader::ReadSkeletonData)
        .Method("ReadVersionText", &SkeletonBinaryReader::ReadVersionText);
}
} // namespace SkeletalAnimation
