/*
 * Validates and stores the setup description of a slot, and registers that type and its blend mode
 * with the class system. The constructor sets only index, name and bone; colour, attachment name
 * and blend mode keep their declared defaults (opaque white, none, Normal) until something writes
 * them.
 */
#include "plugins/SkeletalAnimation/SlotData.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
void DefineClass(ro2ded::ClassBuilder<SlotBlendMode>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SlotBlendMode")
        .Value("Normal", SlotBlendMode::Normal)
        .Value("Additive", SlotBlendMode::Additive);
}

SlotData::SlotData(int32_t index_, System::String* name_, BoneData* boneData_)
{
    // The checks run before the first assignment and in argument order, so an index of -1 with a
    // null name raises the index error, not the name one. Index 0 and an empty name both pass.
    if (index_ < 0)
        ro2ded::RaiseArgumentException("index must be >= 0.", "index");
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    if (boneData_ == nullptr)
        ro2ded::RaiseArgumentNullException("boneData");
    index = index_;
    name = name_;
    boneData = boneData_;
}

void SlotData::DefineClass(ro2ded::ClassBuilder<SlotData>& c)
{
    // The fields are registered as private although the struct leaves them open to native code.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SlotData")
        .Field("index", &SlotData::index, ro2ded::kFieldPrivate)
        .Field("name", &SlotData::name, ro2ded::kFieldPrivate)
        .Field("boneData", &SlotData::boneData, ro2ded::kFieldPrivate)
        .Field("r", &SlotData::r, ro2ded::kFieldPrivate)
        .Field("g", &SlotData::g, ro2ded::kFieldPrivate)
        .Field("b", &SlotData::b, ro2ded::kFieldPrivate)
        .Field("a", &SlotData::a, ro2ded::kFieldPrivate)
        .Field("attachmentName", &SlotData::attachmentName, ro2ded::kFieldPrivate)
        .Field("blendMode", &SlotData::blendMode, ro2ded::kFieldPrivate)
        .Constructor<int32_t, System::String*, BoneData*>()
        .Override(System::Object::ToStringSlot, &SlotData::ToStringImpl);
}
} // namespace SkeletalAnimation
