#pragma once

#include <string>
#include <vector>

#include "Runtime/core/Types.h"

class Object;
class TypeTree;
struct TypeRecord;

// Writing and reading a serialized file of managers through the project's
// writer and reader. Kept behind plain types: the file-table headers declare
// their own 128-bit record types, which must not meet the settings headers
// in one translation unit.
namespace settings_test
{
struct ManagersFileLayout
{
    UInt32 formatVersion = 17;
    bool bigEndian = false;
    bool typeTrees = true;
};

// An object stored with another layout: its little-endian bytes and tree.
struct StoredStandIn
{
    SInt64 localIdentifier;
    SInt32 classID;
    std::vector<UInt8> data;
    const TypeTree* tree;
};

// Writes the objects (through their own transfer) and the stand-ins to path.
bool WriteManagersFile(const std::string& path, const ManagersFileLayout& layout,
                       const std::vector<std::pair<SInt64, Object*>>& objects,
                       const std::vector<StoredStandIn>& standIns = {});

// An opened file; Open answers the reader's result (0 ready).
class ManagersFileReader
{
public:
    ManagersFileReader();
    ~ManagersFileReader();
    ManagersFileReader(const ManagersFileReader&) = delete;
    ManagersFileReader& operator=(const ManagersFileReader&) = delete;

    int Open(const std::string& path);
    const TypeRecord* GetType(SInt64 localIdentifier) const;
    // Reads as the loader does (mode 1, persistent); withTree tells whether
    // the type-tree reader ran.
    void Read(SInt64 localIdentifier, Object& object, bool* withTree);

private:
    void* m_File;
};
} // namespace settings_test
