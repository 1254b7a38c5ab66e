/*
 * Works out the choices deferred shading is built on: G-buffer targets, draw order, stencil
 * values, light and probe volumes and shader constants. Most functions turn plain inputs into
 * plain results; SetupGBuffer, ResolveDeferredDepth and MakeFakeLightBuffer also act on the
 * graphics device. The stencil buffer ties the stages together: the layer table from
 * AssignLightLayerStencilBits feeds both the references written with objects and the bits a light
 * tests, so one table has to serve a whole render. The shadow mask mode is shared in the same way,
 * deciding the target plan as well as which objects ClassifyDeferredObjects hands to forward
 * drawing.
 */
#include "Runtime/RenderLoops/DeferredShading.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
// Read/write modes of the G-buffer targets.
const int kReadWriteDefault = 0;
const int kReadWriteLinear = 1;
const int kRenderTextureARGB32 = 0;
const int kRenderTextureARGB2101010 = 8;

// The two top index values, 0xFFFE and 0xFFFF, both count as having no lightmap to sample.
bool IsLightmapped(const RenderNode& node)
{
    return node.lightmapIndex[0] < 0xFFFE;
}
} // namespace

// Gives excluded layers a stencil bit in ascending layer order. With layers 5 and 8 excluded (mask
// 0x120), layer 5 gets bit 3 and layer 8 gets bit 2; the other entries stay -1.
void AssignLightLayerStencilBits(LightLayerStencilBits& table, UInt32 excludedLayers)
{
    table.excludedLayers = SInt32(excludedLayers);
    table.count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        table.bits[layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        // Bits 3, 2, 1, 0 for the first four; later layers are lit by all.
        if (table.count < 4)
            table.bits[layer] = 3 - table.count;
        // Counts past four on purpose of the test above: a fifth excluded layer raises count but
        // keeps -1, so count can exceed the number of bits handed out.
        ++table.count;
    }
}

// Finds the layers that at least one light leaves out, by intersecting the masks and inverting.
// Masks 0xFFFFFFFF and 0xFFFFFEFF give 0x100, which is layer 8.
UInt32 ExcludedLightLayers(const UInt32* cullingMasks, int count)
{
    UInt32 all = ~0u;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        // A light that lights no layer would turn the intersection into zero and mark all 32
        // layers as excluded, using up the four stencil bits for nothing.
        if (cullingMasks[i] == 0)
            continue;
        all &= cullingMasks[i];
        any = true;
    }
    // Without a usable mask, all is still ~0u; the explicit 0 states that no layer is excluded.
    return any ? ~all : 0u;
}

// Collects the stencil bits of the layers this light must not touch. A layer outside the mask that
// has no bit in the table adds nothing, so the stencil cannot keep the light off it.
UInt32 LightLayerReadBits(const LightLayerStencilBits& table, UInt32 cullingMask)
{
    UInt32 bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.bits[layer] >= 0)
            bits |= 1u << table.bits[layer];
    return bits;
}

// Builds the value an object leaves in the stencil buffer. The flags are phrased negatively: a
// lightmapped object within the shadow distance, on a layer without a bit, writes just the
// non-background bit.
UInt32 DeferredStencilReference(bool lightmappedOrProbeLit, bool withinShadowDistance,
                                const LightLayerStencilBits& table, int layer)
{
    UInt32 reference = kDeferredStencilNonBackground;
    if (!lightmappedOrProbeLit)
        reference |= kDeferredStencilNotLightmapped;
    if (!withinShadowDistance)
        reference |= kDeferredStencilOutsideShadowDistance;
    // The range test comes first because layer indexes the 32-entry table.
    if (layer >= 0 && layer < 32 && table.bits[layer] >= 0)
        reference |= 1u << table.bits[layer];
    return reference;
}

// Mode 1 stores the shadow mask in a fifth target, so the device must support more than four. Mode
// 2 is the fallback: no fifth target is planned, and ClassifyDeferredObjects sends lightmapped
// objects to forward drawing instead.
int DeferredShadowMaskMode(bool needsShadowMask, int maxRenderTargets)
{
    if (!needsShadowMask)
        return 0;
    return maxRenderTargets > 4 ? 1 : 2;
}

