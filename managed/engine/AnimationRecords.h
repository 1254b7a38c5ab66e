/*
 * Keeps the records in a fixed memory layout, so that engine code can read them by address without
 * conversion. They nest: a HumanDescription points to an array of HumanBone, each with its
 * HumanBoneLimit in place, and to an array of SkeletonBone. Accessors are plain reads and writes
 * of the field behind them, except for the default-values flag, which is stored as an integer, and
 * transformModified. The static_asserts at the end pin sizes and offsets, so a change that shifts
 * one of them stops the build.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// Small records of the animation API: the weights of target matching, the
// bone and humanoid records the avatar builder and pose handler read in
// place, and the marker of state-machine behaviours shared by every animator
// of a controller.
namespace DazazEngine
{
// Four floats with no gaps: the position weights in bytes 0 to 11 and the rotation weight at 12.
struct MatchTargetWeightMask
{
    Vector3 m_PositionXYZWeight;
    float m_RotationWeight;

    // The body of the managed constructor. It sets both fields, so nothing the storage held before
    // remains.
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

// Two string pointers and ten floats: 8 + 8 + 12 + 16 + 12 = 56 bytes, with no padding.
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

// Rotation limits of one humanoid bone.
struct HumanBoneLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    // An integer used as a flag, four bytes wide in the layout. Reading takes any non-zero value
    // as true, while writing stores just 0 or 1.
    int32_t m_UseDefaultValues;

    bool get_useDefaultValues() const { return m_UseDefaultValues != 0; }
    void set_useDefaultValues(bool value) { m_UseDefaultValues = value ? 1 : 0; }
    Vector3 get_min() const { return m_Min; }
    void set_min(Vector3 value) { m_Min = value; }
    Vector3 get_max() const { return m_Max; }
    void set_max(Vector3 value) { m_Max = value; }
    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    float get_axisLength() const { return m_AxisLength; }
    void set_axisLength(float value) { m_AxisLength = value; }

    static void DefineClass(ro2ded::ClassBuilder<HumanBoneLimit>& c);
};

// A model bone mapped to a humanoid bone.
struct HumanBone
{
    System::String* m_BoneName;
    System::String* m_HumanName;
    // Held by value, so copying a HumanBone copies its limits too, while the names are copied as
    // pointers.
    HumanBoneLimit limit;

    System::String* get_boneName() const { return m_BoneName; }
    void set_boneName(System::String* value) { m_BoneName = value; }
    System::String* get_humanName() const { return m_HumanName; }
    void set_humanName(System::String* value) { m_HumanName = value; }

    static void DefineClass(ro2ded::ClassBuilder<HumanBone>& c);
};

// What the avatar builder needs of a humanoid model.
struct HumanDescription
{
    // A pointer to a managed array, like the skeleton below: copying the description does not copy
    // the bones.
    System::ArrayOf<HumanBone>* human;
    System::ArrayOf<SkeletonBone>* skeleton;
    float m_ArmTwist;
    float m_ForeArmTwist;
    float m_UpperLegTwist;
    float m_LegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    float m_FeetSpacing;
    // Sits at offset 44. Padding after it rounds the record up to 48, a multiple of the pointers'
    // 8-byte alignment.
    bool m_HasTranslationDoF;

    float get_armTwist() const { return m_ArmTwist; }
    void set_armTwist(float value) { m_ArmTwist = value; }
    float get_foreArmTwist() const { return m_ForeArmTwist; }
    void set_foreArmTwist(float value) { m_ForeArmTwist = value; }
    float get_upperLegTwist() const { return m_UpperLegTwist; }
    void set_upperLegTwist(float value) { m_UpperLegTwist = value; }
    float get_legTwist() const { return m_LegTwist; }
    void set_legTwist(float value) { m_LegTwist = value; }
    float get_armStretch() const { return m_ArmStretch; }
    void set_armStretch(float value) { m_ArmStretch = value; }
    float get_legStretch() const { return m_LegStretch; }
    void set_legStretch(float value) { m_LegStretch = value; }
    float get_feetSpacing() const { return m_FeetSpacing; }
    void set_feetSpacing(float value) { m_FeetSpacing = value; }
    bool get_hasTranslationDoF() const { return m_HasTranslationDoF; }
    void set_hasTranslationDoF(bool value) { m_HasTranslationDoF = value; }

    static void DefineClass(ro2ded::ClassBuilder<HumanDescription>& c);
};

// A humanoid pose: body position and rotation and one value per muscle.
struct HumanPose
{
    Vector3 bodyPosition;
    Quaternion bodyRotation;
    // Sits at byte 32, not 28: position and rotation take 12 + 16 = 28 bytes and the pointer needs
    // an 8-byte boundary. It can be null until HumanPoseInit has run.
    System::ArrayOf<float>* muscles;

    // Run by the pose handler before every get or set: a missing muscle
    // array is made (and an all-zero rotation made the identity); one of the
    // wrong length is refused.
    void HumanPoseInit();

    static void DefineClass(ro2ded::ClassBuilder<HumanPose>& c);
};

// Carries no data of its own, so code can only ask whether the attribute is there.
struct SharedBetweenAnimatorsAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SharedBetweenAnimatorsAttribute>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::MatchTargetWeightMask) == 16, "passed by address to the animator");
// This number counts on 8-byte pointers: with 4-byte ones the record would come to 48 and the
// build would stop.
static_assert(sizeof(DazazEngine::SkeletonBone) == 56, "read in place by the avatar builder");
// Three vectors of 12 bytes, then a float and an integer: 36 + 4 + 4 = 44.
static_assert(sizeof(DazazEngine::HumanBoneLimit) == 44, "read in place by the avatar builder");
// The names take 16 bytes and the limit 44, which makes 60; pointer alignment rounds that up to
// 64, the distance between neighbouring elements of the human array.
static_assert(sizeof(DazazEngine::HumanBone) == 64, "read in place by the avatar builder");
static_assert(sizeof(DazazEngine::HumanDescription) == 48, "read in place by the avatar builder");
// The avatar builder's script entry reads these offsets.
static_assert(offsetof(DazazEngine::HumanDescription, skeleton) == 8 &&
                  offsetof(DazazEngine::HumanDescription, m_ArmTwist) == 16 &&
                  offsetof(DazazEngine::HumanDescription, m_FeetSpacing) == 40 &&
                  offsetof(DazazEngine::HumanDescription, m_HasTranslationDoF) == 44,
              "the human and skeleton arrays, seven floats, then the translation flag");
// Offsets within the limit count from the start of the bone. The limit begins at 16, so m_Max is
// at 16 + 12 = 28, m_Center at 16 + 24 = 40 and m_AxisLength at 16 + 36 = 52.
static_assert(offsetof(DazazEngine::HumanBone, m_HumanName) == 8 && offsetof(DazazEngine::HumanBone, limit) == 16 &&
                  offsetof(DazazEngine::HumanBone, limit.m_Max) == 28 &&
                  offsetof(DazazEngine::HumanBone, limit.m_Center) == 40 &&
                  offsetof(DazazEngine::HumanBone, limit.m_AxisLength) == 52 &&
                  offsetof(DazazEngine::HumanBone, limit.m_UseDefaultValues) == 56,
              "two names, then the limit's minimum, maximum, centre, axis length and default flag");
// The size check alone would miss two swapped members of equal size, such as position and scale;
// these offsets catch that.
static_assert(offsetof(DazazEngine::SkeletonBone, parentName) == 8 &&
                  offsetof(DazazEngine::SkeletonBone, position) == 16 &&
                  offsetof(DazazEngine::SkeletonBone, rotation) == 28 &&
                  offsetof(DazazEngine::SkeletonBone, scale) == 44,
              "two names, then position, rotation and scale");
static_assert(sizeof(DazazEngine::HumanPose) == 40, "read in place by the pose handler");
