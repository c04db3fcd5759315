// The nineteen easing curves. Each expression keeps the order of operations of
// its formula, so that results agree to the last bit wherever the formula is
// evaluated the same way (cubes through pow, exponentials through exp/log).
#include "EASING.h"

#include <cmath>
#include <iterator>

namespace ORVEX::EFFECT::EASINGFUNC {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr double QUARTERPI = 0.785398163397448;

// Overshoot of the back curves; the in-out form scales it by 1.525.
constexpr double BACK = 1.70158;
// One more than BACK, so that U * U * (BACK1 * U - BACK) is exactly the full change at U = 1;
// BACKIO1 relates to BACKIO in the same way.
constexpr double BACK1 = 2.70158;
constexpr double BACKIO = 2.5949095;
constexpr double BACKIO1 = 3.5949095;

// Breakpoints and parabola centres of the bounce (1/2.75, 1.5/2.75, …).
constexpr double BOUNCE1 = 0.3636363636363637;
constexpr double BOUNCE2 = 0.7272727272727273;
constexpr double BOUNCE3 = 0.9090909090909091;
constexpr double CENTRE2 = 0.5454545454545454;
constexpr double CENTRE3 = 0.8181818181818182;
constexpr double CENTRE4 = 0.9545454545454546;
// 2.75 squared, which makes the first parabola reach 1 at U = 1/2.75.
constexpr double BOUNCEK = 7.5625;

// Sign and size of a change: the exponential curves use the size as base.
struct SIGNED {
    double S;
    double A;
};
// The logarithm needs a positive argument, so -100 becomes sign -1 and size 100. Callers must turn
// away 0 first.
SIGNED SPLIT(double C) noexcept { return C >= 0 ? SIGNED{1.0, C} : SIGNED{-1.0, -C}; }

// Phase offset of the elastic curves.
double ELASTICPHASE(double D) noexcept { return 0.3 * D / TWOPI * QUARTERPI; }

}  // namespace

// D must not be 0, as it is a divisor in all these curves and none checks it. T is not clamped
// either: past D this line runs on beyond B + C.
double LINEAR(double, double T, double D, double B, double C) { return T * C / D + B; }

double EASEIN(double, double T, double D, double B, double C) {
    const double U = T / D;
    return C * (U * U) + B;
}

// With U = T / D this is C * (2U - U * U) + B, so half the time already covers 0.75 of the change.
double EASEOUT(double, double T, double D, double B, double C) {
    return -C * (T * T) / (D * D) + 2 * C * T / D + B;
}

double EASEINOUT(double, double T, double D, double B, double C) {
    if (T < D / 2) return 2 * C * (T * T) / (D * D) + B;
    // M counts from the midpoint, where both halves give C / 2 and the same speed, 2 * C / D. At
    // three quarters of D the result is B + 0.875 * C.
    const double M = T - D / 2;
    return -2 * C * (M * M) / (D * D) + 2 * C * M / D + C / 2 + B;
}

// A change of 0 has no logarithm; the value then simply stays at B.
double EXPOIN(double, double T, double D, double B, double C) {
    if (C == 0) return B;
    const auto [S, A] = SPLIT(C);
    // Equals A to the power T / D: a change of 100 gives B + 1 at the start, B + 10 half way and B
    // + 100 at the end.
    return S * std::exp(std::log(A) / D * T) + B;
}

double EXPOOUT(double, double T, double D, double B, double C) {
    if (C == 0) return B;
    const auto [S, A] = SPLIT(C);
    // EXPOIN run backwards and subtracted from A + 1: for 100 the offsets are 1, 91 and 100 at the
    // start, middle and end.
    return S * (A + 1 - std::exp(-std::log(A) / D * (T - D))) + B;
}

double EXPOINOUT(double, double T, double D, double B, double C) {
    if (C == 0) return B;
    const auto [S, A] = SPLIT(C);
    // Each half uses A / 2 as its base. For a change of 100 the first runs from B + 1 towards B +
    // 50, the second from B + 51 to B + 100.
    if (T < D / 2) return S * std::exp(std::log(A / 2) / (D / 2) * T) + B;
    return S * (A + 1 - std::exp(std::log(A / 2) * (-2) / D * (T - D))) + B;
}

// Four parabolas of equal curvature, each touching B + C at the breakpoints. The added constants
// are the low points of the rebounds: in the second arc the edge lies 0.1818 from its centre, and
// 7.5625 * 0.0331 + 0.75 = 1.
double BOUNCEOUT(double, double T, double D, double B, double C) {
    const double U = T / D;
    if (U < BOUNCE1) return C * BOUNCEK * (U * U) + B;
    if (U < BOUNCE2) {
        const double V = U - CENTRE2;
        return C * (BOUNCEK * (V * V) + 0.75) + B;
    }
    if (U < BOUNCE3) {
        const double V = U - CENTRE3;
        return C * (BOUNCEK * (V * V) + 0.9375) + B;
    }
    const double V = U - CENTRE4;
    return C * (BOUNCEK * (V * V) + 0.984375) + B;
}

