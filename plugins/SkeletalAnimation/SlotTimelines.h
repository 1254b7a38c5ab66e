/*
 * Declares the timelines that animate a single slot: its colour, the attachment it shows and that
 * attachment's vertices. Each one names its slot by index and stores key times in frames, with
 * values either packed beside the times or in a parallel array. Colour and deform keys build on
 * CurveTimeline because they blend between keys, while attachment keys only switch. The array
 * setters replace storage without checks, so the caller keeps lengths and layout consistent.
 */
#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Timeline.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
struct Slot;

// A slot's colour, keyed as r, g, b, a.
struct ColorTimeline : CurveTimeline
{
    // Floats per key: the time, then the four colour parts.
    static constexpr int32_t kEntries = 5;

    // Position in the skeleton's slot list, not a key index.
    int32_t slotIndex = 0;
    System::ArrayOf<float>* frames = nullptr;

    explicit ColorTimeline(int32_t frameCount);

    int32_t get_SlotIndex() { return slotIndex; }
    void set_SlotIndex(int32_t value) { slotIndex = value; }
    System::ArrayOf<float>* get_Frames() { return frames; }
    // The length must stay a multiple of kEntries, since ApplyImpl locates the last key by
    // counting back from the end.
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    void SetFrame(int32_t frameIndex, float time, float r, float g, float b, float a);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Color, slotIndex); }
    // The colour ignores lastTime, firedEvents and mixingOut; only time, alpha and setupPose
    // affect the result.
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<ColorTimeline>& c);
};

// A slot's attachment, switched by name at key times (never blended).
struct AttachmentTimeline : Timeline
{
    int32_t slotIndex = 0;
    System::ArrayOf<float>* frames = nullptr;
    // Parallel to frames: entry i is shown from time i until the next key. A null entry shows no
    // attachment.
    System::ArrayOf<System::String*>* attachmentNames = nullptr;

    explicit AttachmentTimeline(int32_t frameCount);

    int32_t get_SlotIndex() { return slotIndex; }
    void set_SlotIndex(int32_t value) { slotIndex = value; }
    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    System::ArrayOf<System::String*>* get_AttachmentNames() { return attachmentNames; }
    void set_AttachmentNames(System::ArrayOf<System::String*>* value) { attachmentNames = value; }
    // Holds because frames has one float per key here, unlike the packed colour array.
    int32_t get_FrameCount() { return frames->get_Length(); }
    void SetFrame(int32_t frameIndex, float time, System::String* attachmentName);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Attachment, slotIndex); }
    // alpha is ignored: a switch happens in full or not at all.
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<AttachmentTimeline>& c);
};

// The vertices of one vertex attachment shown in a slot: per key a full
// array, written into the slot's deformed vertices.
struct DeformTimeline : CurveTimeline
{
    int32_t slotIndex = 0;
    System::ArrayOf<float>* frames = nullptr;
    // One vertex array per key, parallel to frames; replacing one array through its setter calls
    // for a matching other.
    System::ArrayOf<System::ArrayOf<float>*>* frameVertices = nullptr;
    // The attachment the keys were made for. ApplyImpl offers it to the attachment the slot shows,
    // which accepts or refuses the deform.
    VertexAttachment* attachment = nullptr;

    explicit DeformTimeline(int32_t frameCount);

    int32_t get_SlotIndex() { return slotIndex; }
    void set_SlotIndex(int32_t value) { slotIndex = value; }
    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    System::ArrayOf<System::ArrayOf<float>*>* get_Vertices() { return frameVertices; }
    void set_Vertices(System::ArrayOf<System::ArrayOf<float>*>* value) { frameVertices = value; }
    VertexAttachment* get_Attachment() { return attachment; }
    void set_Attachment(VertexAttachment* value) { attachment = value; }
    void SetFrame(int32_t frameIndex, float time, System::ArrayOf<float>* vertices);
    // Built from kind and slot only, so deform timelines for different attachments in the same
    // slot share an id.
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Deform, slotIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<DeformTimeline>& c);
};
} // namespace SkeletalAnimation
