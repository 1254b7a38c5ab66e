#pragma once

#include "Runtime/core/Types.h"

// One recognised rich-text tag: where it sits in the text, how many
// characters it covers and the format it opens or closes. The rich-text
// parser fills lists of these; the layout and the font's character requests
// walk them in text order.
struct FormatChange
{
    enum Flags
    {
        kBold = 1 << 0,
        kItalic = 1 << 1,
        kColor = 1 << 2,
        kSize = 1 << 3,
        kMaterial = 1 << 4,
        kQuad = 1 << 5,
        kClosing = 0x8000,
    };

    SInt32 start = 0;
    SInt32 length = 0;
    // r, g, b, a bytes; white by default.
    UInt8 color[4] = {255, 255, 255, 255};
    SInt32 size = 0;
    SInt32 materialIndex = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    SInt32 flags = 0;
};
