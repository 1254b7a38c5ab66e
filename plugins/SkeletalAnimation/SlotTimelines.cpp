/*
 * Plays keyed changes of a slot's colour, attachment and deformed vertices onto a skeleton. Each
 * timeline holds key times in frames, filled by SetFrame in ascending time order, and its
 * ApplyImpl finds the keys around the given time and writes the result into the slot at slotIndex.
 * Before the first key a timeline either restores the setup value, when setupPose is set, or
 * leaves the slot alone. Deforming depends on the attachment the slot shows at that moment, and
 * switching to another attachment empties the deformed vertices, so a deform applied before such a
 * switch is lost.
 */
#include "plugins/SkeletalAnimation/SlotTimelines.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"

namespace SkeletalAnimation
{
using timeline_detail::ListItem;

ColorTimeline::ColorTimeline(int32_t frameCount) : CurveTimeline(frameCount)
{
    // Time and colour share one flat array: 3 keys take 15 floats.
    frames = System::ArrayOf<float>::New(frameCount * kEntries);
}

void ColorTimeline::SetFrame(int32_t frameIndex, float time, float r, float g, float b, float a)
{
    // Turns the key number into an array offset: key 2 starts at 10, with its time there and its
    // colour at 11 to 14.
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = r;
    frames->At(frameIndex + 2) = g;
    frames->At(frameIndex + 3) = b;
    frames->At(frameIndex + 4) = a;
}

void ColorTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha, bool setupPose,
                              bool)
{
    Slot* slot = ListItem(skeleton->slots, slotIndex);
    SlotData* setup = slot->data;
    int32_t n = frames->get_Length();
    // Nothing is keyed yet at this time. The setup colour is written at full strength here,
    // whatever alpha is.
    if (time < frames->At(0))
    {
        if (setupPose)
        {
            slot->r = setup->r;
            slot->g = setup->g;
            slot->b = setup->b;
            slot->a = setup->a;
        }
        return;
    }
    float value[4];
    // n - kEntries is the offset of the last key's time. With 3 keys n is 15, so the time sits at
    // 10 and the held colour at n - 4 = 11 onwards. Testing this first means the span search
    // always has a following key.
    if (time >= frames->At(n - kEntries))
    {
        for (int32_t i = 0; i < 4; ++i)
            value[i] = frames->At(n - 4 + i);
    }
    else
    {
        // span.frame is the offset of the key after time, so the four floats just before it are
        // the previous key's colour. For span.frame 5 the loop blends floats 1 to 4 with 6 to 9;
        // going from 0.2 to 0.6 at percent 0.5 gives 0.4.
        timeline_detail::FrameSpan span = timeline_detail::FindFrameSpan(this, frames, time, kEntries);
        for (int32_t i = 0; i < 4; ++i)
        {
            float previous = frames->At(span.frame - 4 + i);
            value[i] = previous + (frames->At(span.frame + 1 + i) - previous) * span.percent;
        }
    }
    // At full strength the base colour would cancel out, so the keyed colour is written directly.
    if (alpha == 1.0f)
    {
        slot->r = value[0];
        slot->g = value[1];
        slot->b = value[2];
        slot->a = value[3];
        return;
    }
    // The mix starts from the setup colour when setupPose is set, otherwise from what earlier
    // timelines left in the slot. A base of 1 and a keyed value of 0 at alpha 0.25 give 0.75.
    float br = setupPose ? setup->r : slot->r, bg = setupPose ? setup->g : slot->g;
    float bb = setupPose ? setup->b : slot->b, ba = setupPose ? setup->a : slot->a;
    slot->r = br + (value[0] - br) * alpha;
    slot->g = bg + (value[1] - bg) * alpha;
    slot->b = bb + (value[2] - bb) * alpha;
    slot->a = ba + (value[3] - ba) * alpha;
}

void ColorTimeline::DefineClass(ro2ded::ClassBuilder<ColorTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "ColorTimeline")
        .Parent<CurveTimeline>()
        .Field("slotIndex", &ColorTimeline::slotIndex, ro2ded::kFieldPrivate)
        .Field("frames", &ColorTimeline::frames, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_SlotIndex", &ColorTimeline::get_SlotIndex)
        .Method("set_SlotIndex", &ColorTimeline::set_SlotIndex)
        .Method("get_Frames", &ColorTimeline::get_Frames)
        .Method("set_Frames", &ColorTimeline::set_Frames)
        .Method("SetFrame", &ColorTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &ColorTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &ColorTimeline::ApplyImpl);
}

