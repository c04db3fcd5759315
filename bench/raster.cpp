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
    explicit PAIR(const PICTURESIZE& S) : SRC(SOURCEPICTURE(S.W, S.H)), DST(TARGETPICTURE(S.W, S.H)) {}
};

void MEMCPYROWS(gfx_image* DST, gfx_image* SRC) {
    const size_t bytes = size_t{SRC->width} * 4;
    for (uint32_t y = 0; y < SRC->height; ++y) {
        std::memcpy(ORVEX::PLATFORM::IMAGEROW(DST, y), ORVEX::PLATFORM::IMAGEROW(SRC, y), bytes);
    }
    benchmark::ClobberMemory();
}

void ENGINE(const std::string& CASE, const PICTURESIZE& S, int32_t CODE, int32_t ALPHA) {
    ADD(CASE, S, "orvex", [S, CODE, ALPHA](benchmark::State& STATE) {
        PAIR p(S);
        for (auto _ : STATE) {
            gfx_put(p.DST.get(), 0, 0, p.SRC.get(), 0, 0, S.W - 1, S.H - 1, CODE, ALPHA, nullptr, nullptr);
            benchmark::ClobberMemory();
        }
        COUNTPIXELS(STATE, S);
    });
}

void MEMCPYPEER(const std::string& CASE, const PICTURESIZE& S) {
    ADD(CASE, S, "memcpy", [S](benchmark::State& STATE) {
        PAIR p(S);
        for (auto _ : STATE) MEMCPYROWS(p.DST.get(), p.SRC.get());
        COUNTPIXELS(STATE, S);
    });
}

// ---- SDL2: surfaces over the very same pixel rows ----

struct SDLSURFACE {
    SDL_Surface* P;
    SDLSURFACE(gfx_image* IMG, Uint32 FORMAT)
        : P(SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEROW(IMG, 0), static_cast<int>(IMG->width),
                                               static_cast<int>(IMG->height), 32, static_cast<int>(IMG->pitch),
                                               FORMAT)) {}
    ~SDLSURFACE() { SDL_FreeSurface(P); }
    SDLSURFACE(const SDLSURFACE&) = delete;
    SDLSURFACE& operator=(const SDLSURFACE&) = delete;
};

enum class SDLBLIT { COLORKEY, BLEND, ALPHAMOD };

void SDLPEER(const std::string& CASE, const PICTURESIZE& S, SDLBLIT KIND) {
    ADD(CASE, S, "sdl", [S, KIND](benchmark::State& STATE) {
        PAIR p(S);
        // constant alpha: the source's own alpha is not used, as under code 9
        SDLSURFACE src(p.SRC.get(), KIND == SDLBLIT::ALPHAMOD ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
        SDLSURFACE dst(p.DST.get(), SDL_PIXELFORMAT_ARGB8888);
        if (!src.P || !dst.P) {
            STATE.SkipWithError(SDL_GetError());
            return;
        }
        switch (KIND) {
            case SDLBLIT::COLORKEY:
                SDL_SetSurfaceBlendMode(src.P, SDL_BLENDMODE_NONE);
                SDL_SetColorKey(src.P, SDL_TRUE, SDL_MapRGB(src.P->format, 255, 0, 255));
                break;
            case SDLBLIT::BLEND: SDL_SetSurfaceBlendMode(src.P, SDL_BLENDMODE_BLEND); break;
            case SDLBLIT::ALPHAMOD:
                SDL_SetSurfaceBlendMode(src.P, SDL_BLENDMODE_BLEND);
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
    return pixman_image_create_bits(FORMAT, static_cast<int>(IMG->width), static_cast<int>(IMG->height),
                                    reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, 0)),
                                    static_cast<int>(IMG->pitch));
}

enum class PIXMANOP { OVER, ADD, OVERSOLIDMASK };

void PIXMANPEER(const std::string& CASE, const PICTURESIZE& S, PIXMANOP KIND) {
    ADD(CASE, S, "pixman", [S, KIND](benchmark::State& STATE) {
        PAIR p(S);
        pixman_image_t* src =
            PIXMANIMAGE(p.SRC.get(), KIND == PIXMANOP::OVERSOLIDMASK ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8);
        pixman_image_t* dst = PIXMANIMAGE(p.DST.get(), PIXMAN_a8r8g8b8);
        pixman_image_t* mask = nullptr;
        if (KIND == PIXMANOP::OVERSOLIDMASK) {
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
    for (const PICTURESIZE& s : SIZES) {
        ENGINE("copy", s, 1, -1);
        MEMCPYPEER("copy", s);
        const char* BITWISE[] = {"invert", "and", "or", "xor"};
        for (int32_t i = 0; i < 4; ++i) {
            ENGINE(BITWISE[i], s, 2 + i, -1);
            MEMCPYPEER(BITWISE[i], s);
        }
        ENGINE("colorkey", s, 0, -1);
        SDLPEER("colorkey", s, SDLBLIT::COLORKEY);
        ENGINE("alpha", s, 6, -1);
        PIXMANPEER("alpha", s, PIXMANOP::OVER);
        SDLPEER("alpha", s, SDLBLIT::BLEND);
        ENGINE("add", s, 7, 255);
        PIXMANPEER("add", s, PIXMANOP::ADD);
        ENGINE("constalpha", s, 9, 128);
        PIXMANPEER("constalpha", s, PIXMANOP::OVERSOLIDMASK);
        SDLPEER("constalpha", s, SDLBLIT::ALPHAMOD);
    }
}

}  // namespace ORVEXBENCH
