// Scripts encoded by the precompiler run in the binding layer like their
// source; damaged or foreign encodings fail cleanly.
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

#include "game/JsBinding/JsbScriptSeal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoredSourceForms.h"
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
    ASSERT_EQ(1, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), "ignored.js"));
    jsb_GetProperty(0, "total");
    EXPECT_EQ(14, jsb_GetInt32(3));

    // Truncated or from another build: a clean failure.
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size() / 2), "cut.js"));
    // Another build's tool seals its own bytes.
    std::vector<uint8_t> otherBuild(encoded.begin(), encoded.end() - jsb::kScriptSealSize);
    otherBuild[0] ^= 0x5A;
    jsb::SealEncodedScript(otherBuild);
    EXPECT_EQ(0, jsb_ExecuteBytecode(otherBuild.data(), static_cast<int32_t>(otherBuild.size()), "other.js"));
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), 0, "empty.js"));

    // Errors in a precompiled script carry the file it was compiled from.
    const char throwing[] = "var y = 1;\nthrow new Error('pre boom');";
    ASSERT_TRUE(JsPrecompiler::EncodeScript(jsb::Context(), throwing, sizeof(throwing) - 1, "thrower.js", encoded));
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), "x"));
    ASSERT_EQ(1u, Calls().errors.size());
    EXPECT_EQ("thrower.js", Calls().errors[0].file);
    EXPECT_EQ(2, Calls().errors[0].line);
}

TEST_F(JsbSession, DamagedPrecompiledScriptsAreRefusedBeforeDecoding)
{
    // The engine's decoder accepts many damaged encodings whose scripts then
    // crash: any changed byte, and the engine's form without its seal, must
    // be refused with an error before it is decoded.
    const char source[] = "var seen = { a: [1, 'two', 3.5], b: function (x) { return x + 1; } };\n"
                          "var total = seen.b(seen.a.length);";
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(JsPrecompiler::EncodeScript(jsb::Context(), source, sizeof(source) - 1, "sealed.js", encoded));
    ASSERT_GT(encoded.size(), jsb::kScriptSealSize);
    for (size_t at = 0; at < encoded.size(); ++at)
    {
        std::vector<uint8_t> damaged = encoded;
        damaged[at] ^= 0x01;
        LogCapture log;
        ASSERT_EQ(0, jsb_ExecuteBytecode(damaged.data(), static_cast<int32_t>(damaged.size()), "damaged.js")) << at;
        EXPECT_EQ(1, log.CountMessages("'damaged.js' could not be decoded", kLogTypeError)) << at;
    }
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size() - jsb::kScriptSealSize),
                                     "unsealed.js"));
    EXPECT_EQ(0, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(jsb::kScriptSealSize), "short.js"));
    ASSERT_EQ(1, jsb_ExecuteBytecode(encoded.data(), static_cast<int32_t>(encoded.size()), "sealed.js"));
    jsb_GetProperty(0, "total");
    EXPECT_EQ(4, jsb_GetInt32(3));
}

namespace
{
uint32_t ReadLe32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

void WriteLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Where the source part of an unsealed form keeps its text: the kind byte,
// then the text's length (and for a compressed text its size and bytes).
struct StoredText
{
    size_t kindAt = 0;
    uint8_t kind = 0;
    size_t lengthAt = 0;
    size_t blobAt = 0;
    uint32_t blobLength = 0;
};

StoredText FindStoredText(const std::vector<uint8_t>& b)
{
    size_t at = 4 + ReadLe32(b, 0);
    const uint8_t flags = b[at++];
    if (flags & 1)
        at += 4 + ReadLe32(b, at);
    for (const uint8_t url : {2, 4})
        if (flags & url)
            at += 4 + 2 * size_t(ReadLe32(b, at));
    StoredText text;
    text.kindAt = at + 4;
    text.kind = b[text.kindAt];
    text.lengthAt = text.kindAt + 1;
    if (text.kind == 2)
    {
        text.blobLength = ReadLe32(b, text.lengthAt + 4);
        text.blobAt = text.lengthAt + 8;
    }
    return text;
}
} // namespace

