/*
 * Samples animation clips at a time and writes one float per curve. A clip's curves fall into
 * three groups, laid out one after another in the output: cubic segments read from a key stream,
 * evenly spaced samples, and constants. EvaluateClip runs the groups in that order, and ClipMemory
 * carries the state between calls: the stream cursor, the segment in force for each streamed curve
 * and the number of constants to copy. ClipValidate checks loaded data before sampling, the create
 * and destroy functions own the buffers, and ComputeClipTime turns a normalized time into a clip
 * time.
 */
#include "Runtime/Animation/ossira/animation/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/core/strings/FormatString.h"

namespace ossira
{
namespace
{
// Sizes in bytes of the packed stream: a frame starts with a float time and an int key count, and
// a key is an int curve index and four floats. A frame with 2 keys takes 8 + 2 * 20 = 48 bytes.
const UInt32 kStreamedFrameHeaderBytes = 8;
const UInt32 kStreamedKeyBytes = 20;

// Copying the bytes avoids reading the stream through a pointer of another type, and asks nothing
// of the alignment of p.
inline float ReadStreamFloat(const UInt8* p)
{
    float v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline SInt32 ReadStreamInt(const UInt8* p)
{
    SInt32 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Gives false in each case, so a check can return its result directly; the reason is dropped when
// the caller passes no string.
bool ClipFail(core::string* error, const core::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// Moves the cursor up to time x. Stops at the end of the stream's data so that
// a stream without its terminating frame is never read past its end; keys
// naming a curve outside the cache are skipped.
void SeekStreamedClip(const StreamedClip& streamed, ClipMemory* memory, float x)
{
    // The cache already holds the segments for this time, so repeated samples at one time cost
    // nothing here.
    if (x == memory->m_LastTime)
        return;
    // The stream can only be read forwards, so a step back in time replays it from the first
    // frame. Small backward steps late in a long clip are therefore costly.
    if (memory->m_LastTime > x)
    {
        memory->m_ReadOffset = 0;
        memory->m_LastTime = -std::numeric_limits<float>::infinity();
    }
    const UInt8* bytes = reinterpret_cast<const UInt8*>(streamed.data.Get());
    const UInt64 size = bytes == nullptr ? 0 : UInt64(streamed.dataSize) * 4;
    // Going through UInt32 keeps an offset above the signed range from being sign-extended into a
    // huge 64-bit value.
    UInt64 offset = UInt64(UInt32(memory->m_ReadOffset));
    StreamedCacheEntry* cache = memory->m_Cache;
    const UInt32 cacheCount = memory->m_CacheCount;
    while (offset + kStreamedFrameHeaderBytes <= size)
    {
        // Only a hint to the processor: an address past the end of the stream does not fault.
        __builtin_prefetch(bytes + offset + 256);
        const float frameTime = ReadStreamFloat(bytes + offset);
        // Written as a negated test so that a NaN frame time also ends the walk. The frame stays
        // unread and is the first one looked at by the next forward seek.
        if (!(frameTime <= x))
            break;
        const SInt32 keyCount = ReadStreamInt(bytes + offset + 4);
        const UInt64 keyBytes = keyCount > 0 ? UInt64(keyCount) * kStreamedKeyBytes : 0;
        // The frame claims more keys than the data holds. Parking the cursor at the end makes
        // later forward seeks stop at once instead of parsing the broken frame again.
        if (offset + kStreamedFrameHeaderBytes + keyBytes > size)
        {
            offset = size;
            break;
        }
        const UInt8* key = bytes + offset + kStreamedFrameHeaderBytes;
        for (SInt32 k = 0; k < keyCount; ++k, key += kStreamedKeyBytes)
        {
            // A negative index becomes a large unsigned one, so the single comparison below
            // rejects both ends of the range. With an empty cache it rejects every key.
            const UInt32 curve = UInt32(ReadStreamInt(key));
            if (curve >= cacheCount)
                continue;
            StreamedCacheEntry& entry = cache[curve];
            // A later key replaces the earlier one of its curve, so after the walk the entry holds
            // the last segment that starts at or before x.
            entry.time = frameTime;
            std::memcpy(entry.coefficient, key + 4, sizeof(entry.coefficient));
        }
        offset += kStreamedFrameHeaderBytes + keyBytes;
    }
    memory->m_LastTime = x;
    memory->m_ReadOffset = SInt32(offset);
}

// Four floats in one 16-byte vector; arithmetic on it works lane by lane.
typedef float StreamLanes __attribute__((vector_size(16)));

// Four curves per step; the cache is read a few entries ahead.
void EvaluateStreamedClip(const ClipMemory* memory, float x, float* output)
{
    const StreamedCacheEntry* cache = memory->m_Cache;
    const UInt32 count = memory->m_CacheCount;
    const StreamLanes xs = {x, x, x, x};
    UInt32 i = 0;
    for (; i + 4 <= count; i += 4)
    {
        __builtin_prefetch(cache + i + 16);
        const StreamedCacheEntry* e = cache + i;
        const StreamLanes t = {e[0].time, e[1].time, e[2].time, e[3].time};
        const StreamLanes c0 = {e[0].coefficient[0], e[1].coefficient[0], e[2].coefficient[0], e[3].coefficient[0]};
        const StreamLanes c1 = {e[0].coefficient[1], e[1].coefficient[1], e[2].coefficient[1], e[3].coefficient[1]};
        const StreamLanes c2 = {e[0].coefficient[2], e[1].coefficient[2], e[2].coefficient[2], e[3].coefficient[2]};
        const StreamLanes c3 = {e[0].coefficient[3], e[1].coefficient[3], e[2].coefficient[3], e[3].coefficient[3]};
        const StreamLanes u = xs - t;
        // The cubic in Horner form, with u the time since the segment's key. Coefficients (0, 0,
        // 2, 1) of a key at time 1 give 2 * 0.5 + 1 = 2 at x = 1.5.
        const StreamLanes value = ((c0 * u + c1) * u + c2) * u + c3;
        std::memcpy(output + i, &value, sizeof(value));
    }
    // The last one to three curves, with the same formula as the vector loop; the two must be
    // changed together.
    for (; i < count; ++i)
    {
        const StreamedCacheEntry& e = cache[i];
        const float u = x - e.time;
        output[i] = ((e.coefficient[0] * u + e.coefficient[1]) * u + e.coefficient[2]) * u + e.coefficient[3];
    }
}

// Interpolates linearly between the two frames around x. On an early return the output keeps
// whatever it held before.
void SampleDenseClip(const DenseClip& dense, float x, float* output)
{
    // A clip without frames has nothing to interpolate; one whose samples do
    // not cover its frames is not read.
    if (dense.m_FrameCount <= 0 || dense.m_SampleArray.IsNull() ||
        UInt64(UInt32(dense.m_FrameCount)) * dense.m_CurveCount > dense.m_SampleArraySize)
        return;
    float whole;
    // Position in frames, split into a frame number and the way to the next. With begin time 0 and
    // rate 30, x = 0.05 is position 1.5: frames 1 and 2 are mixed half and half.
    const float fraction = std::modf((x - dense.m_BeginTime) * dense.m_SampleRate, &whole);
    // Clamp before converting: a far-off time must not overflow the int.
    const float lastFrame = float(dense.m_FrameCount - 1);
    // A NaN position takes frame 0, since converting NaN to an int is undefined. One frame of
    // slack on either side is enough for the clamps below.
    const SInt32 frame = whole != whole ? 0 : SInt32(std::fmax(std::fmin(whole, lastFrame + 1.0f), -1.0f));
    const SInt32 last = dense.m_FrameCount - 1;
    const UInt32 frame0 = UInt32(std::min(std::max(frame, 0), last));
    // Past the end both indices are the last frame, so hi equals lo and the last sample is held
    // whatever the fraction.
    const UInt32 frame1 = UInt32(std::min(std::max(frame + 1, 0), last));
    const UInt32 curves = dense.m_CurveCount;
    // The product fits 32 bits because the check at the top bounds frames times curves by the
    // 32-bit sample count.
    const float* lo = dense.m_SampleArray.Get() + frame0 * curves;
    const float* hi = dense.m_SampleArray.Get() + frame1 * curves;
    for (UInt32 c = 0; c < curves; ++c)
        output[c] = lo[c] + fraction * (hi[c] - lo[c]);
}
} // namespace

// The sum is taken in 32 bits; ClipValidate refuses clips for which it would wrap.
UInt32 GetClipCurveCount(const Clip* clip)
{
    return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.dataSize;
}

bool ClipValidate(const Clip* clip, core::string* error)
{
    const StreamedClip& streamed = clip->m_StreamedClip;
    // Added in 64 bits so that an overflow is seen here rather than hidden by wrapping.
    const UInt64 total = UInt64(streamed.curveCount) + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.dataSize;
    if (total > 0xffffffffu)
        return ClipFail(error, "clip curve count does not fit 32 bits");
    if (streamed.curveCount != 0 || streamed.dataSize != 0)
    {
        const UInt8* bytes = reinterpret_cast<const UInt8*>(streamed.data.Get());
        // A missing data pointer counts as an empty stream, which then fails for want of a
        // terminating frame.
        const UInt64 size = bytes == nullptr ? 0 : UInt64(streamed.dataSize) * 4;
        UInt64 offset = 0;
        bool terminated = false;
        UInt64 keys = 0;
        float previousTime = -std::numeric_limits<float>::infinity();
        while (offset + kStreamedFrameHeaderBytes <= size)
        {
            const float frameTime = ReadStreamFloat(bytes + offset);
            const SInt32 keyCount = ReadStreamInt(bytes + offset + 4);
            // Equal times are allowed; NaN needs its own test because it compares false with
            // everything.
            if (frameTime != frameTime || frameTime < previousTime)
                return ClipFail(error, FormatString("streamed clip frame at byte %llu is out of time order",
                                                    (unsigned long long)offset));
            // The loop condition guarantees room for the header, so the subtraction cannot wrap.
            // With 48 bytes left, 2 keys fit and 3 (60 bytes) do not.
            if (keyCount < 0 || UInt64(keyCount) * kStreamedKeyBytes > size - offset - kStreamedFrameHeaderBytes)
                return ClipFail(error, FormatString("streamed clip frame at byte %llu has %d keys, beyond the stream",
                                                    (unsigned long long)offset, keyCount));
            const UInt8* key = bytes + offset + kStreamedFrameHeaderBytes;
            for (SInt32 k = 0; k < keyCount; ++k, key += kStreamedKeyBytes)
            {
                const SInt32 curve = ReadStreamInt(key);
                if (curve < 0 || UInt32(curve) >= streamed.curveCount)
                    return ClipFail(error,
                                    FormatString("streamed clip key names curve %d of %u", curve, streamed.curveCount));
            }
            previousTime = frameTime;
            keys += UInt64(keyCount);
            offset += kStreamedFrameHeaderBytes + UInt64(keyCount) * kStreamedKeyBytes;
            // The seek stops at this frame for any finite time, so data behind it is neither
            // needed nor checked.
            if (frameTime == std::numeric_limits<float>::infinity())
            {
                terminated = true;
                break;
            }
        }
        if (!terminated)
            return ClipFail(error, "streamed clip data does not end with a terminating frame");
        // Every streamed curve starts with a key; the count also sizes the
        // cache and outputs of every user.
        if (streamed.curveCount > keys)
            return ClipFail(error, FormatString("streamed clip has %u curves but %llu keys", streamed.curveCount,
                                                (unsigned long long)keys));
    }
    const DenseClip& dense = clip->m_DenseClip;
    if (dense.m_CurveCount != 0)
    {
        if (dense.m_FrameCount < 1)
            return ClipFail(error, FormatString("dense clip has %d frames", dense.m_FrameCount));
        // The product must also fit 32 bits, because the sampler computes its sample offsets in
        // that width.
        const UInt64 needed = UInt64(UInt32(dense.m_FrameCount)) * dense.m_CurveCount;
        if (needed > 0xffffffffu || needed > dense.m_SampleArraySize || (needed != 0 && dense.m_SampleArray.IsNull()))
            return ClipFail(error, FormatString("dense clip of %d frames x %u curves holds %u samples",
                                                dense.m_FrameCount, dense.m_CurveCount, dense.m_SampleArraySize));
    }
    if (clip->m_ConstantClip.dataSize != 0 && clip->m_ConstantClip.data.IsNull())
        return ClipFail(error, "constant clip has no data");
    return true;
}

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& allocator)
{
    return CreateClipMemory(clip, GetClipCurveCount(clip), allocator);
}

// usedCurveCount limits only the constants; streamed and dense curves are evaluated in full, so
// the output must have room for them even when fewer are used. Returns null when the block cannot
// be allocated.
ClipMemory* CreateClipMemory(const Clip* clip, UInt32 usedCurveCount, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipMemory), 8);
    if (block == nullptr)
        return nullptr;
    ClipMemory* clipMemory = new (block) ClipMemory();
    const UInt64 leading = UInt64(clip->m_StreamedClip.curveCount) + clip->m_DenseClip.m_CurveCount;
    // Never copy more constants than the clip holds.
    const UInt64 constants = usedCurveCount > leading ? usedCurveCount - leading : 0;
    clipMemory->m_ConstantCount = UInt32(std::min<UInt64>(constants, clip->m_ConstantClip.dataSize));
    CreateStreamedClipCache(clip, clipMemory, allocator);
    return clipMemory;
}

// Overwrites the cache pointer without freeing it, so it is meant for a ClipMemory that holds no
// cache yet.
void CreateStreamedClipCache(const Clip* clip, ClipMemory* clipMemory, memory::Allocator& allocator)
{
    const UInt32 count = clip->m_StreamedClip.curveCount;
    clipMemory->m_Cache = nullptr;
    if (count != 0)
    {
        const size_t bytes = size_t(count) * sizeof(StreamedCacheEntry);
        clipMemory->m_Cache = static_cast<StreamedCacheEntry*>(allocator.Allocate(bytes, 4));
        // A zeroed segment evaluates to 0 until its curve's first key is reached.
        if (clipMemory->m_Cache != nullptr)
            std::memset(static_cast<void*>(clipMemory->m_Cache), 0, bytes);
    }
    // If the allocation failed the count is 0, so seeking and evaluating touch no entry and the
    // streamed outputs keep their values.
    clipMemory->m_CacheCount = clipMemory->m_Cache != nullptr ? count : 0;
    // Earlier than any finite time, so the first seek reads the stream. Starting from 0 would make
    // a first sample at time 0 look already done and leave the cache empty.
    clipMemory->m_LastTime = -std::numeric_limits<float>::infinity();
    clipMemory->m_ReadOffset = 0;
}

// Takes null. The allocator must be the one that made the block and its cache.
void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator)
{
    if (clipMemory == nullptr)
        return;
    if (clipMemory->m_Cache != nullptr)
        allocator.Deallocate(clipMemory->m_Cache);
    allocator.Deallocate(clipMemory);
}

