/*
 * Implements multicast events whose listeners come from two sources: persistent ones stored as
 * target, method name and constant argument, and runtime ones added by code. Persistent listeners
 * are resolved lazily: an event's Invoke, while m_CallsDirty is set, has the listener group look
 * up each method by name and turn it into a call object. The call list merges both sources into
 * one execution list, persistent calls first, and rebuilds it when m_NeedsUpdate is set.
 * Deserialization drops the resolved persistent calls and sets the dirty flag, so the next Invoke
 * resolves them again while runtime listeners stay in place.
 */
#include "managed/engine/Events/DazazEvent.h"

#include <cstring>
#include <string>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Events/GenericEvents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine::Events
{
namespace DazazEventDetail
{
constexpr const char* kEventsNamespace = "DazazEngine.Events";
// Appended to a type name that carries no assembly part, so that ArgumentTypeOf can try it as an
// engine type first.
constexpr const char* kEngineAssemblyQualifier = ", DazazEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Picks out the targets that need the engine's own comparison with null instead of a plain pointer
// test. A null pointer gives false.
bool IsEngineObject(System::Object* object)
{
    return object != nullptr &&
           ro2ded::IsInstance(reinterpret_cast<Ro2DedObject*>(object), ro2ded::ClassOf<DazazEngine::Object>());
}

// A null class counts as not primitive, so GetValidMethodInfo can compare two classes without
// testing them first.
bool IsPrimitive(const RuntimeClass* klass)
{
    return klass != nullptr && (klass->flags & ro2ded::kClassPrimitive) != 0;
}

RuntimeClass* EngineObjectClass()
{
    return ro2ded::ClassOf<DazazEngine::Object>();
}
} // namespace DazazEventDetail

namespace GenericEventDetail
{
// Binds a method straight to its objectThunk when the caller asks for references only and the
// shapes fit: an instance method without a return value, with as many parameters as the delegate's
// Invoke and a target of the declaring class. Everything else, including a method whose signature
// already equals that of Invoke, goes through the reflection binder, which also receives a null
// method.
System::Delegate* CreateEventDelegate(RuntimeClass* delegateClass, System::Object* target,
                                      const ro2ded::MethodInfo* method, bool referencesOnly)
{
    auto* targetObject = reinterpret_cast<Ro2DedObject*>(target);
    const ro2ded::MethodInfo* invoke = ro2ded::GetClassMethod(delegateClass, "Invoke");
    if (!referencesOnly || method == nullptr || invoke == nullptr || method->IsStatic() ||
        method->signature == invoke->signature || method->returnType != nullptr ||
        method->parameterCount != invoke->parameterCount || method->objectThunk == nullptr ||
        !ro2ded::IsInstance(targetObject, method->klass))
        return DelegateReflection::DelegateReflectionCreateBound(method, System::Type::GetTypeObject(delegateClass),
                                                                 target);
    // Equal parameter counts are not enough for the direct route. One by-reference or value-type
    // parameter, such as an int32_t, sends the whole method to the reflection binder, because this
    // route is for arguments that are all object references.
    for (int i = 0; i < method->parameterCount; ++i)
    {
        if (method->parameters[i].byRef || method->parameters[i].type()->IsValueType())
            return DelegateReflection::DelegateReflectionCreateBound(method, System::Type::GetTypeObject(delegateClass),
                                                                     target);
    }
    // The fields are written by hand and nothing after this point checks them, so the tests above
    // are the only validation on this route. Target, thunk, pointer and method describe one
    // binding and have to be set together.
    auto* delegate = static_cast<System::Delegate*>(ro2ded::AllocObject(delegateClass));
    delegate->m_target = target;
    delegate->m_thunk = method->objectThunk;
    delegate->m_pointer = method->pointer;
    delegate->m_method = method;
    return delegate;
}
} // namespace GenericEventDetail

void EventAction::DefineClass(ro2ded::ClassBuilder<EventAction>& c)
{
    DefineDelegate(c, kEngineAssembly, DazazEventDetail::kEventsNamespace, "EventAction");
}

// ---------------------------------------------------------------- calls

void EventCallBase::CheckTargetAndMethod(System::Object* target, System::IntPtr method)
{
    // The target is tested first, so when both are null the exception names "target". A null
    // target is refused whatever the method is.
    if (target == nullptr)
        ro2ded::RaiseArgumentNullException("target");
    if (MethodOf(method) == nullptr)
        ro2ded::RaiseArgumentNullException("theFunction");
}

// Tells whether a call should run at all. A null delegate gives true on purpose of the callers'
// next step: EventCall0 then raises on its NullCheck instead of skipping the call silently.
// Targets that are not engine objects, a null target among them, are allowed without further
// tests.
bool EventCallBase::AllowInvoke(System::Delegate* delegate)
{
    if (delegate == nullptr)
        return true;
    System::Object* target = delegate->get_Target();
    if (!DazazEventDetail::IsEngineObject(target))
        return true;
    // The pointer is known to be non-null here, yet an engine object may still compare equal to
    // null. In that case the answer is false and the listener is skipped without an exception.
    return DazazEngine::Object::ObjectNotEqual(static_cast<DazazEngine::Object*>(target), nullptr);
}

// Both parts are compared by identity: the same target object and the same method record. Two
// delegates created separately for one target and method therefore match, which lets a listener be
// removed through a new delegate.
bool EventCallBase::DelegateMatches(System::Delegate* delegate, System::Object* target, System::IntPtr method)
{
    if (delegate == nullptr || delegate->get_Target() != target)
        return false;
    return DelegateReflection::DelegateReflectionGetMethod(delegate) == MethodOf(method);
}

void EventCallBase::DefineClass(ro2ded::ClassBuilder<EventCallBase>& c)
{
    // The managed names registered here and in the other DefineClass methods are separate from the
    // C++ type names. Renaming a C++ type leaves them alone, while changing a string changes the
    // name under which the runtime knows the class.
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "BaseInvokableCall")
        .Abstract()
        .AbstractMethod("Invoke", InvokeSlot)
        .AbstractMethod("Find", FindSlot);
}

