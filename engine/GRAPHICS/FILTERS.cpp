#include "FILTERS.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "../COLOR/COLOR.h"
#include "CPU.h"
#include "LANES.h"
#include "WORKERS.h"

namespace ORVEX::GRAPHICS {

namespace {

using MATH::POINT;

bool USABLE(const void* PIXELS, int32_t W, int32_t H, int32_t BPP) noexcept {
    return PIXELS && W > 0 && H > 0 && BPP == 4;
}

uint32_t* ROWAT(void* PIXELS, int32_t PITCH, int32_t Y) noexcept {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(PIXELS) + static_cast<ptrdiff_t>(Y) * PITCH);
}

// Runs a pixel -> pixel function over every pixel of the block, row by row.
// Each pixel depends on its own old value only, so the order does not show.
template <class FN>
ORVEX_INLINE void EACHPIXEL(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, FN FUNCTION) noexcept {
    for (int32_t Y = 0; Y < H; ++Y) {
        uint32_t* __restrict ROW = ROWAT(PIXELS, PITCH, Y);
        for (int32_t X = 0; X < W; ++X) ROW[X] = FUNCTION(ROW[X]);
    }
}

// KERNEL(block of rows, W, rows, PITCH) over the whole block, its rows
// shared among the threads when the block is large.
template <class FN>
void INBANDS(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, FN KERNEL) {
    WORKERS::FORROWS(H, W, [&](int32_t Y0, int32_t Y1) { KERNEL(ROWAT(PIXELS, PITCH, Y0), W, Y1 - Y0, PITCH); });
}

constexpr uint32_t ALPHABYTE = 0xFF000000u;

ORVEX_INLINE uint32_t PACK(uint32_t P, uint32_t R, uint32_t G, uint32_t B) noexcept {
    return (P & ALPHABYTE) | R << 16 | G << 8 | B;
}

ORVEX_KERNEL(INVERTROWS, (void* PIXELS, int32_t W, int32_t H, int32_t PITCH), (PIXELS, W, H, PITCH)) {
    EACHPIXEL(PIXELS, W, H, PITCH, [](uint32_t P) { return P ^ 0x00FFFFFFu; });
}

// 1000 x (0.299 r + 0.587 g + 0.114 b) is an integer S, so the gray is
// S / 1000 rounded half to even: floor((S + 500) / 1000), less one when
// S + 500 is a multiple of 1000 (a half) and that quotient is odd. For X =
// S + 500 below 2^18, X times 0.001 in single precision is never below X /
// 1000 (0.001f is a little above 0.001) and stays within 2^-16 above it,
// while X / 1000 lies 0.001 or more below the next integer: its floor is the
// integer quotient. Quotient times 1000 is exact in single precision too, so
// the half is found without integer multiplication or division.
ORVEX_KERNEL(GRAYROWS, (void* PIXELS, int32_t W, int32_t H, int32_t PITCH), (PIXELS, W, H, PITCH)) {
    EACHPIXEL(PIXELS, W, H, PITCH, [](uint32_t P) {
        const int32_t S = 299 * static_cast<int32_t>(P >> 16 & 0xFFu) + 587 * static_cast<int32_t>(P >> 8 & 0xFFu) +
                          114 * static_cast<int32_t>(P & 0xFFu);
        const auto X = static_cast<float>(S + 500);
        const auto Q = static_cast<int32_t>(X * 0.001f);
        const int32_t HALF = static_cast<float>(Q) * 1000.0f == X ? 1 : 0;
        const auto GRAY = static_cast<uint32_t>(Q - (HALF & Q));
        return (P & ALPHABYTE) | GRAY | GRAY << 8 | GRAY << 16;
    });
}

// Offsets within -255..255 give the same clamped sums as any larger ones.
// Every channel is a byte that gains UP (at most 255 - itself) or loses DOWN
// (at most itself): saturating byte arithmetic on whole vectors.
template <size_t N>
struct OFFSETROWS {
    static ORVEX_INLINE void RUN(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, uint32_t UP,
                                 uint32_t DOWN) noexcept {
        using U8 = typename LANES::OF<N>::U8;
        using U32 = typename LANES::OF<N>::U32;
        const U8 GAIN = reinterpret_cast<U8>(LANES::SPLAT<U32>(UP));
        const U8 ROOM = ~GAIN;  // 255 - UP, on every byte
        const U8 LOSS = reinterpret_cast<U8>(LANES::SPLAT<U32>(DOWN));
        const auto SHIFTED = [&](U8 V, U8) ORVEX_INLINE_LAMBDA {
            V = (V < ROOM ? V : ROOM) + GAIN;
            return (V > LOSS ? V : LOSS) - LOSS;
        };
        for (int32_t Y = 0; Y < H; ++Y) {
            uint32_t* ROW = ROWAT(PIXELS, PITCH, Y);
            LANES::EACHVECTOR<N>(ROW, ROW, ROW, static_cast<size_t>(W), SHIFTED);
        }
    }
};

// The byte of each channel's gain or loss, in pixel order (alpha gets none).
uint32_t CHANNELBYTES(int32_t R, int32_t G, int32_t B) noexcept {
    const auto PART = [](int32_t V) { return static_cast<uint32_t>(std::clamp(V, 0, 255)); };
    return PART(R) << 16 | PART(G) << 8 | PART(B);
}

void OFFSETBLOCK(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, int32_t DR, int32_t DG, int32_t DB) {
    const uint32_t UP = CHANNELBYTES(DR, DG, DB);
    const uint32_t DOWN = CHANNELBYTES(-DR, -DG, -DB);
    INBANDS(PIXELS, W, H, PITCH, [UP, DOWN](void* P, int32_t BW, int32_t BH, int32_t BP) {
        CPU::WIDE<OFFSETROWS>(P, BW, BH, BP, UP, DOWN);
    });
}

// Contrast in exact integers: with K = (c + 100)^2 the value
// (v / 255 - 0.5) * (K / 10000) * 255 + 127.5 is N / 20000 where
// N = (2v - 255) K + 2550000. Below 0 it is 0, above 255 it is 255, and
// otherwise N / 20000 rounded half to even.
uint32_t CONTRASTLEVEL(int32_t V, int32_t K) noexcept {
    const int32_t N = (2 * V - 255) * K + 2550000;
    if (N < 0) return 0;
    if (N > 5100000) return 255;
    const int32_t Q = N / 20000;
    const int32_t TWICE = 2 * (N % 20000);
    return static_cast<uint32_t>(TWICE > 20000 || (TWICE == 20000 && Q % 2 == 1) ? Q + 1 : Q);
}

// The 256 levels of a setting fall on a line: level(v) = clamp((v P + Q) >> 21)
// for some P near (K / 10000) 2^21 and some Q, which the per-pixel loop then
// evaluates in plain 32-bit integers. FITLINE derives P and Q from the exact
// levels, so the line gives those levels or is not used (every setting from
// -100 to 100 has one; the tests check all of them).
constexpr int32_t LINESHIFT = 21;

struct LINE {
    int32_t P = 0, Q = 0;
    bool FOUND = false;
};

LINE FITLINE(const uint8_t (&LEVEL)[256], int32_t K) noexcept {
    const int64_t P0 = ((int64_t{K} << LINESHIFT) + 5000) / 10000;
    for (int64_t P = P0 - 3; P <= P0 + 3; ++P) {
        // floor((v P + Q) / 2^21) must be the level; at the clamped ends only
        // its own side counts
        int64_t QLO = INT64_MIN, QHI = INT64_MAX;
        for (int64_t V = 0; V < 256; ++V) {
            const int64_t E = LEVEL[V];
            if (E > 0) QLO = std::max(QLO, (E << LINESHIFT) - P * V);
            if (E < 255) QHI = std::min(QHI, ((E + 1) << LINESHIFT) - 1 - P * V);
        }
        if (QLO > QHI || QLO < INT32_MIN || QLO > INT32_MAX) continue;
        // v P + Q must stay a 32-bit value over the whole range
        if (P < 0 || 255 * P + QLO > INT32_MAX) continue;
        return {static_cast<int32_t>(P), static_cast<int32_t>(QLO), true};
    }
    return {};
}

ORVEX_INLINE uint32_t ONLINE(uint32_t V, int32_t P, int32_t Q) noexcept {
    const int32_t T = (static_cast<int32_t>(V) * P + Q) >> LINESHIFT;
    return static_cast<uint32_t>(T < 0 ? 0 : T > 255 ? 255 : T);
}

ORVEX_KERNEL(CONTRASTROWS, (void* PIXELS, int32_t W, int32_t H, int32_t PITCH, int32_t P, int32_t Q),
             (PIXELS, W, H, PITCH, P, Q)) {
    EACHPIXEL(PIXELS, W, H, PITCH, [P, Q](uint32_t X) {
        return PACK(X, ONLINE(X >> 16 & 0xFFu, P, Q), ONLINE(X >> 8 & 0xFFu, P, Q), ONLINE(X & 0xFFu, P, Q));
    });
}

#if ORVEX_X86
// ONLINE on eight 32-bit lanes, before the clamping.
__attribute__((target("avx2"))) inline __m256i ONLINE8(__m256i V, __m256i P, __m256i Q) noexcept {
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(V, P), Q), LINESHIFT);
}

