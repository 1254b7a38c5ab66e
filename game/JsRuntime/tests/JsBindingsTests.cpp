// The generated binding: the slot order, the script glue and the member
// callbacks over real managed classes.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Libraries/Plugins/iOS/SdkBridgeController.h"
#include "Libraries/Plugins/iOS/SdkEntryPoints.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBindSupport.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/WebLookup.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/Net/HandshakeMessages.h"
#include "game/Net/NetMessage51.h"
#include "game/Platform/DeviceInfo.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/VectorUtil.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ios/CMMotionManager.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/HttpContentCoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/TempFolder.h"

namespace js_bindings_tests
{
// Sessions keep the engine library; it ends once, with the test program.
class EngineLibraryEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { jsb_ShutdownEngine(1); }
};
::testing::Environment* const kEngineLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineLibraryEnvironment);

void Done(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsBindingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The engine's internal calls, which the bound members reach.
        GetInitCleanupRegistry().RunInitializers();
        if (GetScriptingInternalCallCount() == 0)
            RegisterAllInternalCalls();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    }
    void SetUp() override
    {
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        js_test_data::WriteLists("[\"Hidden.Type\"]", "{\"Hud\": \"HudBehaviour\"}");
        JsRuntime::Init(&Done);
        ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    }
    void TearDown() override { JsRuntime::Shutdown(); }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }
    // A file the generator wrote into the folder, whole.
    static std::string Generated(const TempFolder& folder, const std::string& name)
    {
        std::ifstream in(folder.path() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(JsBindingsTest, EveryClassHasItsSlotAndASecondRegistrationAppends)
{
    auto& classes = JsRuntime::registeredClasses();
    constexpr size_t kSlots = 879;
    ASSERT_EQ(kSlots, classes.size());
    EXPECT_STREQ("DazazEngine.GUISkin", classes[287].typeName);
    EXPECT_STREQ("AssetRequest", classes[828].typeName);
    EXPECT_STREQ("HolderTracker", classes[837].typeName);
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::GUIStyle>(), classes[289].Type());
    EXPECT_STREQ("DazazEngine.Application", classes[0].typeName);
    EXPECT_STREQ("DazazEngine.Transform", classes[120].typeName);
    EXPECT_STREQ("DazazEngine.SceneManagement.SceneManager", classes[669].typeName);
    EXPECT_STREQ("GameLog", classes[477].typeName);
    EXPECT_STREQ("DazazEngine.Collision", classes[702].typeName);
    EXPECT_STREQ("DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform", classes[704].typeName);
    EXPECT_STREQ("DazazEngine.ProceduralMaterial", classes[100].typeName);
    EXPECT_STREQ("DazazEngine.ProceduralTexture", classes[101].typeName);
    EXPECT_FALSE(classes[100].methods.empty());
    EXPECT_TRUE(classes[707].methods.empty());
    EXPECT_STREQ("SkeletalAnimation.SkeletonAnimator", classes[708].typeName);
    EXPECT_STREQ("Pathfinding.RVOController", classes[709].typeName);
    EXPECT_TRUE(classes[13].fields.empty() && classes[13].properties.empty() && classes[13].constructors.empty() &&
                classes[13].methods.empty());
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Time>(), classes[111].Type());
    LogCapture log;
    RegisterAllBindings();
    EXPECT_EQ(2 * kSlots, classes.size());
    EXPECT_EQ(1, log.CountMessages("registered already", kLogTypeError));
    EXPECT_STREQ(classes[81].typeName, classes[kSlots + 81].typeName);
}

// Registration only names a slot's class: its record is built when a script
// first uses the class, and the slot then gives that record.
// Whether registration left HandshakeRequestMessage's record unbuilt and a
// script's first use built it (the mismatches go to stderr).
bool FirstUseByAScriptBuildsTheRecord()
{
    const auto& slot = ro2ded::detail::ClassSlot<HandshakeRequestMessage>::klass;
    const JsClassCallbacks& entry = JsRuntime::registeredClasses()[683];
    bool ok = true;
    auto check = [&](bool holds, const char* what)
    {
        if (!holds)
            fprintf(stderr, "%s\n", what);
        ok = ok && holds;
    };
    check(std::strcmp("HandshakeRequestMessage", entry.typeName) == 0, "slot 683 is not HandshakeRequestMessage");
    check(slot.load() == nullptr, "registration built the record");
    const size_t before = ro2ded::GetDefinedClassCount();
    check(js_script_eval::Text("(function(){ var m = new HandshakeRequestMessage(); m.WriteNumber(7); var b = m.Pack();"
                               " return [b._fullname, b.Length > 0]; })()") == "ByteBuffer,true",
          "the script's message did not pack");
    check(slot.load() != nullptr, "the script's use built no record");
    check(before < ro2ded::GetDefinedClassCount(), "no class was defined");
    check(ro2ded::ClassOf<HandshakeRequestMessage>() == entry.Type(), "the slot's class is another record");
    check(entry.Type() != nullptr && std::strcmp("HandshakeRequestMessage", entry.Type()->name) == 0,
          "the slot's class has another name");
    return ok;
}

TEST_F(JsBindingsTest, ABoundClassIsBuiltOnItsFirstUseByAScript)
{
    // Other tests build every slot's record, and a repeated run keeps the
    // records of its earlier rounds: the first use is watched in a fresh
    // process that runs this test alone.
    RunInChildProcess(&FirstUseByAScriptBuildsTheRecord);
}

// Whether asking the slots for their classes builds the records
// registration left unbuilt, each once (the mismatches go to stderr).
bool EachSlotBuildsItsClassOnce()
{
    const auto& classes = JsRuntime::registeredClasses();
    const size_t before = ro2ded::GetDefinedClassCount();
    bool ok = true;
    for (const JsClassCallbacks& entry : classes)
        if (RuntimeClass* klass = entry.Type(); klass != nullptr && klass != entry.Type())
        {
            fprintf(stderr, "%s gave two records\n", entry.typeName);
            ok = false;
        }
    const size_t built = ro2ded::GetDefinedClassCount();
    for (const JsClassCallbacks& entry : classes)
        entry.Type();
    if (!(before < built) || built != ro2ded::GetDefinedClassCount() ||
        ro2ded::ClassOf<DazazEngine::Time>() != classes[111].Type())
    {
        fprintf(stderr, "defined %zu, then %zu, then %zu classes\n", before, built, ro2ded::GetDefinedClassCount());
        ok = false;
    }
    return ok;
}

// Asking the slots for their classes after start-up builds the records
// registration left unbuilt, each once. Watched in a fresh process, as a
// repeated run keeps the records of its earlier rounds.
TEST_F(JsBindingsTest, EachSlotBuildsItsClassWhenFirstAsked)
{
    RunInChildProcess(&EachSlotBuildsItsClassOnce);
}

// Scripts take an entry list apart themselves: a buffer they filled decodes
// into entries whose ten fields they read by name.
TEST_F(JsBindingsTest, ScriptsDecodeTheEntryListMessage)
{
    ASSERT_TRUE(
        Eval("var b = new ByteBuffer();"
             "b.WriteInt32(0); b.WriteInt32(0); b.WriteInt32(0); b.WriteInt16(52); b.WriteByte(0); b.WriteByte(0);"
             "b.WriteUInt32(0); b.WriteInt32(7); b.WriteUInt32(1);"
             "b.WriteUInt32(0); b.WriteString('one'); b.WriteInt32(-1); b.WriteString('two');"
             "b.WriteUInt32(1); b.WriteUInt32(2); b.WriteUInt32(3); b.WriteByte(4); b.WriteByte(255);"
             "b.WriteString('three');"
             "b.Position = 0; var m = new NetMessage52(); m.Decode(b);"));
    EXPECT_EQ("true", Text("m.GetQuery1() == null && m.GetQuery6() == null"));
    JsNativeApi::GetProperty(0, System::String::New("m"));
    auto* message = ro2ded::As<NetMessage52>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
    ASSERT_NE(nullptr, message);
    ASSERT_NE(nullptr, message->entries);
    ASSERT_EQ(1, message->entries->get_Count());
    EXPECT_EQ(7, message->value);
    const int32_t entry = JsRuntime::CreateJsObjectFor(3, message->entries->get_Item(0));
    JsNativeApi::SetProperty(0, System::String::New("entry"), entry);
    EXPECT_EQ("one,4294967295,two,1,2,3,4,255,three",
              Text("[entry.text1, entry.numberText, entry.text2, entry.number1, entry.number2, entry.number3,"
                   " entry.smallNumber1, entry.smallNumber2, entry.text3].join()"));
    // The outgoing message writes its header when made.
    EXPECT_EQ("16,true", Text("(function(){ var o = new NetMessage51(); var s = o.Serialize();"
                              " return [s.Length, o.GetQuery5() == null]; })()"));
}

// Scripts build and check upload policies and encode bytes for the storage
// service; the configuration keeps its ten fields in their script order.
TEST_F(JsBindingsTest, ScriptsBuildUploadPoliciesAndEncodeUrlSafely)
{
    EXPECT_EQ("{\"scope\":\"voice:k\",\"deadline\":0,\"detectMime\":0,\"insertOnly\":1,\"fsizeLimit\":0}",
              Text("(function(){ var p = new PutPolicy('voice:k'); p.insertOnly = 1; return p.ToJson(); })()"));
    EXPECT_EQ("3600,7", Text("(function(){ var p = new PutPolicy('b'); var q = new PutPolicy('b', 7);"
                             " return [p.expires, q.expires]; })()"));
    // A callback address without its body is refused before anything is signed.
    EXPECT_EQ("refused,0", Text("(function(){ var p = new PutPolicy('b'); p.callbackUrl = 'http://127.0.0.1/x';"
                                " try { p.Token(null); return 'signed'; } catch (e) { return ['refused', p.deadline]; }"
                                " })()"));
    EXPECT_EQ("-_-_,AA==", Text("[UrlSafeBase64.Encode([0xFB, 0xFF, 0xBF]), UrlSafeBase64.Encode([0])].join()"));
    EXPECT_EQ("T", Text("new UploadTokenAuthorizer('T').token"));
    const auto& config = JsRuntime::registeredClasses()[621];
    ASSERT_EQ(10u, config.fields.size());
    EXPECT_STREQ("System.Text.Encoding", JsRuntime::registeredClasses()[378].typeName);
}

// The small components scripts use directly: checksums, the item binder,
// the speed setter and the movie player.
TEST_F(JsBindingsTest, ScriptsReachTheSmallScriptComponents)
{
    EXPECT_EQ("891568578,0", Text("[Crc32Tool.OfString('abc'), Crc32Tool.OfFile('/no/such/file.bin')].join()"));
    EXPECT_EQ("891568578", Text("String(Crc32Tool.OfBytes([0x61, 0x62, 0x63]))"));
    EXPECT_EQ("891568578", Text("String(Crc32Tool.OfBuffer(new ByteArrayHolder([0x61, 0x62, 0x63])))"));
    EXPECT_EQ(VectorUtil::FormatVector4(1.5f, 2, 3, 4)->ToUtf8(), Text("VectorUtil.FormatVector4(1.5, 2, 3, 4)"));
    EXPECT_EQ("function,function", Text("[typeof LabelSpriteBinder.prototype.SetText,"
                                        " typeof FullScreenMoviePlayer.Play].join()"));
    EXPECT_STREQ("ForwardSpeedSetter", JsRuntime::registeredClasses()[552].typeName);
    EXPECT_EQ(1u, JsRuntime::registeredClasses()[552].fields.size());
}

// Unsigned values cross as numbers: the 64-bit memory size, 16-bit reads
// from the game's buffer and a 16-bit property, the largest included.
TEST_F(JsBindingsTest, UnsignedResultsAndShortIndexArraysCrossWhole)
{
    EXPECT_EQ(std::to_string(DeviceInfo::GetPhysicalMemory()), Text("DeviceInfo.GetPhysicalMemory()"));
    EXPECT_EQ("258,65535", Text("(function(){ var b = new ByteBuffer([1, 2, 255, 255]);"
                                " return [b.ReadUInt16(), b.ReadUInt16()]; })()"));
    // A 16-bit property written by a script keeps every bit.
    using namespace Pathfinding;
    AstarPath* astar = ro2ded::New<AstarPath>();
    auto* node = ro2ded::New<GridNode>(astar);
    JsNativeApi::SetProperty(0, System::String::New("node"), JsRuntime::CreateJsObjectFor(2, node));
    EXPECT_EQ("65535,4660", Text("(function(){ node.gridFlags = 65535; var all = node.gridFlags;"
                                 " node.gridFlags = 0x1234; return [all, node.gridFlags]; })()"));
    EXPECT_EQ(0x1234, node->GetGridFlags());
}

