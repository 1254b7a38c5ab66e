/*
 * Plays keyframes onto the local pose of one bone, chosen by boneIndex. Each timeline holds its
 * keys in one flat float array, the time first and then the values, and the values are relative to
 * the bone's setup pose. With setupPose the result is mixed from the setup values, otherwise from
 * the bone's current ones, with alpha as the weight. The scale and shear timelines reuse the
 * storage and sampling of TranslateTimeline. Only local values change, so world transforms must be
 * computed afterwards.
 */
#include "plugins/SkeletalAnimation/BoneTimelines.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
using timeline_detail::FindFrameSpan;
using timeline_detail::ListItem;
using timeline_detail::WrapDegrees;

RotateTimeline::RotateTimeline(int32_t frameCount) : CurveTimeline(frameCount)
{
    frames = System::ArrayOf<float>::New(frameCount * kEntries);
}

// Turns the key number into an array position. Times are neither sorted nor checked here, while
// ApplyImpl compares against the first and last key and so expects them to rise.
void RotateTimeline::SetFrame(int32_t frameIndex, float time, float degrees)
{
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = degrees;
}

void RotateTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha, bool setupPose,
                               bool)
{
    Bone* bone = ListItem(skeleton->bones, boneIndex);
    float setup = bone->data->rotation;
    int32_t n = frames->get_Length();
    // Before the first key there is no value to apply: the bone goes back to setup or is left as
    // it is. At least one key must exist for this read.
    if (time < frames->At(0))
    {
        if (setupPose)
            bone->rotation = setup;
        return;
    }
    if (time >= frames->At(n - kEntries))
    {
        float last = frames->At(n - 1);
        if (setupPose)
            bone->rotation = setup + last * alpha;
        else
            bone->rotation += WrapDegrees(setup + last - bone->rotation) * alpha;
        return;
    }
    // The time now lies between the first and last key, so a key exists on either side. span.frame
    // is where the later key starts, and the entry before it is the earlier key's angle.
    timeline_detail::FrameSpan span = FindFrameSpan(this, frames, time, kEntries);
    float previous = frames->At(span.frame - 1);
    // Wrapping the difference avoids a long way round: from 170 to -170 the difference is -340,
    // which wraps to 20, so halfway is 180.
    float r = previous + WrapDegrees(frames->At(span.frame + 1) - previous) * span.percent;
    if (setupPose)
        bone->rotation = setup + WrapDegrees(r) * alpha;
    else
        bone->rotation += WrapDegrees(setup + r - bone->rotation) * alpha;
}

void RotateTimeline::DefineClass(ro2ded::ClassBuilder<RotateTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "RotateTimeline")
        .Parent<CurveTimeline>()
        .Field("boneIndex", &RotateTimeline::boneIndex, ro2ded::kFieldPrivate)
        .Field("frames", &RotateTimeline::frames, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_BoneIndex", &RotateTimeline::get_BoneIndex)
        .Method("set_BoneIndex", &RotateTimeline::set_BoneIndex)
        .Method("get_Frames", &RotateTimeline::get_Frames)
        .Method("set_Frames", &RotateTimeline::set_Frames)
        .Method("SetFrame", &RotateTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &RotateTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &RotateTimeline::ApplyImpl);
}

TranslateTimeline::TranslateTimeline(int32_t frameCount) : CurveTimeline(frameCount)
{
    frames = System::ArrayOf<float>::New(frameCount * kEntries);
}

void TranslateTimeline::SetFrame(int32_t frameIndex, float time, float x, float y)
{
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = x;
    frames->At(frameIndex + 2) = y;
}

// Returns false before the first key and leaves x and y unset, so callers must not read them then.
// From the last key onwards its values are held.
bool TranslateTimeline::Sample(float time, float& x, float& y)
{
    int32_t n = frames->get_Length();
    if (time < frames->At(0))
        return false;
    if (time >= frames->At(n - kEntries))
    {
        x = frames->At(n - 2);
        y = frames->At(n - 1);
        return true;
    }
    timeline_detail::FrameSpan span = FindFrameSpan(this, frames, time, kEntries);
    // The two entries before the later key are the earlier key's x and y. Going from 10 to 20 at a
    // percent of 0.25 gives 12.5.
    x = frames->At(span.frame - 2);
    y = frames->At(span.frame - 1);
    x += (frames->At(span.frame + 1) - x) * span.percent;
    y += (frames->At(span.frame + 2) - y) * span.percent;
    return true;
}

void TranslateTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                  bool setupPose, bool)
{
    Bone* bone = ListItem(skeleton->bones, boneIndex);
    BoneData* setup = bone->data;
    float x, y;
    if (!Sample(time, x, y))
    {
        if (setupPose)
        {
            bone->x = setup->x;
            bone->y = setup->y;
        }
        return;
    }
    // With setup x 5, key x 10 and alpha 0.5, mixing from setup gives 10, while mixing from a
    // current x of 0 gives 7.5.
    if (setupPose)
    {
        bone->x = setup->x + x * alpha;
        bone->y = setup->y + y * alpha;
    }
    else
    {
        bone->x += (setup->x + x - bone->x) * alpha;
        bone->y += (setup->y + y - bone->y) * alpha;
    }
}

void TranslateTimeline::DefineClass(ro2ded::ClassBuilder<TranslateTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "TranslateTimeline")
        .Parent<CurveTimeline>()
        .Field("boneIndex", &TranslateTimeline::boneIndex, ro2ded::kFieldPrivate)
        .Field("frames", &TranslateTimeline::frames, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_BoneIndex", &TranslateTimeline::get_BoneIndex)
        .Method("set_BoneIndex", &TranslateTimeline::set_BoneIndex)
        .Method("get_Frames", &TranslateTimeline::get_Frames)
        .Method("set_Frames", &TranslateTimeline::set_Frames)
        .Method("SetFrame", &TranslateTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &TranslateTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &TranslateTimeline::ApplyImpl);
}

void ScaleTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha, bool setupPose,
                              bool mixingOut)
{
    using timeline_detail::Sign;
    Bone* bone = ListItem(skeleton->bones, boneIndex);
    BoneData* setup = bone->data;
    float x, y;
    if (!Sample(time, x, y))
    {
        if (setupPose)
        {
            bone->scaleX = setup->scaleX;
            bone->scaleY = setup->scaleY;
        }
        return;
    }
    // Scale keys are factors on the setup scale, not offsets: a setup of 2 and a key of 1.5 give
    // 3.
    x *= setup->scaleX;
    y *= setup->scaleY;
    // A full mix takes the key exactly, sign included, and skips the sign matching below.
    if (alpha == 1.0f)
    {
        bone->scaleX = x;
        bone->scaleY = y;
        return;
    }
    float bx = setupPose ? setup->scaleX : bone->scaleX;
    float by = setupPose ? setup->scaleY : bone->scaleY;
    // Mixing out keeps the base's sign; otherwise the base takes the key's,
    // so a mix never passes through a flip by shrinking to zero.
    if (mixingOut)
    {
        // A base of 1 and a key of -2 become 1 and 2, so the bone keeps its side while the
        // animation fades.
        x = std::fabs(x) * static_cast<float>(Sign(bx));
        y = std::fabs(y) * static_cast<float>(Sign(by));
    }
    else
    {
        // Here the same pair becomes -1 and -2, and alpha 0.5 gives -1.5.
        bx = std::fabs(bx) * static_cast<float>(Sign(x));
        by = std::fabs(by) * static_cast<float>(Sign(y));
    }
    bone->scaleX = bx + (x - bx) * alpha;
    bone->scaleY = by + (y - by) * alpha;
}

// Fields and accessors come from the TranslateTimeline parent; only the property id and the way
// values are applied differ.
void ScaleTimeline::DefineClass(ro2ded::ClassBuilder<ScaleTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "ScaleTimeline")
        .Parent<TranslateTimeline>()
        .Constructor<int32_t>()
        .Override(Timeline::PropertyIdSlot, &ScaleTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &ScaleTimeline::ApplyImpl);
}

// Shear keys are offsets in degrees. Sample blends them linearly without wrapping, so halfway from
// 350 to 10 is 180, unlike in RotateTimeline.
void ShearTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha, bool setupPose,
                              bool)
{
    Bone* bone = ListItem(skeleton->bones, boneIndex);
    BoneData* setup = bone->data;
    float x, y;
    if (!Sample(time, x, y))
    {
        if (setupPose)
        {
            bone->shearX = setup->shearX;
            bone->shearY = setup->shearY;
        }
        return;
    }
    if (setupPose)
    {
        bone->shearX = setup->shearX + x * alpha;
        bone->shearY = setup->shearY + y * alpha;
    }
    else
    {
        // The target is setup plus key, so at alpha 1 the current shear drops out entirely.
        bone->shearX += (setup->shearX + x - bone->shearX) * alpha;
        bone->shearY += (setup->shearY + y - bone->shearY) * alpha;
    }
}

void ShearTimeline::DefineClass(ro2ded::ClassBuilder<ShearTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "ShearTimeline")
        .Parent<TranslateTimeline>()
        .Constructor<int32_t>()
        .Override(Timeline::PropertyIdSlot, &ShearTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &ShearTimeline::ApplyImpl);
}
} // namespace SkeletalAnimation