// The line on eight pixels at a time. The three levels come out as 32-bit
// lanes; packing them with the alpha bytes, signed to 16 bits and then
// unsigned to 8, clamps them to 0..255 on the way, and one byte shuffle puts
// the channels of each pixel back together.
__attribute__((target("avx2"))) void CONTRASTROWSAVX2(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, int32_t P,
                                                      int32_t Q) noexcept {
    const __m256i LOW = _mm256_set1_epi32(0xFF);
    const __m256i GREEN = _mm256_setr_epi8(1, -128, -128, -128, 5, -128, -128, -128, 9, -128, -128, -128, 13, -128,
                                           -128, -128, 1, -128, -128, -128, 5, -128, -128, -128, 9, -128, -128, -128,
                                           13, -128, -128, -128);
    const __m256i RED = _mm256_setr_epi8(2, -128, -128, -128, 6, -128, -128, -128, 10, -128, -128, -128, 14, -128,
                                         -128, -128, 2, -128, -128, -128, 6, -128, -128, -128, 10, -128, -128, -128,
                                         14, -128, -128, -128);
    // bytes B0..B3 G0..G3 R0..R3 A0..A3 per 128-bit half to B0 G0 R0 A0 B1 ...
    const __m256i INTERLEAVE = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1,
                                                5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i VP = _mm256_set1_epi32(P);
    const __m256i VQ = _mm256_set1_epi32(Q);
    for (int32_t Y = 0; Y < H; ++Y) {
        uint32_t* ROW = ROWAT(PIXELS, PITCH, Y);
        int32_t X = 0;
        for (; X + 8 <= W; X += 8) {
            const __m256i PX = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ROW + X));
            const __m256i B = ONLINE8(_mm256_and_si256(PX, LOW), VP, VQ);
            const __m256i G = ONLINE8(_mm256_shuffle_epi8(PX, GREEN), VP, VQ);
            const __m256i R = ONLINE8(_mm256_shuffle_epi8(PX, RED), VP, VQ);
            const __m256i A = _mm256_srli_epi32(PX, 24);
            const __m256i BYTES = _mm256_packus_epi16(_mm256_packs_epi32(B, G), _mm256_packs_epi32(R, A));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(ROW + X), _mm256_shuffle_epi8(BYTES, INTERLEAVE));
        }
        for (; X < W; ++X) {
            const uint32_t V = ROW[X];
            ROW[X] = PACK(V, ONLINE(V >> 16 & 0xFFu, P, Q), ONLINE(V >> 8 & 0xFFu, P, Q), ONLINE(V & 0xFFu, P, Q));
        }
    }
}


