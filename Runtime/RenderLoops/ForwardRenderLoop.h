#pragma once

#include "Runtime/RenderLoops/RenderLoopContext.h"

struct CameraLightList;
struct CachedShadowMap;
struct ObjectLightAssignment;
class ShadowMapJobHeader;

// Flag bits of DoForwardShaderRenderLoop.
enum
{
    kForwardSkipStereoViewport = 128
};

// Draws a list of objects pass by pass ("ALWAYS", "VERTEX*", "FORWARDBASE",
// "FORWARDADD"), sorted for opaque or transparent drawing, with the callback
// nodes of the list's queue range run between the queues they belong to.
// clear clears the camera target first; flag 128 skips the stereo viewport.
void DoForwardShaderRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                               CullResults& cullResults, bool opaque, bool noDynamicBatching, bool clear, UInt8 flags);

// Where the forward loop finds a cull's lights: the light-culling code keeps
// them in the cull results' light block. Null (the default) or a null answer:
// objects get ambient lighting only.
typedef const CameraLightList* (*ForwardLightSource)(const CullResults& results);
void SetForwardLightSource(ForwardLightSource source);
ForwardLightSource GetForwardLightSource();

// Reason code of a state change between two draws of the same pass: the
// draw-state reason, else 7 when the light blocks differ (or one is
// missing), else 0.
struct RenderLoopDrawState;
int ForwardStateChanged(const RenderLoopDrawState& previous, const ObjectLightAssignment* previousLights,
                        const RenderLoopDrawState& current, const ObjectLightAssignment* currentLights);
bool LightBlocksEqual(const ObjectLightAssignment& a, const ObjectLightAssignment& b);

// A pass to draw: the pass, the object and its flags (bits 0-7 pass index,
// 8-15 light mode, 24 first pass of the object, 25 several passes, 26 grab
// pass, 27 lightmapped or probe lit).
struct ForwardPassKey
{
    enum : UInt32
    {
        kFirstPass = 1u << 24,
        kSeveralPasses = 1u << 25,
        kGrabPass = 1u << 26,
        kLightmappedOrProbes = 1u << 27
    };
    ShaderForm::Pass* pass;
    UInt32 objectIndex;
    UInt32 flags;

    int PassIndex() const { return int(flags & 0xFF); }
    int LightMode() const { return int((flags >> 8) & 0xFF); }
};

// The two sort orders over the pass keys of a list.
struct ForwardSortInputs
{
    const RenderObjectData* objects;
    const RenderNode* nodes;
    bool distanceSort;
};
bool ForwardSortOpaque(const ForwardSortInputs& in, const ForwardPassKey& a, const ForwardPassKey& b);
bool ForwardSortTransparent(const ForwardSortInputs& in, const ForwardPassKey& a, const ForwardPassKey& b);
// Sorts a list's pass keys by the opaque or the transparent order.
void SortForwardPassKeys(const ForwardSortInputs& in, ForwardPassKey* keys, size_t count, bool opaque);

// Draw jobs of a forward run and the pass keys each takes: the device's job
// count (one with a grab pass, which reads what the draws before it wrote),
// at least minItemsPerJob keys a job.
struct ForwardJobSplit
{
    int jobs;
    int perJob;
};
ForwardJobSplit SplitForwardJobs(int passCount, int deviceJobCount, int minItemsPerJob, bool grabPass);

// What the receivers of a drawn shadow map read (the camera's cache keeps
// it): the map, the cascades' matrices, splits and spheres, a point light's
// position and 1 / range, the map's size.
CachedShadowMap ShadowMapReceiverValues(const ShadowMapJobHeader& header, RenderTexture* map);