// Overloads of one argument count go by the classes the arguments name: a
// vector of two or three, a rotation, a byte holder, each to its own form;
// numbers and plain objects still reach the form they reached before.
TEST_F(JsBindingsTest, OverloadsOfOneCountGoByTheArgumentsClasses)
{
    using DazazEngine::Quaternion;
    using DazazEngine::Vector2;
    using DazazEngine::Vector3;
    const Vector2 v2 = UIMath::SpringTowards2(Vector2{1, 2}, Vector2{10, 20}, 8, 0.1f);
    const Vector3 v3 = UIMath::SpringTowards3(Vector3{1, 2, 3}, Vector3{10, 20, 30}, 8, 0.1f);
    const Quaternion q = UIMath::SpringTowardsRotation(Quaternion{0, 0, 0, 1}, Quaternion{0, 0.6f, 0, 0.8f}, 8, 0.1f);
    const float f = UIMath::SpringTowards(1, 10, 8, 0.1f);
    struct Case
    {
        const char* call;
        const char* fullName;
        std::vector<float> components;
    };
    const Case cases[] = {
        {"UIMath.SpringTowards(v2(1, 2), v2(10, 20), 8, 0.1)", "DazazEngine.Vector2", {v2.x, v2.y}},
        {"UIMath.SpringTowards(v3(1, 2, 3), v3(10, 20, 30), 8, 0.1)", "DazazEngine.Vector3", {v3.x, v3.y, v3.z}},
        {"UIMath.SpringTowards(new DazazEngine.Quaternion(0, 0, 0, 1), new DazazEngine.Quaternion(0, 0.6, 0, 0.8), 8, "
         "0.1)",
         "DazazEngine.Quaternion",
         {q.x, q.y, q.z, q.w}},
        // A plain object names no class: the three-component form, as before.
        {"UIMath.SpringTowards({x: 1, y: 2, z: 3}, {x: 10, y: 20, z: 30}, 8, 0.1)",
         "DazazEngine.Vector3",
         {v3.x, v3.y, v3.z}},
        {"UIMath.SpringTowards(1, 10, 8, 0.1)", "number", {f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Vectors as the binding hands them out: objects of the script class.
        const std::string got =
            Text(std::string("(function () {"
                             " function v2(x, y) { var v = Object.create(DazazEngine.Vector2.prototype);"
                             " v.x = x; v.y = y; return v; }"
                             " function v3(x, y, z) { var v = Object.create(DazazEngine.Vector3.prototype);"
                             " v.x = x; v.y = y; v.z = z; return v; }"
                             " var r = ") +
                 c.call +
                 "; if (typeof r === 'number') return 'number,' + r;"
                 " return [r._fullname, r.x, r.y, r.z, r.w].filter(function (e) {"
                 " return e !== undefined; }).join(','); })()");
        std::vector<std::string> parts;
        std::stringstream in(got);
        for (std::string part; std::getline(in, part, ',');)
            parts.push_back(part);
        ASSERT_EQ(c.components.size() + 1, parts.size()) << got;
        EXPECT_EQ(c.fullName, parts[0]);
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_FLOAT_EQ(c.components[i], std::strtof(parts[i + 1].c_str(), nullptr)) << got;
    }
    // A byte holder builds its buffer over the holder's bytes; null names no
    // class and still takes the first form, the stream's, which refuses it.
    EXPECT_EQ("258,5", Text("(function () { var b = new ByteBuffer(new ByteArrayHolder([1, 2, 0, 5]));"
                            " return [b.ReadUInt16(), b.ReadUInt16()]; })()"));
    EXPECT_EQ("true", Text("(function () { try { new ByteBuffer(null); return 'built'; }"
                           " catch (e) { return String(e).indexOf('A byte buffer needs a stream.') >= 0; } })()"));
}

// The lookup's URL format, field key and error text read as their constants;
// an assignment answers the constant and changes nothing.
TEST_F(JsBindingsTest, LookupTextsReadAsTheirConstantsWhateverScriptsAssign)
{
    const std::string expected =
        std::string(WebLookup::kUrlFormat) + "|" + WebLookup::kFieldKey + "|" + WebLookup::kMissingRecordText;
    const std::string read = "[WebLookup.urlFormat, WebLookup.fieldKey, WebLookup.missingText].join('|')";
    EXPECT_EQ(expected, Text(read));
    ASSERT_TRUE(Eval("WebLookup.fieldKey = 'other'; WebLookup.urlFormat = 'x{0}'; WebLookup.missingText = null;"));
    EXPECT_EQ(expected, Text(read));
    EXPECT_EQ(WebLookup::kMissingRecordText, Text("WebLookup.MissingRecordText(null) === WebLookup.missingText"
                                                  " ? WebLookup.missingText : 'differs'"));
}

TEST_F(JsBindingsTest, NumericSettingsStartAtTheirValuesAndKeepWhatScriptsWrite)
{
    EXPECT_EQ("1,2,3",
              Text("(function(){ var s = new NumericSettingsBehaviour(); return [s.factor, s.count, s.limit]; })()"));
    EXPECT_EQ("0.5,7,-1", Text("(function(){ var s = new NumericSettingsBehaviour(); s.factor = 0.5; s.count = 7;"
                               " s.limit = -1; return [s.factor, s.count, s.limit]; })()"));
}

TEST_F(JsBindingsTest, ScriptsReachStaticMembersAndRefParameters)
{
    EXPECT_EQ("8", Text("DazazEngine.Mathf.ClosestPowerOfTwo(7)"));
    EXPECT_EQ("true", Text("DazazEngine.Mathf.IsPowerOfTwo(64)"));
    // The ref parameter comes back through its "Value".
    EXPECT_EQ("true",
              Text("(function(){ var v = {Value: 0}; var r = DazazEngine.Mathf.SmoothDamp(0, 10, v, 0.3, 100, 0.1);"
                   " return r > 0 && v.Value > 0; })()"));
}

TEST_F(JsBindingsTest, ScriptsReadTheFedGyroscopeSample)
{
    iPhoneInput::Reset();
    CMMotionManager::SetHardware(false, true, true);
    CMDeviceMotion motion;
    motion.attitude = CMQuaternion{0.5, 0.25, -0.5, 0.625};
    motion.rotationRate = CMRotationRate{0.125, -0.25, 2.0};
    motion.gravity = CMAcceleration{0.0, -1.0, 0.5};
    motion.userAcceleration = CMAcceleration{-0.75, 0.0, 0.25};
    CMMotionManager::FeedDeviceMotion(motion);
    // Before the script turns the gyroscope on there is no motion manager.
    EXPECT_EQ("false,1", Text("(function(){ var g = DazazEngine.Input.gyro; return [g.enabled, g.attitude.w]; })()"));
    ASSERT_TRUE(Eval("DazazEngine.Input.gyro.enabled = true;"));
    // The frame's input step reads the sensors.
    iPhoneInput::UpdateMotionSensors();
    EXPECT_EQ("true,0.5,0.25,-0.5,0.625", Text("(function(){ var g = DazazEngine.Input.gyro; var a = g.attitude;"
                                               " return [g.enabled, a.x, a.y, a.z, a.w]; })()"));
    // The device-motion sample's rates and accelerations, as the frame read them.
    EXPECT_EQ("0.125,-0.25,2,0,-1,0.5,-0.75,0,0.25",
              Text("(function(){ var g = DazazEngine.Input.gyro; var r = g.rotationRateUnbiased, d = g.gravity,"
                   " u = g.userAcceleration; return [r.x, r.y, r.z, d.x, d.y, d.z, u.x, u.y, u.z]; })()"));
    iPhoneInput::Reset();
    CMMotionManager::ResetFeed();
}

// A script turns multi-touch off and on; the input reads it back.
TEST_F(JsBindingsTest, ScriptsSwitchMultiTouch)
{
    iPhoneInput::Reset();
    const bool before = iPhoneInput::IsMultiTouchEnabled();
    ASSERT_TRUE(Eval("DazazEngine.Input.multiTouchEnabled = false;"));
    EXPECT_FALSE(iPhoneInput::IsMultiTouchEnabled());
    EXPECT_EQ("false", Text("DazazEngine.Input.multiTouchEnabled"));
    ASSERT_TRUE(Eval("DazazEngine.Input.multiTouchEnabled = true;"));
    EXPECT_TRUE(iPhoneInput::IsMultiTouchEnabled());
    EXPECT_EQ("true", Text("DazazEngine.Input.multiTouchEnabled"));
    iPhoneInput::SetMultiTouchEnabled(before);
}

// The GUI's records reach scripts: margins, a style's states and offsets,
// and a skin's text settings and style lookups.
TEST_F(JsBindingsTest, ScriptsReachTheGUIStylesAndTheirParts)
{
    EXPECT_EQ("3,7,0,-1,13,5", Text("(function(){ var o = new DazazEngine.RectOffset(1, 2, 3, 4);"
                                    " var r = o.Add(new DazazEngine.Rect(1, 2, 10, 10));"
                                    " return [o.horizontal, o.vertical, r.x, r.y, r.width, o.Remove(r).x + 4]; })()"));
    EXPECT_EQ("13,1,5,5,0.25", Text("(function(){ var s = new DazazEngine.GUIStyle(); s.fontSize = 13;"
                                    " s.normal.textColor = new DazazEngine.Color(1, 0, 0); s.padding.left = 5;"
                                    " var copy = new DazazEngine.GUIStyle(s); var t = new DazazEngine.GUIStyleState();"
                                    " t.textColor = new DazazEngine.Color(0, 0, 0, 0.25); copy.hover = t;"
                                    " return [copy.fontSize, copy.normal.textColor.r, copy.padding.left,"
                                    " copy.padding.horizontal, copy.hover.textColor.a]; })()"));
    EXPECT_EQ("false,2.5",
              Text("(function(){ var g = new DazazEngine.GUISettings(); g.doubleClickSelectsWord = false;"
                   " g.cursorFlashSpeed = 2.5; return [g.doubleClickSelectsWord, g.cursorFlashSpeed]; })()"));
    // The skin's members are described in its slot (a skin needs an engine
    // world to be made, which this binding fixture has not).
    const JsClassCallbacks& skin = JsRuntime::registeredClasses()[287];
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::GUISkin>(), skin.Type());
    EXPECT_EQ(23u, skin.properties.size());
    EXPECT_EQ(2u, skin.methods.size());
}

TEST_F(JsBindingsTest, StructReceiversAreWrittenBackAndDefaultsApply)
{
    EXPECT_EQ("1,0.5,0,1", Text("(function(){ var c = new DazazEngine.Color(1, 0, 0); c.g = 0.5;"
                                " return [c.r, c.g, c.b, c.a]; })()"));
    EXPECT_EQ("0", Text("new DazazEngine.Color().a"));
    // The yield instruction that waits a number of seconds is constructed with them.
    ASSERT_TRUE(Eval("var wait = new DazazEngine.WaitForSeconds(0.5);"));
    JsNativeApi::GetProperty(0, System::String::New("wait"));
    auto* wait = ro2ded::As<DazazEngine::WaitForSeconds>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
    ASSERT_NE(nullptr, wait);
    EXPECT_EQ(0.5f, wait->m_Seconds);
    EXPECT_NE(
        std::string::npos,
        Text("(function(){ try { CS.Call(5, 294, 0, true, {}, 1, 2); return 'none'; } catch (e) { return e; } })()")
            .find("does not take"));
}

// A string or an object where a number is expected stops the call with an
// exception naming the member and the argument; undefined and null still
// read as 0, and an exception a script throws while its argument is read
// is the one it catches.
TEST_F(JsBindingsTest, WrongTypedArgumentsRaiseNamingMemberAndArgument)
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"DazazEngine.Mathf.ClosestPowerOfTwo('a')",
         "DazazEngine.Mathf.ClosestPowerOfTwo: argument 'value' is a string, not a number"},
        {"DazazEngine.Mathf.ClosestPowerOfTwo({})",
         "DazazEngine.Mathf.ClosestPowerOfTwo: argument 'value' is an object, not a number"},
        {"DazazEngine.Mathf.Max([1, 'b', 2])",
         "DazazEngine.Mathf.Max: argument 'values' element 1 is a string, not a number"},
        {"DazazEngine.Mathf.Max({})",
         "DazazEngine.Mathf.Max: argument 'values' is an object with no length, not an array"},
        {"DazazEngine.Mathf.Max({length: 1, 0: 5}) + DazazEngine.Mathf.Max({})",
         "DazazEngine.Mathf.Max: argument 'values' is an object with no length, not an array"},
        {"new DazazEngine.Color(1, {}, 0)", "DazazEngine.Color constructor: argument 'g' is an object, not a number"},
        {"new DazazEngine.Color(1, 0, 0).r = 'x'", "DazazEngine.Color.r: argument 'value' is a string, not a number"},
        {"new DazazEngine.Color(0, 1, 0).set_Item('2', 0.25)",
         "DazazEngine.Color.Item: argument 'index' is a string, not a number"},
        {"new DazazEngine.Color(0, 1, 0).set_Item(2, [])",
         "DazazEngine.Color.Item: argument 'value' is an object, not a number"},
        {"DazazEngine.GameObject.Find({ name: 'Boat' })",
         "DazazEngine.GameObject.Find: argument 'name' is not a string"},
        {"DazazEngine.PlayerPrefs.SetString(5, 'x')",
         "DazazEngine.PlayerPrefs.SetString: argument 'key' is not a string"},
        {"DazazEngine.GL.Vertex(null)", "DazazEngine.GL.Vertex: argument 'v' is not a vector object"},
        {"DazazEngine.Mathf.SmoothDamp(0, 10, new Proxy({}, { get: function () { throw 'trap in Value'; } }), 0.3,"
         " 100, 0.1)",
         "trap in Value"},
    };
    for (const Case& c : cases)
    {
        const std::string caught =
            Text(std::string("(function(){ try { ") + c.call + "; return 'none'; } catch (e) { return e; } })()");
        EXPECT_NE(std::string::npos, caught.find(c.message)) << c.call << ": " << caught;
    }
    EXPECT_EQ("0,0,1,1", Text("(function(){ var c = new DazazEngine.Color(null, undefined, 1);"
                              " return [c.r, c.g, c.b, c.a]; })()"));
    EXPECT_EQ("0", Text("(function(){ var c = new DazazEngine.Color(1, 1, 1); c.r = null; return c.r; })()"));
}

