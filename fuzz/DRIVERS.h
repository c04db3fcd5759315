// Turns arbitrary bytes into calls of the engine: PNG data for
// LOADFROMMEMORY, and sequences of drawing and image operations. The fuzz
// targets run these, and the tests replay every input kept under
// tests/data/regress/ through the same code, so an input that once broke the
// engine keeps being checked by the ordinary test run.
//
// Each driver returns false when the engine broke one of its own promises (a
// failed load that left an image behind, a bitmap whose fields disagree with
// its buffer); crashes, leaks and undefined behaviour are left to the
// sanitizers to report.
#pragma once

#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace ORVEX::FUZZ {

/// The bytes of one input, read front to back; past the end every read is 0.
class BYTES {
public:
    BYTES(const uint8_t* DATA, size_t SIZE) : P(DATA), N(SIZE) {}
    [[nodiscard]] bool EMPTY() const { return POS >= N; }
    [[nodiscard]] size_t LEFT() const { return N - POS; }
    [[nodiscard]] const uint8_t* HERE() const { return P + POS; }
    uint8_t U8() { return POS < N ? P[POS++] : 0; }
    // (one read per statement: the order of operands is unspecified, and an
    // input must mean the same to every compiler)
    uint16_t U16() {
        const uint32_t LOW = U8();
        return static_cast<uint16_t>(LOW | (uint32_t{U8()} << 8));
    }
    uint32_t U32() {
        const uint32_t LOW = U16();
        return LOW | (uint32_t{U16()} << 16);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    template <size_t K>
    int32_t PICK(const int32_t (&VALUES)[K]) {
        return VALUES[U8() % K];
    }

private:
    const uint8_t* P;
    size_t N;
    size_t POS = 0;
};

inline constexpr int32_t EXTREMES[] = {
    INT32_MIN, INT32_MIN + 1, -(1 << 30), -65536, -32769, -1, 0, 1, 32767, 32768, 65536, 1 << 30, INT32_MAX - 1, INT32_MAX,
};

/// A width or height for an operation that allocates: 0 to 300, or a value
/// the engine must refuse (below 1, or beyond the largest image).
inline int32_t SIZEVALUE(BYTES& B) {
    static constexpr int32_t REFUSED[] = {INT32_MIN, -300, -1, 0, 32769, 46341, 65536, 1 << 30, INT32_MAX};
    const uint8_t SEL = B.U8();
    if (SEL < 224) return B.U16() % 301;
    return B.PICK(REFUSED);
}

/// A position or a size for an operation that only reads and writes
/// existing pixels: near the images, or anywhere up to the 32-bit limits.
inline int32_t COORD(BYTES& B) {
    const uint8_t SEL = B.U8();
    if (SEL < 160) return static_cast<int16_t>(B.U16()) % 400;
    if (SEL < 224) return B.PICK(EXTREMES);
    return B.I32();
}

/// A position for gfx_put, which takes floats: any of COORD's, a fraction,
/// or a value no grid holds (infinities, NaN, the float range's ends).
inline float FLOATCOORD(BYTES& B) {
    static constexpr float ODD[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),      std::numeric_limits<float>::denorm_min(),
                                    -0.5f,                                   2.147483648e9f,
                                    -2.147483904e9f,                         1e20f};
    const uint8_t SEL = B.U8();
    if (SEL < 200) return static_cast<float>(COORD(B)) + static_cast<float>(B.U8()) / 256.0f;
    return ODD[SEL % std::size(ODD)];
}

/// Every bitmap in OPS is built on this screen, which is set once.
inline void ENSURESCREEN() {
    if (!gfx_screen_buffer()) gfx_set_mode(320, 240, 32, 1, 0, 0);
}

/// What every bitmap promises: empty, or its fields match its buffer.
inline bool CONSISTENT(const GRAPHICS::BITMAP& BMP) {
    const gfx_image* IMG = BMP.HANDLE();
    if (!IMG) return true;
    if (IMG->type != 7u || IMG->width != BMP.WIDTH() || IMG->height != BMP.HEIGHT() || IMG->bpp != BMP.BPP() ||
        IMG->pitch != BMP.PITCH()) {
        return false;
    }
    if (IMG->width < 1 || IMG->height < 1 || IMG->bpp < 1 || IMG->bpp > 4) return false;
    if (IMG->pitch < IMG->width * static_cast<uint32_t>(IMG->bpp) || IMG->pitch % 16 != 0) return false;
    return !BMP.ALPHACHANNEL() || BMP.BPP() == 4;
}

