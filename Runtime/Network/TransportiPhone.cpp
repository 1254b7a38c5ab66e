/*
 * Carries one HTTP request at a time over a shell connection and records how it ended. Request
 * checks the method and header text, replaces the previous connection, reads the whole upload body
 * into memory and sends it; from then on the connection reports through the On... callbacks. The
 * caller's side and those callbacks share m_Cancelled, m_ErrorCode and the handler pointers.
 * Abort, RefuseBody, CheckTimeout and WaitAndClose write the error code before the waiters are
 * released, because WaitAndGetError reads it as soon as it wakes. The waiting methods take a null
 * m_Connection for a finished one.
 */
#include "Runtime/Network/TransportiPhone.h"

#include <cstring>
#include <vector>

#include "Runtime/Input/StartupClock.h"
#include "Runtime/Network/WebRequestHandlers.h"
#include "Runtime/Network/WebRequestHeaders.h"
#include "Runtime/Network/WebRequestRedirects.h"
#include "Runtime/Shell/PlatformStringConversion.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

// The mapping is many to one: -1001 and -72007 both give kWebErrorTimeout. A number without a
// case, 0 included, gives kWebErrorUnknown, so call this for failures only.
int MapPlatformError(int64_t number)
{
    switch (number)
    {
    case -999:
        return kWebErrorAborted;
    case -1001:
    case -72007:
        return kWebErrorTimeout;
    case -1003:
        return 7;
    case -1004:
        return 8;
    case -1007:
        return kWebErrorRedirectLimitExceeded;
    case -1009:
        return kWebErrorNoInternetConnection;
    case -1010:
        return kWebErrorNoRedirectLocation;
    case -1015:
    case -1016:
        return 26;
    case -1102:
        return 12;
    case -1200:
        return 16;
    case -1201:
    case -1202:
    case -1203:
    case -1204:
    case -1205:
    case -1206:
        return 23;
    case -3003:
        return 11;
    case 122:
        return 27;
    case 300:
        return 20;
    case 303:
        return kWebErrorHeaderNameContainsInvalidCharacters;
    case 305:
        return 5;
    case 306:
        return 6;
    default:
        return kWebErrorUnknown;
    }
}

namespace transport_checks
{
// A method or header name as HTTP has it: one or more token characters,
// the rule request header names are checked by.
bool IsToken(const std::string& text)
{
    return HeaderHelper::IsValidHeaderName(text);
}

// The value as it goes out on its header line: a folded line (CR LF, then a
// space or a tab) becomes one space; false when a line break or a NUL is left,
// which would end the line early and start one of the value's making.
bool ToHeaderLineValue(const std::string& value, std::string& line)
{
    // The output is cleared first; after a false return it may still hold the part before the
    // refused character.
    line.clear();
    for (size_t i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        // For the value a, CR, LF, space, b the match is at i = 1: one space is added, i moves on
        // to 3 and the loop continues with b, which gives "a b". The bound on i + 2 keeps a CR
        // near the end from reading past the value; such a CR is refused below.
        if (c == '\r' && i + 2 < value.size() && value[i + 1] == '\n' && (value[i + 2] == ' ' || value[i + 2] == '\t'))
        {
            line += ' ';
            i += 2;
            continue;
        }
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
        line += c;
    }
    return true;
}
} // namespace transport_checks

TransportiPhone::~TransportiPhone()
{
    // The connection was created with this object as its client, so it has to go before the
    // members its callbacks use.
    ReleaseConnection();
}

// Whole seconds, rounded down: 2500 ms becomes 2, while CheckedTimeoutSeconds keeps 2.5.
// kNoTimeout passes through undivided.
uint64_t TransportiPhone::PlatformTimeoutSeconds(uint64_t timeoutMs)
{
    return timeoutMs == kNoTimeout ? kNoTimeout : timeoutMs / 1000;
}

// The -1.0 for kNoTimeout switches the check off, since CheckTimeout takes any value of 0 or less
// as no limit.
double TransportiPhone::CheckedTimeoutSeconds(uint64_t timeoutMs)
{
    return timeoutMs == kNoTimeout ? -1.0 : static_cast<double>(timeoutMs) / 1000.0;
}