// A null a script passes where a member's contract wants a value is refused
// with one warning naming the member and its parameter; the call is not made
// (nothing stored) and the script goes on.
TEST_F(JsBindingsTest, NullKeysAndValuesOfPreferencesAreRefused)
{
    struct Case
    {
        const char* call;
        const char* warning;
    };
    const Case kCases[] = {
        {"DazazEngine.PlayerPrefs.SetString(null, null)", "PlayerPrefs.SetString(key): null is not a string"},
        {"DazazEngine.PlayerPrefs.SetString('contract.kept', null)",
         "PlayerPrefs.SetString(value): null is not a string"},
        {"DazazEngine.PlayerPrefs.SetInt(null, 3)", "PlayerPrefs.SetInt(key): null is not a string"},
        {"DazazEngine.PlayerPrefs.SetFloat(null, 0.5)", "PlayerPrefs.SetFloat(key): null is not a string"},
        {"DazazEngine.PlayerPrefs.SetFloat('contract.kept', NaN)", "PlayerPrefs.SetFloat(value): nan is not finite"},
        {"DazazEngine.PlayerPrefs.SetFloat('contract.kept', Infinity)",
         "PlayerPrefs.SetFloat(value): inf is not finite"},
        {"DazazEngine.PlayerPrefs.SetFloat('contract.kept', -Infinity)",
         "PlayerPrefs.SetFloat(value): -inf is not finite"},
        {"DazazEngine.GameObject.Find(null)", "GameObject.Find(name): null is not a string"},
        {"DazazEngine.GameObject.Find(undefined)", "GameObject.Find(name): null is not a string"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ("done", Text(std::string("(function(){ ") + c.call + "; return 'done'; })()")) << c.call;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
    }
    EXPECT_EQ("false,false", Text("[DazazEngine.PlayerPrefs.HasKey(''), "
                                  "DazazEngine.PlayerPrefs.HasKey('contract.kept')].join()"));
}

TEST_F(JsBindingsTest, StaticFieldsAndLoggingReachTheGameLog)
{
    LogCapture log;
    ASSERT_TRUE(Eval("GameLog.Log('hello from a script');"));
    EXPECT_EQ(1, log.CountMessages("hello from a script", kLogTypeLog));
    ASSERT_TRUE(Eval("GameLog.muteLog = true;"));
    EXPECT_TRUE(GameLog::muteLog);
    GameLog::muteLog = false;

    // The forms with a context object (none here: this world has no scene)
    // log as the plain ones; the verbose and trace forms log nothing.
    {
        // The engine's first exception entry looks up the script classes it
        // reports with, and names each one this executable does not link.
        {
            LogCapture lookups;
            GetCoreScriptingClasses();
        }
        LogCapture withContext;
        ASSERT_TRUE(
            Eval("var ctx = null;"
                 " GameLog.LogTaggedWithContext('tagged', 'T', ctx); GameLog.LogPrefixedWithContext('pre', ctx);"
                 " GameLog.LogExceptionWithContext(null, ctx); GameLog.VerboseWithContext('v', ctx);"
                 " GameLog.VerboseTagged('v', 'T'); GameLog.Trace('t'); GameLog.TraceWithContext('t', ctx);"));
        EXPECT_EQ(1, withContext.CountMessages("[T] tagged", kLogTypeLog));
        EXPECT_EQ(1, withContext.CountMessages("[GameLog] pre", kLogTypeLog));
        int exceptions = 0;
        for (const LogCapture::Message& m : withContext.messages)
            exceptions += m.type == kLogTypeException ? 1 : 0;
        EXPECT_EQ(1, exceptions);
        // Two plain entries; the verbose and trace forms add none.
        EXPECT_EQ(2, std::count_if(withContext.messages.begin(), withContext.messages.end(),
                                   [](const LogCapture::Message& m) { return m.type == kLogTypeLog; }));
        GameLog::muteLog = true;
        ASSERT_TRUE(Eval("GameLog.LogTaggedWithContext('muted', 'T', ctx);"));
        EXPECT_EQ(0, withContext.CountMessages("muted", kLogTypeLog));
        GameLog::muteLog = false;
    }

    // The other switches by their script names, each its own.
    const struct
    {
        const char* name;
        bool* member;
    } switches[] = {
        {"forceLog", &GameLog::alwaysLog},         {"scriptSwitch1", &GameLog::extraSwitch1},
        {"scriptSwitch2", &GameLog::extraSwitch2}, {"scriptSwitch3", &GameLog::extraSwitch3},
        {"traceErrors", &GameLog::debugErrors},
    };
    for (const auto& s : switches)
    {
        ASSERT_TRUE(Eval(std::string("GameLog.") + s.name + " = true;")) << s.name;
        for (const auto& other : switches)
            EXPECT_EQ(&other == &s, *other.member) << s.name << " set, " << other.name;
        EXPECT_EQ("true", Text(std::string("GameLog.") + s.name)) << s.name;
        *s.member = false;
    }
    // The script-only value is a whole number of 64 bits.
    ASSERT_TRUE(Eval("GameLog.scriptValue = -9007199254740991;"));
    EXPECT_EQ(-9007199254740991LL, GameLog::scriptValue);
    GameLog::scriptValue = 4294967296LL;
    EXPECT_EQ("4294967296", Text("GameLog.scriptValue"));
    GameLog::scriptValue = 0;
}
// A colour's linear and gamma forms take r, g and b through the gamma curves
// and keep alpha; its largest component leaves alpha out.
TEST_F(JsBindingsTest, ScriptsReadAColoursLinearAndGammaFormsAndLargestComponent)
{
    const std::string text =
        Text("(function(){ var c = new DazazEngine.Color(0.5, 0.25, 0.75, 3);"
             " var l = c.linear, g = c.gamma;"
             " return [l.r, l.g, l.b, l.a, g.r, g.g, g.b, g.a, c.maxColorComponent].join(','); })()");
    std::vector<float> got;
    for (size_t at = 0; at <= text.size();)
    {
        const size_t comma = std::min(text.find(',', at), text.size());
        got.push_back(std::stof(text.substr(at, comma - at)));
        at = comma + 1;
    }
    using DazazEngine::Mathf;
    const std::vector<float> expected = {Mathf::GammaToLinearSpace(0.5f),
                                         Mathf::GammaToLinearSpace(0.25f),
                                         Mathf::GammaToLinearSpace(0.75f),
                                         3.0f,
                                         Mathf::LinearToGammaSpace(0.5f),
                                         Mathf::LinearToGammaSpace(0.25f),
                                         Mathf::LinearToGammaSpace(0.75f),
                                         3.0f,
                                         0.75f};
    ASSERT_EQ(expected.size(), got.size()) << text;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(expected[i], got[i]) << i;
    EXPECT_LT(got[0], 0.5f) << "the linear form of a mid grey is darker";
}
// Scripts build the two engine exception classes with each constructor and
// hand them on like any exception. The engine's exception entry names the
// innermost exception at least (its script helper names only that one).
TEST_F(JsBindingsTest, ScriptsBuildTheEngineExceptionClasses)
{
    const struct
    {
        const char* construct;
        const char* logged;
    } cases[] = {
        {"new DazazEngine.InvalidEngineObjectException()",
         "InvalidEngineObjectException: An engine object or reference is not valid."},
        {"new DazazEngine.InvalidEngineReferenceException('gone')", "InvalidEngineReferenceException: gone"},
        {"new DazazEngine.InvalidEngineObjectException('outer', new "
         "DazazEngine.InvalidEngineReferenceException('inner'))",
         "InvalidEngineReferenceException: inner"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ASSERT_TRUE(Eval(std::string("GameLog.LogException(") + c.construct + ");")) << c.construct;
        EXPECT_EQ(1, log.CountMessages(c.logged, kLogTypeException)) << c.construct;
    }
}

// The shipped scripts address the log's switches by position: the mute
// switch is the fifth field, the diagnostic switch the seventh; the tagged
// and prefixed logs and the quiet stubs are theirs too.
TEST_F(JsBindingsTest, ScriptsReachTheLogSwitchesByPositionAndTheTaggedLogs)
{
    LogCapture log;
    ASSERT_TRUE(Eval("CS.Call(1, 477, 4, true, true); CS.Call(1, 477, 6, true, true);"));
    EXPECT_TRUE(GameLog::muteLog);
    EXPECT_TRUE(GameLog::debugErrors);
    ASSERT_TRUE(Eval("GameLog.LogTagged('muted', 'net'); GameLog.LogPrefixed('prefixed');"
                     " GameLog.Verbose('quiet'); GameLog.DebugErrorForced('forced', false);"));
    EXPECT_EQ(0, log.CountMessages("muted", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("prefixed", kLogTypeLog));
    EXPECT_EQ(0, log.CountMessages("quiet", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("forced", kLogTypeError));
    GameLog::muteLog = false;
    GameLog::debugErrors = false;
    EXPECT_EQ("false", Text("String(GameLog.VerboseEnabled)"));
}

// Arrays (a variable argument list is one script array), struct parameters
// and results, an indexed property of a struct receiver and out parameters.
TEST_F(JsBindingsTest, ArraysStructsIndexersAndOutParameters)
{
    EXPECT_EQ("3.5", Text("DazazEngine.Mathf.Max([1, 3.5, -2])"));
    EXPECT_EQ("-2", Text("DazazEngine.Mathf.Min([4, -2, 7])"));
    EXPECT_EQ("0.5", Text("DazazEngine.Color.Lerp(new DazazEngine.Color(0, 0, 0, 0),"
                          " new DazazEngine.Color(1, 1, 1, 1), 0.5).r"));
    EXPECT_EQ("1,0.25", Text("(function(){ var c = new DazazEngine.Color(0, 1, 0); c.set_Item(2, 0.25);"
                             " return [c.get_Item(1), c.b]; })()"));
    EXPECT_NE(std::string::npos, Text("(function(){ try { new DazazEngine.Color().get_Item(7); return 'none'; }"
                                      " catch (e) { return e; } })()")
                                     .find("IndexOutOfRange"));
    EXPECT_EQ("0,1,1", Text("(function(){ var h = {}, s = {}, v = {};"
                            " DazazEngine.Color.RGBToHSV(new DazazEngine.Color(1, 0, 0), h, s, v);"
                            " return [h.Value, s.Value, v.Value]; })()"));
}
// A plain object is no value of a list's element type (only an object the
// binding made as one is, or for a Vector3 one marked as one with
// "_fullname"): the list refuses it naming the member, the place and the
// element type, and keeps what it held.
TEST_F(JsBindingsTest, AListRefusesAPlainObjectNamingTheElementType)
{
    ro2ded::ClassOf<System::Collections::Generic::List<int32_t>>();
    ASSERT_TRUE(Eval("var numbers = new System.Collections.Generic.List$1('System.Int32', 2); numbers.Add(4);"));
    // Made as the members that hand a script such a list make it
    // (PathFollowAgent.GetPathPoints).
    auto* list = ro2ded::New<System::Collections::Generic::List<DazazEngine::Vector3>>();
    JsNativeApi::SetProperty(0, System::String::New("points"), JsRuntime::CreateJsObjectFor(2, list));
    ASSERT_TRUE(Eval("points.Add(new DazazEngine.Vector3(1, 2, 3));"
                     "points.Add({_fullname: 'DazazEngine.Vector3', x: 4, y: 5, z: 6});"));
    // A number element is read as a generated member's int parameter is, and
    // refused with its text; any other type names itself.
    const struct
    {
        const char* list;
        const char* refusal;
    } cases[] = {
        {"numbers", ".Add: argument '1' is an object, not a number"},
        {"points", ".Add: argument '1' is an object of the script's own, not one of the type the member takes "
                   "(DazazEngine.Vector3)"},
    };
    for (const auto& c : cases)
    {
        const std::string list = c.list;
        const std::string text =
            Text("(function(){ try { " + list +
                 ".Add({x: 7, y: 8, z: 9}); return 'taken'; } catch (e) { return String(e); } })()");
        EXPECT_NE(std::string::npos, text.find(c.refusal)) << text;
        EXPECT_EQ(std::string::npos, text.find("Unable to cast")) << text;
        EXPECT_EQ(std::string::npos, text.find("JsObjectHandle")) << text;
    }
    EXPECT_EQ("1,4", Text("[numbers.Count, numbers.get_Item(0)]"));
    EXPECT_EQ("2,3,6", Text("[points.Count, points.get_Item(0).z, points.get_Item(1).z]"));
    EXPECT_EQ(2, list->get_Count());
}

// A generic class is bound once; scripts close it with type names and reach
// the members of the closed class by reflection.
TEST_F(JsBindingsTest, GenericClassMembersOnTheClosedClass)
{
    ro2ded::ClassOf<System::Collections::Generic::List<int32_t>>();
    EXPECT_EQ("2,7,true,false", Text("(function(){ var l = new System.Collections.Generic.List$1('System.Int32', 4);"
                                     " l.Add(5); l.Add(7); return [l.Count, l.get_Item(1), l.Contains(5),"
                                     " l.Contains(6)]; })()"));
    EXPECT_EQ("9", Text("(function(){ var l = new System.Collections.Generic.List$1('System.Int32', 1); l.Add(1);"
                        " l.set_Item(0, 9); return l.get_Item(0); })()"));
    EXPECT_EQ("System.Collections.Generic.List$1",
              JsRuntime::GetJsClassName(ro2ded::ClassOf<System::Collections::Generic::List<int32_t>>())->ToUtf8());
    // An unknown type name closes the class over the fallback type (its
    // closed class made here, so that the case does not depend on what other
    // code closed before); an empty name closes nothing.
    ro2ded::ClassOf<System::Collections::Generic::List<System::Object*>>();
    EXPECT_EQ("1", Text("(function(){ var l = new System.Collections.Generic.List$1('No.Such', 1);"
                        " l.Add('any'); return l.Count; })()"));
    EXPECT_NE(std::string::npos, Text("(function(){ try { new System.Collections.Generic.List$1('', 1);"
                                      " return 'none'; } catch (e) { return e; } })()")
                                     .find("no closed class"));
}

// A script makes the framework's list of each element type it names, closed
// over the type itself (never the fallback): an engine value type or class is
// found by its name though this host opened no engine assembly, and the list
// takes and gives back its element.
TEST_F(JsBindingsTest, AScriptMakesAListOfEachElementTypeItNames)
{
    // The closed classes exist as the engine code that uses them makes them.
    using System::Collections::Generic::List;
    ro2ded::ClassOf<List<DazazEngine::Vector3>>();
    ro2ded::ClassOf<List<int32_t>>();
    ro2ded::ClassOf<List<System::String*>>();
    ro2ded::ClassOf<List<DazazEngine::Color>>();
    ro2ded::ClassOf<List<float>>();
    ro2ded::ClassOf<List<uint8_t>>();
    ro2ded::ClassOf<List<int64_t>>();
    const struct
    {
        const char* elementType;
        const char* element;
        const char* readBack;
        const char* expected;
    } cases[] = {
        {"DazazEngine.Vector3", "new DazazEngine.Vector3(1, 2, 3)", "l.get_Item(0).y", "2"},
        {"System.Int32", "7", "l.get_Item(0)", "7"},
        {"System.String", "'word'", "l.get_Item(0)", "word"},
        {"DazazEngine.Color", "new DazazEngine.Color(0.5, 0, 0, 1)", "l.get_Item(0).r", "0.5"},
        // A script number becomes the element type as a generated member's
        // parameter of that type takes it.
        {"System.Single", "2.5", "l.get_Item(0)", "2.5"},
        {"System.Byte", "200", "l.get_Item(0)", "200"},
        {"System.Int64", "-5000000000", "l.get_Item(0)", "-5000000000"},
    };
    for (const auto& c : cases)
    {
        const std::string expression =
            std::string("(function(){ try { var l = new System.Collections.Generic.List$1('") + c.elementType +
            "', 2); l.Add(" + c.element + "); return [l.Count, " + c.readBack +
            ", l._elementtype].join(','); } catch (e) { return String(e); } })()";
        EXPECT_EQ(std::string("1,") + c.expected + "," + c.elementType, Text(expression)) << expression;
    }
    // A value the element type cannot hold is refused as the generated road
    // refuses it, naming the member and the argument; the list stays empty.
    EXPECT_EQ("Error: System.ArgumentException: System.Collections.Generic.List`1.Add: argument '1' is a string, not a "
              "number,0",
              Text("(function(){ var l = new System.Collections.Generic.List$1('System.Single', 2); var r; "
                   "try { l.Add('x'); r = 'added'; } catch (e) { r = String(e).split('\\n')[0]; } return r + ',' + "
                   "l.Count; })()"));
}
// Runs the generator on a description; true when it accepted it.
bool Generate(const TempFolder& folder, const std::string& description)
{
    WriteTestFile(folder.path() + "/Api.txt", description);
    const std::string command =
        std::string(DAZAZ_JSBINDGEN_TOOL) + " " + folder.path() + "/Api.txt " + folder.path() + " 1 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Mirrors chain their prototypes along the described base classes: a member
// a base declares is reached through a derived mirror (with the base's slot,
// the derived receiver), an override in the derived class wins, statics are
// inherited too. The base takes a later slot than its derived class here.
TEST_F(JsBindingsTest, DerivedMirrorsReachBaseMembersAndOverridesWin)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "class 0 Fixture.Derived class 0 : Fixture.Base Fixture::Derived d.h\n"
                                 "  method Describe string ()\n"
                                 "class 1 Fixture.Base class 0 Fixture::Base b.h\n"
                                 "  property name string getset\n"
                                 "  method Describe string ()\n"
                                 "  method Make Fixture.Base static ()\n"
                                 "class 2 Fixture.Leaf class 0 : Fixture.Derived Fixture::Leaf l.h\n"));
    ASSERT_TRUE(Eval(Generated(folder, "JsBindings.js")));
    // A stand-in CS.Call that answers with the address the glue called.
    EXPECT_EQ("2:1:0:true,4:0:0:true,4:1:1,4:0:0:true,2:1:0:true,true",
              Text("(function(){ var real = CS.Call; var seen;"
                   " CS.Call = function (op, slot, index, isStatic, self) { seen = self;"
                   " return [op, slot, index].join(':') + (isStatic ? '' : ':' + (self === seen)); };"
                   " try { var d = new Fixture.Derived(), l = new Fixture.Leaf();"
                   " return [d.name, d.Describe(), Fixture.Derived.Make(), l.Describe(), l.name,"
                   " l instanceof Fixture.Base]; } finally { CS.Call = real; } })()"));
    // The engine classes carry their bases.
    EXPECT_EQ("true,true", Text("[DazazEngine.Transform.prototype instanceof DazazEngine.Component,"
                                " new DazazEngine.MonoBehaviour() instanceof DazazEngine.Object]"));
}

// The glue makes a class when scripts first reach it: the names sit on their
// owners in slot order from the start, a class reached first through a
// subclass, an overload test or its nested members is made all the same, and
// what a script assigns to a name before its first use stays.
TEST_F(JsBindingsTest, ClassesAreMadeOnFirstUseWithTheirBasesAndNestedMembers)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "class 0 Fixture.Derived class 0 : Fixture.Base Fixture::Derived d.h\n"
                                 "  method Take string (Fixture.Other other)\n"
                                 "  method Take string (int count)\n"
                                 "enum Fixture.Outer/Kind Fixture::Kind k.h\n"
                                 "  value A 0\n"
                                 "  value B 1\n"
                                 "class 1 Fixture.Outer/Inner class 0 : Fixture.Outer Fixture::Inner i.h\n"
                                 "class 2 Fixture.Base class 0 Fixture::Base b.h\n"
                                 "  method Make Fixture.Base static ()\n"
                                 "class 3 Fixture.Other class 0 Fixture::Other o.h\n"
                                 "class 4 Fixture.Outer class 0 Fixture::Outer u.h\n"
                                 "  field count int static\n"
                                 "class 5 Fixture.Spare class 0 Fixture::Spare s.h\n"));
    ASSERT_TRUE(Eval(Generated(folder, "JsBindings.js")));
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case kCases[] = {
        // Names in slot order, the nested placeholder first, before anything was made.
        {"Object.keys(Fixture)", "Outer,Derived,Base,Other,Spare"},
        // Scripts replace a name before its first use.
        {"(function(){ Fixture.Spare = 7; return [Fixture.Spare, Object.keys(Fixture).join('|')]; })()",
         "7,Outer|Derived|Base|Other|Spare"},
        // The base arrives with its subclass; statics are inherited.
        {"(function(){ var d = new Fixture.Derived(); return [d instanceof Fixture.Base,"
         " Object.getPrototypeOf(Fixture.Derived) === Fixture.Base, typeof Fixture.Derived.Make]; })()",
         "true,true,function"},
        // An overload test against a class nothing has reached yet.
        {"(function(){ var real = CS.Call; CS.Call = function (op, slot, index) { return index; };"
         " try { return [new Fixture.Derived().Take(3), new Fixture.Derived().Take(null)]; }"
         " finally { CS.Call = real; } })()",
         "1,0"},
        // The enumeration and the class nested in it join the class; the
        // nested class derives from the class it sits in.
        {"[Fixture.Outer.Kind.B, Fixture.Outer.Inner.prototype._fullname, typeof Fixture.Outer,"
         " Object.getOwnPropertyDescriptor(Fixture.Outer, 'count').get !== undefined,"
         " Object.getPrototypeOf(Fixture.Outer.Inner) === Fixture.Outer]",
         "1,Fixture.Outer/Inner,function,true,true"},
        // One class per name however it was first reached.
        {"[Fixture.Derived === Fixture.Derived, new Fixture.Other() instanceof Fixture.Other]", "true,true"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, Text(c.expression)) << c.expression;
}

