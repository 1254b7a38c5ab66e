// The native side of "DazazEngine.WWW": creating the engine request for a
// URL (or a cached asset-bundle download), its state and data, and letting
// it go.

#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Network/WWW.h"
#include "Runtime/Network/WWWAudio.h"
#include "Runtime/Network/WWWCached.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IAudio.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ManagedDownloadAccess.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace WWWBindingsDetail
{
// The managed WWW layout: the object header, then the request.
struct ManagedWWW
{
    void* header[2];
    WWW* request;
};

ManagedWWW* Layout(ScriptingObjectPtr managed)
{
    return reinterpret_cast<ManagedWWW*>(managed);
}

const char* const kCachedDataError = "WWWCached data can only be accessed using the assetBundle property!";

WWW& GetRequestOrRaise(ScriptingObjectPtr self)
{
    WWW* request = self != nullptr ? Layout(self)->request : nullptr;
    if (request == nullptr)
        RaiseNullException("WWW class has already been disposed.");
    return *request;
}

// A disposed WWW has nothing waiting: it counts as sent.
bool WWWRequestSent(ScriptingObjectPtr www)
{
    WWW* request = www != nullptr ? Layout(www)->request : nullptr;
    return request == nullptr || request->IsRequestSent();
}

[[maybe_unused]] const bool kWWWAccessInstalled = []
{
    gManagedDownloadAccess.wwwRequestSent = &WWWRequestSent;
    return true;
}();

ScriptingStringPtr StringOrNull(const char* text)
{
    return text != nullptr ? NewScriptingString(text) : nullptr;
}

// Name, value pairs; an odd last element is left out and a repeated name
// keeps its last value.
WWWHeaderMap HeadersFromPairs(ScriptingArrayPtr pairs)
{
    WWWHeaderMap headers;
    const int32_t count = pairs != nullptr ? GetScriptingArrayLength(pairs) : 0;
    for (int32_t i = 0; i + 1 < count; i += 2)
        headers[ScriptingStringToCoreString(GetScriptingArrayStringElement(pairs, i))] =
            ScriptingStringToCoreString(GetScriptingArrayStringElement(pairs, i + 1));
    return headers;
}

void InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData, ScriptingArrayPtr headers)
{
    // A refused URL is an empty one, as a null URL is: the request fails.
    core::string urlText;
    ScriptingStringToCoreStringChecked(url, "WWW", "URL", urlText);
    const void* body = nullptr;
    SInt64 bodyLength = -1;
    if (postData != nullptr)
    {
        bodyLength = GetScriptingArrayLength(postData);
        body = bodyLength > 0 ? ScriptingArrayElements<UInt8>(postData) : nullptr;
    }
    WWW* request = CreateWWW(urlText.c_str(), body, bodyLength, HeadersFromPairs(headers), false, Hash128(), 0);
    if (self != nullptr)
        Layout(self)->request = request;
    else
        ReleaseWWW(request);
}

// The managed hash is four 32-bit parts, the same 16 bytes as the engine's
// two 64-bit halves.
void InitCachedWWW(ScriptingObjectPtr self, ScriptingStringPtr url, const UInt32* hashParts, UInt32 crc)
{
    Hash128 hash;
    if (hashParts != nullptr)
        memcpy(hash.u64, hashParts, sizeof(hash.u64));
    core::string urlText;
    ScriptingStringToCoreStringChecked(url, "WWW.LoadFromCacheOrDownload", "URL", urlText);
    WWW* request = new WWWCached(urlText.c_str(), hash, crc);
    if (self != nullptr)
        Layout(self)->request = request;
    else
        request->Release();
}

void DestroyWWW(ScriptingObjectPtr self, bool cancel)
{
    if (self == nullptr)
        return;
    WWW* request = Layout(self)->request;
    if (request == nullptr)
        return;
    // Cleared first so that nothing reaches the request while it goes.
    Layout(self)->request = nullptr;
    WWW::Destroy(request, cancel);
}

ScriptingStringPtr GetResponseHeaders(ScriptingObjectPtr self)
{
    return NewScriptingString(GetRequestOrRaise(self).GetResponseHeaders().c_str());
}

ScriptingArrayPtr GetBytes(ScriptingObjectPtr self)
{
    WWW& request = GetRequestOrRaise(self);
    if (request.GetKind() == kWWWKindCached)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    ScriptingClassPtr byteClass = GetCommonScriptingClasses().byteClass;
    // The buffer may still grow (and move) while the transfer runs, also
    // after an error was reported: its bytes are read only once it is done.
    if (!request.IsDownloadDone())
        return NewScriptingArray(byteClass, 1, 0);
    const UInt8* data = request.GetData();
    const size_t size = data != nullptr ? request.GetSize() : 0;
    if (size > size_t(INT32_MAX))
    {
        ErrorString("WWW data is too large for a byte array");
        return nullptr;
    }
    ScriptingArrayPtr bytes = NewScriptingArray(byteClass, 1, static_cast<int32_t>(size));
    if (size > 0)
        memcpy(ScriptingArrayElements<UInt8>(bytes), data, size);
    return bytes;
}

int GetSize(ScriptingObjectPtr self)
{
    WWW& request = GetRequestOrRaise(self);
    return request.IsDownloadDone() ? static_cast<int>(request.GetSize()) : 0;
}
ScriptingStringPtr GetError(ScriptingObjectPtr self)
{
    const core::string error = GetRequestOrRaise(self).GetError();
    return error.empty() ? nullptr : NewScriptingString(error.c_str());
}
bool IsDone(ScriptingObjectPtr self)
{
    return GetRequestOrRaise(self).IsDone();
}
float GetProgress(ScriptingObjectPtr self)
{
    return GetRequestOrRaise(self).GetProgress();
}
float GetUploadProgress(ScriptingObjectPtr self)
{
    return GetRequestOrRaise(self).GetUploadProgress();
}
int GetBytesDownloaded(ScriptingObjectPtr self)
{
    return static_cast<int>(GetRequestOrRaise(self).GetSize());
}
ScriptingStringPtr GetUrl(ScriptingObjectPtr self)
{
    return StringOrNull(GetRequestOrRaise(self).GetUrl());
}

