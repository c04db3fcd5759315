// Shapes and transformed sprites against pixman, cairo and SDL2_gfx on the
// same pixel rows. Each case draws one seeded scene scaled to the picture;
// the items are the shapes (or sprites) drawn, except for the rectangle
// fill, whose items are pixels.
#include <ORVEX.h>
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL2_rotozoom.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

using ORVEX::BOOLEAN;
using ORVEX::GRAPHICS::BITMAP;
using ORVEX::SHAPES::CANVAS;
constexpr double PI = std::numbers::pi;

// ---- Scenes ---------------------------------------------------------------------------------

struct SEGMENT {
    int32_t X1, Y1, X2, Y2;
};
struct DISC {
    int32_t X, Y, R;
};
// Where a sprite goes: the position of its centre in the target, the turn in degrees and the
// enlargement.
struct SPRITEAT {
    double X, Y, ANGLE, SCALE;
};

// The counts of one scene. They are also passed to SCENE as the items of an iteration, so scene
// and item count change together.
constexpr int32_t LINES = 200;
constexpr int32_t CIRCLES = 100;
constexpr int32_t POLYGONS = 20;
constexpr int32_t SPRITES = 100;
constexpr int32_t STARPOINTS = 7;

std::vector<SEGMENT> LINESCENE(const PICTURESIZE& S) {
    // The seed is fixed, so each contender and each run draws the same lines. The generator's
    // sequence is laid down by the standard, while the results of the library's distributions are
    // not, hence the plain remainders.
    std::mt19937 R(7);
    std::vector<SEGMENT> OUT;
    for (int32_t I = 0; I < LINES; ++I) {
        const auto X = [&] { return static_cast<int32_t>(R() % static_cast<uint32_t>(S.W)); };
        const auto Y = [&] { return static_cast<int32_t>(R() % static_cast<uint32_t>(S.H)); };
        // Separate declarators run from left to right, which fixes the order of the four draws and
        // with it the scene.
        const int32_t X1 = X(), Y1 = Y(), X2 = X(), Y2 = Y();
        OUT.push_back({X1, Y1, X2, Y2});
    }
    return OUT;
}

std::vector<DISC> CIRCLESCENE(const PICTURESIZE& S) {
    std::mt19937 R(11);
    std::vector<DISC> OUT;
    // The limit grows with the picture: at a height of 480 it is 48, and the radii run from 4 to
    // 51. A height below 10 would make it zero and the remainder below undefined.
    const int32_t MAXR = S.H / 10;
    for (int32_t I = 0; I < CIRCLES; ++I) {
        // Centres fall anywhere inside the picture, so discs near an edge hang over it and have to
        // be clipped.
        const auto X = static_cast<int32_t>(R() % static_cast<uint32_t>(S.W));
        const auto Y = static_cast<int32_t>(R() % static_cast<uint32_t>(S.H));
        const auto RAD = static_cast<int32_t>(4 + R() % static_cast<uint32_t>(MAXR));
        OUT.push_back({X, Y, RAD});
    }
    return OUT;
}

// Stars about a centre, so that a fan from the centre tessellates them.
std::vector<std::vector<ORVEX::MATH::POINTF>> POLYGONSCENE(const PICTURESIZE& S) {
    std::mt19937 R(13);
    std::vector<std::vector<ORVEX::MATH::POINTF>> OUT;
    for (int32_t I = 0; I < POLYGONS; ++I) {
        const double CX = R() % static_cast<uint32_t>(S.W), CY = R() % static_cast<uint32_t>(S.H);
        // At a height of 480 the outer radius lies between 60 and 119, and the inner one is 45
        // percent of it.
        const double OUTER = S.H / 8.0 + R() % static_cast<uint32_t>(S.H / 8), INNER = OUTER * 0.45;
        std::vector<ORVEX::MATH::POINTF> P;
        for (int32_t K = 0; K < 2 * STARPOINTS; ++K) {
            const double A = K * PI / STARPOINTS + I;
            // Even corners lie on the outer radius and odd ones on the inner, which makes the
            // outline concave.
            const double RAD = K % 2 ? INNER : OUTER;
            P.push_back({CX + RAD * std::cos(A), CY + RAD * std::sin(A)});
        }
        OUT.push_back(P);
    }
    return OUT;
}

