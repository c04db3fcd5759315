#include "RASTER.h"

#include <cstring>

namespace ORVEX::GRAPHICS::RASTER {

namespace {

uint32_t LOADPIXEL(const uint8_t* p, int32_t bpp) noexcept {
    uint32_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(bpp));
    return v;
}

void STOREPIXEL(uint8_t* p, int32_t bpp, uint32_t v) noexcept { std::memcpy(p, &v, static_cast<size_t>(bpp)); }

uint32_t CHANNEL(uint32_t v, int shift) noexcept { return (v >> shift) & 0xFFu; }

// d + (s - d) * a / 256 on each of the four channels, quotient truncated toward zero.
uint32_t MIX(uint32_t s, uint32_t d, int32_t a) noexcept {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t sc = static_cast<int32_t>(CHANNEL(s, shift));
        const int32_t dc = static_cast<int32_t>(CHANNEL(d, shift));
        out |= static_cast<uint32_t>(dc + (sc - dc) * a / 256) << shift;
    }
    return out;
}

// d + s * a / 256 on each channel, saturating at 255.
uint32_t ADDSCALED(uint32_t s, uint32_t d, int32_t a) noexcept {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t v = static_cast<int32_t>(CHANNEL(d, shift)) + static_cast<int32_t>(CHANNEL(s, shift)) * a / 256;
        out |= static_cast<uint32_t>(v > 255 ? 255 : v) << shift;
    }
    return out;
}

bool ISMASK(uint32_t s) noexcept { return (s & 0xFFFFFFu) == MASKCOLOR; }

// One pixel of any code; false when the pixel is skipped.
bool COMBINE(const BLIT& B, uint32_t s, uint32_t d, uint32_t& out) noexcept {
    switch (B.CODE) {
        case 0:
            if (ISMASK(s)) return false;
            out = s & 0x00FFFFFFu;
            return true;
        case 1: out = s; return true;
        case 2: out = ~s; return true;
        case 3: out = d & s; return true;
        case 4: out = d | s; return true;
        case 5: out = d ^ s; return true;
        case 6: out = MIX(s, d, static_cast<int32_t>(s >> 24)); return true;
        case 7:
            if (ISMASK(s)) return false;
            out = ADDSCALED(s, d, B.ALPHA);
            return true;
        case 8: out = B.CALLBACK(s, d, B.PARAM); return true;
        case 9:
            if (ISMASK(s)) return false;
            out = MIX(s, d, B.ALPHA + 1);
            return true;
        default: return false;
    }
}

}  // namespace

void RUNREFERENCE(const BLIT& B) noexcept {
    const uint32_t keep = B.BPP == 4 ? 0xFFFFFFFFu : (1u << (8 * B.BPP)) - 1u;
    for (int32_t y = 0; y < B.H; ++y) {
        const uint8_t* src = B.SRC + static_cast<size_t>(y) * B.SRCPITCH;
        uint8_t* dst = B.DST + static_cast<size_t>(y) * B.DSTPITCH;
        for (int32_t x = 0; x < B.W; ++x) {
            const size_t at = static_cast<size_t>(x) * static_cast<size_t>(B.BPP);
            uint32_t out = 0;
            if (COMBINE(B, LOADPIXEL(src + at, B.BPP), LOADPIXEL(dst + at, B.BPP), out)) {
                STOREPIXEL(dst + at, B.BPP, out & keep);
            }
        }
    }
}

void RUN(const BLIT& B) noexcept { RUNREFERENCE(B); }

}  // namespace ORVEX::GRAPHICS::RASTER
