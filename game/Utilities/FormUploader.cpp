/*
 * Builds multipart form uploads, sends them and other POST calls synchronously, and hands back
 * each outcome as a status with either a text or an exception. FormUploader gathers the fields,
 * MultipartRequest lays them and the file bytes out in a memory stream, and
 * HttpClientBase::ReadResponse turns the filled request into a platform call. Managed exceptions
 * raised once an upload or call is under way become a status 400 result, while bad upload
 * arguments are raised to the caller. FormUploader reports finished uploads through its completed
 * handlers. The body must be written into the request's stream before ReadResponse runs, since
 * that is where it is read.
 */
#include "game/Utilities/FormUploader.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Utilities/UploadSigner.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ios/NSURLConnection.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace form_uploader
{
// Size of the buffer the file content is read through. It bounds the bytes asked for per read and
// has no effect on the body that results.
constexpr int32_t kPieceSize = 1024;
constexpr const char* kMethod = "POST";
// Stands before the boundary in each delimiter, and once more after it in the closing one, which
// is how a reader knows that no part follows.
constexpr const char* kDashes = "--";
constexpr const char* kFileField = "file";

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// Null reads as an empty string, so the helpers below can join and compare texts without testing
// for null first.
std::string T(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A name inside a quoted header parameter: quotes and line ends would end
// the parameter or the header, so they are percent-escaped as forms do.
std::string QuotedParameter(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out.push_back(c);
    }
    return out;
}

void Write(System::IO::MemoryStream* body, const std::string& text)
{
    body->WriteRaw(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

// The URL without its query and fragment: signed tokens travel in queries
// and never go to the log.
std::string ForLog(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

// Covers both a missing exception and an exception without a message, so the log lines that use it
// never have to handle null.
std::string Description(System::Exception* exception)
{
    System::String* message = exception != nullptr ? exception->get_Message() : nullptr;
    return message != nullptr ? message->ToUtf8() : std::string("unknown error");
}

bool IsHttpUrl(const std::string& url)
{
    size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char holds for non-ASCII bytes where char is signed.
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

// Null counts as having no line end, so optional header values can be passed in unchecked.
bool HasLineEnd(System::String* text)
{
    if (text == nullptr)
        return false;
    for (char16_t c : text->View())
        if (c == u'\r' || c == u'\n')
            return true;
    return false;
}

// The body as a text reader reads it: UTF-8 unless a byte-order mark names
// UTF-16 or UTF-32 (either byte order).
System::String* ResponseText(const std::vector<uint8_t>& data)
{
    const size_t n = data.size();
    // Past the end this gives 0x01, a value found in none of the marks, so a body of zero to three
    // bytes can be tested without reading outside the vector.
    auto at = [&](size_t i) { return i < n ? data[i] : uint8_t(0x01); };
    int unit = 0;
    bool big = false;
    size_t start = 0;
    // The order of the tests matters. The little-endian UTF-32 mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE, so the four-byte marks must be tried first, or such a body would be read
    // as UTF-16 with a leading zero character.
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        start = 3;
    else if (n >= 4 && at(0) == 0xFF && at(1) == 0xFE && data[2] == 0 && data[3] == 0)
        unit = 4, start = 4;
    else if (n >= 4 && data[0] == 0 && data[1] == 0 && at(2) == 0xFE && at(3) == 0xFF)
        unit = 4, big = true, start = 4;
    else if (at(0) == 0xFF && at(1) == 0xFE)
        unit = 2, start = 2;
    else if (at(0) == 0xFE && at(1) == 0xFF)
        unit = 2, big = true, start = 2;
    // A unit of 0 means that no UTF-16 or UTF-32 mark was found. The bytes then go in as UTF-8,
    // less the three bytes of a UTF-8 mark if there was one.
    if (unit == 0)
        return System::String::New(reinterpret_cast<const char*>(data.data()) + start, n - start);
    std::u16string text;
    // Only whole units are decoded here; bytes left over at the end are dealt with after the loop.
    for (size_t i = start; i + unit <= n; i += unit)
    {
        uint32_t value = 0;
        // k counts from the lowest byte up, and big-endian data is indexed from the far end of the
        // unit. The bytes 00 41 in big-endian UTF-16 give 0x41 from index 1 at shift 0 and 00 from
        // index 0 at shift 8, so the value is 0x0041.
        for (int k = 0; k < unit; ++k)
            value |= uint32_t(data[i + (big ? unit - 1 - k : k)]) << (8 * k);
        // UTF-16 units are passed on unchanged, so surrogate pairs in the data stay pairs in the
        // text. The branches after this one apply to UTF-32 alone.
        if (unit == 2)
            text.push_back(static_cast<char16_t>(value));
        else if (value >= 0x10000 && value <= 0x10FFFF)
        {
            // A code point above 0xFFFF needs two UTF-16 units. U+1F600 becomes 0xF600 after the
            // subtraction; its upper bits, 0x3D, give 0xD83D and its lower ten bits, 0x200, give
            // 0xDE00. Values that are no valid code point, lone surrogates included, fall to the
            // last branch and become U+FFFD.
            value -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        }
        else
            text.push_back(value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? u'\uFFFD'
                                                                                    : static_cast<char16_t>(value));
    }
    // A last partial unit reads as one replacement character.
    if ((n - start) % unit != 0)
        text.push_back(u'\uFFFD');
    return System::String::New(text.data(), static_cast<int32_t>(text.size()));
}

// Fills 16 bytes from two 64-bit random words and prints them as a lower-case GUID of 36
// characters. The generator belongs to the thread, so concurrent uploads need no lock around it.
System::String* NewGuidText()
{
    // Made on a thread's first use, not in every thread's static TLS block.
    thread_local std::unique_ptr<std::mt19937_64> random;
    if (random == nullptr)
        random = std::make_unique<std::mt19937_64>(std::random_device{}());
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8)
    {
        uint64_t word = (*random)();
        std::memcpy(bytes + i, &word, 8);
    }
    // Sets the marks of a random (version 4) GUID: the high half of byte 6 becomes 4, and the top
    // two bits of byte 8 become 10. A random 0xAB in byte 6 turns into 0x4B, and 0xFF in byte 8
    // into 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        // Dashes go in before bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4 and 12
        // digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return S(text);
}
} // namespace form_uploader

// The constructor for requests that failed with an exception; the other one takes the text of a
// response that arrived. A server can answer 400 too, so the status alone does not tell a local
// failure from a server's reply.
HttpResult::HttpResult(int32_t statusCode_, System::Exception* exception_)
    : statusCode(statusCode_), exception(exception_)
{
}

HttpResult::HttpResult(int32_t statusCode_, System::String* text_) : statusCode(statusCode_), text(text_) {}

void HttpResult::DefineClass(ro2ded::ClassBuilder<HttpResult>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HttpResult")
        .Field("statusCode", &HttpResult::statusCode)
        .Field("exception", &HttpResult::exception)
        .Field("text", &HttpResult::text)
        .Method("IsOk", &HttpResult::IsOk);
}

// Copies the three fields of a plain result, sharing its exception and text objects. A null result
// raises instead of giving an empty upload result.
UploadResult::UploadResult(HttpResult* result)
{
    if (result == nullptr)
        ro2ded::RaiseNullReferenceException();
    statusCode = result->statusCode;
    exception = result->exception;
    text = result->text;
}

void UploadResult::DefineClass(ro2ded::ClassBuilder<UploadResult>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UploadResult")
        .Field("statusCode", &UploadResult::statusCode)
        .Field("exception", &UploadResult::exception)
        .Field("text", &UploadResult::text)
        .Method("IsOk", &UploadResult::IsOk);
}

void PutExtra::DefineClass(ro2ded::ClassBuilder<PutExtra>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PutExtra")
        .Field("params", &PutExtra::params)
        .Field("crc32", &PutExtra::crc32)
        .Field("checkCrc", &PutExtra::checkCrc)
        .Field("mimeType", &PutExtra::mimeType);
}

// A field is one index across two lists, so both must grow together. Names are not checked for
// duplicates: a repeated name becomes a second part, in the order of adding.
void UploadForm::Add(System::String* name, System::String* value)
{
    names->Add(name);
    values->Add(value);
}

void UploadForm::DefineClass(ro2ded::ClassBuilder<UploadForm>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UploadForm").Method("Add", &UploadForm::Add);
}

// The random part makes it very unlikely that the delimiter turns up inside the file content,
// which BuildBody does not search for it. One request must use a single boundary for both its body
// and its content type.
System::String* MultipartRequest::CreateBoundary()
{
    return System::String::Concat(form_uploader::S("----UploadBoundary"), form_uploader::NewGuidText());
}

System::String* MultipartRequest::ContentTypeFor(System::String* boundary)
{
    return System::String::Concat(form_uploader::S("multipart/form-data; boundary="), boundary);
}

// Writes one part for each form field, then the file part, then the closing delimiter. It reads
// content from its current position to the end and closes it, so the caller gives the stream up.
// The returned stream stands at its end and has to be rewound before it is read.
System::IO::MemoryStream* MultipartRequest::BuildBody(System::IO::Stream* content, System::String* fileName,
                                                      UploadForm* form, System::String* boundary)
{
    using form_uploader::kDashes;
    using form_uploader::QuotedParameter;
    using form_uploader::T;
    if (content == nullptr || form == nullptr)
        ro2ded::RaiseNullReferenceException();
    // The leading line end closes the value or content before it, which is why the parts below are
    // written without one of their own. With the boundary X, a field a holding 1 and then the
    // file, the "1" is followed by a line end and "--X".
    const std::string delimiter = std::string("\n") + kDashes + T(boundary) + "\n";
    auto* body = ro2ded::New<System::IO::MemoryStream>();
    for (int32_t i = 0; i < form->get_Count(); ++i)
        form_uploader::Write(body, delimiter + "Content-Disposition: form-data; name=\"" +
                                       QuotedParameter(T(form->names->get_Item(i))) + "\"\n\n" +
                                       T(form->values->get_Item(i)));
    form_uploader::Write(body, delimiter + "Content-Disposition: form-data; name=\"" + form_uploader::kFileField +
                                   "\"; filename=\"" + QuotedParameter(T(fileName)) +
                                   "\"\nContent-Type: application/octet-stream\n\n");
    auto* piece = System::ArrayOf<uint8_t>::New(form_uploader::kPieceSize);
    // Only the bytes actually read are written, because the buffer still holds older data behind a
    // short read. With full reads, 2500 bytes go over as 1024, 1024 and 452.
    for (int32_t read; (read = content->Read(piece, 0, form_uploader::kPieceSize)) > 0;)
        body->Write(piece, 0, read);
    content->Close();
    form_uploader::Write(body, std::string("\n") + kDashes + T(boundary) + kDashes + "\n");
    return body;
}

// Gives the body without sending it. The part's filename is the last component of the path, not
// the whole path.
System::IO::MemoryStream* MultipartRequest::BuildBodyFromFile(System::String* path, UploadForm* form,
                                                              System::String* boundary)
{
    auto* content = ro2ded::New<System::IO::MemoryStream>(System::IO::File::ReadAllBytes(path), false);
    return BuildBody(content, System::IO::Path::GetFileName(path), form, boundary);
}

HttpResult* MultipartRequest::PostFile(System::String* url, UploadForm* form, System::String* path)
{
    System::String* boundary = CreateBoundary();
    auto* content = ro2ded::New<System::IO::MemoryStream>(System::IO::File::ReadAllBytes(path), false);
    return Send(url, boundary, BuildBody(content, path, form, boundary));
}

// A stream has no name of its own, so the value of the form's "key" field serves as the filename.
// The search does not stop at a match: if extra parameters add another "key", the last one names
// the file. Without such a field the filename is empty.
HttpResult* MultipartRequest::PostStream(System::String* url, UploadForm* form, System::IO::Stream* content)
{
    System::String* boundary = CreateBoundary();
    System::String* key = nullptr;
    for (int32_t i = 0; i < form->get_Count(); ++i)
        if (form_uploader::T(form->names->get_Item(i)) == "key")
            key = form->values->get_Item(i);
    return Send(url, boundary, BuildBody(content, key, form, boundary));
}

// The boundary must be the one the body was built with, as it goes into the content type by which
// the server splits the parts. The body is closed here after copying, so callers cannot use it
// again.
HttpResult* MultipartRequest::Send(System::String* url, System::String* boundary, System::IO::MemoryStream* body)
{
    UploadConfig::EnsureDefaults();
    auto* request = ro2ded::New<HttpClientRequest>(url);
    request->method = form_uploader::S(form_uploader::kMethod);
    request->contentType = ContentTypeFor(boundary);
    request->userAgent = UploadConfig::userAgent;
    request->contentLength = body->get_Length();
    // BuildBody leaves the position behind the last byte, and Copy starts at the current position.
    // Without this rewind nothing would be copied.
    body->set_Position(0);
    StreamUtil::Copy(request->GetRequestStream(), body);
    body->Close();
    return HttpClientBase::ReadResponse(request);
}

void MultipartRequest::DefineClass(ro2ded::ClassBuilder<MultipartRequest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "MultipartRequest")
        .Method("CreateBoundary", &MultipartRequest::CreateBoundary)
        .Method("ContentTypeFor", &MultipartRequest::ContentTypeFor)
        .Method("BuildBody", &MultipartRequest::BuildBody)
        .Method("BuildBodyFromFile", &MultipartRequest::BuildBodyFromFile)
        .Method("PostFile", &MultipartRequest::PostFile)
        .Method("PostStream", &MultipartRequest::PostStream);
}

void UploadCompletedHandler::DefineClass(ro2ded::ClassBuilder<UploadCompletedHandler>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "UploadCompletedHandler");
}

// Adds a handler without a lock. Delegates are immutable, so a new combined list is made and
// swapped in only if the field still holds the list it was made from.
void FormUploader::add_completed(UploadCompletedHandler* handler)
{
    UploadCompletedHandler* seen = __atomic_load_n(&completed, __ATOMIC_ACQUIRE);
    for (;;)
    {
        auto* next = static_cast<UploadCompletedHandler*>(System::Delegate::Combine(seen, handler));
        // On failure the exchange stores the field's current value in seen, so the next round
        // combines with the list another thread has just put there and neither change is lost.
        if (__atomic_compare_exchange_n(&completed, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

// Uses the same retry loop as add_completed, so adding and removing may happen on different
// threads at once.
void FormUploader::remove_completed(UploadCompletedHandler* handler)
{
    UploadCompletedHandler* seen = __atomic_load_n(&completed, __ATOMIC_ACQUIRE);
    for (;;)
    {
        auto* next = static_cast<UploadCompletedHandler*>(System::Delegate::Remove(seen, handler));
        if (__atomic_compare_exchange_n(&completed, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

// The token and key fields go first and are present whatever extra holds. The checksum is sent as
// a decimal number, and only when checkCrc is exactly 1. The extra parameters follow and do not
// replace earlier fields of the same name.
UploadForm* FormUploader::BuildForm(System::String* token, System::String* key, PutExtra* extra)
{
    auto* form = ro2ded::New<UploadForm>();
    form->Add(form_uploader::S("token"), token);
    form->Add(form_uploader::S("key"), key);
    if (extra != nullptr && extra->checkCrc == 1)
        form->Add(form_uploader::S("crc32"), form_uploader::S(std::to_string(extra->crc32)));
    if (extra != nullptr && extra->params != nullptr)
        for (auto pair : *extra->params)
            form->Add(pair.key, pair.value);
    return form;
}

// Shared last step of file and stream uploads, for successes and failures alike. The handlers run
// on the calling thread before the result is returned.
UploadResult* FormUploader::Finish(HttpResult* result)
{
    auto* upload = ro2ded::New<UploadResult>(result);
    // Raised once, outside the request's failure handling: a handler that
    // throws does not turn the upload into a second, failed completion.
    if (UploadCompletedHandler* handlers = __atomic_load_n(&completed, __ATOMIC_ACQUIRE))
        handlers->Invoke(this, upload);
    return upload;
}

UploadResult* FormUploader::UploadFile(System::String* token, System::String* key, System::String* path,
                                       PutExtra* extra)
{
    // Stands before the try block on purpose of order: a missing file is raised to the caller and
    // the completed handlers do not run. A file that exists but fails to be read raises inside the
    // block and so ends as a 400 result that is reported.
    if (path == nullptr || !System::IO::File::Exists(path))
        ro2ded::Raise(reinterpret_cast<Ro2DedObject*>(ro2ded::New<System::IO::FileNotFoundException>(
            form_uploader::S("No file to upload at " + form_uploader::T(path) + "."))));
    UploadForm* form = BuildForm(token, key, extra);
    HttpResult* result = nullptr;
    try
    {
        result = MultipartRequest::PostFile(UploadConfig::uploadUrl, form, path);
    }
    catch (const ro2ded::ManagedException& e)
    {
        result = ro2ded::New<HttpResult>(400, e.GetException());
    }
    return Finish(result);
}

// The "key" field is still part of the form, with an empty value, because BuildForm adds it in
// every case.
UploadResult* FormUploader::UploadFileWithoutKey(System::String* token, System::String* path, PutExtra* extra)
{
    return UploadFile(token, System::String::Empty(), path, extra);
}

UploadResult* FormUploader::UploadStream(System::String* token, System::String* key, System::IO::Stream* content,
                                         PutExtra* extra)
{
    auto* memory = ro2ded::As<System::IO::MemoryStream>(reinterpret_cast<Ro2DedObject*>(content));
    // Only a memory stream can be recognised as closed up front. A stream of another kind that
    // cannot be read raises later, inside the try block, and comes back as a 400 result. When the
    // upload goes through, BuildBody has closed the caller's stream.
    if (content == nullptr || (memory != nullptr && memory->m_closed))
        ro2ded::RaiseArgumentException("The upload stream cannot be read.");
    UploadForm* form = BuildForm(token, key, extra);
    HttpResult* result = nullptr;
    try
    {
        result = MultipartRequest::PostStream(UploadConfig::uploadUrl, form, content);
    }
    catch (const ro2ded::ManagedException& e)
    {
        result = ro2ded::New<HttpResult>(400, e.GetException());
    }
    return Finish(result);
}

// Both upload methods for files are registered as "UploadFile" and differ by their parameters:
// with and without the key.
void FormUploader::DefineClass(ro2ded::ClassBuilder<FormUploader>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FormUploader")
        .Field("completed", &FormUploader::completed, ro2ded::kFieldPrivate)
        .Method("add_completed", &FormUploader::add_completed)
        .Method("remove_completed", &FormUploader::remove_completed)
        .Method("BuildForm", &FormUploader::BuildForm)
        .Method("UploadFile", &FormUploader::UploadFile)
        .Method("UploadFile", &FormUploader::UploadFileWithoutKey)
        .Method("UploadStream", &FormUploader::UploadStream);
}

HttpClientRequest::HttpClientRequest(System::String* url_) : url(url_)
{
    if (url == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Other schemes make no HTTP request (and would reach local files).
    if (!form_uploader::IsHttpUrl(url->ToUtf8()))
        ro2ded::RaiseInvalidCastException("Only http and https URLs make an HTTP request.");
}

// Keeps names and values in two lists matched by index. A null value is stored as an empty text,
// so ReadResponse can walk both lists together. A line end is refused because it would end the
// header and start another.
void HttpClientRequest::AddHeader(System::String* name, System::String* value)
{
    if (System::String::IsNullOrEmpty(name))
        ro2ded::RaiseArgumentNullException("name");
    if (form_uploader::HasLineEnd(name) || form_uploader::HasLineEnd(value))
        ro2ded::RaiseArgumentException("Header names and values cannot hold line ends.", "value");
    headerNames->Add(name);
    headerValues->Add(value != nullptr ? value : System::String::Empty());
}

// Makes the body on first use and returns the same stream from then on, so later writes go into
// the same body. A request for which this was never called is sent without a body.
System::IO::Stream* HttpClientRequest::GetRequestStream()
{
    if (body == nullptr)
        body = ro2ded::New<System::IO::MemoryStream>();
    return body;
}

void HttpClientRequest::DefineClass(ro2ded::ClassBuilder<HttpClientRequest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HttpClientRequest")
        .Constructor<System::String*>()
        .Field("url", &HttpClientRequest::url)
        .Field("method", &HttpClientRequest::method)
        .Field("userAgent", &HttpClientRequest::userAgent)
        .Field("contentType", &HttpClientRequest::contentType)
        .Field("contentLength", &HttpClientRequest::contentLength)
        .Method("AddHeader", &HttpClientRequest::AddHeader)
        .Method("GetRequestStream", &HttpClientRequest::GetRequestStream);
}

// Sends the request and waits for the outcome. Any HTTP status the server gives, such as 404, is
// returned with its text and counts as an answer; only a missing answer leads to status 400 with
// an exception.
HttpResult* HttpClientBase::ReadResponse(HttpClientRequest* request)
{
    using form_uploader::T;
    if (request == nullptr)
        ro2ded::RaiseNullReferenceException();
    // The method, content type and user agent go into the request's head as
    // they stand (scripts can set them), so they follow AddHeader's rule.
    // Like every failure of this step, it is a status 400 with the exception.
    if (form_uploader::HasLineEnd(request->method) || form_uploader::HasLineEnd(request->contentType) ||
        form_uploader::HasLineEnd(request->userAgent))
    {
        const char* message = "Header names and values cannot hold line ends.";
        GameLog::Log(form_uploader::S("Request to " + form_uploader::ForLog(T(request->url)) + " failed: " + message));
        return ro2ded::New<HttpResult>(
            400, static_cast<System::Exception*>(ro2ded::New<System::ArgumentException>(form_uploader::S(message))));
    }
    NSURLRequest platform;
    platform.url = T(request->url);
    platform.httpMethod = request->method != nullptr ? T(request->method) : std::string(kMethod);
    if (request->contentType != nullptr)
        platform.SetValueForHTTPHeaderField(T(request->contentType), "Content-Type");
    if (request->userAgent != nullptr)
        platform.SetValueForHTTPHeaderField(T(request->userAgent), "User-Agent");
    // Headers are appended one by one, so a name added twice stays as two entries.
    for (int32_t i = 0; i < request->headerNames->get_Count(); ++i)
        platform.headerFields.emplace_back(T(request->headerNames->get_Item(i)), T(request->headerValues->get_Item(i)));
    if (request->body != nullptr)
        platform.httpBody.assign(request->body->Data(), request->body->Data() + request->body->get_Length());

    // The loader's fetch time-outs: a server that goes silent, or trickles,
    // ends the request instead of holding the caller for ever.
    TransferWatch watch;
    watch.Start();
    // Set by the callback below and read after the send. An empty text means that the watch has
    // not ended the transfer, which is how a time-out is told from a platform error.
    std::string late;
    platform.keepGoing = [&](uint64_t moved)
    {
        late = watch.Check(moved);
        return late.empty();
    };

    std::unique_ptr<NSURLResponse> response;
    std::vector<uint8_t> data;
    int64_t error = 0;
    NSURLConnection::SendSynchronousRequest(platform, response, data, error);
    // A missing response counts as a failure even with error 0; -1 then stands in as the code to
    // describe. Any bytes received before the failure are dropped.
    if (error != 0 || response == nullptr)
    {
        std::string description = !late.empty()
                                      ? "given up: " + late
                                      : NSURLConnection::LocalizedDescriptionForError(error != 0 ? error : -1);
        GameLog::Log(form_uploader::S("Request to " + form_uploader::ForLog(platform.url) + " failed: " + description));
        return ro2ded::New<HttpResult>(400, ro2ded::New<System::Exception>(form_uploader::S(description)));
    }
    return ro2ded::New<HttpResult>(static_cast<int32_t>(response->statusCode), form_uploader::ResponseText(data));
}

// Sends a POST without a body. The request is built inside the try block, so a null URL or one
// with another scheme also comes back as a 400 result rather than an exception.
HttpResult* HttpClientBase::Call(System::String* url)
{
    GameLog::Log(form_uploader::S("Call " + form_uploader::ForLog(form_uploader::T(url))));
    try
    {
        UploadConfig::EnsureDefaults();
        auto* request = ro2ded::New<HttpClientRequest>(url);
        request->userAgent = UploadConfig::userAgent;
        request->method = form_uploader::S(kMethod);
        // Authorize is supplied by the derived class. It runs after the method and user agent are
        // set and before sending, so headers it adds still go out; null tells it that there is no
        // body.
        Authorize(request, nullptr);
        return ReadResponse(request);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::Log(form_uploader::S("Call failed: " + form_uploader::Description(e.GetException())));
        return ro2ded::New<HttpResult>(400, e.GetException());
    }
}

// Sends length bytes of body, starting at the stream's current position. A null body, a negative
// length or a stream that ends too early gives a 400 result, and nothing is sent.
HttpResult* HttpClientBase::CallWithBody(System::String* url, System::String* contentType, System::IO::Stream* body,
                                         int64_t length)
{
    GameLog::Log(form_uploader::S("Call " + form_uploader::ForLog(form_uploader::T(url)) + " with " +
                                  std::to_string(length) + " bytes"));
    try
    {
        if (body == nullptr)
            ro2ded::RaiseArgumentNullException("body");
        if (length < 0)
            ro2ded::RaiseArgumentOutOfRangeException("length");
        UploadConfig::EnsureDefaults();
        auto* request = ro2ded::New<HttpClientRequest>(url);
        request->userAgent = UploadConfig::userAgent;
        request->method = form_uploader::S(kMethod);
        request->contentType = contentType;
        request->contentLength = length;
        // Authorize gets the source stream before it is copied. An implementation that reads from
        // it must put the position back, or CopyExact would start further on and send other bytes.
        Authorize(request, body);
        System::IO::Stream* stream = request->GetRequestStream();
        StreamUtil::CopyExact(stream, body, length);
        return ReadResponse(request);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::Log(form_uploader::S("Call failed: " + form_uploader::Description(e.GetException())));
        return ro2ded::New<HttpResult>(400, e.GetException());
    }
}

void HttpClientBase::DefineClass(ro2ded::ClassBuilder<HttpClientBase>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HttpClientBase")
        .Abstract()
        .AbstractMethod("Authorize", AuthorizeSlot)
        .Method("Call", &HttpClientBase::Call)
        .Method("CallWithBody", &HttpClientBase::CallWithBody)
        .Method("ReadResponse", &HttpClientBase::ReadResponse);
}

// Copies from the source's current position to its end, then puts the position back, so the source
// must support seeking and can be read again afterwards.
void StreamUtil::Copy(System::IO::Stream* destination, System::IO::Stream* source)
{
    int64_t position = source->get_Position();
    auto* buffer = System::ArrayOf<uint8_t>::New(BufferSize);
    for (int32_t read; (read = source->Read(buffer, 0, BufferSize)) > 0;)
        destination->Write(buffer, 0, read);
    source->set_Position(position);
}

void StreamUtil::CopyExact(System::IO::Stream* destination, System::IO::Stream* source, int64_t length)
{
    int64_t position = source->get_Position();
    auto* buffer = System::ArrayOf<uint8_t>::New(BufferSize);
    int64_t copied = 0;
    while (copied < length)
    {
        // The minimum is taken in 64 bits, so the cast cannot overflow even for lengths beyond the
        // int32 range, and the last read never takes more than is still wanted.
        int32_t want = static_cast<int32_t>(std::min<int64_t>(length - copied, BufferSize));
        int32_t read = source->Read(buffer, 0, want);
        if (read <= 0)
            break;
        destination->Write(buffer, 0, read);
        copied += read;
    }
    // The position is restored before the length check, so the source is back where it was even
    // when the copy falls short and raises. The destination keeps the bytes already written.
    source->set_Position(position);
    if (copied < length)
        ro2ded::Raise(reinterpret_cast<Ro2DedObject*>(ro2ded::New<System::IO::EndOfStreamException>(
            form_uploader::S("The source ended before the requested length was copied."))));
}

System::IO::MemoryStream* StreamUtil::FromText(System::String* text)
{
    return ro2ded::New<System::IO::MemoryStream>(System::Text::Utf8::GetBytes(text), false);
}

// Gives a stream over the first count bytes, for buffers that are only partly filled. A count of 0
// is accepted and gives an empty stream.
System::IO::MemoryStream* StreamUtil::FromBytes(System::ArrayOf<uint8_t>* bytes, int32_t count)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("bytes");
    if (count < 0 || count > bytes->get_Length())
        ro2ded::RaiseArgumentOutOfRangeException("count");
    auto* stream = ro2ded::New<System::IO::MemoryStream>(bytes, false);
    // The stream is made over the whole array and then shortened: with 8 bytes and a count of 5,
    // reading ends after the fifth. The range check above keeps the length within the array.
    stream->m_length = count;
    return stream;
}

void StreamUtil::DefineClass(ro2ded::ClassBuilder<StreamUtil>& c)
{
    c.Name("Assembly-CSharp.dll", "", "StreamUtil")
        .Method("Copy", &StreamUtil::Copy)
        .Method("CopyExact", &StreamUtil::CopyExact)
        .Method("FromText", &StreamUtil::FromText)
        .Method("FromBytes", &StreamUtil::FromBytes);
}