// GRAYROWS with the x86 instructions that fit it: S comes out of two
// multiply-adds of 16-bit pairs ((blue, red) by (114, 299) and (green,
// alpha) by (587, 0)), and one byte shuffle spreads the gray to the three
// channels. The rounding is GRAYROWS's, lane by lane.
struct GRAYAVX2 {
    ORVEX_TARGET_AVX2 static ORVEX_INLINE __m256i ONE(__m256i P) noexcept {
        const __m256i LOW = _mm256_set1_epi32(0x00FF00FF);
        const __m256i S = _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(P, LOW), _mm256_set1_epi32(299 << 16 | 114)),
                                           _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(P, 8), LOW),
                                                             _mm256_set1_epi32(587)));
        const __m256 X = _mm256_cvtepi32_ps(_mm256_add_epi32(S, _mm256_set1_epi32(500)));
        const __m256i Q = _mm256_cvttps_epi32(_mm256_mul_ps(X, _mm256_set1_ps(0.001f)));
        const __m256i HALF = _mm256_castps_si256(
            _mm256_cmp_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(Q), _mm256_set1_ps(1000.0f)), X, _CMP_EQ_OQ));
        const __m256i GRAY = _mm256_sub_epi32(Q, _mm256_and_si256(HALF, _mm256_and_si256(Q, _mm256_set1_epi32(1))));
        const __m256i SPREAD = _mm256_setr_epi8(0, 0, 0, -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128, 0, 0, 0,
                                                -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128);
        return _mm256_or_si256(_mm256_and_si256(P, _mm256_set1_epi32(static_cast<int32_t>(ALPHABYTE))),
                               _mm256_shuffle_epi8(GRAY, SPREAD));
    }
    ORVEX_TARGET_AVX2 static ORVEX_INLINE void ROWS(void* PIXELS, int32_t W, int32_t H, int32_t PITCH) noexcept {
        for (int32_t Y = 0; Y < H; ++Y) {
            uint32_t* ROW = ROWAT(PIXELS, PITCH, Y);
            int32_t X = 0;
            for (; X + 8 <= W; X += 8) {
                auto* AT = reinterpret_cast<__m256i*>(ROW + X);
                _mm256_storeu_si256(AT, ONE(_mm256_loadu_si256(AT)));
            }
            if (X < W) {
                const __m256i M = _mm256_cmpgt_epi32(_mm256_set1_epi32(W - X), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                auto* AT = reinterpret_cast<int*>(ROW + X);
                _mm256_maskstore_epi32(AT, M, ONE(_mm256_maskload_epi32(AT, M)));
            }
        }
    }
};

