/*
 * Runs downloads and uploads as coroutines over a replaceable table of transfer functions.
 * Download and Upload only pack their arguments into a routine object; the engine then steps that
 * object, which opens the transfer, polls it once a frame and invokes the callbacks. Downloads are
 * retried up to maxAttempts and are cut short when they stall or run too slowly, while uploads get
 * a single try. The routines share the manager's slots, which let CancelAll find running requests,
 * and downloads also use its progressTimes, so every way out has to give these back.
 */
#include "game/Utilities/DownloadManager.h"

#include <chrono>
#include <cmath>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "game/Core/EnumeratorClass.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/WWW.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace download_manager
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// The cast is unchecked, so it holds only for objects made by the open function of the table
// below.
DazazEngine::WWW* AsWww(System::Object* transfer)
{
    return reinterpret_cast<DazazEngine::WWW*>(transfer);
}

// The entries are matched by position, so their order must follow the fields of Transport.
const DownloadManager::Transport kWwwTransport = {
    [](System::String* url, System::ArrayOf<uint8_t>* postData, DownloadManager::HeaderMap* headers)
    { return static_cast<System::Object*>(ro2ded::New<DazazEngine::WWW>(url, postData, headers)); },
    [](System::Object* transfer) { return AsWww(transfer)->get_isDone(); },
    [](System::Object* transfer) { return AsWww(transfer)->get_progress(); },
    [](System::Object* transfer) { return AsWww(transfer)->get_error(); },
    [](System::Object* transfer) { return AsWww(transfer)->get_bytes(); },
    [](System::Object* transfer) { return AsWww(transfer)->get_text(); },
    [](System::Object* transfer) { AsWww(transfer)->Dispose(); },
    [](System::Object* transfer) { return static_cast<int64_t>(AsWww(transfer)->get_bytesDownloaded()); },
};

System::Exception* Failure(System::String* message)
{
    return ro2ded::New<System::Exception>(message);
}
} // namespace download_manager

// The routines ask for the table afresh on each step, so replacing transport while a transfer is
// running would hand that transfer to functions that did not open it.
const DownloadManager::Transport& DownloadManager::CurrentTransport()
{
    return transport != nullptr ? *transport : download_manager::kWwwTransport;
}

