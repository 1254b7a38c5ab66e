#include "tools/SampleDataBuilder/builder/SampleResourceFile.h"

#include <utility>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/strings/StringUtility.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIStyleState.h"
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

namespace
{
// A panel of one colour with a one-pixel rim of another.
Texture2D* MakePanelTexture(const char* name, ColorRGBA32 fill, ColorRGBA32 rim)
{
    constexpr int kSize = 16;
    Texture2D* texture = CreateSampleObject<Texture2D>();
    texture->Reset();
    texture->SetName(name);
    if (!texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1))
        return texture;
    std::vector<ColorRGBA32> pixels(size_t(kSize) * kSize, fill);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1)
                pixels[size_t(y) * kSize + x] = rim;
    texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
    return texture;
}

::GUIStyle& RecordOf(DazazEngine::GUIStyle* style)
{
    return *static_cast<::GUIStyle*>(style->m_Ptr.m_value);
}
} // namespace

SampleGameSkin::~SampleGameSkin()
{
    for (Texture2D* texture : {m_Box, m_Window})
        if (texture != nullptr)
            Object::Delete(texture);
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
    auto* skin = static_cast<DazazEngine::GUISkin*>(m_Skin->GetInstance());
    if (skin == nullptr)
        return;
    // The built-in table's identifiers of the two panel textures.
    constexpr SInt64 kBoxIdentifier = 11001;
    constexpr SInt64 kWindowIdentifier = 11023;
    // Boxes go behind light text, windows behind the styles' dark text.
    m_Box = MakePanelTexture("box", ColorRGBA32(20, 24, 32, 150), ColorRGBA32(70, 80, 92, 200));
    m_Window = MakePanelTexture("window", ColorRGBA32(214, 220, 226, 235), ColorRGBA32(120, 130, 140, 255));
    // The twenty styles made; boxes and windows draw their panels.
    skin->Apply();
    // The rim stays one pixel wide however large the panel.
    for (auto [style, texture] : {std::pair(skin->get_box(), m_Box), std::pair(skin->m_Window, m_Window)})
    {
        RecordOf(style).m_Normal.m_Background = PPtr<Texture2D>(texture);
        RecordOf(style).m_Border = ::RectOffset{1, 1, 1, 1};
    }
    objects.push_back({kScriptIdentifier, m_Script});
    objects.push_back({kBoxIdentifier, m_Box});
    objects.push_back({kWindowIdentifier, m_Window});
    objects.push_back({kSkinIdentifier, m_Skin});
}
