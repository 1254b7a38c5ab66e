/*
 * Talks to a text service over HTTP from engine coroutines. RequestServiceKey sends a GET whose
 * reply StoreServiceKey turns into the shared service key, and PostBody sends bytes with that key
 * and hands the result to a callback. Both fill in a WebTextRoutine and pass it to Start, which
 * keeps it next to its coroutine handle so that StopRequests can end it. The routine yields its
 * request once, then reads the outcome and calls back into its owner. A POST uses the key stored
 * at the moment of the call, so the key reply has to arrive first.
 */
#include "game/Utilities/WebTextRequester.h"

#include <string>

#include "game/Core/EnumeratorClass.h"
#include "game/JsonCodec/CompactJson.h"
#include "game/Utilities/UnicodeEscapeDecoder.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/WWW.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace web_text_req
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}
// Null becomes empty text, so log lines and addresses can be put together without checks.
std::string U(System::String* text)
{
    return text == nullptr ? std::string() : ro2ded::ToUtf8(text);
}
void Log(const std::string& text)
{
    GameLog::Log(S(text));
}
// Asks the engine's own conversion instead of testing the pointer, as an engine object can be
// destroyed while references to it remain.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
// Looked up for each request, so a changed baseAddress applies from the next one on.
std::string Base()
{
    return WebTextRequester::baseAddress != nullptr ? U(WebTextRequester::baseAddress)
                                                    : WebTextRequester::kDefaultAddress;
}
// A null part is escaped as empty text, which leaves its query parameter in place with no value.
System::String* Escaped(System::String* part)
{
    return DazazEngine::WWW::EscapeURL(part != nullptr ? part : System::String::Empty());
}
System::String* TextEntry(System::Collections::Hashtable* table, const char* name)
{
    return ro2ded::As<System::String>(table->get_Item(S(name)));
}
} // namespace web_text_req

ServiceReply* ServiceReply::FromTable(System::Collections::Hashtable* table)
{
    if (table == nullptr)
        return nullptr;
    auto* reply = ro2ded::New<ServiceReply>();
    reply->key = web_text_req::TextEntry(table, kKeyName);
    reply->message = web_text_req::TextEntry(table, kMessageName);
    return reply;
}

// Runs in two steps. State 0 creates the request, yields it and returns true; state 1 reads the
// outcome and returns false. State -1 marks the end, and further calls then do nothing. The owner
// must be set before the first step, because the second one calls it.
bool WebTextRoutine::MoveNextImpl()
{
    using web_text_req::Log;
    using web_text_req::S;
    using web_text_req::U;
    if (disposing || state == -1)
    {
        state = -1;
        return false;
    }
    if (state == 0)
    {
        if (post)
        {
            auto* headers = ro2ded::New<DazazEngine::StringDictionary>();
            headers->set_Item(S(WebTextRequester::kTypeHeader), S(WebTextRequester::kTypeValue));
            // Sends the length given by the caller, which is separate from the size of the body
            // array; the log line below shows both.
            headers->set_Item(S(WebTextRequester::kLengthHeader), S(std::to_string(length)));
            headers->set_Item(S(WebTextRequester::kAcceptHeader), S(WebTextRequester::kAcceptValue));
            request = ro2ded::New<DazazEngine::WWW>(address, body, headers);
            Log("WebTextRequester: posting to " + U(loggedAddress) + ", length " + std::to_string(length) + ", body " +
                std::to_string(body != nullptr ? body->get_Length() : 0));
        }
        else
            request = ro2ded::New<DazazEngine::WWW>(address);
        // Yielding the request itself makes the engine resume the routine when the transfer is
        // over.
        current = request;
        state = 1;
        return true;
    }
    // Resumed once the request is done.
    state = -1;
    // The state is already -1 and the request moves to a local before any callback runs. A
    // callback may therefore start another POST or call StopRequests: this routine counts as
    // finished and its request is not disposed of twice.
    current = nullptr;
    DazazEngine::WWW* done = request;
    request = nullptr;
    System::String* error = done->get_isDone() ? done->get_error() : S("not finished");
    const bool ok = done->get_isDone() && System::String::IsNullOrEmpty(error);
    // The text and the error have to be read before Dispose releases the request.
    System::String* text = ok ? done->get_text() : nullptr;
    done->Dispose();
    if (post)
    {
        Log("WebTextRequester: post ended " + U(loggedAddress));
        if (ok)
        {
            Log("WebTextRequester: reply " + U(text));
            owner->ExtractResultFor(text, callback);
        }
        else
        {
            Log(WebTextRequester::kErrorPrefix + U(error));
            // The error text carries no result markers, so it goes to the
            // caller directly: the caller always hears back.
            if (callback != nullptr)
                callback->Invoke(S(WebTextRequester::kErrorPrefix + U(error)));
        }
    }
    else if (ok)
        owner->StoreServiceKey(text);
    else
        Log(WebTextRequester::kErrorPrefix + U(error));
    return false;
}