// A declared delegate takes no slot: members name it as a type (its C++
// type by pointer, its header included) and scripts make one from a function.
TEST_F(JsBindingsTest, DeclaredDelegatesTakeNoSlot)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "class 0 Fixture.Clock class 0 Fixture::Clock clock.h\n"
                                 "delegate Fixture.Tick Fixture::Tick tick.h\n"
                                 "class 1 Fixture.Timer class 0 Fixture::Timer timer.h\n"
                                 "  field onTick Fixture.Tick\n"
                                 "  method Every Fixture.Tick (float seconds, Fixture.Tick tick)\n"));
    const std::string unit = Generated(folder, "JsBindings_0.cpp");
    EXPECT_NE(std::string::npos, unit.find("#include \"tick.h\""));
    EXPECT_NE(std::string::npos, unit.find("Fixture::Tick* p1 = ReadArg<Fixture::Tick*>(0);"));
    EXPECT_EQ(std::string::npos, unit.find("JsBind_2"));
    ASSERT_TRUE(Eval(Generated(folder, "JsBindings.js")));
    EXPECT_EQ("true,true", Text("(function(){ function f() {} return [new Fixture.Tick(f) === f,"
                                " typeof Fixture.Timer.prototype.Every === 'function']; })()"));
}

// An enumerator over nothing, handed to scripts by managed code.
struct NoItems : System::Object
{
    bool MoveNextImpl() { return false; }
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<NoItems>& c)
    {
        using System::Collections::IEnumerator;
        c.Name("Assembly-CSharp.dll", "", "JsbNoItems")
            .Implements<IEnumerator>()
            .Override(IEnumerator::MoveNextSlot, &NoItems::MoveNextImpl)
            .Override(IEnumerator::get_CurrentSlot, &NoItems::get_CurrentImpl)
            .Override(IEnumerator::ResetSlot, &NoItems::ResetImpl);
    }
};
System::Object* g_mirrored[2] = {};

// Managed enumerators, and delegates not made over a script function, reach
// scripts as objects of the glue's mirror classes (once each), not as
// undefined; given back, they are the same managed objects.
TEST_F(JsBindingsTest, EnumeratorsAndManagedDelegatesHaveMirrorClassesInTheGlue)
{
    g_mirrored[0] = ro2ded::New<NoItems>();
    g_mirrored[1] = System::Action<int32_t>::FromLambda([](int32_t) {});
    const char* names[] = {"enumerator", "handler"};
    LogCapture log;
    for (int i = 0; i < 2; ++i)
    {
        const int32_t id = JsRuntime::CreateJsObjectFor(2, g_mirrored[i]);
        ASSERT_NE(0, id) << names[i];
        EXPECT_EQ(id, JsRuntime::CreateJsObjectFor(2, g_mirrored[i]));
        JsNativeApi::SetProperty(0, System::String::New(names[i]), id);
        EXPECT_EQ(g_mirrored[i], JsRuntime::GetObjectById(id));
    }
    EXPECT_EQ("true,true", Text("[enumerator instanceof JsEnumerator, handler instanceof JsDelegate]"));
    EXPECT_EQ(0, log.CountMessages("no script class", kLogTypeError));
    g_mirrored[0] = g_mirrored[1] = nullptr;
}

// A declared enum takes no slot either: members name it as a type (its C++
// type by value, its header included) and scripts read its listed values.
TEST_F(JsBindingsTest, DeclaredEnumsTakeNoSlot)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "enum Fixture.Mode Fixture::Mode mode.h\n"
                                 "  value Off 0\n"
                                 "  value On 3\n"
                                 "  value Back -1\n"
                                 "class 0 Fixture.Switch class 0 Fixture::Switch switch.h\n"
                                 "  field mode Fixture.Mode\n"
                                 "  method Set Fixture.Mode (Fixture.Mode next)\n"));
    const std::string unit = Generated(folder, "JsBindings_0.cpp");
    EXPECT_NE(std::string::npos, unit.find("#include \"mode.h\""));
    EXPECT_NE(std::string::npos, unit.find("Fixture::Mode p0 = ReadArg<Fixture::Mode>(0);"));
    EXPECT_EQ(std::string::npos, unit.find("JsBind_1"));
    ASSERT_TRUE(Eval(Generated(folder, "JsBindings.js")));
    EXPECT_EQ("0,3,-1,true,true",
              Text("(function(){ var M = Fixture.Mode; return [M.Off, M.On, M.Back,"
                   " Object.isFrozen(M), typeof Fixture.Switch.prototype.Set === 'function']; })()"));
}

TEST_F(JsBindingsTest, TheGeneratorRefusesBrokenBaseClasses)
{
    const char* const kBroken[] = {
        "class 0 A.B class 0 : A.Missing\n",
        "class 0 A.B class 0 : A.C\nclass 1 A.C class 0 : A.B\n",
        "class 0 A.B struct 0 : A.C\nclass 1 A.C class 0\n",
        "class 0 A.B class 0 : A.C\nclass 1 A.C struct 0\n",
        // Delegates: members cannot follow one, and a name is declared once.
        "class 0 A.B class 0 A::B b.h\ndelegate A.D A::D d.h\n  method Run void ()\n",
        "delegate A.D A::D d.h\ndelegate A.D A::D d.h\nclass 0 A.B class 0\n",
        "delegate A.B A::B d.h\nclass 0 A.B class 0\n",
        // Enums: values follow their enum line, once each, as integers.
        "value X 1\nclass 0 A.B class 0\n",
        "class 0 A.B class 0 A::B b.h\n  value X 1\n",
        "enum A.E A::E e.h\n  value X 1\n  value X 2\n",
        "enum A.E A::E e.h\n  value X one\n",
        "enum A.E A::E e.h\ndelegate A.E A::E e.h\n",
        "enum A.B A::B e.h\nclass 0 A.B class 0\n",
        "enum A.E A::E e.h\n  value X 1\n  method Run void ()\n",
        // Hand-written members: methods only, naming callback and header.
        "class 0 A.B class 0\n  method Run void () hand-written A::Run\n",
        "class 0 A.B class 0\n  method Run`1 void () hand-written A::Run a.h\n",
        "class 0 A.B class 0\n  property P int get hand-written A::P a.h\n",
        "class 0 A.B class 0\n  method Run void hand-written A::Run a.h ()\n",
        // A generated member still needs its class's C++ type.
        "class 0 A.B class 0\n  method Run void () hand-written A::Run a.h\n  method Walk void ()\n",
        // Contracts: well formed, one per member, fitting the type, on a
        // value that can be kept.
        "class 0 A.B class 0 A::B b.h\n  property p float getset [finit]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset [range 1 0]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset [finite\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset [finite] [range 0 1]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset [notnull]\n",
        "class 0 A.B class 0 A::B b.h\n  property p string getset [finite]\n",
        "class 0 A.B class 0 A::B b.h\n  property p bool getset [range 0 1]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset [enum A.Missing]\n",
        "enum A.E A::E e.h\n  value X 1\nclass 0 A.B class 0 A::B b.h\n  property p float getset [enum A.E]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float get [finite]\n",
        "class 0 A.B class 0 A::B b.h\n  field p float readonly [finite]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset value[finite]\n",
        "class 0 A.B class 0 A::B b.h\n  property p float getset [any]\n",
        "class 0 A.B class 0 A::B b.h\n  ctor (float seconds [finite])\n",
        "class 0 A.B class 0 A::B b.h\n  method Run void (out float x [finite])\n",
        "class 0 A.B class 0\n  method Run void (float x [finite]) hand-written A::Run a.h\n",
        "class 0 A.B class 1\n  method Run void (float x [finite])\n",
        // Only the plain-object vectors construct without a C++ type, from
        // their leading components as floats, one constructor per count.
        "class 0 A.B struct 0\n  ctor (float x)\n",
        "class 0 DazazEngine.Vector3 struct 0\n  ctor (float y, float x)\n",
        "class 0 DazazEngine.Vector2 struct 0\n  ctor (float x, float y, float z)\n",
        "class 0 DazazEngine.Vector2 struct 0\n  ctor (float x, float y=0)\n",
        "class 0 DazazEngine.Vector2 struct 0\n  ctor (int x, int y)\n",
        "class 0 DazazEngine.Vector2 struct 0\n  ctor (ref float x)\n",
        "class 0 DazazEngine.Vector2 struct 0\n  ctor (float x, float y)\n  ctor (float x, float y)\n",
        // Only a struct's constructor names its C++ body, one member.
        "class 0 A.B class 0 A::B b.h\n  ctor (float x) -> Build\n",
        "class 0 A.B struct 0 A::B b.h\n  ctor (float x) -> Build Again\n",
        // A fill parameter is an array of a generated method, with no
        // default and no contract.
        "class 0 A.B class 0 A::B b.h\n  method Get int (fill int count)\n",
        "class 0 A.B class 0 A::B b.h\n  method Get int (fill int[] list=nullptr)\n",
        "class 0 A.B class 0 A::B b.h\n  method Get int (fill int[] list [notnull])\n",
        "class 0 A.B class 0 A::B b.h\n  ctor (fill int[] list)\n",
        "class 0 A.B class 0\n  method Get int (fill int[] list) hand-written A::Get a.h\n",
    };
    for (const char* description : kBroken)
    {
        TempFolder folder;
        EXPECT_FALSE(Generate(folder, description)) << description;
    }
}

// A member's contract is checked in its callback as the value is read,
// before the member is reached: a property's or field's new value, each
// parameter (an array type's "[]" is no contract), every kind with the
// message's name of the member and the enumeration's listed values; a float
// is checked as the float it is.
TEST_F(JsBindingsTest, ContractsAreCheckedBeforeTheMemberIsReached)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "enum Fixture.Mode Fixture::Mode mode.h\n"
                                 "  value Off 0\n"
                                 "  value On 3\n"
                                 "class 0 Fixture.Outer/Lamp class 0 Fixture::Lamp lamp.h\n"
                                 "  field level float [range 0 1]\n"
                                 "  property range float getset [range 0 inf] -> GetRange SetRange\n"
                                 "  property mode int getset [enum Fixture.Mode]\n"
                                 "  property tints DazazEngine.Vector4[] getset [notnull]\n"
                                 "  property size Vector2 getset [finite]\n"
                                 "  method Find Fixture.Outer/Lamp static (string name [notnull], float x=1 [finite])\n"
                                 "  method Dim void (float[] steps, float by [range -1 1])\n"));
    const std::string unit = Generated(folder, "JsBindings_0.cpp");
    struct Case
    {
        const char* check;
        const char* reached; // what the check comes before
    };
    const Case kCases[] = {
        {"ValueContract::kRange, 0, 1, nullptr, nullptr, 0};\n"
         "            if (!KeepsContract(\"Outer.Lamp.level\", float(value), kContract))\n                return;",
         "self->level = value;"},
        {"ValueContract::kRange, 0, std::numeric_limits<double>::infinity(), nullptr, nullptr, 0};\n"
         "            if (!KeepsContract(\"Outer.Lamp.range\", float(value), kContract))\n                return;",
         "self->SetRange(value);"},
        {"kValues[] = {0LL, 3LL};\n            static constexpr ValueContract kContract{ValueContract::kEnum, 0, 0, "
         "\"Mode\", kValues, int(std::size(kValues))};\n"
         "            if (!KeepsContract(\"Outer.Lamp.mode\", double(int64_t(value)), kContract))",
         "self->set_mode(value);"},
        {"if (!KeepsReferenceContract(\"Outer.Lamp.tints\", value, kContract, \"an object\"))",
         "self->set_tints(value);"},
        {"if (!js_bind_support::KeepsComponents(\"Outer.Lamp.size\", value, kContract))", "self->set_size(value);"},
        // A script's null text reads as an empty one: it is looked at first.
        {"const bool absent0 = (JsNativeApi::GetValueType(0) & 3) != 0;", "ReadArg<System::String*>(0)"},
        {"if (!KeepsReferenceContract(\"Outer.Lamp.Find(name)\", (absent0 ? nullptr : p0), kContract, \"a string\"))\n"
         "            { WriteResult<Fixture::Lamp*>(0, {}); return true; }",
         "float p1 ="},
        {"if (!KeepsContract(\"Outer.Lamp.Find(x)\", float(p1), kContract))", "Fixture::Lamp::Find(p0, p1)"},
        {"ValueContract::kRange, -1, 1, nullptr, nullptr, 0};\n"
         "        if (!KeepsContract(\"Outer.Lamp.Dim(by)\", float(p1), kContract))\n            return true;",
         "self->Dim(p0, p1);"},
    };
    for (const Case& c : kCases)
    {
        const size_t check = unit.find(c.check);
        ASSERT_NE(std::string::npos, check) << c.check;
        EXPECT_LT(check, unit.find(c.reached, check)) << c.reached;
    }
    // The float field's plain NaN check gives way to its contract.
    EXPECT_EQ(std::string::npos, unit.find("IsFiniteField(\"Fixture.Outer/Lamp.level\""));
    EXPECT_EQ(std::string::npos, unit.find("Dim(steps)"));
}

// A fill parameter takes the script's array itself: the call gets it in a
// holder, and what the callee left there is written back into the script's
// array in place (its tail past the callee's array kept); a null array
// passes as null, and the overloads are still told apart by the arguments.
TEST_F(JsBindingsTest, AFillParameterWritesTheElementsBackIntoTheScriptsArray)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "class 0 Fixture.Query class 0 Fixture::Query q.h\n"
                                 "  method Find int (fill int[] into, int first)\n"
                                 "  method Find int (bool visible, fill int[] into, int first)\n"));
    ASSERT_TRUE(Eval(Generated(folder, "JsBindings.js")));
    // A stand-in CS.Call that fills the holder's array with its own copy, as
    // the generated callback does; a null array crosses as null, not in a
    // holder, so that a refusal can name the argument.
    EXPECT_EQ("4:0:0,5,6,7,9|4:0:1,5,6|null",
              Text("(function(){ var real = CS.Call;"
                   " CS.Call = function (op, slot, index) { var h = arguments[index === 0 ? 5 : 6];"
                   " if (h === null) return 'null'; var copy = h.Value.slice(0, 3);"
                   " for (var i = 0; i < copy.length; ++i) copy[i] = i + 5;"
                   " h.Value = copy; return [op, slot, index].join(':'); };"
                   " try { var q = new Fixture.Query(), a = [0, 0, 0, 9], b = [0, 9];"
                   " var r1 = q.Find(a, 0), r2 = q.Find(true, b, 0), r3 = q.Find(null, 0);"
                   " return [r1 + ',' + a.join(','), r2 + ',' + b.join(','), r3].join('|');"
                   " } finally { CS.Call = real; } })()"));
}

