#include "Runtime/scripting/ScriptingStatics.h"

#include "Runtime/core/init/StaticObjectHolder.h"

namespace
{
// Empty names, order 0, made when the engine runs its initialisers.
StaticObjectHolder<ScriptingStringMap> gScriptingStringMap(kMemManager, "", "", kStaticObjectCreateAtInit, 0);
} // namespace

ScriptingStringMap* GetScriptingStringMap()
{
    return gScriptingStringMap.Get();
}

void CreateScriptingStatics()
{
    StaticObjectHolder<ScriptingStringMap>::Create(&gScriptingStringMap);
}