std::vector<SPRITEAT> SPRITESCENE(const PICTURESIZE& S) {
    std::mt19937 R(17);
    std::vector<SPRITEAT> OUT;
    for (int32_t I = 0; I < SPRITES; ++I) {
        const double X = R() % static_cast<uint32_t>(S.W), Y = R() % static_cast<uint32_t>(S.H);
        // The remainder is taken before the division, giving 0 to 359.9 degrees in tenths. The
        // scale runs from 0.75 to just under 2.
        const double ANGLE = R() % 3600 / 10.0, SCALE = 0.75 + (R() % 1000) / 800.0;
        OUT.push_back({X, Y, ANGLE, SCALE});
    }
    return OUT;
}

// A 64 x 64 sprite: a disc with a soft edge over transparency.
IMAGE SPRITEIMAGE() {
    NEEDSCREEN();
    IMAGE IMG(gfx_image_create(64, 64, 0, 32, 0));
    for (int32_t Y = 0; Y < 64; ++Y) {
        for (int32_t X = 0; X < 64; ++X) {
            // The middle of 64 pixels lies between numbers 31 and 32, hence 31.5.
            const double D = std::hypot(X - 31.5, Y - 31.5);
            // Opaque up to a distance of 28, transparent from 31 on and linear between: a distance
            // of 29.5 gives 0.5, stored as an alpha of 127.
            const double A = std::clamp((31.0 - D) / 3.0, 0.0, 1.0);
            // Coordinates stop at 63, so X * 4 and Y * 4 reach at most 252 and stay within their
            // bytes.
            ROW(IMG.get(), Y)[X] = static_cast<uint32_t>(A * 255) << 24 | static_cast<uint32_t>(X * 4) << 16 |
                                   static_cast<uint32_t>(Y * 4) << 8 | 0x80u;
        }
    }
    return IMG;
}

void COUNT(benchmark::State& STATE, int64_t PERITERATION) {
    STATE.SetItemsProcessed(static_cast<int64_t>(STATE.iterations()) * PERITERATION);
}

// ---- Peers' views of the same rows ----------------------------------------------------------

struct CAIRO {
    // Declared before the context because members are built in this order and cairo_create needs
    // the surface. The pixels stay with the engine's image, which must outlive both.
    cairo_surface_t* SURFACE;
    cairo_t* CR;
    explicit CAIRO(gfx_image* IMG)
        : SURFACE(cairo_image_surface_create_for_data(ORVEX::PLATFORM::IMAGEROW(IMG, 0), CAIRO_FORMAT_ARGB32,
                                                      static_cast<int>(IMG->width), static_cast<int>(IMG->height),
                                                      static_cast<int>(IMG->pitch))),
          CR(cairo_create(SURFACE)) {}
    ~CAIRO() {
        // The context draws on the surface, so it goes first.
        cairo_destroy(CR);
        cairo_surface_destroy(SURFACE);
    }
    // A copy would release both objects a second time.
    CAIRO(const CAIRO&) = delete;
    CAIRO& operator=(const CAIRO&) = delete;
};

