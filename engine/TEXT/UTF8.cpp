#include "UTF8.h"

namespace ORVEX::TEXT::UTF8 {

namespace {

// The range the second byte of a sequence starting with LEAD must fall in.
struct SECOND {
    uint8_t LOW;
    uint8_t HIGH;
};

SECOND SECONDRANGE(uint8_t LEAD) noexcept {
    switch (LEAD) {
        case 0xE0: return {0xA0, 0xBF};  // no overlong three-byte forms
        case 0xED: return {0x80, 0x9F};  // no surrogates
        case 0xF0: return {0x90, 0xBF};  // no overlong four-byte forms
        case 0xF4: return {0x80, 0x8F};  // nothing above U+10FFFF
        default: return {0x80, 0xBF};
    }
}

// Bytes after the lead byte, or -1 when LEAD starts no sequence.
int TRAILING(uint8_t LEAD) noexcept {
    if (LEAD < 0x80) return 0;
    if (LEAD >= 0xC2 && LEAD <= 0xDF) return 1;
    if (LEAD >= 0xE0 && LEAD <= 0xEF) return 2;
    if (LEAD >= 0xF0 && LEAD <= 0xF4) return 3;
    return -1;
}

}  // namespace

void DECODE(std::string_view TEXT, std::vector<char32_t>& CPS, std::vector<uint32_t>& OFFSETS) {
    const auto* P = reinterpret_cast<const uint8_t*>(TEXT.data());
    const size_t N = TEXT.size();
    size_t I = 0;
    while (I < N) {
        const uint8_t LEAD = P[I];
        OFFSETS.push_back(static_cast<uint32_t>(I));
        const int MORE = TRAILING(LEAD);
        if (MORE <= 0) {
            CPS.push_back(MORE == 0 ? char32_t{LEAD} : REPLACEMENT);
            ++I;
            continue;
        }
        char32_t CP = LEAD & (0x3Fu >> MORE);
        size_t J = I + 1;
        const SECOND RANGE = SECONDRANGE(LEAD);
        bool WHOLE = true;
        for (int K = 0; K < MORE; ++K, ++J) {
            const uint8_t LOW = K == 0 ? RANGE.LOW : 0x80;
            const uint8_t HIGH = K == 0 ? RANGE.HIGH : 0xBF;
            if (J >= N || P[J] < LOW || P[J] > HIGH) {
                WHOLE = false;
                break;
            }
            CP = CP << 6 | (P[J] & 0x3Fu);
        }
        CPS.push_back(WHOLE ? CP : REPLACEMENT);
        I = J;  // a broken sequence ends before the byte that broke it
    }
}

}  // namespace ORVEX::TEXT::UTF8
