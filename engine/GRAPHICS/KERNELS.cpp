#include "KERNELS.h"

#include <algorithm>
#include <cstring>

#include "CPU.h"
#include "LANES.h"

namespace ORVEX::GRAPHICS::KERNEL {

namespace {

using LANES::OF;

// Row Y of each plane.
struct ROWS {
    uint32_t* OUT;
    const uint32_t* D;
    const uint32_t* S;
};

ORVEX_INLINE ROWS ROWOF(const PLANES& P, int32_t Y) noexcept {
    const auto R = static_cast<size_t>(Y);
    return {reinterpret_cast<uint32_t*>(P.OUT + R * P.OUTPITCH), reinterpret_cast<const uint32_t*>(P.D + R * P.DPITCH),
            reinterpret_cast<const uint32_t*>(P.S + R * P.SPITCH)};
}

// OP(S, D) over every pixel of the planes.
template <size_t N, class OP>
ORVEX_INLINE void EACHROW(const PLANES& P, OP F) noexcept {
    for (int32_t Y = 0; Y < P.H; ++Y) {
        const ROWS R = ROWOF(P, Y);
        LANES::EACHVECTOR<N>(R.OUT, R.D, R.S, static_cast<size_t>(P.W), F);
    }
}

template <size_t N>
struct KEYROWS {
    static ORVEX_INLINE void RUN(const PLANES& P) noexcept {
        using U8 = typename OF<N>::U8;
        EACHROW<N>(P, [](U8 S, U8 D) ORVEX_INLINE_LAMBDA {
            return LANES::UNLESSMASK<N>(S, D, S & reinterpret_cast<U8>(LANES::SPLAT<typename OF<N>::U32>(0x00FFFFFFu)));
        });
    }
};

template <size_t N>
struct ALPHAROWS {
    static ORVEX_INLINE void RUN(const PLANES& P) noexcept {
        using U8 = typename OF<N>::U8;
        using U32 = typename OF<N>::U32;
        constexpr size_t STEP = OF<N>::PIXELS;
        const auto W = static_cast<size_t>(P.W);
        for (int32_t Y = 0; Y < P.H; ++Y) {
            const ROWS R = ROWOF(P, Y);
            size_t I = 0;
            for (; I + STEP <= W; I += STEP) {
                const U8 S = LANES::LOAD<U8>(R.S + I);
                // transparent pixels leave the target as it is
                if (R.OUT == R.D && LANES::ALLZERO<N>(reinterpret_cast<U32>(S) >> 24)) continue;
                LANES::STORE(R.OUT + I, LANES::ALPHAMIX<N>(S, LANES::LOAD<U8>(R.D + I)));
            }
            if (I < W) {
                LANES::EACHVECTOR<N>(R.OUT + I, R.D + I, R.S + I, W - I,
                                     [](U8 S, U8 D) ORVEX_INLINE_LAMBDA { return LANES::ALPHAMIX<N>(S, D); });
            }
        }
    }
};

template <size_t N>
struct ADDROWS {
    static ORVEX_INLINE void RUN(const PLANES& P, uint32_t A) noexcept {
        using U8 = typename OF<N>::U8;
        EACHROW<N>(P, [A](U8 S, U8 D) ORVEX_INLINE_LAMBDA {
            return LANES::UNLESSMASK<N>(S, D, LANES::ADDSCALED<N>(S, D, A));
        });
    }
};

template <size_t N>
struct CONSTALPHAROWS {
    static ORVEX_INLINE void RUN(const PLANES& P, uint32_t A) noexcept {
        using U8 = typename OF<N>::U8;
        if (A == 255) {
            // (s - d) * 256 / 256 is s - d: the source itself, mask colour skipped
            EACHROW<N>(P, [](U8 S, U8 D) ORVEX_INLINE_LAMBDA { return LANES::UNLESSMASK<N>(S, D, S); });
            return;
        }
        EACHROW<N>(P, [A](U8 S, U8 D) ORVEX_INLINE_LAMBDA {
            return LANES::UNLESSMASK<N>(S, D, LANES::CONSTMIX<N>(S, D, A));
        });
    }
};

// The bands of one row. BLENDWINDOW(X) blends the WINDOW pixels from X on,
// which run into the band after the background band at X; BLENDPART(X, K)
// blends K pixels from X on, nothing beyond them; COPYBAND(X, K) copies K.
// Pairs of bands go in one step while the window fits before the copied
// band's end and the row's end; the rest band by band.
template <class MIXWINDOW, class MIXPART, class COPYPART>
ORVEX_INLINE void PUTBANDS(int64_t W, int64_t BAND, int64_t BACKGROUND, int64_t WINDOW, MIXWINDOW BLENDWINDOW,
                           MIXPART BLENDPART, COPYPART COPYBAND) noexcept {
    int64_t X = 0;
    if (BACKGROUND == 1) {
        COPYBAND(0, std::min(BAND, W));
        X = BAND;
    }
    for (; X + 2 * BAND <= W && WINDOW <= 2 * BAND; X += 2 * BAND) {
        BLENDWINDOW(X);
        COPYBAND(X + BAND, BAND);
    }
    for (bool MIXED = true; X < W; X += BAND, MIXED = !MIXED) {
        const int64_t K = std::min(BAND, W - X);
        if (MIXED) {
            BLENDPART(X, K);
        } else {
            COPYBAND(X, K);
        }
    }
}

template <size_t N>
struct ALPHABANDROWS {
    static ORVEX_INLINE void RUN(const PLANES& P, const uint8_t* COPY, size_t COPYPITCH, int32_t BAND,
                                 int32_t BACKGROUND) noexcept {
        using U8 = typename OF<N>::U8;
        constexpr int64_t STEP = OF<N>::PIXELS;
        const int64_t WINDOW = (BAND + STEP - 1) / STEP * STEP;
        const auto MIXED = [](U8 S, U8 D) ORVEX_INLINE_LAMBDA { return LANES::ALPHAMIX<N>(S, D); };
        for (int32_t Y = 0; Y < P.H; ++Y) {
            const ROWS R = ROWOF(P, Y);
            const auto* C = reinterpret_cast<const uint32_t*>(COPY + static_cast<size_t>(Y) * COPYPITCH);
            PUTBANDS(
                P.W, BAND, BACKGROUND, WINDOW,
                [&](int64_t X) ORVEX_INLINE_LAMBDA {
                    for (int64_t K = X; K < X + WINDOW; K += STEP) {
                        LANES::STORE(R.OUT + K, MIXED(LANES::LOAD<U8>(R.S + K), LANES::LOAD<U8>(R.D + K)));
                    }
                },
                [&](int64_t X, int64_t K) ORVEX_INLINE_LAMBDA {
                    LANES::EACHVECTOR<N>(R.OUT + X, R.D + X, R.S + X, static_cast<size_t>(K), MIXED);
                },
                [&](int64_t X, int64_t K) ORVEX_INLINE_LAMBDA {
                    LANES::COPYPIXELS<N>(R.OUT + X, C + X, static_cast<size_t>(K));
                });
        }
    }
};

#if ORVEX_X86
// ---- AVX2: the same arithmetic written out ----
// GCC builds the plain vector code above about a third slower for 32-byte
// vectors than these, which pick AVX2's own byte shuffles, blends, high
// multiplications and tests; the randomised tests hold both to the
// one-pixel-at-a-time reference. (For 64 bytes the plain code is the
// faster: AVX-512 runs it.)

ORVEX_TARGET_AVX2 ORVEX_INLINE __m256i LOAD8(const uint32_t* P) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}
ORVEX_TARGET_AVX2 ORVEX_INLINE void STORE8(uint32_t* P, __m256i V) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
}

