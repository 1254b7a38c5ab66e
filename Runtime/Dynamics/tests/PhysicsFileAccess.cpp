/*
 * Puts physics objects into a serialized file and reads single ones back, so that tests go through
 * real stored bytes. WriteObjectsFile collects live objects and prepared raw data in one writer,
 * builds the file in memory and then saves it. A FileReader holds one file and needs a successful
 * Open before Read.
 */
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace physics_file
{
bool WriteObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                      const std::vector<StoredStandIn>& standIns)
{
    SerializedFileWriterSettings settings;
    // The stored type trees describe the fields, so data whose layout differs from the current
    // class can be matched by name.
    settings.enableTypeTree = true;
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

FileReader::FileReader() : m_File(NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization)) {}

FileReader::~FileReader()
{
    // Gives back the reference held since construction.
    static_cast<SerializedFile*>(m_File)->Release();
}

int FileReader::Open(const std::string& path)
{
    return static_cast<SerializedFile*>(m_File)->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false,
                                                                0);
}

void FileReader::Read(SInt64 localIdentifier, Object& object)
{
    bool withTree = false;
    static_cast<SerializedFile*>(m_File)->ReadObject(localIdentifier, 1, true, nullptr, &withTree, object);
}
} // namespace physics_file
