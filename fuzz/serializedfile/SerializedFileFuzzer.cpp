// Opens random bytes as a serialized file (header, metadata, the four tables)
// and, when that succeeds, reads every listed object through the reader the
// file selects (plain, byte-swapped or type-tree-checked).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/serializedfile/FuzzSerializedFileClasses.h"

IMPLEMENT_OBJECT_SERIALIZE(FuzzFileAsset)

namespace
{
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-sfile-" + std::to_string(getpid());
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readObjects = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        for (size_t i = 0; i < objects.size() && i < 64; ++i)
        {
            FuzzFileAsset asset(kMemTempAlloc, kCreateObjectDefault);
            const TypeTree* used = nullptr;
            bool withTree = false;
            file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, asset);
        }
        dynamic_array<SInt64> producible(kMemTempAlloc);
        file.CollectProducibleObjects(producible);
    };
    fuzz_serialized_file::OpenAndUse(data, size, ScratchPath(), readObjects);
    return 0;
}
