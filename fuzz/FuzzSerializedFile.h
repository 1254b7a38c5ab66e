#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"

// The serialized-file reader opens files by path: the input goes to a
// scratch file, which is opened, handed to use() when it opens, and removed.
namespace fuzz_serialized_file
{
template <class Use> void OpenAndUse(const uint8_t* data, size_t size, const std::string& scratchPath, Use use)
{
    if (!WriteFileBytes(data, size, scratchPath.c_str()))
        return;
    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    if (file->InitializeRead(scratchPath.c_str(), SerializedFile::kCacheBlockSize, false, 0) == 0)
        use(*file);
    file->Release();
    unlink(scratchPath.c_str());
}
} // namespace fuzz_serialized_file
