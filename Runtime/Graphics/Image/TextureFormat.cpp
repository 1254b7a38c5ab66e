/*
 * Answers questions about texture format numbers from fixed lists and ranges: pixel size, row
 * size, alpha, half or float storage, block compression. The functions keep no state and accept
 * any number; the size and yes-or-no queries give 0 or false for one they do not list. The row
 * size asks for block compression first and falls back to the pixel size, so a format added to one
 * list usually has to be added to others as well.
 */
#include "Runtime/Graphics/Image/TextureFormat.h"

#include "Runtime/core/log/LogMessage.h"

namespace
{
bool InFormatRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}
} // namespace

int GetBytesFromTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 63:
        return 1;
    case 2:
    case 7:
    case 9:
    case 13:
    case 15:
    case 21:
    case 62:
        return 2;
    case 3:
    case 8:
        return 3;
    case 4:
    case 5:
    case 14:
    case 16:
    case 18:
    case 22:
    case 1000:
        return 4;
    case 17:
    case 19:
        return 8;
    case 23:
        return 12;
    case 6:
    case 20:
        return 16;
    // Block-compressed formats land here, since a single pixel of theirs has no byte size. So do
    // 60 and 61, whose row size is therefore 0 too.
    default:
        return 0;
    }
}

bool IsAddressableTextureFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 23) || format == 62 || format == 63 ||
           format == 1000;
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) || (format >= 41 && format <= 59);
}

bool IsHalfTextureFormat(TextureFormat format)
{
    return format >= 15 && format <= 17;
}

bool IsFloatTextureFormat(TextureFormat format)
{
    return format == 6 || format == 18 || format == 19 || format == 20 || format == 23;
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 20:
    case 25:
    case 31:
    case 33:
    case 36:
    case 46:
    case 47:
    case 61:
    case 1000:
    case 1002:
        return true;
    default:
        // Of the ASTC numbers, 48 to 53 report no alpha and 54 to 59 do.
        return (format >= 54 && format <= 59);
    }
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    if (IsCompressedTextureFormat(format))
    {
        // The width is rounded up to whole blocks: 13 pixels of format 10 take (13 + 3) / 4 = 4
        // blocks of 8 bytes, 32 in all, and a width of 1 still takes one block.
        const int blockBytes = (format == 10 || format == 26 || format == 34 || format == 35 || format == 41 ||
                                format == 42 || format == 45 || format == 46)
                                   ? 8
                                   : 16;
        return ((width + 3) / 4) * blockBytes;
    }
    return width * GetBytesFromTextureFormat(format);
}

void PrintDecompressionWarning(TextureFormat format)
{
    const char* name = nullptr;
    if (InFormatRange(format, 10, 12))
        name = "DXT";
    else if (InFormatRange(format, 30, 33))
        name = "PVRTC";
    else if (format == 34)
        name = "ETC";
    else if (format == 35 || format == 36)
        name = "ATC";
    else if (InFormatRange(format, 41, 44))
        name = "EAC";
    else if (InFormatRange(format, 45, 47))
        name = "ETC2";
    else if (InFormatRange(format, 48, 59))
        name = "ASTC";
    else if (format == 24 || format == 25)
        name = "BC6H/BC7";
    else if (format == 26 || format == 27)
        name = "BC4/BC5";
    else if (format == 28 || format == 29)
        name = "Crunch";
    // Each number IsCompressedTextureFormat accepts has a name by now; the numeric message is left
    // for others, such as 60.
    if (name != nullptr)
        PrintToConsole("WARNING: %s texture format is not supported, decompressing texture\n", name);
    else
        PrintToConsole("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}
