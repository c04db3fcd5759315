// The raster codes of gfx_put against memcpy, SDL2's surface blits and
// pixman's compositing, on the same pixels.
#include <SDL.h>
#include <pixman.h>

#include <cstring>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

// The pictures of one measurement: a source and a target of the same size.
struct PAIR {
    IMAGE SRC;
    IMAGE DST;
    // The content shapes the source alone; the target is requested without one, so a case and its
    // sprite variant differ only in what is drawn.
    PAIR(const PICTURESIZE& S, CONTENT C) : SRC(SOURCEPICTURE(S.W, S.H, 1, C)), DST(TARGETPICTURE(S.W, S.H)) {}
};

// Copies row by row through the row pointers, so padding between rows is left alone and the two
// pictures may differ in pitch. DST must be at least as large as SRC.
void MEMCPYROWS(gfx_image* DST, gfx_image* SRC) {
    const size_t bytes = size_t{SRC->width} * 4;
    for (uint32_t y = 0; y < SRC->height; ++y) {
        std::memcpy(ORVEX::PLATFORM::IMAGEROW(DST, y), ORVEX::PLATFORM::IMAGEROW(SRC, y), bytes);
    }
    // Makes the compiler assume that the memory is read, so that it cannot drop the copies.
    benchmark::ClobberMemory();
}

// Registers one measurement of gfx_put. CODE and ALPHA go to it unchanged, while SET goes to ADD,
// which selects the threads and the processor build around the body.
void ENGINE(const std::string& CASE, const PICTURESIZE& S, int32_t CODE, int32_t ALPHA,
            CONTENT C = CONTENT::RANDOM, const std::string& WHO = "orvex", SETTING SET = {}) {
    // Everything is captured by value because the body runs long after the registering function
    // has returned.
    ADD(CASE, S, WHO, SET, [S, CODE, ALPHA, C](benchmark::State& STATE) {
        PAIR p(S, C);
        for (auto _ : STATE) {
            // The source rectangle ends at its last pixel, 639, 479 for a 640 x 480 picture. The
            // target is not restored between passes, here or in the SDL2 and pixman peers, so each
            // pass draws over the result of the one before.
            gfx_put(p.DST.get(), 0, 0, p.SRC.get(), 0, 0, S.W - 1, S.H - 1, CODE, ALPHA, nullptr, nullptr);
            benchmark::ClobberMemory();
        }
        COUNTPIXELS(STATE, S);
    });
}

// The yardstick for codes 1 to 5. The work of memcpy does not depend on pixel values, so there is
// no content to choose.
void MEMCPYPEER(const std::string& CASE, const PICTURESIZE& S) {
    ADD(CASE, S, "memcpy", [S](benchmark::State& STATE) {
        PAIR p(S, CONTENT::RANDOM);
        for (auto _ : STATE) MEMCPYROWS(p.DST.get(), p.SRC.get());
        COUNTPIXELS(STATE, S);
    });
}

// ---- SDL2: surfaces over the very same pixel rows ----

struct SDLSURFACE {
    // Null if SDL could not make the surface, which SDLPEER checks. The pixels still belong to the
    // engine's image, which must outlive this object.
    SDL_Surface* P;
    SDLSURFACE(gfx_image* IMG, Uint32 FORMAT)
        : P(SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEROW(IMG, 0), static_cast<int>(IMG->width),
                                               static_cast<int>(IMG->height), 32, static_cast<int>(IMG->pitch),
                                               FORMAT)) {}
    // SDL_FreeSurface accepts null and leaves pixels alone that were handed in from outside.
    ~SDLSURFACE() { SDL_FreeSurface(P); }
    // A copy would free the same surface twice.
    SDLSURFACE(const SDLSURFACE&) = delete;
    SDLSURFACE& operator=(const SDLSURFACE&) = delete;
};

// COLORKEYRGB: the colour key on a source taken as RGB888, which SDL2 blits
// faster and which is as faithful for code 0 (the alpha byte is cleared).
enum class SDLBLIT { COLORKEY, COLORKEYRGB, BLEND, ALPHAMOD };

void SDLPEER(const std::string& CASE, const PICTURESIZE& S, SDLBLIT KIND, CONTENT C = CONTENT::RANDOM) {
    ADD(CASE, S, KIND == SDLBLIT::COLORKEYRGB ? "sdl_rgb888" : "sdl", [S, KIND, C](benchmark::State& STATE) {
        PAIR p(S, C);
        // constant alpha: the source's own alpha is not used, as under code 9
        const bool rgb = KIND == SDLBLIT::ALPHAMOD || KIND == SDLBLIT::COLORKEYRGB;
        // RGB888 has no alpha channel, so SDL2 ignores the top byte of each pixel. The surfaces
        // are declared after the pictures and therefore go first.
        SDLSURFACE src(p.SRC.get(), rgb ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
        SDLSURFACE dst(p.DST.get(), SDL_PIXELFORMAT_ARGB8888);
        if (!src.P || !dst.P) {
            STATE.SkipWithError(SDL_GetError());
            return;
        }
        switch (KIND) {
            case SDLBLIT::COLORKEY:
            case SDLBLIT::COLORKEYRGB:
                // A surface with an alpha channel starts out in blend mode; without this call the
                // colour key case would blend as well.
                SDL_SetSurfaceBlendMode(src.P, SDL_BLENDMODE_NONE);
                // The key is magenta, mapped through the source's own format because the two
                // formats give different words for it.
                SDL_SetColorKey(src.P, SDL_TRUE, SDL_MapRGB(src.P->format, 255, 0, 255));
                break;
            case SDLBLIT::BLEND: SDL_SetSurfaceBlendMode(src.P, SDL_BLENDMODE_BLEND); break;
            case SDLBLIT::ALPHAMOD:
                SDL_SetSurfaceBlendMode(src.P, SDL_BLENDMODE_BLEND);
                // 128 of 255, about one half, matches the 128 that ENGINE passes for the same
                // case.
                SDL_SetSurfaceAlphaMod(src.P, 128);
                break;
        }
        for (auto _ : STATE) {
            SDL_BlitSurface(src.P, nullptr, dst.P, nullptr);
            benchmark::ClobberMemory();
        }
        COUNTPIXELS(STATE, S);
    });
}

// ---- pixman: images over the very same pixel rows ----

pixman_image_t* PIXMANIMAGE(gfx_image* IMG, pixman_format_code_t FORMAT) {
    // pixman takes the row stride in bytes here and does not take over the pixels.
    return pixman_image_create_bits(FORMAT, static_cast<int>(IMG->width), static_cast<int>(IMG->height),
                                    reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, 0)),
                                    static_cast<int>(IMG->pitch));
}

