// Draws the demo's three pictures and writes them as PNG files:
//
//     orvex_make_demo_images <folder>
//
// background.png  640 x 480, an evening sky over rolling hills;
// ball.png        72 x 74, a shaded ball with a soft edge and a faint shadow
//                 in a transparent surround;
// cursor.png      an arrow whose tip is its top-left pixel.
//
// Everything is computed from fixed formulas and a hash-based noise, so every
// run writes the same pictures.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Small maths ---------------------------------------------------------------------

struct COLOUR {
    double R = 0, G = 0, B = 0;
};

COLOUR operator+(COLOUR A, COLOUR B) { return {A.R + B.R, A.G + B.G, A.B + B.B}; }
COLOUR operator*(COLOUR A, double K) { return {A.R * K, A.G * K, A.B * K}; }

double CLAMP01(double V) { return std::clamp(V, 0.0, 1.0); }

double SMOOTHSTEP(double E0, double E1, double X) {
    const double T = CLAMP01((X - E0) / (E1 - E0));
    return T * T * (3.0 - 2.0 * T);
}

COLOUR MIX(COLOUR A, COLOUR B, double T) { return A * (1.0 - T) + B * T; }

COLOUR RGB(int R, int G, int B) { return {R / 255.0, G / 255.0, B / 255.0}; }

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t HASH(int32_t X, int32_t Y, uint32_t SEED) {
    uint32_t H = static_cast<uint32_t>(X) * 0x8da6b343u ^ static_cast<uint32_t>(Y) * 0xd8163841u ^ SEED * 0xcb1ab31fu;
    H ^= H >> 15;
    H *= 0x2c1b3c6du;
    H ^= H >> 12;
    H *= 0x297a2d39u;
    H ^= H >> 15;
    return H;
}

double LATTICE(int32_t X, int32_t Y, uint32_t SEED) { return HASH(X, Y, SEED) / 4294967295.0; }

// Smooth value noise in 0..1.
double NOISE(double X, double Y, uint32_t SEED) {
    const double FX = std::floor(X);
    const double FY = std::floor(Y);
    const auto IX = static_cast<int32_t>(FX);
    const auto IY = static_cast<int32_t>(FY);
    const double TX = SMOOTHSTEP(0.0, 1.0, X - FX);
    const double TY = SMOOTHSTEP(0.0, 1.0, Y - FY);
    const double TOP = LATTICE(IX, IY, SEED) * (1 - TX) + LATTICE(IX + 1, IY, SEED) * TX;
    const double BOTTOM = LATTICE(IX, IY + 1, SEED) * (1 - TX) + LATTICE(IX + 1, IY + 1, SEED) * TX;
    return TOP * (1 - TY) + BOTTOM * TY;
}

// Fractal noise: OCTAVES layers of NOISE, each twice as fine and half as strong.
double FBM(double X, double Y, uint32_t SEED, int OCTAVES) {
    double SUM = 0, AMPLITUDE = 0.5, NORM = 0;
    for (int I = 0; I < OCTAVES; ++I) {
        SUM += AMPLITUDE * NOISE(X, Y, SEED + static_cast<uint32_t>(I) * 101u);
        NORM += AMPLITUDE;
        X = X * 2.03 + 17.1;
        Y = Y * 2.03 + 9.7;
        AMPLITUDE *= 0.5;
    }
    return SUM / NORM;
}

// ---- Pictures --------------------------------------------------------------------------

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct PICTURE {
    uint32_t W = 0, H = 0;
    std::vector<uint8_t> RGBA;

    PICTURE(uint32_t WIDTH, uint32_t HEIGHT) : W(WIDTH), H(HEIGHT), RGBA(size_t{WIDTH} * HEIGHT * 4, 0) {}

    // Stores a colour with alpha 0..1; DITHER in -0.5..0.5 breaks up the
    // bands a smooth gradient would show at 8 bits.
    void SET(uint32_t X, uint32_t Y, COLOUR C, double A, double DITHER = 0.0) {
        uint8_t* P = &RGBA[(size_t{Y} * W + X) * 4];
        auto BYTE = [DITHER](double V) {
            return static_cast<uint8_t>(std::clamp(std::floor(V * 255.0 + 0.5 + DITHER), 0.0, 255.0));
        };
        P[0] = BYTE(C.R);
        P[1] = BYTE(C.G);
        P[2] = BYTE(C.B);
        P[3] = static_cast<uint8_t>(std::clamp(std::floor(A * 255.0 + 0.5), 0.0, 255.0));
    }
};

