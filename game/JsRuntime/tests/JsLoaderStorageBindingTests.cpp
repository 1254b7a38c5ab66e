// Scripts keep files, timers and download lists through the bound storage
// classes: what a script writes it reads back, in plain or compressed form,
// as bytes, text, JSON or lists, and the stopwatch texts name what ran.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/Net/StopwatchRegistry.h"
#include "tests/support/ChildTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipTestBuilder.h"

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

// Files of a few megabytes (a photo, a bitmap just past 1 MiB) reach a
// script whole through ReadBytes, and a script's array of that size is
// written whole, with no line: bytes are never cut at a count of argument
// slots.
TEST_F(JsLoaderStorageBindingTest, FilesOfSeveralMegabytesCrossToAndFromScriptsWhole)
{
    for (const size_t size : {size_t(1048714), size_t(3600000)})
    {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        uint32_t state = 12345, sum = 0;
        for (char& b : bytes)
        {
            state = state * 1103515245u + 12345u;
            b = static_cast<char>(state >> 24);
            sum = sum * 31u + static_cast<uint8_t>(b);
        }
        const std::string path = folder.path() + "/big" + std::to_string(size);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        LogCapture log;
        // The script's own sum of what it got, in unsigned 32-bit steps.
        EXPECT_EQ(std::to_string(size) + "," + std::to_string(sum),
                  Text("(function(){ var b = FileStore.ReadBytes('" + path +
                       "'), s = 0;"
                       " for (var i = 0; i < b.length; ++i) s = (Math.imul(s, 31) + b[i]) >>> 0;"
                       " return [b.length, s]; })()"));
        // Written back from the script's array, the file is the same.
        ASSERT_TRUE(Eval("FileStore.WriteBytes('" + path + ".copy', FileStore.ReadBytes('" + path + "'));"));
        std::ifstream copy(path + ".copy", std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(written == bytes) << written.size();
        EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
    }
}

// A file's bytes cross to a script as a plain array, each element a script
// value against the script heap's bound: an array that cannot fit is refused
// before anything is allocated for it, with a line naming the member, the
// element count and the script's line, also past 16,777,216 elements.
TEST_F(JsLoaderStorageBindingTest, AByteArrayThatCannotFitInTheScriptHeapIsRefusedNamingMemberCountAndLine)
{
    for (const size_t size : {size_t(9) << 20, size_t(20000001)})
    {
        SCOPED_TRACE(size);
        const std::string path = folder.path() + "/huge" + std::to_string(size);
        {
            std::ofstream out(path, std::ios::binary);
            out.seekp(std::streamoff(size - 1));
            out.put('x');
        }
        const std::string refused = "FileStore.ReadBytes: an array of " + std::to_string(size) + " elements (" +
                                    std::to_string(size * 8) + " bytes as script values) is more than the script " +
                                    "heap can hold (";
        LogCapture log;
        const std::string message = Text("(function(){ try { FileStore.ReadBytes('" + path +
                                         "'); return 'taken'; } catch (e) { return String(e.message); } })()");
        EXPECT_NE(std::string::npos, message.find(refused)) << message;
        EXPECT_NE(std::string::npos, message.find("bytes in use); none was handed over.")) << message;
        EXPECT_FALSE(Eval("var unreadable = 1;\nvar huge = FileStore.ReadBytes('" + path + "');"));
        EXPECT_EQ(1, log.CountMessages(refused, kLogTypeError));
        bool atItsLine = false;
        for (const LogCapture::Message& m : log.messages)
            atItsLine =
                atItsLine || (m.text.find(refused) != std::string::npos && m.text.find(":2") != std::string::npos);
        EXPECT_TRUE(atItsLine) << (log.messages.empty() ? std::string() : log.messages.back().text);
        EXPECT_EQ(0, log.CountMessages("Could not allocate memory", kLogTypeError));
        EXPECT_EQ(0, log.CountMessages("out of memory", kLogTypeError));
        EXPECT_EQ("1", Text("unreadable"));
    }
}

// FileStore.WriteBytes takes each number element by the byte conversion
// (truncated, saturated to 32 bits, then its low 8 bits; NaN, null and
// undefined are 0), a typed array or DataView as its bytes, and refuses an
// element that is a string or an object, naming the member and the index,
// writing nothing.
TEST_F(JsLoaderStorageBindingTest, WriteBytesTakesNumbersAndViewsAndRefusesOtherElementsByIndex)
{
    struct Case
    {
        const char* name;
        const char* array;
        std::string written; // "-" for a refusal
        const char* line;
    };
    const Case cases[] = {
        {"numbers", "[256, -1, 1.5, NaN, null, undefined, 1e300, true]",
         std::string("\x00\xff\x01\x00\x00\x00\xff\x01", 8), ""},
        {"a typed array", "new Uint8Array([1, 2, 255])", "\x01\x02\xff", ""},
        {"a DataView", "new DataView(new Uint8Array([7, 8, 9]).buffer)", "\x07\x08\x09", ""},
        {"a string element", "[1, 'two', 3]", "-", "FileStore.WriteBytes: argument 'bytes' element 1 "},
        {"an object element", "[1, 2, {}]", "-", "FileStore.WriteBytes: argument 'bytes' element 2 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + "/written-" + std::to_string(&c - cases);
        const std::string result = Text("(function(){ try { FileStore.WriteBytes('" + path + "', " + c.array +
                                        "); return 'written'; } catch (e) { return String(e); } })()");
        if (c.written == "-")
        {
            EXPECT_NE(std::string::npos, result.find(c.line)) << result;
            EXPECT_FALSE(std::ifstream(path).good());
            continue;
        }
        EXPECT_EQ("written", result);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(c.written, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}

// Text files as other programs save them: a text with a UTF-16 or UTF-32
// byte-order mark is read in that encoding, in either byte order; one with a
// UTF-8 mark or none as UTF-8. The mark itself is not part of the text.
TEST_F(JsLoaderStorageBindingTest, TextFilesAreReadInTheEncodingTheirByteOrderMarkNames)
{
    const std::u16string text = u"Gr\u00fc\u00dfe, \u4e16\u754c \U0001F600\r\nend";
    auto units = [&](bool big, bool wide)
    {
        std::string out;
        auto put = [&](uint32_t v, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                out += static_cast<char>((v >> (8 * (big ? bytes - 1 - i : i))) & 0xFF);
        };
        put(0xFEFF, wide ? 4 : 2);
        for (size_t i = 0; i < text.size(); ++i)
        {
            uint32_t c = text[i];
            if (wide && c >= 0xD800 && c <= 0xDBFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            put(c, wide ? 4 : 2);
        }
        return out;
    };
    const std::string utf8 = "Gr\xc3\xbc\xc3\x9f"
                             "e, \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x98\x80\r\nend";
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf-16le", units(false, false)}, {"utf-16be", units(true, false)},           {"utf-32le", units(false, true)},
        {"utf-32be", units(true, true)},   {"utf-8 with mark", "\xef\xbb\xbf" + utf8}, {"utf-8", utf8},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.path() + "/" + c.name + ".txt";
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        EXPECT_EQ("true", Text("FileStore.ReadText('" + path +
                               "') === 'Gr\\u00fc\\u00dfe, \\u4e16\\u754c \\uD83D\\uDE00\\r\\nend'"))
            << c.name << ": " << Text("JSON.stringify(FileStore.ReadText('" + path + "'))");
    }
}

// Bytes a text file's decoding cannot read each become U+FFFD with no line,
// the class library's replacement rule: Latin-1 in a UTF-8 file, a
// surrogate written as UTF-8 (each byte of its ill-formed sequence), an odd
// last byte of UTF-16, a UTF-32 unit past U+10FFFF.
TEST_F(JsLoaderStorageBindingTest, BytesATextFilesDecodingCannotReadBecomeReplacementCharacters)
{
    const struct
    {
        const char* name;
        std::string bytes;
        const char* text; // a script string literal
    } cases[] = {
        {"latin1", "caf\xe9 \xa3", "'caf\\ufffd \\ufffd'"},
        {"cesu", "a\xed\xa0\xbd\xed\xb8\x80", "'a' + '\\ufffd'.repeat(6)"},
        {"odd-utf16", std::string("\xff\xfeo\x00k", 5), "'o\\ufffd'"},
        {"utf32-past-max", std::string("\xff\xfe\x00\x00o\x00\x00\x00\x00\x00\x11\x00", 12), "'o\\ufffd'"},
    };
    LogCapture log;
    for (const auto& c : cases)
    {
        const std::string path = folder.path() + "/" + c.name + ".txt";
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        EXPECT_EQ("true", Text("FileStore.ReadText('" + path + "') === " + c.text))
            << c.name << ": " << Text("JSON.stringify(FileStore.ReadText('" + path + "'))");
    }
    EXPECT_TRUE(log.messages.empty());
}

// A script lists what an archive it holds in memory has and reads each
// entry's bytes: names carry the prefix, in the archive's order, the first
// entry of a file name wins, and a name the archive lacks reads as no bytes
// (a null array reaches a script empty).
TEST_F(JsLoaderStorageBindingTest, ScriptsListAndReadTheEntriesOfAnArchiveInMemory)
{
    std::string picture(1500000, '\0');
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>((i * 7919) >> 3);
    const std::vector<uint8_t> zip =
        TestZipBytes(folder.path() + "/scratch.zip",
                     {{"readme.txt", "hello"}, {"art/pic.bin", picture}, {"old/readme.txt", "older"}});
    ASSERT_FALSE(zip.empty());
    std::ofstream(folder.path() + "/pack.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
    ASSERT_TRUE(Eval("var t = FileCompression.UnzipToMemory(FileStore.ReadBytes(dir + '/pack.zip'), 'pack/', null);"
                     "var names = FileCompression.EntryNames(t);"
                     "var text = FileCompression.EntryBytes(t, 'pack/readme.txt');"
                     "var pic = FileCompression.EntryBytes(t, 'pack/pic.bin');"));
    EXPECT_EQ("pack/readme.txt,pack/pic.bin|hello|1500000," + std::to_string(uint8_t(picture[123457])) + "|true",
              Text("names.join(',') + '|' + String.fromCharCode.apply(null, text) + '|' + [pic.length, pic[123457]] +"
                   " '|' + (FileCompression.EntryBytes(t, 'pack/none').length === 0)"));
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