/// Reads every byte of every row, so that a buffer smaller than its header
/// claims shows as a read past its end; returns a sum to keep the reads.
inline uint32_t TOUCH(const gfx_image* IMG) {
    uint32_t SUM = 0;
    if (!IMG) return SUM;
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        const uint8_t* ROW = PLATFORM::IMAGEROW(IMG, Y);
        for (uint32_t X = 0; X < IMG->pitch; ++X) SUM += ROW[X];
    }
    return SUM;
}

// ---- PNG data -------------------------------------------------------------------

/// An input that begins with the PNG signature's first byte is PNG data as
/// a whole, loaded whole. Any other first byte is followed by the loader's
/// rectangle (X, Y: 16-bit signed; W, H: one byte each, 240 and above
/// picking a value the loader must refuse or clip) and then the PNG data.
inline bool RUNPNG(const uint8_t* DATA, size_t SIZE) {
    ENSURESCREEN();
    BYTES B(DATA, SIZE);
    int32_t X = 0, Y = 0, W = 0, H = 0;
    if (SIZE > 0 && DATA[0] != 0x89) {
        static constexpr int32_t ODD[] = {INT32_MIN, -1, 40000, 65536, INT32_MAX, 0, 1, 300};
        B.U8();
        X = static_cast<int16_t>(B.U16());
        Y = static_cast<int16_t>(B.U16());
        const uint8_t WB = B.U8(), HB = B.U8();
        W = WB < 240 ? WB : ODD[WB % 8];
        H = HB < 240 ? HB : ODD[HB % 8];
        if (X == 0x7FFF) X = INT32_MAX;
        if (Y == -0x8000) Y = INT32_MIN;
    }
    const size_t LEFT = B.LEFT();
    const int32_t COUNT = LEFT > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(LEFT);
    GRAPHICS::BITMAP BMP;
    const BOOLEAN LOADED = BMP.LOADFROMMEMORY(B.HERE(), COUNT, X, Y, W, H);
    if (!ISTRUE(LOADED)) return BMP.HANDLE() == nullptr;
    if (!BMP.HANDLE() || BMP.BPP() != 4 || !CONSISTENT(BMP)) return false;
    if (W > 0 && BMP.WIDTH() != static_cast<uint32_t>(W)) return false;
    if (H > 0 && BMP.HEIGHT() != static_cast<uint32_t>(H)) return false;
    volatile uint32_t KEEP = TOUCH(BMP.HANDLE());
    (void)KEEP;
    return true;
}

// ---- Drawing and image operations --------------------------------------------------

