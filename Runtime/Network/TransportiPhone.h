#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Runtime/Shell/WWWConnection.h"

class DownloadHandler;
class HeaderHelper;
class StatusHelper;
class UploadHandler;

// The request methods a transport sends.
enum WebRequestMethod
{
    kWebRequestGet = 0,
    kWebRequestPost = 1,
    kWebRequestPut = 2,
    kWebRequestHead = 3,
    kWebRequestCustom = 4,
};

// The web-request error code of a platform URL-loading error number.
int MapPlatformError(int64_t number);

// The transport of every engine HTTP request: one shell web connection per
// hop, whose callbacks fill the hop's status record and the download and
// upload handlers. The callbacks run on the connection's queue thread.
class TransportiPhone : public DazazWebConnectionClient
{
public:
    static constexpr uint64_t kNoTimeout = UINT64_MAX;
    // The bound of WaitAndClose; tests shorten it.
    static inline double closeWaitSeconds = 5.0;

    TransportiPhone() = default;
    ~TransportiPhone() override;
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // Starts a connection for the request. With manual redirects the call
    // returns once the connection has ended (a redirect ends it); otherwise
    // at once. Handlers and status are not owned. Returns the error code.
    int Request(const std::string& url, uint64_t timeoutMs, int method, const std::string& customMethod,
                const HeaderHelper* headers, UploadHandler* upload, DownloadHandler* download, StatusHelper* status,
                bool manualRedirect);
    void Abort();
    void WaitForConnection();
    // At most seconds; true once the connection has ended.
    bool WaitForConnectionFor(double seconds);
    int WaitAndGetError();
    bool IsConnectionFinished();
    // Waits at most closeWaitSeconds for the connection to end, then cancels
    // it: a request nobody answers never holds up its owner's destruction.
    void WaitAndClose();
    void ReleaseConnection();
    int64_t GetStatusCode() const;
    // A copy: the connection's thread may set the text at any time.
    std::string GetErrorText() const;
    int GetErrorCode() const { return m_ErrorCode; }
    bool IsCancelled() const { return m_Cancelled; }
    // The interval handed to the platform and the one checked here.
    static uint64_t PlatformTimeoutSeconds(uint64_t timeoutMs);
    static double CheckedTimeoutSeconds(uint64_t timeoutMs);

    void OnResponse(int64_t status, uint64_t estimatedLength, const char* headerText) override;
    void OnReceivedData(const uint8_t* bytes, uint64_t length, uint64_t estimatedLength) override;
    void OnSentData(uint64_t totalSent, uint64_t totalExpected) override;
    void OnError(int64_t number, const char* description) override;
    void OnFinished() override;
    void OnRequestSent() override { m_RequestSent = true; }
    // Whether the connection of the last Request has sent it (until then it
    // waits in the connection queue).
    bool IsRequestSent() const { return m_RequestSent; }

private:
    // False when the timeout has passed: the connection is cancelled and a
    // timeout error recorded.
    bool CheckTimeout();
    // The download handler took less than it was given (a body past its
    // limit, or no room for it): the transfer ends with the handler's error.
    void RefuseBody(uint64_t announcedLength);
    void SetErrorText(const char* text);

    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    StatusHelper* m_Status = nullptr;
    std::string m_ErrorText;
    mutable std::mutex m_ErrorTextMutex;
    std::string m_Url;
    int m_Method = kWebRequestGet;
    DazazWebConnection m_Connection = nullptr;
    bool m_Cancelled = false;
    // Set by every Abort, also one that comes before the connection exists
    // (the request's worker has not opened it yet): no connection opens after.
    std::atomic<bool> m_AbortRequested{false};
    std::atomic<bool> m_RequestSent{false};
    bool m_CompleteDownloadOnFinish = false;
    int m_ErrorCode = 0;
    double m_StartTime = 0.0;
    double m_Timeout = 0.0;
};
