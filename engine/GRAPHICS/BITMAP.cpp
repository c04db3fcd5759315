#include "BITMAP.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "BLENDMODES.h"
#include "PNG.h"
#include "VECTORIZE.h"
#include "WORKERS.h"

namespace ORVEX::GRAPHICS {

namespace {

// New buffers made by COPY, CROP and the cropping loaders start as magenta
// with alpha 0, so whatever the copied rectangle does not cover is
// transparent in every mode that honours the mask colour or the alpha.
constexpr uint32_t UNCOVERED = 0x00FF00FFu;

gfx_image* NEWBUFFER(int32_t W, int32_t H, int32_t BPP) { return gfx_image_create(W, H, UNCOVERED, BPP * 8, 0); }

// Plain copy of the rectangle (X, Y, W, H) of SRC to the top-left of DST.
void COPYRECT(gfx_image* DST, const gfx_image* SRC, int32_t X, int32_t Y, int32_t W, int32_t H) {
    const int64_t X2 = int64_t{X} + W - 1;
    const int64_t Y2 = int64_t{Y} + H - 1;
    // a far corner past the 32-bit range would wrap; the source is never that large
    gfx_put(DST, 0.0f, 0.0f, SRC, X, Y, static_cast<int32_t>(std::min<int64_t>(X2, INT32_MAX)),
            static_cast<int32_t>(std::min<int64_t>(Y2, INT32_MAX)), 1, -1, nullptr, nullptr);
}

struct RASTERCALL {
    int32_t CODE;
    int32_t ALPHA;
    BLENDPROC PROC;
};

// The platform call a drawing mode turns into; METHOD is 0 to 37.
RASTERCALL CALLFOR(RASTEROP METHOD) noexcept {
    switch (METHOD) {
        case RASTEROP::PSET: return {1, -1, nullptr};
        case RASTEROP::PRESET: return {2, -1, nullptr};
        case RASTEROP::TRANS: return {0, -1, nullptr};
        case RASTEROP::AND: return {3, -1, nullptr};
        case RASTEROP::OR: return {4, -1, nullptr};
        case RASTEROP::XOR: return {5, -1, nullptr};
        case RASTEROP::ALPHA: return {6, -1, nullptr};
        case RASTEROP::ADD: return {7, 255, nullptr};
        default: return {8, -1, BLENDER::BLENDCALLBACKS[static_cast<int32_t>(METHOD) - BLENDER::FIRSTBLENDMODE]};
    }
}

// Nearest integer, halves to even (the default rounding mode).
int64_t NEAREST(double V) noexcept { return static_cast<int64_t>(std::nearbyint(V)); }

}  // namespace

// ---- Construction and ownership ---------------------------------------------

BITMAP::BITMAP(const gfx_image* HND, int32_t X, int32_t Y, int32_t W, int32_t H) {
    if (HND) COPY(HND, X, Y, W, H);
}

BITMAP::BITMAP(const BITMAP& BMP, int32_t X, int32_t Y, int32_t W, int32_t H) { COPY(BMP, X, Y, W, H); }

BITMAP::BITMAP(int32_t W, int32_t H, uint32_t CLR, int32_t DEPTH) { CREATE(W, H, CLR, DEPTH); }

BITMAP::BITMAP(const std::string& FILENAME, int32_t X, int32_t Y, int32_t W, int32_t H) {
    LOADFROMFILE(FILENAME, X, Y, W, H);
}

BITMAP::BITMAP(const void* MEM, int32_t SIZE, int32_t X, int32_t Y, int32_t W, int32_t H) {
    LOADFROMMEMORY(MEM, SIZE, X, Y, W, H);
}

// Copies are deep: each bitmap owns its own pixels and alpha channel, so
// either can be destroyed or changed without touching the other.
BITMAP::BITMAP(const BITMAP& OTHER) { *this = OTHER; }

BITMAP::BITMAP(BITMAP&& OTHER) noexcept { *this = std::move(OTHER); }

BITMAP& BITMAP::operator=(const BITMAP& OTHER) {
    if (this == &OTHER) return *this;
    DESTROY();
    TAKESIZESFROM(OTHER);
    if (OTHER.IMGHANDLE) {
        const gfx_image* SRC = OTHER.IMGHANDLE;
        const size_t BYTES = sizeof(gfx_image) + static_cast<size_t>(SRC->pitch) * SRC->height;
        gfx_image* COPYBUF = PLATFORM::ALLOCIMAGE(SRC->width, SRC->height, SRC->bpp);
        if (!COPYBUF) return *this;  // out of memory: an empty bitmap, like any failed copy
        std::memcpy(COPYBUF, SRC, BYTES);
        IMGHANDLE = COPYBUF;
    }
    if (OTHER.IALPHACHANNEL && IMGHANDLE) {
        const size_t BYTES = CHANNELBLOCKBYTES();
        IALPHACHANNEL = new (std::nothrow) uint8_t[BYTES];
        if (IALPHACHANNEL) std::memcpy(IALPHACHANNEL, OTHER.IALPHACHANNEL, BYTES);
    }
    return *this;
}

BITMAP& BITMAP::operator=(BITMAP&& OTHER) noexcept {
    if (this == &OTHER) return *this;
    DESTROY();
    TAKESIZESFROM(OTHER);
    IMGHANDLE = std::exchange(OTHER.IMGHANDLE, nullptr);
    IALPHACHANNEL = std::exchange(OTHER.IALPHACHANNEL, nullptr);
    return *this;
}

BITMAP::~BITMAP() { DESTROY(); }

void BITMAP::TAKESIZESFROM(const BITMAP& OTHER) noexcept {
    IW = OTHER.IW;
    IH = OTHER.IH;
    IBPP = OTHER.IBPP;
    IPITCH = OTHER.IPITCH;
    IALPHA = OTHER.IALPHA;
}

void BITMAP::DESTROY() noexcept {
    gfx_image_destroy(IMGHANDLE);
    IMGHANDLE = nullptr;
    delete[] IALPHACHANNEL;
    IALPHACHANNEL = nullptr;
}

void BITMAP::TAKEFIELDSFROM(gfx_image* H) noexcept {
    IMGHANDLE = H;
    IW = static_cast<int32_t>(H->width);
    IH = static_cast<int32_t>(H->height);
    IBPP = H->bpp;
    IPITCH = static_cast<int32_t>(H->pitch);
}

void BITMAP::HANDLE(gfx_image* H) noexcept {
    if (H == IMGHANDLE) return;
    // the former buffer and its alpha channel belong to this bitmap: release
    // them rather than leak them or keep a channel of another size
    DESTROY();
    if (H) TAKEFIELDSFROM(H);
}

// ---- Drawing ---------------------------------------------------------------------

void BITMAP::DRAWTO(gfx_image* DEST, int32_t DSTX, int32_t DSTY, int32_t SRCX, int32_t SRCY, int32_t W, int32_t H,
                    RASTEROP METHOD, BLENDPROC CUSTOMBLENDER, void* PARAM) const {
    if (IBPP == 4 && !IALPHACHANNEL && IALPHA < 4) return;  // faded out: nothing to see
    if (W < 1) W = IW;
    if (H < 1) H = IH;
    if (static_cast<uint32_t>(METHOD) > static_cast<uint32_t>(RASTEROP::CUSTOM)) return;
    RASTERCALL CALL{8, -1, CUSTOMBLENDER};
    void* CALLPARAM = PARAM;
    if (METHOD != RASTEROP::CUSTOM) {
        CALL = CALLFOR(METHOD);
        // the blend modes learn the source's bytes per pixel from their parameter
        CALLPARAM = CALL.PROC ? const_cast<int32_t*>(&IBPP) : nullptr;
    }
    const int64_t X2 = std::clamp<int64_t>(int64_t{SRCX} + W - 1, INT32_MIN, INT32_MAX);
    const int64_t Y2 = std::clamp<int64_t>(int64_t{SRCY} + H - 1, INT32_MIN, INT32_MAX);
    gfx_put(DEST, static_cast<float>(DSTX), static_cast<float>(DSTY), IMGHANDLE, SRCX, SRCY,
            static_cast<int32_t>(X2), static_cast<int32_t>(Y2), CALL.CODE, CALL.ALPHA, CALL.PROC, CALLPARAM);
}

void BITMAP::DRAWTO(BITMAP& DEST, int32_t DSTX, int32_t DSTY, int32_t SRCX, int32_t SRCY, int32_t W, int32_t H,
                    RASTEROP METHOD, BLENDPROC BLENDER, void* PARAM) const {
    DRAWTO(DEST.HANDLE(), DSTX, DSTY, SRCX, SRCY, W, H, METHOD, BLENDER, PARAM);
}

// ---- Making and copying images -----------------------------------------------------

BOOLEAN BITMAP::CREATE(int32_t W, int32_t H, uint32_t CLR, int32_t DEPTH) {
    DESTROY();
    gfx_image* IMG = gfx_image_create(W, H, CLR, DEPTH, 0);
    if (!IMG) return BOOLEAN::FALSE;
    TAKEFIELDSFROM(IMG);
    return BOOLEAN::TRUE;
}

BOOLEAN BITMAP::COPY(const gfx_image* HND, int32_t X, int32_t Y, int32_t W, int32_t H) {
    // Copying from this bitmap's own buffer: keep it alive until the copy is made.
    gfx_image* OWN = nullptr;
    if (HND && HND == IMGHANDLE) {
        OWN = std::exchange(IMGHANDLE, nullptr);
    }
    DESTROY();
    if (!HND) return BOOLEAN::FALSE;
    if (W < 1) W = static_cast<int32_t>(HND->width);
    if (H < 1) H = static_cast<int32_t>(HND->height);
    gfx_image* IMG = NEWBUFFER(W, H, IBPP);
    if (IMG) {
        COPYRECT(IMG, HND, X, Y, W, H);
        TAKEFIELDSFROM(IMG);
    }
    gfx_image_destroy(OWN);
    return TOBOOLEAN(IMG != nullptr);
}

BOOLEAN BITMAP::COPY(const BITMAP& BMP, int32_t X, int32_t Y, int32_t W, int32_t H) {
    return COPY(BMP.HANDLE(), X, Y, W, H);
}

void BITMAP::CROP(int32_t X, int32_t Y, int32_t W, int32_t H) {
    if (W < 1) W = IW;
    if (H < 1) H = IH;
    gfx_image* IMG = NEWBUFFER(W, H, IBPP);
    if (!IMG) return;  // the image stays as it was rather than being lost
    // a plain copy, even of a bitmap faded below visibility, so that cropping
    // never loses pixels
    COPYRECT(IMG, IMGHANDLE, X, Y, W, H);
    DESTROY();
    TAKEFIELDSFROM(IMG);
}

void BITMAP::CROP(int32_t W, int32_t H) { CROP(0, 0, W, H); }

// ---- Loading ---------------------------------------------------------------------------

namespace {

// Whole image adopted as it is, or the rectangle copied into a new buffer.
gfx_image* TAKERECT(gfx_image* DECODED, int32_t BPP, int32_t X, int32_t Y, int32_t& W, int32_t& H) {
    const bool WHOLE = X == 0 && Y == 0 && W == 0 && H == 0;
    if (W < 1) W = static_cast<int32_t>(DECODED->width);
    if (H < 1) H = static_cast<int32_t>(DECODED->height);
    if (WHOLE) return DECODED;
    gfx_image* IMG = NEWBUFFER(W, H, BPP);
    if (IMG) COPYRECT(IMG, DECODED, X, Y, W, H);
    gfx_image_destroy(DECODED);
    return IMG;
}

}  // namespace

BOOLEAN BITMAP::LOADFROMFILE(const std::string& FILENAME, int32_t X, int32_t Y, int32_t W, int32_t H) {
    DESTROY();
    gfx_image* DECODED = png_load(FILENAME.c_str(), 2);
    if (!DECODED) return BOOLEAN::FALSE;
    gfx_image* IMG = TAKERECT(DECODED, IBPP, X, Y, W, H);
    if (!IMG) return BOOLEAN::FALSE;
    TAKEFIELDSFROM(IMG);
    return BOOLEAN::TRUE;
}

BOOLEAN BITMAP::LOADFROMMEMORY(const void* MEM, int32_t SIZE, int32_t X, int32_t Y, int32_t W, int32_t H) {
    DESTROY();
    gfx_image* DECODED = png_load_mem(MEM, SIZE, 2);
    if (!DECODED) return BOOLEAN::FALSE;
    gfx_image* IMG = TAKERECT(DECODED, IBPP, X, Y, W, H);
    if (!IMG) return BOOLEAN::FALSE;
    TAKEFIELDSFROM(IMG);
    return BOOLEAN::TRUE;
}

// ---- Opacity -------------------------------------------------------------------------------

namespace {

// DST[y * W + x] = SRC[x * H + y]: the column-by-column channel turned row by
// row. Square tiles keep the rows being read and written in the cache.
void TRANSPOSE(uint8_t* __restrict DST, const uint8_t* __restrict SRC, int32_t W, int32_t H) noexcept {
    constexpr int32_t TILE = 64;
    for (int32_t X0 = 0; X0 < W; X0 += TILE) {
        const int32_t X1 = std::min(X0 + TILE, W);
        for (int32_t Y0 = 0; Y0 < H; Y0 += TILE) {
            const int32_t Y1 = std::min(Y0 + TILE, H);
            for (int32_t Y = Y0; Y < Y1; ++Y) {
                uint8_t* OUT = DST + static_cast<size_t>(Y) * W;
                for (int32_t X = X0; X < X1; ++X) OUT[X] = SRC[static_cast<size_t>(X) * H + Y];
            }
        }
    }
}

// Every alpha byte becomes SAVED x F rounded half to even, F = M / 2^K being
// the single-precision factor written out exactly (M below 2^24, K from 23
// to 31). SAVED x M is below 2^32, so the quotient Q and the remainder R come
// out of plain 32-bit integer work that vectorises. Adding 2^(K-1) - 1 to R,
// and 1 more when Q is odd, carries into bit K exactly when R is past the
// half or on it with Q odd; R + 2^(K-1) stays below 2^32. The result never
// exceeds 255 since F is at most 1.
ORVEX_KERNEL(SCALESAVEDALPHA,
             (gfx_image * IMG, const uint8_t* SAVED, int32_t W, int32_t Y0, int32_t Y1, uint32_t M, uint32_t K),
             (IMG, SAVED, W, Y0, Y1, M, K)) {
    const uint32_t MASK = (uint32_t{1} << K) - 1;
    const uint32_t BELOWHALF = (uint32_t{1} << (K - 1)) - 1;
    for (int32_t Y = Y0; Y < Y1; ++Y) {
        auto* __restrict ROW = reinterpret_cast<uint32_t*>(PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)));
        const uint8_t* __restrict IN = SAVED + static_cast<size_t>(Y) * W;
        for (int32_t X = 0; X < W; ++X) {
            const uint32_t P = uint32_t{IN[X]} * M;
            const uint32_t Q = P >> K;
            const uint32_t UP = ((P & MASK) + BELOWHALF + (Q & 1u)) >> K;
            ROW[X] = (ROW[X] & 0x00FFFFFFu) | (Q + UP) << 24;
        }
    }
}