// A member marked hand-written is registered with the named callback and
// its header, with nothing generated for it, also in a class without a C++
// type; the glue chooses among its overloads like any other.
TEST_F(JsBindingsTest, HandWrittenMembersForwardToTheirNamedCallbacks)
{
    TempFolder folder;
    ASSERT_TRUE(Generate(folder, "class 0 Fixture.Vec struct 0\n"
                                 "  method Step int static (int a) hand-written Fixture::StepOne f.h\n"
                                 "  method Step int static (int a, int b) hand-written Fixture::StepTwo f.h\n"));
    const std::string unit = Generated(folder, "JsBindings_0.cpp");
    EXPECT_NE(std::string::npos, unit.find("#include \"f.h\""));
    EXPECT_NE(std::string::npos, unit.find("record.methods.push_back({&Fixture::StepOne, \"Step\"});"));
    EXPECT_NE(std::string::npos, unit.find("record.methods.push_back({&Fixture::StepTwo, \"Step\"});"));
    EXPECT_EQ(std::string::npos, unit.find("bool Method"));
    const std::string glue = Generated(folder, "JsBindings.js");
    EXPECT_NE(std::string::npos, glue.find("case 1:\n        return CS.Call.apply(CS, [4, 0, 0, true].concat(a));"));
    EXPECT_NE(std::string::npos, glue.find("case 2:\n        return CS.Call.apply(CS, [4, 0, 1, true].concat(a));"));
}

// The hand-written vector members: hash codes of the call's own vector,
// results as vectors, by-reference vectors written back into the script's
// holders; and a collection's count.
TEST_F(JsBindingsTest, HandWrittenVectorMembersAndTheCollectionCount)
{
    using DazazEngine::Vector2;
    using DazazEngine::Vector3;
    EXPECT_EQ("3,0,0", Text("(function(){ var v = DazazEngine.Vector3.MoveTowards({x: 0, y: 0, z: 0},"
                            " {x: 10, y: 0, z: 0}, 3); return [v.x, v.y, v.z]; })()"));
    EXPECT_EQ(std::to_string(Vector3{3, 1, 2}.Vector3HashCode()),
              Text("DazazEngine.Vector3.MoveTowards({x: 3, y: 1, z: 2}, {x: 3, y: 1, z: 2}, 1).GetHashCode()"));
    EXPECT_EQ(std::to_string(Vector2{0.5f, 4}.Vector2HashCode()),
              Text("DazazEngine.Vector2.MoveTowards({x: 0.5, y: 4}, {x: 0.5, y: 4}, 1).GetHashCode()"));
    EXPECT_EQ("1,0", Text("(function(){ var v = DazazEngine.Vector2.MoveTowards({x: 0, y: 0}, {x: 4, y: 0}, 1);"
                          " return [v.x, v.y]; })()"));
    EXPECT_EQ("0,1,0,1,0,0,0,0,-1", Text("(function(){ var n = {Value: {x: 0, y: 5, z: 0}};"
                                         " var t = {Value: {x: 2, y: 2, z: 0}}; var b = {Value: {x: 0, y: 0, z: 0}};"
                                         " DazazEngine.Vector3.OrthoNormalize(n, t, b);"
                                         " var r = [n.Value, t.Value, b.Value].map(function (v) {"
                                         " return [v.x, v.y, v.z].map(Math.round).join(','); }); return r; })()"));
    EXPECT_EQ("0,1,0", Text("(function(){ var n = {Value: {x: 0, y: 5, z: 0}}; var t = {Value: {x: 2, y: 2, z: 0}};"
                            " DazazEngine.Vector3.OrthoNormalize(n, t);"
                            " return [n.Value.x, n.Value.y, n.Value.z]; })()"));
    // Smooth damping from rest towards x = 10 with velocity (1, 0, 0):
    // the damped velocity comes back in the holder.
    Vector3 velocity{1, 0, 0};
    const Vector3 damped = Vector3::Vector3SpringDamp(Vector3{}, Vector3{10, 0, 0}, velocity, 0.5f, 100.0f, 0.1f);
    EXPECT_EQ(std::to_string(static_cast<int>(damped.x * 1000)) + "," +
                  std::to_string(static_cast<int>(velocity.x * 1000)),
              Text("(function(){ var v = {Value: {x: 1, y: 0, z: 0}};"
                   " var r = DazazEngine.Vector3.SmoothDamp({x: 0, y: 0, z: 0}, {x: 10, y: 0, z: 0}, v, 0.5, 100, 0.1);"
                   " return [Math.trunc(r.x * 1000), Math.trunc(v.Value.x * 1000)]; })()"));
    // The short form takes the frame's delta time and no speed limit.
    Vector3 frameVelocity{1, 0, 0};
    const Vector3 frameDamped =
        Vector3::Vector3SpringDampFrameUnlimited(Vector3{}, Vector3{10, 0, 0}, frameVelocity, 0.5f);
    EXPECT_EQ(std::to_string(static_cast<int>(frameDamped.x * 1000)) + "," +
                  std::to_string(static_cast<int>(frameVelocity.x * 1000)) + ",true",
              Text("(function(){ var held = {x: 1, y: 0, z: 0}; var v = {Value: held};"
                   " var r = DazazEngine.Vector3.SmoothDamp({x: 0, y: 0, z: 0}, {x: 10, y: 0, z: 0}, v, 0.5);"
                   " return [Math.trunc(r.x * 1000), Math.trunc(v.Value.x * 1000), v.Value !== held]; })()"));
    {
        // With a speed limit and the frame's delta time (0.1): the limit of 2
        // (a change of at most 1 within the smooth time) holds the step
        // shorter than the unlimited form's.
        ScriptWorld world;
        world.Start();
        std::optional<SettableTimeManager> time;
        time.emplace();
        Vector3 limitedVelocity{1, 0, 0};
        const Vector3 limited =
            Vector3::Vector3SpringDampFrame(Vector3{}, Vector3{10, 0, 0}, limitedVelocity, 0.5f, 2.0f);
        ASSERT_GT(limited.x, 0.0f);
        EXPECT_EQ(std::to_string(static_cast<int>(limited.x * 1000)) + "," +
                      std::to_string(static_cast<int>(limitedVelocity.x * 1000)),
                  Text("(function(){ var v = {Value: {x: 1, y: 0, z: 0}};"
                       " var r = DazazEngine.Vector3.SmoothDamp({x: 0, y: 0, z: 0}, {x: 10, y: 0, z: 0}, v, 0.5, 2);"
                       " return [Math.trunc(r.x * 1000), Math.trunc(v.Value.x * 1000)]; })()"));
        EXPECT_EQ("true", Text("(function(){ var v = {Value: {x: 1, y: 0, z: 0}};"
                               " return DazazEngine.Vector3.SmoothDamp({x: 0, y: 0, z: 0}, {x: 10, y: 0, z: 0}, v,"
                               " 0.5).x > " +
                               std::to_string(limited.x) + "; })()"));
        time.reset();
        world.Stop();
    }
    // Rotating towards: a quarter turn at most, the length grown by at most 1.
    EXPECT_EQ("0,2,0", Text("(function(){ var v = DazazEngine.Vector3.RotateTowards({x: 1, y: 0, z: 0},"
                            " {x: 0, y: 3, z: 0}, Math.PI / 2, 1);"
                            " return [v.x, v.y, v.z].map(function (c) { return Math.round(c * 1000) / 1000; }); })()"));
    // A step that would carry past the target stops on it, at rest.
    EXPECT_EQ("10,0,0,0", Text("(function(){ var v = {Value: {x: 100, y: 0, z: 0}};"
                               " var r = DazazEngine.Vector3.SmoothDamp({x: 9.99, y: 0, z: 0}, {x: 10, y: 0, z: 0},"
                               " v, 0.5, 1000, 0.1);"
                               " return [r.x, r.y, v.Value.x, v.Value.y]; })()"));
    EXPECT_EQ("0,1,0", Text("(function(){ var v = DazazEngine.Vector3.Reflect({x: 0, y: -1, z: 0}, {x: 0, y: 1, z: 0});"
                            " return [v.x, v.y, v.z]; })()"));
    EXPECT_EQ("2,0,0,0,3",
              Text("(function(){ var p = DazazEngine.Vector3.Project({x: 2, y: 3, z: 0}, {x: 1, y: 0, z: 0});"
                   " var q = DazazEngine.Vector3.ProjectOnPlane({x: 2, y: 3, z: 0}, {x: 1, y: 0, z: 0});"
                   " return [p.x, p.y, p.z, q.x, q.y]; })()"));
    ro2ded::ClassOf<System::Collections::Generic::List<int32_t>>();
    EXPECT_EQ("2", Text("(function(){ var l = new System.Collections.Generic.List$1('System.Int32', 4);"
                        " l.Add(5); l.Add(7); return l.GetCount(); })()"));
    EXPECT_NE(std::string::npos, Text("(function(){ try { DazazEngine.Vector3.Slerp({x: 1, y: 0, z: 0},"
                                      " {x: 0, y: 1, z: 0}, 'half'); return 'none'; } catch (e) { return e; } })()")
                                     .find("DazazEngine.Vector3.Slerp"));
}

// A node kind without connections, handed to scripts as a global.
struct ProbeNode : Pathfinding::GraphNode
{
    static void DefineClass(ro2ded::ClassBuilder<ProbeNode>& c)
    {
        c.Name("JsRuntimeTests.dll", "JsRuntimeTests", "ProbeNode").Parent<Pathfinding::GraphNode>();
    }
};

// Scripts set a constraint's tag mask and read it back, test a node with it
// and read the node's position and walkability through a nearest-node result.
TEST_F(JsBindingsTest, ScriptsReadNodesAndConstraints)
{
    ProbeNode* node = ro2ded::New<ProbeNode>();
    node->position = Pathfinding::Int3(1500, 0, -2000);
    node->SetWalkable(true);
    node->SetTag(3);
    const int32_t id = JsRuntime::CreateJsObjectFor(2, node);
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("probeNode"), id));
    EXPECT_EQ("8,true,false,1500,-2000,true,1.5000001192092896",
              Text("(function(){ var c = new Pathfinding.NearestNodeConstraint(); c.allowedTags = 8;"
                   " var admitted = c.Suitable(probeNode); c.allowedTags = 4;"
                   " var info = new Pathfinding.NNInfo(probeNode);"
                   " return [c.allowedTags * 2, admitted, c.Suitable(probeNode), info.node.position.x,"
                   " info.node.position.z, info.node.IsWalkable(), info.clampedPosition.x]; })()"));
    EXPECT_EQ("true", Text("Pathfinding.NearestNodeConstraint.None().Suitable(probeNode)"));
}

// A skeleton handed to scripts: they move and flip it, pose it and find its
// bones by name.
TEST_F(JsBindingsTest, ScriptsPoseSkeletons)
{
    using namespace SkeletalAnimation;
    SkeletonData* data = ro2ded::New<SkeletonData>();
    data->bones->Add(ro2ded::New<BoneData>(0, System::String::New("root"), nullptr));
    BoneData* arm = ro2ded::New<BoneData>(1, System::String::New("arm"), data->bones->Items->Data()[0]);
    arm->x = 2.0f;
    data->bones->Add(arm);
    Skeleton* skeleton = ro2ded::New<Skeleton>(data);
    const int32_t id = JsRuntime::CreateJsObjectFor(2, skeleton);
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("skeleton"), id));
    EXPECT_EQ("1,-1,true,0.25",
              Text("(function(){ skeleton.X = 3; skeleton.FlipX = true; skeleton.UpdateWorldPose();"
                   " skeleton.AdvanceTime(0.25);"
                   " return [skeleton.FindBoneIndex('arm'), skeleton.FindSlotIndex('none'), skeleton.FlipX,"
                   " skeleton.Time]; })()"));
    EXPECT_EQ(1.0f, skeleton->bones->Items->Data()[1]->worldX);
}

// Scripts show a slot's attachment by name and hide it by naming none: a
// script's null reaches the skeleton as no text, which empties the slot
// rather than failing as an unknown attachment.
TEST_F(JsBindingsTest, ScriptsShowAndHideSlotAttachments)
{
    using namespace SkeletalAnimation;
    SkeletonData* data = ro2ded::New<SkeletonData>();
    data->bones->Add(ro2ded::New<BoneData>(0, System::String::New("root"), nullptr));
    data->slots->Add(ro2ded::New<SlotData>(0, System::String::New("hand"), data->bones->Items->Data()[0]));
    Skin* skin = ro2ded::New<Skin>(System::String::New("default"));
    auto* sword = ro2ded::New<BoundingBoxAttachment>(System::String::New("sword"));
    skin->AddAttachment(0, System::String::New("sword"), sword);
    data->skins->Add(skin);
    data->defaultSkin = skin;
    Skeleton* skeleton = ro2ded::New<Skeleton>(data);
    Slot* hand = skeleton->slots->Items->Data()[0];
    const int32_t id = JsRuntime::CreateJsObjectFor(2, skeleton);
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("skeleton"), id));
    for (const char* none : {"null", "undefined", "''"})
    {
        hand->SetAttachment(sword);
        EXPECT_EQ("hidden", Text(std::string("(function(){ try { skeleton.SetAttachment('hand', ") + none +
                                 "); return 'hidden'; } catch (e) { return String(e); } })()"))
            << none;
        EXPECT_EQ(nullptr, hand->attachment) << none;
    }
    EXPECT_EQ("shown", Text("(function(){ skeleton.SetAttachment('hand', 'sword'); return 'shown'; })()"));
    EXPECT_EQ(sword, hand->attachment);
    // An attachment no skin has still fails, and the slot keeps what it shows.
    EXPECT_NE("kept", Text("(function(){ try { skeleton.SetAttachment('hand', 'shield'); return 'kept'; }"
                           " catch (e) { return String(e); } })()"));
    EXPECT_EQ(sword, hand->attachment);
}

// Scripts switch a skeleton's skin by name or by the skin itself: the slot
// showing the old skin's attachment takes the new skin's of the same name, and
// no skin keeps what the slots show.
TEST_F(JsBindingsTest, ScriptsSwitchSkinsByNameAndByObject)
{
    using namespace SkeletalAnimation;
    SkeletonData* data = ro2ded::New<SkeletonData>();
    data->bones->Add(ro2ded::New<BoneData>(0, System::String::New("root"), nullptr));
    SlotData* handData = ro2ded::New<SlotData>(0, System::String::New("hand"), data->bones->Items->Data()[0]);
    handData->attachmentName = System::String::New("sword");
    data->slots->Add(handData);
    Skin* skins[2] = {ro2ded::New<Skin>(System::String::New("iron")), ro2ded::New<Skin>(System::String::New("gold"))};
    BoundingBoxAttachment* swords[2];
    for (int i = 0; i < 2; ++i)
    {
        swords[i] = ro2ded::New<BoundingBoxAttachment>(System::String::New("sword"));
        skins[i]->AddAttachment(0, System::String::New("sword"), swords[i]);
        data->skins->Add(skins[i]);
    }
    Skeleton* skeleton = ro2ded::New<Skeleton>(data);
    Slot* hand = skeleton->slots->Items->Data()[0];
    ASSERT_EQ(1,
              JsNativeApi::SetProperty(0, System::String::New("skeleton"), JsRuntime::CreateJsObjectFor(2, skeleton)));
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("gold"), JsRuntime::CreateJsObjectFor(2, skins[1])));
    ASSERT_TRUE(Eval("skeleton.SetSkin('iron'); var iron = skeleton.Skin;"));
    EXPECT_EQ(skins[0], skeleton->skin);
    EXPECT_EQ(swords[0], hand->attachment);
    ASSERT_TRUE(Eval("skeleton.SetSkin(gold);"));
    EXPECT_EQ(skins[1], skeleton->skin);
    EXPECT_EQ(swords[1], hand->attachment);
    EXPECT_EQ("true,gold", Text("[skeleton.Skin === gold, skeleton.Skin.name].join(',')"));
    ASSERT_TRUE(Eval("skeleton.SetSkin(iron);"));
    EXPECT_EQ(swords[0], hand->attachment);
    // A name no skin has fails and keeps the skin.
    EXPECT_NE("kept", Text("(function(){ try { skeleton.SetSkin('bronze'); return 'kept'; }"
                           " catch (e) { return String(e); } })()"));
    EXPECT_EQ(skins[0], skeleton->skin);
}

