// Scripts encoded by the precompiler run in the binding layer like their
// source; encodings this build did not sign are refused before decoding.
#include "game/JsBinding/tests/JsbTestSession.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <jsapi.h>
#include <unistd.h>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "tests/support/LogCapture.h"
#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

namespace JsbTests
{
TEST_F(JsbSession, PrecompiledScriptsRunLikeTheirSource)
{
    const char source[] = "var compiled = []; for (var i = 0; i < 4; ++i) compiled.push(i * i);\n"
                          "var total = compiled.reduce(function (a, b) { return a + b; }, 0);";
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(JsPrecompiler::EncodeScript(jsb::Context(), source, sizeof(source) - 1, "pre.js", encoded));
    // The encoding names the script engine's version, so that another
    // version of the library refuses it.
    const std::string version = JS_GetImplementationVersion();
    EXPECT_NE(encoded.end(), std::search(encoded.begin(), encoded.end(), version.begin(), version.end()));
    ASSERT_EQ(1, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), "pre.js"));
    jsb_GetProperty(0, "total");
    EXPECT_EQ(14, jsb_GetInt32(3));

    // Truncated or from another build: a clean failure.
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size() / 2), "cut.js"));
    // Another build's tool signs with its own key.
    std::vector<uint8_t> otherBuild(encoded.begin(), encoded.end() - codesign::kSignatureBytes);
    codesign::Signer::Generate().Append(otherBuild);
    EXPECT_EQ(0, jsb_ExecuteBytecode(otherBuild.data(), static_cast<int32_t>(otherBuild.size()), "other.js"));
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), 0, "empty.js"));

    // Errors in a precompiled script carry the file it was compiled from.
    const char throwing[] = "var y = 1;\nthrow new Error('pre boom');";
    ASSERT_TRUE(JsPrecompiler::EncodeScript(jsb::Context(), throwing, sizeof(throwing) - 1, "thrower.js", encoded));
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), "thrower"));
    ASSERT_EQ(1u, Calls().errors.size());
    EXPECT_EQ("thrower.js", Calls().errors[0].file);
    EXPECT_EQ(2, Calls().errors[0].line);
}

TEST_F(JsbSession, PrecompiledScriptsAreDecodedOnlyWithThisBuildsSignature)
{
    // The engine's decoder accepts many damaged encodings whose scripts then
    // crash, and no check of the bytes proves its bytecode sound: a form is
    // decoded only with a valid signature of this build's key. Any changed
    // byte, a form without its signature, and forms signed by another key
    // (damaged ones among them, which would crash the engine) are refused
    // with one line naming the script.
    const char source[] = "var seen = { a: [1, 'two', 3.5], b: function (x) { return x + 1; } };\n"
                          "var total = seen.b(seen.a.length);";
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(JsPrecompiler::EncodeScript(jsb::Context(), source, sizeof(source) - 1, "signed.js", encoded));
    ASSERT_GT(encoded.size(), codesign::kSignatureBytes);
    const std::string refused =
        "The precompiled script 'signed.js' was refused: it does not carry this build's signature.";
    for (size_t at = 0; at < encoded.size(); ++at)
    {
        std::vector<uint8_t> damaged = encoded;
        damaged[at] ^= 0x01;
        LogCapture log;
        ASSERT_EQ(0, jsb_ExecuteBytecode(damaged.data(), static_cast<int32_t>(damaged.size()), "signed.js")) << at;
        ASSERT_EQ(1, log.CountMessages(refused, kLogTypeError)) << at;
        ASSERT_EQ(1, log.CountMessages("", kLogTypeError)) << at;
    }
    const std::vector<uint8_t> body(encoded.begin(), encoded.end() - codesign::kSignatureBytes);
    const codesign::Signer other = codesign::Signer::Generate();
    auto signedBy = [](std::vector<uint8_t> bytes, const codesign::Signer& signer)
    {
        signer.Append(bytes);
        return bytes;
    };
    // Damage that the engine takes and then crashes on: its bytecode
    // inverted near the end of the compiled part.
    std::vector<uint8_t> inverted = body;
    for (size_t at = inverted.size() - 48; at < inverted.size() - 16; ++at)
        inverted[at] = uint8_t(~inverted[at]);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"without its signature", body},
        {"signed with another key", signedBy(body, other)},
        {"damaged and signed with another key", signedBy(inverted, other)},
        {"this build's signature over other bytes",
         [&]
         {
             std::vector<uint8_t> b = inverted;
             b.insert(b.end(), encoded.end() - codesign::kSignatureBytes, encoded.end());
             return b;
         }()},
        {"its signature alone", std::vector<uint8_t>(encoded.end() - codesign::kSignatureBytes, encoded.end())},
        {"cut short by one byte", std::vector<uint8_t>(encoded.begin(), encoded.end() - 1)},
        {"one byte longer",
         [&]
         {
             std::vector<uint8_t> b = encoded;
             b.push_back(0);
             return b;
         }()},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(0, jsb_ExecuteBytecode(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), "signed.js")) << c.what;
        EXPECT_EQ(1, log.CountMessages(refused, kLogTypeError)) << c.what;
    }
    // The session goes on and runs the form as written.
    ASSERT_EQ(1, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), "signed.js"));
    jsb_GetProperty(0, "total");
    EXPECT_EQ(4, jsb_GetInt32(3));
}

