/*
 * Reads attributes from a script class and its bases to answer the engine's questions about
 * multiple inclusion, required components, editor scripts and execution order. Most queries climb
 * the parent chain and gather each class's own attributes through OwnAttributes, ending at
 * MonoBehaviour or at the root. The execution order query goes through GetAttributeOfType in the
 * header instead, which has no such stop. Attribute objects are created on first use and kept in
 * the class's attribute list, so later queries share them. The DefineClass methods register the
 * attribute classes and the queries with the runtime.
 */
#include "managed/engine/AttributeHelperEngine.h"

#include <vector>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AttributeHelperEngineDetail
{
constexpr const char* kImage = "DazazEngine.dll";

// The class's own attributes of that class (inherited ones are not looked at).
std::vector<Ro2DedObject*> OwnAttributes(RuntimeClass* klass, RuntimeClass* attributeClass)
{
    std::vector<Ro2DedObject*> result;
    // A null class has no attributes and gives an empty list.
    if (klass == nullptr)
        return result;
    // Taken by non-const reference because the loop stores the created instance back into the
    // class's own entry.
    for (ro2ded::CustomAttribute& attribute : klass->customAttributes)
    {
        // The test is on subclassing, so an attribute class derived from the wanted one matches as
        // well.
        if (!ro2ded::IsSubclassOf(attribute.klass(), attributeClass))
            continue;
        // The instance is made only when a query first matches the entry, then reused, so repeated
        // queries return the same object.
        if (attribute.instance == nullptr && attribute.create != nullptr)
            attribute.instance = attribute.create();
        result.push_back(attribute.instance);
    }
    return result;
}

// The walks climb from the class and stop before MonoBehaviour.
RuntimeClass* StopClass()
{
    return ro2ded::ClassOf<MonoBehaviour>();
}
} // namespace AttributeHelperEngineDetail

void DisallowMultipleInclusionAttribute::DefineClass(ro2ded::ClassBuilder<DisallowMultipleInclusionAttribute>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "DisallowMultipleInclusionAttribute")
        .Parent<System::Attribute>();
}

// The three registered constructors share one C++ constructor whose second and third parameters
// default to null, so unused slots stay null. GetRequiredComponents relies on that to tell them
// from real entries.
void RequiredComponentsAttribute::DefineClass(ro2ded::ClassBuilder<RequiredComponentsAttribute>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "RequiredComponentsAttribute")
        .Parent<System::Attribute>()
        .Field("m_Type0", &RequiredComponentsAttribute::m_Type0)
        .Field("m_Type1", &RequiredComponentsAttribute::m_Type1)
        .Field("m_Type2", &RequiredComponentsAttribute::m_Type2)
        .Constructor<System::Type*>()
        .Constructor<System::Type*, System::Type*>()
        .Constructor<System::Type*, System::Type*, System::Type*>();
}

void EditorScriptAttribute::DefineClass(ro2ded::ClassBuilder<EditorScriptAttribute>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "EditorScriptAttribute").Parent<System::Attribute>();
}

void DefaultExecutionOrder::DefineClass(ro2ded::ClassBuilder<DefaultExecutionOrder>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "DefaultExecutionOrder")
        .Parent<System::Attribute>()
        .Field("m_Order", &DefaultExecutionOrder::m_Order, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_order", &DefaultExecutionOrder::get_order);
}

// As with RequiredComponentsAttribute, a default argument covers the shorter constructor: a menu
// name alone gives m_Ordering 0.
void ComponentMenuAttribute::DefineClass(ro2ded::ClassBuilder<ComponentMenuAttribute>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "ComponentMenuAttribute")
        .Parent<System::Attribute>()
        .Field("m_AddComponentMenu", &ComponentMenuAttribute::m_AddComponentMenu, ro2ded::kFieldPrivate)
        .Field("m_Ordering", &ComponentMenuAttribute::m_Ordering, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Constructor<System::String*, int32_t>()
        .Method("get_componentMenu", &ComponentMenuAttribute::get_componentMenu)
        .Method("get_componentOrder", &ComponentMenuAttribute::get_componentOrder);
}

void ScriptFlagAttribute::DefineClass(ro2ded::ClassBuilder<ScriptFlagAttribute>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "ScriptFlagAttribute")
        .Parent<System::Attribute>()
        .Field("m_Flag", &ScriptFlagAttribute::m_Flag, ro2ded::kFieldPrivate)
        .Method("get_flag", &ScriptFlagAttribute::get_flag)
        .Method("set_flag", &ScriptFlagAttribute::set_flag);
}

