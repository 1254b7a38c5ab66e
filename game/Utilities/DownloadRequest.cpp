/*
 * Carries one transfer's inputs and results and can inflate the received bytes on a pool thread.
 * The working order is SetData, StartProcessing, then polling IsDone: ProcessData replaces Data or
 * fills Error and raises done last. Because done starts out true, a request that is never
 * processed hands out its data at once. GetHeaders stands apart from that path and converts the
 * untyped header source to a string map on first use.
 */
#include "game/Utilities/DownloadRequest.h"

#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"

void DownloadRequest::InitStatics()
{
    DefaultTag = System::String::New("download");
    OtherTag = System::String::New("download-other");
    // Static roots the collector sees.
    ro2ded::GCHandleNew(reinterpret_cast<Ro2DedObject*>(DefaultTag));
    ro2ded::GCHandleNew(reinterpret_cast<Ro2DedObject*>(OtherTag));
}

DownloadRequest::DownloadRequest(System::String* tag, System::String* url, System::Object* headerSource)
    : Tag(tag), Url(url), HeaderSource(headerSource)
{
}

DownloadRequest::HeaderMap* DownloadRequest::GetHeaders()
{
    // Converted once and cached, so later changes to HeaderSource do not reach the map. Without a
    // source the result stays null, and callers have to expect that.
    if (headers == nullptr && HeaderSource != nullptr)
    {
        auto* source = reinterpret_cast<System::Collections::IDictionary*>(
            ro2ded::Cast<System::Collections::IDictionary>(HeaderSource));
        headers = ro2ded::New<HeaderMap>();
        System::Collections::IDictionaryEnumerator* entries = source->GetEnumerator();
        while (entries->MoveNext())
        {
            System::Object* key = entries->get_Key();
            auto* name = ro2ded::Cast<System::String>(key);
            headers->set_Item(name, ro2ded::Cast<System::String>(source->get_Item(key)));
        }
    }
    return headers;
}

void DownloadRequest::StartProcessing()
{
    // started is never cleared, so a request can be processed only once. A second run would feed
    // already inflated bytes to Decompress.
    if (started)
        ro2ded::RaiseInvalidOperationException(kAlreadyStarted);
    started = true;
    // Must be lowered before the work is queued. Done afterwards, it could overwrite the true of a
    // fast worker, and IsDone would stay false for good.
    done.store(false, std::memory_order_release);
    System::Threading::ThreadPool::QueueUserWorkItem(
        [](Ro2DedObject* state) { reinterpret_cast<DownloadRequest*>(state)->ProcessData(); }, this);
}

void DownloadRequest::ProcessData()
{
    // The exception is kept for the polling side, as no caller waits on this thread. Data then
    // still holds the bytes as received, so Error has to be checked before GetData is used.
    try
    {
        Data = FileCompression::Decompress(Data);
    }
    catch (const ro2ded::ManagedException& e)
    {
        Error = e.GetException();
    }
    // Reached after success and after a caught exception, so polling ends either way. It has to
    // stay the last write, since it publishes Data and Error.
    done.store(true, std::memory_order_release);
}

void DownloadRequest::DefineClass(ro2ded::ClassBuilder<DownloadRequest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DownloadRequest")
        .Constructor<System::String*, System::String*, System::Object*>()
        .Field("Tag", &DownloadRequest::Tag)
        .Field("Url", &DownloadRequest::Url)
        .Field("Progress", &DownloadRequest::Progress)
        .Field("Error", &DownloadRequest::Error)
        .Field("CountSetting", &DownloadRequest::CountSetting)
        .Field("Data", &DownloadRequest::Data)
        .Field("Cancelled", &DownloadRequest::Cancelled)
        .Field("SizeSetting", &DownloadRequest::SizeSetting)
        .StaticField("DefaultTag", &DownloadRequest::DefaultTag)
        .StaticField("OtherTag", &DownloadRequest::OtherTag)
        .Method("GetUrl", &DownloadRequest::GetUrl)
        .Method("IsDone", &DownloadRequest::IsDone)
        .Method("GetData", &DownloadRequest::GetData)
        .Method("SetData", &DownloadRequest::SetData)
        .Method("GetHeaders", &DownloadRequest::GetHeaders)
        .Method("StartProcessing", &DownloadRequest::StartProcessing)
        .Method("SetFlag", &DownloadRequest::SetFlag)
        .Method("SetCounter", &DownloadRequest::SetCounter)
        .Method("SetOwner", &DownloadRequest::SetOwner);
    DownloadRequest::InitStatics();
}
