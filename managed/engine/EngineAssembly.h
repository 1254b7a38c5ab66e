#pragma once

// The engine assembly: its file name, its namespace and the function that
// defines its classes when the scripting manager opens it.
namespace DazazEngine
{
inline constexpr const char* kEngineAssembly = "DazazEngine.dll";
inline constexpr const char* kEngineNamespace = "DazazEngine";

void DefineEngineAssembly();
// Runtime shut-down: drops the handlers scripts added to static events.
void ForgetEngineRuntimeState(void*);
} // namespace DazazEngine
