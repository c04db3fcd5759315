// UTF-8 decoding for text layout (internal; not part of the umbrella include).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ORVEX::TEXT::UTF8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

/// Appends the code points of TEXT to CPS and the byte offset where each
/// starts to OFFSETS. Every maximal ill-formed part (a byte that starts no
/// sequence, or the longest prefix of one that cannot be completed) gives one
/// U+FFFD; overlong forms, surrogates and values above U+10FFFF are
/// ill-formed. Reads nothing past TEXT's end.
void DECODE(std::string_view TEXT, std::vector<char32_t>& CPS, std::vector<uint32_t>& OFFSETS);

}  // namespace ORVEX::TEXT::UTF8
