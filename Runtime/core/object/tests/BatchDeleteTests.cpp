/*
 * Checks that batches of objects leave the instance id map when they are committed and are
 * destroyed afterwards on a deletion thread, or on the calling thread when that one is not
 * running. Tests commit either a list of ids or a block filled by hand with begin, add and commit.
 * Destruction on the thread is asynchronous, so a test calls DrainThread before it reads the
 * destructor count. The counters are static members of the test class and are shared by all tests
 * here.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/object/BatchDelete.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"
#include "Runtime/core/threads/Thread.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
class BatchDeleteTest : public ::testing::Test
{
protected:
    // The counters are cleared before any object exists, since they carry over from the test
    // before.
    void SetUp() override
    {
        SetUpTestObjectClasses();
        TestBaseObject::destroyed = 0;
        TestBaseObject::cleanupCalls = 0;
        StartBatchDeleteThread();
    }
    // Some tests leave the thread stopped, so this call may come when none is running.
    void TearDown() override { StopBatchDeleteThread(); }

    // The ids stay usable for lookups after the objects are destroyed; the pointers in the
    // optional list do not.
    std::vector<InstanceID> CreateObjects(int count, std::vector<Object*>* objects = nullptr)
    {
        std::vector<InstanceID> ids;
        for (int i = 0; i < count; ++i)
        {
            Object* object = CreateTestObject<TestBaseObject>();
            ids.push_back(object->GetInstanceID());
            if (objects != nullptr)
                objects->push_back(object);
        }
        return ids;
    }

    // Stopping waits until the thread has worked off every message.
    void DrainThread()
    {
        // Starting again afterwards restores the state SetUp left, so a test may commit more work
        // after draining.
        StopBatchDeleteThread();
        StartBatchDeleteThread();
    }
};

TEST_F(BatchDeleteTest, ObjectsAreUnregisteredAtOnceAndDeletedOnTheThread)
{
    // 600 objects are more than two blocks of 256 can hold, so the request cannot travel as a
    // single block.
    std::vector<InstanceID> ids = CreateObjects(600);
    BatchDeleteObjects(ids.data(), ids.size());
    for (InstanceID id : ids)
        ASSERT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    // The clean-up calls are complete when the batch call returns, before any draining. The
    // destructor count is not checked at this point because the thread may be anywhere in its
    // work.
    EXPECT_EQ(600, TestBaseObject::cleanupCalls.load());
    DrainThread();
    EXPECT_EQ(600, TestBaseObject::destroyed.load());
    EXPECT_NE(std::this_thread::get_id(), TestBaseObject::lastDestroyThread);
}

// A deletion thread that cannot start is said once; batches are then
// deleted on the committing thread instead of waiting in a queue nothing reads.
TEST_F(BatchDeleteTest, WithoutItsThreadBatchesAreDeletedWhereTheyAreCommitted)
{
    // The fixture's thread has to be gone first, otherwise the start below would have nothing to
    // do and could not fail.
    StopBatchDeleteThread();
    LogCapture log;
    // Affects one start only, which is why the second StartBatchDeleteThread at the end of the
    // test succeeds.
    Thread::SetNextStartsFailForTests(1);
    StartBatchDeleteThread();
    EXPECT_EQ(1, log.CountMessages("the deletion thread could not be started", kLogTypeError));
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
    std::vector<InstanceID> ids = CreateObjects(300);
    BatchDeleteObjects(ids.data(), ids.size());
    // No draining here: with no thread, all 300 destructors have run before the call returns.
    EXPECT_EQ(300, TestBaseObject::destroyed.load());
    EXPECT_EQ(std::this_thread::get_id(), TestBaseObject::lastDestroyThread);
    StartBatchDeleteThread();
    EXPECT_TRUE(IsBatchDeleteThreadRunning());
}

TEST_F(BatchDeleteTest, DeadDuplicateAndUnknownIdsAreSkipped)
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids = CreateObjects(3, &objects);
    // Leaves ids[1] as an id whose object is dead, for use in the request below.
    Object::Delete(objects[1]);
    // Seven entries but only two deletions: ids[0] and ids[2] are live, ids[1] is dead, both live
    // ids come a second time, and 0 and 123456 name no object.
    std::vector<InstanceID> request = {ids[0], ids[1], ids[2], ids[0], 0, 123456, ids[2]};
    BatchDeleteObjects(request.data(), request.size());
    DrainThread();
    // One from the direct delete, two from the batch, none twice.
    EXPECT_EQ(3, TestBaseObject::destroyed.load());
    EXPECT_EQ(3, TestBaseObject::cleanupCalls.load());
}

TEST_F(BatchDeleteTest, BlocksHoldAtMost256AndAFullBlockIsCommitted)
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids = CreateObjects(300, &objects);
    BatchDelete batch;
    // Asking for 300 slots yields 256, the upper limit of one block.
    BeginBatchDelete(batch, 300);
    EXPECT_EQ(256u, batch.reservedSize);
    EXPECT_EQ(0u, batch.objectCount);
    for (int i = 0; i < 256; ++i)
        AddObjectToBatchDelete(objects[i], batch);
    EXPECT_EQ(256u, batch.objectCount);
    // The block is full, yet its objects can still be found: adding alone does not unregister, and
    // a full block waits until the next add or an explicit commit.
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(ids[0]));

    AddObjectToBatchDelete(objects[256], batch);
    // The first block went out; a new one of 256 holds the 257th object.
    EXPECT_EQ(256u, batch.reservedSize);
    EXPECT_EQ(1u, batch.objectCount);
    // Checks both sides of the block border: objects 0 and 255 went out with the first block,
    // while object 256 sits uncommitted in the second and stays registered.
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(ids[0]));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(ids[255]));
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(ids[256]));
    for (int i = 257; i < 300; ++i)
        AddObjectToBatchDelete(objects[i], batch);
    // The last 44 objects (256 to 299) do not fill the second block, so nothing sends them until
    // this explicit commit.
    CommitBatchDelete(batch);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(ids[299]));
    DrainThread();
    EXPECT_EQ(300, TestBaseObject::destroyed.load());
}

// Without the thread, a block whose slots cannot be had deletes each object
// as it is added, on this thread, instead of writing through null.
TEST_F(BatchDeleteTest, ABlockWhoseSlotsCannotBeHadDeletesAtOnce)
{
    EnsureMemorySystemStarted();
    StopBatchDeleteThread();
    std::vector<Object*> objects;
    // Created before the label starts failing, so that only the block's slots are affected.
    std::vector<InstanceID> ids = CreateObjects(3, &objects);
    BatchDelete batch;
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemTempAlloc);
        BeginBatchDelete(batch, 3);
        // A reserved size of 0 is how a block shows that it has no slots; the adds below must
        // check it before storing.
        EXPECT_EQ(0u, batch.reservedSize);
        for (Object* object : objects)
            AddObjectToBatchDelete(object, batch);
        // Nothing is left to hand over by now, but callers commit regardless, so this has to be
        // harmless.
        CommitBatchDelete(batch);
    }
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    EXPECT_EQ(3, TestBaseObject::destroyed.load());
    EXPECT_EQ(std::this_thread::get_id(), TestBaseObject::lastDestroyThread);
}

// Deleting by ids when no block can be had still deletes every live object
// once and returns.
TEST_F(BatchDeleteTest, DeletingByIdsWithoutBlockSlotsDeletesAtOnce)
{
    EnsureMemorySystemStarted();
    StopBatchDeleteThread();
    std::vector<InstanceID> ids = CreateObjects(300);
    // Makes 301 ids for 300 objects. The expected count of 300 shows that the repeated id does not
    // destroy its object twice.
    ids.push_back(ids[0]);
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemTempAlloc);
        BatchDeleteObjects(ids.data(), ids.size());
    }
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    EXPECT_EQ(300, TestBaseObject::destroyed.load());
}

TEST_F(BatchDeleteTest, AnEmptyBlockDoesNotStopTheThread)
{
    BatchDelete empty;
    BeginBatchDelete(empty, 0);
    EXPECT_EQ(0u, empty.reservedSize);
    // If this empty commit ended the thread, the two objects committed below would not be
    // destroyed on it, which the last checks would notice.
    CommitBatchDelete(empty);
    // Adding to an empty block begins a real one.
    std::vector<Object*> objects;
    CreateObjects(2, &objects);
    BatchDelete batch;
    BeginBatchDelete(batch, 0);
    AddObjectToBatchDelete(objects[0], batch);
    AddObjectToBatchDelete(objects[1], batch);
    // A block begun with 0 gets the full 256 slots on its first add, not just one.
    EXPECT_EQ(256u, batch.reservedSize);
    CommitBatchDelete(batch);
    DrainThread();
    EXPECT_EQ(2, TestBaseObject::destroyed.load());
    EXPECT_NE(std::this_thread::get_id(), TestBaseObject::lastDestroyThread);
}

TEST_F(BatchDeleteTest, PersistentObjectsAreDroppedFromTheirFile)
{
    // Declared before the scope object that installs it, so it is destroyed after that one and
    // stays valid as long as it is installed.
    RecordingPersistentManager manager;
    ScopedPersistentManager installed(&manager);
    std::vector<Object*> objects;
    std::vector<InstanceID> ids = CreateObjects(2, &objects);
    // Only the first object is persistent; the second shows that others are not reported to the
    // manager.
    objects[0]->SetIsPersistent(true);
    BatchDelete batch;
    BeginBatchDelete(batch, 2);
    AddObjectToBatchDelete(objects[0], batch);
    AddObjectToBatchDelete(objects[1], batch);
    CommitBatchDelete(batch);
    // Checked before draining: the manager has been told by the time the commit returns, not later
    // from the deletion thread. The assertion also guards the access to element 0 below.
    ASSERT_EQ(1u, manager.unpersisted.size());
    EXPECT_EQ(ids[0], manager.unpersisted[0].id);
    EXPECT_EQ(kDestroyFromFile, manager.unpersisted[0].mode);
    DrainThread();
    EXPECT_EQ(2, TestBaseObject::destroyed.load());
}

TEST_F(BatchDeleteTest, WithoutTheThreadObjectsAreDeletedOnTheCallingThread)
{
    StopBatchDeleteThread();
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
    std::vector<InstanceID> ids = CreateObjects(300);
    BatchDeleteObjects(ids.data(), ids.size());
    EXPECT_EQ(300, TestBaseObject::destroyed.load());
    EXPECT_EQ(std::this_thread::get_id(), TestBaseObject::lastDestroyThread);
    StartBatchDeleteThread();
    EXPECT_TRUE(IsBatchDeleteThreadRunning());
}
} // namespace