EventCall0::EventCall0(System::Object* target, System::IntPtr method)
{
    // Has to come before the binding, so that a missing target or method raises an
    // ArgumentNullException with the parameter's name.
    CheckTargetAndMethod(target, method);
    AddDelegate(ro2ded::Cast<EventAction>(reinterpret_cast<Ro2DedObject*>(
        DelegateReflection::DelegateReflectionCreateBound(MethodOf(method), System::Type::Of<EventAction>(), target))));
}

EventCall0::EventCall0(EventAction* action)
{
    // Unlike the other constructor, this one does not test its argument, so a null action raises
    // nothing here.
    AddDelegate(action);
}

namespace DazazEventDetail
{
// Adds or removes a delegate without a lock. Combine and Remove yield a new value and leave the
// old one unchanged, so the result can be computed first and published only if the field still
// holds the value it was computed from.
void ExchangeDelegate(EventAction*& field, EventAction* action, bool add)
{
    std::atomic_ref<EventAction*> slot(field);
    EventAction* current = slot.load();
    for (;;)
    {
        System::Delegate* combined =
            add ? System::Delegate::Combine(current, action) : System::Delegate::Remove(current, action);
        EventAction* typed = ro2ded::Cast<EventAction>(reinterpret_cast<Ro2DedObject*>(combined));
        // On failure the exchange loads the field's present value into current, and the loop
        // combines again from there. If two threads add A and B to an empty field and A lands
        // first, the second thread fails once, sees A and then stores A plus B, so neither is
        // lost. The weak form may also fail for no reason, which only costs another round.
        if (slot.compare_exchange_weak(current, typed))
            return;
    }
}
} // namespace DazazEventDetail