// (The masked forms of the AVX-512 shift and conversions, all lanes on, keep
// GCC 12 from warning about the undefined inputs of the unmasked ones.)
struct GRAYAVX512 {
    ORVEX_TARGET_AVX512 static ORVEX_INLINE __m512i ONE(__m512i P) noexcept {
        constexpr __mmask16 ALL = 0xFFFF;
        const __m512i LOW = _mm512_set1_epi32(0x00FF00FF);
        const __m512i S = _mm512_add_epi32(_mm512_madd_epi16(_mm512_and_si512(P, LOW), _mm512_set1_epi32(299 << 16 | 114)),
                                           _mm512_madd_epi16(_mm512_and_si512(_mm512_maskz_srli_epi32(ALL, P, 8), LOW),
                                                             _mm512_set1_epi32(587)));
        const __m512 X = _mm512_maskz_cvtepi32_ps(ALL, _mm512_add_epi32(S, _mm512_set1_epi32(500)));
        const __m512i Q = _mm512_maskz_cvttps_epi32(ALL, _mm512_mul_ps(X, _mm512_set1_ps(0.001f)));
        const __mmask16 HALF =
            _mm512_cmp_ps_mask(_mm512_mul_ps(_mm512_maskz_cvtepi32_ps(ALL, Q), _mm512_set1_ps(1000.0f)), X, _CMP_EQ_OQ);
        const __m512i GRAY = _mm512_mask_sub_epi32(Q, HALF, Q, _mm512_and_si512(Q, _mm512_set1_epi32(1)));
        const __m512i SPREAD = _mm512_set4_epi32(static_cast<int32_t>(0x800C0C0Cu), static_cast<int32_t>(0x80080808u),
                                                 static_cast<int32_t>(0x80040404u), static_cast<int32_t>(0x80000000u));
        return _mm512_or_si512(_mm512_and_si512(P, _mm512_set1_epi32(static_cast<int32_t>(ALPHABYTE))),
                               _mm512_shuffle_epi8(GRAY, SPREAD));
    }
    ORVEX_TARGET_AVX512 static ORVEX_INLINE void ROWS(void* PIXELS, int32_t W, int32_t H, int32_t PITCH) noexcept {
        for (int32_t Y = 0; Y < H; ++Y) {
            uint32_t* ROW = ROWAT(PIXELS, PITCH, Y);
            int32_t X = 0;
            for (; X + 16 <= W; X += 16) _mm512_storeu_si512(ROW + X, ONE(_mm512_loadu_si512(ROW + X)));
            if (X < W) {
                const auto M = static_cast<__mmask16>((1u << (W - X)) - 1u);
                _mm512_mask_storeu_epi32(ROW + X, M, ONE(_mm512_maskz_loadu_epi32(M, ROW + X)));
            }
        }
    }
};