struct SDLGFX {
    // Must stay ahead of RENDERER, which is built on it. If the surface is null, no renderer is
    // made.
    SDL_Surface* SURFACE;
    SDL_Renderer* RENDERER;
    // SDL2_gfx draws through a renderer, so a software renderer is set up over the picture's own
    // rows.
    explicit SDLGFX(gfx_image* IMG)
        : SURFACE(SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEROW(IMG, 0), static_cast<int>(IMG->width),
                                                     static_cast<int>(IMG->height), 32, static_cast<int>(IMG->pitch),
                                                     SDL_PIXELFORMAT_ARGB8888)),
          RENDERER(SURFACE ? SDL_CreateSoftwareRenderer(SURFACE) : nullptr) {}
    ~SDLGFX() {
        // The renderer holds on to the surface as its target and has to be destroyed before it.
        if (RENDERER) SDL_DestroyRenderer(RENDERER);
        SDL_FreeSurface(SURFACE);
    }
    SDLGFX(const SDLGFX&) = delete;
    SDLGFX& operator=(const SDLGFX&) = delete;
};

pixman_image_t* PIXMANIMAGE(gfx_image* IMG) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(IMG->width), static_cast<int>(IMG->height),
                                    reinterpret_cast<uint32_t*>(ORVEX::PLATFORM::IMAGEROW(IMG, 0)),
                                    static_cast<int>(IMG->pitch));
}

// The colour of every shape: translucent, so that every pixel is blended.
constexpr uint32_t COLOR = 0xC0E08040u;
// The bytes of COLOR taken apart: alpha C0, red E0, green 80, blue 40. Both forms must change
// together, or the engine and its peers would draw different colours.
constexpr uint8_t CR = 0xE0, CG = 0x80, CB = 0x40, CA = 0xC0;

// cairo takes channels from 0 to 1, not yet multiplied by alpha, and multiplies them itself. An
// alpha of C0 is 192 / 255, about 0.75.
void CAIROCOLOR(cairo_t* C) { cairo_set_source_rgba(C, CR / 255.0, CG / 255.0, CB / 255.0, CA / 255.0); }


/// Registers CASE/SIZE/WHO: SETUP(target) readies a peer on a fresh target
/// picture and returns the drawing of one scene, ITEMS items each time.
template <class MAKE>
void SCENE(const std::string& CASE, const PICTURESIZE& S, const std::string& WHO, int64_t ITEMS, MAKE SETUP) {
    // The benchmark library may run this body several times while it looks for an iteration count,
    // and SETUP is called anew each time. SETUP is therefore held by value and has to be
    // repeatable.
    ADD(CASE, S, WHO, [S, ITEMS, SETUP](benchmark::State& STATE) {
        // Declared before DRAW so that it is destroyed after it: DRAW holds the canvases and
        // surfaces that point into these rows.
        IMAGE DST = TARGETPICTURE(S.W, S.H);
        auto DRAW = SETUP(DST.get());
        for (auto _ : STATE) {
            DRAW();
            benchmark::ClobberMemory();
        }
        COUNT(STATE, ITEMS);
    });
}

/// The engine's canvas on the target, anti-aliased or not.
std::shared_ptr<CANVAS> ENGINECANVAS(gfx_image* DST, bool AA, uint32_t C = COLOR) {
    // Shared because the drawing lambda holds it beyond the setup. The lambda's captures are
    // const, but the canvas behind the pointer can still be drawn on.
    auto CV = std::make_shared<CANVAS>(DST);
    CV->COLOR(C);
    CV->ANTIALIAS(ORVEX::TOBOOLEAN(AA));
    return CV;
}

std::shared_ptr<CAIRO> CAIROON(gfx_image* DST, double WIDTH = 1.0) {
    auto K = std::make_shared<CAIRO>(DST);
    // Colour and line width last across strokes and fills, so setting them once keeps them out of
    // the timing.
    CAIROCOLOR(K->CR);
    cairo_set_line_width(K->CR, WIDTH);
    return K;
}

std::shared_ptr<pixman_image_t> PIXMANON(gfx_image* DST) {
    // The deleter drops pixman's reference when the last lambda holding the image is gone.
    return {PIXMANIMAGE(DST), pixman_image_unref};
}

