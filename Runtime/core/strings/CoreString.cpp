#include "Runtime/core/strings/CoreString.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/core/memory/MemorySystem.h"

namespace core
{
namespace
{
constexpr size_t kStringAlignment = 16;
// The line an out-of-memory report names for a string's heap block.
constexpr int kStringBlockReportLine = 273;

// Whether p points into [begin, begin + size]; compared as addresses because
// the pointers may belong to unrelated objects.
template <typename TChar> bool PointsInto(const TChar* p, const TChar* begin, size_t size)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    uintptr_t b = reinterpret_cast<uintptr_t>(begin);
    return a >= b && a <= b + size * sizeof(TChar);
}

template <typename TChar> TChar* AllocateText(size_t capacity, MemoryLabel label)
{
    // Growth writes into the block at once: a string that cannot grow cannot go on.
    return static_cast<TChar*>(
        RequireAllocation(AllocateWithLabel((capacity + 1) * sizeof(TChar), kStringAlignment, label), "a string"));
}
} // namespace

template <typename TChar> void basic_string<TChar>::free_owned()
{
    if (m_repr.m_data != nullptr && m_repr.m_capacity != 0)
        FreeWithLabel(m_repr.m_data, m_repr.m_label);
}

template <typename TChar> void basic_string<TChar>::allocate(size_type length)
{
    StringStorageDefault<TChar>& r = m_repr;
    if (length <= kInlineCapacity)
    {
        r.m_data = nullptr;
        r.m_capacity = 0;
        return;
    }
    // A length whose block size does not fit asks for the impossible, so
    // that the memory system reports it and refuses.
    size_t bytes = length < ~size_t(0) / sizeof(TChar) ? (length + 1) * sizeof(TChar) : ~size_t(0);
    r.m_data = static_cast<TChar*>(
        AllocateWithLabel(bytes, kStringAlignment, r.m_label, kAllocateOptionNone, "", kStringBlockReportLine));
    r.m_capacity = r.m_data != nullptr ? length : 0;
}

template <typename TChar> void basic_string<TChar>::make_owned() const
{
    reallocate(m_repr.m_size);
}

// Gives the string room for n characters. Inline text moves to the heap only
// when it no longer fits; external text is copied into own storage.
template <typename TChar> void basic_string<TChar>::reallocate(size_type n) const
{
    StringStorageDefault<TChar>& r = m_repr;
    if (r.m_data == nullptr)
    {
        if (n <= kInlineCapacity)
            return;
        TChar* p = AllocateText<TChar>(n, r.m_label);
        memcpy(p, r.m_inline, (r.m_size + 1) * sizeof(TChar));
        r.m_data = p;
        r.m_capacity = n;
        return;
    }
    if (r.m_capacity != 0)
    {
        if (n == r.m_capacity)
            return;
        r.m_data = static_cast<TChar*>(RequireAllocation(
            ReallocateWithLabel(r.m_data, (n + 1) * sizeof(TChar), kStringAlignment, r.m_label), "a string"));
        r.m_capacity = n;
        if (r.m_size > n)
        {
            r.m_size = n;
            r.m_data[n] = TChar(0);
        }
        return;
    }
    const TChar* source = r.m_data;
    size_type keep = std::min<size_type>(r.m_size, n);
    if (n > kInlineCapacity)
    {
        TChar* p = AllocateText<TChar>(n, r.m_label);
        memcpy(p, source, keep * sizeof(TChar));
        p[keep] = TChar(0);
        r.m_data = p;
        r.m_capacity = n;
    }
    else
    {
        memcpy(r.m_inline, source, keep * sizeof(TChar));
        r.m_inline[keep] = TChar(0);
        r.m_data = nullptr;
    }
    r.m_size = keep;
}

template <typename TChar> void basic_string<TChar>::assign_external(const TChar* text, size_type length)
{
    free_owned();
    if (text == nullptr)
    {
        init_empty(m_repr.m_label);
        return;
    }
    m_repr.m_data = const_cast<TChar*>(text);
    m_repr.m_capacity = 0;
    m_repr.m_size = length;
}

template <typename TChar> basic_string<TChar>& basic_string<TChar>::operator=(const basic_string& other)
{
    if (this == &other)
        return *this;
    if (other.is_external())
    {
        free_owned();
        m_repr.m_data = other.m_repr.m_data;
        m_repr.m_capacity = 0;
        m_repr.m_size = other.m_repr.m_size;
        return *this;
    }
    return assign(other.text_ptr(), other.m_repr.m_size);
}

template <typename TChar> basic_string<TChar>& basic_string<TChar>::operator=(basic_string&& other) noexcept
{
    if (this == &other)
        return *this;
    // A heap buffer can only change hands between strings of one label.
    bool otherOwnsHeap = other.m_repr.m_data != nullptr && other.m_repr.m_capacity != 0;
    if (otherOwnsHeap && other.m_repr.m_label != m_repr.m_label)
        return assign(other.text_ptr(), other.m_repr.m_size);
    free_owned();
    MemoryLabel label = m_repr.m_label;
    m_repr = other.m_repr;
    m_repr.m_label = label;
    other.init_empty(other.m_repr.m_label);
    return *this;
}

