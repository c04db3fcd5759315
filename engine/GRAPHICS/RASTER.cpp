// The blend kernels divide in single precision. GCC, assuming by default that
// a division may trap, will not compute both sides of a select around one,
// and the kernel loops then stay scalar. Nothing here looks at floating-point
// exceptions, and the results do not change.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include "RASTER.h"

#include <cstring>

#include "BLENDMODES.h"

#include "PIXELS8.h"

namespace ORVEX::GRAPHICS::RASTER {

// ---- The reference: one pixel at a time ---------------------------------------------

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

// ---- The fast paths -----------------------------------------------------------------------

namespace {

using BLENDER::BLENDKERNEL;

// Pixel formulas of the row loops (and of their tails on the AVX2 path).
// (s - d) * a / 256 truncated toward zero is the floor of |s - d| * a / 256
// with the sign of s - d: unsigned, and within 16 bits for a up to 256.
constexpr uint32_t MIXCHANNEL(uint32_t s, uint32_t d, uint32_t a) noexcept {
    return s >= d ? d + ((s - d) * a >> 8) : d - ((d - s) * a >> 8);
}
constexpr uint32_t MIXPIXEL(uint32_t s, uint32_t d, uint32_t a) noexcept {
    return MIXCHANNEL(s & 0xFFu, d & 0xFFu, a) | MIXCHANNEL(s >> 8 & 0xFFu, d >> 8 & 0xFFu, a) << 8 |
           MIXCHANNEL(s >> 16 & 0xFFu, d >> 16 & 0xFFu, a) << 16 | MIXCHANNEL(s >> 24, d >> 24, a) << 24;
}
constexpr uint32_t ADDCHANNEL(uint32_t s, uint32_t d, uint32_t a) noexcept {
    const uint32_t v = d + (s * a >> 8);
    return v > 255u ? 255u : v;
}
constexpr uint32_t ADDPIXEL(uint32_t s, uint32_t d, uint32_t a) noexcept {
    return ADDCHANNEL(s & 0xFFu, d & 0xFFu, a) | ADDCHANNEL(s >> 8 & 0xFFu, d >> 8 & 0xFFu, a) << 8 |
           ADDCHANNEL(s >> 16 & 0xFFu, d >> 16 & 0xFFu, a) << 16 | ADDCHANNEL(s >> 24, d >> 24, a) << 24;
}
constexpr bool ISMASKPIXEL(uint32_t s) noexcept { return (s & 0xFFFFFFu) == MASKCOLOR; }

// What a row loop needs besides its pixels, fixed for the whole blit.
struct ROWCTX {
    uint32_t ALPHA;  // the blit's alpha (codes 7 and 9)
    int32_t KERNELBPP;  // bytes per pixel read from a blend mode's parameter
    gfx_blend_proc CALLBACK;
    void* PARAM;
    const uint8_t* TABLE;  // INTERPOLATION on the AVX2 path: see COSINEHALF
};

// One row of 32-bit pixels. Chosen once per blit; the call per row is the
// only indirect one.
using ROW32 = void (*)(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX& C) noexcept;

void RUNROWS(const BLIT& B, ROW32 ROW, const ROWCTX& C) noexcept {
    for (int32_t y = 0; y < B.H; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(B.DST + static_cast<size_t>(y) * B.DSTPITCH);
        const auto* s = reinterpret_cast<const uint32_t*>(B.SRC + static_cast<size_t>(y) * B.SRCPITCH);
        ROW(d, s, static_cast<size_t>(B.W), C);
    }
}

// Rows of 32-bit pixels may be walked as uint32_t; gfx_put's always can.
bool WORDALIGNED(const BLIT& B) noexcept {
    const auto bits = reinterpret_cast<uintptr_t>(B.DST) | reinterpret_cast<uintptr_t>(B.SRC) | B.DSTPITCH | B.SRCPITCH;
    return (bits & 3u) == 0;
}

// ---- Portable rows: plain loops the compiler vectorises ----

void KEYROW(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX&) noexcept {
    for (size_t i = 0; i < N; ++i) {
        const uint32_t s = S[i];
        D[i] = ISMASKPIXEL(s) ? D[i] : s & 0x00FFFFFFu;
    }
}

void ALPHAROW(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX&) noexcept {
    for (size_t i = 0; i < N; ++i) D[i] = MIXPIXEL(S[i], D[i], S[i] >> 24);
}

void ADDROW(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX& C) noexcept {
    const uint32_t a = C.ALPHA;
    for (size_t i = 0; i < N; ++i) {
        const uint32_t s = S[i];
        D[i] = ISMASKPIXEL(s) ? D[i] : ADDPIXEL(s, D[i], a);
    }
}

void CONSTALPHAROW(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX& C) noexcept {
    const uint32_t a = C.ALPHA + 1u;
    for (size_t i = 0; i < N; ++i) {
        const uint32_t s = S[i];
        D[i] = ISMASKPIXEL(s) ? D[i] : MIXPIXEL(s, D[i], a);
    }
}

void CALLBACKROW(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX& C) noexcept {
    for (size_t i = 0; i < N; ++i) D[i] = C.CALLBACK(S[i], D[i], C.PARAM);
}

// A blend mode's kernel over a row; FIXEDBPP 4 lets the compiler drop the
// kernel's test of the bytes per pixel, 0 reads it from the context.
template <BLENDKERNEL K, int32_t FIXEDBPP>
[[gnu::always_inline]] inline void BLENDBODY(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                             const ROWCTX& C) noexcept {
    const int32_t bpp = FIXEDBPP != 0 ? FIXEDBPP : C.KERNELBPP;
    for (size_t i = 0; i < N; ++i) D[i] = K(S[i], D[i], bpp);
}

template <BLENDKERNEL K, int32_t FIXEDBPP>
void BLENDROW(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N, const ROWCTX& C) noexcept {
    BLENDBODY<K, FIXEDBPP>(D, S, N, C);
}

// Codes 2 to 5 work on bytes whatever the pixel size.
struct NOTBYTES {
    uint8_t operator()(uint8_t s, uint8_t) const noexcept { return static_cast<uint8_t>(~s); }
};
struct ANDBYTES {
    uint8_t operator()(uint8_t s, uint8_t d) const noexcept { return static_cast<uint8_t>(d & s); }
};
struct ORBYTES {
    uint8_t operator()(uint8_t s, uint8_t d) const noexcept { return static_cast<uint8_t>(d | s); }
};
struct XORBYTES {
    uint8_t operator()(uint8_t s, uint8_t d) const noexcept { return static_cast<uint8_t>(d ^ s); }
};

template <class OP>
[[gnu::always_inline]] inline void BYTEROWSBODY(const BLIT& B) noexcept {
    const size_t n = static_cast<size_t>(B.W) * static_cast<size_t>(B.BPP);
    for (int32_t y = 0; y < B.H; ++y) {
        uint8_t* __restrict d = B.DST + static_cast<size_t>(y) * B.DSTPITCH;
        const uint8_t* __restrict s = B.SRC + static_cast<size_t>(y) * B.SRCPITCH;
        for (size_t i = 0; i < n; ++i) d[i] = OP{}(s[i], d[i]);
    }
}

template <class OP>
void BYTEROWS(const BLIT& B) noexcept {
    BYTEROWSBODY<OP>(B);
}

void COPYROWS(const BLIT& B) noexcept {
    const size_t n = static_cast<size_t>(B.W) * static_cast<size_t>(B.BPP);
    for (int32_t y = 0; y < B.H; ++y) {
        std::memcpy(B.DST + static_cast<size_t>(y) * B.DSTPITCH, B.SRC + static_cast<size_t>(y) * B.SRCPITCH, n);
    }
}

// Code 8 on pixels of any size, or on 32-bit rows that cannot be walked as words.
template <int32_t BPP, class F>
void EACHPIXELOF(const BLIT& B, F f) noexcept {
    for (int32_t y = 0; y < B.H; ++y) {
        uint8_t* d = B.DST + static_cast<size_t>(y) * B.DSTPITCH;
        const uint8_t* s = B.SRC + static_cast<size_t>(y) * B.SRCPITCH;
        for (int32_t x = 0; x < B.W; ++x, d += BPP, s += BPP) {
            uint32_t sv = 0, dv = 0;
            std::memcpy(&sv, s, BPP);
            std::memcpy(&dv, d, BPP);
            const uint32_t out = f(sv, dv);
            std::memcpy(d, &out, BPP);  // little-endian: the low bytes
        }
    }
}

template <class F>
void EACHPIXEL(const BLIT& B, F f) noexcept {
    switch (B.BPP) {
        case 1: EACHPIXELOF<1>(B, f); return;
        case 2: EACHPIXELOF<2>(B, f); return;
        case 3: EACHPIXELOF<3>(B, f); return;
        case 4: EACHPIXELOF<4>(B, f); return;
        default: RUNREFERENCE(B); return;
    }
}

// ---- AVX2 rows ----

#if ORVEX_HAVE_AVX2

using PIXELS8::ALPHAMIX8;
using PIXELS8::LOAD8;
using PIXELS8::MASKLANES;
using PIXELS8::MIX8;
using PIXELS8::STORE8;

ORVEX_TARGET_AVX2 void KEYROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                  const ROWCTX&) noexcept {
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        const __m256i s = LOAD8(S + i);
        STORE8(D + i, _mm256_blendv_epi8(_mm256_and_si256(s, rgb), LOAD8(D + i), MASKLANES(s)));
    }
    for (; i < N; ++i) D[i] = ISMASKPIXEL(S[i]) ? D[i] : S[i] & 0x00FFFFFFu;
}

