/*
 * Registers the animation records with the ro2ded runtime and prepares a humanoid pose for use.
 * Each DefineClass names its type in the engine assembly and ties managed member names to C++
 * members; the strings are the names seen on the managed side, so renaming a C++ member must not
 * change them. The one function that works on a record itself is HumanPoseInit, which sizes or
 * checks the muscle array against HumanTrait.
 */
#include "managed/engine/AnimationRecords.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/HumanTrait.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
void MatchTargetWeightMask::DefineClass(ro2ded::ClassBuilder<MatchTargetWeightMask>& c)
{
    using M = MatchTargetWeightMask;
    // The managed constructor is bound to a normal member function, as the struct declares no C++
    // constructor. Both fields are registered private, so scripts go through the four accessors.
    c.Name(kEngineAssembly, kEngineNamespace, "MatchTargetWeightMask")
        .Field("m_PositionXYZWeight", &M::m_PositionXYZWeight, ro2ded::kFieldPrivate)
        .Field("m_RotationWeight", &M::m_RotationWeight, ro2ded::kFieldPrivate)
        .ConstructorBody(&M::MatchTargetWeightMaskConstruct)
        .Method("get_positionXYZWeight", &M::get_positionXYZWeight)
        .Method("set_positionXYZWeight", &M::set_positionXYZWeight)
        .Method("get_rotationWeight", &M::get_rotationWeight)
        .Method("set_rotationWeight", &M::set_rotationWeight);
}

void SkeletonBone::DefineClass(ro2ded::ClassBuilder<SkeletonBone>& c)
{
    // parentName is registered private and has no accessor, unlike the four public fields.
    // transformModified is the reverse case: two methods with no field behind them, so scripts
    // that use the property still find it.
    c.Name(kEngineAssembly, kEngineNamespace, "SkeletonBone")
        .Field("name", &SkeletonBone::name, ro2ded::kFieldPublic)
        .Field("parentName", &SkeletonBone::parentName, ro2ded::kFieldPrivate)
        .Field("position", &SkeletonBone::position, ro2ded::kFieldPublic)
        .Field("rotation", &SkeletonBone::rotation, ro2ded::kFieldPublic)
        .Field("scale", &SkeletonBone::scale, ro2ded::kFieldPublic)
        .Method("get_transformModified", &SkeletonBone::get_transformModified)
        .Method("set_transformModified", &SkeletonBone::set_transformModified);
}

// Takes one of two paths, by whether the pose already has a muscle array. With an array, its
// length is checked and nothing else changes; without one, the array is made and the rotation is
// looked at. An all-zero rotation beside an existing array therefore stays as it is.
void HumanPose::HumanPoseInit()
{
    const int32_t count = HumanTrait::get_MuscleCount();
    if (muscles != nullptr)
    {
        // The length must match exactly: a longer array is refused just like a shorter one.
        if (muscles->get_Length() != count)
            ro2ded::RaiseArgumentException("A pose's muscle array must hold one value per humanoid muscle");
        return;
    }
    // Only a pose that came in with null gets here, so an array supplied by the caller is never
    // replaced.
    muscles = System::ArrayOf<float>::New(count);
    // Setting w turns (0, 0, 0, 0), which describes no rotation, into (0, 0, 0, 1). One non-zero
    // component is enough to leave the quaternion untouched, and it is not normalised here.
    if (bodyRotation.x == 0.0f && bodyRotation.y == 0.0f && bodyRotation.z == 0.0f && bodyRotation.w == 0.0f)
        bodyRotation.w = 1.0f;
}

void HumanBoneLimit::DefineClass(ro2ded::ClassBuilder<HumanBoneLimit>& c)
{
    using L = HumanBoneLimit;
    // The flag is registered as the 32-bit integer it is stored as, while its accessors deal in
    // bool.
    c.Name(kEngineAssembly, kEngineNamespace, "HumanBoneLimit")
        .Field("m_Min", &L::m_Min, ro2ded::kFieldPrivate)
        .Field("m_Max", &L::m_Max, ro2ded::kFieldPrivate)
        .Field("m_Center", &L::m_Center, ro2ded::kFieldPrivate)
        .Field("m_AxisLength", &L::m_AxisLength, ro2ded::kFieldPrivate)
        .Field("m_UseDefaultValues", &L::m_UseDefaultValues, ro2ded::kFieldPrivate)
        .Method("get_useDefaultValues", &L::get_useDefaultValues)
        .Method("set_useDefaultValues", &L::set_useDefaultValues)
        .Method("get_min", &L::get_min)
        .Method("set_min", &L::set_min)
        .Method("get_max", &L::get_max)
        .Method("set_max", &L::set_max)
        .Method("get_center", &L::get_center)
        .Method("set_center", &L::set_center)
        .Method("get_axisLength", &L::get_axisLength)
        .Method("set_axisLength", &L::set_axisLength);
}

