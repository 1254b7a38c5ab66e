/*
 * Holds the pointer to the installed scene list, forms the file names that belong to a build
 * index, and resolves a scene name to its index by linear search.
 */
#include "Runtime/SceneManager/BuildSceneList.h"

#include <cstring>

#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"

namespace
{
// Borrowed: replacing it deletes nothing, so the list must outlive its use here.
const BuildSceneList* gBuildSceneList = nullptr;

bool EqualIgnoringCase(const core::string& a, const core::string& b)
{
    // The size test comes first because StrNICmp looks at no more than a.size() characters and
    // would accept a mere prefix.
    return a.size() == b.size() && StrNICmp(a.c_str(), b.c_str(), a.size()) == 0;
}
} // namespace

void SetBuildSceneList(const BuildSceneList* list)
{
    gBuildSceneList = list;
}

const BuildSceneList* GetBuildSceneList()
{
    return gBuildSceneList;
}

core::string GetLevelFileName(int buildIndex)
{
    return FormatString("level%d", buildIndex);
}

core::string GetSharedAssetsFileName(int buildIndex)
{
    return FormatString("sharedassets%d.assets", buildIndex);
}

int GetSceneIndex(const BuildSceneList& list, const core::string& name)
{
    const int count = list.GetSceneCount();
    if (strchr(name.c_str(), '/') == nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            if (EqualIgnoringCase(RemovePathExtension(GetLastPathNameComponent(list.GetScenePathAt(i))), name))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < count; ++i)
    {
        if (EqualIgnoringCase(list.GetScenePathAt(i), name))
            return i;
    }
    // A separate pass, so a whole-path match at any index wins over a shortened one. "Levels/One"
    // finds "Assets/Levels/One.unity" here.
    for (int i = 0; i < count; ++i)
    {
        core::string path = RemovePathExtension(list.GetScenePathAt(i));
        if (BeginsWith(path.c_str(), "Assets/"))
            path = RemoveFirstPathComponent(path);
        if (EqualIgnoringCase(path, name))
            return i;
    }
    return -1;
}
