// Byte counts with units and the asset path taken from an asset name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/Utilities/GameTextUtil.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace game_text_util_tests
{
using GameTextUtilTest = UtilityWorldTest;

// The unit is picked from the unrounded count, so rounding can print a figure that looks like the
// next unit up.
TEST_F(GameTextUtilTest, ByteCountsTakeTheLargestUnitUpToGigabytes)
{
    struct Case
    {
        int64_t count;
        const char* text;
    };
    // Starting from a 64-bit 1 keeps the later product gigabyte * 1024 * 5 in 64 bits, where a
    // 32-bit int would overflow.
    const int64_t gigabyte = int64_t{1} << 30;
    // 1536 / 1024 gives 1.5 KB. One byte short of a megabyte is still below the MB step, so its
    // 1023.999 KB prints as 1024 KB. Five times 1024 GB stays 5120 GB because no larger unit
    // follows, and a negative count stays in bytes whatever its size.
    const Case cases[] = {{0, "0 B"},
                          {1023, "1023 B"},
                          {1024, "1 KB"},
                          {1536, "1.5 KB"},
                          {1024 * 1024 - 1, "1024 KB"},
                          {3 * 1024 * 1024 + 1024 * 1024 / 4, "3.25 MB"},
                          {gigabyte, "1 GB"},
                          {gigabyte * 1024 * 5, "5120 GB"},
                          {-5000, "-5000 B"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameTextUtil::FormatByteCount(c.count)->ToUtf8(), c.text) << c.count;
}

TEST_F(GameTextUtilTest, AssetPathsComeOnlyFromMarkedNames)
{
    struct Case
    {
        const char* name;
        const char* path;
    };
    const Case cases[] = {{"http://cdn.example:8080/bundles/a", "cdn.example"},
                          {"https://cdn.example/path?q", "cdn.example"},
                          {"http://cdn.example", "cdn.example"},
                          {"ftp://cdn.example/", ""},
                          {"cdn.example/https:/x", ""},
                          {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(GameTextUtil::AssetPathFromName(System::String::New(c.name))->ToUtf8(), c.path) << c.name;
    // A null name also yields an empty string object, since the result is dereferenced here.
    EXPECT_EQ(GameTextUtil::AssetPathFromName(nullptr)->ToUtf8(), "");
}

TEST_F(GameTextUtilTest, AnAbsurdlyLongNameIsRefusedBeforeItIsMatched)
{
    // A server-list root of 1 MiB overflowed the stack of the expression's
    // engine; a name at the limit still gives its host.
    const std::string host(GameTextUtil::kMaxAssetNameLength - 7, 'h');
    // The mark takes 7 characters, so 2041 of host bring the name to exactly 2048, the longest
    // accepted.
    const std::string atLimit = "http://" + host;
    // 7 + 1048576 characters make the 1048583 quoted in the expected message.
    const std::string huge = "http://" + std::string(1 << 20, 'h');
    {
        // The inner scope keeps this capture apart from the one that counts the refusal.
        LogCapture log;
        EXPECT_EQ(GameTextUtil::AssetPathFromName(System::String::New(atLimit))->ToUtf8(), host);
        EXPECT_EQ(log.CountMessages("AssetPathFromName", kLogTypeError), 0);
    }
    LogCapture log;
    EXPECT_EQ(GameTextUtil::AssetPathFromName(System::String::New(huge))->ToUtf8(), "");
    EXPECT_EQ(log.CountMessages("GameTextUtil.AssetPathFromName: a name of 1048583 characters is longer than 2048",
                                kLogTypeError),
              1);
}
} // namespace game_text_util_tests
