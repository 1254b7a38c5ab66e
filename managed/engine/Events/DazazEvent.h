/*
 * Declares the base types for events and their calls, together with the argument-free pair
 * DazazEvent0 and EventCall0. Each event object holds its stored listeners in a
 * PersistentListenerGroup and its callable objects in an EventCallList. Behaviour that depends on
 * the argument types goes through virtual slots: the base calls the slot, and a concrete type
 * supplies the matching Impl method. Arguments cross this untyped layer as one array of objects.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// Engine events: persistent listeners stored with the event as data, made
// into calls lazily by looking their methods up by name, and runtime calls
// added by code. Invoking runs the persistent calls, then the runtime calls,
// each only while its target engine object lives. Method records travel as
// IntPtr values (const ro2ded::MethodInfo*).
namespace DazazEngine::Events
{
typedef System::ArrayOf<System::Object*> ArgumentArray;

// The const is cast away only because an IntPtr holds a plain pointer; MethodOf puts it back.
// Treat the record as read-only, and expect no ownership to travel with the handle.
inline System::IntPtr MethodHandle(const ro2ded::MethodInfo* method)
{
    return System::IntPtr{const_cast<ro2ded::MethodInfo*>(method)};
}
inline const ro2ded::MethodInfo* MethodOf(System::IntPtr handle)
{
    return static_cast<const ro2ded::MethodInfo*>(handle.m_value);
}

struct EventAction : ro2ded::DelegateType<EventAction, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<EventAction>& c);
};

struct EventCallBase : System::Object
{
    // One slot serves the whole class family. The instance goes in as the first argument, and a
    // derived type binds its own body to the slot with Override in its DefineClass.
    static inline ro2ded::VirtualSlot<void(ArgumentArray*)> InvokeSlot;
    static inline ro2ded::VirtualSlot<bool(System::Object*, System::IntPtr)> FindSlot;
    void Invoke(ArgumentArray* args) { InvokeSlot(this, args); }
    bool Find(System::Object* target, System::IntPtr method) { return FindSlot(this, target, method); }

    // The target checked first, then the method.
    static void CheckTargetAndMethod(System::Object* target, System::IntPtr method);
    // False for a delegate whose target is a destroyed engine object.
    static bool AllowInvoke(System::Delegate* delegate);
    // The delegate's target and method are the given ones.
    static bool DelegateMatches(System::Delegate* delegate, System::Object* target, System::IntPtr method);

    static void DefineClass(ro2ded::ClassBuilder<EventCallBase>& c);
};

struct EventCall0 : EventCallBase
{
    // Null in a default-constructed call, since only the other two constructors are given
    // something to bind.
    EventAction* m_Delegate = nullptr;

    EventCall0() = default;
    EventCall0(System::Object* target, System::IntPtr method);
    explicit EventCall0(EventAction* action);
    void AddDelegate(EventAction* action);
    void RemoveDelegate(EventAction* action);
    void InvokeImpl(ArgumentArray* args);
    bool FindImpl(System::Object* target, System::IntPtr method);
    static void DefineClass(ro2ded::ClassBuilder<EventCall0>& c);
};

typedef System::Collections::Generic::List<EventCallBase*> EventCallBaseList;

struct EventCallList : System::Object
{
    // Each EventCallList allocates its own three lists when it is constructed, so all three exist
    // before a first call is added and none is shared between events.
    EventCallBaseList* m_PersistentCalls = ro2ded::New<EventCallBaseList>();
    EventCallBaseList* m_RuntimeCalls = ro2ded::New<EventCallBaseList>();
    EventCallBaseList* m_ExecutingCalls = ro2ded::New<EventCallBaseList>();
    bool m_NeedsUpdate = true;

    void AddPersistentInvokableCall(EventCallBase* call);
    void AddListener(EventCallBase* call);
    void RemoveListener(System::Object* target, System::IntPtr method);
    void ClearPersistent();
    void Invoke(ArgumentArray* args);
    static void DefineClass(ro2ded::ClassBuilder<EventCallList>& c);
};

// The numbers are explicit because a mode is kept in a listener's data as a plain int32_t.
// Renumbering an entry would change the meaning of listeners already stored, so give a new mode an
// unused number.
enum ListenerMode : int32_t
{
    kListenerEventDefined = 0,
    kListenerVoid = 1,
    kListenerObject = 2,
    kListenerInt = 3,
    kListenerFloat = 4,
    kListenerString = 5,
    kListenerBool = 6,
};

enum ListenerCallState : int32_t
{
    kListenerOff = 0,
    kListenerEditorAndRuntime = 1,
    kListenerRuntimeOnly = 2,
};

struct ListenerArguments : System::Object
{
    DazazEngine::Object* m_ObjectArgument = nullptr;
    System::String* m_ObjectArgumentAssemblyTypeName = nullptr;
    int32_t m_IntArgument = 0;
    float m_FloatArgument = 0.0f;
    System::String* m_StringArgument = nullptr;
    bool m_BoolArgument = false;

    // Stored type names keep only the class part.
    void OnBeforeSerialize() { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() { TidyAssemblyTypeName(); }
    // Both serialization hooks call this, so one name can pass through several times; shortening
    // an already shortened name must leave it unchanged.
    void TidyAssemblyTypeName();
    static void DefineClass(ro2ded::ClassBuilder<ListenerArguments>& c);
};

struct DazazEventBase;

struct PersistentListener : System::Object
{
    DazazEngine::Object* m_Target = nullptr;
    System::String* m_MethodName = nullptr;
    // Holds a ListenerMode value but is typed int32_t, so the compiler does not stop a number
    // outside the enum from being stored here.
    int32_t m_Mode = kListenerEventDefined;
    ListenerArguments* m_Arguments = ro2ded::New<ListenerArguments>();
    // A new listener starts as kListenerRuntimeOnly (2), not as the zero value, which would be
    // kListenerOff.
    int32_t m_CallState = kListenerRuntimeOnly;

    bool IsValid();
    EventCallBase* GetRuntimeCall(DazazEventBase* event);
    static void DefineClass(ro2ded::ClassBuilder<PersistentListener>& c);
};

typedef System::Collections::Generic::List<PersistentListener*> PersistentListenerList;

struct PersistentListenerGroup : System::Object
{
    PersistentListenerList* m_Calls = ro2ded::New<PersistentListenerList>();
    void Initialize(EventCallList* calls, DazazEventBase* event);
    static void DefineClass(ro2ded::ClassBuilder<PersistentListenerGroup>& c);
};

struct DazazEventBase : System::Object
{
    EventCallList* m_Calls = ro2ded::New<EventCallList>();
    PersistentListenerGroup* m_PersistentCalls = ro2ded::New<PersistentListenerGroup>();
    System::String* m_TypeName = nullptr;
    // Starts true because a new event has not yet made calls from its stored listeners.
    bool m_CallsDirty = true;

    // Each concrete event sets its type name when it is made.
    void StoreTypeName();

    // The two slots are the halves of one lookup: the first turns a method name into a handle, the
    // second wraps such a handle in a call. Mind the parameter order, since the target comes
    // second in the first slot and first in the second.
    static inline ro2ded::VirtualSlot<System::IntPtr(System::String*, System::Object*)> FindMethod_ImplSlot;
    static inline ro2ded::VirtualSlot<EventCallBase*(System::Object*, System::IntPtr)> GetDelegateSlot;
    System::IntPtr FindMethod_Impl(System::String* name, System::Object* target)
    {
        return FindMethod_ImplSlot(this, name, target);
    }
    EventCallBase* GetDelegate(System::Object* target, System::IntPtr method)
    {
        return GetDelegateSlot(this, target, method);
    }

    void AddCall(EventCallBase* call);
    void RemoveListener(System::Object* target, System::IntPtr method);
    void Invoke(ArgumentArray* args);
    System::IntPtr FindMethod(PersistentListener* listener);
    System::IntPtr FindMethod(System::String* name, System::Object* target, int32_t mode, RuntimeClass* argumentType);
    System::String* ToStringImpl();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    // The named instance method of the target's class (or a base class
    // below System.Object) taking exactly these parameter types.
    static const ro2ded::MethodInfo* GetValidMethodInfo(System::Object* target, System::String* name,
                                                        RuntimeClass* const* parameterTypes, int count);
    // The listener's argument class: DazazEngine.Object unless it names one.
    static RuntimeClass* ArgumentTypeOf(ListenerArguments* arguments);

    static void DefineClass(ro2ded::ClassBuilder<DazazEventBase>& c);
};

struct DazazEvent0 : DazazEventBase
{
    // Has no elements, so no invocation can write into it, and one array can serve repeated and
    // nested Invoke calls without a new allocation.
    ArgumentArray* m_InvokeArray = ArgumentArray::New(0);

    DazazEvent0() { StoreTypeName(); }
    void AddListener(EventAction* action);
    void RemoveListenerAction(EventAction* action);
    // The base must be named here: this Invoke hides the base overload that takes an array, so an
    // unqualified call with m_InvokeArray would not compile.
    void Invoke() { DazazEventBase::Invoke(m_InvokeArray); }
    System::IntPtr FindMethodImpl(System::String* name, System::Object* target);
    EventCallBase* GetDelegateImpl(System::Object* target, System::IntPtr method);
    static void DefineClass(ro2ded::ClassBuilder<DazazEvent0>& c);
};
} // namespace DazazEngine::Events
