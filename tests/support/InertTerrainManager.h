/*
 * Stubs out the terrain service without any state: queries answer null, zero or false, and
 * commands return without touching their arguments.
 */
#pragma once

#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/math/Vector3f.h"

// A terrain service that knows no terrains: tests derive from it and answer
// only the operations they stand in for.
class InertTerrainManager : public ITerrainManager
{
public:
    void* GetHeightmapPhysicsShape(Heightmap&) override { return nullptr; }
    Vector3f GetHeightmapSize(const Heightmap&) override { return Vector3f(0, 0, 0); }
    // Returns false without writing the float reference, so a caller that ignores the result reads
    // whatever it held before.
    bool SampleHeight(Object*, const Vector3f&, const Vector3f&, float&) override { return false; }
    // The output array stays as passed in: nothing is appended and earlier entries are not
    // cleared.
    void CreatePatchMeshes(TerrainData&, const Vector3f&, dynamic_array<Mesh*>&) override {}
    void CollectPatchMeshes(TerrainData&, const Vector3f&, dynamic_array<SharedMeshData*>&, const AABB&) override {}
    void RenderTerrainsForCamera(Camera&, const CullingParameters&) override {}
    void ResetAllLightmaps() override {}
    // Nothing is recorded, so GetFirstTerrain still answers null after an add.
    void AddTerrain(Terrain*) override {}
    void RemoveTerrain(Terrain*) override {}
    Terrain* GetFirstTerrain() override { return nullptr; }
    void ReleaseGpuResources() override {}
    void RestoreGpuResources() override {}
    TerrainData* GetTerrainData(Terrain&) override { return nullptr; }
    Vector3f GetTerrainPosition(Terrain&) override { return Vector3f(0, 0, 0); }
    GameObject* CreateTerrainGameObject(TerrainData*) override { return nullptr; }
};
