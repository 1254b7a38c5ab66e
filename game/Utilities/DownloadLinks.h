#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct UploadSigner;

// Links to stored objects: public ones, and private ones signed with a
// deadline.
struct DownloadLinks : System::Object
{
    // "http://<domain>/<key escaped>"; a null key or one of 32,767 characters
    // or more raises ArgumentException.
    static System::String* MakePublicUrl(System::String* domain, System::String* key);
    // Adds the deadline (now + expires seconds) and the token signed over the
    // link with it (the configured keys when signer is null).
    static System::String* MakePrivateUrl(System::String* url, int32_t expires, UploadSigner* signer);
    static System::String* MakePrivateUrlWithToken(System::String* url, int32_t expires, System::String* token);

    static void DefineClass(ro2ded::ClassBuilder<DownloadLinks>& c);
};