void EventCall0::AddDelegate(EventAction* action)
{
    DazazEventDetail::ExchangeDelegate(m_Delegate, action, true);
}

void EventCall0::RemoveDelegate(EventAction* action)
{
    DazazEventDetail::ExchangeDelegate(m_Delegate, action, false);
}

void EventCall0::InvokeImpl(ArgumentArray* args)
{
    (void)args;
    // The argument array is ignored, so its length and even a null array make no difference to a
    // call without parameters.
    if (AllowInvoke(m_Delegate))
        ro2ded::NullCheck(m_Delegate)->Invoke();
}

bool EventCall0::FindImpl(System::Object* target, System::IntPtr method)
{
    return DelegateMatches(m_Delegate, target, method);
}

void EventCall0::DefineClass(ro2ded::ClassBuilder<EventCall0>& c)
{
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "InvokableCall")
        .Parent<EventCallBase>()
        .Field("Delegate", &EventCall0::m_Delegate, ro2ded::kFieldPrivate)
        .Override(InvokeSlot, &EventCall0::InvokeImpl)
        .Override(FindSlot, &EventCall0::FindImpl);
}

// ---------------------------------------------------------------- call list

void EventCallList::AddPersistentInvokableCall(EventCallBase* call)
{
    // Only the source list changes here; m_ExecutingCalls is left as it is until an Invoke finds
    // the flag set. A listener added while a walk is running thus does not join that walk, unless
    // a nested Invoke rebuilds the list.
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void EventCallList::AddListener(EventCallBase* call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

// Removes every runtime call that matches, so a listener added twice is gone after one removal.
// Persistent calls are not searched. Matches are collected before anything is removed, which keeps
// the list unchanged while Find runs. With calls A, B, C where A and C match, the second pass
// removes index 2, then index 0, and leaves B.
void EventCallList::RemoveListener(System::Object* target, System::IntPtr method)
{
    EventCallBaseList* matches = ro2ded::New<EventCallBaseList>();
    for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
    {
        EventCallBase* call = m_RuntimeCalls->get_Item(i);
        if (ro2ded::NullCheck(call)->Find(target, method))
            matches->Add(call);
    }
    // Walking backwards means that RemoveAt shifts only entries already visited, so no index is
    // skipped.
    for (int32_t i = m_RuntimeCalls->get_Count() - 1; i >= 0; --i)
    {
        EventCallBase* call = m_RuntimeCalls->get_Item(i);
        for (int32_t j = 0; j < matches->get_Count(); ++j)
        {
            if (matches->get_Item(j) == call)
            {
                m_RuntimeCalls->RemoveAt(i);
                // After the removal, index i no longer refers to this call. If the same call
                // object were listed twice, matches would hold it twice as well, and going on
                // would remove a second entry at the same index or run past the end.
                break;
            }
        }
    }
    // Set even when nothing matched; the cost is one extra rebuild at the next Invoke.
    m_NeedsUpdate = true;
}

void EventCallList::ClearPersistent()
{
    // Runtime calls are kept. This is what lets an event reload its stored listeners without
    // losing those that code has added.
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

void EventCallList::Invoke(ArgumentArray* args)
{
    // The merge fixes the running order: persistent calls first, then runtime calls, each in the
    // order they were added. Persistent P1, P2 and runtime R1 run as P1, P2, R1. The flag is
    // cleared before the walk starts, so a listener that adds or removes another one sets it again
    // and the change is picked up by the next Invoke.
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls->Clear();
        m_ExecutingCalls->AddRange(m_PersistentCalls);
        m_ExecutingCalls->AddRange(m_RuntimeCalls);
        m_NeedsUpdate = false;
    }
    // The count is read again on every step: a nested invoke may rebuild
    // the list this walk continues on.
    for (int32_t i = 0; i < m_ExecutingCalls->get_Count(); ++i)
        ro2ded::NullCheck(m_ExecutingCalls->get_Item(i))->Invoke(args);
}

void EventCallList::DefineClass(ro2ded::ClassBuilder<EventCallList>& c)
{
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "InvokableCallList")
        .Field("m_PersistentCalls", &EventCallList::m_PersistentCalls, ro2ded::kFieldPrivate)
        .Field("m_RuntimeCalls", &EventCallList::m_RuntimeCalls, ro2ded::kFieldPrivate)
        .Field("m_ExecutingCalls", &EventCallList::m_ExecutingCalls, ro2ded::kFieldPrivate)
        .Field("m_NeedsUpdate", &EventCallList::m_NeedsUpdate, ro2ded::kFieldPrivate);
}

// ---------------------------------------------------------------- persistent listeners

void ListenerArguments::TidyAssemblyTypeName()
{
    // Shortens the stored type name to type and assembly by cutting at whichever marker comes
    // first. "Door, Game, Version=1.0" has its first marker at offset 10 and becomes "Door, Game".
    // The markers are plain ASCII, so the cut cannot split a multi-byte UTF-8 character. A name
    // without a marker keeps its existing string object.
    if (System::String::IsNullOrEmpty(m_ObjectArgumentAssemblyTypeName))
        return;
    const std::string text = m_ObjectArgumentAssemblyTypeName->ToUtf8();
    size_t cut = std::string::npos;
    for (const char* marker : {", Version=", ", Culture=", ", PublicKeyToken="})
    {
        const size_t at = text.find(marker);
        if (at != std::string::npos && (cut == std::string::npos || at < cut))
            cut = at;
    }
    if (cut != std::string::npos)
        m_ObjectArgumentAssemblyTypeName = System::String::New(std::string_view(text.data(), cut));
}

void ListenerArguments::DefineClass(ro2ded::ClassBuilder<ListenerArguments>& c)
{
    // Each former name applies to the field declared just before it in the chain and lets data
    // saved under that name still load. A new field must not be put between a field and its
    // attribute.
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "ArgumentCache")
        .Serializable()
        .Field("m_ObjectArgument", &ListenerArguments::m_ObjectArgument, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"objectArgument">)
        .Field("m_ObjectArgumentAssemblyTypeName", &ListenerArguments::m_ObjectArgumentAssemblyTypeName,
               ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(
            &Serialization::FormerName<"objectArgumentAssemblyTypeName">)
        .Field("m_IntArgument", &ListenerArguments::m_IntArgument, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"intArgument">)
        .Field("m_FloatArgument", &ListenerArguments::m_FloatArgument, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"floatArgument">)
        .Field("m_StringArgument", &ListenerArguments::m_StringArgument, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"stringArgument">)
        .Field("m_BoolArgument", &ListenerArguments::m_BoolArgument, ro2ded::kFieldPrivate)
        .Method("OnBeforeSerialize", &ListenerArguments::OnBeforeSerialize)
        .Method("OnAfterDeserialize", &ListenerArguments::OnAfterDeserialize);
}

bool PersistentListener::IsValid()
{
    // Checks only that there is a live target and a method name. Whether the method exists is
    // found out later, in GetRuntimeCall.
    return DazazEngine::Object::ObjectNotEqual(m_Target, nullptr) && !System::String::IsNullOrEmpty(m_MethodName);
}

// Turns a stored listener into a call object. Null means that there is nothing to call: the
// listener is off, there is no event, the method was not found or the mode is unknown.
// PersistentListenerGroup::Initialize leaves such listeners out.
EventCallBase* PersistentListener::GetRuntimeCall(DazazEventBase* event)
{
    if (m_CallState == kListenerOff || event == nullptr)
        return nullptr;
    const ro2ded::MethodInfo* method = MethodOf(event->FindMethod(this));
    if (method == nullptr)
        return nullptr;
    const System::IntPtr handle = MethodHandle(method);
    System::Object* target = m_Target;
    ListenerArguments* arguments = ro2ded::NullCheck(m_Arguments);
    switch (m_Mode)
    {
    // Here the event builds the call, since only the event knows which arguments its own Invoke
    // passes. The cases below bind a constant from m_Arguments instead, or pass nothing.
    case kListenerEventDefined:
        return event->GetDelegate(target, handle);
    case kListenerVoid:
        return ro2ded::New<EventCall0>(target, handle);
    case kListenerObject:
    {
        // An argument of the wrong class is passed as null.
        RuntimeClass* argumentType = DazazEventBase::ArgumentTypeOf(arguments);
        // The class test applies only to an argument that does not compare equal to null. The
        // method was chosen for argumentType, so an object of another class must not reach it.
        System::Object* argument = arguments->m_ObjectArgument;
        if (DazazEngine::Object::ObjectNotEqual(arguments->m_ObjectArgument, nullptr) &&
            !ro2ded::IsInstance(reinterpret_cast<Ro2DedObject*>(argument), argumentType))
            argument = nullptr;
        return ro2ded::New<CachedArgumentCall<System::Object*>>(target, handle, argument);
    }
    case kListenerInt:
        return ro2ded::New<CachedArgumentCall<int32_t>>(target, handle, arguments->m_IntArgument);
    case kListenerFloat:
        return ro2ded::New<CachedArgumentCall<float>>(target, handle, arguments->m_FloatArgument);
    // A string travels as a plain object reference and shares the object instance of
    // CachedArgumentCall. Its type was already settled when FindMethod looked for a method that
    // accepts a String.
    case kListenerString:
        return ro2ded::New<CachedArgumentCall<System::Object*>>(
            target, handle, static_cast<System::Object*>(arguments->m_StringArgument));
    case kListenerBool:
        return ro2ded::New<CachedArgumentCall<bool>>(target, handle, arguments->m_BoolArgument);
    default:
        return nullptr;
    }
}

void PersistentListener::DefineClass(ro2ded::ClassBuilder<PersistentListener>& c)
{
    // Two former names are attached to m_CallState, so a value saved under either one is read into
    // it.
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "PersistentCall")
        .Serializable()
        .Field("m_Target", &PersistentListener::m_Target, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"instance">)
        .Field("m_MethodName", &PersistentListener::m_MethodName, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"methodName">)
        .Field("m_Mode", &PersistentListener::m_Mode, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"mode">)
        .Field("m_Arguments", &PersistentListener::m_Arguments, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"arguments">)
        .Field("m_CallState", &PersistentListener::m_CallState, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"enabled">)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Enabled">);
}

