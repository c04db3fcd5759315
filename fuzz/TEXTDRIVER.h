// Turns arbitrary bytes into font loads and text layout: the fuzz_text
// target runs it, and tests/text/text_regress.cpp replays every input kept
// under tests/data/regress/ named text-* through it.
//
// The first byte picks what the rest is:
//   0  up to 255 bytes of the drawing part below (a length byte first), then
//      font data to load;
//   1  patches to DejaVu Sans (a count byte, then a 32-bit offset and a byte
//      each), so that damage reaches past the checks at load, then the
//      drawing part;
//   2  the drawing part alone, with DejaVu Sans, FreeSans as its fallback
//      and the built-in font (the built-in font alone when the files are
//      missing).
// The drawing part is a size, a wrap width, an alignment, a line spacing, a
// position, a colour and the anti-aliasing switch, then the text: the rest of
// the input. The text is measured, laid out, drawn onto a small image and
// made into a label.
//
// RUNTEXT returns false when the engine broke one of its promises: a failed
// load that left a face behind, a label that disagrees with its result, a
// glyph whose cluster lies outside the text, a cache beyond its bound.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "DRIVERS.h"

namespace ORVEX::FUZZ {

inline const std::vector<uint8_t>& DEJAVUBYTES() {
    static const std::vector<uint8_t> BYTES = [] {
        std::ifstream IN("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
    }();
    return BYTES;
}

/// The fonts of selector 2, loaded once.
inline std::vector<TEXT::FONT>& STANDINGFONTS() {
    static std::vector<TEXT::FONT> FONTS = [] {
        std::vector<TEXT::FONT> ALL(2);
        ALL[0].LOADBUILTIN(TEXT::BUILTINFONT::SMALL);
        ALL[1].LOADBUILTIN(TEXT::BUILTINFONT::TALL);
        TEXT::FONT SCALABLE, FALLBACK;
        const std::vector<uint8_t>& D = DEJAVUBYTES();
        if (!D.empty() && ISTRUE(SCALABLE.LOADFROMMEMORY(D.data(), static_cast<int32_t>(D.size())))) {
            if (ISTRUE(FALLBACK.LOADFROMFILE("/usr/share/fonts/truetype/freefont/FreeSans.ttf"))) {
                SCALABLE.ADDFALLBACK(FALLBACK);
            }
            SCALABLE.ADDFALLBACK(ALL[1]);
            ALL.push_back(SCALABLE);
        }
        for (TEXT::FONT& F : ALL) F.CACHELIMIT(1u << 20);
        return ALL;
    }();
    return FONTS;
}

/// Lays out, draws and labels what the rest of B says with F.
inline bool DRAWWITH(const TEXT::FONT& F, BYTES& B) {
    static constexpr int32_t SIZES[] = {0, 1, 2, 5, 8, 13, 16, 24, 40, 64, 200, TEXT::MAXTEXTSIZE, TEXT::MAXTEXTSIZE + 1, -7};
    const uint8_t SEL = B.U8();
    const int32_t SIZE = SEL < 248 ? 1 + SEL % 48 : B.PICK(SIZES);  // huge sizes are slow to render: rarely
    TEXT::TEXTLAYOUT LAYOUT;
    LAYOUT.WIDTH = B.U8() < 128 ? 0 : COORD(B);
    LAYOUT.ALIGNMENT = static_cast<TEXT::ALIGN>(B.U8() % 4);  // 3 is no alignment at all
    LAYOUT.LINESPACING = B.U8() < 200 ? static_cast<int8_t>(B.U8()) : COORD(B);
    const int32_t X = COORD(B), Y = COORD(B);
    const uint32_t COLOR = B.U32();
    const bool ALIASED = (B.U8() & 1) != 0;
    const std::string_view TEXT(reinterpret_cast<const char*>(B.HERE()), B.LEFT());

    TEXT::FONT USE = F;  // a copy: its settings are its own, its faces and caches shared
    USE.ANTIALIAS(TOBOOLEAN(!ALIASED));
    const TEXT::TEXTMETRICS M = USE.MEASURE(TEXT, SIZE, LAYOUT);
    if (M.LINES < 0 || M.HEIGHT < 0 || M.WIDTH < 0 || M.INK.W < 0 || M.INK.H < 0) return false;
    for (const TEXT::PLACEDGLYPH& G : USE.GLYPHS(TEXT, SIZE, LAYOUT)) {
        if (G.CLUSTER >= TEXT.size() || G.FACE < 1 || G.FACE > USE.FACES()) return false;
    }
    gfx_image* IMG = PLATFORM::ALLOCIMAGE(64, 48, 4);
    if (!IMG) return false;
    USE.DRAWTEXT(IMG, X, Y, TEXT, SIZE, COLOR, LAYOUT);
    PLATFORM::FREEIMAGE(IMG);
    GRAPHICS::BITMAP LABEL;
    MATH::POINT ORIGIN;
    const BOOLEAN MADE = USE.RENDERTEXT(LABEL, TEXT, SIZE, COLOR, LAYOUT, &ORIGIN);
    if (ISTRUE(MADE) != (LABEL.HANDLE() != nullptr) || !CONSISTENT(LABEL)) return false;
    return USE.CACHEBYTES() <= USE.CACHELIMIT() * static_cast<uint64_t>(USE.FACES());
}

inline bool RUNTEXT(const uint8_t* DATA, size_t SIZE) {
    BYTES B(DATA, SIZE);
    const uint8_t MODE = B.U8() % 3;
    if (MODE == 0) {
        const size_t WANTED = B.U8();  // (a read of its own: the order of operands is unspecified)
        const size_t LENGTH = std::min(WANTED, B.LEFT());
        const std::string TEXT(reinterpret_cast<const char*>(B.HERE()), LENGTH);
        for (size_t I = 0; I < LENGTH; ++I) B.U8();
        TEXT::FONT F;
        const BOOLEAN LOADED = F.LOADFROMMEMORY(B.HERE(), static_cast<int32_t>(B.LEFT()));
        if (LOADED != F.LOADED() || F.FACES() != (ISTRUE(LOADED) ? 1 : 0)) return false;
        if (!ISTRUE(LOADED)) return true;
        F.CACHELIMIT(1u << 20);
        const std::vector<uint8_t> REST(TEXT.begin(), TEXT.end());
        BYTES DRAW(REST.data(), REST.size());
        return DRAWWITH(F, DRAW);
    }
    if (MODE == 1) {
        std::vector<uint8_t> FONTDATA = DEJAVUBYTES();
        if (FONTDATA.empty()) return true;
        const uint8_t PATCHES = B.U8() % 16;
        for (uint8_t I = 0; I < PATCHES; ++I) {
            const uint32_t OFFSET = B.U32();
            const uint8_t VALUE = B.U8();
            FONTDATA[OFFSET % FONTDATA.size()] = VALUE;
        }
        TEXT::FONT F;
        const BOOLEAN LOADED = F.LOADFROMMEMORY(FONTDATA.data(), static_cast<int32_t>(FONTDATA.size()));
        if (LOADED != F.LOADED()) return false;
        if (!ISTRUE(LOADED)) return true;
        F.CACHELIMIT(1u << 20);
        return DRAWWITH(F, B);
    }
    std::vector<TEXT::FONT>& FONTS = STANDINGFONTS();
    return DRAWWITH(FONTS[B.U8() % FONTS.size()], B);
}

}  // namespace ORVEX::FUZZ
