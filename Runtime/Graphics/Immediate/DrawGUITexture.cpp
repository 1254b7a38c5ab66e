/*
 * Draws one texture as two triangles, or as nine cells over a 4 by 4 vertex grid when any border
 * is nonzero. The short overloads fill in defaults and end in the long one, which picks the
 * material, fills and finishes a dynamic vertex chunk, sets the texture and its scale on the
 * material, then draws that chunk once for each chosen pass. The cleanup callback resets the ID
 * from which the fallback material is looked up.
 */
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"

#include <cmath>

#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TextureDimension.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Rectf.h"

namespace DrawGUITexture_cpp
{
// Position, colour bytes, first texture coordinate: 24 bytes.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. GUIVertexLayout hard-codes
// offsets 12 and 16, so padding or a new field must fail here.
static_assert(sizeof(GUIVertex) == 24, "the GUI quad vertex layout");

constexpr int kUsageModeNoPadding = 6;
// Must name the same channels that GUIVertexLayout fills in, since both go to DrawChunk.
constexpr UInt32 kChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

InstanceID gSharedMaterial = kInstanceIDNone;

// Runs at cleanup, so that a later draw does not start from the ID of a material of the previous
// run.
void ForgetSharedMaterial(void*)
{
    gSharedMaterial = kInstanceIDNone;
}
const InitCleanupRegistration kRegistration(nullptr, &ForgetSharedMaterial, 0);

// Each entry is stream, byte offset, format and component count. The size assert does not notice
// reordered fields in GUIVertex, so change these offsets along with them.
VertexChannelsLayout GUIVertexLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, UInt8(kVertexFormatFloat), 3};
    layout.channels[kShaderChannelColor] = {0, 12, UInt8(kVertexFormatColor), 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, UInt8(kVertexFormatFloat), 2};
    return layout;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

// A power of two has a single bit set, so clearing the lowest one leaves 0: 64 & 63 is 0, but 100
// & 99 is 96. Zero and negative values are refused first.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Rows of four vertices; the cell with first vertex i uses (i, i + 4, i + 1)
// and (i + 1, i + 4, i + 5).
void FillNineSliceIndices(UInt16* indices)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // The cell at r = 1, c = 2 starts at vertex 6 and writes 6, 10, 7, 7, 10, 11. The last
            // cell starts at 10 and reaches vertex 15, the end of the grid.
            const UInt16 i = UInt16(4 * r + c);
            const UInt16 cell[6] = {i, UInt16(i + 4), UInt16(i + 1), UInt16(i + 1), UInt16(i + 4), UInt16(i + 5)};
            for (UInt16 index : cell)
                *indices++ = index;
        }
}
} // namespace DrawGUITexture_cpp

