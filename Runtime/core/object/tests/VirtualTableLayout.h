#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#define DAZAZ_TEST_VIRTUAL_TABLE_LAYOUT 1

// Byte offset of a virtual member function in the virtual table (Itanium
// C++ ABI on x86-64: a pointer to a virtual member holds 1 + the offset).
template <typename Method> ptrdiff_t VirtualTableOffset(Method method)
{
    struct
    {
        ptrdiff_t pointer;
        ptrdiff_t adjustment;
    } representation;
    static_assert(sizeof(Method) == sizeof(representation));
    memcpy(&representation, &method, sizeof(representation));
    return representation.pointer - 1;
}

// Expects the virtual members whose offsets are given to fill the slots after
// the two destructor forms (slots 0 and 1), in the given order.
template <size_t N> void ExpectVirtualTableOrder(const ptrdiff_t (&offsets)[N])
{
    for (size_t i = 0; i < N; ++i)
        EXPECT_EQ(static_cast<ptrdiff_t>((i + 2) * sizeof(void*)), offsets[i]) << "operation " << i;
}
#endif
