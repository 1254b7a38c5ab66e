#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class CameraStackState;
class GfxDevice;
class ReflectionProbe;
class RenderTexture;
struct RenderNode;

// The decisions of the deferred shading loop (G-buffer, classification,
// stencil bits, light passes), kept apart from the drawing so that each one
// can be checked on its own.

// Stencil bits the G-buffer pass writes; the light passes test them.
enum : UInt32
{
    kDeferredStencilNonBackground = 0x80,
    // Neither lightmapped nor lit by light probes.
    kDeferredStencilNotLightmapped = 0x40,
    kDeferredStencilOutsideShadowDistance = 0x20,
    // Set and cleared by a light volume's marking pass only.
    kDeferredStencilLightVolume = 0x10,
    // The four light-layer bits (LightLayerStencilBits).
    kDeferredStencilLightLayers = 0x0F,
    kDeferredStencilWriteMask = 0xEF
};

// Stencil bits 0-3 for the first four layers that some visible light
// excludes, so a light can skip the pixels of a layer it does not light.
struct LightLayerStencilBits
{
    SInt32 excludedLayers = 0;
    // -1: the layer has no bit.
    SInt32 bits[32];
    // Excluded layers seen, counting past the four that get a bit.
    SInt32 count = 0;
};
void AssignLightLayerStencilBits(LightLayerStencilBits& table, UInt32 excludedLayers);
// The layers some light excludes: the complement of the AND of the lights'
// culling masks, lights with a zero mask ignored; 0 without lights.
UInt32 ExcludedLightLayers(const UInt32* cullingMasks, int count);
// The bits of the layers a light's culling mask leaves out.
UInt32 LightLayerReadBits(const LightLayerStencilBits& table, UInt32 cullingMask);

// The G-buffer stencil reference of an object (before the device's global
// stencil bits are added).
UInt32 DeferredStencilReference(bool lightmappedOrProbeLit, bool withinShadowDistance,
                                const LightLayerStencilBits& table, int layer);

// 0 none; 1 the mask goes into G-buffer target 4; 2 lightmapped objects are
// drawn forward (too few render targets for a fifth).
int DeferredShadowMaskMode(bool needsShadowMask, int maxRenderTargets);

// One G-buffer target: which built-in temporary, its colour format and
// read/write mode, and whether this camera uses it.
struct GBufferTargetDesc
{
    int builtinType;
    int colorFormat;
    int readWrite;
    bool exists;
};
enum
{
    kGBufferTargetCount = 5
};
// Targets 0-4 for the camera: target 3 is the camera's own in HDR, target 4
// only holds a shadow mask (mode 1).
void PlanGBufferTargets(bool hdr, int shadowMaskMode, bool supportsFormat8, GBufferTargetDesc out[kGBufferTargetCount]);
// Clear flags (1 colour, 2 depth, 4 stencil) and target binding flags of
// the G-buffer for a camera clear-flags value.
struct GBufferClear
{
    UInt32 clearFlags;
    UInt32 bindingFlags;
};
GBufferClear ComputeGBufferClear(int cameraClearFlags);

// Takes the planned targets through take (the camera stack's built-in
// temporaries). When a target the camera needs cannot be had, logs a warning
// and answers false: the deferred loop must not run for this camera, since a
// null target would draw into the back buffer. Target 3 in HDR is the camera
// target (given).
typedef RenderTexture* (*TakeBuiltinTemporary)(void* user, const GBufferTargetDesc& desc);
bool AcquireGBufferTargets(const GBufferTargetDesc plan[kGBufferTargetCount], RenderTexture* cameraTarget,
                           TakeBuiltinTemporary take, void* user, RenderTexture* out[kGBufferTargetCount],
                           int& outCount);

// Takes a target from the camera stack's built-in temporaries (user: the
// CameraStackState) at the size given in the user block.
struct GBufferPool
{
    CameraStackState* state;
    int width;
    int height;
};
RenderTexture* TakeGBufferTemporary(void* pool, const GBufferTargetDesc& desc);

// Takes, names ("Deferred GBuffer"), creates, binds and clears the targets:
// target 4 (the shadow mask) white, the others (0,0,0,0) with depth 1 and
// stencil 0 (colours only when the camera keeps its contents, clear flags
// 4). The bound list ends as all targets over depthSurface. False (nothing
// bound) when a target cannot be had; see AcquireGBufferTargets.
bool SetupGBuffer(const GBufferTargetDesc plan[kGBufferTargetCount], RenderTexture* cameraTarget,
                  RenderSurfaceHandle depthSurface, int cameraClearFlags, TakeBuiltinTemporary take, void* user,
                  RenderTexture* out[kGBufferTargetCount], int& outCount);

