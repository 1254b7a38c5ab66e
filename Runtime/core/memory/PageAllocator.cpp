#include "Runtime/core/memory/PageAllocator.h"

#include <cstdio>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

PageAllocator::PageAllocator(const char* name, MemoryLabel label) : m_Label(label), m_Name(name), m_PageCount(0) {}

PageAllocator::~PageAllocator()
{
    ReleaseAll();
}

void* PageAllocator::AllocatePage(size_t size)
{
    SInt32 index = m_PageCount.load();
    do
    {
        if (index >= kMaxPages)
        {
            core::string limit = FormatBytes(static_cast<SInt64>(kMaxPages) * kDefaultPageSize);
            char text[256];
            snprintf(text, sizeof(text), "%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name,
                     limit.c_str());
            LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
            return nullptr;
        }
    } while (!m_PageCount.compare_exchange_weak(index, index + 1));
    void* page = AllocateWithLabel(size, 128, m_Label);
    m_Pages[index] = page;
    return page;
}

void PageAllocator::ReleaseAll()
{
    SInt32 count = m_PageCount.load();
    for (SInt32 i = 0; i < count && i < kMaxPages; ++i)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

void PageBuffer::Clear()
{
    page = nullptr;
    used = 0;
    capacity = 0;
}

void PageBuffer::Init(PageAllocator* allocator)
{
    owner = allocator;
    Clear();
    NewPage(PageAllocator::kDefaultPageSize);
}

void PageBuffer::NewPage(size_t size)
{
    page = static_cast<UInt8*>(owner->AllocatePage(size));
    used = 0;
    capacity = page != nullptr ? static_cast<SInt32>(size) : 0;
}
