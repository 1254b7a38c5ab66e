#include "managed/engine/WWW.h"

#include <vector>

#include "Runtime/scripting/ManagedDownloadAccess.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WebForm.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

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
ro2ded::InternalCall<System::Object*(WWW*, bool, bool, bool, int32_t)>
    getAudioClip(WWW_CALL("GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,DazazEngine.AudioType)"));
ro2ded::InternalCall<int32_t(WWW*)> getThreadPriority(WWW_CALL("get_threadPriority()"));
// ThreadPriority runs from Low (0) to High (4).
ro2ded::CheckedInternalCall<void(WWW*, int32_t)>
    setThreadPriority(WWW_CALL("set_threadPriority(DazazEngine.ThreadPriority)"), "[range 0 4]");
#undef WWW_CALL
} // namespace WWWCalls

WWW::WWW(System::String* url, System::ArrayOf<uint8_t>* postData, System::ArrayOf<System::String*>* headers)
{
    WWWCalls::initWWW(this, url, postData, headers);
}
WWW::WWW(System::String* url, WebForm* form)
{
    ro2ded::NullCheck(form);
    System::ArrayOf<System::String*>* headers = FlattenedHeadersFrom(form->WebFormHeaders());
    WWWCalls::initWWW(this, url, form->WebFormData(), headers);
}
WWW::WWW(System::String* url, System::ArrayOf<uint8_t>* postData, StringDictionary* headers)
{
    WWWCalls::initWWW(this, url, postData, FlattenedHeadersFrom(headers));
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
bool WWW::RequestSent()
{
    return gManagedDownloadAccess.wwwRequestSent == nullptr || gManagedDownloadAccess.wwwRequestSent(this);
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
System::Object* WWW::GetAudioClipInternal(bool threeD, bool stream, bool compressed, int32_t audioType)
{
    return WWWCalls::getAudioClip(this, threeD, stream, compressed, audioType);
}
namespace WWWCalls
{
AudioClip* AsAudioClip(System::Object* clip)
{
    if (clip != nullptr && ro2ded::GetObjectClass(clip) != ro2ded::ClassOf<AudioClip>())
        ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(clip), ro2ded::ClassOf<AudioClip>());
    return static_cast<AudioClip*>(clip);
}
} // namespace WWWCalls
AudioClip* WWW::GetAudioClip(bool threeD, bool stream, int32_t audioType)
{
    return WWWCalls::AsAudioClip(GetAudioClipInternal(threeD, stream, false, audioType));
}
AudioClip* WWW::GetAudioClipCompressed(bool threeD, int32_t audioType)
{
    return WWWCalls::AsAudioClip(GetAudioClipInternal(threeD, false, true, audioType));
}

namespace WWWDetail
{
const char* const kStatusLinePrefix = "HTTP/";
const char* const kStatusKey = "STATUS";
const char* const kContentTypeKey = "CONTENT-TYPE";

// Lines split at CR, LF and CRLF, as a string reader reads them.
// The lines are held in scanned memory: each is a new string that nothing
// else holds while the caller allocates.
ro2ded::gc_vector<System::String*> Lines(System::String* text)
{
    ro2ded::gc_vector<System::String*> lines;
    const std::u16string_view units = text->View();
    size_t start = 0;
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] != u'\r' && units[i] != u'\n')
            continue;
        lines.push_back(System::String::New(units.substr(start, i - start)));
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < units.size())
        lines.push_back(System::String::New(units.substr(start)));
    return lines;
}

System::String* TrimQuotes(System::String* text)
{
    const std::u16string_view units = text->View();
    size_t begin = 0;
    size_t end = units.size();
    while (begin < end && (units[begin] == u'\'' || units[begin] == u'"'))
        ++begin;
    while (end > begin && (units[end - 1] == u'\'' || units[end - 1] == u'"'))
        --end;
    return System::String::New(units.substr(begin, end - begin));
}
} // namespace WWWDetail

System::ArrayOf<System::String*>* WWW::FlattenedHeadersFrom(StringDictionary* headers)
{
    if (headers == nullptr)
        return nullptr;
    auto* flat = System::ArrayOf<System::String*>::New(headers->get_Count() * 2);
    int32_t k = 0;
    for (const auto& entry : *headers)
    {
        flat->At(2 * k) = ro2ded::NullCheck(entry.get_Key())->ToStringImpl();
        flat->At(2 * k + 1) = ro2ded::NullCheck(entry.get_Value())->ToStringImpl();
        ++k;
    }
    return flat;
}

StringDictionary* WWW::ParseHTTPHeaderString(System::String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentException("The header text must not be null.", "input");
    auto* headers = ro2ded::New<StringDictionary>();
    System::String* separator = System::String::New(": ");
    int32_t counter = 0;
    for (System::String* line : WWWDetail::Lines(text))
    {
        if (counter == 0 && line->StartsWith(System::String::New(WWWDetail::kStatusLinePrefix)))
        {
            headers->set_Item(System::String::New(WWWDetail::kStatusKey), line);
            counter = 1;
            continue;
        }
        ++counter;
        const int32_t at = line->IndexOf(separator);
        if (at < 0)
            continue;
        System::String* name = line->Substring(0, at)->ToUpper();
        System::String* value = line->Substring(at + 2);
        System::String* previous = nullptr;
        if (headers->TryGetValue(name, previous))
            value = System::String::Concat(previous, System::String::New(", "), value);
        headers->set_Item(name, value);
    }
    return headers;
}

StringDictionary* WWW::get_responseHeaders()
{
    if (!get_isDone())
        ro2ded::RaiseDazazEngineException("WWW is not finished downloading yet");
    return ParseHTTPHeaderString(get_responseHeadersString());
}

