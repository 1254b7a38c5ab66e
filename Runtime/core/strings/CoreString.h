#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace core
{
template <typename TChar> class basic_string;
typedef basic_string<char> string;

// The storage of an engine string. Three states:
//   inline:   m_data null, the text (at most kInlineCapacity characters and a
//             NUL) sits in m_inline;
//   heap:     m_data owned, m_capacity > 0 characters plus a NUL;
//   external: m_data borrowed (someone else's read-only text, not necessarily
//             terminated), m_capacity 0.
template <typename TChar> struct StringStorageDefault
{
    static constexpr size_t kInlineBytes = 16;
    static constexpr size_t kInlineCapacity = kInlineBytes / sizeof(TChar) - 1;

    TChar* m_data;
    union
    {
        UInt64 m_capacity;
        TChar m_inline[kInlineBytes / sizeof(TChar)];
    };
    UInt64 m_size;
    MemoryLabel m_label;
};

// The engine string: carries the memory label of its text, keeps short texts
// inline and may wrap external text without copying it until a terminated or
// writable pointer is needed.
template <typename TChar> class basic_string
{
public:
    typedef TChar value_type;
    typedef size_t size_type;
    typedef TChar* iterator;
    typedef const TChar* const_iterator;
    typedef std::basic_string_view<TChar> view_type;

    static constexpr size_type npos = size_type(-1);
    static constexpr size_type kInlineCapacity = StringStorageDefault<TChar>::kInlineCapacity;

    basic_string() noexcept { init_empty(kMemString); }
    explicit basic_string(MemoryLabel label) noexcept { init_empty(label); }
    basic_string(const TChar* text, MemoryLabel label = kMemString)
    {
        init_empty(label);
        assign(text, std::char_traits<TChar>::length(text));
    }
    basic_string(const TChar* text, size_type length, MemoryLabel label = kMemString)
    {
        init_empty(label);
        assign(text, length);
    }
    basic_string(const std::basic_string<TChar>& text, MemoryLabel label = kMemString)
    {
        init_empty(label);
        assign(text.data(), text.size());
    }
    explicit basic_string(view_type text, MemoryLabel label = kMemString)
    {
        init_empty(label);
        assign(text.data(), text.size());
    }
    // From a character range [begin, end).
    template <typename TIterator>
    requires requires(TIterator it)
    {
        *it;
        ++it;
    }
    basic_string(TIterator begin, TIterator end, MemoryLabel label = kMemString)
    {
        init_empty(label);
        for (; begin != end; ++begin)
            push_back(static_cast<TChar>(*begin));
    }
    basic_string(const basic_string& other)
    {
        init_empty(other.m_repr.m_label);
        *this = other;
    }
    basic_string(const basic_string& other, MemoryLabel label)
    {
        init_empty(label);
        *this = other;
    }
    basic_string(basic_string&& other) noexcept
    {
        m_repr = other.m_repr;
        other.init_empty(other.m_repr.m_label);
    }
    ~basic_string() { free_owned(); }

    // A string that refers to text it does not own; the text must outlive the
    // string or its next change.
    static basic_string create_from_external(const TChar* text, size_type length, MemoryLabel label = kMemString)
    {
        basic_string s(label);
        s.assign_external(text, length);
        return s;
    }
    void assign_external(const TChar* text, size_type length);

    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const TChar* text) { return assign(text, std::char_traits<TChar>::length(text)); }

    basic_string& assign(const TChar* text, size_type length);
    basic_string& assign(const TChar* text) { return assign(text, std::char_traits<TChar>::length(text)); }

    basic_string& append(const TChar* text, size_type length);
    basic_string& append(const TChar* text) { return append(text, std::char_traits<TChar>::length(text)); }
    basic_string& append(const basic_string& other) { return append(other.raw_data(), other.size()); }
    basic_string& operator+=(const basic_string& other) { return append(other.raw_data(), other.size()); }
    basic_string& operator+=(const TChar* text) { return append(text); }
    basic_string& operator+=(TChar c)
    {
        push_back(c);
        return *this;
    }
    void push_back(TChar c)
    {
        size_type n = m_repr.m_size;
        TChar* text = m_repr.m_data;
        if (text == nullptr ? n < kInlineCapacity : m_repr.m_capacity > n)
        {
            if (text == nullptr)
                text = m_repr.m_inline;
            text[n] = c;
            text[n + 1] = TChar(0);
            m_repr.m_size = n + 1;
            return;
        }
        append(&c, 1);
    }
    void pop_back() { resize(m_repr.m_size - 1); }

    basic_string& insert(size_type pos, const TChar* text, size_type length);
    basic_string& erase(size_type pos = 0, size_type count = npos);

    void reserve(size_type n);
    // size becomes n; the new characters are not written. grow doubles the
    // capacity instead of fitting it exactly, for amortised appends.
    void resize_uninitialized(size_type n, bool grow = false);
    void resize(size_type n, TChar fill = TChar(0));
    void clear();
    // Frees the heap buffer and leaves an empty inline string.
    void deallocate();
    void swap(basic_string& other);

    size_type size() const { return m_repr.m_size; }
    bool empty() const { return m_repr.m_size == 0; }
    size_type capacity() const { return m_repr.m_data != nullptr ? m_repr.m_capacity : kInlineCapacity; }
    MemoryLabel get_memory_label() const { return m_repr.m_label; }
    bool is_embedded() const { return m_repr.m_data == nullptr; }
    bool is_external() const { return m_repr.m_data != nullptr && m_repr.m_capacity == 0; }

    // Terminated text; an external reference is copied into own storage first.
    const TChar* c_str() const
    {
        if (is_external())
            make_owned();
        return text_ptr();
    }
    // The characters, not terminated when the string refers to external text.
    const TChar* data() const { return text_ptr(); }
    TChar* data()
    {
        if (is_external())
            make_owned();
        return text_ptr();
    }
    const TChar* begin() const { return c_str(); }
    const TChar* end() const { return c_str() + m_repr.m_size; }
    TChar* begin() { return data(); }
    TChar* end() { return data() + m_repr.m_size; }
    const TChar& operator[](size_type i) const { return text_ptr()[i]; }
    TChar& operator[](size_type i) { return data()[i]; }
    const TChar& front() const { return text_ptr()[0]; }
    const TChar& back() const { return text_ptr()[m_repr.m_size - 1]; }
    TChar& back() { return data()[m_repr.m_size - 1]; }

    operator view_type() const { return view_type(text_ptr(), m_repr.m_size); }

    // Positions clamp to the size.
    basic_string substr(size_type pos = 0, size_type count = npos) const;

    size_type find(const TChar* needle, size_type pos, size_type length) const;
    size_type find(const TChar* needle, size_type pos = 0) const
    {
        return find(needle, pos, std::char_traits<TChar>::length(needle));
    }
    size_type find(const basic_string& needle, size_type pos = 0) const
    {
        return find(needle.raw_data(), pos, needle.size());
    }
    size_type find(TChar c, size_type pos = 0) const { return view().find(c, pos); }
    size_type rfind(const TChar* needle, size_type pos = npos) const { return view().rfind(needle, pos); }
    size_type rfind(TChar c, size_type pos = npos) const { return view().rfind(c, pos); }
    size_type find_first_of(const TChar* characters, size_type pos = 0) const
    {
        return view().find_first_of(characters, pos);
    }
    size_type find_first_not_of(const TChar* characters, size_type pos = 0) const
    {
        return view().find_first_not_of(characters, pos);
    }
    size_type find_last_not_of(const TChar* characters, size_type pos = npos) const
    {
        return view().find_last_not_of(characters, pos);
    }

    int compare(view_type other) const { return view().compare(other); }

    static basic_string Concat(const basic_string& a, const basic_string& b);

private:
    void init_empty(MemoryLabel label) noexcept
    {
        m_repr.m_data = nullptr;
        m_repr.m_capacity = 0;
        m_repr.m_size = 0;
        m_repr.m_label = label;
    }
    TChar* text_ptr() const { return m_repr.m_data != nullptr ? m_repr.m_data : m_repr.m_inline; }
    const TChar* raw_data() const { return text_ptr(); }
    view_type view() const { return view_type(text_ptr(), m_repr.m_size); }
    void free_owned();
    // Storage for a text of `length` characters: inline (data pointer null,
    // capacity word 0) up to kInlineCapacity, else a heap block of length + 1
    // characters under the string's label. Sets only the data pointer and the
    // capacity word; the caller frees an old heap block and writes the text.
    // When the heap block cannot be had the data pointer stays null.
    void allocate(size_type length);
    void make_owned() const;
    void reallocate(size_type n) const;

    // mutable: reading a terminated pointer out of a const string that refers
    // to external text copies that text into the string's own storage.
    mutable StringStorageDefault<TChar> m_repr;
};

