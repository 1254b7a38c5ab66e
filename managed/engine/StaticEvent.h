#pragma once

#include <atomic>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
// Adds a handler to, or removes it from, a static event field against
// concurrent changes of the same field: the field moves only from the value
// this change was computed from. A result that is not exactly the event's
// delegate type raises InvalidCastException and leaves the field alone.
template <typename D> void ChangeStaticEvent(D*& field, D* handler, bool add)
{
    std::atomic_ref<D*> slot(field);
    D* seen = slot.load();
    for (;;)
    {
        System::Delegate* changed =
            add ? System::Delegate::Combine(seen, handler) : System::Delegate::Remove(seen, handler);
        if (changed != nullptr && ro2ded::GetObjectClass(changed) != ro2ded::ClassOf<D>())
            ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(changed), ro2ded::ClassOf<D>());
        if (slot.compare_exchange_weak(seen, static_cast<D*>(changed)))
            return;
    }
}
} // namespace DazazEngine
