// Scripts read out of the loader's script bundle: a bundle whose file matches
// the digest its index entry gives runs, any other is refused at require.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/tests/TextBundleFixture.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace js_script_bundle_tests
{
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// The engine world with the bundle services, the script engine, and a
// loader whose index lists the script bundle.
class JsScriptBundleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        scene_test::SetUpSceneWorld();
        m_World.StartScripting();
        // Objects an earlier test read from files (positive ids) would answer
        // for the ones this persistent manager numbers afresh.
        std::vector<Object*> loaded;
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            if (it->key > 0)
                loaded.push_back(it->value);
        for (Object* object : loaded)
            Object::DeleteLocked(object);
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
        CreateBackgroundJobQueue();
        InstallAssetBundleServices();
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        js_test_data::WriteLists("[]", "{}");
        JsRuntime::Init(&Ready);
        AssetLoader::instance = nullptr;
        AssetLoader::quitting = false;
        AssetLoader::downloadFolderOverride = S(m_Folder.path() + "/download");
        m_Loader = AssetLoader::get_Instance();
        ASSERT_NE(nullptr, m_Loader);
        m_Loader->index = ro2ded::New<BundleIndex>();
        m_Loader->loadedBundles = ro2ded::New<LoadedBundles>();
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        JsRuntime::scriptBundleReleased = false;
        JsRuntime::usePrecompiledScripts = false;
        if (m_Loader->loadedBundles != nullptr)
            for (auto pair : *m_Loader->loadedBundles)
                if (pair.get_Value()->HasBundle())
                    pair.get_Value()->bundle->Unload(true);
        DazazEngine::Object::ObjectDestroyImmediate(m_Loader->get_gameObject());
        AssetLoader::instance = nullptr;
        AssetLoader::downloadFolderOverride = nullptr;
        DestroyPreloadManager();
        DestroyBackgroundJobQueue();
        m_World.StopScripting();
        scene_test::DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        StopObjectWorld();
    }

    // The script bundle file, listed with the digest given (empty: its own).
    void WriteScriptBundle(const std::string& source, const std::string& digest,
                           std::vector<std::pair<std::string, std::string>> more = {})
    {
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = S(AssetLoader::kScriptBundle);
        entry->fileRevision = 1;
        m_Loader->index->entries->set_Item(entry->name, entry);
        const std::string path = m_Folder.path() + "/download/scripts_1";
        std::filesystem::create_directories(m_Folder.path() + "/download");
        more.insert(more.begin(), {"assets/scripts/main.js.bytes", source});
        const std::vector<uint8_t> archive = text_bundle_fixture::MakeTextBundle(m_Folder.path(), "scripts", more);
        bundle_test::WriteBytes(path, archive);
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(archive.size()));
        std::memcpy(bytes->Data(), archive.data(), archive.size());
        entry->hash = digest.empty() ? System::Security::Cryptography::MD5::HexDigest(bytes) : S(digest);
    }

    static std::string Text(const std::string& expression)
    {
        const std::string source = "var __t = String(" + expression + ");";
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
        std::memcpy(bytes->Data(), source.data(), source.size());
        EXPECT_EQ(1, JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), S("bundle-test.js")));
        JsNativeApi::GetProperty(0, S("__t"));
        System::String* s = JsNativeApi::GetString(3);
        return s ? s->ToUtf8() : std::string();
    }

    TempFolder m_Folder{"js-script-bundle"};
    ScriptWorld m_World;
    AssetLoader* m_Loader = nullptr;
};

TEST_F(JsScriptBundleTest, ABundledScriptRunsWhenItsBundleMatchesItsDigest)
{
    WriteScriptBundle("var bundledRan = 'yes';", "");
    ASSERT_TRUE(JsRuntime::ScriptsFromBundle());
    EXPECT_TRUE(JsRuntime::RequireScript(S("main")));
    EXPECT_EQ("yes", Text("bundledRan"));
    JsRuntime::ReleaseScriptBundle();
    EXPECT_EQ(nullptr, m_Loader->GetLoadedBundle(S(AssetLoader::kScriptBundle)));
}

