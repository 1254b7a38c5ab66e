/*
 * Holds the parts of the pool that do not depend on the item type. Free calls RaiseNullItem for a
 * null item, and ends with ResetIfPoolable unless the item is already free.
 */
#include "gamebase/GenericInstances/InstancePool.h"

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

void Poolable::DefineClass(ro2ded::ClassBuilder<Poolable>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Poolable").Interface().AbstractMethod("Reset", ResetSlot);
}

namespace instance_pool_detail
{
void ResetIfPoolable(System::Object* item)
{
    // The test must come before the cast, since a pooled class need not implement Poolable.
    if (ro2ded::IsInstance(item, ro2ded::ClassOf<Poolable>()))
        reinterpret_cast<Poolable*>(item)->Reset();
}

void RaiseNullItem()
{
    ro2ded::Raise(ro2ded::New<System::ArgumentNullException>(System::String::New("item"),
                                                             System::String::New("The item to free cannot be null.")));
}
} // namespace instance_pool_detail
