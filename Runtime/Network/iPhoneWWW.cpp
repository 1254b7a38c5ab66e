#include "Runtime/Network/iPhoneWWW.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Archive/ArchiveFormat.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/Network/TransferStallWatch.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/files/IFileAdapter.h"

namespace iphone_www
{
const char* const kEngineVersion = kEngineVersionText;

// Whether the bytes begin with an archive signature.
bool StartsWithArchiveSignature(const UInt8* bytes, size_t size)
{
    FileAccessor file;
    if (!MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, const_cast<UInt8*>(bytes), size, false)
             .Open(file, kFileOpenRead))
        return false;
    const bool archive = file.Seek(0, kFileOriginBegin) && IsArchiveSignature(file);
    file.Close();
    return archive;
}
} // namespace iphone_www

// The counts stay 64-bit: a download past 2 GiB must not turn negative. With
// nothing received there is no rate yet, and 0 stands for "unknown" where a
// division would hand scripts an infinite or NaN estimate.
double EstimateRemainingDownloadTime(UInt64 received, UInt64 expected, double startTime)
{
    const double remaining = expected > received ? static_cast<double>(expected - received) : 0.0;
    const double elapsed = std::max(GetTimeSinceStartup() - startTime, 0.1);
    const double rate = static_cast<double>(received) / elapsed;
    return rate > 0.0 ? remaining / rate : 0.0;
}

void iPhoneWWWUploadHandler::OnBytesSent(UInt64 totalSent)
{
    if (GetLength() != 0)
        m_Owner.m_UploadProgress = static_cast<double>(totalSent) / static_cast<double>(GetLength());
}

size_t iPhoneWWWDownloadBuffer::ReceiveData(const UInt8* data, size_t length)
{
    m_Owner.m_ResponseDataStarted = true;
    const size_t taken = DownloadHandlerBuffer::ReceiveData(data, length);
    if (taken < length)
        return taken; // refused: the transport sets the error, then OnRefused
    m_Owner.m_EstimatedSecondsLeft =
        EstimateRemainingDownloadTime(GetDataLength(), GetExpectedLength(), m_Owner.m_StartTime);
    m_Owner.FeedStream(false);
    return length;
}

void iPhoneWWWDownloadBuffer::ReceiveContentLength(UInt64 expectedLength)
{
    WWWAssetBundleLoader* loader = m_Owner.m_AssetBundleLoader.load();
    if (expectedLength == 0 && loader != nullptr)
        expectedLength = loader->GetArchiveSize();
    m_ExpectedLength = expectedLength;
    DownloadHandlerBuffer::ReceiveContentLength(expectedLength);
}

void iPhoneWWWDownloadBuffer::OnRefused()
{
    // A stream record would wait for a last piece the refused body never
    // brings; it ends after the error is there, so the request is done with it.
    m_Owner.FeedStream(true);
}

void iPhoneWWWDownloadBuffer::CompleteContent()
{
    // When the last reference is already gone the owner's destruction waits
    // for this transfer, so it lives on without one; taking one then would
    // destroy it a second time, from this thread.
    const bool retained = m_Owner.TryRetain();
    m_Owner.FeedStream(true);
    m_Done = true;
    if (retained)
        m_Owner.Release();
}

iPhoneWWW::iPhoneWWW(const char* url, const void* body, SInt64 bodyLength, const WWWHeaderMap& headers,
                     bool writeToCache, const Hash128& hash, UInt32 crc)
    : WWW(writeToCache, hash, crc), m_Upload(nullptr), m_Download(nullptr), m_StartTime(GetTimeSinceStartup())
{
    if (body != nullptr && bodyLength > 0)
        m_Upload = new iPhoneWWWUploadHandler(*this, body, static_cast<UInt64>(bodyLength));
    m_Status.Url() = url != nullptr ? url : "";
    for (const WWWHeaderMap::value_type& header : headers)
        m_Headers.AddHeader(header.first.c_str(), header.second.c_str(), true);
    m_Download = new iPhoneWWWDownloadBuffer(*this);
    m_Method = m_Upload != nullptr ? kWebRequestPost : kWebRequestGet;
    m_Transport.Request(m_Status.Url(), TransportiPhone::kNoTimeout, m_Method, std::string(), &m_Headers, m_Upload,
                        m_Download, &m_Status, false);
}

iPhoneWWW::~iPhoneWWW()
{
    // A running download is waited for unless it was cancelled first.
    m_Transport.WaitAndClose();
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Download->Release();
    m_Transport.ReleaseConnection();
}

const UInt8* iPhoneWWW::GetData()
{
    return m_Download->GetData();
}

size_t iPhoneWWW::GetSize()
{
    return m_Download->GetDataLength();
}