ORVEX_TARGET_AVX2 void ALPHAROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                    const ROWCTX&) noexcept {
    const __m256i alphas = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        const __m256i s = LOAD8(S + i);
        if (_mm256_testz_si256(s, alphas)) continue;  // eight transparent pixels leave the target alone
        STORE8(D + i, ALPHAMIX8(s, LOAD8(D + i)));
    }
    for (; i < N; ++i) D[i] = MIXPIXEL(S[i], D[i], S[i] >> 24);
}

ORVEX_TARGET_AVX2 void ADDROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                  const ROWCTX& C) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set1_epi16(static_cast<int16_t>(C.ALPHA << 8));  // alpha <= 255
    size_t i = 0;
    if (C.ALPHA == 255) {
        // s * 255 / 256 is s - s / 256, so s - 1 for every s above 0: a saturating decrement
        const __m256i one = _mm256_set1_epi8(1);
        for (; i + 8 <= N; i += 8) {
            const __m256i s = LOAD8(S + i);
            const __m256i d = LOAD8(D + i);
            const __m256i sum = _mm256_adds_epu8(d, _mm256_subs_epu8(s, one));
            STORE8(D + i, _mm256_blendv_epi8(sum, d, MASKLANES(s)));
        }
    }
    for (; i + 8 <= N; i += 8) {
        const __m256i s = LOAD8(S + i);
        const __m256i d = LOAD8(D + i);
        const __m256i qlo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), factor);
        const __m256i qhi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), factor);
        const __m256i sum = _mm256_adds_epu8(d, _mm256_packus_epi16(qlo, qhi));
        STORE8(D + i, _mm256_blendv_epi8(sum, d, MASKLANES(s)));
    }
    for (; i < N; ++i) D[i] = ISMASKPIXEL(S[i]) ? D[i] : ADDPIXEL(S[i], D[i], C.ALPHA);
}

