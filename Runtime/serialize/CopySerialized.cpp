#include "Runtime/serialize/CopySerialized.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"

void WriteObjectToVector(Object& object, dynamic_array<UInt8>& out, SInt32 flags)
{
    out.clear_dealloc();
    MemoryCacheWriter cache(out);
    BinaryWriteTransfer transfer(flags, kTargetPlatformRunningPlayer);
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    const UInt64 position = transfer.GetWriter().GetPosition();
    if (!transfer.GetWriter().CompleteWriting() || position != out.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object& object, const dynamic_array<UInt8>& data, SInt32 flags)
{
    MemoryCacheReader cache(data);
    BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
    transfer.GetReader().Init(cache, 0, data.size());
    object.TransferRead(transfer);
    // The stream stops at the end of the data instead of moving past it, so
    // an overrun shows in its error flag as well as in the final position
    // (compared at full width, so a very large buffer cannot hide one).
    const UInt64 end = transfer.GetReader().End();
    if (end > static_cast<UInt64>(data.size()) || transfer.GetReader().HasError())
        ErrorString("Error while reading serialized data.");
}

void Object::CopySerialized(Object& source, Object& destination)
{
    static const char* const kMismatch = "Source and Destination Types do not match";
    if (source.GetTypeRecord() != destination.GetTypeRecord())
    {
        ErrorString(kMismatch);
        return;
    }
    if (source.HasScriptDefinedLayout())
    {
        // Objects of one class can still differ in layout when a script
        // defines their fields.
        TypeTree sourceTree(kMemTypeTree);
        TypeTree destinationTree(kMemTypeTree);
        GenerateTypeTree(source, sourceTree, kIgnoreOwnerReference);
        GenerateTypeTree(destination, destinationTree, kIgnoreOwnerReference);
        if (!TypeTreeLayoutEquals(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString(kMismatch);
            return;
        }
    }

    {
        // The owner reference stays out, so a copied component keeps its own
        // game object.
        dynamic_array<UInt8> buffer(kMemTempAlloc);
        WriteObjectToVector(source, buffer, kIgnoreOwnerReference);
        ReadObjectFromVector(destination, buffer, kIgnoreOwnerReference);
    }
    destination.CheckConsistency();
    destination.AwakeAfterLoad(kDefaultAwakeFromLoad);
}
