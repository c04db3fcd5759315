// Text drawing against its peers, all with DejaVu Sans, anti-aliased, onto
// the same opaque 32-bit picture: a 2000-character paragraph at 16 px wrapped
// at 600 pixels, and a 60-character line at 48 px.
//   sdl_ttf    TTF_RenderUTF8_Blended(_Wrapped) and SDL_BlitSurface with blending
//   cairo      cairo_show_text on an image surface over the same rows, line by line
//   blendloop  the text's glyph coverage, rendered once by FreeType and
//              placed where the engine places it, blended by a straight loop:
//              the practical limit of drawing a cached string, which is what
//              the engine's row is (its shaping and glyphs cached by the
//              first draw)
//   harfbuzz   (text_shaping) hb_shape of the same text, against the engine's
//              whole layout (bidirectional levels, faces, shaping, line
//              breaking) without its cache of recent layouts
// Items are characters of text.
#include <ORVEX.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../engine/GRAPHICS/VECTORIZE.h"
#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using ORVEX::TEXT::FONT;
using ORVEX::TEXT::PLACEDGLYPH;
using ORVEX::TEXT::TEXTLAYOUT;

const char* const FONTFILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t COLOR = 0xFFFFF0C0u;

std::string PARAGRAPHTEXT() {
    const std::string SENTENCES =
        "The raft drifts down the fjord while lanterns bob on the dark water. Keep clear of the whirlpools, "
        "fish out every light you can reach, and watch the cliffs for falling ice. ";
    std::string TEXT;
    while (TEXT.size() < 2000) TEXT += SENTENCES;
    TEXT.resize(2000);
    return TEXT;
}
const std::string LINETEXT = "Waves of Fire: the lantern harvest begins at dusk, 12 points";
static_assert(sizeof("Waves of Fire: the lantern harvest begins at dusk, 12 points") - 1 == 60);

struct CASEDATA {
    std::string NAME;   // text_paragraph, text_line
    std::string SIZENAME;
    std::string TEXT;
    int32_t SIZE;
    int32_t WRAP;  // 0: one line
    int32_t W;
    int32_t H;
};

const CASEDATA& PARAGRAPH() {
    static const CASEDATA C{"text_paragraph", "16px", PARAGRAPHTEXT(), 16, 600, 640, 640};
    return C;
}
const CASEDATA& LINE() {
    static const CASEDATA C{"text_line", "48px", LINETEXT, 48, 0, 1800, 80};
    return C;
}

void COUNTCHARS(benchmark::State& STATE, const CASEDATA& C) {
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * static_cast<int64_t>(C.TEXT.size()));
}

// The lines the engine breaks the text into, with the baseline of each.
std::vector<std::pair<std::string, int32_t>> LINESOF(const FONT& F, const CASEDATA& C) {
    std::map<int32_t, std::pair<uint32_t, uint32_t>> SPANS;  // baseline -> first and last cluster
    for (const PLACEDGLYPH& G : F.GLYPHS(C.TEXT, C.SIZE, {C.WRAP})) {
        auto [IT, NEW] = SPANS.try_emplace(G.Y, G.CLUSTER, G.CLUSTER);
        IT->second.first = std::min(IT->second.first, G.CLUSTER);
        IT->second.second = std::max(IT->second.second, G.CLUSTER);
    }
    std::vector<std::pair<std::string, int32_t>> LINES;
    for (const auto& [Y, SPAN] : SPANS) LINES.emplace_back(C.TEXT.substr(SPAN.first, SPAN.second - SPAN.first + 1), Y);
    return LINES;
}

void ADDENGINE(const CASEDATA& C) {
    ADD(C.NAME, {C.W, C.H, C.SIZENAME.c_str()}, "orvex", [&C](benchmark::State& STATE) {
        IMAGE TARGET = TARGETPICTURE(C.W, C.H);
        FONT F;
        if (!ORVEX::ISTRUE(F.LOADFROMFILE(FONTFILE))) return STATE.SkipWithError("no DejaVu Sans");
        F.DRAWTEXT(TARGET.get(), 20, 0, C.TEXT, C.SIZE, COLOR, {C.WRAP});  // shapes once, fills the cache
        for (auto _ : STATE) {
            F.DRAWTEXT(TARGET.get(), 20, 0, C.TEXT, C.SIZE, COLOR, {C.WRAP});
            benchmark::ClobberMemory();
        }
        COUNTCHARS(STATE, C);
    });
}

