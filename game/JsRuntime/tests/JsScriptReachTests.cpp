// What the game's scripts are promised, through the real script engine and
// the generated glue: every row of the project's list (its class, member and
// kind) is found where a script looks for it, and each member bound for the
// start-up, configuration, message, camera rig, zip, visibility and small
// component classes answers one call with valid arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/Loader/ZipWorker.h"
#include "game/Platform/GameConfig.h"
#include "game/Startup/GameBootstrap.h"
#include "game/Startup/VersionFileManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace js_script_reach_tests
{
// Handed to StartWithBindingGlue as a function pointer, so the outcome of starting the scripts
// reaches the test as an argument. A false outcome is recorded as a fatal failure of the test that
// is running; when it arrives during SetUp, GoogleTest skips the test body and still runs
// TearDown.
void Ready(bool ok)
{
    // ASSERT_TRUE leaves the enclosing function with a plain return, which is why Ready has to
    // return void. It ends Ready alone and not its caller, so SetUp checks the return value of the
    // start call separately.
    ASSERT_TRUE(ok);
}

// Finds a class as a script names it ("Outer/Inner" is Outer.Inner, a
// generic's arity mark a '$') and tells whether a member is there with its
// kind: static members on the class, instance members on its prototype,
// each along the base classes; a property or field as an accessor, or its
// get_/set_ side bound as a method; a constructor as a class whose function
// constructs through the binding. Answers "" or what is missing.
const char* const kFinder = R"(
var reachGlobal = this;
function reachClass(name) {
  var parts = name.replace(/\//g, '.').replace(/`/g, '$').split('.'), o = reachGlobal;
  for (var i = 0; i < parts.length && o != null; ++i) o = o[parts[i]];
  return o;
}
function reachOwn(o, name) {
  for (; o != null; o = Object.getPrototypeOf(o)) {
    var d = Object.getOwnPropertyDescriptor(o, name);
    if (d) return d;
  }
  return null;
}
function reachMissing(name, member, kind) {
  var C = reachClass(name), words = kind.split(' ');
  if (typeof C !== 'function') return 'no class';
  if (member === '*') return '';
  if (words[0] === 'constructor') return /CS\.Call\.apply\(CS, \[5, /.test(String(C)) ? '' : 'no constructor';
  var holder = words.indexOf('static') >= 0 ? C : C.prototype;
  if (words[0] === 'method') {
    var m = reachOwn(holder, member);
    return m && typeof m.value === 'function' ? '' : 'no method';
  }
  var plain = words[0] === 'property' ? member.replace(/^[gs]et_/, '') : member;
  var d = reachOwn(holder, plain);
  if (d && (d.get || d.set)) return '';
  var side = reachOwn(holder, member);
  return side && typeof side.value === 'function' ? '' : 'no ' + words[0];
}
)";

// One line of the tab-separated list that claims a binding. ListedRows fills it and the first test
// turns its three texts into one call of the script function reachMissing; the line number serves
// the failure message.
struct Row
{
    // Position in the file counted from 1, with comment, blank and header lines included, so the
    // number printed in a failure can be used directly in an editor.
    int line;
    // The first three columns, kept as written. A member of "*" asks for the class alone. The kind
    // is a list of words parted by spaces: the first is "constructor", "method", "property" or
    // another word treated like a field, and "static" at any place moves the search from the
    // prototype to the class itself.
    std::string name, member, kind;
};

// The rows that claim a binding (no reason), with their line in the file.
std::vector<Row> ListedRows()
{
    // Stays empty when the list holds no usable row or cannot be read. The function reports
    // nothing in that case; the caller has to check the size.
    std::vector<Row> rows;
    // A failed open is not signalled here. The first getline then fails at once and an empty list
    // comes back, which the row count asserted in EveryListedMemberIsFoundWithItsKind turns into a
    // failure that prints this path.
    std::ifstream in(DAZAZ_SCRIPT_REACH_LIST);
    std::string line;
    // The column titles are the first line that is neither blank nor a comment, so comments may
    // stand above them. The flag drops exactly one such line; a list without titles would lose its
    // first real row.
    bool header = true;
    for (int number = 1; std::getline(in, line); ++number)
    {
        // The test on line[0] relies on the empty check standing before it. A '#' starts a comment
        // in the first column only; further along the line it is ordinary text.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        // Two tabs in a row give an empty cell, which keeps later columns at their index. A tab at
        // the very end gives no further cell, because getline finds nothing left to read after it.
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        // The titles are split like a row and then dropped here, before anything looks at their
        // cells.
        if (header)
        {
            header = false;
            continue;
        }
        // Pads short lines so that index 4 exists, and cuts longer ones. A line such as "A",
        // "Run", "method" followed by two tabs splits into four cells, since nothing follows the
        // last tab; the resize adds the fifth as an empty text, and the row counts as one without
        // a reason.
        cells.resize(5);
        // The fifth column holds the reason a member is not bound. Any text there, even a single
        // space, keeps the row out of the test. The fourth column is not looked at.
        if (cells[4].empty())
            rows.push_back({number, cells[0], cells[1], cells[2]});
    }
    return rows;
}

// A script text as a quoted literal.
std::string Quoted(const std::string& text)
{
    // Builds a single-quoted script literal. Quotes and backslashes are the characters it escapes,
    // so the text must not contain a line break, which would end the literal as a syntax error.
    // Cells of the list meet this because they come from getline, one line at a time.
    std::string out = "'";
    for (char ch : text)
    {
        // The backslash goes in ahead of the character itself. A Windows path C:\tmp becomes
        // 'C:\\tmp' and reads back with one backslash; without this the script would take \t as a
        // tab. A quote left as it is would close the literal early.
        if (ch == '\'' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "'";
}

// Brings up a game world, the script engine with its glue and the finder functions anew for every
// test, and takes them down in the opposite direction. What scripts create is tracked in a global
// script array named `made`: a test that creates scene objects declares it and pushes them, and
// TearDown destroys what it finds there.
class JsScriptReachTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, and not per test as SetUp does. The tests
    // share what it starts, so nothing in TearDown ends it.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    // The order matters: the world first, then the folder overrides, then the script engine, and
    // last the finder, which needs a running engine to be evaluated in.
    void SetUp() override
    {
        world.Start();
        // Both overrides point at this test's own folder before the engine starts, so they already
        // hold when the first script line runs. They are static, which means TearDown has to clear
        // them, or the next test would inherit the path of a folder that belongs to this one.
        GameBootstrap::persistentRootOverride = System::String::New(temp.path());
        VersionFileManager::persistentRootOverride = System::String::New(temp.path());
        // Two separate checks meet here: the returned flag is asserted on this line, and the
        // outcome passed to the callback is asserted inside Ready.
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
        // The finder functions become globals of the engine, which is how later Eval and Text
        // calls can use them. TearDown shuts the engine down after each test, so they have to be
        // evaluated again for the next one.
        ASSERT_TRUE(js_script_eval::Eval(kFinder));
    }
    // GoogleTest calls this even when SetUp or the test body stopped at a fatal failure. The
    // sequence is fixed by who needs whom: script objects go while the engine still runs, queued
    // tasks are drained before the engine stops, and the world ends after everything that lives in
    // it.
    void TearDown() override
    {
        // The result is left unchecked on purpose of the tests that create nothing: those two
        // never declare `made`, so the loop fails there on an unknown name and there is nothing to
        // destroy. DestroyImmediate is used because no further frame has to pass before the engine
        // is shut down below.
        js_script_eval::Eval("for (var i = 0; i < made.length; ++i) DazazEngine.Object.DestroyImmediate(made[i]);");
        // The unzip tasks the calls queued end on the thread pool; each
        // poll hands finished ones back, so none is left for later tests.
        while (ZipWorker::HasTasks())
        {
            // Finished tasks may carry script functions as callbacks, and Poll is where those are
            // run. The engine must therefore still be up at this point, which is why the loop
            // stands ahead of JsRuntime::Shutdown.
            ZipWorker::Poll();
            // Gives the processor to the pool threads that still have to finish the tasks, instead
            // of spinning on the poll.
            std::this_thread::yield();
        }
        // From here on no script can run, so any clean-up that needs Eval belongs above this line.
        JsRuntime::Shutdown();
        // The statics from here down outlive the fixture object. Clearing them returns the next
        // test to a known start whatever this one called, also when it stopped halfway.
        GameBootstrap::persistentRootOverride = nullptr;
        VersionFileManager::persistentRootOverride = nullptr;
        // The GameBootstrap case adds the component to a game object and finds it again through
        // Instance. That object is destroyed at the top of TearDown, so the static must not keep
        // pointing at it.
        GameBootstrap::Instance = nullptr;
        GameConfig::readStreamingText = nullptr;
        // Scripts write many static settings in these tests, among them channelId 'ch', platformId
        // 1 and an empty display name. Without the reset a later test would start with those
        // values.
        GameConfig::ResetDefaults();
        // Stands last because the steps above, the destruction of the `made` objects first of all,
        // still work on the world.
        world.Stop();
    }

    // GoogleTest builds a new fixture object for each test, so each one gets its own TempFolder
    // and files such as plain.txt have to be written again where they are needed. Members are
    // destroyed in reverse order of declaration, so the folder object outlives the world declared
    // after it.
    TempFolder temp;
    ScriptWorld world;
};

// Looks up members without calling them. reachOwn reads property descriptors along the prototype
// chain, so no getter runs, and a constructor is recognised by the source text of the class
// function, so no object is made. A row whose member sits on a base class is found just as one
// declared on the class itself.
TEST_F(JsScriptReachTest, EveryListedMemberIsFoundWithItsKind)
{
    const std::vector<Row> rows = ListedRows();
    // A list that is missing, moved or cut short would give the loop below nothing to do and the
    // test would pass without having checked anything. The floor prevents that. It is a lower
    // bound and not the exact count, so rows can be added freely, while removing many may require
    // lowering it.
    ASSERT_GT(rows.size(), 800u) << DAZAZ_SCRIPT_REACH_LIST;
    // Uses EXPECT inside the loop, so one run reports every row that fails rather than stopping at
    // the first.
    for (const Row& row : rows)
    {
        // Builds one script call per row. For the texts Outer/Inner, get_Count and property it is
        // reachMissing('Outer/Inner', 'get_Count', 'property'): the class is looked up as
        // Outer.Inner, then an accessor named Count on its prototype, and if there is none, a
        // function named get_Count. An empty answer means found; otherwise the answer, such as 'no
        // property', appears in the failure.
        EXPECT_EQ("", js_script_eval::Text("reachMissing(" + Quoted(row.name) + ", " + Quoted(row.member) + ", " +
                                           Quoted(row.kind) + ")"))
            << "script-reach.tsv:" << row.line << ": " << row.name << " " << row.member << " (" << row.kind << ")";
    }
}

// A member a script misspells is named with the one it meant.
TEST_F(JsScriptReachTest, AMisspeltMemberOfANewClassIsNamedWithTheOneMeant)
{
    // The misspelt name reads as undefined, so calling it throws and the script's own catch turns
    // the engine's message into the friendlier one. `said` is a global, which lets the next Text
    // call read it. When describeNotAFunction answers nothing usable, the plain error text is
    // kept, so a failure still shows what was thrown.
    ASSERT_TRUE(js_script_eval::Eval("var said = ''; try { GameConfig.VersionNumbr('1.2'); } catch (x) { said = "
                                     "CS.describeNotAFunction(String(x.message)) || String(x); }"));
    // Checks for the suggestion as a part of the message, leaving the words around it free to
    // change. If nothing was thrown, `said` is still empty and the check fails.
    EXPECT_NE(std::string::npos, js_script_eval::Text("said").find("did you mean 'VersionNumber'"))
        << js_script_eval::Text("said");
}

// Each case makes what it needs (`go` is a fresh game object kept in `made`),
// calls the members once with valid arguments and checks what they answer.
TEST_F(JsScriptReachTest, EachNewlyBoundMemberAnswersACall)
{
    // The three texts of one case. Neighbouring string literals are joined by the C++ compiler
    // with nothing between them, so the pieces carry their own spaces, mostly at the start of a
    // piece; leaving one out can glue two script words together.
    struct Case
    {
        // Appears in failure messages and, without escaping, inside a single-quoted script text as
        // the name of the case's game object. It must therefore hold no quote, backslash or line
        // break. It need not be a class name: "Rules scripts meet" is a valid one.
        const char* name;
        // Statements run in the global scope inside a try block. Their variables are globals that
        // stay for the expectation and for later cases, so a case must not reuse `made`, `folder`,
        // `go` or `failed` for its own values; GraphData names its graph `made2` for that reason.
        // A call that is meant to throw needs its own try, as with hs.Fire() in HeatShooter, or
        // the statements after it are skipped and the case fails.
        const char* calls;
        // One expression, evaluated after the last call, so a value that changes along the way has
        // to be stored by the calls. ZoomCameraRig reads the same cam.fieldOfView three times for
        // this: 25 after ApplyFov, 10 after ZoomIn, 30 after ClearFollowTargetTo. The whole must
        // give the boolean true, not merely something truthy: with && the last operand is the
        // result, so that one has to be a comparison or a boolean.
        const char* expect;
    };
    // Some expected numbers are sums to redo when a case changes. In "Rules scripts meet" a bare
    // message has 16 bytes; an Int16 adds 2, a byte 1 and an empty string 2, giving 21, and the
    // Int16 -2 read back unsigned is 65534. In "GameConfig" the version '1.2.3' gives 1002003, and
    // 23 is the length of the `texts` array. In "ReleaseIdlePrefabPools" two pools become one,
    // then two again once the shared prefab's pool joins the list.
    const Case cases[] = {
        {"AssetRequestManager",
         "var m = AssetRequestManager.Instance; m.Init(); var none = function () {};"
         " var headers = new System.Collections.Generic.Dictionary$2('System.String', 'System.String'); "
         "headers.set_Item('A', 'b');"
         " var asked = m.Request('', none, none, none, false, 0, headers); m.SendByName('', none, none, none, false, 0,"
         " null); m.SendByAddress('', '127.0.0.1', 'h', none, none, none, false, 0, null);"
         " var posted = m.Post('', [1], null, none); made.push(DazazEngine.GameObject.Find('AssetRequestManager'));",
         "m === AssetRequestManager.Instance && typeof asked === 'boolean' && typeof posted === 'boolean' && "
         "headers.Count === 1"},
        {"GameBootstrap",
         "var b = new GameBootstrap(); var on = ScriptComponentApi.AddComponent(go, 'GameBootstrap');"
         " var first = on.WaitForNetworkOnFirstLaunch(); var again = on.WaitForNetworkOnFirstLaunch();"
         " GameBootstrap.SetStatusText('Loading'); GameBootstrap.HideLoadingScreen();"
         " var host = new DazazEngine.GameObject('host'); made.push(host); var seen = GameBootstrap.Instance;"
         " on.HandOver(host);",
         "b != null && seen === on && first === true && again === false && !go.activeSelf"},
        {"ClientBuild",
         "var cb = new ClientBuild(); ClientBuild.BuildNumber = 12; var text = ClientBuild.VersionText();",
         "cb != null && ClientBuild.BuildNumber === 12 && text.indexOf('12') >= 0"},
        {"GameConfigAsset",
         "var a = new GameConfigAsset(); a.channelId = 'c'; a.scriptText = 's'; a.connectionTag = 't';"
         " a.resourceHost = 'h'; a.resourceFolder = 'f'; a.displayName = 'd'; a.nameSuffix = 'n'; a.number = 3;"
         " a.platformKind = 2; a.muteLog = true; a.option1 = true; a.localVersionInfo = true; a.option2 = true;"
         " a.listedBuildMode = true; a.debugOverlayMode = 1;",
         "a.graphicsMode === 2 && a.channelId === 'c' && a.scriptText === 's' && a.connectionTag === 't'"
         " && a.resourceHost === 'h' && a.resourceFolder === 'f' && a.displayName === 'd' && a.nameSuffix === 'n'"
         " && a.number === 3 && a.platformKind === 2 && a.muteLog && a.option1 && a.localVersionInfo && a.option2"
         " && a.listedBuildMode && a.debugOverlayMode === 1"},
        {"GameConfig",
         "GameConfig.Init(); var info = new LaunchInfo(); info.path1 = 'p1'; info.rootUrl = 'root'; info.path2 = 'p2';"
         " info.text2 = 't2'; info.text3 = 't3'; info.serverMode = 'm'; info.serverModeAlt = 'ma'; info.text4 = 't4';"
         " info.text5 = 't5'; GameConfig.ApplyLaunchInfo(info); GameConfig.scriptText = 'x'; GameConfig.muteLog = "
         "false;"
         " GameConfig.option1 = true; GameConfig.localVersionInfo = true; GameConfig.option2 = true;"
         " GameConfig.listedBuildMode = true; GameConfig.debugOverlayMode = 0; GameConfig.graphicsMode = 4;"
         " GameConfig.defaultResourceBase = 'd'; GameConfig.resourceHost = 'rh'; GameConfig.connectionTag = 'tag';"
         " GameConfig.resourceFolder = 'rf'; GameConfig.platformId = 1; GameConfig.appDisplayName = 'app';"
         " GameConfig.resourceBase = 'rb'; GameConfig.defaultChannelCode = 12; GameConfig.channelId = 'ch';"
         " var texts = [GameConfig.bundleIdentifier, GameConfig.channelId2, GameConfig.channelText,"
         " GameConfig.defaultChannelId, GameConfig.defaultChannelId2, GameConfig.spareText1, GameConfig.spareText2,"
         " GameConfig.fixedText1, GameConfig.fixedText2, GameConfig.fixedText3, GameConfig.launchText5,"
         " GameConfig.serverMode, GameConfig.serverModeEx, GameConfig.launchText4, GameConfig.firstResourceRoot,"
         " GameConfig.launchPath1, GameConfig.launchText2, GameConfig.launchPath2, GameConfig.fixedText4,"
         " GameConfig.fixedText5, GameConfig.serverListExtra, GameConfig.fixedText6, GameConfig.fixedText7];"
         " var urls = GameConfig.ResourceUrlList(); var noAsset = 'none';"
         " try { GameConfig.GetAssetNumber(); } catch (x) { noAsset = String(x); }",
         "GameConfig.asset == null && GameConfig.number2 === 0 && GameConfig.scriptText === 'x' && !GameConfig.muteLog"
         " && GameConfig.option1 && GameConfig.localVersionInfo && GameConfig.option2 && GameConfig.listedBuildMode"
         " && GameConfig.debugOverlayMode === 0 && GameConfig.graphicsMode === 4"
         " && GameConfig.defaultResourceBase === 'd' && GameConfig.resourceHost === 'rh'"
         " && GameConfig.connectionTag === 'tag' && GameConfig.resourceFolder === 'rf' && GameConfig.platformId === 1"
         " && GameConfig.appDisplayName === 'app' && GameConfig.resourceBase === 'rb' && texts.length === 23"
         " && GameConfig.channelCode >= 0 && GameConfig.flagTrue === true && GameConfig.resourceRoots.Count === 1"
         " && urls.Count === 1 && GameConfig.launchPath1.indexOf('p1') === 0 && /NullReference/.test(noAsset)"
         " && GameConfig.VersionNumber('1.2.3') === 1002003 && GameConfig.PlatformName() === GameConfig.PlatformName()"
         " && GameConfig.IsAssetPlatform4() === false && GameConfig.GetAssetPlatform() === 0"
         " && typeof GameConfig.AssetPlatformName() === 'string' && GameConfig.GetChannelId() === 'ch'"
         " && typeof GameConfig.GetChannelId2() === 'string' && typeof GameConfig.GetChannelText() === 'string'"
         " && GameConfig.GetChannelCode() === 12 && typeof GameConfig.GetClientTag() === 'string'"
         " && GameConfig.ConnectionTagHasMarker() === false && GameConfig.FirstResourceUrl().indexOf('root') === 0"
         " && GameConfig.FirstResourceUrlVariant().indexOf('root') === 0 && GameConfig.GetAssetNameSuffix() === ''"
         " && GameConfig.PrefixedNameSuffix() === '' && typeof GameConfig.ChannelPairText() === 'string'"
         " && typeof GameConfig.ModeText() === 'string' && typeof GameConfig.ModeKey() === 'string'"
         " && GameConfig.StoredModeNumber() === 0 && typeof GameConfig.FixedKey() === 'string'"
         " && typeof GameConfig.KeyText1() === 'string' && typeof GameConfig.KeyText2() === 'string'"},
        {"VersionFileManager",
         "var v = new VersionFileManager(); var w = VersionFileManager.Instance; VersionFileManager.scriptText = 'v';"
         " var answers = []; w.CheckVersion(function () { answers.push('ok'); }, function (t) { answers.push(t); });"
         " w.LoadFile('no-such-file', function (t) { answers.push('loaded'); }, function (t) { answers.push(t); });"
         " var stamp = VersionFileManager.StoredStamp('launchinfo.json'); var root = w.ServerRoot('main');"
         " VersionFileManager.ClearCache();",
         "v != null && w === VersionFileManager.Instance && VersionFileManager.scriptText === 'v'"
         " && stamp.length > 0 && root === ''"},
        {"NoticeStack",
         "var n = new NoticeStack(); var s = ScriptComponentApi.AddComponent(go, 'NoticeStack'); s.Nothing();"
         " var none = s.HasNotices(); s.Show('a notice', null, '');",
         "n != null && none === false"},
        {"HeatShooter",
         "var h = new HeatShooter(); var hs = ScriptComponentApi.AddComponent(go, 'HeatShooter'); var fired = 'no';"
         " try { hs.Fire(); fired = 'yes'; } catch (x) { fired = String(x); }",
         "h != null && /NullReference/.test(fired)"},
        {"KeyWalker", "var k = new KeyWalker();", "k != null"},
        {"LayerNumbers", "var l = new LayerNumbers(); LayerNumbers.layerB = 9;",
         "l != null && typeof LayerNumbers.layerA === 'number' && LayerNumbers.layerB === 9"},
        {"AutoDestroy", "var ad = new AutoDestroy();", "ad != null"},
        {"PersistAcrossScenes", "var pa = new PersistAcrossScenes();", "pa != null"},
        {"BehaviourGroupToggle",
         "var byTransform = new BehaviourGroupToggle(go.transform, true);"
         " var byObject = new BehaviourGroupToggle(go, false); byObject.state = true; byTransform.Refresh();"
         " byTransform.ClearBehaviours();",
         // With no behaviours collected a new state is not taken.
         "byTransform.state === true && byObject.state === false"
         " && new BehaviourGroupToggle(null, true).state === false"},
        {"EffectReplayer",
         "var er = new EffectReplayer(); var e = ScriptComponentApi.AddComponent(go, 'EffectReplayer'); e.Play();"
         " e.Finish();",
         "er != null"},
        {"IntArrayBody",
         "var body = new IntArrayBody(); var size = 'none'; try { body.GetSize(); } catch (x) { size = String(x); }",
         "/NullReference/.test(size)"},
        {"ConstantSet", "var cs = new ConstantSet();", "cs != null"},
        {"NetMessage",
         "var msg = new NetMessage(); msg.InitHeader(5); msg.WriteByte(1); msg.WriteBool(true); msg.WriteInt16(-2);"
         " msg.WriteUInt16(3); msg.WriteInt32(-4); msg.WriteUInt32(5); msg.WriteFloat(1.5); msg.WriteDouble(2.5);"
         " msg.WriteString('six'); msg.WriteByteBlock(new ByteBuffer([7, 8])); msg.WriteRawBytes(new ByteBuffer([9]));"
         " var ints = new System.Collections.Generic.List$1('System.Int32', 0); msg.WriteIntList(ints);"
         " var words = new System.Collections.Generic.List$1('System.String', 1); words.Add('w'); "
         "msg.WriteStringList(words);"
         " var map = new System.Collections.Generic.Dictionary$2('System.String', 'System.String'); map.set_Item('k', "
         "'v');"
         " msg.WriteStringMap(map); msg.WriteUnsupported1(null); msg.WriteUnsupported2(null); msg.SetHeader(5);"
         " msg.WriteMessageHeader(); var packed = msg.Serialize(); var back = new NetMessage(); "
         "back.ReadHeader(packed);"
         " var r = [back.ReadByte(), back.ReadBool(), back.ReadInt16(), back.ReadUInt16(), back.ReadInt32(),"
         " back.ReadUInt32(), back.ReadFloat(), back.ReadDouble(), back.ReadString()];"
         " var block = back.ReadByteBlock(); back.ReadByte(); var ri = back.ReadIntList(); var rs = "
         "back.ReadStringList();"
         " var rm = back.ReadStringMap(); var u1 = back.ReadUnsupported1(); var u2 = back.ReadUnsupported2();"
         " var rest = back.ReadToEnd();",
         "back.GetHeader().messageId === 5 && r[0] === 1 && r[1] === true && r[2] === -2 && r[3] === 3 && r[4] === -4"
         " && r[5] === 5 && r[6] === 1.5 && r[7] === 2.5 && r[8] === 'six' && block.Bytes.length === 2"
         " && ri.Count === 0 && rs.Count === 1 && rm.get_Item('k') === 'v' && u1 == null && u2 == null"
         " && rest != null && new HeartbeatMessage() instanceof NetMessage"},
        {"ZoomCameraRig",
         "var zr = new ZoomCameraRig(); var z = ScriptComponentApi.AddComponent(go, 'ZoomCameraRig');"
         " var cam = ScriptComponentApi.AddComponent(go, 'DazazEngine.Camera'); z.cameras = [cam];"
         " z.rigTransform = go.transform; z.Reset(); z.maxFov = 40; z.minFov = 10; z.spareFactor = 2; z.pinchStep = 0;"
         " z.lastTouch0 = {x: 1, y: 2}; z.lastTouch1 = {x: 0, y: 0}; z.restFov = 20; z.pinching = false;"
         " z.pinchEnabled = true; z.pinchBlocked = false; z.maxPinchStep = 0.5; z.minPinchStep = -0.5;"
         " z.zoomWhileFollowing = true; var target = new DazazEngine.GameObject('target'); made.push(target);"
         " z.SetFollowTarget(target.transform); z.Follow(); z.Follow(0.5); z.MoveTo({x: 1, y: 2, z: 3});"
         " z.ApplyFov([cam], false, 25); var fov = cam.fieldOfView; var zt = z.ZoomTo(-1); var zo = z.ZoomOut(-1);"
         " var zi = z.ZoomIn(-1); var fovIn = cam.fieldOfView; z.ClearFollowTargetTo(30, 1); var fovTo = "
         "cam.fieldOfView;"
         " z.ClearFollowTarget(null); var stopped = ZoomCameraRig.StopNamedTimer('ZoomCameraRig.ZoomTo');"
         " var unknown = ZoomCameraRig.StopNamedTimer('no such timer');"
         " var closing = ZoomCameraRig.IsPinchClosing({x: 0, y: 0}, {x: 10, y: 0}, {x: 0, y: 0}, {x: 5, y: 0});"
         " z.SetPendingObject(target); var pending = z.TakePendingObject();",
         "zr != null && fov === 25 && fovIn === 10 && fovTo === 30 && z.followTarget == null && z.restFov === 30"
         " && zt == null && zo == null && zi == null && stopped === true && unknown === false && closing === true"
         " && pending === false"
         " && z.pendingObject == null && z.maxFov === 40 && z.spareFactor === 2 && z.lastTouch0.y === 2"
         " && z.rigTransform.position.x === 1 && z.cameras.length === 1 && !z.pinching && !z.zoomWhileFollowing"
         " && z.pinchEnabled && !z.pinchBlocked && z.maxPinchStep === 0.5 && z.minPinchStep === -0.5"
         " && z.pinchStep === 0 && z.lastTouch1.x === 0"},
        {"ZipWorker",
         "var worker = ZipWorker.Instance; made.push(worker.gameObject); worker.StartWorker(); worker.StopWorker();"
         " var busy = ZipWorker.HasTasks(); ZipWorker.CompressFile(folder + '/plain.txt', folder + '/one.zip', 6, '');"
         " var sources = new System.Collections.Generic.List$1('System.String', 1); sources.Add(folder + '/plain.txt');"
         " ZipWorker.CompressFiles(folder + '/two.zip', sources, 6, '');"
         " ZipWorker.CompressFolder(folder + '/three.zip', folder + '/in', '*', 6, '');"
         " var archive = new System.IO.MemoryStream([1, 2, 3]);"
         " var task = ZipWorker.QueueUnzipFile(folder + '/one.zip', folder + '/out', null, null);"
         " var stream = ZipWorker.QueueUnzipStream('label', folder + '/out2', archive, null, null);"
         " var p = worker.progress;",
         "busy === false && task.source === folder + '/one.zip' && task.destination === folder + '/out'"
         " && typeof task.done === 'boolean' && typeof task.taskFailed === 'boolean' && task.totalBytes >= 0"
         " && task.processedBytes >= 0 && task.error == null && stream.source === 'label' && archive.Length === 3"
         " && typeof p === 'number' && task.extracted !== undefined"},
        {"VisibilityTracker",
         "var list = new SceneObjectList(); list.objects = []; var tracker = new VisibilityTracker(list);"
         " var ids = new System.Collections.Generic.List$1('System.Int32', 1); tracker.Update(ids);",
         "tracker.states.length === 0 && tracker.becameVisible.Count === 0 && tracker.becameHidden.Count === 0"},
        // The record ahead of a camera at the origin is the one id the
        // tree's query answers; the range takes the fallback's position.
        {"VisibilityQuadTree",
         "var cam = ScriptComponentApi.AddComponent(go, 'DazazEngine.Camera');"
         " var rec = new SceneObjectRecord(); rec.id = 0; rec.layerMask = 1;"
         " rec.bounds = new DazazEngine.Bounds({x: 0, y: 0, z: 10}, {x: 2, y: 2, z: 2});"
         " var list = new SceneObjectList(); list.objects = [rec];"
         " var tree = new VisibilityQuadTree({x: 1, y: 1}, 4, true); tree.Build(list);"
         " var seen = tree.Query(cam, go.transform, -1); var count = seen.Count, first = seen.get_Item(0);"
         " var range = new ViewRange(); go.transform.position = {x: 1, y: 2, z: 3};"
         " range.SetFromTarget(null, go.transform, 5);"
         " var inside = ViewRange.Contains(rec.bounds, {x: 0, y: 0, z: 10}, 1);"
         " var far = ViewRange.Contains(rec.bounds, {x: 100, y: 0, z: 100}, 1);"
         " var flat = QuadTreeGeometry.FlatBounds(1, 2, 4, 6);"
         " var covers = QuadTreeGeometry.ContainsXZ(flat, QuadTreeGeometry.FlatBounds(1, 2, 2, 2));"
         " var centre = QuadTreeGeometry.Centre(flat), flatCentre = QuadTreeGeometry.FlatCentre(flat);"
         " var size = QuadTreeGeometry.Size(flat), depth = QuadTreeGeometry.Depth(flat);"
         " var projection = QuadTreeGeometry.PerspectiveOffCenter(-1, 1, -1, 1, 1, 10);"
         " var red = new DazazEngine.Color(1, 0, 0, 1); DebugBoxDrawer.DrawBox(rec.bounds, red, 0);"
         " DebugBoxDrawer.DrawRectXZ(rec.bounds, 1, red, 0);"
         " var scaled = DebugBoxDrawer.AddScaled({x: 1, y: 1, z: 1}, {x: 2, y: 3, z: 4}, {x: 1, y: 2, z: 3});"
         " rec.position = {x: 5, y: 0, z: 0}; rec.scale = {x: 1, y: 1, z: 1};"
         " QuadTreeGeometry.ApplyTransform(go.transform, rec); var moved = go.transform.position.x;",
         "count === 1 && first === 0 && range.point.x === 1 && range.point.z === 3 && range.radius === 5 && inside"
         " && !far && covers && centre.x === 1 && centre.z === 2 && flatCentre.y === 2 && size.x === 4"
         " && depth === 6 && projection != null && scaled.x === 3 && scaled.y === 7 && scaled.z === 13"
         " && moved === 5"},
        // A scene record reaches the tree as its item interface: two records
        // past a one-item leaf split the root; the moved one stays indexed,
        // the removed one leaves (the root's children collapse back into it),
        // and clearing every node empties the tree; an object that is no
        // item is refused as an invalid cast.
        // The frustum planes of a camera at the origin looking along +z put
        // the near plane's normal along +z; fewer than six planes are an
        // index error.
        {"VisibilityQuadTree items",
         "var cam = ScriptComponentApi.AddComponent(go, 'DazazEngine.Camera');"
         " var box = function (x, z) { return new DazazEngine.Bounds({x: x, y: 0, z: z}, {x: 2, y: 2, z: 2}); };"
         " var rec = new SceneObjectRecord(); rec.id = 0; rec.layerMask = 1; rec.bounds = box(-3, 3);"
         " var other = new SceneObjectRecord(); other.id = 1; other.layerMask = 1; other.bounds = box(3, -3);"
         " var tree = new VisibilityQuadTree({x: 1, y: 1}, 1); tree.Insert(rec); tree.Insert(other);"
         " var two = tree.CountItems(), nodes = tree.CollectNodes(), nodeCount = nodes.Count;"
         " var root = nodes.get_Item(0), kids = root.children, kidParent = kids[0].parent;"
         " var stored = 0; for (var n = 0; n < nodeCount; ++n) stored += nodes.get_Item(n).items.Count;"
         " other.bounds = box(2.5, -2.5); tree.UpdateItem(other); var afterUpdate = tree.CountItems();"
         " tree.RemoveItem(other); var one = tree.CountItems();"
         " var all = tree.CollectNodes(); for (var i = 0; i < all.Count; ++i) tree.ClearNode(all.get_Item(i));"
         " var none = tree.CountItems(), refused = '';"
         " try { tree.Insert(new ViewRange()); } catch (x) { refused = String(x); }"
         " var node = new QuadTreeNode(1, 2, 4, 6); var tall = new DazazEngine.Bounds({x: 0, y: 5, z: 0},"
         " {x: 2, y: 2, z: 2}); node.ExtendY(tall);"
         " var wrapped = new QuadTreeNode(QuadTreeGeometry.FlatBounds(0, 0, 8, 8));"
         " var held = {Value: QuadTreeGeometry.FlatBounds(0, 0, 2, 2)}; QuadTreeGeometry.ExtendY(held, tall);"
         " var planes = []; for (var k = 0; k < 6; ++k) planes.push(new DazazEngine.Plane());"
         " QuadTreeGeometry.CalculateFrustumPlanes(cam, planes); var short = '';"
         " try { QuadTreeGeometry.CalculateFrustumPlanes(cam, [new DazazEngine.Plane()]); }"
         " catch (x) { short = String(x); }",
         "two === 2 && nodeCount >= 5 && root.parent == null && kids.length === 4"
         " && kidParent.id === root.id && stored === 2 && refused.indexOf('InvalidCast') >= 0"
         " && tree.CountItems() === 0 && afterUpdate === 2 && one === 1 && none === 0"
         " && node.bounds.center.x === 1 && node.bounds.center.z === 2 && node.bounds.size.x === 4"
         " && node.bounds.max.y === 6 && node.bounds.min.y === 0 && typeof node.id === 'number'"
         " && node.id !== wrapped.id && wrapped.bounds.size.z === 8 && held.Value.max.y === 6"
         " && held.Value.min.y === 0 && held.Value.size.x === 2 && planes.length === 6"
         " && planes[4].normal.z > 0.99 && planes[5].normal.z < -0.99 && short.indexOf('IndexOutOfRange') >= 0"},
        // The by-bundle forms answer under the names the loader's other
        // forms have, beside the forms taking a name and a category.
        // The rules the members keep when a script calls them: the mute
        // setter reaches the game log's switch; a message reads its bytes
        // back by the reader's own width and sign and refuses to read past
        // its end; the rig's reset leaves pinching off; a graph type the
        // collection does not know gives no graph; a stored mode that is no
        // number is refused; with no asset an empty display name stays empty.
        {"Rules scripts meet",
         "GameConfig.muteLog = true; var muted = GameLog.muteLog; GameConfig.muteLog = false;"
         " var empty = new NetMessage(); empty.InitHeader(1); var bare = empty.Serialize(), bareBytes = "
         "bare.GetBuffer();"
         " var m = new NetMessage(); m.InitHeader(7); m.WriteInt16(-2); m.WriteByte(2); m.WriteString('');"
         " var packed = m.Serialize(); var again = m.Serialize(); var b = new NetMessage(); b.ReadHeader(packed);"
         " var wide = b.ReadUInt16(), flag = b.ReadBool(), text = b.ReadString(), past = 'none';"
         " try { b.ReadInt32(); } catch (x) { past = String(x); }"
         " var rig = ScriptComponentApi.AddComponent(go, 'ZoomCameraRig'); rig.Reset();"
         " var pinchOff = !rig.pinchEnabled && rig.pinchBlocked && rig.restFov === 30 && rig.pinchStep === 0;"
         " rig.ClearFollowTargetTo(22, 1);"
         " var data = new Pathfinding.GraphData(); data.FindGraphTypes(); var unknown = data.AddGraph(LayerNumbers);"
         " var modeKey = GameConfig.ModeKey(); DazazEngine.PlayerPrefs.SetString(modeKey, '42');"
         " var storedMode = GameConfig.StoredModeNumber(); DazazEngine.PlayerPrefs.SetString(modeKey, 'x');"
         " var badMode = 'none'; try { GameConfig.StoredModeNumber(); } catch (x) { badMode = String(x); }"
         " DazazEngine.PlayerPrefs.DeleteKey(modeKey); GameConfig.appDisplayName = '';"
         " var noName = GameConfig.appDisplayName;",
         "muted === true && GameLog.muteLog === false && bare.Length === 16 && bareBytes[0] === 0 && bareBytes[3] === "
         "16"
         " && packed.Length === 21 && again === packed && wide === 65534 && flag === false && text === ''"
         " && past !== 'none' && pinchOff && rig.restFov === 22 && rig.followTarget == null"
         " && rig.zoomWhileFollowing === false && unknown == null && storedMode === 42 && /Format/.test(badMode)"
         " && GameConfig.StoredModeNumber() === 0 && noName === ''"},
        {"AssetLoader by bundle",
         "var loader = AssetLoader.Instance; made.push(loader.gameObject);"
         " var byBundle = loader.LoadAsset('solo', 'hero', null); var byCategory = loader.LoadAsset('hero', 2, null);"
         " var later = loader.LoadAssetAsync('solo', 'hero', null, null, null, 1);"
         " var whole = loader.LoadBundleAsync('solo', 'hero', null, null, null, 1);"
         " var dropped = loader.UnloadBundle('solo', false); loader.UnloadBundleTree('solo', false, false);"
         " loader.Shutdown();",
         "byBundle == null && byCategory == null && dropped === false"},
        {"AssetLoader",
         "var loader = AssetLoader.Instance; made.push(loader.gameObject); var name = AssetLoader.BundleName('hero', "
         "2);"
         " var category = AssetLoader.CategoryOfBundle(name); var urls = new "
         "System.Collections.Generic.List$1('System.String',"
         " 0); var statuses = []; loader.Init(urls, function (t) { statuses.push(t); }, function (r) {},"
         " function (t) { statuses.push(t); }); var registered = loader.RegisterLoadedBundle('solo', null);"
         " var shader = loader.FindShader('no/such/shader'); var text = AssetLoader.ReadStreamingText('no-such.txt');"
         " var texture = AssetLoader.LoadStreamingTexture('no-such.png');"
         " var checkedPackages = loader.CheckPackageVersion(function () {});"
         " var checkedIndex = loader.CheckIndexVersion(function () {}); loader.instanceTracker = null;"
         " var list = loader.backgroundList; var direct = loader.LoadAssetFromBundle('solo', 'hero', null);"
         " var later = loader.LoadAssetAsyncFromBundle('solo', 'hero', null, null, null, 1);"
         " var whole = loader.LoadBundleAsyncByName('solo', 'hero', null, null, null, 1);"
         " var dropped = loader.UnloadBundleByName('solo', false); loader.UnloadBundleTreeByName('solo', false, false);"
         " loader.ScheduleUnload('solo'); loader.CancelScheduledUnload('solo');"
         " var raw = loader.LoadRawFile('no-such-raw', null, null, 1); var webErrors = [];"
         " AssetLoader.WebFetch(loader, '', null, function (t) { webErrors.push(t); }, 1, 0);"
         " AssetLoader.WebRequestFetch(loader, '', null, function (t) { webErrors.push(t); });"
         " AssetLoader.WebRequestSend(loader, null, null, function (t) { webErrors.push(t); });"
         " var preloaded = 0; loader.StartPreload(function () { ++preloaded; });"
         " var updated = 0; loader.StartUpdate(-1, function () { ++updated; }); loader.Shutdown();",
         "typeof name === 'string' && category === 2 && registered.name === 'solo' && registered.bundle == null"
         " && registered.dependents == null && registered.holders == null && shader == null && !text"
         " && texture != null && typeof checkedPackages === 'boolean' && typeof checkedIndex === 'boolean'"
         " && loader.instanceTracker == null && list == null && direct == null && typeof dropped === 'boolean'"
         " && webErrors.length === 3 && preloaded + updated >= 0 && loader.index == null"
         " && loader.remoteVersion == null"},
        {"BundleIndex",
         "var index = new BundleIndex(); var entry = new BundleEntry(); entry.name = 'ui/hero'; entry.kind = 10;"
         " entry.fileRevision = 3; entry.label = 'l'; entry.hash = 'h'; entry.size = 9; entry.inPackage = true;"
         " entry.preload = true; var at = [entry.FileLocation('/f'), entry.ArchiveLocation('/f'),"
         " entry.DownloadLocation('/f'), entry.DownloadArchiveLocation('/f'), entry.NamedLocation('/f'),"
         " entry.PlainLocation('/f')]; index.revision = 7; var none = index.GetEntry('ui/hero');"
         " var closure = index.DependencyClosure('ui/hero'); var direct = index.DirectDependencies('ui/hero');"
         " index.ReportCycles(); var bytes = index.ToBytes(true); var back = BundleIndex.Read(bytes, true);"
         " BundleIndex.Write(index, folder + '/index.zbin', true); var diff = new BundleIndexDiff();"
         " diff.oldRevision = 1; diff.newRevision = 2; var empty = index.entries.Count;"
         " index.entries.set_Item('ui/hero', entry); var listed = index.GetEntry('ui/hero');"
         " index.entries.set_Item('blank', null); var stored = BundleIndex.Read(index.ToBytes(false), false);"
         " var table = index.entries; index.entries = null;",
         "none == null && closure.Count === 0 && direct == null && back.revision === 7 && at.length === 6"
         " && at[5] === '/f/ui/hero' && entry.dependencies.Count === 0 && entry.preload && entry.size === 9"
         " && index.IndexFileName() === BundleIndex.IndexFileNameOf(7)"
         " && index.CompressedIndexFileName() === BundleIndex.CompressedIndexFileNameOf(7)"
         " && BundleIndex.CategoryOfName('plain') === 0 && diff.PatchName() === BundleIndexDiff.PatchNameOf(1, 2)"
         " && diff.changed.Count === 0 && diff.removed.Count === 0 && index.format === 2 && empty === 0"
         " && listed === entry && back.entries.Count === 0"
         " && stored.entries.Count === 1 && stored.GetEntry('ui/hero').size === 9 && index.entries === table"},
        {"VersionInfo",
         "var version = VersionInfo.FromJson('{\"versionNumber\": 4}'); var json = version.ToJson();"
         " var file = VersionInfo.FileNameOf(4);",
         "version.versionNumber === 4 && json.indexOf('4') >= 0 && file.indexOf('4') >= 0 && version.mandatory"
         " && typeof version.minimumBuild === 'number' && typeof version.packageRevision === 'number'"
         " && typeof version.indexRevision === 'number' && version.storeAddress == null"
         " && typeof version.listedBuilds === 'string' && version.extraRef == null"},
        {"StoragePaths",
         "var roots = [StoragePaths.RootFolder(), StoragePaths.PersistentRoot(), StoragePaths.PackageFolder(),"
         " StoragePaths.StagingFolder(), StoragePaths.DownloadFolder(), StoragePaths.InPackageBundleFolder(),"
         " StoragePaths.InPackageRawFolderUrl(), StoragePaths.StreamingUrl(), StoragePaths.FileUrl('/a/b')];"
         " var packed = new PackedBundle(); packed.offset = 4;",
         "roots.length === 9 && roots.every(function (r) { return typeof r === 'string'; })"
         " && roots[8].indexOf('/a/b') >= 0 && packed.containerFile === '' && packed.offset === 4"},
        {"LoadedBundle", "var lb = new LoadedBundle('own', null);", "lb.name === 'own' && lb.bundle == null"},
        {"GraphData",
         "var data = new Pathfinding.GraphData(); var types = Pathfinding.GraphData.DefaultGraphTypes();"
         " data.FindGraphTypes(); var grid = data.AddGraph(Pathfinding.GridGraph); var found ="
         " data.FindGraphOfType(Pathfinding.GridGraph); var all = data.FindGraphsOfType(Pathfinding.GridGraph);"
         " var made2 = data.CreateGraph('Pathfinding.PointGraph'); data.AddGraph(made2);"
         " var updatable = data.GetUpdatableGraphs(); var linecast = data.GetLinecastGraphs();",
         "types.length === 5 && grid != null && found === grid && all.length === 1 && all[0] === grid"
         " && data.graphs.length >= 2 && updatable.length >= 1 && linecast.length >= 1"},
        {"PathFollowAgent",
         "var agent = ScriptComponentApi.AddComponent(go, 'PathFollowAgent'); var points = agent.GetPathPoints();"
         " agent.SetGraphMode(1); agent.RequestGraphMode(0);"
         " var shared = PathFollowAgent.GetSharedNearestConstraint();",
         "points == null || points.Count === 0 ? shared != null : false"},
        {"NavigationGraph",
         "var g = new Pathfinding.GraphData().CreateGraph(Pathfinding.GridGraph); var id = "
         "Pathfinding.UniqueId.NewId();"
         " g.SetGuid(id); var back = g.GetGuid(); var zero = new Pathfinding.UniqueId();"
         " var parsed = Pathfinding.UniqueId.Parse(back.ToString()); var pair = new Pathfinding.UniqueId(1, 2);",
         "Pathfinding.UniqueId.op_Equality(back, id) && Pathfinding.UniqueId.op_Inequality(zero, id)"
         " && Pathfinding.UniqueId.op_Equality(parsed, id) && back.ToByteArray().length === 16"
         " && pair.firstHalf === 1 && pair.secondHalf === 2"},
        {"StopwatchRegistry",
         "StopwatchRegistry.Start('reach'); var watch = StopwatchRegistry.Get('reach'); watch.Stop(); watch.Reset();"
         " watch.Start(); watch.Restart(); var fresh = System.Diagnostics.Stopwatch.StartNew();"
         " var own = new System.Diagnostics.Stopwatch();",
         "watch.IsRunning && watch.ElapsedTicks >= 0 && watch.ElapsedMilliseconds >= 0 && fresh.IsRunning"
         " && !own.IsRunning && StopwatchRegistry.Get('never started') == null"},
        {"CameraSnapshot", "var snap = new CameraSnapshot();", "snap != null"},
        {"SceneObjectHelpers",
         "SceneObjectHelpers.SetPositionIfChanged(go.transform, false, {x: 4, y: 5, z: 6});"
         " SceneObjectHelpers.SetPositionIfChanged(null, true, {x: 1, y: 1, z: 1});",
         "go.transform.position.x === 4 && go.transform.position.z === 6"},
        {"GameLog", "var log = new GameLog(); GameLog.ApplyLogFilter(false);", "log != null"},
        {"UIDebugOverlay",
         "UIDebugOverlay.EnsureInstance(); var overlay = DazazEngine.GameObject.Find('UIDebugOverlay');"
         " if (overlay != null) made.push(overlay);",
         "true"},
        {"Dictionary`2",
         "var d = new System.Collections.Generic.Dictionary$2('System.String', 'System.String'); d.set_Item('one', "
         "'1');",
         "d.Count === 1 && d.ContainsKey('one') && d.get_Item('one') === '1'"},
        {"SkeletonDataAsset",
         "var S = SkeletalAnimation; var one = S.SkeletonDataAsset.CreateRuntimeInstance(null, null, false, 0.5);"
         " var many = S.SkeletonDataAsset.CreateRuntimeInstance(null, [], false, 1);"
         " var noScale = S.SkeletonDataAsset.CreateRuntimeInstance(null, null, false, NaN);"
         " var path = S.AttachmentNameAttribute.GetHierarchy('default//hand/sword');"
         " var parsed = new S.AttachmentPath('default/hand/sw/ord'); var lone = 'none';"
         " try { new S.AttachmentPath('alone'); } catch (x) { lone = String(x); }"
         " var noName = S.AttachmentNameAttribute.GetAttachment('default/hand', one);"
         " var noData = S.AttachmentNameAttribute.GetAttachment('default/hand', null);"
         " var noSkeleton = 'none'; try { S.AttachmentNameAttribute.GetAttachment('a/b/c', many); }"
         " catch (x) { noSkeleton = String(x); }"
         " var onePiece = 'none'; try { S.AttachmentNameAttribute.GetHierarchy('alone'); }"
         " catch (x) { onePiece = String(x); }"
         " var renderer = ScriptComponentApi.AddComponent(go, 'SkeletalAnimation.SkeletonRenderer');"
         " var bone = S.BoneNameAttribute.GetBone('root', renderer);"
         " var boneData = 'none'; try { S.BoneNameAttribute.GetBoneData('root', one); }"
         " catch (x) { boneData = String(x); }",
         "one != null && many != null && one !== many && noScale == null && path.skin === 'default' && path.slot === "
         "'hand'"
         " && path.name === 'sword' && noName == null && noData == null && /NullReference/.test(noSkeleton)"
         " && onePiece.indexOf('alone') >= 0 && parsed.skin === 'default' && parsed.slot === 'hand' && parsed.name === "
         "'sword' && lone.indexOf('alone') >= 0 && renderer != null && bone == null"
         " && /NullReference/.test(boneData)"},
        {"ReleaseIdlePrefabPools",
         "var pool = SpawnPools.Global.Create('ReachPool'); made.push(pool.gameObject);"
         " var prefab = new DazazEngine.GameObject('reach prefab'); made.push(prefab);"
         " var kept = new DazazEngine.GameObject('kept prefab'); made.push(kept);"
         " pool.Despawn(pool.Spawn(prefab)); pool.Despawn(pool.Spawn(kept));"
         " pool.GetPrefabPool(prefab).idleSince = -10; pool.GetPrefabPool(kept).idleSince = 0;"
         " var before = pool.prefabPoolList.Count; AssetLoader.ReleaseIdlePrefabPools(pool, false, false, 0);"
         " AssetLoader.ReleaseIdlePrefabPools(null, true, true, 1); var afterFirst = pool.prefabPoolList.Count;"
         // A prefab pool another spawn pool took over stays on this list: the
         // walk steps past it instead of meeting it again and again.
         " var other = SpawnPools.Global.Create('ReachOther'); made.push(other.gameObject);"
         " var shared = new DazazEngine.GameObject('shared prefab'); made.push(shared);"
         " pool.Despawn(pool.Spawn(shared)); var sharedPool = pool.GetPrefabPool(shared);"
         " other.CreatePrefabPool(sharedPool); var taken = other.prefabPoolList.Count; sharedPool.idleSince = -10;"
         " AssetLoader.ReleaseIdlePrefabPools(pool, false, false, 0);",
         "before === 2 && afterFirst === 1 && pool.GetPrefabPool(kept) != null && pool.GetPrefabPool(prefab) == null"
         " && taken === 1 && other.prefabPoolList.Count === 0 && pool.prefabPoolList.Count === 2"},
        {"HandshakeRequestMessage",
         "var hs = new HandshakeRequestMessage();"
         " var dict = new System.Collections.Generic.Dictionary$2('System.String', 'System.String');"
         " dict.set_Item('k', 'v'); hs.WriteDictionary(dict);"
         " var flags = new System.Collections.Generic.List$1('System.Int32', 1); flags.Add(3); hs.WriteFlags(flags);"
         " hs.WriteNumber(4); var sent = new NetMessage(); sent.ReadHeader(hs.Pack());"
         " var readMap = sent.ReadStringMap(); var readFlags = sent.ReadIntList(); var readNumber = sent.ReadInt32();",
         "sent.GetHeader().messageId === 1 && readMap.get_Item('k') === 'v' && readFlags.Count === 1"
         " && readFlags.get_Item(0) === 3 && readNumber === 4"},
        {"BezierCameraPath",
         "var cp = ScriptComponentApi.AddComponent(go, 'BezierCameraPath'); var first = cp.PointAt(0);"
         " var last = cp.PointAt(cp.RealPointCount() - 1); var curves = cp.CurveCount();"
         " var share = cp.SampleShareAtArcShare(0.5); var floor = cp.CurveFloorIndex(false, 0.5);"
         " var ceil = cp.CurveCeilIndex(true, 0.5); var rounded = cp.SampleIndexRounded(1);"
         " var sampleFloor = cp.SampleIndexFloor(0); var run = cp.RunLengthAt(0);"
         " var delays = cp.ProcessEventsAndDelays(0.5); var span = cp.CurvePercent(first, last, 0.25);"
         " var lerped = cp.LerpPointPercents(first, last, 0.5);"
         " var lerps = [BezierCameraPath.Lerp(2, 4, 0.5), BezierCameraPath.Lerp(2, 4, 3)];",
         "curves >= 1 && share >= 0 && share <= 1 && floor === Math.floor(0.5 * curves)"
         " && ceil === Math.ceil(cp.NormalisePercent(0.5) * curves) && rounded >= 0 && sampleFloor === 0"
         " && run >= 0 && delays === 0 && span === 0.25 && lerped === 0.5 && lerps[0] === 3 && lerps[1] === 4"},
        {"ProceduralMaterial",
         "var pm = new DazazEngine.ProceduralMaterial(); var pt = new DazazEngine.ProceduralTexture();",
         "typeof pm.HasProceduralProperty === 'function' && typeof pt.GetProceduralOutputType === 'function'"},
    };
    // Source for the ZipWorker case, which packs this file as one.zip and again through a list as
    // two.zip. It has to exist before the loop starts, since the cases themselves create no input
    // files.
    WriteTestFile(temp.path() + "/plain.txt", "a plain text to pack");
    // The folder comes before the file placed in it by the next statement. create_directories
    // accepts a folder that is already there and throws when it cannot make one.
    std::filesystem::create_directories(temp.path() + "/in");
    // Gives CompressFolder in the ZipWorker case something to match with its '*' pattern, so that
    // three.zip is packed from a folder that is not empty.
    WriteTestFile(temp.path() + "/in/inner.txt", "a file in a folder");
    // Declares the two globals the cases rely on, once for all of them. Declaring `made` again
    // inside the loop would drop the objects of earlier cases from the list that TearDown
    // destroys. The path goes through Quoted because it may hold backslashes.
    ASSERT_TRUE(js_script_eval::Eval("var made = [], folder = " + Quoted(temp.path()) + ";"));
    // The cases run in table order in one engine and one world. Static values set by one are still
    // set for the next, and game objects stay alive until TearDown, so a case should set what it
    // depends on and undo what others would trip over, as "Rules scripts meet" does when it
    // deletes the stored mode key.
    for (const Case& c : cases)
    {
        // For the case KeyWalker this runs: var go = new DazazEngine.GameObject('case KeyWalker');
        // made.push(go); A new object per case keeps components added by one case off the object
        // of the next. Without it the remaining steps mean nothing, so a failure ends the test.
        ASSERT_TRUE(js_script_eval::Eval(std::string("var go = new DazazEngine.GameObject('case ") + c.name +
                                         "'); made.push(go);"))
            << c.name;
        // An exception thrown by the calls is caught in the script and kept in `failed`, cut to
        // its first line so that a stack trace does not fill the report. A syntax error in the
        // case text cannot be caught by a try in that same text; it makes the Eval itself fail and
        // stops the test. `failed` is emptied for each case, so an old message is not reported
        // twice.
        ASSERT_TRUE(js_script_eval::Eval(std::string("var failed = ''; try { ") + c.calls +
                                         " } catch (x) { failed = String(x).split('\\n')[0]; }"))
            << c.name;
        // Not fatal, so the expectation is still checked after an exception. Variables the calls
        // did not reach may then be undefined or hold a value from an earlier case, since
        // declaring a global again does not clear it; the message from this line is the one to
        // read first.
        EXPECT_EQ("", js_script_eval::Text("failed")) << c.name;
        // Text gives the result as a string, so the comparison is with the word "true". A result
        // such as 1 or a non-empty text does not pass.
        if (js_script_eval::Text(c.expect) == "true")
            continue;
        // Names the parts of the expectation that do not hold.
        std::string expect = c.expect, wrong;
        // Cuts the expectation at each " && ", four characters long. For "a && b" the first round
        // finds next = 1 and takes "a", the step moves `at` to 5, and the second round finds no
        // separator, takes "b" and sets `at` to npos, which ends the loop. `next` needs no start
        // value because the body sets it before the step reads it.
        for (size_t at = 0, next; at != std::string::npos; at = next == std::string::npos ? next : next + 4)
        {
            // The search knows nothing of brackets or quoted texts. Expectations should therefore
            // stay a flat chain of conditions; a " && " inside brackets would be cut into two
            // halves that cannot be evaluated. A conditional expression without the separator, as
            // in PathFollowAgent, is reported as one part.
            next = expect.find(" && ", at);
            const std::string part = expect.substr(at, next == std::string::npos ? next : next - at);
            // Each part is evaluated a second time on its own, so calls inside an expectation run
            // again. They should be ones that can be repeated without changing the answer, like
            // tree.CountItems() or GameConfig.PlatformName().
            if (js_script_eval::Text(part) != "true")
                wrong += " [" + part + "]";
        }
        // Adds a failure without leaving the loop, so the remaining cases still run. If the list
        // after the colon is empty, every part came out true when asked again by itself, which
        // points at a value that changes between two evaluations or at a last operand that is not
        // a boolean.
        ADD_FAILURE() << c.name << ": does not hold:" << wrong;
    }
}

// A finished unzip task hands its done callback the task itself and its
// failed callback the error text, on the thread that polls the worker.
TEST_F(JsScriptReachTest, AZipTaskHandsItsCallbacksTheTaskOrTheError)
{
    // Written again here because the folder is new for this test; the file of the same name from
    // the test above lay in another folder.
    WriteTestFile(temp.path() + "/plain.txt", "a plain text to pack");
    // Queues one unzip that must succeed and one whose archive does not exist. cb.zip is packed
    // first, as the first task needs it in place. The callbacks that should stay silent push into
    // the same two arrays, so a wrong call shows up as a wrong length or an 'unexpected' text
    // instead of going unnoticed.
    ASSERT_TRUE(js_script_eval::Eval(
        "var made = [], folder = " + Quoted(temp.path()) +
        "; var doneWith = [], failedWith = []; made.push(ZipWorker.Instance.gameObject);"
        " ZipWorker.CompressFile(folder + '/plain.txt', folder + '/cb.zip', 6, '');"
        " ZipWorker.QueueUnzipFile(folder + '/cb.zip', folder + '/out', function (t) { doneWith.push(t); },"
        " function (e) { failedWith.push('unexpected: ' + e); });"
        " ZipWorker.QueueUnzipFile(folder + '/no-such.zip', folder + '/out2',"
        " function (t) { doneWith.push('unexpected'); }, function (e) { failedWith.push(e); });"));
    // Ends as soon as no task is left. The limit on the number of polls makes a task that never
    // finishes end this loop; the arrays are then too short and the checks below report it
    // together with their contents.
    for (int polls = 0; ZipWorker::HasTasks() && polls < 1000000; ++polls)
    {
        // The script callbacks run inside this call, on the test's own thread. The arrays are
        // therefore filled before Poll returns and can be read below without any locking.
        ZipWorker::Poll();
        // Lets the pool threads get on with the unzipping between two polls.
        std::this_thread::yield();
    }
    // The length is tested first, so doneWith[0] is read only when it exists. `instanceof ZipTask`
    // shows that the callback received the task as an object of its script class and not a bare
    // value, and one extracted entry matches the single file packed into cb.zip. On failure the
    // array is printed as text.
    EXPECT_EQ("true", js_script_eval::Text("doneWith.length === 1 && doneWith[0] instanceof ZipTask"
                                           " && doneWith[0].done && !doneWith[0].taskFailed"
                                           " && doneWith[0].extracted.Count === 1"))
        << js_script_eval::Text("String(doneWith)");
    // Checks that the error arrives as a text with something in it and leaves the wording open. A
    // length of exactly 1 also proves that the good archive did not report a failure, since its
    // callback would have pushed a second entry.
    EXPECT_EQ("true", js_script_eval::Text("failedWith.length === 1 && typeof failedWith[0] === 'string'"
                                           " && failedWith[0].length > 0"))
        << js_script_eval::Text("String(failedWith)");
}
} // namespace js_script_reach_tests
