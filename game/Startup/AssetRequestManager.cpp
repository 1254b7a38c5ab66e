/*
 * Sends downloads and uploads through one DownloadManager and decides for each download whether
 * its URL goes out with the host name or with a numeric address in its place. Request looks the
 * host up in hostAddresses; on a miss it asks the system resolver, and failing that an HTTP name
 * service, whose answer comes back later through OnHostResolved. Both ways end in Send, which
 * wraps the caller's callbacks so that a failure removes the host's entry and the next Request
 * resolves it again. Init must run before any of this, as it creates the downloader and the table.
 * Post shares the downloader but resolves nothing.
 */
#include "game/Startup/AssetRequestManager.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <string>

#include "game/Core/ByteArrayHolder.h"
#include "game/Utilities/GameTextUtil.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace asset_request_manager
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

void Log(const std::string& text)
{
    GameLog::Log(S("AssetRequestManager: " + text));
}

// Builds the exception without throwing it; Request and OnHostResolved pass it to onError, so a
// missing host or address reaches the caller in the same form as a failed transfer.
System::Exception* Failure(const std::string& text)
{
    return ro2ded::New<System::Exception>(S(text));
}

// The first address getaddrinfo gives, as text; empty when it gives none.
System::String* SystemResolve(System::String* host)
{
    addrinfo hints{};
    // Without a socket type getaddrinfo lists the same address once for each type; one type is
    // enough, as only the first entry is read.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string name = U(host);
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return S("");
    char text[INET6_ADDRSTRLEN] = {};
    // The address sits at a different place in the IPv6 and IPv4 socket structures, so the family
    // decides which one is read. The buffer above is sized for IPv6 text, the longer of the two.
    const void* address = found->ai_family == AF_INET6
                              ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
                              : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    inet_ntop(found->ai_family, address, text, sizeof(text));
    // The list may be freed only after inet_ntop, since address points into it.
    freeaddrinfo(found);
    return S(text);
}

} // namespace asset_request_manager

namespace arm = asset_request_manager;

// Created on the first call, but without a downloader: until Init has run, Request and Post have
// nothing to send with.
AssetRequestManager* AssetRequestManager::get_Instance()
{
    if (instance == nullptr)
        instance = ro2ded::New<AssetRequestManager>();
    return instance;
}

// The downloader is a component, so it needs a game object to live on, and that object is kept
// across scene loads so transfers do not end with a scene. Each call starts with an empty host
// table, so names resolved earlier are looked up again.
void AssetRequestManager::Init()
{
    auto* holder = ro2ded::New<DazazEngine::GameObject>(arm::S(kObjectName));
    DazazEngine::Object::DontDestroyOnLoad(holder);
    holder->set_name(arm::S(kObjectName));
    downloader = holder->AddComponent<DownloadManager>();
    hostAddresses = ro2ded::New<HostTable>();
}

bool AssetRequestManager::HasDownloader()
{
    return DazazEngine::Object::ObjectToBool(downloader);
}

System::String* AssetRequestManager::HostOf(System::String* url)
{
    return GameTextUtil::AssetPathFromName(url);
}

System::String* AssetRequestManager::WithHost(System::String* url, System::String* host, System::String* address)
{
    // Only the host the request goes to (the one HostOf names) takes the
    // address, wherever else the name or another scheme stands in the URL.
    const std::string text = arm::U(url), name = arm::U(host);
    // With the host h.test at start 7 and length 6, the first seven characters and everything from
    // position 13 on are kept and only the part between is exchanged. An empty host, or one that
    // differs from the part found, leaves the URL as it was.
    size_t start = 0, length = 0;
    if (!GameTextUtil::FindAssetPath(url, text, start, length) || name.empty() ||
        text.compare(start, length, name) != 0)
        return url;
    return arm::S(text.substr(0, start) + arm::U(address) + text.substr(start + length));
}

bool AssetRequestManager::IsNumericAddress(System::String* text, bool ipv4Only)
{
    if (text == nullptr)
        return false;
    const std::string value = arm::U(text);
    // Large enough for either family: inet_pton writes 4 bytes for IPv4 and 16 for IPv6. Only the
    // return value matters: it is 1 for a complete address, so a host name or a dotted number of
    // three parts is refused.
    unsigned char bytes[sizeof(in6_addr)];
    return inet_pton(AF_INET, value.c_str(), bytes) == 1 ||
           (!ipv4Only && inet_pton(AF_INET6, value.c_str(), bytes) == 1);
}