void PlanGBufferTargets(bool hdr, int shadowMaskMode, bool supportsFormat8, GBufferTargetDesc out[kGBufferTargetCount])
{
    const int wide = supportsFormat8 ? kRenderTextureARGB2101010 : kRenderTextureARGB32;
    out[0] = {kBuiltinRTGBuffer0, kRenderTextureARGB32, kReadWriteDefault, true};
    out[1] = {kBuiltinRTGBuffer0 + 1, kRenderTextureARGB32, kReadWriteDefault, true};
    out[2] = {kBuiltinRTGBuffer0 + 2, wide, kReadWriteLinear, true};
    // Under HDR the slot is marked as not existing, which tells AcquireGBufferTargets to put the
    // camera's own target there.
    out[3] = {kBuiltinRTGBuffer0 + 3, wide, kReadWriteLinear, !hdr};
    out[4] = {kBuiltinRTGBuffer0 + 6, kRenderTextureARGB32, kReadWriteLinear, shadowMaskMode == 1};
}

// The two results belong together: a camera with clear flags 4 gets the reduced clear and also
// loses bit 8 of the binding flags. Changing one without the other would make the binding disagree
// with the clear that follows it.
GBufferClear ComputeGBufferClear(int cameraClearFlags)
{
    const bool keep = cameraClearFlags == 4;
    GBufferClear clear;
    clear.clearFlags = keep ? 1u : 7u;
    clear.bindingFlags = 1u | 4u | (keep ? 0u : 8u);
    return clear;
}

// Fills out by slot, so a missing slot 4 stays null and the other indices do not shift. The result
// is all or nothing: one failed target empties the whole array and the count, and the caller never
// sees a partial set.
bool AcquireGBufferTargets(const GBufferTargetDesc plan[kGBufferTargetCount], RenderTexture* cameraTarget,
                           TakeBuiltinTemporary take, void* user, RenderTexture* out[kGBufferTargetCount],
                           int& outCount)
{
    outCount = 0;
    for (int i = 0; i < kGBufferTargetCount; ++i)
        out[i] = nullptr;
    for (int i = 0; i < kGBufferTargetCount; ++i)
    {
        RenderTexture* target = nullptr;
        if (plan[i].exists)
            target = take(user, plan[i]);
        else if (i == 3)
            // HDR: the light buffer is the camera's own target, so it needs one.
            target = cameraTarget;
        else
            continue;
        if (target == nullptr)
        {
            LogMessage("Deferred shading could not get its G-buffer render textures; the camera renders forward.", 0,
                       __FILE__, __LINE__, kLogModeScriptingWarning, 0);
            for (int j = 0; j < kGBufferTargetCount; ++j)
                out[j] = nullptr;
            outCount = 0;
            return false;
        }
        out[i] = target;
        // The count is the last filled slot plus one: 4 for a plan without the shadow mask target,
        // 5 with it.
        outCount = i + 1;
    }
    return true;
}

// Matches the TakeBuiltinTemporary signature; user must point to a GBufferPool, since the cast is
// unchecked.
RenderTexture* TakeGBufferTemporary(void* user, const GBufferTargetDesc& desc)
{
    GBufferPool& pool = *static_cast<GBufferPool*>(user);
    // No depth buffer of their own: the camera target's depth is bound.
    return pool.state->GetBuiltinTemporary(desc.builtinType, pool.width, pool.height, 0, desc.colorFormat, 0,
                                           desc.readWrite, 0, 1);
}

