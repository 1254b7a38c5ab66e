#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ios/NSPropertyList.h"
#include "platform/ios/NSURLConnection.h"

// The shell's web connection: one URL-loading connection per engine
// request, reporting back to the engine's request record through five
// callbacks. The engine keeps the handle from DazazWebConnectionCreate until
// DazazWebConnectionDestroy.

// The engine side of a connection (its request record). Called on the
// connection's queue thread. Lengths are 64-bit: bodies beyond 4 GiB keep
// their size.
class DazazWebConnectionClient
{
public:
    virtual ~DazazWebConnectionClient() = default;
    // headerText is null when no header text was built (file URLs).
    virtual void OnResponse(int64_t status, uint64_t estimatedLength, const char* headerText) = 0;
    virtual void OnReceivedData(const uint8_t* bytes, uint64_t length, uint64_t estimatedLength) = 0;
    virtual void OnSentData(uint64_t totalSent, uint64_t totalExpected) = 0;
    virtual void OnError(int64_t code, const char* description) = 0;
    virtual void OnFinished() = 0;
    // The request leaves: the connection's queue runs it (it may wait there
    // behind others first).
    virtual void OnRequestSent() {}
};

// What a waiting caller blocks on until the connection has finished.
struct DazazWebConnectionCondition
{
    std::mutex mutex;
    std::condition_variable signal;
    bool finished = false;
};

class DazazWWWConnectionDelegate : public NSURLConnectionDelegate
{
public:
    DazazWWWConnectionDelegate(const std::string& url, DazazWebConnectionClient* udata);
    ~DazazWWWConnectionDelegate() override;

    // A delegate of the class the connection-class setting names.
    static DazazWWWConnectionDelegate* NewDelegateWithURL(const std::string& url, DazazWebConnectionClient* udata);
    // A request from the provider the request-provider setting names.
    static std::unique_ptr<NSURLRequest> NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                 const NSPlistRef& headers);

    // Keeps the URL's user and password and returns the URL without them
    // (everything else, the query included, is kept).
    std::string ExtractUserPassFromUrl(const std::string& url);

    void StartConnection();
    void CancelConnection();
    void Abort();
    void Cleanup();
    // Clears the request and the condition and releases every waiter. Safe
    // to run more than once.
    void Finish();
    void HandleResponse(const NSURLResponse& response);
    // Subclasses answer challenges here; true when handled.
    virtual bool HandleAuthenticationChallenge(NSURLConnection& connection,
                                               const NSURLAuthenticationChallenge& challenge,
                                               NSURLChallengeAnswer& answer, std::string& user, std::string& password);

    // URL-loading delegate operations, on the connection's queue.
    bool WillSendRequest(NSURLConnection& connection, NSURLRequest& request,
                         const NSURLResponse* redirectResponse) override;
    void DidReceiveResponse(NSURLConnection& connection, const NSURLResponse& response) override;
    void DidReceiveData(NSURLConnection& connection, const uint8_t* bytes, size_t length) override;
    void DidSendBodyData(NSURLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                         int64_t totalBytesExpectedToWrite) override;
    void DidFailWithError(NSURLConnection& connection, int64_t code, const std::string& description) override;
    void DidFinishLoading(NSURLConnection& connection) override;
    NSURLChallengeAnswer WillSendRequestForAuthenticationChallenge(NSURLConnection& connection,
                                                                   const NSURLAuthenticationChallenge& challenge,
                                                                   std::string& user, std::string& password) override;

    DazazWebConnectionClient* udata() const { return m_UData; }
    const std::string& url() const { return m_Url; }
    const std::string& user() const { return m_User; }
    const std::string& password() const { return m_Password; }
    // Null once the connection has finished.
    std::shared_ptr<NSURLRequest> request() const;
    void setRequest(std::shared_ptr<NSURLRequest> request);
    std::shared_ptr<NSURLConnection> connection() const;
    void setConnection(std::shared_ptr<NSURLConnection> connection);
    std::shared_ptr<DazazWebConnectionCondition> condition() const;
    void setCondition(std::shared_ptr<DazazWebConnectionCondition> condition);
    bool manuallyHandleRedirect() const { return m_ManuallyHandleRedirect; }
    void setManuallyHandleRedirect(bool manual) { m_ManuallyHandleRedirect = manual; }
    const std::vector<uint8_t>& data() const { return m_Data; }
    bool shouldAbort() const { return m_ShouldAbort; }
    int32_t retryCount() const { return m_RetryCount; }

