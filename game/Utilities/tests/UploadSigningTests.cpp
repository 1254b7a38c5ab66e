// Storage tokens: URL-safe Base64, the signer, the upload policy and its
// token, download links.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "game/Utilities/DownloadLinks.h"
#include "game/Utilities/PutPolicy.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/tests/TestText.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptWorld.h"

namespace upload_signing_tests
{
using System::String;

using utilities_test_text::B;
using utilities_test_text::U;

// True only when the call throws a managed exception that matches the class. False means either no
// exception or a managed one of another class; any other C++ exception passes through to the test.
template <typename F> bool Raises(F&& call, const RuntimeClass* klass)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.Is(klass);
    }
    return false;
}

class UploadSigningTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
    void SetUp() override
    {
        // The defaults are filled first and the test keys stored after, so the keys below are the
        // ones in force whatever the defaults hold.
        UploadConfig::EnsureDefaults();
        UploadConfig::accessKey = String::New("AK");
        UploadConfig::secretKey = String::New("Jefe");
    }
    void TearDown() override
    {
        // The keys are static and would otherwise carry over into whichever test runs next.
        UploadConfig::accessKey = String::Empty();
        UploadConfig::secretKey = String::Empty();
    }
};

TEST_F(UploadSigningTest, UrlSafeBase64ReplacesPlusAndSlashAndKeepsPadding)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    };
    // The first case is chosen to hit both replaced characters: its 24 bits split into 62, 63, 62,
    // 63, which standard Base64 writes as "+/+/". One byte leaves two padding signs, two bytes
    // leave one. The zero byte is built with an explicit length because a C string would end at
    // it.
    const Case cases[] = {{"\xfb\xff\xbf", "-_-_"}, {std::string(1, '\0'), "AA=="}, {"", ""}, {"ab", "YWI="}};
    for (const Case& c : cases)
        EXPECT_EQ(U(UrlSafeBase64::Encode(B(c.bytes))), c.text);
    // Null bytes and null text both encode to an empty string instead of raising.
    EXPECT_EQ(U(UrlSafeBase64::Encode(nullptr)), "");
    EXPECT_EQ(U(UrlSafeBase64::EncodeText(nullptr)), "");
    EXPECT_EQ(U(UrlSafeBase64::EncodeText(String::New("ab"))), "YWI=");
}

TEST_F(UploadSigningTest, SignerFormsTokensWithTheConfiguredOrGivenKeys)
{
    // Made without arguments, the signer takes its keys from UploadConfig as SetUp left them.
    auto* configured = ro2ded::New<UploadSigner>();
    EXPECT_EQ(U(configured->accessKey), "AK");
    // Key and message are a published HMAC-SHA1 test case, so the expected value does not depend
    // on this code. The digest has 20 bytes, hence 28 characters with one padding sign.
    EXPECT_EQ(U(configured->Sign(B("what do ya want for nothing?"))), "7_zfauXrL6LSdBbV8YTfnCWafHk=");
    EXPECT_EQ(U(configured->SignToken(B("what do ya want for nothing?"))), "AK:7_zfauXrL6LSdBbV8YTfnCWafHk=");
    // Three parts joined by colons: access key, signature, and the data itself in URL-safe Base64.
    // The 18 bytes of this JSON make 24 characters without padding.
    EXPECT_EQ(U(configured->SignWithData(B("{\"scope\":\"bucket\"}"))),
              "AK:VYSG-7cXdv_U0skMJsowSBH42_Y=:eyJzY29wZSI6ImJ1Y2tldCJ9");
    EXPECT_EQ(U(configured->SignRequest(String::New("http://127.0.0.1:9/upload?x=1"), B("body"))),
              "AK:rWtcei6-rZ6OMF0dK5QJmVuohcM=");
    // No body: the path and the line feed alone.
    EXPECT_EQ(U(configured->SignRequest(String::New("http://127.0.0.1:9"), B(""))), "AK:Z6wMdWxO9aF8hydutDNuRMGD7cg=");
    // An empty body can be signed, a null one raises.
    EXPECT_TRUE(Raises([&] { configured->SignRequest(String::New("http://h/"), nullptr); },
                       ro2ded::ClassOf<System::NullReferenceException>()));

    // The secret is the same as the configured one, so the signature must match the one above and
    // only the name before the colon differs.
    auto* given = ro2ded::New<UploadSigner>(String::New("other"), B("Jefe"));
    EXPECT_EQ(U(given->SignToken(B("what do ya want for nothing?"))), "other:7_zfauXrL6LSdBbV8YTfnCWafHk=");
}

