/*
 * Passes downloaded bytes to a stream operation and hands out the bundle it yields. Create lists a
 * stream and gives it two references, Feed takes the download's pieces, and Close gives up the
 * list's reference after the final one; only then does IsDone hold for a stream that hasn't
 * failed. GetResultInstanceID comes last, since it takes away the operation that Close and the
 * progress calls still need. One recursive lock covers the list and the reference counts, but not
 * the other fields.
 */
#include "Runtime/AssetBundles/CachedBundleStream.h"

#include <mutex>

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/threads/Thread.h"

// The process-wide list: a circular doubly linked list around a sentinel,
// and the one lock of the list and of every stream's reference count.
struct CachedBundleStreamList
{
    std::recursive_mutex mutex;
    CachedBundleStream sentinel;

    // An empty list is the sentinel pointing at itself, so Append and Unlink need no special case
    // for a first or last stream.
    CachedBundleStreamList() { sentinel.m_Previous = sentinel.m_Next = &sentinel; }

    void Append(CachedBundleStream& stream)
    {
        stream.m_Previous = sentinel.m_Previous;
        stream.m_Next = &sentinel;
        sentinel.m_Previous->m_Next = &stream;
        sentinel.m_Previous = &stream;
    }

    static CachedBundleStreamList& Get()
    {
        // Never deleted, so a Release that runs late in the exit can still take the lock.
        static CachedBundleStreamList* list = new CachedBundleStreamList();
        return *list;
    }

    // At exit every stream loses the list's reference.
    static void Cleanup(void*)
    {
        CachedBundleStreamList& list = Get();
        dynamic_array<CachedBundleStream*> streams(kMemTempAlloc);
        {
            // The references are dropped only after this lock is released, so destructors started
            // from here don't hold up other threads. Once unlinked, a stream no longer gives up
            // the list's reference in Close.
            std::lock_guard<std::recursive_mutex> lock(list.mutex);
            while (list.sentinel.m_Next != &list.sentinel)
            {
                CachedBundleStream* stream = list.sentinel.m_Next;
                stream->Unlink();
                streams.push_back(stream);
            }
        }
        for (CachedBundleStream* stream : streams)
            stream->Release();
    }
};

namespace cached_bundle_stream
{
InitCleanupRegistration gListCleanup(nullptr, &CachedBundleStreamList::Cleanup);
} // namespace cached_bundle_stream

CachedBundleStream* CachedBundleStream::Create(const char* url, const Hash128& hash, UInt32 crc, bool useCache)
{
    void* memory = AllocateWithLabel(sizeof(CachedBundleStream), 16, kMemFile);
    // Out of memory (the allocator reported it): no bundle record, and the
    // download keeps its bytes as they are.
    if (memory == nullptr)
        return nullptr;
    CachedBundleStream* stream = new (memory) CachedBundleStream();
    const core::string name(url != nullptr ? url : "");
    stream->m_Operation = new AssetBundleLoadFromStreamAsyncOperation(name, true);
    if (useCache)
        stream->m_Operation->SetCacheFolder(Cache::GetItemFolderName(name, hash));
    stream->m_Operation->SetCrc(crc);
    CachedBundleStreamList& list = CachedBundleStreamList::Get();
    std::lock_guard<std::recursive_mutex> lock(list.mutex);
    // Set before the stream can be reached through the list.
    stream->m_ReferenceCount = 2; // the list's and the caller's
    list.Append(*stream);
    return stream;
}

CachedBundleStream::~CachedBundleStream()
{
    // A result never taken (a failed stream, or one given up): the record
    // also holds the worker's reference that Complete would have dropped.
    if (m_Operation != nullptr)
    {
        m_Operation->Release();
        m_Operation->Release();
    }
}

void CachedBundleStream::Unlink()
{
    // A null m_Next means "not listed", which lets Release call this for a stream that Close has
    // already taken out.
    if (m_Next == nullptr)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
}

void CachedBundleStream::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(CachedBundleStreamList::Get().mutex);
    ++m_ReferenceCount;
}

void CachedBundleStream::Release()
{
    {
        std::lock_guard<std::recursive_mutex> lock(CachedBundleStreamList::Get().mutex);
        if (--m_ReferenceCount > 0)
            return;
        Unlink();
    }
    // The block came from AllocateWithLabel, so the destructor is called by hand and the memory
    // goes back under the same label.
    this->~CachedBundleStream();
    FreeWithLabel(this, kMemFile);
}

