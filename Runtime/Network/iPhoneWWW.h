#pragma once

#include <atomic>

#include "Runtime/Network/TransportiPhone.h"
#include "Runtime/Network/WWW.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/WebRequestHandlers.h"
#include "Runtime/Network/WebRequestRedirects.h"

class iPhoneWWW;

// The body of a WWW post; tells the WWW how much of it went out.
class iPhoneWWWUploadHandler : public UploadHandlerRaw
{
public:
    iPhoneWWWUploadHandler(iPhoneWWW& owner, const void* data, UInt64 length)
        : UploadHandlerRaw(data, length), m_Owner(owner)
    {
    }
    void OnBytesSent(UInt64 totalSent) override;

private:
    iPhoneWWW& m_Owner;
};

// Collects a WWW's download, estimates the time left and feeds the bytes to
// the asset-bundle stream record as they arrive.
class iPhoneWWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit iPhoneWWWDownloadBuffer(iPhoneWWW& owner) : m_Owner(owner) {}
    size_t ReceiveData(const UInt8* data, size_t length) override;
    // 0 (unknown) takes the archive's size from the stream record.
    void ReceiveContentLength(UInt64 expectedLength) override;
    void CompleteContent() override;
    void OnRefused() override;
    // The expected length.
    size_t GetCapacity() override { return static_cast<size_t>(m_ExpectedLength.load()); }
    UInt64 GetExpectedLength() const { return m_ExpectedLength.load(); }

private:
    iPhoneWWW& m_Owner;
    std::atomic<UInt64> m_ExpectedLength{0};
};

// The platform WWW: a GET (or a POST when there is a body) that starts at
// construction, follows redirects on the platform and downloads into memory.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* body, SInt64 bodyLength, const WWWHeaderMap& headers, bool writeToCache,
              const Hash128& hash, UInt32 crc);
    ~iPhoneWWW() override;

    const UInt8* GetData() override;
    const UInt8* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    double GetEstimatedSecondsLeft() override;
    // The transfer appends on its own thread: readers of the partial data
    // hold it still between these two.
    void LockPartialData() override { m_Download->LockData(); }
    void UnlockPartialData() override { m_Download->UnlockData(); }
    void Cancel() override { m_Transport.Abort(); }
    float GetProgress() override;
    float GetUploadProgress() override;
    core::string GetError() override;
    const char* GetUrl() override { return m_Status.Url().c_str(); }
    core::string GetResponseHeaders() override;
    bool CheckDataAvailable() override;
    // Bounded as the loader's fetches are (TransferStallWatch): a transfer
    // that stops moving is given up with a line and the request's error.
    void BlockUntilDone() override;
    int GetKind() override { return kWWWKindPlatform; }
    bool IsDownloadDone() override;
    bool IsRequestSent() override { return m_Transport.IsRequestSent(); }
    bool IsDownloadComplete() override { return m_Download->IsDone(); }

    // On the download's thread: on the first call, whether the bytes are an
    // asset-bundle archive (making the stream record); then the bytes since
    // the previous feed go to the record.
    void FeedStream(bool final);
    UInt64 GetExpectedSize() const { return m_Download->GetExpectedLength(); }
    // The headers the request went out with.
    const HeaderHelper& GetRequestHeaders() const { return m_Headers; }
    // The final response's HTTP status, 0 before there is one.
    int64_t GetResponseStatus() const { return m_Status.GetStatus(); }

private:
    friend class iPhoneWWWUploadHandler;
    friend class iPhoneWWWDownloadBuffer;

    iPhoneWWWUploadHandler* m_Upload;
    iPhoneWWWDownloadBuffer* m_Download;
    StatusHelper m_Status;
    TransportiPhone m_Transport;
    double m_StartTime;
    std::atomic<double> m_EstimatedSecondsLeft{0.0};
    std::atomic<double> m_UploadProgress{0.0};
    std::atomic<bool> m_ResponseDataStarted{false};
    // The stream record's last piece went (it closes once).
    std::atomic<bool> m_FinalFed{false};
    int m_Method;
    HeaderHelper m_Headers;
};

// Seconds left at the current rate: remaining bytes over bytes per second
// since the start, with at least 0.1 s counted as elapsed.
double EstimateRemainingDownloadTime(UInt64 received, UInt64 expected, double startTime);

// The platform request behind the scripting WWW (and the cached request's
// download): headers copied, "X-Dazaz-Version" set for "http" URLs. A
// negative body length means no body.
WWW* CreateWWW(const char* url, const void* body, SInt64 bodyLength, const WWWHeaderMap& headers, bool writeToCache,
               const Hash128& hash, UInt32 crc);