extern template class basic_string<char>;

template <typename TChar> bool operator==(const basic_string<TChar>& a, const basic_string<TChar>& b)
{
    return a.size() == b.size() && std::char_traits<TChar>::compare(a.data(), b.data(), a.size()) == 0;
}
template <typename TChar> bool operator==(const basic_string<TChar>& a, const TChar* b)
{
    return std::basic_string_view<TChar>(a) == std::basic_string_view<TChar>(b);
}
// Byte order (unsigned); on a common prefix the shorter string is smaller.
template <typename TChar> std::strong_ordering operator<=>(const basic_string<TChar>& a, const basic_string<TChar>& b)
{
    return std::basic_string_view<TChar>(a) <=> std::basic_string_view<TChar>(b);
}
template <typename TChar> std::strong_ordering operator<=>(const basic_string<TChar>& a, const TChar* b)
{
    return std::basic_string_view<TChar>(a) <=> std::basic_string_view<TChar>(b);
}

// Concatenation: the result takes the label of the engine-string operand (the
// left one when both are).
template <typename TChar> basic_string<TChar> operator+(const basic_string<TChar>& a, const TChar* b)
{
    size_t bLength = std::char_traits<TChar>::length(b);
    basic_string<TChar> r(a.get_memory_label());
    r.reserve(a.size() + bLength);
    r.append(a.data(), a.size());
    r.append(b, bLength);
    return r;
}
template <typename TChar> basic_string<TChar> operator+(const TChar* a, const basic_string<TChar>& b)
{
    size_t aLength = std::char_traits<TChar>::length(a);
    basic_string<TChar> r(b.get_memory_label());
    r.reserve(aLength + b.size());
    r.append(a, aLength);
    r.append(b.data(), b.size());
    return r;
}
template <typename TChar> basic_string<TChar> operator+(const basic_string<TChar>& a, const basic_string<TChar>& b)
{
    return basic_string<TChar>::Concat(a, b);
}
template <typename TChar> basic_string<TChar> operator+(const basic_string<TChar>& a, TChar b)
{
    basic_string<TChar> r(a.get_memory_label());
    r.reserve(a.size() + 1);
    r.append(a.data(), a.size());
    r.push_back(b);
    return r;
}

} // namespace core

typedef core::string CoreString;