namespace DETAIL {

inline constexpr int SLOTS = 4;

// A callback that mixes its pixels and checks it was given the parameter
// the caller passed.
inline uint32_t MIXPIXELS(uint32_t S, uint32_t D, void* PARAM) {
    if (PARAM) ++*static_cast<uint32_t*>(PARAM);
    return (S ^ (D >> 1)) + 0x01010101u;
}

// A filter of the game's own: touches exactly the block it is handed.
inline void TOUCHBLOCK(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM) {
    if (!PIXELS) return;
    const uint8_t SALT = PARAM ? *static_cast<uint8_t*>(PARAM) : 0;
    for (int32_t Y = 0; Y < H; ++Y) {
        uint8_t* ROW = static_cast<uint8_t*>(PIXELS) + static_cast<ptrdiff_t>(Y) * PITCH;
        for (int32_t X = 0; X < W * BPP; ++X) ROW[X] = static_cast<uint8_t>(ROW[X] + SALT);
    }
}

inline int32_t DEPTH(BYTES& B) {
    static constexpr int32_t DEPTHS[] = {32, 32, 32, 0, 8, 16, 24, -1, 7, 33, 64, INT32_MIN};
    return B.PICK(DEPTHS);
}

inline GRAPHICS::RASTEROP METHOD(BYTES& B) {
    const uint8_t SEL = B.U8();
    if (SEL < 240) return static_cast<GRAPHICS::RASTEROP>(SEL % 41 - 1);  // -1 to 39
    return static_cast<GRAPHICS::RASTEROP>(B.I32());
}

inline GRAPHICS::RESIZEMETHOD RESIZEMETHOD(BYTES& B) {
    static constexpr int32_t METHODS[] = {68, 324, 68, 324, 2, 4, 32, 64, 256, 34, 0, 4 | 256, 64 | 256, -1};
    const uint8_t SEL = B.U8();
    if (SEL < 240) return static_cast<GRAPHICS::RESIZEMETHOD>(METHODS[SEL % std::size(METHODS)]);
    return static_cast<GRAPHICS::RESIZEMETHOD>(B.I32());
}

// A point array for PIXELOFFSET, one point per pixel: inside the image,
// partly outside, or anywhere.
inline std::vector<MATH::POINT> OFFSETS(BYTES& B, int32_t W, int32_t H) {
    std::vector<MATH::POINT> POINTS(static_cast<size_t>(W) * static_cast<size_t>(H));
    const uint8_t MODE = B.U8() % 3;
    uint32_t STATE = B.U32() | 1u;
    const auto NEXT = [&STATE] {
        STATE ^= STATE << 13;
        STATE ^= STATE >> 17;
        STATE ^= STATE << 5;
        return STATE;
    };
    for (MATH::POINT& PT : POINTS) {
        if (MODE == 0 || (MODE == 1 && NEXT() % 4 != 0)) {
            PT = {static_cast<int32_t>(NEXT() % static_cast<uint32_t>(W)),
                  static_cast<int32_t>(NEXT() % static_cast<uint32_t>(H))};
        } else if (MODE == 1) {
            const int32_t NEAR = static_cast<int32_t>(NEXT() % 64) - 32;
            PT = {NEAR + (NEXT() % 2 ? W : 0), static_cast<int32_t>(NEXT() % 64) - 32};
        } else {
            PT = {static_cast<int32_t>(NEXT()), static_cast<int32_t>(NEXT())};
        }
    }
    return POINTS;
}

inline void APPLYFILTER(BYTES& B, GRAPHICS::BITMAP& BMP) {
    const uint8_t SEL = B.U8();
    const int32_t FILTER = SEL < 240 ? SEL % 14 - 1 : B.I32();  // -1 to 12, or anything
    const bool NOPARAM = B.U8() % 16 == 0;
    int32_t SETTING = B.U8() % 2 ? COORD(B) : static_cast<int32_t>(B.U8() % 201) - 100;
    const int32_t R = COORD(B), G = COORD(B), BL = COORD(B), A = COORD(B);
    COLOR::RGBTRIPLE OFFSET(R, G, BL, A);
    uint8_t SALT = B.U8();
    std::vector<MATH::POINT> POINTS;
    void* PARAM = &SETTING;
    if (FILTER == static_cast<int32_t>(GRAPHICS::BITMAPFILTER::COLOROFFSET)) PARAM = &OFFSET;
    if (FILTER == static_cast<int32_t>(GRAPHICS::BITMAPFILTER::CUSTOM)) PARAM = &SALT;
    if (FILTER == static_cast<int32_t>(GRAPHICS::BITMAPFILTER::PIXELOFFSET)) {
        if (BMP.HANDLE()) POINTS = OFFSETS(B, static_cast<int32_t>(BMP.WIDTH()), static_cast<int32_t>(BMP.HEIGHT()));
        PARAM = POINTS.data();
    }
    BMP.APPLYFILTER(static_cast<GRAPHICS::BITMAPFILTER>(FILTER), NOPARAM ? nullptr : PARAM, TOUCHBLOCK);
}

// One of the filters called directly on a block inside the image, whose
// rows are then shorter than the pitch.
inline void FILTERBLOCK(BYTES& B, GRAPHICS::BITMAP& BMP) {
    using FILTERPROC = GRAPHICS::FILTERPROC;
    static constexpr FILTERPROC FILTERS[] = {
        GRAPHICS::FILTER::INVERT,      GRAPHICS::FILTER::GRAYSCALE,   GRAPHICS::FILTER::BRIGHTNESS,
        GRAPHICS::FILTER::CONTRAST,    GRAPHICS::FILTER::COLOROFFSET, GRAPHICS::FILTER::PIXELOFFSET,
        GRAPHICS::FILTER::FLIP,
    };
    const size_t WHICH = B.U8() % std::size(FILTERS);
    gfx_image* IMG = BMP.HANDLE();
    if (!IMG) return;
    const int32_t IW = static_cast<int32_t>(IMG->width), IH = static_cast<int32_t>(IMG->height);
    const int32_t BX = B.U16() % IW, BY = B.U16() % IH;
    const int32_t BW = B.U16() % (IW - BX + 1), BH = B.U16() % (IH - BY + 1);
    int32_t SETTING = COORD(B);
    const int32_t R = COORD(B), G = COORD(B), BL = COORD(B);
    COLOR::RGBTRIPLE OFFSET(R, G, BL, 255);
    std::vector<MATH::POINT> POINTS;
    void* PARAM = &SETTING;
    if (FILTERS[WHICH] == GRAPHICS::FILTER::COLOROFFSET) PARAM = &OFFSET;
    if (FILTERS[WHICH] == GRAPHICS::FILTER::PIXELOFFSET) {
        if (BW > 0 && BH > 0) POINTS = OFFSETS(B, BW, BH);
        PARAM = POINTS.data();
    }
    uint8_t* FIRST = PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(BY)) + static_cast<size_t>(BX) * IMG->bpp;
    FILTERS[WHICH](FIRST, BW, BH, IMG->bpp, static_cast<int32_t>(IMG->pitch), PARAM);
}

