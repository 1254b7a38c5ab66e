/*
 * Adds and finds components for scripts by name, handing them back as script object ids. A name is
 * first tried as a managed component type, for which the engine is asked directly; otherwise it is
 * taken for a script class, and the JsBehaviour components are filtered by the class name each one
 * carries. The queries all run through one selection routine, which returns either the first match
 * or the whole list. A name that looks like a mistake produces a warning with advice, and a
 * separate check does the same for Component.GetComponent, where engine classes go by their short
 * names.
 */
#include "game/JsRuntime/ScriptComponentApi.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/core/strings/NameDistance.h"
#include "game/JsNativeApi/JsNativeApi.h"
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
    // The lookup gives null for an empty, unknown or excluded name, and JsBehaviour for a name
    // shared with a script class, so its result counts only once IsManagedComponentType accepts
    // it.
    RuntimeClass* type = JsRuntime::GetTypeByName(name, nullptr);
    return JsTypeInfo::IsManagedComponentType(type) ? type : nullptr;
}

// Queries on a component ask its game object.
DazazEngine::GameObject* GameObjectOf(System::Object* owner)
{
    ro2ded::NullCheck(owner);
    // As gives null for another class and lets the component case follow; the Cast below raises
    // for an owner that is neither a game object nor a component.
    if (auto* go = ro2ded::As<DazazEngine::GameObject>(owner))
        return go;
    return ro2ded::NullCheck(ro2ded::Cast<DazazEngine::Component>(owner)->get_gameObject());
}

// Where a query looks: the object itself, its subtree or its parents.
enum class Reach
{
    Self,
    Children,
    Parents,
};

// The includeInactive flag reaches only the subtree and parent searches; a search of the object
// itself takes no such flag and ignores it.
System::ArrayOf<DazazEngine::Component*>* ComponentsOf(DazazEngine::GameObject* go, RuntimeClass* type, Reach reach,
                                                       bool includeInactive)
{
    System::Type* typeObject = System::Type::GetTypeObject(type);
    switch (reach)
    {
    case Reach::Children:
        return go->GameObjectGetComponentsInChildren(typeObject, includeInactive);
    case Reach::Parents:
        return go->GameObjectGetComponentsInParent(typeObject, includeInactive);
    default:
        return go->GameObjectGetComponents(typeObject);
    }
}

// Serves managed types only. A script class cannot be found this way, because its components share
// the JsBehaviour type and have to be told apart by name.
DazazEngine::Component* FirstComponentOf(DazazEngine::GameObject* go, RuntimeClass* type, Reach reach)
{
    System::Type* typeObject = System::Type::GetTypeObject(type);
    switch (reach)
    {
    case Reach::Children:
        // False leaves inactive objects out, in line with the default that Select uses for single
        // results.
        return go->GetComponentInChildren(typeObject, false);
    case Reach::Parents:
        return go->GetComponentInParent(typeObject);
    default:
        return go->GetComponent(typeObject);
    }
}

// Null for a name that resolves to nothing and for a class that is not a component. Names scripts
// may not use also end as null, since the lookup hides them.
RuntimeClass* ComponentClassNamed(const std::string& name)
{
    RuntimeClass* type = JsRuntime::GetTypeByName(System::String::New(name), nullptr);
    return type != nullptr && ro2ded::IsSubclassOf(type, ro2ded::ClassOf<DazazEngine::Component>()) ? type : nullptr;
}

// The closing dot is part of the prefix, so a namespace that merely starts with the same letters
// does not match.
constexpr std::string_view kEngineNamespace = "DazazEngine.";

// How the engine's road names a bound component class: an engine class by its
// own name, any other by its full name.
std::string RoadName(std::string_view fullName)
{
    // Only a class directly in the engine namespace is shortened: "DazazEngine.Camera" becomes
    // "Camera", while "DazazEngine.UI.Image" has a further dot and stays whole. A name shorter
    // than the prefix simply fails the comparison.
    if (fullName.substr(0, kEngineNamespace.size()) == kEngineNamespace &&
        fullName.find('.', kEngineNamespace.size()) == std::string_view::npos)
        return std::string(fullName.substr(kEngineNamespace.size()));
    return std::string(fullName);
}

