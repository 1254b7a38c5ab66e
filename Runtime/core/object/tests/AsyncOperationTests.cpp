/*
 * Exercises the reference count, the ignored base-class setters and the one-shot completion of an
 * asynchronous operation, using a minimal subclass that is finished from the start. The two free
 * callbacks write their names into a log passed as user data, so a test compares order and number
 * of calls as one list of strings. An operation starts with one reference, which each fixture test
 * gives back with Release. The last test runs in a child process, because it expects the process
 * to end.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"
#include "Runtime/core/object/tests/VirtualTableLayout.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "tests/support/FailingLabel.h"

namespace
{
class TestOperation : public AsyncOperation
{
public:
    ~TestOperation() override { ++destroyed; }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
    // Static because it is read after the operation itself is gone. A test that checks it sets it
    // to 0 first, since operations of other tests count here too.
    static inline int destroyed = 0;
};

struct CompletionLog
{
    std::vector<std::string> calls;
    // Stays null unless Complete runs with an object, which shows which target reached the
    // callback.
    Object* target = nullptr;
};

void Complete(Object* target, void* userData)
{
    CompletionLog* log = static_cast<CompletionLog*>(userData);
    log->calls.push_back("complete");
    log->target = target;
}
void Cleanup(void* userData)
{
    static_cast<CompletionLog*>(userData)->calls.push_back("cleanup");
}

class AsyncOperationTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpTestObjectClasses(); }
};

TEST_F(AsyncOperationTest, DefaultsAndReferenceCounting)
{
    TestOperation::destroyed = 0;
    TestOperation* operation = new TestOperation();
    EXPECT_EQ(1, operation->GetRefCount());
    EXPECT_EQ(0, operation->GetPriority());
    operation->SetPriority(3);
    // The base class keeps no priority: after SetPriority(3) it still reports 0. The scene
    // activation flag below behaves the same way and stays true.
    EXPECT_EQ(0, operation->GetPriority());
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->SetAllowSceneActivation(false);
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    EXPECT_FALSE(operation->HasCompletion());
    // The count goes 1, 2, 1 here, so nothing is destroyed yet; the second Release takes it to 0
    // and runs the destructor.
    operation->Retain();
    operation->Release();
    EXPECT_EQ(0, TestOperation::destroyed);
    operation->Release();
    EXPECT_EQ(1, TestOperation::destroyed);
}

TEST_F(AsyncOperationTest, CompletionRunsOnceWithItsTarget)
{
    TestBaseObject* target = CreateTestObject<TestBaseObject>();
    TestOperation* operation = new TestOperation();
    CompletionLog log;
    operation->SetCompletion(&Complete, target, &log, &Cleanup);
    // The target is reported as an instance id, not as a pointer.
    EXPECT_EQ(target->GetInstanceID(), operation->GetCompletionTarget());
    operation->InvokeCompletion();
    // The first call used up the completion, so neither this one nor the cancel after it may add a
    // second "complete" or "cleanup" to the log.
    operation->InvokeCompletion();
    operation->CancelCompletion();
    EXPECT_EQ((std::vector<std::string>{"complete", "cleanup"}), log.calls);
    EXPECT_EQ(target, log.target);
    EXPECT_FALSE(operation->HasCompletion());
    operation->Release();
    Object::Delete(target);
}

TEST_F(AsyncOperationTest, ADestroyedTargetGetsOnlyTheCleanup)
{
    TestBaseObject* target = CreateTestObject<TestBaseObject>();
    TestOperation* operation = new TestOperation();
    CompletionLog log;
    operation->SetCompletion(&Complete, target, &log, &Cleanup);
    // The target goes away while the completion is still set. Complete must not see the dead
    // object, but Cleanup still has to run, as it is the user data's only chance to be released.
    Object::Delete(target);
    operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), log.calls);
    operation->Release();
}

TEST_F(AsyncOperationTest, CancelRunsTheCleanupOnly)
{
    TestOperation* operation = new TestOperation();
    CompletionLog log;
    operation->SetCompletion(&Complete, nullptr, &log, &Cleanup);
    // A completion without a target is allowed and reports the id 0.
    EXPECT_EQ(0, operation->GetCompletionTarget());
    operation->CancelCompletion();
    operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), log.calls);

    // Without a clean-up function nothing else runs.
    log.calls.clear();
    operation->SetCompletion(&Complete, nullptr, &log, nullptr);
    operation->CancelCompletion();
    EXPECT_TRUE(log.calls.empty());
    operation->Release();
}

#if defined(DAZAZ_TEST_VIRTUAL_TABLE_LAYOUT)
// The array's order is the expectation itself: its entries stand in slot order, starting with
// IsDone. Code that calls through these slots by position depends on it, so a virtual function
// added between them or moved changes the offsets.
TEST(AsyncOperationLayout, VirtualOperationsKeepTheirOrder)
{
    // After the two destructor forms.
    const ptrdiff_t offsets[] = {
        VirtualTableOffset(&AsyncOperation::IsDone),
        VirtualTableOffset(&AsyncOperation::GetProgress),
        VirtualTableOffset(&AsyncOperation::GetPriority),
        VirtualTableOffset(&AsyncOperation::SetPriority),
        VirtualTableOffset(&AsyncOperation::GetAllowSceneActivation),
        VirtualTableOffset(&AsyncOperation::SetAllowSceneActivation),
        VirtualTableOffset(&AsyncOperation::Release),
    };
    ExpectVirtualTableOrder(offsets);
}
#endif
} // namespace

// An operation is made with new and used at once: one whose memory cannot be
// had ends the process with the line naming it, not a use of null.
TEST(AsyncOperationMemory, AnOperationThatCannotBeAllocatedEndsTheProcessWithTheLine)
{
    // In this style the child runs the test program anew up to this statement instead of going on
    // from a bare fork, so it does not inherit a half-usable state from other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is matched against the child's standard error, so standard output is first
    // redirected there. The memory system starts before the label begins to fail, which leaves the
    // operation's own allocation as the one that fails. Were it to succeed, the block would run to
    // its end without exiting and the test would fail.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            EnsureMemorySystemStarted();
            ScopedFailingLabel failing(kMemDefault);
            TestOperation* operation = new TestOperation();
            ThreadSharedObject::Release(operation);
        },
        ::testing::ExitedWithCode(1), "Could not allocate memory for an asynchronous operation: out of memory");
}
