// The decoder on the conformance set written at build time (make_pngset.cpp):
// every image against an independent decode, every corrupt variant refused
// without a word on stderr.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include "SHAREDDATA.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "STBPNG.h"
#include "TESTIMAGES.h"

using namespace ORVEX;
namespace fs = std::filesystem;

namespace {

struct FILEDATA {
    std::string NAME;
    std::string DATA;
    fs::path PATH;
};

std::vector<FILEDATA> SETFILES(bool CORRUPT) {
    std::vector<FILEDATA> OUT;
    for (const auto& ENTRY : fs::directory_iterator(ORVEXTEST::PNGSET())) {
        const std::string NAME = ENTRY.path().filename().string();
        if ((NAME.rfind("x-", 0) == 0) != CORRUPT) continue;
        std::ifstream IN(ENTRY.path(), std::ios::binary);
        OUT.push_back({NAME, {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()}, ENTRY.path()});
    }
    std::sort(OUT.begin(), OUT.end(), [](const FILEDATA& A, const FILEDATA& B) { return A.NAME < B.NAME; });
    return OUT;
}

using IMAGE = ORVEXTEST::LOADEDIMAGE;

// Pixel by pixel against RGBA bytes, reporting the first difference.
::testing::AssertionResult SAMEPIXELS(const IMAGE& GOT, const stbi_uc* WANT, int W, int H) {
    if (!GOT.IMG) return ::testing::AssertionFailure() << "refused";
    if (GOT.IMG->bpp != 4 || GOT.IMG->width != static_cast<uint32_t>(W) || GOT.IMG->height != static_cast<uint32_t>(H)) {
        return ::testing::AssertionFailure() << GOT.IMG->width << "x" << GOT.IMG->height << " at " << GOT.IMG->bpp
                                             << " bytes a pixel, want " << W << "x" << H;
    }
    for (uint32_t Y = 0; Y < static_cast<uint32_t>(H); ++Y) {
        for (uint32_t X = 0; X < static_cast<uint32_t>(W); ++X) {
            const stbi_uc* P = WANT + (size_t{Y} * static_cast<size_t>(W) + X) * 4;
            const uint32_t ARGB = uint32_t{P[3]} << 24 | uint32_t{P[0]} << 16 | uint32_t{P[1]} << 8 | P[2];
            if (GOT.AT(X, Y) != ARGB) {
                return ::testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") is " << std::hex
                                                     << GOT.AT(X, Y) << ", want " << ARGB;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Every image decodes, from its file and from memory, to the independent
// decoder's pixels; and the set holds every colour type and bit depth,
// interlaced and not, with and without tRNS, at the size its name gives.
TEST(PngSet, EveryImageMatchesTheIndependentDecode) {
    const std::vector<FILEDATA> FILES = SETFILES(false);
    std::set<std::tuple<int, int, bool, bool>> KINDS;
    for (const FILEDATA& F : FILES) {
        SCOPED_TRACE(F.NAME);
        // c<colour>d<depth>-<n|i>-<W>x<H>[-trns].png
        int COLOR = 0, DEPTH = 0, NAMEW = 0, NAMEH = 0, TAIL = 0;
        char INTERLACE = 0;
        ASSERT_EQ(std::sscanf(F.NAME.c_str(), "c%dd%d-%c-%dx%d%n", &COLOR, &DEPTH, &INTERLACE, &NAMEW, &NAMEH, &TAIL), 5);
        const std::string REST = F.NAME.substr(static_cast<size_t>(TAIL));
        ASSERT_TRUE(REST == ".png" || REST == "-trns.png");
        KINDS.insert({COLOR, DEPTH, INTERLACE == 'i', REST != ".png"});
        int W = 0, H = 0, N = 0;
        stbi_uc* REF = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(F.DATA.data()),
                                             static_cast<int>(F.DATA.size()), &W, &H, &N, 4);
        ASSERT_NE(REF, nullptr) << stbi_failure_reason();
        EXPECT_EQ(W, NAMEW);
        EXPECT_EQ(H, NAMEH);
        EXPECT_TRUE(SAMEPIXELS(IMAGE(GRAPHICS::png_load(F.PATH.c_str(), 2)), REF, W, H)) << "from the file";
        EXPECT_TRUE(SAMEPIXELS(IMAGE(GRAPHICS::png_load_mem(F.DATA.data(), static_cast<int32_t>(F.DATA.size()), 2)),
                               REF, W, H))
            << "from memory";
        stbi_image_free(REF);
    }
    // 15 colour type and depth pairs, each interlaced and not; tRNS for the
    // 11 of grey, RGB and palette
    EXPECT_EQ(KINDS.size(), 2u * (15 + 11));
}

// Bad checksums, cut or short image data, no IEND, bad header fields, and
// PLTE and tRNS chunks of impossible lengths: all refused, quietly.
TEST(PngSet, EveryCorruptVariantIsRefused) {
    const std::vector<FILEDATA> FILES = SETFILES(true);
    std::set<std::string> DAMAGES;
    ::testing::internal::CaptureStderr();
    for (const FILEDATA& F : FILES) {
        SCOPED_TRACE(F.NAME);
        DAMAGES.insert(F.NAME.substr(2, F.NAME.rfind("-c") - 2));
        EXPECT_EQ(IMAGE(GRAPHICS::png_load(F.PATH.c_str(), 2)).IMG, nullptr);
        EXPECT_EQ(IMAGE(GRAPHICS::png_load_mem(F.DATA.data(), static_cast<int32_t>(F.DATA.size()), 2)).IMG, nullptr);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (const char* KIND : {"crc-IHDR", "crc-PLTE", "crc-IDAT", "crc-IEND", "cut-IDAT", "short-IDAT", "half-rows",
                             "no-IEND", "PLTE-3n+1", "PLTE-257", "tRNS-past-PLTE", "tRNS-odd"}) {
        EXPECT_TRUE(DAMAGES.count(KIND)) << KIND << " is missing from the set";
    }
}