// Appends calls in the stored order and does not empty the list first. The persistent part of the
// list must therefore be clear beforehand, or each listener would run twice; OnAfterDeserialize
// takes care of that before it sets the dirty flag. Incomplete listeners are skipped, but a null
// entry raises.
void PersistentListenerGroup::Initialize(EventCallList* calls, DazazEventBase* event)
{
    for (int32_t i = 0; i < m_Calls->get_Count(); ++i)
    {
        PersistentListener* listener = m_Calls->get_Item(i);
        if (!ro2ded::NullCheck(listener)->IsValid())
            continue;
        if (EventCallBase* call = listener->GetRuntimeCall(event))
            calls->AddPersistentInvokableCall(call);
    }
}

void PersistentListenerGroup::DefineClass(ro2ded::ClassBuilder<PersistentListenerGroup>& c)
{
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "PersistentCallGroup")
        .Serializable()
        .Field("m_Calls", &PersistentListenerGroup::m_Calls, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Listeners">);
}

// ---------------------------------------------------------------- events

void DazazEventBase::StoreTypeName()
{
    // Takes the class from the object itself, so a derived event stores its own name and not that
    // of the base class.
    m_TypeName = System::String::New(reinterpret_cast<Ro2DedObject*>(this)->klass->fullName);
}