// Ticks are units of 100 nanoseconds, so one second of the steady clock is 10,000,000. They serve
// only for differences: the steady clock has no calendar meaning, and a change of the system time
// cannot fake a stall. A clockTicks function, when set, replaces the clock altogether.
int64_t DownloadManager::NowTicks()
{
    if (clockTicks != nullptr)
        return clockTicks();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

DownloadManager::DownloadManager()
    : listeners(ro2ded::New<Listeners>()), slots(System::ArrayOf<DownloadRequest*>::New(kSlotCount))
{
}

// The map exists only from here on. MarkStart needs it and raises on null, so a download must not
// begin its first attempt before Awake; Forget and CheckStall tolerate its absence.
void DownloadManager::Awake()
{
    progressTimes = ro2ded::New<ProgressTimes>();
}

DazazEngine::Coroutine* DownloadManager::Download(DownloadRequest* request, DownloadCompleteCallback* onComplete,
                                                  DownloadProgressCallback* onProgress, DownloadErrorCallback* onError,
                                                  bool process, bool extraHeader)
{
    auto* routine = ro2ded::New<DownloadRoutine>();
    routine->owner = this;
    routine->request = request;
    routine->onComplete = onComplete;
    routine->onProgress = onProgress;
    routine->onError = onError;
    routine->process = process;
    routine->extraHeader = extraHeader;
    return MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

DazazEngine::Coroutine* DownloadManager::Upload(DownloadRequest* request, System::ArrayOf<uint8_t>* postData,
                                                UploadSuccessCallback* onSuccess, DownloadErrorCallback* onError)
{
    auto* routine = ro2ded::New<UploadRoutine>();
    routine->owner = this;
    routine->request = request;
    routine->postData = postData;
    routine->onSuccess = onSuccess;
    routine->onError = onError;
    return MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// Takes the lowest free slot, or gives -1 when all are in use. The routines carry on without a
// slot in that case, so slots do not limit how many transfers run; a request without one is simply
// out of reach of CancelAll. A null request would leave the slot looking free, which is why both
// routines reject null first.
int32_t DownloadManager::AcquireSlot(DownloadRequest* request)
{
    for (int32_t i = 0; i < slots->get_Length(); ++i)
        if ((*slots)[i] == nullptr)
        {
            (*slots)[i] = request;
            return i;
        }
    return -1;
}

// The range check lets a routine pass the -1 of a request that never had a slot.
void DownloadManager::ReleaseSlot(int32_t index)
{
    if (index >= 0 && index < slots->get_Length())
        (*slots)[index] = nullptr;
}

// Only sets a flag on each request; the slots stay taken until the routines release them.
void DownloadManager::CancelAll()
{
    for (DownloadRequest* request : *slots)
        if (request != nullptr)
            request->Cancelled = true;
}

// Overwrites any earlier entry, so each attempt starts its own stall clock.
void DownloadManager::MarkStart(DownloadRequest* request)
{
    ro2ded::NullCheck(progressTimes)->set_Item(request, NowTicks());
}

void DownloadManager::Forget(DownloadRequest* request)
{
    if (progressTimes != nullptr && request != nullptr)
        progressTimes->Remove(request);
}

// Called on each poll of an unfinished transfer; true tells the routine to give up this attempt. A
// request without a MarkStart entry has no clock to compare with and is never called stalled.
bool DownloadManager::CheckStall(DownloadRequest* request, float progress)
{
    int64_t last = 0;
    if (progressTimes == nullptr || request == nullptr || !progressTimes->TryGetValue(request, last))
        return false;
    const int64_t now = NowTicks();
    // A NaN from the transfer differs from every value, so it would count as
    // progress on every poll and hide a stall: it is no progress, said once.
    if (std::isnan(progress))
    {
        static constexpr ValueContract kNotNaN{ValueContract::kNotNaN};
        if (!nanProgressSaid)
            nanProgressSaid = !KeepsContract("DownloadRequest.Progress", progress, kNotNaN);
        // With the stored value put back, the comparison below finds no change and leaves the
        // stall clock alone.
        progress = request->Progress;
    }
    // Any difference counts as progress, a fall as well as a rise.
    if (progress != request->Progress)
    {
        progressTimes->set_Item(request, NowTicks());
        request->Progress = progress;
    }
    const double elapsed = static_cast<double>(now - last) / static_cast<double>(kTicksPerSecond);
    if (elapsed > kStallSeconds)
    {
        GameLog::Log(download_manager::S("DownloadManager: no progress for " + std::to_string(elapsed) + " s (limit " +
                                         std::to_string(static_cast<int>(kStallSeconds)) + " s)"));
        return true;
    }
    return false;
}

// Judges the average since the attempt began, not the current speed, and says nothing until
// kSlowAfterSeconds have passed. If the floor were 1,000 bytes/s, 15,000 bytes after 20 s would
// fall short of the 20,000 needed and give true, while exactly 20,000 would pass. A fast start can
// therefore carry a later slow stretch for a while.
bool DownloadManager::TooSlow(int64_t startTicks, int64_t bytes)
{
    const double elapsed = static_cast<double>(NowTicks() - startTicks) / static_cast<double>(kTicksPerSecond);
    if (elapsed < kSlowAfterSeconds || static_cast<double>(bytes) >= kMinBytesPerSecond * elapsed)
        return false;
    GameLog::Log(download_manager::S("DownloadManager: " + std::to_string(bytes) + " bytes in " +
                                     std::to_string(static_cast<int>(elapsed)) + " s (under " +
                                     std::to_string(static_cast<int>(kMinBytesPerSecond)) + " bytes/s)"));
    return true;
}

void DownloadManager::AddListener(System::Object* listener)
{
    listeners->Add(listener);
}

// Clearing the pointer makes a repeated call harmless: a failed attempt disposes its transfer
// before the retry pause, and Cleanup calls this again at the end.
void DownloadRoutine::DisposeTransfer()
{
    if (transfer != nullptr)
        DownloadManager::CurrentTransport().dispose(transfer);
    transfer = nullptr;
}

// The state becomes -1 first, so an exception from the steps below does not make MoveNextImpl run
// them a second time. The slot index is dropped after release, because the slot may soon belong to
// another request.
void DownloadRoutine::Cleanup()
{
    state = -1;
    current = nullptr;
    DisposeTransfer();
    owner->Forget(request);
    owner->ReleaseSlot(slot);
    slot = -1;
}

bool DownloadRoutine::MoveNextImpl()
{
    // A throwing callback ends the transfer like any other end: transfer
    // disposed and slot freed, then the exception goes on to the engine.
    try
    {
        return Step();
    }
    catch (...)
    {
        // At -1 the routine has already ended or begun its cleanup, so there is nothing left to
        // start here.
        if (state != -1)
            Cleanup();
        throw;
    }
}

// A state machine whose position lives in the object between calls. Inside the loop, continue
// moves straight on to the next state, while returning true hands current to the engine and
// resumes at state later. A plain success goes kStart, kAttempt, kPoll (once per frame),
// kSucceeded, kCleanup, with kProcessing before kSucceeded when process is set; a failure goes
// through kFailed and back to kAttempt while attempts remain.
bool DownloadRoutine::Step()
{
    enum
    {
        kStart = 0,
        kAttempt,
        kPoll,
        kProcessing,
        kFailed,
        kSucceeded,
        kCleanup
    };
    const DownloadManager::Transport& io = DownloadManager::CurrentTransport();
    for (;;)
    {
        switch (state)
        {
        case kStart:
            // Ends before a slot is taken, so there is nothing to clean up, and no callback is
            // invoked.
            if (request == nullptr)
            {
                state = -1;
                return false;
            }
            slot = owner->AcquireSlot(request);
            attempts = 0;
            state = kAttempt;
            continue;
        case kAttempt:
        {
            // kFailed tests the same limit before it retries, so this stops the routine only when
            // maxAttempts is zero or less, or was lowered during the pause. No callback reports
            // that end.
            if (attempts >= owner->maxAttempts)
            {
                state = kCleanup;
                continue;
            }
            // Counts attempts begun: with maxAttempts at 3, the third failure finds 3 >= 3 in
            // kFailed and is final, after two pauses.
            ++attempts;
            // Progress and the stall clock restart together, so neither the last attempt's figures
            // nor the retry pause count against this one.
            request->Progress = 0.0f;
            owner->MarkStart(request);
            DownloadManager::HeaderMap* headers = nullptr;
            if (extraHeader)
            {
                // The request's headers are copied into a new map so that the extra one does not
                // end up in the request's own. It is set last and so replaces an entry of the same
                // name.
                headers = ro2ded::New<DownloadManager::HeaderMap>();
                if (DownloadManager::HeaderMap* own = request->GetHeaders())
                    for (const auto& entry : *own)
                        headers->set_Item(entry.get_Key(), entry.get_Value());
                headers->set_Item(download_manager::S(DownloadManager::kClientHeaderName),
                                  download_manager::S(DownloadManager::kClientHeaderValue));
            }
            else
                headers = request->GetHeaders();
            transfer = io.open(request->GetUrl(), nullptr, headers);
            stalled = false;
            slow = false;
            // Taken anew for each attempt, so TooSlow measures this transfer alone.
            attemptStart = DownloadManager::NowTicks();
            state = kPoll;
            continue;
        }
        case kPoll:
        {
            // Completion is tested first, so a transfer that has finished is not cut off as
            // stalled or slow.
            if (!io.isDone(transfer))
            {
                const float progress = io.progress(transfer);
                if (owner->CheckStall(request, progress))
                {
                    stalled = true;
                    state = kFailed;
                    continue;
                }
                // A transport may leave bytesReceived null, and the speed check is then skipped.
                if (io.bytesReceived != nullptr && DownloadManager::TooSlow(attemptStart, io.bytesReceived(transfer)))
                {
                    slow = true;
                    state = kFailed;
                    continue;
                }
                // A NaN is replaced by the last stored progress, so listeners are not handed it.
                if (onProgress != nullptr)
                    onProgress->Invoke(std::isnan(progress) ? request->Progress : progress);
                current = ro2ded::New<DazazEngine::WaitForEndOfFrame>();
                return true;
            }
            if (!System::String::IsNullOrEmpty(io.error(transfer)))
            {
                state = kFailed;
                continue;
            }
            System::String* text = io.text(transfer);
            // A body that starts with the error prefix is a final answer: it goes to onError as
            // the message and is not retried, even when attempts remain.
            if (text != nullptr && text->StartsWith(download_manager::S(DownloadManager::kErrorPrefix)))
            {
                state = kCleanup;
                if (onError != nullptr)
                    onError->Invoke(download_manager::Failure(text));
                continue;
            }
            // The request receives the bytes while the transfer still exists; Cleanup disposes it
            // later.
            request->SetData(io.bytes(transfer));
            if (!process)
            {
                state = kSucceeded;
                continue;
            }
            request->StartProcessing();
            state = kProcessing;
            continue;
        }
        // The transfer is complete by now, so the stall and speed checks no longer apply; this
        // waits for as long as IsDone stays false.
        case kProcessing:
            if (!request->IsDone())
            {
                current = ro2ded::New<DazazEngine::WaitForEndOfFrame>();
                return true;
            }
            state = kSucceeded;
            continue;
        case kFailed:
        {
            // When the routine itself gave up on the transfer, the flags pick the message;
            // otherwise it is the transport's own error. That has to be read here, before
            // DisposeTransfer drops the transfer.
            System::String* error = stalled ? download_manager::S(DownloadManager::kStallMessage)
                                    : slow  ? download_manager::S(DownloadManager::kSlowMessage)
                                            : io.error(transfer);
            if (attempts >= owner->maxAttempts)
            {
                state = kCleanup;
                if (onError != nullptr)
                    onError->Invoke(download_manager::Failure(error));
                continue;
            }
            const std::string what = stalled ? "stalled" : slow ? "too slow" : "failed (" + ro2ded::ToUtf8(error) + ")";
            GameLog::Log(download_manager::S("DownloadManager: " + ro2ded::ToUtf8(request->GetUrl()) + " " + what +
                                             " on attempt " + std::to_string(attempts) + "; retrying"));
            // The next attempt makes a new transfer; this one is done with.
            DisposeTransfer();
            // The pause is yielded with the state already at kAttempt, so the next step opens the
            // new transfer.
            current = ro2ded::New<DazazEngine::WaitForSeconds>(DownloadManager::kRetryPauseSeconds);
            state = kAttempt;
            return true;
        }
        // Listeners see a progress of 1 before the completion call, even if polling never reported
        // it. The slot and the transfer are still held during both callbacks and are released in
        // kCleanup.
        case kSucceeded:
            state = kCleanup;
            if (onProgress != nullptr)
                onProgress->Invoke(1.0f);
            if (onComplete != nullptr)
                onComplete->Invoke(request->GetData());
            continue;
        case kCleanup:
            Cleanup();
            return false;
        // An ended routine, at -1, lands here and keeps answering false.
        default:
            return false;
        }
    }
}

// Called before the callbacks on a normal end, and from the catch block when an earlier step
// throws.
void UploadRoutine::Finish()
{
    state = -1;
    current = nullptr;
    if (transfer != nullptr)
        DownloadManager::CurrentTransport().dispose(transfer);
    transfer = nullptr;
    // Every end frees the slot, so failed uploads never use up the twenty.
    owner->ReleaseSlot(slot);
    slot = -1;
}

// State 0 opens the transfer and state 1 polls it. There is no retry, stall or speed check, so an
// upload runs until the transport says it is done.
bool UploadRoutine::MoveNextImpl()
{
    const DownloadManager::Transport& io = DownloadManager::CurrentTransport();
    try
    {
        switch (state)
        {
        case 0:
        {
            if (request == nullptr)
            {
                state = -1;
                return false;
            }
            slot = owner->AcquireSlot(request);
            auto* headers = ro2ded::New<DownloadManager::HeaderMap>();
            headers->set_Item(download_manager::S(DownloadManager::kContentTypeName),
                              download_manager::S(DownloadManager::kContentTypeValue));
            // A null body is announced with a length of 0.
            const int32_t length = postData != nullptr ? postData->get_Length() : 0;
            headers->set_Item(download_manager::S(DownloadManager::kLengthHeaderName),
                              download_manager::S(std::to_string(length)));
            headers->set_Item(download_manager::S(DownloadManager::kClientHeaderName),
                              download_manager::S(DownloadManager::kClientHeaderValue));
            transfer = io.open(request->GetUrl(), postData, headers);
            state = 1;
            // Falls into the poll at once, so a transfer that is already done finishes in this
            // same call without waiting a frame.
            [[fallthrough]];
        }
        case 1:
        {
            if (!io.isDone(transfer))
            {
                current = ro2ded::New<DazazEngine::WaitForEndOfFrame>();
                return true;
            }
            // Read before Finish, which disposes the transfer the error comes from.
            System::String* error = io.error(transfer);
            // Unlike a download, an upload frees its slot before the callbacks run, so a callback
            // that starts another upload can already use it.
            Finish();
            if (System::String::IsNullOrEmpty(error))
            {
                if (onSuccess != nullptr)
                    onSuccess->Invoke();
            }
            else if (onError != nullptr)
                onError->Invoke(download_manager::Failure(error));
            return false;
        }
        default:
            return false;
        }
    }
    catch (...)
    {
        // A callback that throws does so after Finish has set -1, so the slot is not released
        // twice.
        if (state != -1)
            Finish();
        throw;
    }
}

void DownloadCompleteCallback::DefineClass(ro2ded::ClassBuilder<DownloadCompleteCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "DownloadCompleteCallback");
}

void DownloadProgressCallback::DefineClass(ro2ded::ClassBuilder<DownloadProgressCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "DownloadProgressCallback");
}

void DownloadErrorCallback::DefineClass(ro2ded::ClassBuilder<DownloadErrorCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "DownloadErrorCallback");
}

