/*
 * Connects managed web requests and their handlers to native code, and turns the URL text that
 * scripts supply into absolute URLs. A request creates its native side first, then takes URL,
 * method and handlers, each passed on through the internal calls declared at the top. Teardown
 * runs the other way: the handlers it owns go first, then the request. The URL helpers split text
 * into a Uri, resolve relative text against a base and write the result escaped; MakeInitialUrl
 * does this for a request's first URL and RedirectTo for a redirect target.
 */
#include "managed/engine/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Runtime/scripting/ManagedDownloadAccess.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace DazazEngine::Networking
{
namespace WebRequestCalls
{
// Joins the class prefix to a member signature at compile time, so "InternalCreate()" becomes
// "DazazEngine.Networking.DazazWebRequest::InternalCreate()". The calls are identified by this
// text, so a spelling slip is not caught by the compiler.
#define REQUEST_CALL(member) "DazazEngine.Networking.DazazWebRequest::" member
ro2ded::InternalCall<void(DazazWebRequest*)> create(REQUEST_CALL("InternalCreate()"));
ro2ded::InternalCall<void(DazazWebRequest*)> destroy(REQUEST_CALL("InternalDestroy()"));
ro2ded::InternalCall<AsyncOperation*(DazazWebRequest*)> begin(REQUEST_CALL("InternalBegin()"));
ro2ded::InternalCall<void(DazazWebRequest*, DazazWebRequest::DazazWebRequestMethod)>
    setMethod(REQUEST_CALL("InternalSetMethod(DazazEngine.Networking.DazazWebRequest/DazazWebRequestMethod)"));
ro2ded::InternalCall<void(DazazWebRequest*, System::String*)>
    setCustomMethod(REQUEST_CALL("InternalSetCustomMethod(System.String)"));
ro2ded::InternalCall<System::String*(DazazWebRequest*)> getUrl(REQUEST_CALL("InternalGetUrl()"));
ro2ded::InternalCall<void(DazazWebRequest*, System::String*)> setUrl(REQUEST_CALL("InternalSetUrl(System.String)"));
ro2ded::InternalCall<System::String*(DazazWebRequest*)> getError(REQUEST_CALL("get_error()"));
ro2ded::InternalCall<bool(DazazWebRequest*)> isError(REQUEST_CALL("get_isError()"));
ro2ded::InternalCall<int64_t(DazazWebRequest*)> responseCode(REQUEST_CALL("get_responseCode()"));
ro2ded::InternalCall<DownloadHandler*(DazazWebRequest*)> downloadHandler(REQUEST_CALL("get_downloadHandler()"));
ro2ded::InternalCall<DownloadHandler*(DazazWebRequest*)> getDownloadHandler(REQUEST_CALL("GetDownloadHandler()"));
ro2ded::InternalCall<UploadHandler*(DazazWebRequest*)> getUploadHandler(REQUEST_CALL("GetUploadHandler()"));
ro2ded::InternalCall<void(DazazWebRequest*, DownloadHandler*)>
    setDownloadHandler(REQUEST_CALL("set_downloadHandler(DazazEngine.Networking.DownloadHandler)"));
ro2ded::InternalCall<void(DazazWebRequest*, UploadHandler*)>
    setUploadHandler(REQUEST_CALL("set_uploadHandler(DazazEngine.Networking.UploadHandler)"));
#undef REQUEST_CALL
// The handler classes have prefixes of their own, so their names are written out in full.
ro2ded::InternalCall<void(DownloadHandler*)>
    createBuffer("DazazEngine.Networking.DownloadHandler::InternalCreateBuffer()");
ro2ded::InternalCall<void(DownloadHandler*)>
    destroyDownload("DazazEngine.Networking.DownloadHandler::InternalDestroy()");
ro2ded::InternalCall<System::ArrayOf<uint8_t>*(DownloadHandlerBuffer*)>
    bufferData("DazazEngine.Networking.DownloadHandlerBuffer::InternalGetData()");
ro2ded::InternalCall<System::String*(DownloadHandlerBuffer*)>
    bufferText("DazazEngine.Networking.DownloadHandlerBuffer::InternalGetText()");
ro2ded::InternalCall<void(UploadHandler*)> destroyUpload("DazazEngine.Networking.UploadHandler::InternalDestroy()");
} // namespace WebRequestCalls

// The text for handlers that don't override it: the data read as UTF-8, with null or empty data
// giving an empty string. DownloadHandlerBuffer replaces this with a native call.
System::String* DownloadHandler::GetTextImpl()
{
    System::ArrayOf<uint8_t>* data = DownloadHandlerGetData();
    if (data == nullptr || data->get_Length() == 0)
        return System::String::Empty();
    return System::Text::Encoding::get_UTF8()->GetString(data);
}
void DownloadHandler::InternalCreateBuffer()
{
    WebRequestCalls::createBuffer(this);
}
void DownloadHandler::InternalDestroy()
{
    WebRequestCalls::destroyDownload(this);
}
void DownloadHandler::Dispose()
{
    InternalDestroy();
    // Reached only if the destroy call didn't raise. It takes the object off the finalizer's list,
    // as its native side is already gone.
    System::GC::SuppressFinalize(this);
}
System::ArrayOf<uint8_t>* DownloadHandlerBuffer::InternalGetData()
{
    return WebRequestCalls::bufferData(this);
}
System::String* DownloadHandlerBuffer::InternalGetText()
{
    return WebRequestCalls::bufferText(this);
}
void UploadHandler::InternalDestroy()
{
    WebRequestCalls::destroyUpload(this);
}
void UploadHandler::Dispose()
{
    InternalDestroy();
    System::GC::SuppressFinalize(this);
}

// The native request has to exist before the setters run, since each of them passes this object to
// a native call. The handlers come last, so when the URL or the method raises, they are not yet
// attached and stay the caller's to dispose of.
DazazWebRequest::DazazWebRequest(System::String* url, System::String* method, DownloadHandler* download,
                                 UploadHandler* upload)
{
    InternalCreate();
    SetDefaults();
    set_url(url);
    set_method(method);
    set_downloadHandler(download);
    set_uploadHandler(upload);
}

DazazWebRequest* DazazWebRequest::Get(System::String* url)
{
    // Made outside the try block so that the catch can still reach it.
    auto* download = ro2ded::New<DownloadHandlerBuffer>();
    try
    {
        return ro2ded::New<DazazWebRequest>(url, System::String::New("GET"), download, nullptr);
    }
    catch (const ro2ded::ManagedException&)
    {
        // The native handler holds its managed object until it is destroyed:
        // left to the collector, the pair would never be given back.
        download->Dispose();
        // Rethrows the same exception, so the caller sees the URL error and not the cleanup.
        throw;
    }
}

// Resolves the text before anything native changes: a malformed URL raises and leaves the earlier
// one in place. Relative text is read against the local base.
void DazazWebRequest::set_url(System::String* value)
{
    InternalSetUrl(DazazEngineInternal::WebRequestUtils::MakeInitialUrl(
        value, System::String::New(DazazEngineInternal::WebRequestUtils::kLocalBaseUrl)));
}

void DazazWebRequest::set_method(System::String* verb)
{
    // Tested first, as the line below calls a method on the verb.
    if (System::String::IsNullOrEmpty(verb))
        ro2ded::RaiseArgumentException("Cannot set a DazazWebRequest's method to an empty or null string");
    System::String* upper = verb->ToUpper();
    // The position in this table is cast to the enum, so the order must follow the enum's values:
    // "PUT" is found at index 2 and sent as value 2. A new verb also needs the loop's bound
    // raised.
    const char* const verbs[] = {"GET", "POST", "PUT", "HEAD"};
    for (int32_t i = 0; i < 4; ++i)
        if (System::String::CompareOrdinal(upper, System::String::New(verbs[i])) == 0)
        {
            InternalSetMethod(static_cast<DazazWebRequestMethod>(i));
            return;
        }
    // Any other verb goes out as text, in upper case: "delete" is sent as "DELETE".
    InternalSetCustomMethod(upper->ToUpper());
}

void DazazWebRequest::Dispose()
{
    // The handlers are looked up through calls on this request, so they must be released before
    // the request itself is destroyed.
    DisposeHandlers();
    InternalDestroy();
    System::GC::SuppressFinalize(this);
}

void DazazWebRequest::FinalizeImpl()
{
    // Finalizers run on the main thread's pump, so the native request and
    // handlers are let go there.
    DisposeHandlers();
    // The same order as in Dispose; suppressing the finalizer is pointless here, as this is the
    // finalizer.
    InternalDestroy();
}

// Releases only the handlers whose ownership flag is set. With the flag off, the handler outlives
// the request and its holder has to dispose of it. A missing handler is passed over.
void DazazWebRequest::DisposeHandlers()
{
    if (ownsDownloadHandler)
        if (DownloadHandler* handler = GetDownloadHandler())
        {
            handler->InternalDestroy();
            // Keeps the handler's own finalizer from running after its native side was destroyed
            // here.
            System::GC::SuppressFinalize(handler);
        }
    if (ownsUploadHandler)
        if (UploadHandler* handler = GetUploadHandler())
        {
            handler->InternalDestroy();
            System::GC::SuppressFinalize(handler);
        }
}

void DazazWebRequest::InternalCreate()
{
    WebRequestCalls::create(this);
}
void DazazWebRequest::InternalDestroy()
{
    WebRequestCalls::destroy(this);
}
AsyncOperation* DazazWebRequest::InternalBegin()
{
    return WebRequestCalls::begin(this);
}
void DazazWebRequest::InternalSetMethod(DazazWebRequestMethod method)
{
    WebRequestCalls::setMethod(this, method);
}
void DazazWebRequest::InternalSetCustomMethod(System::String* verb)
{
    WebRequestCalls::setCustomMethod(this, verb);
}
System::String* DazazWebRequest::InternalGetUrl()
{
    return WebRequestCalls::getUrl(this);
}
void DazazWebRequest::InternalSetUrl(System::String* url)
{
    WebRequestCalls::setUrl(this, url);
}
System::String* DazazWebRequest::get_error()
{
    return WebRequestCalls::getError(this);
}
bool DazazWebRequest::get_isError()
{
    return WebRequestCalls::isError(this);
}
int64_t DazazWebRequest::get_responseCode()
{
    return WebRequestCalls::responseCode(this);
}
DownloadHandler* DazazWebRequest::get_downloadHandler()
{
    return WebRequestCalls::downloadHandler(this);
}
DownloadHandler* DazazWebRequest::GetDownloadHandler()
{
    return WebRequestCalls::getDownloadHandler(this);
}
UploadHandler* DazazWebRequest::GetUploadHandler()
{
    return WebRequestCalls::getUploadHandler(this);
}
void DazazWebRequest::set_downloadHandler(DownloadHandler* handler)
{
    WebRequestCalls::setDownloadHandler(this, handler);
}
void DazazWebRequest::set_uploadHandler(UploadHandler* handler)
{
    WebRequestCalls::setUploadHandler(this, handler);
}

// Goes through a table of function pointers that may be unset; without the entry the limit is
// dropped and nothing is reported.
void DownloadHandler::LimitLength(uint64_t maxBytes)
{
    if (gManagedDownloadAccess.setMaxLength != nullptr)
        gManagedDownloadAccess.setMaxLength(this, maxBytes);
}

uint64_t DownloadHandler::ReceivedBytes()
{
    // 0 can mean that nothing has arrived or that the table has no entry to ask.
    return gManagedDownloadAccess.bytesReceived != nullptr ? gManagedDownloadAccess.bytesReceived(this) : 0;
}

bool DazazWebRequest::RequestSent()
{
    // With no entry to ask, the answer is true, the opposite default to a missing byte count, so
    // true alone doesn't prove that the request went out.
    return gManagedDownloadAccess.requestSent == nullptr || gManagedDownloadAccess.requestSent(this);
}

void DownloadHandler::DefineClass(ro2ded::ClassBuilder<DownloadHandler>& c)
{
    // GetData and GetText get virtual slots here, which a derived handler fills with its own
    // versions; get_data and get_text are registered as ordinary methods.
    c.Name(kEngineAssembly, "DazazEngine.Networking", "DownloadHandler")
        .Parent<System::Object>()
        .Implements<System::IDisposable>()
        .Field("nativeHandle", &DownloadHandler::nativeHandle, ro2ded::kFieldPrivate)
        .Virtual("GetData", GetDataSlot, &DownloadHandler::GetDataImpl)
        .Virtual("GetText", GetTextSlot, &DownloadHandler::GetTextImpl)
        .Method("get_data", &DownloadHandler::get_data)
        .Method("get_text", &DownloadHandler::get_text)
        .Method("InternalCreateBuffer", &DownloadHandler::InternalCreateBuffer)
        .Method("InternalDestroy", &DownloadHandler::InternalDestroy)
        .Override(System::IDisposable::DisposeSlot, &DownloadHandler::Dispose)
        .Override(System::Object::FinalizeSlot, &DownloadHandler::FinalizeImpl);
}

void DownloadHandlerBuffer::DefineClass(ro2ded::ClassBuilder<DownloadHandlerBuffer>& c)
{
    // The two native getters are registered twice, as methods under their own names and as
    // overrides of the base slots, so a call through a DownloadHandler reaches them too.
    c.Name(kEngineAssembly, "DazazEngine.Networking", "DownloadHandlerBuffer")
        .Parent<DownloadHandler>()
        .Sealed()
        .Constructor<>()
        .Method("InternalGetData", &DownloadHandlerBuffer::InternalGetData)
        .Method("InternalGetText", &DownloadHandlerBuffer::InternalGetText)
        .Override(DownloadHandler::GetDataSlot, &DownloadHandlerBuffer::InternalGetData)
        .Override(DownloadHandler::GetTextSlot, &DownloadHandlerBuffer::InternalGetText);
}

void UploadHandler::DefineClass(ro2ded::ClassBuilder<UploadHandler>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Networking", "UploadHandler")
        .Parent<System::Object>()
        .Implements<System::IDisposable>()
        .Field("nativeHandle", &UploadHandler::nativeHandle, ro2ded::kFieldPrivate)
        .Method("InternalDestroy", &UploadHandler::InternalDestroy)
        .Override(System::IDisposable::DisposeSlot, &UploadHandler::Dispose)
        .Override(System::Object::FinalizeSlot, &UploadHandler::FinalizeImpl);
}

void DazazWebRequest::DefineClass(ro2ded::ClassBuilder<DazazWebRequest>& c)
{
    using R = DazazWebRequest;
    // The class is sealed, and both Dispose and the finalizer are overrides, so native resources
    // are released whether or not a script disposes of the request.
    c.Name(kEngineAssembly, "DazazEngine.Networking", "DazazWebRequest")
        .Parent<System::Object>()
        .Sealed()
        .Implements<System::IDisposable>()
        .Field("nativeHandle", &R::nativeHandle, ro2ded::kFieldPrivate)
        .Field("ownsDownloadHandler", &R::ownsDownloadHandler, ro2ded::kFieldPrivate)
        .Field("ownsUploadHandler", &R::ownsUploadHandler, ro2ded::kFieldPrivate)
        .Constructor<System::String*, System::String*, DownloadHandler*, UploadHandler*>()
        .Method("Get", &R::Get)
        .Method("get_url", &R::get_url)
        .Method("set_url", &R::set_url)
        .Method("set_method", &R::set_method)
        .Method("Send", &R::Send)
        .Method("get_ownsDownloadHandler", &R::get_ownsDownloadHandler)
        .Method("set_ownsDownloadHandler", &R::set_ownsDownloadHandler)
        .Method("get_ownsUploadHandler", &R::get_ownsUploadHandler)
        .Method("set_ownsUploadHandler", &R::set_ownsUploadHandler)
        .Method("get_error", &R::get_error)
        .Method("get_isError", &R::get_isError)
        .Method("get_responseCode", &R::get_responseCode)
        .Method("get_downloadHandler", &R::get_downloadHandler)
        .Method("GetDownloadHandler", &R::GetDownloadHandler)
        .Method("GetUploadHandler", &R::GetUploadHandler)
        .Method("set_downloadHandler", &R::set_downloadHandler)
        .Method("set_uploadHandler", &R::set_uploadHandler)
        .Override(System::IDisposable::DisposeSlot, &R::Dispose)
        .Override(System::Object::FinalizeSlot, &R::FinalizeImpl);
}

// A free function, because an enum can't have member functions. These are the same four verbs that
// set_method looks for in its table.
void DefineClass(ro2ded::ClassBuilder<DazazWebRequest::DazazWebRequestMethod>& c)
{
    using M = DazazWebRequest::DazazWebRequestMethod;
    c.NestedIn<DazazWebRequest>("DazazWebRequestMethod")
        .Value("Get", M::Get)
        .Value("Post", M::Post)
        .Value("Put", M::Put)
        .Value("Head", M::Head);
}
} // namespace DazazEngine::Networking

