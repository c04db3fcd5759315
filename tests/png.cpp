// The PNG decoder and the bitmap loaders on top of it: PngSuite against an
// independent decode, corrupt, truncated and hostile input, sub-rectangles.
#include <gtest/gtest.h>

#include <zlib.h>

#include "SHAREDDATA.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include "STBPNG.h"
#include "TESTIMAGES.h"

using namespace ORVEX;
using namespace ORVEX::GRAPHICS;
namespace fs = std::filesystem;

// The image buffers come from the aligned form of operator new; recording the
// largest request shows whether a hostile header got anything allocated.
namespace {
std::atomic<size_t> LARGESTALIGNEDNEW{0};
}
void* operator new(size_t SIZE, std::align_val_t ALIGN, const std::nothrow_t&) noexcept {
    size_t SEEN = LARGESTALIGNEDNEW.load();
    while (SIZE > SEEN && !LARGESTALIGNEDNEW.compare_exchange_weak(SEEN, SIZE)) {
    }
    const size_t A = static_cast<size_t>(ALIGN);
    return std::aligned_alloc(A, (SIZE + A - 1) / A * A);
}
void* operator new(size_t SIZE, std::align_val_t ALIGN) {
    void* P = operator new(SIZE, ALIGN, std::nothrow);
    if (!P) throw std::bad_alloc();
    return P;
}
void operator delete(void* P, std::align_val_t) noexcept { std::free(P); }

namespace {

const fs::path SUITE = ORVEXTEST::PNGSUITE();
const fs::path SET = ORVEXTEST::PNGSET();

std::string READBYTES(const fs::path& PATH) {
    std::ifstream IN(PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

using IMAGE = ORVEXTEST::LOADEDIMAGE;

IMAGE FROMMEMORY(const std::string& DATA) {
    return IMAGE(png_load_mem(DATA.data(), static_cast<int32_t>(DATA.size()), 2));
}

std::vector<fs::path> SUITEFILES(bool CORRUPT) {
    std::vector<fs::path> FILES;
    for (const auto& ENTRY : fs::directory_iterator(SUITE)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (ENTRY.path().extension() == ".png" && (NAME[0] == 'x') == CORRUPT) FILES.push_back(ENTRY.path());
    }
    std::sort(FILES.begin(), FILES.end());
    return FILES;
}

// ---- A minimal PNG writer for hand-made fixtures ------------------------------

void BE32(std::string& OUT, uint32_t V) {
    for (int SHIFT = 24; SHIFT >= 0; SHIFT -= 8) OUT += static_cast<char>((V >> SHIFT) & 0xFF);
}

void CHUNK(std::string& OUT, const char* TYPE, const std::string& DATA) {
    BE32(OUT, static_cast<uint32_t>(DATA.size()));
    const std::string BODY = std::string(TYPE, 4) + DATA;
    OUT += BODY;
    BE32(OUT, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(BODY.data()), BODY.size())));
}

// RAW: the filtered scanlines (filter byte first on each row).
std::string MAKEPNG(uint32_t W, uint32_t H, int DEPTH, int COLOR, const std::string& RAW,
                    const std::string& TRNS = "") {
    std::string OUT = "\x89PNG\r\n\x1a\n";
    std::string IHDR;
    BE32(IHDR, W);
    BE32(IHDR, H);
    IHDR += static_cast<char>(DEPTH);
    IHDR += static_cast<char>(COLOR);
    IHDR += std::string(3, '\0');
    CHUNK(OUT, "IHDR", IHDR);
    if (!TRNS.empty()) CHUNK(OUT, "tRNS", TRNS);
    uLongf SIZE = compressBound(RAW.size());
    std::string Z(SIZE, '\0');
    compress2(reinterpret_cast<Bytef*>(Z.data()), &SIZE, reinterpret_cast<const Bytef*>(RAW.data()), RAW.size(), 9);
    Z.resize(SIZE);
    CHUNK(OUT, "IDAT", Z);
    CHUNK(OUT, "IEND", "");
    return OUT;
}

}  // namespace

