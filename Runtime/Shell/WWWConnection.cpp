/*
 * Runs one URL-loading connection per delegate and passes its progress to a client object, with
 * flat functions on top for create, send, wait, cancel and destroy. Create picks a delegate class
 * and a request provider by name from mutex-guarded settings, then attaches the request and a
 * condition. Send builds the connection from that request and starts it; callbacks on its queue
 * then feed the client. Finish ends the exchange by clearing the request, which is the finished
 * flag, and waking waiters through the condition. Request, connection and condition are shared
 * between threads, so they are read and replaced under one property mutex.
 */
#include "Runtime/Shell/WWWConnection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Runtime/Shell/PlatformStringConversion.h"
#include "Runtime/core/log/LogMessage.h"

namespace www_connection
{
const char* const kAssertFile = "Classes/Dazaz/WWWConnection";

DazazWWWConnectionDelegate* MakeBaseDelegate(const std::string& url, DazazWebConnectionClient* udata)
{
    return new DazazWWWConnectionDelegate(url, udata);
}

DazazWWWConnectionDelegate* MakeSelfSignedDelegate(const std::string& url, DazazWebConnectionClient* udata)
{
    return new DazazWWWConnectionSelfSignedCertDelegate(url, udata);
}

// Name tables and the two chosen names, guarded by one mutex. Both defaults are present from
// construction, so creation works without a prior registration.
struct ClassSettings
{
    std::mutex mutex;
    std::map<std::string, DazazWWWConnectionFactory> connectionClasses{
        {"DazazWWWConnectionDelegate", &MakeBaseDelegate},
        {"DazazWWWConnectionSelfSignedCertDelegate", &MakeSelfSignedDelegate}};
    std::map<std::string, DazazWWWRequestProvider*> providerClasses;
    std::string connectionClassName = "DazazWWWConnectionDelegate";
    std::string providerClassName = "DazazWWWRequestDefaultProvider";

    ClassSettings()
    {
        // Static storage keeps the pointer in the table valid for as long as the settings are in
        // use; the table itself owns no provider.
        static DazazWWWRequestDefaultProvider defaultProvider;
        providerClasses["DazazWWWRequestDefaultProvider"] = &defaultProvider;
    }
};

ClassSettings& Settings()
{
    // Built on the first call, and the language makes that initialization happen once even when
    // threads race. Registrations made during static initialization elsewhere therefore find a
    // ready table.
    static ClassSettings settings;
    return settings;
}

// Logs, repeats the text on stderr and aborts. The line argument is printed as given: callers pass
// fixed numbers, not their real position in the source.
[[noreturn]] void FailAssertion(const char* message, int line)
{
    LogMessage(message, 0, kAssertFile, line, kLogModeAssert, 0);
    std::fprintf(stderr, "%s:%d: %s\n", kAssertFile, line, message);
    std::abort();
}

// Lower-cases the text but not the prefix, so the prefix must be given in lower case. A text
// shorter than the prefix gives false before it is read past its end.
bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i] != 0; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char above 127 can have.
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Turns %XX pairs into single bytes: "p%40w" becomes "p@w". A percent sign without two hex digits
// after it is copied unchanged, so "100%" and "%zz" come out as they went in.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Skips the two digits; the loop's own increment then steps past the percent sign.
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// The user-info part of a URL's authority: [start, at) with the "@" at `at`;
// false when the URL has none.
bool FindUserInfo(const std::string& url, size_t& start, size_t& at)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return false;
    start = scheme + 3;
    // The authority ends at the first slash, question mark or hash, so an "@" in the path or query
    // is not mistaken for user info. With none of these, it runs to the end of the URL.
    const size_t authorityEnd = url.find_first_of("/?#", start);
    const std::string authority =
        url.substr(start, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - start);
    const size_t last = authority.rfind('@');
    if (last == std::string::npos)
        return false;
    at = start + last;
    return true;
}
} // namespace www_connection

DazazWWWConnectionDelegate::DazazWWWConnectionDelegate(const std::string& url, DazazWebConnectionClient* udata)
    : m_UData(udata)
{
    m_RetryCount = 0;
    size_t start, at;
    // ExtractUserPassFromUrl also fills m_User and m_Password. The stored URL has no credentials
    // in it, and since requests are built from url(), they don't carry them either; they are used
    // later to answer a challenge.
    m_Url = www_connection::FindUserInfo(url, start, at) ? ExtractUserPassFromUrl(url) : url;
    // The colon is part of the test, so "https:" does not match.
    if (www_connection::StartsWithIgnoringCase(m_Url, "http:"))
        LogString("You are using download over http. Currently dazaz adds NSAllowsArbitraryLoads to Info.plist to "
                  "simplify transition, but it will be removed soon. Please consider updating to https.");
}

