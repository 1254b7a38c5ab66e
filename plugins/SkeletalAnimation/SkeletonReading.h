#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"

namespace SkeletalAnimation
{
// A linked mesh waits for its parent until every skin is read.
struct PendingLinkedMesh : System::Object
{
    System::String* parentName = nullptr;
    System::String* skinName = nullptr;
    int32_t slotIndex = 0;
    MeshAttachment* mesh = nullptr;

    PendingLinkedMesh(System::String* parentName, System::String* skinName, int32_t slotIndex, MeshAttachment* mesh);

    static void DefineClass(ro2ded::ClassBuilder<PendingLinkedMesh>& c);
};
typedef ItemArrayList<PendingLinkedMesh*> PendingLinkedMeshList;

// What the JSON and the binary readers do alike.
namespace skeleton_reading
{
[[noreturn]] void Fail(const std::string& message);
[[noreturn]] void FailNaming(const char* lead, System::String* name);
// Refuses an index read from a file that lies outside its list.
int32_t CheckIndex(int32_t index, int32_t count, const char* what);
// Refuses mesh triangles that name a vertex the mesh does not have: only the
// engine mesh checks them on upload, and not every drawing path uploads.
void CheckTriangles(System::ArrayOf<uint16_t>* triangles, int32_t vertexCount);
// Twice a stored count (vertices to coordinates, hull points to values),
// wrapping as unchecked arithmetic does rather than overflowing.
int32_t Doubled(int32_t count);
// Truncation toward zero; values outside int32 give its minimum, as the
// unchecked conversion does.
int32_t TruncatedInt(float value);

// Gives every pending mesh its parent, then empties the list.
void ResolveLinkedMeshes(SkeletonData* data, PendingLinkedMeshList* pending, const char* skinNotFound);

// A draw order from (slot index, offset) pairs given in slot order.
System::ArrayOf<int32_t>* BuildDrawOrder(int32_t slotCount, const std::vector<std::pair<int32_t, int32_t>>& offsets);

// The deform length of an attachment: one x and y per weighted group.
int32_t DeformLength(VertexAttachment* attachment);
// A deform frame: values placed at start in a zero array (times scale);
// unweighted attachments then get their setup vertices added. A frame
// without values is zeros when weighted, the setup array itself when not.
System::ArrayOf<float>* DeformFrame(VertexAttachment* attachment, bool hasValues, int32_t start, const float* values,
                                    int32_t count, float scale);

// Vertex records: either n plain values or per vertex a bone count and that
// many (bone, x, y, weight) groups. Lengths are multiplied by scale.
void SetVertices(VertexAttachment* attachment, const std::vector<float>& values, int32_t valueCount, float scale,
                 int32_t boneCount);

// The time of a timeline's last key, for the clip's duration.
float LastFrameTime(System::ArrayOf<float>* frames, int32_t entries);

void TrimLists(SkeletonData* data);

// The text of a file's bytes in the encoding its byte-order mark names
// (UTF-32 or UTF-16 in either byte order, else UTF-8 with or without its
// mark); what does not decode becomes U+FFFD.
System::String* DecodeText(System::ArrayOf<uint8_t>* bytes);

// RGBA8888 into four channels of 0..1.
void SetColor(uint32_t rgba, float& r, float& g, float& b, float& a);
} // namespace skeleton_reading
} // namespace SkeletalAnimation