double iPhoneWWW::GetEstimatedSecondsLeft()
{
    return m_Download->IsDone() ? 0.0 : m_EstimatedSecondsLeft.load();
}

float iPhoneWWW::GetProgress()
{
    return m_Download->GetProgress();
}

float iPhoneWWW::GetUploadProgress()
{
    return m_ResponseDataStarted ? 1.0f : static_cast<float>(m_UploadProgress.load());
}

core::string iPhoneWWW::GetError()
{
    const std::string transportError = m_Transport.GetErrorText();
    if (!transportError.empty())
        return core::string(transportError.c_str(), transportError.size());
    return WWW::GetError();
}

core::string iPhoneWWW::GetResponseHeaders()
{
    const std::string text = m_Status.Headers().ToString();
    return core::string(text.c_str(), text.size());
}

bool iPhoneWWW::CheckDataAvailable()
{
    const core::string error = GetError();
    if (!error.empty())
    {
        LogMessage(FormatString("You are trying to load data from a www stream which had the following error when "
                                "downloading.\n%s",
                                error.c_str())
                       .c_str(),
                   0, "", 279, kLogModeError, 0);
        return false;
    }
    return true;
}

bool iPhoneWWW::IsDownloadDone()
{
    if (m_Transport.IsCancelled())
        return true;
    if (!m_Transport.IsConnectionFinished())
        return false;
    return m_Download->IsDone() || m_Transport.GetErrorCode() != kWebErrorOK;
}

void iPhoneWWW::BlockUntilDone()
{
    TransferStallWatch watch;
    while (!m_Transport.WaitForConnectionFor(TransferStallWatch::kPollSeconds))
    {
        const UInt64 sent =
            m_Upload != nullptr
                ? static_cast<UInt64>(m_UploadProgress.load() * static_cast<double>(m_Upload->GetLength()))
                : 0;
        const std::string late = watch.CheckBytes(m_Download->GetDataLength() + sent);
        if (late.empty())
            continue;
        const core::string message = FormatString("The transfer of %s is given up: %s.", GetUrl(), late.c_str());
        ErrorString(message.c_str());
        SetError(message);
        m_Transport.Abort();
        break;
    }
    if (WWWAssetBundleLoader* loader = m_AssetBundleLoader.load())
    {
        // A transfer given up or cancelled never brings its last piece: the
        // record would wait for it for ever.
        if (m_Transport.IsCancelled())
            FeedStream(true);
        loader->WaitUntilFinished();
    }
}

void iPhoneWWW::FeedStream(bool final)
{
    if (!m_LoaderCreated)
    {
        const size_t size = m_Download->GetDataLength();
        // A first piece shorter than any signature is judged with more bytes.
        if (!final && size < sizeof(kArchiveSignatureArchive))
            return;
        m_LoaderCreated = true;
        const WWWServices& services = GetWWWServices();
        if (services.createStreamRecord != nullptr &&
            iphone_www::StartsWithArchiveSignature(m_Download->GetData(), size))
        {
            WWWAssetBundleLoader* created = services.createStreamRecord(GetUrl(), m_Hash, m_Crc, m_WriteToCache);
            if (created != nullptr)
                created->SetThreadPriority(m_ThreadPriority);
            m_AssetBundleLoader = created;
        }
    }
    WWWAssetBundleLoader* loader = m_AssetBundleLoader.load();
    if (loader == nullptr || (final && m_FinalFed.exchange(true)))
        return;
    const size_t size = m_Download->GetDataLength();
    const size_t fed = static_cast<size_t>(m_BytesFedToLoader);
    loader->Feed(m_Download->GetData() + fed, size - fed, final);
    m_BytesFedToLoader = size;
    if (final)
        loader->Close(); // all data is in: the record is done once it has decoded
}

WWW* CreateWWW(const char* url, const void* body, SInt64 bodyLength, const WWWHeaderMap& headers, bool writeToCache,
               const Hash128& hash, UInt32 crc)
{
    WWWHeaderMap copied = headers;
    // Only a scheme written "http" or "https" in lower case gets the version.
    if (url != nullptr && std::strlen(url) >= 4 && std::strncmp(url, "http", 4) == 0)
    {
        // Header names ignore case: the caller's one in any spelling goes,
        // or it would replace the engine's on the way out.
        for (WWWHeaderMap::iterator it = copied.begin(); it != copied.end();)
            it = StrICmp(it->first.c_str(), "X-Dazaz-Version") == 0 ? copied.erase(it) : std::next(it);
        copied["X-Dazaz-Version"] = iphone_www::kEngineVersion;
    }
    return new iPhoneWWW(url, body, bodyLength, copied, writeToCache, hash, crc);
}
