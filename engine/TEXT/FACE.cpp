/*
 * Turns font data into line metrics, positioned glyphs and trimmed coverage images, using FreeType
 * and HarfBuzz for a font file and the built-in tables otherwise. OPEN checks the table directory
 * and ties both libraries to one copy of the bytes, held in SCALABLE; a built-in face leaves FT
 * empty, and the other methods branch on that. SHAPE gives glyph ids and positions, and GLYPH
 * turns an id and a size into an image kept in CACHE. The FreeType size, the HarfBuzz scale and
 * the shaping buffer are state shared between calls, so calls that shape, measure or render on one
 * face must not overlap.
 */
#include "FACE.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "BUILTIN.h"

namespace ORVEX::TEXT {

namespace {

// Font files are big-endian. Reading byte by byte works on any host and at any alignment, and
// widening first keeps the top byte out of a sign bit.
uint32_t BE32(const uint8_t* P) noexcept {
    return uint32_t{P[0]} << 24 | uint32_t{P[1]} << 16 | uint32_t{P[2]} << 8 | P[3];
}
uint32_t BE16(const uint8_t* P) noexcept { return uint32_t{P[0]} << 8 | P[1]; }

// Whether every table of face INDEX lies inside the data: a truncated file
// is refused here, before FreeType might accept it with tables missing.
bool TABLESINSIDE(const std::vector<uint8_t>& D, int32_t INDEX) {
    const size_t N = D.size();
    if (N < 12 || INDEX < 0) return false;
    size_t DIR = 0;
    if (BE32(D.data()) == 0x74746366u) {  // 'ttcf', a collection
        const uint64_t COUNT = BE32(D.data() + 8);
        // The offsets of a collection's faces start at byte 12, 4 bytes each, so face 2 has its
        // offset at byte 20 and needs 24 bytes of data.
        const uint64_t ENTRY = 12 + 4 * static_cast<uint64_t>(INDEX);
        if (static_cast<uint64_t>(INDEX) >= COUNT || ENTRY + 4 > N) return false;
        DIR = BE32(D.data() + ENTRY);
    } else if (INDEX != 0) {
        return false;
    }
    // DIR may come straight from the file, so it is checked before anything is read through it;
    // testing DIR > N first keeps N - DIR from wrapping.
    if (DIR > N || N - DIR < 12) return false;
    const uint64_t TABLES = BE16(D.data() + DIR + 4);
    // A 12-byte header is followed by one 16-byte record per table. With 300 bytes and DIR 0 there
    // is room for (300 - 12) / 16 = 18 records, so a count of 19 is refused.
    if (TABLES == 0 || (N - DIR - 12) / 16 < TABLES) return false;
    for (uint64_t T = 0; T < TABLES; ++T) {
        const uint8_t* RECORD = D.data() + DIR + 12 + 16 * T;
        const uint64_t OFFSET = BE32(RECORD + 8);
        const uint64_t LENGTH = BE32(RECORD + 12);
        // Table offsets count from the start of the file, in a collection too, so they are held
        // against N and not against DIR.
        if (OFFSET > N || LENGTH > N - OFFSET) return false;
    }
    return true;
}

// Glyph images beyond these are refused rather than rendered (a hostile
// font can ask for any size of outline).
constexpr int64_t MAXGLYPHSIDE = 16384;
// The area limit is tighter than the side limit: 4096 x 4096 just passes, while a glyph 16384 wide
// may be at most 1024 high.
constexpr int64_t MAXGLYPHAREA = int64_t{1} << 24;

// Line metrics from a face that gives odd numbers stay usable.
SIZEMETRICS SANE(int32_t SIZE, int64_t ASCENT, int64_t DESCENT, int64_t HEIGHT) noexcept {
    // Ascent and descent are held to 0 to 4 times SIZE, and the line height is at least their sum.
    // At size 16, values of 100, -3 and 10 become 64, 0 and 64. The reach fields are left for
    // REACH to set.
    const int64_t MOST = 4 * int64_t{SIZE};
    ASCENT = std::clamp<int64_t>(ASCENT, 0, MOST);
    DESCENT = std::clamp<int64_t>(DESCENT, 0, MOST);
    if (ASCENT + DESCENT == 0) ASCENT = SIZE;
    HEIGHT = std::clamp<int64_t>(HEIGHT, ASCENT + DESCENT, 2 * MOST);
    return {static_cast<int32_t>(ASCENT), static_cast<int32_t>(DESCENT), static_cast<int32_t>(HEIGHT)};
}

}  // namespace

struct FACE::SCALABLE {
    // FreeType and HarfBuzz both read these bytes in place, so they must not change or move while
    // the face lives. The destructor body runs before members are destroyed, so DATA outlasts both
    // libraries' objects.
    std::vector<uint8_t> DATA;
    FT_Library LIBRARY = nullptr;
    FT_Face FTFACE = nullptr;
    hb_blob_t* BLOB = nullptr;
    hb_face_t* HBFACE = nullptr;
    hb_font_t* HBFONT = nullptr;
    hb_buffer_t* BUFFER = nullptr;
    int32_t FTSIZE = 0;  // the size FreeType is set to, 0 for none yet
    bool FTSIZEOK = false;
    // The size HarfBuzz's scale is set for, tracked apart from FTSIZE because shaping and
    // rendering may use different sizes in turn.
    int32_t HBSIZE = 0;
    std::unordered_map<int32_t, SIZEMETRICS> METRICS;

