#pragma once

#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"

class EnlightenRuntimeManager;
class Object;
class Texture2D;
struct AABB;

// The debug view's colours (RGBA): the renderer's outline and UV layout, the
// frame of a scaled panel and of a native-size one.
extern const float kGIDebugOutlineColor[4];
extern const float kGIDebugScaledFrameColor[4];
extern const float kGIDebugNativeFrameColor[4];

// Sets up "Unlit/Color" in colour; false when the shader is missing.
bool DrawColored(const float colour[4]);
// The outline of the box centre +- 1.01 extents in the outline colour.
void DrawBounds(const AABB& bounds);
// Sets up "Hidden/GIDebug/TextureUV" to show the texture of that GI type
// with the lightmap decode values; the caller draws the quad. The pass's
// channels, or -1 when it cannot be drawn.
int DrawTextureUV(Texture2D* texture, int type, const float decode[4]);
// The renderer's (or terrain's) lightmap UVs in wireframe over the unit
// square the world matrix places: index 0 the baked set, 1 the realtime one
// in its system, -1 nothing.
void DrawRendererUVs(int index, Object* renderer);
// Deletes the view's materials (module shut-down); the next draw makes them
// again.
void CleanupGIDebugMaterials();
// The texture in a framed panel in the screen's lower left corner, scaled
// to the screen by scale (native size when scale <= 0), with the renderer's
// UV layout over it when scaled.
void DrawGITexture(Texture2D* texture, int index, Object* renderer, int type, float scale);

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
    int GetType() const { return m_Type; }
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
    bool m_HasKey = false;
    Texture2D* m_Texture = nullptr;
    UInt32 m_FilterMode = 0;
    int m_Index = 0;
    bool m_AutoCycle[2] = {false, false};
    float m_CycleInterval = 2.0f;
    double m_NextCycleTime = 0.0;
};
