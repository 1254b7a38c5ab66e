#pragma once

#include "Runtime/core/Types.h"

// A view of pixels owned elsewhere: format (TextureFormat), size and row
// pitch in bytes. The device reads pixels back into one.
struct ImageReference
{
    int format = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    UInt8* data = nullptr;

    ImageReference() = default;
    ImageReference(int f, int w, int h, int pitch, UInt8* pixels)
        : format(f), width(w), height(h), rowBytes(pitch), data(pixels)
    {
    }
};
