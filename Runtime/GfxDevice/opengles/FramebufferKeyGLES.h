#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What a framebuffer object is attached to; equal keys share one object.
struct FramebufferKeyGLES
{
    UInt32 colorCount = 0;
    UInt32 colorTexture[kMaxSupportedRenderTargets] = {};
    UInt32 colorRenderBuffer[kMaxSupportedRenderTargets] = {};
    UInt8 hasDepth = 0;
    UInt32 depthTexture = 0;
    UInt32 depthRenderBuffer = 0;
    UInt32 stencilRenderBuffer = 0;
    UInt32 mipLevel = 0;
    UInt32 depthSlice = 0;
    UInt32 cubemapFace = 0;

    bool operator<(const FramebufferKeyGLES& o) const;
    bool operator==(const FramebufferKeyGLES& o) const { return !(*this < o) && !(o < *this); }
    // Whether one of the attachments is this texture id or GL renderbuffer.
    bool UsesTexture(UInt32 textureId) const;
    bool UsesRenderBuffer(UInt32 renderBuffer) const;
};

FramebufferKeyGLES MakeFramebufferKey(const GfxRenderTargetSetup& setup);
