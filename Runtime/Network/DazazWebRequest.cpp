/*
 * Runs an HTTP request as a stack of stage functions on a background job, with hops to the main
 * thread for redirect targets, handler completion and the operation's notification. Begin pushes
 * the stages and takes a reference for the run; RunStages pops them until the stack is empty or a
 * null entry suspends it, after which a main-thread callback schedules the rest. m_ErrorCode
 * carries the outcome between stages: once it holds a failure no further hop is sent, yet the run
 * still reaches StageComplete, which publishes the final state. A mutex-guarded registry of live
 * requests lets ShutdownWebRequestSystem abort running ones, and InitializeWebRequestSystem must
 * precede CreateDazazWebRequest.
 */
#include "Runtime/Network/DazazWebRequest.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "Runtime/Network/WebRequestHandlers.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassCache.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace dazaz_web_request
{
const char* const kEngineVersion = kEngineVersionText;
const int kCannotModifyRequest = 31;
const int kRequestAlreadyTransmitted = 35;

// Every live request, for the shutdown abort.
struct Registry
{
    // Guards the set and the flag below. It is not recursive, so code that holds it must not
    // construct or destroy a request, as both lock it.
    std::mutex mutex;
    std::unordered_set<DazazWebRequestProto*> requests;
    bool initialized = false;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

bool Succeeded(int code)
{
    // 0 and 1 both count as success, so a code of 1 lets the stages go on, while 17 or 31 stops
    // them.
    return code < 2;
}

// The scheme is http or https, in any case.
bool IsHttpUrl(const std::string& url)
{
    // The counts cover the scheme and both slashes, so a URL with only one slash after the colon
    // matches neither test.
    return StrNICmp(url.c_str(), "http://", 7) == 0 || StrNICmp(url.c_str(), "https://", 8) == 0;
}
} // namespace dazaz_web_request

DazazWebRequestProto::DazazWebRequestProto()
{
    dazaz_web_request::Registry& registry = dazaz_web_request::GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.requests.insert(this);
}

DazazWebRequestProto::~DazazWebRequestProto()
{
    {
        dazaz_web_request::Registry& registry = dazaz_web_request::GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Leaves the registry before anything is torn down, so a shutdown walking the set under
        // the lock cannot reach a request whose handlers are being released.
        registry.requests.erase(this);
    }
    m_Transport.ReleaseConnection();
    if (m_Download != nullptr)
        m_Download->Release();
    if (m_Upload != nullptr)
        m_Upload->Release();
}

void* DazazWebRequestProto::operator new(size_t size)
{
    void* memory = RequireAllocation(AllocateWithLabel(size, 16, kMemWebRequest), "a web request");
    std::memset(memory, 0, size); // fields not set by the constructors start as 0
    return memory;
}

void DazazWebRequestProto::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemWebRequest);
}

void DazazWebRequestProto::Release()
{
    // fetch_sub returns the count before the decrement: a result of 2 leaves one holder and
    // returns, a result of 1 means this call dropped the last reference.
    if (m_RefCount.fetch_sub(1) != 1)
        return;
    m_Transport.Abort();
    if (m_Download != nullptr)
        m_Download->OnAbort();
    delete this;
}

int DazazWebRequestProto::SetUrl(const std::string& url)
{
    // Once Begin has moved the state on, the stages read the URL, method, headers and handlers on
    // a background job without a lock against the setters, so each setter checks the state first.
    if (GetState() != kWebRequestCreated)
        return dazaz_web_request::kCannotModifyRequest;
    m_Url = url;
    return kWebErrorOK;
}

int DazazWebRequestProto::SetMethod(int method, const std::string& customMethod)
{
    if (GetState() != kWebRequestCreated)
        return dazaz_web_request::kCannotModifyRequest;
    m_Method = method;
    m_CustomMethod = customMethod;
    return kWebErrorOK;
}

int DazazWebRequestProto::SetRequestHeader(const std::string& name, const std::string& value)
{
    if (GetState() != kWebRequestCreated)
        return dazaz_web_request::kCannotModifyRequest;
    return m_Headers.SetHeader(name, value, true);
}

int DazazWebRequestProto::SetDownloadHandler(DownloadHandler* handler)
{
    if (GetState() != kWebRequestCreated)
        return dazaz_web_request::kCannotModifyRequest;
    // The new handler is retained before the old one is released: setting the same handler again
    // takes its count up and down instead of letting it reach zero. Null clears the slot.
    if (handler != nullptr)
        handler->Retain();
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = handler;
    return kWebErrorOK;
}

