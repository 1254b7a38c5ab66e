// The managed realtime-GI API as scripts reach it: the GI settings of the
// lightmap settings and the engine's realtime GI manager.

#include <limits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "managed/engine/RenderSettings.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"

namespace dynamic_gi_api_tests
{
using ManagedDynamicGI = DazazEngine::DynamicGI;

// Registers a fresh LightmapSettings as the context's manager for each test, so that the managed
// setters have an object to write to.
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
        // The GI manager is the engine's and not the fixture's, so a mode switched on by a test
        // would carry over into the next one.
        if (EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager())
            gi->SetSynchronousMode(false);
        // Unregistered before it is deleted, so the manager table does not point at a dead object.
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
    // Checks the native field as well as the getter; a setter and getter that agreed only with
    // each other would not pass.
    EXPECT_FLOAT_EQ(2.5f, settings->GetGISettings().m_IndirectOutputScale);
    EXPECT_FLOAT_EQ(2.5f, ManagedDynamicGI::get_indirectScale());
    {
        LogCapture log;
        ManagedDynamicGI::set_indirectScale(7.0f);
        EXPECT_EQ(5.0f, ManagedDynamicGI::get_indirectScale());
        // The limit prints as an integer and the value as a float. The count is taken before the
        // next call, which logs a warning of its own for -1.
        EXPECT_EQ(1, log.CountMessages("Clamping DynamicGI.indirectScale to 0-5 range, was set to 7.000000.",
                                       kLogTypeWarning));
        ManagedDynamicGI::set_indirectScale(-1.0f);
        EXPECT_EQ(0.0f, ManagedDynamicGI::get_indirectScale());
    }
    ManagedDynamicGI::set_updateThreshold(0.125f);
    EXPECT_FLOAT_EQ(0.125f, settings->GetGISettings().m_TemporalCoherenceThreshold);
    EXPECT_FLOAT_EQ(0.125f, ManagedDynamicGI::get_updateThreshold());

    // Synchronous mode starts off, which also shows that the reset in TearDown of earlier tests
    // worked.
    EXPECT_FALSE(ManagedDynamicGI::get_synchronousMode());
    ManagedDynamicGI::set_synchronousMode(true);
    EXPECT_TRUE(gi->GetSynchronousMode());
    EXPECT_TRUE(ManagedDynamicGI::get_synchronousMode());

    // The scene's render settings recompute their final ambient probe from
    // what they hold now.
    RenderSettings* lighting = CreateObject<RenderSettings>();
    lighting->Reset();
    SetManagerPtrInContext(kRenderSettings, lighting);
    lighting->m_AmbientMode = RenderSettings::kAmbientCustom;
    lighting->m_AmbientProbe.SetZero();
    lighting->m_AmbientProbe.sh[0] = 0.75f;
    // Writing the fields directly does not touch the final probe, so it still differs from 0.75
    // until UpdateEnvironment recomputes it.
    EXPECT_NE(0.75f, lighting->GetFinalAmbientProbe().sh[0]);
    ManagedDynamicGI::UpdateEnvironment();
    // The manager marks a forced update by setting its last hash to all ones, so that the
    // comparison with the current environment fails.
    EXPECT_EQ(Hash128(~0ull, ~0ull), gi->GetLastEnvironmentHash()) << "the next update sends the environment";
    EXPECT_FLOAT_EQ(0.75f, lighting->GetFinalAmbientProbe().sh[0]);
    // Taken out of the context before deletion, as the fixture does with its own settings.
    SetManagerPtrInContext(kRenderSettings, nullptr);
    Object::Delete(lighting);

    // A renderer the scene mapping does not know queues nothing.
    ManagedDynamicGI::DynamicGISetEmissive(nullptr, DazazEngine::Color{1, 0, 0, 1});
    EXPECT_TRUE(gi->GetAlbedoUpdateQueue().empty());
}

// An emissive colour that is not finite is refused before it reaches the GI
// manager.
TEST_F(DynamicGIApiTest, AnEmissiveColourThatIsNotFiniteIsRefused)
{
    LogCapture log;
    // Only the red channel is bad, and one such channel is enough to refuse the whole colour. The
    // warning prints all four values.
    ManagedDynamicGI::DynamicGISetEmissive(nullptr,
                                           DazazEngine::Color{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1});
    EXPECT_EQ(1, log.CountMessages("DynamicGI.SetEmissive(color): (nan, 0, 0, 1) is not finite", kLogTypeWarning));
}
} // namespace dynamic_gi_api_tests
