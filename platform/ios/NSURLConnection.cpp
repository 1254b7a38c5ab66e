/*
 * Loads file, http and https URLs and reports to a delegate through callbacks. Start puts Run on
 * an operation queue, while SendSynchronousRequest calls it on the current thread; Run asks the
 * delegate for permission, then reads the file or drives libcurl. The HTTP path loops over one
 * exchange at a time, so the delegate decides on redirects and authentication challenges between
 * exchanges. Callbacks go through Deliver, which shares a recursive mutex and the cancelled flag
 * with Cancel, so none begins once a cancellation has returned.
 */
#include "platform/ios/NSURLConnection.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/RuntimeLibrary.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace NSURLConnectionFile
{
// Compares names without regard to case. The size test comes first so that std::equal cannot read
// past the end of b, and the casts are needed because tolower is undefined for negative char
// values.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Returns the first match, so the earliest of repeated fields wins. The pointer leads into the
// given list and is valid only while that list is unchanged.
const std::string* FindField(const NSURLHeaderFields& fields, const std::string& name)
{
    for (const auto& field : fields)
        if (SameName(field.first, name))
            return &field.second;
    return nullptr;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const std::string start(prefix);
    // A text shorter than the prefix is no match; otherwise just the prefix length is compared, so
    // "FILE:/a" starts with "file:".
    return text.size() >= start.size() && SameName(text.substr(0, start.size()), start);
}

// The content coding a response names, spaces around it dropped; empty
// for none and for "identity", a body sent as it is.
std::string ContentCodingOf(const NSURLResponse& response)
{
    const std::string* field = response.ValueForHTTPHeaderField("Content-Encoding");
    if (field == nullptr)
        return std::string();
    const size_t start = field->find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    // Both ends are trimmed: for " gzip " start is 1 and the last non-blank is at 4, so substr(1,
    // 4) gives "gzip". A list of codings is kept whole as one text.
    const std::string coding = field->substr(start, field->find_last_not_of(" \t") + 1 - start);
    return SameName(coding, "identity") ? std::string() : coding;
}

// Platforms follow at most this many redirects of one request.
const int kMaxRedirects = 16;
// The largest piece RunFile hands to DidReceiveData in one call.
const size_t kFilePieceSize = 64 * 1024;

// Folds libcurl's codes into the error codes a delegate receives; those without a case become
// NSURLErrorUnknown. CURLE_BAD_CONTENT_ENCODING has no case because RunHTTP deals with it before
// it calls this.
int64_t ErrorForCurl(CURLcode code)
{
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return NSURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return NSURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return NSURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return NSURLErrorTimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
        return NSURLErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return NSURLErrorSecureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return NSURLErrorNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
        return NSURLErrorBadServerResponse;
    default:
        return NSURLErrorUnknown;
    }
}

// libcurl and the TLS, name and compression libraries it pulls in are
// loaded when the first connection is made, not at program start: every
// library linked into the player is mapped and relocated before main, and
// most runs never load a URL. The calls are the library's own, so transfers
// behave exactly as when linked.
struct CurlLibrary
{
    // decltype takes the types from curl's header without referring to the functions, so nothing
    // has to be linked. curl_easy_setopt stays variadic and converts nothing, which is why numbers
    // are passed to it as long or curl_off_t.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    // Stays false when the library cannot be opened, and Curl then returns null.
    bool ready = false;

    CurlLibrary()
    {
        RuntimeLibrary library("libcurl.so.4");
        if (!library.Opened())
        {
            ErrorString(
                (std::string("NSURLConnection: libcurl could not be loaded: ") + library.OpenFailure()).c_str());
            return;
        }
        library.Resolve(globalInit, "curl_global_init");
        library.Resolve(easyInit, "curl_easy_init");
        library.Resolve(easySetopt, "curl_easy_setopt");
        library.Resolve(easyPerform, "curl_easy_perform");
        library.Resolve(easyGetinfo, "curl_easy_getinfo");
        library.Resolve(easyCleanup, "curl_easy_cleanup");
        library.Resolve(slistAppend, "curl_slist_append");
        library.Resolve(slistFreeAll, "curl_slist_free_all");
        // The order matters: globalInit is called only after the library reports Ready, since its
        // pointer starts as null.
        ready = library.Ready() && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
};

// The loaded library, or null when it is missing (every transfer then fails
// the way a failed curl_easy_init does).
const CurlLibrary* Curl()
{
    // A local static is constructed once even when several threads arrive together, so
    // curl_global_init is not run twice. A failed load is remembered too and not tried again.
    static const CurlLibrary library;
    return library.ready ? &library : nullptr;
}

void InitialiseCurlOnce()
{
    (void)Curl();
}
} // namespace NSURLConnectionFile

