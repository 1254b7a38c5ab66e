#include "tools/SampleDataBuilder/builder/SampleResourceFile.h"

#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/strings/StringUtility.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                            const SampleResourceFile& resources, ResourceManager& table, SampleSceneAssets& assets)
{
    for (const auto& [resourcePath, object] : resources.entries)
    {
        // The resource table keeps its paths in lower case, as the build
        // writes them.
        table.AddResource(ToLower(core::string(resourcePath.c_str())), PPtr<Object>(object));
        ResourceManager_Dependency record;
        record.m_Object = PPtr<Object>(object);
        for (bool scripts : {true, false})
            for (const auto& entry : resources.objects)
                if (entry.second != object && entry.second->Is<MonoScript>() == scripts)
                    record.m_Dependencies.push_back(PPtr<Object>(entry.second));
        table.GetDependentAssets().push_back(record);
    }
    table.SortDependencies();
    return WriteSampleObjectsFileWithStoredShaders(path, objects,
                                                   {{core::string(resources.path.c_str()), resources.objects}}, assets);
}

SampleGameSkin::~SampleGameSkin()
{
    if (m_Skin != nullptr)
        Object::Delete(m_Skin);
    if (m_Script != nullptr)
        Object::Delete(m_Script);
}

void SampleGameSkin::AddTo(std::vector<std::pair<SInt64, Object*>>& objects)
{
    // The built-in resource table's identifiers of the skin and its script.
    constexpr SInt64 kSkinIdentifier = 11000;
    constexpr SInt64 kScriptIdentifier = 12001;
    m_Script = CreateSampleObject<MonoScript>();
    m_Script->Init("GUISkin", "DazazEngine", "DazazEngine.dll", false);
    m_Script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    m_Skin = CreateSampleObject<MonoBehaviour>();
    m_Skin->SetName("GameSkin");
    m_Skin->SetScript(PPtr<MonoScript>(m_Script));
    if (m_Skin->GetInstance() == nullptr)
        return;
    objects.push_back({kScriptIdentifier, m_Script});
    objects.push_back({kSkinIdentifier, m_Skin});
}
