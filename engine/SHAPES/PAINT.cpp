#if defined(__GNUC__) && !defined(__clang__)
// as in RASTER.cpp: the blend kernels' float divisions vectorise only when
// the compiler may evaluate both sides of a select
#pragma GCC optimize("no-trapping-math")
#endif

#include "PAINT.h"

#include <algorithm>

#include "../GRAPHICS/BLENDMODES.h"
#include "../GRAPHICS/VECTORIZE.h"

namespace ORVEX::SHAPES::PAINT {

namespace {

using namespace PIXEL;

constexpr int32_t PSET = 0;
constexpr int32_t ALPHA = 6;
constexpr int32_t ADD = 7;

// ---- Row loops, one per mode, built for the baseline and for AVX2 ----

ORVEX_KERNEL(SETROW, (uint32_t* __restrict D, size_t N, uint32_t V), (D, N, V)) {
    for (size_t I = 0; I < N; ++I) D[I] = V;
}
ORVEX_KERNEL(OVERROW, (uint32_t* __restrict D, size_t N, uint32_t RGB, uint32_t A), (D, N, RGB, A)) {
    const uint32_t W = 255u - A, KRB = SHARERB(RGB, A), KAG = SHAREAG(RGB, A);
    for (size_t I = 0; I < N; ++I) D[I] = OVERPAIRS(D[I], W, KRB, KAG);
}
ORVEX_KERNEL(ADDROW, (uint32_t* __restrict D, size_t N, uint32_t RGB, uint32_t A), (D, N, RGB, A)) {
    for (size_t I = 0; I < N; ++I) D[I] = ADDED(D[I], RGB, A);
}
ORVEX_KERNEL(PSETMASKROW, (uint32_t* __restrict D, size_t N, uint32_t RGB, uint32_t A, const uint8_t* __restrict L), (D, N, RGB, A, L)) {
    for (size_t I = 0; I < N; ++I) D[I] = L[I] ? MUL255(A, L[I]) << 24 | RGB : D[I];
}
ORVEX_KERNEL(OVERMASKROW, (uint32_t* __restrict D, size_t N, uint32_t RGB, uint32_t A, const uint8_t* __restrict L), (D, N, RGB, A, L)) {
    for (size_t I = 0; I < N; ++I) D[I] = OVER(D[I], RGB, MUL255(A, L[I]));
}
ORVEX_KERNEL(ADDMASKROW, (uint32_t* __restrict D, size_t N, uint32_t RGB, uint32_t A, const uint8_t* __restrict L), (D, N, RGB, A, L)) {
    for (size_t I = 0; I < N; ++I) D[I] = ADDED(D[I], RGB, MUL255(A, L[I]));
}
ORVEX_KERNEL(OVERSTRAIGHTROW, (uint32_t* __restrict D, size_t N, const uint32_t* __restrict S), (D, N, S)) {
    for (size_t I = 0; I < N; ++I) D[I] = OVER(D[I], S[I], S[I] >> 24);
}
ORVEX_KERNEL(ADDSTRAIGHTROW, (uint32_t* __restrict D, size_t N, const uint32_t* __restrict S), (D, N, S)) {
    for (size_t I = 0; I < N; ++I) D[I] = ADDED(D[I], S[I], S[I] >> 24);
}
ORVEX_KERNEL(OVERPREMULTIPLIEDROW, (uint32_t* __restrict D, size_t N, const uint32_t* __restrict P), (D, N, P)) {
    for (size_t I = 0; I < N; ++I) D[I] = OVERPREMULTIPLIED(D[I], P[I]);
}
ORVEX_KERNEL(ADDPREMULTIPLIEDROW, (uint32_t* __restrict D, size_t N, const uint32_t* __restrict P), (D, N, P)) {
    for (size_t I = 0; I < N; ++I) D[I] = ADDPREMULTIPLIED(D[I], P[I]);
}

// Straight colour of a premultiplied pixel: C x 255 / A rounded, at most 255.
inline uint32_t UNPREMULTIPLIED(uint32_t P) noexcept {
    const uint32_t A = P >> 24;
    if (A == 0) return 0;
    const auto ONE = [A](uint32_t C) { return std::min(255u, (C * 255u + A / 2) / A); };
    return A << 24 | ONE(CH(P, 16)) << 16 | ONE(CH(P, 8)) << 8 | ONE(CH(P, 0));
}

bool ISBLENDMODE(int32_t METHOD) noexcept {
    return METHOD >= GRAPHICS::BLENDER::FIRSTBLENDMODE && METHOD <= GRAPHICS::BLENDER::LASTBLENDMODE;
}

// Runs BODY(kernel) for a blend mode, with the kernel as a constant.
template <class BODY>
void WITHKERNEL(int32_t METHOD, BODY&& F) {
    GRAPHICS::BLENDER::PREPAREBLENDKERNEL(METHOD);
    GRAPHICS::BLENDER::WITHBLENDKERNEL(METHOD, F);
}

}  // namespace

bool SUPPORTED(int32_t METHOD) noexcept {
    return METHOD == PSET || METHOD == ALPHA || METHOD == ADD || ISBLENDMODE(METHOD);
}

bool TARGETOF(gfx_image* IMG, TARGET& OUT) noexcept {
    if (!IMG || IMG->bpp != 4 || IMG->width < 1 || IMG->height < 1) return false;
    OUT.PIXELS = PLATFORM::IMAGEPIXELS(IMG);
    OUT.PITCH = IMG->pitch;
    OUT.W = static_cast<int32_t>(IMG->width);
    OUT.H = static_cast<int32_t>(IMG->height);
    return true;
}

void FILL(int32_t METHOD, uint32_t* __restrict D, int32_t N, uint32_t COLOR, uint32_t LEVEL) noexcept {
    if (N <= 0 || LEVEL == 0) return;
    const uint32_t A = MUL255(COLOR >> 24, LEVEL), RGB = COLOR & 0x00FFFFFFu;
    const auto COUNT = static_cast<size_t>(N);
    switch (METHOD) {
        case PSET: SETROW(D, COUNT, A << 24 | RGB); return;
        case ALPHA:
            if (A == 255u) {
                SETROW(D, COUNT, 0xFF000000u | RGB);
            } else if (A != 0) {
                OVERROW(D, COUNT, RGB, A);
            }
            return;
        case ADD:
            if (A != 0) ADDROW(D, COUNT, RGB, A);
            return;
        default: break;
    }
    const uint32_t S = A << 24 | RGB;
    WITHKERNEL(METHOD, [&](auto K) {
        for (size_t I = 0; I < COUNT; ++I) D[I] = decltype(K)::value(S, D[I], 4);
    });
}

void FILLBLOCK(const TARGET& T, int32_t METHOD, int32_t X0, int32_t X1, int32_t Y0, int32_t Y1, uint32_t COLOR,
               uint32_t LEVEL) noexcept {
    if (X0 >= X1 || LEVEL == 0) return;
    const uint32_t A = MUL255(COLOR >> 24, LEVEL);
    // a solid colour is a store of one value: one call for the block
    if (METHOD == PSET || (METHOD == ALPHA && A == 255u)) {
        const uint32_t V = METHOD == PSET ? A << 24 | (COLOR & 0x00FFFFFFu) : 0xFF000000u | COLOR;
        const auto N = static_cast<size_t>(X1 - X0);
        for (int32_t Y = Y0; Y < Y1; ++Y) SETROW(T.ROW(Y) + X0, N, V);
        return;
    }
    for (int32_t Y = Y0; Y < Y1; ++Y) FILL(METHOD, T.ROW(Y) + X0, X1 - X0, COLOR, LEVEL);
}

void MASK(int32_t METHOD, uint32_t* __restrict D, int32_t N, uint32_t COLOR, const uint8_t* __restrict LEVELS) noexcept {
    if (N <= 0) return;
    const uint32_t A = COLOR >> 24, RGB = COLOR & 0x00FFFFFFu;
    const auto COUNT = static_cast<size_t>(N);
    switch (METHOD) {
        case PSET: PSETMASKROW(D, COUNT, RGB, A, LEVELS); return;
        case ALPHA: OVERMASKROW(D, COUNT, RGB, A, LEVELS); return;
        case ADD: ADDMASKROW(D, COUNT, RGB, A, LEVELS); return;
        default: break;
    }
    WITHKERNEL(METHOD, [&](auto K) {
        for (size_t I = 0; I < COUNT; ++I) {
            const uint32_t OUT = decltype(K)::value(MUL255(A, LEVELS[I]) << 24 | RGB, D[I], 4);
            D[I] = LEVELS[I] ? OUT : D[I];
        }
    });
}

void STRAIGHT(int32_t METHOD, uint32_t* __restrict D, int32_t N, const uint32_t* __restrict S) noexcept {
    if (N <= 0) return;
    const auto COUNT = static_cast<size_t>(N);
    switch (METHOD) {
        case PSET: std::copy_n(S, COUNT, D); return;
        case ALPHA: OVERSTRAIGHTROW(D, COUNT, S); return;
        case ADD: ADDSTRAIGHTROW(D, COUNT, S); return;
        default: break;
    }
    WITHKERNEL(METHOD, [&](auto K) {
        for (size_t I = 0; I < COUNT; ++I) D[I] = decltype(K)::value(S[I], D[I], 4);
    });
}

void PREMULTIPLIED(int32_t METHOD, uint32_t* __restrict D, int32_t N, const uint32_t* __restrict P) noexcept {
    if (N <= 0) return;
    const auto COUNT = static_cast<size_t>(N);
    if (METHOD == ALPHA) {
        OVERPREMULTIPLIEDROW(D, COUNT, P);
        return;
    }
    if (METHOD == ADD) {
        ADDPREMULTIPLIEDROW(D, COUNT, P);
        return;
    }
    // the other modes take straight colour: convert a block at a time
    uint32_t BLOCK[64];
    for (size_t AT = 0; AT < COUNT; AT += 64) {
        const size_t K = std::min<size_t>(64, COUNT - AT);
        for (size_t I = 0; I < K; ++I) BLOCK[I] = UNPREMULTIPLIED(P[AT + I]);
        STRAIGHT(METHOD, D + AT, static_cast<int32_t>(K), BLOCK);
    }
}

void SOLIDROW(void* CONTEXT, const SCAN::ROW& R) {
    const auto& S = *static_cast<const SOLID*>(CONTEXT);
    uint32_t* LINE = S.T.ROW(R.Y);
    // A shape's next row is mostly where this one is: its pixels start on
    // their way into the cache now, while this row is blended and the next
    // one's coverage computed (the edges of a thin curve are far apart in
    // memory, and the processor cannot guess them). Rows come downwards, or
    // in mirrored pairs whose lower half goes upwards: both neighbours.
    for (const int32_t NEAR : {R.Y + 1, R.Y - 1}) {
        if (NEAR < 0 || NEAR >= S.T.H) continue;
        const uint32_t* NEXT = S.T.ROW(NEAR);
        for (int32_t I = 0; I < R.COUNT; ++I) {
            __builtin_prefetch(NEXT + R.SPANS[I].X0, 1);
            __builtin_prefetch(NEXT + R.SPANS[I].X1 - 1, 1);
        }
    }
    for (int32_t I = 0; I < R.COUNT; ++I) {
        const SCAN::SPAN& SP = R.SPANS[I];
        if (SP.LEVEL >= 0) {
            FILL(S.METHOD, LINE + SP.X0, SP.X1 - SP.X0, S.COLOR, static_cast<uint32_t>(SP.LEVEL));
        } else if (S.METHOD == ALPHA && SP.X1 - SP.X0 <= 8) {
            // the few pixels of an edge: cheaper here than through a row loop
            const uint8_t* L = R.COVER + (SP.X0 - R.COVERX0);
            const OVERLANES PUT(S.COLOR & 0x00FFFFFFu);
            for (int32_t X = SP.X0; X < SP.X1; ++X) LINE[X] = PUT(LINE[X], MUL255(S.COLOR >> 24, L[X - SP.X0]));
        } else {
            MASK(S.METHOD, LINE + SP.X0, SP.X1 - SP.X0, S.COLOR, R.COVER + (SP.X0 - R.COVERX0));
        }
    }
}

}  // namespace ORVEX::SHAPES::PAINT
