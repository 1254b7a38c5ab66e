/*
 * Delivers UI events to handler components and describes the classes involved to the managed
 * runtime. An event runs from the header's Execute template, which gathers the eligible handlers
 * of a target, through a functor to the Execute overload for that handler interface, which
 * converts the record and calls the interface's operation. The functors and the two list pools are
 * shared statics that EnsureStatics builds on first use, so code must go through it before it
 * touches them. The list DAZAZ_UI_EVENT_KINDS is expanded several times here, which keeps the
 * accessors, overloads, interfaces and registrations of the kinds in step.
 */
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"

#include <string>

#include "managed/engine/UI/EventSystems/BaseRaycaster.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/EventTrigger.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycastCache.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycaster.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/UI/EventSystems/TouchInputModule.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
namespace execute_events_detail
{
// CastEventData calls this after its own null check, so data can be read for its class. An
// AxisEventData handed to a kind that expects PointerEventData, for instance, produces a message
// with both full names, the received one first. It must not return, because the caller goes
// straight on to an unchecked static_cast.
void RaiseWrongEventData(Ro2DedObject* data, RuntimeClass* expected)
{
    std::string message = std::string("Invalid type: ") + ro2ded::GetClassFullName(data->klass) +
                          " passed to event expecting " + ro2ded::GetClassFullName(expected);
    ro2ded::RaiseArgumentException(message.c_str());
}

// Execute logs this and moves on to the next handler. The new exception carries the cast failure
// along with the message, so the original cause stays attached to the log entry.
void LogHandlerCastFailure(RuntimeClass* expected, Ro2DedObject* element, const ro2ded::ManagedException& failure)
{
    std::string message = std::string("Type ") + ro2ded::GetClassFullName(expected) + " expected " +
                          ro2ded::GetClassFullName(element->klass) + " received.";
    Debug::DebugLogException(ro2ded::New<System::Exception>(System::String::New(message), failure.GetException()));
}

// The exception ends here and does not reach the sender of the event. The handler that failed
// still counts: Execute returns true for its target, so ExecuteUpward stops at that object even if
// its only handler threw.
void LogHandlerException(const ro2ded::ManagedException& failure)
{
    Debug::DebugLogException(failure.GetException());
}

// The five kinds that take any record pass it unchanged.
template <typename R> R* AsRecord(BaseEventData* eventData)
{
    // A null record behaves differently in the two branches. For BaseEventData it passes through
    // and reaches the handler as null, while for the derived records CastEventData raises on null
    // or on a wrong type before the handler is called.
    if constexpr (std::is_same_v<R, BaseEventData>)
        return eventData;
    else
        return ExecuteEvents::CastEventData<R>(eventData);
}

// CollectHandlers tests the list before it looks at the game object, so a null list raises even
// when the target is null or inactive and nothing would have been added.
void RaiseNullHandlerList()
{
    ro2ded::RaiseArgumentException("A handler list is required.", "results");
}
} // namespace execute_events_detail

// Doubles as the flag for "statics are built": EnsureStatics tests this pointer and no other, so
// it may be assigned only after the functors exist.
ObjectPool<ExecuteEvents::HandlerList>* ExecuteEvents::handlerListPool = nullptr;
ObjectPool<ExecuteEvents::TransformList>* ExecuteEvents::parentChain = nullptr;

// Gives each kind its functor slot, an accessor that builds the statics before reading the slot,
// and an Execute overload chosen by handler type. In that overload the handler's null check comes
// before the record is converted, so a null handler raises first even if the record is wrong too.
#define DAZAZ_DEFINE_EVENT_FUNCTION(Accessor, Handler, Operation, Record)                                              \
    ExecuteEvents::EventFunction<Handler>* ExecuteEvents::s_##Accessor = nullptr;                                      \
    ExecuteEvents::EventFunction<Handler>* ExecuteEvents::get_##Accessor()                                             \
    {                                                                                                                  \
        EnsureStatics();                                                                                               \
        return s_##Accessor;                                                                                           \
    }                                                                                                                  \
    void ExecuteEvents::Execute(Handler* handler, BaseEventData* eventData)                                            \
    {                                                                                                                  \
        ro2ded::NullCheck(handler)->Operation(execute_events_detail::AsRecord<Record>(eventData));                     \
    }
