#pragma once

#include "Runtime/core/strings/CoreString.h"

// The build's scene list as scene loading needs it: scene paths in build
// order (index = build index). The build settings install theirs; until then
// there is none and only scenes from asset bundles can be found.
class BuildSceneList
{
public:
    virtual ~BuildSceneList() {}
    virtual int GetSceneCount() const = 0;
    // Empty for an index outside the list.
    virtual core::string GetScenePathAt(int index) const = 0;
};

void SetBuildSceneList(const BuildSceneList* list);
const BuildSceneList* GetBuildSceneList();

// The level file of a build index: "level%d".
core::string GetLevelFileName(int buildIndex);
// The shared-assets file of a build index: "sharedassets%d.assets".
core::string GetSharedAssetsFileName(int buildIndex);

// The first index whose scene the name designates, or -1. Comparisons are of
// equal length and ignore ASCII case. A name without "/" is compared with
// each path's last component without its extension; a name with "/" with
// each whole path, then with each path without its extension and without a
// leading "Assets/".
int GetSceneIndex(const BuildSceneList& list, const core::string& name);
