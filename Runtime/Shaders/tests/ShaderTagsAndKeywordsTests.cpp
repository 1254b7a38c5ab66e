/*
 * Checks the two registries that turn shader tag and keyword names into small numbers, and the bit
 * set that stores keywords. Built-in names are registered first and have fixed numbers, and new
 * names take the next free one on their first lookup. Tags ignore case and keywords do not. Names
 * that are empty, beyond the limit or impossible to copy must use up no number, because later
 * numbers would shift.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace shader_tags_and_keywords_tests
{
// Each test gets fresh registries holding only the built-in names, so the first new tag is 27 and
// the first new keyword 32 whatever ran before.
class ShaderRegistriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
    }
    void TearDown() override
    {
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }
};

TEST_F(ShaderRegistriesTest, BuiltinTagsAndLightModesHaveFixedIdsIgnoringCase)
{
    const struct
    {
        const char* text;
        ShaderTagID id;
    } cases[] = {{"lightmode", 1}, {"LightMode", 1},       {"forwardbase", 19},   {"ALWAYS", 18},
                 {"vertex", 4},    {"RenderPipeline", 17}, {"NEVEREXECUTED", 26}, {"shadowcaster", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(c.id, GetShaderTagID(c.text)) << c.text;
    // Light modes are not in tag id order: mode 0 is tag 18 and mode 8 is tag 2, so the mapping
    // needs a table.
    const ShaderTagID lightModes[kShaderLightModeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26};
    for (int mode = 0; mode < kShaderLightModeCount; ++mode)
        EXPECT_EQ(lightModes[mode], GetLightModeTagID(mode)) << mode;
    // The first lookup registers the name under the next id. The other spelling finds the same
    // entry, and the name keeps the spelling that came first.
    EXPECT_EQ(27, GetShaderTagID("Opaque"));
    EXPECT_EQ(27, GetShaderTagID("OPAQUE"));
    EXPECT_EQ(28, GetShaderTagID("Transparent"));
    EXPECT_EQ("Opaque", GetShaderTagName(27));
    EXPECT_EQ("LIGHTMODE", GetShaderTagName(1));
}

TEST_F(ShaderRegistriesTest, EmptyAndUnknownTags)
{
    EXPECT_EQ(0, GetShaderTagID(""));
    // The empty name gave 0 without registering anything, so the first real name still gets 27.
    EXPECT_EQ(27, GetShaderTagID("first user tag"));
    EXPECT_EQ("", GetShaderTagName(0));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(100000));
}

TEST_F(ShaderRegistriesTest, KeywordsAreCaseSensitiveAndNumberedInOrder)
{
    EXPECT_EQ(0, GetShaderKeywordIndex("SPOT"));
    EXPECT_EQ(31, GetShaderKeywordIndex("EDITOR_VISUALIZATION"));
    // An empty name is no keyword: it takes no number from the next one.
    EXPECT_EQ(kInvalidShaderKeyword, GetShaderKeywordIndex(""));
    // SPOT is built in as 0, but the lower-case spelling is a keyword of its own, and asking again
    // returns the same number.
    EXPECT_EQ(32, GetShaderKeywordIndex("spot"));
    EXPECT_EQ(32, GetShaderKeywordIndex("spot"));
    EXPECT_EQ(33, GetShaderKeywordIndex("_NORMALMAP"));
    EXPECT_EQ("spot", GetShaderKeywordName(32));
    EXPECT_EQ("FOG_EXP2", GetShaderKeywordName(18));
    // An unused index gives an empty name, where an unknown tag id gives a placeholder text.
    EXPECT_EQ("", GetShaderKeywordName(200));
}

TEST_F(ShaderRegistriesTest, KeywordsPastTheLastIndexLogOnceAndGiveTheSentinel)
{
    char name[32];
    // Fills every free index from 32 up to the last, 255.
    for (int i = 32; i < kMaxShaderKeywords; ++i)
    {
        std::snprintf(name, sizeof(name), "KEY_%d", i);
        ASSERT_EQ(i, GetShaderKeywordIndex(name));
    }
    // The once-only memory is made by the start-up registry.
    GetInitCleanupRegistry().RunInitializers();
    // Forgets messages logged by earlier tests, which would otherwise silence the one expected
    // here.
    ClearLogMessageOnceSet();
    LogCapture log;
    EXPECT_EQ(kInvalidShaderKeyword, GetShaderKeywordIndex("ONE_TOO_MANY"));
    EXPECT_EQ(kInvalidShaderKeyword, GetShaderKeywordIndex("ONE_TOO_MANY"));
    // Two refused lookups give one message.
    ASSERT_EQ(1u, log.messages.size());
    const std::string& text = log.messages[0].text;
    EXPECT_EQ(0u, text.find("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
                            "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                            "Keywords used in project now: DAZAZ_HDR_ON"))
        << text;
    EXPECT_NE(std::string::npos, text.find(" KEY_255"));
    ClearLogMessageOnceSet();
    EXPECT_EQ("", GetShaderKeywordName(kInvalidShaderKeyword));
    // A full registry still finds the names it holds.
    EXPECT_EQ(255, GetShaderKeywordIndex("KEY_255"));

    // The sentinel is never a bit: every set operation skips it.
    ShaderKeywordSet set;
    set.Enable(kInvalidShaderKeyword);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.IsEnabled(kInvalidShaderKeyword));
    // With every bit of the last word set, a Disable that did not skip the sentinel could clear
    // one of them.
    set.words[3] = ~UInt64(0);
    set.Disable(kInvalidShaderKeyword);
    EXPECT_EQ(~UInt64(0), set.words[3]);
}

// A keyword or tag whose name copy cannot be had is ignored (the sentinel, no
// tag) without the overflow line, and takes no number from the next one.
TEST_F(ShaderRegistriesTest, ANameWhoseCopyCannotBeHadIsIgnored)
{
    EnsureMemorySystemStarted();
    GetInitCleanupRegistry().RunInitializers();
    ClearLogMessageOnceSet();
    LogCapture log;
    {
        // Allocations under the shader label fail only inside this block, so the lookups after it
        // can succeed.
        ScopedFailingLabel failing(kMemShader);
        EXPECT_EQ(kInvalidShaderKeyword, GetShaderKeywordIndex("LOST_KEYWORD"));
        EXPECT_EQ(0, GetShaderTagID("lost tag"));
    }
    // Other messages may appear, but a failed copy must not be reported as a full registry.
    for (const LogCapture::Message& message : log.messages)
        EXPECT_EQ(std::string::npos, message.text.find("Maximum number")) << message.text;
    // The same names now get the first free numbers, so the failed attempts left no entry behind.
    EXPECT_EQ(32, GetShaderKeywordIndex("LOST_KEYWORD"));
    EXPECT_EQ(27, GetShaderTagID("lost tag"));
    ClearLogMessageOnceSet();
}

TEST_F(ShaderRegistriesTest, ThreadsRegisteringOneKeywordOrTagGetOneId)
{
    // The results are sized before the threads start, and each thread writes only its own element,
    // so these writes need no lock.
    std::vector<ShaderKeyword> keywords(4);
    std::vector<ShaderTagID> tags(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                keywords[t] = GetShaderKeywordIndex("RACE_KEYWORD");
                tags[t] = GetShaderTagID("RaceTag");
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_EQ(32, keywords[t]);
        EXPECT_EQ(27, tags[t]);
    }
    // Had the race used up a second number, this keyword would get more than 33.
    EXPECT_EQ(33, GetShaderKeywordIndex("NEXT"));
}

TEST(ShaderKeywordSet, IndexSeventyIsBitSixOfWordOne)
{
    ShaderKeywordSet set;
    // Each word holds 64 keywords: 70 = 1 * 64 + 6.
    set.Enable(70);
    EXPECT_EQ(0u, set.words[0]);
    EXPECT_EQ(UInt64(1) << 6, set.words[1]);
    EXPECT_TRUE(set.IsEnabled(70));
    // Index 6 shares the bit number but lies in word 0.
    EXPECT_FALSE(set.IsEnabled(6));
    ShaderKeywordSet other;
    EXPECT_NE(set, other);
    other = set;
    EXPECT_EQ(set, other);
    set.Enable(255);
    // 255 = 3 * 64 + 63, the top bit of the last word.
    EXPECT_EQ(UInt64(1) << 63, set.words[3]);
    set.Disable(70);
    EXPECT_EQ(0u, set.words[1]);
}
} // namespace shader_tags_and_keywords_tests
