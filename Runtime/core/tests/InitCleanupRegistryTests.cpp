/*
 * Tests the registry that runs init functions in ascending order and cleanups in reverse, and the
 * holder that ties one object's lifetime to such a registry. Each test works on its own registry
 * object, so nothing registered here reaches the process-wide one. The registry tests log callback
 * names into a list and compare it with the expected sequence. The holder tests count
 * constructions and destructions instead, since they are about when the object exists under each
 * creation mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/init/StaticObjectHolder.h"

namespace
{
// Records the calls made by a test registry: "init:<name>" and "cleanup:<name>".
class InitCleanupRegistryTest : public ::testing::Test
{
protected:
    // Passed to the callbacks as userData. The callbacks are static functions without a this
    // pointer, so the unit carries the way back to its fixture.
    struct Unit
    {
        InitCleanupRegistryTest* test;
        std::string name;
        // What the init function registers into the test registry, if anything.
        Unit* registersOnInit = nullptr;
        // Read only when registersOnInit is set.
        SInt32 registeredOrder = 0;
    };

    static void Init(void* userData)
    {
        Unit* unit = static_cast<Unit*>(userData);
        unit->test->calls.push_back("init:" + unit->name);
        // This runs while RunInitializers is still going through the entries, so the registry has
        // to cope with growing in the middle of a pass.
        if (unit->registersOnInit != nullptr)
            unit->test->registry.Register(&Init, &Cleanup, unit->registeredOrder, unit->registersOnInit);
    }

    static void Cleanup(void* userData)
    {
        Unit* unit = static_cast<Unit*>(userData);
        unit->test->calls.push_back("cleanup:" + unit->name);
    }

    Unit* MakeUnit(const std::string& name)
    {
        // The registry is given the raw address of the unit, so each unit is allocated on its own:
        // growing the vector moves the pointers but not the units. The members left out of the
        // braces keep their defaults.
        units.push_back(std::make_unique<Unit>(Unit{this, name}));
        return units.back().get();
    }

    // A false flag registers a null function in that place, which the registry must skip.
    void Add(const std::string& name, SInt32 order, bool withInit = true, bool withCleanup = true)
    {
        registry.Register(withInit ? &Init : nullptr, withCleanup ? &Cleanup : nullptr, order, MakeUnit(name));
    }

    InitCleanupRegistry registry;
    // Owns the units for the whole test, so the addresses given to a registry stay valid for later
    // passes and cleanups.
    std::vector<std::unique_ptr<Unit>> units;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(InitCleanupRegistryTest, InitsRunAscendingAndCleanupsInReverse)
{
    Add("five", 5);
    Add("minus3", -3);
    Add("zero", 0);
    registry.RunInitializers();
    EXPECT_EQ((Calls{"init:minus3", "init:zero", "init:five"}), calls);
    calls.clear();
    registry.RunCleanups();
    EXPECT_EQ((Calls{"cleanup:five", "cleanup:zero", "cleanup:minus3"}), calls);
}

TEST_F(InitCleanupRegistryTest, OrdersCompareAsSignedIntegers)
{
    Add("max", 0x7fffffff);
    // 0x80000000 becomes the lowest signed value. Compared as unsigned, min and minusOne would
    // both sort after max.
    Add("min", static_cast<SInt32>(0x80000000u));
    Add("minusOne", -1);
    registry.RunInitializers();
    EXPECT_EQ((Calls{"init:min", "init:minusOne", "init:max"}), calls);
}

TEST_F(InitCleanupRegistryTest, EachInitRunsOnceOverSeveralPasses)
{
    Add("a", 1);
    registry.RunInitializers();
    // The order 0 is lower than that of "a", but "a" already ran in the first pass, so "b" comes
    // second. The third pass finds nothing left to run.
    Add("b", 0);
    registry.RunInitializers();
    registry.RunInitializers();
    EXPECT_EQ((Calls{"init:a", "init:b"}), calls);
    // Entries that have run stay registered, because their cleanups are still to come.
    EXPECT_EQ(2, registry.GetCount());
}

TEST_F(InitCleanupRegistryTest, NullFunctionsAreSkippedAndCleanupsRunWithoutInit)
{
    Add("cleanupOnly", 0, /*withInit*/ false, /*withCleanup*/ true);
    Add("initOnly", 1, /*withInit*/ true, /*withCleanup*/ false);
    registry.RunInitializers();
    registry.RunCleanups();
    EXPECT_EQ((Calls{"init:initOnly", "cleanup:cleanupOnly"}), calls);

    // A cleanup also runs for an entry whose init never ran.
    InitCleanupRegistry fresh;
    Unit* unit = MakeUnit("neverInitialised");
    fresh.Register(&Init, &Cleanup, 0, unit);
    calls.clear();
    fresh.RunCleanups();
    EXPECT_EQ((Calls{"cleanup:neverInitialised"}), calls);
}