void CachedBundleStream::SetPriority(int priority)
{
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

void CachedBundleStream::Feed(const void* bytes, size_t size, bool final)
{
    if (m_Operation == nullptr)
        return;
    // Bytes that arrive after a failure are counted too, though the operation no longer gets them.
    m_BytesFed += size;
    if (!m_Failed && !m_Operation->FeedData(bytes, size))
    {
        m_ErrorText = m_Operation->GetResultMessage();
        m_Failed = true;
    }
    if (!m_Failed && final)
    {
        if (m_Operation->FinishData())
            m_StoredInCache = m_Operation->IsWritingToCache();
        else
        {
            m_ErrorText = m_Operation->GetResultMessage();
            m_Failed = true;
        }
    }
    // Set last, and on failure too: WaitAndClose loops on this flag, and Close must not go ahead
    // before FinishData has returned.
    if (final)
        m_AllDataReceived = true;
}

bool CachedBundleStream::IsDone()
{
    return m_Failed || (m_AllDataReceived && m_Closed);
}

bool CachedBundleStream::IsStoredInCache()
{
    return m_StoredInCache;
}

core::string CachedBundleStream::GetError()
{
    return m_Failed ? m_ErrorText : core::string();
}

float CachedBundleStream::GetProgress()
{
    // Falls back to 0 once GetResultInstanceID has taken the operation.
    return m_Operation != nullptr ? m_Operation->GetProgress() : 0.0f;
}

UInt64 CachedBundleStream::GetArchiveSize()
{
    return m_Operation != nullptr ? m_Operation->GetArchiveSize() : 0;
}

InstanceID CachedBundleStream::GetResultInstanceID()
{
    // A failed stream yields no bundle and leaves its operation to the destructor; an ID found
    // earlier is returned again without a second Complete.
    if (m_ResultInstanceID != kInstanceIDNone || m_Failed)
        return m_Failed ? kInstanceIDNone : m_ResultInstanceID;
    if (m_Operation == nullptr)
        return kInstanceIDNone;
    AssetBundleLoadFromStreamAsyncOperation* operation = m_Operation;
    // Cleared so that the destructor doesn't release the operation again.
    m_Operation = nullptr;
    operation->Complete(); // drops the worker's reference
    const InstanceID bundle = operation->GetResultBundle();
    if (bundle != kInstanceIDNone && FindObjectFromInstanceID(bundle) != nullptr)
        m_ResultInstanceID = bundle;
    operation->Release();
    return m_ResultInstanceID;
}

void CachedBundleStream::Close()
{
    if (m_Failed || m_Operation == nullptr || !m_AllDataReceived)
        return;
    m_Closed = true;
    {
        std::lock_guard<std::recursive_mutex> lock(CachedBundleStreamList::Get().mutex);
        // Already closed: the list's reference is gone, and another Release would take the
        // caller's.
        if (m_Next == nullptr)
            return;
        Unlink();
    }
    Release();
}

void CachedBundleStream::WaitAndClose()
{
    // The final feed has to come from another thread, as this one does nothing but wait for it.
    while (!m_AllDataReceived)
        Thread::Sleep(0.001);
    Close();
}

void CloseAllCachedBundleStreams()
{
    CachedBundleStreamList& list = CachedBundleStreamList::Get();
    std::lock_guard<std::recursive_mutex> lock(list.mutex);
    CachedBundleStream* stream = list.sentinel.m_Next;
    while (stream != &list.sentinel)
    {
        // Read before Close, which clears m_Next and may destroy the stream. Close locks again on
        // this thread, which the recursive mutex allows.
        CachedBundleStream* next = stream->m_Next;
        stream->Close();
        stream = next;
    }
}

int CountCachedBundleStreams()
{
    CachedBundleStreamList& list = CachedBundleStreamList::Get();
    std::lock_guard<std::recursive_mutex> lock(list.mutex);
    int count = 0;
    for (CachedBundleStream* stream = list.sentinel.m_Next; stream != &list.sentinel; stream = stream->m_Next)
        ++count;
    return count;
}
