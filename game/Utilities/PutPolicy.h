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

    // Scripts read and write every member through these.
    System::String* get_callbackBody() { return callbackBody; }
    void set_callbackBody(System::String* value) { callbackBody = value; }
    System::String* get_callbackUrl() { return callbackUrl; }
    void set_callbackUrl(System::String* value) { callbackUrl = value; }
    uint32_t get_deadline() { return deadline; }
    void set_deadline(uint32_t value) { deadline = value; }
    int32_t get_insertOnly() { return insertOnly; }
    void set_insertOnly(int32_t value) { insertOnly = value; }
    System::String* get_endUser() { return endUser; }
    void set_endUser(System::String* value) { endUser = value; }
    uint32_t get_expires() { return expires; }
    void set_expires(uint32_t value) { expires = value; }
    int64_t get_fsizeLimit() { return fsizeLimit; }
    void set_fsizeLimit(int64_t value) { fsizeLimit = value; }
    int32_t get_detectMime() { return detectMime; }
    void set_detectMime(int32_t value) { detectMime = value; }
    System::String* get_saveKey() { return saveKey; }
    void set_saveKey(System::String* value) { saveKey = value; }
    System::String* get_persistentOps() { return persistentOps; }
    void set_persistentOps(System::String* value) { persistentOps = value; }
    System::String* get_persistentNotifyUrl() { return persistentNotifyUrl; }
    void set_persistentNotifyUrl(System::String* value) { persistentNotifyUrl = value; }
    System::String* get_persistentPipeline() { return persistentPipeline; }
    void set_persistentPipeline(System::String* value) { persistentPipeline = value; }
    System::String* get_returnBody() { return returnBody; }
    void set_returnBody(System::String* value) { returnBody = value; }
    System::String* get_returnUrl() { return returnUrl; }
    void set_returnUrl(System::String* value) { returnUrl = value; }
    System::String* get_mimeLimit() { return mimeLimit; }
    void set_mimeLimit(System::String* value) { mimeLimit = value; }
    System::String* get_scope() { return scope; }
    void set_scope(System::String* value) { scope = value; }

    // The policy as a JSON object; every text is written as an escaped JSON
    // string.
    System::String* ToJson();
    // Checks the policy, sets the deadline and signs the JSON (with the
    // configured keys when signer is null).
    System::String* Token(UploadSigner* signer);

    static void DefineClass(ro2ded::ClassBuilder<PutPolicy>& c);
};
