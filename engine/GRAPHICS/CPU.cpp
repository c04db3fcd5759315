#include "CPU.h"

#include <cstdlib>
#include <cstring>

namespace ORVEX::GRAPHICS::CPU {

namespace {

ISA PROBE() noexcept {
#if ORVEX_X86
    __builtin_cpu_init();
    // the probe also asks whether the operating system saves the wide registers
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl")) {
        return ISA::AVX512;
    }
    if (__builtin_cpu_supports("avx2")) return ISA::AVX2;
#endif
    return ISA::PORTABLE;
}

// The most ORVEX_CPU allows; an unknown or missing value allows everything.
ISA ALLOWED() noexcept {
    const char* V = std::getenv("ORVEX_CPU");
    if (!V) return ISA::AVX512;
    if (std::strcmp(V, "portable") == 0) return ISA::PORTABLE;
    if (std::strcmp(V, "avx2") == 0) return ISA::AVX2;
    return ISA::AVX512;
}

ISA LOWER(ISA A, ISA B) noexcept { return static_cast<int32_t>(A) < static_cast<int32_t>(B) ? A : B; }

// What USE may choose: the processor's best, capped once by the environment.
ISA CEILING() noexcept {
    static const ISA C = LOWER(DETECTED(), ALLOWED());
    return C;
}

}  // namespace

ISA DETECTED() noexcept {
    static const ISA BEST = PROBE();
    return BEST;
}

ISA DETAIL::CHOOSE() noexcept {
    const ISA C = CEILING();
    int32_t UNSET = -1;
    CHOSEN.compare_exchange_strong(UNSET, static_cast<int32_t>(C), std::memory_order_relaxed);
    return static_cast<ISA>(CHOSEN.load(std::memory_order_relaxed));
}

void USE(ISA I) noexcept {
    DETAIL::CHOSEN.store(static_cast<int32_t>(LOWER(I, CEILING())), std::memory_order_relaxed);
}

bool VBMI() noexcept {
#if ORVEX_X86
    static const bool HAS = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vbmi") != 0;
    }();
    return HAS && ACTIVE() == ISA::AVX512;
#else
    return false;
#endif
}

const char* NAME(ISA I) noexcept {
    switch (I) {
        case ISA::AVX512: return "avx512";
        case ISA::AVX2: return "avx2";
        case ISA::PORTABLE: break;
    }
    return "portable";
}

}  // namespace ORVEX::GRAPHICS::CPU
