#pragma once

#include <vector>

#include "Runtime/core/strings/CoreString.h"

class ProceduralMaterial;

// The preset text of a procedural material: every input's value in a fixed
// line layout, and the line scanner that applies such a text again.
core::string GetProceduralPreset(const ProceduralMaterial& material);
// False, with nothing applied, when the first line is not a version 1.0
// preset.
bool SetProceduralPreset(ProceduralMaterial& material, const core::string& text);
// The comma-separated values of key="..." at the key's first occurrence in
// the line; empty when it is not followed by ="...
std::vector<core::string> ReadPresetAttribute(const char* key, const core::string& line);
