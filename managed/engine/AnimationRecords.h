#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// Small records of the animation API: the weights of target matching, the
// bone record the avatar builder reads in place, and the marker of
// state-machine behaviours shared by every animator of a controller.
namespace DazazEngine
{
struct MatchTargetWeightMask
{
    Vector3 m_PositionXYZWeight;
    float m_RotationWeight;

    void MatchTargetWeightMaskConstruct(Vector3 positionXYZWeight, float rotationWeight)
    {
        m_PositionXYZWeight = positionXYZWeight;
        m_RotationWeight = rotationWeight;
    }
    Vector3 get_positionXYZWeight() const { return m_PositionXYZWeight; }
    void set_positionXYZWeight(Vector3 value) { m_PositionXYZWeight = value; }
    float get_rotationWeight() const { return m_RotationWeight; }
    void set_rotationWeight(float value) { m_RotationWeight = value; }

    static void DefineClass(ro2ded::ClassBuilder<MatchTargetWeightMask>& c);
};

struct SkeletonBone
{
    System::String* name;
    System::String* parentName;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;

    // No longer stored: reads 0, writes are dropped.
    int32_t get_transformModified() const { return 0; }
    void set_transformModified(int32_t) {}

    static void DefineClass(ro2ded::ClassBuilder<SkeletonBone>& c);
};

struct SharedBetweenAnimatorsAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SharedBetweenAnimatorsAttribute>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::MatchTargetWeightMask) == 16, "passed by address to the animator");
static_assert(sizeof(DazazEngine::SkeletonBone) == 56, "read in place by the avatar builder");