// The settings' first use from two pool threads at once, while the game
// stores its own user agent: both threads see every setting filled, and the
// game's value is the one that stays. A long version text keeps the threads
// building the default agent while the game stores.
TEST_F(UploadSigningTest, FirstUseFromTwoThreadsKeepsWhatTheGameStoresMeanwhile)
{
    String* savedVersion = UploadConfig::versionText;
    String* savedAgent = UploadConfig::userAgent;
    String* savedManagement = UploadConfig::managementUrl;
    UploadConfig::versionText = String::New(std::string(4 << 20, '7'));
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        // Null marks a setting as not yet filled; without this reset EnsureDefaults would have
        // nothing to do after the first round.
        UploadConfig::userAgent = nullptr;
        UploadConfig::managementUrl = nullptr;
        std::atomic<bool> go{false};
        std::atomic<int> complete{0};
        auto firstUse = [&]
        {
            // A native thread has to be attached to the runtime before it touches managed objects,
            // and stays attached until this scope ends.
            ro2ded::ThreadAttachScope attach;
            while (!go.load())
                std::this_thread::yield();
            UploadConfig::EnsureDefaults();
            // Checked right after the call returns: a thread that lost the race must not come back
            // while the other is still filling the settings.
            if (UploadConfig::userAgent != nullptr && UploadConfig::managementUrl != nullptr &&
                UploadConfig::textEncoding != nullptr)
                ++complete;
        };
        std::thread first(firstUse), second(firstUse);
        // Created before the threads are let go, so that after the sleep only the store itself
        // remains.
        String* mine = String::New("Game/2");
        go = true;
        // Gives both threads time to get into building the long default agent, so that the store
        // falls between their null check and their own write. The expectations hold for other
        // timings too.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The release order makes the string's contents visible before its pointer. A default
        // built meanwhile may be stored only if the setting is still null, or it would replace
        // this value.
        __atomic_store_n(&UploadConfig::userAgent, mine, __ATOMIC_RELEASE);
        first.join();
        second.join();
        EXPECT_EQ(2, complete.load());
        // Compares pointers: the very object stored above must remain, not just an equal text.
        EXPECT_EQ(mine, UploadConfig::userAgent) << "a first use overwrote the agent the game stored";
    }
    UploadConfig::versionText = savedVersion;
    UploadConfig::userAgent = savedAgent;
    UploadConfig::managementUrl = savedManagement;
}

TEST_F(UploadSigningTest, PolicyWritesItsMembersInOrderAndAlwaysTheNumbers)
{
    auto* policy = ro2ded::New<PutPolicy>(String::New("bucket"));
    EXPECT_EQ(policy->expires, 3600u);
    // Texts that were not set are left out, while the four numbers are written even at zero.
    EXPECT_EQ(U(policy->ToJson()), "{\"scope\":\"bucket\",\"deadline\":0,\"detectMime\":0,\"insertOnly\":0,"
                                   "\"fsizeLimit\":0}");
    policy->saveKey = String::New("k");
    policy->endUser = String::New("u");
    // Larger than 32 bits can hold (4294967295), so a narrowed field or number format would show
    // in the output.
    policy->fsizeLimit = 5000000000LL;
    // The position follows the policy's fixed order, not the order of assignment: endUser comes
    // before deadline, saveKey just before fsizeLimit.
    EXPECT_EQ(U(policy->ToJson()), "{\"scope\":\"bucket\",\"endUser\":\"u\",\"deadline\":0,\"detectMime\":0,"
                                   "\"insertOnly\":0,\"saveKey\":\"k\",\"fsizeLimit\":5000000000}");
}

