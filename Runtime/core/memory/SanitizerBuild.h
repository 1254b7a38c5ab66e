#pragma once

// DAZAZ_ADDRESS_SANITIZER is 1 in builds instrumented by AddressSanitizer,
// however the flag came in (the sanitizer build's option or the fuzz build's
// compiler flags). Such builds keep the sanitizer's own operator new and
// delete: the memory system's pools would hide overflows inside a pool.
#if defined(__SANITIZE_ADDRESS__)
#define DAZAZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAZAZ_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(DAZAZ_ADDRESS_SANITIZER)
#define DAZAZ_ADDRESS_SANITIZER 0
#endif

// DAZAZ_THREAD_SANITIZER is 1 in builds instrumented by ThreadSanitizer
// (-DDAZAZ_THREAD_SANITIZE=ON). Its runtime defines operator new and delete
// and serves every block itself (no mapping threshold, no large pages), so
// such builds keep them too.
#if defined(__SANITIZE_THREAD__)
#define DAZAZ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DAZAZ_THREAD_SANITIZER 1
#endif
#endif
#if !defined(DAZAZ_THREAD_SANITIZER)
#define DAZAZ_THREAD_SANITIZER 0
#endif
// A sanitizer's allocator serves malloc and operator new.
#define DAZAZ_SANITIZER_ALLOCATOR (DAZAZ_ADDRESS_SANITIZER || DAZAZ_THREAD_SANITIZER)
