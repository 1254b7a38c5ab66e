/*
 * Creates and registers the setup data of IK and transform constraints. Both are plain holders:
 * the constructor demands a name and makes an empty bone list, and whoever loads the data fills in
 * the rest through the fields. IkConstraint later reads its record once, in its constructor, and
 * looks bones up by name.
 */
#include "plugins/SkeletalAnimation/IkConstraintData.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// Only the name is checked here. The target stays null and has to be set before an IkConstraint is
// built from this record, as that constructor raises on a null target. Weight starts at 1 and
// bendSign at 1, so an untouched record means full effect with a positive bend.
IkConstraintData::IkConstraintData(System::String* name_)
{
    bones = ro2ded::New<ItemArrayList<BoneData*>>();
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    name = name_;
}

void IkConstraintData::DefineClass(ro2ded::ClassBuilder<IkConstraintData>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "IkConstraintData")
        .Field("name", &IkConstraintData::name, ro2ded::kFieldPrivate)
        .Field("order", &IkConstraintData::order, ro2ded::kFieldPrivate)
        .Field("bones", &IkConstraintData::bones, ro2ded::kFieldPrivate)
        .Field("target", &IkConstraintData::target, ro2ded::kFieldPrivate)
        .Field("bendSign", &IkConstraintData::bendSign, ro2ded::kFieldPrivate)
        .Field("weight", &IkConstraintData::weight, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Override(System::Object::ToStringSlot, &IkConstraintData::ToStringImpl);
}

// Unlike the IK record, the four weights start at 0, as do all the offsets, so each part of the
// transform has to be given its weight explicitly.
TransformConstraintData::TransformConstraintData(System::String* name_)
{
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    bones = ro2ded::New<ItemArrayList<BoneData*>>();
    name = name_;
}

// ToString returns the name that the constructor insisted on.
void TransformConstraintData::DefineClass(ro2ded::ClassBuilder<TransformConstraintData>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "TransformConstraintData")
        .Field("name", &TransformConstraintData::name, ro2ded::kFieldPrivate)
        .Field("order", &TransformConstraintData::order, ro2ded::kFieldPrivate)
        .Field("bones", &TransformConstraintData::bones, ro2ded::kFieldPrivate)
        .Field("target", &TransformConstraintData::target, ro2ded::kFieldPrivate)
        .Field("rotateWeight", &TransformConstraintData::rotateWeight, ro2ded::kFieldPrivate)
        .Field("translateWeight", &TransformConstraintData::translateWeight, ro2ded::kFieldPrivate)
        .Field("scaleWeight", &TransformConstraintData::scaleWeight, ro2ded::kFieldPrivate)
        .Field("shearWeight", &TransformConstraintData::shearWeight, ro2ded::kFieldPrivate)
        .Field("offsetRotation", &TransformConstraintData::offsetRotation, ro2ded::kFieldPrivate)
        .Field("offsetX", &TransformConstraintData::offsetX, ro2ded::kFieldPrivate)
        .Field("offsetY", &TransformConstraintData::offsetY, ro2ded::kFieldPrivate)
        .Field("offsetScaleX", &TransformConstraintData::offsetScaleX, ro2ded::kFieldPrivate)
        .Field("offsetScaleY", &TransformConstraintData::offsetScaleY, ro2ded::kFieldPrivate)
        .Field("offsetShearY", &TransformConstraintData::offsetShearY, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Override(System::Object::ToStringSlot, &TransformConstraintData::ToStringImpl);
}
} // namespace SkeletalAnimation
