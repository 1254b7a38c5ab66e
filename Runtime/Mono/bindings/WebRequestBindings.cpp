// The native side of "DazazEngine.Networking.DazazWebRequest" and its
// download and upload handlers: each managed object owns one native record
// in its first field; these calls create and release the records, configure
// a request while it is unsent, start it and read what it downloaded.

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/bindings/AsyncOperationBindings.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/Network/WebRequestHandlers.h"
#include "Runtime/Network/WebRequestHeaders.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedDownloadAccess.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace WebRequestBindingsDetail
{
// The managed layout of all three classes: the object header, then the
// native record.
struct ManagedRecord
{
    void* header[2];
    void* record;
};

template <typename T> T* RecordOf(ScriptingObjectPtr managed)
{
    return managed != nullptr ? static_cast<T*>(reinterpret_cast<ManagedRecord*>(managed)->record) : nullptr;
}

void SetRecord(ScriptingObjectPtr managed, void* record)
{
    reinterpret_cast<ManagedRecord*>(managed)->record = record;
}

const char* const kRequestDestroyed = "DazazWebRequest has already been destroyed";

DazazWebRequest& RequestOrRaise(ScriptingObjectPtr self)
{
    DazazWebRequest* request = RecordOf<DazazWebRequest>(self);
    if (request == nullptr)
        RaiseNullException("%s", kRequestDestroyed);
    return *request;
}

// The request, refused once it has begun.
DazazWebRequest& UnsentRequestOrRaise(ScriptingObjectPtr self, const char* sentMessage)
{
    DazazWebRequest& request = RequestOrRaise(self);
    if (request.GetState() != kWebRequestCreated)
        RaiseInvalidOperationException("%s", sentMessage);
    return request;
}

void RaiseForCode(int code)
{
    const char* message = GetWebErrorString(code);
    RaiseInvalidOperationException("%s", message != nullptr ? message : "");
}

// ------------------------------------------------------------ handlers

void DownloadHandlerCreateBuffer(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException(nullptr);
    DownloadHandler* handler = new DownloadHandlerBuffer();
    SetRecord(self, handler);
    handler->AttachManaged(self);
}

void DownloadHandlerDestroy(ScriptingObjectPtr self)
{
    DownloadHandler* handler = RecordOf<DownloadHandler>(self);
    if (handler == nullptr)
        return;
    handler->AttachManaged(nullptr);
    SetRecord(self, nullptr);
    handler->Release();
}

DownloadHandler& BufferOrRaise(ScriptingObjectPtr self)
{
    DownloadHandler* handler = RecordOf<DownloadHandler>(self);
    if (handler == nullptr)
        RaiseNullException("DownloadHandlerBuffer has already been destroyed");
    return *handler;
}

// The buffer's bytes under its lock: the transport may still append.
template <typename F> auto WithBufferData(DownloadHandler& handler, F use)
{
    DownloadHandlerBuffer* buffer = dynamic_cast<DownloadHandlerBuffer*>(&handler);
    if (buffer != nullptr)
        buffer->LockData();
    const UInt8* data = handler.GetData();
    const size_t length = data != nullptr ? handler.GetDataLength() : 0;
    auto result = use(data, length);
    if (buffer != nullptr)
        buffer->UnlockData();
    return result;
}

ScriptingArrayPtr DownloadHandlerBufferGetData(ScriptingObjectPtr self)
{
    DownloadHandler& handler = BufferOrRaise(self);
    ScriptingClassPtr byteClass = GetCommonScriptingClasses().byteClass;
    if (handler.GetDataLength() == 0)
        return NewScriptingArray(byteClass, 1, 0);
    bool tooLarge = false;
    ScriptingArrayPtr bytes = WithBufferData(handler,
                                             [&](const UInt8* data, size_t length) -> ScriptingArrayPtr
                                             {
                                                 if (length > size_t(INT32_MAX))
                                                 {
                                                     tooLarge = true;
                                                     return nullptr;
                                                 }
                                                 ScriptingArrayPtr array =
                                                     NewScriptingArray(byteClass, 1, static_cast<int32_t>(length));
                                                 if (length > 0)
                                                     memcpy(ScriptingArrayElements<UInt8>(array), data, length);
                                                 return array;
                                             });
    if (tooLarge)
    {
        ErrorString("Downloaded data is too large for a byte array");
        return NewScriptingArray(byteClass, 1, 0);
    }
    return bytes;
}

ScriptingStringPtr DownloadHandlerBufferGetText(ScriptingObjectPtr self)
{
    DownloadHandler& handler = BufferOrRaise(self);
    return WithBufferData(handler,
                          [](const UInt8* data, size_t length)
                          {
                              return data != nullptr
                                         ? NewScriptingStringWithLength(reinterpret_cast<const char*>(data), length)
                                         : NewScriptingString("");
                          });
}

void UploadHandlerDestroy(ScriptingObjectPtr self)
{
    UploadHandler* handler = RecordOf<UploadHandler>(self);
    if (handler == nullptr)
        return;
    handler->AttachManaged(nullptr);
    SetRecord(self, nullptr);
    handler->Release();
}

// ------------------------------------------------------------ requests

void RequestCreate(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException(nullptr);
    DazazWebRequest* request = CreateDazazWebRequest();
    if (request == nullptr)
        ErrorString("Unable to initialize DazazWebRequest");
    SetRecord(self, request);
}

void RequestDestroy(ScriptingObjectPtr self)
{
    DazazWebRequest* request = RecordOf<DazazWebRequest>(self);
    if (request == nullptr)
        return;
    request->Abort();
    if (DownloadHandler* download = request->GetDownloadHandler())
        download->OnAbort();
    SetRecord(self, nullptr);
    request->Release();
}

ScriptingObjectPtr RequestBegin(ScriptingObjectPtr self)
{
    DazazWebRequest& request =
        UnsentRequestOrRaise(self, "DazazWebRequest has already been sent; cannot begin sending the request again");
    DazazWebRequestAsyncOperation* operation = request.CreateAsyncOperation();
    const int result = request.Begin();
    if (result != 0 && result != 1)
    {
        operation->Release();
        RaiseForCode(result);
    }
    return WrapAsyncOperation(operation, GetCoreScriptingClasses().asyncOperation);
}

const char* const kMethodSent = "DazazWebRequest has already been sent and its request method can no longer be altered";

void RequestSetMethod(ScriptingObjectPtr self, int method)
{
    UnsentRequestOrRaise(self, kMethodSent).SetMethod(method);
}

void RequestSetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr verb)
{
    DazazWebRequest& request = UnsentRequestOrRaise(self, kMethodSent);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(verb, "DazazWebRequest.method", "method", text))
        return;
    request.SetMethod(kWebRequestCustom, text.c_str());
}