// Acquires the targets, then clears and binds them, leaving them bound for the object draws. On
// false nothing has been created, cleared or bound here.
bool SetupGBuffer(const GBufferTargetDesc plan[kGBufferTargetCount], RenderTexture* cameraTarget,
                  RenderSurfaceHandle depthSurface, int cameraClearFlags, TakeBuiltinTemporary take, void* user,
                  RenderTexture* out[kGBufferTargetCount], int& outCount)
{
    if (!AcquireGBufferTargets(plan, cameraTarget, take, user, out, outCount))
        return false;
    for (int i = 0; i < kGBufferTargetCount; ++i)
    {
        // Under HDR slot 3 holds the camera's target, which must not be renamed or have its filter
        // mode changed, so the plan is tested rather than the pointer.
        if (!plan[i].exists)
            continue;
        out[i]->SetName("Deferred GBuffer");
        out[i]->SetFilterMode(0);
        out[i]->Create();
    }
    GfxDevice& device = GetGfxDevice();
    const GBufferClear clear = ComputeGBufferClear(cameraClearFlags);
    // The shadow mask target starts white while the others start at zero. One clear call takes one
    // colour, so this target is cleared alone before the shared clear.
    if (out[4] != nullptr)
    {
        RenderTexture::SetActive(out[4], 0, -1, 0, 0);
        const float white[4] = {1, 1, 1, 1};
        device.Clear(1, white, 1.0f, 0);
    }
    GfxRenderTargetSetup setup;
    for (int i = 0; i < 4; ++i)
        setup.color[i] = out[i] != nullptr ? out[i]->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    setup.colorCount = 4;
    setup.depth = depthSurface;
    // The flags apply to the binding that is cleared next, so they are set before
    // SetRenderTargets; the later five-target binding uses a fresh setup without them.
    RenderTexture::TakeBindingFlags(setup, clear.bindingFlags);
    RenderTexture::ResolveTargetsLeaving(setup);
    device.SetRenderTargets(setup);
    const float zero[4] = {0, 0, 0, 0};
    device.Clear(int(clear.clearFlags), zero, 1.0f, 0);
    if (out[4] != nullptr)
    {
        // All five, so target 4 keeps its white: what was just cleared is
        // loaded this time.
        GfxRenderTargetSetup all;
        for (int i = 0; i < 4; ++i)
            all.color[i] = setup.color[i];
        all.color[4] = out[4]->GetColorSurfaceHandle();
        all.colorCount = 5;
        all.depth = depthSurface;
        device.SetRenderTargets(all);
    }
    return true;
}

// Copies the scene's depth into a texture that can be sampled. Null means no copy was made, either
// because the renderer is not one of the two handled here or because the pool gave no texture.
RenderTexture* ResolveDeferredDepth(GfxDevice& device, CameraStackState& state, int width, int height, int depthFormat)
{
    const int renderer = int(device.GetRenderer());
    if (renderer != 11 && renderer != 17)
        return nullptr;
    RenderTexture* depth =
        state.GetBuiltinTemporary(kBuiltinRTDeferredDepth, width, height, depthFormat, 1, 4, kReadWriteLinear, 0, 1);
    if (depth == nullptr)
        return nullptr;
    depth->SetName("Deferred Depth");
    depth->SetFilterMode(0);
    depth->Create();
    // Both handles describe the destination, so the depth to be copied has to be bound on the
    // device when this runs.
    device.ResolveDepthIntoTexture(depth->GetColorSurfaceHandle(), depth->GetDepthSurfaceHandle());
    return depth;
}

// Splits the items into contiguous slices, at most one per job. Ten items over four jobs give a
// size of 10 / 4 + 1 = 3 and the slices 0-3, 3-6, 6-9 and 9-10; a minItems of 6 gives 0-6 and
// 6-10.
void SplitDeferredJobs(int itemCount, int jobCount, int minItems, dynamic_array<DeferredJobSlice>& out)
{
    out.clear();
    const int n = itemCount > 0 ? itemCount : 0;
    const int m = jobCount > 0 ? jobCount : 1;
    int size = n / m + 1;
    if (size < minItems)
        size = minItems;
    int begin = 0;
    // The loop body runs once even for zero items, so out holds at least one slice, possibly the
    // empty one 0-0.
    do
    {
        const int end = begin + size < n ? begin + size : n;
        out.push_back(DeferredJobSlice{UInt32(begin), UInt32(end)});
        begin = end;
    } while (begin < n);
}

