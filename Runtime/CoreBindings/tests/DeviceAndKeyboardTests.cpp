// The managed SystemInfo, Handheld, Gyroscope and TouchScreenKeyboard
// members over the shell's device state, motion manager, movie player and
// keyboard stand-ins.

#include <sys/utsname.h>

#include <functional>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/FullScreenMovie.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/core/threads/Thread.h"
#include "managed/engine/Application.h"
#include "managed/engine/Gyroscope.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/CMMotionManager.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIView.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ChildExit.h"
#include "tests/support/CreatedGfxDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace device_and_keyboard_tests
{
using DazazEngine::SystemInfo;
using DazazEngine::TouchScreenKeyboard;

// The message of the managed exception a call raises ("" when none).
template <typename F> std::string Raised(F call)
{
    // The bool that most callers return is thrown away; what counts is whether the call raises. A
    // null message becomes "<no message>", which keeps it apart from a normal return. A raised
    // exception with an empty message would still look like no exception at all.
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
// Builds a managed string for the bindings, which take System::String pointers rather than C
// strings.
System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}

// Playing is derived from the recorded path: once a non-empty path arrives, the player reports
// itself busy until the test ends. That is what lets a test see whether a second request is passed
// on while a movie is running.
class RecordingMoviePlayer : public FullScreenMoviePlayer
{
public:
    bool IsPlaying() const override { return !played.empty(); }
    // Keeps the path, the green channel and the scaling mode. The unnamed int is dropped, so a
    // test with this player cannot check that argument.
    void Play(const std::string& path, const float color[4], int, int scalingMode) override
    {
        played = path;
        green = color[1];
        scaling = scalingMode;
    }
    std::string played;
    // Both numbers start at -1, which no expectation in these tests asks for, so a check on them
    // cannot pass unless Play has run.
    float green = -1.0f;
    int scaling = -1;
};

// The motion feed, input state, keyboard delegate, device overrides and registered movie player
// are reached through static or free functions and so outlive a test. The fixture clears them
// around the test body, and a new test that touches another such global should reset it here as
// well.
class DeviceAndKeyboardTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Makes the thread running the test count as the main one before any shell code is called.
        Thread::SetCurrentThreadAsMain();
        iPhoneInput::Reset();
        CMMotionManager::ResetFeed();
        // A keyboard left from earlier goes first, and then the view is set that the next keyboard
        // will use.
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(&view);
    }
    void TearDown() override
    {
        // The registered player is a local of a test body, so its address must not stay behind for
        // the next test.
        SetFullScreenMoviePlayer(nullptr);
        // The keyboard is destroyed while its game view is still set, and the view pointer is
        // cleared after that.
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(nullptr);
        UIDevice::currentDevice().ResetOverrides();
        iPhoneInput::Reset();
        CMMotionManager::ResetFeed();
        EngineWorldTest::TearDown();
    }
    // A fixture member rather than a local of SetUp, because the keyboard code holds its address
    // until TearDown sets the game view to null.
    UIView view{CGRectMake(0, 0, 375, 667)};
};

