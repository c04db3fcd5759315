/// \file
/// Shapes: points, lines, polylines, rectangles (also rounded), circles,
/// ellipses, arcs, pie slices and polygons, drawn onto a 32-bit bitmap or the
/// screen, aliased or anti-aliased, with the alpha rule or a blend mode.
///
///     SHAPES::CANVAS C(DEST);                     // an empty DEST is the screen
///     C.COLOR(0xFF30C060);
///     C.FILLROUNDRECTANGLE(10, 10, 200, 16, 7);   // a health bar
///     C.ANTIALIAS(BOOLEAN::TRUE);
///     C.THICKNESS(3.0);
///     C.LINE(20.0, 40.0, 300.5, 90.25);           // a laser
///
/// The rules, which the tests hold the drawing to:
///
/// Space. Pixel (x, y) is the unit square [x, x + 1) x [y, y + 1); its centre
/// is (x + 1/2, y + 1/2). The double forms take positions and sizes in this
/// space; angles are in degrees, clockwise on the screen from the positive x
/// axis (for ellipses the parametric angle: the point (CX + RX cos a,
/// CY + RY sin a)); a positive SWEEP turns clockwise.
///
/// Integer forms name pixels: a position (X, Y) is the centre of pixel
/// (X, Y), a size is in pixels, and a filled shape covers its own 1-pixel
/// outline and all it encloses:
/// - RECTANGLE(X, Y, W, H) is the rectangle through the centres of the border
///   pixels of the W x H block at (X, Y): the double (X + 1/2, Y + 1/2, W - 1,
///   H - 1). FILLRECTANGLE covers exactly the block, [X, X + W) x [Y, Y + H).
/// - CIRCLE(CX, CY, R) is the circle of radius R about the centre of pixel
///   (CX, CY); FILLCIRCLE is the disc of radius R + 1/2. ELLIPSE and
///   FILLELLIPSE likewise with (RX, RY) and (RX + 1/2, RY + 1/2); ARC, PIE and
///   FILLPIE with R and R + 1/2; ROUNDRECTANGLE as RECTANGLE with corner radius
///   R, FILLROUNDRECTANGLE the block with corner radius R + 1/2.
/// - POLYLINE, POLYGON and FILLPOLYGON put their vertices at pixel centres.
/// Widths or heights below 0 (double) or 1 (integer), radii below 0, and
/// fewer than 2 points (3 for a filled polygon) draw nothing.
///
/// Aliased (ANTIALIAS off, the default). A pixel is drawn when its centre is
/// inside the shape. A centre exactly on the boundary belongs to the shape
/// where the boundary is a left or top edge, not where it is a right or bottom
/// edge, just as the pixel squares themselves are half-open: shapes that share
/// an edge (a mesh of polygons) cover every pixel along it exactly once.
///
/// Thin lines. With ANTIALIAS off and THICKNESS at most 1, LINE, POLYLINE and
/// POLYGON draw one pixel per step: a line is x-major when |dx| >= |dy| and
/// covers, in every column whose centre x lies between its end points' x (both
/// included), the pixel of the row that contains the line's y at that centre
/// (a y exactly on a row boundary takes the row below); y-major lines the same
/// with rows and columns swapped. With integer end points both end pixels are
/// drawn. A polyline or polygon covers each of its pixels once. Every other
/// aliased outline is at least 1 pixel thick (THICKNESS below 1 counts as 1).
///
/// Anti-aliased. A pixel's coverage is the exact area of its square inside the
/// shape, fill rule applied, with the parts of a stroke that overlap counted
/// once; curves are followed by chords within 1/1024 pixel of them. The
/// coverage level is round(255 x area), and the shape's source pixel is COLOR
/// with its alpha byte replaced by round(A x level / 255), A being COLOR's
/// alpha. Aliased pixels have level 255. Pixels of level 0 are left alone.
/// (A row so crowded that slicing it would take more than 2^20 steps, such as
/// thousands of edges crossing in one row, adds up its windings instead,
/// which differs only where its edges overlap: no row costs more than that.)
///
/// Outlines. Every outline is a stroke THICKNESS wide centred on the shape's
/// boundary. Corners (rectangles, polygons, polylines, the three corners of a
/// pie slice) are joined as JOIN says: MITER extends the outer edges to their
/// meeting point unless that lies more than MITERLIMIT x THICKNESS / 2 from
/// the corner, where BEVEL is used; BEVEL cuts the corner straight; ROUND
/// rounds it with a disc. Open ends (lines, polylines, arcs) are finished as
/// CAP says: BUTT ends at the end point, SQUARE goes on half the thickness,
/// ROUND adds a half disc. An ellipse outline is the ring between the ellipses
/// of radii (RX + T/2, RY + T/2) and (RX - T/2, RY - T/2); an arc is the part
/// of that ring between its two angles.
///
/// Fill rule. FILLPOLYGON fills by WINDING: NONZERO (the default) or EVENODD
/// of the polygon's winding number. The other shapes do not cross themselves.
///
/// Modes. METHOD combines the source pixel s (alpha a, colour c) with the
/// target pixel d:
/// - ALPHA (the default): s over d; each colour channel d + (c - d) x a / 255
///   and the alpha byte a + d_alpha x (255 - a) / 255, each rounded to nearest
///   (there are no ties). An opaque, fully covered pixel is COLOR itself.
/// - PSET: s is written as it is.
/// - ADD: c x a / 255 rounded is added to each colour channel, saturating at
///   255; the alpha byte as ALPHA.
/// - The thirty blend modes (TRANSPARENT to BLUE): what DRAWTO's mode of the
///   same name makes of a 32-bit source pixel s over d (GRAPHICS/BLENDER.h).
/// Other modes draw nothing.
///
/// Clipping and bad input. Drawing changes only the target's pixels inside
/// CLIP (all of them while CLIP is unset). A target that is not 32-bit draws
/// nothing; so does the screen before a screen mode is set. Any number that is
/// not finite draws nothing. Positions and sizes far outside the 32-bit range
/// (beyond 2^40 pixels) clip polygons, lines and polylines exactly and leave
/// curves undrawn. Whatever the coordinates, the work done is that of the
/// part inside the clip: a line from (-2^31, 0) to (2^31 - 1, 5) costs what
/// its visible pixels cost.
#pragma once

