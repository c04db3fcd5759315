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
#include "CPU.h"
#include "KERNELS.h"
#include "LANES.h"
#include "WORKERS.h"

#if ORVEX_X86
#include <immintrin.h>
#endif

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

// Rows of 32-bit pixels may be walked as uint32_t; gfx_put's always can.
bool WORDALIGNED(const BLIT& B) noexcept {
    const auto bits = reinterpret_cast<uintptr_t>(B.DST) | reinterpret_cast<uintptr_t>(B.SRC) | B.DSTPITCH | B.SRCPITCH;
    return (bits & 3u) == 0;
}

// The blit in place, as the kernels take it.
KERNEL::PLANES PLANESOF(const BLIT& B) noexcept {
    return {B.DST, B.DSTPITCH, B.DST, B.DSTPITCH, B.SRC, B.SRCPITCH, B.W, B.H};
}

// Rows Y0 to Y1 - 1 of a blit, as a blit of their own.
BLIT ROWSOF(const BLIT& B, int32_t Y0, int32_t Y1) noexcept {
    BLIT R = B;
    R.DST = B.DST + static_cast<size_t>(Y0) * B.DSTPITCH;
    R.SRC = B.SRC + static_cast<size_t>(Y0) * B.SRCPITCH;
    R.H = Y1 - Y0;
    return R;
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
ORVEX_INLINE void BYTEROWS(const BLIT& B) noexcept {
    const size_t n = static_cast<size_t>(B.W) * static_cast<size_t>(B.BPP);
    for (int32_t y = 0; y < B.H; ++y) {
        uint8_t* __restrict d = B.DST + static_cast<size_t>(y) * B.DSTPITCH;
        const uint8_t* __restrict s = B.SRC + static_cast<size_t>(y) * B.SRCPITCH;
        for (size_t i = 0; i < n; ++i) d[i] = OP{}(s[i], d[i]);
    }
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

// A blend mode's kernel over the blit's 32-bit rows; FIXEDBPP 4 lets the
// compiler drop the kernel's test of the bytes per pixel, 0 reads it from
// KERNELBPP.
template <BLENDKERNEL K, int32_t FIXEDBPP>
ORVEX_INLINE void BLENDROWS(const BLIT& B, int32_t KERNELBPP) noexcept {
    const int32_t bpp = FIXEDBPP != 0 ? FIXEDBPP : KERNELBPP;
    const auto n = static_cast<size_t>(B.W);
    for (int32_t y = 0; y < B.H; ++y) {
        auto* __restrict D = reinterpret_cast<uint32_t*>(B.DST + static_cast<size_t>(y) * B.DSTPITCH);
        const auto* __restrict S = reinterpret_cast<const uint32_t*>(B.SRC + static_cast<size_t>(y) * B.SRCPITCH);
        for (size_t i = 0; i < n; ++i) D[i] = K(S[i], D[i], bpp);
    }
}

// A blend mode with a vector form (BLENDER::VECTORFORM), on whole vectors.
template <int32_t MODE>
struct BLENDVECTORROWS {
    template <size_t N>
    struct AT {
        static ORVEX_INLINE void RUN(const BLIT& B, int32_t KERNELBPP) noexcept {
            if (KERNELBPP == 4) {
                ROWSOF<N, true>(B);
            } else {
                ROWSOF<N, false>(B);
            }
        }
        template <size_t W, bool FOURBYTES>
        static ORVEX_INLINE void ROWSOF(const BLIT& B) noexcept {
            using U8 = typename LANES::OF<W>::U8;
            for (int32_t y = 0; y < B.H; ++y) {
                auto* D = reinterpret_cast<uint32_t*>(B.DST + static_cast<size_t>(y) * B.DSTPITCH);
                const auto* S = reinterpret_cast<const uint32_t*>(B.SRC + static_cast<size_t>(y) * B.SRCPITCH);
                LANES::EACHVECTOR<W>(D, D, S, static_cast<size_t>(B.W), [](U8 s, U8 d) ORVEX_INLINE_LAMBDA {
                    return BLENDER::VECTORFORM<MODE>::template PIXELS<W, FOURBYTES>(s, d);
                });
            }
        }
    };
};

#if ORVEX_X86
ORVEX_TARGET_AVX2 inline __m256i LOAD8(const uint32_t* P) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}
ORVEX_TARGET_AVX2 inline void STORE8(uint32_t* P, __m256i V) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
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

ORVEX_TARGET_AVX2 void INTERPOLATIONROWSAVX2(const BLIT& B, const uint8_t* TABLE) noexcept {
    const auto N = static_cast<size_t>(B.W);
    for (int32_t y = 0; y < B.H; ++y) {
        auto* D = reinterpret_cast<uint32_t*>(B.DST + static_cast<size_t>(y) * B.DSTPITCH);
        const auto* S = reinterpret_cast<const uint32_t*>(B.SRC + static_cast<size_t>(y) * B.SRCPITCH);
        size_t i = 0;
        for (; i + 8 <= N; i += 8) {
            const __m256i s = LOAD8(S + i);
            const __m256i d = LOAD8(D + i);
            // T[s] + T[d] is at most 256: the saturating add is the frame's clamp
            const __m256i c = _mm256_adds_epu8(COSINE32(s, TABLE), COSINE32(d, TABLE));
            STORE8(D + i, BLENDFRAME8(s, d, c));
        }
        for (; i < N; ++i) D[i] = BLENDER::BLENDMODE_INTERPOLATION(S[i], D[i], 4);
    }
}

// INTERPOLATION with AVX-512 VBMI: the whole cosine table in four 64-byte
// registers, looked up 64 bytes at a time (the two-table permute picks
// among 128 entries by the low seven bits, the top bit picks the half), the
// channel results T[s] + T[d] (at most 256: the saturating add is the
// frame's clamp) then put through the shared vector frame.
// The shared vector frame over 64-byte vectors, reached through memory:
// clang refuses a 64-byte vector argument between a function built for
// AVX-512 and one that is not (the frame is generic), even when it inlines.
ORVEX_INLINE void FRAMEOF64(void* OUT, const void* S, const void* D, const void* C) noexcept {
    using U8 = LANES::OF<64>::U8;
    U8 s, d, c;
    std::memcpy(&s, S, sizeof s);
    std::memcpy(&d, D, sizeof d);
    std::memcpy(&c, C, sizeof c);
    const U8 R = BLENDER::BLENDVECTOR::FRAMEOF<64, true>(s, d, c);
    std::memcpy(OUT, &R, sizeof R);
}

ORVEX_TARGET_AVX512VBMI void INTERPOLATIONROWSVBMI(const BLIT& B) noexcept {
    const uint8_t* T = BLENDER::COSINETABLE;
    const __m512i T0 = _mm512_loadu_si512(T), T1 = _mm512_loadu_si512(T + 64);
    const __m512i T2 = _mm512_loadu_si512(T + 128), T3 = _mm512_loadu_si512(T + 192);
    const auto LOOKUP = [&](__m512i V) ORVEX_TARGET_AVX512VBMI ORVEX_INLINE_LAMBDA {
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(V), _mm512_permutex2var_epi8(T0, V, T1),
                                      _mm512_permutex2var_epi8(T2, V, T3));
    };
    const auto N = static_cast<size_t>(B.W);
    for (int32_t y = 0; y < B.H; ++y) {
        auto* D = reinterpret_cast<uint32_t*>(B.DST + static_cast<size_t>(y) * B.DSTPITCH);
        const auto* S = reinterpret_cast<const uint32_t*>(B.SRC + static_cast<size_t>(y) * B.SRCPITCH);
        const auto PUT = [&](__m512i s, __m512i d) ORVEX_TARGET_AVX512VBMI ORVEX_INLINE_LAMBDA {
            const __m512i c = _mm512_adds_epu8(LOOKUP(s), LOOKUP(d));
            __m512i R;
            FRAMEOF64(&R, &s, &d, &c);
            return R;
        };
        // masked loads only for the last pixels: in the loop they measured slower
        size_t i = 0;
        for (; i + 16 <= N; i += 16) _mm512_storeu_si512(D + i, PUT(_mm512_loadu_si512(S + i), _mm512_loadu_si512(D + i)));
        if (i < N) {
            const auto M = static_cast<__mmask16>((1u << (N - i)) - 1u);
            _mm512_mask_storeu_epi32(D + i, M, PUT(_mm512_maskz_loadu_epi32(M, S + i), _mm512_maskz_loadu_epi32(M, D + i)));
        }
    }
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
#endif  // ORVEX_X86

// A blend mode of BLENDER, its kernel inline, on words of 32-bit pixels.
// INTERPOLATION's table must be filled.
void RUNBLENDMODE(const BLIT& B, int32_t MODE, int32_t KERNELBPP, const uint8_t* COSINEHALFTABLE) noexcept {
#if ORVEX_X86
    if (MODE == BLENDER::INTERPOLATIONMODE && KERNELBPP == 4 && CPU::VBMI()) {
        INTERPOLATIONROWSVBMI(B);
        return;
    }
    if (COSINEHALFTABLE) {
        INTERPOLATIONROWSAVX2(B, COSINEHALFTABLE);
        return;
    }
#endif
    (void)COSINEHALFTABLE;
    BLENDER::WITHBLENDMODE(MODE, [&](auto M) {
        constexpr int32_t THIS = decltype(M)::value;
        constexpr BLENDKERNEL K = BLENDER::BLENDMODEKERNEL<THIS>;
        if constexpr (BLENDER::VECTORFORM<THIS>::HAS) {
            CPU::WIDE<BLENDVECTORROWS<THIS>::template AT>(B, KERNELBPP);
        } else if (KERNELBPP == 4) {
            CPU::RUN<BLENDROWS<K, 4>>(B, KERNELBPP);
        } else {
            CPU::RUN<BLENDROWS<K, 0>>(B, KERNELBPP);
        }
    });
}

// Code 8 with a caller's own callback: called for every pixel in order, on
// the calling thread, as it may keep state of its own.
void RUNCALLBACK(const BLIT& B) noexcept {
    if (B.BPP == 4 && WORDALIGNED(B)) {
        for (int32_t y = 0; y < B.H; ++y) {
            auto* D = reinterpret_cast<uint32_t*>(B.DST + static_cast<size_t>(y) * B.DSTPITCH);
            const auto* S = reinterpret_cast<const uint32_t*>(B.SRC + static_cast<size_t>(y) * B.SRCPITCH);
            for (int32_t x = 0; x < B.W; ++x) D[x] = B.CALLBACK(S[x], D[x], B.PARAM);
        }
        return;
    }
    EACHPIXEL(B, [&B](uint32_t s, uint32_t d) { return B.CALLBACK(s, d, B.PARAM); });
}

// Code 8. A blend mode of BLENDER runs its kernel inline, its rows shared
// among the threads; any other callback is called per pixel.
void RUNCODE8(const BLIT& B) noexcept {
    const int32_t mode = BLENDER::BLENDMODEOF(B.CALLBACK);
    if (mode == BLENDER::FIRSTBLENDMODE) return;  // TRANSPARENT leaves the target as it was
    // the other modes read the bytes per pixel behind PARAM; without one the
    // callback meets the null pointer just as the reference would
    if (mode < 0 || !B.PARAM) {
        RUNCALLBACK(B);
        return;
    }
    BLENDER::PREPAREBLENDKERNEL(mode);  // before any band reads the table
    const int32_t kernelbpp = *static_cast<const int32_t*>(B.PARAM);
    if (B.BPP != 4 || !WORDALIGNED(B)) {
        BLENDER::WITHBLENDKERNEL(mode, [&](auto KERNEL) {
            EACHPIXEL(B, [kernelbpp](uint32_t s, uint32_t d) { return decltype(KERNEL)::value(s, d, kernelbpp); });
        });
        return;
    }
    const uint8_t* table = nullptr;
#if ORVEX_X86
    uint8_t half[128];
    if (CPU::ACTIVE() >= CPU::ISA::AVX2 && mode == BLENDER::INTERPOLATIONMODE && kernelbpp == 4) table = COSINEHALF(half);
#endif
    WORKERS::FORROWS(B.H, B.W, [&](int32_t Y0, int32_t Y1) {
        RUNBLENDMODE(ROWSOF(B, Y0, Y1), mode, kernelbpp, table);
    });
}

// Codes 0 to 7 and 9 on one band of rows.
void RUNROWS(const BLIT& B) noexcept {
    switch (B.CODE) {
        case 1: COPYROWS(B); return;
        case 2: CPU::RUN<BYTEROWS<NOTBYTES>>(B); return;
        case 3: CPU::RUN<BYTEROWS<ANDBYTES>>(B); return;
        case 4: CPU::RUN<BYTEROWS<ORBYTES>>(B); return;
        case 5: CPU::RUN<BYTEROWS<XORBYTES>>(B); return;
        case 0: KERNEL::KEY(PLANESOF(B)); return;
        case 6: KERNEL::ALPHA(PLANESOF(B)); return;
        case 7: KERNEL::ADD(PLANESOF(B), static_cast<uint32_t>(B.ALPHA)); return;
        case 9: KERNEL::CONSTALPHA(PLANESOF(B), static_cast<uint32_t>(B.ALPHA)); return;
        default: RUNREFERENCE(B); return;
    }
}

}  // namespace

void RUN(const BLIT& B) noexcept {
    if (B.W <= 0 || B.H <= 0) return;
    if (B.CODE == 8) {
        RUNCODE8(B);
        return;
    }
    // codes 0, 6, 7 and 9 are defined on 32-bit pixels
    const bool arithmetic = B.CODE == 0 || B.CODE == 6 || B.CODE == 7 || B.CODE == 9;
    if (B.CODE < 0 || B.CODE > 9 ||
        (arithmetic && (B.BPP != 4 || !WORDALIGNED(B) || B.ALPHA < 0 || B.ALPHA > 255))) {
        RUNREFERENCE(B);
        return;
    }
    if ((B.CODE == 7 || B.CODE == 9) && B.ALPHA == 0) return;  // adds nothing / mixes in nothing
    WORKERS::FORROWS(B.H, int64_t{B.W} * B.BPP / 4, [&B](int32_t Y0, int32_t Y1) { RUNROWS(ROWSOF(B, Y0, Y1)); });
}

}  // namespace ORVEX::GRAPHICS::RASTER