AttachmentTimeline::AttachmentTimeline(int32_t frameCount)
    : frames(System::ArrayOf<float>::New(frameCount)),
      attachmentNames(System::ArrayOf<System::String*>::New(frameCount))
{
}

void AttachmentTimeline::SetFrame(int32_t frameIndex, float time, System::String* attachmentName)
{
    frames->At(frameIndex) = time;
    attachmentNames->At(frameIndex) = attachmentName;
}

namespace
{
// A null name is a real key value that empties the slot. Other names are looked up through the
// skeleton under this slot's index. When the lookup yields the object already shown,
// set_Attachment changes nothing, so applying the same key every frame keeps the attachment time
// and the deformed vertices.
void ShowAttachment(Skeleton* skeleton, Slot* slot, int32_t slotIndex, System::String* name)
{
    slot->set_Attachment(name == nullptr ? nullptr : skeleton->GetAttachment(slotIndex, name));
}
} // namespace

void AttachmentTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float, bool setupPose,
                                   bool mixingOut)
{
    Slot* slot = ListItem(skeleton->slots, slotIndex);
    // While mixing out over the setup pose the keys are ignored and the setup attachment returns
    // at once, since a switch by name cannot be faded. Mixing out without setupPose goes on to the
    // keys below.
    if (mixingOut && setupPose)
    {
        ShowAttachment(skeleton, slot, slotIndex, slot->data->attachmentName);
        return;
    }
    int32_t n = frames->get_Length();
    if (time < frames->At(0))
    {
        if (setupPose)
            ShowAttachment(skeleton, slot, slotIndex, slot->data->attachmentName);
        return;
    }
    // The search gives the first key later than time, so the key in force is one before it. With
    // keys at 0, 0.5 and 1, time 0.7 finds 2 and shows key 1. The last key is handled apart
    // because no later key follows it.
    int32_t frameIndex = time >= frames->At(n - 1) ? n - 1 : SkeletonClip::BinarySearch(frames, time) - 1;
    ShowAttachment(skeleton, slot, slotIndex, attachmentNames->At(frameIndex));
}