// A routine serves a single exchange and cannot be rewound; each request makes a new one.
void WebTextRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

// Can be called repeatedly, since the request is cleared after its first disposal. The callback is
// not invoked, and a later MoveNextImpl returns false.
void WebTextRoutine::Dispose()
{
    disposing = true;
    state = -1;
    current = nullptr;
    if (request != nullptr)
        request->Dispose();
    request = nullptr;
}

WebTextRequester* WebTextRequester::get_Instance()
{
    EnsureInstance();
    return instance;
}

// Tries the cached instance, then one already in the scene, and creates an object only if both
// fail. The created object is kept across scene loads.
void WebTextRequester::EnsureInstance()
{
    if (web_text_req::Alive(instance))
        return;
    instance = DazazEngine::Object::FindObjectOfType<WebTextRequester>();
    if (web_text_req::Alive(instance))
        return;
    auto* go = ro2ded::New<DazazEngine::GameObject>(web_text_req::S(kObjectName));
    DazazEngine::Object::DontDestroyOnLoad(go);
    instance = go->AddComponent<WebTextRequester>();
}

void WebTextRequester::Start(WebTextRoutine* routine)
{
    // Finished exchanges are forgotten before a new one is kept.
    for (int32_t i = routines->get_Count() - 1; i >= 0; --i)
        if (routines->get_Item(i)->get_Finished())
        {
            // Both lists must lose the same index, because a routine and its handle are matched by
            // position. Walking from the end keeps the indices still to be visited valid.
            routines->RemoveAt(i);
            handles->RemoveAt(i);
        }
    // Set before the coroutine starts, as the routine reports its reply through owner.
    routine->owner = this;
    routines->Add(routine);
    // The empty slot keeps the two lists equally long while the coroutine is being started, which
    // can already run the routine's first step.
    handles->Add(nullptr);
    const int32_t at = routines->get_Count() - 1;
    DazazEngine::Coroutine* handle =
        MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
    // The lists may have changed during the start call, so the handle is stored only if this slot
    // still belongs to this routine.
    if (at < handles->get_Count() && routines->get_Item(at) == routine)
        handles->set_Item(at, handle);
}

void WebTextRequester::RequestServiceKey(System::String* part1, System::String* part2)
{
    // The credentials are escaped for the query and never logged.
    auto* routine = ro2ded::New<WebTextRoutine>();
    routine->address = web_text_req::S(web_text_req::Base() + kKeyPath + web_text_req::U(web_text_req::Escaped(part1)) +
                                       kSecretPart + web_text_req::U(web_text_req::Escaped(part2)));
    web_text_req::Log("WebTextRequester: requesting the service key");
    Start(routine);
}

