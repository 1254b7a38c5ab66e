// The managed realtime-GI API as scripts reach it: the GI settings of the
// lightmap settings and the engine's realtime GI manager.

#include <cmath>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "managed/engine/RenderSettings.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"

namespace dynamic_gi_api_tests
{
using ManagedDynamicGI = DazazEngine::DynamicGI;

class DynamicGIApiTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        settings = CreateObject<LightmapSettings>();
        settings->Reset();
        SetManagerPtrInContext(kLightmapSettings, settings);
    }
    void TearDown() override
    {
        if (EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager())
            gi->SetSynchronousMode(false);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(settings);
        EngineWorldTest::TearDown();
    }

    LightmapSettings* settings = nullptr;
};

TEST_F(DynamicGIApiTest, MembersReachTheSettingsAndTheManager)
{
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    ASSERT_NE(nullptr, gi) << "the engine's init pass starts the module";

    ManagedDynamicGI::set_indirectScale(2.5f);
    EXPECT_FLOAT_EQ(2.5f, settings->GetGISettings().m_IndirectOutputScale);
    EXPECT_FLOAT_EQ(2.5f, ManagedDynamicGI::get_indirectScale());
    {
        LogCapture log;
        ManagedDynamicGI::set_indirectScale(7.0f);
        EXPECT_EQ(5.0f, ManagedDynamicGI::get_indirectScale());
        EXPECT_EQ(1, log.CountMessages("Clamping DynamicGI.indirectScale to 0-5 range, was set to 7.000000.",
                                       kLogTypeWarning));
        ManagedDynamicGI::set_indirectScale(-1.0f);
        EXPECT_EQ(0.0f, ManagedDynamicGI::get_indirectScale());
    }
    ManagedDynamicGI::set_updateThreshold(0.125f);
    EXPECT_FLOAT_EQ(0.125f, settings->GetGISettings().m_TemporalCoherenceThreshold);
    EXPECT_FLOAT_EQ(0.125f, ManagedDynamicGI::get_updateThreshold());

    EXPECT_FALSE(ManagedDynamicGI::get_synchronousMode());
    ManagedDynamicGI::set_synchronousMode(true);
    EXPECT_TRUE(gi->GetSynchronousMode());
    EXPECT_TRUE(ManagedDynamicGI::get_synchronousMode());

    ManagedDynamicGI::UpdateEnvironment();
    EXPECT_EQ(Hash128(~0ull, ~0ull), gi->GetLastEnvironmentHash()) << "the next update sends the environment";

    // A renderer the scene mapping does not know queues nothing.
    ManagedDynamicGI::DynamicGISetEmissive(nullptr, DazazEngine::Color{1, 0, 0, 1});
    EXPECT_TRUE(gi->GetAlbedoUpdateQueue().empty());

    // A colour that is not finite never reaches the solver's input.
    LogCapture log;
    ManagedDynamicGI::DynamicGISetEmissive(nullptr, DazazEngine::Color{std::nanf(""), 0, 0, 1});
    EXPECT_EQ(1, log.CountMessages("DynamicGI.SetEmissive(color): (nan, 0, 0, 1) is not finite", kLogTypeWarning));
}
} // namespace dynamic_gi_api_tests