namespace DazazEngineInternal
{
namespace WebRequestUtilsDetail
{
// A URL in three pieces. With an authority present, ParseAbsolute makes rest start with '/'. An
// empty authority means an opaque URI or a file URI without a host, and rest then holds everything
// after the colon.
struct Uri
{
    std::string scheme;
    std::string authority;
    std::string rest; // path, query and fragment
};

// Only the first text is lowered, so the second must be given in lower case. The sizes are
// compared first, which keeps std::equal from reading past the end of the shorter text.
bool EqualsNoCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower((unsigned char)x) == y; });
}

// URL text comes from scripts at any length: it is read by hand, in one
// pass, where the library's expressions recurse once per character.
bool IsAsciiLetter(char c)
{
    // Plain ranges don't depend on the locale, and bytes above 127 never match.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "letter (letter | digit | '+' | '.' | '-')* ':'" at the start.
bool HasScheme(const std::string& text, std::string& scheme)
{
    // The scheme argument is written only on success, so a failed call leaves it as it was.
    if (text.empty() || !IsAsciiLetter(text[0]))
        return false;
    size_t at = 1;
    while (at < text.size() &&
           (IsAsciiLetter(text[at]) || IsAsciiDigit(text[at]) || text[at] == '+' || text[at] == '.' || text[at] == '-'))
        ++at;
    if (at == text.size() || text[at] != ':')
        return false;
    scheme = text.substr(0, at);
    return true;
}

// A bare dotted host: "label ('.' label)+ (':' digits)? ([/?#] tail)?" as the
// whole text, a label of letters, digits, '_' and '-', a tail without line
// breaks.
bool IsBareDottedHost(const std::string& text)
{
    auto isLabel = [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-'; };
    size_t at = 0;
    int labels = 0;
    for (;;)
    {
        const size_t start = at;
        while (at < text.size() && isLabel(text[at]))
            ++at;
        // No character was taken, so the label is empty: "a..b", ".a" and "a." are all refused.
        if (at == start)
            return false;
        ++labels;
        if (at < text.size() && text[at] == '.')
        {
            ++at;
            continue;
        }
        break;
    }
    // A single label such as "images" is left to be read as a relative path.
    if (labels < 2)
        return false;
    if (at < text.size() && text[at] == ':')
    {
        // Steps over the colon and remembers where the digits start, so "a.b:" without a port
        // fails below.
        const size_t digits = ++at;
        while (at < text.size() && IsAsciiDigit(text[at]))
            ++at;
        if (at == digits)
            return false;
    }
    if (at == text.size())
        return true;
    if (text[at] != '/' && text[at] != '?' && text[at] != '#')
        return false;
    return text.find_first_of("\r\n", at) == std::string::npos;
}

// An absolute URI (scheme, then "//authority" or an opaque part); false for
// text without a scheme.
bool ParseAbsolute(const std::string& text, Uri& uri)
{
    // Scheme and authority are stored as they are found, so after a false return the Uri may be
    // partly filled and must not be used.
    if (!HasScheme(text, uri.scheme) || text.find_first_of(" \t") == 0)
        return false;
    std::string rest = text.substr(uri.scheme.size() + 1);
    if (rest.compare(0, 2, "//") == 0)
    {
        // The search starts behind the two slashes; the authority runs to the next '/', '?' or
        // '#', or to the end of the text.
        const size_t end = rest.find_first_of("/?#", 2);
        uri.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        if (uri.authority.empty())
        {
            // Only a file URI may leave its host out ("file:///path").
            if (!EqualsNoCase(uri.scheme, "file"))
                return false;
            uri.rest = rest;
            uri.scheme = "file";
            return true;
        }
        uri.rest = end == std::string::npos ? std::string() : rest.substr(end);
        // Gives a URL without a path the root path, so "?q" becomes "/?q". Combine relies on this
        // slash when it looks for the last folder.
        if (uri.rest.empty() || uri.rest[0] != '/')
            uri.rest.insert(0, "/");
    }
    else
        uri.rest = rest;
    // Lowered once here so that the scheme is printed in one form; the authority keeps its case
    // until AbsoluteForm.
    for (char& ch : uri.scheme)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return true;
}

// Escapes what may not stand in a URI as it is.
std::string Escaped(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text)
    {
        // '%' is not in the list, so escapes already present aren't escaped twice: "a b%20"
        // becomes "a%20b%20". The text is handled byte by byte, so a UTF-8 character of two bytes
        // gives two escapes.
        if (ch <= 32 || ch >= 127 || std::string("\"<>\\^`{|}").find(static_cast<char>(ch)) != std::string::npos)
        {
            out.push_back('%');
            out.push_back(kHex[ch >> 4]);
            out.push_back(kHex[ch & 15]);
        }
        else
            out.push_back(static_cast<char>(ch));
    }
    return out;
}

std::string AbsoluteForm(const Uri& uri)
{
    // Covers opaque and host-less file URIs, where adding "//" would put slashes into the text
    // that it didn't have.
    if (uri.authority.empty())
        return Escaped(uri.scheme + ":" + uri.rest);
    std::string authority = uri.authority;
    for (char& ch : authority)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The host's case carries no meaning, so "A.B" is written as "a.b"; the path keeps its case.
    return uri.scheme + "://" + Escaped(authority) + Escaped(uri.rest);
}

// The relative reference resolved against the base.
Uri Combine(const Uri& base, const std::string& relative)
{
    Uri result = base;
    // "//host/x" names another host and takes over the base's scheme. If it doesn't parse, as with
    // an empty host, it falls through and is treated as a path.
    if (relative.compare(0, 2, "//") == 0)
    {
        Uri parsed;
        if (ParseAbsolute(base.scheme + ":" + relative, parsed))
            return parsed;
    }
    if (!relative.empty() && relative[0] == '/')
        result.rest = relative;
    else if (!relative.empty() && (relative[0] == '?' || relative[0] == '#'))
    {
        // Replaces from the mark onward: with a base of "/a?x#f", "?y" gives "/a?y" and "#g" gives
        // "/a?x#g".
        const size_t cut = base.rest.find(relative[0] == '?' ? "?" : "#");
        result.rest = base.rest.substr(0, cut) + relative;
    }
    else
    {
        // The query and fragment are cut off first, since a '/' inside them would mislead the
        // search for the last folder. "/a/b?x" with "c" gives "/a/" + "c". Without a slash,
        // rfind's npos plus 1 wraps to 0 and the whole path is replaced.
        const std::string path = base.rest.substr(0, base.rest.find_first_of("?#"));
        result.rest = path.substr(0, path.rfind('/') + 1) + relative;
    }
    return result;
}
} // namespace WebRequestUtilsDetail

