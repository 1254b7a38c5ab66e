/*
 * Draws a texture as a screen-space rectangle with fixed-size borders, nine cells cut from a grid
 * of 16 vertices. GetScreenRect derives the rectangle from the transform and the pixel inset;
 * RenderGUIElement rounds it, fills one dynamic buffer chunk and draws that chunk for the usable
 * passes of a material shared between elements. The texture's size, mip offset and scale are
 * cached by AwakeAfterLoad and SetTexture, and the draw refreshes them when the texture has
 * changed.
 */
#include "Runtime/Text/GUITexture.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(GUITexture, 131, 0);

namespace GUITexture_cpp
{
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. RenderGUIElement states the
// offsets 0, 12 and 16 by hand, so a change here must be made there too.
static_assert(sizeof(GUITextureVertex) == 24, "the GUI quad vertex layout");

constexpr UInt32 kGUITextureChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

InstanceID gGUITextureMaterial = kInstanceIDNone;

// Clears the id at cleanup, so a later use asks for the material anew instead of resolving an old
// id.
void ForgetGUITextureMaterial(void*)
{
    gGUITextureMaterial = kInstanceIDNone;
}
const InitCleanupRegistration kGUITextureRegistration(nullptr, &ForgetGUITextureMaterial, 0);

Material* GUITextureMaterial()
{
    return GetOrCreateBuiltinEffectMaterial(gGUITextureMaterial, "Hidden/Internal-GUITexture");
}

// Gives the inset a stored form without adding fields, so GUITexture::Transfer can view a plain
// Rectf through it. The size check below catches a field added here.
struct StoredInset : Rectf
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
static_assert(sizeof(StoredInset) == sizeof(Rectf));

int TextureMipOffset(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}
} // namespace GUITexture_cpp

Material* GUITexture::GetSharedMaterial()
{
    return GUITexture_cpp::GUITextureMaterial();
}

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

GUITexture::~GUITexture() = default;

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void GUITexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GUIElement::AwakeAfterLoad(mode);
    // Loading fills m_Texture without going through SetTexture, so the cached size is taken here.
    if (Texture* texture = m_Texture.Get())
    {
        m_TextureWidth = texture->GetDataWidth();
        m_TextureHeight = texture->GetDataHeight();
        m_TextureMipOffset = GUITexture_cpp::TextureMipOffset(*texture);
    }
    BuildSheet();
}

