#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace SkeletalAnimation
{
// Anything that stands in a skeleton's update order: bones and constraints.
struct PoseUpdatable : System::Object
{
    static inline ro2ded::VirtualSlot<void()> UpdateSlot;
    void Update() { UpdateSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<PoseUpdatable>& c);
};
} // namespace SkeletalAnimation