DazazWWWConnectionDelegate::~DazazWWWConnectionDelegate()
{
    // Cleanup may already have run through DazazWebConnectionDestroy; the second run finds the
    // connection, request and condition null and does no harm.
    Cleanup();
}

DazazWWWConnectionDelegate* DazazWWWConnectionDelegate::NewDelegateWithURL(const std::string& url,
                                                                           DazazWebConnectionClient* udata)
{
    www_connection::ClassSettings& settings = www_connection::Settings();
    DazazWWWConnectionFactory factory = nullptr;
    {
        // The lock covers the lookup alone. The factory runs after it is released, so a factory
        // that calls the registration or name functions does not deadlock on this non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(settings.mutex);
        auto found = settings.connectionClasses.find(settings.connectionClassName);
        if (found != settings.connectionClasses.end())
            factory = found->second;
    }
    if (factory == nullptr)
        www_connection::FailAssertion("You MUST subclass DazazWWWConnectionDelegate", 94);
    return factory(url, udata);
}

std::unique_ptr<NSURLRequest> DazazWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method,
                                                                                  const std::string& url,
                                                                                  const NSPlistRef& headers)
{
    www_connection::ClassSettings& settings = www_connection::Settings();
    DazazWWWRequestProvider* provider = nullptr;
    {
        // As with the connection class, only the lookup is locked. The provider is called outside
        // the lock and so can be entered by several threads at once.
        std::lock_guard<std::mutex> lock(settings.mutex);
        auto found = settings.providerClasses.find(settings.providerClassName);
        if (found != settings.providerClasses.end())
            provider = found->second;
    }
    if (provider == nullptr)
        www_connection::FailAssertion("You MUST implement DazazWWWRequestProvider protocol", 107);
    return provider->AllocRequestForHTTPMethod(method, url, headers);
}

std::string DazazWWWConnectionDelegate::ExtractUserPassFromUrl(const std::string& url)
{
    size_t start, at;
    if (!www_connection::FindUserInfo(url, start, at))
        return url;
    const std::string userInfo = url.substr(start, at - start);
    const size_t colon = userInfo.find(':');
    m_User = www_connection::PercentDecode(userInfo.substr(0, colon));
    m_Password = colon == std::string::npos ? std::string() : www_connection::PercentDecode(userInfo.substr(colon + 1));
    // Only the user info goes: host, port, path, query and fragment stay.
    return url.substr(0, start) + url.substr(at + 1);
}

std::shared_ptr<NSURLRequest> DazazWWWConnectionDelegate::request() const
{
    // Returns a counted reference taken under the lock, so the caller's request stays alive even
    // if Finish clears the member straight afterwards.
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    return m_Request;
}

void DazazWWWConnectionDelegate::setRequest(std::shared_ptr<NSURLRequest> request)
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    m_Request = std::move(request);
}

std::shared_ptr<NSURLConnection> DazazWWWConnectionDelegate::connection() const
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    return m_Connection;
}

void DazazWWWConnectionDelegate::setConnection(std::shared_ptr<NSURLConnection> connection)
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    m_Connection = std::move(connection);
}

std::shared_ptr<DazazWebConnectionCondition> DazazWWWConnectionDelegate::condition() const
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    return m_Condition;
}

void DazazWWWConnectionDelegate::setCondition(std::shared_ptr<DazazWebConnectionCondition> condition)
{
    std::lock_guard<std::mutex> lock(m_PropertyMutex);
    m_Condition = std::move(condition);
}

// Starts the connection unless a cancel came first. The started flag is set in either case, and a
// later CancelConnection relies on it to know that there may be something to stop.
void DazazWWWConnectionDelegate::StartConnection()
{
    std::shared_ptr<NSURLConnection> running = connection();
    if (!m_ConnectionCancelled && running)
        running->Start();
    m_ConnectionStarted = true;
}

// Stops a started connection. Before the start it merely records the cancel, which makes a later
// StartConnection do nothing. Waiters are not woken here: that is the job of Finish, which callers
// pair with this.
void DazazWWWConnectionDelegate::CancelConnection()
{
    std::shared_ptr<NSURLConnection> running = connection();
    if (m_ConnectionStarted && running)
        running->Cancel();
    m_ConnectionCancelled = true;
}

void DazazWWWConnectionDelegate::Abort()
{
    Finish();
    CancelConnection();
}