int TransportiPhone::Request(const std::string& url, uint64_t timeoutMs, int method, const std::string& customMethod,
                             const HeaderHelper* headers, UploadHandler* upload, DownloadHandler* download,
                             StatusHelper* status, bool manualRedirect)
{
    // Both flags outlast a call: once this transport was cancelled or aborted, a later hop is
    // turned down here before anything is opened.
    if (m_Cancelled || m_AbortRequested)
    {
        m_ErrorCode = kWebErrorAborted;
        return m_ErrorCode;
    }
    m_StartTime = GetTimeSinceStartup();
    m_RequestSent = false;
    m_Timeout = CheckedTimeoutSeconds(timeoutMs);
    m_Url = url;
    m_Method = method;

    // Indexed by the method number, so the order must follow WebRequestMethod from kWebRequestGet
    // (0) to kWebRequestHead (3).
    static const char* const kMethods[] = {"GET", "POST", "PUT", "HEAD"};
    const std::string methodText = method >= kWebRequestGet && method <= kWebRequestHead ? kMethods[method]
                                   : method == kWebRequestCustom                         ? customMethod
                                                                                         : "unknown";
    // What goes out as the request line and the header lines must not carry
    // line breaks of its own: it would split the request.
    int refused = transport_checks::IsToken(methodText) ? kWebErrorOK : kWebErrorInvalidMethod;
    NSPlistRef fields = NewMutableDictionaryWithCapacity(headers != nullptr ? headers->Headers().size() : 0);
    if (headers != nullptr)
    {
        for (const auto& header : headers->Headers())
        {
            std::string line;
            // The first problem found wins: once refused is set, the remaining headers are no
            // longer checked, and what the dictionary then holds does not matter because it is not
            // sent.
            if (refused == kWebErrorOK && !transport_checks::IsToken(header.first))
                refused = kWebErrorHeaderNameContainsInvalidCharacters;
            else if (refused == kWebErrorOK && !transport_checks::ToHeaderLineValue(header.second, line))
                refused = kWebErrorHeaderValueContainsInvalidCharacters;
            SetDictionaryStringEntry(fields, core::string(header.first.data(), header.first.size()),
                                     core::string(line.data(), line.size()));
        }
    }
    if (refused != kWebErrorOK)
    {
        // Dropping the connection of an earlier hop leaves m_Connection null, so a wait after the
        // refusal returns at once instead of waiting on the old transfer.
        ReleaseConnection();
        SetErrorText(GetWebErrorString(refused));
        m_ErrorCode = refused;
        return m_ErrorCode;
    }

    m_Upload = upload;
    m_Download = download;
    m_Status = status;
    // Only a request without a timeout has its download completed by OnFinished. The null test
    // here is what lets OnFinished use m_Download without one.
    m_CompleteDownloadOnFinish = timeoutMs == kNoTimeout && download != nullptr;
    m_ErrorCode = kWebErrorOK;

    // A hop after a redirect replaces the ended connection of the one before.
    ReleaseConnection();
    m_Connection = DazazWebConnectionCreate(this, methodText.c_str(), fields, url.c_str());
    // Tested after m_Connection is stored, because Abort raises the flag before it looks at the
    // connection: an abort that found no connection to cancel is caught here.
    if (m_AbortRequested)
    {
        // Aborted while the connection was made: it never starts, and a wait
        // on it returns at once.
        DazazWebConnectionCancel(m_Connection);
        m_Cancelled = true;
        m_ErrorCode = kWebErrorAborted;
        return m_ErrorCode;
    }

    std::vector<UInt8> body;
    if (upload != nullptr)
    {
        const UInt64 remaining = upload->GetRemaining();
        body.resize(static_cast<size_t>(remaining));
        size_t filled = 0;
        while (filled < body.size())
        {
            const UInt32 read = upload->Read(body.data() + filled, 1, body.size() - filled);
            // Must come before the addition below: kReadFailed is a marker, not a byte count.
            if (read == UploadHandler::kReadFailed)
            {
                // Nothing is sent: the unstarted connection goes, so that
                // waiting on this transport returns at once.
                ReleaseConnection();
                m_ErrorCode = kWebErrorAborted;
                return m_ErrorCode;
            }
            // A handler may deliver less than it announced. The resize after the loop then cuts
            // the body to what was read: 100 announced and 60 read sends 60 bytes, not 40 zeros
            // more.
            if (read == 0)
                break;
            filled += read;
        }
        body.resize(filled);
    }

    DazazWebConnectionSend(m_Connection, body.empty() ? nullptr : body.data(), body.size(), manualRedirect,
                           PlatformTimeoutSeconds(timeoutMs));
    // Callbacks may already have changed the code by now; with manual redirects the connection has
    // ended, so this is the outcome of the hop.
    return m_ErrorCode;
}

