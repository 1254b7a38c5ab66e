#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/NonCopyable.h"

// A companion resource file of a serialized file, loaded whole into memory
// (label "Resource") when the file is opened; transfers then take their bulk
// data from it by offset and size. An image whose file could not be read
// completely holds nothing and refuses every request, so no caller ever
// receives partly filled bytes.
class ResourceImage : public NonCopyable
{
public:
    explicit ResourceImage(const core::string& path);
    ~ResourceImage();

    // Whether the whole file was read.
    bool IsValid() const { return m_Valid; }
    // Null for an empty or failed image.
    const UInt8* GetData() const { return m_Data; }
    UInt64 GetSize() const { return m_Size; }

    // The bytes [offset, offset + size) of a valid image; null with an error
    // when the image failed or the range leaves it (and null, quietly, for an
    // empty range of an empty image).
    const UInt8* GetRange(UInt64 offset, UInt64 size) const;

private:
    UInt8* m_Data;
    UInt64 m_Size;
    bool m_Valid;
};
