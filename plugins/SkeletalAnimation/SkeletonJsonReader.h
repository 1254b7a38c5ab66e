#pragma once

#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/SkeletonJson.h"
#include "plugins/SkeletalAnimation/SkeletonReading.h"

namespace SkeletalAnimation
{
// Reads the JSON form of a skeleton file into setup data and clips; the
// attachment loader creates the attachments. Every error raises.
struct SkeletonJsonReader : System::Object
{
    float scale = 1.0f;
    AttachmentLoader* attachmentLoader = nullptr;
    PendingLinkedMeshList* pendingLinkedMeshes = nullptr;
    // The file the text comes from, named in the reader's warnings (null:
    // none).
    System::String* sourceName = nullptr;

    explicit SkeletonJsonReader(System::ArrayOf<Atlas*>* atlases);
    explicit SkeletonJsonReader(AttachmentLoader* attachmentLoader);

    float get_Scale() { return scale; }
    void set_Scale(float value) { scale = value; }

    // The file's text; the data is named after the file.
    SkeletonData* ReadSkeletonDataFromPath(System::String* path);
    SkeletonData* ReadSkeletonData(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonJsonReader>& c);

private:
    void ReadBones(SkeletonData* data, JsonArray* bones);
    void ReadSlots(SkeletonData* data, JsonArray* slots);
    void ReadConstraints(SkeletonData* data, JsonObject* root);
    void ReadSkins(SkeletonData* data, JsonObject* skins);
    Attachment* ReadAttachment(JsonObject* map, Skin* skin, int32_t slotIndex, System::String* name,
                               SkeletonData* data);
    void ReadAnimation(JsonObject* map, System::String* name, SkeletonData* data);
};
} // namespace SkeletalAnimation
