/*
 * Fills a GraphicsCaps record for a Metal device, mixing fixed values with answers from the
 * device, the shell services and the Metal class table. Three feature set queries made at the
 * start steer the render target count, one range of texture formats and several Metal flags.
 * Format entries outside the listed ranges are not written, so they keep what the record held on
 * entry. A few flags are derived from ones set just before them, so their order matters.
 */
#include "Runtime/GfxDevice/metal/MetalCapsInit.h"

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"

void InitMetalCaps(GraphicsCaps& caps, const mtl::Device& device)
{
    PrintToConsole("Initializing Metal device caps: %s\n", device.name().c_str());
    const bool featureSet1 = device.supportsFeatureSet(1);
    const bool featureSet4 = device.supportsFeatureSet(4);
    const bool featureSet7 = device.supportsFeatureSet(7);

    caps.graphicsDeviceName = core::string(device.name().c_str(), kMemString);
    caps.graphicsDeviceVendor = core::string("Apple", kMemString);
    caps.versionDetailString = core::string("Metal", kMemString);
    caps.graphicsDeviceVersion = core::string("Metal", kMemString);
    caps.apiVersionString = core::string("Metal", kMemString);

    caps.graphicsDeviceVendorID = 0;
    caps.graphicsDeviceID = 0;
    caps.graphicsShaderLevel = 50;
    caps.activeTier = 1;
    caps.supportedVertexChannels = 134;
    caps.graphicsMemorySize = float(GetGfxShellServices().videoMemoryEstimateMB());
    caps.usesReversedZBuffer = 1;
    caps.maxAnisoLevel = 16;
    caps.maxTextureUnits = 16;
    caps.maxTextureImageUnits = 16;
    caps.maxTextureSize = 4096;
    caps.maxCubemapSize = 4096;
    caps.maxRenderBufferSize = 4096;
    caps.maxTextureArraySlices = 2048;
    // Eight simultaneous render targets with feature set 1, four without it.
    caps.supportedRenderTargetCount = featureSet1 ? 8 : 4;
    caps.maxRandomWriteTargets = 8;

    // The list holds pointers to the fields, so the loop writes into the record itself. A field
    // added here must be a UInt8.
    for (UInt8* flag :
         {&caps.supportsAnisotropicFiltering, &caps.supportsMipLodBias,          &caps.supportsMaxMipLevel,
          &caps.supportsMultisample,          &caps.supportsSeparateTargetBlend, &caps.supportsBlendMinMax,
          &caps.supports3DTextures,           &caps.supports2DArrayTextures,     &caps.supportsSRGB,
          &caps.supportsComputeShaders,       &caps.supportsInstancing,          &caps.supports3DRenderTextures,
          &caps.supportsNativeDepthTexture,   &caps.supportsDepthStencilTexture, &caps.supportsHalfFloatVertex,
          &caps.supportsSeparateAlphaBlend,   &caps.supportsBlendSubtract,       &caps.supportsRenderTextureMipmaps,
          &caps.usesLoadStoreActions,         &caps.hasHiddenSurfaceRemoval})
        *flag = 1;
    // Cleared explicitly, so the result does not depend on what the record held before.
    for (UInt8* flag : {&caps.supportsTimerQuery, &caps.supportsCubemapArrayTextures, &caps.supportsGPUSkinning,
                        &caps.noScreenSpaceShadows})
        *flag = 0;
    // The platform reads 8-bit signed vertex channels, so meshes keep them.
    caps.supportsSNormVertex = 1;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.copyTextureSupport = 31;

    // Capabilities the platform has that this record starts without (its
    // other devices deny them by default).
    caps.supportsHalfFloatFiltering = caps.supportsFloatFiltering = caps.supportsDepthTextureFiltering = 1;
    caps.supportsRenderToCubemap = caps.supportsShadowComparisonSampler = 1;
    caps.supportsRawShadowDepthSampling = caps.supportsNativeShadowMap = 1;
    // Iterates by reference; a plain copy would leave the array unchanged.
    for (UInt8& format : caps.supportsRandomWriteFormat)
        format = 1;

    // Both ends are included, so (10, 12) touches three entries. The ranges below do not overlap,
    // so their order is free. Entries between them, such as 23 or 34 to 40, are left alone.
    auto setFormats = [&](int first, int last, bool supported)
    {
        for (int f = first; f <= last; ++f)
            caps.supportsTextureFormat[f] = supported ? 1 : 0;
    };
    setFormats(1, 9, true);
    setFormats(13, 22, true);
    setFormats(30, 33, true);
    setFormats(41, 47, true);
    setFormats(62, 63, true);
    setFormats(10, 12, false);
    setFormats(24, 27, false);
    // The only texture format range that depends on the device.
    setFormats(48, 59, featureSet1);

    // Only ever sets entries to 1. The gaps at 7, 9, 20 and 21 keep their previous values and are
    // not cleared.
    auto setRenderFormats = [&](int first, int last)
    {
        for (int f = first; f <= last; ++f)
            caps.supportsRenderTextureFormat[f] = 1;
    };
    setRenderFormats(0, 6);
    setRenderFormats(8, 8);
    setRenderFormats(10, 19);
    setRenderFormats(22, 25);

    // The bit position is the sample count itself: 2, 4 and 8 set bits worth 4, 16 and 256. A
    // device taking only 2 and 4 gives 20, and one taking all three gives 276.
    int mask = 0;
    // A device that lacks the query is never asked, and all three counts are then accepted.
    for (int samples : {2, 4, 8})
        if (!device.respondsToSupportsTextureSampleCount() || device.supportsTextureSampleCount(UInt32(samples)))
            mask |= 1 << samples;
    SetSampleCountMasks(caps, mask);

    GfxShellServices& shell = GetGfxShellServices();
    caps.metal.metalFeatureSet3v2 = featureSet7 ? 1 : 0;
    caps.metal.metalDeferredStoreActions = 0;
    // Set only when both feature sets 4 and 7 are missing; either one clears it.
    caps.metal.metalBeforeGeneration3 = !featureSet7 && !featureSet4 ? 1 : 0;
    caps.metal.metalFeatureSet3v1 = featureSet4 ? 1 : 0;
    // Copies the flag from the line above, so it must stay after that assignment.
    caps.metal.metalIndirectSupport = caps.metal.metalFeatureSet3v1;
    caps.metal.metalOffsetOnlyBinding = shell.isSystemVersionAtLeast("8.3") ? 1 : 0;
    // Inverted compared with its neighbours: 1 means a system older than 8.1. On 8.2, for example,
    // this flag, offset-only binding and texture view ranges are all 0.
    caps.metal.metalSwapStencilFaces = shell.isSystemVersionAtLeast("8.1") ? 0 : 1;
    const mtl::Class* descriptorClass = GetMetalClasses().textureDescriptor;
    // Looks for the property on the class instead of comparing system versions. The null test
    // comes first, so a missing descriptor class gives 0.
    caps.metal.metalTextureUsage =
        descriptorClass != nullptr && descriptorClass->instancesRespondToProperty("usage") ? 1 : 0;
    caps.metal.metalTextureViewRanges = shell.isSystemVersionAtLeast("9.0") ? 1 : 0;
    caps.metal.metalKeepComputePipelines = 0;
}
