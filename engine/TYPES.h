/// \file
/// Shared value types of the engine: the truth value every flag and test uses.
#pragma once

#include <cstdint>

namespace ORVEX {

/// The engine's truth value. TRUE has all bits set so that bitwise NOT, AND
/// and OR behave as logical operations on it.
enum class BOOLEAN : int32_t { FALSE = 0, TRUE = -1 };

/// Any non-zero value counts as true.
[[nodiscard]] constexpr bool ISTRUE(BOOLEAN B) noexcept { return static_cast<int32_t>(B) != 0; }
/// TRUE for true, FALSE for false.
[[nodiscard]] constexpr BOOLEAN TOBOOLEAN(bool B) noexcept { return B ? BOOLEAN::TRUE : BOOLEAN::FALSE; }

/// Logical NOT of TRUE and FALSE (bitwise NOT of the value).
constexpr BOOLEAN operator~(BOOLEAN A) noexcept { return static_cast<BOOLEAN>(~static_cast<int32_t>(A)); }
/// Logical AND of TRUE and FALSE (bitwise AND of the values).
constexpr BOOLEAN operator&(BOOLEAN A, BOOLEAN B) noexcept {
    return static_cast<BOOLEAN>(static_cast<int32_t>(A) & static_cast<int32_t>(B));
}
/// Logical OR of TRUE and FALSE (bitwise OR of the values).
constexpr BOOLEAN operator|(BOOLEAN A, BOOLEAN B) noexcept {
    return static_cast<BOOLEAN>(static_cast<int32_t>(A) | static_cast<int32_t>(B));
}

}  // namespace ORVEX