void UploadSuccessCallback::DefineClass(ro2ded::ClassBuilder<UploadSuccessCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "UploadSuccessCallback");
}

// The names given here are those the managed side uses, so renaming a C++ member must leave its
// string alone. TooSlow and the clock functions are not registered and are reached from C++ only.
void DownloadManager::DefineClass(ro2ded::ClassBuilder<DownloadManager>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DownloadManager")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("maxAttempts", &DownloadManager::maxAttempts)
        .Field("slots", &DownloadManager::slots, ro2ded::kFieldPrivate)
        .Method("Awake", &DownloadManager::Awake)
        .Method("Download", &DownloadManager::Download)
        .Method("Upload", &DownloadManager::Upload)
        .Method("AcquireSlot", &DownloadManager::AcquireSlot)
        .Method("ReleaseSlot", &DownloadManager::ReleaseSlot)
        .Method("CancelAll", &DownloadManager::CancelAll)
        .Method("MarkStart", &DownloadManager::MarkStart)
        .Method("Forget", &DownloadManager::Forget)
        .Method("CheckStall", &DownloadManager::CheckStall)
        .Method("AddListener", &DownloadManager::AddListener);
}

void DownloadRoutine::DefineClass(ro2ded::ClassBuilder<DownloadRoutine>& c)
{
    // Download passes the routine to the engine as an IEnumerator, so it has to be registered as
    // an enumerator class and not as a plain object.
    DefineEnumeratorClass(c, "DownloadRoutine");
}

void UploadRoutine::DefineClass(ro2ded::ClassBuilder<UploadRoutine>& c)
{
    DefineEnumeratorClass(c, "UploadRoutine");
}