// All ones in the first K 32-bit lanes (K from 0 to 8).
ORVEX_TARGET_AVX2 ORVEX_INLINE __m256i FIRSTLANES(size_t K) noexcept {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(K)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// All ones in the lanes whose pixel is the mask colour.
ORVEX_TARGET_AVX2 ORVEX_INLINE __m256i MASKLANES(__m256i S) noexcept {
    return _mm256_cmpeq_epi32(_mm256_and_si256(S, _mm256_set1_epi32(0x00FFFFFF)),
                              _mm256_set1_epi32(static_cast<int32_t>(RASTER::MASKCOLOR)));
}

// LANES::MIX for factors below 256, given as f * 256 in 16-bit lanes: FLO
// for the bytes unpacklo widens (pixels 0 and 1 of each 128-bit half), FHI
// for pixels 2 and 3. The high half of |s - d| * f * 256 is
// floor(|s - d| * f / 256).
ORVEX_TARGET_AVX2 ORVEX_INLINE __m256i MIX8(__m256i S, __m256i D, __m256i FLO, __m256i FHI) noexcept {
    const __m256i ZERO = _mm256_setzero_si256();
    const __m256i HI = _mm256_max_epu8(S, D);
    const __m256i DIFF = _mm256_sub_epi8(HI, _mm256_min_epu8(S, D));
    const __m256i UP = _mm256_cmpeq_epi8(HI, S);
    const __m256i QLO = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(DIFF, ZERO), FLO);
    const __m256i QHI = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(DIFF, ZERO), FHI);
    const __m256i Q = _mm256_packus_epi16(QLO, QHI);
    return _mm256_blendv_epi8(_mm256_sub_epi8(D, Q), _mm256_add_epi8(D, Q), UP);
}