// The OpenGL back ends (renderers 11 and 17) cannot sample the bound depth:
// copies it into the built-in "Deferred Depth" texture, which then serves
// as the depth texture. Null on other renderers or when no texture can be
// had.
RenderTexture* ResolveDeferredDepth(GfxDevice& device, CameraStackState& state, int width, int height, int depthFormat);

// Slices [begin, end) of the sorted order, one per G-buffer job: at least
// minItems each, at least one job even for an empty list.
struct DeferredJobSlice
{
    UInt32 begin;
    UInt32 end;
};
void SplitDeferredJobs(int itemCount, int jobCount, int minItems, dynamic_array<DeferredJobSlice>& out);

// The deferred sort order over indices into objects.
struct DeferredSortInputs
{
    const RenderObjectData* objects;
    const RenderNode* nodes;
    bool frontToBack;
};
bool CompareDeferredObjects(const DeferredSortInputs& in, SInt32 a, SInt32 b);
// The legacy loop's order: the deferred one, and at equal sort distances the
// node's secondary sort value, larger first.
bool CompareLegacyObjects(const DeferredSortInputs& in, SInt32 a, SInt32 b);
// Front-to-back sorting: asked for by the camera (opaque sort mode 1), or by
// default (0) where the device does not remove hidden surfaces itself.
bool DeferredFrontToBack(int opaqueSortMode, bool hasHiddenSurfaceRemoval);
// "dazaz_Ambient" of the deferred loops: the ambient colour, in linear
// colour space converted from sRGB per channel (alpha kept).
ColorRGBA DeferredAmbient(const ColorRGBA& ambient, bool linearColorSpace);

// Per-node flags of the classification.
enum : UInt8
{
    kDeferredWithinShadowDistance = 1,
    kDeferredRenderedForward = 2
};
struct DeferredClassifyInputs
{
    const RenderObjectData* objects;
    const RenderNode* nodes;
    const SInt32* order;
    // Per sorted position: the object's "DEFERRED" sub-shader, -1 none.
    const SInt32* deferredSubShaders;
    // Per sorted position: the object's renderer is lit by light probes.
    const UInt8* usesLightProbes;
    int count;
    float shadowDistance;
    Vector3f viewDirection;
    int shadowMaskMode;
    bool mainLightMixed;
};
struct DeferredClassifyResult
{
    dynamic_array<UInt8> flags;
    MinMaxBounds receiverBounds;
    bool receiverBoundsValid = false;
};
// Fills the flags and receiver bounds and appends the objects the G-buffer
// leaves to the forward loop.
void ClassifyDeferredObjects(const DeferredClassifyInputs& in, DeferredClassifyResult& out,
                             dynamic_array<RenderObjectData>& forwardLeftovers);
// Receiver bounds grow by 0.01 on every side once any receiver was merged.
// receiverBoundsValid tells of receivers drawn forward only.
void WidenReceiverBounds(DeferredClassifyResult& result);

// One lighting pass of a light: stencil reference and read mask.
struct DeferredLightPass
{
    UInt32 reference;
    UInt32 readMask;
};
// The passes of a light of lighting mode 0, 1 or 2; layerReadBits are the
// stencil bits of the layers the light excludes.
int DeferredLightPasses(int lightingMode, UInt32 layerReadBits, DeferredLightPass out[2]);

// How a light's volume is drawn.
enum DeferredLightVolumeMesh
{
    kDeferredLightQuad = 0,
    kDeferredLightIcosahedron = 1,
    kDeferredLightIcosphere = 2,
    kDeferredLightPyramid = 3
};
struct DeferredLightVolume
{
    bool asQuad;
    bool stencilMark;
    // Front faces culled and the depth test "greater" (the volume holds the
    // near plane); else back faces culled, "less or equal".
    bool cullFront;
    DeferredLightVolumeMesh mesh;
};
// lightType: 0 spot, 1 directional, 2 point, 3 area; rectHeight is the light's
// screen rectangle height in viewport units.
DeferredLightVolume ChooseDeferredLightVolume(int lightType, int lightingMode, bool crossesNear, bool crossesFar,
                                              float rectHeight);
