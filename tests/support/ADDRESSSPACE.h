// Running out of memory on purpose: a cap on the process's address space
// makes a large allocation fail whatever the machine's memory. Use it in a
// death test's child, which ends with the cap.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <cstdio>

namespace ORVEXTEST {

/// Caps the address space at what the process maps now plus EXTRA bytes;
/// false when the cap cannot be set.
inline bool CAPADDRESSSPACE(size_t EXTRA) {
    unsigned long long PAGES = 0;
    std::FILE* STATM = std::fopen("/proc/self/statm", "r");
    if (!STATM) return false;
    const bool READ = std::fscanf(STATM, "%llu", &PAGES) == 1;
    std::fclose(STATM);
    if (!READ) return false;
    const rlim_t CAP = static_cast<rlim_t>(PAGES) * 4096u + EXTRA;
    const rlimit LIMIT{CAP, CAP};
    return setrlimit(RLIMIT_AS, &LIMIT) == 0;
}

}  // namespace ORVEXTEST

// A failed allocation comes back as null under AddressSanitizer too, as it
// does without it (malloc and calloc; operator new still ends the process
// there). Include this header in one file of a test program only.
#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_TEST_SANITIZED 1
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
