/*
 * Collects what a device draws, its screen parameters and a frame time summed from timed
 * intervals. Draw counters grow until ResetFrame clears them, but the frame time grows until
 * ResetPartial does, so per-frame figures for both need both calls. CopyCountersTo hands a
 * snapshot to another object.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <chrono>

namespace
{
double SecondsSinceStartup()
{
    // Time zero is the first call, so only differences between readings are meaningful.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

GfxDeviceStats::GfxDeviceStats()
{
    std::memset(m_Counters, 0, sizeof(m_Counters));
    m_Extra64A = m_Extra64B = m_Extra64C = m_ScreenExtra = 0;
    m_Extra32 = m_ExtraWord = m_SavedWord = 0;
    m_ScreenWidth = m_ScreenHeight = 64;
    m_BytesPerPixel[0] = m_BytesPerPixel[1] = m_BytesPerPixel[2] = 4;
    m_ScreenBytes = 64 * 64 * 12;
    std::memset(m_Block, 0, sizeof(m_Block));
    m_FrameStart = 0.0;
    m_FrameTime = 0.0f;
    m_TimingActive = 0;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int bytesA, int bytesB, int bytesC)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    // A negative size keeps the earlier one. After construction, (100, 50, 8, -1, 4) leaves sizes
    // 4, 8, 4 and 100 * 50 * 16 = 80000 bytes.
    if (bytesA >= 0)
        m_BytesPerPixel[1] = bytesA;
    if (bytesB >= 0)
        m_BytesPerPixel[0] = bytesB;
    if (bytesC >= 0)
        m_BytesPerPixel[2] = bytesC;
    m_ScreenBytes = width * height * (m_BytesPerPixel[0] + m_BytesPerPixel[1] + m_BytesPerPixel[2]);
}

UInt64 GfxDeviceStats::DynamicBatchingTime() const
{
    return UInt64(m_Counters[kDynamicBatchingTimeLow]) | (UInt64(m_Counters[kDynamicBatchingTimeLow + 1]) << 32);
}

void GfxDeviceStats::AddDynamicBatchingTime(UInt64 ticks)
{
    // Adding in 64 bits carries into the high word: low 0xFFFFFFFF plus 1 tick gives low 0, high
    // 1.
    UInt64 total = DynamicBatchingTime() + ticks;
    m_Counters[kDynamicBatchingTimeLow] = UInt32(total);
    m_Counters[kDynamicBatchingTimeLow + 1] = UInt32(total >> 32);
}

void GfxDeviceStats::AddDraw(int primitives, int vertices, int instances, bool firstRange)
{
    // Three ranges of one call count as one batch and three draw calls, provided only the first
    // passes firstRange.
    if (firstRange)
        ++m_Counters[kBatches];
    ++m_Counters[kDrawCalls];
    m_Counters[kPrimitives] += primitives * instances;
    m_Counters[kPrimitivesCopy] += primitives * instances;
    m_Counters[kVertices] += vertices * instances;
}

void GfxDeviceStats::ResetFrame()
{
    // Words 7 and 31, the screen parameters and the times survive a reset.
    for (int i = 0; i < kWordCount; ++i)
        if (i != 7 && i != 31)
            m_Counters[i] = 0;
    m_Extra64A = m_Extra64B = m_Extra64C = 0;
    m_Extra32 = 0;
    m_Grabs = 0;
    m_Uploads = Uploads();
    m_ShadowCasters = 0;
    std::memset(m_Block, 0, sizeof(m_Block));
}

void GfxDeviceStats::BeginTiming()
{
    m_TimingActive = 1;
    m_FrameStart = SecondsSinceStartup();
}

void GfxDeviceStats::EndTiming()
{
    m_TimingActive = 0;
    // Intervals add up: 5 ms and then 3 ms give 8 ms. Each EndTiming needs its own BeginTiming, or
    // time is counted twice.
    m_FrameTime += float(SecondsSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::CopyCountersTo(GfxDeviceStats& target) const
{
    // The target keeps its own screen parameters, grab count, render texture bytes and running
    // interval.
    std::memcpy(target.m_Counters, m_Counters, sizeof(m_Counters));
    target.m_Extra64A = m_Extra64A;
    target.m_Extra32 = m_Extra32;
    target.m_ExtraWord = m_ExtraWord;
    target.m_Extra64B = m_Extra64B;
    target.m_Extra64C = m_Extra64C;
    target.m_Uploads = m_Uploads;
    std::memcpy(target.m_Block, m_Block, sizeof(m_Block));
    target.m_FrameTime = m_FrameTime;
    target.m_SavedWord = m_SavedWord;
    target.m_ShadowCasters = m_ShadowCasters;
}

void GfxDeviceStats::ResetPartial()
{
    m_Extra32 = 0;
    m_Extra64B = m_Extra64C = 0;
    m_FrameTime = 0.0f;
}