// Orders by sorting key and queue first, then puts statically batched objects ahead of the others.
// Later keys group objects that share state, so that neighbours have a better chance of batching.
bool CompareDeferredObjects(const DeferredSortInputs& in, SInt32 ia, SInt32 ib)
{
    const RenderObjectData& a = in.objects[ia];
    const RenderObjectData& b = in.objects[ib];
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    const RenderNode& na = in.nodes[a.nodeIndex];
    const RenderNode& nb = in.nodes[b.nodeIndex];
    const bool staticA = na.staticBatchSubMeshCount != 0;
    const bool staticB = nb.staticBatchSubMeshCount != 0;
    if (staticA && staticB)
    {
        if (a.groupingKey != b.groupingKey)
            return a.groupingKey < b.groupingKey;
        const UInt32 batchA = a.batchKey >> 16, batchB = b.batchKey >> 16;
        if (batchA != batchB)
            return batchA < batchB;
        // Keeps sub-meshes of one static batch in their stored order, so adjacent ranges end up
        // next to each other.
        return na.staticBatchFirstSubMesh < nb.staticBatchFirstSubMesh;
    }
    if (staticA != staticB)
        return staticA;
    if (in.frontToBack)
    {
        // Compares only the top byte of the float: the sign and seven of the eight exponent bits.
        // Distances therefore fall into coarse buckets, each a factor of four wide: -2 and -7.9
        // share 0xC0, while -8 starts 0xC1. Within a bucket the state keys below decide, trading
        // exact depth order for fewer state changes.
        UInt32 da, db;
        std::memcpy(&da, &a.sortDistance, 4);
        std::memcpy(&db, &b.sortDistance, 4);
        if ((da >> 24) != (db >> 24))
            return (da >> 24) < (db >> 24);
    }
    const UInt32 lightmapsA = UInt32(na.lightmapIndex[0]) | (UInt32(na.lightmapIndex[1]) << 16);
    const UInt32 lightmapsB = UInt32(nb.lightmapIndex[0]) | (UInt32(nb.lightmapIndex[1]) << 16);
    if (lightmapsA != lightmapsB)
        return lightmapsA < lightmapsB;
    if (a.groupingKey != b.groupingKey)
        return a.groupingKey < b.groupingKey;
    // From here the larger value goes first, unlike the keys above.
    if (a.batchKey != b.batchKey)
        return a.batchKey > b.batchKey;
    return a.sortDistance > b.sortDistance;
}

bool CompareLegacyObjects(const DeferredSortInputs& in, SInt32 ia, SInt32 ib)
{
    // Asking in both directions separates "sorts later" from "tied"; the extra keys below apply to
    // ties alone.
    if (CompareDeferredObjects(in, ia, ib))
        return true;
    if (CompareDeferredObjects(in, ib, ia))
        return false;
    const RenderObjectData& a = in.objects[ia];
    const RenderObjectData& b = in.objects[ib];
    if (a.sortDistance != b.sortDistance)
        return false;
    return in.nodes[a.nodeIndex].reserved2 > in.nodes[b.nodeIndex].reserved2;
}

// Mode 0 leaves the choice to the device: a GPU that removes hidden surfaces itself gains little
// from front-to-back order, so grouping by state is preferred there. Modes other than 0 and 1 turn
// it off.
bool DeferredFrontToBack(int opaqueSortMode, bool hasHiddenSurfaceRemoval)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !hasHiddenSurfaceRemoval);
}

// Converts the colour channels alone; alpha is passed through in both colour spaces.
ColorRGBA DeferredAmbient(const ColorRGBA& ambient, bool linearColorSpace)
{
    if (!linearColorSpace)
        return ambient;
    ColorRGBA linear = ambient;
    linear.r = GammaToLinearSpace(ambient.r);
    linear.g = GammaToLinearSpace(ambient.g);
    linear.b = GammaToLinearSpace(ambient.b);
    return linear;
}

