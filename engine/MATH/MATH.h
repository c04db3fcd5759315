/// \file
/// Geometry records, numeric helpers and weighted random choice.
#pragma once

#include <cstdint>
#include <vector>

#include "../TYPES.h"

namespace ORVEX::MATH {

/// A point in whole pixels.
struct POINT {
    int32_t X = 0;  ///< column
    int32_t Y = 0;  ///< row
};

/// A point between pixels.
struct POINTF {
    double X = 0.0;  ///< column
    double Y = 0.0;  ///< row
};

/// Integer rectangle. For the point test both edges belong to it: it accepts
/// X..X+W and Y..Y+H inclusive, so W + 1 columns and H + 1 rows.
struct RECT {
    int32_t X = 0;  ///< left edge
    int32_t Y = 0;  ///< top edge
    int32_t W = 0;  ///< width
    int32_t H = 0;  ///< height

    ///@{
    /// TRUE when the point lies inside or on an edge.
    [[nodiscard]] BOOLEAN HASPOINT(int32_t PX, int32_t PY) const noexcept;
    [[nodiscard]] BOOLEAN HASPOINT(double PX, double PY) const noexcept;
    [[nodiscard]] BOOLEAN HASPOINT(const POINT& PT) const noexcept;
    [[nodiscard]] BOOLEAN HASPOINT(const POINTF& PT) const noexcept;
    ///@}
};

/// Rectangle of doubles, with the same closed-edge point test.
struct RECTF {
    double X = 0.0;  ///< left edge
    double Y = 0.0;  ///< top edge
    double W = 0.0;  ///< width
    double H = 0.0;  ///< height

    ///@{
    /// TRUE when the point lies inside or on an edge.
    [[nodiscard]] BOOLEAN HASPOINT(int32_t PX, int32_t PY) const noexcept;
    [[nodiscard]] BOOLEAN HASPOINT(double PX, double PY) const noexcept;
    [[nodiscard]] BOOLEAN HASPOINT(const POINT& PT) const noexcept;
    [[nodiscard]] BOOLEAN HASPOINT(const POINTF& PT) const noexcept;
    ///@}
};

/// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Results
/// beyond the 32-bit range saturate; NaN gives 0.
[[nodiscard]] int32_t ROUND(double N) noexcept;

[[nodiscard]] constexpr int32_t MIN(int32_t A, int32_t B) noexcept { return A < B ? A : B; }  ///< The smaller.
[[nodiscard]] constexpr int32_t MAX(int32_t A, int32_t B) noexcept { return A > B ? A : B; }  ///< The larger.
[[nodiscard]] constexpr double MIN(double A, double B) noexcept { return A < B ? A : B; }     ///< The smaller.
[[nodiscard]] constexpr double MAX(double A, double B) noexcept { return A > B ? A : B; }     ///< The larger.

///@{
/// MIN(MAX(VALUE, A), B): the upper bound wins when A > B.
[[nodiscard]] constexpr int32_t CONSTRAIN(int32_t VALUE, int32_t A, int32_t B) noexcept {
    return MIN(MAX(VALUE, A), B);
}
[[nodiscard]] constexpr double CONSTRAIN(double VALUE, double A, double B) noexcept {
    return MIN(MAX(VALUE, A), B);
}
///@}

///@{
/// Steps CURRENT forward through A..B, wrapping from B to A; a value below
/// the range jumps to A.
void NEXTVALUE(int32_t& CURRENT, int32_t A, int32_t B) noexcept;
void NEXTVALUE(double& CURRENT, double A, double B) noexcept;
///@}
///@{
/// Steps CURRENT backward through A..B, wrapping from A to B; a value above
/// the range jumps to B.
void PREVVALUE(int32_t& CURRENT, int32_t A, int32_t B) noexcept;
void PREVVALUE(double& CURRENT, double A, double B) noexcept;
///@}

/// A uniformly distributed integer from IMIN to IMAX, both included.
[[nodiscard]] int32_t RANDOM(int32_t IMIN, int32_t IMAX) noexcept;
/// The platform's last random number rounded to 0 or 1; draws nothing.
[[nodiscard]] int32_t LASTRANDOM() noexcept;

/// Picks one of a fixed number of outcomes, each weighted in whole percent.
class CHOICE {
public:
    /// NUMPOSIBILITIES outcomes sharing 100 percent, the remainder going to
    /// the last one. A count below 1 makes a choice without outcomes.
    explicit CHOICE(int32_t NUMPOSIBILITIES);

    /// Percentage of outcome INDEX (1 to the number of outcomes; 0 outside).
    [[nodiscard]] int32_t PROBABILITY(int32_t INDEX) const noexcept;
    /// Sets outcome INDEX's percentage, kept within 1 to 100; an INDEX
    /// outside the outcomes is ignored.
    void PROBABILITY(int32_t INDEX, int32_t PERCENT) noexcept;
    /// Draws RANDOM(0, 100) and returns the outcome whose share holds it, or
    /// 0 when none does.
    int32_t MAKECHOICE() noexcept;
    /// The result of the most recent MAKECHOICE; 0 before the first.
    [[nodiscard]] int32_t LASTCHOICE() const noexcept { return ILASTCHOICE; }
    [[nodiscard]] int32_t COUNT() const noexcept { return INUMCHOICES; }  ///< The number of outcomes.

private:
    std::vector<int32_t> ICHOICE;
    int32_t INUMCHOICES = 0;
    int32_t ILASTCHOICE = 0;
};

}  // namespace ORVEX::MATH
