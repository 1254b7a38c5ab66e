#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

// The legacy download object: a GET (or a POST with post data) of a URL, or
// an asset bundle served from the cache or downloaded. The object holds the
// engine request in m_Ptr; 0 once it was disposed.
namespace DazazEngine
{
struct AssetBundle;
struct AudioClip;
struct Texture2D;
struct WebForm;

using StringDictionary = System::Collections::Generic::Dictionary<System::String*, System::String*>;

struct WWW : System::Object
{
    System::IntPtr m_Ptr;

    // headers are name, value pairs.
    explicit WWW(System::String* url, System::ArrayOf<uint8_t>* postData = nullptr,
                 System::ArrayOf<System::String*>* headers = nullptr);
    WWW(System::String* url, WebForm* form);
    WWW(System::String* url, System::ArrayOf<uint8_t>* postData, StringDictionary* headers);
    WWW(System::String* url, Hash128 hash, uint32_t crc);
    static WWW* LoadFromCacheOrDownload(System::String* url, Hash128 hash, uint32_t crc);
    static WWW* LoadFromCacheOrDownload(System::String* url, Hash128 hash)
    {
        return LoadFromCacheOrDownload(url, hash, 0);
    }
    // A version stands for the hash (0, 0, 0, version).
    static WWW* LoadFromCacheOrDownload(System::String* url, int32_t version, uint32_t crc = 0)
    {
        return LoadFromCacheOrDownload(url, Hash128{0, 0, 0, static_cast<uint32_t>(version)}, crc);
    }

    // Cancels a download that is still running.
    void Dispose() { DestroyWWW(true); }
    void FinalizeImpl() { DestroyWWW(false); }
    void DestroyWWW(bool cancel);

    System::String* get_responseHeadersString();
    System::ArrayOf<uint8_t>* get_bytes();
    int32_t get_size();
    System::String* get_error();
    bool get_isDone();
    float get_progress();
    float get_uploadProgress();
    int32_t get_bytesDownloaded();
    // Engine-side only, not a script member: whether the request has left
    // the connection queue (false while it waits there behind others).
    bool RequestSent();
    System::String* get_url();
    AssetBundle* get_assetBundle();
    // A new texture of the downloaded image (the error image when the bytes
    // are no image; an empty one while the download runs).
    Texture2D* GetTexture(bool markNonReadable);
    // Decodes the finished download into the texture.
    void LoadImageIntoTexture(Texture2D* texture);
    // The response headers by upper-cased name (a repeated name joins its
    // values); the status line under "STATUS". Rebuilt on every call.
    StringDictionary* get_responseHeaders();
    // The body decoded by the charset of its content type, UTF-8 without one.
    System::String* get_text();
    System::Text::Encoding* GetTextEncoding();
    System::Object* GetAudioClipInternal(bool threeD, bool stream, bool compressed, int32_t audioType);
    // A clip read out of the download (3D by default, type 0: from the URL);
    // null without one. Anything else than an AudioClip raises
    // InvalidCastException.
    AudioClip* GetAudioClip() { return GetAudioClip(true, false, 0); }
    AudioClip* GetAudioClip(bool threeD) { return GetAudioClip(threeD, false, 0); }
    AudioClip* GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, 0); }
    AudioClip* GetAudioClip(bool threeD, bool stream, int32_t audioType);
    // The same kept compressed in memory (2D by default, never streamed).
    AudioClip* GetAudioClipCompressed() { return GetAudioClipCompressed(false, 0); }
    AudioClip* GetAudioClipCompressed(bool threeD) { return GetAudioClipCompressed(threeD, 0); }
    AudioClip* GetAudioClipCompressed(bool threeD, int32_t audioType);
    int32_t get_threadPriority();
    void set_threadPriority(int32_t priority);

    static System::String* EscapeURL(System::String* s) { return EscapeURL(s, System::Text::Encoding::get_UTF8()); }
    static System::String* EscapeURL(System::String* s, System::Text::Encoding* e);
    static System::String* UnEscapeURL(System::String* s) { return UnEscapeURL(s, System::Text::Encoding::get_UTF8()); }
    static System::String* UnEscapeURL(System::String* s, System::Text::Encoding* e);

    // Name, value pairs in the dictionary's order; null for null.
    static System::ArrayOf<System::String*>* FlattenedHeadersFrom(StringDictionary* headers);
    static StringDictionary* ParseHTTPHeaderString(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<WWW>& c);
};
} // namespace DazazEngine