// LANES::ALPHAMIX: each pixel's alpha byte into the high byte of its four
// 16-bit lanes.
ORVEX_TARGET_AVX2 ORVEX_INLINE __m256i ALPHAMIX8(__m256i S, __m256i D) noexcept {
    const __m256i SPREADLO = _mm256_setr_epi8(-128, 3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7,
                                              -128, 3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7);
    const __m256i SPREADHI =
        _mm256_setr_epi8(-128, 11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128, 11, -128,
                         11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15);
    return MIX8(S, D, _mm256_shuffle_epi8(S, SPREADLO), _mm256_shuffle_epi8(S, SPREADHI));
}

// OP(S, D) over rows of eight pixels at a time, the last ones through masked
// loads and stores that touch nothing beyond the row.
template <class OP>
ORVEX_TARGET_AVX2 ORVEX_INLINE void EACHROW8(const PLANES& P, OP F) noexcept {
    const auto W = static_cast<size_t>(P.W);
    for (int32_t Y = 0; Y < P.H; ++Y) {
        const ROWS R = ROWOF(P, Y);
        size_t I = 0;
        for (; I + 8 <= W; I += 8) STORE8(R.OUT + I, F(LOAD8(R.S + I), LOAD8(R.D + I)));
        if (I < W) {
            const __m256i M = FIRSTLANES(W - I);
            const __m256i S = _mm256_maskload_epi32(reinterpret_cast<const int*>(R.S + I), M);
            const __m256i D = _mm256_maskload_epi32(reinterpret_cast<const int*>(R.D + I), M);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(R.OUT + I), M, F(S, D));
        }
    }
}