void TransportiPhone::Abort()
{
    // Raised first, so that a Request running on another thread finds it even when there is no
    // connection to cancel yet.
    m_AbortRequested = true;
    if (m_Connection != nullptr)
    {
        // The code is set once no callback can change it and before the
        // waiters are released: a waiter woken first read the old one and
        // took the aborted transfer for a finished one.
        m_Connection->CancelConnection();
        m_Cancelled = true;
        m_ErrorCode = kWebErrorAborted;
        m_Connection->Finish();
    }
    // Covers an abort without a connection; the next Request then stops at its first test.
    m_ErrorCode = kWebErrorAborted;
}

void TransportiPhone::WaitForConnection()
{
    if (m_Connection != nullptr)
        DazazWebConnectionWait(m_Connection);
}

bool TransportiPhone::WaitForConnectionFor(double seconds)
{
    return m_Connection == nullptr || DazazWebConnectionWaitFor(m_Connection, seconds);
}

int TransportiPhone::WaitAndGetError()
{
    // The order matters: before the connection has ended the code may still be the kWebErrorOK
    // that Request set.
    WaitForConnection();
    return m_ErrorCode;
}

bool TransportiPhone::IsConnectionFinished()
{
    return m_Connection == nullptr || DazazWebConnectionIsFinished(m_Connection);
}

void TransportiPhone::WaitAndClose()
{
    if (m_Connection == nullptr)
        return;
    if (!DazazWebConnectionWaitFor(m_Connection, closeWaitSeconds))
    {
        WarningString(FormatString("The transfer of %s did not end within %.0f s; it is cancelled", m_Url.c_str(),
                                   closeWaitSeconds)
                          .c_str());
        // Set only when the wait ran out. A transfer that ended in time keeps its own error code,
        // although the cancel below runs for it too.
        m_Cancelled = true;
        m_ErrorCode = kWebErrorAborted;
    }
    // Cancels without destroying: m_Connection stays set until ReleaseConnection or the next
    // Request.
    DazazWebConnectionCancel(m_Connection);
}

std::string TransportiPhone::GetErrorText() const
{
    std::lock_guard<std::mutex> lock(m_ErrorTextMutex);
    return m_ErrorText;
}

void TransportiPhone::SetErrorText(const char* text)
{
    std::lock_guard<std::mutex> lock(m_ErrorTextMutex);
    m_ErrorText = text;
}

// Needs a non-null m_Download, which both callers have checked. It reports the refusal, tells the
// handler and cancels the transfer; a handler without an error of its own still yields
// kWebErrorUnknown, so the refusal cannot pass for a success.
void TransportiPhone::RefuseBody(uint64_t announcedLength)
{
    const int code = m_Download->GetErrorCode() != kWebErrorOK ? m_Download->GetErrorCode() : kWebErrorUnknown;
    const DownloadHandlerBuffer* buffer = dynamic_cast<const DownloadHandlerBuffer*>(m_Download);
    const unsigned long long limit = buffer != nullptr ? buffer->GetMaxLength() : 0;
    std::string text;
    if (code == 13)
        text = FormatString("Out of memory for the body of %s", m_Url.c_str()).c_str();
    else if (announcedLength > limit)
        text = FormatString("The body of %s (%llu bytes) is longer than the limit of %llu bytes", m_Url.c_str(),
                            static_cast<unsigned long long>(announcedLength), limit)
                   .c_str();
    else
        text = FormatString("The body of %s is longer than the limit of %llu bytes", m_Url.c_str(), limit).c_str();
    ErrorString(text.c_str());
    // The outcome first: cancelling releases the waiters.
    SetErrorText(text.c_str());
    m_ErrorCode = code;
    m_Download->OnRefused();
    // From here on OnReceivedData drops whatever still arrives, so the body is refused once.
    m_Cancelled = true;
    if (m_Connection != nullptr)
        DazazWebConnectionCancel(m_Connection);
}

