#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Exception;
namespace IO
{
struct Stream;
struct MemoryStream;
} // namespace IO
} // namespace System

// The outcome of one request: the status, the exception that ended it (or
// null) and the response body as text (or null). Status 400 stands for a
// request that failed before a response was read.
struct HttpResult : System::Object
{
    int32_t statusCode = 0;
    System::Exception* exception = nullptr;
    System::String* text = nullptr;

    HttpResult(int32_t statusCode, System::Exception* exception);
    HttpResult(int32_t statusCode, System::String* text);
    bool IsOk() const { return statusCode >= 200 && statusCode <= 299; }

    static void DefineClass(ro2ded::ClassBuilder<HttpResult>& c);
};

// What an upload reports: the fields of its request's result.
struct UploadResult : System::Object
{
    int32_t statusCode = 0;
    System::Exception* exception = nullptr;
    System::String* text = nullptr;

    explicit UploadResult(HttpResult* result);
    bool IsOk() const { return statusCode >= 200 && statusCode <= 299; }

    static void DefineClass(ro2ded::ClassBuilder<UploadResult>& c);
};

using UploadParams = System::Collections::Generic::Dictionary<System::String*, System::String*>;

// Optional parts of an upload: extra form fields and a checksum, sent only
// when checkCrc is 1.
struct PutExtra : System::Object
{
    UploadParams* params = nullptr;
    int32_t crc32 = -1;
    int32_t checkCrc = 0;
    System::String* mimeType = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<PutExtra>& c);
};

// Form fields in the order they were added.
struct UploadForm : System::Object
{
    System::Collections::Generic::List<System::String*>* names =
        ro2ded::New<System::Collections::Generic::List<System::String*>>();
    System::Collections::Generic::List<System::String*>* values =
        ro2ded::New<System::Collections::Generic::List<System::String*>>();

    void Add(System::String* name, System::String* value);
    int32_t get_Count() { return names->get_Count(); }

    static void DefineClass(ro2ded::ClassBuilder<UploadForm>& c);
};

// The multipart form body (line feeds, not CR LF) and its posting.
struct MultipartRequest : System::Object
{
    static System::String* CreateBoundary();
    static System::String* ContentTypeFor(System::String* boundary);
    // Reads content to its end in 1024-byte pieces and closes it.
    static System::IO::MemoryStream* BuildBody(System::IO::Stream* content, System::String* fileName, UploadForm* form,
                                               System::String* boundary);
    static System::IO::MemoryStream* BuildBodyFromFile(System::String* path, UploadForm* form,
                                                       System::String* boundary);
    // Failures before the request is sent reach the caller; failures of the
    // request itself give status 400 with the exception.
    static HttpResult* PostFile(System::String* url, UploadForm* form, System::String* path);
    static HttpResult* PostStream(System::String* url, UploadForm* form, System::IO::Stream* content);
    // Sends a built body and reads the response.
    static HttpResult* Send(System::String* url, System::String* boundary, System::IO::MemoryStream* body);

    static void DefineClass(ro2ded::ClassBuilder<MultipartRequest>& c);
};

struct FormUploader;

struct UploadCompletedHandler : ro2ded::DelegateType<UploadCompletedHandler, void(System::Object*, UploadResult*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UploadCompletedHandler>& c);
};

// Form upload to the configured upload URL, raising completed once per
// upload on the calling thread.
struct FormUploader : System::Object
{
    UploadCompletedHandler* completed = nullptr;

    // Compare-and-swap loops, so that handlers added from several threads
    // are all kept.
    void add_completed(UploadCompletedHandler* handler);
    void remove_completed(UploadCompletedHandler* handler);

    static UploadForm* BuildForm(System::String* token, System::String* key, PutExtra* extra);
    // A missing file raises before anything is sent.
    UploadResult* UploadFile(System::String* token, System::String* key, System::String* path, PutExtra* extra);
    UploadResult* UploadFileWithoutKey(System::String* token, System::String* path, PutExtra* extra);
    // A null or closed stream raises before anything is sent.
    UploadResult* UploadStream(System::String* token, System::String* key, System::IO::Stream* content,
                               PutExtra* extra);

    static void DefineClass(ro2ded::ClassBuilder<FormUploader>& c);

private:
    UploadResult* Finish(HttpResult* result);
};

// A request as a client builds it before sending: what the authorization
// hook sees and adds headers to. The body is what was written to the
// request stream.
struct HttpClientRequest : System::Object
{
    System::String* url = nullptr;
    System::String* method = nullptr;
    System::String* userAgent = nullptr;
    System::String* contentType = nullptr;
    // -1 when not set.
    int64_t contentLength = -1;
    System::Collections::Generic::List<System::String*>* headerNames =
        ro2ded::New<System::Collections::Generic::List<System::String*>>();
    System::Collections::Generic::List<System::String*>* headerValues =
        ro2ded::New<System::Collections::Generic::List<System::String*>>();
    System::IO::MemoryStream* body = nullptr;

    // A null url raises the null-reference exception.
    explicit HttpClientRequest(System::String* url);
    // Names and values with line ends are refused: they would start headers
    // of their own.
    void AddHeader(System::String* name, System::String* value);
    System::IO::Stream* GetRequestStream();

    static void DefineClass(ro2ded::ClassBuilder<HttpClientRequest>& c);
};

// The storage service's plain requests. They never throw: any failure is
// status 400 with the exception. A concrete client adds its credentials in
// Authorize; request URLs go to the log without their query.
struct HttpClientBase : System::Object
{
    static constexpr const char* kMethod = "POST";

    static inline ro2ded::VirtualSlot<void(HttpClientRequest*, System::IO::Stream*)> AuthorizeSlot;
    // body is null for a request without one.
    void Authorize(HttpClientRequest* request, System::IO::Stream* body) { AuthorizeSlot(this, request, body); }

    HttpResult* Call(System::String* url);
    // Sends exactly length bytes of body; a body that holds fewer fails.
    HttpResult* CallWithBody(System::String* url, System::String* contentType, System::IO::Stream* body,
                             int64_t length);
    // Sends the request and reads the response whole; a request that gets
    // no response is status 400 with the exception.
    static HttpResult* ReadResponse(HttpClientRequest* request);

    static void DefineClass(ro2ded::ClassBuilder<HttpClientBase>& c);
};

// Copies between streams with fixed buffers, and streams over texts and bytes.
struct StreamUtil : System::Object
{
    static constexpr int32_t BufferSize = 32768;

    static void Copy(System::IO::Stream* destination, System::IO::Stream* source);
    // Exactly length bytes, or an exception; the source's position is kept.
    static void CopyExact(System::IO::Stream* destination, System::IO::Stream* source, int64_t length);
    static System::IO::MemoryStream* FromText(System::String* text);
    // Over the first count bytes of bytes, without a copy.
    static System::IO::MemoryStream* FromBytes(System::ArrayOf<uint8_t>* bytes, int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<StreamUtil>& c);
};