// ---- Shapes and transformed sprites ----

/// A position or size for the double forms: any of COORD's with a fraction,
/// or a value the engine must refuse or clip (infinities, NaN, far out).
inline double DOUBLECOORD(BYTES& B) {
    static constexpr double ODD[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 1099511627777.0,
                                     -2147483648.0, 2147483647.0, 0.5, -0.5, 1e-300, 4e18};
    const uint8_t SEL = B.U8();
    if (SEL < 200) return static_cast<double>(COORD(B)) + static_cast<double>(B.U8()) / 256.0;
    return ODD[SEL % std::size(ODD)];
}

/// One shape of any kind on a canvas with a random pen, clip and mode.
inline void SHAPEOP(BYTES& B, GRAPHICS::BITMAP& T) {
    SHAPES::CANVAS C(T);
    C.COLOR(B.U32());
    C.METHOD(METHOD(B));
    C.ANTIALIAS(B.U8() % 2 ? BOOLEAN::TRUE : BOOLEAN::FALSE);
    C.THICKNESS(B.U8() % 4 ? static_cast<double>(B.U8() % 16) / 2.0 : DOUBLECOORD(B));
    C.CAP(static_cast<SHAPES::LINECAP>(B.U8() % 4));
    C.JOIN(static_cast<SHAPES::LINEJOIN>(B.U8() % 4));
    C.MITERLIMIT(B.U8() % 4 ? 10.0 : DOUBLECOORD(B));
    C.WINDING(static_cast<SHAPES::FILLRULE>(B.U8() % 3));
    if (B.U8() % 4 == 0) C.CLIP(MATH::RECT{COORD(B), COORD(B), COORD(B), COORD(B)});
    const uint8_t KIND = B.U8();
    const bool WHOLE = KIND & 1;  // the integer forms
    const auto I = [&B] { return COORD(B); };
    const auto D = [&B] { return DOUBLECOORD(B); };
    switch (KIND / 2 % 15) {
        case 0: WHOLE ? C.POINT(I(), I()) : C.POINT(D(), D()); break;
        case 1: WHOLE ? C.LINE(I(), I(), I(), I()) : C.LINE(D(), D(), D(), D()); break;
        case 2: WHOLE ? C.RECTANGLE(I(), I(), I(), I()) : C.RECTANGLE(D(), D(), D(), D()); break;
        case 3: WHOLE ? C.FILLRECTANGLE(I(), I(), I(), I()) : C.FILLRECTANGLE(D(), D(), D(), D()); break;
        case 4: WHOLE ? C.ROUNDRECTANGLE(I(), I(), I(), I(), I()) : C.ROUNDRECTANGLE(D(), D(), D(), D(), D()); break;
        case 5:
            WHOLE ? C.FILLROUNDRECTANGLE(I(), I(), I(), I(), I()) : C.FILLROUNDRECTANGLE(D(), D(), D(), D(), D());
            break;
        case 6: WHOLE ? C.CIRCLE(I(), I(), I()) : C.CIRCLE(D(), D(), D()); break;
        case 7: WHOLE ? C.FILLCIRCLE(I(), I(), I()) : C.FILLCIRCLE(D(), D(), D()); break;
        case 8: WHOLE ? C.ELLIPSE(I(), I(), I(), I()) : C.ELLIPSE(D(), D(), D(), D()); break;
        case 9: WHOLE ? C.FILLELLIPSE(I(), I(), I(), I()) : C.FILLELLIPSE(D(), D(), D(), D()); break;
        case 10: WHOLE ? C.ARC(I(), I(), I(), I(), D(), D()) : C.ARC(D(), D(), D(), D(), D(), D()); break;
        case 11: WHOLE ? C.PIE(I(), I(), I(), I(), D(), D()) : C.PIE(D(), D(), D(), D(), D(), D()); break;
        case 12: WHOLE ? C.FILLPIE(I(), I(), I(), I(), D(), D()) : C.FILLPIE(D(), D(), D(), D(), D(), D()); break;
        default: {
            const int32_t N = B.U8() % 40 - 2;  // -2 to 37 points
            const int32_t KEEP = N < 0 ? 0 : N;
            std::vector<MATH::POINT> IP(static_cast<size_t>(KEEP));
            std::vector<MATH::POINTF> FP(static_cast<size_t>(KEEP));
            for (int32_t K = 0; K < KEEP; ++K) {
                if (WHOLE) {
                    IP[static_cast<size_t>(K)] = {I(), I()};
                } else {
                    FP[static_cast<size_t>(K)] = {D(), D()};
                }
            }
            const bool OUTLINE = B.U8() % 2;
            const bool OPEN = KIND / 2 % 15 == 13;
            if (WHOLE) {
                const MATH::POINT* P = N < 0 ? nullptr : IP.data();
                OPEN ? C.POLYLINE(P, N) : (OUTLINE ? C.POLYGON(P, N) : C.FILLPOLYGON(P, N));
            } else {
                const MATH::POINTF* P = N < 0 ? nullptr : FP.data();
                OPEN ? C.POLYLINE(P, N) : (OUTLINE ? C.POLYGON(P, N) : C.FILLPOLYGON(P, N));
            }
            break;
        }
    }
}

