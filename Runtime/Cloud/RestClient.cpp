#include "Runtime/Cloud/RestClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Network/WWW.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"

namespace DazazEngine::CloudWebService
{
namespace
{
// Device backups leave these files out.
const UInt32 kNoBackupFlags = 10;

UInt32 LeadingNumber(const char* text, size_t length)
{
    UInt64 value = 0;
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + static_cast<UInt64>(text[i] - '0');
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<UInt32>(value);
}

core::string ToUpperAscii(const char* text, size_t length)
{
    core::string upper(text, length, kMemCloudService);
    for (size_t i = 0; i < upper.size(); ++i)
        if (upper[i] >= 'a' && upper[i] <= 'z')
            upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    return upper;
}
} // namespace

void RestDownloader::OnSuccess()
{
    m_Done = true;
    m_Failed = false;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(this);
}

void RestDownloader::OnFailure()
{
    m_Done = true;
    m_Failed = true;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(this);
}

RestFileDownloader::~RestFileDownloader()
{
    if (m_Prepared)
        CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (m_Opened)
        m_File.Close();
    m_Opened = false;
}

bool RestFileDownloader::Open(const core::string& path)
{
    CloseFile();
    m_OpenFailed = false;
    m_Written = 0;
    m_Path = path;
    const core::string parent = RemoveLastPathComponent(path);
    if (!parent.empty() && !CreateDirectoryRecursive(parent))
        return false;
    if (!FileExists(path) && !CreateEmptyFile(path))
        return false;
    m_Prepared = true;
    return true;
}

size_t RestFileDownloader::Write(const void* data, size_t length)
{
    if (m_OpenFailed || !m_Prepared)
        return 0;
    if (!m_Opened)
    {
        SetFileFlags(m_Path, kNoBackupFlags, kNoBackupFlags);
        m_Opened = m_File.Open(m_Path.c_str(), kFileOpenWrite, 0);
        if (!m_Opened)
        {
            m_OpenFailed = true;
            return 0;
        }
    }
    if (length == 0)
        return 0;
    UInt64 written = 0;
    m_File.Write(length, data, written);
    m_Written += written;
    return static_cast<size_t>(written);
}

void RestFileDownloader::OnSuccess()
{
    CloseFile();
    RestDownloader::OnSuccess();
}

void RestFileDownloader::OnFailure()
{
    CloseFile();
    RestDownloader::OnFailure();
}

const core::string* RestClient::GetRequestHeader(const core::string& name) const
{
    const auto found = m_RequestHeaders.find(name);
    return found == m_RequestHeaders.end() ? nullptr : &found->second;
}

const core::string* RestClient::GetResponseHeader(const core::string& name)
{
    auto found = m_ResponseHeaders.find(name);
    if (found == m_ResponseHeaders.end())
        found = m_ResponseHeaders.find(ToUpperAscii(name.c_str(), name.size()));
    return found == m_ResponseHeaders.end() ? nullptr : &found->second;
}

WWWRestClient::~WWWRestClient()
{
    ReleaseWWW(m_Request.exchange(nullptr));
}

void WWWRestClient::Reset()
{
    m_StatusCode = 0;
    m_ResponseState = kNotParsed;
    m_ResponseHeaders.clear();
    ReleaseWWW(m_Request.exchange(nullptr));
    if (m_Sink != nullptr)
        m_Sink->Reset();
}

bool WWWRestClient::Send()
{
    Reset();
    const bool hasBody = m_PostData != nullptr && m_PostDataLength > 0;
    WWW* request = CreateWWW(m_Url.c_str(), hasBody ? m_PostData : nullptr, hasBody ? m_PostDataLength : -1,
                             m_RequestHeaders, false, Hash128(), 0);
    m_Request.store(request);
    return request != nullptr;
}

bool WWWRestClient::IsDone()
{
    WWW* request = m_Request.load();
    return request != nullptr && request->IsDone();
}

UInt32 WWWRestClient::ParseResponse(const char* headerText, size_t headerLength, const char* errorText,
                                    WWWRestHeaderMap& headers)
{
    UInt32 status = 0;
    bool headersStarted = false;
    size_t start = 0;
    while (start < headerLength)
    {
        const char* lineStart = headerText + start;
        const void* newline = std::memchr(lineStart, '\n', headerLength - start);
        size_t length = newline != nullptr ? static_cast<const char*>(newline) - lineStart : headerLength - start;
        start += length + 1;
        // Transports end lines with CR LF; the CR is not part of a value.
        if (length != 0 && lineStart[length - 1] == '\r')
            --length;
        const bool statusLine = length >= 4 && std::memcmp(lineStart, "HTTP", 4) == 0;
        if (headersStarted || !statusLine)
        {
            for (size_t i = 0; i + 1 < length; ++i)
            {
                if (lineStart[i] == ':' && lineStart[i + 1] == ' ')
                {
                    headers[ToUpperAscii(lineStart, i)] =
                        core::string(lineStart + i + 2, length - i - 2, kMemCloudService);
                    headersStarted = true;
                    break;
                }
            }
            continue;
        }
        const void* space = std::memchr(lineStart, ' ', length);
        if (space != nullptr)
        {
            const char* second = static_cast<const char*>(space);
            while (second < lineStart + length && *second == ' ')
                ++second;
            if (second < lineStart + length)
                status = LeadingNumber(second, lineStart + length - second);
        }
    }
    if (errorText != nullptr)
        status = LeadingNumber(errorText, std::strlen(errorText));
    else if (status == 0)
        status = 200;
    return status;
}

void WWWRestClient::ParseIfNeeded()
{
    WWW* request = m_Request.load();
    if (m_ResponseState != kNotParsed || request == nullptr || !request->IsDone())
        return;
    m_ResponseHeaders.clear();
    core::string text(kMemCloudService);
    // A copy: the text stays the same while it is parsed.
    const core::string errorCopy = request->GetError();
    const char* error = errorCopy.empty() ? nullptr : errorCopy.c_str();
    core::string numberedError(kMemCloudService);
    // The platform request keeps the HTTP status apart from its header text
    // and names an HTTP error without its number: both are put back here so
    // that the status reads as the server sent it.
    if (iPhoneWWW* platform = dynamic_cast<iPhoneWWW*>(request))
    {
        const int64_t status = platform->GetResponseStatus();
        if (status > 0 && status < 1000)
        {
            char line[32];
            std::snprintf(line, sizeof(line), "HTTP/1.1 %d\r\n", static_cast<int>(status));
            text = line;
            if (error != nullptr && !(error[0] >= '0' && error[0] <= '9') && status >= 300)
            {
                std::snprintf(line, sizeof(line), "%d ", static_cast<int>(status));
                numberedError = line;
                numberedError += error;
                error = numberedError.c_str();
            }
        }
    }
    text += request->GetResponseHeaders();
    m_StatusCode = ParseResponse(text.c_str(), text.size(), error, m_ResponseHeaders);
    m_ResponseState = m_StatusCode >= 200 && m_StatusCode <= 204 ? kSucceeded : kFailed;
}

void WWWRestClient::Poll()
{
    WWW* request = m_Request.load();
    if (m_Sink == nullptr || request == nullptr)
        return;
    // The platform request names its error before the transfer has ended
    // and its status is settled: the outcome is read once it is done.
    if (!request->IsDone())
        return;
    ParseIfNeeded();
    if (m_ResponseState == kSucceeded)
    {
        const size_t size = request->GetSize();
        if (size != 0 && request->GetData() != nullptr)
            m_Sink->Write(request->GetData(), size);
        m_Request.store(nullptr);
        request->Release();
        m_Sink->OnSuccess();
    }
    else
    {
        m_Request.store(nullptr);
        request->Release();
        m_Sink->OnFailure();
    }
}

UInt32 WWWRestClient::GetStatusCode()
{
    ParseIfNeeded();
    return m_StatusCode;
}

const core::string* WWWRestClient::GetResponseHeader(const core::string& name)
{
    ParseIfNeeded();
    return RestClient::GetResponseHeader(name);
}

const WWWRestHeaderMap& WWWRestClient::ResponseHeaders()
{
    ParseIfNeeded();
    return m_ResponseHeaders;
}

bool WebFileDownloader::Open(const core::string& path)
{
    name = path;
    return RestFileDownloader::Open(path);
}
} // namespace DazazEngine::CloudWebService