// Tries the readings from the most specific to the least: host without scheme, rooted path, bare
// host name, absolute URL and last a path relative to the local base. Null for either argument
// raises.
System::String* WebRequestUtils::MakeInitialUrl(System::String* target, System::String* localBase)
{
    using namespace WebRequestUtilsDetail;
    Uri base;
    if (!ParseAbsolute(ro2ded::NullCheck(localBase)->ToUtf8(), base))
        ro2ded::RaiseFormatException("Invalid URI: The format of the URI could not be determined.");
    std::string text = ro2ded::NullCheck(target)->ToUtf8();
    // Must come before the test for a single slash, which would otherwise take "//host" for a path
    // on the local host.
    if (text.compare(0, 2, "//") == 0)
        text = base.scheme + ":" + text;
    if (text.compare(0, 1, "/") == 0)
        text = base.scheme + "://" + base.authority + text;
    // Has to run before ParseAbsolute. A scheme may contain dots, so "a.b:80/x" would otherwise be
    // read as scheme "a.b" with the opaque part "80/x".
    if (IsBareDottedHost(text))
        text = base.scheme + "://" + text;
    Uri uri;
    std::string scheme;
    if (!ParseAbsolute(text, uri))
    {
        // Text with a scheme is not a relative reference: "http://" has no
        // host and must not turn into a path under the local base.
        if (HasScheme(text, scheme))
            ro2ded::RaiseFormatException("Invalid URI: The hostname could not be parsed.");
        uri = Combine(base, text);
        // A reference read against the base has the combined text as its
        // source: the request needs an absolute URL, escapes kept as written.
        text = uri.scheme + "://" + uri.authority + uri.rest;
    }
    // Text with a '%' is returned as it stands. AbsoluteForm would leave the escapes alone as
    // well, but it also lowers the host and escapes other characters.
    if (text.find('%') != std::string::npos)
        return System::String::New(text);
    return System::String::New(AbsoluteForm(uri));
}

