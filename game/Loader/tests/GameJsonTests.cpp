// Game records from JSON text, bytes and files: the loaders that log and
// give null, the ones that pass the reader's errors on, the inflate limit
// and a compressed file of the sample project read into its record.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/Core/ZlibCodec.h"
#include "game/Loader/GameJson.h"
#include "game/Platform/GameConfig.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace game_json_tests
{
using System::String;
using Bytes = System::ArrayOf<uint8_t>;

String* S(const std::string& text)
{
    return String::New(text);
}

// A record that counts how often it is read.
struct CountedRecord : System::Object
{
    // Static, so a test can tell a loader that failed before reaching the record reader (0) from
    // one whose reader ran and raised (1). The count outlives a test; SetUp sets it back to 0.
    static inline int reads = 0;
    int32_t level = 0;

    // Counts the call before it checks the kind, so a value of the wrong kind still leaves a
    // trace: "[1]" parses, gives reads 1 and then raises, while the cut-off text {"level" fails in
    // the parser and leaves reads at 0.
    static CountedRecord* ReadJson(const JsonTextValue& v, const JsonSerializerSettings& settings)
    {
        ++reads;
        if (!v.IsObject())
            ro2ded::RaiseFormatException("The record is not an object.");
        auto* record = ro2ded::New<CountedRecord>();
        // A record without the member keeps level 0, so the JSON in these tests uses levels from 1
        // up and a skipped read would show.
        if (v.HasMember("level"))
            record->level = JsonTextReader<int32_t>::Read(v["level"], settings);
        return record;
    }
    static void DefineClass(ro2ded::ClassBuilder<CountedRecord>& c)
    {
        c.Name("GameJsonTests.dll", "", "CountedRecord").Field("level", &CountedRecord::level);
    }
};

Bytes* B(const std::string& text)
{
    // The length comes from the string's size, not from a terminating zero, so compressed data
    // with zero bytes inside arrive whole.
    auto* bytes = Bytes::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Data());
    return bytes;
}

// Gives the compressed form of the text as a managed byte array. The detour through std::string
// changes no byte; it only lets B do the allocation and the copy.
Bytes* Zipped(const std::string& text)
{
    std::vector<uint8_t> packed = ZlibCodec::Compress(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 9);
    return B(std::string(packed.begin(), packed.end()));
}

class GameJsonTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }
    void SetUp() override { CountedRecord::reads = 0; }

    // Puts a file into this test's folder and gives its path. Binary mode keeps compressed bytes
    // from newline translation, and the temporary stream is closed at the end of its statement, so
    // the content is complete before a loader opens the path.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = m_Folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A member of the fixture, which GoogleTest builds anew for each test, so one test's files do
    // not meet those of another.
    TempFolder m_Folder{"game-json"};
};

