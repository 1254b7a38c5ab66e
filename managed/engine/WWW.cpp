#include "managed/engine/WWW.h"

#include "managed/engine/AssetBundle.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace WWWCalls
{
#define WWW_CALL(member) "DazazEngine.WWW::" member
ro2ded::InternalCall<void(WWW*, System::String*, System::ArrayOf<uint8_t>*, System::ArrayOf<System::String*>*)>
    initWWW(WWW_CALL("InitWWW(System.String,System.Byte[],System.String[])"));
ro2ded::InternalCall<void(WWW*, System::String*, Hash128*, uint32_t)>
    initCached(WWW_CALL("INTERNAL_CALL_WWW(DazazEngine.WWW,System.String,DazazEngine.Hash128&,System.UInt32)"));
ro2ded::InternalCall<void(WWW*, bool)> destroyWWW(WWW_CALL("DestroyWWW(System.Boolean)"));
ro2ded::InternalCall<System::String*(WWW*)> responseHeaders(WWW_CALL("get_responseHeadersString()"));
ro2ded::InternalCall<System::ArrayOf<uint8_t>*(WWW*)> bytes(WWW_CALL("get_bytes()"));
ro2ded::InternalCall<int32_t(WWW*)> size(WWW_CALL("get_size()"));
ro2ded::InternalCall<System::String*(WWW*)> error(WWW_CALL("get_error()"));
ro2ded::InternalCall<bool(WWW*)> isDone(WWW_CALL("get_isDone()"));
ro2ded::InternalCall<float(WWW*)> progress(WWW_CALL("get_progress()"));
ro2ded::InternalCall<float(WWW*)> uploadProgress(WWW_CALL("get_uploadProgress()"));
ro2ded::InternalCall<int32_t(WWW*)> bytesDownloaded(WWW_CALL("get_bytesDownloaded()"));
ro2ded::InternalCall<System::String*(WWW*)> url(WWW_CALL("get_url()"));
ro2ded::InternalCall<AssetBundle*(WWW*)> assetBundle(WWW_CALL("get_assetBundle()"));
ro2ded::InternalCall<Texture2D*(WWW*, bool)> getTexture(WWW_CALL("GetTexture(System.Boolean)"));
ro2ded::InternalCall<void(WWW*, Texture2D*)>
    loadImageIntoTexture(WWW_CALL("LoadImageIntoTexture(DazazEngine.Texture2D)"));
ro2ded::InternalCall<int32_t(WWW*)> getThreadPriority(WWW_CALL("get_threadPriority()"));
ro2ded::InternalCall<void(WWW*, int32_t)> setThreadPriority(WWW_CALL("set_threadPriority(DazazEngine.ThreadPriority)"));
#undef WWW_CALL
} // namespace WWWCalls

WWW::WWW(System::String* url, System::ArrayOf<uint8_t>* postData, System::ArrayOf<System::String*>* headers)
{
    WWWCalls::initWWW(this, url, postData, headers);
}
WWW::WWW(System::String* url, Hash128 hash, uint32_t crc)
{
    WWWCalls::initCached(this, url, &hash, crc);
}
WWW* WWW::LoadFromCacheOrDownload(System::String* url, Hash128 hash, uint32_t crc)
{
    return ro2ded::New<WWW>(url, hash, crc);
}
void WWW::DestroyWWW(bool cancel)
{
    WWWCalls::destroyWWW(this, cancel);
}
System::String* WWW::get_responseHeadersString()
{
    return WWWCalls::responseHeaders(this);
}
System::ArrayOf<uint8_t>* WWW::get_bytes()
{
    return WWWCalls::bytes(this);
}
int32_t WWW::get_size()
{
    return WWWCalls::size(this);
}
System::String* WWW::get_error()
{
    return WWWCalls::error(this);
}
bool WWW::get_isDone()
{
    return WWWCalls::isDone(this);
}
float WWW::get_progress()
{
    return WWWCalls::progress(this);
}
float WWW::get_uploadProgress()
{
    return WWWCalls::uploadProgress(this);
}
int32_t WWW::get_bytesDownloaded()
{
    return WWWCalls::bytesDownloaded(this);
}
System::String* WWW::get_url()
{
    return WWWCalls::url(this);
}
AssetBundle* WWW::get_assetBundle()
{
    return WWWCalls::assetBundle(this);
}
Texture2D* WWW::GetTexture(bool markNonReadable)
{
    return WWWCalls::getTexture(this, markNonReadable);
}
void WWW::LoadImageIntoTexture(Texture2D* texture)
{
    WWWCalls::loadImageIntoTexture(this, texture);
}
int32_t WWW::get_threadPriority()
{
    return WWWCalls::getThreadPriority(this);
}
void WWW::set_threadPriority(int32_t priority)
{
    WWWCalls::setThreadPriority(this, priority);
}

void WWW::DefineClass(ro2ded::ClassBuilder<WWW>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WWW")
        .Parent<System::Object>()
        .Field("m_Ptr", &WWW::m_Ptr, ro2ded::kFieldPrivate)
        .Method("LoadFromCacheOrDownload", &WWW::LoadFromCacheOrDownload)
        .Method("Dispose", &WWW::Dispose)
        .Method("DestroyWWW", &WWW::DestroyWWW)
        .Method("get_responseHeadersString", &WWW::get_responseHeadersString)
        .Method("get_bytes", &WWW::get_bytes)
        .Method("get_size", &WWW::get_size)
        .Method("get_error", &WWW::get_error)
        .Method("get_isDone", &WWW::get_isDone)
        .Method("get_progress", &WWW::get_progress)
        .Method("get_uploadProgress", &WWW::get_uploadProgress)
        .Method("get_bytesDownloaded", &WWW::get_bytesDownloaded)
        .Method("get_url", &WWW::get_url)
        .Method("get_assetBundle", &WWW::get_assetBundle)
        .Method("GetTexture", &WWW::GetTexture)
        .Method("LoadImageIntoTexture", &WWW::LoadImageIntoTexture)
        .Method("get_threadPriority", &WWW::get_threadPriority)
        .Method("set_threadPriority", &WWW::set_threadPriority)
        .Override(System::Object::FinalizeSlot, &WWW::FinalizeImpl);
}
} // namespace DazazEngine
