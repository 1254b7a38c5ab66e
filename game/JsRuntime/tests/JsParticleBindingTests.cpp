// Script code playing a hierarchy of particle systems through the generated
// binding: the managed walk reaches every system below the one played, the
// next frame's step fills them, and Stop and Clear empty them again.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/SynchronousJobs.h"

namespace js_particle_binding_tests
{
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsParticleBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        SetGfxDevice(&device);
        time = std::make_unique<SettableTimeManager>();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        time.reset();
        world.Stop();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    // One frame of the particle stages of the player loop.
    void Frame()
    {
        time->Frame(0.1);
        for (int slot : {kParticleUpdateHookSlot, kParticleFinishHookSlot})
            if (PlayerLoopHook hook = GetPlayerLoopHooks().slots[slot])
                hook();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    FakeGfxDevice device;
    SynchronousJobs jobs;
    std::unique_ptr<SettableTimeManager> time;
};

TEST_F(JsParticleBindingTest, PlayOnAParentFillsItsChildSystemsAndStopAndClearEmptyThem)
{
    ASSERT_TRUE(Eval("function system(name) {"
                     " return ScriptComponentApi.AddComponent(new DazazEngine.GameObject(name),"
                     " 'DazazEngine.ParticleSystem'); }"
                     "var p = system('parent'); var a = system('a'); var b = system('b');"
                     "a.transform.SetParent(p.transform); b.transform.SetParent(p.transform);"
                     "p.Stop(true, DazazEngine.ParticleSystemStopBehavior.StopEmittingAndClear);"
                     "function counts() { return [p, a, b].map(function (s) { return s.particleCount; }).join(','); }"
                     "function playing() { return [p, a, b].map(function (s) { return s.isPlaying; }).join(','); }"));
    ASSERT_EQ("0,0,0", Text("counts()"));
    ASSERT_EQ("false,false,false", Text("playing()"));

    ASSERT_TRUE(Eval("p.Play();"));
    EXPECT_EQ("true,true,true", Text("playing()"));
    Frame();
    Frame();
    EXPECT_EQ("true,true,true", Text("[p, a, b].map(function (s) { return s.particleCount > 0; }).join(',')"))
        << Text("counts()");
    EXPECT_EQ("true", Text("p.IsAlive()"));

    // Stop() lets the particles live on; stopping with clear empties them.
    ASSERT_TRUE(Eval("p.Stop();"));
    EXPECT_EQ("true", Text("a.particleCount > 0"));
    ASSERT_TRUE(Eval("p.Stop(true, DazazEngine.ParticleSystemStopBehavior.StopEmittingAndClear);"));
    EXPECT_EQ("0,0,0", Text("counts()"));

    ASSERT_TRUE(Eval("p.Play();"));
    Frame();
    Frame();
    EXPECT_EQ("true", Text("b.particleCount > 0"));
    ASSERT_TRUE(Eval("p.Clear();"));
    EXPECT_EQ("0,0,0", Text("counts()"));
}
} // namespace js_particle_binding_tests
