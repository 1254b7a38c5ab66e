// Scripts keep files, timers and download lists through the bound storage
// classes: what a script writes it reads back, in plain or compressed form,
// as bytes, text, JSON or lists, and the stopwatch texts name what ran.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/Net/StopwatchRegistry.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempFolder.h"

namespace js_loader_storage_binding_tests
{
struct ScriptCase
{
    const char* name;
    const char* script; // an expression over `dir`, the test's folder
    const char* expected;
};

class JsLoaderStorageBindingTest : public JsBindingTest
{
protected:
    void SetUp() override
    {
        JsBindingTest::SetUp();
        ASSERT_TRUE(Eval("var dir = '" + folder.path() + "';"));
    }
    void TearDown() override
    {
        StopwatchRegistry::Clear();
        JsBindingTest::TearDown();
    }

    template <size_t N> void CheckCases(const ScriptCase (&cases)[N])
    {
        for (const ScriptCase& c : cases)
            EXPECT_EQ(c.expected, Text(c.script)) << c.name;
    }

    TempFolder folder{"js-loader-storage"};
};

TEST_F(JsLoaderStorageBindingTest, ScriptsReadBackWhatTheyStoreInFiles)
{
    const ScriptCase cases[] = {
        {"text",
         "(function(){ var p = dir + '/a/b.txt'; FileStore.WriteText(p, 'h\\u00e9llo');"
         " return [FileStore.FileExists(p), FileStore.ReadText(p), FileStore.FileUrl(p) == 'file://' + p]; })()",
         "true,h\u00e9llo,true"},
        {"compressed text",
         "(function(){ var p = dir + '/z.txt'; FileStore.WriteTextCompressed('packed', p, true);"
         " return [FileStore.ReadTextCompressed(p, true), FileStore.ReadText(p) != 'packed']; })()",
         "packed,true"},
        {"bytes and holders",
         "(function(){ var p = dir + '/raw'; FileStore.WriteText(p, 'abc');"
         " var bytes = FileStore.ReadBytes(p);"
         " FileStore.SaveHolder(dir + '/held', new ByteArrayHolder(bytes));"
         " return [bytes.length, FileStore.ReadFileHolder(dir + '/held').GetText(),"
         " FileStore.ReadFileHolder(dir + '/none') == null]; })()",
         "3,abc,true"},
        {"json",
         "(function(){ var p = dir + '/d.json'; var d = new ListDataSource(); d.itemCount = 7; d.templateKey = 'row';"
         " FileStore.SaveJson(d, p, true, false);"
         " var fromFile = FileStore.LoadJsonFile(p, true, 'ListDataSource');"
         " var fromBytes = FileStore.LoadJsonBytes(FileStore.ReadBytes(p), true, 'ListDataSource');"
         " var read = FileStore.ReadJson(p, true, 'ListDataSource');"
         " return [fromFile.itemCount, fromBytes.templateKey, read.itemCount]; })()",
         "7,row,7"},
        {"folders and deletion",
         "(function(){ FileStore.EnsureFolder(dir + '/f/g'); FileStore.WriteText(dir + '/f/g/x', '1');"
         " FileStore.DeleteFile(dir + '/f/g/x'); var gone = !FileStore.FileExists(dir + '/f/g/x');"
         " return [gone, FileStore.DeleteFolder(dir + '/f', true), FileStore.DeleteFolder(dir + '/f', true)]; })()",
         "true,true,false"},
        {"a missing file", "FileStore.ReadText(dir + '/missing') == null", "true"},
    };
    LogCapture log;
    CheckCases(cases);
    EXPECT_EQ(1, log.CountMessages("missing", kLogTypeError));
}

// A script reads JSON by the type it names: a one-character text fills a
// character member, and a longer text is refused with one error and no
// object, the file kept as it was.
TEST_F(JsLoaderStorageBindingTest, ScriptsReadJsonTextIntoACharacterMemberByType)
{
    std::ofstream(folder.path() + "/one.json") << "{\"character\": \"x\", \"keyCode\": 13}";
    std::ofstream(folder.path() + "/two.json") << "{\"character\": \"xy\"}";
    const ScriptCase cases[] = {
        {"one character",
         "(function(){ var e = FileStore.ReadJson(dir + '/one.json', false, 'DazazEngine.Event');"
         " return [e.character, e.keyCode == DazazEngine.KeyCode.Return]; })()",
         "120,true"},
        {"from bytes",
         "FileStore.LoadJsonBytes(FileStore.ReadBytes(dir + '/one.json'), false, 'DazazEngine.Event').character",
         "120"},
        {"two characters", "FileStore.LoadJsonFile(dir + '/two.json', false, 'DazazEngine.Event') == null", "true"},
        {"kept", "FileStore.ReadText(dir + '/two.json')", "{\"character\": \"xy\"}"},
    };
    LogCapture log;
    CheckCases(cases);
    EXPECT_EQ(1, log.CountMessages("exactly one character", kLogTypeError));
}

// A script saves engine values as JSON: each is written as an object of its
// named parts.
TEST_F(JsLoaderStorageBindingTest, ScriptsSaveEngineValuesAsObjectsOfTheirParts)
{
    const ScriptCase cases[] = {
        {"colour", "new DazazEngine.Color(1, 0.5, 0, 0.25)", "{\"r\":1.0,\"g\":0.5,\"b\":0.0,\"a\":0.25}"},
        {"quaternion", "new DazazEngine.Quaternion(0, 0, 0.5, 1)", "{\"x\":0.0,\"y\":0.0,\"z\":0.5,\"w\":1.0}"},
        {"4-vector", "new DazazEngine.Vector4(1, 2, 3, 4)", "{\"x\":1.0,\"y\":2.0,\"z\":3.0,\"w\":4.0}"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(c.expected, Text(std::string("(function(){ var p = dir + '/value.json'; FileStore.SaveJson(") +
                                   c.script + ", p, false, false); return FileStore.ReadText(p); })()"))
            << c.name;
}

// A script reads and writes a whole file asynchronously: it reads the
// operation's path, data, progress and bytes view once the transfer is done,
// and hears at once of a file that is not there.
TEST_F(JsLoaderStorageBindingTest, ScriptsFollowTheirAsynchronousFileOperations)
{
    ASSERT_TRUE(Eval("FileStore.WriteText(dir + '/source.txt', 'whole file');"
                     "var w = FileStore.WriteAsync(dir + '/copy.txt',"
                     " new ByteArrayHolder(FileStore.ReadBytes(dir + '/source.txt')), null, null);"
                     "var r = FileStore.ReadAsync(dir + '/source.txt', null, null);"));
    for (int step = 0; step < 2000 && Text("r.Progress == 1 && FileStore.FileExists(dir + '/copy.txt')") != "true";
         ++step)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const ScriptCase cases[] = {
        {"read", "[r.Path == dir + '/source.txt', r.Progress, r.Data.length, r.Bytes.GetText(), r.Bytes === r.Bytes]",
         "true,1,10,whole file,true"},
        {"written", "[w.Path == dir + '/copy.txt', FileStore.ReadText(dir + '/copy.txt')]", "true,whole file"},
        {"missing",
         "(function(){ var said = []; var op = FileStore.ReadAsync(dir + '/none', null,"
         " function (path, message) { said.push(path == dir + '/none', message.indexOf(path) >= 0); });"
         " return [op == null, said]; })()",
         "true,true,true"},
        {"no holder", "FileStore.WriteAsync(dir + '/none', null, null, null) == null", "true"},
    };
    CheckCases(cases);
}

TEST_F(JsLoaderStorageBindingTest, ScriptsTimeWorkWithNamedStopwatches)
{
    // Until a first start there is no registry, and once made it lasts for
    // the process: a child sees the state before any start.
    test_support::ExpectPassesInChild(
        [this]
        {
            const ScriptCase cases[] = {
                {"before any start", "[StopwatchRegistry.Describe('load'), StopwatchRegistry.DescribeAll()]",
                 "No stopwatch has been started.,No stopwatch has been started."},
                {"a stopped watch",
                 "(function(){ StopwatchRegistry.Start('load'); StopwatchRegistry.Stop('load', false);"
                 " return StopwatchRegistry.Describe('load').indexOf('load: 00:00:0') == 0; })()",
                 "true"},
                {"an unknown name", "StopwatchRegistry.Describe('other')", "No stopwatch named other."},
                {"all watches",
                 "(function(){ StopwatchRegistry.Start('draw'); var all = StopwatchRegistry.DescribeAll().split('\\n');"
                 " return [all[0], all.length >= 4, all.join('|').indexOf('End of stopwatches.') > 0]; })()",
                 "Stopwatches:,true,true"},
                {"cleared", "(function(){ StopwatchRegistry.Clear(); return StopwatchRegistry.Describe('load'); })()",
                 "No stopwatch named load."},
            };
            CheckCases(cases);
            LogCapture log;
            ASSERT_TRUE(Eval("StopwatchRegistry.Start('report'); StopwatchRegistry.Stop('report', true);"));
            EXPECT_EQ(1, log.CountMessages("report: 00:00:", kLogTypeError));
        });
}

// A script keeps the bundles still to download and the packed table: it reads
// a plain list, saves it compressed and reads the saved bytes back.
TEST_F(JsLoaderStorageBindingTest, ScriptsLoadAndSaveTheDownloadListAndThePackedTable)
{
    std::ofstream(folder.path() + "/list.json") << "{\"hud\": \"1\", \"map\": \"2\"}";
    std::ofstream(folder.path() + "/packed.json") << "{\"hud\": {\"offset\": 64, \"containerFile\": \"data1\"}}";
    const ScriptCase cases[] = {
        {"download list",
         "(function(){ var l = BackgroundDownloadList.LoadFromFile(dir + '/list.json');"
         " l.Save(dir + '/list.saved'); var text = FileStore.ReadTextCompressed(dir + '/list.saved', true);"
         " var again = BackgroundDownloadList.LoadFromBytes(FileStore.ReadBytes(dir + '/list.saved'));"
         " return [text.indexOf('\"map\": \"2\"') > 0, again != null, new BackgroundDownloadList() != null]; })()",
         "true,true,true"},
        {"packed table",
         "(function(){ var t = PackedBundleTable.LoadFromFile(dir + '/packed.json');"
         " t.Save(dir + '/packed.saved'); var text = FileStore.ReadTextCompressed(dir + '/packed.saved', true);"
         " var again = PackedBundleTable.LoadFromBytes(FileStore.ReadBytes(dir + '/packed.saved'));"
         " return [text.indexOf('\"containerFile\": \"data1\"') > 0, again != null]; })()",
         "true,true"},
        {"a missing list", "BackgroundDownloadList.LoadFromFile(dir + '/none.json') == null", "true"},
    };
    CheckCases(cases);
}
} // namespace js_loader_storage_binding_tests
