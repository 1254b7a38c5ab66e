#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

class ResourceImage;
struct StreamingInfo;

// The companion files a serialized file's bulk data may live in, by the slot
// a Transfer function names.
enum ResourceImageSlot
{
    // "<file>.resG", loaded whole when the file is opened.
    kResourceImageGPU = 0,
    // "<file>.res", loaded whole when the file is opened.
    kResourceImageDefault = 1,
    // "<file>.resS": never held here; its data is read piecewise through
    // StreamedResource records, so this slot stays empty.
    kResourceImageStreamed = 2,
    kResourceImageSlotCount = 3,
};

// The extension (without the dot) of an in-memory slot's companion file;
// empty for any other slot.
const char* GetResourceImageExtension(int slot);

// The in-memory resource images of one serialized file. A plain record of
// three pointers: whoever holds it owns the images and frees them with
// Release (records under "File", data under "Resource").
struct ResourceImageGroup
{
    ResourceImage* images[kResourceImageSlotCount] = {nullptr, nullptr, nullptr};

    // The image of a slot; null when the slot is empty or out of range.
    ResourceImage* Get(int slot) const;
    bool IsEmpty() const;

    // Loads the in-memory companions of the serialized file at path: slot 0
    // from path + ".resG" and slot 1 from path + ".res", each when that file
    // exists. Images already held are released first.
    // False, with the group empty, when a companion's record cannot be had.
    bool LoadCompanions(const core::string& path);
    // Frees every image and empties the slots.
    void Release();

    // The bytes of an in-memory slot the record names, for Transfer functions
    // that take their data from resource images (info.size bytes from the
    // result). Null with one clear error when the slot has no image, the
    // image failed to load, or the range leaves the image.
    const UInt8* GetData(int slot, const StreamingInfo& info) const;
};
