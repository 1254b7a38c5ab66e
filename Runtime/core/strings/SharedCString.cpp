#include "Runtime/core/strings/SharedCString.h"

#include <atomic>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/CommonStringTable.h"

static_assert(sizeof(SInt32) * 2 == 8, "a counted text starts 8 bytes into its block");

SharedCString::CountedHeader* SharedCString::GetHeader(const char* text)
{
    return reinterpret_cast<CountedHeader*>(const_cast<char*>(text) - sizeof(CountedHeader));
}

void SharedCString::Retain(const char* text)
{
    if (text != nullptr && !IsCommonString(text))
        std::atomic_ref<SInt32>(GetHeader(text)->refCount).fetch_add(1, std::memory_order_relaxed);
}

SharedCString::SharedCString(const SharedCString& other) : m_Text(other.m_Text)
{
    Retain(m_Text);
}

SharedCString& SharedCString::operator=(const SharedCString& other)
{
    // Take the other text before dropping our own: both may be the same text.
    const char* text = other.m_Text;
    Retain(text);
    Release();
    m_Text = text;
    return *this;
}

void SharedCString::Assign(const char* text, MemoryLabel label)
{
    const char* assigned = nullptr;
    if (text != nullptr)
    {
        CommonStringTable* table = GetCommonStringTable();
        assigned = table != nullptr ? table->Find(text) : nullptr;
        if (assigned == nullptr)
        {
            size_t length = strlen(text);
            char* block = static_cast<char*>(AllocateWithLabel(length + 1 + sizeof(CountedHeader), 16, label));
            if (block != nullptr)
            {
                CountedHeader* header = reinterpret_cast<CountedHeader*>(block);
                header->refCount = 1;
                header->label = label;
                memcpy(block + sizeof(CountedHeader), text, length + 1);
                assigned = block + sizeof(CountedHeader);
            }
        }
    }
    // Copy first, release after: text may be our own counted text.
    Release();
    m_Text = assigned;
}

void SharedCString::SetEmpty()
{
    Release();
    m_Text = GetCommonEmptyString();
}

void SharedCString::Release()
{
    const char* text = m_Text;
    m_Text = nullptr;
    if (text == nullptr || IsCommonString(text))
        return;
    CountedHeader* header = GetHeader(text);
    if (std::atomic_ref<SInt32>(header->refCount).fetch_sub(1, std::memory_order_acq_rel) == 1)
        FreeWithLabel(header, static_cast<MemoryLabel>(header->label));
}