// Every valid PngSuite image decodes, from the file and from memory, to the
// pixels of the independent decode: same size, bytes blue, green, red, alpha.
TEST(Png, SuiteMatchesIndependentDecode) {
    ORVEX_NEEDS_PNGSUITE();
    const auto FILES = SUITEFILES(false);
    ASSERT_EQ(FILES.size(), 161u);
    for (const auto& PATH : FILES) {
        SCOPED_TRACE(PATH.filename().string());
        const std::string DATA = READBYTES(PATH);
        int W = 0, H = 0, N = 0;
        stbi_uc* REF = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(DATA.data()),
                                             static_cast<int>(DATA.size()), &W, &H, &N, 4);
        ASSERT_NE(REF, nullptr);
        const IMAGE FILE(png_load(PATH.c_str(), 2));
        const IMAGE MEM = FROMMEMORY(DATA);
        ASSERT_NE(FILE.IMG, nullptr);
        ASSERT_NE(MEM.IMG, nullptr);
        for (const IMAGE* GOT : {&FILE, &MEM}) {
            ASSERT_EQ(GOT->IMG->bpp, 4);
            ASSERT_EQ(GOT->IMG->width, static_cast<uint32_t>(W));
            ASSERT_EQ(GOT->IMG->height, static_cast<uint32_t>(H));
            ASSERT_EQ(GOT->IMG->pitch, PLATFORM::IMAGEPITCH(static_cast<uint32_t>(W), 4));
            int WRONG = 0;
            for (uint32_t Y = 0; Y < static_cast<uint32_t>(H); ++Y) {
                for (uint32_t X = 0; X < static_cast<uint32_t>(W); ++X) {
                    const stbi_uc* P = REF + (static_cast<size_t>(Y) * W + X) * 4;
                    const uint32_t WANT = uint32_t{P[3]} << 24 | uint32_t{P[0]} << 16 | uint32_t{P[1]} << 8 | P[2];
                    if (GOT->AT(X, Y) != WANT && WRONG++ == 0) {
                        ADD_FAILURE() << "pixel (" << X << ", " << Y << "): " << std::hex << GOT->AT(X, Y)
                                      << ", want " << WANT;
                    }
                }
            }
            EXPECT_EQ(WRONG, 0);
        }
        stbi_image_free(REF);
    }
}

