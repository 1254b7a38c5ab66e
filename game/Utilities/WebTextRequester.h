#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct WWW;
}
namespace System::Collections
{
struct Hashtable;
}

struct WebTextCallback : ro2ded::DelegateType<WebTextCallback, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<WebTextCallback>& c);
};

// The service's key reply, read field by field from the parsed JSON object.
struct ServiceReply : System::Object
{
    static constexpr const char* kKeyName = "key";
    static constexpr const char* kMessageName = "message";

    System::String* key = nullptr;
    System::String* message = nullptr;

    // Null for a null table; a field whose entry is missing or not text
    // stays null.
    static ServiceReply* FromTable(System::Collections::Hashtable* table);

    static void DefineClass(ro2ded::ClassBuilder<ServiceReply>& c);
};

struct WebTextRequester;

// One exchange with the service as a coroutine: a GET (no body) or a POST of
// a byte body, reporting the reply text (or, for a failed POST, the error
// text) to its own callback.
struct WebTextRoutine : System::Object
{
    WebTextRequester* owner = nullptr;
    System::String* address = nullptr;
    System::String* loggedAddress = nullptr;
    System::ArrayOf<uint8_t>* body = nullptr;
    int32_t length = 0;
    bool post = false;
    WebTextCallback* callback = nullptr;
    DazazEngine::WWW* request = nullptr;
    System::Object* current = nullptr;
    bool disposing = false;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void Dispose();
    bool get_Finished() { return state == -1; }

    static void DefineClass(ro2ded::ClassBuilder<WebTextRoutine>& c);
};

// The process-wide client of the HTTP text service: a GET whose JSON reply
// gives the service key, and POSTs of a byte body whose reply carries the
// result text between two markers, with backslash-u escapes.
struct WebTextRequester : DazazEngine::MonoBehaviour
{
    static constexpr const char* kObjectName = "WebTextRequester";
    static constexpr const char* kKeyPath = "token?grant_type=client_credentials&client_id=";
    static constexpr const char* kSecretPart = "&client_secret=";
    static constexpr const char* kPostPath = "recognize?rate=";
    static constexpr const char* kKeyPart = "&key=";
    static constexpr const char* kStartMarker = "\"result\":[\"";
    static constexpr const char* kEndMarker = "\"]";
    static constexpr const char* kErrorPrefix = "Web text request failed: ";
    static constexpr const char* kTypeHeader = "Content-Type";
    static constexpr const char* kTypeValue = "application/octet-stream";
    static constexpr const char* kLengthHeader = "X-Body-Length";
    static constexpr const char* kAcceptHeader = "Accept";
    static constexpr const char* kAcceptValue = "application/json";

    static constexpr const char* kDefaultAddress = "https://speech.service.invalid/";

    // The service's address (a setting), ending in a slash; null is the
    // default address.
    static inline System::String* baseAddress = nullptr;
    static inline System::String* serviceKey = nullptr;
    static inline WebTextRequester* instance = nullptr;

    WebTextCallback* resultCallback = nullptr;
    // The exchanges under way, so that StopRequests can end them.
    System::Collections::Generic::List<WebTextRoutine*>* routines =
        ro2ded::New<System::Collections::Generic::List<WebTextRoutine*>>();
    System::Collections::Generic::List<DazazEngine::Coroutine*>* handles =
        ro2ded::New<System::Collections::Generic::List<DazazEngine::Coroutine*>>();

    static WebTextRequester* get_Instance();
    static void EnsureInstance();

    void RequestServiceKey(System::String* part1, System::String* part2);
    void StoreServiceKey(System::String* json);
    void PostBody(int32_t value, System::ArrayOf<uint8_t>* body, int32_t length, WebTextCallback* callback);
    void StopRequests();
    // Hands the text between the markers, decoded, to the last POST's
    // callback.
    void ExtractResult(System::String* reply);
    void ExtractResultFor(System::String* reply, WebTextCallback* callback);

    static void DefineClass(ro2ded::ClassBuilder<WebTextRequester>& c);

private:
    void Start(WebTextRoutine* routine);
};