void HumanBone::DefineClass(ro2ded::ClassBuilder<HumanBone>& c)
{
    // The limit is a public field that is itself a record, lying inside the bone instead of being
    // referenced by it.
    c.Name(kEngineAssembly, kEngineNamespace, "HumanBone")
        .Field("m_BoneName", &HumanBone::m_BoneName, ro2ded::kFieldPrivate)
        .Field("m_HumanName", &HumanBone::m_HumanName, ro2ded::kFieldPrivate)
        .Field("limit", &HumanBone::limit, ro2ded::kFieldPublic)
        .Method("get_boneName", &HumanBone::get_boneName)
        .Method("set_boneName", &HumanBone::set_boneName)
        .Method("get_humanName", &HumanBone::get_humanName)
        .Method("set_humanName", &HumanBone::set_humanName);
}

void HumanDescription::DefineClass(ro2ded::ClassBuilder<HumanDescription>& c)
{
    using D = HumanDescription;
    c.Name(kEngineAssembly, kEngineNamespace, "HumanDescription")
        .Field("human", &D::human, ro2ded::kFieldPublic)
        .Field("skeleton", &D::skeleton, ro2ded::kFieldPublic)
        .Field("m_ArmTwist", &D::m_ArmTwist, ro2ded::kFieldPrivate)
        .Field("m_ForeArmTwist", &D::m_ForeArmTwist, ro2ded::kFieldPrivate)
        .Field("m_UpperLegTwist", &D::m_UpperLegTwist, ro2ded::kFieldPrivate)
        .Field("m_LegTwist", &D::m_LegTwist, ro2ded::kFieldPrivate)
        .Field("m_ArmStretch", &D::m_ArmStretch, ro2ded::kFieldPrivate)
        .Field("m_LegStretch", &D::m_LegStretch, ro2ded::kFieldPrivate)
        .Field("m_FeetSpacing", &D::m_FeetSpacing, ro2ded::kFieldPrivate)
        .Field("m_HasTranslationDoF", &D::m_HasTranslationDoF, ro2ded::kFieldPrivate)
        .Method("get_armTwist", &D::get_armTwist)
        .Method("set_armTwist", &D::set_armTwist)
        .Method("get_foreArmTwist", &D::get_foreArmTwist)
        .Method("set_foreArmTwist", &D::set_foreArmTwist)
        .Method("get_upperLegTwist", &D::get_upperLegTwist)
        .Method("set_upperLegTwist", &D::set_upperLegTwist)
        .Method("get_legTwist", &D::get_legTwist)
        .Method("set_legTwist", &D::set_legTwist)
        .Method("get_armStretch", &D::get_armStretch)
        .Method("set_armStretch", &D::set_armStretch)
        .Method("get_legStretch", &D::get_legStretch)
        .Method("set_legStretch", &D::set_legStretch)
        .Method("get_feetSpacing", &D::get_feetSpacing)
        .Method("set_feetSpacing", &D::set_feetSpacing)
        .Method("get_hasTranslationDoF", &D::get_hasTranslationDoF)
        .Method("set_hasTranslationDoF", &D::set_hasTranslationDoF);
}

void HumanPose::DefineClass(ro2ded::ClassBuilder<HumanPose>& c)
{
    // HumanPoseInit goes by the name Init on the managed side, so a search for one name does not
    // find the other.
    c.Name(kEngineAssembly, kEngineNamespace, "HumanPose")
        .Field("bodyPosition", &HumanPose::bodyPosition, ro2ded::kFieldPublic)
        .Field("bodyRotation", &HumanPose::bodyRotation, ro2ded::kFieldPublic)
        .Field("muscles", &HumanPose::muscles, ro2ded::kFieldPublic)
        .Method("Init", &HumanPose::HumanPoseInit);
}

void SharedBetweenAnimatorsAttribute::DefineClass(ro2ded::ClassBuilder<SharedBetweenAnimatorsAttribute>& c)
{
    // There are no fields or methods to register: the attribute's presence on a class is all it
    // tells.
    c.Name(kEngineAssembly, kEngineNamespace, "SharedBetweenAnimatorsAttribute")
        .Parent<System::Attribute>()
        .Constructor<>();
}
} // namespace DazazEngine
