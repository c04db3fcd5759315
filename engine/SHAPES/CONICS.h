// Exact coverage of discs, rings and ellipses without the general converter
// (internal; not part of the umbrella include).
//
// An axis-aligned ellipse is a function of x above and below its centre, so
// the part of a pixel inside it is an integral over the pixel's columns that
// needs the curve's height at the pixel's two sides and its half-width at
// the pixel's top and bottom: square roots shared by a whole column or a
// whole row, computed once per shape. What lies between the curve and the
// chord of its piece inside the pixel is a segment of the ellipse, whose
// area follows from the two ends alone (no root). Each pixel of the curve
// is visited once, and the inside of a disc is handed over as runs.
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

}  // namespace ORVEX::SHAPES::SCAN
