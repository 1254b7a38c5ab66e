#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/BaseClasses/transform/Transform.h"

namespace
{
const ComponentScriptingServices* gScriptingServices = nullptr;

const char* const kDefaultGameObjectName = "New Game Object";

void SetError(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
}

const TypeRecord* FindClass(const char* name)
{
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr && name != nullptr ? registry->FindTypeByName(name, false) : nullptr;
}

bool GameObjectStillExists(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(id) : nullptr;
    return object != nullptr && object->Is<GameObject>();
}
} // namespace

void SetComponentScriptingServices(const ComponentScriptingServices* services)
{
    gScriptingServices = services;
}

const ComponentScriptingServices* GetComponentScriptingServices()
{
    return gScriptingServices;
}

Dazaz::Component* AddComponentToGameObject(GameObject& gameObject, const TypeRecord* type, void* managedClass,
                                           core::string* error)
{
    if (type == nullptr)
        return nullptr;
    if (gameObject.IsDestroying())
    {
        SetError(error, core::string("Can't add component to object that is being destroyed.", kMemString));
        return nullptr;
    }
    if (!type->IsDerivedFrom(TypeOf<Dazaz::Component>()))
    {
        SetError(error,
                 FormatString("Can't add component because '%s' is not derived from Component.", type->className));
        return nullptr;
    }
    if (type->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                                     "type that is derived from '%s' instead.",
                                     type->className, type->className));
        return nullptr;
    }
    const TypeRecord* transformType = TypeOf<Transform>();
    if (type == transformType && gameObject.FindComponentByExactType(transformType) != nullptr)
    {
        SetError(error,
                 FormatString("Can't add a %s component because one is already added.", transformType->className));
        return nullptr;
    }

    Object* created = Object::CreateByType(type, kInstanceIDNone, kMemBaseObject);
    if (created == nullptr)
    {
        SetError(error, FormatString("Failure to create component of type '%s' (0x%08X)", type->className,
                                     static_cast<UInt32>(type->persistentTypeID)));
        return nullptr;
    }
    created->Reset();
    Dazaz::Component* component = static_cast<Dazaz::Component*>(created);

    if (type->IsDerivedFrom(transformType))
    {
        Transform* transform = static_cast<Transform*>(component);
        if (gameObject.GetTransform() == nullptr)
        {
            gameObject.InsertComponentAtFront(component);
            component->Reset();
            component->ResetFromContext();
        }
        else
        {
            gameObject.ReplaceTransform(transform);
            transform->ResetLayoutValues();
        }
    }
    else
    {
        gameObject.AddComponentInternal(component);
        if (managedClass != nullptr)
        {
            const bool bound = gScriptingServices != nullptr && gScriptingServices->bindBehaviourToClass != nullptr &&
                               gScriptingServices->bindBehaviourToClass(*component, managedClass);
            if (!bound)
                return nullptr;
        }
        component->Reset();
        component->ResetFromContext();
    }

    gameObject.SendMessage(kOnDidAddComponent, component, TypeOf<Dazaz::Component>());
    component->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return component;
}

GameObject* CreateActiveGameObjectWithComponents(const char* name, std::initializer_list<const char*> componentNames)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::CreateByType(TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    gameObject->Activate();
    for (const char* componentName : componentNames)
    {
        core::string error(kMemString);
        const TypeRecord* type = FindClass(componentName);
        if (type == nullptr)
            error = FormatString("Can't add component because class '%s' doesn't exist!", componentName);
        else if (AddComponentToGameObject(*gameObject, type, nullptr, &error) != nullptr)
            continue;
        if (!error.empty())
            ErrorString(error.c_str(), gameObject->GetInstanceID());
    }
    return gameObject;
}

GameObject* CreateGameObjectWithTransform(const char* name)
{
    const core::string copy(name != nullptr ? name : kDefaultGameObjectName, kMemString);
    return CreateActiveGameObjectWithComponents(copy.c_str(), {"Transform"});
}

ScriptingObjectPtr AddComponentByScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject)
{
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    const ComponentScriptingServices* services = gScriptingServices;
    void* klass = nullptr;
    if (services != nullptr && services->getClassOfTypeObject != nullptr && typeObject != nullptr)
        klass = services->getClassOfTypeObject(typeObject);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type", gameObjectID);
        return nullptr;
    }

    void* behaviourClass = services->getMonoBehaviourClass != nullptr ? services->getMonoBehaviourClass() : nullptr;
    if (behaviourClass != nullptr && klass == behaviourClass)
    {
        ErrorString("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour "
                    "and add it instead.",
                    gameObjectID);
        return nullptr;
    }

    const TypeRecord* type = nullptr;
    void* scriptClass = nullptr;
    if (behaviourClass != nullptr && services->isSubclassOf != nullptr && services->isSubclassOf(klass, behaviourClass))
    {
        if (services->ensureScriptForClass != nullptr)
            services->ensureScriptForClass(klass);
        type = FindClass("MonoBehaviour");
        scriptClass = klass;
    }
    else
    {
        const char* className = services->getClassName != nullptr ? services->getClassName(klass) : nullptr;
        type = FindClass(className);
        if (type == nullptr)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Dazaz engine type.",
                                       className != nullptr ? className : "")
                              .c_str(),
                          gameObjectID);
            return nullptr;
        }
    }

    core::string error(kMemString);
    Dazaz::Component* component = AddComponentToGameObject(gameObject, type, scriptClass, &error);
    if (component == nullptr)
    {
        if (!error.empty())
            LogString(error.c_str(), GameObjectStillExists(gameObjectID) ? gameObjectID : 0);
        return nullptr;
    }
    if (services->getOrCreateWrapper != nullptr)
        return services->getOrCreateWrapper(*component);
    return component->GetCachedScriptingObject();
}
