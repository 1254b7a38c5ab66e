#pragma once

// A managed object's serialized fields moved through the engine's
// transfers, without a file around them: written to bytes, read back
// (plainly or along a type tree), and its type tree.

#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace test_support
{
// The fields of object (of class klass) as the root of a transfer.
struct ManagedObjectRoot
{
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer) { TransferScriptingObject(transfer, object, klass, nullptr); }
};

inline dynamic_array<UInt8> WriteManagedObject(ManagedObjectRoot root, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(root);
    transfer.GetWriter().CompleteWriting();
    return bytes;
}

// False when the reader met damaged data.
template <class Reader = BinaryReadTransfer>
bool ReadManagedObject(ManagedObjectRoot root, const dynamic_array<UInt8>& bytes, SInt32 flags = 0)
{
    MemoryCacheReader cache(bytes);
    Reader transfer(flags);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(root);
    const bool ok = !transfer.GetReader().HasError();
    transfer.GetReader().End();
    return ok;
}

inline void ReadManagedObjectWithTree(ManagedObjectRoot root, const TypeTree& tree, const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(root);
    transfer.GetReader().End();
}

inline void BuildManagedObjectTypeTree(ManagedObjectRoot root, TypeTree& tree)
{
    GenerateTypeTree(root, tree, 0);
}
} // namespace test_support
