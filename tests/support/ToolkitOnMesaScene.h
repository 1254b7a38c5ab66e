#pragma once

// The toolkit's scene on the Mesa context: a square screen of the given side,
// the sample project's UI shaders compiled and listed by name, materials over
// test-made textures and game objects made by managed code. The test target
// defines DAZAZ_SAMPLE_FOLDER (the sample project's folder).

#include <string>

#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptGameObjects.h"

namespace uitoolkit_test_support
{
template <int Side> class ToolkitOnMesaScene : public MesaCameraSceneTest<Side>
{
protected:
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        UIPanel::AllPanels()->Clear();
        MesaCameraSceneTest<Side>::TearDown();
    }
    // A shader of the sample project, compiled as the data builder does and
    // listed under its name for Shader.Find.
    ::Shader* SampleShader(const char* file)
    {
        return this->CompiledShader(this->SampleFileText(std::string("Shaders/") + file, DAZAZ_SAMPLE_FOLDER), file);
    }
    // The default UI shader over a white texture: the vertex colours show.
    DazazEngine::Material* DefaultMaterial()
    {
        return MaterialWith(SolidTexture(2, DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    DazazEngine::Material* MaterialWith(DazazEngine::Texture2D* texture)
    {
        ::Material* m = ::Material::CreateMaterial(SampleShader("ToolkitUnlitTinted.shader"), 0);
        this->m_Engine.push_back(m);
        auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        managed->MaterialSetMainTexture(texture);
        return managed;
    }
    static DazazEngine::Texture2D* SolidTexture(int size, DazazEngine::Color color)
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texture->SetPixel(x, y, color);
        texture->Apply();
        return texture;
    }
    static DazazEngine::GameObject* MakeObject(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }
};
} // namespace uitoolkit_test_support
