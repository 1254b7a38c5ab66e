/*
 * Gives managed code IEnumerator objects over a spawn pool's instances in use or over a
 * dictionary's boxed pairs. Over builds the object and sets its source; MoveNext and Current then
 * work from an index that starts at -1 and is checked against the source's size. DefineEnumerator
 * ties the C++ methods of both types to the managed interface.
 */
#include "game/Loader/SpawnPoolEnumerators.h"

#include "game/Loader/SpawnPool.h"
#include "platform/ro2ded/ClassBuilder.h"

bool SpawnedInstanceEnumerator::MoveNextImpl()
{
    // The index stops at the count, so it does not run on after the end. With 2 instances it goes
    // -1, 0, 1, 2, and the step to 2 returns false.
    if (index < pool->spawnedInstances->get_Count())
        ++index;
    return index < pool->spawnedInstances->get_Count();
}

System::Object* SpawnedInstanceEnumerator::get_CurrentImpl()
{
    if (index < 0 || index >= pool->spawnedInstances->get_Count())
        return nullptr;
    return pool->spawnedInstances->get_Item(index);
}

System::Collections::IEnumerator* SpawnedInstanceEnumerator::Over(SpawnPool* pool)
{
    auto* walk = ro2ded::New<SpawnedInstanceEnumerator>();
    walk->pool = pool;
    return reinterpret_cast<System::Collections::IEnumerator*>(walk);
}

bool NamedEntryEnumerator::MoveNextImpl()
{
    if (index < pairs->get_Length())
        ++index;
    return index < pairs->get_Length();
}

System::Object* NamedEntryEnumerator::get_CurrentImpl()
{
    if (index < 0 || index >= pairs->get_Length())
        return nullptr;
    return pairs->Data()[index];
}

namespace spawn_pool_enumerators
{
template <typename R> void DefineEnumerator(ro2ded::ClassBuilder<R>& c, const char* name)
{
    using System::Collections::IEnumerator;
    // Each function is bound by name and again to its interface slot, so both ways of calling
    // reach the same code.
    c.Name("Assembly-CSharp.dll", "", name)
        .template Implements<IEnumerator>()
        .Method("MoveNext", &R::MoveNextImpl)
        .Method("get_Current", &R::get_CurrentImpl)
        .Method("Reset", &R::ResetImpl)
        .Override(IEnumerator::MoveNextSlot, &R::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &R::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &R::ResetImpl);
}
} // namespace spawn_pool_enumerators

void SpawnedInstanceEnumerator::DefineClass(ro2ded::ClassBuilder<SpawnedInstanceEnumerator>& c)
{
    spawn_pool_enumerators::DefineEnumerator(c, "SpawnedInstanceEnumerator");
}

void NamedEntryEnumerator::DefineClass(ro2ded::ClassBuilder<NamedEntryEnumerator>& c)
{
    spawn_pool_enumerators::DefineEnumerator(c, "NamedEntryEnumerator");
}