// New alpha for every old one: a byte has 256 values, so the per-pixel work
// is one lookup and the rounding is done once per value.
using ALPHATABLE = std::array<uint8_t, 256>;

// Scaled by F, nearest integer with halves to even, clamped at 255 so that a
// pixel more opaque than the former opacity implies saturates instead of
// wrapping around to transparent. KEEPBELOW leaves the lowest values as they are.
ALPHATABLE SCALETABLE(float F, int32_t KEEPBELOW) noexcept {
    ALPHATABLE T{};
    for (int32_t V = 0; V < 256; ++V) {
        T[V] = V < KEEPBELOW ? static_cast<uint8_t>(V)
                             : static_cast<uint8_t>(std::min<int64_t>(NEAREST(static_cast<double>(V) * F), 255));
    }
    return T;
}

}  // namespace

void BITMAP::ALPHA(uint8_t A) noexcept {
    if (IBPP == 4 && IMGHANDLE) {
        if (IALPHACHANNEL) {
            // from the saved alpha, so repeated changes never drift
            const float F = static_cast<float>(A / 255.0);
            int32_t E = 0;
            const float FRACTION = std::frexp(F, &E);  // F = FRACTION x 2^E, FRACTION in [0.5, 1) or 0
            const auto M = static_cast<uint32_t>(std::ldexp(FRACTION, 24));
            const auto K = static_cast<uint32_t>(24 - E);
            const uint8_t* SAVED = ALPHAROWS();
            WORKERS::FORROWS(IH, IW, [&](int32_t Y0, int32_t Y1) { SCALESAVEDALPHA(IMGHANDLE, SAVED, IW, Y0, Y1, M, K); });
        } else {
            // the factor is one expression, rounded to single precision once;
            // alpha 0 to 5 is left alone so that clear pixels stay clear
            const float F = static_cast<float>((MATH::MAX(int32_t{A}, 25) / 255.0) /
                                               (MATH::MAX(int32_t{IALPHA}, 25) / 255.0));
            const ALPHATABLE T = SCALETABLE(F, 6);
            WORKERS::FORROWS(IH, IW, [&](int32_t Y0, int32_t Y1) {
                for (int32_t Y = Y0; Y < Y1; ++Y) {
                    uint8_t* ROW = PLATFORM::IMAGEROW(IMGHANDLE, static_cast<uint32_t>(Y));
                    for (int32_t X = 0; X < IW; ++X) ROW[X * 4 + 3] = T[ROW[X * 4 + 3]];
                }
            });
        }
    }
    IALPHA = A;
}