ORVEX_TARGET_AVX2 void CONSTALPHAROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                         const ROWCTX& C) noexcept {
    const uint32_t a = C.ALPHA + 1u;
    size_t i = 0;
    if (a == 256u) {
        // (s - d) * 256 / 256 is s - d: the source as it is, mask colour skipped
        for (; i + 8 <= N; i += 8) {
            const __m256i s = LOAD8(S + i);
            STORE8(D + i, _mm256_blendv_epi8(s, LOAD8(D + i), MASKLANES(s)));
        }
    } else {
        const __m256i factor = _mm256_set1_epi16(static_cast<int16_t>(a << 8));
        for (; i + 8 <= N; i += 8) {
            const __m256i s = LOAD8(S + i);
            const __m256i d = LOAD8(D + i);
            STORE8(D + i, _mm256_blendv_epi8(MIX8(s, d, factor, factor), d, MASKLANES(s)));
        }
    }
    for (; i < N; ++i) D[i] = ISMASKPIXEL(S[i]) ? D[i] : MIXPIXEL(S[i], D[i], a);
}

// The byte loops compiled for AVX2 keep up with memcpy; at 16 bytes a step they do not.
template <class OP>
ORVEX_TARGET_AVX2 void BYTEROWSAVX2(const BLIT& B) noexcept {
    BYTEROWSBODY<OP>(B);
}

