#include <string>
#include <unordered_map>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace js_script_class_map
{
std::string Key(System::String* name)
{
    if (name == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    return name->ToUtf8();
}

// Kind answers are keyed by both names as text; a null name keys as empty.
std::string Text(System::String* name)
{
    return name != nullptr ? name->ToUtf8() : std::string();
}

std::unordered_map<RuntimeClass*, bool>& ManagedComponentFacts()
{
    static auto* facts = new std::unordered_map<RuntimeClass*, bool>();
    return *facts;
}

bool ComputeManagedComponent(RuntimeClass* type)
{
    if (type == nullptr || type == ro2ded::ClassOf<JsBehaviour>())
        return false;
    RuntimeClass* monoBehaviour = ro2ded::ClassOf<DazazEngine::MonoBehaviour>();
    // The engine's own types: their namespace is the engine's, whole (a
    // namespace below it does not count).
    if (type->namespaze != nullptr && type->namespaze[0] != '\0' &&
        std::string(type->namespaze) ==
            std::string(monoBehaviour->namespaze != nullptr ? monoBehaviour->namespaze : ""))
        return true;
    // A game component class that scripts may use.
    return ro2ded::IsAssignableFrom(monoBehaviour, type) &&
           !ro2ded::HasCustomAttribute(type, ro2ded::ClassOf<JsExcludedAttribute>()) &&
           (type->fullName == nullptr || JsTypeInfo::excludedTypeNames().count(type->fullName) == 0);
}
} // namespace js_script_class_map

System::String* JsTypeInfo::GetComponentClassName(System::String* scriptClassName)
{
    auto found = scriptClassMap().find(js_script_class_map::Key(scriptClassName));
    if (found == scriptClassMap().end())
        return System::String::Empty();
    return found->second ? System::String::New(*found->second) : nullptr;
}

bool JsTypeInfo::IsScriptClassName(System::String* name)
{
    return scriptClassMap().count(js_script_class_map::Key(name)) != 0;
}

bool JsTypeInfo::IsExcludedTypeName(System::String* name)
{
    return name != nullptr && excludedTypeNames().count(name->ToUtf8()) != 0;
}

bool JsTypeInfo::IsManagedComponentType(RuntimeClass* type)
{
    auto& facts = js_script_class_map::ManagedComponentFacts();
    auto found = facts.find(type);
    if (found != facts.end())
        return found->second;
    const bool fact = js_script_class_map::ComputeManagedComponent(type);
    facts.emplace(type, fact);
    return fact;
}

bool JsTypeInfo::IsScriptClassKindOf(System::String* requested, System::String* actual)
{
    // The first name's length leads the key: names may hold the separator
    // themselves ("A|B" with "C" against "A" with "B|C").
    const std::string first = js_script_class_map::Text(requested);
    const std::string key =
        std::to_string(first.size()) + ":" + first + kKindSeparator + js_script_class_map::Text(actual);
    auto found = kindAnswers().find(key);
    if (found != kindAnswers().end())
        return found->second;
    bool answer = false;
    if (JsRuntime::callContext().CallJsFunctionByName(0, System::String::New(kKindFunction), requested, actual))
        answer = JsNativeApi::GetBoolean(2);
    kindAnswers().emplace(key, answer);
    return answer;
}

std::unordered_map<std::string, bool>& JsTypeInfo::kindAnswers()
{
    static auto* answers = new std::unordered_map<std::string, bool>();
    return *answers;
}