// Scales a unit volume mesh to the light's reach. Spots keep their full transform; other types use
// position and range, as rotation would not change them.
Matrix4x4f DeferredLightVolumeMatrix(int lightType, const Vector3f& position, const Matrix4x4f& localToWorld,
                                     float range, float spotCotangent)
{
    Matrix4x4f matrix;
    if (lightType == 0)
    {
        // The cotangent is that of half the spot angle, so range / cotangent is the half width at
        // the far end: a 90 degree spot has cotangent 1 and range 10 gives 10. Zero falls back to
        // the range to avoid the division.
        const float side = spotCotangent != 0.0f ? range / spotCotangent : range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, range));
        return localToWorld * scale;
    }
    matrix.SetTranslate(position);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(range, range, range));
    return matrix * scale;
}

// Walks the objects in sorted order; flags, deferredSubShaders and usesLightProbes are indexed by
// sorted position, not by object index. Bounds are merged into what out already holds, so the
// caller passes a fresh result.
void ClassifyDeferredObjects(const DeferredClassifyInputs& in, DeferredClassifyResult& out,
                             dynamic_array<RenderObjectData>& forwardLeftovers)
{
    out.flags.resize_initialized(size_t(in.count), 0);
    const Vector3f axis(std::fabs(in.viewDirection.x), std::fabs(in.viewDirection.y), std::fabs(in.viewDirection.z));
    for (int i = 0; i < in.count; ++i)
    {
        const RenderObjectData& object = in.objects[in.order[i]];
        const RenderNode& node = in.nodes[object.nodeIndex];
        const Vector3f& ext = node.worldAABB.m_Extent;
        // The second test moves the depth towards the camera by the box's extent along the view
        // direction. At depth 52 with an extent of 3 along the view and a shadow distance of 50,
        // the near side is at 49 and the object counts as within.
        const bool within = object.viewDepth <= in.shadowDistance ||
                            object.viewDepth - (axis.x * ext.x + axis.y * ext.y + axis.z * ext.z) <= in.shadowDistance;
        const bool receiver = within && (node.rendererFlags & RenderNode::kReceiveShadowsBit) != 0;
        bool merged = false;
        if (within)
        {
            out.flags[i] = kDeferredWithinShadowDistance;
            if (receiver)
            {
                out.receiverBounds.Encapsulate(node.worldAABB.GetMin());
                out.receiverBounds.Encapsulate(node.worldAABB.GetMax());
                merged = true;
            }
        }
        if (in.deferredSubShaders[i] < 0)
        {
            forwardLeftovers.push_back(object);
            // The flag records that a shadow receiver went to forward drawing; receivers that stay
            // deferred widen the bounds without setting it.
            out.receiverBoundsValid = out.receiverBoundsValid || merged;
            continue;
        }
        const bool lightmapped = IsLightmapped(node);
        // Two reasons to draw forward: baked lighting under a mixed main light, or a shadow mask
        // that has no target. The second excludes kNoLightmap alone, so it accepts an index that
        // IsLightmapped rejects.
        const bool forward = ((lightmapped || in.usesLightProbes[i] != 0) && in.mainLightMixed) ||
                             (node.lightmapIndex[0] != RenderNode::kNoLightmap && in.shadowMaskMode == 2);
        if (forward)
        {
            forwardLeftovers.push_back(object);
            if (receiver)
            {
                out.receiverBounds.Encapsulate(node.worldAABB.GetMin());
                out.receiverBounds.Encapsulate(node.worldAABB.GetMax());
                out.receiverBoundsValid = true;
            }
            // The object keeps its place in the sorted order, so this flag is what tells the
            // deferred draw that it is drawn elsewhere.
            out.flags[i] |= kDeferredRenderedForward;
        }
    }
}

// Grows the bounds by 0.01 on each side so that flat receivers still have some thickness. The
// negated comparison also skips bounds holding NaN.
void WidenReceiverBounds(DeferredClassifyResult& result)
{
    // Touched: some receiver, drawn deferred or forward, was merged.
    if (!(result.receiverBounds.min.x <= result.receiverBounds.max.x))
        return;
    result.receiverBounds.min -= Vector3f(0.01f, 0.01f, 0.01f);
    result.receiverBounds.max += Vector3f(0.01f, 0.01f, 0.01f);
}

