#pragma once

#include <cstdint>
#include <vector>

#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/SkeletonReading.h"

namespace SkeletalAnimation
{
// Reads the big-endian binary form of a skeleton file into the same setup
// data and clips as the JSON reader. Every count is bounded by the bytes
// left and every index by its list, so a damaged file fails cleanly.
struct SkeletonBinaryReader : System::Object
{
    float scale = 1.0f;
    AttachmentLoader* attachmentLoader = nullptr;
    System::ArrayOf<uint8_t>* buffer = nullptr;
    PendingLinkedMeshList* pendingLinkedMeshes = nullptr;

    explicit SkeletonBinaryReader(System::ArrayOf<Atlas*>* atlases);
    explicit SkeletonBinaryReader(AttachmentLoader* attachmentLoader);

    float get_Scale() { return scale; }
    void set_Scale(float value) { scale = value; }

    SkeletonData* ReadSkeletonDataFromPath(System::String* path);
    SkeletonData* ReadSkeletonData(System::IO::Stream* input);
    // The version text alone, without reading the rest.
    static System::String* ReadVersionText(System::IO::Stream* input);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonBinaryReader>& c);

private:
    System::IO::Stream* input = nullptr;
    SkeletonData* data = nullptr;

    uint8_t ReadByte();
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
    bool ReadBoolean() { return ReadByte() != 0; }
    int32_t ReadInt();
    float ReadFloat();
    int32_t ReadVarint();
    int32_t ReadSignedVarint();
    System::String* ReadString();
    System::String* ReadStringOfLength(int32_t length);
    // A count whose items take at least bytesPerItem bytes each.
    int32_t ReadCount(int32_t bytesPerItem);
    int32_t ReadIndex(int32_t count, const char* what);
    int64_t Remaining();
    void ReadColor(float& r, float& g, float& b, float& a);
    System::ArrayOf<uint16_t>* ReadShortArray();
    System::ArrayOf<float>* ReadFloats(int32_t count, float factor);
    void ReadVertices(VertexAttachment* attachment, int32_t vertexCount);
    void ReadCurve(CurveTimeline* timeline, int32_t frameIndex, int32_t frameCount);

    Skin* ReadSkin(System::String* skinName, bool nonEssential);
    Attachment* ReadAttachment(Skin* skin, int32_t slotIndex, System::String* entryName, bool nonEssential);
    void ReadAnimation(System::String* name);
    void ReadConstraintBones(ItemArrayList<BoneData*>* bones);
};
} // namespace SkeletalAnimation