// A light volume's world matrix: a point light's sphere scaled by its range
// at its position, a spot light's pyramid opened by the cotangent of half
// its angle along its own axes.
Matrix4x4f DeferredLightVolumeMatrix(int lightType, const Vector3f& position, const Matrix4x4f& localToWorld,
                                     float range, float spotCotangent);

// "_SrcBlend"/"_DstBlend" of the light pass: additive in HDR, into the
// encoded buffer (dst * src) otherwise.
void DeferredLightBlend(bool hdr, int& srcBlend, int& dstBlend);

// Stencil of the G-buffer pass: the reference replaces the value on every
// drawn pixel (write mask 0xEF keeps the light-volume bit), both faces.
GfxStencilState GBufferStencilState();
// Stencil of one lighting pass: pixels whose bits equal the reference under
// the read mask. A volume marked beforehand also asks for its bit 0x10 and
// clears it again on every outcome.
GfxStencilState DeferredLightStencilState(const DeferredLightPass& pass, bool marked, UInt32& outReference);
// Stencil of a light volume's marking pass: the depth-fail faces toggle
// 0x10, so pixels inside the volume end with it set. With layer bits, pixels
// of the excluded layers are left out.
GfxStencilState LightVolumeMarkStencilState(UInt32 layerBits, UInt32& outReference);
// Raster and depth of a lighting pass: no depth writes; a volume holding the
// near plane is drawn by its back faces with "greater", the others by their
// front faces with "less or equal".
void DeferredLightRasterState(const DeferredLightVolume& volume, GfxRasterState& raster, GfxDepthState& depth);

// The light buffer of a frame that no light drew into: 16 x 16, cleared to
// no light (black) for HDR, to the encoded "no light" white otherwise. Null
// when the pool has none.
RenderTexture* MakeFakeLightBuffer(GfxDevice& device, CameraStackState& state, bool hdr);

// What the reflection pass reads of one probe (a missing probe: importance
// 1, an empty box).
struct DeferredProbeBox
{
    const ReflectionProbe* probe = nullptr;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f center = Vector3f(0, 0, 0);
    Vector3f halfSize = Vector3f(0, 0, 0);
    Vector3f boxSize = Vector3f(0, 0, 0);
    float blendDistance = 0.0f;
    int importance = 1;
    bool boxProjection = false;
};
DeferredProbeBox MakeDeferredProbeBox(const ReflectionProbe* probe);
// Blend order: ascending importance; of equal ones the longer box first, so
// the smaller box is blended over it.
bool DeferredProbeBefore(const DeferredProbeBox& a, const DeferredProbeBox& b);
void SortDeferredProbeBoxes(DeferredProbeBox* boxes, size_t count);

// The probe's shader values ("dazaz_SpecCube0_BoxMin", "_BoxMax",
// "_ProbePosition", "dazaz_SpecCube1_ProbePosition") and its volume matrix
// (the box grown by the blend distance, drawn with a unit cube of size 1).
struct DeferredProbeValues
{
    Vector4f boxMin;
    Vector4f boxMax;
    Vector4f probePosition;
    Vector4f blendParams;
    Matrix4x4f volume;
};
DeferredProbeValues ComputeDeferredProbeValues(const DeferredProbeBox& box);
// The scene's default reflection: an unbounded box.
DeferredProbeValues DefaultReflectionValues();
// Whether the probe's volume reaches the camera's near and far planes
// (viewDirection normalised).
void ClassifyDeferredProbeVolume(const DeferredProbeBox& box, const Vector3f& cameraPosition,
                                 const Vector3f& viewDirection, float nearPlane, float farPlane, bool& crossesNear,
                                 bool& crossesFar);

// "dazaz_WorldToLight" of a light for its cookie and falloff lookups: spot
// lights project into [0,1] texture space along their cone, directional
// lights tile their cookie, point lights use their local space; area lights
// keep the current value.
Matrix4x4f DeferredWorldToLight(int lightType, const Matrix4x4f& worldToLocal, float spotCotangent, float range,
                                float cookieSize, const Matrix4x4f& current);
// "_ShadowOffsets0".."3": the four half-texel taps of a w x h shadow texture.
void DeferredShadowOffsets(int width, int height, Vector4f out[4]);
// "dazaz_LightmapFade" and "_LightShadowData" of a light's pass (0 or 1, the
// second only for lighting mode 2) from the loop's fade vector.
void DeferredLightPassFade(const Vector4f& fade, float shadowStrength, int passIndex, Vector4f& lightmapFade,
                           Vector4f& shadowData);