// Graphs saved as the collection's stored text load when it wakes; a script
// reads the graph count, a graph's node count and a node position.
TEST_F(JsBindingsTest, ScriptsReadLoadedGraphs)
{
    using namespace Pathfinding;
    AstarPath* astar = ro2ded::New<AstarPath>();
    AstarPath::active = astar;
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
    GraphData* saved = ro2ded::New<GraphData>();
    astar->data = saved;
    saved->FindGraphTypes();
    auto* graph = static_cast<PointGraph*>(saved->AddGraphOfType(System::Type::Of<PointGraph>()));
    graph->AddNode(Int3(3000, 0, 0));
    graph->AddNode(Int3(-2500, 1000, 0));
    GraphData* woken = ro2ded::New<GraphData>();
    woken->SetData(saved->SerializeGraphsWith(GraphSerializerOptions::All()));
    astar->data = woken;
    woken->Awake();
    EXPECT_EQ("1,2,-2500,1000,0",
              Text("(function(){ var data = Pathfinding.GraphData.GetActive(); var g = data.graphs[0];"
                   " var p = g.GetNearest({x: -2, y: 1, z: 0}).node.position;"
                   " return [data.graphs.length, g.CountNodes(), p.x, p.y, data.GetGraphIndex(g)]; })()"));
    AstarPath::active = nullptr;
    AstarPath::threadInfos = nullptr;
}

// A script reaches a graph's placement and identity: it hands one graph's
// matrix to another, which takes its inverse too, reads the identity bytes
// and the manager, and asks whether a node lies in a search tree.
TEST_F(JsBindingsTest, ScriptsPlaceGraphsAndAskTheSearchTree)
{
    using namespace Pathfinding;
    AstarPath* astar = ro2ded::New<AstarPath>();
    AstarPath::active = astar;
    GraphData* data = ro2ded::New<GraphData>();
    astar->data = data;
    data->FindGraphTypes();
    auto* placed = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    auto* other = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    const DazazEngine::Matrix4x4 m = DazazEngine::Matrix4x4::Matrix4x4Multiply(
        DazazEngine::Matrix4x4::Matrix4x4Translate(DazazEngine::Vector3{2, 0, -3}),
        DazazEngine::Matrix4x4::Matrix4x4Scale(DazazEngine::Vector3{2, 2, 2}));
    placed->SetMatrix(m);
    placed->manager = astar;
    placed->GetGuid();
    GraphNode* node = other->AddNode(Int3(1000, 0, 0));
    const int32_t id = JsRuntime::CreateJsObjectFor(2, node);
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("graphNode"), id));
    EXPECT_EQ("16,true,true", Text("(function(){ var g = Pathfinding.GraphData.GetActive().graphs;"
                                   " g[1].SetMatrix(g[0].matrix);"
                                   " return [g[0].guidBytes.length, g[0].manager === AstarPath.active,"
                                   " Pathfinding.NavigationGraph.InSearchTree(graphNode, null)]; })()"));
    const DazazEngine::Vector3 back = other->inverseMatrix.Matrix4x4MultiplyPoint3x4(DazazEngine::Vector3{4, 2, -1});
    EXPECT_FLOAT_EQ(1.0f, back.x);
    EXPECT_FLOAT_EQ(1.0f, back.y);
    EXPECT_FLOAT_EQ(1.0f, back.z);
    EXPECT_FLOAT_EQ(4.0f, other->matrix.Matrix4x4MultiplyPoint3x4(DazazEngine::Vector3{1, 1, 1}).x);
    // No node: refused, not read.
    EXPECT_EQ("false", Text("Pathfinding.NavigationGraph.InSearchTree(null, null)"));
    // Graph indices are one byte in every node: a registry slot past that is
    // refused instead of growing the registry to the script's number.
    System::ArrayOf<GridGraph*>* registry = GridNode::gridGraphs;
    {
        LogCapture log;
        ASSERT_TRUE(Eval("Pathfinding.GridNode.SetGridGraph(256, null);"
                         " Pathfinding.GridNode.SetGridGraph(1000000000, null);"));
        EXPECT_EQ(1, log.CountMessages("GridNode.SetGridGraph(graphIndex): 256 is not", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GridNode.SetGridGraph(graphIndex): 1e+09 is not", kLogTypeWarning));
    }
    EXPECT_EQ(registry, GridNode::gridGraphs);
    AstarPath::active = nullptr;
}

// The pathfinding library's integer vectors: a script builds one, converts it
// to a Vector3 and back, and logs what it got.
TEST_F(JsBindingsTest, IntegerVectorsRoundTripThroughVector3)
{
    LogCapture log;
    ASSERT_TRUE(Eval("var p = new Pathfinding.Int3(1500, -2500, 3);"
                     "var v = Pathfinding.Int3.op_Explicit(p);"
                     "var back = new Pathfinding.Int3(v);"
                     "var line = 'int3 ' + [p.x, p.y, p.z].join(',') + ' vector ' + [v.x, v.y, v.z].join(',') +"
                     " ' back ' + back.ToString() + ' equal ' + Pathfinding.Int3.op_Equality(p, back);"
                     "GameLog.Log(line);"));
    const std::string line = Text("line");
    // 1500 x 0.001f in single precision is 1.5000001f.
    EXPECT_EQ("int3 1500,-2500,3 vector 1.5000001192092896,-2.5,0.003000000026077032 back ( 1500, -2500, 3) equal true",
              line);
    EXPECT_EQ(1, log.CountMessages(line, kLogTypeLog));
    EXPECT_EQ("73856093", Text("new Pathfinding.Int3(1, 0, 0).GetHashCode()"));
    EXPECT_EQ("147474", Text("new Pathfinding.Int2(1, 1).GetHashCode()"));
    EXPECT_EQ("1410065408", Text("Pathfinding.Int3.Dot(new Pathfinding.Int3(100000, 0, 0),"
                                 " new Pathfinding.Int3(100000, 0, 0))"));
    EXPECT_EQ("5000", Text("new Pathfinding.Int3(3000, 4000, 0).costMagnitude"));
    // Squared in doubles: a square beyond 32 bits is not wrapped.
    EXPECT_EQ("25,true", Text("[new Pathfinding.Int3(3, 4, 0).sqrMagnitude,"
                              " new Pathfinding.Int3(46341, 46340, 0).sqrMagnitude > 4e9].join()"));
    // The inequality operators answer the opposite of the equality ones.
    EXPECT_EQ(
        "false,true,false,true",
        Text("[Pathfinding.Int3.op_Inequality(p, back), Pathfinding.Int3.op_Inequality(p, new Pathfinding.Int3()),"
             " Pathfinding.Int2.op_Inequality(new Pathfinding.Int2(1, 2), new Pathfinding.Int2(1, 2)),"
             " Pathfinding.Int2.op_Inequality(new Pathfinding.Int2(1, 2), new Pathfinding.Int2(2, 1))].join()"));
    // Same-count overloads go by the argument: whole number, fraction, vector.
    const struct
    {
        const char* factor;
        const char* product;
    } multiplies[] = {
        {"3", "( 30, -60, 90)"},
        {"2.5", "( 25, -50, 75)"},
        {"{x: 2, y: 0.5, z: -1}", "( 20, -10, -30)"},
    };
    for (const auto& m : multiplies)
    {
        const std::string script = std::string("(function(){ var r = Pathfinding.Int3.op_Multiply("
                                               "new Pathfinding.Int3(10, -20, 30), ") +
                                   m.factor + "); return r.ToString() + ' ' + r.Equals(Pathfinding.Int3.op_Multiply(" +
                                   "new Pathfinding.Int3(10, -20, 30), " + m.factor + ")); })()";
        EXPECT_EQ(std::string(m.product) + " true", Text(script.c_str())) << m.factor;
    }
    EXPECT_EQ("4,5", Text("(function(){ var q = Pathfinding.Int2.FromInt3XZ(new Pathfinding.Int3(4, 9, 5));"
                          " return [q.x, q.y]; })()"));
}

// The integer vectors' sums, maxima and indexed writes a script makes: a sum
// past the 32-bit range wraps as the vectors' own arithmetic does, the
// maximum is taken per component, and an index writes its component.
TEST_F(JsBindingsTest, IntegerVectorSumsMaximaAndIndexedWritesFromAScript)
{
    ASSERT_TRUE(Eval("function xy(v) { return [v.x, v.y].join(); }"
                     "function xyz(v) { return [v.x, v.y, v.z].join(); }"
                     "function int2(x, y) { return new Pathfinding.Int2(x, y); }"));
    const struct
    {
        const char* name;
        const char* script;
        const char* result;
    } cases[] = {
        {"Int2 sum", "xy(Pathfinding.Int2.op_Addition(int2(3, -4), int2(10, 20)))", "13,16"},
        {"Int2 sum past the range", "xy(Pathfinding.Int2.op_Addition(int2(2147483647, -2147483648), int2(1, -1)))",
         "-2147483648,2147483647"},
        {"Int2 maximum per component", "xy(Pathfinding.Int2.Max(int2(1, 9), int2(5, -2)))", "5,9"},
        {"Int2 maximum of negative components", "xy(Pathfinding.Int2.Max(int2(-9, -4), int2(-3, -8)))", "-3,-4"},
        {"Int3 indexed writes",
         "(function(){ var p = new Pathfinding.Int3(1, 2, 3); p.set_Item(0, -7); p.set_Item(1, 8);"
         " p.set_Item(2, 2147483647); return xyz(p) + ' ' + p.get_Item(1); })()",
         "-7,8,2147483647 8"},
        {"Int3 indexed write of y only",
         "(function(){ var p = new Pathfinding.Int3(1, 2, 3); p.set_Item(1, 40); return xyz(p); })()", "1,40,3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, Text(c.script)) << c.name;
}
// The tweening library's records and settings: a script given a tween sets
// its handlers and tag and reads its state as the scheduler moves it; the
// state itself stays the scheduler's. Timeline callbacks are made from script
// functions, and the global settings are read and written.
TEST_F(JsBindingsTest, TweensReachScriptsWithHandlersStateAndSettings)
{
    using Tweening::TweenScheduler;
    TweenScheduler::Purge();
    Tweening::TweenSequence* sequence = TweenScheduler::AcquireSequence();
    Tweening::TweenSequence::ApplyDefaults(sequence);
    sequence->killOnComplete = false;
    sequence->loopDuration = 2.0f;
    sequence->loopCount = 1;
    sequence->playing = true;
    ASSERT_TRUE(Eval("var events = [], tween = null;"
                     "function take(t) { tween = t; t.tag = 'enemy'; t.speedFactor = 2;"
                     " t.completeHandler = function () { events.push('complete ' + tween.loopsDone); };"
                     " t.updateHandler = function () { events.push('update ' + tween.loopPosition.toFixed(2)); }; }"));
    const int32_t take = JsNativeApi::GetFunctionProperty(0, System::String::New("take"));
    ASSERT_TRUE(JsRuntime::callContext().CallJsFunctionWithValue<Tweening::TweenBase*>(0, take, sequence));
    EXPECT_EQ(2.0f, sequence->speedFactor);
    ASSERT_NE(nullptr, sequence->tag);
    EXPECT_EQ("enemy", static_cast<System::String*>(sequence->tag)->ToUtf8());
    EXPECT_EQ("true,true,true", Text("[tween instanceof Tweening.TweenSequence, tween instanceof Tweening.TweenBase,"
                                     " tween instanceof Tweening.SequenceItem]"));
    EXPECT_EQ("true,true,true",
              Text("[tween.kind === Tweening.TweenKind.Sequence, tween.ease === Tweening.EaseKind.Linear,"
                   " tween.updateChannel === Tweening.UpdateChannel.Frame]"));

    TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.6f, 0.6f);
    TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.5f, 0.5f);
    EXPECT_EQ("update 1.20,update 2.00,complete 1", Text("events.join()"));
    EXPECT_EQ("true,false,true", Text("[tween.completed, tween.playing, tween.alive]"));
    // State is read only: a script write leaves what the scheduler set.
    ASSERT_TRUE(Eval("tween.loopsDone = 7; tween.playing = true;"));
    EXPECT_EQ(1, sequence->loopsDone);
    EXPECT_FALSE(sequence->playing);

    ASSERT_TRUE(Eval("var item = new Tweening.SequenceCallbackItem(1.5, function () { events.push('item'); });"));
    JsNativeApi::GetProperty(0, System::String::New("item"));
    auto* item = ro2ded::As<Tweening::SequenceCallbackItem>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1.5f, item->sequenceStart);
    EXPECT_EQ(Tweening::TweenKind::Callback, item->kind);
    ASSERT_NE(nullptr, item->startHandler);
    item->startHandler->Invoke();
    EXPECT_EQ("item", Text("events[events.length - 1]"));

    ASSERT_TRUE(Eval("Tweening.TweenFactory.timeScale = 0.5; Tweening.TweenFactory.safeMode = false;"
                     "Tweening.TweenFactory.defaultEase = Tweening.EaseKind.InBack;"));
    EXPECT_EQ(0.5f, Tweening::TweenFactory::timeScale);
    EXPECT_FALSE(Tweening::TweenFactory::safeMode);
    EXPECT_EQ(Tweening::EaseKind::InBack, Tweening::TweenFactory::defaultEase);
    EXPECT_EQ("2", Text("Tweening.TweenFactory.logMode"));
    EXPECT_EQ("1.70158", Text("Tweening.TweenFactory.defaultEaseStrength.toFixed(5)"));
    Tweening::TweenFactory::timeScale = 1.0f;
    Tweening::TweenFactory::safeMode = true;
    Tweening::TweenFactory::defaultEase = Tweening::EaseKind::OutQuad;
    TweenScheduler::Purge();
}

// Scripts make tweens through the factory with their own functions as the
// reader and writer, set them up, build a sequence and a delayed call, and
// ask and control them by tag; frames of the tween channel move them.
TEST_F(JsBindingsTest, ScriptsMakeTweensThroughTheFactoryAndMoveTheirOwnProperties)
{
    using Tweening::TweenFactory;
    using Tweening::TweenScheduler;
    TweenScheduler::Purge();
    // No driver: the test's frames tick the tween channel.
    TweenFactory::initialized = true;
    ASSERT_TRUE(
        Eval("var box = {width: 0}, spot = {x: 0, y: 0, z: 0}, calls = [];"
             "var T = Tweening.TweenFactory, S = Tweening.TweenSetup;"
             "var grow = T.To(function () { return box.width; }, function (v) { box.width = v; }, 10, 1);"
             "S.SetEase(grow, Tweening.EaseKind.Linear); grow.tag = 'grow';"
             "var move = T.To(function () { return spot; }, function (v) { spot = v; }, {x: 4, y: 0, z: -2}, 0.5);"
             "S.SetLoops(move, 2, Tweening.LoopMode.PingPong);"
             "var sequence = S.AddCallbackAtEnd(S.AddGapAtEnd(T.CreateSequence(), 0.3),"
             " function () { calls.push('sequence'); });"
             "Tweening.TweenValueHelpers.DelayedCall(0.2, function () { calls.push('delayed'); });"
             "var stopped = T.To(function () { return 0; }, function (v) { calls.push('never'); }, 1, 1);"
             "stopped.tag = 'stopped';"));
    EXPECT_EQ("true,true,1", Text("[T.IsRunning('grow'), T.IsRunning('stopped'), T.Kill('stopped', false)]"));
    EXPECT_EQ("4", Text("T.CountPlaying()"));
    // A preset made and filled by the script, applied to a new tween.
    EXPECT_EQ("-1,true,preset,true,1",
              Text("(function () { var p = new Tweening.TweenPreset().SetLoops(-5).SetTag('preset')"
                   ".SetEase(Tweening.EaseKind.InSine, 2);"
                   " var t = S.ApplyPreset(T.To(function () { return 0; }, function (v) {}, 1, 1), p);"
                   " return [t.loopCount, t.ease === Tweening.EaseKind.InSine, t.tag,"
                   " Tweening.TweenPreset.shared !== null, T.Kill('preset', false)]; })()"));
    for (int frame = 0; frame < 5; ++frame)
        TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_EQ("5.00 4.00,-2.00 delayed,sequence", Text("box.width.toFixed(2) + ' ' + spot.x.toFixed(2) + ','"
                                                       " + spot.z.toFixed(2) + ' ' + calls.join()"));
    for (int frame = 0; frame < 6; ++frame)
        TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    // The ping-pong loop brought the spot back where it started.
    EXPECT_EQ("10 0,0,0 false 0", Text("box.width + ' ' + [spot.x, spot.y, spot.z].join() + ' '"
                                       " + T.IsRunning('grow') + ' ' + T.CountPlaying()"));
    EXPECT_EQ(0, TweenScheduler::activeCount);

    // Target-less values: eased numbers, and a float reported to the script.
    ASSERT_TRUE(Eval("var H = Tweening.TweenValueHelpers, seen = [];"
                     "S.SetEase(H.FloatTween(0, 10, 1, function (v) { seen.push(v.toFixed(1)); }),"
                     " Tweening.EaseKind.Linear);"));
    EXPECT_EQ("5,7.5", Text("[H.EasedValue(0, 10, 0.5, Tweening.EaseKind.Linear),"
                            " H.EasedValue(0, 10, 0.5, Tweening.EaseKind.OutQuad)]"));
    for (int frame = 0; frame < 3; ++frame)
        TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_EQ("1.0,2.0,3.0", Text("seen.join()"));
    TweenFactory::initialized = false;
    TweenScheduler::Purge();
}

