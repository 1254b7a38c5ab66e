#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// OpenGL context kinds, lowest to highest.
enum GLLevel : int
{
    kGLLevelUninitialised = 0,
    kGLLevelES20 = 1,
    kGLLevelES30 = 2,
    kGLLevelES31 = 3,
    kGLLevelES31AEP = 4,
    kGLLevelGL32 = 5,
    kGLLevelGL33 = 6,
    kGLLevelGL40 = 7,
    kGLLevelGL41 = 8,
    kGLLevelGL42 = 9,
    kGLLevelGL43 = 10,
    kGLLevelGL44 = 11,
    kGLLevelGL45 = 12
};
inline bool IsGLLevelES(int level)
{
    return level >= kGLLevelES20 && level <= kGLLevelES31AEP;
}
inline bool IsGLLevelES3x(int level)
{
    return level >= kGLLevelES30 && level <= kGLLevelES31AEP;
}
inline bool IsGLLevelDesktop(int level)
{
    return level >= kGLLevelGL32 && level <= kGLLevelGL45;
}

// What the OpenGL ES back end knows of its context; only the GL layer reads it.
struct GLESCaps
{
    int level;
    UInt8 isClamped;
    int maxVertexAttributes, maxSamples, hasVertexTextures;
    int maxUniformBufferBindings, maxTransformFeedbackBuffers, maxShaderStorageBufferBindings;
    int maxAtomicCounterBufferBindings, maxUniformBlockSize, maxVertexUniformComponents;
    int esMajorVersion;
    UInt8 isVideoCoreGpu, isPowerVRGpu, isMaliGpu, isAdrenoGpu, isTegraGpu, isIntelGpu, isNvidiaGpu, isAmdGpu,
        isVivanteGpu;
    UInt8 isAdrenoGpuCopy, isTileBasedGpu;
    UInt8 hasSRGBDecode, hasFramebufferSRGBControl, hasES3Compatibility, hasES31Compatibility;
    UInt8 hasGeometryShaders, hasTessellationShaders, hasUniformBuffers, hasDebugMessages, hasDebugLabel;
    UInt8 hasBlitFramebuffer, hasResolveFramebuffer;
    int framebufferTarget;
    UInt8 hasBlitScaled, hasInvalidateFramebuffer, hasDrawBuffers, depthOnlyNeedsDrawBufferNone, hasDepth24;
    int textureSwizzleSupport;
    UInt8 hasTextureStorage, hasTextureBuffer, isES, hasNonEs2Level, hasCopyImage, hasDirectStateAccess;
    UInt8 isDesktopContext, hasEs2TextureStorage, hasSamplerObjects, hasMapBuffer, hasMapBufferRange, hasCopyBuffer;
    UInt8 hasLevel31Features, hasDrawIndirect, hasDrawBaseVertex, hasPackedDepthStencil;
    UInt8 hasLevel30Features, hasLevel30Shaders, hasMultiview, hasClipDistance, hasHighpFragment, hasShaderTextureLod;
    UInt8 hasVivanteWorkarounds, hasMaxMipLevel, noDepthCubemap, hasMaliWorkarounds, isDesktopLevel;
    UInt8 hasFloatDepthClear, hasDisjointTimerQuery, hasImplementationColorReadFormat, hasInternalFormatQuery;
    UInt8 hasNvDepthNonlinear, hasNvCoverageSample, hasFboRenderMipmap;
    int majorVersion, minorVersion;
    // Fragment texture-lod calls go through the ARB names on drivers whose
    // extension is broken; nothing sets it on the contexts we support.
    UInt8 hasBuggyTextureLodPowerVR;
};

enum
{
    kTextureFormatCount = 64,
    kRenderTextureFormatCount = 26,
    kMaxSupportedGLProgramTypes = 10,
    kSampleCountMaskTableSizes0 = 26,
    kSampleCountMaskTableSizes1 = 26,
    kSampleCountMaskTableSizes2 = 3
};

// What the Metal back end knows of its device; zero on other devices.
struct MetalCaps
{
    // Feature set 7: memoryless targets and the store-and-resolve action.
    UInt8 metalFeatureSet3v2;
    UInt8 metalDeferredStoreActions;
    UInt8 metalBeforeGeneration3;
    // Feature set 4: depth resolve.
    UInt8 metalFeatureSet3v1;
    UInt8 metalIndirectSupport;
    UInt8 metalOffsetOnlyBinding;
    UInt8 metalSwapStencilFaces;
    UInt8 metalTextureUsage;
    UInt8 metalTextureViewRanges;
    UInt8 metalKeepComputePipelines;
};