/// A frame of one bitmap drawn transformed onto another (or the screen),
/// sometimes through a sheet and an animation of frame numbers.
inline void SPRITEOP(BYTES& B, const GRAPHICS::BITMAP& S, GRAPHICS::BITMAP& T) {
    SPRITES::SPRITE SP(S);
    if (B.U8() % 2) {
        SPRITES::SPRITESHEET SHEET(S);
        if (B.U8() % 2) {
            SHEET.GRID(SIZEVALUE(B), SIZEVALUE(B), COORD(B) % 8, COORD(B) % 8);
        } else {
            SHEET.ADDFRAME(MATH::RECT{COORD(B), COORD(B), COORD(B), COORD(B)}, "frame");
        }
        SPRITES::FRAMEANIMATION ANIM;
        if (B.U8() % 2) {
            ANIM.RANGE(COORD(B), COORD(B));
        } else {
            ANIM.FRAMES({COORD(B), COORD(B), 1});
        }
        ANIM.PLAY(DOUBLECOORD(B), static_cast<EFFECT::EASING>(B.U8() % 20), B.U8() % 2 ? BOOLEAN::TRUE : BOOLEAN::FALSE);
        SP.FRAME(SHEET, ANIM.FRAME());
    } else if (B.U8() % 2) {
        SP.FRAME(MATH::RECT{COORD(B), COORD(B), COORD(B), COORD(B)});
    }
    SP.PIVOT({DOUBLECOORD(B), DOUBLECOORD(B)});
    SP.ANGLE(DOUBLECOORD(B));
    SP.SCALEX(B.U8() % 4 ? static_cast<double>(static_cast<int8_t>(B.U8())) / 16.0 : DOUBLECOORD(B));
    SP.SCALEY(B.U8() % 4 ? static_cast<double>(static_cast<int8_t>(B.U8())) / 16.0 : DOUBLECOORD(B));
    SP.FILTER(static_cast<SPRITES::SAMPLING>(B.U8() % 3));
    SP.OPACITY(B.U8());
    SP.METHOD(METHOD(B));
    SP.MASKED(B.U8() % 2 ? BOOLEAN::TRUE : BOOLEAN::FALSE);
    const double X = DOUBLECOORD(B), Y = DOUBLECOORD(B);
    if (B.U8() % 8 == 0) {
        SP.DRAWTO(nullptr, X, Y);
    } else {
        SP.DRAWTO(T, X, Y);
    }
}

}  // namespace DETAIL

