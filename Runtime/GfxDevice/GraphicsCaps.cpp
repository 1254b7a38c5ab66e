/*
 * Keeps the process-wide record of device capabilities, derives flags from it and judges whether a
 * device can run the player. A back end fills the record that GetGraphicsCaps hands out, then
 * SetupAfterDeviceCreation computes the render-loop flags from those values and notifies
 * subscribers. CheckGraphicsRequirements turns the recorded version and context level into a
 * message or an empty string.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/core/callbacks/GlobalCallbacks.h"

// Naming the base with empty parentheses value-initialises it, which zeroes its plain members;
// ResetGraphicsCaps constructs over used memory and relies on this.
GraphicsCaps::GraphicsCaps() : GraphicsCapsValues()
{
    // Everything that is not a string starts zero; then the defaults a
    // device that fills nothing is left with.
    graphicsShaderLevel = 20;
    activeTier = 2;
    supportedVertexChannels = 4;
    graphicsMemorySize = 16.0f;
    maxAnisoLevel = 1;
    maxTextureUnits = 4;
    maxTextureImageUnits = 8;
    maxTextureSize = 256;
    maxCubemapSize = 64;
    maxRenderBufferSize = 128;
    maxTextureArraySlices = 1;
    supportedRenderTargetCount = 1;
    supportsRenderToCubemap = 1;
    supportsRawShadowDepthSampling = 1;
    supportsRenderTextureFormat[7] = 1;
    supportsRenderTextureFormat[9] = 1;
}

void GraphicsCaps::ClearStrings()
{
    for (core::string* text :
         {&graphicsDeviceName, &graphicsDeviceVendor, &apiVersionString, &graphicsDeviceVersion, &versionDetailString})
        *text = core::string(kMemString);
}

bool GraphicsCaps::ComputeHasPrePassRenderLoop(int shaderLevel, bool depthTextures, int physicalMemoryMB)
{
    // An unknown size, 0, passes: level 30 with depth textures succeeds at 0 or 512 MiB and fails
    // at 449.
    return shaderLevel >= 30 && depthTextures && (physicalMemoryMB == 0 || physicalMemoryMB >= 450);
}

void GraphicsCaps::SetupAfterDeviceCreation()
{
    // Reads the shader level and the depth texture flag, so the device must have filled both. The
    // subscribers run last and so see the finished flags.
    hasPrePassRenderLoop =
        ComputeHasPrePassRenderLoop(graphicsShaderLevel, supportsNativeDepthTexture != 0, GetPhysicalMemoryMB());
    hasDeferredRenderLoop = 0;
    GetGlobalCallbacks().graphicsCapsReady.Invoke();
}

int GetPhysicalMemoryMB()
{
    static int cached = -1;
    if (cached < 0)
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // Widened before multiplying so that a 32-bit long cannot overflow: 262144 pages of 4096
        // bytes give 1024. A failed query is stored as 0 and not repeated.
        cached = pages > 0 && pageSize > 0 ? int((unsigned long long)pages * (unsigned long long)pageSize >> 20) : 0;
    }
    return cached;
}

namespace graphics_caps
{
core::string Format(const char* format, const GraphicsCaps& caps)
{
    char text[512];
    // The name and both version numbers are passed whatever the format; one with only %s leaves
    // the numbers unread. Longer text is cut at 511 characters.
    std::snprintf(text, sizeof(text), format, caps.graphicsDeviceName.c_str(), caps.glMajorVersion,
                  caps.glMinorVersion);
    return core::string(text, kMemString);
}
} // namespace graphics_caps

core::string CheckGraphicsRequirements(const GraphicsCaps& caps, int renderer, bool linearColorSpace)
{
    if (!caps.supportsLinearRendering && renderer != 4 && linearColorSpace)
        return graphics_caps::Format("Your GPU (%s) or driver doesn't support linear rendering", caps);
    // 3.1 becomes 31, so versions compare as plain integers while the minor number stays below 10.
    const int version = caps.glMajorVersion * 10 + caps.glMinorVersion;
    if (renderer == 8 || renderer == 11)
    {
        switch (caps.glContextLevel)
        {
        case 3:
        case 4:
            if (version < 31)
                return graphics_caps::Format(
                    "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        case 1:
            if (version < 20)
                return graphics_caps::Format(
                    "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        case 2:
            // Tested before the general case, since 0 is also below 30 and would be reported as
            // OpenGL 0.0.
            if (version == 0)
                return graphics_caps::Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps);
            if (version < 30)
                return graphics_caps::Format(
                    "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        default:
            break;
        }
        return core::string(kMemString);
    }
    if (renderer == 17 && version < 32)
        return graphics_caps::Format(
            "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", caps);
    return core::string(kMemString);
}

bool GraphicsCaps::IsGLProgramTypeSupported(int type) const
{
    for (int i = 0; i < supportedGLProgramTypeCount; ++i)
        if (supportedGLProgramTypes[i] == type)
            return true;
    return false;
}

namespace
{
GraphicsCaps gCaps;
}

GraphicsCaps& GetGraphicsCaps()
{
    return gCaps;
}

void SetSampleCountMasks(GraphicsCaps& caps, int mask)
{
    for (int& m : caps.supportedSampleCountMasks0)
        m = mask;
    for (int& m : caps.supportedSampleCountMasks1)
        m = mask;
    for (int& m : caps.supportedSampleCountMasks2)
        m = mask;
}

void SetSampleCountMasksUpTo(GraphicsCaps& caps, int maxSamples)
{
    int mask = 0;
    // A maximum of 4 gives 4 | 16 = 20; a maximum of 1 gives 0.
    for (int samples : {2, 4, 8})
        if (samples <= maxSamples)
            mask |= 1 << samples;
    SetSampleCountMasks(caps, mask);
}

void ResetGraphicsCaps()
{
    // The destructor releases the strings before a new object takes their place. The address stays
    // the same, so references from GetGraphicsCaps remain usable.
    gCaps.~GraphicsCaps();
    new (&gCaps) GraphicsCaps();
}