    // Also cleans up after an OPEN that failed halfway: HarfBuzz's destroy functions accept null,
    // while the FreeType handles are tested. The face goes before its library, since
    // FT_Done_FreeType would free the face as well.
    ~SCALABLE() {
        hb_buffer_destroy(BUFFER);
        hb_font_destroy(HBFONT);
        hb_face_destroy(HBFACE);
        hb_blob_destroy(BLOB);
        if (FTFACE) FT_Done_Face(FTFACE);
        if (LIBRARY) FT_Done_FreeType(LIBRARY);
    }

    // Must come before any use of FTFACE that depends on the size. The outcome is remembered with
    // the size, so a size that failed is not tried again until another has been set.
    bool USESIZE(int32_t SIZE) {
        if (FTSIZE != SIZE) {
            FTSIZE = SIZE;
            FTSIZEOK = FT_Set_Pixel_Sizes(FTFACE, 0, static_cast<FT_UInt>(SIZE)) == 0;
        }
        return FTSIZEOK;
    }
};

// Defined where SCALABLE is a complete type, so that destroying FT can run its destructor.
FACE::~FACE() = default;

std::shared_ptr<FACE> FACE::OPEN(std::vector<uint8_t>&& DATA, int32_t INDEX) {
    if (!TABLESINSIDE(DATA, INDEX)) return nullptr;
    auto S = std::make_unique<SCALABLE>();
    // The bytes move to their final place before either library is given a pointer to them. From
    // here on an early return releases everything through S.
    S->DATA = std::move(DATA);
    if (FT_Init_FreeType(&S->LIBRARY) != 0) return nullptr;
    if (FT_New_Memory_Face(S->LIBRARY, S->DATA.data(), static_cast<FT_Long>(S->DATA.size()), INDEX, &S->FTFACE) != 0) {
        S->FTFACE = nullptr;
        return nullptr;
    }
    const FT_Face F = S->FTFACE;
    if (!FT_IS_SFNT(F) || !FT_IS_SCALABLE(F) || F->num_glyphs < 1 || F->units_per_EM < 1) return nullptr;
    S->BLOB = hb_blob_create(reinterpret_cast<const char*>(S->DATA.data()), static_cast<unsigned>(S->DATA.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    S->HBFACE = hb_face_create(S->BLOB, static_cast<unsigned>(INDEX));
    // HarfBuzz returns an empty object, not null, when creation fails, so a zero glyph count is
    // the sign of failure. The buffer check below works the same way.
    if (hb_face_get_glyph_count(S->HBFACE) == 0) return nullptr;
    S->HBFONT = hb_font_create(S->HBFACE);
    S->BUFFER = hb_buffer_create();
    if (!hb_buffer_allocation_successful(S->BUFFER)) return nullptr;
    std::shared_ptr<FACE> RESULT(new FACE());
    RESULT->FT = std::move(S);
    RESULT->CACHE.LIMIT(DEFAULTCACHELIMIT);
    return RESULT;
}

void FACE::REACH(SIZEMETRICS& M, int32_t SIZE) const noexcept {
    const FT_BBox& B = FT->FTFACE->bbox;
    // Stands for no known bound. It stays well inside int32_t, so a caller can add moderate
    // offsets to it.
    constexpr int32_t ANYWHERE = 1 << 30;
    M.REACHLEFT = -ANYWHERE;
    M.REACHRIGHT = M.REACHUP = M.REACHDOWN = ANYWHERE;
    if (B.xMin > B.xMax || B.yMin > B.yMax) return;  // a box that means nothing bounds nothing
    const double SCALE = static_cast<double>(SIZE) / FT->FTFACE->units_per_EM;
    // At size 32 the margin is 2 + 2 = 4 pixels, so an xMax of one em gives a right reach of 32 +
    // 4 = 36.
    const double ROOM = 2.0 + SIZE / 16.0;  // hinting moves outlines by a pixel or so
    // Clamped before the cast, because converting a double that is out of int32_t's range is
    // undefined.
    const auto BOUNDED = [](double V) { return static_cast<int32_t>(std::clamp(V, -1e9, 1e9)); };
    M.REACHLEFT = BOUNDED(std::floor(B.xMin * SCALE - ROOM));
    M.REACHRIGHT = BOUNDED(std::ceil(B.xMax * SCALE + ROOM));
    M.REACHUP = BOUNDED(std::ceil(B.yMax * SCALE + ROOM));
    // REACHDOWN counts downwards from the baseline, so yMin, normally negative, changes sign: a
    // quarter em below at size 32 gives 8 + 4 = 12.
    M.REACHDOWN = BOUNDED(std::ceil(-B.yMin * SCALE + ROOM));
}

std::shared_ptr<FACE> FACE::BUILTINFACE(BUILTINFONT DESIGN) {
    std::shared_ptr<FACE> RESULT(new FACE());
    RESULT->DESIGN = DESIGN;
    RESULT->CACHE.LIMIT(DEFAULTCACHELIMIT);
    return RESULT;
}

bool FACE::HASCHAR(char32_t CP) const noexcept {
    if (!FT) return BUILTIN::HASGLYPH(CP);
    hb_codepoint_t G = 0;
    // Looks only at the font's character map; no shaping takes place.
    return hb_font_get_nominal_glyph(FT->HBFONT, CP, &G) != 0;
}

int32_t FACE::DRAWNSIZE(int32_t SIZE) const noexcept {
    if (FT) return SIZE;
    const int32_t CELL = BUILTIN::CELLOF(DESIGN).HEIGHT;
    // Rounds down to a whole multiple of the cell but never below one cell: with the 8-row design
    // 20 gives 16 and 5 gives 8. A size already rounded comes back unchanged.
    return std::max(1, SIZE / CELL) * CELL;
}

SIZEMETRICS FACE::METRICS(int32_t SIZE) {
    if (!FT) {
        const BUILTIN::CELL C = BUILTIN::CELLOF(DESIGN);
        const int32_t SCALE = DRAWNSIZE(SIZE) / C.HEIGHT;
        const int32_t ASCENT = C.ASCENT * SCALE, DESCENT = (C.HEIGHT - C.ASCENT) * SCALE;
        return {ASCENT, DESCENT, C.HEIGHT * SCALE, 0, 8 * SCALE, ASCENT, DESCENT};
    }
    if (const auto IT = FT->METRICS.find(SIZE); IT != FT->METRICS.end()) return IT->second;
    // If FreeType refuses the size, these stand in: ascent and height equal to SIZE, no descent.
    // They are cached like real ones.
    SIZEMETRICS M = SANE(SIZE, SIZE, 0, SIZE);
    if (FT->USESIZE(SIZE)) {
        // FreeType rounds a scalable face's ascender up and descender down to whole pixels
        const FT_Size_Metrics& F = FT->FTFACE->size->metrics;
        // FreeType's values are in 1/64 pixel, and adding 63 before the shift rounds up. The
        // descender is negative below the baseline: -200 gives (63 + 200) >> 6 = 4 pixels.
        M = SANE(SIZE, (int64_t{F.ascender} + 63) >> 6, (63 - int64_t{F.descender}) >> 6,
                 (int64_t{F.height} + 63) >> 6);
    }
    REACH(M, SIZE);
    // Bounds the cache when many sizes pass through. Dropping everything is harmless, as callers
    // get copies and a lost entry is worked out again.
    if (FT->METRICS.size() >= 256) FT->METRICS.clear();
    FT->METRICS.emplace(SIZE, M);
    return M;
}

// Appends to OUT and leaves what it already holds. Both paths give advances in 1/64 pixel,
// clusters as indices into the whole TEXT, and glyphs in visual order from left to right.
void FACE::SHAPE(const std::vector<char32_t>& TEXT, size_t START, size_t LEN, bool RTL, uint32_t SCRIPT, int32_t SIZE,
                 std::vector<SHAPEDGLYPH>& OUT) {
    if (!FT) {
        const int32_t ADVANCE = 8 * (DRAWNSIZE(SIZE) / BUILTIN::CELLOF(DESIGN).HEIGHT) * 64;
        const size_t FIRST = OUT.size();
        for (size_t I = START; I < START + LEN; ++I) {
            // For a built-in face the glyph id is the character code itself, which RENDERBUILTIN
            // turns back into a character.
            const char32_t CP = BUILTIN::HASGLYPH(TEXT[I]) ? TEXT[I] : char32_t{0xFFFD};
            OUT.push_back({static_cast<uint32_t>(CP), static_cast<uint32_t>(I), ADVANCE, 0, 0});
        }
        // Only the glyphs added by this call are reversed; earlier runs in OUT keep their order.
        if (RTL) std::reverse(OUT.begin() + static_cast<std::ptrdiff_t>(FIRST), OUT.end());
        return;
    }
    if (FT->HBSIZE != SIZE) {
        // The factor 64 makes HarfBuzz's positions come out in 1/64 pixel, to match the built-in
        // path.
        hb_font_set_scale(FT->HBFONT, SIZE * 64, SIZE * 64);
        FT->HBSIZE = SIZE;
    }
    hb_buffer_t* B = FT->BUFFER;
    hb_buffer_clear_contents(B);
    static_assert(sizeof(char32_t) == sizeof(uint32_t));
    // The whole text is passed with the run marked inside it, so HarfBuzz sees the neighbouring
    // characters, which matters for joining scripts, and numbers clusters from the start of TEXT.
    hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(TEXT.data()), static_cast<int>(TEXT.size()),
                        static_cast<unsigned>(START), static_cast<int>(LEN));
    hb_buffer_set_direction(B, RTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(B, static_cast<hb_script_t>(SCRIPT));
    hb_buffer_guess_segment_properties(B);  // the language, as HarfBuzz's default
    hb_shape(FT->HBFONT, B, nullptr, 0);
    if (!hb_buffer_allocation_successful(B)) return;  // out of memory: this run shows nothing
    unsigned COUNT = 0;
    const hb_glyph_info_t* INFO = hb_buffer_get_glyph_infos(B, &COUNT);
    const hb_glyph_position_t* POS = hb_buffer_get_glyph_positions(B, nullptr);
    for (unsigned I = 0; I < COUNT; ++I) {
        OUT.push_back({INFO[I].codepoint, INFO[I].cluster, POS[I].x_advance, POS[I].x_offset, POS[I].y_offset});
    }
}

GLYPHCACHE::ENTRY* FACE::GLYPH(int32_t SIZE, uint32_t ID, bool ALIASED) {
    // Built-in glyphs have no separate aliased form, so both requests share one cache entry.
    // Rounding the size next does the same for sizes that draw alike.
    if (!FT) ALIASED = false;
    SIZE = DRAWNSIZE(SIZE);
    // The id fills the low 32 bits, the aliased flag bit 32, and the size the 31 bits above,
    // enough for any positive int32_t.
    const uint64_t KEY = uint64_t(uint32_t(SIZE)) << 33 | uint64_t{ALIASED} << 32 | ID;
    if (GLYPHCACHE::ENTRY* HIT = CACHE.FIND(KEY)) return HIT;
    GLYPHMASK SHAPE;
    std::vector<uint8_t> PIXELS;
    if (FT) {
        // a glyph that cannot be rendered is kept as an empty one, not tried again every frame
        if (!RENDERSCALABLE(SIZE, ID, ALIASED, SHAPE, PIXELS)) {
            SHAPE = GLYPHMASK{};
            PIXELS.clear();
        }
    } else {
        RENDERBUILTIN(SIZE, ID, SHAPE, PIXELS);
    }
    return CACHE.PUT(KEY, SHAPE, PIXELS);
}

namespace {

// Copies the inked part of a W x H coverage image (rows PITCH bytes apart)
// into PIXELS and sets SHAPE's box, relative to the image's top-left.
void TRIMMED(const uint8_t* SRC, size_t PITCH, int32_t W, int32_t H, GLYPHMASK& SHAPE, std::vector<uint8_t>& PIXELS) {
    // An image without ink, such as a space, leaves with this empty shape and no pixels.
    SHAPE = GLYPHMASK{};
    PIXELS.clear();
    int32_t X0 = W, X1 = -1, Y0 = -1, Y1 = -1;
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* ROW = SRC + size_t(Y) * PITCH;
        int32_t FIRST = 0, LAST = W - 1;
        while (FIRST < W && ROW[FIRST] == 0) ++FIRST;
        // Skipping blank rows also guarantees that the scan from the right below meets ink and
        // stops inside the row.
        if (FIRST == W) continue;
        while (ROW[LAST] == 0) --LAST;
        X0 = std::min(X0, FIRST);
        X1 = std::max(X1, LAST);
        if (Y0 < 0) Y0 = Y;
        Y1 = Y;
    }
    if (Y0 < 0) return;
    SHAPE.LEFT = X0;
    // TOP counts upwards, so ink starting Y0 rows below the image's top is at -Y0. The renderers
    // then add the height of that top above the baseline.
    SHAPE.TOP = -Y0;
    SHAPE.W = X1 - X0 + 1;
    SHAPE.H = Y1 - Y0 + 1;
    PIXELS.resize(size_t(SHAPE.W) * size_t(SHAPE.H));
    for (int32_t Y = 0; Y < SHAPE.H; ++Y) {
        std::memcpy(PIXELS.data() + size_t(Y) * size_t(SHAPE.W), SRC + size_t(Y0 + Y) * PITCH + size_t(X0),
                    size_t(SHAPE.W));
    }
}

}  // namespace

bool FACE::RENDERSCALABLE(int32_t SIZE, uint32_t ID, bool ALIASED, GLYPHMASK& SHAPE, std::vector<uint8_t>& PIXELS) {
    if (!FT->USESIZE(SIZE)) return false;
    // Embedded bitmaps are turned off so that an ordinary glyph arrives as an outline, whose size
    // can be checked before any pixels are made.
    const FT_Int32 FLAGS = FT_LOAD_NO_BITMAP | (ALIASED ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Glyph(FT->FTFACE, ID, FLAGS) != 0) return false;
    const FT_GlyphSlot SLOT = FT->FTFACE->glyph;
    if (SLOT->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_BBox BOX;
    FT_Outline_Get_CBox(&SLOT->outline, &BOX);
    // The box is in 1/64 pixel and grows outwards to whole pixels: from -10 to 650 it runs from
    // pixel -1 to 11, 12 wide. The control box encloses the curves, so it can only overstate the
    // size.
    const int64_t W = ((int64_t{BOX.xMax} + 63) >> 6) - (int64_t{BOX.xMin} >> 6);
    const int64_t H = ((int64_t{BOX.yMax} + 63) >> 6) - (int64_t{BOX.yMin} >> 6);
    if (W > MAXGLYPHSIDE || H > MAXGLYPHSIDE || W * H > MAXGLYPHAREA) return false;
    if (FT_Render_Glyph(SLOT, ALIASED ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& B = SLOT->bitmap;
    // The loops below walk down from the buffer's start, which needs a pitch that is not negative.
    // A glyph with no rows may have no buffer and still passes.
    if (B.pitch < 0 || (B.rows > 0 && !B.buffer)) return false;
    const auto BW = static_cast<int32_t>(B.width), BH = static_cast<int32_t>(B.rows);
    const auto PITCH = static_cast<size_t>(B.pitch);
    if (B.pixel_mode == FT_PIXEL_MODE_GRAY && B.num_grays == 256) {
        TRIMMED(B.buffer, PITCH, BW, BH, SHAPE, PIXELS);
    } else if (B.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::vector<uint8_t> GRAY(size_t(BW) * size_t(BH));
        for (int32_t Y = 0; Y < BH; ++Y) {
            const uint8_t* BITS = B.buffer + size_t(Y) * PITCH;
            // Eight pixels share a byte, the leftmost in the top bit: X = 10 tests 0x20 in byte 1.
            // Ink becomes 255 so that aliased glyphs are stored like smooth ones.
            for (int32_t X = 0; X < BW; ++X) GRAY[size_t(Y) * size_t(BW) + size_t(X)] = (BITS[X >> 3] & (0x80u >> (X & 7))) ? 255 : 0;
        }
        TRIMMED(GRAY.data(), size_t(BW), BW, BH, SHAPE, PIXELS);
    } else {
        return false;
    }
    // Moves the box from the bitmap's corner to the glyph origin: with bitmap_top 12 and two blank
    // rows trimmed, TOP is -2 + 12 = 10.
    SHAPE.LEFT += SLOT->bitmap_left;
    SHAPE.TOP += SLOT->bitmap_top;
    return true;
}

void FACE::RENDERBUILTIN(int32_t SIZE, uint32_t ID, GLYPHMASK& SHAPE, std::vector<uint8_t>& PIXELS) const {
    const BUILTIN::CELL C = BUILTIN::CELLOF(DESIGN);
    // Divides exactly, because GLYPH passes a size already rounded by DRAWNSIZE.
    const int32_t SCALE = SIZE / C.HEIGHT;
    const uint8_t* ROWS = BUILTIN::GLYPHROWS(DESIGN, static_cast<char32_t>(ID));
    // the cell at scale 1, then trimmed, then each pixel made a SCALE x SCALE block
    uint8_t CELL[8 * 16];
    for (int32_t Y = 0; Y < C.HEIGHT; ++Y) {
        for (int32_t X = 0; X < 8; ++X) CELL[Y * 8 + X] = (ROWS[Y] & (0x80u >> X)) ? 255 : 0;
    }
    GLYPHMASK SMALL;
    std::vector<uint8_t> INK;
    TRIMMED(CELL, 8, 8, C.HEIGHT, SMALL, INK);
    // In the small design at scale 2, ink starting on row 2 gives TOP = (7 - 2) * 2 = 10. The
    // pitch and pointer stay unset, as the bytes are returned in PIXELS.
    SHAPE = GLYPHMASK{SMALL.LEFT * SCALE, (C.ASCENT + SMALL.TOP) * SCALE, SMALL.W * SCALE, SMALL.H * SCALE, 0, nullptr};
    PIXELS.resize(size_t(SHAPE.W) * size_t(SHAPE.H));
    for (int32_t Y = 0; Y < SMALL.H; ++Y) {
        uint8_t* FIRST = PIXELS.data() + size_t(Y) * size_t(SCALE) * size_t(SHAPE.W);
        for (int32_t X = 0; X < SMALL.W; ++X) {
            std::memset(FIRST + size_t(X) * size_t(SCALE), INK[size_t(Y * SMALL.W + X)], size_t(SCALE));
        }
        // The first row of each block is filled by the loop above and then copied to the SCALE - 1
        // rows under it.
        for (int32_t K = 1; K < SCALE; ++K) std::memcpy(FIRST + size_t(K) * size_t(SHAPE.W), FIRST, size_t(SHAPE.W));
    }
}

}  // namespace ORVEX::TEXT