// Scripts make a policy with its scope (and expiry) and read and write every
// member through its accessors, by name through the class record.
TEST_F(UploadSigningTest, ScriptsMakeAPolicyAndReachEachMemberByItsAccessors)
{
    RuntimeClass* klass = ro2ded::ClassOf<PutPolicy>();
    auto make = [&](std::vector<Ro2DedObject*> args)
    {
        // Constructors are found by argument count: one for the scope alone, two for scope and
        // expiry.
        const ro2ded::MethodInfo* ctor = ro2ded::GetClassMethod(klass, ".ctor", static_cast<int>(args.size()));
        EXPECT_NE(nullptr, ctor) << args.size();
        // EXPECT_NE does not stop the lambda, so null is returned here and the caller's ASSERT_NE
        // ends the test.
        if (ctor == nullptr)
            return static_cast<PutPolicy*>(nullptr);
        // Allocation only provides the object; the constructor runs through the invoke below,
        // which hands back a managed exception through the pointer.
        Ro2DedObject* policy = ro2ded::AllocObject(klass);
        Ro2DedObject* exception = nullptr;
        ro2ded::RuntimeInvoke(ctor, policy, args.data(), &exception);
        EXPECT_EQ(nullptr, exception);
        return static_cast<PutPolicy*>(policy);
    };
    PutPolicy* standard = make({String::New("bucket")});
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ("bucket", U(standard->scope));
    EXPECT_EQ(3600u, standard->expires);
    // The expiry is a value type and is boxed because the argument list holds object pointers.
    PutPolicy* brief = make({String::New("b2"), ro2ded::Box(uint32_t{60})});
    ASSERT_NE(nullptr, brief);
    EXPECT_EQ("b2", U(brief->scope));
    EXPECT_EQ(60u, brief->expires);

    // Every member gets a different value, so two accessors that share one field would read back a
    // wrong number.
    managed_member_table::ExpectRoundTrips(klass,
                                           {{"callbackBody", 1},
                                            {"callbackUrl", 2},
                                            {"deadline", 3},
                                            {"insertOnly", 4},
                                            {"endUser", 5},
                                            {"expires", 6},
                                            {"fsizeLimit", 5000000000},
                                            {"detectMime", 8},
                                            {"saveKey", 9},
                                            {"persistentOps", 10},
                                            {"persistentNotifyUrl", 11},
                                            {"persistentPipeline", 12},
                                            {"returnBody", 13},
                                            {"returnUrl", 14},
                                            {"mimeLimit", 15},
                                            {"scope", 16}},
                                           managed_member_table::RoundTripOrder::kAllThenRead, standard);
    // Read from the fields directly, this shows that the setters reach the real members: the limit
    // is not cut to 32 bits, and the expiry has changed from 3600 to 6.
    EXPECT_EQ(5000000000LL, standard->fsizeLimit);
    EXPECT_EQ(6u, standard->expires);
}

// A quote or backslash in a value stays inside its string: the signed
// policy gains no member from it.
TEST_F(UploadSigningTest, PolicyEscapesItsTexts)
{
    // Written raw, this text would close the scope string, add its own insertOnly of 1 and end in
    // a backslash that swallows the closing quote.
    auto* policy = ro2ded::New<PutPolicy>(String::New("b:k\",\"insertOnly\":1,\"x\":\"\\"));
    rapidjson::Document json;
    std::string text = U(policy->ToJson());
    json.Parse(text.c_str());
    ASSERT_FALSE(json.HasParseError()) << text;
    // The five are scope, deadline, detectMime, insertOnly and fsizeLimit; insertOnly must keep
    // the policy's 0.
    EXPECT_EQ(json.MemberCount(), 5u);
    EXPECT_EQ(std::string(json["scope"].GetString()), "b:k\",\"insertOnly\":1,\"x\":\"\\");
    EXPECT_EQ(json["insertOnly"].GetInt(), 0);
}

