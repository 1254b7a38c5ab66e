/*
 * Implements the script-facing GameObject class as a thin layer over native engine calls. A table
 * of call objects, each bound to a managed signature string, does the real work; the methods pass
 * this object and their arguments to the matching entry. Shorter overloads fill in default
 * arguments and go through the fuller form, and the component array queries all meet in
 * GetComponentsInternal. The methods keep no results of their own, so each query asks the engine
 * again. DefineClass finally publishes the methods under their managed names, where several C++
 * methods often share one name as overloads.
 */
#include "managed/engine/Component.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace GameObjectCalls
{
// Short name for the table below. The template argument is the C++ signature and the string is the
// managed one; the compiler does not compare them, so a change to either must be made in both.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;

// Joins adjacent string literals at compile time: GAME_OBJECT_CALL("get_layer()") becomes
// "DazazEngine.GameObject::get_layer()". The argument must therefore be a literal, not a variable.
#define GAME_OBJECT_CALL(name) "DazazEngine.GameObject::" name
// Parameter list shared by the three message calls. The options enum in it is passed as int32_t on
// the C++ side.
#define MESSAGE_PARAMETERS "(System.String,System.Object,DazazEngine.SendMessageOptions)"
// The managed signature names the game object as a parameter, since this is a static method that
// receives the wrapper to fill. Instance calls such as get_layer() leave the object out of the
// string although the C++ type still lists it first.
Call<void(GameObject*, System::String*)>
    createGameObject(GAME_OBJECT_CALL("Internal_CreateGameObject(DazazEngine.GameObject,System.String)"));
Call<Component*(GameObject*, System::Type*)>
    addComponentWithType(GAME_OBJECT_CALL("Internal_AddComponentWithType(System.Type)"));
Call<GameObject*(int32_t)> createPrimitive(GAME_OBJECT_CALL("CreatePrimitive(DazazEngine.PrimitiveType)"));
Call<Component*(GameObject*, System::Type*)> getComponent(GAME_OBJECT_CALL("GetComponent(System.Type)"));
ro2ded::CheckedInternalCall<Component*(GameObject*, System::String*)>
    getComponentByName(GAME_OBJECT_CALL("GetComponentByName(System.String)"), "GetComponent(type)[notnull]");
Call<Component*(GameObject*, System::Type*, bool)>
    getComponentInChildren(GAME_OBJECT_CALL("GetComponentInChildren(System.Type,System.Boolean)"));
Call<Component*(GameObject*, System::Type*)>
    getComponentInParent(GAME_OBJECT_CALL("GetComponentInParent(System.Type)"));
// The four flags are, in order, typedResult, recursive, includeInactive and reverse. As they all
// have the same type, the compiler will not notice two of them swapped.
Call<System::Object*(GameObject*, System::Type*, bool, bool, bool, bool, System::Object*)>
    getComponentsInternal(GAME_OBJECT_CALL("GetComponentsInternal(System.Type,System.Boolean,System.Boolean,"
                                           "System.Boolean,System.Boolean,System.Object)"));
Call<Transform*(GameObject*)> getTransform(GAME_OBJECT_CALL("get_transform()"));
Call<int32_t(GameObject*)> getLayer(GAME_OBJECT_CALL("get_layer()"));
Call<void(GameObject*, int32_t)> setLayer(GAME_OBJECT_CALL("set_layer(System.Int32)"));
Call<void(GameObject*, bool)> setActive(GAME_OBJECT_CALL("SetActive(System.Boolean)"));
Call<bool(GameObject*)> getActiveSelf(GAME_OBJECT_CALL("get_activeSelf()"));
Call<bool(GameObject*)> getActiveInHierarchy(GAME_OBJECT_CALL("get_activeInHierarchy()"));
Call<bool(GameObject*)> getIsStatic(GAME_OBJECT_CALL("get_isStatic()"));
Call<void(GameObject*, bool)> setIsStatic(GAME_OBJECT_CALL("set_isStatic(System.Boolean)"));
Call<bool(GameObject*)> getIsStaticBatchable(GAME_OBJECT_CALL("get_isStaticBatchable()"));
Call<System::String*(GameObject*)> getTag(GAME_OBJECT_CALL("get_tag()"));
Call<void(GameObject*, System::String*)> setTag(GAME_OBJECT_CALL("set_tag(System.String)"));
Call<bool(GameObject*, System::String*)> compareTag(GAME_OBJECT_CALL("CompareTag(System.String)"));
// A static call: it searches by tag and has no game object as first argument, like the other find
// calls.
Call<GameObject*(System::String*)> findGameObjectWithTag(GAME_OBJECT_CALL("FindGameObjectWithTag(System.String)"));
Call<System::ArrayOf<GameObject*>*(System::String*)>
    findGameObjectsWithTag(GAME_OBJECT_CALL("FindGameObjectsWithTag(System.String)"));
ro2ded::CheckedInternalCall<GameObject*(System::String*)> find(GAME_OBJECT_CALL("Find(System.String)"),
                                                               "Find(name)[notnull]");
// The scene comes back through a pointer, matching the by-reference parameter marked with & in the
// signature, and not as a return value.
Call<void(GameObject*, SceneManagement::Scene*)>
    getScene(GAME_OBJECT_CALL("INTERNAL_get_scene(DazazEngine.SceneManagement.Scene&)"));
Call<void(GameObject*, System::String*, System::Object*, int32_t)>
    sendMessageUpwards(GAME_OBJECT_CALL("SendMessageUpwards" MESSAGE_PARAMETERS));
Call<void(GameObject*, System::String*, System::Object*, int32_t)>
    sendMessage(GAME_OBJECT_CALL("SendMessage" MESSAGE_PARAMETERS));
Call<void(GameObject*, System::String*, System::Object*, int32_t)>
    broadcastMessage(GAME_OBJECT_CALL("BroadcastMessage" MESSAGE_PARAMETERS));
// The System.IntPtr of the signature is a bare pointer here, so callers unwrap it first.
Call<void(GameObject*, System::Type*, void*)>
    getComponentFastPath(GAME_OBJECT_CALL("GetComponentFastPath(System.Type,System.IntPtr)"));
#undef MESSAGE_PARAMETERS
#undef GAME_OBJECT_CALL
} // namespace GameObjectCalls

