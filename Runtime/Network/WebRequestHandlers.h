#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/utilities/NonCopyable.h"

// Where a request's response body goes. Reference counted: the request, the
// transport's owner and a managed wrapper share it. The transport calls the
// receive operations on the connection's queue thread.
class DownloadHandler : public NonCopyable
{
public:
    DownloadHandler() = default;
    // Lets go of the managed object.
    virtual ~DownloadHandler() { m_Managed.Release(); }

    // A managed object (or null) takes the place of the one held before.
    void AttachManaged(ScriptingObjectPtr managed);
    // The managed object held, or null.
    ScriptingObjectPtr GetManaged() const { return m_Managed.HasHandle() ? m_Managed.Resolve() : nullptr; }
    virtual void OnDetachManaged() {}
    virtual void OnAttachManaged() {}

    // Returns the number of bytes consumed.
    virtual size_t ReceiveData(const UInt8* data, size_t length);
    virtual void ReceiveContentLength(UInt64 expectedLength) { (void)expectedLength; }
    // Before completion, on the request's worker.
    virtual void PrepareCompletion() {}
    virtual void CompleteContent() { m_Done = true; }
    // Whether CompleteContent must run on the main thread.
    virtual bool NeedsMainThreadCompletion() { return false; }
    virtual const UInt8* GetData() { return nullptr; }
    virtual size_t GetCapacity() { return 0; }
    virtual size_t GetDataLength() { return 0; }
    virtual float GetProgress() { return 0.0f; }
    // An error found before sending (a web-request error code).
    virtual int GetPreparationError() { return 0; }
    virtual void OnAbort() {}
    // The transport refused the body (past its limit, or no room for it)
    // once the request's error is set: a handler that waits for the last
    // piece gets its end here.
    virtual void OnRefused() {}
    virtual bool IsDone() { return m_Done; }
    virtual int GetErrorCode() { return 0; }
    virtual bool IsBusy() { return false; }

    void Retain() { m_RefCount.fetch_add(1); }
    // The last release destroys the handler and frees it under the web-request label.
    void Release();

    void SetHeadersReceived() { m_HeadersReceived = true; }
    UInt64 GetBytesReceived() const { return m_BytesReceived; }

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

protected:
    ScriptingGCHandle m_Managed;
    std::atomic<bool> m_HeadersReceived{false};
    std::atomic<bool> m_Done{false};
    std::atomic<SInt32> m_RefCount{1};
    std::atomic<UInt64> m_BytesReceived{0};
};

// Collects the body in memory, up to a length limit: a body with no end (a
// device file, a chunked answer never finished) is refused once past it, and
// so is a growth of the buffer that fails, rather than copied through.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    // The most reserved ahead for an announced length.
    static constexpr UInt64 kMaxReservation = 256ull << 20;
    // The most a body may hold unless the owner sets a limit of its own.
    static constexpr UInt64 kDefaultMaxLength = 256ull << 20;

    // Takes nothing (and returns 0) once the body would pass the limit or
    // the buffer cannot grow; GetErrorCode then tells which.
    size_t ReceiveData(const UInt8* data, size_t length) override;
    // Reserves room for the expected length (at most kMaxReservation); never shrinks.
    void ReceiveContentLength(UInt64 expectedLength) override;
    void CompleteContent() override { m_Done = true; }
    const UInt8* GetData() override;
    size_t GetCapacity() override;
    size_t GetDataLength() override;
    // 1 when done, 0 before any length is known, else size / capacity.
    float GetProgress() override;
    // Holds off appends (which may move the bytes) while a reader uses the
    // data received so far; the holder may still ask for data and length.
    void LockData() { m_DataMutex.Lock(); }
    void UnlockData() { m_DataMutex.Unlock(); }
    // Set before the transfer starts (what an index says a file is).
    void SetMaxLength(UInt64 maxLength) { m_MaxLength = maxLength; }
    UInt64 GetMaxLength() const { return m_MaxLength; }
    // 11 ("Unable to write data") past the limit, 13 ("Out of memory") for a
    // failed growth, else 0.
    int GetErrorCode() override { return m_ErrorCode; }

protected:
    Mutex m_DataMutex; // the queue thread appends while the main thread reads sizes
    dynamic_array<UInt8> m_Data = dynamic_array<UInt8>(kMemWebRequest);
    std::atomic<UInt64> m_MaxLength{kDefaultMaxLength};
    std::atomic<int> m_ErrorCode{0};
};

// Where a request's body comes from.
class UploadHandler : public NonCopyable
{
public:
    // A failed read.
    static constexpr UInt32 kReadFailed = 0xFFFFFFFFu;

    UploadHandler() = default;
    virtual ~UploadHandler() { m_Managed.Release(); }

    void AttachManaged(ScriptingObjectPtr managed);
    ScriptingObjectPtr GetManaged() const { return m_Managed.HasHandle() ? m_Managed.Resolve() : nullptr; }
    virtual void OnDetachManaged() {}
    virtual void OnAttachManaged() {}

    virtual void Reset() {}
    // Copies up to size x count bytes; kReadFailed when there is nothing to read from.
    virtual UInt32 Read(void* destination, size_t size, size_t count) = 0;
    virtual UInt64 GetRemaining() = 0;
    virtual const UInt8* GetData() = 0;
    virtual UInt64 GetPosition() = 0;
    virtual float GetProgress() = 0;
    virtual void OnBytesSent(UInt64 totalSent) { (void)totalSent; }

    void Retain() { m_RefCount.fetch_add(1); }
    void Release();

    const core::string& GetContentType() const { return m_ContentType; }

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

private:
    std::atomic<SInt32> m_RefCount{1};
    ScriptingGCHandle m_Managed;
    core::string m_ContentType;
};

// Sends a copy of the bytes it was made with.
class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw(const void* data, UInt64 length);
    ~UploadHandlerRaw() override;

    void Reset() override { m_Position = 0; }
    UInt32 Read(void* destination, size_t size, size_t count) override;
    UInt64 GetRemaining() override { return m_Position < m_Length ? m_Length - m_Position : 0; }
    const UInt8* GetData() override { return m_Data; }
    UInt64 GetPosition() override { return m_Position; }
    // position / length, 1 for an empty body.
    float GetProgress() override;
    UInt64 GetLength() const { return m_Length; }

private:
    UInt8* m_Data = nullptr;
    UInt64 m_Length = 0;
    UInt64 m_Position = 0;
};
