/*
 * Registers the path attachment, the constraint's setup data and its three mode enums with the
 * class builder, and constructs the setup data. PathConstraint later reads this data: it resolves
 * the names once in its constructor and reads the modes on each Apply.
 */
#include "plugins/SkeletalAnimation/PathConstraintData.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// These free overloads are told apart by the enum type of their builder; an enum cannot carry a
// DefineClass member as the structs do. A value added to an enum needs its own entry here to be
// registered.
void DefineClass(ro2ded::ClassBuilder<PathPositionMode>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathPositionMode")
        .Value("Absolute", PathPositionMode::Absolute)
        .Value("Proportional", PathPositionMode::Proportional);
}

void DefineClass(ro2ded::ClassBuilder<PathSpacingMode>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathSpacingMode")
        .Value("BoneLength", PathSpacingMode::BoneLength)
        .Value("FixedDistance", PathSpacingMode::FixedDistance)
        .Value("Proportional", PathSpacingMode::Proportional);
}

void DefineClass(ro2ded::ClassBuilder<PathRotateMode>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathRotateMode")
        .Value("FollowTangent", PathRotateMode::FollowTangent)
        .Value("AimAtNext", PathRotateMode::AimAtNext)
        .Value("AimAndStretch", PathRotateMode::AimAndStretch);
}

void PathAttachment::DefineClass(ro2ded::ClassBuilder<PathAttachment>& c)
{
    // The vertices come from the parent class; just the three members that PathAttachment adds are
    // registered here.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathAttachment")
        .Parent<VertexAttachment>()
        .Field("lengths", &PathAttachment::lengths, ro2ded::kFieldPrivate)
        .Field("closed", &PathAttachment::closed, ro2ded::kFieldPrivate)
        .Field("constantSpeed", &PathAttachment::constantSpeed, ro2ded::kFieldPrivate)
        .Constructor<System::String*>();
}

// The name is required: null raises before it is stored, and ToStringImpl later returns it
// unchanged. bones starts as an empty list, so a constraint built from data without bones loops
// over nothing. target stays null until it is set, and the PathConstraint constructor checks it.
PathConstraintData::PathConstraintData(System::String* name_)
{
    bones = ro2ded::New<ItemArrayList<BoneData*>>();
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    name = name_;
}

// The ToString slot is bound to ToStringImpl, so the object's text is its name.
void PathConstraintData::DefineClass(ro2ded::ClassBuilder<PathConstraintData>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathConstraintData")
        .Field("name", &PathConstraintData::name, ro2ded::kFieldPrivate)
        .Field("order", &PathConstraintData::order, ro2ded::kFieldPrivate)
        .Field("bones", &PathConstraintData::bones, ro2ded::kFieldPrivate)
        .Field("target", &PathConstraintData::target, ro2ded::kFieldPrivate)
        .Field("positionMode", &PathConstraintData::positionMode, ro2ded::kFieldPrivate)
        .Field("spacingMode", &PathConstraintData::spacingMode, ro2ded::kFieldPrivate)
        .Field("rotateMode", &PathConstraintData::rotateMode, ro2ded::kFieldPrivate)
        .Field("offsetRotation", &PathConstraintData::offsetRotation, ro2ded::kFieldPrivate)
        .Field("position", &PathConstraintData::position, ro2ded::kFieldPrivate)
        .Field("spacing", &PathConstraintData::spacing, ro2ded::kFieldPrivate)
        .Field("rotateWeight", &PathConstraintData::rotateWeight, ro2ded::kFieldPrivate)
        .Field("translateWeight", &PathConstraintData::translateWeight, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Override(System::Object::ToStringSlot, &PathConstraintData::ToStringImpl);
}
} // namespace SkeletalAnimation
