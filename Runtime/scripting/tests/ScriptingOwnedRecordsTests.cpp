#include <gtest/gtest.h>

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
} // namespace scripting_owned_records_tests
