#include "Runtime/Cloud/ConnectServiceSettings.h"

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/strings/FormatString.h"

core::string DazazAnalyticsSettings::GetLegacyUserId()
{
    const core::string dataPath = GetPersistentDataPath();
    PlayerSettings* player = GetPlayerSettings();
    const core::string projectId = player != nullptr ? player->GetCloudProjectId() : core::string(kMemString);
    const char* const folders[] = {"%s/Dazaz/%s/Analytics", "%s/Dazaz/%s/Cloud/Analytics"};
    core::string text(kMemString);
    bool found = false;
    for (const char* folder : folders)
    {
        const core::string path = FormatString(folder, dataPath.c_str(), projectId.c_str()) + "/values";
        if (ReadFileToString(text, path))
        {
            found = true;
            break;
        }
    }
    if (!found)
        return core::string(kMemString);
    static const char kMarker[] = "\"userid\":\"";
    const size_t start = text.find(kMarker);
    if (start == core::string::npos)
        return core::string(kMemString);
    const size_t begin = start + sizeof(kMarker) - 1;
    const size_t end = text.find('"', begin);
    if (end == core::string::npos)
        return core::string(kMemString);
    return text.substr(begin, end - begin);
}
