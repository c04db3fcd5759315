// The instruction sets the engine's kernels can be built for and run on this
// machine (ORVEX_CPU caps them), for tests that hold every build to the
// same results.
#pragma once

#include "../../engine/GRAPHICS/CPU.h"

#include <vector>

namespace ORVEXTEST {

namespace CPU = ORVEX::GRAPHICS::CPU;

/// The portable build first, then each wider one this machine runs.
inline std::vector<CPU::ISA> EVERYISA() {
    std::vector<CPU::ISA> ALL;
    for (CPU::ISA I : {CPU::ISA::PORTABLE, CPU::ISA::AVX2, CPU::ISA::AVX512}) {
        CPU::USE(I);
        if (CPU::ACTIVE() == I) ALL.push_back(I);
    }
    CPU::USE(CPU::ISA::AVX512);
    return ALL;
}

/// Runs the kernels on one instruction set until the end of the scope, then
/// on the best one allowed again.
class USINGISA {
public:
    explicit USINGISA(CPU::ISA I) noexcept { CPU::USE(I); }
    ~USINGISA() { CPU::USE(CPU::ISA::AVX512); }
    USINGISA(const USINGISA&) = delete;
    USINGISA& operator=(const USINGISA&) = delete;
};

}  // namespace ORVEXTEST