TEST_F(InitCleanupRegistryTest, EntryRegisteredByAnInitRunsInTheSamePassAfterIt)
{
    // Owned by the fixture but not registered yet; an init function registers it during the pass.
    Unit* late = MakeUnit("late");
    Add("first", 0);
    Add("registering", 1);
    Add("last", 2);
    units[1]->registersOnInit = late;
    units[1]->registeredOrder = -10; // lower than everything, still runs after its registrar
    // The late entry runs even after "last", whose order 2 is far above -10, because entries added
    // during a pass are not sorted in until the next one.
    registry.RunInitializers();
    EXPECT_EQ((Calls{"init:first", "init:registering", "init:last", "init:late"}), calls);

    // Registered after the last sort, it sits at the end: its cleanup runs first.
    calls.clear();
    registry.RunCleanups();
    EXPECT_EQ((Calls{"cleanup:late", "cleanup:last", "cleanup:registering", "cleanup:first"}), calls);

    // The next pass sorts it into place without running anything again.
    calls.clear();
    registry.RunInitializers();
    EXPECT_TRUE(calls.empty());
    // Entry 0 is now the one with order -10, which shows that the pass sorted the list; its done
    // flag is what kept it from running twice.
    EXPECT_EQ(-10, registry.GetEntry(0).order);
    EXPECT_TRUE(registry.GetEntry(0).done);
}

TEST_F(InitCleanupRegistryTest, FourHundredEntriesFitAndTheNextEndsTheProcess)
{
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, so the registry is filled there again before the exiting call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambda below must convert to a plain function pointer and so cannot capture; a static
    // can be used without capturing. Its initializer runs once per process, hence the separate
    // reset for repeated runs.
    static int initCount = 0;
    initCount = 0;
    // The orders run from 400 down to 1, so the entries arrive in exactly the reverse of the
    // sorted sequence.
    for (int i = 0; i < InitCleanupRegistry::kMaxEntries; ++i)
        registry.Register([](void*) { ++initCount; }, nullptr, 400 - i, nullptr);
    EXPECT_EQ(400, registry.GetCount());
    registry.RunInitializers();
    EXPECT_EQ(400, initCount);
    for (int i = 1; i < registry.GetCount(); ++i)
        ASSERT_LE(registry.GetEntry(i - 1).order, registry.GetEntry(i).order);

    // The exit happens in the child process; the registry of this process never sees the extra
    // call and still counts 400 below.
    EXPECT_EXIT(registry.Register(nullptr, nullptr, 0, nullptr), ::testing::ExitedWithCode(255),
                "more than 400 init/cleanup registrations");
    EXPECT_EQ(400, registry.GetCount());
}

// Counts constructions and destructions of held objects.
struct Held
{
    // Static, so the counts can still be read after the object is gone; SetUp resets them because
    // they also carry over from test to test.
    static int constructed;
    static int destroyed;
    // Reading 42 through the holder shows that the constructor ran and not just that memory was
    // set aside.
    int value = 42;
    Held() { ++constructed; }
    ~Held() { ++destroyed; }
};
int Held::constructed = 0;
int Held::destroyed = 0;

class StaticObjectHolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Held::constructed = 0;
        Held::destroyed = 0;
    }
    InitCleanupRegistry registry;
};

TEST_F(StaticObjectHolderTest, CreateNowHolderExistsAtOnceAndIsDestroyedByCleanup)
{
    StaticObjectHolder<Held> holder(kMemUtility, "Area", "Object", kStaticObjectCreateNow, 0, registry);
    ASSERT_NE(nullptr, holder.Get());
    EXPECT_EQ(42, holder.Get()->value);
    // The object must sit on a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(holder.Get()) % 16);
    EXPECT_EQ(1, registry.GetCount());
    // The object already exists, so the entry carries only a cleanup, and the pass below must not
    // construct a second one.
    EXPECT_EQ(nullptr, registry.GetEntry(0).init);
    registry.RunInitializers();
    EXPECT_EQ(1, Held::constructed);
    registry.RunCleanups();
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(1, Held::destroyed);
}

TEST_F(StaticObjectHolderTest, CreateAtInitHolderLivesFromInitializersToCleanups)
{
    StaticObjectHolder<Held> holder(kMemUtility, "LogMessages", nullptr, kStaticObjectCreateAtInit, 0, registry);
    // Before the init pass Get returns null, so code that runs earlier must expect that.
    EXPECT_EQ(nullptr, holder.Get());
    registry.RunInitializers();
    Held* created = holder.Get();
    ASSERT_NE(nullptr, created);
    StaticObjectHolder<Held>::Create(&holder); // already there: nothing happens
    EXPECT_EQ(created, holder.Get());
    EXPECT_EQ(1, Held::constructed);
    registry.RunCleanups();
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(1, Held::destroyed);
    // Nothing creates it again.
    registry.RunInitializers();
    // The entry was marked done in the first pass, so the second pass skips its init function.
    EXPECT_EQ(nullptr, holder.Get());
    // A second cleanup finds nothing to destroy.
    registry.RunCleanups();
    EXPECT_EQ(1, Held::destroyed);
}

TEST_F(StaticObjectHolderTest, CreateOnAccessHolderCreatesOnFirstUseAndAgainAfterCleanup)
{
    StaticObjectHolder<Held> holder(kMemManager, "", "", kStaticObjectCreateOnAccess, 0, registry);
    registry.RunInitializers();
    // In this mode the init pass creates nothing, and Get only looks: it is GetOrCreate that
    // constructs.
    EXPECT_EQ(nullptr, holder.Get());
    Held* first = holder.GetOrCreate();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, holder.GetOrCreate());
    EXPECT_EQ(1, Held::constructed);
    registry.RunCleanups();
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(1, Held::destroyed);
    // A cleanup does not retire the holder: the next GetOrCreate constructs a second object.
    ASSERT_NE(nullptr, holder.GetOrCreate());
    EXPECT_EQ(2, Held::constructed);
    // The registry's cleanups are not run a second time here, so the second object is destroyed by
    // hand.
    StaticObjectHolder<Held>::Destroy(&holder);
}

TEST_F(StaticObjectHolderTest, NamesAreCutToThirtyOneCharacters)
{
    const char* forty = "0123456789012345678901234567890123456789";
    StaticObjectHolder<Held> holder(kMemUtility, forty, nullptr, kStaticObjectCreateOnAccess, 0, registry);
    // Of the forty characters the first 31 remain, and a null object name reads back as an empty
    // string.
    EXPECT_EQ(std::string(forty, 31), holder.GetAreaName());
    EXPECT_STREQ("", holder.GetObjectName());
    StaticObjectHolder<Held> named(kMemUtility, "Managers", "UniqueIDGenerator", kStaticObjectCreateOnAccess, 0,
                                   registry);
    EXPECT_STREQ("Managers", named.GetAreaName());
    EXPECT_STREQ("UniqueIDGenerator", named.GetObjectName());
}
} // namespace
