/*
 * Forwards scene-list queries to the build settings, fetched anew on each call, so the one shared
 * list can be handed out before they load.
 */
#include "Runtime/Player/BuildSettingsSceneList.h"

#include "Runtime/Misc/BuildSettings.h"

int BuildSettingsSceneList::GetSceneCount() const
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

core::string BuildSettingsSceneList::GetScenePathAt(int index) const
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr ? settings->GetScenePathAt(index) : core::string();
}

BuildSettingsSceneList& GetBuildSettingsSceneList()
{
    static BuildSettingsSceneList list;
    return list;
}