DAZAZ_UI_EVENT_KINDS(DAZAZ_DEFINE_EVENT_FUNCTION)
#undef DAZAZ_DEFINE_EVENT_FUNCTION

void ExecuteEvents::EnsureStatics()
{
    // Later calls leave here, which keeps the check cheap enough to repeat at the start of every
    // accessor and dispatch.
    if (handlerListPool != nullptr) [[likely]]
        return;
// Execute names a whole set of overloads plus a template, so the cast is needed to pick the one
// that takes this handler type. If creating a functor raises, handlerListPool is still null and
// the next call starts the whole set again.
#define DAZAZ_MAKE_EVENT_FUNCTION(Accessor, Handler, Operation, Record)                                                \
    s_##Accessor = EventFunction<Handler>::Create(static_cast<void (*)(Handler*, BaseEventData*)>(&Execute));
    DAZAZ_UI_EVENT_KINDS(DAZAZ_MAKE_EVENT_FUNCTION)
#undef DAZAZ_MAKE_EVENT_FUNCTION
    handlerListPool = ro2ded::New<ObjectPool<HandlerList>>(
        nullptr, Events::EventAction1<HandlerList*>::FromLambda([](HandlerList* list) { list->Clear(); }));
    // As in the pool above, the first callback is left out and the second clears a list when it is
    // released. A list waiting in the pool therefore keeps no references to transforms or handlers
    // from an earlier dispatch.
    parentChain = ro2ded::New<ObjectPool<TransformList>>(
        nullptr, Events::EventAction1<TransformList*>::FromLambda([](TransformList* list) { list->Clear(); }));
    // The first chain list, sized for the usual UI hierarchy depth.
    parentChain->m_Stack->Push(ro2ded::New<TransformList>(30));
    // The list was pushed onto the stack directly and not made by the pool's Get, so the pool's
    // count has to be set by hand to include it.
    parentChain->countAll = 1;
}

// For a button inside a panel inside a canvas, the list becomes button, panel, canvas.
// ExecuteUpward fills it completely before it runs a handler, so a handler that reparents an
// object does not change the path of the walk already under way.
void ExecuteEvents::GetEventChain(GameObject* root, TransformList* eventChain)
{
    // Clearing comes before the root test, so a missing root yields an empty list and not the
    // chain of an earlier call.
    ro2ded::NullCheck(eventChain)->Clear();
    if (!DazazEngine::Object::ObjectToBool(root))
        return;
    Transform* t = root->get_transform();
    while (DazazEngine::Object::ObjectToBool(t))
    {
        eventChain->Add(t);
        t = t->TransformGetParent();
    }
}

// Abstract and sealed together are how the runtime's metadata expresses a static class.
void ExecuteEvents::DefineClass(ro2ded::ClassBuilder<ExecuteEvents>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "ExecuteEvents")
        .Abstract()
        .Sealed()
        .StaticField("handlerListPool", &ExecuteEvents::handlerListPool, ro2ded::kFieldPrivate)
        .StaticField("parentChain", &ExecuteEvents::parentChain, ro2ded::kFieldPrivate)
        .Method("GetEventChain", &ExecuteEvents::GetEventChain);