TEST_F(GameJsonTest, LoadersLogAndGiveNullOrPassTheReadersErrorOn)
{
    // The folder "absent" is not created, so opening the file fails. The path doubles as the text
    // expected in the logged error.
    const std::string missing = m_Folder.path() + "/absent/records.json";
    // Cut off after the colon: the parser gives up before there is a value to hand to the record
    // reader, hence the 0 reads in the rows that use it.
    const std::string malformedFile = Write("malformed.json", "{\"level\":");
    Bytes* packed = Zipped("{\"level\":4}");
    const std::string zippedFile = Write("zipped.json", std::string(reinterpret_cast<const char*>(packed->Data()),
                                                                    static_cast<size_t>(packed->get_Length())));
    // One row of the table: a load and the whole outcome expected of it, so that a loader that
    // both logs and raises, or reads twice, fails its row.
    struct Case
    {
        const char* what;
        // Held as a function so that the load runs inside the loop, after the read count is reset
        // and the log capture stands, and not while the table is built.
        std::function<CountedRecord*()> load;
        int level;          // -1: null
        // A plain pointer: the rows that expect a path point into the strings above, which must
        // outlive the table.
        const char* logged; // the one error's text, empty for none
        const char* raised; // the exception the caller gets, empty for none
        int reads;          // how often the record reader ran
    };
    // The rows fix where each loader sends its failures. FromJson raises on bad text but gives
    // null for empty or null text. ReadFile, ParseBytes and ParseText log one error and give null.
    // ReadTextFileAs is mixed: a missing file is logged, malformed JSON raises
    // System.FormatException.
    const Case cases[] = {
        {"FromJson of empty text", [] { return GameJson::FromJson<CountedRecord*>(S("")); }, -1, "", "", 0},
        {"FromJson of null", [] { return GameJson::FromJson<CountedRecord*>(nullptr); }, -1, "", "", 0},
        {"FromJson reads", [] { return GameJson::FromJson<CountedRecord*>(S("{\"level\":2}")); }, 2, "", "", 1},
        {"FromJson of malformed text", [] { return GameJson::FromJson<CountedRecord*>(S("{\"level\"")); }, -1, "",
         "System.FormatException", 0},
        {"FromJson of the wrong kind", [] { return GameJson::FromJson<CountedRecord*>(S("[1]")); }, -1, "",
         "System.FormatException", 1},
        {"ReadFile of a missing file", [&] { return GameJson::ReadFile<CountedRecord*>(S(missing), false); }, -1,
         missing.c_str(), "", 0},
        {"ReadFile of a compressed missing file", [&] { return GameJson::ReadFile<CountedRecord*>(S(missing), true); },
         -1, missing.c_str(), "", 0},
        {"ReadFile of malformed JSON", [&] { return GameJson::ReadFile<CountedRecord*>(S(malformedFile), false); }, -1,
         "Malformed JSON", "", 0},
        {"ReadFile of a compressed file", [&] { return GameJson::ReadFile<CountedRecord*>(S(zippedFile), true); }, 4,
         "", "", 1},
        {"ReadFile of a compressed file read plain",
         [&] { return GameJson::ReadFile<CountedRecord*>(S(zippedFile), false); }, -1, zippedFile.c_str(), "", 0},
        {"ParseBytes of data that are not zlib",
         [] { return GameJson::ParseBytes<CountedRecord*>(B("{\"level\":1}"), true); }, -1,
         "FileCompression.Decompress: ", "", 0},
        {"ParseBytes of compressed bytes",
         [] { return GameJson::ParseBytes<CountedRecord*>(Zipped("{\"level\":5}"), true); }, 5, "", "", 1},
        {"ParseBytes of plain bytes", [] { return GameJson::ParseBytes<CountedRecord*>(B("{\"level\":6}"), false); }, 6,
         "", "", 1},
        {"ParseBytes of bytes that are not UTF-8",
         [] { return GameJson::ParseBytes<CountedRecord*>(B("{\"level\":\"\xff\"}"), false); }, -1,
         "Unable to translate bytes", "", 0},
        {"ParseBytes of the wrong kind", [] { return GameJson::ParseBytes<CountedRecord*>(B("3"), false); }, -1,
         "The record is not an object.", "", 1},
        {"ParseText plain", [] { return GameJson::ParseText<CountedRecord*>(S("{\"level\":7}"), false); }, 7, "", "",
         1},
        {"ParseText of text that is not zlib", [] { return GameJson::ParseText<CountedRecord*>(S("{}"), true); }, -1,
         "FileCompression.Decompress: ", "", 0},
        {"ReadTextFileAs of a compressed file",
         [&] { return GameJson::ReadTextFileAs<CountedRecord*>(S(zippedFile), true); }, 4, "", "", 1},
        {"ReadTextFileAs of a missing file",
         [&] { return GameJson::ReadTextFileAs<CountedRecord*>(S(missing), false); }, -1, missing.c_str(), "", 0},
        {"ReadTextFileAs of malformed JSON",
         [&] { return GameJson::ReadTextFileAs<CountedRecord*>(S(malformedFile), false); }, -1, "",
         "System.FormatException", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row has to start its own count.
        CountedRecord::reads = 0;
        LogCapture log;
        // Stays null when the load raises, because the assignment is then not reached. Level -1
        // therefore covers both a null result and an exception.
        CountedRecord* read = nullptr;
        const ManagedRaise raised = ManagedRaiseOf([&] { read = c.load(); });
        EXPECT_EQ(c.raised, raised.className) << raised.message;
        if (c.level < 0)
            EXPECT_EQ(nullptr, read);
        else
        {
            // A fatal check leaves the test here, so the rows after a missing record are not run;
            // the trace names the row that failed.
            ASSERT_NE(nullptr, read);
            EXPECT_EQ(c.level, read->level);
        }
        // The empty text counts errors of whatever wording. Together with the count for the
        // expected text below, two results of 1 mean that the single error logged is the expected
        // one.
        const int errors = log.CountMessages("", kLogTypeError);
        if (*c.logged != '\0')
        {
            EXPECT_EQ(1, errors);
            EXPECT_EQ(1, log.CountMessages(c.logged, kLogTypeError))
                << (log.messages.empty() ? std::string() : log.messages[0].text);
        }
        else
            EXPECT_EQ(0, errors);
        EXPECT_EQ(c.reads, CountedRecord::reads);
    }
}

// Type tags are the shared settings' business: the loaders read plainly,
// FromJson refuses a tag of another class.
TEST_F(GameJsonTest, OnlyFromJsonChecksTypeTags)
{
    // The tag names a class other than CountedRecord, while the rest is a good record. Level 3 in
    // the result shows that the tag was passed over and the members were still read.
    const std::string text = "{\"$type\":\"System.String, mscorlib\",\"level\":3}";
    EXPECT_EQ("System.FormatException", ManagedRaiseOf([&] { GameJson::FromJson<CountedRecord*>(S(text)); }).className);
    // Placed after the FromJson call, so that the empty log below speaks for ParseText alone.
    LogCapture log;
    CountedRecord* read = GameJson::ParseText<CountedRecord*>(S(text), false);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(3, read->level);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(GameJsonTest, CompressedDataInflatingPastTheLimitAreRefused)
{
    // The record text {"level":9} is 11 characters long, so the padding brings the inflated size
    // to exactly kMaxInflatedBytes. Spaces after a JSON value are allowed, so the text still
    // parses and the limit itself is shown to be accepted.
    const std::string within = "{\"level\":9}" + std::string(GameJson::kMaxInflatedBytes - 11, ' ');
    CountedRecord* read = GameJson::ParseBytes<CountedRecord*>(Zipped(within), true);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(9, read->level);

    // One more space makes the limit plus one byte, the smallest size that has to be refused.
    Bytes* past = Zipped(within + " ");
    const std::string path = Write("bomb.json.z", std::string(reinterpret_cast<const char*>(past->Data()),
                                                              static_cast<size_t>(past->get_Length())));
    // The same data through three entries, from memory and from a file. ReadTextFileAs belongs
    // here too: it passes JSON errors on, but an inflate failure is logged and gives null.
    const std::vector<std::function<CountedRecord*()>> loads = {
        [&] { return GameJson::ParseBytes<CountedRecord*>(past, true); },
        [&] { return GameJson::ReadFile<CountedRecord*>(S(path), true); },
        [&] { return GameJson::ReadTextFileAs<CountedRecord*>(S(path), true); },
    };
    for (const auto& load : loads)
    {
        LogCapture log;
        EXPECT_EQ(nullptr, load());
        // The message spells the limit out: 64 * 1024 * 1024 = 67108864. Another value of
        // kMaxInflatedBytes would need another text here.
        EXPECT_EQ(1, log.CountMessages("larger than 67108864 bytes", kLogTypeError));
    }
}

TEST_F(GameJsonTest, ACompressedSampleFileFillsItsRecord)
{
    // Read from the source tree, so the test needs the sample project in place. The sample stays
    // as it is; the compressed copy goes to the temporary folder.
    std::ifstream in(std::string(DAZAZ_SOURCE_DIR) + "/sample/Road/Content/res/ios/launchinfo.json", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first argument keep the line from being parsed as the
    // declaration of a function.
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes* packed = Zipped(json);
    const std::string path = Write("launchinfo.json.z", std::string(reinterpret_cast<const char*>(packed->Data()),
                                                                    static_cast<size_t>(packed->get_Length())));
    LogCapture log;
    LaunchInfo* info = GameJson::ReadFile<LaunchInfo*>(S(path), true);
    ASSERT_NE(nullptr, info);
    // The braces come through as written: reading the record does not fill in the placeholder.
    EXPECT_EQ("http://{contentHost}/content", ro2ded::ToUtf8(info->rootUrl));
    // A null string, not an empty one.
    EXPECT_EQ(nullptr, info->path1);
    EXPECT_TRUE(log.messages.empty());
}
} // namespace game_json_tests
