#pragma once

#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"

class EnlightenRuntimeManager;
class Texture2D;

// The texture layout of n input-workspace points: a near-square of
// max(1, int(sqrt(n))) columns and int(n / columns + 1) rows.
void GetInputWorkspaceTextureSize(int points, int& width, int& height);
// A debug texture of one GI texture type of a system (albedo, emission,
// irradiance, directionality, input points), or null when its data is
// missing.
Texture2D* BuildSystemTextureForType(EnlightenRuntimeManager& manager, const Hash128& systemGuid, int type);
// Changes whenever the content of that texture may have changed.
Hash128 ComputeGIDebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& systemGuid, int type);

// The process's GI debug view: the selected renderer's system texture,
// rebuilt when its key changes.
class GIDebugVisualisation
{
public:
    // Null until something selects a view.
    static GIDebugVisualisation* Get();
    static GIDebugVisualisation& GetOrCreate();
    static void Destroy();

    // After a camera rendered: cycles when due and refreshes the selected
    // texture.
    void Render(EnlightenRuntimeManager& manager);
    // Selects the renderer step entries further on (wrapping).
    void CycleSystem(int step);

    InstanceID GetSelectedRenderer() const { return m_Renderer; }
    const Hash128& GetSelectedSystem() const { return m_System; }
    int GetSelectedIndex() const { return m_Index; }
    Texture2D* GetTexture() const { return m_Texture; }
    void SetType(int type) { m_Type = type; }
    // Cycling runs while on and not paused, one step per interval.
    void SetAutoCycle(bool on, bool paused)
    {
        m_AutoCycle[0] = on;
        m_AutoCycle[1] = paused;
    }
    void Select(InstanceID renderer, const Hash128& system)
    {
        m_Renderer = renderer;
        m_System = system;
    }

    ~GIDebugVisualisation();

private:
    InstanceID m_Renderer = kInstanceIDNone;
    int m_Type = 3;
    Hash128 m_System;
    Hash128 m_Key;
    Texture2D* m_Texture = nullptr;
    int m_Index = 0;
    bool m_AutoCycle[2] = {false, false};
    float m_CycleInterval = 2.0f;
    double m_NextCycleTime = 0.0;
};
