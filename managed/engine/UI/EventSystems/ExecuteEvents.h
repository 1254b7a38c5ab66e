#pragma once

#include <cstdint>

#include "managed/engine/Debug.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UI/EventSystems/EventInterfaces.h"
#include "managed/engine/UI/ObjectPool.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Exception.h"

namespace DazazEngine::EventSystems
{
using UI::ListPool;
using UI::ObjectPool;

namespace execute_events_detail
{
[[noreturn]] void RaiseWrongEventData(Ro2DedObject* data, RuntimeClass* expected);
void LogHandlerCastFailure(RuntimeClass* expected, Ro2DedObject* element, const ro2ded::ManagedException& failure);
void LogHandlerException(const ro2ded::ManagedException& failure);
[[noreturn]] void RaiseNullHandlerList();
} // namespace execute_events_detail

// Delivery of UI events to the handler components of game objects.
struct ExecuteEvents : System::Object
{
    typedef System::Collections::Generic::List<IEventSystemHandler*> HandlerList;
    typedef System::Collections::Generic::List<Transform*> TransformList;
    typedef System::Collections::Generic::List<Component*> ComponentList;

    // Calls one handler interface's operation with an event record.
    template <typename T> struct EventFunction : ro2ded::DelegateType<EventFunction<T>, void(T*, BaseEventData*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<EventFunction>& c)
        {
            c.template NestedIn<ExecuteEvents>("EventFunction`1")
                .template GenericArguments<T*>()
                .template Parent<System::MulticastDelegate>()
                .Sealed();
            c.AddFlags(ro2ded::kClassDelegate);
            c.Method("Invoke", &EventFunction::Invoke);
        }
    };

    // Lists handed to one dispatch and taken back cleared. Each hierarchy
    // walk takes its own chain list from parentChain, so a walk started
    // inside a handler leaves the outer walk's chain alone.
    static ObjectPool<HandlerList>* handlerListPool;
    static ObjectPool<TransformList>* parentChain;

#define DAZAZ_DECLARE_EVENT_FUNCTION(Accessor, Handler, Operation, Record)                                             \
    static EventFunction<Handler>* s_##Accessor;                                                                       \
    static EventFunction<Handler>* get_##Accessor();                                                                   \
    static void Execute(Handler* handler, BaseEventData* eventData);
    DAZAZ_UI_EVENT_KINDS(DAZAZ_DECLARE_EVENT_FUNCTION)
#undef DAZAZ_DECLARE_EVENT_FUNCTION

    // The functors, the pools and the first chain list, made once.
    static void EnsureStatics();

    // The root's transform and then each ancestor's, into the cleared list.
    static void GetEventChain(GameObject* root, TransformList* eventChain);

    template <typename T> static T* CastEventData(BaseEventData* data)
    {
        if (!ro2ded::IsInstance(ro2ded::NullCheck(data), ro2ded::ClassOf<T>()))
            execute_events_detail::RaiseWrongEventData(data, ro2ded::ClassOf<T>());
        return static_cast<T*>(data);
    }

    // A component of T's interface that, when it can be disabled, is active
    // and enabled.
    template <typename T> static bool IsEligibleHandler(Component* component)
    {
        if (!ro2ded::IsInstance(component, ro2ded::ClassOf<T>()))
            return false;
        if (Behaviour* behaviour = ro2ded::As<Behaviour>(component))
            return behaviour->get_isActiveAndEnabled();
        return true;
    }

    template <typename T> static void CollectHandlers(GameObject* go, HandlerList* results)
    {
        if (results == nullptr)
            execute_events_detail::RaiseNullHandlerList();
        if (!DazazEngine::Object::ObjectToBool(go) || !go->get_activeInHierarchy())
            return;
        ComponentList* components = ListPool<Component*>::Get();
        go->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            if (IsEligibleHandler<T>(component))
                results->Add(reinterpret_cast<IEventSystemHandler*>(component));
        }
        ListPool<Component*>::Release(components);
    }

    template <typename T> static bool HasHandler(GameObject* go)
    {
        EnsureStatics();
        HandlerList* handlers = handlerListPool->Get();
        CollectHandlers<T>(go, handlers);
        int32_t count = handlers->get_Count();
        handlerListPool->Release(handlers);
        return count != 0;
    }

    // Runs the function on every eligible handler of the target, in
    // component order; a failing handler is logged and the next one runs.
    // True when the target had at least one handler.
    template <typename T> static bool Execute(GameObject* target, BaseEventData* eventData, EventFunction<T>* function)
    {
        EnsureStatics();
        HandlerList* handlers = handlerListPool->Get();
        CollectHandlers<T>(target, handlers);
        // A handler may add to the list's owner: the count is read each turn.
        for (int32_t i = 0; i < handlers->get_Count(); ++i)
        {
            IEventSystemHandler* element = handlers->get_Item(i);
            T* handler;
            try
            {
                handler = ro2ded::Cast<T>(element);
            }
            catch (const ro2ded::ManagedException& failure)
            {
                execute_events_detail::LogHandlerCastFailure(ro2ded::ClassOf<T>(), element, failure);
                continue;
            }
            try
            {
                ro2ded::NullCheck(function)->Invoke(handler, eventData);
            }
            catch (const ro2ded::ManagedException& failure)
            {
                execute_events_detail::LogHandlerException(failure);
            }
        }
        int32_t count = handlers->get_Count();
        handlerListPool->Release(handlers);
        return count > 0;
    }

    // Runs the function on the root, then on each ancestor, until one has a
    // handler; that object, or null.
    template <typename T>
    static GameObject* ExecuteUpward(GameObject* root, BaseEventData* eventData, EventFunction<T>* function)
    {
        EnsureStatics();
        TransformList* chain = parentChain->Get();
        GetEventChain(root, chain);
        GameObject* handled = nullptr;
        for (int32_t i = 0; i < chain->get_Count(); ++i)
        {
            GameObject* go = ro2ded::NullCheck(chain->get_Item(i))->get_gameObject();
            if (Execute<T>(go, eventData, function))
            {
                handled = go;
                break;
            }
        }
        parentChain->Release(chain);
        return handled;
    }

    // The nearest object from the root upward with an eligible handler.
    template <typename T> static GameObject* FindHandlerObject(GameObject* root)
    {
        if (!DazazEngine::Object::ObjectToBool(root))
            return nullptr;
        Transform* t = root->get_transform();
        while (DazazEngine::Object::ObjectToBool(t))
        {
            GameObject* go = t->get_gameObject();
            if (HasHandler<T>(go))
                return go;
            t = t->TransformGetParent();
        }
        return nullptr;
    }

    static void DefineClass(ro2ded::ClassBuilder<ExecuteEvents>& c);
};

// The closed types the dispatch uses.
typedef ObjectPool<ExecuteEvents::HandlerList> HandlerListPool;
typedef ObjectPool<ExecuteEvents::TransformList> TransformListPool;
void DefineEventSystemClasses();
} // namespace DazazEngine::EventSystems