// The object world and the scripting manager with the engine assembly and
// its class caches, handles on managed objects and the web request system,
// as the player has them for a script's downloads.
struct ScriptDownloads
{
    ScriptDownloads()
    {
        world.Start();
        EXPECT_NE(nullptr, GetCoreScriptingClasses().asyncOperation);
        static const ScriptingGCHandleCallbacks handles = {
            [](ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness) -> UInt32
            {
                return weakness == kGCHandleWeak ? ro2ded::GCHandleNewWeak(static_cast<Ro2DedObject*>(object))
                                                 : ro2ded::GCHandleNew(static_cast<Ro2DedObject*>(object), true);
            },
            [](UInt32 handle) { ro2ded::GCHandleFree(handle); },
            [](UInt32 handle) -> ScriptingObjectPtr { return ro2ded::GCHandleGetTarget(handle); },
            [](ScriptingObjectPtr) {}};
        savedHandles = GetScriptingGCHandleCallbacks();
        SetScriptingGCHandleCallbacks(&handles);
        CreateBackgroundJobQueue();
        InitializeWebRequestSystem();
    }
    ~ScriptDownloads()
    {
        ShutdownWebRequestSystem();
        DestroyBackgroundJobQueue();
        SetScriptingGCHandleCallbacks(savedHandles);
        world.Stop();
    }
    // Runs main-thread jobs until the script expression is true (10 s at
    // most unless given), running 'each' after every round of jobs.
    static void WaitFor(const std::string& done, int seconds = 10, const std::function<void()>& each = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (js_script_eval::Text(done) != "true" && std::chrono::steady_clock::now() < deadline)
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            if (each)
                each();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ScriptWorld world;
    const ScriptingGCHandleCallbacks* savedHandles = nullptr;
};

// A script sends a web request POST and a WWW GET through the binding to a
// server that redirects once; the request's operation completes on the main
// thread and both bodies reach the script, which can keep one in a file.
TEST_F(JsBindingsTest, ScriptsDownloadThroughWebRequestsAndWWW)
{
    ScriptDownloads downloads;
    LoopbackHttpServer server;
    server.Redirect("/start", 302, "/final");
    server.Route("/final", "the final body");
    server.Route("/records", "[{\"$type\": \"System.IO.FileInfo, mscorlib\", \"title\": \"first\"},"
                             " {\"title\": \"second\"}]");
    ASSERT_TRUE(Eval("var request = new DazazEngine.Networking.DazazWebRequest('" + server.Url("/start") +
                     "', 'post', new DazazEngine.Networking.DownloadHandlerBuffer(), null);"
                     "var operation = request.Send();"
                     "var www = new DazazEngine.WWW('" +
                     server.Url("/start") + "');" + "var lookup = new DazazEngine.WWW('" + server.Url("/records") +
                     "');"));
    ScriptDownloads::WaitFor("operation.isDone && www.isDone && lookup.isDone");
    EXPECT_EQ("true", Text("operation.isDone"));
    EXPECT_EQ("false", Text("request.isError"));
    EXPECT_EQ("the final body", Text("request.downloadHandler.text"));
    EXPECT_EQ("the final body", Text("www.text"));
    EXPECT_EQ("14", Text("www.bytes.length"));
    // What a script fetched it keeps in a file.
    TempFolder kept("js-www-kept");
    EXPECT_EQ("the final body", Text("(function(){ FileStore.SaveWWW('" + kept.path() +
                                     "/body', www); return FileStore.ReadText('" + kept.path() + "/body'); })()"));
    // The first record, read plainly whatever type its members name.
    EXPECT_EQ("first", Text("WebLookup.GetRecordField(WebLookup.ParseFirstRecord(lookup))"));
    EXPECT_EQ("true", Text("WebLookup.ParseFirstRecord(null) == null"));
    EXPECT_EQ("No record was found.", Text("WebLookup.MissingRecordText(null)"));
    int posts = 0;
    for (const LoopbackHttpRequest& sent : server.Requests())
        posts += sent.method == "POST" && sent.target == "/start";
    EXPECT_EQ(1, posts);
    ASSERT_TRUE(Eval("request.Dispose(); www.Dispose(); lookup.Dispose();"));
    server.Stop();
}

// Bodies in the encodings servers commonly name reach a script's WWW.text as
// the text they hold: ISO-8859-1, UTF-16 by its byte-order mark, UTF-16 in a
// named byte order; a name the class library does not know is said once and
// read as UTF-8. A body naming no charset that starts with a UTF-16 mark is
// read by its mark.
TEST_F(JsBindingsTest, AWWWTextIsReadInTheCharsetItsServerNames)
{
    ScriptDownloads downloads;
    LoopbackHttpServer server;
    const struct
    {
        const char* path;
        const char* contentType;
        std::string body;
        // The text as a script string literal, when it is not "caf\u00e9 \u00a3".
        const char* text = nullptr;
    } cases[] = {
        {"/latin1", "text/plain; charset=ISO-8859-1", "caf\xe9 \xa3"},
        {"/utf16", "text/plain; charset=\"utf-16\"",
         std::string("\xfe\xff\x00"
                     "c\x00"
                     "a\x00"
                     "f\x00\xe9\x00 \x00\xa3",
                     14)},
        {"/utf16le", "text/plain;charset=UTF-16LE",
         std::string("c\x00"
                     "a\x00"
                     "f\x00\xe9\x00 \x00\xa3\x00",
                     12)},
        {"/unknown", "text/plain; charset=x-no-such", "caf\xc3\xa9 \xc2\xa3"},
        // No charset named: a UTF-16 byte-order mark names the encoding.
        {"/marked-le", "text/plain",
         std::string("\xff\xfe"
                     "c\x00"
                     "a\x00"
                     "f\x00\xe9\x00 \x00\xa3\x00",
                     14)},
        {"/marked-be", "application/octet-stream",
         std::string("\xfe\xff\x00"
                     "c\x00"
                     "a\x00"
                     "f\x00\xe9\x00 \x00\xa3",
                     14)},
        // A "charset" with no "=" names none.
        {"/marked-no-name", "text/plain; charset",
         std::string("\xff\xfe"
                     "c\x00"
                     "a\x00"
                     "f\x00\xe9\x00 \x00\xa3\x00",
                     14)},
        // Only UTF-16's marks are looked at: FF FE 00 00 is UTF-16 of U+0000.
        {"/marked-nul", "text/plain", std::string("\xff\xfe\x00\x00o\x00k\x00", 8), "'\\u0000ok'"},
        // A UTF-8 mark stays as UTF-8's decoding gives it.
        {"/marked-utf8", "text/plain", "\xef\xbb\xbfok", "'\\ufeffok'"},
        // Bytes the decoding cannot read are each U+FFFD: Latin-1 named as
        // UTF-8, an odd last byte of UTF-16.
        {"/latin1-as-utf8", "text/plain; charset=utf-8", "caf\xe9 \xa3", "'caf\\ufffd \\ufffd'"},
        {"/odd-utf16", "text/plain", std::string("\xff\xfeo\x00k", 5), "'o\\ufffd'"},
    };
    std::string start = "var got = {};";
    for (const auto& c : cases)
    {
        LoopbackHttpReply reply;
        reply.headers.push_back({"Content-Type", c.contentType});
        reply.body = c.body;
        server.Route(c.path, reply);
        start += std::string("got['") + c.path + "'] = new DazazEngine.WWW('" + server.Url(c.path) + "');";
    }
    ASSERT_TRUE(Eval(start));
    ScriptDownloads::WaitFor("Object.keys(got).every(function (k) { return got[k].isDone; })");
    LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ("true",
                  Text(std::string("got['") + c.path + "'].text === " + (c.text ? c.text : "'caf\\u00e9 \\u00a3'")))
            << c.path << ": " << Text(std::string("JSON.stringify(got['") + c.path + "'].text)");
    EXPECT_EQ(1, log.CountMessages("Unsupported encoding: 'x-no-such'", kLogTypeLog));
    ASSERT_TRUE(Eval("Object.keys(got).forEach(function (k) { got[k].Dispose(); });"));
    server.Stop();
}

// Bodies in the content codings a server may send reach scripts decoded:
// the request asks for gzip and deflate only, a WWW and a web request hand
// over the content, the announced (coded) length neither refuses nor cuts
// the longer decoded body, and progress stays within 0..1. A coding the
// client does not know, or a body damaged in its coding, ends in an error
// the script sees, named in a line.
TEST_F(JsBindingsTest, CompressedResponsesReachScriptsDecoded)
{
    ScriptDownloads downloads;
    LoopbackHttpServer server;
    std::string json = "[";
    for (int i = 0; i < 400; ++i)
        json += std::string(i == 0 ? "" : ",") + "{\"id\":" + std::to_string(i) + ",\"name\":\"record " +
                std::to_string(i) + "\"}";
    json += "]";
    std::string binary;
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>((i * 7) & 0xff);
    const struct
    {
        const char* path;
        const char* coding;
        std::string body;
        bool slow;
    } coded[] = {
        {"/gzip", "gzip", http_content_coding::Encode(json, true), true},
        {"/deflate", "deflate", http_content_coding::Encode(binary, false), false},
        {"/named", " GZIP ", http_content_coding::Encode(json, true), false},
        {"/unknown", "compress", "\x1f\x9d\x90 not decodable", false},
        {"/damaged", "gzip", std::string("\x1f\x8b\x08\x00 not a gzip body", 20), false},
    };
    ASSERT_LT(coded[0].body.size() * 2, json.size());
    std::string start = "var got = {};";
    for (const auto& c : coded)
    {
        LoopbackHttpReply reply;
        reply.headers.push_back({"Content-Type", "application/octet-stream"});
        reply.headers.push_back({"Content-Encoding", c.coding});
        reply.body = c.body;
        if (c.slow)
        {
            reply.pieceSize = 64;
            reply.pieceDelayMs = 2;
        }
        server.Route(c.path, reply);
        start += std::string("got['") + c.path + "'] = new DazazEngine.WWW('" + server.Url(c.path) + "');";
    }
    start += "var request = new DazazEngine.Networking.DazazWebRequest('" + server.Url("/deflate") +
             "', 'GET', new DazazEngine.Networking.DownloadHandlerBuffer(), null);"
             "var operation = request.Send();";
    LogCapture log;
    ASSERT_TRUE(Eval(start));
    bool progressInRange = true;
    ScriptDownloads::WaitFor("operation.isDone && Object.keys(got).every(function (k) { return got[k].isDone; })", 10,
                             [&]
                             {
                                 progressInRange &= Text("(function () { var p = got['/gzip'].progress; return p "
                                                         ">= 0 && p <= 1; })()") == "true";
                             });
    ASSERT_EQ("true", Text("operation.isDone"));
    EXPECT_TRUE(progressInRange);
    EXPECT_EQ("1", Text("got['/gzip'].progress"));

    for (const char* path : {"/gzip", "/named"})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ("true", Text(std::string("got['") + path + "'].error == null"))
            << Text(std::string("got['") + path + "'].error");
        EXPECT_TRUE(Text(std::string("got['") + path + "'].text") == json);
        EXPECT_EQ("record 399", Text(std::string("JSON.parse(got['") + path + "'].text)[399].name"));
    }
    const std::string sameBytes = "(function (b) { if (b.length != 3000) return false;"
                                  " for (var i = 0; i < 3000; ++i) if (b[i] != ((i * 7) & 255)) return false;"
                                  " return true; })";
    EXPECT_EQ("true", Text(sameBytes + "(got['/deflate'].bytes)"));
    EXPECT_EQ("false", Text("request.isError"));
    EXPECT_EQ("true", Text(sameBytes + "(request.downloadHandler.data)"));

    for (const auto& c : {std::make_pair("/unknown", "compress"), std::make_pair("/damaged", "gzip")})
    {
        SCOPED_TRACE(c.first);
        const std::string error = Text(std::string("got['") + c.first + "'].error");
        EXPECT_NE(error.find(std::string("content coding '") + c.second + "' cannot be decoded"), std::string::npos)
            << error;
        EXPECT_EQ(1, log.CountMessages("NSURLConnection: The body of " + server.Url(c.first) + " in content coding '" +
                                           c.second + "' cannot be decoded.",
                                       kLogTypeWarning));
    }
    for (const LoopbackHttpRequest& sent : server.Requests())
        EXPECT_EQ("gzip, deflate", sent.Header("Accept-Encoding")) << sent.target;
    ASSERT_TRUE(Eval("request.Dispose(); Object.keys(got).forEach(function (k) { got[k].Dispose(); });"));
    server.Stop();
}

// The body limit counts decoded bytes: a small coded body that decodes
// past it is refused, whatever length it announces.
TEST_F(JsBindingsTest, ACompressedBodyThatDecodesPastTheLimitIsRefused)
{
    ScriptDownloads downloads;
    LoopbackHttpServer server;
    const std::string piece(1 << 20, '\0');
    const size_t pieces = 258; // 2 MiB past a WWW's limit of 256 MiB
    LoopbackHttpReply reply;
    reply.headers.push_back({"Content-Encoding", "gzip"});
    reply.body = http_content_coding::Encode(piece, true, pieces);
    ASSERT_LT(reply.body.size(), size_t(4) << 20);
    server.Route("/large", reply);
    ASSERT_TRUE(Eval("var large = new DazazEngine.WWW('" + server.Url("/large") + "');"));
    ScriptDownloads::WaitFor("large.isDone", 120);
    ASSERT_EQ("true", Text("large.isDone"));
    EXPECT_NE(Text("large.error").find("is longer than the limit of 268435456 bytes"), std::string::npos)
        << Text("large.error");
    EXPECT_EQ("true", Text("large.progress >= 0 && large.progress <= 1"));
    ASSERT_TRUE(Eval("large.Dispose();"));
    server.Stop();
}

