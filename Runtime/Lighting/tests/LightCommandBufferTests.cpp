/*
 * Checks which command buffers on a light run for a given event and pass, how they are handed back
 * after a render, and what a copy of the light's data does to them. Running a test buffer appends
 * its event ID to one shared list, so each test clears that list first and then reads off what
 * ran. The data record is reached either straight from the light or through the records of camera
 * light culling.
 */
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "tests/support/PluginEventBuffer.h"

namespace light_command_buffer_tests
{
// A global, because the callback is a plain function that receives only the event ID and has no
// other place to write to.
std::vector<int> g_Events;
void RecordEvent(int eventID)
{
    g_Events.push_back(eventID);
}

// The caller owns the buffer it gets and must release it, even after the light has dropped its own
// reference.
RenderingCommandBuffer* MakeEventBuffer(int eventID)
{
    return plugin_event_buffer::MakePluginEventBuffer(&RecordEvent, eventID);
}

class LightCommandBufferTest : public LightingTest
{
};

TEST_F(LightCommandBufferTest, BuffersRunWhenTheirPassMaskMatches)
{
    g_Events.clear();
    Light* light = MakeLight("Shadowed", kLightSpot);
    RenderingCommandBuffer* never = MakeEventBuffer(1);
    RenderingCommandBuffer* secondPass = MakeEventBuffer(2);
    // Mask 0 has no bits, so this buffer can never match. Mask 2 is bit 1, which matches pass 1.
    light->AddCommandBuffer(4, never, 0);
    light->AddCommandBuffer(4, secondPass, 2);
    ShaderPassContext context;
    RenderNodeQueue queue;
    SharedLightData* data = light->AcquireSharedLightData();
    // Of the three calls only the middle one may run a buffer: pass -1 matches neither mask, pass
    // 1 matches mask 2, and event 0 has no buffers.
    data->ExecuteCommandBuffers(4, -1, context, queue);
    data->ExecuteCommandBuffers(4, 1, context, queue);
    data->ExecuteCommandBuffers(0, -1, context, queue);
    EXPECT_EQ(std::vector<int>{2}, g_Events);
    data->CleanupCommandBuffersAfterRender();
    EXPECT_FALSE(secondPass->IsExecuting());
    ThreadSharedObject::Release(data, data->m_Label);
    light->RemoveAllCommandBuffers();
    never->Release();
    secondPass->Release();
    queue.Cleanup();
}

// The camera's light culling leaves the way to hand back what the culled
// lights' buffers obtained while the camera's render executed them.
TEST_F(LightCommandBufferTest, CulledLightsHandBackTheirBuffersAfterTheRender)
{
    g_Events.clear();
    Light* light = MakeLight("Lit", kLightPoint);
    RenderingCommandBuffer* buffer = MakeEventBuffer(5);
    // Mask -1 has all bits set, so the buffer also runs for pass -1.
    light->AddCommandBuffer(0, buffer, -1);
    CullResults results;
    // All layers and no planes, so neither can cull the light.
    results.parameters.cullingMask = ~0u;
    results.parameters.cullingPlaneCount = 0;
    ScheduleCameraLightCulling(results);
    const CameraLightList* lights = GetCullResultsLights(results);
    ASSERT_NE(nullptr, lights);
    ASSERT_EQ(1u, lights->records.size());
    ShaderPassContext context;
    RenderNodeQueue queue;
    lights->records[0].lightData->ExecuteCommandBuffers(0, -1, context, queue);
    EXPECT_EQ(std::vector<int>{5}, g_Events);
    // A buffer stays marked as executing after its run until the cleanup hands it back.
    EXPECT_TRUE(buffer->IsExecuting());
    ASSERT_NE(nullptr, results.cleanupLightsAfterRender);
    results.cleanupLightsAfterRender(results.lights);
    EXPECT_FALSE(buffer->IsExecuting());
    light->RemoveAllCommandBuffers();
    buffer->Release();
    queue.Cleanup();
}
// A light changed while a camera's culling still holds its data (copy-on-write):
// the light keeps the very buffer its script holds, the culling's older record
// runs an unshared duplicate of it.
TEST_F(LightCommandBufferTest, ChangingAHeldLightLeavesTheHolderDuplicatesOfItsBuffers)
{
    g_Events.clear();
    Light* light = MakeLight("Held", kLightPoint);
    RenderingCommandBuffer* buffer = MakeEventBuffer(7);
    light->AddCommandBuffer(0, buffer, -1);
    CullResults results;
    results.parameters.cullingMask = ~0u;
    results.parameters.cullingPlaneCount = 0;
    ScheduleCameraLightCulling(results);
    const CameraLightList* lights = GetCullResultsLights(results);
    ASSERT_NE(nullptr, lights);
    ASSERT_EQ(1u, lights->records.size());
    // Borrowed from the culling's record; the test takes no reference of its own.
    SharedLightData* held = lights->records[0].lightData;

    // The culling still holds the record, so this change moves the light to a new one.
    light->SetIntensity(2.0f);
    ASSERT_NE(held, &light->GetLightData());
    ASSERT_EQ(1u, light->GetLightData().m_CommandBuffers[0].size());
    EXPECT_EQ(buffer, light->GetLightData().m_CommandBuffers[0][0]);
    EXPECT_EQ(2, buffer->GetRefCount()); // the script's and the light's
    ASSERT_EQ(1u, held->m_CommandBuffers[0].size());
    ThreadSharedObject* duplicate = held->m_CommandBuffers[0][0];
    EXPECT_NE(buffer, duplicate);
    EXPECT_EQ(1, duplicate->GetRefCount());

    ShaderPassContext context;
    RenderNodeQueue queue;
    held->ExecuteCommandBuffers(0, -1, context, queue);
    EXPECT_EQ(std::vector<int>{7}, g_Events);
    EXPECT_FALSE(buffer->IsExecuting());
    results.cleanupLightsAfterRender(results.lights);
    light->RemoveAllCommandBuffers();
    // Only the test's own reference is left, so the duplicate did not keep the original alive.
    EXPECT_EQ(1, buffer->GetRefCount());
    buffer->Release();
    queue.Cleanup();
}
} // namespace light_command_buffer_tests
