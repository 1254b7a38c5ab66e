#include <thread>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/threads/Thread.h"

#include "managed/engine/Input.h"
#include "managed/engine/OcclusionComponents.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "managed/engine/tests/FakeEngineNatives.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/Threads.h"

namespace device_and_keyboard_tests
{
using DazazEngine::TouchScreenKeyboard;
using fake_engine_natives::Feed;

System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}

// Records when and on which thread the managed keyboards release their
// native objects (the shell's keyboard is not part of this library).
struct KeyboardReleases
{
    int32_t destroyed = 0;
    std::vector<bool> onMainThread;
};
KeyboardReleases g_Releases;
int32_t g_NativeKeyboard = 0;
void RecordingConstruct(TouchScreenKeyboard* self, DazazEngine::TouchScreenKeyboard_InternalConstructorHelperArguments*,
                        System::String*, System::String*)
{
    self->keyboardPtr.m_value = &g_NativeKeyboard;
}
void RecordingDestroy(TouchScreenKeyboard* self)
{
    if (self->keyboardPtr.m_value == nullptr)
        return;
    self->keyboardPtr.m_value = nullptr;
    ++g_Releases.destroyed;
    g_Releases.onMainThread.push_back(Thread::CurrentThreadIsMainThread());
}

class DeviceAndKeyboardTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        fake_engine_natives::RegisterFakeEngineNatives();
        RegisterScriptingInternalCall("DazazEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                                      &RecordingConstruct);
        RegisterScriptingInternalCall("DazazEngine.TouchScreenKeyboard::Destroy", &RecordingDestroy);
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Thread::SetCurrentThreadAsMain();
        Feed() = fake_engine_natives::FakeEngineFeed{};
        g_Releases = KeyboardReleases{};
    }
};

// Whether a keyboard is offered follows the platform the application reports.
TEST_F(DeviceAndKeyboardTest, TheKeyboardIsSupportedOnTheTouchPlatforms)
{
    for (int32_t code : {8, 11, 23, 26, 30, 31, 32, 0, 18, 22, 24, 25, 27, 29, 33})
    {
        Feed().platform = code;
        const bool supported = code == 8 || code == 11 || code == 23 || code == 26 || (code >= 30 && code <= 32);
        EXPECT_EQ(supported, TouchScreenKeyboard::TouchScreenKeyboardIsSupported()) << code;
    }
}

// Keyboards nobody holds any more: made in a frame of their own so that no
// reference stays on the test's stack.
[[gnu::noinline]] void OpenAndForget(int count)
{
    for (int i = 0; i < count; ++i)
        TouchScreenKeyboard::TouchScreenKeyboardOpenSecure(Text("x"), 0, true, false, false);
}

TEST_F(DeviceAndKeyboardTest, AForgottenKeyboardIsReleasedOnTheMainThreadByTheFinalizerPump)
{
    OpenAndForget(64);
    for (int i = 0; i < 3; ++i)
        ro2ded::CollectGarbage();
    // The collector only queues the finalizers, and the pump does nothing
    // on another thread.
    EXPECT_EQ(0, g_Releases.destroyed);
    std::thread worker(
        []
        {
            ro2ded::AttachCurrentThread();
            EXPECT_EQ(0, ro2ded::RunPendingFinalizers());
            ro2ded::DetachCurrentThread();
        });
    worker.join();
    EXPECT_EQ(0, g_Releases.destroyed);
    ro2ded::RunPendingFinalizers();
    EXPECT_GT(g_Releases.destroyed, 0);
    for (bool onMain : g_Releases.onMainThread)
        EXPECT_TRUE(onMain);
}
// A tree prototype the engine has not filled names no prefab.
TEST_F(DeviceAndKeyboardTest, AnUnfilledTreePrototypeHasNoPrefab)
{
    auto* tree = ro2ded::New<DazazEngine::TreePrototype>();
    EXPECT_EQ(nullptr, tree->TreePrototypeGetPrefab());
}
} // namespace device_and_keyboard_tests
