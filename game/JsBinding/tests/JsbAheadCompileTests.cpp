#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/JsBinding/JsbAheadCompile.h"
#include "game/JsBinding/tests/JsbTestSession.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempFolder.h"

namespace JsbTests
{
namespace
{
struct AheadCase
{
    const char* file;
    const char* onDisk;    // what the helper compiles
    const char* evaluated; // what the session is then given
};

// One ahead compile per process: every case shares it.
const AheadCase kAheadCases[] = {
    // Taken: runs as compiled, keeps its source text and its lines.
    {"glue.js", "var glue = 40 + 2;\nfunction thrower() {\n  throw new Error('from glue');\n}\n",
     "var glue = 40 + 2;\nfunction thrower() {\n  throw new Error('from glue');\n}\n"},
    // Changed after it was compiled ahead: the given bytes run.
    {"changed.js", "var changed = 'old';", "var changed = 'new';"},
    // Does not compile: the session reports the error itself, as without.
    {"broken.js", "var broken = (;", "var broken = (;"},
    // Never required: freed once the start-up scripts ran.
    {"unused.js", "var unused = 1;", nullptr},
};

void WriteFile(const std::string& path, const char* text)
{
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST_F(JsbSession, SourcesCompiledAheadRunAsTheyWouldCompiled)
{
    // The helper compiles once per process, as start-up runs it: a child
    // runs it first.
    test_support::ExpectPassesInChild(
        []
        {
            TempFolder folder("jsb-ahead");
            std::vector<std::string> paths;
            for (const AheadCase& c : kAheadCases)
            {
                paths.push_back(folder.path() + "/" + c.file);
                WriteFile(paths.back(), c.onDisk);
            }
            // Neither a folder nor a missing file is queued.
            paths.push_back(folder.path());
            paths.push_back(folder.path() + "/missing.js");
            jsb::CompileSourcesAhead(paths);
            // The next session starts from the self-hosted code the helper encoded.
            jsb_ShutdownEngine(0);
            EXPECT_FALSE(jsb::SelfHostedAhead().empty());
            ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
            EXPECT_EQ(1,
                      Eval("if ([1, 2].map(x => x * 2).join() !== '2,4' || 'a'.padStart(3, '-') !== '--a') throw 1;"));

            for (const AheadCase& c : kAheadCases)
                if (c.evaluated)
                    Eval(c.evaluated, c.file);

            EXPECT_EQ(42, Number("glue"));
            ASSERT_EQ(1, Eval("var text = thrower.toString(); var line = 0;"
                              "try { thrower(); } catch (e) { line = e.lineNumber; var file = e.fileName; }"));
            jsb_GetProperty(0, "text");
            EXPECT_STREQ("function thrower() {\n  throw new Error('from glue');\n}", jsb_GetString(3));
            EXPECT_EQ(3, Number("line"));
            jsb_GetProperty(0, "file");
            EXPECT_STREQ("glue.js", jsb_GetString(3));

            jsb_GetProperty(0, "changed");
            EXPECT_STREQ("new", jsb_GetString(3));

            ASSERT_EQ(1u, Calls().errors.size());
            EXPECT_EQ("broken.js", Calls().errors[0].file);
            EXPECT_EQ(1, Calls().errors[0].line);
            EXPECT_NE(std::string::npos, Calls().errors[0].message.find("SyntaxError"));

            // Each compiled form is handed out once; the changed file's is still
            // there for its old bytes, and nothing is there for a broken source.
            JS::TranscodeBuffer encoded;
            EXPECT_FALSE(
                jsb::TakeCompiledAhead("glue.js", kAheadCases[0].onDisk, std::strlen(kAheadCases[0].onDisk), encoded));
            EXPECT_TRUE(jsb::TakeCompiledAhead("changed.js", kAheadCases[1].onDisk, std::strlen(kAheadCases[1].onDisk),
                                               encoded));
            EXPECT_FALSE(encoded.empty());
            EXPECT_FALSE(jsb::TakeCompiledAhead("broken.js", kAheadCases[2].onDisk, std::strlen(kAheadCases[2].onDisk),
                                                encoded));
            EXPECT_FALSE(jsb::TakeCompiledAhead("missing.js", "", 0, encoded));

            jsb::StopCompileAhead();
            EXPECT_FALSE(jsb::TakeCompiledAhead("unused.js", kAheadCases[3].onDisk, std::strlen(kAheadCases[3].onDisk),
                                                encoded));
            EXPECT_FALSE(jsb::SelfHostedAhead().empty());
        });
}
} // namespace JsbTests
