#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class Object;
class SampleSceneAssets;
class ScriptMapper;

// The build's table of shader names, the script mapper of the global
// managers: the shaders engine code looks up by name ("Hidden/BlitCopy", the
// copy of blits without a material of their own), compiled from the
// project's sources of those names and written into the global managers'
// file beside the table, from local identifier `firstIdentifier` on. A name
// the project has no shader for is left out, with a warning.
//
// Fills the table and appends the shaders (owned by the assets) to objects.
// False with a message when a source does not compile.
bool AddSampleShaderTable(SampleSceneAssets& assets, ScriptMapper& mapper, SInt64 firstIdentifier,
                          std::vector<std::pair<SInt64, Object*>>& objects, std::string& error);