// Drops the delegate's references after cancelling. The connection must still be set when
// CancelConnection runs, or there would be nothing to cancel, so the setters come last.
void DazazWWWConnectionDelegate::Cleanup()
{
    CancelConnection();
    setCondition(nullptr);
    setConnection(nullptr);
    setRequest(nullptr);
}

// Takes the condition out of the delegate under the property lock, so of several calls just one
// gets it and signals; the others return early. The connection stays set, so that it can still be
// cancelled afterwards.
void DazazWWWConnectionDelegate::Finish()
{
    std::shared_ptr<DazazWebConnectionCondition> waiters;
    {
        std::lock_guard<std::mutex> lock(m_PropertyMutex);
        waiters = std::move(m_Condition);
        m_Condition = nullptr;
        m_Request = nullptr;
    }
    if (waiters == nullptr)
        return;
    // From here on only the local reference is used, not the delegate's members. The flag is set
    // under the condition's own mutex, so a waiter can't test it, miss the signal and then sleep
    // on.
    std::lock_guard<std::mutex> lock(waiters->mutex);
    waiters->finished = true;
    waiters->signal.notify_all();
}

// Records status and length, builds the header text for HTTP and reports to the client. An answer
// that is not HTTP, such as a file's, counts as status 200 and gets no header text.
void DazazWWWConnectionDelegate::HandleResponse(const NSURLResponse& response)
{
    m_Status = 200;
    // A file's answer carries its size: a body past the handler's limit is
    // refused before any of it is read.
    m_EstimatedLength = !response.isHTTP && response.expectedContentLength > 0
                            ? static_cast<uint64_t>(response.expectedContentLength)
                            : 0;
    if (response.isHTTP)
    {
        m_Status = response.statusCode;
        std::string header;
        header.reserve(1024);
        char line[256];
        // The text starts with a status line, followed by one "name: value" line per field, each
        // ended by a newline.
        std::snprintf(line, sizeof(line), "Status: HTTP/1.1 %" PRId64 " %s\n", m_Status,
                      NSURLResponse::LocalizedStringForStatusCode(m_Status));
        header += line;
        for (const auto& field : response.allHeaderFields)
            header += field.first + ": " + field.second + "\n";
        m_ResponseHeader = std::move(header);
        m_HasResponseHeader = true;
        // The body of a redirect is not the content that was asked for, so its length is not
        // reported: a 302 with a length of 154 gives an estimate of 0, a 200 with the same length
        // gives 154.
        const bool redirectStatus = m_Status >= 300 && m_Status <= 399;
        m_EstimatedLength = response.expectedContentLength > 0 && !redirectStatus
                                ? static_cast<uint64_t>(response.expectedContentLength)
                                : 0;
        m_DataReceived = 0;
        // From 400 up the client gets OnError first and then still OnResponse, so it must expect
        // both for one answer, for example a 404.
        if (m_Status >= 400)
            m_UData->OnError(m_Status, NSURLResponse::LocalizedStringForStatusCode(m_Status));
    }
    m_UData->OnResponse(m_Status, m_EstimatedLength, m_HasResponseHeader ? m_ResponseHeader.c_str() : nullptr);
}

// The base class handles no challenge itself; false sends the caller on to the credentials from
// the URL.
bool DazazWWWConnectionDelegate::HandleAuthenticationChallenge(NSURLConnection&, const NSURLAuthenticationChallenge&,
                                                               NSURLChallengeAnswer&, std::string&, std::string&)
{
    return false;
}

bool DazazWWWConnectionDelegate::WillSendRequest(NSURLConnection& connection, NSURLRequest& request,
                                                 const NSURLResponse* redirectResponse)
{
    (void)connection;
    // A null redirect response marks the initial send, so following a redirect does not report the
    // request as sent again.
    if (redirectResponse == nullptr && m_UData != nullptr)
        m_UData->OnRequestSent();
    // True lets the loading go on. In automatic mode redirects are followed here without the
    // client hearing of them.
    if (redirectResponse == nullptr || !manuallyHandleRedirect())
        return true;
    if (redirectResponse->isHTTP)
    {
        // The redirect response is const, so the change is made on a copy. Its Location is
        // replaced by the new request's URL, which is the target the loading layer has worked out,
        // and is added if the response had none.
        NSURLResponse reported = *redirectResponse;
        bool replaced = false;
        for (auto& field : reported.allHeaderFields)
            if (www_connection::EqualsIgnoringCase(field.first, "Location"))
            {
                field.second = request.url;
                replaced = true;
            }
        if (!replaced)
            reported.allHeaderFields.push_back({"Location", request.url});
        // The redirect itself is handed over as the final answer: the client sees its 3xx status
        // and Location and can decide on the next request.
        HandleResponse(reported);
    }
    else
        HandleResponse(*redirectResponse);
    Finish();
    CancelConnection();
    return false;
}

