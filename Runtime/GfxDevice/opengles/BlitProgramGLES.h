#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/strings/CoreString.h"

class GfxDeviceGLES;

// A small built-in GLSL program that copies a texture onto the current
// framebuffer with one triangle larger than the viewport, optionally
// converting linear colour to sRGB.
class BlitProgramGLES
{
public:
    // output 0 writes opaque colour, 1 copies alpha as well. Does nothing when
    // the program exists already; answers whether it exists.
    bool Init(int output, bool sRGB);
    void Destroy();

    void Blit(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4]);
    void BlitFull(GfxDeviceGLES& device, TextureID texture);
    // Copies the source rectangle of the texture into the destination
    // rectangle of the framebuffer; viewport and scissor are kept.
    void BlitRect(GfxDeviceGLES& device, TextureID texture, int textureWidth, int textureHeight, const GfxRect& source,
                  const GfxRect& destination);

    UInt32 GetProgram() const { return m_Program; }

    // The sources for a context level.
    static core::string BuildVertexSource(int level);
    static core::string BuildFragmentSource(int level, int output, bool sRGB);
    // The uvOffsetAndScale that selects 'source' of a texture of that size.
    static void SourceRectToUV(int textureWidth, int textureHeight, const GfxRect& source, float out[4]);

private:
    UInt32 m_Program = 0;
    UInt32 m_VertexBuffer = 0;
    UInt32 m_IndexBuffer = 0;
    SInt32 m_TexLocation = -1;
    SInt32 m_UVOffsetAndScaleLocation = -1;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
};