ScriptingObjectPtr GetAssetBundle(ScriptingObjectPtr self)
{
    WWW& request = GetRequestOrRaise(self);
    Object* bundle = nullptr;
    if (request.GetKind() == kWWWKindCached)
    {
        // A failed download is reported here, once per ask, instead of
        // answering null without a word.
        WWWCached& cached = static_cast<WWWCached&>(request);
        if (cached.CheckDataAvailable())
            bundle = cached.GetAssetBundle();
    }
    else if (request.IsDownloadComplete())
    {
        // Once the last byte is in, the bundle is waited for (the stream
        // record may still be decoding); before that there is none yet.
        const WWWServices& services = GetWWWServices();
        if (services.getRequestAssetBundle != nullptr)
            bundle = services.getRequestAssetBundle(&request);
    }
    return bundle != nullptr ? GetScriptingWrapper(bundle) : nullptr;
}

// Formats whose decoded image is compressed again on load.
bool IsCompressedTargetFormat(TextureFormat format)
{
    return format == 10 || format == 11 || format == 12;
}

// The finished download's bytes into the texture (the error image when they
// are no image).
void DecodeInto(WWW& request, Texture2D& texture, bool compress, bool markNonReadable)
{
    const UInt8* data = request.GetData();
    const size_t size = data != nullptr ? request.GetSize() : 0;
    LoadImageIntoTexture(texture, data, size, compress, markNonReadable);
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, bool markNonReadable)
{
    WWW& request = GetRequestOrRaise(self);
    if (request.GetKind() == kWWWKindCached)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(Texture2D::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // Making the texture may run engine callbacks: the request must still be
    // the one this object holds.
    WWW* current = self != nullptr ? Layout(self)->request : nullptr;
    if (current != &request)
        RaiseNullException("GetRef");
    // The buffer may still move while the transfer runs: until it is done the
    // texture is made from no bytes.
    if (request.IsDownloadDone())
        DecodeInto(request, *texture, false, markNonReadable);
    else
        LoadImageIntoTexture(*texture, nullptr, 0, false, markNonReadable);
    return GetScriptingWrapper(texture);
}

void LoadImageIntoTextureFromWWW(ScriptingObjectPtr self, ScriptingObjectPtr textureObject)
{
    WWW& request = GetRequestOrRaise(self);
    Texture2D& texture = GetNativeOrRaise<Texture2D>(textureObject);
    if (request.GetKind() == kWWWKindCached)
    {
        ErrorString(kCachedDataError);
        return;
    }
    if (!request.IsDownloadDone())
        return;
    DecodeInto(request, texture, IsCompressedTargetFormat(texture.GetTextureFormat()), false);
}

// threeD is not used: every clip is made the same way.
ScriptingObjectPtr GetAudioClipInternal(ScriptingObjectPtr self, bool, bool stream, bool compressed, int audioType)
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr)
        return nullptr;
    WWW& request = GetRequestOrRaise(self);
    if (request.GetKind() == kWWWKindCached)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    WWWAudio* adapter = new WWWAudio(request);
    Object* clip = audio->CreateAudioClipFromWWW(adapter, request.GetUrl(), stream, compressed, audioType);
    if (clip == nullptr)
    {
        delete adapter;
        return nullptr;
    }
    request.SetClientPointer(clip);
    return GetScriptingWrapper(clip);
}

int GetThreadPriority(ScriptingObjectPtr self)
{
    return GetRequestOrRaise(self).GetThreadPriority();
}
void SetThreadPriority(ScriptingObjectPtr self, int priority)
{
    GetRequestOrRaise(self).SetThreadPriority(priority);
}

#define WWW_CALL(name, function)                                                                                       \
    {                                                                                                                  \
        "DazazEngine.WWW::" name, &function                                                                            \
    }
const ScriptingInternalCall kWWWCalls[] = {
    WWW_CALL("InitWWW", InitWWW),
    WWW_CALL("INTERNAL_CALL_WWW", InitCachedWWW),
    WWW_CALL("DestroyWWW", DestroyWWW),
    WWW_CALL("get_responseHeadersString", GetResponseHeaders),
    WWW_CALL("get_bytes", GetBytes),
    WWW_CALL("get_size", GetSize),
    WWW_CALL("get_error", GetError),
    WWW_CALL("get_isDone", IsDone),
    WWW_CALL("get_progress", GetProgress),
    WWW_CALL("get_uploadProgress", GetUploadProgress),
    WWW_CALL("get_bytesDownloaded", GetBytesDownloaded),
    WWW_CALL("get_url", GetUrl),
    WWW_CALL("get_assetBundle", GetAssetBundle),
    WWW_CALL("GetTexture", GetTexture),
    WWW_CALL("LoadImageIntoTexture", LoadImageIntoTextureFromWWW),
    WWW_CALL("GetAudioClipInternal", GetAudioClipInternal),
    WWW_CALL("get_threadPriority", GetThreadPriority),
    WWW_CALL("set_threadPriority", SetThreadPriority),
};
#undef WWW_CALL
const InternalCallGroup kWWWGroup("DazazEngine.WWW", kWWWCalls);
} // namespace WWWBindingsDetail
