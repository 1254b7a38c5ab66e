#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ios/NSOperationQueue.h"

// The platform's URL loading, over libcurl: a connection sends one request
// on an operation queue and reports to its delegate on that queue's thread.
// Redirects are offered to the delegate, which follows or stops them; TLS
// peers are always verified.

using NSURLHeaderFields = std::vector<std::pair<std::string, std::string>>;

// The platform's URL-loading error numbers.
enum NSURLErrorCode : int64_t
{
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorUserCancelledAuthentication = -1012,
    NSURLErrorUserAuthenticationRequired = -1013,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorFileDoesNotExist = -1100,
    NSURLErrorNoPermissionsToReadFile = -1102,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

struct NSURLRequest
{
    std::string url;
    std::string httpMethod = "GET";
    NSURLHeaderFields headerFields;
    std::vector<uint8_t> httpBody;
    // Seconds without progress before the request fails; 0 or less, or a
    // value beyond a day's worth of seconds times a million, means none.
    double timeoutInterval = 60.0;
    // Asked with the bytes moved so far (sent and received) while an HTTP
    // exchange runs, also when nothing moves (about once a second): false
    // ends it with NSURLErrorTimedOut. Empty: no watch.
    std::function<bool(uint64_t moved)> keepGoing;

    // Replaces every field of that name (ASCII case ignored).
    void SetValueForHTTPHeaderField(const std::string& value, const std::string& name);
    bool IsFileURL() const;
};

struct NSURLResponse
{
    std::string url;
    bool isHTTP = false;
    int64_t statusCode = 0;
    // -1 when the length is not known.
    int64_t expectedContentLength = -1;
    NSURLHeaderFields allHeaderFields;

    const std::string* ValueForHTTPHeaderField(const std::string& name) const;
    // The standard reason text for a status, "Unknown" for others.
    static const char* LocalizedStringForStatusCode(int64_t statusCode);
};

// Reads an HTTP answer's header lines as the transfer hands them on: a
// status line starts an answer (an interim 1xx one is followed by the final
// one), "name: value" lines fill it, a blank line ends it.
struct NSURLHeaderReader
{
    NSURLResponse response;
    // One line, its line break included or not. True at the blank line that
    // ends a final answer's headers: the response is then complete (its
    // expected length read, isHTTP set).
    bool ReadLine(const char* data, size_t size);
};

struct NSURLAuthenticationChallenge
{
    bool serverTrust = false; // else the server asks for credentials
    std::string host;
    int previousFailureCount = 0;
};

enum class NSURLChallengeAnswer
{
    PerformDefaultHandling, // server trust: verify the peer as usual
    UseCredential,
    Cancel,
};

class NSURLConnection;

class NSURLConnectionDelegate
{
public:
    virtual ~NSURLConnectionDelegate() = default;
    // Before each request: `redirectResponse` is null for the first. Return
    // true to send `request` (which the delegate may change), false to stop.
    virtual bool WillSendRequest(NSURLConnection&, NSURLRequest&, const NSURLResponse* redirectResponse)
    {
        (void)redirectResponse;
        return true;
    }
    virtual void DidReceiveResponse(NSURLConnection&, const NSURLResponse&) {}
    virtual void DidReceiveData(NSURLConnection&, const uint8_t*, size_t) {}
    virtual void DidSendBodyData(NSURLConnection&, int64_t bytesWritten, int64_t totalBytesWritten,
                                 int64_t totalBytesExpectedToWrite)
    {
        (void)bytesWritten, (void)totalBytesWritten, (void)totalBytesExpectedToWrite;
    }
    virtual void DidFailWithError(NSURLConnection&, int64_t code, const std::string& localizedDescription)
    {
        (void)code, (void)localizedDescription;
    }
    virtual void DidFinishLoading(NSURLConnection&) {}
    // Fills user and password when answering UseCredential.
    virtual NSURLChallengeAnswer WillSendRequestForAuthenticationChallenge(NSURLConnection&,
                                                                           const NSURLAuthenticationChallenge&,
                                                                           std::string& user, std::string& password)
    {
        (void)user, (void)password;
        return NSURLChallengeAnswer::PerformDefaultHandling;
    }
};

// One request. Start runs it once on the delegate queue; after Cancel
// returns the delegate hears nothing more.
class NSURLConnection : public std::enable_shared_from_this<NSURLConnection>
{
public:
    // The delegate must outlive the connection's callbacks: cancel first.
    static std::shared_ptr<NSURLConnection> Create(const NSURLRequest& request, NSURLConnectionDelegate* delegate);

    void SetDelegateQueue(NSOperationQueue* queue) { m_Queue = queue; }
    void Start();
    void Cancel();
    const NSURLRequest& OriginalRequest() const { return m_Request; }

    // The most a synchronous request's body may hold.
    static constexpr size_t kMaxSynchronousBodyBytes = size_t(256) << 20;

    // Runs the request on the calling thread, following redirects: the last
    // response (null when none came), the body, and the error number (0 for
    // none; NSURLErrorDataLengthExceedsMaximum past kMaxSynchronousBodyBytes).
    static void SendSynchronousRequest(const NSURLRequest& request, std::unique_ptr<NSURLResponse>& response,
                                       std::vector<uint8_t>& data, int64_t& error);

    // Description of a platform error number.
    static const char* LocalizedDescriptionForError(int64_t code);

    // The process-wide queues connections run on: web URLs at most cores x 5
    // at once, file URLs at most cores.
    static NSOperationQueue& WebOperationQueue();
    static NSOperationQueue& FileOperationQueue();

private:
    NSURLConnection(const NSURLRequest& request, NSURLConnectionDelegate* delegate);
    void Run();
    void RunFile(NSURLRequest& request);
    bool RunHTTP(NSURLRequest& request, int redirects);

    template <typename Call> bool Deliver(Call&& call);

    friend struct NSURLConnectionTransfer;

    NSURLRequest m_Request;
    NSURLConnectionDelegate* m_Delegate;
    NSOperationQueue* m_Queue = nullptr;
    std::atomic<bool> m_Started{false};
    std::atomic<bool> m_Cancelled{false};
    std::recursive_mutex m_DeliverMutex;
    std::string m_User;
    std::string m_Password;
};