// Every level of a contrast setting looked up byte by byte with AVX-512
// VBMI: the 256 levels in four 64-byte registers, the two-table permute
// picking among 128 of them by the low seven bits and the top bit picking
// the half; the alpha bytes are kept as they are.
ORVEX_TARGET_AVX512VBMI void CONTRASTVBMI(void* PIXELS, int32_t W, int32_t H, int32_t PITCH,
                                          const uint8_t (&LEVEL)[256]) noexcept {
    const __m512i T0 = _mm512_loadu_si512(LEVEL), T1 = _mm512_loadu_si512(LEVEL + 64);
    const __m512i T2 = _mm512_loadu_si512(LEVEL + 128), T3 = _mm512_loadu_si512(LEVEL + 192);
    const __mmask64 ALPHAS = 0x8888888888888888ull;
    const auto ONE = [&](__m512i P) ORVEX_TARGET_AVX512VBMI ORVEX_INLINE_LAMBDA {
        const __m512i L = _mm512_mask_blend_epi8(_mm512_movepi8_mask(P), _mm512_permutex2var_epi8(T0, P, T1),
                                                 _mm512_permutex2var_epi8(T2, P, T3));
        return _mm512_mask_blend_epi8(ALPHAS, L, P);
    };
    for (int32_t Y = 0; Y < H; ++Y) {
        uint32_t* ROW = ROWAT(PIXELS, PITCH, Y);
        int32_t X = 0;
        for (; X + 16 <= W; X += 16) _mm512_storeu_si512(ROW + X, ONE(_mm512_loadu_si512(ROW + X)));
        if (X < W) {
            const auto M = static_cast<__mmask16>((1u << (W - X)) - 1u);
            _mm512_mask_storeu_epi32(ROW + X, M, ONE(_mm512_maskz_loadu_epi32(M, ROW + X)));
        }
    }
}

ORVEX_TARGET_AVX2 void GRAYROWSAVX2(void* PIXELS, int32_t W, int32_t H, int32_t PITCH) noexcept {
    GRAYAVX2::ROWS(PIXELS, W, H, PITCH);
}
ORVEX_TARGET_AVX512 void GRAYROWSAVX512(void* PIXELS, int32_t W, int32_t H, int32_t PITCH) noexcept {
    GRAYAVX512::ROWS(PIXELS, W, H, PITCH);
}
#endif

// The levels looked up one by one, for a setting without a line.
ORVEX_KERNEL(CONTRASTLOOKUP, (void* PIXELS, int32_t W, int32_t H, int32_t PITCH, const uint8_t (&LEVEL)[256]),
             (PIXELS, W, H, PITCH, LEVEL)) {
    EACHPIXEL(PIXELS, W, H, PITCH, [&LEVEL](uint32_t X) {
        return PACK(X, LEVEL[X >> 16 & 0xFFu], LEVEL[X >> 8 & 0xFFu], LEVEL[X & 0xFFu]);
    });
}

// Mirrors row A into row B and row B into row A (A and B distinct).
ORVEX_INLINE void SWAPMIRRORED(uint32_t* __restrict A, uint32_t* __restrict B, int32_t W) noexcept {
    for (int32_t X = 0; X < W; ++X) {
        const uint32_t T = A[X];
        A[X] = B[W - 1 - X];
        B[W - 1 - X] = T;
    }
}

ORVEX_INLINE void SWAPROWS(uint32_t* __restrict A, uint32_t* __restrict B, int32_t W) noexcept {
    for (int32_t X = 0; X < W; ++X) {
        const uint32_t T = A[X];
        A[X] = B[X];
        B[X] = T;
    }
}

ORVEX_INLINE void MIRRORROW(uint32_t* ROW, int32_t W) noexcept {
    for (int32_t X = 0, Z = W - 1; X < Z; ++X, --Z) std::swap(ROW[X], ROW[Z]);
}