int DazazWebRequestProto::SetUploadHandler(UploadHandler* handler)
{
    if (GetState() != kWebRequestCreated)
        return dazaz_web_request::kCannotModifyRequest;
    if (handler != nullptr)
        handler->Retain();
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Upload = handler;
    return kWebErrorOK;
}

int DazazWebRequestProto::Begin()
{
    // Begun from here on: a second begin or a change made before the first
    // stage runs is refused.
    int created = kWebRequestCreated;
    if (GetBackgroundJobQueue() == nullptr)
    {
        // Before start-up or after shut-down nothing could run the request:
        // it ends at once with an error, and its operation is told so.
        if (!m_State.compare_exchange_strong(created, kWebRequestDoneWithError))
            return dazaz_web_request::kRequestAlreadyTransmitted;
        ErrorString(FormatString("DazazWebRequest: %s cannot be sent without the background job queue (before "
                                 "start-up or after shut-down).",
                                 m_Url.c_str())
                        .c_str());
        m_ErrorCode = kWebErrorUnknown;
        if (DazazWebRequestAsyncOperation* operation = m_PendingOperation)
        {
            // Cleared before the call, so the request no longer points at an operation that the
            // callback may let go.
            m_PendingOperation = nullptr;
            operation->InvokeCoroutine();
        }
        return kWebErrorOK;
    }
    // The exchange succeeds only from kWebRequestCreated, so of two threads calling Begin at once
    // one starts the run and the other gets 35.
    if (!m_State.compare_exchange_strong(created, kWebRequestInProgress))
        return dazaz_web_request::kRequestAlreadyTransmitted;
    // A stack: the last pushed runs first, giving StagePrepare, StageSend, StageFinish.
    // StageFinish stays at the bottom while redirects push further work above it.
    PushStage(&StageFinish);
    PushStage(&StageSend);
    PushStage(&StagePrepare);
    Retain(); // the run's reference
    // The run's notification holds the operation until it is delivered. A
    // request never begun holds none: the operation's reference on it is
    // then no cycle, and both go with their last outside reference.
    if (m_PendingOperation != nullptr)
        m_PendingOperation->Retain();
    // Both references above must be taken first, since the job may run to its end and release them
    // before ScheduleRun returns.
    ScheduleRun();
    return kWebErrorOK;
}

DazazWebRequestAsyncOperation* DazazWebRequestProto::CreateAsyncOperation()
{
    // The operation's constructor retains the request, while m_PendingOperation is a plain pointer
    // until Begin retains the operation. The cast relies on the request being a DazazWebRequest,
    // which is what CreateDazazWebRequest makes.
    auto* operation = new DazazWebRequestAsyncOperation(static_cast<DazazWebRequest*>(this));
    // One made once the request has begun is never notified.
    if (GetState() == kWebRequestCreated)
        m_PendingOperation = operation;
    return operation;
}

void DazazWebRequestProto::ScheduleRun()
{
    m_JobFence = GetBackgroundJobQueue()->ScheduleJob(&RunStages, this);
}

void DazazWebRequestProto::RunStages(void* data)
{
    DazazWebRequestProto& request = *static_cast<DazazWebRequestProto*>(data);
    // Held for the whole run. A main-thread step queued by a stage can schedule the next run
    // before this one has popped its null entry, and that run then waits here instead of popping
    // stages out of turn.
    request.m_StageMutex.Lock();
    while (!request.m_Stages.empty())
    {
        Stage stage = request.m_Stages.back();
        request.m_Stages.pop_back();
        if (stage == nullptr)
        {
            // Suspended: a main-thread step schedules the rest, keeping the
            // run's reference.
            request.m_StageMutex.Unlock();
            return;
        }
        stage(request);
    }
    request.m_StageMutex.Unlock();
    // An empty stack ends the run, so the reference taken in Begin is given back; this may destroy
    // the request, hence the unlock first.
    request.Release();
}

void DazazWebRequestProto::StagePrepare(DazazWebRequestProto& request)
{
    if (request.m_Upload != nullptr)
    {
        request.m_Upload->Reset();
        if (request.m_Headers.Find("Content-Type") == nullptr)
        {
            const core::string& type = request.m_Upload->GetContentType();
            request.m_Headers.SetHeader("Content-Type",
                                        type.empty() ? "application/octet-stream" : std::string(type.c_str()), true);
        }
    }
    // Always the engine's own version, whatever the caller set.
    request.m_Headers.AddHeader("X-Dazaz-Version", dazaz_web_request::kEngineVersion, true);
    // Sets the starting verdict. A failing code here makes StageSend return at once, and
    // StageFinish then aborts the download handler.
    if (request.m_Download != nullptr)
        request.m_ErrorCode = request.m_Download->GetPreparationError();
    else
        request.m_ErrorCode = request.m_Transport.GetErrorCode();
}

