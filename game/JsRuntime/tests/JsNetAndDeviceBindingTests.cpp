// Scripts reach the connection's events and log, the device services, the
// vector, voice, compression and cipher helpers, the frame dispatcher and the
// webcam opener by their member names through the generated binding; a value
// outside what a member takes is refused (or raised by the member itself)
// and what it had stays.
#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/Platform/DeviceServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace js_net_and_device_binding_tests
{
// Handed to StartWithBindingGlue as its callback. ASSERT_TRUE needs a function that returns void,
// and it leaves only this function, so SetUp checks the start's own result separately.
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

// The device services answer from the device only on the phone platform.
constexpr int32_t kPhonePlatform = 8;

// Runs one script runtime per test. The test and TearDown share the script global made, the list
// of game objects to destroy, so a test that makes objects through this fixture has to declare
// that list and push to it.
class JsNetAndDeviceBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        // platformSource is static and outlives the test, so TearDown sets it back to null. It is
        // set before the script runtime starts, so that no script can ask for the platform
        // earlier.
        DeviceServices::platformSource = [] { return kPhonePlatform; };
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        // Objects are destroyed by script, so this has to come before the runtime shuts down. The
        // VoiceFileTask object is looked up by name because the class makes it itself and it never
        // enters made. The result is not checked: when a test stopped before declaring made, the
        // script fails at its first statement and TearDown goes on.
        js_script_eval::Eval("for (var i = 0; i < made.length; ++i) DazazEngine.Object.DestroyImmediate(made[i]);"
                             "var carrier = DazazEngine.GameObject.Find('VoiceFileTask');"
                             "if (carrier != null) DazazEngine.Object.DestroyImmediate(carrier);");
        // The runtime goes before the world, the reverse of SetUp.
        JsRuntime::Shutdown();
        DeviceServices::platformSource = nullptr;
        world.Stop();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
};

