#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The signed body of a precompiled script: the engine's encoding, then the
// name of the script it was made for and that name's length (4 bytes, little
// endian). The build's signature follows the body and so covers the name: a
// form runs only as the script it was made for, never under another's name.
namespace jsb
{
// The name a script goes by for this check: its file name without folders
// and without a ".js" or ".jsc" suffix ("Scripts/main.js" and "main" are
// both "main").
std::string ScriptFormName(const char* fileName);
// Adds the name block of the script fileName to the engine's encoding.
void AppendScriptFormName(std::vector<uint8_t>& encoded, const char* fileName);
// The length of the engine's encoding in a signed body made for the script
// fileName; 0 when the body names another script or no name block fits.
size_t ScriptFormEngineBytes(const uint8_t* body, size_t bodyLength, const char* fileName);
} // namespace jsb