// Collects the chain from the class upwards, then searches it from the far end, so the base
// closest to MonoBehaviour wins even if more derived classes carry the attribute too.
System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    using namespace AttributeHelperEngineDetail;
    std::vector<RuntimeClass*> stack;
    for (RuntimeClass* klass = System::Type::GetClass(type); klass != nullptr && klass != StopClass();
         klass = klass->parent)
        stack.push_back(klass);
    RuntimeClass* disallow = ro2ded::ClassOf<DisallowMultipleInclusionAttribute>();
    // The index is unsigned, so it is tested before being decremented, which also makes an empty
    // stack skip the loop. For Derived : Middle : Base : MonoBehaviour the stack is {Derived,
    // Middle, Base} and i runs 2, 1, 0, looking at Base first.
    for (size_t i = stack.size(); i-- > 0;)
    {
        if (!OwnAttributes(stack[i], disallow).empty())
            return System::Type::GetTypeObject(stack[i]);
    }
    return nullptr;
}

// The result has two shapes. A lone attribute on a class directly below MonoBehaviour, with none
// found earlier, gives a fixed array of three that may hold nulls; otherwise the non-null entries
// are gathered, most derived class first, into an array of exact length. Callers must accept null
// elements.
System::ArrayOf<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
{
    using namespace AttributeHelperEngineDetail;
    RuntimeClass* required = ro2ded::ClassOf<RequiredComponentsAttribute>();
    // Records that some attribute was seen, which an empty list alone could not tell.
    bool started = false;
    std::vector<System::Type*> list;
    for (RuntimeClass* klass = System::Type::GetClass(type); klass != nullptr && klass != StopClass();)
    {
        const std::vector<Ro2DedObject*> attributes = OwnAttributes(klass, required);
        RuntimeClass* base = klass->parent;
        for (Ro2DedObject* object : attributes)
        {
            auto* attribute = static_cast<RequiredComponentsAttribute*>(static_cast<System::Object*>(object));
            // base is the class's parent, so this holds only at the last class the walk visits.
            // With started false, nothing gathered from a derived class can be lost by returning
            // here.
            if (!started && attributes.size() == 1 && base == StopClass())
            {
                auto* result = System::ArrayOf<System::Type*>::New(3);
                result->At(0) = attribute->m_Type0;
                result->At(1) = attribute->m_Type1;
                result->At(2) = attribute->m_Type2;
                return result;
            }
            // Set even if all three slots are null, so such an attribute on a deeper class leads
            // to an empty array, not to null.
            started = true;
            // Duplicates are kept. If Derived requires Rigidbody and its parent Base requires
            // Rigidbody and Collider, the list ends as {Rigidbody, Rigidbody, Collider} and the
            // array has length 3.
            for (System::Type* entry : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
            {
                if (entry != nullptr)
                    list.push_back(entry);
            }
        }
        // The loop header has no step of its own; this line is what moves the walk up.
        klass = base;
    }
    if (!started)
        return nullptr;
    auto* result = System::ArrayOf<System::Type*>::New(static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        result->At(static_cast<int32_t>(i)) = list[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(System::Type* type)
{
    using namespace AttributeHelperEngineDetail;
    RuntimeClass* editor = ro2ded::ClassOf<EditorScriptAttribute>();
    for (RuntimeClass* klass = System::Type::GetClass(type); klass != nullptr; klass = klass->parent)
    {
        // Tested before the attributes are read, so an EditorScriptAttribute on MonoBehaviour
        // itself would not count.
        if (klass == StopClass())
            return false;
        if (!OwnAttributes(klass, editor).empty())
            return true;
    }
    return false;
}

// A result of 0 can mean either no attribute or an attribute whose order is 0; callers cannot tell
// these apart.
int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(System::Type* type)
{
    DefaultExecutionOrder* order = GetAttributeOfType<DefaultExecutionOrder>(type);
    return order != nullptr ? order->m_Order : 0;
}

// A template has no single address to register, so GetAttributeOfType is registered for
// DefaultExecutionOrder alone; scripts needing another attribute type need another entry here.
void AttributeHelperEngine::DefineClass(ro2ded::ClassBuilder<AttributeHelperEngine>& c)
{
    c.Name(AttributeHelperEngineDetail::kImage, "DazazEngine", "AttributeHelperEngine")
        .Method("GetParentTypeDisallowingMultipleInclusion",
                &AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion)
        .Method("GetRequiredComponents", &AttributeHelperEngine::GetRequiredComponents)
        .Method("CheckIsEditorScript", &AttributeHelperEngine::CheckIsEditorScript)
        .Method("GetDefaultExecutionOrderFor", &AttributeHelperEngine::GetDefaultExecutionOrderFor)
        .GenericMethod<DefaultExecutionOrder*>("GetAttributeOfType",
                                               &AttributeHelperEngine::GetAttributeOfType<DefaultExecutionOrder>);
}
} // namespace DazazEngine
