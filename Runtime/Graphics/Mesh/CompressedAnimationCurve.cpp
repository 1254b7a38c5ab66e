/*
 * Turns a rotation curve into bit-packed vectors and back, at reduced precision. Compression
 * stores times as running differences, values as packed quaternions and slopes in one flat array,
 * with all in-slopes before the out-slopes. Expansion checks the three packed vectors, settles how
 * many keys the times and values both cover, and rebuilds that many. The slope layout and the time
 * unit are known only to this code, so both directions must change together.
 */
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/core/log/LogMessage.h"

void CompressedAnimationCurve::PackKeyTimes(CompressedAnimationCurve& compressed, const QuaternionCurve& curve)
{
    const auto& keys = curve.curve.GetKeys();
    // Starts at zero, so only negative key times move the base; a curve that begins at 2 seconds
    // keeps that offset in its first difference.
    float base = 0.0f;
    for (const auto& key : keys)
        base = std::min(base, key.time);
    dynamic_array<UInt32> differences(kMemTempAlloc);
    differences.resize_uninitialized(keys.size());
    UInt32 previous = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // Times that are not numbers or beyond the code range (damaged curves)
        // stay inside it.
        const UInt32 t = static_cast<UInt32>(ClampToRange((keys[i].time - base) * 100.0f, 0.0f, 4294967040.0f));
        // Times 0.5, 1.0 and 1.25 become codes 50, 100 and 125, stored as 50, 50 and 25. If a key
        // is earlier than the one before it, the unsigned subtraction wraps, and the sum in
        // UnpackKeyTimes wraps back.
        differences[i] = t - previous;
        previous = t;
    }
    PackedBitVector::PackIntegers(compressed.m_Times, differences.data(), static_cast<UInt32>(differences.size()));
}

void CompressedAnimationCurve::UnpackKeyTimes(const CompressedAnimationCurve& compressed, dynamic_array<float>& times)
{
    dynamic_array<UInt32> differences(kMemTempAlloc);
    differences.resize_uninitialized(compressed.m_Times.m_NumItems);
    PackedBitVector::UnpackIntegers(compressed.m_Times, differences.data());
    times.resize_uninitialized(differences.size());
    UInt32 sum = 0;
    for (size_t i = 0; i < differences.size(); ++i)
    {
        sum += differences[i];
        times[i] = static_cast<float>(sum * 0.01);
    }
}

void CompressedAnimationCurve::CompressRotationCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& curve)
{
    PackKeyTimes(compressed, curve);
    const auto& keys = curve.curve.GetKeys();
    const size_t k = keys.size();
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(k);
    dynamic_array<float> slopes(kMemTempAlloc);
    // With 2 keys the in-slopes fill entries 0 to 7 and the out-slopes 8 to 15, so the second half
    // can be left out just by passing a smaller count.
    slopes.resize_uninitialized(k * 8);
    bool slopesEqual = true;
    for (size_t i = 0; i < k; ++i)
    {
        values[i] = keys[i].value;
        for (int c = 0; c < 4; ++c)
        {
            slopes[i * 4 + c] = keys[i].inSlope[c];
            slopes[(k + i) * 4 + c] = keys[i].outSlope[c];
            slopesEqual &= keys[i].inSlope[c] == keys[i].outSlope[c];
        }
    }
    PackedBitVector::PackRotations(compressed.m_Values, values.data(), static_cast<UInt32>(k));
    // Out-slopes are stored whenever one differs from its in-slope (a NaN
    // in-slope among them), so broken tangents come back as they were.
    const int count = static_cast<int>(slopesEqual ? k * 4 : k * 8);
    PackedBitVector::QuantizeFloats(compressed.m_Slopes, slopes.data(), 1, 4, count, 6, false);
    compressed.m_PreInfinity = curve.curve.GetPreInfinityInternal();
    compressed.m_PostInfinity = curve.curve.GetPostInfinityInternal();
    compressed.m_Path = curve.path;
}

bool CompressedAnimationCurve::ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve)
{
    curve.path = compressed.m_Path;
    curve.curve.SetPreInfinityInternal(compressed.m_PreInfinity);
    curve.curve.InvalidateCache();
    curve.curve.SetPostInfinityInternal(compressed.m_PostInfinity);
    // Old keys go before the checks below, so a false return leaves none behind; the path and
    // infinity modes are already replaced by then.
    curve.curve.GetKeysForReading().clear();
    curve.curve.InvalidateCache();
    // Each vector must hold the bits its count and width need before any of
    // it is decoded.
    if (!compressed.m_Times.IsConsistent() || !compressed.m_Values.IsConsistent() ||
        !compressed.m_Slopes.IsConsistent())
        return false;
    // Values take 4 bytes each, so k is bounded by the data; a zero-width
    // time vector is not, and is decoded only as far as k.
    const UInt32 k = std::min(compressed.m_Times.m_NumItems, compressed.m_Values.m_NumItems);
    dynamic_array<float> times(kMemTempAlloc);
    if (k != 0 && compressed.m_Times.m_NumItems == k)
        UnpackKeyTimes(compressed, times);
    else if (k != 0)
    {
        // Reached only when there are more times than values. The copy keeps the width and bytes
        // but counts k items; a time depends on its own difference and earlier ones, so the first
        // k are unaffected by the cut.
        CompressedAnimationCurve firstTimes;
        firstTimes.m_Times.m_NumItems = k;
        firstTimes.m_Times.m_BitSize = compressed.m_Times.m_BitSize;
        firstTimes.m_Times.m_Data.assign(compressed.m_Times.m_Data.begin(), compressed.m_Times.m_Data.end());
        UnpackKeyTimes(firstTimes, times);
    }
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    // Sized by the vector's own count, not k: UnpackRotations is given no limit, and there may be
    // more values than times.
    values.resize_uninitialized(compressed.m_Values.m_NumItems);
    PackedBitVector::UnpackRotations(compressed.m_Values, values.data());
    // Slopes: 8 per key carries out-slopes; fewer than 4 per key leaves the
    // missing ones 0.
    const UInt64 slopeCount = compressed.m_Slopes.m_NumItems;
    const bool ownOutSlopes = slopeCount == UInt64(k) * 8 && k != 0;
    const UInt64 used = std::min<UInt64>(slopeCount, UInt64(k) * 8);
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_initialized(size_t(k) * 8, 0.0f);
    if (used != 0)
        PackedBitVector::DequantizeFloats(compressed.m_Slopes, slopes.data(), 1, 4, 0, static_cast<int>(used));

    auto& keys = curve.curve.GetKeysForReading();
    keys.resize_uninitialized(k);
    for (UInt32 i = 0; i < k; ++i)
    {
        const float* in = &slopes[size_t(i) * 4];
        // For 3 keys, key 1 has its in-slope at entry 4 and its out-slope at 16. Without a full
        // second half the in-slope serves for both.
        const float* out = ownOutSlopes ? &slopes[(size_t(k) + i) * 4] : in;
        keys[i] = KeyframeTpl<Quaternionf>(times[i], values[i], Quaternionf(in[0], in[1], in[2], in[3]),
                                           Quaternionf(out[0], out[1], out[2], out[3]));
    }
    curve.curve.InvalidateCache();
    return true;
}
