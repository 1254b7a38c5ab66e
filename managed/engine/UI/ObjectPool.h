/*
 * Recycles objects through a stack so that repeated short uses need not allocate. ObjectPool
 * creates an element only when its stack is empty; ListPool puts one such pool behind static Get
 * and Release calls for each element type. A borrower owns the element from Get until Release and
 * must drop its pointer afterwards, since the next Get may hand the same object to someone else.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"

namespace DazazEngine::UI
{
namespace object_pool_detail
{
void LogDoubleRelease();
} // namespace object_pool_detail

// Objects handed out and taken back, with optional actions on get and
// release. Releasing the object already on top is reported, not prevented.
template <typename T> struct ObjectPool : System::Object
{
    typedef Events::EventAction1<T*> Action;

    // Holds only the elements waiting for reuse; those handed out are not tracked here. The last
    // one released is the first one reused.
    System::Collections::Generic::Stack<T*>* m_Stack = nullptr;
    Action* m_ActionOnGet = nullptr;
    Action* m_ActionOnRelease = nullptr;
    // Counts elements ever created, not those in the stack; it rises in Get and does not fall on
    // Release.
    int32_t countAll = 0;

    ObjectPool(Action* actionOnGet, Action* actionOnRelease)
        : m_Stack(ro2ded::New<System::Collections::Generic::Stack<T*>>()), m_ActionOnGet(actionOnGet),
          m_ActionOnRelease(actionOnRelease)
    {
    }

    int32_t get_countAll() const { return countAll; }
    // Derived rather than stored: 3 created with 1 waiting gives 2 in use. An element that is
    // never released keeps counting as active.
    int32_t get_countActive() { return countAll - get_countInactive(); }
    int32_t get_countInactive() { return m_Stack->get_Count(); }

    T* Get()
    {
        T* element;
        if (m_Stack->get_Count() == 0)
        {
            element = ro2ded::New<T>();
            ++countAll;
        }
        else
            element = m_Stack->Pop();
        // Runs for new and reused elements alike, so the action must cope with both.
        if (m_ActionOnGet != nullptr)
            m_ActionOnGet->Invoke(element);
        return element;
    }

    void Release(T* element)
    {
        // The count is checked first because Peek needs a stack that is not empty. Only the top is
        // compared: after releasing A and then B, a second release of A is not reported.
        if (m_Stack->get_Count() > 0 && m_Stack->Peek() == element)
            object_pool_detail::LogDoubleRelease();
        // The action runs before the push, so whatever waits in the stack has already been reset.
        if (m_ActionOnRelease != nullptr)
            m_ActionOnRelease->Invoke(element);
        m_Stack->Push(element);
    }

    static void DefineClass(ro2ded::ClassBuilder<ObjectPool>& c)
    {
        // The template keyword in this chain is required because the builder's type depends on T.
        c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ObjectPool`1")
            .template GenericArguments<T*>()
            .Field("m_Stack", &ObjectPool::m_Stack, ro2ded::kFieldPrivate)
            .Field("m_ActionOnGet", &ObjectPool::m_ActionOnGet, ro2ded::kFieldPrivate)
            .Field("m_ActionOnRelease", &ObjectPool::m_ActionOnRelease, ro2ded::kFieldPrivate)
            .Field("countAll", &ObjectPool::countAll)
            .template Constructor<Action*, Action*>()
            .Method("get_countAll", &ObjectPool::get_countAll)
            .Method("get_countActive", &ObjectPool::get_countActive)
            .Method("get_countInactive", &ObjectPool::get_countInactive)
            .Method("Get", &ObjectPool::Get)
            .Method("Release", &ObjectPool::Release);
    }
};

// One process-wide pool of lists per element type; a released list is
// cleared before it goes back.
template <typename T> struct ListPool : System::Object
{
    typedef System::Collections::Generic::List<T> ListType;

    static ObjectPool<ListType>* Pool()
    {
        // Built on the first call and kept from then on. No action is needed on get, because the
        // release action has already emptied the list; clearing removes the elements but keeps the
        // capacity for the next borrower.
        static ObjectPool<ListType>* pool = ro2ded::New<ObjectPool<ListType>>(
            nullptr, Events::EventAction1<ListType*>::FromLambda([](ListType* list) { list->Clear(); }));
        return pool;
    }
    static ListType* Get() { return Pool()->Get(); }
    // No list, nothing to keep: a null in the pool would be handed out later.
    static void Release(ListType* toRelease)
    {
        if (toRelease != nullptr)
            Pool()->Release(toRelease);
    }

    static void DefineClass(ro2ded::ClassBuilder<ListPool>& c)
    {
        c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ListPool`1")
            .template GenericArguments<T>()
            .Method("Get", &ListPool::Get)
            .Method("Release", &ListPool::Release);
    }
};
} // namespace DazazEngine::UI