// The UI toolkit's records, statics and nested enumerations: an anchor handed
// to a script is set through its own rounding, the enumerations sit on their
// classes, and the static lookups answer without a hierarchy.
TEST_F(JsBindingsTest, ToolkitAnchorsStaticsAndNestedEnumerationsReachScripts)
{
    auto* anchor = ro2ded::New<UIAnchoredRectSideAnchor>(0.0f);
    ASSERT_TRUE(Eval("var anchor = null; function takeAnchor(a) { anchor = a; a.Set(0.5, 2.5); }"));
    const int32_t take = JsNativeApi::GetFunctionProperty(0, System::String::New("takeAnchor"));
    ASSERT_TRUE(JsRuntime::callContext().CallJsFunctionWithValue<UIAnchoredRectSideAnchor*>(0, take, anchor));
    EXPECT_EQ(0.5f, anchor->relative);
    EXPECT_EQ(3, anchor->absolute);
    EXPECT_EQ("true,3", Text("[anchor instanceof UIAnchoredRect.SideAnchor, anchor.absolute]"));
    EXPECT_EQ("1,6,3,2", Text("[UIRoot.ScalingMode.Fixed, UIWidget.Pivot.BottomLeft, UIPanel.Clipping.SoftClip,"
                              " UIAnchoredRect.AnchorUpdate.OnStart]"));
    EXPECT_EQ("1,true", Text("[UIRoot.GetPixelSizeAdjustment(null), UIPanel.Find(null) == null]"));
}
// Values that would freeze every tween, never end a tween or a sequence, or
// write NaN into a target are refused with a warning naming the member; a
// number that names no ease is taken as OutQuad, with a word.
TEST_F(JsBindingsTest, ScriptTweenValuesThatAreNotFiniteAreRefusedWithAWarning)
{
    using Tweening::TweenScheduler;
    TweenScheduler::Purge();
    Tweening::TweenFactory::initialized = true;
    struct Case
    {
        const char* script;
        const char* warning;
        const char* check; // an expression that is "true" when the value was refused
    };
    const Case cases[] = {
        {"T.timeScale = NaN;", "Tweening.TweenFactory.timeScale is left unchanged: (nan) is not finite",
         "T.timeScale === 1"},
        {"T.defaultEaseStrength = Infinity;",
         "Tweening.TweenFactory.defaultEaseStrength is left unchanged: (inf) is not finite",
         "Math.abs(T.defaultEaseStrength - 1.70158) < 1e-6"},
        {"var t = T.To(read, write, 1, 1); t.speedFactor = NaN;",
         "Tweening.TweenBase.speedFactor is left unchanged: (nan) is not finite", "t.speedFactor === 1"},
        {"var t = T.To(read, write, NaN, 1);", "TweenFactory.To end value is left unchanged: (nan) is not finite",
         "t == null"},
        {"var t = T.To(read, write, 1, NaN);", "TweenFactory.To duration is left unchanged: (nan) is not finite",
         "t == null"},
        {"var t = T.To(function () { return spot; }, function (v) { spot = v; }, {x: 1, y: -Infinity, z: 0}, 1);",
         "TweenFactory.To end value is left unchanged: (1, -inf, 0) is not finite", "t == null"},
        {"var t = H.FloatTween(NaN, 1, 1, function (v) {});",
         "TweenValueHelpers.FloatTween from is left unchanged: (nan) is not finite", "t == null"},
        {"var d = H.DelayedCall(NaN, function () {});",
         "TweenValueHelpers.DelayedCall delay is left unchanged: (nan) is not finite", "d == null"},
        {"var s = S.AddGapAtEnd(T.CreateSequence(), Infinity);",
         "TweenSetup.AddGapAtEnd gap is left unchanged: (inf) is not finite", "s.loopDuration === 0"},
        {"var s = S.AddGapAtStart(T.CreateSequence(), NaN);",
         "TweenSetup.AddGapAtStart gap is left unchanged: (nan) is not finite", "s.loopDuration === 0"},
        {"var s = S.AddCallbackAtTime(T.CreateSequence(), Infinity, function () {});",
         "TweenSetup.AddCallbackAtTime time is left unchanged: (inf) is not finite", "s.loopDuration === 0"},
        {"var s = S.AddAtTime(T.CreateSequence(), NaN, T.To(read, write, 1, 1));",
         "TweenSetup.AddAtTime time is left unchanged: (nan) is not finite", "s.loopDuration === 0"},
        {"var t = S.SetDelay(T.To(read, write, 1, 1), NaN);",
         "TweenSetup.SetDelay delay is left unchanged: (nan) is not finite", "t.startDelay === 0"},
        {"var p = new Tweening.TweenPreset(); p.SetEase(Tweening.EaseKind.InBack, NaN);",
         "TweenPreset.SetEase strength and wave period is left unchanged: (nan, 0) is not finite",
         "S.ApplyPreset(T.To(read, write, 1, 1), p).ease === T.defaultEase"},
        {"var t = S.SetEase(T.To(read, write, 1, 1), 99);", "Tweening: 99 is not an ease; the tween eases as OutQuad",
         "t.ease === 99"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ASSERT_TRUE(Eval(std::string("var T = Tweening.TweenFactory, S = Tweening.TweenSetup,"
                                     " H = Tweening.TweenValueHelpers, box = {width: 0}, spot = {x: 0, y: 0, z: 0};"
                                     "var read = function () { return box.width; },"
                                     " write = function (v) { box.width = v; };") +
                         c.script))
            << c.script;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.script;
        EXPECT_EQ("true", Text(c.check)) << c.script;
        TweenScheduler::Purge();
    }

    // A reader whose script function returns an object is a failing read:
    // the tween is dropped and its target is never written.
    ASSERT_TRUE(Eval("var written = []; var odd = T.To(function () { return {}; },"
                     " function (v) { written.push(v); }, 10, 1);"));
    TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.5f, 0.5f);
    EXPECT_EQ("false,0", Text("[odd.alive, written.length]"));
    TweenScheduler::Purge();
    Tweening::TweenFactory::timeScale = 1.0f;
}
// A handler that is not a function is no handler: a bound member that takes
// one raises naming the member, and a handler the game calls by name says
// that the scripts do not give it.
TEST_F(JsBindingsTest, HandlersThatAreNotFunctionsAreNamedInsteadOfDropped)
{
    using Tweening::TweenScheduler;
    TweenScheduler::Purge();
    Tweening::TweenFactory::initialized = true;
    struct Case
    {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"Tweening.TweenSetup.AddCallbackAtEnd(Tweening.TweenFactory.CreateSequence(), 5)",
         "Tweening.TweenSetup.AddCallbackAtEnd: argument 'handler' is not a function"},
        {"Tweening.TweenFactory.CreateSequence().completeHandler = 'lampButtonPressed'",
         "Tweening.TweenBase.completeHandler: argument 'value' is not a function"},
        {"Tweening.TweenValueHelpers.DelayedCall(1, true)",
         "Tweening.TweenValueHelpers.DelayedCall: argument 'handler' is not a function"},
    };
    for (const Case& c : cases)
    {
        const std::string caught =
            Text(std::string("(function(){ try { ") + c.call + "; return 'none'; } catch (e) { return e; } })()");
        EXPECT_NE(std::string::npos, caught.find(c.message)) << c.call << ": " << caught;
    }
    // Null and undefined stay "no handler".
    EXPECT_EQ("none", Text("(function(){ try { Tweening.TweenFactory.CreateSequence().completeHandler = null;"
                           " Tweening.TweenValueHelpers.DelayedCall(1, undefined); return 'none'; }"
                           " catch (e) { return e; } })()"));
    TweenScheduler::Purge();

    ASSERT_TRUE(Eval("var pressedWith = []; function pressHandler(n) { pressedWith.push(n); }"
                     " var notAHandler = 5;"));
    LogCapture log;
    EXPECT_TRUE(JsRuntime::callContext().CallJsHandlerByName(0, System::String::New("pressHandler"),
                                                             ro2ded::Box<int32_t>(3), "Screen"));
    EXPECT_EQ("3", Text("pressedWith.join()"));
    EXPECT_EQ(0, log.CountMessages("is not a function", kLogTypeWarning));
    for (const char* name : {"notAHandler", "missingHandler"})
    {
        EXPECT_FALSE(JsRuntime::callContext().CallJsHandlerByName(0, System::String::New(name), ro2ded::Box<int32_t>(4),
                                                                  "Screen"));
        EXPECT_EQ(1, log.CountMessages(std::string("Screen: the scripts' ") + name +
                                           " is not a function; the call reaches no script",
                                       kLogTypeWarning))
            << name;
    }
}

// Overloads of one name are chosen by the script's arguments: a number or a
// text, with or without the optional argument, three numbers or one vector,
// whole numbers or any numbers.
TEST_F(JsBindingsTest, ScriptsReachTheOverloadTheirArgumentsFit)
{
    const struct
    {
        const char* call;
        const char* logged;
    } loads[] = {
        {"LoadScene(7)", "Scene with build index: 7 couldn't be loaded"},
        {"LoadScene(7, 1)", "Scene with build index: 7 couldn't be loaded"},
        {"LoadScene('Nowhere')", "Scene 'Nowhere' couldn't be loaded"},
        {"LoadScene('Nowhere', 1)", "Scene 'Nowhere' couldn't be loaded"},
    };
    for (const auto& load : loads)
    {
        SCOPED_TRACE(load.call);
        LogCapture log;
        EXPECT_TRUE(Eval(std::string("DazazEngine.SceneManagement.SceneManager.") + load.call + ";"));
        EXPECT_EQ(1, log.CountMessages(load.logged, kLogTypeError));
        EXPECT_EQ(0, log.CountMessages("Invalid scene name", kLogTypeError));
    }
    EXPECT_EQ("1.5,1,1.5,2,3", Text("(function () { var M = DazazEngine.Mathf;"
                                    " return [M.Min([2.5, 1.5]), M.Min([3, 1]), M.Min(3, 1.5), M.Max(2, 1),"
                                    " M.Max([1.5, 3])]; })()"));
    EXPECT_EQ("true", Text("(function () { var Q = DazazEngine.Quaternion; var a = Q.Euler(0, 90, 0),"
                           " b = Q.Euler({x: 0, y: 90, z: 0}); return Math.abs(a.y - b.y) < 1e-6 && a.y > 0.5; })()"));
    EXPECT_EQ("d,", Text("[DazazEngine.PlayerPrefs.GetString('overloads.none', 'd'), DazazEngine.PlayerPrefs.GetString("
                         "'overloads.none')].join()"));
}

// A load mode other than single or additive is refused with one warning:
// nothing is loaded (a wrong number would otherwise load as single and
// destroy the current scenes).
TEST_F(JsBindingsTest, ALoadModeThatIsNoLoadSceneModeIsRefused)
{
    for (const char* call : {"LoadScene(7, 5)", "LoadScene('Nowhere', -1)"})
    {
        SCOPED_TRACE(call);
        LogCapture log;
        EXPECT_TRUE(Eval(std::string("DazazEngine.SceneManagement.SceneManager.") + call + ";"));
        EXPECT_EQ(1, log.CountMessages("SceneManager.LoadScene(mode): ", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("is not a value of LoadSceneMode", kLogTypeWarning));
        EXPECT_EQ(0, log.CountMessages("couldn't be loaded", kLogTypeError));
    }
    EXPECT_EQ("0,1", Text("[DazazEngine.SceneManagement.LoadSceneMode.Single,"
                          " DazazEngine.SceneManagement.LoadSceneMode.Additive].join()"));
}

// A delegate that is also the SDK bridge's controller, recording what the
// scripts' SdkBridge calls reach.
struct RecordingSdkBridge : UIApplicationDelegate, SdkBridgeController
{
    std::vector<std::string> calls;
    void initsdk() override { calls.push_back("initsdk"); }
    void login() override { calls.push_back("login"); }
    void logout() override { calls.push_back("logout"); }
    void bindAccount() override { calls.push_back("bindAccount"); }
    void userCenter() override { calls.push_back("userCenter"); }
    void submitRoleData(const std::string& json) override { calls.push_back("role " + json); }
    void showFeedBack(const std::string& json) override { calls.push_back("feedback " + json); }
};

TEST_F(JsBindingsTest, ScriptsReachTheSdkThroughSdkBridge)
{
    auto* bridge = new RecordingSdkBridge();
    sdk_entry_points::ResetStoredController();
    UIApplication::sharedApplication().reset();
    UIApplication::sharedApplication().setDelegate(bridge);
    ASSERT_TRUE(Eval("SdkBridge.Login();"));
    EXPECT_TRUE(bridge->calls.empty()) << "a login before Init does nothing";
    EXPECT_EQ("0", Text("SdkBridge.Logout()"));
    ASSERT_TRUE(Eval("SdkBridge.Init(); SdkBridge.Login(); SdkBridge.BindAccount(); SdkBridge.UserCenter();"
                     " SdkBridge.SubmitRoleData('{\"roleName\":\"港口之王\"}'); SdkBridge.SubmitRoleData(null);"
                     " SdkBridge.FeedBack('{}');"));
    // A script's null reads as an empty text at the binding.
    EXPECT_EQ((std::vector<std::string>{"initsdk", "login", "bindAccount", "userCenter",
                                        "role {\"roleName\":\"港口之王\"}", "role ", "feedback {}"}),
              bridge->calls);
    // The sub-channel is an empty text, not null; a missing display name is.
    EXPECT_EQ("string:", Text("typeof SdkBridge.GetSubChannel() + ':' + SdkBridge.GetSubChannel()"));
    EXPECT_EQ("true", Text("SdkBridge.GetDisplayName() == null"));
    EXPECT_EQ("appstore,ios", Text("[SdkBridge.GetChannelName(), SdkBridge.GetPlatformChannelName()].join()"));
    EXPECT_EQ("false,false,,1,0,0,true,false",
              Text("[SdkBridge.StubQuery1(), SdkBridge.StubQuery2(), SdkBridge.StubEmptyText(), SdkBridge.StubOne(),"
                   " SdkBridge.StubZero1(), SdkBridge.StubZero2(), SdkBridge.StubCheckTextNumber('a', 1),"
                   " SdkBridge.StubCheckText('a')].join()"));
    // The empty operations and the one action take their texts (the last one
    // or two) and reach nothing of the SDK.
    bridge->calls.clear();
    ASSERT_TRUE(Eval("SdkBridge.StubAction(); SdkBridge.StubVoid1(); SdkBridge.StubVoid2(); SdkBridge.StubVoid3();"
                     " SdkBridge.StubVoid4(); SdkBridge.StubVoid5(); SdkBridge.StubVoid6(); SdkBridge.StubText1('a');"
                     " SdkBridge.StubText2('b'); SdkBridge.StubText3('c'); SdkBridge.StubText4('d');"
                     " SdkBridge.StubTexts('e', 'f'); SdkBridge.StubOneOrTwoTexts('g', 'h');"
                     " SdkBridge.StubOneOrTwoTexts('i');"));
    EXPECT_TRUE(bridge->calls.empty());
    sdk_entry_points::ResetStoredController();
    UIApplication::sharedApplication().reset();
}

// The storage classes' slots: links, the signer and the settings scripts set.
TEST_F(JsBindingsTest, ScriptsReachTheUploadSigningSlots)
{
    EXPECT_EQ("http://cdn.test/a%20b", Text("DownloadLinks.MakePublicUrl('cdn.test', 'a b')"));
    EXPECT_EQ("AK,http://127.0.0.1:9/up",
              Text("(function(){ UploadConfig.accessKey = 'AK'; UploadConfig.uploadUrl = 'http://127.0.0.1:9/up';"
                   " var s = new UploadSigner(); var r = [s.accessKey, UploadConfig.uploadUrl];"
                   " UploadConfig.accessKey = ''; UploadConfig.uploadUrl = ''; return r; })()"));
    EXPECT_EQ("36", Text("VoiceUploader.NewKey().length"));
    // The settings record's constructor fills the defaults; its start-up
    // operation does nothing.
    UploadConfig::userAgent = nullptr;
    EXPECT_EQ("true,true", Text("(function(){ var c = new UploadConfig(); UploadConfig.Init();"
                                " return [c instanceof UploadConfig, UploadConfig.userAgent.length > 0]; })()"));
}

} // namespace js_bindings_tests
