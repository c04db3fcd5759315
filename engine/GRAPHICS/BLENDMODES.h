// The per-pixel kernels of the thirty blend modes, inline, for the raster
// loops that run a whole blit with one kernel. The public callbacks of
// BLENDER.h are thin wrappers around them. Internal header: not part of the
// umbrella include.
//
// Every kernel is (source pixel, target pixel, source bytes per pixel) ->
// new target pixel. With 4 bytes per pixel a source alpha below 26 (an
// opacity below 0.1) leaves the target whole; otherwise each of red, green
// and blue is the mode's channel result clamped to 0..255 and mixed with the
// target channel by the source opacity, and the alpha byte is the source's.
// With any other bytes per pixel the clamped channel results are taken as
// they are, under the source's top byte.
//
// The arithmetic is integer (or float with an exact integer result), free of
// calls and tables except INTERPOLATION's cosine table, so that a loop over a
// row can be vectorised. A fast path must make sure the cosine table is
// filled before it runs INTERPOLATION: call PREPAREBLENDKERNEL(MODE) once per
// blit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "../TYPES.h"
#include "BITMAP.h"
#include "BLENDER.h"
#include "IMAGE.h"
#include "LANES.h"

namespace ORVEX::GRAPHICS::BLENDER {

// ---- Exact small arithmetic ------------------------------------------------------------

namespace BLENDMATH {

/// A div B for 0 <= A and 1 <= B with A + B below 2^24, for T = int32_t or
/// a vector of 32-bit lanes. Both convert to float exactly, and the rounded
/// float quotient of a non-integer A / B stays below the next integer (it is
/// at most A / B * (1 + 2^-24), and the gap to that integer is at least
/// 1 / B), so truncating it gives the integer quotient. Float division
/// vectorises where integer division does not.
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T QUOTIENT(T A, T B) noexcept {
    if constexpr (std::is_same_v<T, int32_t>) {
        return static_cast<int32_t>(static_cast<float>(A) / static_cast<float>(B));
    } else {
        using F32 = typename LANES::OF<sizeof(T)>::F32;
        return __builtin_convertvector(__builtin_convertvector(A, F32) / __builtin_convertvector(B, F32), T);
    }
}

/// N / 255 rounded to nearest for 0 <= N <= 255 * 255, with shifts and adds
/// only, for T = uint32_t or a vector of 16-bit lanes: with M = N + 128,
/// (M + M / 256) / 256. M + M / 256 stays below 65536.
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T ROUNDDIV255(T N) noexcept {
    const T M = N + 128;
    return (M + (M >> 8)) >> 8;
}

[[nodiscard]] consteval bool ROUNDDIV255ISEXACT() noexcept {
    for (uint32_t N = 0; N <= 255u * 255u; ++N) {
        if (ROUNDDIV255(N) != (N + 127u) / 255u) return false;  // N / 255 is never a half
    }
    return true;
}
static_assert(ROUNDDIV255ISEXACT());

/// CONDITION ? A : B without a branch, which the compiler keeps around
/// float divisions when it has to assume they may trap.
[[nodiscard]] constexpr int32_t SELECT(bool CONDITION, int32_t A, int32_t B) noexcept {
    const int32_t MASK = -static_cast<int32_t>(CONDITION);
    return (A & MASK) | (B & ~MASK);
}
/// The same on vectors, CONDITION a vector comparison (lanes all ones or 0).
template <class V, class M>
[[nodiscard, gnu::always_inline]] constexpr V SELECT(M CONDITION, V A, V B) noexcept {
    const V MASK = reinterpret_cast<V>(CONDITION);
    return (A & MASK) | (B & ~MASK);
}

[[nodiscard]] constexpr int32_t CLAMPBYTE(int32_t V) noexcept { return V < 0 ? 0 : (V > 255 ? 255 : V); }

/// round((1 - a / 255) * D + a / 255 * C) for bytes D, C and A, by integers.
/// The exact value N / 255, N = D * (255 - A) + C * A, is never a half (that
/// would take 2 * N = 255 * an odd number), so halves-to-even never comes into
/// play, and the opacity held in single precision moves the value by less
/// than 2^-16 while the nearest half is at least 1 / 510 away: the rounded
/// byte is the same either way.
[[nodiscard]] constexpr uint32_t MIX(uint32_t D, uint32_t C, uint32_t A) noexcept {
    return ROUNDDIV255(D * (255u - A) + C * A);
}

/// The lowest source alpha that is blended: 25 / 255 is below 0.1 in single
/// precision, 26 / 255 is not.
inline constexpr uint32_t LOWESTBLENDEDALPHA = 26;

}  // namespace BLENDMATH

// ---- Channel formulas ----------------------------------------------------------------------
// S is the source channel, D the target channel, both 0 to 255; the frame
// clamps what they return.

namespace BLENDCHANNEL {

// The formulas without a division hold for T = int32_t and, channel by
// channel, for vectors of unsigned 16-bit lanes (the vector frame below): no
// intermediate value leaves 0..65535 where it is compared or shifted, and
// the result, -256 to 510, is exact modulo 65536, where the frame reads it as
// a signed 16-bit value.

template <class T>
[[nodiscard, gnu::always_inline]] constexpr T NORMAL(T S, T) noexcept {
    return S;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T MULTIPLY(T S, T D) noexcept {
    return (D * S + 1) >> 8;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T SCREEN(T S, T D) noexcept {
    return 255 - (((255 - D) * (255 - S) + 1) >> 8);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T DARKEN(T S, T D) noexcept {
    return D < S ? D : S;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T LIGHTEN(T S, T D) noexcept {
    return D > S ? D : S;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T DIFFERENCE(T S, T D) noexcept {
    return D > S ? D - S : S - D;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T EXCLUSION(T S, T D) noexcept {
    return D + S - ((D * S + 1) >> 7);
}
/// 255 - |255 - d - s|, the absolute value taken by comparing d + s with 255.
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T NEGATION(T S, T D) noexcept {
    return 255 - (D + S >= 255 ? D + S - 255 : 255 - D - S);
}
/// Reads the cosine table, which must be filled.
template <class T>
[[nodiscard, gnu::always_inline]] inline T INTERPOLATION(T S, T D) noexcept {
    return int32_t{COSINETABLE[D]} + int32_t{COSINETABLE[S]};
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T STAMP(T S, T D) noexcept {
    return D + 2 * S - 256;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T AVERAGE(T S, T D) noexcept {
    return (D + S + 1) >> 1;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T OVERLAY(T S, T D) noexcept {
    return D < 128 ? (D * S + 1) >> 7 : 255 - (((255 - D) * (255 - S) + 1) >> 7);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T HARDLIGHT(T S, T D) noexcept {
    return S < 128 ? (S * D + 1) >> 7 : 255 - (((255 - S) * (255 - D) + 1) >> 7);
}
/// K lies in 1..256, so D * K stays below 65536.
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T SOFTLIGHT(T S, T D) noexcept {
    const T M = (D * S + 1) >> 8;
    const T K = 256 - (((255 - D) * (255 - S) + 1) >> 8) - M;
    return M + ((D * K) >> 8);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T ADDITIVE(T S, T D) noexcept {
    return S + D;
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T SUBTRACTIVE(T S, T D) noexcept {
    return S + D - 256;
}
// The formulas that divide hold for T = int32_t and for vectors of 32-bit
// lanes: their quotients need more than 16 bits on the way.

/// A * 256 / (256 - B) rounded to nearest, as floor((512 * A + Q) / (2 * Q))
/// with Q = 256 - B. The quotient is never exactly a half (512 * A = odd * Q
/// would need the factor 2^9 in Q, which is at most 256), so there is no tie
/// to break, and rounding before the frame's clamp gives what rounding after
/// it would.
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T DODGE(T A, T B) noexcept {
    const T Q = 256 - B;
    return BLENDMATH::QUOTIENT<T>(512 * A + Q, 2 * Q);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T COLORDODGE(T S, T D) noexcept {
    return DODGE<T>(D, S);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T INVCOLORDODGE(T S, T D) noexcept {
    return DODGE<T>(S, D);
}
// Both sides divide X * 128 by Y + 1, the high side with the low side's X
// and Y swapped: the swap comes first and one division serves both sides.
// Neither divisor can be 0, and a select vectorises where a branch around a
// division does not. SOFTDODGE is SOFT(D, S), SOFTBURN SOFT(S, D).
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T SOFT(T A, T B) noexcept {
    const auto LOW = A + B < 256;
    const T X = BLENDMATH::SELECT(LOW, A, 255 - B);
    const T Y = BLENDMATH::SELECT(LOW, 255 - B, A);
    const T Q = BLENDMATH::QUOTIENT<T>(X * 128, Y + 1);
    return BLENDMATH::SELECT(LOW, Q, 255 - Q);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T SOFTDODGE(T S, T D) noexcept {
    return SOFT<T>(D, S);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T COLORBURN(T S, T D) noexcept {
    return 255 - BLENDMATH::QUOTIENT<T>((255 - D) * 256, S + 1);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T INVCOLORBURN(T S, T D) noexcept {
    return 255 - BLENDMATH::QUOTIENT<T>((255 - S) * 256, D + 1);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T SOFTBURN(T S, T D) noexcept {
    return SOFT<T>(S, D);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T REFLECT(T S, T D) noexcept {
    return BLENDMATH::QUOTIENT<T>(D * D, 256 - S);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T GLOW(T S, T D) noexcept {
    return BLENDMATH::QUOTIENT<T>(S * S, 256 - D);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T FREEZE(T S, T D) noexcept {
    return 255 - BLENDMATH::QUOTIENT<T>((255 - D) * (255 - D), S + 1);
}
template <class T>
[[nodiscard, gnu::always_inline]] constexpr T HEAT(T S, T D) noexcept {
    return 255 - BLENDMATH::QUOTIENT<T>((255 - S) * (255 - S), D + 1);
}

}  // namespace BLENDCHANNEL

// ---- The shared frame ------------------------------------------------------------------------

/// One blended pixel with the channel formula CHANNEL (see the top of this
/// file). Always inlined: a kernel is meant to sit in the caller's pixel
/// loop, and one call left in the loop body stops it being vectorised.
template <auto CHANNEL>
[[nodiscard, gnu::always_inline]] constexpr uint32_t BLENDFRAME(uint32_t SRC, uint32_t DEST, int32_t BPP) noexcept {
    using BLENDMATH::CLAMPBYTE;
    const int32_t SR = static_cast<int32_t>((SRC >> 16) & 0xFFu);
    const int32_t SG = static_cast<int32_t>((SRC >> 8) & 0xFFu);
    const int32_t SB = static_cast<int32_t>(SRC & 0xFFu);
    const uint32_t DR = (DEST >> 16) & 0xFFu;
    const uint32_t DG = (DEST >> 8) & 0xFFu;
    const uint32_t DB = DEST & 0xFFu;
    const auto CR = static_cast<uint32_t>(CLAMPBYTE(CHANNEL(SR, static_cast<int32_t>(DR))));
    const auto CG = static_cast<uint32_t>(CLAMPBYTE(CHANNEL(SG, static_cast<int32_t>(DG))));
    const auto CB = static_cast<uint32_t>(CLAMPBYTE(CHANNEL(SB, static_cast<int32_t>(DB))));
    const uint32_t TOP = SRC & 0xFF000000u;
    if (BPP != 4) return TOP | CR << 16 | CG << 8 | CB;
    const uint32_t A = SRC >> 24;
    const uint32_t MIXED =
        TOP | BLENDMATH::MIX(DR, CR, A) << 16 | BLENDMATH::MIX(DG, CG, A) << 8 | BLENDMATH::MIX(DB, CB, A);
    return A < BLENDMATH::LOWESTBLENDEDALPHA ? DEST : MIXED;
}

// ---- The shared frame on vectors --------------------------------------------------------------

namespace BLENDVECTOR {

template <size_t N>
using U8 = typename LANES::OF<N>::U8;
template <size_t N>
using U16 = typename LANES::OF<N>::U16;
template <size_t N>
using U32 = typename LANES::OF<N>::U32;

/// Signed 16-bit values clamped to 0..255.
template <size_t N>
[[nodiscard]] ORVEX_INLINE U16<N> CLAMPBYTES(U16<N> X) noexcept {
    using I16 = typename LANES::OF<N>::I16;
    I16 V = reinterpret_cast<I16>(X);
    V = V < 0 ? I16{} : V;
    V = V > 255 ? I16{} + 255 : V;
    return reinterpret_cast<U16<N>>(V);
}

/// The lowest and the highest value CH gives over every pair of channels,
/// so that a kernel clamps only the side its results can leave 0..255 by:
/// worked out once when the kernel compiles.
struct RESULTRANGE {
    int32_t LOWEST, HIGHEST;
};
[[nodiscard]] constexpr RESULTRANGE WIDER(RESULTRANGE A, RESULTRANGE B) noexcept {
    return {A.LOWEST < B.LOWEST ? A.LOWEST : B.LOWEST, A.HIGHEST > B.HIGHEST ? A.HIGHEST : B.HIGHEST};
}
template <class CH>
[[nodiscard]] consteval RESULTRANGE RANGEOFROW(int32_t S) noexcept {
    RESULTRANGE R{CH{}(S, 0), CH{}(S, 0)};
    for (int32_t D = 1; D < 256; ++D) R = WIDER(R, {CH{}(S, D), CH{}(S, D)});
    return R;
}
// One source value per constant evaluation: the dividing formulas over all
// pairs at once go beyond the evaluation steps clang allows.
template <class CH, int32_t S>
inline constexpr RESULTRANGE ROWRANGE = RANGEOFROW<CH>(S);
template <class CH, int32_t... S>
[[nodiscard]] consteval RESULTRANGE RANGEOFROWS(std::integer_sequence<int32_t, S...>) noexcept {
    RESULTRANGE R = ROWRANGE<CH, 0>;
    ((R = WIDER(R, ROWRANGE<CH, S>)), ...);
    return R;
}
template <class CH>
inline constexpr RESULTRANGE RANGE = RANGEOFROWS<CH>(std::make_integer_sequence<int32_t, 256>{});

/// Whether CH gives 0..255 for every pair of channels, so that its results
/// need no clamp.
template <class CH>
[[nodiscard]] consteval bool STAYSINBYTE() noexcept {
    return RANGE<CH>.LOWEST >= 0 && RANGE<CH>.HIGHEST <= 255;
}

/// BLENDFRAME on N / 4 pixels at once, for a channel formula CH that holds
/// in 16-bit lanes. The even bytes of every 16-bit lane (blue and red) and
/// the odd ones (green and alpha) are taken apart by masks and shifts, each
/// lane then a channel; what the formula gives for the alpha lanes is
/// replaced by the source's alpha byte. FOURBYTES says whether BPP is 4.
/// The frame's second half: channel results CEVEN and CODD (0..255, laid out
/// as the target's DEVEN and DODD) mixed with the target by the source's
/// opacity, under the source's alpha byte.
template <size_t N, bool FOURBYTES>
[[nodiscard]] ORVEX_INLINE U8<N> MIXED(U8<N> S, U8<N> D, U16<N> DEVEN, U16<N> DODD, U16<N> CEVEN, U16<N> CODD) noexcept {
    const U32<N> TOP = reinterpret_cast<U32<N>>(S) & 0xFF000000u;
    if constexpr (!FOURBYTES) {
        return reinterpret_cast<U8<N>>((reinterpret_cast<U32<N>>(CEVEN | CODD << 8) & 0x00FFFFFFu) | TOP);
    } else {
        const U16<N> A = LANES::ALPHAFACTORS<N>(S);
        const U16<N> REST = 255 - A;
        const U16<N> MEVEN = BLENDMATH::ROUNDDIV255(DEVEN * REST + CEVEN * A);
        const U16<N> MODD = BLENDMATH::ROUNDDIV255(DODD * REST + CODD * A);
        const U32<N> OUT = (reinterpret_cast<U32<N>>(MEVEN | MODD << 8) & 0x00FFFFFFu) | TOP;
        return reinterpret_cast<U8<N>>(reinterpret_cast<U32<N>>(S) >> 24 < BLENDMATH::LOWESTBLENDEDALPHA
                                           ? reinterpret_cast<U32<N>>(D)
                                           : OUT);
    }
}

template <size_t N, bool FOURBYTES, class CH>
[[nodiscard]] ORVEX_INLINE U8<N> FRAME(CH CHANNEL, U8<N> S, U8<N> D) noexcept {
    const U16<N> S16 = reinterpret_cast<U16<N>>(S);
    const U16<N> D16 = reinterpret_cast<U16<N>>(D);
    const U16<N> DEVEN = D16 & 0xFFu;
    const U16<N> DODD = D16 >> 8;
    U16<N> CEVEN = CHANNEL(S16 & 0xFFu, DEVEN);
    U16<N> CODD = CHANNEL(S16 >> 8, DODD);
    if constexpr (!STAYSINBYTE<CH>()) {
        CEVEN = CLAMPBYTES<N>(CEVEN);
        CODD = CLAMPBYTES<N>(CODD);
    }
    return MIXED<N, FOURBYTES>(S, D, DEVEN, DODD, CEVEN, CODD);
}

/// The frame around channel results already worked out as bytes C (0..255,
/// one per channel of each pixel).
template <size_t N, bool FOURBYTES>
[[nodiscard]] ORVEX_INLINE U8<N> FRAMEOF(U8<N> S, U8<N> D, U8<N> C) noexcept {
    const U16<N> D16 = reinterpret_cast<U16<N>>(D);
    const U16<N> C16 = reinterpret_cast<U16<N>>(C);
    return MIXED<N, FOURBYTES>(S, D, D16 & 0xFFu, D16 >> 8, C16 & 0xFFu, C16 >> 8);
}

/// One channel of N / 4 pixels, the one at bit SHIFT, in the 32-bit lanes
/// of its pixels: CH's result clamped to 0..255.
template <size_t N, int32_t SHIFT, class CH>
[[nodiscard]] ORVEX_INLINE typename LANES::OF<N>::I32 CHANNEL32(CH CHANNEL, typename LANES::OF<N>::I32 S,
                                                                typename LANES::OF<N>::I32 D) noexcept {
    using I32 = typename LANES::OF<N>::I32;
    I32 C = CHANNEL((S >> SHIFT) & 0xFF, (D >> SHIFT) & 0xFF);
    if constexpr (RANGE<CH>.LOWEST < 0) C = C < 0 ? I32{} : C;
    if constexpr (RANGE<CH>.HIGHEST > 255) C = C > 255 ? I32{} + 255 : C;
    return C;
}

/// BLENDFRAME on N / 4 pixels for a channel formula CH that needs 32-bit
/// lanes (the ones that divide): red, green and blue each in the 32-bit
/// lanes of their pixels, where the alpha byte costs nothing, and their
/// results mixed with the target in 16-bit lanes as in FRAME (blue and red
/// the even lanes, green the odd ones).
template <size_t N, bool FOURBYTES, class CH>
[[nodiscard]] ORVEX_INLINE U8<N> FRAME32(CH CHANNEL, U8<N> S, U8<N> D) noexcept {
    using I32 = typename LANES::OF<N>::I32;
    const I32 S32 = reinterpret_cast<I32>(S);
    const I32 D32 = reinterpret_cast<I32>(D);
    const I32 CEVEN = CHANNEL32<N, 0>(CHANNEL, S32, D32) | CHANNEL32<N, 16>(CHANNEL, S32, D32) << 16;
    const I32 CODD = CHANNEL32<N, 8>(CHANNEL, S32, D32);
    const U16<N> D16 = reinterpret_cast<U16<N>>(D);
    return MIXED<N, FOURBYTES>(S, D, D16 & 0xFFu, D16 >> 8, reinterpret_cast<U16<N>>(CEVEN),
                               reinterpret_cast<U16<N>>(CODD));
}

}  // namespace BLENDVECTOR

// ---- The list of modes ------------------------------------------------------------------------

/// The thirty blend modes in the order of their RASTEROP values, TRANSPARENT
/// (FIRSTBLENDMODE) first. X(NAME, KIND) for each, KIND telling how its
/// kernel is made: LANES, the shared frame around the channel formula
/// BLENDCHANNEL::NAME, which also runs on vectors of 16-bit lanes (the
/// vector frame); FRAME, the shared frame around a formula that divides,
/// which runs on vectors of 32-bit lanes (BLENDVECTOR::FRAME32); TABLE, the
/// same around the cosine table (its vector form is RASTER's); OWN, a kernel
/// written out below. Every table of modes (kernels, public callbacks, names,
/// the drawing modes' callbacks) is made from this list, and its order is
/// checked against RASTEROP when this header compiles.
#define ORVEX_BLENDMODES(X)                                                                                   \
    X(TRANSPARENT, OWN) X(NORMAL, LANES) X(MULTIPLY, LANES) X(SCREEN, LANES) X(DARKEN, LANES) X(LIGHTEN, LANES) \
    X(DIFFERENCE, LANES) X(EXCLUSION, LANES) X(NEGATION, LANES) X(INTERPOLATION, TABLE) X(STAMP, LANES)        \
    X(AVERAGE, LANES) X(OVERLAY, LANES) X(HARDLIGHT, LANES) X(SOFTLIGHT, LANES) X(COLORDODGE, FRAME)           \
    X(INVCOLORDODGE, FRAME) X(SOFTDODGE, FRAME) X(COLORBURN, FRAME) X(INVCOLORBURN, FRAME) X(SOFTBURN, FRAME)  \
    X(REFLECT, FRAME) X(GLOW, FRAME) X(FREEZE, FRAME) X(HEAT, FRAME) X(ADDITIVE, LANES) X(SUBTRACTIVE, LANES)  \
    X(RED, OWN) X(GREEN, OWN) X(BLUE, OWN)

// ---- The kernels, one per mode -------------------------------------------------------------------

#define ORVEX_BLENDMODE_KERNEL_OWN(NAME)
#define ORVEX_BLENDMODE_KERNEL_LANES(NAME)                                                         \
    [[nodiscard, gnu::always_inline]] inline uint32_t BLENDMODE_##NAME(uint32_t SRC, uint32_t DEST, \
                                                                       int32_t BPP) noexcept {      \
        return BLENDFRAME<BLENDCHANNEL::NAME<int32_t>>(SRC, DEST, BPP);                           \
    }
#define ORVEX_BLENDMODE_KERNEL_TABLE(NAME) ORVEX_BLENDMODE_KERNEL_LANES(NAME)
#define ORVEX_BLENDMODE_KERNEL_FRAME(NAME) ORVEX_BLENDMODE_KERNEL_LANES(NAME)
#define ORVEX_BLENDMODE_KERNEL(NAME, KIND) ORVEX_BLENDMODE_KERNEL_##KIND(NAME)
ORVEX_BLENDMODES(ORVEX_BLENDMODE_KERNEL)
#undef ORVEX_BLENDMODE_KERNEL
#undef ORVEX_BLENDMODE_KERNEL_FRAME
#undef ORVEX_BLENDMODE_KERNEL_TABLE
#undef ORVEX_BLENDMODE_KERNEL_LANES
#undef ORVEX_BLENDMODE_KERNEL_OWN

/// Leaves the target as it was.
[[nodiscard]] constexpr uint32_t BLENDMODE_TRANSPARENT(uint32_t, uint32_t DEST, int32_t) noexcept { return DEST; }

// The channel-selection modes are NORMAL on one channel: mixing a target
// channel with itself gives it back, so the other two channels are the
// target's, and when NORMAL returns the target whole so do they.

/// The source's red over the target's green and blue.
[[nodiscard, gnu::always_inline]] inline uint32_t BLENDMODE_RED(uint32_t SRC, uint32_t DEST, int32_t BPP) noexcept {
    return (BLENDMODE_NORMAL(SRC, DEST, BPP) & 0xFFFF0000u) | (DEST & 0x0000FFFFu);
}
/// The source's green over the target's red and blue.
[[nodiscard, gnu::always_inline]] inline uint32_t BLENDMODE_GREEN(uint32_t SRC, uint32_t DEST, int32_t BPP) noexcept {
    return (BLENDMODE_NORMAL(SRC, DEST, BPP) & 0xFF00FF00u) | (DEST & 0x00FF00FFu);
}
/// The source's blue over the target's red and green.
[[nodiscard, gnu::always_inline]] inline uint32_t BLENDMODE_BLUE(uint32_t SRC, uint32_t DEST, int32_t BPP) noexcept {
    return (BLENDMODE_NORMAL(SRC, DEST, BPP) & 0xFF0000FFu) | (DEST & 0x00FFFF00u);
}

// ---- The vector kernels ---------------------------------------------------------------------------

/// A mode's kernel on N / 4 pixels at once, for the modes whose formula
/// holds in 16-bit lanes (FRAME) or, dividing, in 32-bit lanes (FRAME32):
/// HAS tells which have one. PIXELS<N, FOURBYTES>(S, D) gives
/// what BLENDMODE_NAME gives pixel by pixel.
template <int32_t MODE>
struct VECTORFORM {
    static constexpr bool HAS = false;
};

#define ORVEX_BLENDMODE_VECTOR_OWN(NAME)
#define ORVEX_BLENDMODE_VECTOR_TABLE(NAME)
#define ORVEX_BLENDMODE_VECTOR_OF(NAME, VECTORFRAME)                                                     \
    template <>                                                                                           \
    struct VECTORFORM<static_cast<int32_t>(RASTEROP::NAME)> {                                             \
        static constexpr bool HAS = true;                                                                 \
        struct CHANNEL {                                                                                  \
            template <class T>                                                                            \
            [[gnu::always_inline]] constexpr T operator()(T S, T D) const noexcept {                      \
                return BLENDCHANNEL::NAME<T>(S, D);                                                       \
            }                                                                                             \
        };                                                                                                \
        template <size_t N, bool FOURBYTES>                                                               \
        static ORVEX_INLINE BLENDVECTOR::U8<N> PIXELS(BLENDVECTOR::U8<N> S, BLENDVECTOR::U8<N> D) noexcept { \
            return BLENDVECTOR::VECTORFRAME<N, FOURBYTES>(CHANNEL{}, S, D);                               \
        }                                                                                                 \
    };
#define ORVEX_BLENDMODE_VECTOR_LANES(NAME) ORVEX_BLENDMODE_VECTOR_OF(NAME, FRAME)
#define ORVEX_BLENDMODE_VECTOR_FRAME(NAME) ORVEX_BLENDMODE_VECTOR_OF(NAME, FRAME32)
#define ORVEX_BLENDMODE_VECTOR(NAME, KIND) ORVEX_BLENDMODE_VECTOR_##KIND(NAME)
ORVEX_BLENDMODES(ORVEX_BLENDMODE_VECTOR)
#undef ORVEX_BLENDMODE_VECTOR
#undef ORVEX_BLENDMODE_VECTOR_LANES
#undef ORVEX_BLENDMODE_VECTOR_TABLE
#undef ORVEX_BLENDMODE_VECTOR_FRAME
#undef ORVEX_BLENDMODE_VECTOR_OF
#undef ORVEX_BLENDMODE_VECTOR_OWN

/// The channel-selection modes on vectors: NORMAL's pixels on one channel.
template <int32_t MODE, uint32_t KEEP>
struct CHANNELFORM {
    static constexpr bool HAS = true;
    template <size_t N, bool FOURBYTES>
    static ORVEX_INLINE BLENDVECTOR::U8<N> PIXELS(BLENDVECTOR::U8<N> S, BLENDVECTOR::U8<N> D) noexcept {
        using U32 = BLENDVECTOR::U32<N>;
        const auto NORMAL = VECTORFORM<static_cast<int32_t>(RASTEROP::NORMAL)>::template PIXELS<N, FOURBYTES>(S, D);
        return reinterpret_cast<BLENDVECTOR::U8<N>>((reinterpret_cast<U32>(NORMAL) & ~KEEP) |
                                                    (reinterpret_cast<U32>(D) & KEEP));
    }
};
template <>
struct VECTORFORM<static_cast<int32_t>(RASTEROP::RED)> : CHANNELFORM<static_cast<int32_t>(RASTEROP::RED), 0x0000FFFFu> {};
template <>
struct VECTORFORM<static_cast<int32_t>(RASTEROP::GREEN)>
    : CHANNELFORM<static_cast<int32_t>(RASTEROP::GREEN), 0x00FF00FFu> {};
template <>
struct VECTORFORM<static_cast<int32_t>(RASTEROP::BLUE)>
    : CHANNELFORM<static_cast<int32_t>(RASTEROP::BLUE), 0x00FFFF00u> {};

// ---- From a drawing mode to its kernel ---------------------------------------------------------------

using BLENDKERNEL = uint32_t (*)(uint32_t SRC, uint32_t DEST, int32_t BPP) noexcept;

/// The drawing modes (RASTEROP values) that are blend modes.
inline constexpr int32_t FIRSTBLENDMODE = static_cast<int32_t>(RASTEROP::TRANSPARENT);
inline constexpr int32_t INTERPOLATIONMODE = static_cast<int32_t>(RASTEROP::INTERPOLATION);

namespace BLENDLIST {
/// Each mode's place in ORVEX_BLENDMODES, from 0.
enum class PLACE : int32_t {
#define ORVEX_BLENDMODE_PLACE(NAME, KIND) NAME,
    ORVEX_BLENDMODES(ORVEX_BLENDMODE_PLACE)
#undef ORVEX_BLENDMODE_PLACE
        COUNT
};
// The list follows RASTEROP: mode NAME is drawing mode FIRSTBLENDMODE + its place.
#define ORVEX_BLENDMODE_ORDER(NAME, KIND)                                                                    \
    static_assert(static_cast<int32_t>(RASTEROP::NAME) == FIRSTBLENDMODE + static_cast<int32_t>(PLACE::NAME), \
                  #NAME " is out of its RASTEROP place in ORVEX_BLENDMODES");
ORVEX_BLENDMODES(ORVEX_BLENDMODE_ORDER)
#undef ORVEX_BLENDMODE_ORDER
}  // namespace BLENDLIST

/// How many blend modes there are, and the last one's drawing mode.
inline constexpr int32_t BLENDMODECOUNT = static_cast<int32_t>(BLENDLIST::PLACE::COUNT);
inline constexpr int32_t LASTBLENDMODE = FIRSTBLENDMODE + BLENDMODECOUNT - 1;
static_assert(LASTBLENDMODE + 1 == static_cast<int32_t>(RASTEROP::CUSTOM), "every drawing mode up to CUSTOM is listed");

/// Kernel of mode FIRSTBLENDMODE + i at index i.
inline constexpr BLENDKERNEL BLENDKERNELS[] = {
#define ORVEX_BLENDMODE_KERNELOF(NAME, KIND) BLENDMODE_##NAME,
    ORVEX_BLENDMODES(ORVEX_BLENDMODE_KERNELOF)
#undef ORVEX_BLENDMODE_KERNELOF
};

/// The public callback of mode FIRSTBLENDMODE + i at index i (what DRAWTO hands to gfx_put).
inline constexpr gfx_blend_proc BLENDCALLBACKS[] = {
#define ORVEX_BLENDMODE_CALLBACKOF(NAME, KIND) NAME,
    ORVEX_BLENDMODES(ORVEX_BLENDMODE_CALLBACKOF)
#undef ORVEX_BLENDMODE_CALLBACKOF
};

/// The name of mode FIRSTBLENDMODE + i at index i, as RASTEROP spells it.
inline constexpr const char* BLENDMODENAMES[] = {
#define ORVEX_BLENDMODE_NAMEOF(NAME, KIND) #NAME,
    ORVEX_BLENDMODES(ORVEX_BLENDMODE_NAMEOF)
#undef ORVEX_BLENDMODE_NAMEOF
};

/// The kernel of a blend mode as a compile-time constant.
template <int32_t MODE>
    requires(MODE >= FIRSTBLENDMODE && MODE <= LASTBLENDMODE)
inline constexpr BLENDKERNEL BLENDMODEKERNEL = BLENDKERNELS[MODE - FIRSTBLENDMODE];

/// The blend mode whose public callback is PROC, or -1 when PROC is none of
/// them (a caller's own callback, say). Lets a blit recognise a blend mode
/// behind raster code 8 and run its kernel inline.
[[nodiscard]] inline int32_t BLENDMODEOF(gfx_blend_proc PROC) noexcept {
    for (size_t I = 0; I < std::size(BLENDCALLBACKS); ++I) {
        if (BLENDCALLBACKS[I] == PROC) return FIRSTBLENDMODE + static_cast<int32_t>(I);
    }
    return -1;
}

/// What a blit must do once before it runs the kernel of MODE in a loop: fill
/// the cosine table for INTERPOLATION (the callback does it itself).
inline void PREPAREBLENDKERNEL(int32_t MODE) noexcept {
    if (MODE == INTERPOLATIONMODE && COSINETABLEINITIALIZED != BOOLEAN::TRUE) INITIALIZECOSINETABLE();
}

namespace BLENDDISPATCH {
template <class BODY, int32_t... I>
constexpr bool WITH(int32_t MODE, BODY& F, std::integer_sequence<int32_t, I...>) {
    return ((MODE == FIRSTBLENDMODE + I ? (F(std::integral_constant<int32_t, FIRSTBLENDMODE + I>{}), true) : false) ||
            ...);
}
}  // namespace BLENDDISPATCH

/// Calls F once with std::integral_constant<int32_t, MODE>, so that F (a
/// generic lambda around a pixel loop, say) is instantiated per mode and can
/// name its kernels at compile time. Returns false, without calling F, when
/// MODE is not a blend mode.
template <class BODY>
constexpr bool WITHBLENDMODE(int32_t MODE, BODY&& F) {
    return BLENDDISPATCH::WITH(MODE, F, std::make_integer_sequence<int32_t, BLENDMODECOUNT>{});
}

/// Calls F once with std::integral_constant<BLENDKERNEL, kernel of MODE>:
/// `decltype(K)::value(S, D, BPP)` is then a direct call. Returns false,
/// without calling F, when MODE is not a blend mode.
template <class BODY>
constexpr bool WITHBLENDKERNEL(int32_t MODE, BODY&& F) {
    return WITHBLENDMODE(MODE, [&F](auto M) {
        F(std::integral_constant<BLENDKERNEL, BLENDMODEKERNEL<decltype(M)::value>>{});
    });
}

}  // namespace ORVEX::GRAPHICS::BLENDER