// Replaces rather than adds: fields with the same name in any case are erased, then the new one
// goes to the end. Setting "content-type" after "Content-Type" leaves one field, in the new
// spelling.
void NSURLRequest::SetValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    headerFields.erase(std::remove_if(headerFields.begin(), headerFields.end(),
                                      [&](const auto& field)
                                      { return NSURLConnectionFile::SameName(field.first, name); }),
                       headerFields.end());
    headerFields.push_back({name, value});
}

bool NSURLRequest::IsFileURL() const
{
    return NSURLConnectionFile::StartsWithIgnoringCase(url, "file:");
}

const std::string* NSURLResponse::ValueForHTTPHeaderField(const std::string& name) const
{
    return NSURLConnectionFile::FindField(allHeaderFields, name);
}

// Returns fixed literals that the caller must not free. A code without a case, such as 0 or 306,
// gives "Unknown".
const char* NSURLResponse::LocalizedStringForStatusCode(int64_t statusCode)
{
    switch (statusCode)
    {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 203:
        return "Non-Authoritative Information";
    case 204:
        return "No Content";
    case 205:
        return "Reset Content";
    case 206:
        return "Partial Content";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 305:
        return "Use Proxy";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 426:
        return "Upgrade Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

// Returns fixed literals. Codes without a case, NSURLErrorUnknown among them, share the default
// text.
const char* NSURLConnection::LocalizedDescriptionForError(int64_t code)
{
    switch (code)
    {
    case NSURLErrorCancelled:
        return "cancelled";
    case NSURLErrorBadURL:
        return "unsupported URL";
    case NSURLErrorTimedOut:
        return "The request timed out.";
    case NSURLErrorUnsupportedURL:
        return "unsupported URL";
    case NSURLErrorCannotFindHost:
        return "A server with the specified hostname could not be found.";
    case NSURLErrorCannotConnectToHost:
        return "Could not connect to the server.";
    case NSURLErrorNetworkConnectionLost:
        return "The network connection was lost.";
    case NSURLErrorHTTPTooManyRedirects:
        return "too many HTTP redirects";
    case NSURLErrorNotConnectedToInternet:
        return "The Internet connection appears to be offline.";
    case NSURLErrorBadServerResponse:
        return "bad server response";
    case NSURLErrorUserCancelledAuthentication:
        return "The user cancelled authentication.";
    case NSURLErrorUserAuthenticationRequired:
        return "The server requires authentication.";
    case NSURLErrorCannotDecodeContentData:
        return "cannot decode raw data";
    case NSURLErrorFileDoesNotExist:
        return "The requested URL was not found on this server.";
    case NSURLErrorNoPermissionsToReadFile:
        return "The file cannot be read.";
    case NSURLErrorDataLengthExceedsMaximum:
        return "resource exceeds maximum size";
    case NSURLErrorSecureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case NSURLErrorServerCertificateUntrusted:
        return "The certificate for this server is invalid.";
    default:
        return "unknown error";
    }
}

// Run holds its thread for the whole transfer, much of it spent waiting for the network, so this
// queue is given five times the number the file queue gets: with 4 processors, 20 against 4.
NSOperationQueue& NSURLConnection::WebOperationQueue()
{
    static NSOperationQueue queue("com.dazaz.web-operations", NSOperationQueue::ActiveProcessorCount() * 5);
    return queue;
}

// Separate from the web queue, so slow transfers do not hold up local reads.
NSOperationQueue& NSURLConnection::FileOperationQueue()
{
    static NSOperationQueue queue("com.dazaz.file-operations", NSOperationQueue::ActiveProcessorCount());
    return queue;
}

std::shared_ptr<NSURLConnection> NSURLConnection::Create(const NSURLRequest& request, NSURLConnectionDelegate* delegate)
{
    NSURLConnectionFile::InitialiseCurlOnce();
    // The new object goes into a shared_ptr at once, because shared_from_this in Start needs an
    // owner to exist.
    return std::shared_ptr<NSURLConnection>(new NSURLConnection(request, delegate));
}

NSURLConnection::NSURLConnection(const NSURLRequest& request, NSURLConnectionDelegate* delegate)
    : m_Request(request), m_Delegate(delegate)
{
}

// Runs the request on the calling thread and gathers the callbacks into the three outputs. A
// failure sets error but does not empty the others, so a response and part of a body may remain
// beside it. Callbacks the Collector does not override keep the behaviour of its base class.
void NSURLConnection::SendSynchronousRequest(const NSURLRequest& request, std::unique_ptr<NSURLResponse>& response,
                                             std::vector<uint8_t>& data, int64_t& error)
{
    struct Collector : NSURLConnectionDelegate
    {
        std::unique_ptr<NSURLResponse>& response;
        std::vector<uint8_t>& data;
        int64_t& error;
        Collector(std::unique_ptr<NSURLResponse>& r, std::vector<uint8_t>& d, int64_t& e)
            : response(r), data(d), error(e)
        {
        }
        // An unknown length is -1 and must fail the "> 0" test: cast to unsigned it would look
        // enormous and be refused.
        void DidReceiveResponse(NSURLConnection& connection, const NSURLResponse& r) override
        {
            // Copied because the response belongs to the running transfer and goes away with it.
            // Bytes gathered under an earlier response are dropped.
            response = std::make_unique<NSURLResponse>(r);
            data.clear();
            // An announced length (a file's size, a Content-Length) past the
            // limit is refused before any of the body is read.
            if (r.expectedContentLength > 0 &&
                static_cast<uint64_t>(r.expectedContentLength) > kMaxSynchronousBodyBytes)
                Refuse(connection);
        }
        void Refuse(NSURLConnection& connection)
        {
            WarningString(("NSURLConnection: the body of " + connection.OriginalRequest().url +
                           " is longer than the limit or than the memory left")
                              .c_str());
            // Set here because no DidFailWithError follows a Cancel. Cancel is called inside a
            // callback, while this thread already holds the delivery mutex, which works because
            // that mutex is recursive.
            error = NSURLErrorDataLengthExceedsMaximum;
            connection.Cancel();
        }
        void DidReceiveData(NSURLConnection& connection, const uint8_t* bytes, size_t size) override
        {
            // A body past the limit, or one there is no room for, ends the
            // request: a server that never stops would fill the memory.
            bool refused = data.size() + size > kMaxSynchronousBodyBytes;
            if (!refused)
            {
                // The exception must be stopped here: for an HTTP body this runs below OnBody, and
                // it would otherwise unwind through libcurl's C code.
                try
                {
                    data.insert(data.end(), bytes, bytes + size);
                }
                catch (const std::bad_alloc&)
                {
                    refused = true;
                }
            }
            if (refused)
                Refuse(connection);
        }
        void DidFailWithError(NSURLConnection&, int64_t code, const std::string&) override { error = code; }
    } collector(response, data, error);
    response.reset();
    data.clear();
    error = 0;
    std::shared_ptr<NSURLConnection> connection = Create(request, &collector);
    // Marked as started so that a Start on this connection would do nothing. Run then blocks until
    // the load is over, so the collector on this stack outlives the callbacks that use it.
    connection->m_Started = true;
    connection->Run();
}

void NSURLConnection::Start()
{
    // exchange returns the earlier value, so of several calls, even simultaneous ones, just the
    // first queues the work. A connection cancelled before its start is never queued.
    if (m_Started.exchange(true) || m_Cancelled)
        return;
    // A queue set on the connection wins; without one the URL's scheme chooses.
    NSOperationQueue* queue = m_Queue;
    if (queue == nullptr)
        queue = m_Request.IsFileURL() ? &FileOperationQueue() : &WebOperationQueue();
    // The queued lambda shares ownership, so the connection stays alive until Run returns even
    // when the caller lets go of it.
    std::shared_ptr<NSURLConnection> self = shared_from_this();
    queue->AddOperation([self] { self->Run(); });
}

void NSURLConnection::Cancel()
{
    // Set before waiting for the mutex, so a running transfer can see it while a callback still
    // holds the lock. A callback may itself cancel: the recursive mutex lets its own thread
    // through at once.
    m_Cancelled = true;
    // Waits for a callback in flight, so none runs after this returns.
    std::lock_guard<std::recursive_mutex> lock(m_DeliverMutex);
}

// Makes one delegate call while holding the mutex, which is what allows Cancel to wait for it.
// False means the call did not run, because of a cancellation or a null delegate; callers that
// wanted an answer must then stop, as their variable still holds its initial value.
template <typename Call> bool NSURLConnection::Deliver(Call&& call)
{
    std::lock_guard<std::recursive_mutex> lock(m_DeliverMutex);
    if (m_Cancelled || m_Delegate == nullptr)
        return false;
    call(*m_Delegate);
    return true;
}

void NSURLConnection::Run()
{
    // A working copy: RunHTTP overwrites it when a redirect is followed, while m_Request stays as
    // it was given.
    NSURLRequest request = m_Request;
    // The null response tells the delegate that this is the first request and not a redirect. If
    // it declines, the run ends silently, with neither a finish nor a failure callback.
    bool send = false;
    if (!Deliver([&](NSURLConnectionDelegate& delegate)
                 { send = delegate.WillSendRequest(*this, request, nullptr); }) ||
        !send)
        return;
    if (request.IsFileURL())
        RunFile(request);
    else
        RunHTTP(request, 0);
}

void NSURLConnection::RunFile(NSURLRequest& request)
{
    std::string path = request.url.substr(5);
    if (path.compare(0, 2, "//") == 0)
    {
        const size_t slash = path.find('/', 2);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    // Drops a query or fragment: "/a.txt?x=1" opens "/a.txt". With neither, find_first_of gives
    // npos and substr keeps the whole path.
    path = path.substr(0, path.find_first_of("?#"));
    auto failWith = [&](int64_t code, const std::string& description)
    { Deliver([&](NSURLConnectionDelegate& delegate) { delegate.DidFailWithError(*this, code, description); }); };
    // Opened without waiting (a FIFO nobody writes would block the open) and
    // read only when it is a regular file: a device, a FIFO or a socket never
    // ends. A file that grows is read up to the size it had when opened.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failWith(NSURLErrorFileDoesNotExist, LocalizedDescriptionForError(NSURLErrorFileDoesNotExist));
    struct stat status = {};
    // The open descriptor is asked, not the path, so the file that is checked is the one that is
    // read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        const std::string text = "Not a regular file: " + path;
        WarningString(("NSURLConnection: " + text).c_str());
        return failWith(NSURLErrorNoPermissionsToReadFile, text);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose closes it; only the failure branch
    // still has to close it directly.
    FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr)
    {
        ::close(descriptor);
        return failWith(NSURLErrorFileDoesNotExist, LocalizedDescriptionForError(NSURLErrorFileDoesNotExist));
    }
    NSURLResponse response;
    response.url = request.url;
    // A file whose size reads 0 (a kernel's generated file) may still hold
    // data: its length is unknown, and it is read to its end, up to the bound
    // of a body read whole.
    const bool unsized = status.st_size == 0;
    response.expectedContentLength = unsized ? -1 : static_cast<int64_t>(status.st_size);
    Deliver([&](NSURLConnectionDelegate& delegate) { delegate.DidReceiveResponse(*this, response); });
    std::vector<uint8_t> piece(NSURLConnectionFile::kFilePieceSize);
    // For an unsized file the count starts one above the limit, so reaching 0 proves that the file
    // holds too much. With a limit of 10 it starts at 11: a file of 10 bytes ends with 1 left and
    // is accepted, while an eleventh byte brings it to 0.
    uint64_t remaining = unsized ? uint64_t(kMaxSynchronousBodyBytes) + 1 : static_cast<uint64_t>(status.st_size);
    while (!m_Cancelled && remaining > 0)
    {
        // The last piece is cut to what remains: 100000 bytes come as 65536 and then 34464.
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(piece.size(), remaining));
        const size_t got = std::fread(piece.data(), 1, wanted, file);
        // Nothing read means either the end or an error; ferror tells them apart after the loop.
        if (got == 0)
            break;
        remaining -= got;
        // The piece that crosses the limit is not delivered; the failure after the loop is
        // reported instead. Earlier pieces have already reached the delegate.
        if (unsized && remaining == 0)
            break;
        Deliver([&](NSURLConnectionDelegate& delegate) { delegate.DidReceiveData(*this, piece.data(), got); });
    }
    // Must be asked before fclose, after which the stream may not be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (m_Cancelled)
        return;
    if (unsized && remaining == 0)
    {
        const std::string text = "NSURLConnection: " + path + " holds more than " +
                                 std::to_string(kMaxSynchronousBodyBytes) + " bytes; it is not read";
        WarningString(text.c_str());
        return failWith(NSURLErrorDataLengthExceedsMaximum, text);
    }
    if (failed)
        failWith(NSURLErrorUnknown, LocalizedDescriptionForError(NSURLErrorUnknown));
    else
        Deliver([&](NSURLConnectionDelegate& delegate) { delegate.DidFinishLoading(*this); });
}

// Builds the response from one header line per call. A status line begins a new block, a line with
// a colon adds a field, and an empty line closes the block. The result is true at the empty line
// that closes a final answer, which is when OnHeader acts on the response.
bool NSURLHeaderReader::ReadLine(const char* data, size_t size)
{
    // libcurl's header data has no terminating null, so it is copied by length. Its line ending is
    // then stripped, which leaves a block's closing line empty.
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        const size_t space = line.find(' ');
        // In "HTTP/1.1 404 Not Found" the space is at 8, so atoi reads from 9 and stops after 404.
        // Without a space the status is 0, which the test below treats as interim.
        response.statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        // Fields of an interim answer must not mix with those of the final one.
        response.allHeaderFields.clear();
        return false;
    }
    if (line.empty())
    {
        if (response.statusCode < 200)
            return false; // an interim answer; the final one follows
        response.isHTTP = true;
        const std::string* length = response.ValueForHTTPHeaderField("Content-Length");
        // -1 stands for an unknown length, which is what a missing field gives.
        response.expectedContentLength = length ? std::strtoll(length->c_str(), nullptr, 10) : -1;
        // A coded body is handed over decoded, and the announced length is
        // the coded one: the length of what is handed over is not known.
        if (!NSURLConnectionFile::ContentCodingOf(response).empty())
            response.expectedContentLength = -1;
        return true;
    }
    // The first colon splits the line, so later ones, as in a Location URL, stay in the value.
    // Blanks before the value are skipped: "Content-Length:  42" is stored as "Content-Length" and
    // "42".
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
    {
        size_t start = colon + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        response.allHeaderFields.push_back({line.substr(0, colon), line.substr(start)});
    }
    return false;
}