// premultiplied, as pixman takes it
pixman_color_t PIXMANCOLOR() {
    // The product is scaled back to 8 bits, then widened to 16 by 257, which repeats the byte. Red
    // is 224 * 192 / 255 = 168, and 168 * 257 is 0xA8A8.
    const auto PM = [](uint8_t V) { return static_cast<uint16_t>(V * CA / 255 * 257); };
    return {PM(CR), PM(CG), PM(CB), static_cast<uint16_t>(CA * 257)};
}

// ---- Rectangles -----------------------------------------------------------------------------

void ADDRECTS(const PICTURESIZE& S) {
    const int64_t PIXELS = int64_t{S.W} * S.H;
    // pixman's rectangle has 16-bit sides, so neither side of a picture may exceed 65535.
    const pixman_rectangle16_t ALL{0, 0, static_cast<uint16_t>(S.W), static_cast<uint16_t>(S.H)};
    for (const bool OPAQUE : {true, false}) {
        const std::string NAME = OPAQUE ? "rect_fill" : "rect_blend";
        SCENE(NAME, S, "orvex", PIXELS, [S, OPAQUE](gfx_image* DST) {
            auto C = ENGINECANVAS(DST, false, OPAQUE ? 0xFFFFFFFFu : COLOR);
            return [C, S] { C->FILLRECTANGLE(0, 0, S.W, S.H); };
        });
        SCENE(NAME, S, "pixman", PIXELS, [ALL, OPAQUE](gfx_image* DST) {
            auto P = PIXMANON(DST);
            const pixman_color_t C = OPAQUE ? pixman_color_t{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF} : PIXMANCOLOR();
            // SRC overwrites, which suits an opaque fill, while OVER has to read the target and
            // blend.
            const pixman_op_t OP = OPAQUE ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
            return [P, C, OP, ALL] { pixman_image_fill_rectangles(OP, P.get(), &C, 1, &ALL); };
        });
    }
    // A bound for the opaque fill alone: bytes of 0xFF give the same white pixels as the engine's
    // colour, whereas blending has no such shortcut.
    SCENE("rect_fill", S, "memset", PIXELS, [S](gfx_image* DST) {
        return [S, DST] {
            for (int32_t Y = 0; Y < S.H; ++Y) std::memset(ROW(DST, Y), 0xFF, size_t{4} * S.W);
        };
    });
}

// ---- Lines ------------------------------------------------------------------------------------

void ADDLINES(const PICTURESIZE& S) {
    // The scene is built once, at registration, and shared by the contenders. The lambdas keep it
    // alive after this function returns.
    const auto SCENELINES = std::make_shared<std::vector<SEGMENT>>(LINESCENE(S));
    for (const bool AA : {false, true}) {
        const std::string NAME = AA ? "aaline" : "line";
        SCENE(NAME, S, "orvex", LINES, [SCENELINES, AA](gfx_image* DST) {
            auto C = ENGINECANVAS(DST, AA);
            return [C, SCENELINES] {
                for (const SEGMENT& L : *SCENELINES) C->LINE(L.X1, L.Y1, L.X2, L.Y2);
            };
        });
        SCENE(NAME, S, "sdlgfx", LINES, [SCENELINES, AA](gfx_image* DST) {
            auto G = std::make_shared<SDLGFX>(DST);
            return [G, SCENELINES, AA] {
                for (const SEGMENT& L : *SCENELINES) {
                    // SDL2_gfx takes 16-bit coordinates, so the scene has to stay within 32767.
                    const auto X1 = static_cast<Sint16>(L.X1), Y1 = static_cast<Sint16>(L.Y1);
                    const auto X2 = static_cast<Sint16>(L.X2), Y2 = static_cast<Sint16>(L.Y2);
                    if (AA) {
                        aalineRGBA(G->RENDERER, X1, Y1, X2, Y2, CR, CG, CB, CA);
                    } else {
                        lineRGBA(G->RENDERER, X1, Y1, X2, Y2, CR, CG, CB, CA);
                    }
                }
            };
        });
    }
    // cairo smooths edges by default, so it takes part in the anti-aliased case and not in the
    // plain one.
    SCENE("aaline", S, "cairo", LINES, [SCENELINES](gfx_image* DST) {
        auto K = CAIROON(DST);
        return [K, SCENELINES] {
            for (const SEGMENT& L : *SCENELINES) {
                // cairo puts whole numbers on the borders between pixels, so the centre of pixel
                // 10 is 10.5. Without the half, a level line one unit wide would be spread over
                // two rows at half strength.
                cairo_move_to(K->CR, L.X1 + 0.5, L.Y1 + 0.5);
                cairo_line_to(K->CR, L.X2 + 0.5, L.Y2 + 0.5);
                // Each line is stroked by itself, so crossings are blended twice. In one common
                // path they would be covered once, which is less work than the others do.
                cairo_stroke(K->CR);
            }
            // Brings pending drawing into the pixels while the clock is still running.
            cairo_surface_flush(K->SURFACE);
        };
    });
}