// Mirrors BOUNCEOUT in time and value. It passes a start of 0 so that B is added just once;
// BOUNCEINOUT does the same with its two half-size, double-speed parts.
double BOUNCEIN(double X, double T, double D, double B, double C) { return C - BOUNCEOUT(X, D - T, D, 0, C) + B; }

double BOUNCEINOUT(double X, double T, double D, double B, double C) {
    if (T < D / 2) return 0.5 * BOUNCEIN(X, 2 * T, D, 0, C) + B;
    return 0.5 * BOUNCEOUT(X, 2 * T - D, D, 0, C) + 0.5 * C + B;
}

// The elastic curves return their ends exactly, whatever the formula gives there.
double ELASIN(double, double T, double D, double B, double C) {
    if (T == 0) return B;
    const double U = T / D;
    // At U = 1 the sine is taken at minus an eighth of a turn, so the formula would give about
    // 0.707 of the change.
    if (U == 1) return B + C;
    const double P = 0.3 * D;
    const double S = ELASTICPHASE(D);
    const double V = U - 1;
    return -(C * std::pow(2.0, 10 * V) * std::sin((D * V - S) * TWOPI / P)) + B;
}

double ELASOUT(double, double T, double D, double B, double C) {
    // Here the start is the end that matters: the formula would give B + 0.293 * C at T = 0.
    if (T == 0) return B;
    const double U = T / D;
    if (U == 1) return B + C;
    const double P = 0.3 * D;
    const double S = ELASTICPHASE(D);
    return C * std::pow(2.0, -10 * U) * std::sin((D * U - S) * TWOPI / P) + C + B;
}

double ELASINOUT(double, double T, double D, double B, double C) {
    if (T == 0) return B;
    const double W = T / (D / 2);
    if (W == 2) return B + C;
    const double P = 0.45 * D;
    const double S = ELASTICPHASE(D);
    const double V = W - 1;
    if (V < 0) return -0.5 * C * std::pow(2.0, 10 * V) * std::sin((D * V - S) * TWOPI / P) + B;
    return 0.5 * C * std::pow(2.0, -10 * V) * std::sin((D * V - S) * TWOPI / P) + C + B;
}

double BACKIN(double, double T, double D, double B, double C) {
    const double U = T / D;
    // The bracket is negative until U is about 0.63, so the value first backs off by up to a tenth
    // of C. BACKOUT mirrors this and peaks at about B + 1.1 * C.
    return C * (U * U) * (BACK1 * U - BACK) + B;
}

double BACKOUT(double, double T, double D, double B, double C) {
    const double V = T / D - 1;
    return C * ((V * V) * (BACK1 * V + BACK) + 1) + B;
}

double BACKINOUT(double, double T, double D, double B, double C) {
    // W runs from 0 to 2, one unit for each half; shifting by 2 lets the second half end at V = 0,
    // exactly on B + C. Both halves give C / 2 at W = 1.
    const double W = T / (D / 2);
    if (W < 1) return (C / 2) * (W * W) * (BACKIO1 * W - BACKIO) + B;
    const double V = W - 2;
    return (C / 2) * ((V * V) * (BACKIO1 * V + BACKIO) + 2) + B;
}

double CUBICIN(double, double T, double D, double B, double C) { return C * std::pow(T / D, 3.0) + B; }

double CUBICOUT(double, double T, double D, double B, double C) {
    const double V = T / D - 1;
    return C * (std::pow(V, 3.0) + 1) + B;
}

double CUBICINOUT(double, double T, double D, double B, double C) {
    const double W = T / (D / 2);
    if (W < 1) return (C / 2) * std::pow(W, 3.0) + B;
    const double V = W - 2;
    return (C / 2) * (std::pow(V, 3.0) + 2) + B;
}

EASINGPROC CURVE(EASING E) noexcept {
    // indexed by the enumerator's value
    static constexpr EASINGPROC CURVES[] = {
        LINEAR,    EASEIN,     EASEOUT,     EASEINOUT, EXPOIN, EXPOOUT,   EXPOINOUT,
        BOUNCEIN,  BOUNCEOUT,  BOUNCEINOUT, ELASIN,    ELASOUT, ELASINOUT, BACKIN,
        BACKOUT,   BACKINOUT,  CUBICIN,     CUBICOUT,  CUBICINOUT,
    };
    // Catches a missing or extra entry, but not two in the wrong order.
    static_assert(std::size(CURVES) == 19);
    // A negative value turns into a huge unsigned one, so the single comparison below sends both
    // kinds of bad input to LINEAR.
    const auto I = static_cast<uint32_t>(E);
    return I < std::size(CURVES) ? CURVES[I] : LINEAR;
}

}  // namespace ORVEX::EFFECT::EASINGFUNC
