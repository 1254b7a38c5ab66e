#pragma once

#include <atomic>
#include <deque>
#include <string>

#include "Runtime/Network/TransportiPhone.h"
#include "Runtime/Network/WebRequestHeaders.h"
#include "Runtime/Network/WebRequestRedirects.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "Runtime/core/utilities/NonCopyable.h"

class DownloadHandler;
class UploadHandler;
class DazazWebRequestAsyncOperation;

// Request states.
enum WebRequestState
{
    kWebRequestCreated = 1,
    kWebRequestInProgress = 2,
    kWebRequestDone = 3,
    kWebRequestDoneWithError = 4,
};

// The engine's HTTP request: a transport, the redirect count, one response
// record per hop, the handlers and headers, and a stack of stages that a
// background job runs (prepare, send, redirect, finish, complete). Steps that
// must run on the main thread (redirect targets, main-thread completion, the
// operation's notification) go through the background queue's main-thread
// callbacks. Reference counted: the creator, the running stages and the
// asynchronous operation each hold one.
class DazazWebRequestProto : public NonCopyable
{
public:
    typedef void (*Stage)(DazazWebRequestProto& request);

    void Retain() { m_RefCount.fetch_add(1); }
    // The last release aborts the transport, tells the download handler and
    // frees the request.
    void Release();

    // 35 unless the request is new; else starts the stages and returns 0.
    int Begin();
    // The operation scripts wait on (one reference for the caller); the
    // request notifies it on the main thread when done.
    DazazWebRequestAsyncOperation* CreateAsyncOperation();
    // Aborts the running transfer (17).
    void Abort() { m_Transport.Abort(); }

    // Configuration: refused (31) once the request has begun.
    int SetUrl(const std::string& url);
    int SetMethod(int method, const std::string& customMethod = std::string());
    int SetRequestHeader(const std::string& name, const std::string& value);
    // Refused (kCannotModifyRequest) once the request has begun.
    int SetDownloadHandler(DownloadHandler* handler);
    int SetUploadHandler(UploadHandler* handler);

    const std::string& GetUrl() const { return m_Url; }
    int GetMethod() const { return m_Method; }
    const std::string& GetCustomMethod() const { return m_CustomMethod; }
    int GetErrorCode() const { return m_ErrorCode; }
    int GetState() const { return m_State.load(); }
    bool IsDone() const { return GetState() >= kWebRequestDone; }
    // The last response, or null before any.
    const StatusHelper* GetLastResponse() const { return m_Responses.empty() ? nullptr : &m_Responses.back(); }
    size_t GetResponseCount() const { return m_Responses.size(); }
    const TransportiPhone& GetTransport() const { return m_Transport; }
    DownloadHandler* GetDownloadHandler() const { return m_Download; }
    UploadHandler* GetUploadHandler() const { return m_Upload; }

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

protected:
    DazazWebRequestProto();
    virtual ~DazazWebRequestProto();

private:
    void PushStage(Stage stage) { m_Stages.push_back(stage); }
    void ScheduleRun();
    static void RunStages(void* request);
    static void StagePrepare(DazazWebRequestProto& request);
    static void StageSend(DazazWebRequestProto& request);
    static void StageRedirect(DazazWebRequestProto& request);
    static void StageFinish(DazazWebRequestProto& request);
    static void StageComplete(DazazWebRequestProto& request);
    static void ResolveRedirectOnMainThread(void* request);
    static void CompleteContentOnMainThread(void* request);
    static void NotifyOperationOnMainThread(void* operation);
    // What a queued step gives back when shut-down drops it unrun: the run's
    // reference on the request, the notification's on the operation.
    static void ReleaseSuspendedRun(void* request);
    static void ReleaseOperationNotification(void* operation);

    friend void ShutdownWebRequestSystem();
    friend class DazazWebRequestAsyncOperation;

    std::atomic<SInt32> m_RefCount{1};
    TransportiPhone m_Transport;
    RedirectHelper m_Redirects;
    HeaderHelper m_Headers;
    std::deque<StatusHelper> m_Responses; // the transport keeps a pointer to the last
    DownloadHandler* m_Download = nullptr;
    UploadHandler* m_Upload = nullptr;
    std::string m_Url;
    int m_Method = kWebRequestGet;
    std::string m_CustomMethod;
    int m_ErrorCode = 0;
    std::atomic<int> m_State{kWebRequestCreated};
    dynamic_array<Stage> m_Stages = dynamic_array<Stage>(kMemWebRequest);
    Mutex m_StageMutex;
    DazazWebRequestAsyncOperation* m_PendingOperation = nullptr;
    JobFence m_JobFence;
    SInt64 m_Timeout = 0;
};

template <typename Transport> class DazazWebRequestDefaultBase : public DazazWebRequestProto
{
};

class DazazWebRequestiPhone : public DazazWebRequestDefaultBase<TransportiPhone>
{
};

class DazazWebRequest : public DazazWebRequestiPhone
{
public:
    // 1 when done, else the handler's progress (0 without one).
    virtual float GetDownloadProgress();
    virtual UInt64 GetDownloadedBytes();
    virtual float GetUploadProgress();
    virtual UInt64 GetUploadedBytes();

private:
    friend DazazWebRequest* CreateDazazWebRequest();
    DazazWebRequest() = default;
};

// The operation a script waits on for a request.
class DazazWebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit DazazWebRequestAsyncOperation(DazazWebRequest* request);
    ~DazazWebRequestAsyncOperation() override;
    // Counted with the requests (label WebRequest).
    static void* operator new(size_t size);
    static void operator delete(void* pointer);
    bool IsDone() override;
    // 1 when done; else the mean progress of the handlers present.
    float GetProgress() override;

private:
    DazazWebRequest* m_Request;
};

// A new request holding one reference, or null (logged) before the system
// is initialised.
DazazWebRequest* CreateDazazWebRequest();
void InitializeWebRequestSystem();
// Aborts every request still sending and marks the system uninitialised.
void ShutdownWebRequestSystem();

// The URL a redirect leads to, from the managed WebRequestUtils.RedirectTo.
// Main thread. False (and logged) when the managed call raised or is missing.
bool ResolveRedirectUrl(const std::string& currentUrl, const std::string& location, std::string& result);