// Each case drives one class (`go` is a fresh game object; `c` is the
// component named in `component` on it, when there is one), checks what it
// reads back and what the drive logged, then gives a member a value it must
// refuse: the warning names the member and the value, or the member raises
// an error the script catches, and the check after it shows the old state.
TEST_F(JsNetAndDeviceBindingTest, ScriptsReachEachClassAndItsRefusedValuesKeepTheOldState)
{
    // One row of the table. The fields are plain strings in the order the loop uses them, and an
    // empty string in component, logged, quiet or warning turns that step off. The three script
    // fields and the two checks run at global scope, so a var made in drive can be read by every
    // later field.
    struct Case
    {
        // Goes into the game object's name inside a single-quoted script literal, so it must hold
        // no single quote. It is also printed with each failure to tell which row failed.
        const char* name;
        const char* component; // added to go as c, or ""
        const char* drive;
        const char* logged; // a line the drive writes, or ""
        const char* quiet;  // a line the drive must not write, or ""
        // An expression whose text must be exactly "true". Since && gives back its last operand, a
        // chain has to end in a boolean: a chain ending in an object or a number would fail even
        // though it is truthy.
        const char* expect;
        // Has to run to its end, because the loop asserts that it evaluates. A row whose member
        // raises therefore catches the error itself and stores its text in caught.
        const char* refuse;
        const char* warning; // "" when the member raises instead
        // Where the member raises, the assignment never happens and the variable keeps its earlier
        // value: back still has 320 samples after Decode(d, -1, false). Where the call is refused
        // with a warning, it still returns, and the check sees that result: WrapAngle(Infinity)
        // turns w from -170 into 0, and FormatVector3 with NaN gives null.
        const char* kept;
    };
    // The rows run in order in one script runtime, so globals and static state carry over:
    // NetClient.logLevel stays 0 after the NetLog row, and each brightness row sets its own level
    // before it reads one. Some expected numbers: WrapAngle(190) is 190 - 360 = -170 and -190
    // wraps to 170; '1,2,3' has three parts, so ParseVector2 returns the fallback with x 4; 320
    // samples are two AMR frames of 160, giving 64 bytes after the 6 at the front; XXTEA works on
    // at least two 32-bit words, so 3 bytes seal to 8.
    const Case cases[] = {
        {"NetEvent", "", "var e = new NetEvent(NetEvent.EventSignal); e.code = 7; e.flag = true; e.text = 'hi';", "",
         "",
         "e.name === 'EventSignal' && e.code === 7 && e.flag && e.text === 'hi' && e.payload == null"
         " && e.entries == null && new NetEvent('x').text === '' && NetEvent.EventHelloDone === 'EventHelloDone'"
         " && NetEvent.EventDisconnected === 'EventDisconnected' && NetEvent.Kind6 === 6 && NetEvent.Reason10 === 10",
         "try { e.code = 'seven'; } catch (x) { caught = String(x); }", "", "e.code === 7 && /code/.test(caught)"},
        {"NetEventQueue", "",
         "var q = new NetEventQueue(); q.Enqueue(new NetEvent('a')); q.Enqueue(new NetEvent('b'));"
         " var first = q.Dequeue();",
         "", "", "first.name === 'a' && q.Count === 1 && q.Snapshot().length === 1 && q.Snapshot()[0].name === 'b'",
         "q.Enqueue(null);", "NetEventQueue.Enqueue(item): null",
         "q.Count === 1 && q.Dequeue().name === 'b' && q.Dequeue() == null"},
        {"NetLog", "", "NetClient.logLevel = 0; NetLog.Error('the queue is lost'); NetLog.Verbose('a verbose line');",
         "the queue is lost", "a verbose line", "true", "", "", "true"},
        {"DeviceServices", "", "DeviceServices.SetBrightness(128);", "Brightness set: 128", "",
         "DeviceServices.GetBrightness() === 128 && DeviceServices.GetPhysicalMemoryKB() >= 0",
         "DeviceServices.SetBrightness(300);", "DeviceServices.SetBrightness(level): 300",
         "DeviceServices.GetBrightness() === 128"},
        {"DeviceServices below", "", "DeviceServices.SetBrightness(0);", "", "", "DeviceServices.GetBrightness() === 0",
         "DeviceServices.SetBrightness(-1);", "DeviceServices.SetBrightness(level): -1",
         "DeviceServices.GetBrightness() === 0"},
        {"VectorUtil", "",
         "var v = VectorUtil.ParseVector3('1,2,3', {x: 0, y: 0, z: 0}); var w = VectorUtil.WrapAngle(190);"
         " var t = VectorUtil.FormatVector2(1.5, 2); var f = VectorUtil.ParseVector2('1,2,3', {x: 4, y: 5});",
         "", "",
         "v.z === 3 && w === -170 && t.indexOf('1.5') >= 0 && f.x === 4 && VectorUtil.OnGround(4, 5).y === 0"
         " && VectorUtil.NewVector3Array(2).length === 2 && VectorUtil.WrapAngles(0, 360, -190).z === 170",
         "w = VectorUtil.WrapAngle(Infinity);", "VectorUtil.WrapAngle(angle): inf is not finite", "w === 0"},
        {"VectorUtil format", "", "var t = VectorUtil.FormatVector3(1, 2, 3);", "", "", "t.indexOf('3') >= 0",
         "t = VectorUtil.FormatVector3(1, NaN, 3);", "VectorUtil.FormatVector3(y): nan is not finite", "t == null"},
        {"VectorUtil count", "", "var a = VectorUtil.NewVector3Array(0);", "", "", "a.length === 0",
         "a = VectorUtil.NewVector3Array(-1);", "VectorUtil.NewVector3Array(count): -1", "a.length === 0"},
        {"VoiceClipTools", "VoiceClipTools",
         "var source = ScriptComponentApi.AddComponent(go, 'DazazEngine.AudioSource');"
         " var copy = c.CopyWithFrequency(source, 16000);",
         "the audio source has no clip", "", "copy == null && !c.HasSound(source) && c.GetMicrophoneLevel(null) === 0",
         "", "", "true"},
        {"VoiceFileTask", "",
         "var clipSeen = 'none'; VoiceFileTask.LoadVoiceClip('no/such/voice.amr', function (clip) { clipSeen = clip; "
         "});",
         "", "", "DazazEngine.GameObject.Find('VoiceFileTask') != null && clipSeen === 'none'", "", "", "true"},
        {"AmrCodec", "",
         "var s = []; for (var i = 0; i < 320; ++i) s.push(Math.sin(i / 5) * 0.5);"
         " var d = AmrCodec.Encode(s, 320, true); var back = AmrCodec.Decode(d, 0, true);",
         "", "", "d.length === 6 + 64 && back.length === 320",
         "try { back = AmrCodec.Decode(d, -1, false); } catch (x) { caught = String(x); }", "",
         "back.length === 320 && /ArgumentOutOfRange/.test(caught)"},
        {"VoiceSendTask", "", "var sent = typeof VoiceSendTask.Send;", "", "", "sent === 'function'",
         "try { VoiceSendTask.Send('v.amr', null, 1, 2, 0.5, 'u', 320, 'bucket', null, null, null); }"
         " catch (x) { caught = String(x); }",
         "", "caught !== '' && DazazEngine.GameObject.Find('VoiceSendTask') == null"},
        {"FileCompression", "",
         "var z = FileCompression.Compress([1, 2, 3, 3, 3, 3]); var u = FileCompression.Decompress(z);"
         " var packed = FileCompression.CompressFile(folder + '/plain.txt', folder + '/plain.z');"
         " var unpacked = FileCompression.DecompressFile(folder + '/plain.z', folder + '/again.txt');",
         "", "", "z[0] === 0x78 && u.length === 6 && u[5] === 3 && packed && unpacked",
         "try { FileCompression.ZipFile(folder + '/plain.txt', folder + '/plain.zip', 12, 4096); }"
         " catch (x) { caught = String(x); }",
         "", "/level/.test(caught)"},
        {"XxteaCipher", "",
         "var key = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16];"
         " var sealed = XxteaCipher.Encrypt([5, 6, 7], key); var opened = XxteaCipher.Decrypt(sealed, key);",
         "", "", "sealed.length === 8 && opened.length === 3 && opened[2] === 7",
         "try { opened = XxteaCipher.Encrypt(null, key); } catch (x) { caught = String(x); }", "",
         "opened.length === 3 && /data/.test(caught)"},
        {"ZipArchiveWriter", "",
         "var writer = new ZipArchiveWriter(1024); var open = writer.IsFinished(); writer.Finish();"
         " var plain = new ZipArchiveWriter(); var plainOpen = plain.IsFinished(); plain.Finish();",
         "", "", "!open && writer.IsFinished() && plainOpen === false && plain.IsFinished()",
         "var small = 'kept'; try { small = new ZipArchiveWriter(0); } catch (x) { caught = String(x); }", "",
         "small === 'kept' && /buffer/.test(caught) && writer.IsFinished()"},
        {"ZipArchiveUpdater", "", "var updater = typeof ZipArchiveUpdater;", "", "", "updater === 'function'",
         "var none = 'kept'; try { none = new ZipArchiveUpdater(null); } catch (x) { caught = String(x); }", "",
         "none === 'kept' && /archive/.test(caught)"},
        {"FrameUpdateDispatcher", "", "var registered = typeof FrameUpdateDispatcher.Register;", "", "",
         "registered === 'function'", "FrameUpdateDispatcher.Register(null);",
         "FrameUpdateDispatcher.Register(listener): null",
         "DazazEngine.GameObject.Find('FrameUpdateDispatcher') == null"},
        {"WebCamUtil", "", "var camera = WebCamUtil.Open(320, 240, false, 30);", "", "",
         "WebCamUtil.HasCamera() === (camera != null)", "", "", "true"},
        {"DeviceInfo", "",
         "DeviceInfo.SwitchOn(); DeviceInfo.SetBrightness(64); var id = DeviceInfo.GetDeviceId();"
         " var mac = DeviceInfo.GetMacAddress();",
         "DeviceInfo: device id requested", "",
         "DeviceInfo.switchOn && DeviceInfo.defaultLevel === 100 && DeviceInfo.GetBrightness() === 64"
         " && typeof id === 'string' && mac.length >= 2 && DeviceInfo.GetEmptyText() === ''"
         " && DeviceInfo.PlatformStubLevel() === 100 && DeviceInfo.PlatformStubNull() == null"
         " && DeviceInfo.GetFreeStorageText().indexOf('Free storage') === 0",
         "DeviceInfo.SetBrightness(256);", "DeviceInfo.SetBrightness(level): 256", "DeviceInfo.GetBrightness() === 64"},
        {"Rc4Cipher", "",
         "var cipher = new Rc4Cipher(new ByteBuffer([1, 2, 3, 4])); var data = new ByteBuffer([9, 9, 9]);"
         " cipher.XorAll(data); var sealed = data.ToArray(); cipher.Wipe(); cipher.Wipe();",
         "", "",
         "Rc4Cipher.Name === 'RC4' && Rc4Cipher.StateSize === 256 && Rc4Cipher.GetStateSize() === 256"
         " && sealed.length === 3 && !(sealed[0] === 9 && sealed[1] === 9 && sealed[2] === 9)",
         "try { cipher.XorAll(data); } catch (x) { caught = String(x); }", "",
         "/NullReference/.test(caught) && data.ToArray()[0] === sealed[0]"},
        {"BinaryStreamExtensions", "",
         "var points = new EightPointSet(); points.points[2] = {x: 1, y: 2, z: 3};"
         " var words = new WordArrayMessage(); words.words = [1, 2, 3]; words.tag = 5;",
         "", "",
         "points.points.length === 8 && points.points[0].x === 0 && words.ByteSize() === 20 && words.tag === 5"
         " && typeof BinaryStreamExtensions.WriteBounds === 'function'",
         "try { BinaryStreamExtensions.WriteVector3(null, {x: 0, y: 0, z: 0}); } catch (x) { caught = String(x); }", "",
         "/NullReference/.test(caught)"},
        {"AnimatorOverrideClipLength", "", "var length = AnimatorOverrideClipLength.GetLength(null, 'Run');", "", "",
         "length === 0", "", "", "true"},
        {"QrTools", "",
         "var pixels = []; for (var n = 0; n < 16; ++n) pixels.push(new DazazEngine.Color32(255, 255, 255, 255));"
         " var found = QrTools.CropCentre(pixels, 4, 4, 2, 2); var wide = QrTools.CropCentre(pixels, 4, 4, 8, 8);",
         "", "", "found == null && wide == null && typeof QrTools.Encode === 'function'",
         "try { QrTools.EncodeSized('text', 64, 64, 4); } catch (x) { caught = String(x); }", "",
         "/IndexOutOfRange/.test(caught)"},
        {"BindingTestFixture", "",
         "var fixture = new BindingTestFixture(7); var seen = 0; fixture.AddChangedListener(function (v) { ++seen; });"
         " fixture.RaiseChanged(); fixture.Counter = 3; BindingTestFixture.StaticCounter = 4;"
         " var a = {Value: null}, b = {Value: null}; BindingTestFixture.GetTexts(a, b);"
         " var itemsMade = BindingTestFixture.MakeItemArray(); BindingTestFixture.LogItems(['x', 'y']);",
         "BindingTestFixture(int) 7", "",
         "seen === 1 && fixture.Counter === 3 && BindingTestFixture.StaticCounter === 4 && a.Value != null"
         " && b.Value != null && itemsMade.length === 3 && itemsMade[2].first === 2 && BindingTestFixture.sharedItem "
         "!= null"
         " && BindingTestFixture.MakeItemList() != null",
         "", "", "true"},
    };
    // Holds the files of the FileCompression row, which finds them through the script global
    // folder, so it has to live until the loop ends.
    TempFolder temp;
    WriteTestFile(temp.path() + "/plain.txt", "a plain text to pack and unpack");
    // Declares the globals that the rows and TearDown rely on. The path is pasted into a
    // single-quoted literal as it stands, so it must hold no quote or backslash.
    ASSERT_TRUE(Eval("var made = [], caught = '', folder = '" + temp.path() + "';"));
    // A failed ASSERT ends the whole test, as later steps of the row would run on missing
    // variables; a failed EXPECT lets the remaining rows run.
    for (const Case& c : cases)
    {
        // Clearing caught keeps an error from an earlier row from satisfying this row's check. The
        // object goes into made at once, so TearDown destroys it even if the row fails later.
        std::string build =
            std::string("caught = ''; var go = new DazazEngine.GameObject('case ") + c.name + "'); made.push(go);";
        if (*c.component != '\0')
            build += std::string(" var c = ScriptComponentApi.AddComponent(go, '") + c.component + "');";
        // Runs before the log capture begins, so messages from making the object or its component
        // don't count towards the row.
        ASSERT_TRUE(Eval(build)) << c.name;
        {
            // The inner block ends this capture before the refusal starts, which keeps the lines
            // of the drive apart from the warning counted below.
            LogCapture log;
            ASSERT_TRUE(Eval(c.drive)) << c.name;
            if (*c.logged != '\0')
            {
                EXPECT_TRUE(log.Contains(c.logged)) << c.name;
            }
            if (*c.quiet != '\0')
            {
                // In the NetLog row the error line has to appear while the verbose line, written
                // at logLevel 0, must not.
                EXPECT_FALSE(log.Contains(c.quiet)) << c.name;
            }
        }
        // Read before the refusal runs, so it shows the state the drive left, which the kept check
        // is then compared with.
        EXPECT_EQ("true", Text(c.expect)) << c.name;
        // A fresh capture that sees only what the refusal logs.
        LogCapture log;
        ASSERT_TRUE(Eval(c.refuse)) << c.name;
        if (*c.warning != '\0')
        {
            // Exactly one warning is wanted, so a refusal reported twice fails as well as a silent
            // one. Rows whose member raises skip this and rely on the text in caught.
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.name;
        }
        // Shows what remains after the refusal: brightness is still 128 after SetBrightness(300),
        // and the queue still holds only 'b' after Enqueue(null). Rows that refuse nothing have
        // the literal true here.
        EXPECT_EQ("true", Text(c.kept)) << c.name;
    }
}
} // namespace js_net_and_device_binding_tests
