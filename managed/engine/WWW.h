#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The legacy download object: a GET (or a POST with post data) of a URL, or
// an asset bundle served from the cache or downloaded. The object holds the
// engine request in m_Ptr; 0 once it was disposed.
namespace DazazEngine
{
struct AssetBundle;
struct Texture2D;

struct WWW : System::Object
{
    System::IntPtr m_Ptr;

    // headers are name, value pairs.
    explicit WWW(System::String* url, System::ArrayOf<uint8_t>* postData = nullptr,
                 System::ArrayOf<System::String*>* headers = nullptr);
    WWW(System::String* url, Hash128 hash, uint32_t crc);
    static WWW* LoadFromCacheOrDownload(System::String* url, Hash128 hash, uint32_t crc);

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
    System::String* get_url();
    AssetBundle* get_assetBundle();
    // A new texture of the downloaded image (the error image when the bytes
    // are no image; an empty one while the download runs).
    Texture2D* GetTexture(bool markNonReadable);
    // Decodes the finished download into the texture.
    void LoadImageIntoTexture(Texture2D* texture);
    int32_t get_threadPriority();
    void set_threadPriority(int32_t priority);

    static void DefineClass(ro2ded::ClassBuilder<WWW>& c);
};
} // namespace DazazEngine
