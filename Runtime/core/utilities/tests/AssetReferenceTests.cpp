/*
 * Tests two ways of tracking something by instance ID: the reference counts that AssetReference
 * objects keep in AssetReferenceStorage, and the coroutine callbacks registered on an
 * AsyncOperation. The counts are shared by the whole process, so the tests that retain directly
 * also release what they took. The callback tests append to one global log and compare its full
 * contents, which checks the order of calls as well as their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"
#include "Runtime/core/utilities/AssetReference.h"
#include "Runtime/core/utilities/AsyncOperation.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace asset_reference_tests
{
namespace
{
class AssetReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override { GetInitCleanupRegistry().RunInitializers(); }
};

TEST_F(AssetReferenceTest, TheLastReferenceRemovesTheEntry)
{
    {
        // On the heap, so that it can go away before the second reference does.
        AssetReference* first = new AssetReference(7);
        AssetReference second(7);
        EXPECT_EQ(2, AssetReferenceStorage::GetCount(7));
        delete first;
        EXPECT_EQ(1, AssetReferenceStorage::GetCount(7));
    }
    EXPECT_EQ(0, AssetReferenceStorage::GetCount(7));
}

TEST_F(AssetReferenceTest, EmptyAndMovedReferencesReleaseNothing)
{
    // This extra count outlives the block below, so a moved-from reference that released by
    // mistake would show up as a count that is too low.
    AssetReferenceStorage::Retain(-8);
    {
        AssetReference none;
        EXPECT_EQ(kInstanceIDNone, none.GetInstanceID());
        AssetReference held(-8);
        AssetReference moved(std::move(held));
        EXPECT_EQ(kInstanceIDNone, held.GetInstanceID());
        EXPECT_EQ(-8, moved.GetInstanceID());
        // One from the direct Retain and one from the move's target: moving hands the reference
        // over without adding to the count.
        EXPECT_EQ(2, AssetReferenceStorage::GetCount(-8));
        AssetReference other(12);
        other = std::move(moved); // drops the reference to 12
        EXPECT_EQ(0, AssetReferenceStorage::GetCount(12));
        EXPECT_EQ(2, AssetReferenceStorage::GetCount(-8));
    }
    // Of the four references in the block, just the last assigned one still held -8 when they were
    // destroyed.
    EXPECT_EQ(1, AssetReferenceStorage::GetCount(-8));
    AssetReferenceStorage::Release(-8);
    EXPECT_EQ(0, AssetReferenceStorage::GetCount(-8));
}

TEST_F(AssetReferenceTest, ReleasingAnUnknownIdChangesNothing)
{
    AssetReferenceStorage::Retain(40);
    AssetReferenceStorage::Release(41);
    AssetReferenceStorage::Release(0);
    EXPECT_EQ(1, AssetReferenceStorage::GetCount(40));
    AssetReferenceStorage::Release(40);
    // The count is already 0 here. The Retain below must then give 1, which shows that the extra
    // release left no negative count behind.
    AssetReferenceStorage::Release(40);
    EXPECT_EQ(0, AssetReferenceStorage::GetCount(40));
    AssetReferenceStorage::Retain(40);
    EXPECT_EQ(1, AssetReferenceStorage::GetCount(40));
    AssetReferenceStorage::Release(40);
}

TEST_F(AssetReferenceTest, ManyIdsKeepTheirOwnCounts)
{
    // Enough entries to make the table grow and reuse deleted buckets.
    for (InstanceID id = 2; id <= 2000; id += 2)
        for (int i = 0; i < id % 3 + 1; ++i)
            AssetReferenceStorage::Retain(-id);
    // Takes one count from every second ID: 2, 6, 10 and so on, the ones with id % 4 == 2.
    for (InstanceID id = 2; id <= 2000; id += 4)
        AssetReferenceStorage::Release(-id);
    for (InstanceID id = 2; id <= 2000; id += 2)
    {
        // For 2 this is 2 + 1 - 1 = 2, for 4 it is 1 + 1 = 2, and for 6 it is 0 + 1 - 1 = 0, so
        // some entries are already gone at this point.
        const int expected = id % 3 + 1 - (id % 4 == 2 ? 1 : 0);
        ASSERT_EQ(expected, AssetReferenceStorage::GetCount(-id)) << id;
    }
    // Drains whatever is left, so that no counts leak into later tests.
    for (InstanceID id = 2; id <= 2000; id += 2)
        while (AssetReferenceStorage::GetCount(-id) != 0)
            AssetReferenceStorage::Release(-id);
}

// The coroutine-callback names of an operation.
class CoroutineOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

std::vector<std::string> gCalls;
// Writes the owner's name and the user data into the log, so a wrong argument fails the comparison
// just as a missing call does.
void Resume(Object* owner, void* userData)
{
    gCalls.push_back(std::string("resume ") + owner->GetName() + " " + static_cast<const char*>(userData));
}
void Cleanup(void* userData)
{
    gCalls.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class CoroutineCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpTestObjectClasses();
        // The log is global and would otherwise still hold the calls of the previous test.
        gCalls.clear();
        operation = new CoroutineOperation();
        owner = CreateTestObject<TestBaseObject>();
    }
    void TearDown() override
    {
        // Drops the fixture's reference. A registration still in place runs its clean-up now,
        // while data is still alive.
        operation->Release();
        if (owner != nullptr)
            Object::Delete(owner);
    }
    CoroutineOperation* operation = nullptr;
    TestBaseObject* owner = nullptr;
    // Four letters and the terminator, in a writable array because the user data is passed as a
    // non-const void pointer.
    char data[5] = "data";
};

TEST_F(CoroutineCallbackTest, InvokeRunsTheCallbacksOnce)
{
    operation->SetCoroutineCallback(&Resume, owner, data, &Cleanup);
    EXPECT_EQ(owner->GetInstanceID(), operation->GetCompletionTarget());
    operation->InvokeCoroutine();
    // The first call used up the registration, so this one and the clean-up after it must add
    // nothing to the log.
    operation->InvokeCoroutine();
    operation->CleanupCoroutine();
    EXPECT_EQ((std::vector<std::string>{"resume base data", "cleanup data"}), gCalls);
}

// The callback cannot run without its owner, but the user data still has to be given back, so the
// clean-up runs alone.
TEST_F(CoroutineCallbackTest, AGoneOwnerGetsOnlyTheCleanup)
{
    operation->SetCoroutineCallback(&Resume, owner, data, &Cleanup);
    Object::Delete(owner);
    // Keeps TearDown from deleting the owner a second time.
    owner = nullptr;
    operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{"cleanup data"}), gCalls);
}

TEST_F(CoroutineCallbackTest, CleanupDropsTheRegistrationAndNullsClearIt)
{
    operation->SetCoroutineCallback(&Resume, owner, data, &Cleanup);
    operation->CleanupCoroutine();
    operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{"cleanup data"}), gCalls);

    gCalls.clear();
    operation->SetCoroutineCallback(&Resume, owner, data, &Cleanup);
    // Registering nulls discards the earlier registration without running its clean-up, as the
    // empty log at the end confirms.
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(operation->HasCompletion());
    EXPECT_EQ(kInstanceIDNone, operation->GetCompletionTarget());
    operation->InvokeCoroutine();
    operation->CleanupCoroutine();
    EXPECT_TRUE(gCalls.empty());
}
// An operation released without completing runs the clean-up of its
// registration once, and nothing for one already cleaned up or completed.
TEST_F(CoroutineCallbackTest, AnOperationGoneBeforeCompletingCleansUpItsRegistration)
{
    struct Case
    {
        const char* what;
        // Brings the operation into the state to test before its last reference is dropped.
        void (*before)(CoroutineOperation&);
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"registered", [](CoroutineOperation&) {}, {"cleanup data"}},
        {"cleaned up", [](CoroutineOperation& op) { op.CleanupCoroutine(); }, {"cleanup data"}},
        {"completed", [](CoroutineOperation& op) { op.InvokeCoroutine(); }, {"resume base data", "cleanup data"}},
    };
    for (const Case& c : cases)
    {
        gCalls.clear();
        CoroutineOperation* gone = new CoroutineOperation();
        gone->SetCoroutineCallback(&Resume, owner, data, &Cleanup);
        c.before(*gone);
        // Drops the sole reference. In the first case this is what runs the clean-up; in the other
        // two it has already run and must not appear twice.
        gone->Release();
        EXPECT_EQ(c.calls, gCalls) << c.what;
    }
}
} // namespace
} // namespace asset_reference_tests
