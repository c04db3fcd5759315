/// \file
/// Easing curves: the value at time T of a move from B to B + C over D.
#pragma once

#include <cstdint>

namespace ORVEX::EFFECT {

/// Selects one of the nineteen built-in curves by number.
enum class EASING : int32_t {
    LINEAR = 0,
    EASEIN = 1,
    EASEOUT = 2,
    EASEINOUT = 3,
    EXPOIN = 4,
    EXPOOUT = 5,
    EXPOINOUT = 6,
    BOUNCEIN = 7,
    BOUNCEOUT = 8,
    BOUNCEINOUT = 9,
    ELASIN = 10,
    ELASOUT = 11,
    ELASINOUT = 12,
    BACKIN = 13,
    BACKOUT = 14,
    BACKINOUT = 15,
    CUBICIN = 16,
    CUBICOUT = 17,
    CUBICINOUT = 18,
};

/// An easing curve: (current value X, elapsed time T, duration D, start B,
/// change C) -> value at T. The built-in curves ignore X.
using EASINGPROC = double (*)(double X, double T, double D, double B, double C);

namespace EASINGFUNC {

double LINEAR(double X, double T, double D, double B, double C);     ///< Constant speed.
double EASEIN(double X, double T, double D, double B, double C);     ///< Quadratic, speeding up.
double EASEOUT(double X, double T, double D, double B, double C);    ///< Quadratic, slowing down.
double EASEINOUT(double X, double T, double D, double B, double C);  ///< Quadratic, up to half way, then down.
///@{
/// The exponential curves (speeding up, slowing down, both) use the size of
/// the change as their base: they start one unit away from B and end at
/// B + C. A change of 0 gives B.
double EXPOIN(double X, double T, double D, double B, double C);
double EXPOOUT(double X, double T, double D, double B, double C);
double EXPOINOUT(double X, double T, double D, double B, double C);
///@}
double BOUNCEOUT(double X, double T, double D, double B, double C);    ///< Bounces to rest at the end.
double BOUNCEIN(double X, double T, double D, double B, double C);     ///< Bounces away from the start.
double BOUNCEINOUT(double X, double T, double D, double B, double C);  ///< Bounces at both ends.
double ELASIN(double X, double T, double D, double B, double C);       ///< A growing spring's swing, then off.
double ELASOUT(double X, double T, double D, double B, double C);      ///< Overshoots and swings to rest.
double ELASINOUT(double X, double T, double D, double B, double C);    ///< Swings at both ends.
double BACKIN(double X, double T, double D, double B, double C);       ///< Backs up a little, then goes.
double BACKOUT(double X, double T, double D, double B, double C);      ///< Overshoots a little, then settles.
double BACKINOUT(double X, double T, double D, double B, double C);    ///< Backs up and overshoots.
double CUBICIN(double X, double T, double D, double B, double C);      ///< Cubic, speeding up.
double CUBICOUT(double X, double T, double D, double B, double C);     ///< Cubic, slowing down.
double CUBICINOUT(double X, double T, double D, double B, double C);   ///< Cubic, up to half way, then down.

/// The curve an EASING value names; LINEAR for a value outside 0 to 18.
[[nodiscard]] EASINGPROC CURVE(EASING E) noexcept;

}  // namespace EASINGFUNC

}  // namespace ORVEX::EFFECT