void DazazWebRequestProto::StageSend(DazazWebRequestProto& request)
{
    if (!dazaz_web_request::Succeeded(request.m_ErrorCode))
        return;
    const StatusHelper* last = request.GetLastResponse();
    if (last != nullptr && last->IsFinalResponse())
        return;
    if (request.m_Upload != nullptr)
        request.m_Upload->Reset();
    // The body goes out on the first hop and again after a 307; after any other redirect status a
    // null upload is passed.
    const bool sendBody = last == nullptr || !last->IsRedirect() || last->GetStatus() == 307;

    // One record per hop. A deque keeps references to its elements valid when another is added at
    // the end, so earlier records stay where they are.
    request.m_Responses.emplace_back();
    StatusHelper& response = request.m_Responses.back();
    request.m_State = kWebRequestInProgress;
    const uint64_t timeout = static_cast<uint64_t>(request.m_Timeout);
    const int result = request.m_Transport.Request(request.m_Url, timeout, request.m_Method, request.m_CustomMethod,
                                                   &request.m_Headers, sendBody ? request.m_Upload : nullptr,
                                                   request.m_Download, &response, true);
    if (!dazaz_web_request::Succeeded(result))
    {
        request.m_ErrorCode = result;
        return;
    }
    const int64_t status = request.m_Transport.GetStatusCode();
    response.Set(status);
    // A status that is no redirect ends the chain: WaitAndGetError's result becomes the request's
    // code, and with nothing pushed the run goes on to StageFinish.
    if (!StatusHelper::IsRedirect(status))
    {
        request.m_ErrorCode = request.m_Transport.WaitAndGetError();
        return;
    }
    int code = request.m_Redirects.OnResponse(status);
    // An empty Location names no target either: it ends as a missing one.
    const std::string* location = response.Headers().Find("Location");
    if (code == kWebErrorOK && (location == nullptr || location->find_first_not_of(" \t") == std::string::npos))
        code = kWebErrorNoRedirectLocation;
    request.m_ErrorCode = code;
    if (code != kWebErrorOK)
        return;
    // Pushed in reverse: the null entry is popped first and suspends the run, then StageRedirect
    // and StageSend follow once the target is known, with StageFinish still beneath them.
    request.PushStage(&StageSend);
    request.PushStage(&StageRedirect);
    request.PushStage(nullptr);
    GetBackgroundJobQueue()->QueueMainThreadCallback(&ResolveRedirectOnMainThread, &request, &ReleaseSuspendedRun);
}

void DazazWebRequestProto::ResolveRedirectOnMainThread(void* data)
{
    DazazWebRequestProto& request = *static_cast<DazazWebRequestProto*>(data);
    const std::string* location = request.m_Responses.back().Headers().Find("Location");
    std::string target;
    if (location != nullptr && ResolveRedirectUrl(request.m_Url, *location, target))
        request.m_Url = target;
    else
        // No target: the request fails here rather than asking for an empty URL.
        request.m_ErrorCode = kWebErrorNoRedirectLocation;
    // Scheduled after a failure as well: the remaining stages see the error, send nothing and
    // still bring the request to its end and its notification.
    request.ScheduleRun();
}

void DazazWebRequestProto::StageRedirect(DazazWebRequestProto& request)
{
    if (IsGetRedirect(request.m_Responses.back().GetStatus()))
    {
        request.m_Method = kWebRequestGet;
        if (request.m_Download == nullptr)
            WarningString(
                FormatString("Redirect to %s expects a GET, but DownloadHandler is not set", request.m_Url.c_str())
                    .c_str());
    }
    // Waits out the redirect response before StageSend uses the same transport again. The wait
    // happens even after an error, but its result does not replace an earlier failure.
    const int result = request.m_Transport.WaitAndGetError();
    if (dazaz_web_request::Succeeded(request.m_ErrorCode))
        request.m_ErrorCode = result;
}