void ADDSDLTTF(const CASEDATA& C) {
    ADD(C.NAME, {C.W, C.H, C.SIZENAME.c_str()}, "sdl_ttf", [&C](benchmark::State& STATE) {
        IMAGE TARGET = TARGETPICTURE(C.W, C.H);
        if (TTF_WasInit() == 0 && TTF_Init() != 0) return STATE.SkipWithError("TTF_Init failed");
        TTF_Font* F = TTF_OpenFont(FONTFILE, C.SIZE);
        if (!F) return STATE.SkipWithError("no DejaVu Sans");
        SDL_Surface* DEST = SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEPIXELS(TARGET.get()), C.W, C.H, 32,
                                                               static_cast<int>(TARGET->pitch), SDL_PIXELFORMAT_ARGB8888);
        const SDL_Color FG{0xFF, 0xF0, 0xC0, 0xFF};
        for (auto _ : STATE) {
            SDL_Surface* TEXT = C.WRAP > 0 ? TTF_RenderUTF8_Blended_Wrapped(F, C.TEXT.c_str(), FG, C.WRAP)
                                           : TTF_RenderUTF8_Blended(F, C.TEXT.c_str(), FG);
            SDL_Rect AT{20, 0, 0, 0};
            SDL_BlitSurface(TEXT, nullptr, DEST, &AT);
            SDL_FreeSurface(TEXT);
            benchmark::ClobberMemory();
        }
        SDL_FreeSurface(DEST);
        TTF_CloseFont(F);
        COUNTCHARS(STATE, C);
    });
}

void ADDCAIRO(const CASEDATA& C) {
    ADD(C.NAME, {C.W, C.H, C.SIZENAME.c_str()}, "cairo", [&C](benchmark::State& STATE) {
        IMAGE TARGET = TARGETPICTURE(C.W, C.H);
        FONT ENGINEFONT;
        if (!ORVEX::ISTRUE(ENGINEFONT.LOADFROMFILE(FONTFILE))) return STATE.SkipWithError("no DejaVu Sans");
        const auto LINES = LINESOF(ENGINEFONT, C);  // cairo draws lines; the breaking is the engine's
        FT_Library LIB = nullptr;
        FT_Face FACE = nullptr;
        FT_Init_FreeType(&LIB);
        FT_New_Face(LIB, FONTFILE, 0, &FACE);
        cairo_surface_t* SURFACE = cairo_image_surface_create_for_data(ORVEX::PLATFORM::IMAGEPIXELS(TARGET.get()),
                                                                       CAIRO_FORMAT_ARGB32, C.W, C.H,
                                                                       static_cast<int>(TARGET->pitch));
        cairo_t* CR = cairo_create(SURFACE);
        cairo_font_face_t* CFACE = cairo_ft_font_face_create_for_ft_face(FACE, 0);
        cairo_set_font_face(CR, CFACE);
        cairo_set_font_size(CR, C.SIZE);
        cairo_set_source_rgba(CR, 1.0, 0xF0 / 255.0, 0xC0 / 255.0, 1.0);
        for (auto _ : STATE) {
            for (const auto& [TEXT, Y] : LINES) {
                cairo_move_to(CR, 20, Y);
                cairo_show_text(CR, TEXT.c_str());
            }
            cairo_surface_flush(SURFACE);
            benchmark::ClobberMemory();
        }
        cairo_destroy(CR);
        cairo_font_face_destroy(CFACE);
        cairo_surface_destroy(SURFACE);
        FT_Done_Face(FACE);
        FT_Done_FreeType(LIB);
        COUNTCHARS(STATE, C);
    });
}

// A glyph's coverage as FreeType renders it.
struct MASK {
    int32_t LEFT;  // from the origin, right
    int32_t TOP;   // from the origin, down
    int32_t W;
    int32_t H;
    std::vector<uint8_t> COVERAGE;
};

// Where a glyph lands: its mask, the mask's top-left on the target, and the
// clipped box (X0, Y0, W, H) on the target.
struct PLACE {
    const MASK* M;
    int32_t MX;
    int32_t MY;
    int32_t X0;
    int32_t Y0;
    int32_t W;
    int32_t H;
};

