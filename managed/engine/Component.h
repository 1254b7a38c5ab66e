#pragma once

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Type.h"

namespace System
{
struct String;
struct Type;
namespace Collections
{
struct IEnumerator;
namespace Generic
{
template <typename T> struct List;
}
} // namespace Collections
} // namespace System

// The managed classes of engine components. Their wrappers are made by the
// engine; a constructor alone makes a wrapper without a native object (it
// compares equal to null).
namespace DazazEngine
{
struct GameObject;
struct Transform;
struct Coroutine;

// The one-reference record the typed get-component forms hand to the fast
// path: the native side writes the slot just before the address it is given.
struct FastPathResult
{
    Ro2DedObject* result = nullptr;
    System::IntPtr End()
    {
        System::IntPtr end;
        end.m_value = this + 1;
        return end;
    }
};

struct Component : Object
{
    // The members are in ComponentMembers.cpp; most forward to the game
    // object, fetched again on every call.
    GameObject* get_gameObject();
    Transform* get_transform();
    Component* ComponentGetComponent(System::Type* type);
    Component* GetComponentNamed(System::String* type);
    // Stores the found component (or null) in the pointer-sized slot that
    // ends at the given address.
    void GetComponentFastPath(System::Type* type, System::IntPtr oneFurtherThanResultValue);
    Component* ComponentGetComponentInChildren(System::Type* type, bool includeInactive);
    Component* ComponentGetComponentInChildrenDefault(System::Type* type);
    System::ArrayOf<Component*>* ComponentGetComponentsInChildren(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* ComponentGetComponentsInChildrenDefault(System::Type* type);
    Component* ComponentGetComponentInParent(System::Type* type);
    System::ArrayOf<Component*>* ComponentGetComponentsInParent(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* ComponentGetComponentsInParentDefault(System::Type* type);
    System::ArrayOf<Component*>* ComponentGetComponents(System::Type* type);
    void ComponentGetComponentsIntoList(System::Type* type, System::Object* results);
    System::String* ComponentGetTag();
    void ComponentSetTag(System::String* value);
    bool CompareTag(System::String* tag);
    void SendMessageUpwards(System::String* methodName, System::Object* value, int32_t options);
    void SendMessageUpwardsValue(System::String* methodName, System::Object* value);
    void SendMessageUpwardsName(System::String* methodName);
    void SendMessageUpwardsOptions(System::String* methodName, int32_t options);
    void SendMessage(System::String* methodName, System::Object* value, int32_t options);
    void SendMessageValue(System::String* methodName, System::Object* value);
    void SendMessageName(System::String* methodName);
    void SendMessageOptions(System::String* methodName, int32_t options);
    void BroadcastMessage(System::String* methodName, System::Object* value, int32_t options);
    void BroadcastMessageValue(System::String* methodName, System::Object* value);
    void BroadcastMessageName(System::String* methodName);
    void BroadcastMessageOptions(System::String* methodName, int32_t options);

    // Typed forms over the Type-taking queries: the answer as T (a single
    // answer of another class raises InvalidCastException), lists filled in
    // place. Defined after GameObject.
    template <typename T> T* GetComponent();
    template <typename T> T* GetComponentInChildren(bool includeInactive = false);
    template <typename T> T* GetComponentInParent();
    template <typename T> System::ArrayOf<T*>* GetComponents();
    template <typename T> void GetComponents(System::Collections::Generic::List<T*>* results);
    template <typename T> System::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive = false);
    template <typename T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results);
    template <typename T> System::ArrayOf<T*>* GetComponentsInParent(bool includeInactive = false);
    template <typename T>
    void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results);

    static void DefineClass(ro2ded::ClassBuilder<Component>& c);
};

struct Behaviour : Component
{
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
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
    template <typename T> static T* CreateInstance()
    {
        return ro2ded::Cast<T>(ScriptableObjectCreateInstance(System::Type::Of<T>()));
    }

    static void DefineClass(ro2ded::ClassBuilder<ScriptableObject>& c);
};