// ---- Circles ----------------------------------------------------------------------------------

void ADDCIRCLES(const PICTURESIZE& S) {
    const auto DISCS = std::make_shared<std::vector<DISC>>(CIRCLESCENE(S));
    // the engine: filled aliased, outlined and filled anti-aliased
    const struct {
        const char* NAME;
        bool AA, FILLED;
    } KINDS[] = {{"circle_fill", false, true}, {"aacircle", true, false}, {"aadisc", true, true}};
    for (const auto& K : KINDS) {
        // K is copied because the array of kinds is gone by the time the body runs.
        SCENE(K.NAME, S, "orvex", CIRCLES, [DISCS, K](gfx_image* DST) {
            auto C = ENGINECANVAS(DST, K.AA);
            return [C, DISCS, K] {
                for (const DISC& D : *DISCS) {
                    if (K.FILLED) {
                        C->FILLCIRCLE(D.X, D.Y, D.R);
                    } else {
                        C->CIRCLE(D.X, D.Y, D.R);
                    }
                }
            };
        });
    }
    for (const bool AA : {false, true}) {
        // SDL2_gfx takes part with an anti-aliased outline and a plain filled disc; the smooth
        // filled disc has rows for the engine and cairo.
        SCENE(AA ? "aacircle" : "circle_fill", S, "sdlgfx", CIRCLES, [DISCS, AA](gfx_image* DST) {
            auto G = std::make_shared<SDLGFX>(DST);
            return [G, DISCS, AA] {
                for (const DISC& D : *DISCS) {
                    const auto X = static_cast<Sint16>(D.X), Y = static_cast<Sint16>(D.Y), R = static_cast<Sint16>(D.R);
                    if (AA) {
                        aacircleRGBA(G->RENDERER, X, Y, R, CR, CG, CB, CA);
                    } else {
                        filledCircleRGBA(G->RENDERER, X, Y, R, CR, CG, CB, CA);
                    }
                }
            };
        });
    }
    for (const bool FILLED : {false, true}) {
        SCENE(FILLED ? "aadisc" : "aacircle", S, "cairo", CIRCLES, [DISCS, FILLED](gfx_image* DST) {
            auto K = CAIROON(DST);
            return [K, DISCS, FILLED] {
                for (const DISC& D : *DISCS) {
                    // Starts a separate outline, so that no line can join this circle to an
                    // earlier point.
                    cairo_new_sub_path(K->CR);
                    // A stroke one unit wide reaches half a unit beyond its radius, so the filled
                    // disc gets that half added to end at the same edge. Radius 10 then spans 21
                    // pixels, the centre included.
                    cairo_arc(K->CR, D.X + 0.5, D.Y + 0.5, FILLED ? D.R + 0.5 : D.R, 0, 2 * PI);
                    if (FILLED) {
                        cairo_fill(K->CR);
                    } else {
                        cairo_stroke(K->CR);
                    }
                }
                cairo_surface_flush(K->SURFACE);
            };
        });
    }
}

