#pragma once

#include "platform/ro2ded/System/Object.h"

namespace System::Collections
{
// System.Collections.IEnumerator: the iterator of managed collections and
// of coroutines.
struct IEnumerator : Object
{
    static inline ro2ded::VirtualSlot<bool()> MoveNextSlot;
    static inline ro2ded::VirtualSlot<Object*()> get_CurrentSlot;
    static inline ro2ded::VirtualSlot<void()> ResetSlot;
    bool MoveNext() { return MoveNextSlot(this); }
    Object* get_Current() { return get_CurrentSlot(this); }
    void Reset() { ResetSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IEnumerator>& c);
};

// System.Collections.IEnumerable.
struct IEnumerable : Object
{
    static inline ro2ded::VirtualSlot<IEnumerator*()> GetEnumeratorSlot;
    IEnumerator* GetEnumerator() { return GetEnumeratorSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IEnumerable>& c);
};
} // namespace System::Collections

namespace ro2ded
{
// A reference as the interface it implements (the object is unchanged;
// interface calls find their methods through the object's class).
template <typename I> I* AsInterface(Ro2DedObject* obj)
{
    return reinterpret_cast<I*>(obj);
}
} // namespace ro2ded