// Returns how many entries of out were filled; only mode 2 fills both, and otherwise out[1] is
// left untouched.
int DeferredLightPasses(int lightingMode, UInt32 layerReadBits, DeferredLightPass out[2])
{
    switch (lightingMode)
    {
    case 1:
        out[0] = {0xC0u, 0xC0u | layerReadBits};
        return 1;
    case 2:
        out[0] = {0xC0u, 0x80u | layerReadBits};
        out[1] = {0x80u, 0x80u | layerReadBits};
        return 2;
    default:
        out[0] = {0x80u, 0x80u | layerReadBits};
        return 1;
    }
}

// Picks geometry by which clip planes cut the volume. Cutting both leaves no dependable face,
// hence the quad; cutting only the near plane calls for the back faces; cutting only the far plane
// draws the mesh normally.
DeferredLightVolume ChooseDeferredLightVolume(int lightType, int lightingMode, bool crossesNear, bool crossesFar,
                                              float rectHeight)
{
    DeferredLightVolume volume;
    const bool spotOrPoint = lightType == 0 || lightType == 2;
    volume.asQuad = (crossesNear && crossesFar) || lightType == 1;
    // Marking counts the volume's faces, so it needs a closed shape that neither plane clips.
    volume.stencilMark = !crossesNear && !crossesFar && lightingMode == 0 && spotOrPoint;
    volume.cullFront = crossesNear && !crossesFar && spotOrPoint;
    if (volume.asQuad || !spotOrPoint)
        volume.mesh = kDeferredLightQuad;
    else if (lightType == 0)
        volume.mesh = kDeferredLightPyramid;
    else
        volume.mesh = rectHeight > 0.25f ? kDeferredLightIcosphere : kDeferredLightIcosahedron;
    return volume;
}

void DeferredLightBlend(bool hdr, int& srcBlend, int& dstBlend)
{
    srcBlend = hdr ? 1 : 2;
    dstBlend = hdr ? 1 : 0;
}

namespace
{
// Stencil functions and operations of the device descriptions.
const UInt8 kStencilEqual = 3, kStencilNotEqual = 6, kStencilAlways = 8;
const UInt8 kStencilKeep = 0, kStencilZero = 1, kStencilReplace = 2, kStencilInvert = 5;

GfxStencilState BothFaces(UInt8 readMask, UInt8 writeMask, const GfxStencilFaceDesc& face)
{
    GfxStencilState state;
    state.enabled = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.front = face;
    state.back = face;
    return state;
}
} // namespace

GfxStencilState GBufferStencilState()
{
    return BothFaces(0xFF, kDeferredStencilWriteMask,
                     GfxStencilFaceDesc{kStencilAlways, kStencilReplace, kStencilKeep, kStencilKeep});
}

// Gives the stencil test for drawing a light, with or without a preceding mark pass. The reference
// is returned separately because it is not part of the state description.
GfxStencilState DeferredLightStencilState(const DeferredLightPass& pass, bool marked, UInt32& outReference)
{
    if (!marked)
    {
        outReference = pass.reference;
        return BothFaces(UInt8(pass.readMask), 0xFF,
                         GfxStencilFaceDesc{kStencilEqual, kStencilKeep, kStencilKeep, kStencilKeep});
    }
    // Marked pixels must carry the volume bit as well. All three outcomes zero it, and the write
    // mask limits that to this one bit, so the next light starts with a clean mark and the object
    // bits survive.
    outReference = pass.reference | kDeferredStencilLightVolume;
    return BothFaces(UInt8(pass.readMask | kDeferredStencilLightVolume), kDeferredStencilLightVolume,
                     GfxStencilFaceDesc{kStencilEqual, kStencilZero, kStencilZero, kStencilZero});
}

// Flips the volume bit where a face lies behind the scene. For a surface inside the volume just
// the back face fails the depth test, so the bit ends up set; for one in front of it both faces
// fail and the bit flips back; for one beyond it neither fails. This relies on the bit being zero
// beforehand.
GfxStencilState LightVolumeMarkStencilState(UInt32 layerBits, UInt32& outReference)
{
    outReference = 0xC0u | layerBits;
    return BothFaces(0xFF, kDeferredStencilLightVolume,
                     GfxStencilFaceDesc{layerBits != 0 ? kStencilNotEqual : kStencilAlways, kStencilKeep, kStencilKeep,
                                        kStencilInvert});
}

