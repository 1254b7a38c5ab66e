#include <thread>

#include "managed/engine/Gyroscope.h"
#include "managed/engine/Input.h"
#include "managed/engine/OcclusionComponents.h"
#include "managed/engine/SystemInfo.h"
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
using DazazEngine::SystemInfo;
using DazazEngine::TouchScreenKeyboard;
using fake_engine_natives::Feed;

// The message of the managed exception a call raises ("" when none).
template <typename F> std::string Raised(F call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::String* message = e.GetException()->m_message;
        return message != nullptr ? message->ToUtf8() : std::string("<no message>");
    }
    return std::string();
}
System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}

class DeviceAndKeyboardTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        fake_engine_natives::RegisterFakeEngineNatives();
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Thread::SetCurrentThreadAsMain();
        Feed() = fake_engine_natives::FakeEngineFeed{};
    }
};

TEST_F(DeviceAndKeyboardTest, FormatChecksAndFixedDeviceAnswers)
{
    const struct
    {
        std::function<bool()> call;
        const char* raised;
    } cases[] = {
        {[] { return SystemInfo::SupportsTextureFormat(0); },
         "Failed SupportsTextureFormat; format is not a valid TextureFormat"},
        {[] { return SystemInfo::SupportsTextureFormat(64); },
         "Failed SupportsTextureFormat; format is not a valid TextureFormat"},
        {[] { return SystemInfo::SupportsTextureFormat(1); }, ""},
        {[] { return SystemInfo::SupportsTextureFormat(63); }, ""},
        {[] { return SystemInfo::SupportsRenderTextureFormat(-1); },
         "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat"},
        {[] { return SystemInfo::SupportsRenderTextureFormat(25); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, Raised(c.call));
    EXPECT_EQ(0, SystemInfo::get_processorFrequency());
    EXPECT_EQ(0, SystemInfo::get_operatingSystemFamily());
    EXPECT_EQ(1, SystemInfo::get_deviceType());
    EXPECT_EQ(SystemInfo::get_deviceUniqueIdentifier()->ToUtf8(), SystemInfo::get_deviceUniqueIdentifier()->ToUtf8());
    EXPECT_EQ("iPhone10,1", SystemInfo::get_deviceModel()->ToUtf8());
    EXPECT_TRUE(SystemInfo::get_supportsVibration());
    // Charging on the platform is status 1.
    Feed().platformBatteryState = 2;
    EXPECT_EQ(1, SystemInfo::get_batteryStatus());

    // The movie player answers true whatever it did.
    EXPECT_TRUE(DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text(""), DazazEngine::Color{0, 0, 0, 1}, 0));
    EXPECT_EQ("", Feed().moviePlayed);
    EXPECT_TRUE(
        DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text("intro.mp4"), DazazEngine::Color{0, 0, 0, 1}, 0));
    EXPECT_TRUE(
        DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text("second.mp4"), DazazEngine::Color{0, 0, 0, 1}, 0));
    EXPECT_EQ("intro.mp4", Feed().moviePlayed);
    // The colour travels by address and the scaling mode is always 1.
    DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text("third.mp4"), DazazEngine::Color{0.25f, 0.5f, 0.75f, 1}, 2);
    EXPECT_EQ(1, Feed().movieScalingMode);
    EXPECT_EQ(0.5f, Feed().movieColor[1]);
    EXPECT_EQ(0.75f, Feed().movieColor[2]);
    DazazEngine::iOS::Device::SetNoBackupFlag(Text("save.dat"));
    EXPECT_EQ(std::vector<std::string>{"save.dat"}, Feed().noBackupFiles);
}

TEST_F(DeviceAndKeyboardTest, GyroscopeIntervalClampsOnlyAfterTheFirstEnable)
{
    // As Input hands it out: index 0.
    auto* gyro = ro2ded::New<DazazEngine::Gyroscope>(0);
    EXPECT_FALSE(SystemInfo::get_supportsGyroscope());
    gyro->GyroscopeSetUpdateInterval(0.5f);
    EXPECT_EQ(0.0f, gyro->GyroscopeGetUpdateInterval());
    gyro->GyroscopeSetEnabled(true);
    EXPECT_TRUE(gyro->GyroscopeGetEnabled());
    EXPECT_TRUE(SystemInfo::get_supportsGyroscope());
    for (auto [asked, kept] : {std::pair{0.0f, 0.016666668f}, std::pair{5.0f, 1.0f}, std::pair{0.5f, 0.5f}})
    {
        gyro->GyroscopeSetUpdateInterval(asked);
        EXPECT_EQ(kept, gyro->GyroscopeGetUpdateInterval()) << asked;
    }
    EXPECT_EQ(0.2f, gyro->GyroscopeGetRotationRate().y);
    EXPECT_EQ(1.0f, gyro->GyroscopeGetAttitude().w);
}