// The format table probes both sides of the limits: texture formats 0 and 64 raise while 1 and 63
// do not, and render texture format -1 raises while 25 does not.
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
    // Raised discards the answer, so these rows check which formats are valid to ask about, not
    // which of them the device supports.
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, Raised(c.call));
    EXPECT_EQ(0, SystemInfo::get_processorFrequency());
    // The expected processor type comes from uname on the machine that runs the test, so no
    // hardware name is fixed here.
    struct utsname host;
    ASSERT_EQ(0, uname(&host));
    EXPECT_EQ(host.machine, SystemInfo::get_processorType()->ToUtf8());
    // Either pointer may be null and then counts as an empty string. The space between the two
    // parts is always there, so two null parts give a single space.
    const char* systemName = DeviceSystemName();
    const char* systemVersion = DeviceSystemVersion();
    EXPECT_EQ(std::string(systemName != nullptr ? systemName : "") + " " +
                  (systemVersion != nullptr ? systemVersion : ""),
              SystemInfo::get_operatingSystem()->ToUtf8());
    EXPECT_EQ(0, SystemInfo::get_operatingSystemFamily());
    EXPECT_TRUE(SystemInfo::get_supportsAccelerometer());
    EXPECT_TRUE(SystemInfo::get_supportsLocationService());
    EXPECT_EQ(1, SystemInfo::get_deviceType());
    // Two separate calls are compared, so this checks that the identifier is stable within the
    // process, not what it contains.
    EXPECT_EQ(SystemInfo::get_deviceUniqueIdentifier()->ToUtf8(), SystemInfo::get_deviceUniqueIdentifier()->ToUtf8());
    const std::string model = SystemInfo::get_deviceModel()->ToUtf8();
    EXPECT_EQ(model, SystemInfo::get_deviceModel()->ToUtf8());
    // rfind with position 0 can match only at the start, so the left side is true exactly when the
    // model begins with "iPhone". A model such as "iPad7,5" gives npos, and vibration must then be
    // reported as unsupported.
    EXPECT_EQ(model.rfind("iPhone", 0) == 0, SystemInfo::get_supportsVibration());
    // Overrides the shared device's battery state; ResetOverrides in TearDown takes it back.
    UIDevice::currentDevice().SetBattery(0.5f, UIDevice::UIDeviceBatteryStateCharging);
    EXPECT_EQ(1, SystemInfo::get_batteryStatus());
    EXPECT_EQ(0.5f, SystemInfo::get_batteryLevel());

    // The movie player is handed the colour at 8 bits a channel; the call
    // answers true whatever it did.
    RecordingMoviePlayer player;
    SetFullScreenMoviePlayer(&player);
    // The recorder stays idle after an empty path, so the next request still finds a free player.
    EXPECT_TRUE(DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text(""), DazazEngine::Color{0, 0, 0, 1}, 0));
    EXPECT_EQ("", player.played);
    // Green 0.5 becomes 0.5 * 255 = 127.5, which rounds to 128, so the player receives 128/255,
    // about 0.502, and not 0.5. The last argument is 2, yet the scaling recorded below is 1.
    EXPECT_TRUE(DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text("intro.mp4"),
                                                                   DazazEngine::Color{0.25f, 0.5f, 0.75f, 1}, 2));
    // By now the recorder says it is playing. The call still answers true, but "second.mp4" never
    // replaces the recorded path.
    EXPECT_TRUE(
        DazazEngine::Handheld::HandheldPlayFullScreenMovie(Text("second.mp4"), DazazEngine::Color{0, 0, 0, 1}, 0));
    EXPECT_EQ("intro.mp4", player.played);
    EXPECT_EQ(128.0f / 255.0f, player.green);
    // The managed side always asks for scaling mode 1.
    EXPECT_EQ(1, player.scaling);
}

