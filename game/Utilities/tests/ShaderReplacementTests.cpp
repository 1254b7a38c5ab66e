// Shaders given to materials by name: the look-up always runs, a missing
// material is left alone and a missing shader is assigned as none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/Utilities/ShaderReplacement.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SwitchableInternalCall.h"

namespace shader_replacement_tests
{
// The engine side stood in for: one registered shader, and what was asked.
DazazEngine::Shader* gRegistered = nullptr;
std::vector<std::string> gLookedUp;
std::vector<std::pair<DazazEngine::Material*, DazazEngine::Shader*>> gAssigned;

DazazEngine::Shader* FindShader(System::String* name)
{
    gLookedUp.push_back(name != nullptr ? name->ToUtf8() : std::string("(null)"));
    return name != nullptr && name->ToUtf8() == "Custom/Registered" ? gRegistered : nullptr;
}
void SetShader(DazazEngine::Material* material, DazazEngine::Shader* shader)
{
    gAssigned.emplace_back(material, shader);
}

// Other tests of this executable reach both calls through the engine's
// bodies: the fakes answer only while a test of this suite runs.
using FindCall = SwitchableInternalCall<&FindShader>;
using SetShaderCall = SwitchableInternalCall<&SetShader>;
struct ShaderReplacementEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests"));
        FindCall::Install("DazazEngine.Shader::Find");
        SetShaderCall::Install("DazazEngine.Material::set_shader");
    }
};
::testing::Environment* const shaderReplacementEnvironment =
    ::testing::AddGlobalTestEnvironment(new ShaderReplacementEnvironment);

class ShaderReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLookedUp.clear();
        gAssigned.clear();
        gRegistered = Wrapper<DazazEngine::Shader>(&shaderNative);
    }

    // A wrapper whose native object is the given bytes (null: destroyed).
    template <typename T> static T* Wrapper(void* native)
    {
        T* wrapper = static_cast<T*>(ro2ded::AllocObject(ro2ded::ClassOf<T>()));
        wrapper->m_CachedPtr.m_value = native;
        return wrapper;
    }

    int shaderNative[4] = {};
    int materialNative[4] = {};
    FindCall::Scope fakeFind;
    SetShaderCall::Scope fakeSetShader;
};

TEST_F(ShaderReplacementTest, LooksTheNameUpFirstAndAssignsOnlyToALiveMaterial)
{
    DazazEngine::Material* live = Wrapper<DazazEngine::Material>(materialNative);
    DazazEngine::Material* destroyed = Wrapper<DazazEngine::Material>(nullptr);
    const struct
    {
        DazazEngine::Material* material;
        const char* name;
        bool assigned;
    } cases[] = {
        {destroyed, "Custom/Registered", false},
        {nullptr, "Custom/Registered", false},
        {live, "Custom/Unknown", true}, // no shader of that name: none is assigned
        {live, "Custom/Registered", true},
    };
    for (const auto& c : cases)
    {
        gLookedUp.clear();
        gAssigned.clear();
        ShaderReplacement::SetMaterialShaderByName(c.material, System::String::New(c.name));
        EXPECT_EQ(std::vector<std::string>{c.name}, gLookedUp) << c.name;
        ASSERT_EQ(c.assigned ? 1u : 0u, gAssigned.size()) << c.name;
        if (c.assigned)
        {
            EXPECT_EQ(c.material, gAssigned[0].first);
            EXPECT_EQ(std::string(c.name) == "Custom/Registered" ? gRegistered : nullptr, gAssigned[0].second);
        }
    }
}
} // namespace shader_replacement_tests
