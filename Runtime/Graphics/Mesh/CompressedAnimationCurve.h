#pragma once

#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/AnimationCurve.h"

// A rotation curve of a clip and the path it animates.
struct QuaternionCurve
{
    core::string path{kMemString};
    AnimationCurveTpl<Quaternionf> curve;
};

// A rotation curve stored compressed: key times in hundredths of a second,
// values as packed quaternions, slopes in 6 bits.
class CompressedAnimationCurve
{
public:
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    SInt32 m_PreInfinity = 0;
    SInt32 m_PostInfinity = 0;
    core::string m_Path{kMemString};

    // Slopes in 6 bits: only the in-slopes when every key's slopes are equal.
    static void CompressRotationCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& curve);
    // The curve back; false (curve left with no keys) when a packed vector
    // does not hold what it counts. Counts that disagree decode the keys all
    // vectors cover.
    static bool ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve);
    static void PackKeyTimes(CompressedAnimationCurve& compressed, const QuaternionCurve& curve);
    static void UnpackKeyTimes(const CompressedAnimationCurve& compressed, dynamic_array<float>& times);

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};