// Resolves a redirect target against the URL it came from. Unlike MakeInitialUrl it has no bare
// host reading, so "a.b" is a path beside the base's last segment.
System::String* WebRequestUtils::RedirectTo(System::String* baseUri, System::String* redirectUri)
{
    using namespace WebRequestUtilsDetail;
    const std::string redirect = ro2ded::NullCheck(redirectUri)->ToUtf8();
    // Checked first because the lines below read the first character.
    if (redirect.empty())
        ro2ded::RaiseIndexOutOfRangeException();
    Uri uri;
    std::string scheme;
    // An absolute target returns here before baseUri is looked at, so even a null base does no
    // harm in that case.
    if (redirect[0] != '/' && ParseAbsolute(redirect, uri))
        return System::String::New(AbsoluteForm(uri));
    // A target with a scheme that didn't parse is an error, not a relative path, the same rule as
    // in MakeInitialUrl.
    if (redirect[0] != '/' && HasScheme(redirect, scheme))
        ro2ded::RaiseFormatException("Invalid URI: The hostname could not be parsed.");
    Uri base;
    if (!ParseAbsolute(ro2ded::NullCheck(baseUri)->ToUtf8(), base))
        ro2ded::RaiseFormatException("Invalid URI: The format of the URI could not be determined.");
    return System::String::New(AbsoluteForm(Combine(base, redirect)));
}

void WebRequestUtils::DefineClass(ro2ded::ClassBuilder<WebRequestUtils>& c)
{
    // Both helpers are static, and no constructor is registered.
    c.Name(DazazEngine::kEngineAssembly, "DazazEngineInternal", "WebRequestUtils")
        .Parent<System::Object>()
        .Method("MakeInitialUrl", &WebRequestUtils::MakeInitialUrl)
        .Method("RedirectTo", &WebRequestUtils::RedirectTo);
}
} // namespace DazazEngineInternal
