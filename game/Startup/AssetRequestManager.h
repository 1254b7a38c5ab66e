#pragma once

#include <cstdint>

#include "game/Utilities/DownloadManager.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

struct ByteArrayHolder;
struct AssetRequestManager;

struct RequestSuccessCallback : ro2ded::DelegateType<RequestSuccessCallback, void(ByteArrayHolder*)>
{
    static void DefineClass(ro2ded::ClassBuilder<RequestSuccessCallback>& c);
};

struct HostResolvedCallback : ro2ded::DelegateType<HostResolvedCallback, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<HostResolvedCallback>& c);
};

// One Request call, kept while its host is being resolved.
struct AssetLoadRequest : System::Object
{
    System::String* host = nullptr;
    DownloadErrorCallback* onError = nullptr;
    System::String* url = nullptr;
    RequestSuccessCallback* onSuccess = nullptr;
    DownloadProgressCallback* onProgress = nullptr;
    bool process = false;
    int32_t extraHeader = 0;
    System::Object* headers = nullptr;
    AssetRequestManager* manager = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<AssetLoadRequest>& c);
};

// The start-up's and the scripts' HTTP requests, sent through one download
// manager. Every host is resolved once: by the system resolver, or else by
// an HTTP name service, in which case it is reached by address with its
// name in the Host header. A failed transfer forgets its host.
struct AssetRequestManager : System::Object
{
    using HostTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;
    using HeaderTable = DownloadRequest::HeaderMap;

    static constexpr const char* kObjectName = "AssetRequestManager";
    static constexpr const char* kHostHeader = "Host";
    // An address from the name service is used only when it looks like one.
    static constexpr const char* kAddressMarker = ".";
    static constexpr const char* kDefaultResolverPattern = "http://127.0.0.1/resolve?host={0}";

    static inline AssetRequestManager* instance = nullptr;
    // The name service's URL with {0} for the host; a configuration value.
    static inline System::String* resolverUrlPattern = nullptr;
    // The system resolver (host to address text, empty when it has none);
    // tests replace it so no outside name server is asked.
    static inline System::String* (*systemResolver)(System::String* host) = nullptr;

    DownloadManager* downloader = nullptr;
    HostTable* hostAddresses = nullptr;

    static AssetRequestManager* get_Instance();
    void Init();
    bool Request(System::String* url, RequestSuccessCallback* onSuccess, DownloadProgressCallback* onProgress,
                 DownloadErrorCallback* onError, bool process, int32_t extraHeader, System::Object* headers);
    void SendByName(System::String* url, RequestSuccessCallback* onSuccess, DownloadProgressCallback* onProgress,
                    DownloadErrorCallback* onError, bool process, int32_t extraHeader, System::Object* headers);
    void SendByAddress(System::String* url, System::String* address, System::String* host,
                       RequestSuccessCallback* onSuccess, DownloadProgressCallback* onProgress,
                       DownloadErrorCallback* onError, bool process, int32_t extraHeader, System::Object* headers);
    bool Post(System::String* url, System::ArrayOf<uint8_t>* body, UploadSuccessCallback* onDone,
              DownloadErrorCallback* onError);
    static System::String* ResolveHost(System::String* host);
    void ResolveViaHttp(System::String* host, HostResolvedCallback* callback);
    // The address the name service's answer gives host (its first ';' field
    // when that is a numeric address, else empty), with its line.
    static System::String* AddressFromNameServiceAnswer(System::ArrayOf<uint8_t>* bytes, System::String* host);
    void ForgetHost(System::String* url);
    // The host part of an http:// or https:// URL; empty for anything else
    // (GameTextUtil::AssetPathFromName, which requests use).
    static System::String* HostOf(System::String* url);
    // The URL with its host part (only that: not the path or the query)
    // replaced by address; the URL as it is when host is not its host.
    static System::String* WithHost(System::String* url, System::String* host, System::String* address);
    // A numeric IPv4 or IPv6 address, nothing else.
    static bool IsNumericAddress(System::String* text, bool ipv4Only = false);

    static void DefineClass(ro2ded::ClassBuilder<AssetRequestManager>& c);

private:
    bool HasDownloader();
    void OnHostResolved(AssetLoadRequest* request, System::String* address);
    void Send(System::String* forgetUrl, System::String* url, RequestSuccessCallback* onSuccess,
              DownloadProgressCallback* onProgress, DownloadErrorCallback* onError, bool process, int32_t extraHeader,
              System::Object* headers);
};
