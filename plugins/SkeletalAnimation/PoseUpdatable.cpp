/*
 * Registers PoseUpdatable as an interface and ties its abstract Update to UpdateSlot, the slot
 * through which PoseUpdatable::Update dispatches.
 */
#include "plugins/SkeletalAnimation/PoseUpdatable.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
void PoseUpdatable::DefineClass(ro2ded::ClassBuilder<PoseUpdatable>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PoseUpdatable").Interface().AbstractMethod("Update", UpdateSlot);
}
} // namespace SkeletalAnimation