#include <cstdint>

#include "../GRAPHICS/BITMAP.h"
#include "../MATH/MATH.h"
#include "../PLATFORM.h"
#include "../TYPES.h"

namespace ORVEX::SHAPES {

/// How open ends of outlines are finished.
enum class LINECAP : int32_t { BUTT = 0, ROUND = 1, SQUARE = 2 };

/// How corners of outlines are joined.
enum class LINEJOIN : int32_t { MITER = 0, ROUND = 1, BEVEL = 2 };

/// Which points of a self-intersecting polygon are inside.
enum class FILLRULE : int32_t { NONZERO = 0, EVENODD = 1 };

/// Draws shapes onto one target with a colour, a mode and a pen. The canvas
/// keeps a pointer to its target bitmap, which must outlive it; an empty
/// bitmap (or a null image) is the screen, looked up at each drawing call.
class CANVAS {
public:
    /// A canvas on the screen.
    CANVAS() noexcept = default;
    /// A canvas on TARGET (the screen while TARGET is empty).
    explicit CANVAS(GRAPHICS::BITMAP& TARGET) noexcept : PTARGET(&TARGET) {}
    /// A canvas on an image buffer (null: the screen).
    explicit CANVAS(gfx_image* TARGET) noexcept : PIMAGE(TARGET) {}

    /// The colour, alpha in the top byte; starts opaque white.
    ///@{
    [[nodiscard]] uint32_t COLOR() const noexcept { return NCOLOR; }
    void COLOR(uint32_t ARGB) noexcept { NCOLOR = ARGB; }
    ///@}
    /// The drawing mode; starts as ALPHA.
    ///@{
    [[nodiscard]] GRAPHICS::RASTEROP METHOD() const noexcept { return EMETHOD; }
    void METHOD(GRAPHICS::RASTEROP M) noexcept { EMETHOD = M; }
    ///@}
    /// Exact area coverage (TRUE) or hard pixel edges (FALSE, the default).
    ///@{
    [[nodiscard]] BOOLEAN ANTIALIAS() const noexcept { return BANTIALIAS; }
    void ANTIALIAS(BOOLEAN ON) noexcept { BANTIALIAS = ON; }
    ///@}
    /// The width of outlines in pixels; starts at 1.
    ///@{
    [[nodiscard]] double THICKNESS() const noexcept { return DTHICKNESS; }
    void THICKNESS(double T) noexcept { DTHICKNESS = T; }
    ///@}
    /// The ends of open outlines; starts as BUTT.
    ///@{
    [[nodiscard]] LINECAP CAP() const noexcept { return ECAP; }
    void CAP(LINECAP C) noexcept { ECAP = C; }
    ///@}
    /// The corners of outlines; starts as MITER.
    ///@{
    [[nodiscard]] LINEJOIN JOIN() const noexcept { return EJOIN; }
    void JOIN(LINEJOIN J) noexcept { EJOIN = J; }
    ///@}
    /// Longest miter, in half thicknesses; starts at 10.
    ///@{
    [[nodiscard]] double MITERLIMIT() const noexcept { return DMITERLIMIT; }
    void MITERLIMIT(double LIMIT) noexcept { DMITERLIMIT = LIMIT; }
    ///@}
    /// The fill rule of FILLPOLYGON; starts as NONZERO.
    ///@{
    [[nodiscard]] FILLRULE WINDING() const noexcept { return EWINDING; }
    void WINDING(FILLRULE R) noexcept { EWINDING = R; }
    ///@}
    /// The rectangle drawing may change, within the target. A width or height
    /// below 1 lifts the clip (the whole target); it starts lifted.
    ///@{
    [[nodiscard]] MATH::RECT CLIP() const noexcept { return RCLIP; }
    void CLIP(const MATH::RECT& R) noexcept { RCLIP = R; }
    ///@}

