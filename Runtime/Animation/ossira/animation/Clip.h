#pragma once

#include "Runtime/Animation/ossira/OffsetPtr.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

namespace ossira
{
// Key stream of cubic segments: frames of {float time; int32 key count;
// count x {int32 curve; float c0, c1, c2, c3}} in ascending time, the last
// frame later than any sampled time.
struct StreamedClip
{
    OSSIRA_BLOB_RECORD("StreamedClip")
    UInt32 dataSize = 0; // in 32-bit words
    OffsetPtr<UInt32> data;
    UInt32 curveCount = 0;
};

// Frame-major samples: curve c of frame f at f * m_CurveCount + c.
struct DenseClip
{
    OSSIRA_BLOB_RECORD("DenseClip")
    SInt32 m_FrameCount = 0;
    UInt32 m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    UInt32 m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    OSSIRA_BLOB_RECORD("ConstantClip")
    UInt32 dataSize = 0;
    OffsetPtr<float> data;
};

// Curve order: streamed, then dense, then constant curves.
struct Clip
{
    OSSIRA_BLOB_RECORD("Clip")
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// The segment of one streamed curve now in force.
struct StreamedCacheEntry
{
    float time;
    float coefficient[4];
};

// One user's cursor into a clip's key stream.
struct ClipMemory
{
    StreamedCacheEntry* m_Cache = nullptr;
    UInt32 m_CacheCount = 0;
    float m_LastTime = 0.0f;
    SInt32 m_ReadOffset = 0;
    UInt32 m_ConstantCount = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr;
};

UInt32 GetClipCurveCount(const Clip* clip);

// Checks what the sampler relies on, for clips that come from files: key
// curve indices below the streamed curve count, a stream whose frames all lie
// inside its data and that ends with a frame at +infinity, and dense samples
// that cover every frame. Gives false with the reason in error.
bool ClipValidate(const Clip* clip, core::string* error);

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& allocator);
// Copies only the constant curves below usedCurveCount.
ClipMemory* CreateClipMemory(const Clip* clip, UInt32 usedCurveCount, memory::Allocator& allocator);
void CreateStreamedClipCache(const Clip* clip, ClipMemory* clipMemory, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator);

ClipOutput* CreateClipOutput(UInt32 curveCount, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

void EvaluateClip(const Clip* clip, const float& time, ClipMemory* clipMemory, ClipOutput* output);

// Maps a playable's normalized time onto the clip's time line; only the sign
// of speed is used.
float ComputeClipTime(bool loop, float& outNormalizedTime, float& outLoopCount, bool timeIsNegative,
                      float normalizedTime, float startTime, float stopTime, float cycleOffset, float speed);
} // namespace ossira