// True means the request was taken on, not that it succeeded; the outcome comes through the
// callbacks. Without a downloader the result is false and onError is not called, while a URL
// without a host gives false and calls onError.
bool AssetRequestManager::Request(System::String* url, RequestSuccessCallback* onSuccess,
                                  DownloadProgressCallback* onProgress, DownloadErrorCallback* onError, bool process,
                                  int32_t extraHeader, System::Object* headers)
{
    // Holds all the arguments in one object, so that OnHostResolved can carry on with the same
    // request after this method has returned.
    auto* request = ro2ded::New<AssetLoadRequest>();
    request->url = url;
    request->onSuccess = onSuccess;
    request->onProgress = onProgress;
    request->onError = onError;
    request->process = process;
    request->extraHeader = extraHeader;
    request->headers = headers;
    request->manager = this;
    if (!HasDownloader())
    {
        arm::Log("not initialised; request dropped");
        return false;
    }
    System::String* host = GameTextUtil::AssetPathFromName(url);
    request->host = host;
    if (System::String::IsNullOrEmpty(host))
    {
        arm::Log("no host in " + arm::U(url));
        if (onError != nullptr)
            onError->Invoke(asset_request_manager::Failure("No host in the address " + arm::U(url)));
        return false;
    }
    // An entry without an address records that the system resolver knew the name, so the request
    // goes by name. An entry with one came from the name service.
    System::String* known = nullptr;
    if (hostAddresses->TryGetValue(host, known))
    {
        if (!System::String::IsNullOrEmpty(known))
            SendByAddress(url, known, host, onSuccess, onProgress, onError, process, extraHeader, headers);
        else
            SendByName(url, onSuccess, onProgress, onError, process, extraHeader, headers);
        return true;
    }
    // Runs on the calling thread, so Request returns only after the system resolver has answered.
    // When it has no address, the name service is asked; the table is filled only by its answer,
    // so a second Request for the same host before then asks again.
    if (System::String::IsNullOrEmpty(ResolveHost(host)))
    {
        arm::Log("the system resolver does not know " + arm::U(host) + "; asking the name service");
        ResolveViaHttp(host, HostResolvedCallback::FromLambda([request](System::String* address)
                                                              { request->manager->OnHostResolved(request, address); }));
        return true;
    }
    // The name resolves: the host is reached by name.
    hostAddresses->set_Item(host, arm::S(""));
    SendByName(url, onSuccess, onProgress, onError, process, extraHeader, headers);
    return true;
}

// Takes two URLs because SendByAddress may have put an address where the host was: url is what
// goes out, while forgetUrl still has the name under which the host stands in hostAddresses. The
// caller's callbacks may be null, so they are wrapped rather than passed on, except onProgress,
// which goes through as it is.
void AssetRequestManager::Send(System::String* forgetUrl, System::String* url, RequestSuccessCallback* onSuccess,
                               DownloadProgressCallback* onProgress, DownloadErrorCallback* onError, bool process,
                               int32_t extraHeader, System::Object* headers)
{
    auto* record = ro2ded::New<DownloadRequest>(DownloadRequest::DefaultTag, url, headers);
    auto* succeeded = DownloadCompleteCallback::FromLambda(
        [onSuccess](System::ArrayOf<uint8_t>* bytes)
        {
            if (onSuccess != nullptr)
                onSuccess->Invoke(ro2ded::New<ByteArrayHolder>(bytes));
        });
    AssetRequestManager* self = this;
    auto* failed = DownloadErrorCallback::FromLambda(
        [self, forgetUrl, onError](System::Exception* error)
        {
            // The host is forgotten before onError runs, so a caller that retries from its onError
            // gets a fresh lookup instead of the entry that just failed.
            self->ForgetHost(forgetUrl);
            GameLog::LogError(arm::S("AssetRequestManager: " + arm::U(forgetUrl) +
                                     " failed: " + (error != nullptr ? arm::U(error->get_Message()) : std::string())));
            if (onError != nullptr)
                onError->Invoke(error);
        });
    try
    {
        downloader->Download(record, succeeded, onProgress, failed, process, extraHeader != 0);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // A throw from Download gets the same treatment as a failed transfer, and is then thrown
        // on, so the caller sees both the callback and the exception.
        ForgetHost(forgetUrl);
        GameLog::LogException(e.GetException());
        if (onError != nullptr)
            onError->Invoke(e.GetException());
        throw;
    }
}