// Passes null as the name when it creates the native object. It is a separate method and not a C++
// constructor, so it can run on a wrapper whose m_CachedPtr is already set; without the test such
// a wrapper would be given a second native object.
void GameObject::GameObjectConstructDefault()
{
    // A wrapper the engine made for its own game object keeps it.
    if (m_CachedPtr.m_value == nullptr)
        GameObjectCalls::createGameObject(this, nullptr);
}

// Creates the native object without looking at m_CachedPtr, unlike the parameterless form.
GameObject::GameObject(System::String* name)
{
    GameObjectCalls::createGameObject(this, name);
}

// Creates the object before adding components, because addComponentWithType needs an existing
// native object to attach to.
GameObject::GameObject(System::String* name, System::ArrayOf<System::Type*>* components)
{
    GameObjectCalls::createGameObject(this, name);
    // Comes after creation, so a null array is reported when the native object already exists.
    ro2ded::NullCheck(components);
    // Adds components in array order, which matters when one type relies on another being there.
    // An empty array adds none, and a type listed twice is requested twice. The returned
    // components are not kept.
    for (int32_t i = 0; i < components->get_Length(); ++i)
        GameObjectCalls::addComponentWithType(this, components->Data()[i]);
}

GameObject* GameObject::CreatePrimitive(int32_t type)
{
    return GameObjectCalls::createPrimitive(type);
}

// Hands back the engine's result as it is, with no check of the type or the result here.
Component* GameObject::GameObjectAddComponent(System::Type* type)
{
    return GameObjectCalls::addComponentWithType(this, type);
}

Component* GameObject::GetComponent(System::Type* type)
{
    return GameObjectCalls::getComponent(this, type);
}