void DazazWebRequestProto::StageFinish(DazazWebRequestProto& request)
{
    if (dazaz_web_request::Succeeded(request.m_ErrorCode))
        request.m_Transport.WaitAndClose();
    request.m_Transport.ReleaseConnection();
    if (DownloadHandler* download = request.m_Download)
    {
        // The connection is given back before this wait, so a slow handler does not hold it. The
        // poll blocks the background job, looking every 10 ms.
        while (download->IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (dazaz_web_request::Succeeded(request.m_ErrorCode))
        {
            download->PrepareCompletion();
            if (download->NeedsMainThreadCompletion())
            {
                // StageComplete is pushed under the null entry, so the run stops here and finishes
                // after CompleteContentOnMainThread has scheduled it again.
                request.PushStage(&StageComplete);
                request.PushStage(nullptr);
                GetBackgroundJobQueue()->QueueMainThreadCallback(&CompleteContentOnMainThread, &request,
                                                                 &ReleaseSuspendedRun);
                return;
            }
            download->CompleteContent();
        }
        else
            download->OnAbort();
    }
    StageComplete(request);
}

void DazazWebRequestProto::CompleteContentOnMainThread(void* data)
{
    DazazWebRequestProto& request = *static_cast<DazazWebRequestProto*>(data);
    // m_Download is not null here: StageFinish queues this step only from inside its handler
    // branch, and the setters refuse changes by then.
    request.m_Download->CompleteContent();
    request.ScheduleRun();
}

void DazazWebRequestProto::StageComplete(DazazWebRequestProto& request)
{
    if (request.m_Download != nullptr && dazaz_web_request::Succeeded(request.m_ErrorCode))
        request.m_ErrorCode = request.m_Download->GetErrorCode();
    // Written after m_ErrorCode: IsDone turns true with this store, and a caller that sees it may
    // read the error code at once.
    request.m_State = dazaz_web_request::Succeeded(request.m_ErrorCode) ? kWebRequestDone : kWebRequestDoneWithError;
    if (request.m_PendingOperation != nullptr)
    {
        // The operation reference taken in Begin travels with this callback, and either function
        // passed here gives it back.
        GetBackgroundJobQueue()->QueueMainThreadCallback(&NotifyOperationOnMainThread, request.m_PendingOperation,
                                                         &ReleaseOperationNotification);
        request.m_PendingOperation = nullptr;
    }
}

void DazazWebRequestProto::NotifyOperationOnMainThread(void* data)
{
    auto* operation = static_cast<DazazWebRequestAsyncOperation*>(data);
    operation->InvokeCoroutine();
    operation->Release();
}

void DazazWebRequestProto::ReleaseSuspendedRun(void* data)
{
    static_cast<DazazWebRequestProto*>(data)->Release();
}

void DazazWebRequestProto::ReleaseOperationNotification(void* data)
{
    static_cast<DazazWebRequestAsyncOperation*>(data)->Release();
}

float DazazWebRequest::GetDownloadProgress()
{
    if (IsDone())
        return 1.0f;
    return GetDownloadHandler() != nullptr ? GetDownloadHandler()->GetProgress() : 0.0f;
}

UInt64 DazazWebRequest::GetDownloadedBytes()
{
    return GetDownloadHandler() != nullptr ? GetDownloadHandler()->GetBytesReceived() : 0;
}

float DazazWebRequest::GetUploadProgress()
{
    if (IsDone())
        return 1.0f;
    return GetUploadHandler() != nullptr ? GetUploadHandler()->GetProgress() : 0.0f;
}

UInt64 DazazWebRequest::GetUploadedBytes()
{
    return GetUploadHandler() != nullptr ? GetUploadHandler()->GetPosition() : 0;
}

void* DazazWebRequestAsyncOperation::operator new(size_t size)
{
    return RequireAllocation(AllocateWithLabel(size, 16, kMemWebRequest), "a web request operation");
}

void DazazWebRequestAsyncOperation::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemWebRequest);
}

DazazWebRequestAsyncOperation::DazazWebRequestAsyncOperation(DazazWebRequest* request) : m_Request(request)
{
    // Keeps the request alive as long as the operation exists, so the methods below need no null
    // check.
    m_Request->Retain();
}

DazazWebRequestAsyncOperation::~DazazWebRequestAsyncOperation()
{
    // Only an operation of a request never begun goes before its
    // notification: the request forgets it.
    if (m_Request->m_PendingOperation == this)
        m_Request->m_PendingOperation = nullptr;
    // Comes last because it may destroy the request that the lines above write to.
    m_Request->Release();
}

bool DazazWebRequestAsyncOperation::IsDone()
{
    return m_Request->IsDone();
}

float DazazWebRequestAsyncOperation::GetProgress()
{
    if (IsDone())
        return 1.0f;
    int handlers = 0;
    float sum = 0.0f;
    if (UploadHandler* upload = m_Request->GetUploadHandler())
    {
        sum += upload->GetProgress();
        ++handlers;
    }
    if (DownloadHandler* download = m_Request->GetDownloadHandler())
    {
        sum += download->GetProgress();
        ++handlers;
    }
    // With both handlers each counts half: an upload at 1.0 and a download at 0.5 give 0.75. A
    // lone handler counts in full, and without one the result is 0 until the request is done.
    return handlers == 0 ? 0.0f : std::clamp(sum / handlers, 0.0f, 1.0f);
}