ScriptingStringPtr RequestGetError(ScriptingObjectPtr self)
{
    DazazWebRequest& request = RequestOrRaise(self);
    if (request.GetState() != kWebRequestDoneWithError)
        return nullptr;
    const char* message = GetWebErrorString(request.GetErrorCode());
    return message != nullptr ? NewScriptingString(message) : nullptr;
}

ScriptingStringPtr RequestGetUrl(ScriptingObjectPtr self)
{
    const std::string& url = RequestOrRaise(self).GetUrl();
    return NewScriptingStringWithLength(url.data(), url.size());
}

void RequestSetUrl(ScriptingObjectPtr self, ScriptingStringPtr url)
{
    DazazWebRequest& request =
        UnsentRequestOrRaise(self, "DazazWebRequest has already been sent and its URL cannot be altered");
    core::string text;
    if (!ScriptingStringToCoreStringChecked(url, "DazazWebRequest.url", "URL", text))
        return;
    request.SetUrl(text.c_str());
}

bool RequestIsError(ScriptingObjectPtr self)
{
    return RequestOrRaise(self).GetState() == kWebRequestDoneWithError;
}

// The status of the last response; -1 before any response arrived.
int64_t RequestGetResponseCode(ScriptingObjectPtr self)
{
    const StatusHelper* response = RequestOrRaise(self).GetLastResponse();
    return response != nullptr ? response->GetStatus() : -1;
}

ScriptingObjectPtr RequestGetUploadHandler(ScriptingObjectPtr self)
{
    UploadHandler* handler = RequestOrRaise(self).GetUploadHandler();
    if (handler == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = handler->GetManaged();
    if (managed == nullptr)
        RaiseNullException("UploadHandler has already been destroyed");
    return managed;
}

ScriptingObjectPtr RequestGetDownloadHandler(ScriptingObjectPtr self)
{
    DownloadHandler* handler = RequestOrRaise(self).GetDownloadHandler();
    if (handler == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = handler->GetManaged();
    if (managed == nullptr)
        RaiseNullException("DownloadHandler has already been destroyed");
    return managed;
}

void RequestSetUploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    DazazWebRequest& request =
        UnsentRequestOrRaise(self, "DazazWebRequest has already been sent; cannot modify the upload handler");
    const int result = request.SetUploadHandler(RecordOf<UploadHandler>(handler));
    if (result != 0)
        RaiseForCode(result);
}

void RequestSetDownloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    DazazWebRequest& request =
        UnsentRequestOrRaise(self, "DazazWebRequest has already been sent; cannot modify the download handler");
    const int result = request.SetDownloadHandler(RecordOf<DownloadHandler>(handler));
    if (result != 0)
        RaiseForCode(result);
}

