// The exact area of a pixel inside a convex polygon, by clipping the polygon
// to the pixel's square, and inside an ellipse, from the closed form of the
// area under its curve: the references the anti-aliased tests hold coverage
// to.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ORVEXTEST {

/// A polygon's corner in long double.
using CORNER = std::pair<long double, long double>;

/// Area of pixel (X, Y) ([X, X + 1) x [Y, Y + 1)) inside the convex polygon
/// POLY, either orientation.
inline long double CLIPPEDAREA(std::vector<CORNER> POLY, int32_t X, int32_t Y) {
    const auto CLIP = [&POLY](const std::function<long double(CORNER)>& SIDE) {  // keeps SIDE >= 0
        std::vector<CORNER> OUT;
        for (size_t I = 0; I < POLY.size(); ++I) {
            const CORNER A = POLY[I], B = POLY[(I + 1) % POLY.size()];
            const long double SA = SIDE(A), SB = SIDE(B);
            if (SA >= 0) OUT.push_back(A);
            if ((SA >= 0) != (SB >= 0)) {
                const long double T = SA / (SA - SB);
                OUT.push_back({A.first + (B.first - A.first) * T, A.second + (B.second - A.second) * T});
            }
        }
        POLY.swap(OUT);
    };
    CLIP([X](CORNER P) { return P.first - X; });
    CLIP([X](CORNER P) { return X + 1 - P.first; });
    CLIP([Y](CORNER P) { return P.second - Y; });
    CLIP([Y](CORNER P) { return Y + 1 - P.second; });
    long double A = 0;
    for (size_t I = 0; I < POLY.size(); ++I) {
        const CORNER P = POLY[I], Q = POLY[(I + 1) % POLY.size()];
        A += P.first * Q.second - Q.first * P.second;
    }
    return std::abs(A) / 2;
}

/// Area of pixel (X, Y) inside the axis-aligned ellipse with radii A and B
/// about (CX, CY): over each stretch of the pixel's columns where the
/// covered height is bounded the same way (by the pixel's top or bottom, or
/// by the ellipse's upper or lower curve), the integral of that height, the
/// curves' parts through the primitive of B sqrt(1 - u^2).
inline long double ELLIPSEAREA(long double CX, long double CY, long double A, long double B, int32_t X, int32_t Y) {
    if (!(A > 0 && B > 0)) return 0;
    const long double X0 = std::max<long double>(X, CX - A), X1 = std::min<long double>(X + 1.0L, CX + A);
    if (!(X1 > X0)) return 0;
    const long double TOP = Y, BOTTOM = Y + 1.0L;
    const auto HALFHEIGHT = [&](long double XX) {
        const long double U = (XX - CX) / A;
        return U * U < 1 ? B * std::sqrt(1 - U * U) : 0.0L;
    };
    // the integral of HALFHEIGHT from CX
    const auto PRIMITIVE = [&](long double XX) {
        const long double U = std::clamp((XX - CX) / A, -1.0L, 1.0L);
        return A * B / 2 * (U * std::sqrt(1 - U * U) + std::asin(U));
    };
    // where a curve meets the pixel's top or bottom, and the centre line,
    // between which the curves run one way
    std::vector<long double> CUTS{X0, X1};
    if (CX > X0 && CX < X1) CUTS.push_back(CX);
    for (const long double YY : {TOP, BOTTOM}) {
        const long double V = (YY - CY) / B;
        if (V * V >= 1) continue;
        const long double D = A * std::sqrt(1 - V * V);
        for (const long double C : {CX - D, CX + D}) {
            if (C > X0 && C < X1) CUTS.push_back(C);
        }
    }
    std::sort(CUTS.begin(), CUTS.end());
    long double AREA = 0;
    for (size_t I = 0; I + 1 < CUTS.size(); ++I) {
        const long double L = CUTS[I], R = CUTS[I + 1], H = HALFHEIGHT((L + R) / 2);
        if (!(std::min(BOTTOM, CY + H) > std::max(TOP, CY - H))) continue;
        const long double CURVE = PRIMITIVE(R) - PRIMITIVE(L);  // the integral of the half-height over [L, R]
        // the integrals of the covered height's two ends (y grows downwards)
        const long double LOWEREND = CY + H < BOTTOM ? CY * (R - L) + CURVE : BOTTOM * (R - L);
        const long double UPPEREND = CY - H > TOP ? CY * (R - L) - CURVE : TOP * (R - L);
        AREA += LOWEREND - UPPEREND;
    }
    return AREA;
}

}  // namespace ORVEXTEST