// Flipping in place moves every pixel to exactly where the point-array form
// (x -> W - 1 - x, y -> H - 1 - y) would take its colour from, without the
// array or a snapshot.
// Rows Y0 to Y1 - 1 trade places with rows H - 1 - Y (and are mirrored with
// them when MIRRORX); a middle row of an odd H is mirrored when it falls in
// the range.
ORVEX_KERNEL(FLIPROWS,
             (void* PIXELS, int32_t W, int32_t H, int32_t PITCH, int32_t Y0, int32_t Y1, bool MIRRORX, bool MIRRORY),
             (PIXELS, W, H, PITCH, Y0, Y1, MIRRORX, MIRRORY)) {
    for (int32_t Y = Y0; Y < Y1; ++Y) {
        const int32_t Z = MIRRORY ? H - 1 - Y : Y;
        if (Y == Z) {
            if (MIRRORX) MIRRORROW(ROWAT(PIXELS, PITCH, Y), W);
        } else if (MIRRORX) {
            SWAPMIRRORED(ROWAT(PIXELS, PITCH, Y), ROWAT(PIXELS, PITCH, Z), W);
        } else {
            SWAPROWS(ROWAT(PIXELS, PITCH, Y), ROWAT(PIXELS, PITCH, Z), W);
        }
    }
}

// Flipping upside down takes the rows above the middle (and the middle
// one), each with its partner below; mirroring alone takes every row.
void FLIPBLOCK(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, bool MIRRORX, bool MIRRORY) {
    const int32_t ROWS = MIRRORY ? (H + 1) / 2 : H;
    WORKERS::FORROWS(ROWS, int64_t{W} * (MIRRORY ? 2 : 1), [&](int32_t Y0, int32_t Y1) {
        FLIPROWS(PIXELS, W, H, PITCH, Y0, Y1, MIRRORX, MIRRORY);
    });
}

// Index of a point inside a W x H block, or -1 for a point outside it.
ptrdiff_t INSIDE(const POINT& P, int32_t W, int32_t H) noexcept {
    if (static_cast<uint32_t>(P.X) >= static_cast<uint32_t>(W) || static_cast<uint32_t>(P.Y) >= static_cast<uint32_t>(H))
        return -1;
    return static_cast<ptrdiff_t>(P.Y) * W + P.X;
}

// W * H entries, or 0 when the count does not fit in memory's sizes.
size_t AREA(int32_t W, int32_t H) noexcept {
    const uint64_t N = static_cast<uint64_t>(W) * static_cast<uint64_t>(H);
    return N > PTRDIFF_MAX / sizeof(uint32_t) ? 0 : static_cast<size_t>(N);
}

// The pixel part of PIXELOFFSET; false (block unchanged) when the snapshot
// cannot be allocated.
bool REMAPPIXELS(void* PIXELS, int32_t W, int32_t H, int32_t PITCH, const POINT* POINTS) noexcept {
    const size_t COUNT = AREA(W, H);
    if (COUNT == 0) return false;
    std::unique_ptr<uint32_t[]> SNAPSHOT(new (std::nothrow) uint32_t[COUNT]);
    if (!SNAPSHOT) return false;
    for (int32_t Y = 0; Y < H; ++Y) {
        std::memcpy(&SNAPSHOT[static_cast<size_t>(Y) * W], ROWAT(PIXELS, PITCH, Y), static_cast<size_t>(W) * 4);
    }
    for (int32_t Y = 0; Y < H; ++Y) {
        uint32_t* ROW = ROWAT(PIXELS, PITCH, Y);
        const POINT* ENTRY = POINTS + static_cast<size_t>(Y) * W;
        for (int32_t X = 0; X < W; ++X) {
            const ptrdiff_t FROM = INSIDE(ENTRY[X], W, H);
            if (FROM >= 0) ROW[X] = SNAPSHOT[static_cast<size_t>(FROM)];
        }
    }
    return true;
}