// ---- Polygons ---------------------------------------------------------------------------------

pixman_line_fixed_t FIXEDLINE(ORVEX::MATH::POINTF A, ORVEX::MATH::POINTF B) {
    // pixman's fixed numbers have 16 bits before the point, so coordinates must stay within about
    // 32767 either way.
    return {{pixman_double_to_fixed(A.X), pixman_double_to_fixed(A.Y)},
            {pixman_double_to_fixed(B.X), pixman_double_to_fixed(B.Y)}};
}

// The two trapezoids of a triangle, its corners sorted by y.
void TRIANGLETRAPS(ORVEX::MATH::POINTF A, ORVEX::MATH::POINTF B, ORVEX::MATH::POINTF C,
                   std::vector<pixman_trapezoid_t>& OUT) {
    // Three swaps sort the corners from top to bottom: heights 5, 3, 1 become 3, 5, 1, then 1, 5,
    // 3, then 1, 3, 5.
    if (B.Y < A.Y) std::swap(A, B);
    if (C.Y < A.Y) std::swap(A, C);
    if (C.Y < B.Y) std::swap(B, C);
    // A triangle without height covers nothing, and leaving here keeps the division below from
    // dividing by zero.
    if (!(C.Y > A.Y)) return;
    const double XLONG = A.X + (C.X - A.X) * (B.Y - A.Y) / (C.Y - A.Y);  // the long edge at B's height
    // Tells which side the long edge bounds. With A at 0, 0, B at 10, 5 and C at 0, 10 the long
    // edge passes x = 0 at B's height, so it is the left one.
    const bool LONGLEFT = XLONG < B.X;
    const auto ADDTRAP = [&](double TOP, double BOTTOM, pixman_line_fixed_t SHORTEDGE) {
        // When B is level with A or C, one of the halves has no height and is left out.
        if (!(BOTTOM > TOP)) return;
        // An edge is a whole line that pixman cuts at top and bottom, so the full edge from A to C
        // serves both halves.
        const pixman_line_fixed_t LONGEDGE = FIXEDLINE(A, C);
        OUT.push_back({pixman_double_to_fixed(TOP), pixman_double_to_fixed(BOTTOM), LONGLEFT ? LONGEDGE : SHORTEDGE,
                       LONGLEFT ? SHORTEDGE : LONGEDGE});
    };
    ADDTRAP(A.Y, B.Y, FIXEDLINE(A, B));
    ADDTRAP(B.Y, C.Y, FIXEDLINE(B, C));
}

void ADDPOLYGONS(const PICTURESIZE& S) {
    const auto STARS = std::make_shared<std::vector<std::vector<ORVEX::MATH::POINTF>>>(POLYGONSCENE(S));
    SCENE("polygon", S, "orvex", POLYGONS, [STARS](gfx_image* DST) {
        auto C = ENGINECANVAS(DST, true);
        return [C, STARS] {
            for (const auto& P : *STARS) C->FILLPOLYGON(P.data(), static_cast<int32_t>(P.size()));
        };
    });
    SCENE("polygon", S, "cairo", POLYGONS, [STARS](gfx_image* DST) {
        auto K = CAIROON(DST);
        return [K, STARS] {
            for (const auto& P : *STARS) {
                // After a fill the path is empty, and the first line_to then only sets the
                // starting point, so no move_to is needed.
                for (const auto& V : P) cairo_line_to(K->CR, V.X, V.Y);
                cairo_close_path(K->CR);
                cairo_fill(K->CR);
            }
            cairo_surface_flush(K->SURFACE);
        };
    });
    SCENE("polygon", S, "pixman", POLYGONS, [STARS](gfx_image* DST) {
        // tessellated once, outside the timing: pixman is given its trapezoids
        auto TRAPS = std::make_shared<std::vector<std::vector<pixman_trapezoid_t>>>();
        for (const auto& P : *STARS) {
            ORVEX::MATH::POINTF CENTRE{0, 0};
            // The mean of the corners. They lie evenly around the star, so this gives back its
            // centre up to rounding.
            for (const auto& V : P) CENTRE = {CENTRE.X + V.X / P.size(), CENTRE.Y + V.Y / P.size()};
            std::vector<pixman_trapezoid_t> T;
            // One triangle for each pair of neighbouring corners; the remainder joins the last
            // corner to the first. A star of 14 corners gives at most 28 trapezoids.
            for (size_t K = 0; K < P.size(); ++K) TRIANGLETRAPS(CENTRE, P[K], P[(K + 1) % P.size()], T);
            TRAPS->push_back(T);
        }
        auto TO = PIXMANON(DST);
        const pixman_color_t PC = PIXMANCOLOR();
        std::shared_ptr<pixman_image_t> SOLID(pixman_image_create_solid_fill(&PC), pixman_image_unref);
        return [TRAPS, TO, SOLID] {
            for (const auto& T : *TRAPS) {
                // The trapezoids are gathered into an 8-bit coverage mask and the colour is laid
                // through it once, so the seams between neighbouring triangles are not blended
                // twice. One call is made for each star.
                pixman_composite_trapezoids(PIXMAN_OP_OVER, SOLID.get(), TO.get(), PIXMAN_a8, 0, 0, 0, 0,
                                            static_cast<int>(T.size()), T.data());
            }
        };
    });
}