template <>
struct KEYROWS<32> {
    ORVEX_TARGET_AVX2 static ORVEX_INLINE void RUN(const PLANES& P) noexcept {
        const __m256i RGB = _mm256_set1_epi32(0x00FFFFFF);
        EACHROW8(P, [RGB](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA {
            return _mm256_blendv_epi8(_mm256_and_si256(S, RGB), D, MASKLANES(S));
        });
    }
};

template <>
struct ALPHAROWS<32> {
    ORVEX_TARGET_AVX2 static ORVEX_INLINE void RUN(const PLANES& P) noexcept {
        const auto W = static_cast<size_t>(P.W);
        const __m256i ALPHAS = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
        const auto MIXED = [](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA { return ALPHAMIX8(S, D); };
        if (P.OUT != P.D) {
            EACHROW8(P, MIXED);
            return;
        }
        for (int32_t Y = 0; Y < P.H; ++Y) {
            const ROWS R = ROWOF(P, Y);
            size_t I = 0;
            for (; I + 8 <= W; I += 8) {
                const __m256i S = LOAD8(R.S + I);
                if (_mm256_testz_si256(S, ALPHAS)) continue;  // eight transparent pixels leave the target alone
                STORE8(R.OUT + I, ALPHAMIX8(S, LOAD8(R.D + I)));
            }
            if (I < W) {
                const PLANES REST{reinterpret_cast<uint8_t*>(R.OUT + I), 0, reinterpret_cast<const uint8_t*>(R.D + I), 0,
                                  reinterpret_cast<const uint8_t*>(R.S + I), 0, static_cast<int32_t>(W - I), 1};
                EACHROW8(REST, MIXED);
            }
        }
    }
};

template <>
struct ADDROWS<32> {
    ORVEX_TARGET_AVX2 static ORVEX_INLINE void RUN(const PLANES& P, uint32_t A) noexcept {
        if (A == 255) {
            // s * 255 / 256 is s - s / 256, so s - 1 for every s above 0: a saturating decrement
            const __m256i ONE = _mm256_set1_epi8(1);
            EACHROW8(P, [ONE](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA {
                return _mm256_blendv_epi8(_mm256_adds_epu8(D, _mm256_subs_epu8(S, ONE)), D, MASKLANES(S));
            });
            return;
        }
        const __m256i F = _mm256_set1_epi16(static_cast<int16_t>(A << 8));
        EACHROW8(P, [F](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA {
            const __m256i ZERO = _mm256_setzero_si256();
            const __m256i QLO = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(S, ZERO), F);
            const __m256i QHI = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(S, ZERO), F);
            return _mm256_blendv_epi8(_mm256_adds_epu8(D, _mm256_packus_epi16(QLO, QHI)), D, MASKLANES(S));
        });
    }
};

template <>
struct CONSTALPHAROWS<32> {
    ORVEX_TARGET_AVX2 static ORVEX_INLINE void RUN(const PLANES& P, uint32_t A) noexcept {
        if (A == 255) {
            // (s - d) * 256 / 256 is s - d: the source itself, mask colour skipped
            EACHROW8(P, [](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA { return _mm256_blendv_epi8(S, D, MASKLANES(S)); });
            return;
        }
        const __m256i F = _mm256_set1_epi16(static_cast<int16_t>((A + 1) << 8));  // A + 1 <= 255
        EACHROW8(P, [F](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA {
            return _mm256_blendv_epi8(MIX8(S, D, F, F), D, MASKLANES(S));
        });
    }
};

template <>
struct ALPHABANDROWS<32> {
    // PUTBANDS's walk, built for AVX2 as a whole: a function built for the
    // baseline cannot take AVX2 code inline.
    ORVEX_TARGET_AVX2 static ORVEX_INLINE void RUN(const PLANES& P, const uint8_t* COPY, size_t COPYPITCH,
                                                   int32_t BAND, int32_t BACKGROUND) noexcept {
        const int64_t W = P.W;
        const int64_t WINDOW = (BAND + 7) / 8 * 8;
        const auto MIXED = [](__m256i S, __m256i D) ORVEX_TARGET_AVX2 ORVEX_INLINE_LAMBDA { return ALPHAMIX8(S, D); };
        for (int32_t Y = 0; Y < P.H; ++Y) {
            const ROWS R = ROWOF(P, Y);
            const auto* C = reinterpret_cast<const uint32_t*>(COPY + static_cast<size_t>(Y) * COPYPITCH);
            int64_t X = 0;
            if (BACKGROUND == 1) {
                LANES::COPYPIXELS<16>(R.OUT, C, static_cast<size_t>(std::min<int64_t>(BAND, W)));
                X = BAND;
            }
            for (; X + 2 * BAND <= W && WINDOW <= 2 * BAND; X += 2 * BAND) {
                for (int64_t K = X; K < X + WINDOW; K += 8) STORE8(R.OUT + K, ALPHAMIX8(LOAD8(R.S + K), LOAD8(R.D + K)));
                LANES::COPYPIXELS<16>(R.OUT + X + BAND, C + X + BAND, static_cast<size_t>(BAND));
            }
            for (bool BLEND = true; X < W; X += BAND, BLEND = !BLEND) {
                const int64_t K = std::min<int64_t>(BAND, W - X);
                if (!BLEND) {
                    LANES::COPYPIXELS<16>(R.OUT + X, C + X, static_cast<size_t>(K));
                    continue;
                }
                const PLANES REST{reinterpret_cast<uint8_t*>(R.OUT + X), 0, reinterpret_cast<const uint8_t*>(R.D + X), 0,
                                  reinterpret_cast<const uint8_t*>(R.S + X), 0, static_cast<int32_t>(K), 1};
                EACHROW8(REST, MIXED);
            }
        }
    }
};
#endif  // ORVEX_X86

// A plain loop: the compiler picks gathers where the instruction set has them.
ORVEX_INLINE void PICKCOLUMNS(uint32_t* __restrict OUT, const uint32_t* __restrict ROW, const int32_t* COLUMNS,
                              size_t N) noexcept {
    for (size_t I = 0; I < N; ++I) OUT[I] = ROW[COLUMNS[I]];
}

}  // namespace

void KEY(const PLANES& P) noexcept { CPU::WIDE<KEYROWS>(P); }
void ALPHA(const PLANES& P) noexcept { CPU::WIDE<ALPHAROWS>(P); }
void ADD(const PLANES& P, uint32_t A) noexcept { CPU::WIDE<ADDROWS>(P, A); }
void CONSTALPHA(const PLANES& P, uint32_t A) noexcept { CPU::WIDE<CONSTALPHAROWS>(P, A); }

// These two run AVX2's build on AVX-512 processors too: 16-pixel windows
// over 10-pixel bands, and AVX-512's gathers, measured slower than AVX2's
// 8-pixel windows and gathers.
void ALPHABANDS(const PLANES& P, const uint8_t* COPY, size_t COPYPITCH, int32_t BAND, int32_t BACKGROUND) noexcept {
    CPU::WIDEAT<ALPHABANDROWS>(CPU::ISA::AVX2, P, COPY, COPYPITCH, BAND, BACKGROUND);
}

void PICK(uint32_t* OUT, const uint32_t* ROW, const int32_t* COLUMNS, size_t N) noexcept {
    CPU::RUNAT<PICKCOLUMNS>(CPU::ISA::AVX2, OUT, ROW, COLUMNS, N);
}

}  // namespace ORVEX::GRAPHICS::KERNEL
