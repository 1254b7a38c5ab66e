#pragma once

#include <atomic>
#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/strings/CoreString.h"

class WWW;

namespace DazazEngine::CloudWebService
{
typedef std::map<core::string, core::string> WWWRestHeaderMap;

class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual void OnRestDownloaderDone(RestDownloader* downloader) = 0;
    virtual ~IRestDownloaderListener() {}
};

// Where a client hands the body and the outcome of its request. The base
// records the outcome only.
class RestDownloader
{
public:
    RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;
    virtual ~RestDownloader() {}
    // Bytes consumed.
    virtual size_t Write(const void* data, size_t length)
    {
        (void)data;
        return length;
    }
    virtual void SetContext(void* context) { (void)context; }
    virtual void OnSuccess();
    virtual void OnFailure();
    virtual bool IsDone() const { return m_Done; }
    virtual bool HasFailed() const { return m_Failed; }
    virtual void Reset() { m_Done = m_Failed = false; }
    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

protected:
    bool m_Done = false;
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};

// Writes the body into a file, created empty by Open and filled from empty
// by the first Write. Files are kept out of device backups.
class RestFileDownloader : public RestDownloader
{
public:
    ~RestFileDownloader() override;
    size_t Write(const void* data, size_t length) override;
    void SetContext(void* context) override { m_Context = context; }
    void OnSuccess() override;
    void OnFailure() override;
    virtual bool Open(const core::string& path);
    UInt64 GetWritten() const { return m_Written; }
    const core::string& GetPath() const { return m_Path; }

protected:
    void CloseFile();

    bool m_Prepared = false;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    core::string m_Path{kMemCloudService};
    FileAccessor m_File;
    void* m_Context = nullptr;
    UInt64 m_Written = 0;
};

class IRestClient
{
public:
    virtual ~IRestClient() {}
    virtual void SetUrl(const core::string& url) = 0;
    // The bytes stay the caller's and must outlive the request.
    virtual void SetPostData(const void* data, SInt32 length) = 0;
    virtual void Reset() = 0;
    virtual bool Send() = 0;
    virtual bool IsDone() = 0;
    virtual bool CanPoll() { return false; }
    virtual void Poll() {}
    virtual UInt32 GetStatusCode() = 0;
    virtual void SetSink(RestDownloader* sink) = 0;
    virtual void SetRequestHeader(const core::string& name, const core::string& value) = 0;
    virtual const core::string* GetRequestHeader(const core::string& name) const = 0;
    virtual const core::string* GetResponseHeader(const core::string& name) = 0;
    virtual WWWRestHeaderMap& RequestHeaders() = 0;
    virtual const WWWRestHeaderMap& ResponseHeaders() = 0;
};

// Holds the request description; the transport is the derived client's.
class RestClient : public IRestClient
{
public:
    void SetUrl(const core::string& url) override { m_Url = url; }
    void SetPostData(const void* data, SInt32 length) override
    {
        m_PostData = data;
        m_PostDataLength = length;
    }
    void SetSink(RestDownloader* sink) override { m_Sink = sink; }
    void SetRequestHeader(const core::string& name, const core::string& value) override
    {
        m_RequestHeaders[name] = value;
    }
    const core::string* GetRequestHeader(const core::string& name) const override;
    const core::string* GetResponseHeader(const core::string& name) override;
    WWWRestHeaderMap& RequestHeaders() override { return m_RequestHeaders; }
    const core::string& GetUrl() const { return m_Url; }

protected:
    core::string m_Url{kMemCloudService};
    const void* m_PostData = nullptr;
    SInt32 m_PostDataLength = 0;
    RestDownloader* m_Sink = nullptr;
    WWWRestHeaderMap m_RequestHeaders;
    WWWRestHeaderMap m_ResponseHeaders;
};

// One request at a time over the engine's WWW.
class WWWRestClient : public RestClient
{
public:
    enum ResponseState
    {
        kNotParsed = 0,
        kSucceeded = 1,
        kFailed = 2
    };
    WWWRestClient() = default;
    WWWRestClient(const WWWRestClient&) = delete;
    WWWRestClient& operator=(const WWWRestClient&) = delete;
    ~WWWRestClient() override;

    void Reset() override;
    bool Send() override;
    bool IsDone() override;
    bool CanPoll() override { return true; }
    // Main thread: a finished request's body and outcome go to the sink.
    void Poll() override;
    UInt32 GetStatusCode() override;
    const core::string* GetResponseHeader(const core::string& name) override;
    const WWWRestHeaderMap& ResponseHeaders() override;
    bool HasRequest() const { return m_Request.load() != nullptr; }

    // The status and headers of a response: header lines replace earlier
    // ones of the same upper-cased name; an error text's leading number wins
    // over the status line; no status at all means 200.
    static UInt32 ParseResponse(const char* headerText, size_t headerLength, const char* errorText,
                                WWWRestHeaderMap& headers);

private:
    void ParseIfNeeded();

    // Sent from the handler's worker, polled on the main thread.
    std::atomic<WWW*> m_Request{nullptr};
    UInt32 m_StatusCode = 0;
    int m_ResponseState = kNotParsed;
};

// A file download with its own client: a unit of the service handler's
// download queue.
class WebFileDownloader : public RestFileDownloader
{
public:
    bool Open(const core::string& path) override;

    WWWRestClient client;
    core::string eTag{kMemCloudService};
    bool changed = false;
    core::string name{kMemCloudService};
    core::string postBody{kMemCloudService};
};
} // namespace DazazEngine::CloudWebService
