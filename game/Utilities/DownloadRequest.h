#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Exception;
} // namespace System

// One transfer of the download manager: URL, extra headers, progress and
// the received bytes, which may be inflated on the thread pool afterwards.
struct DownloadRequest : System::Object
{
    using HeaderMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    System::String* Tag = nullptr;
    System::String* Url = nullptr;
    // A non-generic dictionary (keys enumerable, values by key); may be none.
    System::Object* HeaderSource = nullptr;
    HeaderMap* headers = nullptr;
    bool started = false;
    // Written by the worker with release order, read with acquire order, so
    // Data and Error are visible once it is seen set.
    std::atomic<bool> done{true};
    float Progress = 0.0f;
    System::Exception* Error = nullptr;
    int32_t CountSetting = 10;
    System::ArrayOf<uint8_t>* Data = nullptr;
    bool Cancelled = false;
    int32_t SizeSetting = 1024;

    static inline System::String* DefaultTag = nullptr;
    static inline System::String* OtherTag = nullptr;
    static void InitStatics();

    static constexpr const char* kAlreadyStarted = "Processing of this download was already started.";

    DownloadRequest(System::String* tag, System::String* url, System::Object* headerSource);

    System::String* GetUrl() { return Url; }
    bool IsDone() { return done.load(std::memory_order_acquire); }
    System::ArrayOf<uint8_t>* GetData() { return IsDone() ? Data : nullptr; }
    void SetData(System::ArrayOf<uint8_t>* data) { Data = data; }
    HeaderMap* GetHeaders();
    void StartProcessing();
    // Runs on a thread-pool thread.
    void ProcessData();

    // Accepted and ignored.
    void SetFlag(bool) {}
    void SetCounter(System::Object*) {}
    void SetOwner(System::Object*) {}

    static void DefineClass(ro2ded::ClassBuilder<DownloadRequest>& c);
};