void DazazEventBase::AddCall(EventCallBase* call)
{
    // Listeners added through here go to the runtime list, so they survive ClearPersistent and run
    // after the persistent ones.
    m_Calls->AddListener(call);
}

void DazazEventBase::RemoveListener(System::Object* target, System::IntPtr method)
{
    m_Calls->RemoveListener(target, method);
}

// Resolving methods by name is put off until the first Invoke and then done once. A listener whose
// method could not be found stays out until m_CallsDirty is set again, as OnAfterDeserialize does.
void DazazEventBase::Invoke(ArgumentArray* args)
{
    if (m_CallsDirty)
    {
        m_PersistentCalls->Initialize(m_Calls, this);
        m_CallsDirty = false;
    }
    m_Calls->Invoke(args);
}

// Finds the class a stored object argument must have, and falls back to the engine's Object class
// when the name is empty or unknown. The arguments object itself must not be null.
RuntimeClass* DazazEventBase::ArgumentTypeOf(ListenerArguments* arguments)
{
    RuntimeClass* type = DazazEventDetail::EngineObjectClass();
    System::String* name = ro2ded::NullCheck(arguments)->m_ObjectArgumentAssemblyTypeName;
    if (System::String::IsNullOrEmpty(name))
        return type;
    const std::string text = name->ToUtf8();
    RuntimeClass* found = nullptr;
    // A comma means that the name already carries its assembly. "Door, Game" is looked up as it
    // stands, while a bare "Door" is first tried with the engine's assembly appended and only then
    // alone.
    if (text.find(',') == std::string::npos)
        found = ro2ded::GetClassByTypeName((text + DazazEventDetail::kEngineAssemblyQualifier).c_str());
    if (found == nullptr)
        found = ro2ded::GetClassByTypeName(text.c_str());
    return found != nullptr ? found : type;
}

