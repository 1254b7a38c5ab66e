/*
 * Keeps the process's field rules in one map under one mutex: declaring stores a rule under the
 * joined class and field name, finding returns a pointer into the map.
 */
#include "Runtime/scripting/StoredFieldRules.h"

#include <map>
#include <string>

#include "Runtime/core/threads/Mutex.h"

namespace
{
// Keyed "<class>.<field>"; a map keeps each record where it is.
std::map<std::string, StoredFieldRule>& Rules()
{
    static std::map<std::string, StoredFieldRule> rules;
    return rules;
}

Mutex& RulesLock()
{
    static Mutex lock;
    return lock;
}
} // namespace

void DeclareStoredFieldRule(const char* className, const char* fieldName, const StoredFieldRule& rule)
{
    ScopedMutexLock lock(RulesLock());
    // A second declaration overwrites the record in place, so pointers already handed out show the
    // new rule.
    Rules()[std::string(className) + "." + fieldName] = rule;
}

const StoredFieldRule* FindStoredFieldRule(const char* className, const char* fieldName)
{
    if (className == nullptr || fieldName == nullptr)
        return nullptr;
    ScopedMutexLock lock(RulesLock());
    const auto found = Rules().find(std::string(className) + "." + fieldName);
    return found != Rules().end() ? &found->second : nullptr;
}