struct FILECLOSER {
    void operator()(std::FILE* F) const { std::fclose(F); }
};
using FILEPTR = std::unique_ptr<std::FILE, FILECLOSER>;

// libpng reports errors by longjmp, so this function keeps only plain data
// in its locals and has one way out that destroys the write struct; the
// caller owns the file and the pixels.
bool WRITEPNG(std::FILE* OUT, const PICTURE& PIC, png_bytepp ROWS) {
    png_structp PNG = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!PNG) return false;
    png_infop INFO = png_create_info_struct(PNG);
    bool OK = false;
    if (INFO && setjmp(png_jmpbuf(PNG)) == 0) {
        png_init_io(PNG, OUT);
        png_set_compression_level(PNG, 9);
        png_set_IHDR(PNG, INFO, PIC.W, PIC.H, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(PNG, INFO);
        png_write_image(PNG, ROWS);
        png_write_end(PNG, nullptr);
        OK = true;
    }
    png_destroy_write_struct(&PNG, &INFO);
    return OK;
}

bool SAVE(const std::string& PATH, const PICTURE& PIC) {
    FILEPTR OUT(std::fopen(PATH.c_str(), "wb"));
    if (!OUT) {
        std::fprintf(stderr, "make-demo-images: cannot write %s\n", PATH.c_str());
        return false;
    }
    std::vector<png_bytep> ROWS(PIC.H);
    for (uint32_t Y = 0; Y < PIC.H; ++Y) {
        ROWS[Y] = const_cast<png_bytep>(&PIC.RGBA[size_t{Y} * PIC.W * 4]);
    }
    if (!WRITEPNG(OUT.get(), PIC, ROWS.data()) || std::fflush(OUT.get()) != 0) {
        std::fprintf(stderr, "make-demo-images: writing %s failed\n", PATH.c_str());
        return false;
    }
    return true;
}

// ---- Background: evening sky, sun, clouds and four ranges of hills ---------------------

constexpr int BGW = 640;
constexpr int BGH = 480;
constexpr double SUNX = 470.0, SUNY = 262.0, SUNR = 20.0;

COLOUR SKY(double X, double Y) {
    const double T = Y / 300.0;  // 0 at the top, 1 at the far horizon
    const COLOUR ZENITH = RGB(34, 70, 142);
    const COLOUR MIDDLE = RGB(96, 146, 204);
    const COLOUR HORIZON = RGB(255, 190, 142);
    COLOUR C = T < 0.55 ? MIX(ZENITH, MIDDLE, SMOOTHSTEP(0.0, 0.55, T))
                        : MIX(MIDDLE, HORIZON, SMOOTHSTEP(0.55, 1.05, T));
    // warm light around the sun, wider along the horizon than above it
    const double DX = (X - SUNX) / 1.6;
    const double DY = Y - SUNY;
    const double WIDE = std::sqrt(DX * DX + DY * DY);
    C = C + RGB(255, 150, 80) * (0.30 * std::exp(-WIDE / 120.0));
    const double D = std::hypot(X - SUNX, Y - SUNY);
    C = C + RGB(255, 220, 170) * (0.16 * std::exp(-std::max(0.0, D - SUNR) / 18.0));
    if (D < SUNR + 1.0) C = MIX(C, RGB(255, 252, 232), CLAMP01(SUNR + 0.5 - D));
    return C;
}

// Cloud cover 0..1 and how much of the cloud faces the sun.
COLOUR CLOUDS(double X, double Y, COLOUR BEHIND) {
    const double BAND = SMOOTHSTEP(20.0, 70.0, Y) * (1.0 - SMOOTHSTEP(150.0, 235.0, Y));
    if (BAND <= 0.0) return BEHIND;
    const double N = FBM(X / 170.0, Y / 48.0, 7u, 6);
    const double COVER = SMOOTHSTEP(0.50, 0.72, N) * BAND;
    if (COVER <= 0.0) return BEHIND;
    // lit from below-right by the low sun: the lower part of a cloud glows
    const double ABOVE = FBM(X / 170.0, (Y - 6.0) / 48.0, 7u, 6);
    const double LIT = CLAMP01(0.5 + (N - ABOVE) * 9.0);
    const COLOUR SHADE = RGB(150, 128, 168);
    const COLOUR GLOW = RGB(255, 214, 196);
    return MIX(BEHIND, MIX(SHADE, GLOW, LIT), COVER * 0.92);
}

