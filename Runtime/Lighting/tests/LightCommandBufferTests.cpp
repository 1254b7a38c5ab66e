#include <vector>

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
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
} // namespace light_command_buffer_tests
