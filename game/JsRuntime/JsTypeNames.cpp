#include <string>
#include <unordered_map>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsTypeArgNote.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Type.h"

namespace js_type_names
{
constexpr const char* kGameAssembly = JsRuntime::kGameAssemblyName;

std::unordered_map<std::string, RuntimeClass*>& Cache()
{
    static auto* cache = new std::unordered_map<std::string, RuntimeClass*>();
    return *cache;
}

RuntimeClass* Resolve(const std::string& name)
{
    ++JsRuntime::typeNameScans;
    RuntimeClass* found = nullptr;
    if (name.find(',') == std::string::npos)
    {
        found = ro2ded::GetClassByTypeName((name + ", " + kGameAssembly).c_str());
        // The search of the opened assemblies below misses an engine class
        // (a list's element type a script names) where the engine's assembly
        // was never opened, though C++ code built the class and its lists.
        if (found == nullptr)
            found = ro2ded::GetClassByTypeName((name + ", " + JsRuntime::kEngineAssemblyName).c_str());
    }
    if (found == nullptr)
        found = ro2ded::GetClassByTypeName(name.c_str());
    if (found == nullptr)
    {
        const size_t dot = name.rfind('.');
        const std::string ns = dot == std::string::npos ? std::string() : name.substr(0, dot);
        const std::string plain = dot == std::string::npos ? name : name.substr(dot + 1);
        found = ro2ded::FindClassInOpenedImages(ns.c_str(), plain.c_str());
    }
    if (found == nullptr)
        return nullptr;
    System::String* fullName = found->fullName != nullptr ? System::String::New(found->fullName) : nullptr;
    // A type that shares its name with a script class is that script class,
    // served by the plain script component.
    if (fullName != nullptr && JsTypeInfo::IsScriptClassName(fullName))
        return ro2ded::ClassOf<JsBehaviour>();
    // Types that scripts may not name resolve to nothing.
    if (ro2ded::HasCustomAttribute(found, ro2ded::ClassOf<JsExcludedAttribute>()) ||
        JsTypeInfo::IsExcludedTypeName(fullName))
        return nullptr;
    return found;
}
} // namespace js_type_names

RuntimeClass* JsRuntime::GetTypeByName(System::String* name, RuntimeClass* fallback)
{
    if (name == nullptr || name->get_Length() == 0)
        return nullptr;
    const std::string key = name->ToUtf8();
    auto& cache = js_type_names::Cache();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, js_type_names::Resolve(key)).first;
    return it->second ? it->second : fallback;
}

namespace js_type_arg_note
{
Note& Last()
{
    static Note note;
    return note;
}
} // namespace js_type_arg_note

System::Type* JsRuntime::GetTypeArg(int32_t mode)
{
    const int32_t at = JsNativeApi::GetArgIndex();
    System::String* name = JsNativeApi::GetTypeName(mode);
    RuntimeClass* type = GetTypeByName(name, nullptr);
    if (type == nullptr && mode == 0 && !System::String::IsNullOrEmpty(name))
        js_type_arg_note::Last() = {at, name->ToUtf8()};
    return type != nullptr ? System::Type::GetTypeObject(type) : nullptr;
}
