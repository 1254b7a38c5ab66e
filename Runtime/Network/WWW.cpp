#include "Runtime/Network/WWW.h"

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
const int kDefaultThreadPriority = 2;
}

WWW::WWW(bool writeToCache, const Hash128& hash, UInt32 crc)
    : m_AssetBundleLoader(nullptr), m_LoaderCreated(false), m_BytesFedToLoader(0), m_ClientPointer(nullptr),
      m_WriteToCache(writeToCache), m_Hash(hash), m_Crc(crc), m_ThreadPriority(kDefaultThreadPriority), m_RefCount(1)
{
}

WWW::~WWW()
{
    if (m_AssetBundleLoader != nullptr)
        m_AssetBundleLoader->Destroy();
    m_AssetBundleLoader = nullptr;
}

void* WWW::operator new(size_t size)
{
    return AllocateWithLabel(size, 16, kMemNetwork);
}

void WWW::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemNetwork);
}

void WWW::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

bool WWW::IsDone()
{
    if (m_AssetBundleLoader != nullptr)
        return m_AssetBundleLoader->IsDone();
    return IsDownloadDone();
}

const char* WWW::GetError()
{
    ScopedMutexLock lock(m_Mutex);
    if (m_Error.empty() && m_AssetBundleLoader != nullptr)
    {
        const core::string loaderError = m_AssetBundleLoader->GetError();
        if (!loaderError.empty())
        {
            m_Error = loaderError;
            m_Error += " URL: ";
            m_Error += GetUrl();
        }
    }
    return m_Error.empty() ? nullptr : m_Error.c_str();
}

void WWW::SetError(const core::string& error)
{
    ScopedMutexLock lock(m_Mutex);
    m_Error = error;
}

core::string WWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

WWWAssetBundleLoader* WWW::GetAssetBundleLoader()
{
    return m_AssetBundleLoader;
}

bool WWW::IsStoredInCache()
{
    if (m_AssetBundleLoader != nullptr)
        return m_AssetBundleLoader->IsStoredInCache();
    return m_WriteToCache;
}

int WWW::GetThreadPriority()
{
    return m_ThreadPriority;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_AssetBundleLoader != nullptr)
        m_AssetBundleLoader->SetThreadPriority(priority);
}

void* WWW::GetClientPointer()
{
    return m_ClientPointer;
}

void WWW::SetClientPointer(void* pointer)
{
    m_ClientPointer = pointer;
}