TEST_F(JsbSession, PrecompiledScriptsWhoseStoredSourceDoesNotMatchItsBytesAreRefusedBeforeDecoding)
{
    // Functions are compiled from the stored source on their first call, far
    // into a text of several compressed chunks: each damage, sealed again,
    // crashed the interpreter there.
    std::string source = "function near(x) { return x + 1; }\n";
    for (int i = 0; i < 2500; ++i)
        source += "function f" + std::to_string(i) + "(a, b) { var s = 'padding text " + std::to_string(i * 7) +
                  " of the stored source'; return a * b + s.length + " + std::to_string(i) + "; }\n";
    // Every function is called, so that each chunk is read.
    source += "var lazyResult = near(1);\nfor (var i = 0; i < 2500; ++i) lazyResult += globalThis['f' + i](2, 3);\n";
    std::vector<uint8_t> compressed;
    ASSERT_TRUE(JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), source.data(), source.size(), "lazy.js",
                                                                compressed));
    compressed.resize(compressed.size() - jsb::kScriptSealSize);
    const StoredText text = FindStoredText(compressed);
    ASSERT_EQ(2, text.kind) << "the precompiler compresses a long source";
    ASSERT_EQ(source.size(), ReadLe32(compressed, text.lengthAt));
    const uint32_t chunksEnd = ReadLe32(compressed, text.blobAt);
    const size_t tableAt = text.blobAt + ((chunksEnd + 3) & ~3u);
    ASSERT_GE(text.blobAt + text.blobLength - tableAt, 8u) << "more than one chunk";

    // 50 bytes: cut to 10 or 26, the compiled part keeps its alignment.
    const std::string shortSource = "function g() { return 7; }\nvar shortResult = g();\n";
    std::vector<uint8_t> plain;
    ASSERT_TRUE(JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), shortSource.data(), shortSource.size(),
                                                                "short.js", plain));
    plain.resize(plain.size() - jsb::kScriptSealSize);
    const StoredText plainText = FindStoredText(plain);
    ASSERT_EQ(3, plainText.kind) << "a short source stays as it stands";

    struct Damage
    {
        const char* what;
        const std::vector<uint8_t>* form;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const Damage damages[] = {
        {"a compressed text length of 10", &compressed,
         [&](std::vector<uint8_t>& b) { WriteLe32(b, text.lengthAt, 10); }},
        {"the compressed source cut out", &compressed,
         [&](std::vector<uint8_t>& b)
         {
             b.erase(b.begin() + text.blobAt, b.begin() + text.blobAt + text.blobLength);
             WriteLe32(b, text.lengthAt + 4, 0);
         }},
        {"a chunk zeroed", &compressed,
         [&](std::vector<uint8_t>& b) {
             std::fill(b.begin() + text.blobAt + ReadLe32(b, tableAt),
                       b.begin() + text.blobAt + ReadLe32(b, tableAt + 4), 0);
         }},
        {"the chunk table pointing past its end", &compressed,
         [&](std::vector<uint8_t>& b) { WriteLe32(b, tableAt, text.blobLength + 4096); }},
        {"the chunks' end past the table", &compressed,
         [&](std::vector<uint8_t>& b) { WriteLe32(b, text.blobAt, chunksEnd + 4096); }},
        {"a text length of 10", &plain, [&](std::vector<uint8_t>& b) { WriteLe32(b, plainText.lengthAt, 10); }},
        // Sound in itself but shorter than the text the functions were
        // compiled from: the engine read their text past its end.
        {"a text cut to 10 bytes, its length set to 10", &plain,
         [&](std::vector<uint8_t>& b)
         { b = stored_source_forms::WithStoredText(b, shortSource.substr(0, 10), false); }},
        {"a text cut at the end of its function", &plain,
         [&](std::vector<uint8_t>& b)
         { b = stored_source_forms::WithStoredText(b, shortSource.substr(0, shortSource.size() - 24), false); }},
        {"a text cut into its second chunk, compressed again", &compressed,
         [&](std::vector<uint8_t>& b) { b = stored_source_forms::WithStoredText(b, source.substr(0, 70001), true); }},
        {"a text cut to one chunk, compressed again", &compressed,
         [&](std::vector<uint8_t>& b) { b = stored_source_forms::WithStoredText(b, source.substr(0, 65536), true); }},
        {"a text cut to 10 bytes, compressed again", &compressed,
         [&](std::vector<uint8_t>& b) { b = stored_source_forms::WithStoredText(b, source.substr(0, 10), true); }},
        // The text is sound; the compiled part after it (its marker, its
        // atom slots and count) claims more atoms than it holds.
        {"a compiled part claiming more atoms than it holds", &plain,
         [&](std::vector<uint8_t>& b)
         { WriteLe32(b, plainText.lengthAt + 4 + ReadLe32(b, plainText.lengthAt) + 8, 0x7FFFFFFF); }},
        {"a text one byte short, compressed again", &compressed,
         [&](std::vector<uint8_t>& b)
         { b = stored_source_forms::WithStoredText(b, source.substr(0, source.size() - 1), true); }},
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> damaged = *damage.form;
        damage.apply(damaged);
        jsb::SealEncodedScript(damaged);
        LogCapture log;
        EXPECT_EQ(0, jsb_ExecuteBytecode(damaged.data(), static_cast<int32_t>(damaged.size()), "damaged.js"))
            << damage.what;
        EXPECT_EQ(1, log.CountMessages("The precompiled script 'damaged.js' was refused: its stored source is damaged",
                                       kLogTypeError))
            << damage.what;
    }

    // The session goes on, and the forms as written run, as do forms whose
    // whole text was stored again as the tests above store a shorter one.
    std::vector<uint8_t> recompressed = stored_source_forms::WithStoredText(compressed, source, true);
    std::vector<uint8_t> restored = stored_source_forms::WithStoredText(plain, shortSource, false);
    ASSERT_NE(compressed, recompressed);
    for (std::vector<uint8_t>* form : {&compressed, &plain, &recompressed, &restored})
    {
        std::vector<uint8_t> sealed = *form;
        jsb::SealEncodedScript(sealed);
        LogCapture log;
        ASSERT_EQ(1, jsb_ExecuteBytecode(sealed.data(), static_cast<int32_t>(sealed.size()), "sound.js"));
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    }
    jsb_GetProperty(0, "lazyResult");
    int expected = 2;
    for (int i = 0; i < 2500; ++i)
        expected +=
            2 * 3 + static_cast<int>(("padding text " + std::to_string(i * 7) + " of the stored source").size()) + i;
    EXPECT_EQ(expected, jsb_GetInt32(3));
    jsb_GetProperty(0, "shortResult");
    EXPECT_EQ(7, jsb_GetInt32(3));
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
    ASSERT_EQ(1, jsb_ExecuteBytecode(bytes.data(), static_cast<int32_t>(bytes.size()), "out.bin"));
    jsb_GetProperty(0, "fromTool");
    EXPECT_STREQ("tool42", jsb_GetString(3));
    // A syntax error names the script's file and line, once.
    {
        std::ofstream(dir / "bad.js") << "var a = 1;\n\nif (a > 0 {\n    a = 2;\n}\n";
    }
    {
        const std::string bad = (dir / "bad.js").string();
        const std::string command = std::string(DAZAZ_JSPRECOMPILE_TOOL) + " " + bad + " " + (dir / "x.bin").string() +
                                    " >" + (dir / "err.txt").string() + " 2>&1";
        EXPECT_EQ(1, WEXITSTATUS(std::system(command.c_str())));
        std::ifstream err(dir / "err.txt");
        const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        const std::string expected =
            bad + ":3: The script '" + bad + "' does not compile: SyntaxError: missing ) after condition";
        EXPECT_NE(std::string::npos, text.find(expected)) << text;
        EXPECT_EQ(text.find("does not compile"), text.rfind("does not compile")) << text;
        EXPECT_NE(std::string::npos, text.find("Line: 3)")) << text;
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