struct RANGE {
    double BASE;       // mean height of the ridge line
    double AMPLITUDE;  // how far the ridge rises above it
    double SCALE;      // horizontal size of its features
    uint32_t SEED;
    COLOUR NEAR;       // colour at the foot
    COLOUR RIDGE;      // colour along the crest
    double HAZE;       // share of sky colour mixed in
};

const std::array<RANGE, 4> RANGES{{
    {292.0, 54.0, 230.0, 11u, RGB(150, 120, 160), RGB(186, 140, 168), 0.50},
    {330.0, 50.0, 190.0, 23u, RGB(76, 92, 132), RGB(120, 118, 160), 0.30},
    {382.0, 46.0, 160.0, 37u, RGB(52, 108, 74), RGB(112, 150, 92), 0.12},
    {436.0, 34.0, 140.0, 41u, RGB(34, 88, 46), RGB(104, 158, 78), 0.0},
}};

double RIDGE(const RANGE& R, double X) {
    return R.BASE - R.AMPLITUDE * FBM(X / R.SCALE, R.SEED * 3.7, R.SEED, 5) * 1.6 + R.AMPLITUDE * 0.45;
}

COLOUR HILL(const RANGE& R, double X, double Y, double TOP) {
    const double DEPTH = CLAMP01((Y - TOP) / 70.0);
    COLOUR C = MIX(R.RIDGE, R.NEAR, SMOOTHSTEP(0.0, 1.0, DEPTH));
    // fields and bushes: a fine texture that fades with distance
    const double GRAIN = FBM(X / 9.0, Y / 5.0, R.SEED + 5u, 3) - 0.5;
    C = C * (1.0 + GRAIN * (0.30 - R.HAZE * 0.4));
    // the sun side of each crest catches a little more light
    C = C + RGB(255, 170, 90) * (0.10 * std::exp(-(Y - TOP) / 6.0) * (1.0 - R.HAZE));
    return MIX(C, SKY(X, RANGES[0].BASE), R.HAZE);
}

PICTURE BACKGROUND() {
    PICTURE PIC(BGW, BGH);
    for (int Y = 0; Y < BGH; ++Y) {
        for (int X = 0; X < BGW; ++X) {
            const double PX = X + 0.5, PY = Y + 0.5;
            COLOUR C = CLOUDS(PX, PY, SKY(PX, PY));
            for (const RANGE& R : RANGES) {
                const double TOP = RIDGE(R, PX);
                const double COVER = CLAMP01(PY - TOP + 0.5);  // soft crest line
                if (COVER > 0.0) C = MIX(C, HILL(R, PX, PY, TOP), COVER);
            }
            // a gentle darkening towards the corners frames the picture
            const double VX = (PX - BGW / 2.0) / BGW, VY = (PY - BGH / 2.0) / BGH;
            C = C * (1.0 - 0.35 * (VX * VX + VY * VY));
            const double DITHER = LATTICE(X, Y, 99u) - 0.5;
            PIC.SET(static_cast<uint32_t>(X), static_cast<uint32_t>(Y), C, 1.0, DITHER);
        }
    }
    return PIC;
}

// ---- Ball: a felt ball with two seams and a faint shadow ----------------------------------

constexpr int BALLW = 72;
constexpr int BALLH = 74;
constexpr double BALLCX = 33.0, BALLCY = 33.0, BALLR = 32.4;  // the ball fills columns and rows 0..65
constexpr double SHADOWDX = 3.0, SHADOWDY = 5.5;
constexpr double SHADOWALPHA = 0.10;  // at most 26 of 255: the hover test ignores the shadow

// Colour of the ball's surface at a point of the disc.
COLOUR BALLSURFACE(double X, double Y) {
    const double NX = (X - BALLCX) / BALLR, NY = (Y - BALLCY) / BALLR;
    const double NZ = std::sqrt(std::max(0.0, 1.0 - NX * NX - NY * NY));
    // light from the upper left, in front of the ball
    const double LX = -0.48, LY = -0.62, LZ = 0.62;
    const double DIFFUSE = std::max(0.0, NX * LX + NY * LY + NZ * LZ);
    const double HX = LX, HY = LY, HZ = LZ + 1.0;
    const double HN = std::sqrt(HX * HX + HY * HY + HZ * HZ);
    const double SHINE = std::pow(std::max(0.0, (NX * HX + NY * HY + NZ * HZ) / HN), 28.0);
    // two seams curving around the ball, like the ones on a tennis ball
    const double S1 = std::abs(std::hypot(X - (BALLCX - 47.0), Y - BALLCY) - 40.0);
    const double S2 = std::abs(std::hypot(X - (BALLCX + 47.0), Y - BALLCY) - 40.0);
    const double SEAM = 1.0 - SMOOTHSTEP(0.9, 2.1, std::min(S1, S2));
    const double FUZZ = (FBM(X / 2.5, Y / 2.5, 5u, 2) - 0.5) * 0.16;
    COLOUR BASE = MIX(RGB(196, 224, 58), RGB(246, 248, 236), SEAM);
    BASE = BASE * (1.0 + FUZZ * (1.0 - SEAM));
    const double RIM = 0.18 * std::pow(1.0 - NZ, 3.0);  // light from behind wraps the edge
    return BASE * (0.22 + 0.86 * DIFFUSE + RIM) + RGB(255, 255, 255) * (0.35 * SHINE);
}