struct GameObject;

namespace SceneManagement
{
// A scene handle (0 for none). The members are in SceneManager.cpp.
struct Scene
{
    int32_t m_Handle = 0;

    int32_t get_handle() const { return m_Handle; }
    bool IsValid() const;
    System::String* get_path() const;
    System::String* get_name() const;
    bool get_isLoaded() const;
    bool get_isDirty() const;
    int32_t get_buildIndex() const;
    int32_t get_rootCount() const;
    // Fills the list (any earlier content is replaced) with the root game
    // objects; a null list raises ArgumentNullException.
    void GetRootGameObjects(System::Object* rootGameObjects) const;
    System::ArrayOf<GameObject*>* SceneGetRootGameObjectsArray() const;
    static bool SceneEqual(Scene a, Scene b) { return a.m_Handle == b.m_Handle; }
    static bool SceneNotEqual(Scene a, Scene b) { return a.m_Handle != b.m_Handle; }
    int32_t SceneGetHashCode() const { return m_Handle; }
    bool SceneEquals(System::Object* other) const;

    static void DefineClass(ro2ded::ClassBuilder<Scene>& c);
};
} // namespace SceneManagement

// The members are in GameObject.cpp.
struct GameObject : Object
{
    // The C++ default constructor only initialises (wrappers are made with
    // it); the managed parameterless constructor is GameObjectConstructDefault.
    GameObject() = default;
    explicit GameObject(System::String* name);
    GameObject(System::String* name, System::ArrayOf<System::Type*>* components);

    void GameObjectConstructDefault();
    static GameObject* CreatePrimitive(int32_t type);
    Component* GameObjectAddComponent(System::Type* type);
    Component* GetComponent(System::Type* type);
    Component* GameObjectGetComponentNamed(System::String* type);
    // Stores the found component (or null) in the pointer-sized slot that
    // ends at the given address.
    void GetComponentFastPath(System::Type* type, System::IntPtr oneFurtherThanResultValue);
    Component* GetComponentInChildren(System::Type* type, bool includeInactive);
    Component* GameObjectGetComponentInChildrenDefault(System::Type* type);
    Component* GetComponentInParent(System::Type* type);
    System::Object* GetComponentsInternal(System::Type* type, bool typedResult, bool recursive, bool includeInactive,
                                          bool reverse, System::Object* results);
    System::ArrayOf<Component*>* GameObjectGetComponents(System::Type* type);
    void GameObjectGetComponentsIntoList(System::Type* type, System::Object* results);
    System::ArrayOf<Component*>* GameObjectGetComponentsInChildren(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* GameObjectGetComponentsInChildrenDefault(System::Type* type);
    System::ArrayOf<Component*>* GameObjectGetComponentsInParent(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* GameObjectGetComponentsInParentDefault(System::Type* type);
    Transform* get_transform();
    int32_t get_layer();
    void set_layer(int32_t layer);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    bool get_isStatic();
    void set_isStatic(bool value);
    bool get_isStaticBatchable();
    System::String* get_tag();
    void set_tag(System::String* value);
    bool CompareTag(System::String* tag);
    static GameObject* FindGameObjectWithTag(System::String* tag);
    static GameObject* GameObjectFindWithTag(System::String* tag);
    static System::ArrayOf<GameObject*>* FindGameObjectsWithTag(System::String* tag);
    static GameObject* Find(System::String* name);
    GameObject* GameObjectGetGameObject() { return this; }
    SceneManagement::Scene GameObjectGetScene();
    void SendMessageUpwards(System::String* methodName, System::Object* value, int32_t options);
    void SendMessageUpwardsValue(System::String* methodName, System::Object* value);
    void SendMessageUpwardsName(System::String* methodName);
    void SendMessageUpwardsOptions(System::String* methodName, int32_t options);
    void SendMessage(System::String* methodName, System::Object* value, int32_t options);
    void SendMessageValue(System::String* methodName, System::Object* value);
    void SendMessageName(System::String* methodName);
    void SendMessageOptions(System::String* methodName, int32_t options);
    void BroadcastMessage(System::String* methodName, System::Object* value, int32_t options);
    void BroadcastMessageValue(System::String* methodName, System::Object* value);
    void BroadcastMessageName(System::String* methodName);
    void BroadcastMessageOptions(System::String* methodName, int32_t options);

    // The native query's array as Component[]: null stays null, another
    // array class raises InvalidCastException.
    static System::ArrayOf<Component*>* AsComponentArray(System::Object* result);

    // Typed forms: single answers and arrays cast to T (InvalidCastException
    // for another class), lists filled in place; AddComponent gives null for
    // a refused add or an answer that is not a T.
    template <typename T> T* AddComponent() { return ro2ded::As<T>(GameObjectAddComponent(System::Type::Of<T>())); }
    template <typename T> T* GetComponent()
    {
        FastPathResult record;
        GetComponentFastPath(System::Type::Of<T>(), record.End());
        return ro2ded::Cast<T>(record.result);
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false)
    {
        return ro2ded::Cast<T>(GetComponentInChildren(System::Type::Of<T>(), includeInactive));
    }
    template <typename T> T* GetComponentInParent()
    {
        return ro2ded::Cast<T>(GetComponentInParent(System::Type::Of<T>()));
    }
    template <typename T> System::ArrayOf<T*>* GetComponents()
    {
        return TypedArray<T>(GetComponentsInternal(System::Type::Of<T>(), true, false, true, false, nullptr));
    }
    template <typename T> void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(System::Type::Of<T>(), false, false, true, false, AsObject(results));
    }
    template <typename T> System::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive = false)
    {
        return TypedArray<T>(GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, false, nullptr));
    }
    template <typename T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, false, AsObject(results));
    }
    template <typename T> System::ArrayOf<T*>* GetComponentsInParent(bool includeInactive = false)
    {
        return TypedArray<T>(GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, true, nullptr));
    }
    template <typename T>
    void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(System::Type::Of<T>(), true, true, includeInactive, true, AsObject(results));
    }

    static void DefineClass(ro2ded::ClassBuilder<GameObject>& c);

