/*
 * Checks the registry that gives shader property names their integer ids, both while its table
 * exists and before it is made. Ordinary names are numbered in order of registration, while
 * builtin names get fixed ids that carry their kind and table index. The table is shared by the
 * whole process, so tests compare differences between ids rather than absolute numbers and use
 * names with a prefix of their own. Tests of early names first destroy the table, register names,
 * and then make the table again to see that the ids still hold.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderStaticPropertyNames.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace fast_property_name_tests
{
// Made before the table exists.
FastPropertyName gEarlyColor;
FastPropertyName gEarlyFirst;
FastPropertyName gEarlySecond;
// At namespace scope because Init before the table exists may queue the object itself, which
// therefore has to outlive the test.
FastPropertyName gEarlyMany[1200];

class FastPropertyNameTest : public ::testing::Test
{
protected:
    // Runs before each test, so a test that destroyed the table does not leave the next one
    // without it.
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
};

TEST_F(FastPropertyNameTest, EarlyNamesAreAnsweredInQueueOrderWhenTheTableIsMade)
{
    // Returns to the state in which names are made before the table exists.
    FastPropertyName::CleanupNameTable();
    gEarlyColor.index = -1;
    gEarlyColor.Init("_Color");
    gEarlyFirst.index = -1;
    gEarlyFirst.Init("fast_property_name_tests_first");
    gEarlySecond.index = -1;
    gEarlySecond.Init("fast_property_name_tests_second");
    // More than the static queue holds.
    static char names[1200][16];
    // Every name has its own text in static storage, so the text stays readable whenever the queue
    // is gone through again, even after this test.
    for (int i = 0; i < 1200; ++i)
    {
        std::snprintf(names[i], sizeof(names[i]), "_early%d", i);
        gEarlyMany[i].index = -1;
        gEarlyMany[i].Init(names[i]);
    }
    // Taken before the table is made: early ids are already final, and making the table must not
    // renumber them.
    const SInt32 earlyColor = gEarlyColor.index;
    const SInt32 earlyLast = gEarlyMany[1199].index;

    FastPropertyName::InitializeNameTable();
    EXPECT_EQ(earlyColor, gEarlyColor.index);
    EXPECT_EQ(earlyLast, gEarlyMany[1199].index);
    EXPECT_EQ(FastPropertyName("_Color").index, gEarlyColor.index);
    // The ids follow the order of the Init calls without gaps, also past the size of the static
    // queue: the last of the 1200 names is the first plus 1199.
    EXPECT_EQ(gEarlyColor.index + 1, gEarlyFirst.index);
    EXPECT_EQ(gEarlyFirst.index + 1, gEarlySecond.index);
    EXPECT_STREQ("_early1199", gEarlyMany[1199].GetName());
    EXPECT_EQ(gEarlyMany[0].index + 1199, gEarlyMany[1199].index);
    // The queue survives: the static names keep resolving after a remake.
    EXPECT_STREQ("_GrabTexture", ShaderForm::kGrabTextureName.GetName());
    EXPECT_STREQ("DazazDrawCallInfo", ShaderForm::kDrawCallInfoName.GetName());
    EXPECT_EQ(0, FastPropertyName("").index);
}

TEST_F(FastPropertyNameTest, OrdinaryNamesAreNumberedOnceAndCaseSensitive)
{
    const FastPropertyName a("fast_property_name_tests_MainTex");
    const FastPropertyName b("fast_property_name_tests_MainTex");
    const FastPropertyName lower("fast_property_name_tests_maintex");
    EXPECT_EQ(a.index, b.index);
    // The name that differs only in case is a new one and takes the very next id, which also shows
    // that the repeated registration above used none.
    EXPECT_EQ(a.index + 1, lower.index);
    EXPECT_STREQ("fast_property_name_tests_MainTex", FastPropertyName::GetName(a.index));
    EXPECT_EQ(0, FastPropertyName("").index);
}

// A name whose copy cannot be had stays unregistered (-1) and takes no id; a
// builtin name keeps its fixed id; the next name gets the next id.
TEST_F(FastPropertyNameTest, ANameWhoseCopyCannotBeHadTakesNoId)
{
    EnsureMemorySystemStarted();
    const FastPropertyName before("fast_property_name_tests_before_oom");
    SInt32 lost = 0;
    SInt32 builtin = 0;
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemShader);
        // With this label failing, the text cannot be copied into the table, so the name gets -1
        // instead of an id that would have no text.
        lost = FastPropertyName("fast_property_name_tests_lost").index;
        // A builtin name is answered from the fixed tables and needs no copy, so it resolves even
        // while allocation fails.
        builtin = FastPropertyName("glstate_matrix_projection").index;
    }
    EXPECT_EQ(-1, lost);
    EXPECT_EQ(0x80000000u, UInt32(builtin));
    const FastPropertyName after("fast_property_name_tests_after_oom");
    // Had the failed name used up a number, this would be before + 2.
    EXPECT_EQ(before.index + 1, after.index);
    EXPECT_STREQ("fast_property_name_tests_after_oom", FastPropertyName::GetName(after.index));
    // The failure is not remembered: once memory can be had, the same text registers normally and
    // takes the next id.
    EXPECT_EQ(after.index + 1, FastPropertyName("fast_property_name_tests_lost").index);
}

TEST_F(FastPropertyNameTest, BuiltinNamesCarryTheirKindAndDoNotMoveTheCounter)
{
    // Brackets the builtin lookups, so that any id they took from the counter shows up in the
    // difference at the end.
    const FastPropertyName before("fast_property_name_tests_before");
    struct Case
    {
        const char* name;
        // The top two bits give the kind (0x40000000 vector, 0x80000000 matrix, 0xC0000000
        // texture) and the rest is the index in that table: "_World2Shadow2" is matrix 8, so
        // 0x80000008. Unsigned, because matrix and texture ids are negative as SInt32.
        UInt32 id;
    } cases[] = {{"dazaz_MatrixV", 0x80000001u},
                 {"white", 0xC0000000u},
                 {"dazaz_LightColor1", 0x40000001u},
                 {"_World2Shadow2", 0x80000008u},
                 {"glstate_matrix_projection", 0x80000000u}};
    for (const Case& c : cases)
    {
        const FastPropertyName name(c.name);
        EXPECT_EQ(c.id, UInt32(name.index)) << c.name;
    }
    EXPECT_STREQ("dazaz_MatrixV", FastPropertyName::GetName(SInt32(0x80000001u)));
    EXPECT_STREQ("white", FastPropertyName::GetName(SInt32(0xC0000000u)));
    const FastPropertyName after("fast_property_name_tests_after");
    EXPECT_EQ(before.index + 1, after.index);
}

TEST_F(FastPropertyNameTest, NoninitAndUnknownIdsReadBackAsNoninit)
{
    const FastPropertyName noninit("<noninit>");
    // The placeholder text itself means "no name" and must not be registered as an ordinary one.
    EXPECT_EQ(-1, noninit.index);
    EXPECT_STREQ("<noninit>", FastPropertyName::GetName(-1));
    EXPECT_STREQ("<noninit>", FastPropertyName::GetName(123456));
    // Kind bits alone do not make an id valid, as the index must lie inside its table: there are
    // 114 vectors, so 200 is outside, and matrices end at 18, so 19 is the first one past the end.
    EXPECT_STREQ("<noninit>", FastPropertyName::GetName(SInt32(0x40000000u + 200)));
    EXPECT_STREQ("<noninit>", FastPropertyName::GetName(SInt32(0x80000000u + 19)));
}

TEST_F(FastPropertyNameTest, NameHashesFindRegisteredNames)
{
    // Registered first, because a lookup by hash only finds names that already have an id; it has
    // no text from which to register a new one.
    const FastPropertyName mainTex("_MainTex");
    FastPropertyName found;
    found.InitFromNameHash(GetPropertyNameHash("_MainTex"));
    EXPECT_EQ(mainTex.index, found.index);
    FastPropertyName builtin;
    const FastPropertyName white("white");
    builtin.InitFromNameHash(GetPropertyNameHash("white"));
    EXPECT_EQ(white.index, builtin.index);
    FastPropertyName missing;
    missing.InitFromNameHash(GetPropertyNameHash("fast_property_name_tests_never_registered"));
    EXPECT_EQ(-1, missing.index);
    EXPECT_EQ(0u, GetPropertyNameHash(""));
    // A fixed number, so that a change to the hash function fails here even if registration and
    // lookup still agree with each other.
    EXPECT_EQ(0x0D6A83C9u, GetPropertyNameHash("_MainTex"));
}

TEST_F(FastPropertyNameTest, ThreadsRegisteringOneNameGetOneId)
{
    // Every round uses a new name, since only the first registration of a text can race.
    for (int round = 0; round < 20; ++round)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "fast_property_name_tests_race%d", round);
        std::vector<SInt32> ids(4, -1);
        std::vector<std::thread> threads;
        // Each thread writes only its own element, and the vector is never resized meanwhile. The
        // name buffer is shared by reference, so all threads must be joined before it is rewritten
        // below.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&ids, &name, t] { ids[t] = FastPropertyName(name).index; });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 1; t < 4; ++t)
            EXPECT_EQ(ids[0], ids[t]);
        const FastPropertyName after(name);
        EXPECT_EQ(ids[0], after.index);
        EXPECT_STREQ(name, after.GetName());
        // The race advanced the counter once.
        std::snprintf(name, sizeof(name), "fast_property_name_tests_race%d_next", round);
        // If two threads had each taken a number for the one name, the next name would be at least
        // ids[0] + 2.
        EXPECT_EQ(ids[0] + 1, FastPropertyName(name).index);
    }
}
} // namespace fast_property_name_tests

namespace fast_property_name_tests
{
TEST_F(FastPropertyNameTest, TransientTextIsNeverQueued)
{
    FastPropertyName::CleanupNameTable();
    {
        char built[32] = "_Built_ST";
        // Without a table the answer is -1 and nothing is kept for later, unlike a name made by
        // Init, because the text is about to go away.
        EXPECT_EQ(-1, FastPropertyName::FromTransientText(built).index);
    } // the text and the id are gone; nothing may write to them later
    FastPropertyName::InitializeNameTable();
    EXPECT_EQ(FastPropertyName("_Built_ST").index, FastPropertyName::FromTransientText("_Built_ST").index);
    // Equality alone would also hold if both calls had failed with -1.
    EXPECT_NE(-1, FastPropertyName::FromTransientText("_Built_ST").index);
}

// A name made on the stack before the table exists: it holds its final id at
// once, and nothing writes to its slot or reads its text once it is gone.
SInt32 EarlyStackNameId(const char* name)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s", name);
    const FastPropertyName early(text);
    // Spoils the text before returning, so a registry that kept the pointer instead of a copy
    // would lose the name.
    std::memset(text, 'x', sizeof(text) - 1);
    return early.index;
}

TEST_F(FastPropertyNameTest, NamesMadeOnTheStackBeforeTheTableGetTheirIdsAtOnce)
{
    FastPropertyName::CleanupNameTable();
    // The same text twice must give one id even with no table, so early names are already compared
    // by text and not just counted.
    const SInt32 ordinary = EarlyStackNameId("fast_property_name_tests_on_stack");
    const SInt32 again = EarlyStackNameId("fast_property_name_tests_on_stack");
    const SInt32 next = EarlyStackNameId("fast_property_name_tests_on_stack_next");
    const SInt32 white = EarlyStackNameId("white");
    const SInt32 shadow = EarlyStackNameId("_World2Shadow2");
    const SInt32 empty = EarlyStackNameId("");
    const SInt32 noninit = EarlyStackNameId("<noninit>");
    FastPropertyName::InitializeNameTable();

    EXPECT_NE(-1, ordinary);
    EXPECT_EQ(ordinary, again);
    EXPECT_EQ(ordinary + 1, next);
    EXPECT_EQ(FastPropertyName("fast_property_name_tests_on_stack").index, ordinary);
    EXPECT_EQ(FastPropertyName("fast_property_name_tests_on_stack_next").index, next);
    // The buffer was overwritten long ago, so this text can only come from a copy made while the
    // name was being constructed.
    EXPECT_STREQ("fast_property_name_tests_on_stack", FastPropertyName::GetName(ordinary));
    EXPECT_EQ(SInt32(0xC0000000u), white);
    EXPECT_EQ(SInt32(0x80000008u), shadow);
    EXPECT_EQ(0, empty);
    EXPECT_EQ(-1, noninit);
}
} // namespace fast_property_name_tests