// (V + 127) / 255 in both 16-bit halves of V.
ORVEX_INLINE uint32_t DIV255PAIR(uint32_t V) {
    const uint32_t T = V + 0x00800080u;
    return ((T + ((T >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// The straight loop: every pixel of every glyph row by the engine's rule,
// red with blue and alpha with green in 16-bit halves of a word, in rows of
// a length the compiler vectorises.
ORVEX_KERNEL(BLENDGLYPHS, (gfx_image* T, const std::vector<PLACE>& PLACED), (T, PLACED)) {
    const uint32_t SRB = COLOR & 0x00FF00FFu, SAG = 0x00FF0000u | ((COLOR >> 8) & 0xFFu);
    for (const PLACE& P : PLACED) {
        for (int32_t Y = 0; Y < P.H; ++Y) {
            uint32_t* __restrict D =
                reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(T, static_cast<uint32_t>(P.Y0 + Y))) + P.X0;
            const uint8_t* __restrict C =
                P.M->COVERAGE.data() + size_t(P.Y0 + Y - P.MY) * size_t(P.M->W) + size_t(P.X0 - P.MX);
            const int32_t N = P.W;
            for (int32_t X = 0; X < N; ++X) {
                const uint32_t W = C[X], K = 255 - W, V = D[X];
                D[X] = DIV255PAIR(SAG * W + ((V >> 8) & 0x00FF00FFu) * K) << 8 |
                       DIV255PAIR(SRB * W + (V & 0x00FF00FFu) * K);
            }
        }
    }
}

// The same case's glyph coverage drawn by BLENDGLYPHS: what a cached string can cost at best.
void ADDBLENDLOOP(const CASEDATA& C) {
    ADD(C.NAME, {C.W, C.H, C.SIZENAME.c_str()}, "blendloop", [&C](benchmark::State& STATE) {
        IMAGE TARGET = TARGETPICTURE(C.W, C.H);
        FONT F;
        if (!ORVEX::ISTRUE(F.LOADFROMFILE(FONTFILE))) return STATE.SkipWithError("no DejaVu Sans");
        FT_Library LIB = nullptr;
        FT_Face FACE = nullptr;
        FT_Init_FreeType(&LIB);
        FT_New_Face(LIB, FONTFILE, 0, &FACE);
        FT_Set_Pixel_Sizes(FACE, 0, static_cast<FT_UInt>(C.SIZE));
        std::map<uint32_t, MASK> MASKS;  // by glyph id; the map keeps their addresses
        std::vector<PLACE> PLACED;
        for (const PLACEDGLYPH& G : F.GLYPHS(C.TEXT, C.SIZE, {C.WRAP})) {
            auto [IT, NEW] = MASKS.try_emplace(G.GLYPH);
            MASK& M = IT->second;
            if (NEW) {
                FT_Load_Glyph(FACE, G.GLYPH, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
                FT_Render_Glyph(FACE->glyph, FT_RENDER_MODE_NORMAL);
                const FT_Bitmap& B = FACE->glyph->bitmap;
                M = {FACE->glyph->bitmap_left, -FACE->glyph->bitmap_top, static_cast<int32_t>(B.width),
                     static_cast<int32_t>(B.rows), {}};
                for (uint32_t R = 0; R < B.rows; ++R) {
                    const uint8_t* ROW = B.buffer + R * static_cast<uint32_t>(B.pitch);
                    M.COVERAGE.insert(M.COVERAGE.end(), ROW, ROW + B.width);
                }
            }
            const int32_t MX = 20 + G.X + M.LEFT, MY = G.Y + M.TOP;
            const int32_t X0 = std::max(0, MX), Y0 = std::max(0, MY);
            const int32_t X1 = std::min(C.W, MX + M.W), Y1 = std::min(C.H, MY + M.H);
            if (X0 < X1 && Y0 < Y1) PLACED.push_back({&M, MX, MY, X0, Y0, X1 - X0, Y1 - Y0});
        }
        FT_Done_Face(FACE);
        FT_Done_FreeType(LIB);
        for (auto _ : STATE) {
            BLENDGLYPHS(TARGET.get(), PLACED);
            benchmark::ClobberMemory();
        }
        COUNTCHARS(STATE, C);
    });
}

void ADDSHAPING(const CASEDATA& C) {
    ADD("text_shaping", {C.W, C.H, C.SIZENAME.c_str()}, "orvex", [&C](benchmark::State& STATE) {
        FONT F;
        if (!ORVEX::ISTRUE(F.LOADFROMFILE(FONTFILE))) return STATE.SkipWithError("no DejaVu Sans");
        for (auto _ : STATE) {
            const FONT FRESH = F;  // shares the face, not the recent layouts: every call lays out anew
            benchmark::DoNotOptimize(FRESH.GLYPHS(C.TEXT, C.SIZE, {C.WRAP}).size());
        }
        COUNTCHARS(STATE, C);
    });
    ADD("text_shaping", {C.W, C.H, C.SIZENAME.c_str()}, "harfbuzz", [&C](benchmark::State& STATE) {
        hb_blob_t* BLOB = hb_blob_create_from_file(FONTFILE);
        hb_face_t* FACE = hb_face_create(BLOB, 0);
        hb_font_t* HBFONT = hb_font_create(FACE);
        hb_font_set_scale(HBFONT, C.SIZE * 64, C.SIZE * 64);
        hb_buffer_t* BUF = hb_buffer_create();
        for (auto _ : STATE) {
            hb_buffer_clear_contents(BUF);
            hb_buffer_add_utf8(BUF, C.TEXT.data(), static_cast<int>(C.TEXT.size()), 0, -1);
            hb_buffer_guess_segment_properties(BUF);
            hb_shape(HBFONT, BUF, nullptr, 0);
            benchmark::DoNotOptimize(hb_buffer_get_length(BUF));
        }
        hb_buffer_destroy(BUF);
        hb_font_destroy(HBFONT);
        hb_face_destroy(FACE);
        hb_blob_destroy(BLOB);
        COUNTCHARS(STATE, C);
    });
}

}  // namespace

void ADDTEXT() {
    if (!std::filesystem::exists(FONTFILE)) return;  // no font, no text rows
    for (const CASEDATA* C : {&PARAGRAPH(), &LINE()}) {
        ADDENGINE(*C);
        ADDSDLTTF(*C);
        ADDCAIRO(*C);
        ADDBLENDLOOP(*C);
    }
    ADDSHAPING(PARAGRAPH());
}

}  // namespace ORVEXBENCH