// The saved alpha channel of a bitmap holds pixel (x, y) at x * H + y; when
// pixels move, their saved alpha has to move with them, or a later opacity
// change would write the old positions' alpha into the moved pixels.
void FLIPCHANNEL(uint8_t* CHANNEL, int32_t W, int32_t H, bool MIRRORX, bool MIRRORY) noexcept {
    const auto COLUMN = [&](int32_t X) { return CHANNEL + static_cast<size_t>(X) * H; };
    if (MIRRORX) {
        for (int32_t X = 0, Z = W - 1; X < Z; ++X, --Z) std::swap_ranges(COLUMN(X), COLUMN(X) + H, COLUMN(Z));
    }
    if (MIRRORY) {
        for (int32_t X = 0; X < W; ++X) std::reverse(COLUMN(X), COLUMN(X) + H);
    }
}

// The saved channel after PIXELOFFSET with the same points; the old channel
// comes in as SNAPSHOT.
void REMAPCHANNEL(uint8_t* CHANNEL, const uint8_t* SNAPSHOT, int32_t W, int32_t H, const POINT* POINTS) noexcept {
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            const POINT& P = POINTS[static_cast<size_t>(Y) * W + X];
            if (INSIDE(P, W, H) >= 0) {
                CHANNEL[static_cast<size_t>(X) * H + Y] = SNAPSHOT[static_cast<size_t>(P.X) * H + P.Y];
            }
        }
    }
}

}  // namespace

// ---- The filters -------------------------------------------------------------------

namespace FILTER {

void INVERT(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* /*PARAM*/) {
    if (USABLE(PIXELS, W, H, BPP)) INBANDS(PIXELS, W, H, PITCH, INVERTROWS);
}

void GRAYSCALE(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* /*PARAM*/) {
    if (!USABLE(PIXELS, W, H, BPP)) return;
    INBANDS(PIXELS, W, H, PITCH, [](void* P, int32_t BW, int32_t BH, int32_t BP) {
#if ORVEX_X86
        switch (CPU::ACTIVE()) {
            case CPU::ISA::AVX512: GRAYROWSAVX512(P, BW, BH, BP); return;
            case CPU::ISA::AVX2: GRAYROWSAVX2(P, BW, BH, BP); return;
            case CPU::ISA::PORTABLE: break;
        }
#endif
        GRAYROWS(P, BW, BH, BP);
    });
}

void BRIGHTNESS(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
    if (!USABLE(PIXELS, W, H, BPP) || !PARAM) return;
    const int32_t B = MATH::CONSTRAIN(*static_cast<const int32_t*>(PARAM), -100, 100);
    if (B != 0) OFFSETBLOCK(PIXELS, W, H, PITCH, B, B, B);
}

void CONTRAST(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
    if (!USABLE(PIXELS, W, H, BPP) || !PARAM) return;
    const int32_t C = MATH::CONSTRAIN(*static_cast<const int32_t*>(PARAM), -100, 100);
    if (C == 0) return;  // every level stays as it is
    const int32_t K = (C + 100) * (C + 100);
    uint8_t LEVEL[256];
    for (int32_t V = 0; V < 256; ++V) LEVEL[V] = static_cast<uint8_t>(CONTRASTLEVEL(V, K));
    const LINE L = FITLINE(LEVEL, K);
    INBANDS(PIXELS, W, H, PITCH, [&](void* P, int32_t BW, int32_t BH, int32_t BP) {
#if ORVEX_X86
        if (CPU::VBMI()) {
            CONTRASTVBMI(P, BW, BH, BP, LEVEL);
            return;
        }
#endif
        if (!L.FOUND) {
            CONTRASTLOOKUP(P, BW, BH, BP, LEVEL);
#if ORVEX_X86
        } else if (CPU::ACTIVE() == CPU::ISA::AVX2) {
            CONTRASTROWSAVX2(P, BW, BH, BP, L.P, L.Q);
#endif
        } else {
            CONTRASTROWS(P, BW, BH, BP, L.P, L.Q);
        }
    });
}

void COLOROFFSET(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
    if (!USABLE(PIXELS, W, H, BPP) || !PARAM) return;
    const auto& T = *static_cast<const COLOR::RGBTRIPLE*>(PARAM);
    const int32_t DR = MATH::CONSTRAIN(T.RED(), -255, 255);
    const int32_t DG = MATH::CONSTRAIN(T.GREEN(), -255, 255);
    const int32_t DB = MATH::CONSTRAIN(T.BLUE(), -255, 255);
    if (DR != 0 || DG != 0 || DB != 0) OFFSETBLOCK(PIXELS, W, H, PITCH, DR, DG, DB);
}

void PIXELOFFSET(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
    if (USABLE(PIXELS, W, H, BPP) && PARAM) REMAPPIXELS(PIXELS, W, H, PITCH, static_cast<const POINT*>(PARAM));
}

void FLIP(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
    if (!USABLE(PIXELS, W, H, BPP) || !PARAM) return;
    const int32_t MODE = *static_cast<const int32_t*>(PARAM);
    if (MODE & 3) FLIPBLOCK(PIXELS, W, H, PITCH, MODE & 1, MODE & 2);
}

}  // namespace FILTER