void BITMAP::PRESERVEALPHACHANNEL() {
    delete[] IALPHACHANNEL;
    IALPHACHANNEL = nullptr;
    if (IBPP != 4 || !IMGHANDLE) return;  // only 32-bit pixels carry an alpha byte
    IALPHACHANNEL = new (std::nothrow) uint8_t[CHANNELBLOCKBYTES()]();
    if (!IALPHACHANNEL) return;
    // taken row by row, then turned column by column
    uint8_t* ROWS = ALPHAROWS();
    for (int32_t Y = 0; Y < IH; ++Y) {
        const uint8_t* ROW = PLATFORM::IMAGEROW(IMGHANDLE, static_cast<uint32_t>(Y));
        uint8_t* OUT = ROWS + static_cast<size_t>(Y) * IW;
        for (int32_t X = 0; X < IW; ++X) OUT[X] = ROW[X * 4 + 3];
    }
    TRANSPOSE(IALPHACHANNEL, ROWS, IH, IW);
}

size_t BITMAP::CHANNELBLOCKBYTES() const noexcept { return 2 * static_cast<size_t>(IW) * static_cast<size_t>(IH); }

uint8_t* BITMAP::ALPHAROWS() noexcept {
    return IALPHACHANNEL ? IALPHACHANNEL + static_cast<size_t>(IW) * static_cast<size_t>(IH) : nullptr;
}

