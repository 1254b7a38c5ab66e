/*
 * Keeps a map of patch meshes for each render mode together with the materials that draw them.
 * Render is the per-frame entry and fills the maps through GetPatch, while ReloadAllDetails and
 * RemoveDirtyDetails empty them so that later frames build anew. Copying is disabled because each
 * instance deletes its own meshes and materials.
 */
#pragma once

#include <map>

#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

class Camera;
class Material;
class Mesh;
class TerrainData;

// The detail objects (grass and small meshes) of one terrain for one
// camera: patch meshes built on demand around the camera, culled by
// distance and frustum, drawn with the three detail materials.
class DetailPatchRenderer
{
public:
    // The values index the material, shader name and patch map arrays and are passed to
    // BuildPatchMesh as the layer render mode.
    enum RenderMode
    {
        kBillboard = 0,
        kVertexLit = 1,
        kGrass = 2,
        kModeCount = 3,
    };
    struct Patch
    {
        // Owned by the entry; whoever removes the entry must delete it first.
        Mesh* mesh = nullptr;
        bool visible = false;
        bool empty = false;
        // Tells a patch that was built without a mesh from one never tried.
        bool built = false;
        // The m_FrameCounter value of the last GetPatch call for this entry.
        UInt32 lastUsed = 0;
        int x = 0, y = 0;
    };
    // Keyed by x + z * patch count.
    typedef std::map<int, Patch> PatchMap;

    DetailPatchRenderer(PPtr<TerrainData> terrainData, const Vector3f& terrainPosition);
    ~DetailPatchRenderer();
    DetailPatchRenderer(const DetailPatchRenderer&) = delete;
    DetailPatchRenderer& operator=(const DetailPatchRenderer&) = delete;

    void Render(Camera& camera, int layer, bool freeUnused, float distance, float density);
    Patch& GetPatch(int x, int y, int mode, float density);
    void ReloadAllDetails();
    void RemoveDirtyDetails();

    void SetLightmapIndices(UInt16 index, UInt16 realtimeIndex);
    void SetLightmapScaleOffset(const Vector4f& scaleOffset, int which);

    const PatchMap& GetPatches(int mode) const { return m_Patches[mode]; }
    Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    // The patch window of the last frame (inclusive ends).
    int GetWindowMinX() const { return m_Window[0]; }
    int GetWindowMaxX() const { return m_Window[1]; }
    int GetWindowMinZ() const { return m_Window[2]; }
    int GetWindowMaxZ() const { return m_Window[3]; }

private:
    void Erase(PatchMap& map, PatchMap::iterator it, PatchMap::iterator& next);

    Material* m_Materials[kModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    // 0xFFFF stands for no lightmap.
    UInt16 m_LightmapIndices[2] = {0xFFFF, 0xFFFF};
    Vector4f m_LightmapScaleOffsets[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)};
    PatchMap m_Patches[kModeCount];
    Vector3f m_TerrainPosition;
    UInt32 m_FrameCounter = 0;
    float m_WaveTime = 0.0f;
    // Min x, max x, min z, max z; starts out empty, as each max is below its min.
    int m_Window[4] = {0, -1, 0, -1};
};
