// Under AddressSanitizer an allocation too large to serve aborts the process
// by default; the engine's allocators expect the C library's answer (null),
// and the tests for refused blocks check that the engine copes with it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAZAZ_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DAZAZ_TESTS_UNDER_ASAN 1
#endif

#if defined(DAZAZ_TESTS_UNDER_ASAN)
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