private:
    DazazWebConnectionClient* m_UData;
    std::shared_ptr<NSURLRequest> m_Request;
    std::shared_ptr<NSURLConnection> m_Connection;
    std::string m_Url;
    std::string m_User;
    std::string m_Password;
    std::string m_ResponseHeader;
    bool m_HasResponseHeader = false;
    int64_t m_Status = 0;
    uint64_t m_EstimatedLength = 0;
    uint64_t m_DataReceived = 0;
    int32_t m_RetryCount = 0;
    bool m_ConnectionStarted = false;
    bool m_ConnectionCancelled = false;
    bool m_ShouldAbort = false;
    bool m_ManuallyHandleRedirect = false;
    std::vector<uint8_t> m_Data;
    std::shared_ptr<DazazWebConnectionCondition> m_Condition;
    mutable std::mutex m_PropertyMutex; // the atomic properties
};

// Verifies the server's certificate chain itself and answers trust
// challenges with the outcome.
class DazazWWWConnectionSelfSignedCertDelegate : public DazazWWWConnectionDelegate
{
public:
    using DazazWWWConnectionDelegate::DazazWWWConnectionDelegate;
    bool HandleAuthenticationChallenge(NSURLConnection& connection, const NSURLAuthenticationChallenge& challenge,
                                       NSURLChallengeAnswer& answer, std::string& user, std::string& password) override;
};

// Makes the request a connection sends.
class DazazWWWRequestProvider
{
public:
    // Registration lends the shell a provider; whoever made it frees it.
    virtual ~DazazWWWRequestProvider() = default;
    // headers: a dictionary of header names to values, or null.
    virtual std::unique_ptr<NSURLRequest> AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                    const NSPlistRef& headers) = 0;
};

// Sets the URL, the method and every header field, in that order.
class DazazWWWRequestDefaultProvider : public DazazWWWRequestProvider
{
public:
    std::unique_ptr<NSURLRequest> AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                            const NSPlistRef& headers) override;
};

// Class choice by name. A plug-in registers its classes and points the
// settings at them before the first request; a name that was never
// registered stops the program.
using DazazWWWConnectionFactory = DazazWWWConnectionDelegate* (*)(const std::string& url,
                                                                  DazazWebConnectionClient* udata);
void RegisterWWWConnectionClass(const char* name, DazazWWWConnectionFactory factory);
void RegisterWWWRequestProviderClass(const char* name, DazazWWWRequestProvider* provider);
void SetWWWConnectionClassName(const char* name);
void SetWWWRequestProviderClassName(const char* name);

// The flat entry points the engine's transport uses.
using DazazWebConnection = DazazWWWConnectionDelegate*;
// headers: the request's header dictionary (NewMutableDictionaryWithCapacity),
// or null for none.
DazazWebConnection DazazWebConnectionCreate(DazazWebConnectionClient* udata, const char* method,
                                            const NSPlistRef& headers, const char* url);
// The body is copied. A synchronous send handles redirects by hand and
// returns once the connection has finished. A timeout of UINT64_MAX is none.
void DazazWebConnectionSend(DazazWebConnection connection, const void* body, uint64_t bodyLength, bool synchronous,
                            uint64_t timeoutSeconds);
bool DazazWebConnectionIsFinished(DazazWebConnection connection);
void DazazWebConnectionWait(DazazWebConnection connection);
// Waits at most that many seconds; true when the connection has finished.
bool DazazWebConnectionWaitFor(DazazWebConnection connection, double seconds);
void DazazWebConnectionCancel(DazazWebConnection connection);
void DazazWebConnectionDestroy(DazazWebConnection connection);

// Adds one operation to the queue that sends the request synchronously and
// then calls the handler with the response (null when none), the body and
// the error number (0 for none).
using DazazURLCompletionHandler =
    std::function<void(const NSURLResponse* response, const std::vector<uint8_t>& data, int64_t error)>;
void CustomSendAsynchronousRequest(const NSURLRequest& request, NSOperationQueue& queue,
                                   DazazURLCompletionHandler handler);
