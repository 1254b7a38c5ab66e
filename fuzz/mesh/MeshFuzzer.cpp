// Opens random bytes as a serialized file and reads every object in it as a
// mesh through the reader the file selects (plain, byte-swapped or
// type-tree-checked), then uses what was read: triangles, bounds, and a
// write in the plain and the compressed form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/mesh/FuzzMeshSetup.h"

namespace
{
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-mesh-" + std::to_string(getpid());
    return path;
}

void WriteMesh(Mesh& mesh)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    mesh.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpMeshFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readMeshes = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        for (size_t i = 0; i < objects.size() && i < 8; ++i)
        {
            Mesh mesh(kMemTempAlloc, kCreateObjectDefault);
            const TypeTree* used = nullptr;
            bool withTree = false;
            file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, mesh);
            dynamic_array<UInt32> triangles(kMemTempAlloc);
            mesh.GetTriangles(triangles);
            mesh.RecalculateBounds();
            WriteMesh(mesh);
            mesh.m_MeshCompression = 3;
            WriteMesh(mesh);
            mesh.CleanupBeforeDestroy();
        }
    };
    fuzz_serialized_file::OpenAndUse(data, size, ScratchPath(), readMeshes);
    return 0;
}