namespace WWWDetail
{
// The charset the response's Content-Type names, or null when it names none
// (no Content-Type, no "charset", or no "=" after it).
System::String* NamedCharset(StringDictionary* headers)
{
    System::String* contentType = nullptr;
    if (!headers->TryGetValue(System::String::New(kContentTypeKey), contentType))
        return nullptr;
    const int32_t charset = contentType->ToLower()->IndexOf(System::String::New("charset"));
    if (charset < 0)
        return nullptr;
    const int32_t equals = contentType->IndexOf(System::String::New("="), charset);
    if (equals < 0)
        return nullptr;
    System::String* name = TrimQuotes(contentType->Substring(equals + 1)->Trim())->Trim();
    const int32_t semicolon = name->IndexOf(System::String::New(";"));
    if (semicolon >= 0)
        name = name->Substring(0, semicolon);
    return name;
}
} // namespace WWWDetail

System::Text::Encoding* WWW::GetTextEncoding()
{
    System::Text::Encoding* utf8 = System::Text::Encoding::get_UTF8();
    System::String* name = WWWDetail::NamedCharset(get_responseHeaders());
    if (name == nullptr)
        return utf8;
    try
    {
        return System::Text::Encoding::GetEncoding(name);
    }
    catch (const ro2ded::ManagedException&)
    {
        Debug::DebugLog(
            System::String::Concat(System::String::New("Unsupported encoding: '"), name, System::String::New("'")));
        return utf8;
    }
}

System::String* WWW::get_text()
{
    if (!get_isDone())
        ro2ded::RaiseDazazEngineException("WWW is not ready downloading yet");
    System::ArrayOf<uint8_t>* body = get_bytes();
    // A body that names no charset and starts with a UTF-16 byte-order mark
    // is decoded as UTF-16 in the mark's order: FF FE and FE FF never occur
    // in UTF-8, so no text that decodes as UTF-8 reads otherwise. FF FE 00 00
    // stays UTF-16 (a text starting with U+0000): only UTF-16's marks are
    // looked at here.
    if (body != nullptr && body->get_Length() >= 2 &&
        ((body->Data()[0] == 0xFF && body->Data()[1] == 0xFE) ||
         (body->Data()[0] == 0xFE && body->Data()[1] == 0xFF)) &&
        WWWDetail::NamedCharset(get_responseHeaders()) == nullptr)
        return System::Text::Encoding::GetEncoding(System::String::New("utf-16"))->GetString(body);
    // A cached download has no bytes: the decoding refuses the null array.
    return GetTextEncoding()->GetString(body);
}

System::String* WWW::EscapeURL(System::String* s, System::Text::Encoding* e)
{
    if (s == nullptr)
        return nullptr;
    if (s->get_Length() == 0)
        return System::String::Empty();
    if (e == nullptr)
        return nullptr;
    return UrlTranscoder::UrlTranscoderUrlEncode(s, e);
}

System::String* WWW::UnEscapeURL(System::String* s, System::Text::Encoding* e)
{
    if (s == nullptr)
        return nullptr;
    if (!s->Contains(System::String::New("%")) && !s->Contains(System::String::New("+")))
        return s;
    return UrlTranscoder::UrlTranscoderUrlDecode(s, e);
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
        .Constructor<System::String*>()
        .Constructor<System::String*, WebForm*>()
        .Constructor<System::String*, System::ArrayOf<uint8_t>*>()
        .Constructor<System::String*, System::ArrayOf<uint8_t>*, StringDictionary*>()
        .Constructor<System::String*, Hash128, uint32_t>()
        .Method("LoadFromCacheOrDownload",
                static_cast<WWW* (*)(System::String*, Hash128, uint32_t)>(&WWW::LoadFromCacheOrDownload))
        .Method("LoadFromCacheOrDownload",
                static_cast<WWW* (*)(System::String*, Hash128)>(&WWW::LoadFromCacheOrDownload))
        .Method("LoadFromCacheOrDownload",
                static_cast<WWW* (*)(System::String*, int32_t, uint32_t)>(&WWW::LoadFromCacheOrDownload))
        .Method("get_responseHeaders", &WWW::get_responseHeaders)
        .Method("get_text", &WWW::get_text)
        .Method("GetAudioClipInternal", &WWW::GetAudioClipInternal)
        .Method("GetAudioClip", static_cast<AudioClip* (WWW::*)()>(&WWW::GetAudioClip))
        .Method("GetAudioClip", static_cast<AudioClip* (WWW::*)(bool)>(&WWW::GetAudioClip))
        .Method("GetAudioClip", static_cast<AudioClip* (WWW::*)(bool, bool)>(&WWW::GetAudioClip))
        .Method("GetAudioClip", static_cast<AudioClip* (WWW::*)(bool, bool, int32_t)>(&WWW::GetAudioClip))
        .Method("GetAudioClipCompressed", static_cast<AudioClip* (WWW::*)()>(&WWW::GetAudioClipCompressed))
        .Method("GetAudioClipCompressed", static_cast<AudioClip* (WWW::*)(bool)>(&WWW::GetAudioClipCompressed))
        .Method("GetAudioClipCompressed", static_cast<AudioClip* (WWW::*)(bool, int32_t)>(&WWW::GetAudioClipCompressed))
        .Method("EscapeURL", static_cast<System::String* (*)(System::String*)>(&WWW::EscapeURL))
        .Method("EscapeURL",
                static_cast<System::String* (*)(System::String*, System::Text::Encoding*)>(&WWW::EscapeURL))
        .Method("UnEscapeURL", static_cast<System::String* (*)(System::String*)>(&WWW::UnEscapeURL))
        .Method("UnEscapeURL",
                static_cast<System::String* (*)(System::String*, System::Text::Encoding*)>(&WWW::UnEscapeURL))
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
