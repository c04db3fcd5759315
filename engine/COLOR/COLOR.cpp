/*
 * Converts colours between red-green-blue and hue-saturation-lightness, with each triple keeping
 * its last conversion as an owned companion so the work is not repeated while the colour stands.
 * TOHSL and TORGB build the companion on demand; FROMHSL and FROMRGB first write their inputs into
 * the companion, then compute the triple's own fields. Those two assign the fields directly,
 * because the public setters would release the companion just filled. A companion built by TOHSL
 * or TORGB gets one of its own that holds copied numbers, not a pointer back, so ownership forms a
 * chain and not a cycle.
 */
#include "COLOR.h"

#include <cmath>
#include <utility>

#include "../MATH/MATH.h"

namespace ORVEX::COLOR {

namespace {

// The conversions keep their locals in single precision but evaluate every
// expression in double: operands are widened explicitly (float arithmetic
// would round each step) and the result is narrowed once where it is stored.
float F(double V) noexcept { return static_cast<float>(V); }

// Nearest integer with halves to the even neighbour. Out-of-range inputs
// (the triples do not clamp) saturate instead of overflowing.
int32_t ROUNDEVEN(double V) noexcept {
    const double R = std::nearbyint(V);
    // Only NaN differs from itself; it would slip past both range checks below into an undefined
    // cast.
    if (!(R == R)) return 0;
    if (R >= 2147483647.0) return INT32_MAX;
    if (R <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(R);
}

constexpr double ONETHIRD = 1.0 / 3.0;
constexpr double TWOTHIRDS = 2.0 / 3.0;

// Copying *P runs T's copy constructor, which clones its own companion in turn, so the whole chain
// is duplicated.
template <class T>
std::unique_ptr<T> CLONE(const std::unique_ptr<T>& P) {
    return P ? std::make_unique<T>(*P) : nullptr;
}

}  // namespace

// Over one turn the channel climbs from V1 to V2 in the first sixth, holds V2 up to a half, falls
// back by two thirds and then stays at V1. H is wrapped by a single turn at most, which covers the
// third added or subtracted by FROMHSL for hues of 0 to 360.
float HUE2RGB(float V1, float V2, float H) noexcept {
    if (H < 0) {
        H = F(static_cast<double>(H) + 1.0);
    } else if (H > 1) {
        H = F(static_cast<double>(H) - 1.0);
    }
    if (6.0 * H < 1.0) return F(V1 + (double{V2} - V1) * 6.0 * H);
    if (2.0 * H < 1.0) return V2;
    if (3.0 * H < 2.0) return F(V1 + (double{V2} - V1) * (TWOTHIRDS - H) * 6.0);
    return V1;
}

// ---- RGBTRIPLE -----------------------------------------------------------------

RGBTRIPLE::RGBTRIPLE(int32_t R, int32_t G, int32_t B, int32_t A) noexcept : NR(R), NG(G), NB(B), NA(A) {}

RGBTRIPLE::RGBTRIPLE(const RGBTRIPLE& OTHER)
    : NR(OTHER.NR), NG(OTHER.NG), NB(OTHER.NB), NA(OTHER.NA), PHSL(CLONE(OTHER.PHSL)) {}

RGBTRIPLE::RGBTRIPLE(RGBTRIPLE&& OTHER) noexcept = default;

// The clone is the only step that can throw and it runs before any field changes, so a failed
// allocation leaves this triple as it was.
RGBTRIPLE& RGBTRIPLE::operator=(const RGBTRIPLE& OTHER) {
    if (this == &OTHER) return *this;
    // OTHER may live inside this triple's own companion chain: take
    // everything from it before the old companion goes
    auto COMPANION = CLONE(OTHER.PHSL);
    const int32_t R = OTHER.NR, G = OTHER.NG, B = OTHER.NB, A = OTHER.NA;
    PHSL = std::move(COMPANION);
    NR = R;
    NG = G;
    NB = B;
    NA = A;
    return *this;
}

RGBTRIPLE& RGBTRIPLE::operator=(RGBTRIPLE&& OTHER) noexcept {
    if (this == &OTHER) return *this;
    // Detaching the companion first keeps it alive even if OTHER is destroyed along with the old
    // chain when PHSL is assigned.
    auto COMPANION = std::move(OTHER.PHSL);
    const int32_t R = OTHER.NR, G = OTHER.NG, B = OTHER.NB, A = OTHER.NA;
    PHSL = std::move(COMPANION);
    NR = R;
    NG = G;
    NB = B;
    NA = A;
    return *this;
}

// Defined here, where HSLTRIPLE is complete; the header only has it declared at that point, and
// unique_ptr cannot delete an incomplete type.
RGBTRIPLE::~RGBTRIPLE() = default;

void RGBTRIPLE::DESTROYHSL() noexcept { PHSL.reset(); }

void RGBTRIPLE::RED(int32_t V) noexcept {
    DESTROYHSL();
    NR = V;
}
void RGBTRIPLE::GREEN(int32_t V) noexcept {
    DESTROYHSL();
    NG = V;
}
void RGBTRIPLE::BLUE(int32_t V) noexcept {
    DESTROYHSL();
    NB = V;
}
// HSL carries no alpha, yet the companion goes here too, so pointers from TOHSL end with this
// setter as with the others.
void RGBTRIPLE::ALPHA(int32_t V) noexcept {
    DESTROYHSL();
    NA = V;
}

uint32_t RGBTRIPLE::VALUE() const noexcept {
    // Widening to unsigned before the shift keeps negative channels well defined: a blue of -1
    // sets all 32 bits.
    return static_cast<uint32_t>(NA) << 24 | static_cast<uint32_t>(NR) << 16 | static_cast<uint32_t>(NG) << 8 |
           static_cast<uint32_t>(NB);
}

void RGBTRIPLE::VALUE(uint32_t V) noexcept {
    DESTROYHSL();
    NA = static_cast<int32_t>(V >> 24);
    NR = static_cast<int32_t>(V >> 16 & 0xFFu);
    NG = static_cast<int32_t>(V >> 8 & 0xFFu);
    NB = static_cast<int32_t>(V & 0xFFu);
}

HSLTRIPLE* RGBTRIPLE::TOHSL() {
    if (!PHSL) {
        PHSL = std::make_unique<HSLTRIPLE>(0, 0, 0);
        PHSL->FROMRGB(this);
    }
    return PHSL.get();
}

void RGBTRIPLE::FROMHSL(const HSLTRIPLE* C) {
    // C may be this triple's own companion: its three values are read before the other overload
    // starts changing that companion.
    if (C) FROMHSL(C->HUE(), C->SATITURATION(), C->LIGHTNESS());
}

void RGBTRIPLE::FROMHSL(int32_t H, int32_t S, int32_t L) {
    // the companion keeps the exact values converted from, so the colour
    // comes back unchanged when it is asked for in HSL
    if (!PHSL) PHSL = std::make_unique<HSLTRIPLE>(0, 0, 0);
    PHSL->HUE(H);
    PHSL->SATITURATION(S);
    PHSL->LIGHTNESS(L);

    if (S == 0) {
        // Grey needs no hue. L = 50 gives 127.5, which rounds to the even 128 in all three
        // channels.
        NR = NG = NB = ROUNDEVEN(static_cast<double>(L) / 100.0 * 255.0);
        return;
    }
    const float VS = F(static_cast<double>(S) / 100.0);
    const float VH = F(static_cast<double>(H) / 360.0);
    const float VL = F(static_cast<double>(L) / 100.0);
    // V2 is the brightest channel level and V1 the darkest, placed evenly around VL. For H, S, L =
    // 120, 100, 50 they are 1 and 0; green at a third of a turn takes V2, red and blue land at V1,
    // and the result is 0, 255, 0.
    const float V2 = VL < 0.5f ? F(double{VL} * (1.0 + VS)) : F((double{VS} + VL) - double{VL} * VS);
    const float V1 = F(2.0 * VL - V2);
    NR = ROUNDEVEN(255.0 * HUE2RGB(V1, V2, F(VH + ONETHIRD)));
    NG = ROUNDEVEN(255.0 * HUE2RGB(V1, V2, VH));
    NB = ROUNDEVEN(255.0 * HUE2RGB(V1, V2, F(VH - ONETHIRD)));
}

// ---- HSLTRIPLE -----------------------------------------------------------------

HSLTRIPLE::HSLTRIPLE(int32_t H, int32_t S, int32_t L) noexcept : NH(H), NS(S), NL(L) {}

HSLTRIPLE::HSLTRIPLE(const HSLTRIPLE& OTHER) : NH(OTHER.NH), NS(OTHER.NS), NL(OTHER.NL), PRGB(CLONE(OTHER.PRGB)) {}

HSLTRIPLE::HSLTRIPLE(HSLTRIPLE&& OTHER) noexcept = default;

HSLTRIPLE& HSLTRIPLE::operator=(const HSLTRIPLE& OTHER) {
    if (this == &OTHER) return *this;
    auto COMPANION = CLONE(OTHER.PRGB);
    const int32_t H = OTHER.NH, S = OTHER.NS, L = OTHER.NL;
    PRGB = std::move(COMPANION);
    NH = H;
    NS = S;
    NL = L;
    return *this;
}

HSLTRIPLE& HSLTRIPLE::operator=(HSLTRIPLE&& OTHER) noexcept {
    if (this == &OTHER) return *this;
    auto COMPANION = std::move(OTHER.PRGB);
    const int32_t H = OTHER.NH, S = OTHER.NS, L = OTHER.NL;
    PRGB = std::move(COMPANION);
    NH = H;
    NS = S;
    NL = L;
    return *this;
}

HSLTRIPLE::~HSLTRIPLE() = default;

void HSLTRIPLE::DESTROYRGB() noexcept { PRGB.reset(); }

void HSLTRIPLE::HUE(int32_t V) noexcept {
    DESTROYRGB();
    NH = V;
}
void HSLTRIPLE::SATITURATION(int32_t V) noexcept {
    DESTROYRGB();
    NS = V;
}
void HSLTRIPLE::LIGHTNESS(int32_t V) noexcept {
    DESTROYRGB();
    NL = V;
}

uint32_t HSLTRIPLE::VALUE() { return TORGB()->VALUE(); }

void HSLTRIPLE::VALUE(uint32_t V) {
    DESTROYRGB();
    PRGB = std::make_unique<RGBTRIPLE>(0, 0, 0, 255);
    // The value goes in before FROMRGB runs, which reuses an existing companion and leaves its
    // alpha alone; a companion created there would have alpha 255.
    PRGB->VALUE(V);
    FROMRGB(PRGB->RED(), PRGB->GREEN(), PRGB->BLUE());
}

RGBTRIPLE* HSLTRIPLE::TORGB() {
    if (!PRGB) {
        PRGB = std::make_unique<RGBTRIPLE>(0, 0, 0, 255);
        PRGB->FROMHSL(NH, NS, NL);
    }
    return PRGB.get();
}

void HSLTRIPLE::FROMRGB(const RGBTRIPLE* C) {
    if (C) FROMRGB(C->RED(), C->GREEN(), C->BLUE());
}

void HSLTRIPLE::FROMRGB(int32_t R, int32_t G, int32_t B) {
    if (!PRGB) PRGB = std::make_unique<RGBTRIPLE>(0, 0, 0, 255);
    PRGB->RED(R);
    PRGB->GREEN(G);
    PRGB->BLUE(B);

    const float VR = F(static_cast<double>(R) / 255.0);
    const float VG = F(static_cast<double>(G) / 255.0);
    const float VB = F(static_cast<double>(B) / 255.0);
    const float VMIN = F(MATH::MIN(MATH::MIN(double{VR}, double{VG}), double{VB}));
    const float VMAX = F(MATH::MAX(MATH::MAX(double{VR}, double{VG}), double{VB}));
    const float DELMAX = F(double{VMAX} - VMIN);

    NS = 0;
    NH = 0;
    NL = ROUNDEVEN((double{VMIN} + VMAX) / 2.0 * 100.0);
    // Greys stop here with hue and saturation 0; going on would divide by DELMAX, which is 0.
    if (DELMAX == 0) return;

    // decided on the rounded lightness, not the exact one
    if (NL < 50) {
        NS = ROUNDEVEN(double{DELMAX} / (double{VMAX} + VMIN) * 100.0);
    } else {
        // 254, 0, 0 has an exact lightness of 49.8, stored as 50, so it comes here and gets
        // saturation 99.
        NS = ROUNDEVEN(double{DELMAX} / (2.0 - VMAX - VMIN) * 100.0);
    }
    const float DR = F(((double{VMAX} - VR) / 6.0 + double{DELMAX} / 2.0) / DELMAX);
    const float DG = F(((double{VMAX} - VG) / 6.0 + double{DELMAX} / 2.0) / DELMAX);
    const float DB = F(((double{VMAX} - VB) / 6.0 + double{DELMAX} / 2.0) / DELMAX);

    float VH;
    // The exact comparison works because VMAX is a copy of one of the three floats. The brightest
    // channel picks the sector, red winning ties, then green. For 255, 128, 0, DB - DG is 0.667 -
    // 0.583 = 0.084 of a turn, which becomes hue 30.
    if (VR == VMAX) {
        VH = F(double{DB} - DG);
    } else if (VG == VMAX) {
        VH = F(ONETHIRD + DR - DB);
    } else {
        VH = F(TWOTHIRDS + DG - DR);
    }
    // Reds leaning to blue come out negative: 255, 0, 128 gives -0.084, wrapped to 0.916 and
    // stored as 330. A fraction just under 1 can still round to 360.
    if (VH < 0) {
        VH = F(double{VH} + 1.0);
    } else if (VH > 1) {
        VH = F(double{VH} - 1.0);
    }
    NH = ROUNDEVEN(360.0 * VH);
}

}  // namespace ORVEX::COLOR
