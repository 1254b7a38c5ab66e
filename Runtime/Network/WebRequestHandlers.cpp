#include "Runtime/Network/WebRequestHandlers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

namespace web_request_handlers
{
// The web-request error codes of a refused body.
const int kBodyTooLong = 11;
const int kOutOfMemory = 13;
} // namespace web_request_handlers

size_t DownloadHandler::ReceiveData(const UInt8*, size_t length)
{
    m_BytesReceived += length;
    return length;
}

void DownloadHandler::AttachManaged(ScriptingObjectPtr managed)
{
    if (m_Managed.HasHandle())
    {
        OnDetachManaged();
        m_Managed.Release();
    }
    if (managed != nullptr)
    {
        m_Managed.AcquireStrong(managed);
        OnAttachManaged();
    }
}

void DownloadHandler::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

void* DownloadHandler::operator new(size_t size)
{
    return RequireAllocation(AllocateWithLabel(size, 16, kMemWebRequest), "a download handler");
}

void DownloadHandler::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemWebRequest);
}

size_t DownloadHandlerBuffer::ReceiveData(const UInt8* data, size_t length)
{
    {
        ScopedMutexLock lock(m_DataMutex);
        if (m_ErrorCode != 0)
            return 0;
        const size_t old = m_Data.size();
        const UInt64 limit = m_MaxLength;
        if (length > limit || old > limit - length)
        {
            m_ErrorCode = web_request_handlers::kBodyTooLong;
            return 0;
        }
        // Doubling stops at the limit, so a body just under it never asks
        // for twice its room.
        const size_t wanted = old + length;
        if (wanted > m_Data.capacity())
        {
            const size_t doubled = std::max<size_t>(wanted, m_Data.capacity() * 2);
            const size_t room = static_cast<size_t>(std::min<UInt64>(doubled, limit));
            if (!m_Data.reserve(room))
            {
                m_ErrorCode = web_request_handlers::kOutOfMemory;
                return 0;
            }
        }
        m_Data.resize_uninitialized(wanted);
        if (length != 0)
            std::memcpy(m_Data.data() + old, data, length);
    }
    m_BytesReceived += length;
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(UInt64 expectedLength)
{
    // The length comes from the server or the archive header: room beyond
    // the cap is only taken as the bytes really arrive.
    const UInt64 reserved = std::min<UInt64>({expectedLength, kMaxReservation, m_MaxLength.load()});
    ScopedMutexLock lock(m_DataMutex);
    // An announced body past the limit is refused before any of it comes.
    if (expectedLength > m_MaxLength)
    {
        if (m_ErrorCode == 0)
            m_ErrorCode = web_request_handlers::kBodyTooLong;
        return;
    }
    if (reserved > m_Data.capacity())
        m_Data.reserve(static_cast<size_t>(reserved));
}

const UInt8* DownloadHandlerBuffer::GetData()
{
    ScopedMutexLock lock(m_DataMutex);
    return m_Data.data();
}

size_t DownloadHandlerBuffer::GetCapacity()
{
    ScopedMutexLock lock(m_DataMutex);
    return m_Data.capacity();
}

size_t DownloadHandlerBuffer::GetDataLength()
{
    ScopedMutexLock lock(m_DataMutex);
    return m_Data.size();
}

float DownloadHandlerBuffer::GetProgress()
{
    if (m_Done)
        return 1.0f;
    const size_t capacity = GetCapacity();
    if (capacity == 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(GetDataLength()) / static_cast<float>(capacity));
}

void UploadHandler::AttachManaged(ScriptingObjectPtr managed)
{
    if (m_Managed.HasHandle())
    {
        OnDetachManaged();
        m_Managed.Release();
    }
    if (managed != nullptr)
    {
        m_Managed.AcquireStrong(managed);
        OnAttachManaged();
    }
}

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

void* UploadHandler::operator new(size_t size)
{
    return RequireAllocation(AllocateWithLabel(size, 16, kMemWebRequest), "an upload handler");
}

void UploadHandler::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemWebRequest);
}

UploadHandlerRaw::UploadHandlerRaw(const void* data, UInt64 length)
{
    if (data == nullptr || length == 0)
        return;
    m_Data = static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(length), 16, kMemWebRequest));
    // Out of memory (the allocator reported it): the upload stays empty.
    if (m_Data == nullptr)
        return;
    std::memcpy(m_Data, data, static_cast<size_t>(length));
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemWebRequest);
}

UInt32 UploadHandlerRaw::Read(void* destination, size_t size, size_t count)
{
    if (m_Data == nullptr || m_Length == 0)
        return kReadFailed;
    if (m_Position >= m_Length)
        return 0;
    const UInt64 wanted = static_cast<UInt64>(size) * count;
    // One read never reports more than fits the 32-bit result.
    const UInt64 copied = std::min<UInt64>({wanted, m_Length - m_Position, kReadFailed - 1});
    std::memcpy(destination, m_Data + m_Position, static_cast<size_t>(copied));
    m_Position += copied;
    return static_cast<UInt32>(copied);
}

float UploadHandlerRaw::GetProgress()
{
    if (m_Length == 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Length));
}