TEST_F(JsScriptBundleTest, AScriptBundleWhoseDigestDiffersFailsTheRequire)
{
    WriteScriptBundle("var tamperedRan = 'yes';", "0123456789ABCDEF0123456789ABCDEF");
    LogCapture log;
    EXPECT_FALSE(JsRuntime::RequireScript(S("main")));
    EXPECT_EQ(1, log.CountMessages("main: the script failed its digest check and is not run", kLogTypeError));
    EXPECT_EQ("undefined", Text("typeof tamperedRan"));
}
// Two of this build's own precompiled scripts swapped by name inside a
// fetched script bundle whose digest is the index's: the bundle passes its
// check, and each form under the other's name is refused with the line the
// other refusals of an unsigned form give, running nothing of it; unswapped,
// each runs under its own name.
TEST_F(JsScriptBundleTest, ABundledPrecompiledScriptUnderAnotherScriptsNameIsRefused)
{
    const std::string names[] = {"swapmain", "swappath"};
    std::string forms[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string source = m_Folder.path() + "/" + names[i] + ".js";
        const std::string made = m_Folder.path() + "/" + names[i] + ".jsc";
        std::ofstream(source) << "var " << names[i] << "Runs = (typeof " << names[i] << "Runs === 'number' ? "
                              << names[i] << "Runs : 0) + 1;\n";
        const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + source + " " + made;
        ASSERT_EQ(0, std::system(command.c_str()));
        std::ifstream in(made, std::ios::binary);
        forms[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(forms[i].empty());
    }
    // Asked for by bare name, the bundle's asset of that name is the form.
    WriteScriptBundle(
        "", "",
        {{"assets/scripts/" + names[0] + ".bytes", forms[1]}, {"assets/scripts/" + names[1] + ".bytes", forms[0]}});
    ASSERT_TRUE(JsRuntime::ScriptsFromBundle());
    JsRuntime::usePrecompiledScripts = true;
    for (int i = 0; i < 2; ++i)
    {
        LogCapture log;
        EXPECT_FALSE(JsRuntime::RequireScript(S(names[i]))) << names[i];
        EXPECT_EQ(0, log.CountMessages("failed its digest check", kLogTypeError)) << names[i];
        EXPECT_EQ(1, log.CountMessages("The precompiled script '" + names[i] +
                                           "' was refused: it does not carry this build's signature.",
                                       kLogTypeError))
            << names[i];
        EXPECT_EQ("undefined", Text("typeof " + names[1 - i] + "Runs")) << names[i];
    }
    // The loaded bundle goes, so that the next require reads the new file.
    AssetLoader::ReleaseScriptBundle();
    WriteScriptBundle(
        "", "",
        {{"assets/scripts/" + names[0] + ".bytes", forms[0]}, {"assets/scripts/" + names[1] + ".bytes", forms[1]}});
    for (const std::string& name : names)
    {
        EXPECT_TRUE(JsRuntime::RequireScript(S(name))) << name;
        EXPECT_EQ("1", Text(name + "Runs")) << name;
    }
    JsRuntime::usePrecompiledScripts = false;
}
// A bundle knows its assets by file name: a script or list asked for with a
// folder or an extension is found under that name alone.
TEST_F(JsScriptBundleTest, NamesWithAFolderOrAnExtensionFindTheBundledAsset)
{
    WriteScriptBundle("var runs = (typeof runs === 'number' ? runs : 0) + 1;", "",
                      {{"assets/scripts/scriptclassmap.json", "{\"a\": \"B\"}"}});
    ASSERT_TRUE(JsRuntime::ScriptsFromBundle());
    const char* const names[] = {"main", "lib/main", "Scripts/main.js"};
    for (const char* name : names)
        EXPECT_TRUE(JsRuntime::RequireScript(S(name))) << name;
    EXPECT_EQ("3", Text("runs"));
    EXPECT_EQ("main", JsRuntime::NormalizeScriptName(S("/data/Scripts/main.js"))->ToUtf8());
    System::ArrayOf<uint8_t>* list =
        JsRuntime::ReadScriptBytes(S(JsScriptPaths::ScriptRoot() + "/" + JsTypeInfo::kScriptClassMapFile));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("{\"a\": \"B\"}", std::string(reinterpret_cast<const char*>(list->Data()), list->get_Length()));
}
// Start-up releases the script bundle; a script read after that is an error
// in the log, and the read still goes on.
TEST_F(JsScriptBundleTest, AScriptReadAfterTheBundleWasReleasedIsLoggedAndStillRead)
{
    WriteScriptBundle("var reads = (typeof reads === 'number' ? reads : 0) + 1;", "");
    LogCapture log;
    EXPECT_TRUE(JsRuntime::RequireScript(S("main")));
    EXPECT_EQ(0, log.CountMessages("JsRuntime: a script is read after the script bundle was released", kLogTypeError));
    JsRuntime::ReleaseScriptBundle();
    EXPECT_TRUE(JsRuntime::RequireScript(S("later/main")));
    EXPECT_EQ(1, log.CountMessages("JsRuntime: a script is read after the script bundle was released", kLogTypeError));
    EXPECT_EQ("2", Text("reads"));
}
// Scripts ask the loader about the bundle their scripts came from: whether
// the index lists it, its loaded record with its assets and users, and its
// release; the loader's timestamp and load limit.
TEST_F(JsScriptBundleTest, ScriptsReachTheLoadedScriptBundleThroughTheLoader)
{
    WriteScriptBundle("var fromBundle = 1;", "", {{"assets/scripts/notes.txt", "a note"}});
    ASSERT_TRUE(JsRuntime::RequireScript(S("main")));
    ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    ASSERT_TRUE(js_script_eval::Eval("var loader = AssetLoader.Instance, lb = loader.GetLoadedBundle('scripts');"
                                     "loader.maxConcurrentBundleLoads = 3;"));
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"[loader.IsInIndex('Scripts', 0), loader.IsInIndex('nothing', 0), loader.GetLoadedBundle('none') == null]",
         "true,false,true"},
        {"[lb.name, lb.Contains('notes'), lb.Contains('absent'), lb.LoadAllAssets().length]", "scripts,true,false,2"},
        {"(function(){ var op = lb.LoadAssetAsync('notes', null);"
         " return [op != null, lb.LoadAssetAsync('', null) == null]; })()",
         "true,true"},
        // The request is an asynchronous operation scripts poll.
        {"(function(){ var op = lb.LoadAssetAsync('notes', null);"
         " return [typeof op.isDone, typeof op.progress, op.progress >= 0 && op.progress <= 1]; })()",
         "boolean,number,true"},
        // An asset the index does not list loads nothing.
        {"loader.LoadAsset('nothing', 0, null) == null", "true"},
        // Within the frame's budget the asynchronous form loads at once: its
        // failure is heard before the call returns, and no request is left.
        {"(function(){ var failed = 0, got = 0;"
         " var r = loader.LoadAssetAsync('nothing', 0, function (o) { ++got; }, function () { ++failed; }, null, 0);"
         " return [r == null, failed, got]; })()",
         "true,1,0"},
        {"(function(){ lb.AddHolder('hud'); lb.AddDependent('ui'); var held = lb.RefCount();"
         " var kept = lb.TryUnload(false); lb.RemoveHolder('hud'); lb.RemoveDependent('ui');"
         " return [held, kept, lb.RefCount()]; })()",
         "2,false,0"},
        {"[String(AssetLoader.Timestamp()).length, loader.maxConcurrentBundleLoads]", "14,3"},
        {"(function(){ loader.UnloadBundleTree('scripts', 0, false, true);"
         " return [loader.GetLoadedBundle('scripts') == null, loader.UnloadBundle('scripts', 0, false)]; })()",
         "true,false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.expression)) << c.expression;
}
// Scripts mark and unmark their use of a tracked instance through the
// loader (keys are script values: an equal text names the same user), and a
// record left without users waits for release; the memory line gives the
// free and the physical memory (this build is a mobile one).
TEST_F(JsScriptBundleTest, ScriptsMarkAndUnmarkUsersOfATrackedInstance)
{
    ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    HolderTracker* tracker = m_Loader->instanceTracker;
    ASSERT_NE(nullptr, tracker);
    auto* go = ro2ded::New<DazazEngine::GameObject>(S("tracked"));
    auto* record = ro2ded::New<TrackedRecord>(tracker, go, nullptr);
    tracker->records->set_Item(record->key, record);
    ASSERT_TRUE(js_script_eval::Eval("var tracked = DazazEngine.GameObject.Find('tracked');"
                                     "AssetLoader.AddInstanceUser(tracked, 'hud');"
                                     "AssetLoader.AddInstanceUser(tracked, 'map');"
                                     "AssetLoader.AddInstanceUser(null, 'none');"));
    EXPECT_EQ(2, record->holders->get_Count());
    ASSERT_TRUE(js_script_eval::Eval("AssetLoader.RemoveInstanceUser(tracked, 'hud');"));
    EXPECT_EQ(1, record->holders->get_Count());
    EXPECT_FALSE(tracker->pendingRelease->Contains(record));
    ASSERT_TRUE(js_script_eval::Eval("AssetLoader.RemoveInstanceUser(tracked, 'map');"));
    EXPECT_EQ(0, record->holders->get_Count());
    EXPECT_TRUE(tracker->pendingRelease->Contains(record));

    LogCapture log;
    ASSERT_TRUE(js_script_eval::Eval("AssetLoader.LogMemory();"));
    EXPECT_EQ(1, log.CountMessages("AssetLoader: memory available", kLogTypeLog));
    tracker->records->Remove(record->key);
    tracker->pendingRelease->Remove(record);
    DazazEngine::Object::ObjectDestroyImmediate(go);
}
// A script asks for a bundle by asset name: the frames pump the bundle queue
// and the request's callback gets the bundle's asset of that name.
TEST_F(JsScriptBundleTest, AScriptsBundleRequestIsAnsweredByThePump)
{
    WriteScriptBundle("var fromBundle = 1;", "", {{"assets/scripts/scripts.txt", "a note"}});
    ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    ASSERT_TRUE(js_script_eval::Eval("var got = [], failed = 0;"
                                     "AssetLoader.Instance.LoadBundleAsync('scripts', 0, function (o) { got.push(o); },"
                                     " function () { ++failed; }, null, 0);"));
    for (int frame = 0; frame < 1000 && Text("got.length + failed") == "0"; ++frame)
    {
        m_World.Frame();
        GetPreloadManager().UpdatePreloading();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ("1,0", Text("[got.length, failed]"));
    EXPECT_EQ("DazazEngine.TextAsset,a note", Text("[got[0]._fullname, got[0].text]"));
}
// A script holds the request its bundle load hands back: it reads whether
// it is cancelled and cancels it, and the pump then answers only the request
// left standing; a request a script makes itself delivers and fails to its
// own callbacks until cancelled.
TEST_F(JsScriptBundleTest, AScriptCancelsTheRequestItsBundleLoadHandsBack)
{
    WriteScriptBundle("var fromBundle = 1;", "", {{"assets/scripts/scripts.txt", "a note"}});
    ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    LogCapture log;
    ASSERT_TRUE(
        js_script_eval::Eval("var kept = [], dropped = [], failed = 0, loader = AssetLoader.Instance;"
                             "var first = loader.LoadBundleAsync('scripts', 0, function (o) { dropped.push(o); },"
                             " function () { ++failed; }, null, 0);"
                             "var second = loader.LoadBundleAsync('scripts', 0, function (o) { kept.push(o); },"
                             " function () { ++failed; }, null, 0);"
                             "var before = [first != null, first._fullname, first.cancelled, second.cancelled];"
                             "first.Cancel();"));
    EXPECT_EQ(0, log.CountMessages("no script class", kLogTypeError));
    EXPECT_EQ("true,AssetRequest,false,false", Text("before"));
    EXPECT_EQ("true,false", Text("[first.cancelled, second.cancelled]"));
    for (int frame = 0; frame < 1000 && Text("kept.length + failed") == "0"; ++frame)
    {
        m_World.Frame();
        GetPreloadManager().UpdatePreloading();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ("1,0,0,a note", Text("[kept.length, dropped.length, failed, kept[0].text]"));

    const struct
    {
        const char* script;
        const char* expected;
    } cases[] = {
        {"(function(){ var got = [], lost = 0;"
         " var r = new AssetRequest('note', null, function (o) { got.push(o); }, function () { ++lost; });"
         " r.Deliver(kept[0]); r.Fail(); return [got.length, got[0].text, lost]; })()",
         "1,a note,1"},
        {"(function(){ var got = 0, lost = 0;"
         " var r = new AssetRequest('note', null, function (o) { ++got; }, function () { ++lost; });"
         " r.Cancel(); r.Deliver(kept[0]); r.Fail(); return [r.cancelled, got, lost]; })()",
         "true,0,0"},
        {"(function(){ var lost = 0, group = new AssetRequestGroup('hud');"
         " var r = group.Add('icon', null, null, function () { ++lost; }); r.Fail();"
         " return [r._fullname, r.cancelled, lost]; })()",
         "AssetRequest,false,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.script)) << c.script;

    // A request the script takes out of its group fails no more with it.
    ASSERT_TRUE(js_script_eval::Eval("var lost = [], group = new AssetRequestGroup('hud');"
                                     "var a = group.Add('a', null, null, function () { lost.push('a'); });"
                                     "group.Add('b', null, null, function () { lost.push('b'); });"
                                     "group.RemoveRequest(a);"));
    JsNativeApi::GetProperty(0, S("group"));
    auto* group = ro2ded::As<AssetRequestGroup>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(1, group->requests->get_Count());
    group->FailLiveRequests();
    EXPECT_EQ("b", Text("lost"));
}
// A script reads the loader's packed table and instance tracker, and unloads
// a scene by name: the frames take it away; a name no scene has is refused
// with the engine's error.
TEST_F(JsScriptBundleTest, ScriptsReadTheLoadersTablesAndUnloadAScene)
{
    ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    m_Loader->packedTable = nullptr;
    EXPECT_EQ("true,HolderTracker",
              Text("[AssetLoader.packedTable == null, AssetLoader.Instance.instanceTracker._fullname]"));
    m_Loader->packedTable = ro2ded::New<PackedBundleTable>();
    EXPECT_EQ("PackedBundleTable", Text("AssetLoader.packedTable._fullname"));
    m_Loader->packedTable = nullptr;

    // The last loaded scene is never unloaded: another one stays.
    GetRuntimeSceneManager().CreateScene("Staying");
    GetRuntimeSceneManager().CreateScene("Extra");
    const int scenes = GetRuntimeSceneManager().GetSceneCount();
    ASSERT_TRUE(js_script_eval::Eval("AssetLoader.Instance.UnloadScene('Extra');"));
    for (int frame = 0; frame < 1000 && GetRuntimeSceneManager().GetSceneCount() == scenes; ++frame)
    {
        m_World.Frame();
        GetPreloadManager().UpdatePreloading();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scenes - 1, GetRuntimeSceneManager().GetSceneCount());
    EXPECT_EQ("false", Text("DazazEngine.SceneManagement.SceneManager.GetSceneByName('Extra').IsValid()"));
    LogCapture log;
    ASSERT_TRUE(js_script_eval::Eval("AssetLoader.Instance.UnloadScene('Nowhere');"));
    EXPECT_EQ(1, log.CountMessages("Scene to unload is invalid", kLogTypeException));
}
// A script's handlers join and leave the loader's five events; the scene
// loading one hears a scene load the script starts.
TEST_F(JsScriptBundleTest, ScriptHandlersJoinAndLeaveTheLoadersEvents)
{
    ASSERT_TRUE(js_script_eval::EvalBindingGlue());
    const char* const events[] = {"UpdateStarted", "UpdateEnded", "DownloadNowStarted", "BackgroundProgress",
                                  "SceneLoading"};
    std::string add = "var loader = AssetLoader.Instance, heard = 0, handler = function () { ++heard; };";
    std::string remove;
    for (const char* e : events)
    {
        add += std::string("loader.add_") + e + "(handler);";
        remove += std::string("loader.remove_") + e + "(handler);";
    }
    ASSERT_TRUE(js_script_eval::Eval(add));
    LoaderDoneCallback* const* fields[] = {&m_Loader->updateStartedEvent, &m_Loader->updateEndedEvent,
                                           &m_Loader->downloadNowEvent, &m_Loader->backgroundProgressEvent,
                                           &m_Loader->sceneLoadingEvent};
    for (LoaderDoneCallback* const* field : fields)
        EXPECT_NE(nullptr, *field);
    ASSERT_TRUE(js_script_eval::Eval("loader.LoadScene('Nowhere', 0, null, null, null);"));
    EXPECT_EQ("1", Text("heard"));
    ASSERT_TRUE(js_script_eval::Eval(remove));
    for (LoaderDoneCallback* const* field : fields)
        EXPECT_EQ(nullptr, *field);
}
} // namespace js_script_bundle_tests
