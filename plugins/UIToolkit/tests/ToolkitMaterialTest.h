#pragma once

#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/ScriptMaterials.h"

namespace uitoolkit_test_support
{
// The toolkit's script world over a recording shader device, with engine
// materials of parsed one-pass shaders with a main texture (one shader per
// name).
class ToolkitMaterialTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        m_Engine.Start();
    }
    // The materials go with the world's objects; the shaders and the device
    // after them.
    void TearDown() override
    {
        m_Engine.DestroyMaterials();
        ToolkitWorldTest::TearDown();
        m_Engine.Stop();
    }
    DazazEngine::Shader* ShaderNamed(const char* name) { return m_Engine.ShaderNamed(name); }
    DazazEngine::Material* MakeMaterial(const char* shaderName = "Hidden/Toolkit/Unlit Tinted 2")
    {
        return m_Engine.MakeMaterial(shaderName);
    }

    ScriptMaterials m_Engine;
};
} // namespace uitoolkit_test_support
