#pragma once

#include "Runtime/core/object/InstanceID.h"

// The service of the realtime GI module for code that must not depend on it
// (lighting and textures). The module installs its EnlightenRuntimeManager at
// start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). The operations are
// added here by the module that implements them.
class IEnlighten
{
public:
    virtual ~IEnlighten() {}
    // The realtime emission colour (r, g, b, a) of a renderer with a realtime
    // lightmap.
    virtual void SetEmissive(InstanceID renderer, const float color[4])
    {
        (void)renderer;
        (void)color;
    }

    // Scripts ask for the renderer's GI materials (its emission) to be
    // taken again.
    virtual void UpdateGIMaterials(InstanceID renderer) { (void)renderer; }

    // A scene finished loading: its GI data folder is loaded.
    virtual void OnSceneLoaded(int sceneHandle) {}
    // Loads the systems the active lightmap settings name and drops the
    // others; an empty folder loads nothing new.
    virtual void UpdateFromFolder(const char* folder) {}
    // The realtime output textures use the shared-exponent float format.
    virtual bool IsRealtimeGIOutputRGB9e5() const { return false; }
    // Every system's output is solved and uploaded (nothing to wait for
    // without the module).
    virtual bool AreOutputTexturesReady() const { return true; }
    // Realtime GI has systems and solves them each frame.
    virtual bool IsRealtimeGIRunning() const { return false; }
    // A camera finished rendering: the per-camera GI work (debug views).
    virtual void OnCameraRendered() {}
};

// Null while the module is absent.
IEnlighten* GetEnlightenModule();
void SetEnlightenModule(IEnlighten* module);
