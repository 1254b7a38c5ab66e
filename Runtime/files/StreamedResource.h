#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "Runtime/serialize/TransferFlags.h"

struct AsyncReadCommand;

// A byte range of another file (a ".resS" companion of a serialized file)
// that holds an object's bulk data, such as an audio clip's sound. It holds
// no object references.
struct StreamedResource
{
    DECLARE_SERIALIZE(StreamedResource)

    core::string m_Source{kMemString};
    UInt64 m_Offset = 0;
    UInt64 m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Offset == other.m_Offset && m_Size == other.m_Size && m_Source == other.m_Source;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    // Fills a read command for the whole range into buffer (at least m_Size
    // bytes). false, with an error, when the range cannot lie in a file
    // (offset + size beyond 64 bits) or the source is empty; the command is
    // then left untouched.
    bool PrepareRead(AsyncReadCommand& command, void* buffer) const;
};

template <class TransferFunction> void StreamedResource::Transfer(TransferFunction& transfer)
{
    TRANSFER_WITH_FLAGS(m_Source, kHideInEditorMask);
    TRANSFER_WITH_FLAGS(m_Offset, kHideInEditorMask);
    TRANSFER_WITH_FLAGS(m_Size, kHideInEditorMask);
}