// ---- Transformed sprites --------------------------------------------------------------------------

void ADDSPRITES(const PICTURESIZE& S) {
    const auto PLACES = std::make_shared<std::vector<SPRITEAT>>(SPRITESCENE(S));
    // Ownership moves from the single owner to a shared one. The lambdas are stored in
    // std::function, which needs them copyable, and a single owner would prevent that.
    const std::shared_ptr<gfx_image> SRC(SPRITEIMAGE().release(), gfx_image_destroy);
    for (const bool BILINEAR : {false, true}) {
        SCENE(BILINEAR ? "sprite_bilinear" : "sprite_nearest", S, "orvex", SPRITES, [PLACES, SRC, BILINEAR](gfx_image* DST) {
            auto SHEET = std::make_shared<BITMAP>(SRC.get());
            auto SP = std::make_shared<ORVEX::SPRITES::SPRITE>(*SHEET);
            SP->FILTER(BILINEAR ? ORVEX::SPRITES::SAMPLING::BILINEAR : ORVEX::SPRITES::SAMPLING::NEAREST);
            // SHEET is held beside SP so that the bitmap the sprite was made from lives as long as
            // the sprite.
            return [SHEET, SP, PLACES, DST] {
                for (const SPRITEAT& A : *PLACES) {
                    // Angle and scale change from sprite to sprite, so setting them belongs to the
                    // measured work, as the transform does for pixman.
                    SP->ANGLE(A.ANGLE);
                    SP->SCALE(A.SCALE);
                    SP->DRAWTO(DST, A.X, A.Y);
                }
            };
        });
    }
    SCENE("sprite_bilinear", S, "pixman", SPRITES, [PLACES, SRC](gfx_image* DST) {
        auto TO = PIXMANON(DST);
        // The sheet is wrapped as a view as well. Its pixels stay alive because the setup lambda,
        // which remains registered, holds SRC.
        auto FROM = PIXMANON(SRC.get());
        pixman_image_set_filter(FROM.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return [TO, FROM, PLACES] {
            for (const SPRITEAT& A : *PLACES) {
                // the destination box of the turned sprite, and the transform
                // from destination pixels back to the sprite's
                const double R = 32.0 * A.SCALE * std::sqrt(2.0);
                // R is half the diagonal of the scaled sprite, the furthest any corner can turn.
                // At scale 1 it is about 45.25, so for X = 100 the box starts at 54.
                const int X0 = static_cast<int>(std::floor(A.X - R)), Y0 = static_cast<int>(std::floor(A.Y - R));
                // One pixel more makes up for rounding the start down: at scale 1 the side is 91 +
                // 1 = 92, and a box from 54 ends at 146, beyond the 145.25 needed.
                const int SIDE = static_cast<int>(std::ceil(2 * R)) + 1;
                // Divided by the scale because the mapping runs backwards: at scale 2 without a
                // turn, a destination pixel moves half a pixel in the sprite.
                const double C = std::cos(A.ANGLE * PI / 180) / A.SCALE, SN = std::sin(A.ANGLE * PI / 180) / A.SCALE;
                pixman_transform_t T;
                pixman_transform_init_identity(&T);
                T.matrix[0][0] = pixman_double_to_fixed(C);
                T.matrix[0][1] = pixman_double_to_fixed(SN);
                T.matrix[1][0] = pixman_double_to_fixed(-SN);
                T.matrix[1][1] = pixman_double_to_fixed(C);
                // The transform receives positions counted from the corner of the box, so the
                // offset takes in X0 and Y0. The point A.X, A.Y thereby lands on 32, 32, the
                // middle of the sprite.
                T.matrix[0][2] = pixman_double_to_fixed(32.0 + C * (X0 - A.X) + SN * (Y0 - A.Y));
                T.matrix[1][2] = pixman_double_to_fixed(32.0 - SN * (X0 - A.X) + C * (Y0 - A.Y));
                pixman_image_set_transform(FROM.get(), &T);
                // Outside the sprite pixman reads transparent pixels, since no repeat is set, so
                // the corners of the box leave the target as it was.
                pixman_image_composite32(PIXMAN_OP_OVER, FROM.get(), nullptr, TO.get(), 0, 0, 0, 0, X0, Y0, SIDE, SIDE);
            }
        };
    });
    SCENE("sprite_nearest", S, "sdlgfx", SPRITES, [PLACES, SRC, S](gfx_image* DST) {
        std::shared_ptr<SDL_Surface> TO(SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEROW(DST, 0), S.W, S.H, 32,
                                                                           static_cast<int>(DST->pitch),
                                                                           SDL_PIXELFORMAT_ARGB8888),
                                        SDL_FreeSurface);
        std::shared_ptr<SDL_Surface> FROM(
            SDL_CreateRGBSurfaceWithFormatFrom(ORVEX::PLATFORM::IMAGEROW(SRC.get(), 0), 64, 64, 32,
                                               static_cast<int>(SRC->pitch), SDL_PIXELFORMAT_ARGB8888),
            SDL_FreeSurface);
        return [TO, FROM, PLACES] {
            for (const SPRITEAT& A : *PLACES) {
                // rotozoom turns counter-clockwise
                SDL_Surface* TURNED = rotozoomSurface(FROM.get(), -A.ANGLE, A.SCALE, SMOOTHING_OFF);
                // The turned picture is a new surface for each sprite, made and freed within the
                // timing; if it cannot be made, the sprite is passed over.
                if (!TURNED) continue;
                SDL_SetSurfaceBlendMode(TURNED, SDL_BLENDMODE_BLEND);
                // The surface grows with turn and scale, so half its own size is taken off to keep
                // it centred: X = 100 and a width of 90 give 55. The blit ignores the two zeros.
                SDL_Rect AT{static_cast<int>(A.X) - TURNED->w / 2, static_cast<int>(A.Y) - TURNED->h / 2, 0, 0};
                SDL_BlitSurface(TURNED, nullptr, TO.get(), &AT);
                SDL_FreeSurface(TURNED);
            }
        };
    });
}

}  // namespace

void ADDSHAPES() {
    // The scenes are built here, once for each size, before any measurement starts; their seeds do
    // not depend on the size.
    for (const PICTURESIZE& S : SIZES) {
        ADDRECTS(S);
        ADDLINES(S);
        ADDCIRCLES(S);
        ADDPOLYGONS(S);
        ADDSPRITES(S);
    }
}

}  // namespace ORVEXBENCH
