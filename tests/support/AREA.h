// The exact area of a pixel inside a convex polygon, by clipping the polygon
// to the pixel's square: the reference the anti-aliased tests hold coverage to.
#pragma once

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

}  // namespace ORVEXTEST