// The signature covers the name of the script a form was made for: it runs
// under that name (with or without its folder and suffix) and is refused
// under any other with the line of the other refusals, running nothing.
TEST_F(JsbSession, APrecompiledScriptRunsOnlyUnderTheNameItWasMadeFor)
{
    const char source[] = "var namedRuns = (typeof namedRuns === 'number' ? namedRuns : 0) + 1;";
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(JsPrecompiler::EncodeScript(jsb::Context(), source, sizeof(source) - 1, "Scripts/path.js", encoded));
    struct Case
    {
        const char* name;
        bool runs;
    };
    const Case cases[] = {
        {"path", true}, {"path.js", true}, {"Bundle/path.jsc", true}, {"main", false}, {"path2", false},
        {"pat", false}, {"", false},       {"path.js.js", false},
    };
    int runs = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(c.runs ? 1 : 0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), c.name));
        runs += c.runs;
        EXPECT_EQ(c.runs ? 0 : 1, log.CountMessages(std::string("The precompiled script '") + c.name +
                                                        "' was refused: it does not carry this build's signature.",
                                                    kLogTypeError));
        jsb_GetProperty(0, "namedRuns");
        EXPECT_EQ(runs, jsb_GetInt32(3));
    }
}

TEST_F(JsbSession, APrecompiledScriptWithItsSourceCompressedRunsItsFunctionsCompiledOnTheirFirstCall)
{
    // Functions are compiled from the stored source on their first call, far
    // into a text of several compressed chunks.
    std::string source = "function near(x) { return x + 1; }\n";
    for (int i = 0; i < 2500; ++i)
        source += "function f" + std::to_string(i) + "(a, b) { var s = 'padding text " + std::to_string(i * 7) +
                  " of the stored source'; return a * b + s.length + " + std::to_string(i) + "; }\n";
    // Every function is called, so that each chunk is read.
    source += "var lazyResult = near(1);\nfor (var i = 0; i < 2500; ++i) lazyResult += globalThis['f' + i](2, 3);\n";
    std::vector<uint8_t> compressed;
    ASSERT_TRUE(JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), source.data(), source.size(), "lazy.js",
                                                                compressed));
    EXPECT_LT(compressed.size(), source.size()) << "the precompiler compresses a long source";
    LogCapture log;
    ASSERT_EQ(1, jsb_ExecuteBytecode(compressed.data(), static_cast<int32_t>(compressed.size()), "lazy.js"));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    jsb_GetProperty(0, "lazyResult");
    int expected = 2;
    for (int i = 0; i < 2500; ++i)
        expected +=
            2 * 3 + static_cast<int>(("padding text " + std::to_string(i * 7) + " of the stored source").size()) + i;
    EXPECT_EQ(expected, jsb_GetInt32(3));
}