// ---- The bitmap operation -----------------------------------------------------------

void BITMAP::APPLYFILTER(BITMAPFILTER WHICH, void* PARAM, FILTERPROC PROC) {
    if (!IMGHANDLE) return;  // an empty bitmap has nothing to filter
    void* PIXELS = PLATFORM::IMAGEPIXELS(IMGHANDLE);
    const auto CHANNELOFFSET = [&](int32_t R, int32_t G, int32_t B) {
        COLOR::RGBTRIPLE OFFSET(R, G, B, 255);
        FILTER::COLOROFFSET(PIXELS, IW, IH, IBPP, IPITCH, &OFFSET);
    };
    switch (WHICH) {
        case BITMAPFILTER::INVERT: FILTER::INVERT(PIXELS, IW, IH, IBPP, IPITCH, PARAM); break;
        case BITMAPFILTER::GRAYSCALE: FILTER::GRAYSCALE(PIXELS, IW, IH, IBPP, IPITCH, PARAM); break;
        case BITMAPFILTER::BRIGHTNESS: FILTER::BRIGHTNESS(PIXELS, IW, IH, IBPP, IPITCH, PARAM); break;
        case BITMAPFILTER::CONTRAST: FILTER::CONTRAST(PIXELS, IW, IH, IBPP, IPITCH, PARAM); break;
        case BITMAPFILTER::REDCHANNEL: CHANNELOFFSET(0, -255, -255); break;
        case BITMAPFILTER::GREENCHANNEL: CHANNELOFFSET(-255, 0, -255); break;
        case BITMAPFILTER::BLUECHANNEL: CHANNELOFFSET(-255, -255, 0); break;
        case BITMAPFILTER::COLOROFFSET: FILTER::COLOROFFSET(PIXELS, IW, IH, IBPP, IPITCH, PARAM); break;
        case BITMAPFILTER::PIXELOFFSET: {
            if (!USABLE(PIXELS, IW, IH, IBPP) || !PARAM) break;
            const auto* POINTS = static_cast<const POINT*>(PARAM);
            std::unique_ptr<uint8_t[]> OLDCHANNEL;
            if (IALPHACHANNEL) {
                // taken first: pixels and channel move together or not at all
                OLDCHANNEL.reset(new (std::nothrow) uint8_t[AREA(IW, IH)]);
                if (!OLDCHANNEL) break;
                std::memcpy(OLDCHANNEL.get(), IALPHACHANNEL, AREA(IW, IH));
            }
            if (REMAPPIXELS(PIXELS, IW, IH, IPITCH, POINTS) && OLDCHANNEL) {
                REMAPCHANNEL(IALPHACHANNEL, OLDCHANNEL.get(), IW, IH, POINTS);
                SYNCALPHAROWS();
            }
            break;
        }
        case BITMAPFILTER::FLIP: {
            if (!USABLE(PIXELS, IW, IH, IBPP) || !PARAM) break;
            const int32_t MODE = *static_cast<const int32_t*>(PARAM);
            FILTER::FLIP(PIXELS, IW, IH, IBPP, IPITCH, PARAM);
            if (IALPHACHANNEL && (MODE & 3)) {
                FLIPCHANNEL(IALPHACHANNEL, IW, IH, MODE & 1, MODE & 2);
                SYNCALPHAROWS();
            }
            break;
        }
        case BITMAPFILTER::CUSTOM:
            if (PROC) PROC(PIXELS, IW, IH, IBPP, IPITCH, PARAM);
            break;
        default: break;  // NONE and unknown values do nothing
    }
}

}  // namespace ORVEX::GRAPHICS
