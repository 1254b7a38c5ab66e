#pragma once

#include <atomic>

#include "Runtime/core/Types.h"

// The containers are allocated one per line, so that two of them that are
// busy on different threads never share one.
const size_t kAtomicContainerLineSize = 64;

// An element of the lock-free containers: the link comes first, then three
// payload words that belong to the user.
struct AtomicNode
{
    std::atomic<AtomicNode*> next;
    void* data[3];

    AtomicNode* Next() const { return next.load(std::memory_order_acquire); }
    void SetNext(AtomicNode* node) { next.store(node, std::memory_order_relaxed); }
};
static_assert(sizeof(AtomicNode) == 32, "AtomicNode is the link and three payload words");

#if defined(__SANITIZE_THREAD__)
#define ATOMIC_TAGGED_WORD_EXACT_READS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ATOMIC_TAGGED_WORD_EXACT_READS 1
#endif
#endif

// A {pointer, tag} pair changed as one 16-byte unit. The tag grows on every
// successful change of the containers, so a pointer that was taken and put
// back between a read and a compare-and-swap does not match (no ABA).
struct alignas(16) AtomicTaggedWord
{
    unsigned __int128 bits;
};

// Operations on a tagged word; each is one atomic 16-byte access
// (cmpxchg16b: the __sync builtins are inlined with -mcx16 and are full
// barriers, which covers every acquire and release order asked for below).
struct TaggedWord
{
    static unsigned __int128 Pack(const void* pointer, UInt64 tag)
    {
        return static_cast<unsigned __int128>(reinterpret_cast<uintptr_t>(pointer)) |
               (static_cast<unsigned __int128>(tag) << 64);
    }
    static void* PointerOf(unsigned __int128 bits) { return reinterpret_cast<void*>(static_cast<uintptr_t>(bits)); }
    static UInt64 TagOf(unsigned __int128 bits) { return static_cast<UInt64>(bits >> 64); }

    // An atomic 16-byte read: a compare-and-swap that writes back what it found.
    static unsigned __int128 Load(const AtomicTaggedWord& word)
    {
        return __sync_val_compare_and_swap(const_cast<unsigned __int128*>(&word.bits), 0, 0);
    }

    // A read whose only use is the expected value of a compare-and-swap: the
    // two halves as plain 8-byte loads, so a contended word is not written
    // just to be read. The halves may come from different moments; no such
    // pair ever stood in the word (its tag is paired with one pointer only),
    // so the compare-and-swap fails and hands back the real word.
    static unsigned __int128 LoadForCompare(const AtomicTaggedWord& word)
    {
#if defined(ATOMIC_TAGGED_WORD_EXACT_READS)
        return Load(word);
#else
        typedef UInt64 __attribute__((may_alias)) AliasedUInt64;
        const AliasedUInt64* halves = reinterpret_cast<const AliasedUInt64*>(&word.bits);
        UInt64 tag = __atomic_load_n(halves + 1, __ATOMIC_ACQUIRE);
        UInt64 pointer = __atomic_load_n(halves, __ATOMIC_ACQUIRE);
        return static_cast<unsigned __int128>(pointer) | (static_cast<unsigned __int128>(tag) << 64);
#endif
    }

    // The pointer half alone, read without writing the word (a polling
    // thread must not pull a busy line away from the threads that change it).
    // It may be stale by the time it is used, as any read may.
    static void* PeekPointer(const AtomicTaggedWord& word)
    {
#if defined(ATOMIC_TAGGED_WORD_EXACT_READS)
        return PointerOf(Load(word));
#else
        typedef void* __attribute__((may_alias)) AliasedPointer;
        return __atomic_load_n(reinterpret_cast<const AliasedPointer*>(&word.bits), __ATOMIC_ACQUIRE);
#endif
    }

    static void* LoadAcquire(const AtomicTaggedWord& word, UInt64& tag)
    {
        unsigned __int128 bits = Load(word);
        tag = TagOf(bits);
        return PointerOf(bits);
    }
    static void* LoadPointer(const AtomicTaggedWord& word)
    {
        return PointerOf(Load(word));
    }
    static UInt64 LoadTag(const AtomicTaggedWord& word)
    {
        return TagOf(Load(word));
    }

    static bool CompareAndSwap(AtomicTaggedWord& word, const void* expectedPointer, UInt64 expectedTag,
                               const void* newPointer, UInt64 newTag)
    {
        return __sync_bool_compare_and_swap(&word.bits, Pack(expectedPointer, expectedTag), Pack(newPointer, newTag));
    }

    static void Store(AtomicTaggedWord& word, const void* pointer, UInt64 tag)
    {
        unsigned __int128 desired = Pack(pointer, tag);
        unsigned __int128 seen = Load(word);
        for (;;)
        {
            unsigned __int128 previous = __sync_val_compare_and_swap(&word.bits, seen, desired);
            if (previous == seen)
                return;
            seen = previous;
        }
    }

    static void Clear(AtomicTaggedWord& word)
    {
        Store(word, nullptr, 0);
    }

    // Exchanges the word with {null, tag}; returns the old pointer.
    static void* ExchangeNull(AtomicTaggedWord& word, UInt64 tag)
    {
        unsigned __int128 desired = Pack(nullptr, tag);
        unsigned __int128 seen = Load(word);
        for (;;)
        {
            unsigned __int128 previous = __sync_val_compare_and_swap(&word.bits, seen, desired);
            if (previous == seen)
                return PointerOf(seen);
            seen = previous;
        }
    }

    // While the tag is still `tag`, replaces whatever pointer is there by
    // newPointer (the pointer replaced goes to oldPointer). False as soon as
    // the tag differs.
    static bool ReplacePointerIfTag(AtomicTaggedWord& word, const void* newPointer, void*& oldPointer, UInt64 tag)
    {
        unsigned __int128 seen = Load(word);
        while (TagOf(seen) == tag)
        {
            oldPointer = PointerOf(seen);
            unsigned __int128 previous = __sync_val_compare_and_swap(&word.bits, seen, Pack(newPointer, tag));
            if (previous == seen)
                return true;
            seen = previous;
        }
        return false;
    }

    // One compare-and-swap {expected, tag} -> {null, tag + 1}; the pointer
    // on success, null otherwise.
    static void* TakeIfUnchanged(AtomicTaggedWord& word, void* expectedPointer, UInt64 expectedTag)
    {
        return CompareAndSwap(word, expectedPointer, expectedTag, nullptr, expectedTag + 1) ? expectedPointer : nullptr;
    }
};