System::IntPtr DazazEventBase::FindMethod(PersistentListener* listener)
{
    // The argument type is worked out for every mode, so a listener needs an arguments object even
    // when its method takes none.
    return FindMethod(listener->m_MethodName, listener->m_Target, listener->m_Mode,
                      ArgumentTypeOf(listener->m_Arguments));
}

// Translates the listener mode into the parameter list the method must accept. An event-defined
// listener is left to the concrete event through FindMethod_Impl, and an unknown mode gives the
// handle of a null method.
System::IntPtr DazazEventBase::FindMethod(System::String* name, System::Object* target, int32_t mode,
                                          RuntimeClass* argumentType)
{
    RuntimeClass* parameter = nullptr;
    switch (mode)
    {
    case kListenerEventDefined:
        return FindMethod_Impl(name, target);
    case kListenerVoid:
        return MethodHandle(GetValidMethodInfo(target, name, nullptr, 0));
    case kListenerObject:
        // Without a given class, the method has to accept any engine object.
        parameter = argumentType != nullptr ? argumentType : DazazEventDetail::EngineObjectClass();
        break;
    case kListenerInt:
        parameter = ro2ded::ClassOf<int32_t>();
        break;
    case kListenerFloat:
        parameter = ro2ded::ClassOf<float>();
        break;
    case kListenerString:
        parameter = ro2ded::ClassOf<System::String>();
        break;
    case kListenerBool:
        parameter = ro2ded::ClassOf<bool>();
        break;
    default:
        return MethodHandle(nullptr);
    }
    return MethodHandle(GetValidMethodInfo(target, name, &parameter, 1));
}

