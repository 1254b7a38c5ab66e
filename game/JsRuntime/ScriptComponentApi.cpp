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

System::ArrayOf<DazazEngine::Component*>* ComponentsOf(DazazEngine::GameObject* go, RuntimeClass* type, bool inChildren)
{
    System::Type* typeObject = System::Type::GetTypeObject(type);
    return inChildren ? go->GameObjectGetComponentsInChildren(typeObject, false)
                      : go->GameObjectGetComponents(typeObject);
}

// The script values of one kind of query, in the engine's order: the first
// match only, or all of them.
std::vector<int32_t> Select(System::Object* owner, System::String* name, bool inChildren, bool firstOnly)
{
    DazazEngine::GameObject* go = GameObjectOf(owner);
    std::vector<int32_t> ids;
    if (RuntimeClass* type = ManagedComponentType(name))
    {
        if (firstOnly)
        {
            System::Type* typeObject = System::Type::GetTypeObject(type);
            DazazEngine::Component* found =
                inChildren ? go->GetComponentInChildren(typeObject, false) : go->GetComponent(typeObject);
            ids.push_back(JsRuntime::CreateJsObjectFor(2, found));
            return ids;
        }
        System::ArrayOf<DazazEngine::Component*>* found = ComponentsOf(go, type, inChildren);
        for (int32_t i = 0; found != nullptr && i < found->get_Length(); ++i)
            ids.push_back(JsRuntime::CreateJsObjectFor(2, found->Data()[i]));
        return ids;
    }
    System::ArrayOf<DazazEngine::Component*>* found = ComponentsOf(go, ro2ded::ClassOf<JsBehaviour>(), inChildren);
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

int32_t First(System::Object* owner, System::String* name, bool inChildren)
{
    const std::vector<int32_t> ids = Select(owner, name, inChildren, true);
    return ids.empty() ? 0 : ids.front();
}

System::ArrayOf<JsObjectId>* All(System::Object* owner, System::String* name, bool inChildren)
{
    const std::vector<int32_t> ids = Select(owner, name, inChildren, false);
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
    return script_component_api::First(owner, name, false);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponents(System::Object* owner, System::String* name)
{
    return script_component_api::All(owner, name, false);
}

int32_t ScriptComponentApi::GetComponentInChildren(System::Object* owner, System::String* name)
{
    return script_component_api::First(owner, name, true);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInChildren(System::Object* owner, System::String* name)
{
    return script_component_api::All(owner, name, true);
}
