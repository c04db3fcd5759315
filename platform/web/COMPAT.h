// Fills the gaps of the C++ library that Debian's Emscripten ships (an older
// libc++ than the compiler): std::bit_cast. Included before every C++ file
// of the web build; empty wherever the library has it.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {
template <class TO, class FROM>
    requires(sizeof(TO) == sizeof(FROM) && is_trivially_copyable_v<TO> && is_trivially_copyable_v<FROM>)
[[nodiscard]] constexpr TO bit_cast(const FROM& VALUE) noexcept {
    return __builtin_bit_cast(TO, VALUE);
}
}  // namespace std
#endif
