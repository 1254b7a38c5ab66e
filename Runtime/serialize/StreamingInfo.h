#pragma once

#include <type_traits>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"

class TypeTreeBuildTransfer;
struct TypeRecord;

// Where a block of bulk data lies in a companion resource file: byte offset,
// byte size and the file's path. Stored as two unsigned ints and a string.
struct StreamingInfo
{
    UInt32 offset = 0;
    UInt32 size = 0;
    core::string path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

template <class TransferFunction> void StreamingInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(offset, "offset");
    transfer.Transfer(size, "size");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        // The stored layout hides the characters' array from editing, which
        // the general string field does not.
        transfer.BeginTransfer("path", SerializeTraits<core::string>::GetTypeString(), &path, 0);
        SInt32 count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, kHideInEditorMask);
        char element = 0;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        transfer.Align();
        transfer.EndTransfer();
    }
    else
        transfer.Transfer(path, "path");
}

// Transfers a "StreamingInfo" field named name with any backend. Only the
// name and info are used; the other arguments keep the shape the classes
// with bulk data call with. No bytes are copied from the resource images: a
// class whose data lies in one takes it from the reading transfer's
// GetResourceImages() with ResourceImageGroup::GetData.
template <class TransferFunction>
void TransferResourceImage(TransferFunction& transfer, int resourceImage, const char* name, StreamingInfo* info,
                           void* data, UInt32 dataSize, UInt32 dataFlags, const TypeRecord* ownerType)
{
    (void)resourceImage;
    (void)data;
    (void)dataSize;
    (void)dataFlags;
    (void)ownerType;
    transfer.Transfer(*info, name);
}
