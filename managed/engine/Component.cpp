#include "managed/engine/Component.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void Component::DefineClass(ro2ded::ClassBuilder<Component>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Component").Parent<Object>();
}

void Behaviour::DefineClass(ro2ded::ClassBuilder<Behaviour>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Behaviour").Parent<Component>();
}

void MonoBehaviour::DefineClass(ro2ded::ClassBuilder<MonoBehaviour>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "MonoBehaviour").Parent<Behaviour>();
}

void ScriptableObject::DefineClass(ro2ded::ClassBuilder<ScriptableObject>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ScriptableObject").Parent<Object>();
}

void GameObject::DefineClass(ro2ded::ClassBuilder<GameObject>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GameObject").Parent<Object>();
}
} // namespace DazazEngine