// The process-wide description of the graphics device, filled once by the
// active back end at creation and read by everything else.
struct GraphicsCapsValues
{
    int graphicsDeviceVendorID, graphicsDeviceID, graphicsShaderLevel, activeTier, supportedVertexChannels;
    int maxAnisoLevel, maxTextureUnits, maxTextureImageUnits, maxTextureSize, maxCubemapSize, maxRenderBufferSize;
    int maxTextureArraySlices, supportedRenderTargetCount, maxRandomWriteTargets, npotSupport, npotRenderTextureSupport;
    int supportsSparseTextures, copyTextureSupport, backBufferFormat, bufferCopyLevel;
    // The depth format of the display's depth buffer (0 none, 1 16-bit, 2 24-bit
    // with stencil), kept by the device as the display's buffers change.
    int backBufferDepthFormat;
    float graphicsMemorySize;
    UInt8 uvStartsAtBottom, usesReversedZBuffer, tracksSRGBRenderTargets;
    UInt8 supportsStereo, supportsComputeShaders, supportsMultisampleAutoResolve, supportsMultisample, supportsSRGB;
    UInt8 supportsMipLodBias, supportsMaxMipLevel, supports3DTextures, supports2DArrayTextures,
        supportsCubemapArrayTextures;
    UInt8 supportsHalfFloatFiltering, supportsFloatFiltering, supports3DRenderTextures, supportsNativeDepthTexture;
    UInt8 supportsDepthStencilTexture, supportsNativeShadowMap, supportsShadowComparisonSampler,
        supportsRawShadowDepthSampling;
    UInt8 supportsHalfFloatVertex, supportsMultiviewMultisample, supportsInstancing, supportsSeparateTargetBlend;
    UInt8 supportsBlendMinMax, supportsAdvancedBlend, supportsAdvancedBlendCoherent, supportsTimerQuery;
    UInt8 supportsSeparateAlphaBlend, supportsBlendSubtract, supportsRenderTextureMipmaps,
        supportsDepthTextureFiltering;
    UInt8 pointShadowsUseARGB32, usesLoadStoreActions, hasHiddenSurfaceRemoval, supportsGPUSkinning,
        noScreenSpaceShadows;
    UInt8 supportsAnisotropicFiltering, supportsRenderToCubemap;
    // 8-bit signed vertex channels; 8-bit vertex colours wanted in device order.
    UInt8 supportsSNormVertex, usesDeviceColorOrder;
    // Blend operations 5-20 (logic operations); the other groups are the
    // subtract, min/max and advanced flags above.
    UInt8 supportsBlendLogicOps;
    // The light pre-pass (path 2) and deferred shading (path 3) loops; the
    // "DEFERRED" passes of shaders loaded while path 3 is off are dropped.
    UInt8 supportsLinearRendering, hasPrePassRenderLoop, hasDeferredRenderLoop;
    // OpenGL context level (1-12) and the version the context reports; 0 on
    // other devices.
    int glContextLevel, glMajorVersion, glMinorVersion;
    int imageEffectLevel;
    // Quads drawn natively (else the dynamic VBO emulates them); dynamic chunks
    // share large buffers (else each chunk gets an exact-size buffer).
    UInt8 hasNativeQuad, hasSharedDynamicVBO;
    // The device's clear reaches past a partial viewport; every clear must
    // be drawn as a quad. Both clear on the back ends of this build.
    UInt8 clearIgnoresViewport, needsQuadClears;
    // Colour is cleared even where a skybox will cover the whole target;
    // no back end of this build asks for it.
    UInt8 requiresColorClearUnderSkybox;
    int supportedGLProgramTypes[kMaxSupportedGLProgramTypes];
    int supportedGLProgramTypeCount;
    UInt8 supportsTextureFormat[kTextureFormatCount];
    UInt8 supportsRenderTextureFormat[kRenderTextureFormatCount];
    UInt8 supportsRandomWriteFormat[kRenderTextureFormatCount];
    // Bit n: n samples are supported, per format group.
    int supportedSampleCountMasks0[kSampleCountMaskTableSizes0];
    int supportedSampleCountMasks1[kSampleCountMaskTableSizes1];
    int supportedSampleCountMasks2[kSampleCountMaskTableSizes2];
    GLESCaps gles;
    MetalCaps metal;
};

struct GraphicsCaps : GraphicsCapsValues
{
    GraphicsCaps();

    // Scales the depth epsilon of the skybox's far-plane-free projection, for
    // depth buffers that need a wider margin to keep the sky inside.
    float skyboxDepthFactor = 1.0f;
    // Compressed textures need power-of-two sides unless npotSupport is full.
    bool compressedTexturesNeedPowerOfTwo = false;
    // Forward objects drawn into a deferred camera's depth need a global depth
    // bias to stay behind the depth the G-buffer wrote. No device of this
    // build sets it.
    bool needsDepthBias = false;
    // Font glyphs go into the texture's CPU image, applied once per request;
    // clear: each glyph is uploaded as a sub-image.
    bool fontGlyphsThroughCpuImage = false;
    core::string graphicsDeviceName, graphicsDeviceVendor, apiVersionString, graphicsDeviceVersion, versionDetailString;

    bool IsGLProgramTypeSupported(int type) const;
    // Empties the five device texts (device teardown).
    void ClearStrings();
    // Flags derived once the device filled the record; then the subscribers
    // to "capabilities known" run.
    void SetupAfterDeviceCreation();
    // The pre-pass loop needs shader level 30, depth textures and, when the
    // memory size is known, at least 450 MiB.
    static bool ComputeHasPrePassRenderLoop(int shaderLevel, bool depthTextures, int physicalMemoryMB);
};

// Physical memory of the machine in MiB, 0 when the system does not say.
int GetPhysicalMemoryMB();

// Empty when a device of this renderer code can run the player, else the
// message to show. 'linearColorSpace': the project renders in linear space.
core::string CheckGraphicsRequirements(const GraphicsCaps& caps, int renderer, bool linearColorSpace);

// One sample-count mask (bit n for n samples) in every colour format's and
// depth format's table.
void SetSampleCountMasks(GraphicsCaps& caps, int mask);
// For a device that tells only its largest sample count: bit n for each n of
// 2, 4 and 8 up to it.
void SetSampleCountMasksUpTo(GraphicsCaps& caps, int maxSamples);

GraphicsCaps& GetGraphicsCaps();
// Back to the freshly constructed record (start-up and tests).
void ResetGraphicsCaps();
