/*
 * Tests the native side of rendering through a script's pipeline: the custom render texture step,
 * what a render context owns, and when a pipeline counts as active. The fixture installs a fake
 * device, a time manager and the texture manager, in that order, before each test. The step
 * compares frame counts, so its test moves to a new frame with the time manager's Update. The
 * context test reads the buffer pool's counts inside and after the context's lifetime, and the
 * last test swaps a host callback and walks a table of cases.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Renderers/CustomRenderTextureManager.h"
#include "Runtime/Renderers/ScriptableRenderContext.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace scriptable_pipeline_tests
{
// Counts the depth states made; hands out one fixed state.
class DepthStateDevice : public FakeGfxDevice
{
public:
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        ++created;
        // Keeps a copy for the test to inspect and lends its address as the handle, so a second
        // call would overwrite the state behind the first handle.
        last = state;
        return reinterpret_cast<const DeviceDepthState*>(&last);
    }
    bool IsValidFrameState() override { return validFrame; }
    int created = 0;
    GfxDepthState last;
    bool validFrame = true;
};

class ScriptablePipelineTest : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        // Comes after the base set-up, so that this device is the one in use during the test.
        SetGfxDevice(&depthDevice);
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        CreateCustomRenderTextureManager();
    }
    void TearDown() override
    {
        // The first test has already destroyed the manager by the time this runs, so the call must
        // also work when there is none.
        DestroyCustomRenderTextureManager();
        // A global switch, put back here as well in case a failed ASSERT left a test early.
        SetFrameRenderingEnabled(true);
        SetManagerPtrInContext(kTimeManager, nullptr);
        RendererWorldTest::TearDown();
    }
    DepthStateDevice depthDevice;
    TimeManager* time = nullptr;
};

TEST_F(ScriptablePipelineTest, CustomTextureStepRunsOncePerFrameAndMakesItsResourcesOnce)
{
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader* blitShader = CreateObject<Shader>();
    // Registers the shader under the name from which the blit material is expected to be made.
    mapper->m_Shaders.Add(PPtr<Shader>(blitShader), "Hidden/BlitCopy");

    CustomRenderTextureManager* manager = GetCustomRenderTextureManager();
    ASSERT_NE(nullptr, manager);
    // -1 stands for no update yet; the depth state and material do not exist before the first step
    // either.
    EXPECT_EQ(-1, manager->GetLastUpdateFrame());
    EXPECT_EQ(nullptr, manager->GetDepthState());
    EXPECT_EQ(nullptr, manager->GetBlitMaterial());

    CustomRenderTexturesHook();
    const int frame = time->GetFrameCount();
    EXPECT_EQ(frame, manager->GetLastUpdateFrame());
    EXPECT_TRUE(manager->GetResourcesCreated());
    ASSERT_EQ(1, depthDevice.created);
    EXPECT_EQ(0, depthDevice.last.depthWrite);
    EXPECT_EQ(8, depthDevice.last.depthFunc);
    EXPECT_NE(nullptr, manager->GetDepthState());
    Material* blit = manager->GetBlitMaterial();
    ASSERT_NE(nullptr, blit);
    EXPECT_EQ(blitShader, blit->GetShader());
    EXPECT_EQ(61, blit->GetHideFlags());

    // Again in the same frame: nothing; forced: runs, still one depth state.
    CustomRenderTexturesHook();
    // The forced run repeats the step within a frame that is already done, and must reuse the
    // depth state and material.
    manager->Update(true);
    // Moves the frame count on, so the next hook call has a new frame to handle.
    time->Update();
    CustomRenderTexturesHook();
    EXPECT_EQ(time->GetFrameCount(), manager->GetLastUpdateFrame());
    EXPECT_NE(frame, time->GetFrameCount());
    EXPECT_EQ(1, depthDevice.created);
    EXPECT_EQ(blit, manager->GetBlitMaterial());
    EXPECT_EQ(0, manager->GetRegisteredCount());

    // No step without rendering or a valid frame state.
    const struct
    {
        bool rendering, validFrame;
    } gates[] = {{false, true}, {true, false}};
    // Each gate switches off one of the two conditions.
    for (const auto& gate : gates)
    {
        // A new frame comes first, as otherwise the step would be skipped for being done already
        // and the gate would prove nothing.
        time->Update();
        SetFrameRenderingEnabled(gate.rendering);
        depthDevice.validFrame = gate.validFrame;
        CustomRenderTexturesHook();
        EXPECT_NE(time->GetFrameCount(), manager->GetLastUpdateFrame());
    }
    SetFrameRenderingEnabled(true);
    depthDevice.validFrame = true;

    DestroyCustomRenderTextureManager();
    EXPECT_EQ(nullptr, GetCustomRenderTextureManager());
    // With the manager gone the hook must simply return.
    CustomRenderTexturesHook();
    SetManagerPtrInContext(kScriptMapper, nullptr);
}

TEST_F(ScriptablePipelineTest, ContextTakesItsFirstPageAndGivesBackWhatItOwns)
{
    InitRenderBufferManager();
    RenderBufferManager& pool = GetRenderBufferManager();
    {
        // The inner block ends the context's life before the pool is counted again.
        ScriptableRenderContext context;
        EXPECT_EQ(1, context.GetPageAllocator().GetPageCount());
        EXPECT_NE(nullptr, context.GetWriteCursor().page);
        EXPECT_EQ(0u, context.GetWriteCursor().used);
        EXPECT_EQ(size_t(0x8000), context.GetWriteCursor().size);
        EXPECT_GE(context.GetCommands().capacity(), size_t(128));
        // Pages are aligned for the commands that write into them.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(context.GetWriteCursor().page) % 128);

        RenderTexture* temporary = pool.GetTempBufferForSize(16, 16, 0, 0, 0x20, 0, 1, 0);
        ASSERT_NE(nullptr, temporary);
        context.AddTemporaryTexture(7, temporary);
        // The context takes ownership: the test never frees these results.
        context.AddCullResults(NewWithLabel<CullResults>(kMemTempJobAlloc));
        EXPECT_EQ(1u, pool.GetTakenCount());
    }
    EXPECT_EQ(0u, pool.GetTakenCount());
    // The texture went back to the pool for reuse and was not destroyed: taken falls from 1 to 0
    // and free is 1.
    EXPECT_EQ(1u, pool.GetFreeCount());
    CleanupRenderBufferManager();
}

TEST_F(ScriptablePipelineTest, ThePipelineIsActiveOnlyWithScriptingAndAnExistingAsset)
{
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    SetManagerPtrInContext(kGraphicsSettings, settings);
    GameObject* asset = scene_test::MakeGameObject("Pipeline");
    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    static bool scriptingRuns = false;
    CameraHostServices& host = GetCameraHostServices();
    bool (*savedScripting)() = host.isScriptingRunning;
    host.isScriptingRunning = [] { return scriptingRuns; };

    // The first three rows each lack one thing: running scripting, an ID, or an object behind the
    // ID. The last row has all three.
    const struct
    {
        bool scriptingRuns;
        InstanceID asset;
        bool active;
    } cases[] = {
        {false, asset->GetInstanceID(), false},
        {true, kInstanceIDNone, false},
        {true, asset->GetInstanceID() + 1000, false},
        {true, asset->GetInstanceID(), true},
    };
    for (const auto& c : cases)
    {
        scriptingRuns = c.scriptingRuns;
        settings->m_CustomRenderPipeline.instanceID = c.asset;
        EXPECT_EQ(c.active, IsCustomRenderPipelineActive()) << c.scriptingRuns << " " << c.asset;
    }
    host.isScriptingRunning = savedScripting;
    dynamic_array<Camera*> none(kMemTempAlloc);
    // A call with no cameras and no entry given has to return quietly.
    RenderCamerasWithCustomPipeline(none);
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
}
} // namespace scriptable_pipeline_tests
