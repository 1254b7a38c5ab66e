#pragma once

#include <cstdint>

#include "game/JsRuntime/JsRuntime.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/String.h"

// What scripts do with components named by type or script class. A name
// resolves to a managed component type (added and looked up as itself) or
// else stands for a script class, served by the forwarding components.
struct ScriptComponentApi
{
    // Adds the component a script names to the game object: a managed
    // component type as itself, a script class through the forwarding class
    // the script-class map gives it (the base forwarding class, after a
    // warning, when the map has none), bound at once. The script object of
    // the new component (id 0 when it did not bind). A mapped class that is
    // not a forwarding class raises InvalidCastException once added.
    static int32_t AddComponent(DazazEngine::GameObject* go, System::String* name);

    // Component queries on a game object or a component (owner): a managed
    // component type gives the engine's query of that kind for the type; a
    // script class the forwarding components of the same query whose script
    // class is the name or counts as it for the scripts. The first match (id
    // 0 when none), or all of them in order.
    static int32_t GetComponent(System::Object* owner, System::String* name);
    static System::ArrayOf<JsObjectId>* GetComponents(System::Object* owner, System::String* name);
    static int32_t GetComponentInChildren(System::Object* owner, System::String* name);
    static System::ArrayOf<JsObjectId>* GetComponentsInChildren(System::Object* owner, System::String* name);
    static System::ArrayOf<JsObjectId>* GetComponentsInChildrenAsked(System::Object* owner, System::String* name,
                                                                     bool includeInactive);
    static int32_t GetComponentInParent(System::Object* owner, System::String* name);
    static System::ArrayOf<JsObjectId>* GetComponentsInParent(System::Object* owner, System::String* name);
    static System::ArrayOf<JsObjectId>* GetComponentsInParentAsked(System::Object* owner, System::String* name,
                                                                   bool includeInactive);
};

namespace script_component_api
{
// After a query by name on the engine's road (Component.GetComponent(name))
// found nothing: when the name is no component class that road can find
// (a misspelling, or an engine class's full name where its own name is
// asked), one warning at the script's line, naming the name, the object and
// the nearest class name. A name the object simply lacks says nothing.
void WarnIfNoComponentClassNamed(DazazEngine::Component* asked, System::String* name);
} // namespace script_component_api