void GetGUITextureScale(const Texture& texture, float scale[2])
{
    using namespace DrawGUITexture_cpp;
    scale[0] = scale[1] = 1.0f;
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    if (texture.GetDimension() != kTexDim2D || (IsPowerOfTwo(width) && IsPowerOfTwo(height)) ||
        texture.GetUsageMode() == kUsageModeNoPadding)
        return;
    // The limit drops top mip levels, so both sizes are shifted before dividing. That matters when
    // bits are lost: 5 texels in 8 with limit 1 give 2 / 4 = 0.5, not 0.625.
    const int limit = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    const int gpuWidth = texture.GetGpuWidth() >> limit, gpuHeight = texture.GetGpuHeight() >> limit;
    // A size shifted down to 0 keeps scale 1 and avoids a division by zero.
    if (gpuWidth >= 1)
        scale[0] = float(width >> limit) / float(gpuWidth);
    if (gpuHeight >= 1)
        scale[1] = float(height >> limit) / float(gpuHeight);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, float borderScale, Material* material, int pass)
{
    using namespace DrawGUITexture_cpp;
    Material* shared = GetOrCreateBuiltinEffectMaterial(gSharedMaterial, "Hidden/Internal-GUITexture");
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = shared;
    // Without the built-in GUI shader there is nothing to draw with.
    if (material == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    const bool sliced = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    const UInt32 vertexCount = sliced ? 16 : 4;
    const UInt32 indexCount = sliced ? 54 : 6;
    DynamicVBOHandle chunk;
    // Failure returns silently, before the material's texture or scale is touched.
    if (vbo == nullptr || !vbo->AcquireChunk(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk) ||
        chunk.vertexData == nullptr || chunk.indexData == nullptr)
        return;

    const Vector2f texel = texture->GetTexelSize();
    // This is 1 when the texel size is the inverse of the data width. If it is the inverse of a
    // larger padded width, say 100 texels in 128, it is 0.78125 and keeps the coordinates on the
    // data.
    const float fu = texel.x * float(texture->GetDataWidth());
    const float fv = texel.y * float(texture->GetDataHeight());
    const float x0 = screenRect.x, x3 = RoundHalfUp(screenRect.x + screenRect.width);
    const float yb = RoundHalfUp(screenRect.y + screenRect.height), yt = RoundHalfUp(screenRect.y);
    const float xs[4] = {x0, x0 + float(leftBorder), x3 - float(rightBorder), x3};
    // Rows run from the larger y to the smaller, while vs rises from the source's y. Row 0
    // therefore pairs the rectangle's y + height edge with the lowest v.
    const float ys[4] = {yb, yb - float(bottomBorder), yt + float(topBorder), yt};
    const float su = sourceRect.x, sv = sourceRect.y, sw = sourceRect.width, sh = sourceRect.height;
    // borderScale changes only how much of the texture a border covers, not its size on screen.
    // With a left border of 10, a texel of 0.01 and scale 2, the column spans 10 units on screen
    // and 0.2 in u.
    const float us[4] = {fu * su, fu * su + float(leftBorder) * texel.x * borderScale,
                         fu * (su + sw) - float(rightBorder) * texel.x * borderScale, fu * (su + sw)};
    const float vs[4] = {fv * sv, fv * sv + float(bottomBorder) * texel.y * borderScale,
                         fv * (sv + sh) - float(topBorder) * texel.y * borderScale, fv * (sv + sh)};

    GUIVertex* vertices = static_cast<GUIVertex*>(chunk.vertexData);
    if (sliced)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                vertices[4 * r + c] = {xs[c], ys[r], 0.0f, color, us[c], vs[r]};
        FillNineSliceIndices(chunk.indexData);
    }
    else
    {
        vertices[0] = {xs[0], ys[0], 0.0f, color, us[0], vs[0]};
        vertices[1] = {xs[3], ys[0], 0.0f, color, us[3], vs[0]};
        vertices[2] = {xs[0], ys[3], 0.0f, color, us[0], vs[3]};
        vertices[3] = {xs[3], ys[3], 0.0f, color, us[3], vs[3]};
        // Same winding as the nine-slice cells, with a row stride of 2 instead of 4.
        const UInt16 quad[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            chunk.indexData[i] = quad[i];
    }
    // The vertices and indices must be written before this call, and the draws below come after
    // it.
    vbo->FinishChunk(chunk, vertexCount, indexCount);

    static const FastPropertyName kMainTex("_MainTex");
    material->SetTexture(kMainTex, texture);
    float scale[2];
    GetGUITextureScale(*texture, scale);
    const float offset[2] = {0.0f, 0.0f};
    material->SetTextureScaleAndOffset(kMainTex, scale, offset);

    const int passCount = material->GetPassCount();
    // The error does not return: the loop below finds no index equal to pass, so nothing is drawn.
    // A pass of -1 never gets here.
    if (pass >= passCount)
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass,
                                 material->GetName(), passCount)
                        .c_str());
    VertexDeclaration* declaration = device.GetVertexDeclaration(GUIVertexLayout());
    for (int i = 0; i < passCount; ++i)
    {
        if (pass >= 0 && pass != i)
            continue;
        const int channels = material->SetPass(i, ShaderPassContext::GetGlobal());
        // A pass that could not be set is skipped, and the remaining passes still draw the same
        // chunk.
        if (channels == -1)
            continue;
        vbo->DrawChunk(chunk, UInt32(channels), kChannels, declaration, nullptr, 0);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, 1.0f, material, pass);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color,
                   1.0f, material, pass);
}
