#pragma once

struct SceneCullingInput;

// The service of the precomputed occlusion-culling module for the renderer
// scene, the occlusion portals, the camera cull and the shadow caster cull.
// No implementation is registered in the player: the slot answers null, there
// is never occlusion data, and every caller takes its no-occlusion path. The
// operations are the ones those callers need; an implementing module (a test
// double here) fills them in.
class IOcclusion
{
public:
    virtual ~IOcclusion() {}

    // The occlusion data an occlusion-culling settings manager references;
    // null when it does not resolve.
    virtual const void* ResolveOcclusionData(const void* settings) = 0;
    // The block of the data's scene table that a scene owns, found by the
    // scene's identifier: its first static index and its count; false when
    // the data has no block for it.
    virtual bool FindSceneBlock(const void* occlusionData, const int (&sceneIdentifier)[4], int& firstIndex,
                                int& count) = 0;
    // Fills one scene's block of the static-renderer id table (count
    // entries from ids, zero-filled by the caller) with the instance ids of
    // the static renderers that scene's settings place in the data.
    virtual void FillStaticRendererIDs(const void* settings, const void* occlusionData, int* ids, int count) = 0;
    // Number of static renderers the occlusion data lays out at the front of
    // the scene.
    virtual int GetStaticRendererCount(const void* occlusionData) = 0;
    // The per-scene visibility state for the data (portal states live in it).
    virtual void* CreateVisibilityState(const void* occlusionData) = 0;
    virtual void DestroyVisibilityState(void* visibilityState) = 0;
    virtual void SetPortalOpen(void* visibilityState, int portalIndex, bool open) = 0;

    // A visibility buffer sized by the data's query count: one per camera
    // cull, and one for each occlusion job beyond the first.
    virtual void* CreateVisibilityBuffer(const void* occlusionData) = 0;
    virtual void DestroyVisibilityBuffer(void* buffer) = 0;
    // Job jobIndex of jobCount queries its share of the visibility into
    // buffer; false when the query failed.
    virtual bool QueryVisibility(void* visibilityState, const SceneCullingInput& input, void* buffer, int jobIndex,
                                 int jobCount) = 0;
    // Merges the other jobs' buffers into target and writes the visible
    // static node indices (at most staticCount); returns how many.
    virtual int MergeVisibilityBuffers(void* target, void* const* others, int otherCount, int* visibleStatic,
                                       int staticCount) = 0;
    // What the scene culling jobs cull non-static lists with, from the
    // cull's merged buffer.
    virtual const void* GetCullingContext(void* buffer) = 0;
    // Culls one range's indices into list; returns how many survive,
    // compacted to the front.
    virtual int CullNodes(const void* context, const SceneCullingInput& input, int list, int* indices, int count) = 0;

    // Per shadowed light of a cull with occlusion: a handle made from the
    // camera's buffer, released with the cull's results.
    virtual void* CreateShadowData(void* buffer, int lightType) = 0;
    virtual void DestroyShadowData(void* shadowData) = 0;
    // A directional light's visible casters: boundsCount min/max pairs of
    // three floats each (min x, y, z, max x, y, z).
    virtual void SetShadowCasterBounds(void* shadowData, const float* minMax, int boundsCount) = 0;
};

// Null while the module is absent.
IOcclusion* GetOcclusionModule();
void SetOcclusionModule(IOcclusion* module);
