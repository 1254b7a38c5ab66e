#pragma once

#include "Runtime/core/containers/dynamic_array.h"

// A growable set of bits over 32-bit words: bit i is bit (i mod 32) of word
// i / 32. Growing fills new bits with 0.
class dynamic_bitset
{
public:
    explicit dynamic_bitset(MemoryLabel label = kMemDynamicArray) : m_Words(label) {}

    size_t size() const { return m_BitCount; }

    // False, with the set unchanged, when the words cannot be had.
    bool reserve(size_t bits) { return m_Words.reserve(WordsFor(bits)); }
    bool resize(size_t bits)
    {
        if (bits > m_BitCount && !m_Words.reserve(WordsFor(bits)))
            return false;
        if (bits < m_BitCount && bits % 32 != 0)
            m_Words[bits / 32] &= (1u << (bits % 32)) - 1u; // later growth reads these as 0
        m_Words.resize_initialized(WordsFor(bits), 0u);
        m_BitCount = bits;
        return true;
    }
    bool test(size_t i) const { return (m_Words[i / 32] >> (i % 32) & 1u) != 0; }
    void set(size_t i, bool value)
    {
        const UInt32 mask = 1u << (i % 32);
        m_Words[i / 32] = value ? (m_Words[i / 32] | mask) : (m_Words[i / 32] & ~mask);
    }
    // Frees the words; size and capacity become 0.
    void clear_dealloc()
    {
        m_Words.clear_dealloc();
        m_BitCount = 0;
    }

private:
    static size_t WordsFor(size_t bits) { return (bits + 31) / 32; }

    dynamic_array<UInt32> m_Words;
    size_t m_BitCount = 0;
};
