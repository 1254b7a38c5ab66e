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
std::vector<int> g_Events;
void RecordEvent(int eventID)
{
    g_Events.push_back(eventID);
}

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
    light->AddCommandBuffer(4, never, 0);
    light->AddCommandBuffer(4, secondPass, 2);
    ShaderPassContext context;
    RenderNodeQueue queue;
    SharedLightData* data = light->AcquireSharedLightData();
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
    light->AddCommandBuffer(0, buffer, -1);
    CullResults results;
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
    EXPECT_TRUE(buffer->IsExecuting());
    ASSERT_NE(nullptr, results.cleanupLightsAfterRender);
    results.cleanupLightsAfterRender(results.lights);
    EXPECT_FALSE(buffer->IsExecuting());
    light->RemoveAllCommandBuffers();
    buffer->Release();
    queue.Cleanup();
}
} // namespace light_command_buffer_tests
