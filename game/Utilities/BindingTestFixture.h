/*
 * Declares a fixture object, the item it hands out and the two delegate types of its events.
 * Instance state is set up by the constructors, while static state waits for EnsureStatics, which
 * the static accessors call before touching a field. The delegate fields are null as long as
 * nobody has subscribed, and the raise methods test for that.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

struct BindingTestChanged : ro2ded::DelegateType<BindingTestChanged, void(System::Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<BindingTestChanged>& c);
};

struct BindingTestNotice : ro2ded::DelegateType<BindingTestNotice, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<BindingTestNotice>& c);
};

// A small record the fixture's factories hand out.
struct BindingTestItem : System::Object
{
    // Null for a moment during construction; the constructor then stores a default text.
    System::String* name = nullptr;
    // first and second start with different values, so reading one in place of the other shows up.
    // The factories overwrite both with the item's index.
    int32_t first = 1;
    int32_t second = 2;

    BindingTestItem();
    void Print();

    static void DefineClass(ro2ded::ClassBuilder<BindingTestItem>& c);
};

// Members of every shape the script binding carries (overloaded
// constructors, events of both kinds, properties, array and out parameters,
// collection factories); each reports itself with an error-level log line so
// that a test script sees which member it reached.
struct BindingTestFixture : System::Object
{
    // Each constructor creates its own empty list, so instances do not share one.
    System::Collections::Generic::List<int32_t>* items = nullptr;
    BindingTestChanged* changed = nullptr;
    BindingTestNotice* notified = nullptr;
    int32_t counter = 0;

    static inline BindingTestNotice* staticChanged = nullptr;
    static inline int32_t staticCounter = 0;
    // Filled by StaticConstruct; native code that reads it must call EnsureStatics beforehand or
    // may find null.
    static inline BindingTestItem* sharedItem = nullptr;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void StaticConstruct();
    // Cheap to repeat at the start of a member: the state object records whether StaticConstruct
    // has to run.
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &StaticConstruct); }

    BindingTestFixture();
    explicit BindingTestFixture(int32_t value);
    // An int32_t argument matches the overload above exactly, while a string or other object
    // pointer converts to this one.
    explicit BindingTestFixture(System::Object* value);

    void add_changed(BindingTestChanged* handler);
    void remove_changed(BindingTestChanged* handler);
    // Forwards to the event accessor, so a handler added here can be removed through
    // remove_changed and the reverse.
    void AddChangedListener(BindingTestChanged* handler) { add_changed(handler); }
    void RemoveChangedListener(BindingTestChanged* handler) { remove_changed(handler); }
    void RaiseChanged();
    static void add_staticChanged(BindingTestNotice* handler);
    static void remove_staticChanged(BindingTestNotice* handler);
    static void RaiseStaticChanged();
    void add_notified(BindingTestNotice* handler);
    void remove_notified(BindingTestNotice* handler);

    int32_t get_Counter() { return counter; }
    void set_Counter(int32_t value) { counter = value; }
    static int32_t get_StaticCounter()
    {
        EnsureStatics();
        return staticCounter;
    }
    static void set_StaticCounter(int32_t value)
    {
        EnsureStatics();
        staticCounter = value;
    }

    static void LogItems(System::ArrayOf<int32_t>* values);
    // Scripts see this under the name LogItems.
    static void LogTexts(System::ArrayOf<System::String*>* values);
    static void GetTexts(System::String*& a, System::String*& b);
    static System::ArrayOf<BindingTestItem*>* MakeItemArray();
    static System::Collections::Generic::List<BindingTestItem*>* MakeItemList();
    static System::Collections::Generic::HashSet<BindingTestItem*>* MakeItemSet();
    static System::Collections::Generic::Dictionary<int32_t, BindingTestItem*>* MakeItemMap();

    static void DefineClass(ro2ded::ClassBuilder<BindingTestFixture>& c);
};
