#include <gtest/gtest.h>

#include <string>

#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemLanguage.h"
#include "Runtime/core/object/InternalCallRegistration.h"

namespace
{
// The ISO 639-1 codes of the platform's language numbering, written out by
// hand in number order.
const char* const kExpectedCodes = "af ar eu be bg ca zh cs da nl en et fo fi fr de el he hu is id it ja ko lv lt no "
                                   "pl pt ro ru hr sk sl es sv th tr uk vi";

TEST(SystemLanguageTest, EveryKnownNumberHasItsCode)
{
    std::string all;
    for (int language = 0; language < 40; ++language)
    {
        if (language != 0)
            all += ' ';
        all += GetSystemLanguageCode(language).c_str();
    }
    EXPECT_EQ(kExpectedCodes, all);
}

TEST(SystemLanguageTest, SpotChecksAndUnknownNumbers)
{
    const struct
    {
        int language;
        const char* code;
    } cases[] = {
        {10, "en"},       {31, "hr"}, {39, "vi"},
        {0, "af"},        {40, ""},   {41, ""},
        {42, ""},         {-1, ""},   {-2147483647 - 1, ""},
        {2147483647, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.code, GetSystemLanguageCode(c.language).c_str()) << c.language;
}

TEST(PlatformQueriesTest, ThePlayerIsThePhonePlayer)
{
    EXPECT_EQ(8, GetRuntimePlatform());
    EXPECT_STREQ("iPhonePlayer", GetPlatformName().c_str());
    EXPECT_EQ(0, GetOperatingSystemKind());
    EXPECT_TRUE(SupportsAccelerometer());
    EXPECT_TRUE(SupportsLocationService());
    EXPECT_FALSE(Application_get_isWebPlayer());
    EXPECT_FALSE(IsPlatformInWebRange(GetRuntimePlatform()));
}

TEST(PlatformQueriesTest, WebRangeIsThreeToFive)
{
    for (int platform = -1; platform <= 10; ++platform)
        EXPECT_EQ(platform >= 3 && platform <= 5, IsPlatformInWebRange(platform)) << platform;
}

TEST(PlatformQueriesTest, IsWebPlayerIsRegisteredAsAnInternalCall)
{
    const void* found = nullptr;
    for (const InternalCallGroup* group = InternalCallGroup::GetFirst(); group != nullptr; group = group->GetNext())
        for (size_t i = 0; i < group->GetCount(); ++i)
            if (std::string(group->GetCalls()[i].name) == "DazazEngine.Application::get_isWebPlayer")
                found = group->GetCalls()[i].function;
    EXPECT_EQ(reinterpret_cast<const void*>(&Application_get_isWebPlayer), found);
}
} // namespace
