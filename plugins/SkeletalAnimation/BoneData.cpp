/*
 * Checks and stores the setup values that a Bone copies when it resets its pose, and registers
 * them and the transform mode enum with the ro2ded class system.
 */
#include "plugins/SkeletalAnimation/BoneData.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// The numeric values come from the enum itself and are not consecutive, so a mode must not be
// treated as a position in this list.
void DefineClass(ro2ded::ClassBuilder<BoneTransformMode>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "BoneTransformMode")
        .Value("InheritAll", BoneTransformMode::InheritAll)
        .Value("NoParentRotationOrReflection", BoneTransformMode::NoParentRotationOrReflection)
        .Value("NoParentScale", BoneTransformMode::NoParentScale)
        .Value("NoParentScaleOrReflection", BoneTransformMode::NoParentScaleOrReflection)
        .Value("TranslationOnly", BoneTransformMode::TranslationOnly);
}

// Sets identity only. The pose keeps its defaults, scale 1, everything else 0 and InheritAll,
// until someone fills it in. The parent may be null.
BoneData::BoneData(int32_t index_, System::String* name_, BoneData* parent_)
{
    // Zero is the lowest index accepted.
    if (index_ < 0)
        ro2ded::RaiseArgumentException("index must be >= 0", "index");
    // Null is refused but an empty name passes; both this type and Bone return the name as their
    // string form.
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    index = index_;
    name = name_;
    parent = parent_;
}

void BoneData::DefineClass(ro2ded::ClassBuilder<BoneData>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "BoneData")
        .Field("index", &BoneData::index, ro2ded::kFieldPrivate)
        .Field("name", &BoneData::name, ro2ded::kFieldPrivate)
        .Field("parent", &BoneData::parent, ro2ded::kFieldPrivate)
        .Field("length", &BoneData::length, ro2ded::kFieldPrivate)
        .Field("x", &BoneData::x, ro2ded::kFieldPrivate)
        .Field("y", &BoneData::y, ro2ded::kFieldPrivate)
        .Field("rotation", &BoneData::rotation, ro2ded::kFieldPrivate)
        .Field("scaleX", &BoneData::scaleX, ro2ded::kFieldPrivate)
        .Field("scaleY", &BoneData::scaleY, ro2ded::kFieldPrivate)
        .Field("shearX", &BoneData::shearX, ro2ded::kFieldPrivate)
        .Field("shearY", &BoneData::shearY, ro2ded::kFieldPrivate)
        .Field("transformMode", &BoneData::transformMode, ro2ded::kFieldPrivate)
        .Constructor<int32_t, System::String*, BoneData*>()
        .Override(System::Object::ToStringSlot, &BoneData::ToStringImpl);
}
} // namespace SkeletalAnimation