// Searches from the target's own class up through its parents, so a derived method is found before
// one it hides. The walk stops short of System.Object, which means that methods declared only
// there are not found. A null target or name gives null.
const ro2ded::MethodInfo* DazazEventBase::GetValidMethodInfo(System::Object* target, System::String* name,
                                                             RuntimeClass* const* parameterTypes, int count)
{
    if (target == nullptr || name == nullptr)
        return nullptr;
    const std::string methodName = name->ToUtf8();
    RuntimeClass* root = ro2ded::ClassOf<System::Object>();
    for (RuntimeClass* klass = reinterpret_cast<Ro2DedObject*>(target)->klass; klass != nullptr && klass != root;
         klass = klass->parent)
    {
        const ro2ded::MethodInfo* found = nullptr;
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            // Names are compared exactly, including case, and the parameter count must be equal
            // before any types are looked at.
            if (method->IsStatic() || method->parameterCount != count || methodName != method->name)
                continue;
            bool assignable = true;
            for (int i = 0; i < count && assignable; ++i)
            {
                RuntimeClass* declared = method->parameters[i].type();
                // The declared parameter may be the requested type or a base class of it. A String
                // argument thus fits a method taking String as well as one taking System.Object.
                // The first fitting method of a class is taken; there is no ranking by closeness.
                assignable = declared == parameterTypes[i] || ro2ded::IsSubclassOf(parameterTypes[i], declared);
            }
            if (assignable)
            {
                found = method;
                break;
            }
        }
        if (found == nullptr)
            continue;
        // A method taking an object where a primitive was asked for (or the
        // reverse) does not count; the base classes may still have one.
        bool agree = true;
        // An int32_t constant, for instance, also fits a parameter of type Object in the test
        // above, but the primitive flags differ and the method is dropped. Only the one method
        // found in this class is tested; after a mismatch the search moves on to the parent class.
        // With no parameters the loop does nothing and the method is accepted.
        for (int i = 0; i < count; ++i)
        {
            if (DazazEventDetail::IsPrimitive(found->parameters[i].type()) !=
                DazazEventDetail::IsPrimitive(parameterTypes[i]))
                agree = false;
        }
        if (agree)
            return found;
    }
    return nullptr;
}

System::String* DazazEventBase::ToStringImpl()
{
    // Gives the full class name, a space and the stored type name. When m_TypeName is null, the
    // space is still there.
    const std::string text = std::string(reinterpret_cast<Ro2DedObject*>(this)->klass->fullName) + " " +
                             (m_TypeName != nullptr ? m_TypeName->ToUtf8() : std::string());
    return System::String::New(std::string_view(text));
}

void DazazEventBase::OnAfterDeserialize()
{
    // The old persistent calls were built from the data before loading, so they are dropped before
    // the flag asks for new ones. Without this step, two stored listeners would become four calls
    // after the next Invoke.
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
    // Replaces whatever type name was loaded with the one of the actual class.
    StoreTypeName();
}

void DazazEventBase::DefineClass(ro2ded::ClassBuilder<DazazEventBase>& c)
{
    // The two abstract slots are what a concrete event supplies: FindMethod_Impl picks a method
    // that fits the event's own parameters, and GetDelegate wraps it in a call of the same shape.
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "DazazEventBase")
        .Abstract()
        .Serializable()
        .Field("m_Calls", &DazazEventBase::m_Calls, ro2ded::kFieldPrivate)
        .Field("m_PersistentCalls", &DazazEventBase::m_PersistentCalls, ro2ded::kFieldPrivate)
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(
            &Serialization::FormerName<"m_PersistentListeners">)
        .Field("m_TypeName", &DazazEventBase::m_TypeName, ro2ded::kFieldPrivate)
        .Field("m_CallsDirty", &DazazEventBase::m_CallsDirty, ro2ded::kFieldPrivate)
        .AbstractMethod("FindMethod_Impl", FindMethod_ImplSlot)
        .AbstractMethod("GetDelegate", GetDelegateSlot)
        .Method("AddCall", &DazazEventBase::AddCall)
        .Method("RemoveListener", &DazazEventBase::RemoveListener)
        .Method("OnBeforeSerialize", &DazazEventBase::OnBeforeSerialize)
        .Method("OnAfterDeserialize", &DazazEventBase::OnAfterDeserialize)
        .Override(System::Object::ToStringSlot, &DazazEventBase::ToStringImpl);
}

