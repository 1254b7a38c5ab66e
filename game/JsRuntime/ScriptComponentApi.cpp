#include "game/JsRuntime/ScriptComponentApi.h"

#include "game/GameLog/GameLog.h"
#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsRuntime.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

int32_t ScriptComponentApi::AddComponent(DazazEngine::GameObject* go, System::String* name)
{
    ro2ded::NullCheck(go);
    RuntimeClass* forwarding = ro2ded::ClassOf<JsBehaviour>();
    RuntimeClass* type = JsRuntime::GetTypeByName(name, forwarding);
    if (JsTypeInfo::IsManagedComponentType(type))
    {
        DazazEngine::Component* added = go->GameObjectAddComponent(System::Type::GetTypeObject(type));
        return added != nullptr ? JsRuntime::CreateJsObjectFor(2, added) : 0;
    }
    System::String* componentName = JsTypeInfo::GetComponentClassName(name);
    if (System::String::IsNullOrEmpty(componentName))
        GameLog::LogWarning(
            System::String::New("ScriptComponentApi: no component class is mapped for the script class '" +
                                name->ToUtf8() + "'; it gets the plain script component"));
    else
        forwarding = JsRuntime::GetTypeByName(componentName, forwarding);
    auto* behaviour = ro2ded::As<JsBehaviour>(go->GameObjectAddComponent(System::Type::GetTypeObject(forwarding)));
    if (behaviour == nullptr)
        return 0;
    behaviour->scriptClassName = name;
    behaviour->Initialize();
    return behaviour->GetJsObjectId();
}
