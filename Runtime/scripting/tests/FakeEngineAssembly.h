#pragma once

// A small stand-in for the engine assembly "DazazEngine.dll": a few of the
// classes the scripting manager looks up, enough to see lookups succeed,
// fail and continue.

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Type.h"

namespace FakeEngine
{
struct Object : System::Object
{
    System::IntPtr m_CachedPtr;
    static void DefineClass(ro2ded::ClassBuilder<Object>& c);
};
struct Component : Object
{
    static void DefineClass(ro2ded::ClassBuilder<Component>& c);
};
struct Behaviour : Component
{
    static void DefineClass(ro2ded::ClassBuilder<Behaviour>& c);
};
struct MonoBehaviour : Behaviour
{
    static void DefineClass(ro2ded::ClassBuilder<MonoBehaviour>& c);
};
// Not derived from the engine's Object: a plain managed class.
// A class of an engine type's name that nothing but a type-table ask uses.
struct GameObject : Object
{
    static void DefineClass(ro2ded::ClassBuilder<GameObject>& c);
};
struct Collision : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Collision>& c);
};
struct WaitForSeconds : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<WaitForSeconds>& c);
};
struct UnhandledExceptionHandler : System::Object
{
    static inline int s_Registered = 0;
    static void RegisterUECatcher() { ++s_Registered; }
    static void DefineClass(ro2ded::ClassBuilder<UnhandledExceptionHandler>& c);
};
struct AttributeHelperEngine : System::Object
{
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    static System::ArrayOf<System::Type*>* GetRequiredComponents(System::Type* type);
    static int32_t GetDefaultExecutionOrderFor(System::Type* type);
    static void DefineClass(ro2ded::ClassBuilder<AttributeHelperEngine>& c);
};
// A nested class and a generic base, for the lookups.
struct Outer : System::Object
{
    struct Inner : System::Object
    {
        static void DefineClass(ro2ded::ClassBuilder<Inner>& c);
    };
    static void DefineClass(ro2ded::ClassBuilder<Outer>& c);
};
struct Lookups : System::Object
{
    int32_t Run(int32_t value) { return value; }
    int32_t Run() { return 0; }
    static int32_t Static() { return 1; }
    void OnlyHere() {}
    static void DefineClass(ro2ded::ClassBuilder<Lookups>& c);
};
struct DerivedLookups : Lookups
{
    int32_t Run(int32_t value) { return value + 1; }
    static void DefineClass(ro2ded::ClassBuilder<DerivedLookups>& c);
};
template <typename T> struct GenericBase : Lookups
{
    static void DefineClass(ro2ded::ClassBuilder<GenericBase>& c);
};
struct Script : GenericBase<int32_t>
{
    static void DefineClass(ro2ded::ClassBuilder<Script>& c);
};

void DefineFakeEngineAssembly();
} // namespace FakeEngine
