#pragma once

#include <vector>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/StoredObjectsFile.h"

// The stored "Vector2f" form for the test-side stand-ins.
struct Physics2DStoredVector2 : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Global managers files of the default layout, with type trees.
namespace physics2d_file
{
using FileReader = stored_objects_file::FileReader;

inline bool WriteObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                             const std::vector<stored_objects_file::StoredStandIn>& standIns = {})
{
    return stored_objects_file::WriteObjectsFile(path, stored_objects_file::FileLayout{}, objects, standIns);
}

template <class T> std::vector<UInt8> WriteStructure(T& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(data);
    // The writer has to finish before the bytes are copied out, as buffered output may not have
    // reached the sink yet.
    writer.GetWriter().CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// The result keeps the address of the caller's tree, so that tree must outlive the call that
// writes the file.
template <class T> stored_objects_file::StoredStandIn StandIn(SInt64 id, SInt32 classID, T& stored, TypeTree& tree)
{
    GenerateTypeTree(stored, tree, 0);
    return stored_objects_file::StoredStandIn{id, classID, WriteStructure(stored), &tree};
}
} // namespace physics2d_file
