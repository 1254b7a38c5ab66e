#pragma once

// The class record of a coroutine written as an enumerator with an explicit
// state: its name in the game's assembly and its three enumerator members
// (MoveNextImpl, get_CurrentImpl, ResetImpl). Returns the builder for what
// else the class has.

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

template <typename R> ro2ded::ClassBuilder<R>& DefineEnumeratorClass(ro2ded::ClassBuilder<R>& c, const char* name)
{
    using System::Collections::IEnumerator;
    return c.Name("Assembly-CSharp.dll", "", name)
        .template Implements<IEnumerator>()
        .Override(IEnumerator::MoveNextSlot, &R::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &R::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &R::ResetImpl);
}
