/*
 * Implements the members of Component that are not templates, and registers them as a managed
 * class. Calls take one of two routes. Most component queries and the tag accessors fetch the game
 * object through ComponentCalls::Owner and let it answer, while lookup by name, the list query,
 * the fast path, tag comparison and the messages pass the component itself to an engine call. The
 * shorter forms fill in default arguments and go through the full form, so each family reaches the
 * engine in one place. DefineClass then ties these C++ names to the managed names, several of
 * which are overloaded.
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
namespace ComponentCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;

// Works by joining adjacent string literals, so the argument must itself be a literal. With
// MESSAGE_PARAMETERS, "SendMessage" becomes
// "DazazEngine.Component::SendMessage(System.String,System.Object,DazazEngine.SendMessageOptions)".
#define COMPONENT_CALL(name) "DazazEngine.Component::" name
#define MESSAGE_PARAMETERS "(System.String,System.Object,DazazEngine.SendMessageOptions)"
// Each entry pairs a C++ signature with a textual managed one, and the compiler can't compare the
// two, so change both together. The component comes first in the C++ signature and is absent from
// the text.
Call<GameObject*(Component*)> getGameObject(COMPONENT_CALL("get_gameObject()"));
Call<Transform*(Component*)> getTransform(COMPONENT_CALL("get_transform()"));
ro2ded::CheckedInternalCall<Component*(Component*, System::String*)>
    getComponentByName(COMPONENT_CALL("GetComponent(System.String)"), "GetComponent(type)[notnull]");
Call<void(Component*, System::Type*, System::Object*)>
    getComponentsForList(COMPONENT_CALL("GetComponentsForListInternal(System.Type,System.Object)"));
Call<bool(Component*, System::String*)> compareTag(COMPONENT_CALL("CompareTag(System.String)"));
// The options parameter is int32_t here although the text names the managed type
// SendMessageOptions.
Call<void(Component*, System::String*, System::Object*, int32_t)>
    sendMessageUpwards(COMPONENT_CALL("SendMessageUpwards" MESSAGE_PARAMETERS));
Call<void(Component*, System::String*, System::Object*, int32_t)>
    sendMessage(COMPONENT_CALL("SendMessage" MESSAGE_PARAMETERS));
Call<void(Component*, System::String*, System::Object*, int32_t)>
    broadcastMessage(COMPONENT_CALL("BroadcastMessage" MESSAGE_PARAMETERS));
// The address travels as a bare void*, where the managed signature has System.IntPtr; the member
// unwraps m_value before the call.
Call<void(Component*, System::Type*, void*)>
    getComponentFastPath(COMPONENT_CALL("GetComponentFastPath(System.Type,System.IntPtr)"));
#undef MESSAGE_PARAMETERS
#undef COMPONENT_CALL

// The game object of a forwarding member: NullReferenceException before any
// query when there is none.
GameObject* Owner(Component* component)
{
    // Only the fetched game object is checked here, not the component pointer.
    return ro2ded::NullCheck(component->get_gameObject());
}
} // namespace ComponentCalls

GameObject* Component::get_gameObject()
{
    // Nothing is cached, so each call asks the engine again. The result is returned unchecked;
    // code that goes on to use it needs a check such as the one in Owner.
    return ComponentCalls::getGameObject(this);
}

Transform* Component::get_transform()
{
    return ComponentCalls::getTransform(this);
}

Component* Component::ComponentGetComponent(System::Type* type)
{
    return ComponentCalls::Owner(this)->GetComponent(type);
}

Component* Component::GetComponentNamed(System::String* type)
{
    // Unlike the Type form, this doesn't pass through Owner: the engine receives the component
    // itself.
    return ComponentCalls::getComponentByName(this, type);
}

Component* Component::ComponentGetComponentInChildren(System::Type* type, bool includeInactive)
{
    return ComponentCalls::Owner(this)->GetComponentInChildren(type, includeInactive);
}

Component* Component::ComponentGetComponentInChildrenDefault(System::Type* type)
{
    // Going through the two-argument form keeps the owner check and the forwarding in one place;
    // only includeInactive is fixed, to false.
    return ComponentGetComponentInChildren(type, false);
}

System::ArrayOf<Component*>* Component::ComponentGetComponentsInChildren(System::Type* type, bool includeInactive)
{
    return ComponentCalls::Owner(this)->GameObjectGetComponentsInChildren(type, includeInactive);
}

System::ArrayOf<Component*>* Component::ComponentGetComponentsInChildrenDefault(System::Type* type)
{
    return ComponentGetComponentsInChildren(type, false);
}

Component* Component::ComponentGetComponentInParent(System::Type* type)
{
    // There is no includeInactive choice for the single parent lookup, whereas the array form
    // below takes one and hands it on.
    return ComponentCalls::Owner(this)->GetComponentInParent(type);
}

System::ArrayOf<Component*>* Component::ComponentGetComponentsInParent(System::Type* type, bool includeInactive)
{
    return ComponentCalls::Owner(this)->GameObjectGetComponentsInParent(type, includeInactive);
}

System::ArrayOf<Component*>* Component::ComponentGetComponentsInParentDefault(System::Type* type)
{
    return ComponentGetComponentsInParent(type, false);
}

System::ArrayOf<Component*>* Component::ComponentGetComponents(System::Type* type)
{
    return ComponentCalls::Owner(this)->GameObjectGetComponents(type);
}

void Component::ComponentGetComponentsIntoList(System::Type* type, System::Object* results)
{
    // The typed list form of GetComponents ends up here. The engine fills the caller's list, so
    // there is nothing to return, and no Owner check comes first.
    ComponentCalls::getComponentsForList(this, type, results);
}

System::String* Component::ComponentGetTag()
{
    return ComponentCalls::Owner(this)->get_tag();
}

void Component::ComponentSetTag(System::String* value)
{
    // Reading and writing the tag both go through the game object, so either raises
    // NullReferenceException when there is none; CompareTag below calls the engine directly
    // instead.
    ComponentCalls::Owner(this)->set_tag(value);
}

bool Component::CompareTag(System::String* tag)
{
    return ComponentCalls::compareTag(this, tag);
}

// Defines four members per message kind. Base is both the full form's name and the prefix of the
// other three, while call names the engine call in ComponentCalls. For example,
// SendMessageOptions(name, 1) becomes SendMessage(name, nullptr, 1), which calls sendMessage with
// the component in front. Forms without an options argument pass 0, and those without a value pass
// null.
#define COMPONENT_MESSAGE_FORMS(Base, call)                                                                            \
    void Component::Base(System::String* methodName, System::Object* value, int32_t options)                           \
    {                                                                                                                  \
        ComponentCalls::call(this, methodName, value, options);                                                        \
    }                                                                                                                  \
    void Component::Base##Value(System::String* methodName, System::Object* value)                                     \
    {                                                                                                                  \
        Base(methodName, value, 0);                                                                                    \
    }                                                                                                                  \
    void Component::Base##Name(System::String* methodName)                                                             \
    {                                                                                                                  \
        Base(methodName, nullptr, 0);                                                                                  \
    }                                                                                                                  \
    void Component::Base##Options(System::String* methodName, int32_t options)                                         \
    {                                                                                                                  \
        Base(methodName, nullptr, options);                                                                            \
    }
COMPONENT_MESSAGE_FORMS(SendMessageUpwards, sendMessageUpwards)
COMPONENT_MESSAGE_FORMS(SendMessage, sendMessage)
COMPONENT_MESSAGE_FORMS(BroadcastMessage, broadcastMessage)
#undef COMPONENT_MESSAGE_FORMS

void Component::GetComponentFastPath(System::Type* type, System::IntPtr oneFurtherThanResultValue)
{
    // The address is the end of the result slot, not its start. With 8-byte pointers and a
    // FastPathResult at 0x1000, End() gives 0x1008 and the answer lands at 0x1000. Passing the
    // slot's own address would make the engine write before it.
    ComponentCalls::getComponentFastPath(this, type, oneFurtherThanResultValue.m_value);
}

void Component::DefineClass(ro2ded::ClassBuilder<Component>& c)
{
    // Overloads share a managed name but have distinct C++ names, so each member pointer is
    // unambiguous without a cast. Entries with the same name differ in their parameters:
    // "GetComponent" is registered once with a Type and once with a String. A new overload needs
    // its own line here; the typed templates are not registered.
    c.Name(kEngineAssembly, kEngineNamespace, "Component")
        .Parent<Object>()
        .Constructor<>()
        .Method("get_gameObject", &Component::get_gameObject)
        .Method("get_transform", &Component::get_transform)
        .Method("GetComponent", &Component::ComponentGetComponent)
        .Method("GetComponent", &Component::GetComponentNamed)
        .Method("GetComponentFastPath", &Component::GetComponentFastPath)
        .Method("GetComponentInChildren", &Component::ComponentGetComponentInChildren)
        .Method("GetComponentInChildren", &Component::ComponentGetComponentInChildrenDefault)
        .Method("GetComponentsInChildren", &Component::ComponentGetComponentsInChildren)
        .Method("GetComponentsInChildren", &Component::ComponentGetComponentsInChildrenDefault)
        .Method("GetComponentInParent", &Component::ComponentGetComponentInParent)
        .Method("GetComponentsInParent", &Component::ComponentGetComponentsInParent)
        .Method("GetComponentsInParent", &Component::ComponentGetComponentsInParentDefault)
        .Method("GetComponents", &Component::ComponentGetComponents)
        .Method("GetComponents", &Component::ComponentGetComponentsIntoList)
        .Method("get_tag", &Component::ComponentGetTag)
        .Method("set_tag", &Component::ComponentSetTag)
        .Method("CompareTag", &Component::CompareTag)
        .Method("SendMessageUpwards", &Component::SendMessageUpwards)
        .Method("SendMessageUpwards", &Component::SendMessageUpwardsValue)
        .Method("SendMessageUpwards", &Component::SendMessageUpwardsName)
        .Method("SendMessageUpwards", &Component::SendMessageUpwardsOptions)
        .Method("SendMessage", &Component::SendMessage)
        .Method("SendMessage", &Component::SendMessageValue)
        .Method("SendMessage", &Component::SendMessageName)
        .Method("SendMessage", &Component::SendMessageOptions)
        .Method("BroadcastMessage", &Component::BroadcastMessage)
        .Method("BroadcastMessage", &Component::BroadcastMessageValue)
        .Method("BroadcastMessage", &Component::BroadcastMessageName)
        .Method("BroadcastMessage", &Component::BroadcastMessageOptions);
}
} // namespace DazazEngine