// The bound component class whose road name is nearest to the name; only
// the few nearest names have their class records looked at.
std::string NearestComponentClass(const std::string& name)
{
    // The full name is a borrowed pointer into the class registration; it is needed because the
    // class lookup wants the full name, while the distance is measured on the road name.
    struct Candidate
    {
        size_t distance;
        std::string road;
        const char* fullName;
        // Equal distances are ordered by road name, so the suggestion does not depend on the order
        // in which classes were registered.
        bool operator<(const Candidate& other) const
        {
            return distance != other.distance ? distance < other.distance : road < other.road;
        }
    };
    std::vector<Candidate> near;
    for (const JsClassCallbacks& bound : JsRuntime::registeredClasses())
        if (bound.typeName != nullptr)
        {
            // The distance is taken before the road name is moved into the candidate; afterwards
            // the local string no longer holds it.
            std::string road = RoadName(bound.typeName);
            const size_t distance = NameEditDistance(name, road);
            near.push_back({distance, std::move(road), bound.typeName});
        }
    // Sorting first lets the loop stop at the first real component class. A registered class need
    // not be a component, so each candidate is looked up, up to 64 of them; if none qualifies the
    // result is empty.
    std::sort(near.begin(), near.end());
    for (size_t i = 0; i < near.size() && i < 64; ++i)
        if (ComponentClassNamed(near[i].fullName) != nullptr)
            return near[i].road;
    return {};
}

// A name taken for a script class that the map does not name but that is
// an engine component class's own name: the script most likely meant that
// class, which this road takes by its full name. Its full name, else empty.
std::string EngineClassByItsOwnName(System::String* name)
{
    // A name the script-class map knows was meant as a script class and gets no advice.
    if (name == nullptr || JsTypeInfo::IsScriptClassName(name))
        return {};
    // A dot means the name is already qualified, so putting the engine namespace in front would
    // not give an own name.
    const std::string text = name->ToUtf8();
    if (text.empty() || text.find('.') != std::string::npos)
        return {};
    // For "Camera" this tries "DazazEngine.Camera" and returns it only if it is a component class
    // that ManagedComponentType would accept too, so the advice names something this road can
    // really find.
    std::string fullName = std::string(kEngineNamespace) + text;
    return JsTypeInfo::IsManagedComponentType(ComponentClassNamed(fullName)) ? fullName : std::string();
}

std::string FullNameAdvice(const std::string& fullName)
{
    return "an engine class is named here by its full name: did you mean '" + fullName + "'?";
}

// A query by name found no script object for such a name.
void WarnIfEngineClassByItsOwnName(DazazEngine::GameObject* go, System::String* name)
{
    // A miss for an ordinary script class is a normal answer, so nothing is logged unless an
    // engine class bears the name.
    const std::string fullName = EngineClassByItsOwnName(name);
    if (fullName.empty())
        return;
    const std::string text = name->ToUtf8();
    System::String* objectName = go->get_name();
    const std::string line = "ScriptComponentApi: '" + text + "' asked on '" +
                             (objectName != nullptr ? objectName->ToUtf8() : std::string()) +
                             "' is taken for a script class, and none is found; " + FullNameAdvice(fullName);
    // The key holds the asked name but not the object's, so misses of one name on different
    // objects share a key.
    JsNativeApi::WarnOnceAtScript(("ScriptComponentApi '" + text + "'").c_str(), line.c_str());
}

