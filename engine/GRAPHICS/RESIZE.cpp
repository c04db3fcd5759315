#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "../PLATFORM.h"
#include "BITMAP.h"
#include "KERNELS.h"
#include "VECTORIZE.h"
#include "WORKERS.h"

// The blends below must be evaluated exactly as written, each product and sum
// rounded to double on its own: the engine is built without contraction into
// fused multiply-adds (CMakeLists.txt).

namespace ORVEX::GRAPHICS {

namespace {

struct IMAGEDELETER {
    void operator()(gfx_image* IMG) const noexcept { gfx_image_destroy(IMG); }
};
using IMAGEOWNER = std::unique_ptr<gfx_image, IMAGEDELETER>;

// What one axis does: SCALE resamples it to the new size, REPEAT tiles the
// old pixels across it, KEEP leaves them where they were (cut off, or the
// rest keeps the fill).
enum class AXISMODE { SCALE, REPEAT, KEEP };

AXISMODE MODEOF(RESIZEMETHOD METHOD, RESIZEMETHOD SCALEFLAG, RESIZEMETHOD REPEATFLAG) noexcept {
    if (HASFLAG(METHOD, SCALEFLAG)) return AXISMODE::SCALE;
    if (HASFLAG(METHOD, REPEATFLAG)) return AXISMODE::REPEAT;
    return AXISMODE::KEEP;
}

// Where the new pixels along one axis come from: new coordinate t blends the
// old coordinates LO[t] and HI[t] with the weights MIX[t] and FRAC[t]
// (FRAC 0: LO alone). Coordinates from COVERED on keep the fill.
struct AXIS {
    int32_t COVERED = 0;
    std::vector<int32_t> LO, HI;
    std::vector<double> FRAC, MIX;
    bool BLENDS = false;
};

AXIS MAKEAXIS(int32_t N, int32_t S, AXISMODE MODE, bool BILINEAR) {
    AXIS A;
    A.COVERED = MODE == AXISMODE::KEEP ? std::min(N, S) : N;
    const auto COUNT = static_cast<size_t>(A.COVERED);
    A.LO.resize(COUNT);
    A.HI.resize(COUNT);
    A.FRAC.assign(COUNT, 0.0);
    A.MIX.assign(COUNT, 1.0);
    // the distance in old pixels between two neighbouring new ones; new
    // pixel 0 lies exactly on old pixel 0
    const double FACTOR = static_cast<double>(S) / static_cast<double>(N);
    for (int32_t T = 0; T < A.COVERED; ++T) {
        int32_t LO = T;
        int32_t HI = T;
        if (MODE == AXISMODE::SCALE && BILINEAR) {
            const double F = T * FACTOR;
            const double FLOOR = std::floor(F);
            LO = std::clamp(static_cast<int32_t>(FLOOR), 0, S - 1);
            HI = std::min(LO + 1, S - 1);  // the last old pixel has no right/lower neighbour
            A.FRAC[T] = F - FLOOR;
            A.MIX[T] = 1.0 - A.FRAC[T];
            A.BLENDS = A.BLENDS || A.FRAC[T] != 0.0;
        } else if (MODE == AXISMODE::SCALE) {
            // halves to even; enlarging twofold or more can round up to S,
            // one past the last old pixel, which stands in for it
            LO = HI = std::min(static_cast<int32_t>(std::nearbyint(T * FACTOR)), S - 1);
        } else if (MODE == AXISMODE::REPEAT) {
            LO = HI = T % S;
        }
        A.LO[T] = LO;
        A.HI[T] = HI;
    }
    return A;
}

// ---- Nearest neighbour: whole pixels of any depth ------------------------------------

template <int32_t BPP>
ORVEX_INLINE void PICKROW(uint8_t* __restrict OUT, const uint8_t* __restrict ROW, const int32_t* COLUMNS,
                          int32_t COUNT) noexcept {
    if constexpr (BPP == 4) {
        KERNEL::PICK(reinterpret_cast<uint32_t*>(OUT), reinterpret_cast<const uint32_t*>(ROW), COLUMNS,
                     static_cast<size_t>(COUNT));
    } else {
        for (int32_t X = 0; X < COUNT; ++X) std::memcpy(OUT + X * BPP, ROW + COLUMNS[X] * BPP, BPP);
    }
}

// New rows Y0 to Y1 - 1. A row that takes the same old row as the one above
// it (enlarging) is a copy of that row, unless that row belongs to another
// band, which may not be done yet.
template <int32_t BPP>
ORVEX_INLINE void PICKALL(gfx_image* DST, const gfx_image* SRC, const AXIS& XA, const AXIS& YA, bool IDENTITY,
                          int32_t Y0, int32_t Y1) noexcept {
    const size_t BYTES = static_cast<size_t>(XA.COVERED) * BPP;
    for (int32_t Y = Y0; Y < Y1; ++Y) {
        uint8_t* OUT = PLATFORM::IMAGEROW(DST, static_cast<uint32_t>(Y));
        if (Y > Y0 && YA.LO[Y] == YA.LO[Y - 1]) {
            std::memcpy(OUT, PLATFORM::IMAGEROW(DST, static_cast<uint32_t>(Y - 1)), BYTES);
            continue;
        }
        const uint8_t* ROW = PLATFORM::IMAGEROW(SRC, static_cast<uint32_t>(YA.LO[Y]));
        if (IDENTITY) {
            std::memcpy(OUT, ROW, BYTES);
        } else {
            PICKROW<BPP>(OUT, ROW, XA.LO.data(), XA.COVERED);
        }
    }
}

void NEARESTFILL(gfx_image* DST, const gfx_image* SRC, const AXIS& XA, const AXIS& YA) {
    bool IDENTITY = true;  // the old columns in order: whole rows are copied
    for (int32_t X = 0; IDENTITY && X < XA.COVERED; ++X) IDENTITY = XA.LO[X] == X;
    WORKERS::FORROWS(YA.COVERED, XA.COVERED, [&](int32_t Y0, int32_t Y1) {
        switch (SRC->bpp) {
            case 1: PICKALL<1>(DST, SRC, XA, YA, IDENTITY, Y0, Y1); break;
            case 2: PICKALL<2>(DST, SRC, XA, YA, IDENTITY, Y0, Y1); break;
            case 3: PICKALL<3>(DST, SRC, XA, YA, IDENTITY, Y0, Y1); break;
            default: PICKALL<4>(DST, SRC, XA, YA, IDENTITY, Y0, Y1); break;
        }
    });
}

// ---- Bilinear: 32-bit pixels, each byte a channel --------------------------------------

// Nearest integer, halves to even, of a double in [0, 2^51): adding 1.5 * 2^52
// leaves the integer in the low mantissa bits, rounded by the hardware's
// default mode.
ORVEX_INLINE uint32_t ROUNDBYTE(double V) noexcept {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(V + 6755399441055744.0) & 0xFFu);
}

// A weight that is a multiple of 1/256 makes the blend exact in integers:
// with FRAC = K / 256, A * (1 - FRAC) + B * FRAC is (A (256 - K) + B K) / 256
// with no rounding on the way, and that quotient rounds half to even as
// (T + 127 + (bit 8 of T)) >> 8. Returns -1 for any other weight.
int32_t WEIGHT256(double FRAC) noexcept {
    const double K = FRAC * 256.0;
    return K == std::floor(K) && K >= 0.0 && K <= 255.0 ? static_cast<int32_t>(K) : -1;
}

ORVEX_INLINE uint32_t BLENDINT(uint32_t A, uint32_t B, uint32_t K) noexcept {
    const uint32_t T = A * (256u - K) + B * K;
    return (T + 127u + (T >> 8 & 1u)) >> 8;
}

// Two pixels blended channel by channel.
ORVEX_INLINE uint32_t BLENDPIXELINT(uint32_t A, uint32_t B, uint32_t K) noexcept {
    uint32_t OUT = 0;
    for (uint32_t SHIFT = 0; SHIFT < 32; SHIFT += 8) OUT |= BLENDINT(A >> SHIFT & 0xFFu, B >> SHIFT & 0xFFu, K) << SHIFT;
    return OUT;
}

ORVEX_INLINE uint32_t BLENDPIXELREAL(uint32_t A, uint32_t B, double MIX, double FRAC) noexcept {
    uint32_t OUT = 0;
    for (uint32_t SHIFT = 0; SHIFT < 32; SHIFT += 8) {
        const double CA = static_cast<double>(A >> SHIFT & 0xFFu);
        const double CB = static_cast<double>(B >> SHIFT & 0xFFu);
        OUT |= ROUNDBYTE(CA * MIX + CB * FRAC) << SHIFT;
    }
    return OUT;
}

// Two rows of bytes blended with one weight. A (256 - K) + B K and the
// rounding stay below 2^16, so the compiler can take sixteen bytes at a time.
ORVEX_INLINE void BLENDROWINT(uint8_t* __restrict OUT, const uint8_t* __restrict A, const uint8_t* __restrict B,
                              size_t N, uint32_t K) noexcept {
    const auto KA = static_cast<uint16_t>(256u - K);
    const auto KB = static_cast<uint16_t>(K);
    for (size_t I = 0; I < N; ++I) {
        const auto T = static_cast<uint16_t>(A[I] * KA + B[I] * KB);
        OUT[I] = static_cast<uint8_t>(static_cast<uint16_t>(T + 127u + (T >> 8 & 1u)) >> 8);
    }
}

ORVEX_INLINE void BLENDROWREAL(uint8_t* __restrict OUT, const uint8_t* __restrict A, const uint8_t* __restrict B,
                               size_t N, double MIX, double FRAC) noexcept {
    for (size_t I = 0; I < N; ++I) OUT[I] = static_cast<uint8_t>(ROUNDBYTE(A[I] * MIX + B[I] * FRAC));
}

// How the old rows are resampled horizontally: whole pixels, integer
// weights, or weights that need the double-precision rule.
struct HORIZONTAL {
    const AXIS& XA;
    enum { PICK, DYADIC, REAL } KIND = PICK;
    std::vector<uint32_t> K;  // per new column, for DYADIC
};

ORVEX_INLINE void HBLEND(const HORIZONTAL& HZ, const uint32_t* __restrict S, uint32_t* __restrict OUT) noexcept {
    const AXIS& XA = HZ.XA;
    const int32_t* LO = XA.LO.data();
    const int32_t* HI = XA.HI.data();
    if (HZ.KIND == HORIZONTAL::PICK) {
        for (int32_t X = 0; X < XA.COVERED; ++X) OUT[X] = S[LO[X]];
    } else if (HZ.KIND == HORIZONTAL::DYADIC) {
        const uint32_t* K = HZ.K.data();
        for (int32_t X = 0; X < XA.COVERED; ++X) OUT[X] = BLENDPIXELINT(S[LO[X]], S[HI[X]], K[X]);
    } else {
        const double* MIX = XA.MIX.data();
        const double* FRAC = XA.FRAC.data();
        for (int32_t X = 0; X < XA.COVERED; ++X) OUT[X] = BLENDPIXELREAL(S[LO[X]], S[HI[X]], MIX[X], FRAC[X]);
    }
}

// The last two horizontally resampled old rows: consecutive new rows share
// their old rows, so each old row is resampled once (once per band).
struct ROWSTORE {
    uint32_t* SLOT[2];
    int32_t TAG[2] = {-1, -1};
};

// Old row SY resampled; KEEP is the other old row the current new row needs.
ORVEX_INLINE const uint8_t* FETCH(const HORIZONTAL& HZ, const gfx_image* SRC, ROWSTORE& STORE, int32_t SY,
                                  int32_t KEEP) noexcept {
    int SLOT = STORE.TAG[0] == SY ? 0 : STORE.TAG[1] == SY ? 1 : -1;
    if (SLOT < 0) {
        SLOT = STORE.TAG[0] == KEEP ? 1 : 0;
        const auto* ROW = reinterpret_cast<const uint32_t*>(PLATFORM::IMAGEROW(SRC, static_cast<uint32_t>(SY)));
        HBLEND(HZ, ROW, STORE.SLOT[SLOT]);
        STORE.TAG[SLOT] = SY;
    }
    return reinterpret_cast<const uint8_t*>(STORE.SLOT[SLOT]);
}

ORVEX_KERNEL(BILINEARROWS,
             (gfx_image * DST, const gfx_image* SRC, const HORIZONTAL& HZ, const AXIS& YA, ROWSTORE& STORE, int32_t Y0,
              int32_t Y1),
             (DST, SRC, HZ, YA, STORE, Y0, Y1)) {
    const size_t BYTES = static_cast<size_t>(HZ.XA.COVERED) * 4;
    for (int32_t Y = Y0; Y < Y1; ++Y) {
        uint8_t* OUT = PLATFORM::IMAGEROW(DST, static_cast<uint32_t>(Y));
        const double FRAC = YA.FRAC[Y];
        const uint8_t* A = FETCH(HZ, SRC, STORE, YA.LO[Y], FRAC != 0.0 ? YA.HI[Y] : -1);
        if (FRAC == 0.0) {
            std::memcpy(OUT, A, BYTES);  // A * 1 + B * 0 is A
            continue;
        }
        const uint8_t* B = FETCH(HZ, SRC, STORE, YA.HI[Y], YA.LO[Y]);
        const int32_t K = WEIGHT256(FRAC);
        if (K >= 0) {
            BLENDROWINT(OUT, A, B, BYTES, static_cast<uint32_t>(K));
        } else {
            BLENDROWREAL(OUT, A, B, BYTES, YA.MIX[Y], FRAC);
        }
    }
}

void BILINEARFILL(gfx_image* DST, const gfx_image* SRC, const AXIS& XA, const AXIS& YA) {
    HORIZONTAL HZ{XA, HORIZONTAL::PICK, {}};
    if (XA.BLENDS) {
        HZ.KIND = HORIZONTAL::DYADIC;
        HZ.K.resize(static_cast<size_t>(XA.COVERED));
        for (int32_t X = 0; X < XA.COVERED; ++X) {
            const int32_t K = WEIGHT256(XA.FRAC[X]);
            if (K < 0) {
                HZ.KIND = HORIZONTAL::REAL;
                break;
            }
            HZ.K[X] = static_cast<uint32_t>(K);
        }
    }
    // two rows of scratch for every band, made here where running short of
    // memory is reported as every allocation of RESIZE is
    const auto ROW = static_cast<size_t>(XA.COVERED);
    std::vector<uint32_t> SCRATCH(2 * ROW * static_cast<size_t>(WORKERS::MOSTBANDS()));
    WORKERS::FORROWS(YA.COVERED, XA.COVERED, [&](int32_t Y0, int32_t Y1, int32_t BAND) {
        ROWSTORE STORE{{SCRATCH.data() + 2 * ROW * static_cast<size_t>(BAND),
                        SCRATCH.data() + 2 * ROW * static_cast<size_t>(BAND) + ROW}};
        BILINEARROWS(DST, SRC, HZ, YA, STORE, Y0, Y1);
    });
}

// What the resampling leaves uncovered gets the fill 0x00FF00FF, and the row
// padding is zeroed, as in a buffer the platform makes.
void FILLREST(gfx_image* DST, int32_t XCOVER, int32_t YCOVER) noexcept {
    const auto BPP = static_cast<uint32_t>(DST->bpp);
    const uint32_t FILL = 0x00FF00FFu;
    uint8_t PATTERN[4];
    std::memcpy(PATTERN, &FILL, 4);  // little-endian: byte 0 is blue
    for (uint32_t Y = 0; Y < DST->height; ++Y) {
        uint8_t* ROW = PLATFORM::IMAGEROW(DST, Y);
        const uint32_t FROM = static_cast<int32_t>(Y) < YCOVER ? static_cast<uint32_t>(XCOVER) : 0u;
        for (uint32_t X = FROM; X < DST->width; ++X) std::memcpy(ROW + X * BPP, PATTERN, BPP);
        const uint32_t USED = DST->width * BPP;
        std::memset(ROW + USED, 0, DST->pitch - USED);
    }
}

// Fills DST from SRC as METHOD says. Bilinear blending needs channels, so
// images of other depths than 32 bits are scaled by nearest neighbour.
void RESAMPLE(gfx_image* DST, const gfx_image* SRC, RESIZEMETHOD METHOD) {
    const bool BILINEAR = HASFLAG(METHOD, RESIZEMETHOD::BILINEAR) && SRC->bpp == 4;
    const AXIS XA = MAKEAXIS(static_cast<int32_t>(DST->width), static_cast<int32_t>(SRC->width),
                             MODEOF(METHOD, RESIZEMETHOD::SCALEX, RESIZEMETHOD::REPEATX), BILINEAR);
    const AXIS YA = MAKEAXIS(static_cast<int32_t>(DST->height), static_cast<int32_t>(SRC->height),
                             MODEOF(METHOD, RESIZEMETHOD::SCALEY, RESIZEMETHOD::REPEATY), BILINEAR);
    if (XA.BLENDS || YA.BLENDS) {
        BILINEARFILL(DST, SRC, XA, YA);
    } else {
        // weights that are all 0 pick single pixels: the same as nearest
        NEARESTFILL(DST, SRC, XA, YA);
    }
    FILLREST(DST, XA.COVERED, YA.COVERED);
}

}  // namespace

void BITMAP::RESIZE(int32_t W, int32_t H, RESIZEMETHOD METHOD) {
    if (!IMGHANDLE) return;  // nothing to resample
    // The old buffer itself is the snapshot: it is read while the new one is
    // filled and released at the end.
    IMAGEOWNER OLD(std::exchange(IMGHANDLE, nullptr));
    DESTROY();  // the saved alpha channel belongs to the old image
    // The new image fails as CREATE fails (no screen mode, a size below 1, too
    // large) and leaves the bitmap empty. It is not filled first: the
    // resampling writes every pixel it covers, FILLREST the rest.
    if (!gfx_screen_buffer()) return;
    gfx_image* IMG = PLATFORM::ALLOCIMAGE(W, H, OLD->bpp);
    if (!IMG) return;
    HANDLE(IMG);
    RESAMPLE(IMG, OLD.get(), METHOD);
}

}  // namespace ORVEX::GRAPHICS
