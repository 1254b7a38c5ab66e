/*
 * Checks the base request's state, reference counting, error text and loader forwarding, the list
 * of unwanted downloads, and coroutines waiting for a request. The requests here transfer nothing:
 * a test flips a flag to finish the download and reads counters for destruction and cancelling.
 * The waiting tests run inside an object world with a delayed call manager and a hand-driven
 * clock, so time moves only when a test asks for a frame. Callbacks append to a global event list,
 * which shows both what ran and in which order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/WWW.h"
#include "Runtime/Network/WWWDownloadList.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace
{
// The smallest request: it only counts its destruction.
class CountingWWW : public WWW
{
public:
    // Distinct values, so the accessor test can tell that hash and checksum come through the base
    // constructor unchanged.
    CountingWWW() : WWW(true, Hash128(1, 2), 77u) {}
    ~CountingWWW() override { ++destroyed; }
    const UInt8* GetData() override { return nullptr; }
    const UInt8* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetEstimatedSecondsLeft() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 0.0f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetUrl() override { return ""; }
    bool CheckDataAvailable() override { return false; }
    void BlockUntilDone() override {}
    int GetKind() override { return kWWWKindPlatform; }
    bool IsDownloadDone() override { return downloadDone; }

    bool downloadDone = false;
    // Shared by all requests of this class and its subclasses, and it carries over between tests,
    // so a test that checks it resets it first. It is atomic because the last release may happen
    // on any thread.
    static inline std::atomic<int> destroyed{0};
};

class RecordingLoader : public WWWAssetBundleLoader
{
public:
    bool IsDone() override { return true; }
    core::string GetError() override { return core::string(); }
    bool IsStoredInCache() override { return false; }
    void SetThreadPriority(int priority) override { lastPriority = priority; }
    // Counts without deleting, which lets a test keep the loader on its stack and look at it after
    // the request is gone.
    void Destroy() override { ++destroyed; }
    // -1 means that no priority has been passed on yet.
    int lastPriority = -1;
    int destroyed = 0;
};

// Opens the loader member to the test, which a subclass can otherwise reach only from inside.
class ExposedWWW : public CountingWWW
{
public:
    void SetLoader(WWWAssetBundleLoader* loader) { m_AssetBundleLoader = loader; }
};

TEST(WWWTest, InitialStateAndPlainAccessors)
{
    CountingWWW* request = new CountingWWW();
    // A new request starts with one reference, owned by its creator, so a single Release at the
    // end destroys it.
    EXPECT_EQ(1, request->GetRefCount());
    EXPECT_EQ(2, request->GetThreadPriority());
    EXPECT_TRUE(request->GetError().empty());
    EXPECT_EQ(nullptr, request->GetAssetBundleLoader());
    EXPECT_EQ(nullptr, request->GetClientPointer());
    EXPECT_TRUE(request->IsStoredInCache()); // made with writeToCache
    EXPECT_EQ(Hash128(1, 2), request->GetHash());
    EXPECT_EQ(77u, request->GetCrc());
    EXPECT_TRUE(request->GetResponseHeaders().empty());

    int client = 0;
    request->SetClientPointer(&client);
    EXPECT_EQ(&client, request->GetClientPointer());
    request->SetError(core::string("broken"));
    EXPECT_STREQ("broken", request->GetError().c_str());
    // Setting an empty text clears an earlier error.
    request->SetError(core::string());
    EXPECT_TRUE(request->GetError().empty());
    EXPECT_FALSE(request->IsDone());
    request->downloadDone = true;
    EXPECT_TRUE(request->IsDone());
    request->Release();
}

TEST(WWWTest, AnErrorReadWhileTheTransportSetsAnotherIsOneOfTheTwoWhole)
{
    // Both texts live on the heap: the old pointer into the error went to
    // freed memory as soon as the other thread set the next one.
    const core::string first(std::string(200, 'a').c_str());
    // The two texts differ in length as well as in letters, so a mix of one's size with the
    // other's characters matches neither.
    const core::string second(std::string(300, 'b').c_str());
    CountingWWW* request = new CountingWWW();
    // Set before the thread starts, so the reader does not meet the initial empty error and count
    // it as torn.
    request->SetError(first);
    std::atomic<bool> stop{false};
    std::thread transport(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
                request->SetError(i % 2 == 0 ? second : first);
        });
    int torn = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const core::string seen = request->GetError();
        if (seen != first && seen != second)
            ++torn;
    }
    // The writer has to be stopped and joined before the release below, which destroys the request
    // it writes to.
    stop = true;
    transport.join();
    EXPECT_EQ(torn, 0);
    request->Release();
}

TEST(WWWTest, TheLoaderAnswersForTheRequestWhileItExists)
{
    ExposedWWW* request = new ExposedWWW();
    RecordingLoader loader;
    request->SetLoader(&loader);
    EXPECT_TRUE(request->IsDone()); // the loader's state, not the download's
    // The request was made with writeToCache, yet the answer is the loader's false.
    EXPECT_FALSE(request->IsStoredInCache());
    request->SetThreadPriority(4);
    EXPECT_EQ(4, request->GetThreadPriority());
    EXPECT_EQ(4, loader.lastPriority);
    request->Release();
    // Releasing the last reference hands the loader its Destroy call, exactly once. The loader
    // therefore has to outlive the request.
    EXPECT_EQ(1, loader.destroyed);
}

TEST(WWWTest, TwoReleasesAfterOneRetainDestroyOnce)
{
    CountingWWW::destroyed = 0;
    CountingWWW* request = new CountingWWW();
    request->Retain();
    request->Release();
    EXPECT_EQ(0, CountingWWW::destroyed.load());
    request->Release();
    EXPECT_EQ(1, CountingWWW::destroyed.load());
    // A null request is accepted and ignored.
    ReleaseWWW(nullptr);
}

TEST(WWWTest, ReleasesFromManyThreadsDestroyOnce)
{
    CountingWWW::destroyed = 0;
    const int kThreads = 8;
    CountingWWW* request = new CountingWWW();
    // Starts at 1 because the creator's reference counts too: 1 plus 7 retains gives the 8
    // references that the 8 threads drop.
    for (int i = 1; i < kThreads; ++i)
        request->Retain();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([request] { request->Release(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, CountingWWW::destroyed.load());
}

TEST(WWWTest, UnwantedDownloadsAreReleasedOnceTheyFinish)
{
    CountingWWW::destroyed = 0;
    CountingWWW* running = new CountingWWW();
    CountingWWW* finished = new CountingWWW();
    finished->downloadDone = true;
    // Still referenced elsewhere: handing over drops only the list's reference.
    CountingWWW* shared = new CountingWWW();
    shared->downloadDone = true;
    // Two references now: one for the list to take over and one that the test keeps.
    shared->Retain();

    ReleaseDownloadWhenFinished(running);
    ReleaseDownloadWhenFinished(finished);
    ReleaseDownloadWhenFinished(shared);
    ReleaseDownloadWhenFinished(nullptr);
    // Finished downloads stay in the list until the next sweep, so all three count here; the null
    // was not added.
    EXPECT_EQ(3, GetUnfinishedDownloadCount());

    ReleaseFinishedDownloads();
    // The sweep drops the list's reference to both finished downloads. One dies; the shared one
    // goes from 2 references to 1 and lives on. The running one stays listed.
    EXPECT_EQ(1, CountingWWW::destroyed.load());
    EXPECT_EQ(1, GetUnfinishedDownloadCount());
    EXPECT_EQ(1, shared->GetRefCount());

    // A second sweep with nothing newly finished changes nothing, and in particular does not
    // release the shared request again.
    ReleaseFinishedDownloads();
    EXPECT_EQ(1, GetUnfinishedDownloadCount());
    running->downloadDone = true;
    ReleaseFinishedDownloads();
    EXPECT_EQ(2, CountingWWW::destroyed.load());
    EXPECT_EQ(0, GetUnfinishedDownloadCount());
    shared->Release();
    EXPECT_EQ(3, CountingWWW::destroyed.load());
}
} // namespace

namespace www_wait_tests
{
// A request whose end the test decides and whose cancel it counts.
class ScriptedWWW : public CountingWWW
{
public:
    void Cancel() override { ++cancels; }
    int cancels = 0;
};

struct FrameClock : DelayedCallClock
{
    double GetFixedTime() const override { return time; }
    double GetFrameTime() const override { return time; }
    double GetCurTime() const override { return time; }
    SInt32 GetFrameCount() const override { return frame; }
    double time = 0.0;
    SInt32 frame = 0;
};

// Global because the callbacks are static functions that receive no fixture. SetUp empties it for
// each test.
std::vector<std::string> gEvents;

class WWWWait : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The object world has to exist before the manager, which is an object in it. TearDown
        // goes in reverse and takes the manager out of the context before deleting it, so the
        // context does not keep a dead pointer.
        StartObjectWorld([](TypeRegistry&) {});
        SetDelayedCallClock(&clock);
        manager = CreateObject<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, manager);
        gEvents.clear();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        Object::Delete(manager);
        SetDelayedCallClock(nullptr);
        StopObjectWorld();
    }
    // Advances the clock by one frame and 0.02 seconds before the update, so the manager sees the
    // new time when it decides which calls are due.
    void Frame()
    {
        clock.frame += 1;
        clock.time += 0.02;
        manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    static void Resume(Object*, void* coroutine)
    {
        gEvents.push_back(std::string("resume ") + static_cast<char*>(coroutine));
    }
    static void Cleanup(void* coroutine) { gEvents.push_back(std::string("cleanup ") + static_cast<char*>(coroutine)); }

    FrameClock clock;
    DelayedCallManager* manager = nullptr;
};
} // namespace www_wait_tests

using www_wait_tests::WWWWait;

TEST_F(WWWWait, ResumesOnceDoneAndCancelsWhenTheBehaviourGoes)
{
    // Writable arrays, since the coroutine travels as a plain void pointer; the callbacks cast it
    // back to text for the event list.
    char first[] = "a";
    char second[] = "b";
    ScopedObject<GameObject> behaviour;
    auto* request = new www_wait_tests::ScriptedWWW();
    WWW::WaitForCompletion(request, &Resume, &*behaviour, first, &Cleanup);
    // The wait holds a reference of its own, so the request survives even if the caller lets go.
    EXPECT_EQ(request->GetRefCount(), 2);
    Frame();
    Frame();
    EXPECT_TRUE(www_wait_tests::gEvents.empty());
    request->downloadDone = true;
    Frame();
    // The coroutine is resumed first and cleaned up afterwards, and finishing normally does not
    // cancel the request.
    const std::vector<std::string> resumed = {"resume a", "cleanup a"};
    EXPECT_EQ(www_wait_tests::gEvents, resumed);
    EXPECT_EQ(request->GetRefCount(), 1);
    EXPECT_EQ(request->cancels, 0);

    www_wait_tests::gEvents.clear();
    request->downloadDone = false;
    GameObject* gone = CreateObject<GameObject>();
    WWW::WaitForCompletion(request, &Resume, gone, second, &Cleanup);
    // The behaviour goes while the request is still unfinished. By the end of the next frame the
    // coroutine has been cleaned up without a resume, the request cancelled once and the wait's
    // reference dropped.
    Object::Delete(gone);
    Frame();
    const std::vector<std::string> dropped = {"cleanup b"};
    EXPECT_EQ(www_wait_tests::gEvents, dropped);
    EXPECT_EQ(request->cancels, 1);
    EXPECT_EQ(request->GetRefCount(), 1);
    request->Release();
}

// A wait whose record cannot be had cleans the coroutine up at once, as
// without a manager, and keeps no reference to the request.
TEST_F(WWWWait, AWaitThatCannotBeHadCleansUpAtOnce)
{
    EnsureMemorySystemStarted();
    char first[] = "a";
    ScopedObject<GameObject> behaviour;
    auto* request = new www_wait_tests::ScriptedWWW();
    {
        LogCapture log;
        // Network allocations fail only within this block; the checks and the later frame run with
        // the label working again.
        ScopedFailingLabel failing(kMemNetwork);
        WWW::WaitForCompletion(request, &Resume, &*behaviour, first, &Cleanup);
    }
    const std::vector<std::string> cleaned = {"cleanup a"};
    EXPECT_EQ(www_wait_tests::gEvents, cleaned);
    EXPECT_EQ(request->GetRefCount(), 1);
    // Finishing the request afterwards must not bring a late resume or a second cleanup, which
    // would touch a coroutine already cleaned up.
    request->downloadDone = true;
    Frame();
    EXPECT_EQ(www_wait_tests::gEvents, cleaned);
    request->Release();
}

TEST(WWWTest, DestroyWithCancelCancelsThenReleases)
{
    auto* kept = new www_wait_tests::ScriptedWWW();
    // The extra reference keeps the request alive through the first Destroy, so its cancel count
    // can still be read. The second Destroy drops the last one.
    kept->Retain();
    WWW::Destroy(kept, true); // without a job system the job runs at once
    EXPECT_EQ(kept->cancels, 1);
    EXPECT_EQ(kept->GetRefCount(), 1);
    WWW::Destroy(kept, false);
}