ORVEX_TARGET_AVX2 void CALLBACKROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                       const ROWCTX& C) noexcept {
    CALLBACKROW(D, S, N, C);
}

// INTERPOLATION: its channel result is COSINETABLE[s] + COSINETABLE[d], two
// table reads per channel that keep the compiled kernel scalar. Here the
// table is read by byte shuffles instead, 32 bytes at a time. It is point
// symmetric, T[v] = 128 - T[255 - v], so the upper half suffices: HALF[j] =
// T[128 + j], and T[v] = 128 - HALF[127 - v] below 128. A shuffle reads 16
// entries; the index of each pass is biased so that bytes meant for another
// pass come out 0.
ORVEX_TARGET_AVX2 inline __m256i COSINE32(__m256i v, const uint8_t* HALF) noexcept {
    const __m256i upper = _mm256_cmpgt_epi8(_mm256_setzero_si256(), v);  // v >= 128
    __m256i j = _mm256_xor_si256(v, _mm256_xor_si256(upper, _mm256_set1_epi8(0x7F)));  // v - 128, or 127 - v
    const __m256i bias = _mm256_set1_epi8(0x70);  // 0..15 stay below 0x80, anything else saturates above
    const __m256i sixteen = _mm256_set1_epi8(16);
    __m256i half = _mm256_setzero_si256();
    for (int k = 0; k < 8; ++k) {
        const __m256i part =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(HALF + 16 * k)));
        half = _mm256_or_si256(half, _mm256_shuffle_epi8(part, _mm256_adds_epu8(j, bias)));
        j = _mm256_sub_epi8(j, sixteen);
    }
    return _mm256_blendv_epi8(_mm256_sub_epi8(_mm256_set1_epi8(static_cast<char>(128)), half), half, upper);
}

// The blend frame of BLENDMODES.h on eight 32-bit pixels with channel
// results C, in 16-bit lanes: round((d * (255 - a) + c * a) / 255) for red,
// green and blue, the source's alpha byte, and the target whole where the
// source alpha is below 26.
ORVEX_TARGET_AVX2 inline __m256i BLENDFRAME8(__m256i s, __m256i d, __m256i c) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i spreadlo = _mm256_setr_epi8(3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128, 3,
                                              -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128);
    const __m256i spreadhi =
        _mm256_setr_epi8(11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128, 11, -128, 11,
                         -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i round = _mm256_set1_epi16(127);
    const __m256i one = _mm256_set1_epi16(1);
    auto mix = [&](__m256i d16, __m256i c16,
                   __m256i a16) ORVEX_TARGET_AVX2 {  // clang: lambdas do not inherit the target
        // d * (255 - a) + c * a + 127 <= 65152, and so is x / 255 by shifts
        const __m256i x = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(full, a16)), _mm256_mullo_epi16(c16, a16)),
            round);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
    };
    const __m256i lo =
        mix(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(c, zero), _mm256_shuffle_epi8(s, spreadlo));
    const __m256i hi =
        mix(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(c, zero), _mm256_shuffle_epi8(s, spreadhi));
    const __m256i alphabyte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i mixed = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), s, alphabyte);
    const __m256i faint = _mm256_cmpgt_epi32(
        _mm256_set1_epi32(static_cast<int32_t>(BLENDER::BLENDMATH::LOWESTBLENDEDALPHA)), _mm256_srli_epi32(s, 24));
    return _mm256_blendv_epi8(mixed, d, faint);
}

