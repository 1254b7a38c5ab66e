/*
 * Builds a comparable key from a render target setup, so that setups with the same attachments and
 * the same mip, slice and face compare as equal. MakeFramebufferKey fills it, operator< orders
 * keys, and the two Uses methods tell whether a key refers to a given texture or render buffer.
 */
#include "Runtime/GfxDevice/opengles/FramebufferKeyGLES.h"

#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

FramebufferKeyGLES MakeFramebufferKey(const GfxRenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    int count = setup.colorCount;
    if (count < 0)
        count = 0;
    if (count > kMaxSupportedRenderTargets)
        count = kMaxSupportedRenderTargets;
    // A lone colour surface that could not be created leaves a depth-only target.
    if (count == 1 && !IsSurfaceAttached(setup.color[0]))
        count = 0;
    key.colorCount = UInt32(count);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES* s = AsSurfaceGLES(setup.color[i]);
        // A missing surface keeps its slot at the default and still counts, so later attachments
        // stay at their own index.
        if (s == nullptr)
            continue;
        key.colorTexture[i] = s->textureID.m_ID;
        key.colorRenderBuffer[i] = s->renderBuffer;
    }
    if (IsSurfaceAttached(setup.depth))
    {
        const RenderSurfaceGLES* d = AsSurfaceGLES(setup.depth);
        key.hasDepth = 1;
        key.depthTexture = d->textureID.m_ID;
        key.depthRenderBuffer = d->renderBuffer;
        key.stencilRenderBuffer = d->stencilRenderBuffer;
    }
    key.mipLevel = UInt32(setup.mipLevel);
    key.depthSlice = UInt32(setup.depthSlice);
    key.cubemapFace = UInt32(setup.cubemapFace);
    return key;
}

// Compares field by field, the first difference deciding. Colour slots beyond colorCount are
// ignored, and depth fields matter only when both keys have depth. A new field that distinguishes
// framebuffers must be added here, or different setups would share a key.
bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (UInt32 i = 0; i < colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        if (colorTexture[i] != o.colorTexture[i])
            return colorTexture[i] < o.colorTexture[i];
        if (colorRenderBuffer[i] != o.colorRenderBuffer[i])
            return colorRenderBuffer[i] < o.colorRenderBuffer[i];
    }
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    if (hasDepth)
    {
        if (depthRenderBuffer != o.depthRenderBuffer)
            return depthRenderBuffer < o.depthRenderBuffer;
        if (depthTexture != o.depthTexture)
            return depthTexture < o.depthTexture;
        if (stencilRenderBuffer != o.stencilRenderBuffer)
            return stencilRenderBuffer < o.stencilRenderBuffer;
    }
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    if (depthSlice != o.depthSlice)
        return depthSlice < o.depthSlice;
    return cubemapFace < o.cubemapFace;
}

bool FramebufferKeyGLES::UsesTexture(UInt32 textureId) const
{
    // Zero marks an unused slot, so without this check it would match keys whose slots hold no
    // texture.
    if (textureId == 0)
        return false;
    for (UInt32 i = 0; i < colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (colorTexture[i] == textureId)
            return true;
    return hasDepth && depthTexture == textureId;
}

bool FramebufferKeyGLES::UsesRenderBuffer(UInt32 renderBuffer) const
{
    if (renderBuffer == 0)
        return false;
    for (UInt32 i = 0; i < colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (colorRenderBuffer[i] == renderBuffer)
            return true;
    // Stencil can have its own render buffer, so both are checked.
    return hasDepth && (depthRenderBuffer == renderBuffer || stencilRenderBuffer == renderBuffer);
}