private:
    template <typename T> static System::ArrayOf<T*>* TypedArray(System::Object* result)
    {
        return ro2ded::Cast<System::ArrayOf<T*>>(reinterpret_cast<Ro2DedObject*>(result));
    }
    template <typename L> static System::Object* AsObject(L* list) { return reinterpret_cast<System::Object*>(list); }
};

template <typename T> T* Component::GetComponent()
{
    FastPathResult record;
    GetComponentFastPath(System::Type::Of<T>(), record.End());
    return ro2ded::Cast<T>(record.result);
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive)
{
    return ro2ded::NullCheck(get_gameObject())->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent()
{
    return ro2ded::NullCheck(get_gameObject())->GetComponentInParent<T>();
}
template <typename T> System::ArrayOf<T*>* Component::GetComponents()
{
    return ro2ded::NullCheck(get_gameObject())->GetComponents<T>();
}
// Searches this component's game object only, into a list whose new backing
// array has Component as element class.
template <typename T> void Component::GetComponents(System::Collections::Generic::List<T*>* results)
{
    ComponentGetComponentsIntoList(System::Type::Of<T>(), reinterpret_cast<System::Object*>(results));
}
template <typename T> System::ArrayOf<T*>* Component::GetComponentsInChildren(bool includeInactive)
{
    return ro2ded::NullCheck(get_gameObject())->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
void Component::GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    ro2ded::NullCheck(get_gameObject())->GetComponentsInChildren<T>(includeInactive, results);
}
template <typename T> System::ArrayOf<T*>* Component::GetComponentsInParent(bool includeInactive)
{
    return ro2ded::NullCheck(get_gameObject())->GetComponentsInParent<T>(includeInactive);
}
template <typename T>
void Component::GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    ro2ded::NullCheck(get_gameObject())->GetComponentsInParent<T>(includeInactive, results);
}
} // namespace DazazEngine
