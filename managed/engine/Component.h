#pragma once

#include "managed/engine/Object.h"

namespace System
{
struct Type;
namespace Collections
{
struct IEnumerator;
}
} // namespace System

// The managed classes of engine components. Their wrappers are made by the
// engine; a constructor alone makes a wrapper without a native object (it
// compares equal to null).
namespace DazazEngine
{
struct GameObject;
struct Transform;
struct Coroutine;

struct Component : Object
{
    static void DefineClass(ro2ded::ClassBuilder<Component>& c);
};

struct Behaviour : Component
{
    static void DefineClass(ro2ded::ClassBuilder<Behaviour>& c);
};

// The base of every script component: invocation by name and coroutines,
// all carried out by the engine's script component.
struct MonoBehaviour : Behaviour
{
    void Invoke(System::String* methodName, float time);
    void InvokeRepeating(System::String* methodName, float time, float repeatRate);
    void CancelInvoke(System::String* methodName);
    void MonoBehaviourCancelInvokeAll();
    bool IsInvoking(System::String* methodName);
    bool MonoBehaviourIsInvokingAny();
    Coroutine* MonoBehaviourStartCoroutine(System::Collections::IEnumerator* routine);
    Coroutine* MonoBehaviourStartCoroutineAuto(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutine(System::String* methodName, System::Object* value);
    Coroutine* MonoBehaviourStartCoroutineByName(System::String* methodName)
    {
        return StartCoroutine(methodName, nullptr);
    }
    void StopCoroutine(System::String* methodName);
    void MonoBehaviourStopCoroutineEnumerator(System::Collections::IEnumerator* routine);
    void MonoBehaviourStopCoroutineHandle(Coroutine* routine);
    void StopAllCoroutines();
    static void MonoBehaviourLog(System::Object* message);
    bool get_useGUILayout();
    void set_useGUILayout(bool value);

    static void DefineClass(ro2ded::ClassBuilder<MonoBehaviour>& c);
};

// An engine object made by scripts; its constructor creates the native
// object (the engine warns that CreateInstance is the way to make one).
struct ScriptableObject : Object
{
    // A wrapper the engine constructs for its own native object keeps it.
    ScriptableObject()
    {
        if (m_CachedPtr.m_value == nullptr)
            ScriptableObjectConstruct();
    }
    void ScriptableObjectConstruct();
    static void Internal_CreateScriptableObject(ScriptableObject* self);
    // Null (after the engine logs why) when no such script class exists.
    static ScriptableObject* CreateInstance(System::String* className);
    static ScriptableObject* ScriptableObjectCreateInstance(System::Type* type);

    static void DefineClass(ro2ded::ClassBuilder<ScriptableObject>& c);
};

struct GameObject : Object
{
    static void DefineClass(ro2ded::ClassBuilder<GameObject>& c);
};
} // namespace DazazEngine