#define REQUEST_CALL(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.Networking.DazazWebRequest::" name, &function                                                     \
    }
const ScriptingInternalCall kRequestCalls[] = {
    REQUEST_CALL("InternalCreate", RequestCreate),
    REQUEST_CALL("InternalDestroy", RequestDestroy),
    REQUEST_CALL("InternalBegin", RequestBegin),
    REQUEST_CALL("InternalSetMethod", RequestSetMethod),
    REQUEST_CALL("InternalSetCustomMethod", RequestSetCustomMethod),
    REQUEST_CALL("get_error", RequestGetError),
    REQUEST_CALL("InternalGetUrl", RequestGetUrl),
    REQUEST_CALL("InternalSetUrl", RequestSetUrl),
    REQUEST_CALL("get_isError", RequestIsError),
    REQUEST_CALL("get_responseCode", RequestGetResponseCode),
    REQUEST_CALL("GetUploadHandler", RequestGetUploadHandler),
    REQUEST_CALL("set_uploadHandler", RequestSetUploadHandler),
    REQUEST_CALL("GetDownloadHandler", RequestGetDownloadHandler),
    REQUEST_CALL("get_downloadHandler", RequestGetDownloadHandler),
    REQUEST_CALL("set_downloadHandler", RequestSetDownloadHandler),
};
#undef REQUEST_CALL
const InternalCallGroup kRequestGroup("DazazEngine.Networking.DazazWebRequest", kRequestCalls);

const ScriptingInternalCall kDownloadHandlerCalls[] = {
    {"DazazEngine.Networking.DownloadHandler::InternalCreateBuffer", &DownloadHandlerCreateBuffer},
    {"DazazEngine.Networking.DownloadHandler::InternalDestroy", &DownloadHandlerDestroy},
};
const InternalCallGroup kDownloadHandlerGroup("DazazEngine.Networking.DownloadHandler", kDownloadHandlerCalls);

const ScriptingInternalCall kDownloadHandlerBufferCalls[] = {
    {"DazazEngine.Networking.DownloadHandlerBuffer::InternalGetData", &DownloadHandlerBufferGetData},
    {"DazazEngine.Networking.DownloadHandlerBuffer::InternalGetText", &DownloadHandlerBufferGetText},
};
const InternalCallGroup kDownloadHandlerBufferGroup("DazazEngine.Networking.DownloadHandlerBuffer",
                                                    kDownloadHandlerBufferCalls);

const ScriptingInternalCall kUploadHandlerCalls[] = {
    {"DazazEngine.Networking.UploadHandler::InternalDestroy", &UploadHandlerDestroy},
};
const InternalCallGroup kUploadHandlerGroup("DazazEngine.Networking.UploadHandler", kUploadHandlerCalls);

// A destroyed handler (or one of another kind) takes no limit and reports 0.
void SetMaxLength(ScriptingObjectPtr handler, uint64_t maxLength)
{
    if (auto* buffer = dynamic_cast<DownloadHandlerBuffer*>(RecordOf<DownloadHandler>(handler)))
        buffer->SetMaxLength(maxLength);
}

uint64_t BytesReceived(ScriptingObjectPtr handler)
{
    DownloadHandler* record = RecordOf<DownloadHandler>(handler);
    return record != nullptr ? record->GetBytesReceived() : 0;
}

// A destroyed request has nothing waiting: it counts as sent.
bool RequestSent(ScriptingObjectPtr request)
{
    const DazazWebRequest* record = RecordOf<DazazWebRequest>(request);
    return record == nullptr || record->GetTransport().IsRequestSent();
}

[[maybe_unused]] const bool kAccessInstalled = []
{
    gManagedDownloadAccess.setMaxLength = &SetMaxLength;
    gManagedDownloadAccess.bytesReceived = &BytesReceived;
    gManagedDownloadAccess.requestSent = &RequestSent;
    return true;
}();
} // namespace WebRequestBindingsDetail