template <typename TChar> basic_string<TChar>& basic_string<TChar>::assign(const TChar* text, size_type length)
{
    StringStorageDefault<TChar>& r = m_repr;
    if (length == 0)
    {
        clear();
        return *this;
    }
    if (!is_external())
    {
        TChar* current = text_ptr();
        if (PointsInto(text, current, r.m_size))
        {
            // A piece of the own text: keep what exists of it, moved to the front.
            size_type offset = static_cast<size_type>(text - current);
            length = std::min<size_type>(length, r.m_size - offset);
            memmove(current, text, length * sizeof(TChar));
            r.m_size = length;
            current[length] = TChar(0);
            return *this;
        }
        if (length <= capacity())
        {
            memmove(current, text, length * sizeof(TChar));
            r.m_size = length;
            current[length] = TChar(0);
            return *this;
        }
    }
    // Too long for the current storage, or the current text is borrowed.
    TChar* old = (r.m_data != nullptr && r.m_capacity != 0) ? r.m_data : nullptr;
    allocate(length);
    if (r.m_data == nullptr && length > kInlineCapacity)
    {
        // The heap block was refused (already reported): an empty string
        // rather than a text that overruns the inline buffer.
        r.m_inline[0] = TChar(0);
        r.m_size = 0;
    }
    else
    {
        TChar* p = text_ptr();
        memcpy(p, text, length * sizeof(TChar));
        p[length] = TChar(0);
        r.m_size = length;
    }
    if (old != nullptr)
        FreeWithLabel(old, r.m_label);
    return *this;
}

template <typename TChar> void basic_string<TChar>::reserve(size_type n)
{
    size_type current = is_external() ? m_repr.m_size : capacity();
    if (n >= current)
        reallocate(n);
}

template <typename TChar> void basic_string<TChar>::resize_uninitialized(size_type n, bool grow)
{
    if (is_external())
        reallocate(n);
    size_type current = capacity();
    if (current < n)
        reallocate(grow && n < current * 2 ? current * 2 : n);
    m_repr.m_size = n;
    text_ptr()[n] = TChar(0);
}

template <typename TChar> void basic_string<TChar>::resize(size_type n, TChar fill)
{
    size_type old = m_repr.m_size;
    resize_uninitialized(n, true);
    if (n > old)
        std::char_traits<TChar>::assign(text_ptr() + old, n - old, fill);
}

template <typename TChar> basic_string<TChar>& basic_string<TChar>::append(const TChar* text, size_type length)
{
    if (length == 0)
        return *this;
    const TChar* old = text_ptr();
    size_type oldSize = m_repr.m_size;
    // Growing may move or free the old text, so a source inside it is read
    // from the same offset of the new buffer.
    bool inside = PointsInto(text, old, oldSize);
    size_type offset = inside ? static_cast<size_type>(text - old) : 0;
    resize_uninitialized(oldSize + length, true);
    TChar* current = text_ptr();
    memmove(current + oldSize, inside ? current + offset : text, length * sizeof(TChar));
    return *this;
}

template <typename TChar>
basic_string<TChar>& basic_string<TChar>::insert(size_type pos, const TChar* text, size_type length)
{
    if (length == 0)
        return *this;
    size_type oldSize = m_repr.m_size;
    if (pos > oldSize)
        pos = oldSize;
    if (PointsInto(text, text_ptr(), oldSize))
    {
        basic_string copy(text, length, m_repr.m_label);
        return insert(pos, copy.text_ptr(), length);
    }
    resize_uninitialized(oldSize + length, true);
    TChar* current = text_ptr();
    memmove(current + pos + length, current + pos, (oldSize - pos) * sizeof(TChar));
    memcpy(current + pos, text, length * sizeof(TChar));
    return *this;
}

template <typename TChar> basic_string<TChar>& basic_string<TChar>::erase(size_type pos, size_type count)
{
    size_type size = m_repr.m_size;
    if (pos >= size)
        return *this;
    size_type n = std::min(count, size - pos);
    TChar* current = data();
    memmove(current + pos, current + pos + n, (size - pos - n) * sizeof(TChar));
    m_repr.m_size = size - n;
    current[size - n] = TChar(0);
    return *this;
}

template <typename TChar> void basic_string<TChar>::clear()
{
    if (is_external())
    {
        init_empty(m_repr.m_label);
        return;
    }
    m_repr.m_size = 0;
    text_ptr()[0] = TChar(0);
}

template <typename TChar> void basic_string<TChar>::deallocate()
{
    free_owned();
    init_empty(m_repr.m_label);
}

template <typename TChar> void basic_string<TChar>::swap(basic_string& other)
{
    if (this == &other)
        return;
    if (m_repr.m_label == other.m_repr.m_label)
    {
        // Every state is self-contained (inline text lives in the union), so
        // strings of one label exchange their storage as it stands.
        StringStorageDefault<TChar> t = m_repr;
        m_repr = other.m_repr;
        other.m_repr = t;
        return;
    }
    basic_string t(*this);
    *this = other;
    other = t;
}

template <typename TChar> basic_string<TChar> basic_string<TChar>::substr(size_type pos, size_type count) const
{
    size_type size = m_repr.m_size;
    if (pos > size)
        pos = size;
    return basic_string(text_ptr() + pos, std::min(count, size - pos), m_repr.m_label);
}

template <typename TChar>
typename basic_string<TChar>::size_type basic_string<TChar>::find(const TChar* needle, size_type pos,
                                                                  size_type length) const
{
    if (length == 0)
        return pos;
    return view().find(needle, pos, length);
}

template <typename TChar> basic_string<TChar> basic_string<TChar>::Concat(const basic_string& a, const basic_string& b)
{
    basic_string r(a.m_repr.m_label);
    r.reserve(a.size() + b.size());
    r.append(a.text_ptr(), a.size());
    r.append(b.text_ptr(), b.size());
    return r;
}

template class basic_string<char>;
} // namespace core