// The state of one HTTP exchange while libcurl runs it.
struct NSURLConnectionTransfer
{
    // Must be set before the transfer starts, as the callbacks use it without a null test.
    NSURLConnection* connection;
    NSURLHeaderReader headers;
    // Refers into this object's own headers, so a copy of the struct would still point at the
    // original's response. RunHTTP uses it in place.
    NSURLResponse& response = headers.response;
    bool inHeaders = true;
    bool swallowBody = false; // a redirect or challenge answer's body reaches nobody
    bool isRedirect = false;
    bool isChallenge = false;
    // Set when the delegate answered a challenge without a credential, so that the 401 of the
    // repeated request counts as an ordinary response.
    bool acceptChallengeResponse = false;
    // The upload total already reported; OnProgress works out the next step from it.
    int64_t lastSent = 0;
    // Points at the request's watch, which may be an empty function, so both the pointer and the
    // function are tested before the call.
    const std::function<bool(uint64_t)>* keepGoing = nullptr;
    bool watchEnded = false; // the request's watch ended it

    // libcurl calls this for one header line at a time. Returning any number other than the bytes
    // given would make it abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<NSURLConnectionTransfer*>(user);
        if (size * count >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
            transfer->inHeaders = true;
        if (transfer->headers.ReadLine(data, size * count))
            transfer->EndOfHeaders();
        return size * count;
    }

