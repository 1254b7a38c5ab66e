#pragma once

// The service of the precomputed occlusion-culling module for the renderer
// scene and the occlusion portals. No implementation is registered on this
// platform: the slot answers null, there is never occlusion data, and every
// caller takes its no-occlusion path. The operations are the ones the scene
// needs; an implementing module fills them in.
class IOcclusion
{
public:
    virtual ~IOcclusion() {}
    // Number of static renderers the occlusion data lays out at the front of
    // the scene.
    virtual int GetStaticRendererCount(const void* occlusionData) = 0;
    // The per-scene visibility state for the data (portal states live in it).
    virtual void* CreateVisibilityState(const void* occlusionData) = 0;
    virtual void DestroyVisibilityState(void* visibilityState) = 0;
    virtual void SetPortalOpen(void* visibilityState, int portalIndex, bool open) = 0;
};

// Null while the module is absent.
IOcclusion* GetOcclusionModule();
void SetOcclusionModule(IOcclusion* module);