void TransportiPhone::ReleaseConnection()
{
    if (m_Connection == nullptr)
        return;
    DazazWebConnectionDestroy(m_Connection);
    // Cleared so that a second call does nothing and the waits no longer touch the destroyed
    // connection.
    m_Connection = nullptr;
}

// Gives -1 without a status record. After OnError the record holds the platform's error number, so
// a negative result is not an HTTP status.
int64_t TransportiPhone::GetStatusCode() const
{
    return m_Status != nullptr ? m_Status->GetStatus() : -1;
}

bool TransportiPhone::CheckTimeout()
{
    // Measures the time since Request began, not since the last bytes: with a start at 10.0 and a
    // timeout of 2.5 the transfer fails from 12.5 on, however steadily it moves. It runs only when
    // data is received or sent, so a silent connection is not noticed here.
    if (m_Timeout <= 0.0 || GetTimeSinceStartup() - m_StartTime < m_Timeout)
        return true;
    // The outcome first: cancelling releases the waiters.
    OnError(-1001, "The connection timed out.");
    if (m_Connection != nullptr)
    {
        m_Cancelled = true;
        DazazWebConnectionCancel(m_Connection);
    }
    return false;
}

void TransportiPhone::OnResponse(int64_t status, uint64_t estimatedLength, const char* headerText)
{
    if (m_Status != nullptr)
    {
        m_Status->Set(status);
        if (headerText != nullptr)
        {
            m_Status->Headers().ParseResponseHeaders(headerText);
            if (m_Download != nullptr)
                m_Download->SetHeadersReceived();
        }
    }
    // A HEAD answer, a 204 or a 304 announces a length no body follows:
    // nothing is reserved for it, nor refused.
    const bool bodyFollows = m_Method != kWebRequestHead && status != 204 && status != 304;
    // Announcing the length early lets the handler refuse an oversized body before its first byte
    // arrives. An estimate of 0 is skipped.
    if (estimatedLength != 0 && m_Download != nullptr && !m_Cancelled && bodyFollows)
    {
        m_Download->ReceiveContentLength(estimatedLength);
        if (m_Download->GetErrorCode() != kWebErrorOK)
            RefuseBody(estimatedLength);
    }
}

void TransportiPhone::OnReceivedData(const uint8_t* bytes, uint64_t length, uint64_t estimatedLength)
{
    // The cancelled test comes first, so that a late chunk cannot replace the error of an abort or
    // a refusal with a timeout.
    if (m_Cancelled || !CheckTimeout())
        return;
    if (StatusHelper::IsRedirect(GetStatusCode()) || m_Download == nullptr)
        return; // a redirect's body reaches no handler
    // The length is announced again with each chunk, so a handler that heard nothing in OnResponse
    // learns it before the bytes. Taking fewer bytes than offered counts as a refusal, even with
    // no error set.
    m_Download->ReceiveContentLength(estimatedLength);
    if (m_Download->GetErrorCode() != kWebErrorOK ||
        m_Download->ReceiveData(bytes, static_cast<size_t>(length)) < length)
        RefuseBody(estimatedLength);
}

void TransportiPhone::OnSentData(uint64_t totalSent, uint64_t)
{
    if (!CheckTimeout())
        return;
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(totalSent);
}

void TransportiPhone::OnError(int64_t number, const char* description)
{
    // The raw number goes to the status record and the mapped one to m_ErrorCode: -1009 leaves
    // GetStatusCode at -1009 and the code at kWebErrorNoInternetConnection. A null description
    // keeps the earlier text.
    if (m_Status != nullptr)
        m_Status->Set(number);
    if (description != nullptr)
        SetErrorText(description);
    m_ErrorCode = MapPlatformError(number);
}

void TransportiPhone::OnFinished()
{
    if (m_CompleteDownloadOnFinish)
    {
        // Cleared before the call, so the content is completed at most once for each Request.
        m_CompleteDownloadOnFinish = false;
        m_Download->CompleteContent();
    }
    // The handler is not owned and may go away after the transfer; later callbacks find null and
    // leave it alone.
    m_Download = nullptr;
}
