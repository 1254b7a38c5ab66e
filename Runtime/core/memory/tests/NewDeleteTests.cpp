/*
 * Checks which allocator serves global operator new and delete. With no sanitizer in the build,
 * blocks made through each form of new are looked up in the kMemNewDelete allocator, containers
 * and threads are run on it, and impossible sizes must fail in the standard way. One test runs
 * start-up itself, so that blocks from the fallback allocator are deleted after the main
 * allocators exist. Under AddressSanitizer a single death test covers the sanitizer's own operator
 * new.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/SanitizerBuild.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/LogCapture.h"

#if !defined(DAZAZ_SANITIZE) && !DAZAZ_SANITIZER_ALLOCATOR

namespace
{
BaseAllocator* NewDeleteAllocator()
{
    return GetMemorySystem().GetAllocator(kMemNewDelete);
}

// An alignment of 128 is above the default of operator new, so new and delete pick the overloads
// that take std::align_val_t. It also pads sizeof from 40 to 128 bytes, so an array of three takes
// 384.
struct alignas(128) OverAligned
{
    char bytes[40];
};
} // namespace

TEST_F(MemorySystemTest, OperatorNewGoesToTheNewDeleteLabel)
{
    void* zero = operator new(0);
    EXPECT_TRUE(NewDeleteAllocator()->Contains(zero));
    // A request for 0 bytes must still give a real block. Plain new is expected to report 4 bytes
    // here, the nothrow array form below 1.
    EXPECT_EQ(4u, NewDeleteAllocator()->GetPtrSize(zero));
    operator delete(zero);
    EXPECT_FALSE(NewDeleteAllocator()->Contains(zero));

    int* array = new int[10];
    EXPECT_TRUE(NewDeleteAllocator()->Contains(array));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array) % 16);
    delete[] array;

    int* nothrowValue = new (std::nothrow) int(5);
    EXPECT_TRUE(NewDeleteAllocator()->Contains(nothrowValue));
    delete nothrowValue;
    void* nothrowZero = operator new[](0, std::nothrow);
    EXPECT_NE(nullptr, nothrowZero);
    EXPECT_EQ(1u, NewDeleteAllocator()->GetPtrSize(nothrowZero));
    operator delete[](nothrowZero, std::nothrow);

    OverAligned* aligned = new OverAligned();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 128);
    EXPECT_TRUE(NewDeleteAllocator()->Contains(aligned));
    delete aligned;
    OverAligned* alignedArray = new OverAligned[3];
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(alignedArray) % 128);
    delete[] alignedArray;
    // The alignment is far larger than the 24 bytes asked for, so it cannot come from rounding the
    // size.
    void* alignedNothrow = operator new(24, std::align_val_t(256), std::nothrow);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(alignedNothrow) % 256);
    operator delete(alignedNothrow, std::align_val_t(256), std::nothrow);
    void* sized = operator new(48);
    operator delete(sized, 48);
    void* sizedAligned = operator new[](48, std::align_val_t(64));
    operator delete[](sizedAligned, 48, std::align_val_t(64));
}

TEST_F(MemorySystemTest, StandardLibraryContainersRunOnTheMemorySystem)
{
    std::vector<std::string> words;
    std::map<int, std::string> byLength;
    for (int i = 0; i < 1000; ++i)
    {
        // Lengths run from 20 to 69: i = 999 gives 69 letters 'l' (999 % 50 + 20, 999 % 26 = 11).
        // Strings too long for the inline buffer need a heap block each.
        words.push_back(std::string(static_cast<size_t>(i % 50 + 20), static_cast<char>('a' + i % 26)));
        byLength[i] = words.back();
    }
    EXPECT_TRUE(NewDeleteAllocator()->Contains(words.data()));
    EXPECT_EQ(1000u, byLength.size());
    EXPECT_EQ(words[999], byLength[999]);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            []
            {
                // Each pass allocates the shared string and its 100 characters and frees both at
                // once, so four threads hit new and delete together.
                for (int i = 0; i < 2000; ++i)
                    std::make_shared<std::string>(100, 'x');
            });
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(MemorySystemTest, FailedOperatorNewThrowsAndNothrowGivesNull)
{
    LogCapture log;
    // Read at run time, so that the compiler does not reject the size itself.
    const volatile size_t impossible = ~size_t(0) - 8;
    // The results are kept, so that the compiler may not drop the calls as
    // unused allocations.
    void* volatile kept = nullptr;
    EXPECT_THROW(kept = operator new(impossible), std::bad_alloc);
    EXPECT_EQ(nullptr, operator new(impossible, std::nothrow));
    // 2^46 is too large to serve but does not wrap when a header is added, unlike the size above,
    // which is 9 short of 2^64.
    EXPECT_THROW(kept = operator new(size_t(1) << 46), std::bad_alloc);
    // The throw comes before the assignment, so kept still holds its first value.
    EXPECT_EQ(nullptr, kept);
}

TEST(NewDelete, BlocksMadeBeforeStartUpAreDeletedAfterIt)
{
    RunInChildProcess(
        []
        {
            MemorySystem& system = GetMemorySystem();
            // Static construction and the test framework have used the fallback
            // allocator already.
            int fallbackBlocks = system.GetFallbackAllocator()->GetNumberOfAllocations();
            std::string* early = new std::string(200, 'e');
            std::vector<int>* earlyVector = new std::vector<int>(1000, 7);
            if (!system.GetFallbackAllocator()->Contains(early))
            {
                fprintf(stderr, "early new must use the fallback allocator\n");
                return false;
            }
            Thread::SetCurrentThreadAsMain();
            system.InitializeMainThreadAllocators();
            std::string* late = new std::string(*early);
            // Growing from 1000 to 5000 elements replaces the buffer after start-up, so the vector
            // object and its new buffer have different owners when it is deleted.
            earlyVector->resize(5000, 8);
            delete early;
            delete earlyVector;
            // Evaluated while late is alive: the fallback count can only match if late is not
            // there and all early blocks went back.
            bool ok = system.GetAllocator(kMemNewDelete)->Contains(late) && (*late)[199] == 'e' &&
                      system.GetFallbackAllocator()->GetNumberOfAllocations() == fallbackBlocks;
            delete late;
            if (!ok)
                fprintf(stderr, "blocks did not reach their owners (fallback holds %d, %d before)\n",
                        system.GetFallbackAllocator()->GetNumberOfAllocations(), fallbackBlocks);
            return ok;
        });
}

#endif

#if DAZAZ_ADDRESS_SANITIZER
// Sanitized builds, the fuzz build among them, keep the sanitizer's operator
// new: a read just past a block is reported, where a pool would hide it.
TEST(NewDeleteSanitized, AReadPastANewBlockIsReported)
{
    // Index 24 is the first byte past the block. The volatile qualifiers keep the compiler from
    // dropping the read.
    EXPECT_DEATH(
        {
            char* volatile block = new char[24];
            volatile char past = block[24];
            (void)past;
        },
        "heap-buffer-overflow");
}
#endif
