/*
 * Registers three interfaces with the class builder, giving each its managed name and tying its
 * abstract methods to the static slots that the interface wrappers call through.
 */
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace System
{
void IDisposable::DefineClass(ro2ded::ClassBuilder<IDisposable>& c)
{
    c.Name("mscorlib.dll", "System", "IDisposable").Interface().AbstractMethod("Dispose", DisposeSlot);
}

namespace Collections
{
void IEnumerator::DefineClass(ro2ded::ClassBuilder<IEnumerator>& c)
{
    // Implementers fill these same slot objects through Override, so a call on the interface
    // reaches their method.
    c.Name("mscorlib.dll", "System.Collections", "IEnumerator")
        .Interface()
        .AbstractMethod("MoveNext", MoveNextSlot)
        .AbstractMethod("get_Current", get_CurrentSlot)
        .AbstractMethod("Reset", ResetSlot);
}

void IEnumerable::DefineClass(ro2ded::ClassBuilder<IEnumerable>& c)
{
    c.Name("mscorlib.dll", "System.Collections", "IEnumerable")
        .Interface()
        .AbstractMethod("GetEnumerator", GetEnumeratorSlot);
}
} // namespace Collections
} // namespace System
