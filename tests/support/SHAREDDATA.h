// Test data from outside the source tree: PngSuite, kept beside the
// repository when it is there, and the PNG set the build writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace ORVEXTEST {

/// The folder of the PNG conformance images.
inline std::filesystem::path PNGSUITE() { return std::filesystem::path(ORVEX_SHARED_DIR) / "pngsuite"; }

/// The folder of the generated conformance set (tests/pngset), always built
/// with the tests: images named c<colour>d<depth>-<n|i>-<W>x<H>[-trns].png,
/// corrupt variants named x-<damage>-….
inline std::filesystem::path PNGSET() { return ORVEX_PNGSET_DIR; }

}  // namespace ORVEXTEST

/// Skips the current test, saying why, when PngSuite is not there (a clone
/// without the shared test data beside it).
#define ORVEX_NEEDS_PNGSUITE()                                                                      \
    do {                                                                                            \
        if (!std::filesystem::is_directory(ORVEXTEST::PNGSUITE())) {                                \
            GTEST_SKIP() << "PngSuite not found at " << ORVEXTEST::PNGSUITE().string()              \
                         << " (set ORVEX_SHARED_DIR); the generated PNG set still tests the decoder"; \
        }                                                                                           \
    } while (0)