// The script values of one kind of query, in the engine's order: the first
// match only, or all of them.
std::vector<int32_t> Select(System::Object* owner, System::String* name, Reach reach, bool firstOnly,
                            bool includeInactive = false)
{
    // The owner is resolved before the name is looked at, so a bad owner raises whatever name was
    // asked.
    DazazEngine::GameObject* go = GameObjectOf(owner);
    std::vector<int32_t> ids;
    if (RuntimeClass* type = ManagedComponentType(name))
    {
        // The first component is passed on without a null check, so this branch returns one id
        // even when nothing was found; First then hands on whatever id CreateJsObjectFor gave.
        if (firstOnly)
        {
            ids.push_back(JsRuntime::CreateJsObjectFor(2, FirstComponentOf(go, type, reach)));
            return ids;
        }
        System::ArrayOf<DazazEngine::Component*>* found = ComponentsOf(go, type, reach, includeInactive);
        for (int32_t i = 0; found != nullptr && i < found->get_Length(); ++i)
            ids.push_back(JsRuntime::CreateJsObjectFor(2, found->Data()[i]));
        return ids;
    }
    // The engine can only filter by type, so all script components within reach are fetched and
    // the class name is compared here.
    System::ArrayOf<DazazEngine::Component*>* found =
        ComponentsOf(go, ro2ded::ClassOf<JsBehaviour>(), reach, includeInactive);
    for (int32_t i = 0; found != nullptr && i < found->get_Length(); ++i)
    {
        // An element that is not a JsBehaviour, or is null, is skipped.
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
    // Only the script-class branch warns; a managed type that matched nothing has already returned
    // above, as its name was understood.
    if (ids.empty())
        WarnIfEngineClassByItsOwnName(go, name);
    return ids;
}

// Zero stands for no object when the list is empty, which can happen only for a name taken as a
// script class.
int32_t First(System::Object* owner, System::String* name, Reach reach)
{
    const std::vector<int32_t> ids = Select(owner, name, reach, true);
    return ids.empty() ? 0 : ids.front();
}

// No match gives an array of length zero and not null. The ids keep the order in which Select
// collected them.
System::ArrayOf<JsObjectId>* All(System::Object* owner, System::String* name, Reach reach, bool includeInactive)
{
    const std::vector<int32_t> ids = Select(owner, name, reach, false, includeInactive);
    auto* result = System::ArrayOf<JsObjectId>::New(static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        result->Data()[i] = JsObjectId(ids[i]);
    return result;
}

// Explains an empty answer of Component.GetComponent and makes no query itself. It stays silent
// when the name was right for that road and the object just lacks the component; otherwise it
// suggests the short engine name or the nearest known class.
void WarnIfNoComponentClassNamed(DazazEngine::Component* asked, System::String* name)
{
    if (name == nullptr || asked == nullptr)
        return;
    const std::string text = name->ToUtf8();
    if (text.empty())
        return;
    std::string advice;
    // The name does resolve to a component class, so the only mistake left to report is the form
    // of the name.
    if (RuntimeClass* type = ComponentClassNamed(text))
    {
        // An engine class (not a script's) asked by its full name: this road
        // knows it by its own name only.
        const bool engineClassByFullName =
            RoadName(text) != text && !ro2ded::IsSubclassOf(type, ro2ded::ClassOf<DazazEngine::MonoBehaviour>());
        // For "DazazEngine.Camera" the road name is "Camera", which differs, so the advice
        // follows. A class derived from MonoBehaviour is left out of this, and so is a name that
        // is already in its road form.
        if (!engineClassByFullName)
            return;
        advice = "; engine classes go by their own name here: did you mean '" + RoadName(text) + "'?";
    }
    else if (RoadName(text) == text && ComponentClassNamed(std::string(kEngineNamespace) + text))
        return;
    else
    {
        advice = " (a script class's object is found with ScriptComponentApi.GetComponent)";
        // The search can come back empty, in which case the message ends with the hint about
        // script classes.
        const std::string nearest = NearestComponentClass(text);
        // A close match is put as a question; a distant one is only stated as the nearest name.
        // The length of the asked name is passed along with the distance for that judgement.
        if (!nearest.empty())
            advice += IsNearMisspelling(NameEditDistance(text, nearest), text.size())
                          ? "; did you mean '" + nearest + "'?"
                          : "; the nearest class name is '" + nearest + "'";
    }
    // A missing game object or name is tolerated here, since it only leaves the quoted object name
    // in the message empty.
    DazazEngine::GameObject* go = asked->get_gameObject();
    System::String* objectName = go != nullptr ? go->get_name() : nullptr;
    const std::string line = "Component.GetComponent('" + text + "') on '" +
                             (objectName != nullptr ? objectName->ToUtf8() : std::string()) +
                             "': no component class is named so" + advice;
    JsNativeApi::WarnOnceAtScript(("GetComponent('" + text + "')").c_str(), line.c_str());
}
} // namespace script_component_api

int32_t ScriptComponentApi::AddComponent(DazazEngine::GameObject* go, System::String* name)
{
    ro2ded::NullCheck(go);
    // A managed type is added as it is; the script class name and Initialize below concern script
    // components only.
    if (RuntimeClass* type = script_component_api::ManagedComponentType(name))
        return JsRuntime::CreateJsObjectFor(2, go->GameObjectAddComponent(System::Type::GetTypeObject(type)));
    // The plain script component is the default, replaced only when the map names a class that
    // resolves. An unmapped class or an unknown mapped name therefore still yields a component,
    // along with a warning.
    RuntimeClass* forwarding = ro2ded::ClassOf<JsBehaviour>();
    System::String* componentName = JsTypeInfo::GetComponentClassName(name);
    if (System::String::IsNullOrEmpty(componentName))
    {
        // Looked up only to extend the warning: a script that asks for "Camera" gets the plain
        // component and is told of the full name.
        const std::string fullName = script_component_api::EngineClassByItsOwnName(name);
        GameLog::LogWarning(System::String::New(
            "ScriptComponentApi: no component class is mapped for the script class '" + name->ToUtf8() +
            "'; it gets the plain script component" +
            (fullName.empty() ? std::string() : "; " + script_component_api::FullNameAdvice(fullName))));
    }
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
    // The class name is set before Initialize, which is not passed it and could otherwise only see
    // a component without one. Later queries compare against this same field.
    behaviour->scriptClassName = name;
    behaviour->Initialize();
    return behaviour->GetJsObjectId();
}

int32_t ScriptComponentApi::GetComponent(System::Object* owner, System::String* name)
{
    return script_component_api::First(owner, name, script_component_api::Reach::Self);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponents(System::Object* owner, System::String* name)
{
    // The flag has no effect at this reach, so inactive components are neither asked for nor
    // filtered out here.
    return script_component_api::All(owner, name, script_component_api::Reach::Self, false);
}

int32_t ScriptComponentApi::GetComponentInChildren(System::Object* owner, System::String* name)
{
    // Inactive objects are left out for both kinds of name: by the fixed flag for managed types
    // and by Select's default for script classes.
    return script_component_api::First(owner, name, script_component_api::Reach::Children);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInChildren(System::Object* owner, System::String* name)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Children, false);
}

// Differs from GetComponentsInChildren only in letting the script decide about inactive objects.
System::ArrayOf<JsObjectId>*
ScriptComponentApi::GetComponentsInChildrenAsked(System::Object* owner, System::String* name, bool includeInactive)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Children, includeInactive);
}

int32_t ScriptComponentApi::GetComponentInParent(System::Object* owner, System::String* name)
{
    return script_component_api::First(owner, name, script_component_api::Reach::Parents);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInParent(System::Object* owner, System::String* name)
{
    // Inactive parents are left out here; GetComponentsInParentAsked passes the script's own
    // choice instead.
    return script_component_api::All(owner, name, script_component_api::Reach::Parents, false);
}

System::ArrayOf<JsObjectId>* ScriptComponentApi::GetComponentsInParentAsked(System::Object* owner, System::String* name,
                                                                            bool includeInactive)
{
    return script_component_api::All(owner, name, script_component_api::Reach::Parents, includeInactive);
}
