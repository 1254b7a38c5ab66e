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
