#pragma once

// An object stored in a layout of the test's own choosing (an older version,
// a value its class would not keep): a plain record with a Transfer and a
// type string, written into the file under a class id with its type tree so
// the reader matches its fields by name.

#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace stored_stand_in
{
template <class Stored> void AddStored(SerializedFileWriter& writer, SInt64 localID, SInt32 classID, Stored& stored)
{
    const SInt32 flags = kSerializeForFile;
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, flags);
        builder.TransferRoot(stored);
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(sink);
    transfer.TransferRoot(stored);
    transfer.GetWriter().CompleteWriting();
    writer.AddObjectData(localID, classID, bytes.data(), bytes.size(), tree);
}
} // namespace stored_stand_in