// Each reply that yields no key sets serviceKey to empty text, replacing any earlier key. A failed
// GET does not come here, so the old key then stays.
void WebTextRequester::StoreServiceKey(System::String* json)
{
    if (System::String::IsNullOrEmpty(json))
    {
        serviceKey = System::String::Empty();
        return;
    }
    // A reply that is not an object (or does not parse) carries no key. The
    // codec raises on a damaged escape rather than failing the parse.
    System::Collections::Hashtable* table = nullptr;
    // A raised parse error leaves table null, and the check below treats that like a reply without
    // a key.
    try
    {
        table = ro2ded::As<System::Collections::Hashtable>(CompactJson::ParseText(json));
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    if (table == nullptr || table->get_Count() == 0)
    {
        serviceKey = System::String::Empty();
        return;
    }
    ServiceReply* reply = ServiceReply::FromTable(table);
    serviceKey = reply != nullptr && reply->key != nullptr ? reply->key : System::String::Empty();
}

// A service key that is still null is sent as an empty parameter; the POST is not held back.
void WebTextRequester::PostBody(int32_t value, System::ArrayOf<uint8_t>* body, int32_t length,
                                WebTextCallback* callback)
{
    auto* routine = ro2ded::New<WebTextRoutine>();
    const std::string head = web_text_req::Base() + kPostPath + std::to_string(value) + kKeyPart;
    // The key came from the service's reply: escaped, it stays one value.
    routine->address = web_text_req::S(head + web_text_req::U(web_text_req::Escaped(serviceKey)));
    // The logged form stops right after the key parameter's name, so the key does not reach the
    // log.
    routine->loggedAddress = web_text_req::S(head);
    routine->body = body;
    routine->length = length;
    routine->post = true;
    // Each exchange answers its own caller, even when POSTs overlap.
    routine->callback = callback;
    // Overlapping POSTs overwrite this field. Only ExtractResult reads it, while each routine uses
    // its own callback.
    resultCallback = callback;
    web_text_req::Log("WebTextRequester: post to " + head);
    Start(routine);
}

// Stops the coroutine first and disposes of the request after, so that no routine resumes on a
// released request. Callers waiting on these exchanges are not called back.
void WebTextRequester::StopRequests()
{
    for (int32_t i = 0; i < routines->get_Count(); ++i)
    {
        WebTextRoutine* routine = routines->get_Item(i);
        if (!routine->get_Finished() && handles->get_Item(i) != nullptr)
            MonoBehaviourStopCoroutineHandle(handles->get_Item(i));
        routine->Dispose();
    }
    routines->Clear();
    handles->Clear();
}

void WebTextRequester::ExtractResult(System::String* reply)
{
    ExtractResultFor(reply, resultCallback);
}

void WebTextRequester::ExtractResultFor(System::String* reply, WebTextCallback* callback)
{
    web_text_req::Log("WebTextRequester: result " + web_text_req::U(reply));
    const std::u16string_view text = reply != nullptr ? reply->View() : std::u16string_view();
    const std::string startUtf8 = kStartMarker;
    const std::string endUtf8 = kEndMarker;
    // Copying byte by byte into 16-bit units is correct only because the markers are plain ASCII.
    const std::u16string startMarker(startUtf8.begin(), startUtf8.end());
    const std::u16string endMarker(endUtf8.begin(), endUtf8.end());
    const size_t start = text.find(startMarker);
    if (start == std::u16string_view::npos)
        return;
    // In {"result":["hi"]} the start marker sits at index 1 and is 11 characters long, so from is
    // 12. The end marker is at 14, which leaves the two characters of hi.
    const size_t from = start + startMarker.size();
    const size_t end = text.find(endMarker);
    System::String* result = reply;
    // Only text between both markers, in order, is taken.
    if (end != std::u16string_view::npos && end >= from)
    {
        result = System::String::New(text.substr(from, end - from));
        // Empty text between the markers skips the decoder and reaches the callback as an empty
        // string.
        if (result->get_Length() != 0)
        {
            result = UnicodeEscapeDecoder::Decode(result);
            web_text_req::Log("WebTextRequester: decoded " + web_text_req::U(result));
        }
    }
    if (callback != nullptr)
        callback->Invoke(result);
}

void WebTextCallback::DefineClass(ro2ded::ClassBuilder<WebTextCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "WebTextCallback");
}

void ServiceReply::DefineClass(ro2ded::ClassBuilder<ServiceReply>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ServiceReply")
        .Constructor<>()
        .Field("key", &ServiceReply::key)
        .Field("message", &ServiceReply::message);
}

void WebTextRoutine::DefineClass(ro2ded::ClassBuilder<WebTextRoutine>& c)
{
    DefineEnumeratorClass(c, "WebTextRoutine");
}

// Start and ExtractResultFor are left out of the registration, as are the two lists of running
// exchanges.
void WebTextRequester::DefineClass(ro2ded::ClassBuilder<WebTextRequester>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WebTextRequester")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .StaticField("baseAddress", &WebTextRequester::baseAddress)
        .StaticField("serviceKey", &WebTextRequester::serviceKey)
        .StaticField("instance", &WebTextRequester::instance)
        .Field("resultCallback", &WebTextRequester::resultCallback)
        .Method("get_Instance", &WebTextRequester::get_Instance)
        .Method("EnsureInstance", &WebTextRequester::EnsureInstance)
        .Method("RequestServiceKey", &WebTextRequester::RequestServiceKey)
        .Method("StoreServiceKey", &WebTextRequester::StoreServiceKey)
        .Method("PostBody", &WebTextRequester::PostBody)
        .Method("StopRequests", &WebTextRequester::StopRequests)
        .Method("ExtractResult", &WebTextRequester::ExtractResult);
}