void DazazEvent0::AddListener(EventAction* action)
{
    AddCall(ro2ded::New<EventCall0>(action));
}

// Removal goes by the action's target and method and not by the delegate object, so an equal
// action created anew works too. A null action raises, since both parts are read from it. The C++
// name differs from the managed "RemoveListener" registered below, which keeps it apart from the
// base method taking a target and a method.
void DazazEvent0::RemoveListenerAction(EventAction* action)
{
    ro2ded::NullCheck(action);
    DazazEventBase::RemoveListener(action->get_Target(), MethodHandle(action->GetMethodInfo()));
}

System::IntPtr DazazEvent0::FindMethodImpl(System::String* name, System::Object* target)
{
    // This event passes no arguments, so only a method without parameters qualifies, just as in
    // the void mode.
    return MethodHandle(GetValidMethodInfo(target, name, nullptr, 0));
}

EventCallBase* DazazEvent0::GetDelegateImpl(System::Object* target, System::IntPtr method)
{
    return ro2ded::New<EventCall0>(target, method);
}

void DazazEvent0::DefineClass(ro2ded::ClassBuilder<DazazEvent0>& c)
{
    // The cast names the Invoke without parameters, the one managed code calls on this class; the
    // base class has its own Invoke that takes an argument array.
    c.Name(kEngineAssembly, DazazEventDetail::kEventsNamespace, "DazazEvent")
        .Parent<DazazEventBase>()
        .Field("m_InvokeArray", &DazazEvent0::m_InvokeArray, ro2ded::kFieldPrivate)
        .Method("AddListener", &DazazEvent0::AddListener)
        .Method("RemoveListener", &DazazEvent0::RemoveListenerAction)
        .Method("Invoke", static_cast<void (DazazEvent0::*)()>(&DazazEvent0::Invoke))
        .Override(FindMethod_ImplSlot, &DazazEvent0::FindMethodImpl)
        .Override(GetDelegateSlot, &DazazEvent0::GetDelegateImpl);
}

// The primitive, Vector2, Color and reference instances cover the arguments the
// engine's and the UI library's events raise.
void DefineGenericEventClasses()
{
    ro2ded::DefineClasses<EventAction, EventCallBase, EventCall0, EventCallList, ListenerArguments, PersistentListener,
                          PersistentListenerGroup, DazazEventBase, DazazEvent0>();
    // These are the four instances that GetRuntimeCall creates. Strings use the object one, so a
    // new listener mode with another value type would need its own entry here.
    ro2ded::DefineClasses<CachedArgumentCall<bool>, CachedArgumentCall<int32_t>, CachedArgumentCall<System::Object*>,
                          CachedArgumentCall<float>>();
    ro2ded::DefineClasses<EventCall1<bool>, EventCall1<int32_t>, EventCall1<System::Object*>, EventCall1<float>,
                          EventCall1<Vector2>, EventCall1<Color>, EventCall2<System::Object*, System::Object*>,
                          EventCall3<System::Object*, System::Object*, System::Object*>,
                          EventCall4<System::Object*, System::Object*, System::Object*, System::Object*>>();
    // The argument lists are the same as those of the EventCall classes above. Keep the two in
    // step when adding an argument type.
    ro2ded::DefineClasses<DazazEvent1<bool>, DazazEvent1<int32_t>, DazazEvent1<System::Object*>, DazazEvent1<float>,
                          DazazEvent1<Vector2>, DazazEvent1<Color>, DazazEvent2<System::Object*, System::Object*>,
                          DazazEvent3<System::Object*, System::Object*, System::Object*>,
                          DazazEvent4<System::Object*, System::Object*, System::Object*, System::Object*>>();
}
} // namespace DazazEngine::Events
