#include "managed/engine/AnimationRecords.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void MatchTargetWeightMask::DefineClass(ro2ded::ClassBuilder<MatchTargetWeightMask>& c)
{
    using M = MatchTargetWeightMask;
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
    c.Name(kEngineAssembly, kEngineNamespace, "SkeletonBone")
        .Field("name", &SkeletonBone::name, ro2ded::kFieldPublic)
        .Field("parentName", &SkeletonBone::parentName, ro2ded::kFieldPrivate)
        .Field("position", &SkeletonBone::position, ro2ded::kFieldPublic)
        .Field("rotation", &SkeletonBone::rotation, ro2ded::kFieldPublic)
        .Field("scale", &SkeletonBone::scale, ro2ded::kFieldPublic)
        .Method("get_transformModified", &SkeletonBone::get_transformModified)
        .Method("set_transformModified", &SkeletonBone::set_transformModified);
}

void SharedBetweenAnimatorsAttribute::DefineClass(ro2ded::ClassBuilder<SharedBetweenAnimatorsAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SharedBetweenAnimatorsAttribute")
        .Parent<System::Attribute>()
        .Constructor<>();
}
} // namespace DazazEngine