// Refused quietly: nothing reaches stderr (libpng's own handlers print).
TEST(Png, CorruptSuiteFilesAreRefused) {
    ORVEX_NEEDS_PNGSUITE();
    const auto FILES = SUITEFILES(true);
    ASSERT_EQ(FILES.size(), 14u);
    ::testing::internal::CaptureStderr();
    for (const auto& PATH : FILES) {
        SCOPED_TRACE(PATH.filename().string());
        EXPECT_EQ(png_load(PATH.c_str(), 2), nullptr);
        EXPECT_EQ(FROMMEMORY(READBYTES(PATH)).IMG, nullptr);
        BITMAP B;
        EXPECT_EQ(B.LOADFROMFILE(PATH.string(), 0, 0, 0, 0), BOOLEAN::FALSE);
        EXPECT_EQ(B.HANDLE(), nullptr);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Cut anywhere, a file is refused: inside the header, inside the pixel data,
// and just before IEND, for a plain and an interlaced image.
TEST(Png, EveryTruncationIsRefused) {
    for (const char* NAME : {"c0d1-n-32x32.png", "c6d8-i-32x32.png"}) {
        SCOPED_TRACE(NAME);
        const std::string DATA = READBYTES(SET / NAME);
        ASSERT_NE(FROMMEMORY(DATA).IMG, nullptr);
        for (size_t CUT = 1; CUT < DATA.size(); ++CUT) {
            const std::string PART = DATA.substr(0, CUT);
            if (FROMMEMORY(PART).IMG != nullptr) ADD_FAILURE() << "accepted " << CUT << " of " << DATA.size() << " bytes";
        }
    }
    // the same through a file
    const fs::path CUTFILE = fs::temp_directory_path() / ("orvex_cut_" + std::to_string(::getpid()) + ".png");
    const std::string DATA = READBYTES(SET / "c2d8-n-32x32.png");
    std::ofstream(CUTFILE, std::ios::binary) << DATA.substr(0, DATA.size() - 20);
    EXPECT_EQ(png_load(CUTFILE.c_str(), 2), nullptr);
    fs::remove(CUTFILE);
}

TEST(Png, RefusedArguments) {
    const std::string DATA = READBYTES(SET / "c0d1-n-32x32.png");
    const std::string PATH = (SET / "c0d1-n-32x32.png").string();
    const auto SIZE = static_cast<int32_t>(DATA.size());
    EXPECT_EQ(png_load((SET / "missing.png").c_str(), 2), nullptr);
    EXPECT_EQ(png_load(SET.c_str(), 2), nullptr);  // a directory
    EXPECT_EQ(png_load("", 2), nullptr);
    EXPECT_EQ(png_load(nullptr, 2), nullptr);
    EXPECT_EQ(png_load_mem(nullptr, SIZE, 2), nullptr);
    EXPECT_EQ(png_load_mem(DATA.data(), 48, 2), nullptr);
    EXPECT_EQ(png_load_mem(DATA.data(), -1, 2), nullptr);
    for (int32_t LAYOUT : {0, 1, 3, -1}) {
        EXPECT_EQ(png_load(PATH.c_str(), LAYOUT), nullptr) << LAYOUT;
        EXPECT_EQ(png_load_mem(DATA.data(), SIZE, LAYOUT), nullptr) << LAYOUT;
    }
    const IMAGE OK(png_load(PATH.c_str(), 2));
    EXPECT_NE(OK.IMG, nullptr);
}

// Headers that ask for absurd images are refused before the image is made.
TEST(Png, HostileSizesAreRefusedBeforeAllocating) {
    struct CASE {
        uint32_t W, H;
    };
    const CASE CASES[] = {
        {40000, 1},          // wider than any image
        {1, 40000},          // taller
        {0x7FFFFFFF, 1},     // the largest width PNG allows
        {16385, 16384},      // more bytes than any image
        {16384, 16384},      // allowed in principle, but not from a few bytes of data
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H));
        const std::string DATA = MAKEPNG(C.W, C.H, 8, 6, std::string(64, '\0'));
        LARGESTALIGNEDNEW = 0;
        EXPECT_EQ(FROMMEMORY(DATA).IMG, nullptr);
        EXPECT_LT(LARGESTALIGNEDNEW.load(), size_t{1} << 20);
    }
    // The bound follows deflate's best ratio: the most compressible image
    // there is still loads.
    const uint32_t SIDE = 2048;
    std::string RAW;
    for (uint32_t Y = 0; Y < SIDE; ++Y) RAW += std::string(1 + SIDE / 8, '\0');
    const IMAGE BLACK = FROMMEMORY(MAKEPNG(SIDE, SIDE, 1, 0, RAW));
    ASSERT_NE(BLACK.IMG, nullptr);
    EXPECT_EQ(BLACK.AT(SIDE - 1, SIDE - 1), 0xFF000000u);
}

// tRNS on 16-bit samples compares all 16 bits, before the low byte is dropped.
TEST(Png, SixteenBitTransparencyComparesWholeSamples) {
    const std::string RAW("\0\x12\x34\x12\x99", 5);
    const IMAGE GREY = FROMMEMORY(MAKEPNG(2, 1, 16, 0, RAW, std::string("\x12\x34", 2)));
    ASSERT_NE(GREY.IMG, nullptr);
    EXPECT_EQ(GREY.AT(0, 0), 0x00121212u);
    EXPECT_EQ(GREY.AT(1, 0), 0xFF121212u);
}

// ---- The bitmap loaders ------------------------------------------------------------

TEST(Png, WholeImageLoadsWithoutScreenModeAndSubRectanglesNeedOne) {
    const std::string PATH = (SET / "c6d8-n-32x32.png").string();
    BITMAP WHOLE;
    ASSERT_EQ(WHOLE.LOADFROMFILE(PATH, 0, 0, 0, 0), BOOLEAN::TRUE);
    EXPECT_EQ(WHOLE.WIDTH(), 32u);
    EXPECT_EQ(WHOLE.HEIGHT(), 32u);
    EXPECT_EQ(WHOLE.BPP(), 4);
    EXPECT_EQ(WHOLE.PITCH(), 128u);
    // the rectangle needs a buffer from the platform, which has no mode yet:
    // the load fails cleanly instead of claiming a size without an image
    BITMAP PART;
    EXPECT_EQ(PART.LOADFROMFILE(PATH, 10, 0, 0, 0), BOOLEAN::FALSE);
    EXPECT_EQ(PART.HANDLE(), nullptr);
}

