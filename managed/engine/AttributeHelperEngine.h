#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

// Attributes of script component classes that the engine honours when it
// adds components and orders script calls, and the static queries the
// engine calls to read them.
namespace DazazEngine
{
// At most one component of the class per game object.
struct DisallowMultipleInclusionAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<DisallowMultipleInclusionAttribute>& c);
};

// Up to three component classes that must be present with this one.
struct RequiredComponentsAttribute : System::Attribute
{
    System::Type* m_Type0 = nullptr;
    System::Type* m_Type1 = nullptr;
    System::Type* m_Type2 = nullptr;

    RequiredComponentsAttribute() = default;
    RequiredComponentsAttribute(System::Type* first, System::Type* second = nullptr, System::Type* third = nullptr)
        : m_Type0(first), m_Type1(second), m_Type2(third)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<RequiredComponentsAttribute>& c);
};

// The script also runs in the editor.
struct EditorScriptAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<EditorScriptAttribute>& c);
};

struct DefaultExecutionOrder : System::Attribute
{
    int32_t m_Order = 0;

    DefaultExecutionOrder() = default;
    explicit DefaultExecutionOrder(int32_t order) : m_Order(order) {}
    int32_t get_order() { return m_Order; }
    static void DefineClass(ro2ded::ClassBuilder<DefaultExecutionOrder>& c);
};

// The class's entry in the component menu.
struct ComponentMenuAttribute : System::Attribute
{
    System::String* m_AddComponentMenu = nullptr;
    int32_t m_Ordering = 0;

    ComponentMenuAttribute() = default;
    explicit ComponentMenuAttribute(System::String* menuName, int32_t order = 0)
        : m_AddComponentMenu(menuName), m_Ordering(order)
    {
    }
    System::String* get_componentMenu() { return m_AddComponentMenu; }
    int32_t get_componentOrder() { return m_Ordering; }
    static void DefineClass(ro2ded::ClassBuilder<ComponentMenuAttribute>& c);
};

struct ScriptFlagAttribute : System::Attribute
{
    bool m_Flag = false;

    bool get_flag() { return m_Flag; }
    void set_flag(bool value) { m_Flag = value; }
    static void DefineClass(ro2ded::ClassBuilder<ScriptFlagAttribute>& c);
};

struct AttributeHelperEngine : System::Object
{
    // Among the class and its bases below MonoBehaviour, the one nearest to
    // MonoBehaviour that forbids multiple inclusion; null when none does.
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    // The component classes the class requires; null when it requires none.
    static System::ArrayOf<System::Type*>* GetRequiredComponents(System::Type* klass);
    static bool CheckIsEditorScript(System::Type* klass);
    // The order of the class's (or an inherited) DefaultExecutionOrder; 0
    // without one. NullReferenceException for null.
    static int32_t GetDefaultExecutionOrderFor(System::Type* klass);
    // The first attribute of type T on the class, inherited ones included
    // (the nearest class that carries one decides); null when none.
    // NullReferenceException for null.
    template <typename T> static T* GetAttributeOfType(System::Type* klass)
    {
        const RuntimeClass* attributeClass = ro2ded::ClassOf<T>();
        for (RuntimeClass* c = System::Type::GetClass(ro2ded::NullCheck(klass)); c != nullptr; c = c->parent)
        {
            if (Ro2DedObject* attribute = ro2ded::GetCustomAttribute(c, attributeClass))
                return static_cast<T*>(static_cast<System::Object*>(attribute));
        }
        return nullptr;
    }
    static void DefineClass(ro2ded::ClassBuilder<AttributeHelperEngine>& c);
};
} // namespace DazazEngine
