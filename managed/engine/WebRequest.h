#pragma once

#include <cstdint>

#include "managed/engine/AsyncOperation.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The newer HTTP request and its handlers. Each object owns one engine
// record (nativeHandle); transport, redirects, state and errors are native.
namespace DazazEngine::Networking
{
struct DownloadHandler : System::Object
{
    System::IntPtr nativeHandle;

    static inline ro2ded::VirtualSlot<System::ArrayOf<uint8_t>*()> GetDataSlot;
    static inline ro2ded::VirtualSlot<System::String*()> GetTextSlot;
    System::ArrayOf<uint8_t>* DownloadHandlerGetData() { return GetDataSlot(this); }
    System::String* DownloadHandlerGetText() { return GetTextSlot(this); }
    System::ArrayOf<uint8_t>* get_data() { return DownloadHandlerGetData(); }
    System::String* get_text() { return DownloadHandlerGetText(); }
    System::ArrayOf<uint8_t>* GetDataImpl() { return nullptr; }
    // UTF-8 of the data; empty without any.
    System::String* GetTextImpl();

    void InternalCreateBuffer();
    void InternalDestroy();
    void Dispose();
    void FinalizeImpl() { InternalDestroy(); }

    // Engine-side only, not script members: a length limit for the body, set
    // before the request starts, and the bytes received so far.
    void LimitLength(uint64_t maxBytes);
    uint64_t ReceivedBytes();

    static void DefineClass(ro2ded::ClassBuilder<DownloadHandler>& c);
};

struct DownloadHandlerBuffer : DownloadHandler
{
    DownloadHandlerBuffer() { InternalCreateBuffer(); }
    System::ArrayOf<uint8_t>* InternalGetData();
    System::String* InternalGetText();

    static void DefineClass(ro2ded::ClassBuilder<DownloadHandlerBuffer>& c);
};

struct UploadHandler : System::Object
{
    System::IntPtr nativeHandle;

    void InternalDestroy();
    void Dispose();
    void FinalizeImpl() { InternalDestroy(); }

    static void DefineClass(ro2ded::ClassBuilder<UploadHandler>& c);
};

struct DazazWebRequest : System::Object
{
    enum class DazazWebRequestMethod : int32_t
    {
        Get = 0,
        Post = 1,
        Put = 2,
        Head = 3,
    };

    System::IntPtr nativeHandle;
    bool ownsDownloadHandler = false;
    bool ownsUploadHandler = false;

    DazazWebRequest(System::String* url, System::String* method, DownloadHandler* download, UploadHandler* upload);
    static DazazWebRequest* Get(System::String* url);

    void SetDefaults() { ownsDownloadHandler = ownsUploadHandler = true; }
    System::String* get_url() { return InternalGetUrl(); }
    // Normalised against the local base URL first.
    void set_url(System::String* value);
    void set_method(System::String* verb);
    AsyncOperation* Send() { return InternalBegin(); }
    bool get_ownsDownloadHandler() { return ownsDownloadHandler; }
    void set_ownsDownloadHandler(bool value) { ownsDownloadHandler = value; }
    bool get_ownsUploadHandler() { return ownsUploadHandler; }
    void set_ownsUploadHandler(bool value) { ownsUploadHandler = value; }

    void Dispose();
    void FinalizeImpl();
    void DisposeHandlers();

    void InternalCreate();
    void InternalDestroy();
    AsyncOperation* InternalBegin();
    void InternalSetMethod(DazazWebRequestMethod method);
    void InternalSetCustomMethod(System::String* verb);
    System::String* InternalGetUrl();
    void InternalSetUrl(System::String* url);
    System::String* get_error();
    bool get_isError();
    // The status of the last response; -1 before any response arrived.
    int64_t get_responseCode();
    DownloadHandler* get_downloadHandler();
    DownloadHandler* GetDownloadHandler();
    UploadHandler* GetUploadHandler();
    // Engine-side only, not a script member: whether the request has left
    // the connection queue (false while it waits there behind others).
    bool RequestSent();
    void set_downloadHandler(DownloadHandler* handler);
    void set_uploadHandler(UploadHandler* handler);

    static void DefineClass(ro2ded::ClassBuilder<DazazWebRequest>& c);
};
void DefineClass(ro2ded::ClassBuilder<DazazWebRequest::DazazWebRequestMethod>& c);
} // namespace DazazEngine::Networking

namespace DazazEngineInternal
{
// URL rules of the web request.
struct WebRequestUtils : System::Object
{
    // The base a relative URL is resolved against.
    static constexpr const char* kLocalBaseUrl = "http://localhost/";

    // "/p" takes the base's scheme and host, "//h/p" its scheme, a bare
    // dotted host "http://"; text holding '%' comes back as it is, anything
    // else in its escaped absolute form.
    static System::String* MakeInitialUrl(System::String* target, System::String* localBase);
    // A redirect's target resolved against the URL that redirected.
    static System::String* RedirectTo(System::String* baseUri, System::String* redirectUri);

    static void DefineClass(ro2ded::ClassBuilder<WebRequestUtils>& c);
};
} // namespace DazazEngineInternal