void BITMAP::SYNCALPHAROWS() noexcept {
    if (IALPHACHANNEL) TRANSPOSE(ALPHAROWS(), IALPHACHANNEL, IW, IH);
}

// ---- Pixels ------------------------------------------------------------------------------------

namespace {

// Address of a 32-bit pixel, or null outside the image.
const uint8_t* PIXELAT(const gfx_image* IMG, const MATH::POINT& PT) noexcept {
    if (!IMG || IMG->bpp != 4 || PT.X < 0 || PT.Y < 0) return nullptr;
    if (static_cast<uint32_t>(PT.X) >= IMG->width || static_cast<uint32_t>(PT.Y) >= IMG->height) return nullptr;
    return PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(PT.Y)) + static_cast<size_t>(PT.X) * 4;
}

}  // namespace

uint32_t BITMAP::PIXEL(const MATH::POINT& PT) const noexcept {
    const uint8_t* PX = PIXELAT(IMGHANDLE, PT);
    uint32_t V = 0;
    if (PX) std::memcpy(&V, PX, 4);
    return V;
}

void BITMAP::PIXEL(const MATH::POINT& PT, uint32_t VALUE) noexcept {
    auto* PX = const_cast<uint8_t*>(PIXELAT(IMGHANDLE, PT));
    if (PX) std::memcpy(PX, &VALUE, 4);
}

