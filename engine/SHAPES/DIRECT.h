// Exact coverage of the commonest anti-aliased shapes without the general
// converter (internal; not part of the umbrella include): discs, rings and
// ellipses (CONICS.cpp), and convex polygons such as a straight stroke
// (CONVEX.cpp). Each finds the part of every pixel inside the shape from a
// closed form over the pixel's columns, visits each pixel of the boundary
// once, and hands the inside over as runs, row by row, as RASTERIZE does.
//
// Ellipses: an axis-aligned ellipse is a function of x above and below its
// centre, so the part of a pixel inside it is an integral over the pixel's
// columns that needs the curve's height at the pixel's two sides and its
// half-width at the pixel's top and bottom: square roots shared by a whole
// column or a whole row, computed once per shape. What lies between the
// curve and the chord of its piece inside the pixel is a segment of the
// ellipse, whose area follows from the two ends alone (no root).
//
// Convex polygons: above and below, the boundary is one straight edge over
// each stretch of x between corners, so the part of a pixel inside is the
// integral over its columns of the clipped distance between two lines.
#pragma once

#include "SCANLINE.h"

namespace ORVEX::SHAPES::SCAN {

/// Hands to SINK, row by row as RASTERIZE does, the exact coverage of the
/// ellipse with radii (A, B) about (CX, CY) less that of the ellipse
/// (AI, BI) about the same centre, which lies inside it (AI or BI at most 0:
/// no hole). Nothing is drawn when A or B is not above 0. The caller keeps
/// the numbers within the curves' safe range.
void RASTERIZERING(double CX, double CY, double A, double B, double AI, double BI, const BOX& CLIP, ROWSINK SINK,
                   void* CONTEXT);

/// The most corners RASTERIZECONVEX takes.
inline constexpr int32_t MOSTCONVEX = 8;

/// Hands to SINK, row by row, the exact coverage of the convex polygon with
/// the COUNT corners XY (x, y pairs, 3 to MOSTCONVEX of them, either way
/// round). The caller checks that it is convex and keeps its corners within
/// a few million pixels, where the converter's rounding stays far below a
/// level.
void RASTERIZECONVEX(const double* XY, int32_t COUNT, const BOX& CLIP, ROWSINK SINK, void* CONTEXT);

}  // namespace ORVEX::SHAPES::SCAN