// Values start at 0. m_Values stays null for a count of 0 and when its allocation fails, so a
// non-null result does not prove there is storage.
ClipOutput* CreateClipOutput(UInt32 curveCount, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipOutput), 8);
    if (block == nullptr)
        return nullptr;
    ClipOutput* output = new (block) ClipOutput();
    if (curveCount != 0)
    {
        output->m_Values = static_cast<float*>(allocator.Allocate(size_t(curveCount) * sizeof(float), 4));
        if (output->m_Values != nullptr)
            std::memset(output->m_Values, 0, size_t(curveCount) * sizeof(float));
    }
    return output;
}

ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& allocator)
{
    return CreateClipOutput(GetClipCurveCount(clip), allocator);
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

// clipMemory must have been created for this same clip, since its cache is indexed by the clip's
// streamed curves, and it is changed by the call, so users sampling at different times each need
// their own.
void EvaluateClip(const Clip* clip, const float& time, ClipMemory* clipMemory, ClipOutput* output)
{
    float* d = output->m_Values;
    const float x = time;
    if (clip->m_StreamedClip.curveCount != 0)
    {
        SeekStreamedClip(clip->m_StreamedClip, clipMemory, x);
        EvaluateStreamedClip(clipMemory, x, d);
        // Advances by the clip's count, not the cache's, so the later groups keep their places
        // even without a cache.
        d += clip->m_StreamedClip.curveCount;
    }
    if (clip->m_DenseClip.m_CurveCount != 0)
    {
        SampleDenseClip(clip->m_DenseClip, x, d);
        d += clip->m_DenseClip.m_CurveCount;
    }
    // The count was capped at the clip's constants when the memory was created.
    if (clipMemory->m_ConstantCount != 0)
        std::memcpy(d, clip->m_ConstantClip.data.Get(), size_t(clipMemory->m_ConstantCount) * sizeof(float));
}

// Looping keeps the fraction of time plus offset: 2.25 with offset 0.5 gives loop count 2 and
// 0.75, which on a clip from 1 to 3 is time 2.5. Without looping the time is clamped to 0..1 and
// the offset is ignored.
float ComputeClipTime(bool loop, float& outNormalizedTime, float& outLoopCount, bool timeIsNegative,
                      float normalizedTime, float startTime, float stopTime, float cycleOffset, float speed)
{
    const float clamped = std::fmin(std::fmax(normalizedTime, 0.0f), 1.0f);
    float whole;
    const float fraction = std::modf(normalizedTime + cycleOffset, &whole);
    float t;
    if (loop)
    {
        t = fraction;
        outLoopCount = whole;
        // modf keeps the sign, so a time of -0.25 has the fraction -0.25; adding 1 gives 0.75, a
        // quarter before the end of the cycle.
        if (timeIsNegative)
            t += 1.0f;
    }
    else
    {
        t = clamped;
        outLoopCount = 0.0f;
    }
    // signbit also counts -0.0 as negative. The normalized time handed out below is the one after
    // this reversal.
    if (std::signbit(speed))
        t = 1.0f - t;
    outNormalizedTime = t;
    return startTime + (stopTime - startTime) * t;
}
} // namespace ossira
