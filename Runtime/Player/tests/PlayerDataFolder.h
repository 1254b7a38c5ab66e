#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class Object;

// Writing the data folder of a test player through the project's writer.
// Split over translation units that never see both the serialized-file
// tables and the settings headers (each declares its own 128-bit record).
namespace player_test
{
// What WritePlayerDataFolder writes into the folder.
struct DataFolderContents
{
    bool globalManagers = true;
    // Leaves the build settings out of "globalgamemanagers".
    bool buildSettings = true;
    bool globalManagersAssets = true;
    bool level0 = true;
    // Bytes of zeros appended to "globalgamemanagers", as to a damaged copy.
    size_t globalManagersAppendedBytes = 0;
    // "globalgamemanagers" holds a scene in place of the managers.
    bool levelAsGlobalManagers = false;
    // "resources.assets": a script (1) and a load-order probe (2).
    bool scriptAndProbe = false;
};

// Writes the objects under the given local identifiers; references between
// them are stored by those identifiers.
bool WriteObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects);

// A preload list (object 1) alone.
bool WritePreloadList(const std::string& path);
// A script (local identifier 1) and a LoadOrderProbe (2).
bool WriteScriptAndProbe(const std::string& path);
// Roots "Root" (with child "Child") and "Other", each with a transform.
bool WriteLevel(const std::string& path);

// Writes "globalgamemanagers" (every manager class built, the build listing
// one scene), "globalgamemanagers.assets" and "sharedassets0.assets" (each a
// preload list) and "level0": roots "Root" (with child "Child") and "Other".
// Needs the registry of the writer world; false when a file failed.
bool WritePlayerDataFolder(const std::string& dataFolder, const DataFolderContents& contents);

// The object world the writer needs (classes registered, messages resolved),
// and its tear-down back to a bare object core that engine start-up fills
// again.
void SetUpWriterWorld();
void TearDownWriterWorld();
} // namespace player_test
