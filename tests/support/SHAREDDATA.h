// Test data kept outside the repository (the PNG conformance suite).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace ORVEXTEST {

/// The folder of the PNG conformance images.
inline std::filesystem::path PNGSUITE() { return std::filesystem::path(ORVEX_SHARED_DIR) / "pngsuite"; }

}  // namespace ORVEXTEST

/// Skips the current test, saying why, when the conformance images are not
/// there (a checkout without the shared test data beside it).
#define ORVEX_NEEDS_PNGSUITE()                                                               \
    do {                                                                                     \
        if (!std::filesystem::is_directory(ORVEXTEST::PNGSUITE())) {                         \
            GTEST_SKIP() << "PNG conformance images not found at " << ORVEXTEST::PNGSUITE(); \
        }                                                                                    \
    } while (0)
