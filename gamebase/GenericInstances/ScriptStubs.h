#pragma once

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// Placeholder classes of the script binding: types that exist so that code
// written against the script-export surface compiles and links, with members
// that do no work. Constructors only run their base; members without a
// result do nothing; members with one answer null or the default of the type
// parameter. The one stored property keeps what it is given. Nothing here may
// gain behaviour: callers rely on the shapes only.

// Base of the non-generic and the two-kind export placeholders.
struct ScriptPlaceholderBase : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<ScriptPlaceholderBase>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ScriptPlaceholderBase").Constructor<>();
    }
};

// The stub with a stored value. Arguments are references throughout (every
// instance the game makes closes it over a reference type).
template <typename T> struct ScriptStub : System::Object
{
    typedef System::Object* Ref;

    T _value = nullptr;

    ScriptStub() = default;
    explicit ScriptStub(Ref) {}
    explicit ScriptStub(System::String*) {}

    Ref Get(Ref) { return nullptr; }
    Ref Find(Ref) { return nullptr; }
    Ref Wrap(Ref) { return nullptr; }
    T Convert(Ref) { return T{}; }
    void Set(Ref, Ref) {}
    void Add(Ref) {}
    void Remove(Ref) {}
    T Current() { return T{}; }
    Ref Select(Ref) { return nullptr; }
    Ref Where(Ref) { return nullptr; }
    Ref Invoke(Ref, Ref, Ref) { return nullptr; }
    Ref Call(Ref, Ref) { return nullptr; }
    Ref Apply(Ref) { return nullptr; }
    Ref Bind(Ref) { return nullptr; }
    void Push(Ref) {}
    void Unshift(Ref) {}
    void Attach(Ref) {}
    Ref Keys() { return nullptr; }
    T First() { return T{}; }
    T Last() { return T{}; }
    Ref Map(Ref) { return nullptr; }
    Ref Filter(Ref) { return nullptr; }
    Ref Values() { return nullptr; }
    Ref Entries() { return nullptr; }
    Ref Clone() { return nullptr; }
    Ref Concat(Ref) { return nullptr; }
    T get_Value() { return _value; }
    void set_Value(T value) { _value = value; }
    void Detach(Ref) {}
    Ref Pop() { return nullptr; }
    Ref Slice(Ref, Ref) { return nullptr; }
    Ref IndexOf(Ref) { return nullptr; }
    Ref Splice(Ref, Ref) { return nullptr; }
    Ref Join(Ref) { return nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<ScriptStub>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ScriptStub`1")
            .template GenericArguments<T>()
            .Field("_value", &ScriptStub::_value, ro2ded::kFieldPrivate)
            .template Constructor<>()
            .template Constructor<Ref>()
            .template Constructor<System::String*>()
            .Method("Get", &ScriptStub::Get)
            .Method("Find", &ScriptStub::Find)
            .Method("Wrap", &ScriptStub::Wrap)
            .Method("Convert", &ScriptStub::Convert)
            .Method("Set", &ScriptStub::Set)
            .Method("Add", &ScriptStub::Add)
            .Method("Remove", &ScriptStub::Remove)
            .Method("Current", &ScriptStub::Current)
            .Method("Select", &ScriptStub::Select)
            .Method("Where", &ScriptStub::Where)
            .Method("Invoke", &ScriptStub::Invoke)
            .Method("Call", &ScriptStub::Call)
            .Method("Apply", &ScriptStub::Apply)
            .Method("Bind", &ScriptStub::Bind)
            .Method("Push", &ScriptStub::Push)
            .Method("Unshift", &ScriptStub::Unshift)
            .Method("Attach", &ScriptStub::Attach)
            .Method("Keys", &ScriptStub::Keys)
            .Method("First", &ScriptStub::First)
            .Method("Last", &ScriptStub::Last)
            .Method("Map", &ScriptStub::Map)
            .Method("Filter", &ScriptStub::Filter)
            .Method("Values", &ScriptStub::Values)
            .Method("Entries", &ScriptStub::Entries)
            .Method("Clone", &ScriptStub::Clone)
            .Method("Concat", &ScriptStub::Concat)
            .Method("get_Value", &ScriptStub::get_Value)
            .Method("set_Value", &ScriptStub::set_Value)
            .Method("Detach", &ScriptStub::Detach)
            .Method("Pop", &ScriptStub::Pop)
            .Method("Slice", &ScriptStub::Slice)
            .Method("IndexOf", &ScriptStub::IndexOf)
            .Method("Splice", &ScriptStub::Splice)
            .Method("Join", &ScriptStub::Join);
    }
};

// The export placeholders over one or two types: the same seven members.
template <typename T1, typename... Rest> struct ScriptObjectStub : ScriptPlaceholderBase
{
    typedef System::Object* Ref;

    Ref Get(Ref) { return nullptr; }
    T1 Convert(Ref) { return T1{}; }
    void Set(Ref, Ref) {}
    Ref Keys() { return nullptr; }
    Ref Values() { return nullptr; }
    void Define(Ref, Ref) {}

    static void DefineClass(ro2ded::ClassBuilder<ScriptObjectStub>& c)
    {
        c.Name("Assembly-CSharp.dll", "", sizeof...(Rest) == 0 ? "ScriptObjectStub`1" : "ScriptObjectStub`2")
            .template GenericArguments<T1, Rest...>()
            .template Parent<ScriptPlaceholderBase>()
            .template Constructor<>()
            .Method("Get", &ScriptObjectStub::Get)
            .Method("Convert", &ScriptObjectStub::Convert)
            .Method("Set", &ScriptObjectStub::Set)
            .Method("Keys", &ScriptObjectStub::Keys)
            .Method("Values", &ScriptObjectStub::Values)
            .Method("Define", &ScriptObjectStub::Define);
    }
};

// The binding's own placeholder over the stored-value stub.
struct ScriptExportStub : ScriptStub<System::Object*>
{
    static void DefineClass(ro2ded::ClassBuilder<ScriptExportStub>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ScriptExportStub")
            .template Parent<ScriptStub<System::Object*>>()
            .Constructor<>();
    }
};

// Holder of the generic test of the export surface, which is always false.
struct ScriptStubs : System::Object
{
    template <typename T> static bool ScriptStubTest(System::Object*) { return false; }

    static void DefineClass(ro2ded::ClassBuilder<ScriptStubs>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ScriptStubs")
            .GenericMethod<System::Object*>("ScriptStubTest", &ScriptStubs::ScriptStubTest<System::Object*>);
    }
};
