/*
 * Describes a handful of small managed classes to the runtime under one image and namespace. The
 * DefineClass functions give a builder the managed name and, where there are any, the parent and
 * the members open to lookup; DefineFakeEngineAssembly hands over the list of classes. The
 * attribute helper's bodies give fixed answers, and two of them raise for Behaviour.
 */
#include "Runtime/scripting/tests/FakeEngineAssembly.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace FakeEngine
{
namespace
{
constexpr const char* kImage = "DazazEngine.dll";
constexpr const char* kNamespace = "DazazEngine";
} // namespace

void Object::DefineClass(ro2ded::ClassBuilder<Object>& c)
{
    c.Name(kImage, kNamespace, "Object").Field("m_CachedPtr", &Object::m_CachedPtr, ro2ded::kFieldPrivate);
}
void Component::DefineClass(ro2ded::ClassBuilder<Component>& c)
{
    c.Name(kImage, kNamespace, "Component").Parent<Object>();
}
void Behaviour::DefineClass(ro2ded::ClassBuilder<Behaviour>& c)
{
    c.Name(kImage, kNamespace, "Behaviour").Parent<Component>();
}
void MonoBehaviour::DefineClass(ro2ded::ClassBuilder<MonoBehaviour>& c)
{
    c.Name(kImage, kNamespace, "MonoBehaviour").Parent<Behaviour>();
}
void GameObject::DefineClass(ro2ded::ClassBuilder<GameObject>& c)
{
    c.Name(kImage, kNamespace, "GameObject").Parent<Object>();
}
void Collision::DefineClass(ro2ded::ClassBuilder<Collision>& c)
{
    c.Name(kImage, kNamespace, "Collision");
}
void WaitForSeconds::DefineClass(ro2ded::ClassBuilder<WaitForSeconds>& c)
{
    c.Name(kImage, kNamespace, "WaitForSeconds");
}
void UnhandledExceptionHandler::DefineClass(ro2ded::ClassBuilder<UnhandledExceptionHandler>& c)
{
    c.Name(kImage, kNamespace, "UnhandledExceptionHandler").Method("RegisterUECatcher", &RegisterUECatcher);
}

System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    // Compares class identity, so a class derived from MonoBehaviour gets null like any other;
    // only MonoBehaviour itself answers Behaviour.
    return type->m_class == ro2ded::ClassOf<MonoBehaviour>() ? System::Type::Of<Behaviour>() : nullptr;
}

System::ArrayOf<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
{
    // The raise leaves the function, so Behaviour gets no array; other types, MonoBehaviour
    // included, get one element, Component.
    if (type->m_class == ro2ded::ClassOf<Behaviour>())
        ro2ded::RaiseInvalidOperationException("no requirements for Behaviour");
    System::ArrayOf<System::Type*>* result = System::ArrayOf<System::Type*>::New(1);
    result->At(0) = System::Type::Of<Component>();
    return result;
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(System::Type* type)
{
    // Raises for the same type as GetRequiredComponents, so one class shows both failures; other
    // types get 7.
    if (type->m_class == ro2ded::ClassOf<Behaviour>())
        ro2ded::RaiseInvalidOperationException("order failed");
    return 7;
}

void AttributeHelperEngine::DefineClass(ro2ded::ClassBuilder<AttributeHelperEngine>& c)
{
    c.Name(kImage, kNamespace, "AttributeHelperEngine")
        .Method("GetParentTypeDisallowingMultipleInclusion", &GetParentTypeDisallowingMultipleInclusion)
        .Method("GetRequiredComponents", &GetRequiredComponents)
        .Method("GetDefaultExecutionOrderFor", &GetDefaultExecutionOrderFor);
}

void Outer::Inner::DefineClass(ro2ded::ClassBuilder<Inner>& c)
{
    c.NestedIn<Outer>("Inner");
}
void Outer::DefineClass(ro2ded::ClassBuilder<Outer>& c)
{
    c.Name(kImage, kNamespace, "Outer");
}

void Lookups::DefineClass(ro2ded::ClassBuilder<Lookups>& c)
{
    // Run is overloaded, so each cast picks a member function by its signature; a bare
    // &Lookups::Run would be ambiguous.
    c.Name(kImage, kNamespace, "Lookups")
        .Method("Run", static_cast<int32_t (Lookups::*)(int32_t)>(&Lookups::Run))
        .Method("Run", static_cast<int32_t (Lookups::*)()>(&Lookups::Run))
        .Method("Static", &Lookups::Static)
        .Method("OnlyHere", &Lookups::OnlyHere);
}
void DerivedLookups::DefineClass(ro2ded::ClassBuilder<DerivedLookups>& c)
{
    // This Run hides both inherited overloads in C++, so no cast is needed; Run(4) gives 5 here
    // and 4 in Lookups.
    c.Name(kImage, kNamespace, "DerivedLookups").Parent<Lookups>().Method("Run", &DerivedLookups::Run);
}
template <typename T> void GenericBase<T>::DefineClass(ro2ded::ClassBuilder<GenericBase>& c)
{
    // The managed name ends in the number of type parameters, one here. The template keywords are
    // needed because the builder's type depends on T.
    c.Name(kImage, kNamespace, "GenericBase`1").template Parent<Lookups>().template GenericArguments<T>();
}
void Script::DefineClass(ro2ded::ClassBuilder<Script>& c)
{
    c.Name(kImage, kNamespace, "Script").Parent<GenericBase<int32_t>>();
}

void DefineFakeEngineAssembly()
{
    // GenericBase is not in the list: it is a template, used here only as Script's parent
    // GenericBase<int32_t>.
    ro2ded::DefineClasses<Object, Component, Behaviour, MonoBehaviour, GameObject, Collision, WaitForSeconds,
                          UnhandledExceptionHandler, AttributeHelperEngine, Outer, Outer::Inner, Lookups,
                          DerivedLookups, Script>();
}
} // namespace FakeEngine