ORVEX_TARGET_AVX2 void INTERPOLATIONROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                            const ROWCTX& C) noexcept {
    size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        const __m256i s = LOAD8(S + i);
        const __m256i d = LOAD8(D + i);
        // T[s] + T[d] is at most 256: the saturating add is the frame's clamp
        const __m256i c = _mm256_adds_epu8(COSINE32(s, C.TABLE), COSINE32(d, C.TABLE));
        STORE8(D + i, BLENDFRAME8(s, d, c));
    }
    for (; i < N; ++i) D[i] = BLENDER::BLENDMODE_INTERPOLATION(S[i], D[i], 4);
}

// The upper half of the cosine table, or null when the table is not point
// symmetric and the shuffles would not read it right.
const uint8_t* COSINEHALF(uint8_t (&HALF)[128]) noexcept {
    for (int j = 0; j < 128; ++j) {
        if (BLENDER::COSINETABLE[127 - j] + BLENDER::COSINETABLE[128 + j] != 128) return nullptr;
        HALF[j] = BLENDER::COSINETABLE[128 + j];
    }
    return HALF;
}

// The portable blend loop compiled for AVX2: the kernels vectorise eight pixels at a time.
template <BLENDKERNEL K, int32_t FIXEDBPP>
ORVEX_TARGET_AVX2 void BLENDROWAVX2(uint32_t* __restrict D, const uint32_t* __restrict S, size_t N,
                                    const ROWCTX& C) noexcept {
    BLENDBODY<K, FIXEDBPP>(D, S, N, C);
}

#endif  // ORVEX_HAVE_AVX2

// ---- Choosing the loops ----

PATH DETECTPATH() noexcept {
#if ORVEX_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return PATH::AVX2;
#endif
    return PATH::PORTABLE;
}

template <class OP>
void RUNBYTES(const BLIT& B, PATH P) noexcept {
#if ORVEX_HAVE_AVX2
    if (P == PATH::AVX2) {
        BYTEROWSAVX2<OP>(B);
        return;
    }
#endif
    (void)P;
    BYTEROWS<OP>(B);
}

// The row loop of codes 0, 6, 7 and 9.
ROW32 ARITHMETICROW(int32_t CODE, PATH P) noexcept {
#if ORVEX_HAVE_AVX2
    if (P == PATH::AVX2) {
        switch (CODE) {
            case 0: return KEYROWAVX2;
            case 6: return ALPHAROWAVX2;
            case 7: return ADDROWAVX2;
            case 9: return CONSTALPHAROWAVX2;
            default: return nullptr;
        }
    }
#endif
    (void)P;
    switch (CODE) {
        case 0: return KEYROW;
        case 6: return ALPHAROW;
        case 7: return ADDROW;
        case 9: return CONSTALPHAROW;
        default: return nullptr;
    }
}

ROW32 BLENDMODEROW(int32_t MODE, PATH P, bool FOURBYTES) noexcept {
    ROW32 row = nullptr;
    BLENDER::WITHBLENDKERNEL(MODE, [&](auto KERNEL) {
        constexpr BLENDKERNEL K = decltype(KERNEL)::value;
#if ORVEX_HAVE_AVX2
        if (P == PATH::AVX2) {
            row = FOURBYTES ? BLENDROWAVX2<K, 4> : BLENDROWAVX2<K, 0>;
            return;
        }
#endif
        (void)P;
        row = FOURBYTES ? BLENDROW<K, 4> : BLENDROW<K, 0>;
    });
    return row;
}

