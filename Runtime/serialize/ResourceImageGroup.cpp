/*
 * Finds, loads and frees the companion images of one serialized file and resolves a streaming
 * record to bytes inside one of them. LoadCompanions fills the slots, GetData looks them up
 * through Get, and Release must run before the group is dropped, because the struct has no
 * destructor. Pointers from GetData end with the image they point into.
 */
#include "Runtime/serialize/ResourceImageGroup.h"

#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ResourceImage.h"
#include "Runtime/serialize/StreamingInfo.h"

namespace
{
// Whether [offset, offset + size) lies inside length bytes; computed so that
// no sum can wrap around.
bool RangeInside(UInt64 offset, UInt64 size, UInt64 length)
{
    // With length 100, offset 90 and size 20, only 10 bytes are left, so the answer is false.
    return offset <= length && size <= length - offset;
}
} // namespace

const char* GetResourceImageExtension(int slot)
{
    switch (slot)
    {
    case kResourceImageGPU:
        return "resG";
    case kResourceImageDefault:
        return "res";
    default:
        return "";
    }
}

ResourceImage* ResourceImageGroup::Get(int slot) const
{
    return slot >= 0 && slot < kResourceImageSlotCount ? images[slot] : nullptr;
}

bool ResourceImageGroup::IsEmpty() const
{
    for (ResourceImage* image : images)
    {
        if (image != nullptr)
            return false;
    }
    return true;
}

bool ResourceImageGroup::LoadCompanions(const core::string& path)
{
    // Without this, reloading would leak the old images, or keep one whose companion doesn't exist
    // for the new path.
    Release();
    // The streamed companion is never loaded whole.
    for (int slot = kResourceImageGPU; slot <= kResourceImageDefault; ++slot)
    {
        core::string companion = path;
        companion += ".";
        companion += GetResourceImageExtension(slot);
        if (!FileExists(companion))
            continue;
        // A companion that exists but can't be read still gets its record, marked invalid, and
        // loading goes on; GetData reports it when asked.
        images[slot] = NewWithLabel<ResourceImage>(kMemFile, companion);
        if (images[slot] == nullptr)
        {
            Release();
            return false;
        }
    }
    return true;
}

void ResourceImageGroup::Release()
{
    // Iterates by reference so that the slots themselves become null, which makes a second Release
    // harmless.
    for (ResourceImage*& image : images)
    {
        if (image != nullptr)
            DeleteWithLabel(image, kMemFile);
        image = nullptr;
    }
}

const UInt8* ResourceImageGroup::GetData(int slot, const StreamingInfo& info) const
{
    const ResourceImage* image = Get(slot);
    if (image == nullptr)
    {
        ErrorString(FormatString("Resource data of '%s' requested from resource image %d, which is not loaded",
                                 info.path.c_str(), slot)
                        .c_str());
        return nullptr;
    }
    // A failed image refuses every range with its own message.
    if (!image->IsValid())
        return image->GetRange(info.offset, info.size);
    // GetRange would refuse this too, but checking here lets the message name the resource.
    if (!RangeInside(info.offset, info.size, image->GetSize()))
    {
        ErrorString(FormatString("Resource data of '%s' (offset %u, size %u) lies outside its resource image "
                                 "(%llu bytes)",
                                 info.path.c_str(), info.offset, info.size,
                                 static_cast<unsigned long long>(image->GetSize()))
                        .c_str());
        return nullptr;
    }
    // An empty image has no buffer, yet its empty range is no error.
    static const UInt8 sNoBytes = 0;
    // Returning a non-null address lets callers treat null purely as failure; it is reached only
    // with offset 0 and size 0, so nothing may be read from it.
    return image->GetData() != nullptr ? image->GetData() + info.offset : &sNoBytes;
}
