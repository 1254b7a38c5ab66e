#pragma once

// The service of the terrain module for code that must not depend on it
// (cameras, meshes, lighting and terrain). The module installs its
// TerrainManager at start-up and clears the slot at shutdown; users ask the
// getter every time and skip the call when it answers null (module absent).
// The operations are added here by the module that implements them.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
};

// Null while the module is absent.
ITerrainManager* GetTerrainManager();
void SetTerrainManager(ITerrainManager* module);
