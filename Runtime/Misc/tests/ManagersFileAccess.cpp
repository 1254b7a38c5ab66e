/*
 * Writes objects and hand-made records into a serialized file of a chosen layout, and reads single
 * objects back from such a file. The writer gathers everything in memory and touches the disk
 * last. The reader wraps one SerializedFile for its whole life: Open comes first, then GetType and
 * Read pick an object by its local identifier.
 */
#include "Runtime/Misc/tests/ManagersFileAccess.h"

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace settings_test
{
// Returns false if either the build or the disk write fails; a failed build leaves the path
// untouched. The object pointers must not be null, as they are dereferenced.
bool WriteManagersFile(const std::string& path, const ManagersFileLayout& layout,
                       const std::vector<std::pair<SInt64, Object*>>& objects,
                       const std::vector<StoredStandIn>& standIns)
{
    SerializedFileWriterSettings settings;
    settings.formatVersion = layout.formatVersion;
    settings.bigEndian = layout.bigEndian;
    settings.enableTypeTree = layout.typeTrees;
    SerializedFileWriter writer(settings);
    for (const auto& entry : objects)
        writer.AddObject(entry.first, *entry.second);
    for (const StoredStandIn& standIn : standIns)
        writer.AddObjectData(standIn.localIdentifier, standIn.classID, standIn.data.data(), standIn.data.size(),
                             *standIn.tree);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    if (!writer.Write(bytes))
        return false;
    return WriteFileBytes(bytes.data(), bytes.size(), path.c_str());
}

ManagersFileReader::ManagersFileReader() : m_File(NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization)) {}

ManagersFileReader::~ManagersFileReader()
{
    // Gives up the file made in the constructor with NewWithLabel.
    static_cast<SerializedFile*>(m_File)->Release();
}

int ManagersFileReader::Open(const std::string& path)
{
    return static_cast<SerializedFile*>(m_File)->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false,
                                                                0);
}

const TypeRecord* ManagersFileReader::GetType(SInt64 localIdentifier) const
{
    return static_cast<SerializedFile*>(m_File)->GetTypeIfExists(localIdentifier);
}

void ManagersFileReader::Read(SInt64 localIdentifier, Object& object, bool* withTree)
{
    static_cast<SerializedFile*>(m_File)->ReadObject(localIdentifier, 1, true, nullptr, withTree, object);
}
} // namespace settings_test
