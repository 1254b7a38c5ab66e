#include "tools/SampleDataBuilder/builder/SampleShaderTable.h"

#include <cstdio>

#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

namespace
{
// Realtime GI's default meta material and its debug view's shaders are
// looked up by name too, and so are the immediate-mode GUI's three and the
// canvas graphics' default material's, and the terrain engine's: the splat
// passes of the standard and diffuse terrain materials, the base map's
// "Diffuse", the detail layers' and the tree billboards'.
const char* const kLookedUpShaders[] = {"Hidden/BlitCopy",
                                        "Hidden/Internal-DefaultMeta",
                                        "Hidden/GIDebug/TextureUV",
                                        "Hidden/GIDebug/UV1sAsPositions",
                                        "Unlit/Color",
                                        "Hidden/Internal-GUITextureClip",
                                        "Hidden/Internal-GUITextureClipText",
                                        "Hidden/Internal-GUITextureBlit",
                                        "UI/Default",
                                        "Nature/Terrain/Standard",
                                        "Hidden/TerrainEngine/Splatmap/Standard-AddPass",
                                        "Nature/Terrain/Diffuse",
                                        "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
                                        "Diffuse",
                                        "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                        "Hidden/TerrainEngine/Details/Vertexlit",
                                        "Hidden/TerrainEngine/Details/WavingDoublePass",
                                        "Hidden/TerrainEngine/BillboardTree"};
} // namespace

bool AddSampleShaderTable(SampleSceneAssets& assets, ScriptMapper& mapper, SInt64 firstIdentifier,
                          std::vector<std::pair<SInt64, Object*>>& objects, std::string& error)
{
    SInt64 next = firstIdentifier;
    for (const char* name : kLookedUpShaders)
    {
        Shader* shader = assets.GetShader(name, error);
        if (!error.empty())
            return false;
        if (shader == nullptr)
        {
            PrintSampleDataWarning(std::string("the project has no shader '") + name +
                                   "': engine code that looks it up by name goes without");
            continue;
        }
        mapper.m_Shaders.Add(PPtr<Shader>(shader), name);
        objects.push_back({next++, shader});
    }
    return true;
}