TEST_F(DeviceAndKeyboardTest, KeyboardOpensWithItsDefaultsAndAnswersForThePlatformKeyboard)
{
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::TouchScreenKeyboardOpenMultiline(Text("name"), 3, true, false);
    EXPECT_EQ((std::vector<uint32_t>{3, 1, 0, 0, 0}),
              std::vector<uint32_t>(Feed().keyboard.args, Feed().keyboard.args + 5));
    EXPECT_EQ("", Feed().keyboard.placeholder);
    TouchScreenKeyboard* pin =
        TouchScreenKeyboard::TouchScreenKeyboardOpen(Text("pin"), 4, true, false, true, false, Text("PIN"));
    EXPECT_EQ((std::vector<uint32_t>{4, 1, 0, 1, 0}),
              std::vector<uint32_t>(Feed().keyboard.args, Feed().keyboard.args + 5));
    EXPECT_EQ("PIN", Feed().keyboard.placeholder);
    EXPECT_EQ(2, Feed().keyboard.opened);

    keyboard->set_text(Text("Ada"));
    EXPECT_EQ("Ada", keyboard->get_text()->ToUtf8());
    EXPECT_TRUE(keyboard->get_active());
    Feed().keyboard.done = true;
    Feed().keyboard.selectionStart = 1;
    Feed().keyboard.selectionLength = 2;
    EXPECT_TRUE(keyboard->get_done());
    const DazazEngine::IntRange selection = keyboard->TouchScreenKeyboardGetSelection();
    EXPECT_EQ(1, selection.start);
    EXPECT_EQ(2, selection.length);

    keyboard->Destroy();
    keyboard->Destroy();
    EXPECT_EQ(1, Feed().keyboard.destroyed);
    EXPECT_EQ("", keyboard->get_text()->ToUtf8());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_active());

    for (int32_t code : {8, 11, 23, 26, 30, 31, 32, 0, 18, 22, 24, 25, 27, 29, 33})
    {
        Feed().platform = code;
        const bool supported = code == 8 || code == 11 || code == 23 || code == 26 || (code >= 30 && code <= 32);
        EXPECT_EQ(supported, TouchScreenKeyboard::TouchScreenKeyboardIsSupported()) << code;
    }
    pin->Destroy();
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
    EXPECT_EQ(0, Feed().keyboard.destroyed);
    std::thread worker(
        []
        {
            ro2ded::AttachCurrentThread();
            EXPECT_EQ(0, ro2ded::RunPendingFinalizers());
            ro2ded::DetachCurrentThread();
        });
    worker.join();
    EXPECT_EQ(0, Feed().keyboard.destroyed);
    ro2ded::RunPendingFinalizers();
    EXPECT_GT(Feed().keyboard.destroyed, 0);
    for (bool onMain : Feed().keyboard.destroyedOnMainThread)
        EXPECT_TRUE(onMain);
}
// The occlusion components pass their values by address; one made with its
// constructor alone has no native object and the engine refuses it.
TEST_F(DeviceAndKeyboardTest, OcclusionComponentsReachTheirNativeByAddress)
{
    using DazazEngine::Vector3;
    fake_engine_natives::FakeOcclusion native;
    auto* area = ro2ded::New<DazazEngine::OcclusionArea>();
    const auto raisedClass = [](auto call) -> std::string
    {
        try
        {
            call();
        }
        catch (const ro2ded::ManagedException& e)
        {
            return ro2ded::GetObjectClass(e.GetException())->name;
        }
        return std::string();
    };
    EXPECT_EQ("NullReferenceException", raisedClass([&] { area->OcclusionAreaGetCenter(); }));
    EXPECT_EQ("NullReferenceException", raisedClass([&] { area->OcclusionAreaSetSize(Vector3{1, 1, 1}); }));

    area->m_CachedPtr.m_value = &native;
    area->OcclusionAreaSetCenter(Vector3{1.0f, -2.0f, 3.5f});
    area->OcclusionAreaSetSize(Vector3{10.0f, 20.0f, 30.0f});
    EXPECT_EQ(-2.0f, native.center.y);
    EXPECT_EQ(3.5f, area->OcclusionAreaGetCenter().z);
    EXPECT_EQ(20.0f, area->OcclusionAreaGetSize().y);
    area->m_CachedPtr.m_value = nullptr;

    auto* portal = ro2ded::New<DazazEngine::OcclusionPortal>();
    portal->m_CachedPtr.m_value = &native;
    portal->set_open(true);
    EXPECT_TRUE(portal->get_open());
    portal->m_CachedPtr.m_value = nullptr;

    auto* tree = ro2ded::New<DazazEngine::TreePrototype>();
    EXPECT_EQ(nullptr, tree->TreePrototypeGetPrefab());
}
} // namespace device_and_keyboard_tests
