#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class Object;
struct SampleSceneNode;

// The file-writing half of the builder, kept apart from the settings headers
// (the serialized-file tables and the settings each declare their own
// 128-bit record type).

// Writes the objects under the given local identifiers; references between
// them are stored by those identifiers.
bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects);
// A preload list (object 1) alone.
bool WriteSamplePreloadList(const std::string& path);
// The scene's game objects with their transforms, parents by indentation.
bool WriteSampleScene(const std::string& path, const std::vector<SampleSceneNode>& nodes);