TEST(Png, SubRectanglesKeepTheirSizeAndFillTheRestWithClearMagenta) {
    gfx_set_mode(64, 64, 32, 1, 0, 0);
    const std::string PATH = (SET / "c6d8-n-32x32.png").string();
    const std::string DATA = READBYTES(PATH);
    const BITMAP WHOLE(PATH);
    ASSERT_NE(WHOLE.HANDLE(), nullptr);
    struct CASE {
        int32_t X, Y, W, H;
        uint32_t WANTW, WANTH;
    };
    const CASE CASES[] = {
        {10, 0, 0, 0, 32, 32},   // full size, the last ten columns uncovered
        {0, 7, 0, 0, 32, 32},    // full size, the last seven rows uncovered
        {4, 5, 8, 6, 8, 6},      // inside the image
        {28, 30, 10, 4, 10, 4},  // past the right and bottom edges
        {0, 0, 5, 0, 5, 32},     // H below 1: the full height
        {40, 0, 3, 3, 3, 3},     // wholly outside: nothing but the fill
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(::testing::Message() << C.X << "," << C.Y << "," << C.W << "," << C.H);
        BITMAP FROMFILE;
        ASSERT_EQ(FROMFILE.LOADFROMFILE(PATH, C.X, C.Y, C.W, C.H), BOOLEAN::TRUE);
        const BITMAP FROMMEM(DATA.data(), static_cast<int32_t>(DATA.size()), C.X, C.Y, C.W, C.H);
        for (const BITMAP* B : {static_cast<const BITMAP*>(&FROMFILE), &FROMMEM}) {
            ASSERT_EQ(B->WIDTH(), C.WANTW);
            ASSERT_EQ(B->HEIGHT(), C.WANTH);
            ASSERT_EQ(B->BPP(), 4);
            for (int32_t Y = 0; Y < static_cast<int32_t>(C.WANTH); ++Y) {
                for (int32_t X = 0; X < static_cast<int32_t>(C.WANTW); ++X) {
                    const int32_t SX = C.X + X, SY = C.Y + Y;
                    const uint32_t WANT = SX < 32 && SY < 32 ? WHOLE.PIXEL({SX, SY}) : 0x00FF00FFu;
                    ASSERT_EQ(B->PIXEL({X, Y}), WANT) << X << "," << Y;
                }
            }
        }
    }
}

// A load replaces the former image and its saved channel, keeps the opacity,
// and a failed load leaves the bitmap empty.
TEST(Png, LoadingReplacesTheImageAndFailureEmptiesIt) {
    gfx_set_mode(64, 64, 32, 1, 0, 0);
    BITMAP B(4, 4, 0xFF102030u, 32);
    B.PRESERVEALPHACHANNEL();
    B.ALPHA(100);
    ASSERT_EQ(B.LOADFROMFILE((SET / "c2d8-n-32x32.png").string(), 0, 0, 0, 0), BOOLEAN::TRUE);
    EXPECT_EQ(B.WIDTH(), 32u);
    EXPECT_EQ(B.ALPHACHANNEL(), nullptr);
    EXPECT_EQ(B.ALPHA(), 100);
    EXPECT_EQ(B.PIXELALPHA({0, 0}), 255);  // the file's alpha, not the opacity
    EXPECT_EQ(B.LOADFROMFILE((SET / "missing.png").string(), 0, 0, 0, 0), BOOLEAN::FALSE);
    EXPECT_EQ(B.HANDLE(), nullptr);
    const std::string DATA = READBYTES(SET / "x-crc-IDAT-c0d16-n-17x17-trns.png");
    EXPECT_EQ(B.LOADFROMMEMORY(DATA.data(), static_cast<int32_t>(DATA.size()), 0, 0, 0, 0), BOOLEAN::FALSE);
    EXPECT_EQ(B.HANDLE(), nullptr);
    EXPECT_EQ(B.LOADFROMMEMORY(nullptr, 1000, 0, 0, 0, 0), BOOLEAN::FALSE);
}
