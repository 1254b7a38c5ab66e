/*
 * Tells a caller that polls outside work why to give up, judging each sample against the previous
 * one and the watch's start; an empty string means keep waiting.
 */
#include "Runtime/Network/TransferStallWatch.h"

#include <chrono>
#include <cstdio>

double TransferStallWatch::Now()
{
    if (clockSeconds != nullptr)
        return clockSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TransferStallWatch::TransferStallWatch() : m_StartedAt(Now()), m_MovedAt(m_StartedAt) {}

std::string TransferStallWatch::CheckStall(bool moved)
{
    const double now = Now();
    if (moved)
        m_MovedAt = now;
    // A move resets the gap to 0; a gap of exactly 15 s already gives up.
    if (now - m_MovedAt < kStallSeconds)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "nothing moved for %.0f s", kStallSeconds);
    return text;
}

std::string TransferStallWatch::CheckBytes(uint64_t bytes)
{
    const bool moved = bytes != m_Bytes;
    m_Bytes = bytes;
    std::string late = CheckStall(moved);
    if (!late.empty())
        return late;
    const double elapsed = Now() - m_StartedAt;
    // At 30 s the floor is 512 * 30 = 15360 bytes: 15359 gives up, 15360 goes on.
    if (elapsed < kSlowAfterSeconds || static_cast<double>(bytes) >= kMinBytesPerSecond * elapsed)
        return std::string();
    char text[128];
    std::snprintf(text, sizeof text, "%llu bytes in %.0f s, slower than %.0f bytes/s",
                  static_cast<unsigned long long>(bytes), elapsed, kMinBytesPerSecond);
    return text;
}

std::string TransferStallWatch::CheckProgress(double progress)
{
    // m_Progress starts at -1, so a first reading of 0 counts as movement.
    const bool moved = progress != m_Progress;
    m_Progress = progress;
    return CheckStall(moved);
}
