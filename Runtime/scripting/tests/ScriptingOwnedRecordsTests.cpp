#include <gtest/gtest.h>

#include <vector>

#include "Runtime/scripting/ScriptingOwnedRecords.h"

namespace scripting_owned_records_tests
{
struct Record
{
    int value = 0;
};
int gFreed = 0;
void FreeRecord(Record* record)
{
    ++gFreed;
    delete record;
}
typedef ScriptingOwnedRecords<Record, &FreeRecord> Owned;

// A managed owner as the records see it: a field its finalizer frees.
struct Owner
{
    Record* record = nullptr;

    void Init()
    {
        record = new Record;
        Owned::Track(record, &record);
    }
    void Finalize()
    {
        if (record == nullptr)
            return;
        Owned::Forget(record);
        FreeRecord(record);
        record = nullptr;
    }
};

TEST(ScriptingOwnedRecords, ShutDownFreesOnlyTheRecordsOfOwnersNeverFinalizedAndClearsTheirFields)
{
    gFreed = 0;
    Owner finalized, kept, alsoKept;
    finalized.Init();
    kept.Init();
    alsoKept.Init();
    EXPECT_EQ(3u, Owned::LiveCount());
    finalized.Finalize();
    EXPECT_EQ(1, gFreed);
    EXPECT_EQ(2u, Owned::LiveCount());

    Owned::ReleaseAll();
    EXPECT_EQ(3, gFreed) << "each record is freed once";
    EXPECT_EQ(nullptr, kept.record);
    EXPECT_EQ(nullptr, alsoKept.record);
    EXPECT_EQ(0u, Owned::LiveCount());
    // A finalizer that runs after all finds nothing to free.
    kept.Finalize();
    EXPECT_EQ(3, gFreed);
    Owned::ReleaseAll();
    EXPECT_EQ(3, gFreed);
}
// Many owners, finalized in a scrambled order with others made between: the
// list holds exactly those not finalized, and shut-down frees each of them
// once and clears its field.
TEST(ScriptingOwnedRecords, ManyOwnersFinalizedOutOfOrderLeaveExactlyTheRestToShutDown)
{
    Owned::ReleaseAll();
    gFreed = 0;
    constexpr int kCount = 5000;
    std::vector<Owner> owners(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        owners[i].Init();
        owners[i].record->value = i;
        // Every fourth owner made so far goes at once, from the far end.
        if (i % 4 == 3)
            owners[i / 2].Finalize();
    }
    int finalized = 0;
    for (int step = 0; step < kCount; ++step)
    {
        const int i = (step * 11) % kCount;
        if (i % 5 == 0 && owners[i].record != nullptr)
            owners[i].Finalize();
    }
    for (const Owner& owner : owners)
        finalized += owner.record == nullptr ? 1 : 0;
    EXPECT_EQ(finalized, gFreed);
    EXPECT_EQ(size_t(kCount - finalized), Owned::LiveCount());
    // Listing a record again under another field keeps it listed once.
    Owner* again = nullptr;
    for (Owner& owner : owners)
        if (owner.record != nullptr)
        {
            again = &owner;
            break;
        }
    ASSERT_NE(nullptr, again);
    Record* moved = again->record;
    Record* field = moved;
    Owned::Track(moved, &field);
    again->record = nullptr;
    EXPECT_EQ(size_t(kCount - finalized), Owned::LiveCount());

    Owned::ReleaseAll();
    EXPECT_EQ(kCount, gFreed) << "each record is freed once";
    EXPECT_EQ(nullptr, field);
    for (const Owner& owner : owners)
        EXPECT_EQ(nullptr, owner.record);
    EXPECT_EQ(0u, Owned::LiveCount());
}
} // namespace scripting_owned_records_tests