// A generic method is registered once per handler interface, so only the closed forms expanded
// from the list are known to the runtime. The casts separate the plain Execute overload from the
// template of the same name.
#define DAZAZ_REGISTER_EVENT_KIND(Accessor, Handler, Operation, Record)                                                \
    c.Method("get_" #Accessor, &ExecuteEvents::get_##Accessor)                                                         \
        .Method("Execute", static_cast<void (*)(Handler*, BaseEventData*)>(&ExecuteEvents::Execute))                   \
        .GenericMethod<Handler>("Execute",                                                                             \
                                static_cast<bool (*)(GameObject*, BaseEventData*, EventFunction<Handler>*)>(           \
                                    &ExecuteEvents::Execute<Handler>))                                                 \
        .GenericMethod<Handler>("ExecuteUpward", &ExecuteEvents::ExecuteUpward<Handler>)                               \
        .GenericMethod<Handler>("FindHandlerObject", &ExecuteEvents::FindHandlerObject<Handler>)                       \
        .GenericMethod<Handler>("HasHandler", &ExecuteEvents::HasHandler<Handler>)                                     \
        .GenericMethod<Handler>("CollectHandlers", &ExecuteEvents::CollectHandlers<Handler>)                           \
        .GenericMethod<Handler>("IsEligibleHandler", &ExecuteEvents::IsEligibleHandler<Handler>);
    // CastEventData varies by record type and not by event kind, so its two closed forms are added
    // after this expansion. A new kind in the list does not add a form for a new record type.
    DAZAZ_UI_EVENT_KINDS(DAZAZ_REGISTER_EVENT_KIND)
#undef DAZAZ_REGISTER_EVENT_KIND
    c.GenericMethod<PointerEventData>("CastEventData", &ExecuteEvents::CastEventData<PointerEventData>)
        .GenericMethod<AxisEventData>("CastEventData", &ExecuteEvents::CastEventData<AxisEventData>);
}

// The interface declares no methods. It serves as the common base of the handler interfaces, which
// lets one HandlerList type hold handlers of any kind.
void IEventSystemHandler::DefineClass(ro2ded::ClassBuilder<IEventSystemHandler>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "IEventSystemHandler").Interface();
}

// The macro arguments are turned into strings here, so the Handler and Operation tokens in the
// list are also the managed names. Renaming a token renames the class or method that managed code
// sees.
#define DAZAZ_DEFINE_HANDLER_INTERFACE(Accessor, Handler, Operation, Record)                                           \
    void Handler::DefineClass(ro2ded::ClassBuilder<Handler>& c)                                                        \
    {                                                                                                                  \
        c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, #Handler)                                                     \
            .Interface()                                                                                               \
            .Implements<IEventSystemHandler>()                                                                         \
            .AbstractMethod(#Operation, Operation##Slot);                                                              \
    }
DAZAZ_UI_EVENT_KINDS(DAZAZ_DEFINE_HANDLER_INTERFACE)
#undef DAZAZ_DEFINE_HANDLER_INTERFACE

void DefineEventSystemClasses()
{
    // Nested types and closed generics such as the two pools are listed by themselves, because
    // each is a class of its own. The handler interfaces and their EventFunction types depend on
    // the kind and are defined by the expansion that follows.
    ro2ded::DefineClasses<
        UIBehaviour, MoveDirection, RaycastResult, AbstractEventData, BaseEventData, AxisEventData, PointerEventData,
        PointerEventData::InputButton, PointerEventData::FramePressState, BaseRaycaster, RaycasterManager, BaseInput,
        BaseInputModule, EventSystem, EventTriggerType, EventTrigger::TriggerEvent, EventTrigger::Entry, EventTrigger,
        Events::DazazEvent1<BaseEventData*>, IEventSystemHandler, ExecuteEvents, HandlerListPool, TransformListPool,
        UI::PhysicsRaycastCache, UI::PhysicsRaycastCache::Raycast3DFunction,
        UI::PhysicsRaycastCache::RaycastAll3DFunction, UI::PhysicsRaycastCache::Raycast2DFunction,
        UI::PhysicsRaycastCache::RayIntersectionAll2DFunction, PhysicsRaycaster, Physics2DRaycaster, PointerInputModule,
        StandaloneInputModule, StandaloneInputModule::InputMode, TouchInputModule>();
#define DAZAZ_DEFINE_KIND_CLASSES(Accessor, Handler, Operation, Record)                                                \
    ro2ded::DefineClasses<Handler, ExecuteEvents::EventFunction<Handler>>();
    DAZAZ_UI_EVENT_KINDS(DAZAZ_DEFINE_KIND_CLASSES)
#undef DAZAZ_DEFINE_KIND_CLASSES
}
} // namespace DazazEngine::EventSystems