void GUITexture::CheckConsistency()
{
    GUIElement::CheckConsistency();
    // The colour and the inset become vertices as they are: a stored value
    // that is not a number takes Reset's.
    const StoredValueSite site(*this);
    const float resetColor[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float noInset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    StoredValueCheck::CheckComponents(site, "m_Color", &m_Color.r, 4, StoredValueContract::Finite(), resetColor);
    StoredValueCheck::CheckComponents(site, "m_PixelInset", &m_PixelInset.x, 4, StoredValueContract::Finite(), noInset);
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    m_TextureWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    m_TextureHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    m_TextureMipOffset = texture != nullptr ? GUITexture_cpp::TextureMipOffset(*texture) : 0;
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    GUITexture_cpp::GUITextureMaterial();
    Texture* texture = m_Texture.Get();
    // Without a texture the last sheet stays.
    if (texture == nullptr)
        return;
    m_SheetTexture = texture->GetInstanceID();
    GetGUITextureScale(*texture, m_SheetScale);
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    const Transform* transform = GetGameObject().GetTransform();
    const Vector3f p = transform->GetPosition();
    const Vector3f s = transform->GetWorldScaleLossy();
    const float w = cameraRect.width, h = cameraRect.height;
    Rectf rect;
    // The position is the centre and the scale the size, both as fractions of the camera
    // rectangle; the inset then adds pixels. With position 0.5, scale 0.2, a width of 800 and an
    // inset of x 10 and width 30, x is 330, the right edge 520 and the width 190. At scale 0 the
    // inset's width alone sets the size.
    rect.x = (p.x - s.x / 2.0f) * w + m_PixelInset.x;
    rect.y = (p.y - s.y / 2.0f) * h + m_PixelInset.y;
    rect.width = (p.x + s.x / 2.0f) * w + m_PixelInset.x + m_PixelInset.width - rect.x;
    rect.height = (p.y + s.y / 2.0f) * h + m_PixelInset.y + m_PixelInset.height - rect.y;
    return rect;
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context)
{
    using namespace GUITexture_cpp;
    Texture* texture = m_Texture.Get();
    if (texture == nullptr)
        return;
    // The texture or the mip limit can change while the texture stays assigned, so the cache is
    // compared on each draw.
    if (texture->GetDataWidth() != m_TextureWidth || texture->GetDataHeight() != m_TextureHeight ||
        TextureMipOffset(*texture) != m_TextureMipOffset)
    {
        m_TextureWidth = texture->GetDataWidth();
        m_TextureHeight = texture->GetDataHeight();
        m_TextureMipOffset = TextureMipOffset(*texture);
        BuildSheet();
    }
    Material* material = GUITextureMaterial();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (material == nullptr || vbo == nullptr || m_TextureWidth <= 0 || m_TextureHeight <= 0)
        return;

    // A local object holds the matrices, so they are put back on each way out, including the
    // return when no chunk is available.
    SavedDeviceMatrices saved(device);
    // The projection starts at 0, 0 whatever the camera rectangle's origin, matching
    // GetScreenRect, which uses only its width and height.
    SetOrthoProjectionForRect(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true);

    DynamicVBOHandle chunk;
    if (!vbo->AcquireChunk(sizeof(GUITextureVertex), 16, 54, kPrimitiveTriangles, chunk) ||
        chunk.vertexData == nullptr || chunk.indexData == nullptr)
        return;
    const Rectf r = GetScreenRect(cameraRect);
    // The edges are rounded, not the size, so neighbours that share an edge meet without a gap: x
    // 10.4 and width 20.4 give edges 10 and 31.
    const float x0 = std::floor(r.x + 0.5f), x3 = std::floor(r.x + r.width + 0.5f);
    const float y0 = std::floor(r.y + 0.5f), y3 = std::floor(r.y + r.height + 0.5f);
    const float left = float(m_LeftBorder), right = float(m_RightBorder);
    const float top = float(m_TopBorder), bottom = float(m_BottomBorder);
    const float tw = float(m_TextureWidth), th = float(m_TextureHeight);
    // Borders keep their pixel size and the middle stretches: edges 100 and 300 with borders 10
    // and 20 give 100, 110, 280, 300. In ys the bottom comes first, since y runs up.
    const float xs[4] = {x0, x0 + left, x3 - right, x3};
    const float ys[4] = {y0, y0 + bottom, y3 - top, y3};
    // The same borders as fractions of the texture: 16 of 64 on both sides gives 0, 0.25, 0.75, 1.
    // With zero borders the outer cells have no area and the middle one covers the whole
    // rectangle.
    const float us[4] = {0.0f, left / tw, 1.0f - right / tw, 1.0f};
    const float vs[4] = {0.0f, bottom / th, 1.0f - top / th, 1.0f};
    const ColorRGBA32 color(m_Color);
    GUITextureVertex* vertices = static_cast<GUITextureVertex*>(chunk.vertexData);
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            vertices[4 * row + c] = {xs[c], ys[row], 0.0f, color, us[c], vs[row]};
    UInt16* indices = chunk.indexData;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
        {
            const UInt16 i = UInt16(4 * row + c);
            // Two triangles for the cell whose lower left corner is i; the row above starts 4
            // further on. For i = 5 they are 5, 9, 6 and 6, 9, 10.
            const UInt16 cell[6] = {i, UInt16(i + 4), UInt16(i + 1), UInt16(i + 1), UInt16(i + 4), UInt16(i + 5)};
            for (UInt16 index : cell)
                *indices++ = index;
        }
    vbo->FinishChunk(chunk, 16, 54);

    // The element's texture and padding scale go with "_MainTex" of the
    // shared material for its passes.
    static const FastPropertyName kMainTex("_MainTex");
    // The material is shared and may still hold another element's texture and scale, so both are
    // set again before SetPass.
    material->SetTexture(kMainTex, texture);
    const float offset[2] = {0.0f, 0.0f};
    material->SetTextureScaleAndOffset(kMainTex, m_SheetScale, offset);
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, UInt8(kVertexFormatFloat), 3};
    layout.channels[kShaderChannelColor] = {0, 12, UInt8(kVertexFormatColor), 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, UInt8(kVertexFormatFloat), 2};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass, context);
        // A pass that reports -1 is left out; the others reuse the same chunk.
        if (channels == -1)
            continue;
        vbo->DrawChunk(chunk, UInt32(channels), kGUITextureChannels, declaration, nullptr, 0);
    }
}

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    // The cached size and scale are not stored; AwakeAfterLoad works them out after reading.
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(AsSerialized(m_Color), "m_Color");
    transfer.Transfer(static_cast<GUITexture_cpp::StoredInset&>(m_PixelInset), "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)
