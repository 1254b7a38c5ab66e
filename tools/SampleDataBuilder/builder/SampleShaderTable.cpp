#include "tools/SampleDataBuilder/builder/SampleShaderTable.h"

#include <cstdio>

#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

namespace
{
// Realtime GI's default meta material and its debug view's shaders are
// looked up by name too, and so are the immediate-mode GUI's three and the
// canvas graphics' default material's.
const char* const kLookedUpShaders[] = {"Hidden/BlitCopy",
                                        "Hidden/Internal-DefaultMeta",
                                        "Hidden/GIDebug/TextureUV",
                                        "Hidden/GIDebug/UV1sAsPositions",
                                        "Unlit/Color",
                                        "Hidden/Internal-GUITextureClip",
                                        "Hidden/Internal-GUITextureClipText",
                                        "Hidden/Internal-GUITextureBlit",
                                        "UI/Default"};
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
            std::fprintf(stderr,
                         "dazaz-sample-data: warning: the project has no shader '%s': engine code that "
                         "looks it up by name goes without\n",
                         name);
            continue;
        }
        mapper.m_Shaders.Add(PPtr<Shader>(shader), name);
        objects.push_back({next++, shader});
    }
    return true;
}