void DazazWWWConnectionDelegate::DidReceiveResponse(NSURLConnection&, const NSURLResponse& response)
{
    HandleResponse(response);
}

void DazazWWWConnectionDelegate::DidReceiveData(NSURLConnection&, const uint8_t* bytes, size_t length)
{
    m_DataReceived += length;
    m_UData->OnReceivedData(bytes, length, m_EstimatedLength);
}

void DazazWWWConnectionDelegate::DidSendBodyData(NSURLConnection&, int64_t, int64_t totalBytesWritten,
                                                 int64_t totalBytesExpectedToWrite)
{
    m_UData->OnSentData(static_cast<uint64_t>(totalBytesWritten), static_cast<uint64_t>(totalBytesExpectedToWrite));
}

void DazazWWWConnectionDelegate::DidFailWithError(NSURLConnection&, int64_t code, const std::string& description)
{
    // The client hears of the error and the end before Finish wakes the waiters, so a synchronous
    // sender returns with both callbacks already made.
    m_UData->OnError(code, description.c_str());
    m_UData->OnFinished();
    Finish();
}

void DazazWWWConnectionDelegate::DidFinishLoading(NSURLConnection&)
{
    m_UData->OnFinished();
    Finish();
}

NSURLChallengeAnswer
DazazWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(NSURLConnection& connection,
                                                                      const NSURLAuthenticationChallenge& challenge,
                                                                      std::string& user, std::string& password)
{
    // Server trust is left to the platform's default handling and does not count as a password
    // attempt.
    if (challenge.serverTrust)
        return NSURLChallengeAnswer::PerformDefaultHandling;
    NSURLChallengeAnswer answer = NSURLChallengeAnswer::Cancel;
    if (HandleAuthenticationChallenge(connection, challenge, answer, user, password))
        return answer;
    // The URL's credentials are offered once. The first challenge raises the count to 1 and gets
    // them; a second raises it to 2, meaning they were refused, and is cancelled rather than
    // repeated without end. An empty user or password also leads to a cancel.
    ++m_RetryCount;
    if (m_RetryCount <= 1 && !m_User.empty() && !m_Password.empty())
    {
        // Used for this challenge only: nothing is stored.
        user = m_User;
        password = m_Password;
        return NSURLChallengeAnswer::UseCredential;
    }
    return NSURLChallengeAnswer::Cancel;
}

bool DazazWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(
    NSURLConnection& connection, const NSURLAuthenticationChallenge& challenge, NSURLChallengeAnswer& answer,
    std::string& user, std::string& password)
{
    if (!challenge.serverTrust)
        return DazazWWWConnectionDelegate::HandleAuthenticationChallenge(connection, challenge, answer, user, password);
    // The URL-loading layer evaluates the chain with the default policy for
    // the host; a chain that fails it ends the connection there.
    answer = NSURLChallengeAnswer::UseCredential;
    return true;
}

std::unique_ptr<NSURLRequest> DazazWWWRequestDefaultProvider::AllocRequestForHTTPMethod(const std::string& method,
                                                                                        const std::string& url,
                                                                                        const NSPlistRef& headers)
{
    auto request = std::make_unique<NSURLRequest>();
    request->url = url;
    request->httpMethod = method;
    // Null headers, or a property list that is not a dictionary, give a request with no extra
    // fields.
    if (headers && headers->isDictionary())
    {
        for (const auto& [name, value] : headers->entries())
        {
            const core::string field = NSStringToEngineString(name);
            const core::string text = NSStringToEngineString(value);
            // The setter takes the value first and the field name second.
            request->SetValueForHTTPHeaderField(std::string(text.c_str(), text.size()),
                                                std::string(field.c_str(), field.size()));
        }
    }
    return request;
}

// Registering a name again replaces its earlier factory; delegates already made are not affected.
void RegisterWWWConnectionClass(const char* name, DazazWWWConnectionFactory factory)
{
    www_connection::ClassSettings& settings = www_connection::Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.connectionClasses[name] = factory;
}

// The table keeps the bare pointer, so the provider must outlive its use by later requests.
void RegisterWWWRequestProviderClass(const char* name, DazazWWWRequestProvider* provider)
{
    www_connection::ClassSettings& settings = www_connection::Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.providerClasses[name] = provider;
}

// The name is not checked here. An unregistered one shows up when the next connection is created,
// so registration may come before or after this call.
void SetWWWConnectionClassName(const char* name)
{
    www_connection::ClassSettings& settings = www_connection::Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.connectionClassName = name;
}

