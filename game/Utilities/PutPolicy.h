#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct UploadSigner;

// The upload policy the storage service checks: what may be stored under
// which scope until when. Its token is signed by the client.
struct PutPolicy : System::Object
{
    System::String* callbackBody = nullptr;
    System::String* callbackUrl = nullptr;
    uint32_t deadline = 0;
    int32_t insertOnly = 0;
    System::String* endUser = nullptr;
    uint32_t expires = 3600;
    int64_t fsizeLimit = 0;
    int32_t detectMime = 0;
    System::String* saveKey = nullptr;
    System::String* persistentOps = nullptr;
    System::String* persistentNotifyUrl = nullptr;
    System::String* persistentPipeline = nullptr;
    System::String* returnBody = nullptr;
    System::String* returnUrl = nullptr;
    System::String* mimeLimit = nullptr;
    System::String* scope = nullptr;

    explicit PutPolicy(System::String* scope, uint32_t expires = 3600);

    // The policy as a JSON object; every text is written as an escaped JSON
    // string.
    System::String* ToJson();
    // Checks the policy, sets the deadline and signs the JSON (with the
    // configured keys when signer is null).
    System::String* Token(UploadSigner* signer);

    static void DefineClass(ro2ded::ClassBuilder<PutPolicy>& c);
};
