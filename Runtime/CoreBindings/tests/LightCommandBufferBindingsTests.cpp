/*
 * Checks how script calls on lights and cameras reach the engine's command buffer lists, and what
 * happens to the buffer's reference count on the way. The tests pair a native component with its
 * scripting wrapper, call the wrapper and then read the native state, the returned arrays or the
 * log. A managed CommandBuffer is wired up by hand through m_Ptr, so each test decides whether
 * that object owns a counted reference, and has to clean up accordingly: Dispose for an owned one,
 * a null pointer for a borrowed one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Lighting/Light.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Light.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace light_command_buffer_bindings_tests
{
// Adds nothing to the engine world; it gives these tests a suite name of their own.
class LightCommandBufferBindingsTest : public EngineWorldTest
{
};

// The short form of AddCommandBuffer attaches the buffer to the eleven
// shadow-map passes.
TEST_F(LightCommandBufferBindingsTest, ScriptBuffersReachTheLightAndTheShortFormTakesEveryPass)
{
    ::Light* native = CreateObject<::Light>();
    native->Reset();
    Make("lamp")->GetGameObject().AddComponentInternal(native);
    // The wrapper belongs to the native light just attached, so what the script side does can be
    // checked on native.
    auto* light = static_cast<DazazEngine::Light*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, light);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    auto* managed = ro2ded::New<DazazEngine::Rendering::CommandBuffer>();
    managed->m_Ptr.m_value = buffer;
    // Create's reference stays with the test and is dropped by the final Release. This second one
    // is given back by Dispose.
    buffer->Retain(); // the managed object's reference

    light->LightAddCommandBufferAllPasses(4, managed);
    EXPECT_EQ(1, light->get_commandBufferCount());
    ASSERT_NE(nullptr, light->GetCommandBuffers(4));
    EXPECT_EQ(1, light->GetCommandBuffers(4)->get_Length());
    ASSERT_EQ(1u, native->GetLightData().m_ShadowPassMasks[4].size());
    // Eleven passes set bits 0 to 10, and (1 << 11) - 1 is 2047.
    EXPECT_EQ(2047, native->GetLightData().m_ShadowPassMasks[4][0]);

    // Bit 11 lies just above the eleven passes, so 2048 cannot be confused with the short form's
    // mask. The same buffer is appended as a second entry with a mask of its own.
    light->AddCommandBuffer(4, managed, 1 << 11);
    EXPECT_EQ(2, light->get_commandBufferCount());
    EXPECT_EQ(1 << 11, native->GetLightData().m_ShadowPassMasks[4][1]);
    // One removal takes out both entries of this buffer, bringing the count from 2 to 0.
    light->RemoveCommandBuffer(4, managed);
    EXPECT_EQ(0, light->get_commandBufferCount());
    light->AddCommandBuffer(2, managed, 1);
    light->RemoveAllCommandBuffers();
    // An event with no buffers yields an empty array, not null.
    EXPECT_EQ(0, light->GetCommandBuffers(2)->get_Length());
    managed->Dispose();
    buffer->Release();
}

// A light made without an engine light, or whose light is gone, raises
// NullReferenceException with an empty message from every buffer call.
TEST_F(LightCommandBufferBindingsTest, DetachedAndDestroyedLightsRaise)
{
    ::Light* native = CreateObject<::Light>();
    native->Reset();
    Make("gone")->GetGameObject().AddComponentInternal(native);
    auto* destroyed = static_cast<DazazEngine::Light*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, destroyed);
    // The engine light goes while the script still holds its wrapper.
    Object::Delete(native);
    // Created directly, so no engine light was ever behind it.
    auto* detached = ro2ded::New<DazazEngine::Light>();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    auto* managed = ro2ded::New<DazazEngine::Rendering::CommandBuffer>();
    // Borrowed without Retain: the one reference remains the test's own.
    managed->m_Ptr.m_value = buffer;
    for (DazazEngine::Light* light : {detached, destroyed})
    {
        // The calls capture light by reference, so the array is rebuilt for each of the two
        // lights.
        const std::function<void()> calls[] = {
            [&] { light->AddCommandBuffer(0, managed, 1); },
            [&] { light->RemoveCommandBuffer(0, managed); },
            [&] { light->RemoveCommandBuffers(0); },
            [&] { light->RemoveAllCommandBuffers(); },
            [&] { light->GetCommandBuffers(0); },
            [&] { light->get_commandBufferCount(); },
        };
        for (const auto& call : calls)
        {
            const ManagedRaise raised = ManagedRaiseOf(call);
            EXPECT_EQ("System.NullReferenceException", raised.className);
            EXPECT_EQ("", raised.message);
        }
    }
    // The borrowed pointer is cleared before the test's reference goes, so the managed object is
    // not left with a pointer it does not own.
    managed->m_Ptr.m_value = nullptr;
    buffer->Release();
}
// Events outside CameraEvent (0..22) and LightEvent (0..5) are refused with a
// line and leave the lists as they were.
TEST_F(LightCommandBufferBindingsTest, EventsOutsideTheirEnumerationAreRefusedWithALine)
{
    ::Light* nativeLight = CreateObject<::Light>();
    nativeLight->Reset();
    Make("lamp")->GetGameObject().AddComponentInternal(nativeLight);
    auto* light = static_cast<DazazEngine::Light*>(GetScriptingWrapper(nativeLight));
    ::Camera* nativeCamera = CreateObject<::Camera>();
    Make("eye")->GetGameObject().AddComponentInternal(nativeCamera);
    auto* camera = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(nativeCamera));
    ASSERT_TRUE(light != nullptr && camera != nullptr);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    auto* managed = ro2ded::New<DazazEngine::Rendering::CommandBuffer>();
    managed->m_Ptr.m_value = buffer;
    // 22 and 5 are the highest events accepted. They also put one entry in each list, so a refused
    // call that removed something would show up.
    camera->AddCommandBuffer(22, managed);
    light->AddCommandBuffer(5, managed, 1);

    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { camera->AddCommandBuffer(23, managed); }, "Camera.AddCommandBuffer(evt): 23 is not in [0, 22]"},
        {[&] { camera->AddCommandBuffer(-1, managed); }, "Camera.AddCommandBuffer(evt): -1 is not in [0, 22]"},
        {[&] { camera->RemoveCommandBuffer(40, managed); }, "Camera.RemoveCommandBuffer(evt): 40 is not in [0, 22]"},
        {[&] { camera->RemoveCommandBuffers(23); }, "Camera.RemoveCommandBuffers(evt): 23 is not in [0, 22]"},
        {[&] { light->AddCommandBuffer(6, managed, 1); }, "Light.AddCommandBuffer(evt): 6 is not in [0, 5]"},
        {[&] { light->RemoveCommandBuffer(-2, managed); }, "Light.RemoveCommandBuffer(evt): -2 is not in [0, 5]"},
        {[&] { light->RemoveCommandBuffers(9); }, "Light.RemoveCommandBuffers(evt): 9 is not in [0, 5]"},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own capture, so exactly one warning must come from this call.
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    EXPECT_EQ(1, camera->get_commandBufferCount());
    EXPECT_EQ(1, light->get_commandBufferCount());
    // One reference is the test's, one the camera's and one the light's. A refused add that still
    // retained the buffer would make it 4.
    EXPECT_EQ(3, buffer->GetRefCount());
    // Empties both lists, which hold references, before the test drops its own.
    camera->RemoveAllCommandBuffers();
    light->RemoveAllCommandBuffers();
    managed->m_Ptr.m_value = nullptr;
    buffer->Release();
}

// A camera's buffers read by a script come as new wrappers in list order,
// each holding the engine buffer and one reference on it.
TEST_F(LightCommandBufferBindingsTest, ACamerasBuffersComeAsNewWrappersEachTakingAReference)
{
    ::Camera* nativeCamera = CreateObject<::Camera>();
    Make("eye")->GetGameObject().AddComponentInternal(nativeCamera);
    auto* camera = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(nativeCamera));
    ASSERT_NE(nullptr, camera);
    RenderingCommandBuffer* first = RenderingCommandBuffer::Create();
    RenderingCommandBuffer* second = RenderingCommandBuffer::Create();
    auto* managedFirst = ro2ded::New<DazazEngine::Rendering::CommandBuffer>();
    auto* managedSecond = ro2ded::New<DazazEngine::Rendering::CommandBuffer>();
    managedFirst->m_Ptr.m_value = first;
    managedSecond->m_Ptr.m_value = second;
    // The order of these two calls is the order expected in the array read back.
    camera->AddCommandBuffer(3, managedFirst);
    camera->AddCommandBuffer(3, managedSecond);
    // Taken after the adds, so the later difference counts what the reading alone adds.
    const int before = first->GetRefCount();

    System::ArrayOf<DazazEngine::Rendering::CommandBuffer*>* read = camera->GetCommandBuffers(3);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(2, read->get_Length());
    // Although the engine buffer is the same, the script gets another object than the one it
    // added.
    EXPECT_NE(managedFirst, read->At(0));
    EXPECT_EQ(first, read->At(0)->m_Ptr.m_value);
    EXPECT_EQ(second, read->At(1)->m_Ptr.m_value);
    EXPECT_EQ(before + 1, first->GetRefCount());
    EXPECT_EQ(0, camera->GetCommandBuffers(4)->get_Length());

    camera->RemoveAllCommandBuffers();
    // The wrappers that were read own a reference each, and Dispose returns it.
    for (int i = 0; i < 2; ++i)
        read->At(i)->Dispose();
    // These two only borrowed their buffers, so their pointers are cleared and not disposed.
    for (auto* managed : {managedFirst, managedSecond})
        managed->m_Ptr.m_value = nullptr;
    first->Release();
    second->Release();
}
} // namespace light_command_buffer_bindings_tests