// The graphics facts a script reads that the binding works out from the
// capability record and the active device rather than copying one field.
TEST_F(DeviceAndKeyboardTest, DerivedGraphicsFactsFollowTheCapsAndTheActiveDevice)
{
    // caps refers to the process-wide record and saved is a copy of it. The copy has to be taken
    // before SetTestCaps overwrites the record, because the end of the test restores from it.
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    shader_form_test::SetTestCaps();
    // Index of the two-channel half format in supportsRenderTextureFormat.
    const int kRGHalf = 13;
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    SetManagerPtrInContext(kGraphicsSettings, settings);
    // GetGfxDevice is called only when a device is active; otherwise null is remembered, and null
    // is what gets restored later.
    GfxDevice* const active = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
    shader_form_test::RecordingShaderDevice shaderDevice;
    SetGfxDevice(&shaderDevice);
    Shader* motion = shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm("mv", 1));
    // The shader has to be supported to begin with. Otherwise the rows that expect false could
    // pass for that reason instead of the missing setting or format.
    EXPECT_TRUE(motion->IsSupported());
    // Motion vectors need the settings' motion-vector shader and the
    // two-channel half target, as the cameras do.
    const struct
    {
        // The first two fields are the inputs for motion vectors and uvAtBottom is the input for
        // the UV answer. The rows mix them so that each answer is seen both true and false
        // independently of the other.
        bool shader;
        UInt8 rgHalf;
        UInt8 uvAtBottom;
        bool motionVectors, uvAtTop;
    } cases[] = {
        {true, 1, 0, true, true},
        {false, 1, 1, false, false},
        {true, 0, 0, false, true},
        {true, 1, 1, true, false},
    };
    for (const auto& c : cases)
    {
        // Each row writes all three inputs again, so nothing carries over from the row before. In
        // the third row the shader is set but the format is 0: motion vectors are refused while
        // the UV origin is still at the top.
        settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors).m_Shader = c.shader ? motion : nullptr;
        caps.supportsRenderTextureFormat[kRGHalf] = c.rgHalf;
        caps.uvStartsAtBottom = c.uvAtBottom;
        EXPECT_EQ(c.motionVectors, SystemInfo::get_supportsMotionVectors()) << c.shader << " " << int(c.rgHalf);
        EXPECT_EQ(c.uvAtTop, SystemInfo::get_graphicsUVStartsAtTop()) << int(c.uvAtBottom);
    }
    // The manager slot is emptied before the settings are deleted, so it never points at a dead
    // object. The settings go before the shader they may still refer to.
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);
    Object::Delete(motion);
    // shaderDevice is a local of this test, so the earlier device must be current again before the
    // function returns.
    SetGfxDevice(active);
    // Assigns through the values base, so just that part of the record is written back from the
    // copy.
    static_cast<GraphicsCapsValues&>(caps) = saved;

    // The device type is the active device's renderer; with none it is 0
    // rather than a read through a missing device.
    GfxDevice* const before = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
    {
        // The inner block bounds the life of this device. Metal is asked for, but with the
        // client-only flag, which is why the type read below is the null renderer.
        const CreatedGfxDevice device(kGfxRendererMetal, kGfxCreateClientOnly);
        ASSERT_NE(nullptr, device.Get());
        SetGfxDevice(device.Get());
        // A client without a back end reports the null renderer.
        EXPECT_EQ(int(kGfxRendererNull), SystemInfo::get_graphicsDeviceType());
        // Unset before the block ends and the device goes out of scope; this also sets up the
        // check with no device.
        SetGfxDevice(nullptr);
        EXPECT_EQ(0, SystemInfo::get_graphicsDeviceType());
    }
    SetGfxDevice(before);
}

