#pragma once

#include <string>
#include <vector>

#include "Runtime/core/Types.h"

class Object;
class TypeTree;
struct TypeRecord;

// Writing and reading a serialized file through the project's writer and
// reader, kept behind plain types so the file headers stay in one unit.
namespace physics_file
{
// An object stored with another layout: its bytes and tree.
struct StoredStandIn
{
    SInt64 localIdentifier;
    SInt32 classID;
    std::vector<UInt8> data;
    const TypeTree* tree;
};

bool WriteObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                      const std::vector<StoredStandIn>& standIns = {});

class FileReader
{
public:
    FileReader();
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    int Open(const std::string& path);
    // Reads as the loader does (mode 1, persistent).
    void Read(SInt64 localIdentifier, Object& object);

private:
    void* m_File;
};
} // namespace physics_file