// Looks the component up by type name instead of by a System::Type. It has its own C++ name but is
// registered as another GetComponent overload.
Component* GameObject::GameObjectGetComponentNamed(System::String* type)
{
    return GameObjectCalls::getComponentByName(this, type);
}

Component* GameObject::GetComponentInChildren(System::Type* type, bool includeInactive)
{
    return GameObjectCalls::getComponentInChildren(this, type, includeInactive);
}

// Leaves out inactive objects; callers who want them must use the two-argument form with true.
Component* GameObject::GameObjectGetComponentInChildrenDefault(System::Type* type)
{
    return GetComponentInChildren(type, false);
}

Component* GameObject::GetComponentInParent(System::Type* type)
{
    return GameObjectCalls::getComponentInParent(this, type);
}

// Common path of the component array queries below. With null results the callers use the returned
// object as the array; with a results object they ignore the return value, and the components are
// delivered in that object.
System::Object* GameObject::GetComponentsInternal(System::Type* type, bool typedResult, bool recursive,
                                                  bool includeInactive, bool reverse, System::Object* results)
{
    return GameObjectCalls::getComponentsInternal(this, type, typedResult, recursive, includeInactive, reverse,
                                                  results);
}

// The internal call returns a plain object because its result type varies. The callers here pass
// typedResult as false, so what they get is treated as an array of Component, not of the requested
// type.
System::ArrayOf<Component*>* GameObject::AsComponentArray(System::Object* result)
{
    return ro2ded::Cast<System::ArrayOf<Component*>>(result);
}

System::ArrayOf<Component*>* GameObject::GameObjectGetComponents(System::Type* type)
{
    // Not recursive, so only this object is searched. includeInactive is true, so the object's own
    // active state does not hide its components.
    return AsComponentArray(GetComponentsInternal(type, false, false, true, false, nullptr));
}

// Same search as GameObjectGetComponents, but the caller supplies the list. The return value is
// dropped, so the list is the only place to read the result.
void GameObject::GameObjectGetComponentsIntoList(System::Type* type, System::Object* results)
{
    GetComponentsInternal(type, false, false, true, false, results);
}

