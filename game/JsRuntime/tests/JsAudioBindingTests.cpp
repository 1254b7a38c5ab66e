// Script code making a clip fed by a script function through the generated
// binding and playing it: on the main thread the function fills the samples,
// and with the audio kit's mixer thread on it is never run there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace js_audio_binding_tests
{
KitMemorySink* gScriptAudioSink = nullptr;

void UseScriptAudioSink(FMOD::System* system)
{
    system->SetOutputSink(gScriptAudioSink);
}

void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsAudioBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        RegisterAudioModule();
        ManagerTable::InitializeClasses();
        gScriptAudioSink = &sink;
        SetAudioKitSystemCreatedHook(UseScriptAudioSink);
        manager = CreateObject<AudioManager>();
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(manager->IsKitRunning());
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::Delete(manager);
        SetAudioKitSystemCreatedHook(nullptr);
        gScriptAudioSink = nullptr;
        UnregisterAudioModule();
        world.Stop();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    KitMemorySink sink;
    AudioManager* manager = nullptr;
};

TEST_F(JsAudioBindingTest, AScriptReaderFillsOnTheMainThreadAndIsRefusedOnTheMixerThread)
{
    ASSERT_TRUE(Eval("var fills = 0;"
                     "function fill(data) { fills += 1; for (var i = 0; i < data.length; i++) data[i] = 0.5; }"
                     "var clip = DazazEngine.AudioClip.Create('voice', 48000, 1, 48000, true, fill);"
                     "var go = new DazazEngine.GameObject('speaker');"
                     "var source = ScriptComponentApi.AddComponent(go, 'DazazEngine.AudioSource');"
                     "source.playOnAwake = false; source.spatialBlend = 0; source.clip = clip; source.Play();"));
    ASSERT_EQ("true", Text("source.isPlaying"));
    manager->Update();
    const int onMain = std::stoi(Text("fills"));
    EXPECT_GE(onMain, 1);

    UseAudioKitMixerThread(manager->GetFMODSystem());
    ASSERT_TRUE(manager->GetFMODSystem()->HasMixerThread());
    LogCapture log;
    sink.Clear();
    manager->Update();
    manager->Update();
    // The mixer thread asked for samples, and the script function never ran
    // there: each ask is refused with an error and plays silence.
    EXPECT_EQ(std::to_string(onMain), Text("fills"));
    EXPECT_GE(log.CountMessages("called from another thread than the script engine's", kLogTypeError), 1);
    const std::vector<float> left = kit_test::Side(sink.Samples(), 0);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(0.0f, left.back());
    manager->GetFMODSystem()->SetMixerThread(false);
    ASSERT_TRUE(Eval("source.Stop();"));
    // The delayed form takes its delay in samples as a 64-bit count.
    ASSERT_TRUE(Eval("source.Play(4800);"));
    EXPECT_EQ("true", Text("source.isPlaying"));
    ASSERT_TRUE(Eval("source.Stop();"));
}
// A script reads a clip's samples into its own array: what it set comes
// back in place, from the offset asked for, past the end of the clip left as
// it was.
TEST_F(JsAudioBindingTest, AClipsSamplesFillTheScriptsOwnArray)
{
    ASSERT_TRUE(Eval("var clip = DazazEngine.AudioClip.Create('tone', 1000, 1, 44100, false);"
                     "var set = []; for (var i = 0; i < 1000; ++i) set.push(((i % 64) - 32) / 64);"
                     "var stored = clip.SetData(set, 0);"));
    ASSERT_EQ("true", Text("stored"));
    const struct
    {
        const char* offset;
        const char* expected;
    } cases[] = {
        {"0", "true,true,8"},
        {"500", "true,true,8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(std::string("(function(){ var got = [9, 9, 9, 9, 9, 9, 9, 9];"
                                               " var ok = clip.GetData(got, ") +
                                   c.offset + "); var same = got.every(function (v, i) { return v === set[" + c.offset +
                                   " + i]; }); return [ok, same, got.length]; })()"))
            << c.offset;
}
} // namespace js_audio_binding_tests

namespace js_audio_binding_tests
{
// A clip's GetData and SetData given no array raise the null check's
// NullReferenceException "(null)"; the script reads it with the member and
// the argument. An array, even an empty one, is filled and answers true.
TEST_F(JsAudioBindingTest, AClipsGetDataWithoutAnArrayNamesTheMemberAndTheArgument)
{
    ASSERT_TRUE(Eval("var clip = DazazEngine.AudioClip.Create('tone', 1000, 1, 44100, false);"
                     "function failureOf(call) { try { return 'none:' + call(); } catch (e) { return String(e); } }"));
    const struct
    {
        const char* call;
        const char* text;
    } cases[] = {
        {"clip.GetData(null, 0)", "System.NullReferenceException: AudioClip.GetData: argument 1 is null: (null)"},
        {"clip.GetData(undefined, 0)",
         "System.NullReferenceException: AudioClip.GetData: argument 1 is undefined: (null)"},
        {"clip.SetData(null, 0)", "System.NullReferenceException: AudioClip.SetData: argument 1 is null: (null)"},
        {"clip.GetData([], 0)", "none:true"},
    };
    for (const auto& c : cases)
    {
        const std::string text = Text(std::string("failureOf(function () { return ") + c.call + "; })");
        EXPECT_NE(std::string::npos, text.find(c.text)) << c.call << ": " << text;
        EXPECT_EQ(std::string::npos, text.find(" at ro2ded::")) << c.call << ": " << text;
    }
}
} // namespace js_audio_binding_tests
