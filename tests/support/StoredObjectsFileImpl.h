#pragma once

// The bodies of StoredObjectsFile.h; included by one .cpp of a test
// executable that links the serialized file and its writer.

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tests/support/StoredObjectsFile.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace stored_objects_file
{
bool WriteObjectsFile(const std::string& path, const FileLayout& layout,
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
    // A failed write returns before the disk is touched, so a file already at path keeps its
    // content.
    if (!writer.Write(bytes))
        return false;
    return WriteFileBytes(bytes.data(), bytes.size(), path.c_str());
}

FileReader::FileReader() : m_File(NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization)) {}

FileReader::~FileReader()
{
    // Copying is deleted in the class, so this runs once per file.
    static_cast<SerializedFile*>(m_File)->Release();
}

int FileReader::Open(const std::string& path)
{
    return static_cast<SerializedFile*>(m_File)->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false,
                                                                0);
}

const TypeRecord* FileReader::GetType(SInt64 localIdentifier) const
{
    return static_cast<SerializedFile*>(m_File)->GetTypeIfExists(localIdentifier);
}

void FileReader::Read(SInt64 localIdentifier, Object& object, bool* withTree)
{
    // Takes the answer when the caller passes no withTree.
    bool ignored = false;
    static_cast<SerializedFile*>(m_File)->ReadObject(localIdentifier, 1, true, nullptr,
                                                     withTree != nullptr ? withTree : &ignored, object);
}
} // namespace stored_objects_file