uint8_t BITMAP::PIXELBLUE(const MATH::POINT& PT) const noexcept { return static_cast<uint8_t>(PIXEL(PT)); }
uint8_t BITMAP::PIXELGREEN(const MATH::POINT& PT) const noexcept { return static_cast<uint8_t>(PIXEL(PT) >> 8); }
uint8_t BITMAP::PIXELRED(const MATH::POINT& PT) const noexcept { return static_cast<uint8_t>(PIXEL(PT) >> 16); }
uint8_t BITMAP::PIXELALPHA(const MATH::POINT& PT) const noexcept { return static_cast<uint8_t>(PIXEL(PT) >> 24); }

// ---- Identity --------------------------------------------------------------------------------------

namespace {
constexpr int32_t TRUTH(bool B) noexcept { return B ? -1 : 0; }
}  // namespace

int32_t operator==(const BITMAP& A, const gfx_image* B) noexcept { return TRUTH(A.HANDLE() == B); }
int32_t operator==(const gfx_image* A, const BITMAP& B) noexcept { return TRUTH(A == B.HANDLE()); }
int32_t operator==(const BITMAP& A, const BITMAP& B) noexcept { return TRUTH(A.HANDLE() == B.HANDLE()); }
int32_t operator!=(const BITMAP& A, const gfx_image* B) noexcept { return TRUTH(A.HANDLE() != B); }
int32_t operator!=(const gfx_image* A, const BITMAP& B) noexcept { return TRUTH(A != B.HANDLE()); }
int32_t operator!=(const BITMAP& A, const BITMAP& B) noexcept { return TRUTH(A.HANDLE() != B.HANDLE()); }

}  // namespace ORVEX::GRAPHICS