void AssetRequestManager::SendByName(System::String* url, RequestSuccessCallback* onSuccess,
                                     DownloadProgressCallback* onProgress, DownloadErrorCallback* onError, bool process,
                                     int32_t extraHeader, System::Object* headers)
{
    arm::Log("sending " + arm::U(url));
    Send(url, url, onSuccess, onProgress, onError, process, extraHeader, headers);
}

void AssetRequestManager::SendByAddress(System::String* url, System::String* address, System::String* host,
                                        RequestSuccessCallback* onSuccess, DownloadProgressCallback* onProgress,
                                        DownloadErrorCallback* onError, bool process, int32_t extraHeader,
                                        System::Object* headers)
{
    arm::Log("sending " + arm::U(url) + " to " + arm::U(address));
    System::String* target = url;
    // Only a dotted IPv4 address goes into the URL, since an IPv6 address would need square
    // brackets there. With any other address the URL is sent unchanged, by name, and no Host
    // header is added.
    if (address != nullptr && address->Contains(arm::S(kAddressMarker)) && IsNumericAddress(address, true))
    {
        target = WithHost(url, host, address);
        if (headers == nullptr)
            headers = ro2ded::New<HeaderTable>();
        // The URL no longer names the host, so the header has to tell the server which site is
        // meant. A table passed in by the caller is changed in place; one is created only when
        // there is none.
        ro2ded::Cast<System::Collections::IDictionary>(headers)->set_Item(arm::S(kHostHeader), host);
    }
    Send(url, target, onSuccess, onProgress, onError, process, extraHeader, headers);
}

// Sends to the URL as it is, without the host table. A throw from Upload is logged and passed on
// to the caller.
bool AssetRequestManager::Post(System::String* url, System::ArrayOf<uint8_t>* body, UploadSuccessCallback* onDone,
                               DownloadErrorCallback* onError)
{
    if (!HasDownloader())
    {
        arm::Log("not initialised; upload dropped");
        return false;
    }
    auto* record = ro2ded::New<DownloadRequest>(DownloadRequest::OtherTag, url, nullptr);
    try
    {
        downloader->Upload(record, body, onDone, onError);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
        throw;
    }
    return true;
}

// Turns each way of not knowing a host, whether null, empty text or a managed exception, into an
// empty result, so Request has one case to test before it turns to the name service.
System::String* AssetRequestManager::ResolveHost(System::String* host)
{
    System::String* address = arm::S("");
    try
    {
        address = systemResolver != nullptr ? systemResolver(host) : asset_request_manager::SystemResolve(host);
        if (address == nullptr)
            address = arm::S("");
    }
    catch (const ro2ded::ManagedException& e)
    {
        arm::Log("resolving " + arm::U(host) + " failed: " + arm::U(e.GetException()->get_Message()));
        return arm::S("");
    }
    arm::Log("resolved " + arm::U(host) + " to '" + arm::U(address) + "'");
    return address;
}

System::String* AssetRequestManager::AddressFromNameServiceAnswer(System::ArrayOf<uint8_t>* bytes, System::String* host)
{
    System::String* text = ro2ded::New<ByteArrayHolder>(bytes)->GetText();
    System::String* chosen = arm::S("");
    // An answer of several fields such as "first;second" gives "first". Splitting text that is not
    // empty yields at least one piece, so index 0 exists; an answer that begins with ';' gives an
    // empty piece and so counts as no address.
    if (!System::String::IsNullOrEmpty(text))
        chosen = (*text->Split(u';'))[0];
    // The answer goes into request URLs: only a numeric address is taken.
    if (!System::String::IsNullOrEmpty(chosen) && !AssetRequestManager::IsNumericAddress(chosen))
    {
        arm::Log("the name service answered '" + arm::U(text) + "' for " + arm::U(host) + ", which is not an address");
        chosen = arm::S("");
    }
    arm::Log("the name service answered '" + arm::U(text) + "' for " + arm::U(host) + "; using '" + arm::U(chosen) +
             "'");
    return chosen;
}