DazazWebRequest* CreateDazazWebRequest()
{
    {
        dazaz_web_request::Registry& registry = dazaz_web_request::GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (!registry.initialized)
        {
            ErrorString("Cannot create web request without initializing the system");
            return nullptr;
        }
    }
    // The lock is released before this point because the constructor takes the same mutex, which
    // one thread must not lock twice.
    return new DazazWebRequest();
}

void InitializeWebRequestSystem()
{
    dazaz_web_request::Registry& registry = dazaz_web_request::GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.initialized = true;
}

void ShutdownWebRequestSystem()
{
    dazaz_web_request::Registry& registry = dazaz_web_request::GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The lock keeps the pointers valid, as a destructor must take it to leave the set. Requests
    // are only told to abort: the function does not wait for their runs to end, and ones not yet
    // begun are left alone.
    for (DazazWebRequestProto* request : registry.requests)
        if (request->GetState() == kWebRequestInProgress)
        {
            request->m_Transport.Abort();
            if (request->m_Download != nullptr)
                request->m_Download->OnAbort();
        }
    registry.initialized = false;
}

namespace dazaz_web_request
{
// The managed methods the requests call, looked up once per scripting domain.
// The download handler's overridable receivers are not defined by the managed
// classes of this build: their entries stay empty.
struct ScriptingMethods
{
    ScriptingMethodPtr redirectTo;
    ScriptingMethodPtr receiveData;
    ScriptingMethodPtr getProgress;
    ScriptingMethodPtr completeContent;
    ScriptingMethodPtr receiveContentLength;
};

void FillScriptingMethods(ScriptingMethods& methods)
{
    methods.redirectTo =
        FindScriptingMethodInAssembly("DazazEngine.dll", "DazazEngineInternal", "WebRequestUtils", "RedirectTo");
    const char* const kNamespace = "DazazEngine.Networking";
    methods.receiveData =
        FindScriptingMethodInAssembly("DazazEngine.dll", kNamespace, "DownloadHandler", "ReceiveData");
    methods.getProgress =
        FindScriptingMethodInAssembly("DazazEngine.dll", kNamespace, "DownloadHandler", "GetProgress");
    methods.completeContent =
        FindScriptingMethodInAssembly("DazazEngine.dll", kNamespace, "DownloadHandler", "CompleteContent");
    methods.receiveContentLength =
        FindScriptingMethodInAssembly("DazazEngine.dll", kNamespace, "DownloadHandler", "ReceiveContentLength");
}

const ScriptingMethods& GetScriptingMethods()
{
    return ScriptingClassCache<ScriptingMethods, &FillScriptingMethods>::Get();
}
} // namespace dazaz_web_request

bool ResolveRedirectUrl(const std::string& currentUrl, const std::string& location, std::string& result)
{
    ManagedInvocation invocation(dazaz_web_request::GetScriptingMethods().redirectTo);
    if (invocation.method.IsNull())
    {
        ErrorString("DazazWebRequest redirect failed: DazazEngineInternal.WebRequestUtils.RedirectTo is missing");
        return false;
    }
    // Exceptions come back through InvokeString's out parameter and are logged below with a
    // redirect prefix, so the invocation's own logging is turned off.
    invocation.logExceptions = 0;
    invocation.AddString(currentUrl.c_str());
    invocation.AddString(location.c_str());
    ScriptingObjectPtr exception = nullptr;
    ScriptingStringPtr target = invocation.InvokeString(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "DazazWebRequest redirect failed: ");
        return false;
    }
    // A target with a NUL would pass the scheme test on its first part only.
    core::string text;
    if (!ScriptingStringToCoreStringChecked(target, "DazazWebRequest redirect", "target", text))
        return false;
    // A server leads a request over http or https on to http or https only:
    // a target of another scheme (a local file) would hand what it reads to
    // whoever answered.
    if (dazaz_web_request::IsHttpUrl(currentUrl) && !dazaz_web_request::IsHttpUrl(text.c_str()))
    {
        ErrorString(FormatString("DazazWebRequest redirect failed: the redirect from %s to %s leaves http and https",
                                 currentUrl.c_str(), text.c_str())
                        .c_str());
        return false;
    }
    result.assign(text.c_str(), text.size());
    return true;
}
