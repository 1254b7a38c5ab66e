#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class Object;
class TypeTree;
struct TypeRecord;

// Writing and reading a serialized file through the project's writer and
// reader. Kept behind plain types: the file-table headers declare their own
// 128-bit record types, which must not meet other modules' headers in one
// translation unit. One .cpp of a test executable that links the serialized
// file and its writer includes StoredObjectsFileImpl.h for the bodies.
namespace stored_objects_file
{
struct FileLayout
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
bool WriteObjectsFile(const std::string& path, const FileLayout& layout,
                      const std::vector<std::pair<SInt64, Object*>>& objects,
                      const std::vector<StoredStandIn>& standIns = {});

// An opened file; Open answers the reader's result (0 ready).
class FileReader
{
public:
    FileReader();
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    int Open(const std::string& path);
    const TypeRecord* GetType(SInt64 localIdentifier) const;
    // Reads as the loader does (mode 1, persistent); withTree, when given,
    // tells whether the type-tree reader ran.
    void Read(SInt64 localIdentifier, Object& object, bool* withTree = nullptr);

private:
    void* m_File;
};
} // namespace stored_objects_file
