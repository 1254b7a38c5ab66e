/*
 * Translates format numbers through two constant tables and a few switches, keeping no state. The
 * texture table is searched by key while the render-texture table is indexed directly; both answer
 * 0 for a format they do not hold. The later functions take the pixel format numbers that these
 * lookups produce.
 */
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"

namespace metal_pixel_formats
{
struct TextureEntry
{
    int format, linear, srgb, convertTo; // convertTo -1: none
};
// Searched by the first number, so rows may stand in any order but a key must appear once. Row {3,
// 70, 71, 4} gives 70, or 71 for sRGB, and asks for data in format 4, whose own row has the same
// pair. Where both columns are equal, the sRGB request makes no difference.
const TextureEntry kTextureFormats[] = {
    {1, 1, 1, -1},      {2, 42, 42, 13},    {3, 70, 71, 4},     {5, 70, 71, 4},     {8, 70, 71, 4},
    {4, 70, 71, -1},    {6, 125, 125, -1},  {20, 125, 125, -1}, {7, 40, 40, -1},    {9, 20, 20, -1},
    {13, 42, 42, -1},   {14, 80, 81, -1},   {15, 25, 25, -1},   {16, 65, 65, -1},   {17, 115, 115, -1},
    {18, 55, 55, -1},   {19, 105, 105, -1}, {21, 240, 240, -1}, {22, 93, 93, -1},   {30, 160, 161, -1},
    {31, 164, 165, -1}, {32, 162, 163, -1}, {33, 166, 167, -1}, {41, 170, 170, -1}, {42, 172, 172, -1},
    {43, 174, 174, -1}, {44, 176, 176, -1}, {45, 180, 181, -1}, {46, 182, 183, -1}, {47, 178, 179, -1},
    {48, 204, 186, -1}, {54, 204, 186, -1}, {49, 206, 188, -1}, {55, 206, 188, -1}, {50, 208, 190, -1},
    {56, 208, 190, -1}, {51, 212, 194, -1}, {57, 212, 194, -1}, {52, 216, 198, -1}, {58, 216, 198, -1},
    {53, 218, 200, -1}, {59, 218, 200, -1}, {62, 30, 31, -1},   {63, 10, 11, -1},
};

// By RenderTextureFormat 0-25: linear, sRGB.
const int kRenderTextureFormats[26][2] = {
    {80, 81},   {0, 0},     {115, 115}, {0, 0},     {40, 40}, {42, 42}, {41, 41},   {70, 71}, {90, 90},
    {92, 92},   {110, 110}, {125, 125}, {105, 105}, {65, 65}, {55, 55}, {25, 25},   {10, 11}, {123, 123},
    {103, 103}, {53, 53},   {80, 81},   {0, 0},     {92, 92}, {60, 60}, {113, 113}, {30, 31},
};
} // namespace metal_pixel_formats

int GetMetalPixelFormatForTexture(int textureFormat, bool sRGB, int& convertTo)
{
    // Set before the search, so a format without a row also hands its own number back.
    convertTo = textureFormat;
    for (const metal_pixel_formats::TextureEntry& e : metal_pixel_formats::kTextureFormats)
        if (e.format == textureFormat)
        {
            if (e.convertTo >= 0)
                convertTo = e.convertTo;
            return sRGB ? e.srgb : e.linear;
        }
    return 0;
}

int GetMetalPixelFormatForRenderTexture(int renderTextureFormat, bool sRGB)
{
    // The bound must follow the table's 26 rows; a new row needs a new limit here.
    if (renderTextureFormat < 0 || renderTextureFormat > 25)
        return 0;
    return metal_pixel_formats::kRenderTextureFormats[renderTextureFormat][sRGB ? 1 : 0];
}

int GetMetalDepthPixelFormat(int depthFormat)
{
    return depthFormat != 0 ? 252 : 0;
}

int GetMetalStencilPixelFormat(int depthFormat)
{
    return depthFormat == 2 ? 253 : 0;
}

int PixelFormatToReadbackFormat(int pixelFormat)
{
    // Goes back from pixel format to texture format. Texture formats 6 and 20 both map to 125, and
    // 20 is the one answered. Whatever has no case, 0 included, reads back as 14.
    switch (pixelFormat)
    {
    case 70:
    case 71:
        return 4;
    case 115:
        return 17;
    case 125:
        return 20;
    default:
        return 14;
    }
}

int GetMetalFormatCopyGranularity(int f)
{
    // The linear and sRGB numbers of one table row share an answer, as 204 and 186 both give 4.
    // The groups are not contiguous: 160 and 164 give 16 while 162 and 166 give 8, so a range test
    // would mix them.
    switch (f)
    {
    case 160:
    case 161:
    case 164:
    case 165:
        return 16;
    case 162:
    case 163:
    case 166:
    case 167:
        return 8;
    case 170:
    case 172:
    case 174:
    case 176:
    case 178:
    case 179:
    case 180:
    case 181:
    case 182:
    case 183:
    case 186:
    case 204:
        return 4;
    case 188:
    case 206:
        return 5;
    case 190:
    case 208:
        return 6;
    case 194:
    case 212:
        return 8;
    case 198:
    case 216:
        return 10;
    case 200:
    case 218:
        return 12;
    default:
        return 1;
    }
}

bool IsPlainColorFormat(int f)
{
    // A format without a case, 0 included, answers false.
    switch (f)
    {
    case 10:
    case 11:
    case 20:
    case 25:
    case 40:
    case 41:
    case 42:
    case 53:
    case 55:
    case 60:
    case 65:
    case 70:
    case 71:
    case 80:
    case 81:
    case 90:
    case 92:
    case 93:
    case 103:
    case 105:
    case 110:
    case 115:
    case 123:
    case 125:
        return true;
    default:
        return false;
    }
}
