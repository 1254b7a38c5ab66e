#pragma once

#include <vector>

#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/ScriptWorld.h"

namespace skeletal_test_support
{
// Tests that need engine objects (materials with a main texture, meshes):
// the script world with engine materials (ScriptMaterials) of one page shader.
// Objects listed in m_Made are destroyed after each test.
class SkeletalMaterialTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("skeletalanimation_tests")); }
    void SetUp() override
    {
        m_World.Start();
        m_Engine.Start();
    }
    void TearDown() override
    {
        for (DazazEngine::Object* object : m_Made)
            DazazEngine::Object::DestroyImmediate(object, false);
        m_Made.clear();
        m_World.Stop();
        m_Engine.Stop();
    }

    DazazEngine::Shader* PageShader() { return m_Engine.ShaderNamed("Tests/Atlas Page"); }

    DazazEngine::Material* MaterialWithTexture(const char* textureName, int32_t size)
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(size, size);
        texture->set_name(S(textureName));
        auto* material = ro2ded::New<DazazEngine::Material>(PageShader());
        material->MaterialSetMainTexture(texture);
        m_Made.push_back(texture);
        m_Made.push_back(material);
        return material;
    }

    ScriptWorld m_World;
    ScriptMaterials m_Engine;
    std::vector<DazazEngine::Object*> m_Made;
};
} // namespace skeletal_test_support