TEST_F(JsbSession, ThePrecompileToolWritesWhatTheLayerRuns)
{
    auto dir = std::filesystem::temp_directory_path() / ("jsb_pre_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "in.js") << "var fromTool = 'tool' + 42;";
    }
    std::string command =
        std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + (dir / "in.js").string() + " " + (dir / "out.bin").string();
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ifstream in(dir / "out.bin", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(1, jsb_ExecuteBytecode(bytes.data(), static_cast<int32_t>(bytes.size()), "in"));
    jsb_GetProperty(0, "fromTool");
    EXPECT_STREQ("tool42", jsb_GetString(3));
    // Its help names the key it signs with and how a release names its own.
    {
        const std::string command =
            std::string(DAZAZ_JSPRECOMPILE_TOOL) + " --help >" + (dir / "help.txt").string() + " 2>&1";
        EXPECT_EQ(0, WEXITSTATUS(std::system(command.c_str())));
        std::ifstream help(dir / "help.txt");
        const std::string text((std::istreambuf_iterator<char>(help)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(codesign::Signer::BuildKeyFile())) << text;
        EXPECT_NE(std::string::npos, text.find("-DDAZAZ_CODE_SIGNING_KEY=<file>")) << text;
    }
    // A syntax error names the script's file, by its name in the script
    // folder, and line, once; the engine's notes (where an unclosed brace
    // opened) follow on the same line.
    {
        std::ofstream(dir / "bad.js") << "var a = 1;\n\nif (a > 0 {\n    a = 2;\n}\n";
        std::ofstream(dir / "open.js") << "var a = 1;\nfunction f() {\n    if (a) {\n        a = 2;\n}\nf();\n";
    }
    for (const auto& [script, expected] :
         {std::pair<std::string, std::string>("bad.js", "bad.js:3: The script 'bad.js' does not compile: "
                                                        "SyntaxError: missing ) after condition\n"),
          std::pair<std::string, std::string>("open.js", "open.js:7: The script 'open.js' does not compile: "
                                                         "SyntaxError: missing } after function body (open.js:2: { "
                                                         "opened at line 2, column 13)\n")})
    {
        const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + (dir / script).string() + " " +
                                    (dir / "x.bin").string() + " >" + (dir / "err.txt").string() + " 2>&1";
        EXPECT_EQ(1, WEXITSTATUS(std::system(command.c_str())));
        std::ifstream err(dir / "err.txt");
        const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(expected)) << text;
        EXPECT_EQ(text.find("does not compile"), text.rfind("does not compile")) << text;
        EXPECT_EQ(std::string::npos, text.find(dir.string())) << text;
    }
    // A precompiled script's own errors name it the same way.
    {
        std::ofstream(dir / "thrower.js") << "var where = '';\ntry {\n    null.x;\n} catch (e) {\n"
                                             "    where = e.stack.split('\\n')[0];\n}\n";
        const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + (dir / "thrower.js").string() + " " +
                                    (dir / "thrower.jsc").string();
        ASSERT_EQ(0, std::system(command.c_str()));
        std::ifstream in(dir / "thrower.jsc", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(1, jsb_ExecuteBytecode(bytes.data(), static_cast<int32_t>(bytes.size()), "thrower.jsc"));
        jsb_GetProperty(0, "where");
        EXPECT_STREQ("@thrower.js:3:5", jsb_GetString(3));
    }
    // A missing script and a folder fail the tool with a message, not an
    // exception from the stream.
    for (const std::string& input : {std::string("/nonexistent.js"), dir.string()})
    {
        const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + input + " " +
                                    (dir / "x.bin").string() + " >" + (dir / "err.txt").string() + " 2>&1";
        EXPECT_EQ(1, WEXITSTATUS(std::system(command.c_str()))) << input;
        std::ifstream err(dir / "err.txt");
        const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find("Cannot read the script '" + input + "'")) << text;
    }
    std::filesystem::remove_all(dir);
}
} // namespace JsbTests
