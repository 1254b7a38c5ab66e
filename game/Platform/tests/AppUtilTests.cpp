// Protected package files: which names are protected, wrap and unwrap with
// a key the test makes, damaged input refused; the restart per platform.
#include <gtest/gtest.h>

#include <string>

#include "game/Platform/AppUtil.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace app_util_tests
{
using Bytes = System::ArrayOf<uint8_t>;

Bytes* B(const std::string& text)
{
    auto* array = Bytes::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        array->Data()[i] = static_cast<uint8_t>(text[i]);
    return array;
}

std::string T(Bytes* array)
{
    return array == nullptr ? "<null>" : std::string(reinterpret_cast<char*>(array->Data()), array->get_Length());
}

class AppUtilTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameplatform_tests")); }
    void SetUp() override
    {
        auto* names = System::ArrayOf<System::String*>::New(2);
        (*names)[0] = System::String::New("data.pack");
        (*names)[1] = System::String::New("code.pack");
        AppUtil::Configure(names, B("test-only key"), B("MARK"));
    }
    void TearDown() override { AppUtil::Configure(nullptr, nullptr, nullptr); }
};

TEST_F(AppUtilTest, OnlyExactNamesAreProtected)
{
    LogCapture capture;
    EXPECT_TRUE(AppUtil::IsProtectedFile(System::String::New("data.pack")));
    EXPECT_FALSE(AppUtil::IsProtectedFile(System::String::New("Data.pack")));
    EXPECT_FALSE(AppUtil::IsProtectedFile(System::String::New("data.pack ")));
    EXPECT_FALSE(AppUtil::IsProtectedFile(nullptr));
    EXPECT_EQ(4u, capture.messages.size());
}

TEST_F(AppUtilTest, WrapThenUnwrapGivesTheBytesBack)
{
    for (const std::string& plain : {std::string("x"), std::string("package contents"), std::string(5000, 'q')})
    {
        Bytes* wrapped = AppUtil::WrapProtected(B(plain));
        ASSERT_NE(nullptr, wrapped);
        EXPECT_EQ("MARK", T(wrapped).substr(0, 4));
        EXPECT_EQ(plain, T(AppUtil::UnwrapProtected(wrapped)));
    }
    // Nothing to encipher would seal to the marker alone, which no unwrap
    // accepts: refused.
    LogCapture capture;
    EXPECT_EQ(nullptr, AppUtil::WrapProtected(B("")));
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
}

// A sealed payload is whole 4-byte words, at least two; every other length
// after the marker is damaged, whatever its bytes say.
TEST_F(AppUtilTest, OnlyWholeSealedPayloadsUnwrap)
{
    const std::string eight = T(AppUtil::WrapProtected(B("abc"))).substr(4);
    const std::string twelve = T(AppUtil::WrapProtected(B("abcdefgh"))).substr(4);
    ASSERT_EQ(8u, eight.size());
    ASSERT_EQ(12u, twelve.size());
    for (size_t length = 0; length <= 12; ++length)
    {
        SCOPED_TRACE(length);
        std::string expected = length == 8 ? "abc" : length == 12 ? "abcdefgh" : "<null>";
        std::string payload = length == 8 ? eight : length == 12 ? twelve : std::string(length, '\0');
        LogCapture capture;
        EXPECT_EQ(expected, T(AppUtil::UnwrapProtected(B("MARK" + payload))));
        EXPECT_EQ(expected == "<null>" ? 1 : 0, capture.CountMessages("", kLogTypeError));
    }
}

TEST_F(AppUtilTest, DamagedInputGivesAnErrorAndNull)
{
    std::string sealed = T(AppUtil::WrapProtected(B("0123456789abcdef")));
    std::string wrongKey = "MARK" + sealed.substr(4);
    wrongKey[6] ^= 0x40;
    const std::string cases[] = {"", "MA", "XARK" + sealed.substr(4), "MARK\x01\x02\x03", wrongKey};
    for (const std::string& damaged : cases)
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, AppUtil::UnwrapProtected(B(damaged))) << damaged.size();
        EXPECT_EQ(1, capture.CountMessages("", kLogTypeError)) << damaged.size();
    }
    LogCapture capture;
    EXPECT_EQ(nullptr, AppUtil::UnwrapProtected(nullptr));
    AppUtil::Configure(nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, AppUtil::WrapProtected(B("x")));
    EXPECT_EQ(2, capture.CountMessages("", kLogTypeError));
}

TEST_F(AppUtilTest, RestartStartsTheProgramAgainOnlyOnTheDesktopPlayer)
{
    static std::string started;
    static int hooked;
    started.clear();
    hooked = 0;
    AppUtil::startProcess = [](const char* name)
    {
        started = name;
        return true;
    };
    AppUtil::androidRestartHook = [] { ++hooked; };
    AppUtil::restartSuffix = System::String::New("-again");
    AppUtil::RestartOnPlatform(8);
    AppUtil::RestartApp();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(0, hooked);
    AppUtil::RestartOnPlatform(11);
    EXPECT_EQ(1, hooked);
    AppUtil::RestartOnPlatform(2);
    EXPECT_NE(std::string::npos, started.find("gameplatform_tests-again"));
    AppUtil::startProcess = nullptr;
    AppUtil::androidRestartHook = nullptr;
}
} // namespace app_util_tests