// Calls callback with an empty address when the service fails or Download throws, so that
// OnHostResolved can report it. The exception is not passed on here, unlike in Send. The lookup
// goes straight to the downloader: through Request it would need its own host resolved first.
void AssetRequestManager::ResolveViaHttp(System::String* host, HostResolvedCallback* callback)
{
    arm::Log("asking the name service for " + arm::U(host));
    System::String* pattern = resolverUrlPattern != nullptr ? resolverUrlPattern : arm::S(kDefaultResolverPattern);
    System::String* url = System::String::Format(pattern, host);
    auto* record = ro2ded::New<DownloadRequest>(DownloadRequest::DefaultTag, url, nullptr);
    auto* answered = DownloadCompleteCallback::FromLambda(
        [host, callback](System::ArrayOf<uint8_t>* bytes)
        { callback->Invoke(AssetRequestManager::AddressFromNameServiceAnswer(bytes, host)); });
    auto* failed = DownloadErrorCallback::FromLambda(
        [host, callback](System::Exception*)
        {
            arm::Log("the name service did not answer for " + arm::U(host));
            callback->Invoke(arm::S(""));
        });
    try
    {
        downloader->Download(record, answered, nullptr, failed, false, true);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
        arm::Log("the name service could not be asked for " + arm::U(host));
        callback->Invoke(arm::S(""));
    }
}

// Finishes a Request that was waiting for the name service. Without an address nothing is entered
// in the table, so the next Request for this host starts the lookup from the beginning.
void AssetRequestManager::OnHostResolved(AssetLoadRequest* request, System::String* address)
{
    if (System::String::IsNullOrEmpty(address))
    {
        arm::Log("no address for " + arm::U(request->host));
        if (request->onError != nullptr)
            request->onError->Invoke(
                asset_request_manager::Failure("No address for the host " + arm::U(request->host)));
        return;
    }
    // Entered before sending for the same reason as in Request: a failure in SendByAddress must
    // find the entry to remove it.
    hostAddresses->set_Item(request->host, address);
    SendByAddress(request->url, address, request->host, request->onSuccess, request->onProgress, request->onError,
                  request->process, request->extraHeader, request->headers);
}

// Expects the URL with the host name still in it, as the table is keyed by name. The table is null
// before Init, and an unknown host is no error.
void AssetRequestManager::ForgetHost(System::String* url)
{
    System::String* host = GameTextUtil::AssetPathFromName(url);
    if (hostAddresses != nullptr && hostAddresses->ContainsKey(host))
        hostAddresses->Remove(host);
}

void RequestSuccessCallback::DefineClass(ro2ded::ClassBuilder<RequestSuccessCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "RequestSuccessCallback");
}

void HostResolvedCallback::DefineClass(ro2ded::ClassBuilder<HostResolvedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "HostResolvedCallback");
}

void AssetLoadRequest::DefineClass(ro2ded::ClassBuilder<AssetLoadRequest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AssetLoadRequest")
        .Field("host", &AssetLoadRequest::host)
        .Field("url", &AssetLoadRequest::url);
}

void AssetRequestManager::DefineClass(ro2ded::ClassBuilder<AssetRequestManager>& c)
{
    // The names are plain strings, so renaming a C++ method does not change the name it is
    // registered under. The resolving steps are not registered.
    c.Name("Assembly-CSharp.dll", "", "AssetRequestManager")
        .Constructor<>()
        .Method("get_Instance", &AssetRequestManager::get_Instance)
        .Method("Init", &AssetRequestManager::Init)
        .Method("Request", &AssetRequestManager::Request)
        .Method("SendByName", &AssetRequestManager::SendByName)
        .Method("SendByAddress", &AssetRequestManager::SendByAddress)
        .Method("Post", &AssetRequestManager::Post);
}