void DeferredLightRasterState(const DeferredLightVolume& volume, GfxRasterState& raster, GfxDepthState& depth)
{
    raster = GfxRasterState();
    // When the near plane cuts the volume its front faces may be clipped away, so the back faces
    // are drawn and the depth function changes with them.
    raster.cullMode = volume.cullFront ? 1 : 2;
    depth.depthWrite = 0;
    depth.depthFunc = volume.cullFront ? 5 : 4;
}

// Leaves the new buffer active, so the caller has to bind its own targets afterwards. Null when
// the pool gives none.
RenderTexture* MakeFakeLightBuffer(GfxDevice& device, CameraStackState& state, bool hdr)
{
    RenderTexture* buffer =
        state.GetBuiltinTemporary(kBuiltinRTLightBuffer, 16, 16, 0, hdr ? 2 : kRenderTextureARGB32, 0, 0, 0, 1);
    if (buffer == nullptr)
        return nullptr;
    buffer->SetName("Fake Light Buffer");
    buffer->Create();
    RenderTexture::SetActive(buffer, 0, -1, 0, 0);
    const float black[4] = {0, 0, 0, 0};
    const float white[4] = {1, 1, 1, 1};
    device.Clear(1, hdr ? black : white, 1.0f, 0);
    device.IgnoreNextUnresolveOnCurrentRenderTarget();
    return buffer;
}

