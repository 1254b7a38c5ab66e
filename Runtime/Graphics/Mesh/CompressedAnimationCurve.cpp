#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/core/log/LogMessage.h"

void CompressedAnimationCurve::PackKeyTimes(CompressedAnimationCurve& compressed, const QuaternionCurve& curve)
{
    const auto& keys = curve.curve.GetKeys();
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
    slopes.resize_uninitialized(k * 8);
    bool inSlopeNaN = false;
    for (size_t i = 0; i < k; ++i)
    {
        values[i] = keys[i].value;
        const Quaternionf& in = keys[i].inSlope;
        const Quaternionf& out = keys[i].outSlope;
        const float inValues[4] = {in.x, in.y, in.z, in.w};
        const float outValues[4] = {out.x, out.y, out.z, out.w};
        for (int c = 0; c < 4; ++c)
        {
            slopes[i * 4 + c] = inValues[c];
            slopes[(k + i) * 4 + c] = outValues[c];
            inSlopeNaN |= std::isnan(inValues[c]);
        }
    }
    PackedBitVector::PackRotations(compressed.m_Values, values.data(), static_cast<UInt32>(k));
    // Out-slopes are stored only when an in-slope is not a number.
    const int count = static_cast<int>(inSlopeNaN ? k * 8 : k * 4);
    PackedBitVector::QuantizeFloats(compressed.m_Slopes, slopes.data(), 1, 4, count, 6, false);
    compressed.m_PreInfinity = curve.curve.GetPreInfinityInternal();
    compressed.m_PostInfinity = curve.curve.GetPostInfinityInternal();
    compressed.m_Path = curve.path;
}

bool CompressedAnimationCurve::ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve)
{
    const UInt64 k = compressed.m_Values.m_NumItems;
    const UInt64 slopeCount = compressed.m_Slopes.m_NumItems;
    if (!compressed.m_Times.IsConsistent() || !compressed.m_Values.IsConsistent() ||
        !compressed.m_Slopes.IsConsistent() || compressed.m_Times.m_NumItems != k ||
        (slopeCount != 4 * k && slopeCount != 8 * k))
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }
    dynamic_array<float> times(kMemTempAlloc);
    UnpackKeyTimes(compressed, times);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(k);
    PackedBitVector::UnpackRotations(compressed.m_Values, values.data());
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_initialized(k * 8, 0.0f);
    PackedBitVector::DequantizeFloats(compressed.m_Slopes, slopes.data(), 1, 4, 0, static_cast<int>(slopeCount));

    dynamic_array<KeyframeTpl<Quaternionf>> keys(kMemTempAlloc);
    keys.resize_uninitialized(k);
    const bool ownOutSlopes = slopeCount == 8 * k;
    for (UInt64 i = 0; i < k; ++i)
    {
        const float* in = &slopes[i * 4];
        const float* out = ownOutSlopes ? &slopes[(k + i) * 4] : in;
        keys[i] = KeyframeTpl<Quaternionf>(times[i], values[i], Quaternionf(in[0], in[1], in[2], in[3]),
                                           Quaternionf(out[0], out[1], out[2], out[3]));
    }
    curve.curve.Assign(keys.begin(), keys.end());
    curve.curve.SetPreInfinityInternal(compressed.m_PreInfinity);
    curve.curve.InvalidateCache();
    curve.curve.SetPostInfinityInternal(compressed.m_PostInfinity);
    curve.curve.InvalidateCache();
    curve.path = compressed.m_Path;
    return true;
}
