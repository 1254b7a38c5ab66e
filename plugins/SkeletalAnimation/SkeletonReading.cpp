/*
 * Turns raw numbers and bytes read from skeleton files into the arrays that attachments and
 * timelines use, checking counts and indices along the way. A bad value raises through Fail, so
 * the reading stops there. Attachments get their vertices from SetVertices, and the deform
 * functions later depend on that layout, with its null bones for unweighted shapes and three
 * floats per weighted group. Linked meshes are collected while skins are read and connected in one
 * pass by ResolveLinkedMeshes.
 */
#include "plugins/SkeletalAnimation/SkeletonReading.h"

#include <algorithm>
#include <initializer_list>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"

namespace SkeletalAnimation
{
// A null skin name stands for the default skin. The mesh is kept by pointer, so the attachment
// already handed out is the one that later receives its parent.
PendingLinkedMesh::PendingLinkedMesh(System::String* parentName_, System::String* skinName_, int32_t slotIndex_,
                                     MeshAttachment* mesh_)
    : parentName(parentName_), skinName(skinName_), slotIndex(slotIndex_), mesh(mesh_)
{
}

void PendingLinkedMesh::DefineClass(ro2ded::ClassBuilder<PendingLinkedMesh>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PendingLinkedMesh")
        .Field("parentName", &PendingLinkedMesh::parentName)
        .Field("skinName", &PendingLinkedMesh::skinName)
        .Field("slotIndex", &PendingLinkedMesh::slotIndex)
        .Field("mesh", &PendingLinkedMesh::mesh)
        .Constructor<System::String*, System::String*, int32_t, MeshAttachment*>();
}

namespace skeleton_reading
{
void Fail(const std::string& message)
{
    ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(message)));
}

void FailNaming(const char* lead, System::String* name)
{
    Fail(lead + ro2ded::ToUtf8(name));
}

// Hands the index back when it is valid, so a check can wrap a value in the middle of an
// expression.
int32_t CheckIndex(int32_t index, int32_t count, const char* what)
{
    if (index < 0 || index >= count)
        Fail(texts::kIndexOutOfRange + std::string(what) + " " + std::to_string(index));
    return index;
}

void CheckTriangles(System::ArrayOf<uint16_t>* triangles, int32_t vertexCount)
{
    // A mesh without triangles passes, as there is nothing to check.
    if (triangles == nullptr)
        return;
    for (uint16_t index : *triangles)
        CheckIndex(index, vertexCount, texts::kTriangleVertex);
}

int32_t Doubled(int32_t count)
{
    // Multiplying as unsigned avoids signed overflow, which is undefined: 1073741824 doubled
    // becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(count) * 2u);
}