// Code 8. A blend mode of BLENDER runs its kernel inline; a caller's own
// callback is called per pixel, as there is nothing to inline.
void RUNCALLBACK(const BLIT& B, PATH P) noexcept {
    const int32_t mode = BLENDER::BLENDMODEOF(B.CALLBACK);
    if (mode == BLENDER::FIRSTBLENDMODE) return;  // TRANSPARENT leaves the target as it was
    // the other modes read the bytes per pixel behind PARAM; without one the
    // callback meets the null pointer just as the reference would
    if (mode > 0 && B.PARAM) {
        BLENDER::PREPAREBLENDKERNEL(mode);
        ROWCTX ctx{};
        ctx.KERNELBPP = *static_cast<const int32_t*>(B.PARAM);
        if (B.BPP == 4 && WORDALIGNED(B)) {
#if ORVEX_HAVE_AVX2
            uint8_t half[128];
            if (P == PATH::AVX2 && mode == BLENDER::INTERPOLATIONMODE && ctx.KERNELBPP == 4 &&
                (ctx.TABLE = COSINEHALF(half)) != nullptr) {
                RUNROWS(B, INTERPOLATIONROWAVX2, ctx);
                return;
            }
#endif
            RUNROWS(B, BLENDMODEROW(mode, P, ctx.KERNELBPP == 4), ctx);
            return;
        }
        BLENDER::WITHBLENDKERNEL(mode, [&](auto KERNEL) {
            const int32_t bpp = ctx.KERNELBPP;
            EACHPIXEL(B, [bpp](uint32_t s, uint32_t d) { return decltype(KERNEL)::value(s, d, bpp); });
        });
        return;
    }
    if (B.BPP == 4 && WORDALIGNED(B)) {
        ROWCTX ctx{};
        ctx.CALLBACK = B.CALLBACK;
        ctx.PARAM = B.PARAM;
#if ORVEX_HAVE_AVX2
        RUNROWS(B, P == PATH::AVX2 ? CALLBACKROWAVX2 : CALLBACKROW, ctx);
#else
        RUNROWS(B, CALLBACKROW, ctx);
#endif
        return;
    }
    EACHPIXEL(B, [&B](uint32_t s, uint32_t d) { return B.CALLBACK(s, d, B.PARAM); });
}

}  // namespace

PATH BESTPATH() noexcept {
    static const PATH BEST = DETECTPATH();
    return BEST;
}

bool AVAILABLE(PATH P) noexcept {
    return static_cast<int32_t>(P) >= 0 && static_cast<int32_t>(P) <= static_cast<int32_t>(BESTPATH());
}

void RUN(const BLIT& B) noexcept { RUN(B, BESTPATH()); }

void RUN(const BLIT& B, PATH P) noexcept {
    if (B.W <= 0 || B.H <= 0) return;
    if (!AVAILABLE(P)) P = BESTPATH();
    if (P == PATH::REFERENCE) {
        RUNREFERENCE(B);
        return;
    }
    switch (B.CODE) {
        case 1: COPYROWS(B); return;
        case 2: RUNBYTES<NOTBYTES>(B, P); return;
        case 3: RUNBYTES<ANDBYTES>(B, P); return;
        case 4: RUNBYTES<ORBYTES>(B, P); return;
        case 5: RUNBYTES<XORBYTES>(B, P); return;
        case 8: RUNCALLBACK(B, P); return;
        default: break;
    }
    // codes 0, 6, 7 and 9 are defined on 32-bit pixels
    const ROW32 row = ARITHMETICROW(B.CODE, P);
    if (!row || B.BPP != 4 || !WORDALIGNED(B) || B.ALPHA < 0 || B.ALPHA > 255) {
        RUNREFERENCE(B);
        return;
    }
    if ((B.CODE == 7 || B.CODE == 9) && B.ALPHA == 0) return;  // adds nothing / mixes in nothing
    ROWCTX ctx{};
    ctx.ALPHA = static_cast<uint32_t>(B.ALPHA);
    RUNROWS(B, row, ctx);
}

}  // namespace ORVEX::GRAPHICS::RASTER