System::ArrayOf<Component*>* GameObject::GameObjectGetComponentsInChildren(System::Type* type, bool includeInactive)
{
    // The flags read: untyped result, recursive, inactive as asked, not reversed. Only the last
    // one separates this from the search through parents.
    return AsComponentArray(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

System::ArrayOf<Component*>* GameObject::GameObjectGetComponentsInChildrenDefault(System::Type* type)
{
    return GameObjectGetComponentsInChildren(type, false);
}

// Uses the same recursive search as the children query with reverse set to true, which turns it
// towards the parents. Changing that one flag would silently return the children instead.
System::ArrayOf<Component*>* GameObject::GameObjectGetComponentsInParent(System::Type* type, bool includeInactive)
{
    return AsComponentArray(GetComponentsInternal(type, false, true, includeInactive, true, nullptr));
}

// Skips inactive parents, the same default as the children form.
System::ArrayOf<Component*>* GameObject::GameObjectGetComponentsInParentDefault(System::Type* type)
{
    return GameObjectGetComponentsInParent(type, false);
}

// Asks the engine on each call, so code that needs the transform often can save calls by holding
// on to the result. The simple properties that follow work the same way.
Transform* GameObject::get_transform()
{
    return GameObjectCalls::getTransform(this);
}
int32_t GameObject::get_layer()
{
    return GameObjectCalls::getLayer(this);
}
void GameObject::set_layer(int32_t layer)
{
    GameObjectCalls::setLayer(this, layer);
}
void GameObject::SetActive(bool value)
{
    GameObjectCalls::setActive(this, value);
}
bool GameObject::get_activeSelf()
{
    return GameObjectCalls::getActiveSelf(this);
}
bool GameObject::get_activeInHierarchy()
{
    return GameObjectCalls::getActiveInHierarchy(this);
}
bool GameObject::get_isStatic()
{
    return GameObjectCalls::getIsStatic(this);
}
void GameObject::set_isStatic(bool value)
{
    GameObjectCalls::setIsStatic(this, value);
}
bool GameObject::get_isStaticBatchable()
{
    return GameObjectCalls::getIsStaticBatchable(this);
}
System::String* GameObject::get_tag()
{
    return GameObjectCalls::getTag(this);
}
void GameObject::set_tag(System::String* value)
{
    GameObjectCalls::setTag(this, value);
}
bool GameObject::CompareTag(System::String* tag)
{
    return GameObjectCalls::compareTag(this, tag);
}
GameObject* GameObject::FindGameObjectWithTag(System::String* tag)
{
    return GameObjectCalls::findGameObjectWithTag(tag);
}
// Second managed name for the same search, published as FindWithTag. Going through
// FindGameObjectWithTag keeps the two in step.
GameObject* GameObject::GameObjectFindWithTag(System::String* tag)
{
    return FindGameObjectWithTag(tag);
}
System::ArrayOf<GameObject*>* GameObject::FindGameObjectsWithTag(System::String* tag)
{
    return GameObjectCalls::findGameObjectsWithTag(tag);
}
GameObject* GameObject::Find(System::String* name)
{
    return GameObjectCalls::find(name);
}

// Turns the call's output parameter into a return value. The local scene must outlive the call
// that fills it and is then returned by value, so no pointer to it escapes.
SceneManagement::Scene GameObject::GameObjectGetScene()
{
    SceneManagement::Scene scene;
    GameObjectCalls::getScene(this, &scene);
    return scene;
}

// The shorter message forms: no value means null, no options means 0
// (RequireReceiver).
#define GAME_OBJECT_MESSAGE_FORMS(Base, call)                                                                          \
    void GameObject::Base(System::String* methodName, System::Object* value, int32_t options)                          \
    {                                                                                                                  \
        GameObjectCalls::call(this, methodName, value, options);                                                       \
    }                                                                                                                  \
    void GameObject::Base##Value(System::String* methodName, System::Object* value)                                    \
    {                                                                                                                  \
        Base(methodName, value, 0);                                                                                    \
    }                                                                                                                  \
    void GameObject::Base##Name(System::String* methodName)                                                            \
    {                                                                                                                  \
        Base(methodName, nullptr, 0);                                                                                  \
    }                                                                                                                  \
    void GameObject::Base##Options(System::String* methodName, int32_t options)                                        \
    {                                                                                                                  \
        Base(methodName, nullptr, options);                                                                            \
    }
// Each line defines four methods. For SendMessage these are SendMessage, SendMessageValue,
// SendMessageName and SendMessageOptions, and the last three call the first.
// SendMessageName("Hit") thus ends as sendMessage(this, "Hit", nullptr, 0), so a change to the
// full form reaches all of them.
GAME_OBJECT_MESSAGE_FORMS(SendMessageUpwards, sendMessageUpwards)
GAME_OBJECT_MESSAGE_FORMS(SendMessage, sendMessage)
GAME_OBJECT_MESSAGE_FORMS(BroadcastMessage, broadcastMessage)
#undef GAME_OBJECT_MESSAGE_FORMS

void GameObject::GetComponentFastPath(System::Type* type, System::IntPtr oneFurtherThanResultValue)
{
    // The method returns nothing; the engine gets the raw address held in the IntPtr. That memory
    // belongs to the caller and must stay valid during the call.
    GameObjectCalls::getComponentFastPath(this, type, oneFurtherThanResultValue.m_value);
}

// Binds managed names to C++ methods. Overloads of one managed name, such as the four SendMessage
// forms, are told apart by their parameters, so a new overload needs a parameter list of its own.
void GameObject::DefineClass(ro2ded::ClassBuilder<GameObject>& c)
{
    // The parameterless constructor is registered as a method called .ctor because its logic lives
    // in GameObjectConstructDefault, while the other two use real C++ constructors. The
    // static_casts pick one overload where the C++ name alone would be ambiguous.
    c.Name(kEngineAssembly, kEngineNamespace, "GameObject")
        .Parent<Object>()
        .Method(".ctor", &GameObject::GameObjectConstructDefault)
        .Constructor<System::String*>()
        .Constructor<System::String*, System::ArrayOf<System::Type*>*>()
        .Method("CreatePrimitive", &GameObject::CreatePrimitive)
        .Method("AddComponent", &GameObject::GameObjectAddComponent)
        .Method("GetComponent", static_cast<Component* (GameObject::*)(System::Type*)>(&GameObject::GetComponent))
        .Method("GetComponent", &GameObject::GameObjectGetComponentNamed)
        .Method("GetComponentFastPath", &GameObject::GetComponentFastPath)
        .Method("GetComponentInChildren",
                static_cast<Component* (GameObject::*)(System::Type*, bool)>(&GameObject::GetComponentInChildren))
        .Method("GetComponentInChildren", &GameObject::GameObjectGetComponentInChildrenDefault)
        .Method("GetComponentInParent",
                static_cast<Component* (GameObject::*)(System::Type*)>(&GameObject::GetComponentInParent))
        .Method("GetComponentsInternal", &GameObject::GetComponentsInternal)
        .Method("GetComponents", &GameObject::GameObjectGetComponents)
        .Method("GetComponents", &GameObject::GameObjectGetComponentsIntoList)
        .Method("GetComponentsInChildren", &GameObject::GameObjectGetComponentsInChildren)
        .Method("GetComponentsInChildren", &GameObject::GameObjectGetComponentsInChildrenDefault)
        .Method("GetComponentsInParent", &GameObject::GameObjectGetComponentsInParent)
        .Method("GetComponentsInParent", &GameObject::GameObjectGetComponentsInParentDefault)
        .Method("get_transform", &GameObject::get_transform)
        .Method("get_layer", &GameObject::get_layer)
        .Method("set_layer", &GameObject::set_layer)
        .Method("SetActive", &GameObject::SetActive)
        .Method("get_activeSelf", &GameObject::get_activeSelf)
        .Method("get_activeInHierarchy", &GameObject::get_activeInHierarchy)
        .Method("get_isStatic", &GameObject::get_isStatic)
        .Method("set_isStatic", &GameObject::set_isStatic)
        .Method("get_isStaticBatchable", &GameObject::get_isStaticBatchable)
        .Method("get_tag", &GameObject::get_tag)
        .Method("set_tag", &GameObject::set_tag)
        .Method("CompareTag", &GameObject::CompareTag)
        .Method("FindGameObjectWithTag", &GameObject::FindGameObjectWithTag)
        .Method("FindWithTag", &GameObject::GameObjectFindWithTag)
        .Method("FindGameObjectsWithTag", &GameObject::FindGameObjectsWithTag)
        .Method("Find", &GameObject::Find)
        .Method("get_gameObject", &GameObject::GameObjectGetGameObject)
        .Method("get_scene", &GameObject::GameObjectGetScene)
        .Method("SendMessageUpwards", &GameObject::SendMessageUpwards)
        .Method("SendMessageUpwards", &GameObject::SendMessageUpwardsValue)
        .Method("SendMessageUpwards", &GameObject::SendMessageUpwardsName)
        .Method("SendMessageUpwards", &GameObject::SendMessageUpwardsOptions)
        .Method("SendMessage", &GameObject::SendMessage)
        .Method("SendMessage", &GameObject::SendMessageValue)
        .Method("SendMessage", &GameObject::SendMessageName)
        .Method("SendMessage", &GameObject::SendMessageOptions)
        .Method("BroadcastMessage", &GameObject::BroadcastMessage)
        .Method("BroadcastMessage", &GameObject::BroadcastMessageValue)
        .Method("BroadcastMessage", &GameObject::BroadcastMessageName)
        .Method("BroadcastMessage", &GameObject::BroadcastMessageOptions);
}
} // namespace DazazEngine
