/*
 * Keeps one process-wide query in an atomic pointer, so installing and asking need no lock; with
 * none installed, lookups answer false.
 */
#include "Runtime/BaseClasses/ScriptClassName.h"

#include <atomic>

namespace
{
std::atomic<ScriptClassNameQuery> gScriptClassNameQuery{nullptr};
} // namespace

void SetScriptClassNameQuery(ScriptClassNameQuery query)
{
    gScriptClassNameQuery.store(query);
}

bool GetScriptClassFullName(const Object& script, core::string& fullName)
{
    const ScriptClassNameQuery query = gScriptClassNameQuery.load();
    return query != nullptr && query(script, fullName);
}
