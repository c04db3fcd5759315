// Text and composition as input events: UTF-8 made safe and cut into parts
// of at most INPUT::TEXTCHUNK bytes at character boundaries, one event each.
// Every backend turns what its window system delivers into events here, so
// the rule lives in one place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "../../engine/INPUT/CODES.h"
#include "../../engine/PLATFORM.h"

namespace ORVEX::PLATFORM {

/// A composition longer than this many bytes is cut (at a character
/// boundary): it would take more events than an input method's preview is worth.
inline constexpr size_t MAXCOMPOSITIONBYTES = 240;

/// TEXT with every malformed UTF-8 sequence (a stray continuation byte, a
/// cut-off or overlong sequence, a surrogate, a code point above U+10FFFF)
/// and every NUL replaced by U+FFFD.
[[nodiscard]] inline std::string VALIDUTF8(std::string_view TEXT) {
    static constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";
    std::string OUT;
    OUT.reserve(TEXT.size());
    size_t I = 0;
    while (I < TEXT.size()) {
        const auto B = static_cast<unsigned char>(TEXT[I]);
        size_t N = B < 0x80 ? 1 : (B >> 5) == 0x6 ? 2 : (B >> 4) == 0xE ? 3 : (B >> 3) == 0x1E ? 4 : 0;
        uint32_t CP = N == 1 ? B : N == 2 ? B & 0x1Fu : N == 3 ? B & 0x0Fu : B & 0x07u;
        bool OK = N != 0 && I + N <= TEXT.size() && B != 0;
        for (size_t K = 1; OK && K < N; ++K) {
            const auto C = static_cast<unsigned char>(TEXT[I + K]);
            OK = (C & 0xC0u) == 0x80u;
            CP = CP << 6 | (C & 0x3Fu);
        }
        static constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        OK = OK && CP >= SMALLEST[N] && CP <= 0x10FFFF && (CP < 0xD800 || CP > 0xDFFF);
        if (OK) {
            OUT.append(TEXT.substr(I, N));
            I += N;
        } else {
            OUT += REPLACEMENT;
            ++I;
        }
    }
    return OUT;
}

namespace DETAIL {
// The length of the longest prefix of valid UTF-8 TEXT within LIMIT bytes that ends on a character boundary.
inline size_t WHOLECHARACTERS(std::string_view TEXT, size_t LIMIT) noexcept {
    if (TEXT.size() <= LIMIT) return TEXT.size();
    size_t N = LIMIT;
    while (N > 0 && (static_cast<unsigned char>(TEXT[N]) & 0xC0u) == 0x80u) --N;
    return N;
}
}  // namespace DETAIL

/// Typed text as TEXTINPUT events, passed one by one to EMIT; nothing for empty text.
template <typename EMITTER>
void TEXTINPUTEVENTS(std::string_view UTF8, EMITTER&& EMIT) {
    const std::string TEXT = VALIDUTF8(UTF8);
    std::string_view REST = TEXT;
    while (!REST.empty()) {
        const size_t N = DETAIL::WHOLECHARACTERS(REST, INPUT::TEXTCHUNK);
        ENGINE::EVENT E{};
        E.TYPE = static_cast<int32_t>(ENGINE::INPUTEVENT::TEXTINPUT);
        std::memcpy(E.TEXT, REST.data(), N);
        EMIT(E);
        REST.remove_prefix(N);
    }
}

/// A composition as TEXTEDITING events, passed one by one to EMIT: its parts
/// in order, each but the last marked as followed by more; an empty
/// composition (the input method has finished) is one event with no text.
/// CARET and SELECTION count characters.
template <typename EMITTER>
void COMPOSITIONEVENTS(std::string_view UTF8, int32_t CARET, int32_t SELECTION, EMITTER&& EMIT) {
    const std::string TEXT = VALIDUTF8(UTF8);
    std::string_view REST(TEXT.data(), DETAIL::WHOLECHARACTERS(TEXT, MAXCOMPOSITIONBYTES));
    do {
        const size_t N = DETAIL::WHOLECHARACTERS(REST, INPUT::TEXTCHUNK);
        ENGINE::EVENT E{};
        E.TYPE = static_cast<int32_t>(ENGINE::INPUTEVENT::TEXTEDITING);
        std::memcpy(E.TEXT, REST.data(), N);
        REST.remove_prefix(N);
        E.EDIT = INPUT::EDITWORD(CARET, SELECTION, !REST.empty());
        EMIT(E);
    } while (!REST.empty());
}

}  // namespace ORVEX::PLATFORM