PICTURE BALLPICTURE() {
    PICTURE PIC(BALLW, BALLH);
    constexpr int SUB = 4;  // 4 x 4 samples per pixel give the edge its soft ramp
    for (int Y = 0; Y < BALLH; ++Y) {
        for (int X = 0; X < BALLW; ++X) {
            COLOUR SUM;
            double COVER = 0;
            for (int J = 0; J < SUB; ++J) {
                for (int I = 0; I < SUB; ++I) {
                    const double SX = X + (I + 0.5) / SUB, SY = Y + (J + 0.5) / SUB;
                    // a slightly blurred rim: the edge fades over about 1.5 pixels
                    const double D = std::hypot(SX - BALLCX, SY - BALLCY);
                    const double A = CLAMP01((BALLR - D) / 1.5 + 0.5);
                    if (A <= 0.0) continue;
                    SUM = SUM + BALLSURFACE(std::min(SX, BALLCX + BALLR), SY) * A;
                    COVER += A;
                }
            }
            const double BALLA = COVER / (SUB * SUB);
            const COLOUR BALLC = COVER > 0 ? SUM * (1.0 / COVER) : COLOUR{};
            const double SD = std::hypot(X + 0.5 - BALLCX - SHADOWDX, (Y + 0.5 - BALLCY - SHADOWDY) * 1.05);
            const double SHADOWA = SHADOWALPHA * (1.0 - SMOOTHSTEP(BALLR - 5.0, BALLR + 2.5, SD));
            // the ball over its shadow; the shadow itself is black
            const double A = BALLA + SHADOWA * (1.0 - BALLA);
            const COLOUR C = A > 0 ? BALLC * (BALLA / A) : COLOUR{};
            PIC.SET(static_cast<uint32_t>(X), static_cast<uint32_t>(Y), C, A);
        }
    }
    return PIC;
}

// ---- Cursor: a black-edged white arrow whose tip is pixel (0, 0) ----------------------------

PICTURE CURSORPICTURE() {
    // B edge, W fill, . clear
    static const char* const ART[] = {
        "B...........", "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
        "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..",
        "BWWWWWWWWWB.", "BWWWWWWBBBBB", "BWWWBWWB....", "BWWB.BWWB...", "BWB..BWWB...",
        "BB....BWWB..", "B.....BWWB..", ".......BWWB.", ".......BWWB.", "........BB..",
    };
    constexpr int ROWS = sizeof(ART) / sizeof(ART[0]);
    constexpr int COLUMNS = 12;
    auto OPAQUE = [](int X, int Y) {
        return X >= 0 && Y >= 0 && X < COLUMNS && Y < ROWS && ART[Y][X] != '.';
    };
    // one more column and row for a soft shadow one pixel down and right,
    // which keeps the arrow readable on light parts of a picture
    PICTURE PIC(COLUMNS + 1, ROWS + 1);
    for (int Y = 0; Y <= ROWS; ++Y) {
        for (int X = 0; X <= COLUMNS; ++X) {
            const auto PX = static_cast<uint32_t>(X), PY = static_cast<uint32_t>(Y);
            if (!OPAQUE(X, Y)) {
                PIC.SET(PX, PY, RGB(0, 0, 0), OPAQUE(X - 1, Y - 1) ? 0.35 : 0.0);
            } else if (ART[Y][X] == 'B') {
                PIC.SET(PX, PY, RGB(16, 16, 20), 1.0);
            } else {
                PIC.SET(PX, PY, RGB(255, 255, 255), 1.0);
            }
        }
    }
    return PIC;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "make-demo-images");
        return 2;
    }
    const std::string DIR = argv[1];
    const bool OK = SAVE(DIR + "/background.png", BACKGROUND()) && SAVE(DIR + "/ball.png", BALLPICTURE()) &&
                    SAVE(DIR + "/cursor.png", CURSORPICTURE());
    return OK ? 0 : 1;
}