// Modes outside their enumerations would reach the movie player as they
// are: the call is refused with a line and nothing plays.
TEST_F(DeviceAndKeyboardTest, MovieModesOutsideTheirEnumerationsAreRefused)
{
    RecordingMoviePlayer player;
    SetFullScreenMoviePlayer(&player);
    DazazEngine::Color black{0, 0, 0, 1};
    const struct
    {
        // The values 4 and -1 lie just outside the range on either side. Each row has one bad mode
        // and one good one, so the expected line must name the right parameter.
        int32_t control, scaling;
        const char* message;
    } cases[] = {
        {4, 1, "Handheld.PlayFullScreenMovie(controlMode): 4 is not in [0, 3]"},
        {-1, 1, "Handheld.PlayFullScreenMovie(controlMode): -1 is not in [0, 3]"},
        {0, 7, "Handheld.PlayFullScreenMovie(scalingMode): 7 is not in [0, 3]"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each row, so the count of one covers that row alone.
        LogCapture log;
        EXPECT_FALSE(
            DazazEngine::Handheld::INTERNAL_CALL_PlayFullScreenMovie(Text("intro.mp4"), &black, c.control, c.scaling));
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
        // The player is shared by the rows, so a path that slipped through in one row would also
        // fail the rows after it.
        EXPECT_EQ("", player.played) << c.message;
    }
    // The upper limit 3 is accepted for both modes. In this form the scaling mode reaches the
    // player as given.
    EXPECT_TRUE(DazazEngine::Handheld::INTERNAL_CALL_PlayFullScreenMovie(Text("intro.mp4"), &black, 3, 3));
    EXPECT_EQ("intro.mp4", player.played);
    EXPECT_EQ(3, player.scaling);
}

// An interval set before the first enable is dropped and reads back as 0. After the enable the
// value is held between one sixtieth and 1.
TEST_F(DeviceAndKeyboardTest, GyroscopeIntervalClampsOnlyAfterTheFirstEnable)
{
    CMMotionManager::SetHardware(false, true, true);
    // As Input hands it out: index 0.
    auto* gyro = ro2ded::New<DazazEngine::Gyroscope>(0);
    // The hardware settings do not change between this check and the one after the enable, so it
    // is the enable that turns the answer from false to true.
    EXPECT_FALSE(SystemInfo::get_supportsGyroscope());
    gyro->GyroscopeSetUpdateInterval(0.5f);
    EXPECT_EQ(0.0f, gyro->GyroscopeGetUpdateInterval());
    gyro->GyroscopeSetEnabled(true);
    EXPECT_TRUE(gyro->GyroscopeGetEnabled());
    EXPECT_TRUE(SystemInfo::get_supportsGyroscope());
    // 0 is raised to 0.016666668, 5 is lowered to 1 and 0.5 passes unchanged. NaN compares false
    // with everything, so the outcome depends on how the clamp is written; the upper limit is
    // expected.
    for (auto [asked, kept] : {std::pair{0.0f, 0.016666668f}, std::pair{5.0f, 1.0f}, std::pair{0.5f, 0.5f},
                               std::pair{std::numeric_limits<float>::quiet_NaN(), 1.0f}})
    {
        gyro->GyroscopeSetUpdateInterval(asked);
        EXPECT_EQ(kept, gyro->GyroscopeGetUpdateInterval()) << asked;
    }
    CMGyroData sample;
    sample.rotationRate = CMRotationRate{0.1, 0.2, 0.3};
    CMMotionManager::FeedGyro(sample);
    // The fed sample is picked up by this update, so it must run before the rotation rate is read.
    // The sample holds doubles, and 0.2 comes back narrowed to 0.2f.
    iPhoneInput::UpdateMotionSensors();
    EXPECT_EQ(0.2f, gyro->GyroscopeGetRotationRate().y);
    // No attitude was fed in this test, and w still reads 1, as in an identity rotation.
    EXPECT_EQ(1.0f, gyro->GyroscopeGetAttitude().w);
    gyro->GyroscopeSetEnabled(false);
    EXPECT_FALSE(gyro->GyroscopeGetEnabled());
}

TEST_F(DeviceAndKeyboardTest, KeyboardOpensWithItsDefaultsAndAnswersForTheShellKeyboard)
{
    // The shell shows an opened keyboard in the next repaint.
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::TouchScreenKeyboardOpenMultiline(Text("name"), 3, true, true);
    // Carries out the postponed show, so that the shell keyboard can be examined right away.
    RunDeferredKeyboardShow();
    // This pointer is used for both keyboards opened here: the second open changes the settings of
    // the same delegate and does not make another.
    KeyboardDelegate* shell = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, shell);
    EXPECT_TRUE(shell->multiline());
    // The URL keyboard opens without capitals.
    EXPECT_EQ(0, shell->autocapitalization());
    EXPECT_EQ("name", keyboard->get_text()->ToUtf8());
    TouchScreenKeyboard* pin =
        TouchScreenKeyboard::TouchScreenKeyboardOpen(Text("pin"), 4, true, false, true, false, Text("PIN"));
    RunDeferredKeyboardShow();
    EXPECT_FALSE(shell->multiline());
    EXPECT_EQ("pin", pin->get_text()->ToUtf8());

    // Text is set through the first object although the second was opened later; both work on the
    // one shell keyboard.
    keyboard->set_text(Text("Ada"));
    EXPECT_EQ("Ada", keyboard->get_text()->ToUtf8());
    EXPECT_TRUE(keyboard->get_active());
    // Plays the part of the user's selection: start 1 and length 2 cover "da" in "Ada".
    shell->userSelected(1, 2);
    const DazazEngine::IntRange selection = keyboard->TouchScreenKeyboardGetSelection();
    EXPECT_EQ(1, selection.start);
    EXPECT_EQ(2, selection.length);
    shell->textInputDone();
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());

    // The second call must do nothing. A destroyed object then answers with empty text and false
    // instead of passing on the state of the shell keyboard, which is still done.
    keyboard->Destroy();
    keyboard->Destroy();
    EXPECT_EQ("", keyboard->get_text()->ToUtf8());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_active());
    // The other keyboard still answers for the shell's one.
    EXPECT_TRUE(pin->get_done());
    pin->Destroy();
}
// Types 0 to 7 open as asked, while 8 and -1 open type 0 with one warning. The row that really
// asks for 0 expects no warning, which tells it apart from the fallback.
TEST_F(DeviceAndKeyboardTest, AnUnknownKeyboardTypeIsReportedAndOpensTheDefaultKeyboard)
{
    const struct
    {
        int32_t asked;
        int64_t opened;
        int warnings;
    } cases[] = {{7, 7, 0}, {0, 0, 0}, {8, 0, 1}, {-1, 0, 1}};
    for (const auto& c : cases)
    {
        LogCapture log;
        TouchScreenKeyboard* keyboard =
            TouchScreenKeyboard::TouchScreenKeyboardOpen(Text("x"), c.asked, true, false, false, false, Text(""));
        RunDeferredKeyboardShow();
        ASSERT_NE(nullptr, KeyboardDelegate::Existing());
        EXPECT_EQ(c.opened, KeyboardDelegate::Existing()->keyboardType()) << c.asked;
        // The expected text is built from the requested number, as in
        // "TouchScreenKeyboard.keyboardType: 8 is not in [0, 7]". For accepted types the same
        // search must find nothing.
        EXPECT_EQ(c.warnings, log.CountMessages("TouchScreenKeyboard.keyboardType: " + std::to_string(c.asked) +
                                                    " is not in [0, 7]",
                                                kLogTypeWarning))
            << c.asked;
        keyboard->Destroy();
    }
}
// Read once per process, so each case runs in a child: the language from the
// first "AppleLanguages" entry, the installer from the install mode (a
// bundle without a provisioning profile is a store install).
void ExitWithTheProcessOnceAnswers(const char* language, int expectedLanguage)
{
    // The new folder holds no provisioning profile and becomes the main bundle before the
    // installer is first asked for.
    TempFolder bundle("device-once-bundle");
    NSBundle::setMainBundlePath(bundle.path());
    // With no language the entry is removed, so that a value already in the defaults cannot decide
    // the case.
    if (language != nullptr)
        NSUserDefaults::standardUserDefaults().registerDefault("AppleLanguages",
                                                               NSDefaultsValue::StringArray({language, "en"}));
    else
        NSUserDefaults::standardUserDefaults().removeObjectForKey("AppleLanguages");
    // This first read settles the language. The entry is then changed to "fr", and a second read
    // must still give the first answer.
    const int32_t first = DazazEngine::Application::get_systemLanguage();
    NSUserDefaults::standardUserDefaults().registerDefault("AppleLanguages", NSDefaultsValue::StringArray({"fr"}));
    const bool ok = first == expectedLanguage && DazazEngine::Application::get_systemLanguage() == expectedLanguage &&
                    DazazEngine::Application::get_installMode() == 1 &&
                    DazazEngine::Application::get_installerName()->ToUtf8() == "Apple Store";
    // The parent sees little more than the exit code, so the language actually read is printed to
    // explain a failure.
    if (!ok)
        fprintf(stderr, "language %d for %s\n", first, language != nullptr ? language : "(none)");
    test_support::ExitChildProcess(ok ? 0 : 1);
}

TEST_F(DeviceAndKeyboardTest, ScriptsReadTheSystemLanguageAndInstallerDecidedOnce)
{
    // In the threadsafe style the child runs the test binary anew instead of continuing from a
    // plain fork, so it starts with the once-read values still undecided.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        // The script part separates the two Chinese codes, 41 for Hant and 40 for Hans, and
        // "nb-NO" gives 26. An unknown code and a missing entry both give 42.
        const char* code;
        int language;
    } cases[] = {{"zh-Hant-TW", 41}, {"zh-Hans", 40}, {"nb-NO", 26}, {"x", 42}, {nullptr, 42}};
    for (const auto& c : cases)
        EXPECT_EXIT(ExitWithTheProcessOnceAnswers(c.code, c.language), ::testing::ExitedWithCode(0), "")
            << (c.code != nullptr ? c.code : "(none)");
}
} // namespace device_and_keyboard_tests