/// Reads operations from the bytes until they run out (at most 64), each on
/// one of four bitmaps: create, copy, crop, resize, filter, draw onto each
/// other or the screen, raw blits, hit tests, opacity and preserved alpha in
/// any order, pixel access, assignment and hand-over of buffers, shapes and
/// transformed sprites.
inline bool RUNOPS(const uint8_t* DATA, size_t SIZE) {
    using namespace GRAPHICS;
    ENSURESCREEN();
    BYTES B(DATA, SIZE);
    BITMAP SLOT[DETAIL::SLOTS];
    const auto PICK = [&B, &SLOT]() -> BITMAP& { return SLOT[B.U8() % DETAIL::SLOTS]; };
    bool GOOD = true;
    for (int OP = 0; OP < 64 && !B.EMPTY(); ++OP) {
        switch (B.U8() % 21) {
            case 0: {
                BITMAP& T = PICK();
                const int32_t W = SIZEVALUE(B), H = SIZEVALUE(B);
                const uint32_t CLR = B.U32();
                const BOOLEAN MADE = T.CREATE(W, H, CLR, DETAIL::DEPTH(B));
                GOOD &= ISTRUE(MADE) == (T.HANDLE() != nullptr);
                break;
            }
            case 1: {
                BITMAP& T = PICK();
                const BITMAP& S = PICK();
                const int32_t X = COORD(B), Y = COORD(B), W = SIZEVALUE(B), H = SIZEVALUE(B);
                const BOOLEAN COPIED = B.U8() % 8 == 0 ? T.COPY(gfx_screen_buffer(), X, Y, W, H) : T.COPY(S, X, Y, W, H);
                GOOD &= ISTRUE(COPIED) == (T.HANDLE() != nullptr);
                break;
            }
            case 2: {
                BITMAP& T = PICK();
                const int32_t X = COORD(B), Y = COORD(B), W = SIZEVALUE(B), H = SIZEVALUE(B);
                T.CROP(X, Y, W, H);
                break;
            }
            case 3: {
                BITMAP& T = PICK();
                const int32_t W = SIZEVALUE(B), H = SIZEVALUE(B);
                T.RESIZE(W, H, DETAIL::RESIZEMETHOD(B));
                break;
            }
            case 4: DETAIL::APPLYFILTER(B, PICK()); break;
            case 5: DETAIL::FILTERBLOCK(B, PICK()); break;
            case 6:
            case 7: {
                const BITMAP& S = PICK();
                BITMAP& T = PICK();
                const int32_t DX = COORD(B), DY = COORD(B), SX = COORD(B), SY = COORD(B), W = COORD(B), H = COORD(B);
                const RASTEROP M = DETAIL::METHOD(B);
                uint32_t CALLS = 0;
                const BLENDPROC PROC = B.U8() % 16 == 0 ? nullptr : DETAIL::MIXPIXELS;
                if (B.U8() % 2) {
                    S.DRAWTO(T, DX, DY, SX, SY, W, H, M, PROC, &CALLS);
                } else {
                    S.DRAWTO(T.HANDLE(), DX, DY, SX, SY, W, H, M, PROC, &CALLS);
                }
                break;
            }
            case 8: {
                gfx_image* T = B.U8() % 4 == 0 ? nullptr : PICK().HANDLE();
                const gfx_image* S = B.U8() % 8 == 0 ? gfx_screen_buffer() : PICK().HANDLE();
                const float X = FLOATCOORD(B), Y = FLOATCOORD(B);
                const int32_t X1 = COORD(B), Y1 = COORD(B), X2 = COORD(B), Y2 = COORD(B);
                const int32_t CODE = B.U8() % 16 == 0 ? B.I32() : static_cast<int32_t>(B.U8() % 13) - 1;
                const int32_t ALPHA = B.U8() % 4 == 0 ? B.I32() : B.U8();
                uint32_t CALLS = 0;
                gfx_put(T, X, Y, S, X1, Y1, X2, Y2, CODE, ALPHA, B.U8() % 8 == 0 ? nullptr : DETAIL::MIXPIXELS,
                        &CALLS);
                break;
            }
            case 9: {
                BITMAP& OBJ = PICK();
                BITMAP& CURSOR = PICK();
                ENGINE::MOUSECURSORPOSITION = {COORD(B), COORD(B)};
                const int32_t HX = COORD(B), HY = COORD(B);
                ENGINE::SETCURSOR(B.U8() % 2 ? &CURSOR : nullptr, HX, HY);
                const MATH::RECT AREA{COORD(B), COORD(B), COORD(B), COORD(B)};
                const auto MODE = static_cast<ENGINE::TESTTYPE>(B.U8() % 4 == 0 ? B.I32() : B.U8() % 2);
                const BOOLEAN HIT = ENGINE::MOUSEOVEROBJECT(OBJ, AREA, MODE, B.U8() % 2 ? B.U8() : B.U32());
                GOOD &= HIT == BOOLEAN::TRUE || HIT == BOOLEAN::FALSE;
                break;
            }
            case 10: PICK().ALPHA(B.U8()); break;
            case 11: PICK().PRESERVEALPHACHANNEL(); break;
            case 12: {
                BITMAP& T = PICK();
                const MATH::POINT PT{COORD(B), COORD(B)};
                if (B.U8() % 2) {
                    T.PIXEL(PT, B.U32());
                } else {
                    volatile uint32_t V = T.PIXEL(PT) + T.PIXELALPHA(PT) + T.PIXELRED(PT) + T.PIXELGREEN(PT) +
                                          T.PIXELBLUE(PT);
                    (void)V;
                }
                break;
            }
            case 13: {
                BITMAP& T = PICK();
                const BITMAP& S = PICK();
                T = S;
                break;
            }
            case 14: {
                BITMAP& T = PICK();
                BITMAP& S = PICK();
                T = std::move(S);
                break;
            }
            case 15: {
                BITMAP& T = PICK();
                const int32_t W = SIZEVALUE(B), H = SIZEVALUE(B);
                const uint32_t CLR = B.U32();
                const int32_t DEPTH = DETAIL::DEPTH(B);
                gfx_image* IMG = gfx_image_create(W, H, CLR, DEPTH, B.I32());
                if (IMG) T.HANDLE(IMG);
                break;
            }
            case 16: PICK().DESTROY(); break;
            case 17: {
                BITMAP& T = PICK();
                const int32_t X = COORD(B), Y = COORD(B), W = SIZEVALUE(B), H = SIZEVALUE(B);
                const BITMAP MADE(T, X, Y, W, H);
                GOOD &= CONSISTENT(MADE);
                break;
            }
            // shapes and transformed sprites
            case 18:
            case 19: DETAIL::SHAPEOP(B, PICK()); break;
            case 20: {
                const BITMAP& S = PICK();
                DETAIL::SPRITEOP(B, S, PICK());
                break;
            }
            default: break;
        }
        for (const BITMAP& BMP : SLOT) GOOD &= CONSISTENT(BMP);
    }
    // the cursor is a game's bitmap; it must not outlive the slots
    ENGINE::SETCURSOR(nullptr, 0, 0);
    ENGINE::MOUSECURSORPOSITION = {0, 0};
    return GOOD;
}

}  // namespace ORVEX::FUZZ
