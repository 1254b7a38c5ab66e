#pragma once

#include <cstring>

#include "Runtime/core/Types.h"

// What a device drew in the current frame, with the screen parameters and
// the frame time. Word numbers name the counters the engine reads.
class GfxDeviceStats
{
public:
    enum Word
    {
        kRenderTargetChanges = 6,
        kBatches = 8,
        kDrawCalls = 9,
        kPrimitives = 10,
        kPrimitivesCopy = 11,
        kVertices = 12,
        kDynamicBatches = 13,
        kDynamicBatchedDrawCalls = 14,
        kDynamicBatchedPrimitives = 15,
        kDynamicBatchedVertices = 16,
        kBatchingStats = 25,
        kDynamicBatchingTimeLow = 28,
        kWordCount = 32
    };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    virtual void SetScreenParams(int width, int height, int bytesA, int bytesB, int bytesC);
    virtual void ReservedHook() {}

    UInt32& Counter(int word) { return m_Counters[word]; }
    UInt32 Counter(int word) const { return m_Counters[word]; }
    UInt64 DynamicBatchingTime() const;
    void AddDynamicBatchingTime(UInt64 ticks);

    // One draw of 'count' vertices and 'primitives' primitives, times instances.
    void AddDraw(int primitives, int vertices, int instances, bool firstRange);

    void ResetFrame();
    void BeginTiming();
    void EndTiming();
    void CopyCountersTo(GfxDeviceStats& target) const;
    void ResetPartial();

    // Device memory of created render textures (kept across frames).
    void AddRenderTextureBytes(SInt64 bytes) { m_RenderTextureBytes += bytes; }
    SInt64 GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    // Copies of the current target into render textures.
    void CountGrab() { ++m_Grabs; }
    UInt32 GetGrabCount() const { return m_Grabs; }
    // Caster subsets drawn into shadow maps.
    void AddShadowCasters(UInt32 count) { m_ShadowCasters += count; }
    UInt32 GetShadowCasterCount() const { return m_ShadowCasters; }

    // Per-frame uploads: dynamic geometry allocations and buffer writes.
    struct Uploads
    {
        SInt32 dynamicVertexCount = 0, dynamicIndexCount = 0;
        UInt64 dynamicVertexBytes = 0, dynamicIndexBytes = 0;
        SInt32 vertexBufferCount = 0, indexBufferCount = 0;
        UInt64 vertexBufferBytes = 0, indexBufferBytes = 0;
    };
    Uploads& GetUploads() { return m_Uploads; }
    const Uploads& GetUploads() const { return m_Uploads; }

    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    int GetBytesPerPixel(int index) const { return m_BytesPerPixel[index]; }
    float GetFrameTime() const { return m_FrameTime; }
    // Time spent waiting for another thread is not the frame's own work.
    void SubtractFrameTime(float seconds) { m_FrameTime -= seconds; }
    bool IsTimingActive() const { return m_TimingActive != 0; }

private:
    SInt64 m_RenderTextureBytes = 0;
    Uploads m_Uploads;
    UInt32 m_Grabs = 0;
    UInt32 m_ShadowCasters = 0;
    UInt32 m_Counters[kWordCount];
    UInt64 m_Extra64A;
    UInt32 m_Extra32;
    UInt32 m_ExtraWord; // not cleared by a reset
    UInt64 m_Extra64B;
    UInt64 m_Extra64C;
    int m_ScreenWidth;
    int m_ScreenHeight;
    int m_BytesPerPixel[3];
    int m_ScreenBytes;
    UInt64 m_ScreenExtra;
    UInt32 m_Block[16];
    double m_FrameStart;
    float m_FrameTime;
    UInt32 m_SavedWord;
    UInt8 m_TimingActive;
};