DeferredProbeBox MakeDeferredProbeBox(const ReflectionProbe* probe)
{
    DeferredProbeBox box;
    box.probe = probe;
    if (probe == nullptr)
        return box;
    box.center = probe->GetWorldCenter();
    // The box centre includes the probe's offset; subtracting it gives the point the probe sits
    // at.
    box.position = box.center - probe->GetBoxOffset();
    const Vector3f& size = probe->GetBoxSize();
    box.boxSize = size;
    // Absolute values keep the half size usable when a box has a negative dimension; boxSize stays
    // as given.
    box.halfSize = Vector3f(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f;
    box.blendDistance = probe->GetBlendDistance();
    box.importance = probe->GetImportance();
    box.boxProjection = probe->GetBoxProjection();
    return box;
}

// Less important probes come first, and among equals the larger box, so small or important probes
// end up last. Importance is compared as a signed 16-bit value.
bool DeferredProbeBefore(const DeferredProbeBox& a, const DeferredProbeBox& b)
{
    const SInt16 ia = SInt16(a.importance), ib = SInt16(b.importance);
    if (ia != ib)
        return ia < ib;
    return SqrMagnitude(a.boxSize) > SqrMagnitude(b.boxSize);
}

void SortDeferredProbeBoxes(DeferredProbeBox* boxes, size_t count)
{
    RenderLoopSort(boxes, boxes + count,
                   [](const DeferredProbeBox& a, const DeferredProbeBox& b) { return DeferredProbeBefore(a, b); });
}

// The box limits exclude the blend distance while the drawn volume includes it. A half size of 5
// with a blend distance of 1 gives limits 5 from the centre and a volume 12 wide.
DeferredProbeValues ComputeDeferredProbeValues(const DeferredProbeBox& box)
{
    DeferredProbeValues values;
    const Vector3f min = box.center - box.halfSize;
    const Vector3f max = box.center + box.halfSize;
    values.boxMin = Vector4f(min.x, min.y, min.z, 1.0f);
    values.boxMax = Vector4f(max.x, max.y, max.z, 1.0f);
    values.probePosition = Vector4f(box.position.x, box.position.y, box.position.z, box.boxProjection ? 1.0f : 0.0f);
    values.blendParams = Vector4f(0, 0, 0, box.blendDistance > 0.001f ? box.blendDistance : 0.001f);
    const Vector3f grown = box.halfSize + Vector3f(box.blendDistance, box.blendDistance, box.blendDistance);
    Matrix4x4f scale;
    scale.SetScale(grown * 2.0f);
    values.volume.SetTranslate(box.center);
    values.volume = values.volume * scale;
    return values;
}

// An infinite box contains every position, so the default reflection applies everywhere without a
// special case.
DeferredProbeValues DefaultReflectionValues()
{
    const float inf = std::numeric_limits<float>::infinity();
    DeferredProbeValues values;
    values.boxMin = Vector4f(-inf, -inf, -inf, 1.0f);
    values.boxMax = Vector4f(inf, inf, inf, 1.0f);
    values.probePosition = Vector4f(0, 0, 0, 0);
    values.blendParams = Vector4f(0, 0, 0, 1);
    values.volume.SetIdentity();
    return values;
}

// Treats the grown box as its bounding sphere, which may report a crossing that the box itself
// misses but not the reverse. Half sizes of 3, 4 and 12 give a radius of 13. viewDirection must
// have unit length for d to be a distance.
void ClassifyDeferredProbeVolume(const DeferredProbeBox& box, const Vector3f& cameraPosition,
                                 const Vector3f& viewDirection, float nearPlane, float farPlane, bool& crossesNear,
                                 bool& crossesFar)
{
    const Vector3f grown = box.halfSize + Vector3f(box.blendDistance, box.blendDistance, box.blendDistance);
    const float r = Magnitude(grown);
    const float d = Dot(box.center - cameraPosition, viewDirection);
    crossesNear = d - r <= nearPlane * 1.001f;
    crossesFar = d + r >= farPlane * 0.999f;
}

Matrix4x4f DeferredWorldToLight(int lightType, const Matrix4x4f& worldToLocal, float spotCotangent, float range,
                                float cookieSize, const Matrix4x4f& current)
{
    Matrix4x4f toTexture;
    toTexture.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    Matrix4x4f scale;
    switch (lightType)
    {
    case 0:
    {
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(spotCotangent, 0.0f, range);
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        // Reads right to left: world to light space, scale, projection, then the shift. The shift
        // works before the perspective divide and is multiplied by w, so it comes out as 0.5 in
        // texture space.
        return toTexture * projection * scale * worldToLocal;
    }
    case 1:
    {
        // Maps one cookie width centred on the light to 0..1: with size 10, a local x of -5 gives
        // 0 and 5 gives 1. Size 0 collapses to the cookie's centre instead of dividing by zero.
        const float inverse = cookieSize != 0.0f ? 1.0f / cookieSize : 0.0f;
        scale.SetScale(Vector3f(inverse, inverse, 0.0f));
        return toTexture * scale * worldToLocal;
    }
    case 2:
        return worldToLocal;
    default:
        return current;
    }
}

// Half-texel steps to the four diagonal neighbours: a width of 1024 gives x = 0.5 / 1024, about
// 0.00049. An empty dimension gives no offset.
void DeferredShadowOffsets(int width, int height, Vector4f out[4])
{
    const float x = width > 0 ? 0.5f / float(width) : 0.0f;
    const float y = height > 0 ? 0.5f / float(height) : 0.0f;
    out[0] = Vector4f(-x, -y, 0, 0);
    out[1] = Vector4f(x, -y, 0, 0);
    out[2] = Vector4f(-x, y, 0, 0);
    out[3] = Vector4f(x, y, 0, 0);
}

// The z and w fade terms go to exactly one of the two outputs: shadowData in pass 0, lightmapFade
// in later passes. Strength is stored inverted, so 0.8 becomes 0.2, the light left in full shadow.
void DeferredLightPassFade(const Vector4f& fade, float shadowStrength, int passIndex, Vector4f& lightmapFade,
                           Vector4f& shadowData)
{
    if (passIndex == 0)
    {
        lightmapFade = Vector4f(fade.x, fade.y, 0, 0);
        shadowData = Vector4f(1.0f - shadowStrength, fade.y, fade.z, fade.w);
    }
    else
    {
        lightmapFade = Vector4f(fade.x, fade.y, fade.z, fade.w);
        shadowData = Vector4f(1.0f - shadowStrength, fade.y, 0, 0);
    }
}