    void EndOfHeaders()
    {
        const int64_t status = response.statusCode;
        inHeaders = false;
        // A 3xx status is a redirect only when a Location says where to go. 304, 305 and 306 are
        // delivered as ordinary responses even when they carry one.
        isRedirect = status >= 300 && status < 400 && status != 304 && status != 305 && status != 306 &&
                     response.ValueForHTTPHeaderField("Location") != nullptr;
        // A 401 that names no scheme in WWW-Authenticate, or that the delegate chose to accept, is
        // delivered like any other answer.
        isChallenge = status == 401 && !acceptChallengeResponse &&
                      response.ValueForHTTPHeaderField("WWW-Authenticate") != nullptr;
        // A swallowed answer is not reported here. RunHTTP reads the two flags after the transfer
        // and puts the question to the delegate then.
        swallowBody = isRedirect || isChallenge;
        if (!swallowBody)
            connection->Deliver([&](NSURLConnectionDelegate& delegate)
                                { delegate.DidReceiveResponse(*connection, response); });
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<NSURLConnectionTransfer*>(user);
        // Taking 0 bytes of a non-empty piece makes libcurl stop with a write error. RunHTTP tests
        // m_Cancelled before the result, so that error is not reported.
        if (transfer->connection->m_Cancelled)
            return 0;
        if (!transfer->swallowBody)
            transfer->connection->Deliver(
                [&](NSURLConnectionDelegate& delegate) {
                    delegate.DidReceiveData(*transfer->connection, reinterpret_cast<const uint8_t*>(data),
                                            size * count);
                });
        // Swallowed bytes count as taken too, so that the exchange can run to its normal end.
        return size * count;
    }