void SetWWWRequestProviderClassName(const char* name)
{
    www_connection::ClassSettings& settings = www_connection::Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.providerClassName = name;
}

// The caller owns the returned handle. The delegate must exist before the request, because url()
// is the address with the credentials taken out. The request and condition are set before the
// send, so an unsent connection counts as unfinished and waiting on it blocks.
DazazWebConnection DazazWebConnectionCreate(DazazWebConnectionClient* udata, const char* method,
                                            const NSPlistRef& headers, const char* url)
{
    DazazWWWConnectionDelegate* delegate = DazazWWWConnectionDelegate::NewDelegateWithURL(url, udata);
    delegate->setRequest(DazazWWWConnectionDelegate::NewRequestForHTTPMethod(method, delegate->url(), headers));
    delegate->setCondition(std::make_shared<DazazWebConnectionCondition>());
    return delegate;
}

void DazazWebConnectionSend(DazazWebConnection connection, const void* body, uint64_t bodyLength, bool synchronous,
                            uint64_t timeoutSeconds)
{
    std::shared_ptr<NSURLRequest> request = connection->request();
    if (request == nullptr)
        return; // cancelled or finished before the send
    // The request is changed in place, and this must be done before the connection is created from
    // it below. An empty or null body sets no Content-Length here.
    if (body != nullptr && bodyLength != 0)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        request->httpBody.assign(bytes, bytes + bodyLength);
        char length[32];
        std::snprintf(length, sizeof(length), "%" PRIu64, bodyLength);
        request->SetValueForHTTPHeaderField(length, "Content-Length");
    }
    request->timeoutInterval = static_cast<double>(timeoutSeconds);
    NSOperationQueue& queue =
        request->IsFileURL() ? NSURLConnection::FileOperationQueue() : NSURLConnection::WebOperationQueue();
    std::shared_ptr<NSURLConnection> running = NSURLConnection::Create(*request, connection);
    running->SetDelegateQueue(&queue);
    connection->setConnection(running);
    // Set before the start, because the first redirect can arrive on the queue's thread as soon as
    // the connection runs.
    if (synchronous)
        connection->setManuallyHandleRedirect(true);
    connection->StartConnection();
    if (synchronous)
        DazazWebConnectionWait(connection);
}

bool DazazWebConnectionIsFinished(DazazWebConnection connection)
{
    // Create sets the request and Finish clears it, so a null request serves as the finished flag.
    return connection->request() == nullptr;
}

void DazazWebConnectionWait(DazazWebConnection connection)
{
    // The local reference keeps the mutex and signal alive while waiting, although Finish removes
    // them from the delegate. A null condition means there is nothing left to wait for.
    std::shared_ptr<DazazWebConnectionCondition> waiters = connection->condition();
    if (waiters == nullptr)
        return;
    std::unique_lock<std::mutex> lock(waiters->mutex);
    // The flag is tested before sleeping and after each wake-up, so a finish that came just before
    // the lock, or a spurious wake-up, is handled correctly.
    waiters->signal.wait(lock, [&] { return waiters->finished; });
}

bool DazazWebConnectionWaitFor(DazazWebConnection connection, double seconds)
{
    std::shared_ptr<DazazWebConnectionCondition> waiters = connection->condition();
    if (waiters == nullptr)
        return true;
    std::unique_lock<std::mutex> lock(waiters->mutex);
    // A negative time is raised to 0, which makes the call a plain check of the flag.
    return waiters->signal.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                                    [&] { return waiters->finished; });
}

void DazazWebConnectionCancel(DazazWebConnection connection)
{
    // Cancelling comes first to stop the loading; Finish then wakes the waiters and makes a later
    // send return early.
    connection->CancelConnection();
    connection->Finish();
}

void DazazWebConnectionDestroy(DazazWebConnection connection)
{
    connection->Cleanup();
    delete connection;
}

void CustomSendAsynchronousRequest(const NSURLRequest& request, NSOperationQueue& queue,
                                   DazazURLCompletionHandler handler)
{
    // The operation holds its own copy of the request and the moved handler, so the caller's
    // objects may go away before it runs. The transfer occupies the operation until it ends, and
    // the handler runs on the queue, not on the caller's thread.
    queue.AddOperation(
        [request, handler = std::move(handler)]
        {
            std::unique_ptr<NSURLResponse> response;
            std::vector<uint8_t> data;
            int64_t error = 0;
            NSURLConnection::SendSynchronousRequest(request, response, data, error);
            // The response and data are locals of this operation: a handler that needs them after
            // it returns must copy them.
            handler(response.get(), data, error);
        });
}