void AttachmentTimeline::DefineClass(ro2ded::ClassBuilder<AttachmentTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AttachmentTimeline")
        .Implements<Timeline>()
        .Field("slotIndex", &AttachmentTimeline::slotIndex, ro2ded::kFieldPrivate)
        .Field("frames", &AttachmentTimeline::frames, ro2ded::kFieldPrivate)
        .Field("attachmentNames", &AttachmentTimeline::attachmentNames, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_SlotIndex", &AttachmentTimeline::get_SlotIndex)
        .Method("set_SlotIndex", &AttachmentTimeline::set_SlotIndex)
        .Method("get_Frames", &AttachmentTimeline::get_Frames)
        .Method("set_Frames", &AttachmentTimeline::set_Frames)
        .Method("get_AttachmentNames", &AttachmentTimeline::get_AttachmentNames)
        .Method("set_AttachmentNames", &AttachmentTimeline::set_AttachmentNames)
        .Method("get_FrameCount", &AttachmentTimeline::get_FrameCount)
        .Method("SetFrame", &AttachmentTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &AttachmentTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &AttachmentTimeline::ApplyImpl);
}

DeformTimeline::DeformTimeline(int32_t frameCount) : CurveTimeline(frameCount)
{
    frames = System::ArrayOf<float>::New(frameCount);
    frameVertices = System::ArrayOf<System::ArrayOf<float>*>::New(frameCount);
}

// The vertex array is kept by reference, so changing it afterwards changes the key. ApplyImpl
// takes the vertex count from key 0, so the arrays of the other keys must be at least that long.
void DeformTimeline::SetFrame(int32_t frameIndex, float time, System::ArrayOf<float>* vertices)
{
    frames->At(frameIndex) = time;
    frameVertices->At(frameIndex) = vertices;
}

void DeformTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha, bool setupPose,
                               bool)
{
    Slot* slot = ListItem(skeleton->slots, slotIndex);
    Attachment* shown = slot->attachment;
    // An empty slot or an attachment without vertices has nothing to deform. The type test must
    // come before the static_cast below, which checks nothing itself.
    if (shown == nullptr || !ro2ded::IsInstance(shown, ro2ded::ClassOf<VertexAttachment>()))
        return;
    VertexAttachment* vertexAttachment = static_cast<VertexAttachment*>(shown);
    // The shown attachment decides whether keys made for this timeline's attachment apply to it;
    // if not, the slot's list stays untouched.
    if (!vertexAttachment->ApplyDeform(attachment))
        return;
    ItemArrayList<float>* list = slot->deformVertices;
    int32_t frameCount = frames->get_Length();
    if (time < frames->At(0))
    {
        // Leaves the count at zero, so the next apply whose keys hold vertices fails the count
        // test below and writes at full strength.
        if (setupPose)
            list->Clear(true);
        return;
    }
    int32_t n = ro2ded::NullCheck(frameVertices->At(0))->get_Length();
    // A list not filled for these keys is never blended from.
    if (list->CheckedCount() != n)
        alpha = 1.0f;
    // The keys either side of time (the last one twice past the end); every
    // array is checked before the list changes.
    bool atEnd = time >= frames->At(frameCount - 1);
    // frame is the key after time and frame - 1 the one before it, except at the end, where both
    // arrays are the last key's.
    int32_t frame = atEnd ? frameCount - 1 : SkeletonClip::BinarySearch(frames, time);
    System::ArrayOf<float>* nextVertices = ro2ded::NullCheck(frameVertices->At(frame));
    System::ArrayOf<float>* prevVertices = atEnd ? nextVertices : ro2ded::NullCheck(frameVertices->At(frame - 1));
    float percent = 0.0f;
    if (!atEnd)
    {
        float frameTime = frames->At(frame);
        // Both differences are negative, so their quotient is the share of the span still to go.
        // With keys at 0.5 and 1, time 0.7 gives 1 - (-0.3 / -0.5) = 0.4, which the curve of the
        // earlier key then shapes.
        percent = GetCurvePercent(frame - 1, 1.0f - (time - frameTime) / (frames->At(frame - 1) - frameTime));
    }
    bool weighted = vertexAttachment->bones != nullptr;
    // The setup vertices are needed only for a partial mix of unweighted vertices; a weighted mix
    // starts from zero offsets instead.
    bool fromSetup = alpha != 1.0f && setupPose && !weighted;
    System::ArrayOf<float>* setup = fromSetup ? ro2ded::NullCheck(vertexAttachment->vertices) : nullptr;
    if (n > 0)
    {
        // These reads are made for their bounds check alone: the loop below goes through raw
        // pointers, so a too short array has to raise here. With n at 0 there is no last element
        // to test.
        prevVertices->At(n - 1);
        nextVertices->At(n - 1);
        if (setup != nullptr)
            setup->At(n - 1);
    }
    // Growth can happen only when the old count differed from n, and then alpha is already 1, so
    // no old element is blended from.
    if (list->get_Capacity() < n)
        list->set_Capacity(n);
    list->Count = n;
    // Taken after the capacity change, which may replace the storage behind Items.
    float* v = list->Items->Data();
    const float* prev = prevVertices->Data();
    const float* next = nextVertices->Data();
    for (int32_t i = 0; i < n; ++i)
    {
        // Going from 2 to 6 at percent 0.25 gives 3. At alpha 0.5 that becomes 4 over a current 5,
        // 2 over a setup value of 1, and 1.5 for weighted vertices.
        float value = atEnd ? next[i] : prev[i] + (next[i] - prev[i]) * percent;
        if (alpha == 1.0f)
            v[i] = value;
        else if (!setupPose)
            v[i] += (value - v[i]) * alpha;
        else if (setup != nullptr)
            v[i] = setup->Data()[i] + (value - setup->Data()[i]) * alpha;
        else
            v[i] = value * alpha; // weighted vertices key offsets: the setup pose is zero
    }
}

void DeformTimeline::DefineClass(ro2ded::ClassBuilder<DeformTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "DeformTimeline")
        .Parent<CurveTimeline>()
        .Field("slotIndex", &DeformTimeline::slotIndex, ro2ded::kFieldPrivate)
        .Field("frames", &DeformTimeline::frames, ro2ded::kFieldPrivate)
        .Field("frameVertices", &DeformTimeline::frameVertices, ro2ded::kFieldPrivate)
        .Field("attachment", &DeformTimeline::attachment, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_SlotIndex", &DeformTimeline::get_SlotIndex)
        .Method("set_SlotIndex", &DeformTimeline::set_SlotIndex)
        .Method("get_Frames", &DeformTimeline::get_Frames)
        .Method("set_Frames", &DeformTimeline::set_Frames)
        .Method("get_Vertices", &DeformTimeline::get_Vertices)
        .Method("set_Vertices", &DeformTimeline::set_Vertices)
        .Method("get_Attachment", &DeformTimeline::get_Attachment)
        .Method("set_Attachment", &DeformTimeline::set_Attachment)
        .Method("SetFrame", &DeformTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &DeformTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &DeformTimeline::ApplyImpl);
}
} // namespace SkeletalAnimation