enum class PIXMANOP { OVER, ADD, OVERSOLIDMASK };

void PIXMANPEER(const std::string& CASE, const PICTURESIZE& S, PIXMANOP KIND, CONTENT C = CONTENT::RANDOM) {
    ADD(CASE, S, "pixman", [S, KIND, C](benchmark::State& STATE) {
        PAIR p(S, C);
        // With constant alpha the source is read as opaque, so that the mask alone sets the
        // strength.
        pixman_image_t* src =
            PIXMANIMAGE(p.SRC.get(), KIND == PIXMANOP::OVERSOLIDMASK ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8);
        pixman_image_t* dst = PIXMANIMAGE(p.DST.get(), PIXMAN_a8r8g8b8);
        pixman_image_t* mask = nullptr;
        if (KIND == PIXMANOP::OVERSOLIDMASK) {
            // Channels are 16 bits wide: 128 * 257 is 0x8080, the same strength as 128 in 8 bits.
            // Compositing uses the mask's alpha, so its colours can stay zero.
            const pixman_color_t half{0, 0, 0, 0x8080};
            mask = pixman_image_create_solid_fill(&half);
        }
        const pixman_op_t op = KIND == PIXMANOP::ADD ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        for (auto _ : STATE) {
            pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, S.W, S.H);
            benchmark::ClobberMemory();
        }
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(dst);
        pixman_image_unref(src);
        COUNTPIXELS(STATE, S);
    });
}

}  // namespace

void ADDRASTER() {
    const SETTING PORTABLE{1, SETTING::BUILD::PORTABLE};
    const SETTING AVX2{1, SETTING::BUILD::AVX2};
    for (const PICTURESIZE& s : SIZES) {
        ENGINE("copy", s, 1, -1);
        MEMCPYPEER("copy", s);
        const char* BITWISE[] = {"invert", "and", "or", "xor"};
        for (int32_t i = 0; i < 4; ++i) {
            // The names stand in the order of the codes: invert is 2, and is 3, or is 4, xor is 5.
            ENGINE(BITWISE[i], s, 2 + i, -1);
            MEMCPYPEER(BITWISE[i], s);
        }
        // pixel by pixel random pictures, and the same codes on sprite-like runs
        for (const CONTENT c : {CONTENT::RANDOM, CONTENT::SPRITES}) {
            const std::string of = c == CONTENT::SPRITES ? "_sprites" : "";
            ENGINE("colorkey" + of, s, 0, -1, c);
            SDLPEER("colorkey" + of, s, SDLBLIT::COLORKEY, c);
            // SDLPEER names this row sdl_rgb888, so it stands beside the plain sdl row of the same
            // case.
            SDLPEER("colorkey" + of, s, SDLBLIT::COLORKEYRGB, c);
            ENGINE("alpha" + of, s, 6, -1, c);
            PIXMANPEER("alpha" + of, s, PIXMANOP::OVER, c);
            SDLPEER("alpha" + of, s, SDLBLIT::BLEND, c);
            ENGINE("add" + of, s, 7, 255, c);
            PIXMANPEER("add" + of, s, PIXMANOP::ADD, c);
            ENGINE("constalpha" + of, s, 9, 128, c);
            PIXMANPEER("constalpha" + of, s, PIXMANOP::OVERSOLIDMASK, c);
            SDLPEER("constalpha" + of, s, SDLBLIT::ALPHAMOD, c);
        }
        // the portable loops, against the AVX2 ones and the peer
        ENGINE("alpha_portable", s, 6, -1, CONTENT::RANDOM, "orvex", PORTABLE);
        // ADD registers nothing here on a processor without AVX2; the portable row is registered
        // regardless.
        ENGINE("alpha_portable", s, 6, -1, CONTENT::RANDOM, "avx2", AVX2);
        PIXMANPEER("alpha_portable", s, PIXMANOP::OVER);
        ENGINE("constalpha_portable", s, 9, 128, CONTENT::RANDOM, "orvex", PORTABLE);
        ENGINE("constalpha_portable", s, 9, 128, CONTENT::RANDOM, "avx2", AVX2);
        PIXMANPEER("constalpha_portable", s, PIXMANOP::OVERSOLIDMASK);
    }
}

}  // namespace ORVEXBENCH