    /// One pixel.
    void POINT(int32_t X, int32_t Y) const;
    /// A pixel-sized square centred on (X, Y).
    void POINT(double X, double Y) const;

    /// A line from one end point to the other.
    ///@{
    void LINE(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;
    void LINE(double X1, double Y1, double X2, double Y2) const;
    ///@}
    /// Lines through COUNT points, joined at the inner ones.
    ///@{
    void POLYLINE(const MATH::POINT* PTS, int32_t COUNT) const;
    void POLYLINE(const MATH::POINTF* PTS, int32_t COUNT) const;
    ///@}

    /// A rectangle's outline and its inside.
    ///@{
    void RECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H) const;
    void RECTANGLE(double X, double Y, double W, double H) const;
    void FILLRECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H) const;
    void FILLRECTANGLE(double X, double Y, double W, double H) const;
    ///@}
    /// A rectangle with corners rounded to RADIUS (at most half the shorter side).
    ///@{
    void ROUNDRECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t RADIUS) const;
    void ROUNDRECTANGLE(double X, double Y, double W, double H, double RADIUS) const;
    void FILLROUNDRECTANGLE(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t RADIUS) const;
    void FILLROUNDRECTANGLE(double X, double Y, double W, double H, double RADIUS) const;
    ///@}

    /// A circle and a disc about (CX, CY).
    ///@{
    void CIRCLE(int32_t CX, int32_t CY, int32_t R) const;
    void CIRCLE(double CX, double CY, double R) const;
    void FILLCIRCLE(int32_t CX, int32_t CY, int32_t R) const;
    void FILLCIRCLE(double CX, double CY, double R) const;
    ///@}
    /// An axis-aligned ellipse with radii RX and RY.
    ///@{
    void ELLIPSE(int32_t CX, int32_t CY, int32_t RX, int32_t RY) const;
    void ELLIPSE(double CX, double CY, double RX, double RY) const;
    void FILLELLIPSE(int32_t CX, int32_t CY, int32_t RX, int32_t RY) const;
    void FILLELLIPSE(double CX, double CY, double RX, double RY) const;
    ///@}
    /// The part of an ellipse's outline from angle START over SWEEP degrees.
    ///@{
    void ARC(int32_t CX, int32_t CY, int32_t RX, int32_t RY, double START, double SWEEP) const;
    void ARC(double CX, double CY, double RX, double RY, double START, double SWEEP) const;
    ///@}
    /// A pie slice: the centre joined to such an arc.
    ///@{
    void PIE(int32_t CX, int32_t CY, int32_t RX, int32_t RY, double START, double SWEEP) const;
    void PIE(double CX, double CY, double RX, double RY, double START, double SWEEP) const;
    void FILLPIE(int32_t CX, int32_t CY, int32_t RX, int32_t RY, double START, double SWEEP) const;
    void FILLPIE(double CX, double CY, double RX, double RY, double START, double SWEEP) const;
    ///@}

    /// A closed polygon's outline and its inside (by WINDING).
    ///@{
    void POLYGON(const MATH::POINT* PTS, int32_t COUNT) const;
    void POLYGON(const MATH::POINTF* PTS, int32_t COUNT) const;
    void FILLPOLYGON(const MATH::POINT* PTS, int32_t COUNT) const;
    void FILLPOLYGON(const MATH::POINTF* PTS, int32_t COUNT) const;
    ///@}

private:
    GRAPHICS::BITMAP* PTARGET = nullptr;
    gfx_image* PIMAGE = nullptr;
    uint32_t NCOLOR = 0xFFFFFFFFu;
    GRAPHICS::RASTEROP EMETHOD = GRAPHICS::RASTEROP::ALPHA;
    BOOLEAN BANTIALIAS = BOOLEAN::FALSE;
    double DTHICKNESS = 1.0;
    LINECAP ECAP = LINECAP::BUTT;
    LINEJOIN EJOIN = LINEJOIN::MITER;
    double DMITERLIMIT = 10.0;
    FILLRULE EWINDING = FILLRULE::NONZERO;
    MATH::RECT RCLIP{0, 0, 0, 0};

    friend struct CANVASACCESS;
};

}  // namespace ORVEX::SHAPES
