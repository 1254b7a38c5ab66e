#pragma once

#include "Runtime/SceneManager/BuildSceneList.h"

// The build's scene list as the scene loader reads it, answered by the build
// settings once they are loaded (empty before).
class BuildSettingsSceneList : public BuildSceneList
{
public:
    int GetSceneCount() const override;
    core::string GetScenePathAt(int index) const override;
};

BuildSettingsSceneList& GetBuildSettingsSceneList();