    // libcurl also calls this while no data moves, so a cancellation or the watch can end a
    // stalled transfer. A nonzero return aborts it.
    static int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        auto* transfer = static_cast<NSURLConnectionTransfer*>(user);
        if (transfer->connection->m_Cancelled)
            return 1;
        // The watch receives the bytes moved both ways: 300 down and 200 up give 500. When it
        // returns false, watchEnded lets RunHTTP report a timeout instead of libcurl's abort code.
        if (transfer->keepGoing != nullptr && *transfer->keepGoing &&
            !(*transfer->keepGoing)(static_cast<uint64_t>(downloaded) + static_cast<uint64_t>(uploaded)))
        {
            transfer->watchEnded = true;
            return 1;
        }
        // Only growth is reported. With 1000 already reported and 1500 uploaded now, the delegate
        // hears of 500 new bytes and 1500 in all; a repeated call with the same count says
        // nothing.
        if (uploaded > transfer->lastSent)
        {
            const int64_t written = uploaded - transfer->lastSent;
            transfer->lastSent = uploaded;
            transfer->connection->Deliver(
                [&](NSURLConnectionDelegate& delegate)
                { delegate.DidSendBodyData(*transfer->connection, written, uploaded, uploadTotal); });
        }
        return 0;
    }
};

// Repeats exchanges until one brings an answer that is neither a redirect nor an open challenge,
// and then returns true. False follows a failure, a refusal or a cancellation. The request is
// changed in place when a redirect is followed, and redirects counts those already followed.
bool NSURLConnection::RunHTTP(NSURLRequest& request, int redirects)
{
    using namespace NSURLConnectionFile;
    auto fail = [&](int64_t code)
    {
        Deliver([&](NSURLConnectionDelegate& delegate)
                { delegate.DidFailWithError(*this, code, LocalizedDescriptionForError(code)); });
        return false;
    };

    const bool secure = StartsWithIgnoringCase(request.url, "https:");
    if (secure)
    {
        // This question comes before any connection is made. The call needs a user and password to
        // fill in, but they are not used for this kind of challenge.
        NSURLAuthenticationChallenge trust;
        trust.serverTrust = true;
        std::string user, password;
        NSURLChallengeAnswer answer = NSURLChallengeAnswer::PerformDefaultHandling;
        if (!Deliver([&](NSURLConnectionDelegate& delegate)
                     { answer = delegate.WillSendRequestForAuthenticationChallenge(*this, trust, user, password); }))
            return false;
        // Any answer but a refusal goes on with the peer verified as usual.
        if (answer == NSURLChallengeAnswer::Cancel)
            return fail(NSURLErrorUserCancelledAuthentication);
    }

    int challenges = 0;
    bool acceptChallengeResponse = false;
    for (;;)
    {
        // A missing library and a failed curl_easy_init end the same way, as NSURLErrorUnknown.
        const NSURLConnectionFile::CurlLibrary* api = NSURLConnectionFile::Curl();
        CURL* curl = api != nullptr ? api->easyInit() : nullptr;
        if (curl == nullptr)
            return fail(NSURLErrorUnknown);
        // New for each exchange, so the flags and headers of a 401 or a redirect do not carry over
        // into the next one.
        NSURLConnectionTransfer transfer;
        transfer.connection = this;
        // Points into request, which therefore must not be reassigned until the transfer is over.
        transfer.keepGoing = &request.keepGoing;
        transfer.acceptChallengeResponse = acceptChallengeResponse;
        transfer.response.url = request.url;

        // libcurl keeps only the pointer to this list, so it must live until the transfer has
        // ended; it is freed after the handle.
        curl_slist* headers = nullptr;
        for (const auto& field : request.headerFields)
            headers = api->slistAppend(headers, (field.first + ": " + field.second).c_str());
        headers = api->slistAppend(headers, "Expect:"); // no 100-continue round trip
        api->easySetopt(curl, CURLOPT_URL, request.url.c_str());
        api->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl must not follow redirects itself: the loop below counts them, adjusts the method
        // and asks the delegate.
        api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for timeouts, which would disturb a process that runs
        // transfers on several threads.
        api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
        api->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        api->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Applies to redirect targets as well, since they go through this setup on the next pass.
        // Another scheme ends as NSURLErrorUnsupportedURL.
        api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Bodies are asked for, and handed over, decoded; an empty value
        // would also offer every other coding this libcurl was built with.
        api->easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        // NOBODY both sends HEAD and tells libcurl to expect no body. Changing just the method
        // name would leave it waiting for the announced bytes.
        if (request.httpMethod == "HEAD")
            api->easySetopt(curl, CURLOPT_NOBODY, 1L);
        else if (!request.httpBody.empty() || request.httpMethod == "POST")
        {
            // The size is given explicitly because a body may contain zero bytes, where a string
            // length would stop. libcurl does not copy the data, so httpBody must stay unchanged
            // during the transfer. An empty POST passes "" because a null pointer would make
            // libcurl look for a read callback.
            api->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.httpBody.size()));
            api->easySetopt(curl, CURLOPT_POSTFIELDS,
                            request.httpBody.empty() ? "" : reinterpret_cast<const char*>(request.httpBody.data()));
        }
        // Setting POSTFIELDS makes the request a POST, so a PUT with a body needs its own name put
        // back. A DELETE without a body is a GET to libcurl with only the name changed.
        if (request.httpMethod != "GET" && request.httpMethod != "HEAD")
            api->easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.httpMethod.c_str());
        // Filled when the delegate answers a challenge with a credential, so that the repeated
        // request carries it.
        if (!m_User.empty())
        {
            api->easySetopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            api->easySetopt(curl, CURLOPT_USERNAME, m_User.c_str());
            api->easySetopt(curl, CURLOPT_PASSWORD, m_Password.c_str());
        }
        const double interval = request.timeoutInterval;
        // Zero, negative, NaN and extremely large intervals set none of the limits below; the
        // upper bound also keeps the conversions to long in range.
        if (interval > 0 && interval < 86400.0 * 1e6)
        {
            // An idle limit: the request fails when nothing moves for that long.
            const long seconds = std::max(1L, static_cast<long>(std::ceil(interval)));
            // The transfer fails when it stays under 1 byte per second for the given time. That
            // time is in whole seconds, so 0.3 becomes 1 and 2.5 becomes 3, while the connect
            // limit in milliseconds keeps 300 and 2500.
            api->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            api->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
            api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(interval * 1000.0));
        }
        api->easySetopt(curl, CURLOPT_HEADERFUNCTION, &NSURLConnectionTransfer::OnHeader);
        api->easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
        api->easySetopt(curl, CURLOPT_WRITEFUNCTION, &NSURLConnectionTransfer::OnBody);
        api->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Progress calls are off by default. Without this OnProgress would not run, and a stalled
        // transfer could not be cancelled.
        api->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &NSURLConnectionTransfer::OnProgress);
        api->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

        // Blocks until the exchange is over; the three callbacks run on this thread inside the
        // call.
        const CURLcode result = api->easyPerform(curl);
        char* redirectUrl = nullptr;
        api->easyGetinfo(curl, CURLINFO_REDIRECT_URL, &redirectUrl);
        // Copied before the cleanup, because libcurl's string belongs to the handle and is freed
        // with it.
        const std::string target = redirectUrl ? redirectUrl : "";
        api->easyCleanup(curl);
        api->slistFreeAll(headers);

        // This and the watch are tested before the result, because both show up in it as an
        // aborted transfer: a cancellation must stay silent, and the watch must be reported as a
        // timeout.
        if (m_Cancelled)
            return false;
        if (transfer.watchEnded)
            return fail(NSURLErrorTimedOut);
        if (result == CURLE_BAD_CONTENT_ENCODING && !transfer.swallowBody)
        {
            // A coding the client does not know, or a body damaged in it:
            // the bytes handed over are not the content.
            const std::string text = "The body of " + request.url + " in content coding '" +
                                     NSURLConnectionFile::ContentCodingOf(transfer.response) + "' cannot be decoded.";
            WarningString(("NSURLConnection: " + text).c_str());
            Deliver([&](NSURLConnectionDelegate& delegate)
                    { delegate.DidFailWithError(*this, NSURLErrorCannotDecodeContentData, text); });
            return false;
        }
        // A redirect's or a challenge's body reaches nobody, decoded or not.
        if (result != CURLE_OK && !(result == CURLE_BAD_CONTENT_ENCODING && transfer.swallowBody))
            return fail(ErrorForCurl(result));

        if (transfer.isChallenge)
        {
            NSURLAuthenticationChallenge challenge;
            challenge.host = request.url;
            // The count is taken before it grows, so the first question for a URL carries 0 and
            // the one after a rejected credential carries 1.
            challenge.previousFailureCount = challenges++;
            std::string user, password;
            NSURLChallengeAnswer answer = NSURLChallengeAnswer::Cancel;
            if (!Deliver(
                    [&](NSURLConnectionDelegate& delegate)
                    { answer = delegate.WillSendRequestForAuthenticationChallenge(*this, challenge, user, password); }))
                return false;
            if (answer == NSURLChallengeAnswer::Cancel)
                return fail(NSURLErrorUserCancelledAuthentication);
            // A credential is kept on the connection and the request is sent again. If the server
            // rejects it, another 401 brings the question back with a higher count.
            if (answer == NSURLChallengeAnswer::UseCredential)
            {
                m_User = user;
                m_Password = password;
            }
            else
                acceptChallengeResponse = true; // no credential: the 401 goes to the delegate
            continue;
        }

        if (transfer.isRedirect)
        {
            // Counts the redirects already followed: the sixteenth still passes with 15, and the
            // seventeenth fails with 16.
            if (redirects >= kMaxRedirects)
                return fail(NSURLErrorHTTPTooManyRedirects);
            // Changes are made to a copy, so request stays as it was sent until the delegate
            // agrees.
            NSURLRequest proposed = request;
            // libcurl's target is the Location resolved against the request's URL, so "/b" becomes
            // a full URL on the same host. The raw field is the fallback, and it is present
            // because isRedirect requires it.
            proposed.url = target.empty() ? *transfer.response.ValueForHTTPHeaderField("Location") : target;
            const int64_t status = transfer.response.statusCode;
            // A 303 turns any method but HEAD into GET, while 301 and 302 do so for POST alone, so
            // a PUT keeps its method and body. 307 and 308 repeat the request as it was.
            const bool toGet = (status == 303 && request.httpMethod != "HEAD") ||
                               ((status == 301 || status == 302) && request.httpMethod == "POST");
            if (toGet)
            {
                proposed.httpMethod = "GET";
                proposed.httpBody.clear();
                auto& fields = proposed.headerFields;
                // These fields describe the body that was just dropped, so they must go with it.
                fields.erase(std::remove_if(fields.begin(), fields.end(),
                                            [](const auto& field) {
                                                return SameName(field.first, "Content-Type") ||
                                                       SameName(field.first, "Content-Length");
                                            }),
                             fields.end());
            }
            // Here the delegate gets the redirect's own response along with the proposed request.
            // A refusal ends the load without a finish or failure callback.
            bool follow = false;
            if (!Deliver([&](NSURLConnectionDelegate& delegate)
                         { follow = delegate.WillSendRequest(*this, proposed, &transfer.response); }) ||
                !follow)
                return false;
            request = proposed;
            ++redirects;
            // The new URL starts afresh: its first challenge reports no earlier failure, and an
            // accepted 401 applied to the old URL alone.
            challenges = 0;
            acceptChallengeResponse = false;
            continue;
        }

        // Reached for error statuses such as 404 and 500 too. They count as loaded, and the
        // delegate learns of them from the response it received earlier.
        Deliver([&](NSURLConnectionDelegate& delegate) { delegate.DidFinishLoading(*this); });
        return true;
    }
}
