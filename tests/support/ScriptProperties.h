#pragma once

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"

// The properties an object's class registers for scripts, reached the way a
// script reaches them: every get_X/set_X pair of a number or flag keeps what
// its setter was given, every other get_X answers without raising. The
// class's own members are read, and its parents' below `upTo` (a parent
// class, or null for the own members only); names in `skipped` are left
// alone.
struct ScriptPropertyCheck
{
    int roundTrips = 0;
    int getters = 0;
    std::vector<std::string> failures;
};

namespace script_properties_detail
{
inline const ro2ded::MethodInfo* Accessor(RuntimeClass* klass, const std::string& name, int parameters)
{
    for (const ro2ded::MethodInfo* m : klass->methods)
        if (name == m->name && m->parameterCount == parameters && (m->flags & ro2ded::kMethodStatic) == 0)
            return m;
    return nullptr;
}

inline Ro2DedObject* Call(const ro2ded::MethodInfo* method, System::Object* self, Ro2DedObject* argument,
                          ScriptPropertyCheck& check)
{
    Ro2DedObject* args[1] = {argument};
    Ro2DedObject* raised = nullptr;
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method, self, args, &raised);
    if (raised != nullptr)
        check.failures.push_back(std::string(method->name) + " raised " + ro2ded::GetObjectClass(raised)->name);
    return raised == nullptr ? result : nullptr;
}
} // namespace script_properties_detail

inline ScriptPropertyCheck CheckClassScriptProperties(System::Object* self, RuntimeClass* klass,
                                                      std::set<std::string>& skipped);

inline ScriptPropertyCheck CheckScriptProperties(System::Object* self, std::set<std::string> skipped = {},
                                                 RuntimeClass* upTo = nullptr)
{
    // A name a class registers hides its parents' member of that name.
    ScriptPropertyCheck all;
    for (RuntimeClass* klass = ro2ded::GetObjectClass(self); klass != nullptr && klass != upTo; klass = klass->parent)
    {
        ScriptPropertyCheck own = CheckClassScriptProperties(self, klass, skipped);
        all.roundTrips += own.roundTrips;
        all.getters += own.getters;
        all.failures.insert(all.failures.end(), own.failures.begin(), own.failures.end());
        if (upTo == nullptr)
            break;
    }
    return all;
}

inline ScriptPropertyCheck CheckClassScriptProperties(System::Object* self, RuntimeClass* klass,
                                                      std::set<std::string>& skipped)
{
    using namespace script_properties_detail;
    ScriptPropertyCheck check;
    RuntimeClass* const floats = ro2ded::ClassOf<float>();
    RuntimeClass* const ints = ro2ded::ClassOf<int32_t>();
    RuntimeClass* const flags = ro2ded::ClassOf<bool>();
    int distinct = 0;
    std::set<std::string> seen;
    for (const ro2ded::MethodInfo* getter : klass->methods)
    {
        const std::string name = getter->name;
        if (name.rfind("get_", 0) != 0 || getter->parameterCount != 0 || (getter->flags & ro2ded::kMethodStatic) ||
            skipped.count(name.substr(4)) != 0)
            continue;
        seen.insert(name.substr(4));
        const ro2ded::MethodInfo* setter = Accessor(klass, "set_" + name.substr(4), 1);
        RuntimeClass* type = setter != nullptr ? setter->parameters[0].type() : nullptr;
        if (setter == nullptr || (type != floats && type != ints && type != flags))
        {
            Call(getter, self, nullptr, check);
            ++check.getters;
            continue;
        }
        Ro2DedObject* before = Call(getter, self, nullptr, check);
        if (before == nullptr)
            continue;
        ++distinct;
        Ro2DedObject* given = nullptr;
        // Numbers of a unit range stay in it.
        if (type == floats)
            given = ro2ded::Box(ro2ded::Unbox<float>(before) * 0.5f + 0.0625f * float(1 + distinct % 7));
        else if (type == ints)
            given = ro2ded::Box(ro2ded::Unbox<int32_t>(before) + distinct);
        else
            given = ro2ded::Box(!ro2ded::Unbox<bool>(before));
        Call(setter, self, given, check);
        Ro2DedObject* after = Call(getter, self, nullptr, check);
        if (after == nullptr || std::memcmp(ro2ded::ValueData(after), ro2ded::ValueData(given), type->valueSize) != 0)
            check.failures.push_back(name.substr(4) + " does not keep what its setter was given");
        ++check.roundTrips;
    }
    skipped.insert(seen.begin(), seen.end());
    return check;
}