int32_t TruncatedInt(float value)
{
    // The bounds are the nearest floats outside the int32 range: floats just below -2147483648 are
    // 256 apart, so the lowest accepted value is -2147483648 itself. The condition is negated so
    // that NaN, which fails both comparisons, also ends up here and does not reach the undefined
    // cast.
    if (!(value > -2147483904.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Must run after all skins are in the data, since a parent may sit in a skin read later than its
// linked mesh. A skin or parent that cannot be found raises at once, before the list is emptied.
void ResolveLinkedMeshes(SkeletonData* data, PendingLinkedMeshList* pending, const char* skinNotFound)
{
    const int32_t count = pending->Count;
    for (int32_t i = 0; i < count; ++i)
    {
        PendingLinkedMesh* linked = pending->Items->Data()[i];
        Skin* skin = linked->skinName == nullptr ? data->defaultSkin : data->FindSkin(linked->skinName);
        if (skin == nullptr)
            FailNaming(skinNotFound, linked->skinName);
        Attachment* parent = skin->GetAttachment(linked->slotIndex, linked->parentName);
        if (parent == nullptr)
            FailNaming(texts::kParentMeshNotFound, linked->parentName);
        linked->mesh->set_ParentMesh(ro2ded::Cast<MeshAttachment>(parent));
        linked->mesh->UpdateUvs();
    }
    pending->Clear(true);
}

// Places the moved slots first, then fills the gaps with the others in their old order. With 4
// slots and the pair (0, 2), slot 0 goes to place 2, slots 1, 2 and 3 are kept, and the result is
// 1, 2, 0, 3.
System::ArrayOf<int32_t>* BuildDrawOrder(int32_t slotCount, const std::vector<std::pair<int32_t, int32_t>>& offsets)
{
    // Without this check the subtraction that sizes the unchanged list would wrap around to a huge
    // number.
    if (offsets.size() > static_cast<size_t>(slotCount))
        Fail(texts::kIndexOutOfRange + std::string("draw order offsets"));
    auto* drawOrder = System::ArrayOf<int32_t>::New(slotCount);
    int32_t* order = drawOrder->Data();
    // -1 marks a free place; it cannot be mistaken for a slot index.
    for (int32_t i = 0; i < slotCount; ++i)
        order[i] = -1;
    std::vector<int32_t> unchanged(static_cast<size_t>(slotCount) - offsets.size());
    size_t unchangedIndex = 0;
    auto keep = [&](int32_t slot)
    {
        // Repeated slots can overrun the list before the order check sees them: two pairs for slot
        // 2 of 3 leave room for one kept slot, and keeping slot 1 as well stops here.
        if (unchangedIndex >= unchanged.size())
            Fail(texts::kIndexOutOfRange + std::string("draw order slot ") + std::to_string(slot));
        unchanged[unchangedIndex++] = slot;
    };
    int32_t next = 0;
    for (const auto& [slotIndex, offset] : offsets)
    {
        // Slots come in increasing order, each once, and stay inside the list.
        if (slotIndex < next || slotIndex >= slotCount)
            Fail(texts::kIndexOutOfRange + std::string("draw order slot ") + std::to_string(slotIndex));
        while (next != slotIndex)
            keep(next++);
        // The sum is taken in 64 bits so that an extreme offset cannot overflow before the range
        // test. A place that is already taken is refused too, otherwise one slot would vanish from
        // the order.
        const int64_t target = static_cast<int64_t>(next) + offset;
        if (target < 0 || target >= slotCount || order[target] != -1)
            Fail(texts::kIndexOutOfRange + std::string("draw order offset ") + std::to_string(offset));
        order[target] = next++;
    }
    while (next < slotCount)
        keep(next++);
    // Free places and kept slots are equal in number here, so walking both from the back uses up
    // the kept list exactly.
    for (int32_t i = slotCount - 1; i >= 0; --i)
    {
        if (order[i] == -1)
            order[i] = unchanged[--unchangedIndex];
    }
    return drawOrder;
}

int32_t DeformLength(VertexAttachment* attachment)
{
    const int32_t length = ro2ded::NullCheck(attachment->vertices)->get_Length();
    // A weighted group stores x, y and weight, and the weight is not deformed: 12 floats are 4
    // groups and give a length of 8.
    return attachment->bones != nullptr ? length / 3 * 2 : length;
}

System::ArrayOf<float>* DeformFrame(VertexAttachment* attachment, bool hasValues, int32_t start, const float* values,
                                    int32_t count, float scale)
{
    const bool weighted = attachment->bones != nullptr;
    const int32_t length = DeformLength(attachment);
    // This hands out the attachment's own array and not a copy, so writing into the returned frame
    // would change the setup shape.
    if (!hasValues && !weighted)
        return attachment->vertices;
    auto* deform = System::ArrayOf<float>::New(length);
    if (!hasValues)
        return deform;
    // Comparing with length - count avoids overflowing start + count. For length 8, start 6 and
    // count 4, 6 is greater than 4 and the frame is refused.
    if (start < 0 || count < 0 || start > length - count)
        ro2ded::RaiseArgumentException("The deform values do not fit the attachment's vertices.");
    float* out = deform->Data();
    for (int32_t i = 0; i < count; ++i)
        out[start + i] = scale == 1.0f ? values[i] : values[i] * scale;
    // Setup vertices are added over the full length, so coordinates outside the given values hold
    // the setup position and not zero. They are not scaled here because SetVertices already stores
    // them scaled. Weighted frames stay plain offsets.
    if (!weighted)
    {
        const float* setup = attachment->vertices->Data();
        for (int32_t i = 0; i < length; ++i)
            out[i] += setup[i];
    }
    return deform;
}

void SetVertices(VertexAttachment* attachment, const std::vector<float>& values, int32_t valueCount, float scale,
                 int32_t boneCount)
{
    attachment->worldVerticesLength = valueCount;
    const int32_t n = static_cast<int32_t>(values.size());
    // valueCount is two per vertex, so a list of exactly that length holds plain x and y pairs;
    // any other length is read as weighted records.
    if (n == valueCount)
    {
        auto* vertices = System::ArrayOf<float>::New(n);
        for (int32_t i = 0; i < n; ++i)
            vertices->Data()[i] = scale == 1.0f ? values[i] : values[i] * scale;
        attachment->vertices = vertices;
        return;
    }
    std::vector<int32_t> bones;
    std::vector<float> weights;
    size_t i = 0;
    // A vertex bound to two bones takes 9 values: the count 2, then two groups of four. It adds 3
    // entries to bones (the count and two indices) and 6 floats to weights.
    for (int32_t vertex = 0; vertex < valueCount / 2; ++vertex)
    {
        if (i >= values.size())
            Fail(texts::kCountTooLarge + std::string("vertices"));
        const int32_t groups = TruncatedInt(values[i++]);
        // Dividing the remaining values by 4 checks the count without a multiplication that could
        // overflow. A negative count covers NaN and huge values too, which TruncatedInt turns into
        // the int32 minimum.
        if (groups < 0 || static_cast<size_t>(groups) > (values.size() - i) / 4)
            Fail(texts::kCountTooLarge + std::string("vertex bones"));
        bones.push_back(groups);
        for (int32_t k = 0; k < groups; ++k, i += 4)
        {
            bones.push_back(CheckIndex(TruncatedInt(values[i]), boneCount, "vertex bone"));
            weights.push_back(values[i + 1] * scale);
            weights.push_back(values[i + 2] * scale);
            // The weight is a share and not a length, so scale is not applied to it.
            weights.push_back(values[i + 3]);
        }
    }
    auto* boneArray = System::ArrayOf<int32_t>::New(static_cast<int32_t>(bones.size()));
    std::copy(bones.begin(), bones.end(), boneArray->Data());
    auto* vertexArray = System::ArrayOf<float>::New(static_cast<int32_t>(weights.size()));
    std::copy(weights.begin(), weights.end(), vertexArray->Data());
    // Both arrays are attached only after every record has passed its checks, so a failed read
    // does not leave one replaced without the other.
    attachment->bones = boneArray;
    attachment->vertices = vertexArray;
}

float LastFrameTime(System::ArrayOf<float>* frames, int32_t entries)
{
    // Keys lie end to end, each entries floats wide with its time first. With 3 entries per key
    // and 12 floats, the last time is at index 9.
    return frames->At(frames->get_Length() - entries);
}

System::String* DecodeText(System::ArrayOf<uint8_t>* bytes)
{
    const uint8_t* b = ro2ded::NullCheck(bytes)->Data();
    const size_t n = static_cast<size_t>(bytes->get_Length());
    // The size test comes first, so a file shorter than a mark is not read past its end.
    auto marked = [&](std::initializer_list<uint8_t> mark)
    { return n >= mark.size() && std::equal(mark.begin(), mark.end(), b); };
    // UTF-32 has to be tested before UTF-16, because the little-endian UTF-32 mark FF FE 00 00
    // begins with the UTF-16 mark FF FE.
    const bool utf32 = marked({0xFF, 0xFE, 0x00, 0x00}) || marked({0x00, 0x00, 0xFE, 0xFF});
    const bool utf16 = !utf32 && (marked({0xFF, 0xFE}) || marked({0xFE, 0xFF}));
    if (!utf32 && !utf16)
    {
        const size_t skip = marked({0xEF, 0xBB, 0xBF}) ? 3 : 0;
        return System::String::New(reinterpret_cast<const char*>(b) + skip, n - skip);
    }
    constexpr char16_t kReplacement = u'\uFFFD';
    // One byte settles the byte order: among the four marks that get here, only the big-endian
    // ones start with 00 or FE.
    const bool bigEndian = b[0] == 0x00 || b[0] == 0xFE;
    const size_t unit = utf32 ? 4 : 2;
    std::u16string text;
    text.reserve(n / unit);
    // The mark is exactly one unit long, so starting at unit skips it.
    for (size_t at = unit; at < n; at += unit)
    {
        if (n - at < unit)
        {
            text.push_back(kReplacement); // a unit cut short at the end
            break;
        }
        uint32_t value = 0;
        // Builds the value from its lowest byte up; big-endian units are read backwards. The bytes
        // 00 41 in big-endian UTF-16 give 0x0041.
        for (size_t k = 0; k < unit; ++k)
            value |= static_cast<uint32_t>(b[at + (bigEndian ? unit - 1 - k : k)]) << (8 * k);
        // UTF-16 units are copied as they are, surrogates included. A UTF-32 value must be a real
        // code point, so surrogates and anything above 0x10FFFF are replaced.
        if (unit == 2)
            text.push_back(static_cast<char16_t>(value));
        else if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            text.push_back(kReplacement);
        else if (value >= 0x10000)
        {
            // Code points above 0xFFFF need two UTF-16 units: 0x1F600 less 0x10000 is 0xF600,
            // which splits into 0xD83D and 0xDE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        }
        else
            text.push_back(static_cast<char16_t>(value));
    }
    return System::String::New(text.data(), static_cast<int32_t>(text.size()));
}

// Meant for the end of reading, when the lists have stopped growing; it drops spare capacity and
// leaves the contents alone.
void TrimLists(SkeletonData* data)
{
    data->bones->TrimExcess();
    data->slots->TrimExcess();
    data->skins->TrimExcess();
    data->events->TrimExcess();
    data->animations->TrimExcess();
    data->ikConstraints->TrimExcess();
    data->pathConstraints->TrimExcess();
}

// Red is the highest byte and alpha the lowest: 0xFF8000FF gives 1, about 0.502, 0 and 1. Dividing
// by 255 and not 256 lets a full byte reach exactly 1.
void SetColor(uint32_t rgba, float& r, float& g, float& b, float& a)
{
    r = static_cast<float>((rgba >> 24) & 0xFF) / 255.0f;
    g = static_cast<float>((rgba >> 16) & 0xFF) / 255.0f;
    b = static_cast<float>((rgba >> 8) & 0xFF) / 255.0f;
    a = static_cast<float>(rgba & 0xFF) / 255.0f;
}
} // namespace skeleton_reading
} // namespace SkeletalAnimation
