#include "game/JsRuntime/ScriptComponentApi.h"

#include <vector>

#include "game/JsRuntime/JsBehaviour.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

namespace script_component_api
{
// The managed component type a name stands for; null when it stands for a
// script class (or for nothing at all).
RuntimeClass* ManagedComponentType(System::String* name)
{
    RuntimeClass* type = JsRuntime::GetTypeByName(name, nullptr);
    return JsTypeInfo::IsManagedComponentType(type) ? type : nullptr;
}

// Queries on a component ask its game object.
DazazEngine::GameObject* GameObjectOf(System::Object* owner)
{
    ro2ded::NullCheck(owner);
    if (auto* go = ro2ded::As<DazazEngine::GameObject>(owner))
        return go;
    return ro2ded::NullCheck(ro2ded::Cast<DazazEngine::Component>(owner)->get_gameObject());
}

// Where a query looks: the object itself, its subtree or its parents.
enum class Reach
{
    Self,
    Children,
    Parents,
};

System::ArrayOf<DazazEngine::Component*>* ComponentsOf(DazazEngine::GameObject* go, RuntimeClass* type, Reach reach,
                                                       bool includeInactive)
{
    System::Type* typeObject = System::Type::GetTypeObject(type);
    switch (reach)
    {
    case Reach::Children:
        return go->GameObjectGetComponentsInChildren(typeObject, includeInactive);
    case Reach::Parents:
        return go->GameObjectGetComponentsInParent(typeObject, includeInactive);
    default:
        return go->GameObjectGetComponents(typeObject);
    }
}

DazazEngine::Component* FirstComponentOf(DazazEngine::GameObject* go, RuntimeClass* type, Reach reach)
{
    System::Type* typeObject = System::Type::GetTypeObject(type);
    switch (reach)
    {
    case Reach::Children:
        return go->GetComponentInChildren(typeObject, false);
    case Reach::Parents:
        return go->GetComponentInParent(typeObject);
    default:
        return go->GetComponent(typeObject);
    }
}

// The script values of one kind of query, in the engine's order: the first
// match only, or all of them.
std::vector<int32_t> Select(System::Object* owner, System::String* name, Reach reach, bool firstOnly,
                            bool includeInactive = false)
{
    DazazEngine::GameObject* go = GameObjectOf(owner);
    std::vector<int32_t> ids;
    if (RuntimeClass* type = ManagedComponentType(name))
    {
        if (firstOnly)
        {
            ids.push_back(JsRuntime::CreateJsObjectFor(2, FirstComponentOf(go, type, reach)));
            return ids;
        }
        System::ArrayOf<DazazEngine::Component*>* found = ComponentsOf(go, type, reach, includeInactive);
        for (int32_t i = 0; found != nullptr && i < found->get_Length(); ++i)
            ids.push_back(JsRuntime::CreateJsObjectFor(2, found->Data()[i]));
        return ids;
    }
    System::ArrayOf<DazazEngine::Component*>* found =
        ComponentsOf(go, ro2ded::ClassOf<JsBehaviour>(), reach, includeInactive);
    for (int32_t i = 0; found != nullptr && i < found->get_Length(); ++i)
    {
        auto* behaviour = ro2ded::As<JsBehaviour>(found->Data()[i]);
        if (behaviour == nullptr)
            continue;
        // Equal names match without asking the scripts.
        if (!System::String::Equals(behaviour->scriptClassName, name) &&
            !JsTypeInfo::IsScriptClassKindOf(name, behaviour->scriptClassName))
            continue;
        ids.push_back(behaviour->GetJsObjectId());
        if (firstOnly)
            break;
    }
    return ids;
}

int32_t First(System::Object* owner, System::String* name, Reach reach)
{
    const std::vector<int32_t> ids = Select(owner, name, reach, true);
    return ids.empty() ? 0 : ids.front();
}

System::ArrayOf<JsObjectId>* All(System::Object* owner, System::String* name, Reach reach, bool includeInactive)
{
    const std::vector<int32_t> ids = Select(owner, name, reach, false, includeInactive);
    auto* result = System::ArrayOf<JsObjectId>::New(static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        result->Data()[i] = JsObjectId(ids[i]);
    return result;
}
} // namespace script_component_api

int32_t ScriptComponentApi::AddComponent(DazazEngine::GameObject* go, System::String* name)
{
    ro2ded::NullCheck(go);
    if (RuntimeClass* type = script_component_api::ManagedComponentType(name))
        return JsRuntime::CreateJsObjectFor(2, go->GameObjectAddComponent(System::Type::GetTypeObject(type)));
    RuntimeClass* forwarding = ro2ded::ClassOf<JsBehaviour>();
    System::String* componentName = JsTypeInfo::GetComponentClassName(name);
    if (System::String::IsNullOrEmpty(componentName))
        GameLog::LogWarning(
            System::String::New("ScriptComponentApi: no component class is mapped for the script class '" +
                                name->ToUtf8() + "'; it gets the plain script component"));
    else if (RuntimeClass* mapped = JsRuntime::GetTypeByName(componentName, nullptr))
        forwarding = mapped;
    else
        GameLog::LogWarning(System::String::New(std::string("ScriptComponentApi: ") + JsTypeInfo::kScriptClassMapFile +
                                                " maps the script class '" + name->ToUtf8() +
                                                "' to the unknown component class '" + componentName->ToUtf8() +
                                                "'; it gets the plain script component"));
    // A map entry naming a class that is no script component: the component
    // is added all the same, and the script gets the cast error.
    DazazEngine::Component* added = go->GameObjectAddComponent(System::Type::GetTypeObject(forwarding));
    auto* behaviour = ro2ded::NullCheck(ro2ded::Cast<JsBehaviour>(added));
    behaviour->scriptClassName = name;
    behaviour->Initialize();
    return behaviour->GetJsObjectId();
}

int32_t ScriptComponentApi::GetComponent(System::Object* owner, System::String* name)
{
    return script_component_api::First(owner, name, script_component_api::Reach::Self);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponents(System::Object* owner, System::String* name)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Self, false);
}

int32_t ScriptComponentApi::GetComponentInChildren(System::Object* owner, System::String* name)
{
    return script_component_api::First(owner, name, script_component_api::Reach::Children);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInChildren(System::Object* owner, System::String* name)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Children, false);
}

System::ArrayOf<JsObjectId>*
ScriptComponentApi::GetComponentsInChildrenAsked(System::Object* owner, System::String* name, bool includeInactive)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Children, includeInactive);
}

int32_t ScriptComponentApi::GetComponentInParent(System::Object* owner, System::String* name)
{
    return script_component_api::First(owner, name, script_component_api::Reach::Parents);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInParent(System::Object* owner, System::String* name)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Parents, false);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInParentAsked(System::Object* owner, System::String* name,
                                                                            bool includeInactive)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Parents, includeInactive);
}