TEST_F(UploadSigningTest, PolicyTokenChecksPairsFirstThenSignsWithADeadline)
{
    struct Case
    {
        const char* ops;
        const char* notify;
        const char* callbackUrl;
        const char* callbackBody;
        const char* returnUrl;
        bool accepted;
    };
    // Three rules are covered: persistentOps needs a notify URL, a callback URL needs a body, and
    // a callback URL excludes a return URL.
    const Case cases[] = {
        {"op", "", "", "", "", false},
        {"op", "http://n", "", "", "", true},
        {"", "", "http://c", "", "", false},
        {"", "", "http://c", "b", "", true},
        {"", "", "http://c", "b", "http://r", false},
        {"", "", "", "", "http://r", true},
    };
    for (const Case& c : cases)
    {
        auto* policy = ro2ded::New<PutPolicy>(String::New("bucket"), 100u);
        policy->persistentOps = String::New(c.ops);
        policy->persistentNotifyUrl = String::New(c.notify);
        policy->callbackUrl = String::New(c.callbackUrl);
        policy->callbackBody = String::New(c.callbackBody);
        policy->returnUrl = String::New(c.returnUrl);
        // Taken before the call, so the deadline cannot be lower than this time plus the 100
        // seconds of expiry.
        uint32_t before = static_cast<uint32_t>(std::time(nullptr));
        String* token = nullptr;
        bool raised = Raises([&] { token = policy->Token(nullptr); }, ro2ded::ClassOf<System::ArgumentException>());
        EXPECT_EQ(!raised, c.accepted) << c.ops << "|" << c.callbackUrl << "|" << c.returnUrl;
        if (!c.accepted)
        {
            // The pairs are checked before the deadline is written, so a refused policy is left
            // unchanged.
            EXPECT_EQ(policy->deadline, 0u);
            continue;
        }
        EXPECT_GE(policy->deadline, before + 100);
        // Two seconds of room for the clock to advance during the call.
        EXPECT_LE(policy->deadline, before + 102);
        // Token leaves its deadline in the policy, so ToJson gives the signed text again. Equal
        // tokens also show that a null argument means the configured keys.
        auto* signer = ro2ded::New<UploadSigner>();
        EXPECT_EQ(U(token), U(signer->SignWithData(UploadConfig::TextBytes(policy->ToJson()))));
    }
}

TEST_F(UploadSigningTest, PublicLinksEscapeTheKeyAndPrivateLinksCarryDeadlineAndToken)
{
    // The space and the two UTF-8 bytes of the accented letter are escaped; the slash, question
    // mark, equals sign, ampersand and tilde stay, so a key can carry a path and a query.
    EXPECT_EQ(U(DownloadLinks::MakePublicUrl(String::New("cdn.test"), String::New("a b/\xc3\xa9?x=1&y~"))),
              "http://cdn.test/a%20b/%C3%A9?x=1&y~");
    EXPECT_TRUE(Raises([] { DownloadLinks::MakePublicUrl(String::New("d"), nullptr); },
                       ro2ded::ClassOf<System::ArgumentException>()));
    // A key this long is refused with the same exception as a null one.
    EXPECT_TRUE(Raises([] { DownloadLinks::MakePublicUrl(String::New("d"), String::New(std::string(32767, 'a'))); },
                       ro2ded::ClassOf<System::ArgumentException>()));

    struct Case
    {
        const char* url;
        const char* join;
    };
    // The expiry starts the query with "?" when the URL has none and is appended with "&" when it
    // has one.
    for (const Case& c : {Case{"http://cdn.test/k", "?e="}, Case{"http://cdn.test/k?v=1", "&e="}})
    {
        int64_t deadline = static_cast<int64_t>(std::time(nullptr)) + 60;
        std::string link = U(DownloadLinks::MakePrivateUrl(String::New(c.url), 60, nullptr));
        std::string base = std::string(c.url) + c.join;
        ASSERT_EQ(link.compare(0, base.size(), base), 0) << link;
        size_t tokenAt = link.find("&token=");
        ASSERT_NE(tokenAt, std::string::npos);
        // The digits between the joined "e=" and "&token=" are the deadline in Unix seconds.
        int64_t written = std::stoll(link.substr(base.size(), tokenAt - base.size()));
        EXPECT_GE(written, deadline);
        EXPECT_LE(written, deadline + 2);
        std::string signedPart = link.substr(0, tokenAt);
        // The signature covers the whole link up to the token, expiry included. The 7 skips
        // "&token=".
        EXPECT_EQ(link.substr(tokenAt + 7), U(ro2ded::New<UploadSigner>()->SignToken(B(signedPart))));
        std::string withToken = U(DownloadLinks::MakePrivateUrlWithToken(String::New(c.url), 60, String::New("T")));
        // "&token=T" has 8 characters: a token handed in is appended as it is, without signing.
        EXPECT_EQ(withToken.substr(withToken.size() - 8), "&token=T");
    }
    EXPECT_TRUE(Raises([] { DownloadLinks::MakePrivateUrl(nullptr, 1, nullptr); },
                       ro2ded::ClassOf<System::NullReferenceException>()));
}
} // namespace upload_signing_tests
