// The scan converter behind the shapes and transformed sprites (internal;
// not part of the umbrella include). The commonest anti-aliased shapes
// (discs, rings and ellipses, straight strokes with flat ends) take the
// direct converters of DIRECT.h instead, which hand rows over the same way.
//
// A shape is a set of edges: straight lines and elliptic arcs, each arc cut
// at the quadrant boundaries so that it runs monotonically in x and in y.
// Closed loops of edges give every point a winding number (edges going up
// count +1, going down -1, for the crossings left of the point), so a loop
// whose shoelace area is positive (clockwise on the screen) winds +1 inside;
// the fill rule decides from it what is inside.
//
// The converter walks only the rows of the clip box that the shape reaches.
// Parts of edges left of the clip box are folded onto its left side (they
// still count for the winding of every visible pixel), parts right of it are
// dropped, so the cost is that of the visible part.
//
// Aliased: a pixel is inside when its centre is. Edges are active for the
// rows whose centre y satisfies ytop <= y < ybottom, and a centre exactly on
// an edge counts that edge as left of it: a centre on a left edge is inside,
// on a right edge outside, on a top edge inside, on a bottom edge outside.
//
// Anti-aliased: each row band is cut into slices between the y values where
// edges end or cross; within a slice the edges keep their order, so the
// winding between neighbours is known, and each edge adds to an accumulation
// row the exact area it bounds, with the sign of the fill change across it.
// A running sum over the row then gives the exact area of the pixel that is
// inside. Shapes that wind 0 or +-1 everywhere (SIMPLE) need no slicing;
// their arcs are cut at every whole x, and the exact area between each piece
// and its arc goes to its cell. Sliced arcs are followed by chords within
// FLATTOL. A band too crowded to slice is summed (see MOSTSLICEWORK).
#pragma once

#include <cstdint>
#include <vector>

namespace ORVEX::SHAPES::SCAN {

/// Chords of arcs stay within this distance (pixels) of the arc.
inline constexpr double FLATTOL = 1.0 / 1024;

/// Coordinates beyond this magnitude are not passed to the converter: polygon
/// loops are clipped to it first, curves beyond it are refused.
inline constexpr double SAFERANGE = 1099511627776.0;  // 2^40

/// The pixels [L, R) x [T, B) that may change.
struct BOX {
    int32_t L = 0;
    int32_t T = 0;
    int32_t R = 0;
    int32_t B = 0;
    [[nodiscard]] bool EMPTY() const noexcept { return L >= R || T >= B; }
};

enum class RULE : int32_t { NONZERO = 0, EVENODD = 1 };

/// One edge, normalised so that it is read from top to bottom.
struct EDGE {
    double YMIN;
    double YMAX;
    // line: (X0, Y0) top, (X1, Y1) bottom. arc: centre (X0, Y0), radii
    // (X1, Y1), parameters TTOP and TBOT at its top and bottom ends.
    double X0, Y0, X1, Y1;
    double TTOP, TBOT;
    double XTOP, XBOT;  // x at the two ends
    double SLOPE;       // lines: dx / dy
    int8_t DIR;          // +1 when the edge was given going up
    uint8_t ARC;         // 0 line, 1 arc
    uint8_t QUADRANT;    // arcs: the quadrant of the parameter, 0 to 3
};

/// A shape under construction: a bag of edges that forms closed loops.
class OUTLINE {
public:
    void CLEAR() noexcept;
    /// An edge from (X0, Y0) to (X1, Y1). Horizontal edges are dropped.
    void LINE(double X0, double Y0, double X1, double Y1);
    /// The points (CX + A cos t, CY + B sin t) for t from T0 to T1 (radians,
    /// either direction, at most one turn), as edges of one quadrant each.
    void ARC(double CX, double CY, double A, double B, double T0, double T1);
    /// A closed polygon; with POSITIVE its orientation is turned, when
    /// needed, so that its inside winds +1.
    void POLYGON(const double* XY, int32_t COUNT, bool POSITIVE);
    /// A closed ellipse winding +1 inside (-1 with NEGATIVE).
    void ELLIPSE(double CX, double CY, double A, double B, bool NEGATIVE = false);

    /// The shape winds 0 or +-1 everywhere with one sign per loop that
    /// overlaps no other: accumulation needs no slicing. Cleared by anything
    /// that may overlap (strokes built of pieces, the caller's polygons).
    bool SIMPLE = true;
    std::vector<EDGE> EDGES;
};

/// A run of pixels of one row: a constant coverage level (0 to 255), or
/// LEVEL -1 for the levels COVER[X - COVERX0].
struct SPAN {
    int32_t X0;
    int32_t X1;
    int32_t LEVEL;
};

/// What the converter hands over, one row at a time.
struct ROW {
    int32_t Y;
    const SPAN* SPANS;
    int32_t COUNT;
    const uint8_t* COVER;
    int32_t COVERX0;
};

/// Receives the rows with coverage; called once per row (never per pixel).
using ROWSINK = void (*)(void* CONTEXT, const ROW& R);

/// Converts the outline clipped to BOX and hands each row that has pixels
/// inside to SINK. ANTIALIAS picks exact area coverage over pixel centres.
void RASTERIZE(const OUTLINE& SHAPE, const BOX& CLIP, RULE FILL, bool ANTIALIAS, ROWSINK SINK, void* CONTEXT);

/// Coverage level of an exact area A (0 to 1): A x 255 rounded to nearest.
[[nodiscard]] inline int32_t LEVELOF(double A) noexcept {
    if (!(A > 0.0)) return 0;
    if (A >= 1.0) return 255;
    return static_cast<int32_t>(A * 255.0 + 0.5);
}

}  // namespace ORVEX::SHAPES::SCAN
