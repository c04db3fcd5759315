/*
 * Tests points against rectangles, rounds and steps numbers, and draws random integers and
 * weighted choices. The point tests all end in one of three CONTAINS overloads, picked by
 * coordinate type. Results computed in double pass through SATURATE before they become 32-bit
 * integers. Random draws come from the platform's generator, whose state is shared, so each RANDOM
 * or MAKECHOICE call changes what LASTRANDOM reports.
 */
#include "MATH.h"

#include <cmath>

#include "../PLATFORM.h"

namespace ORVEX::MATH {

namespace {

// Far edges are summed in 64 bits so that rectangles near the 32-bit limits
// neither overflow nor wrap around.
bool CONTAINS(const RECT& R, int64_t PX, int64_t PY) noexcept {
    return PX >= R.X && PX <= int64_t{R.X} + R.W && PY >= R.Y && PY <= int64_t{R.Y} + R.H;
}

bool CONTAINS(const RECT& R, double PX, double PY) noexcept {
    // The 64-bit sum stays below 2^53, so its conversion to double is exact. A NaN coordinate
    // fails the comparisons and lies outside.
    return PX >= R.X && PX <= static_cast<double>(int64_t{R.X} + R.W) && PY >= R.Y &&
           PY <= static_cast<double>(int64_t{R.Y} + R.H);
}

bool CONTAINS(const RECTF& R, double PX, double PY) noexcept {
    return PX >= R.X && PX <= R.X + R.W && PY >= R.Y && PY <= R.Y + R.H;
}

// Casting NaN or an out-of-range double to int32_t is undefined, so those values are settled
// before the cast.
int32_t SATURATE(double V) noexcept {
    if (!(V == V)) return 0;
    if (V >= 2147483647.0) return INT32_MAX;
    if (V <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(V);
}

// Unsigned addition wraps where signed overflow would be undefined. NEXTVALUE at INT32_MAX thus
// gets INT32_MIN, which its MAX lifts to A.
int32_t WRAPADD(int32_t A, int32_t B) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}

}  // namespace

BOOLEAN RECT::HASPOINT(int32_t PX, int32_t PY) const noexcept { return TOBOOLEAN(CONTAINS(*this, int64_t{PX}, int64_t{PY})); }
BOOLEAN RECT::HASPOINT(double PX, double PY) const noexcept { return TOBOOLEAN(CONTAINS(*this, PX, PY)); }
BOOLEAN RECT::HASPOINT(const POINT& PT) const noexcept { return HASPOINT(PT.X, PT.Y); }
BOOLEAN RECT::HASPOINT(const POINTF& PT) const noexcept { return HASPOINT(PT.X, PT.Y); }

BOOLEAN RECTF::HASPOINT(int32_t PX, int32_t PY) const noexcept {
    return TOBOOLEAN(CONTAINS(*this, static_cast<double>(PX), static_cast<double>(PY)));
}
BOOLEAN RECTF::HASPOINT(double PX, double PY) const noexcept { return TOBOOLEAN(CONTAINS(*this, PX, PY)); }
BOOLEAN RECTF::HASPOINT(const POINT& PT) const noexcept { return HASPOINT(PT.X, PT.Y); }
BOOLEAN RECTF::HASPOINT(const POINTF& PT) const noexcept { return HASPOINT(PT.X, PT.Y); }

int32_t ROUND(double N) noexcept {
    const double M = std::fabs(N);
    const double F = std::floor(M);
    // Comparing the fraction avoids adding 0.5 first, which could itself round up: the largest
    // double below 0.5 would become 1.
    const double R = M - F < 0.5 ? F : F + 1.0;
    return SATURATE(N < 0 ? -R : R);
}

void NEXTVALUE(int32_t& CURRENT, int32_t A, int32_t B) noexcept {
    CURRENT = MAX(WRAPADD(CURRENT, 1), A);
    // With A = 1 and B = 3, 3 steps to 4 and wraps to 1.
    if (CURRENT > B) CURRENT = A;
}

void NEXTVALUE(double& CURRENT, double A, double B) noexcept {
    CURRENT = MAX(CURRENT + 1.0, A);
    if (CURRENT > B) CURRENT = A;
}

void PREVVALUE(int32_t& CURRENT, int32_t A, int32_t B) noexcept {
    CURRENT = MIN(WRAPADD(CURRENT, -1), B);
    if (CURRENT < A) CURRENT = B;
}

void PREVVALUE(double& CURRENT, double A, double B) noexcept {
    CURRENT = MIN(CURRENT - 1.0, B);
    if (CURRENT < A) CURRENT = B;
}

int32_t RANDOM(int32_t IMIN, int32_t IMAX) noexcept {
    const double R = sys_random(1);
    // the span in 64 bits: the whole 32-bit range does not fit in 32
    const auto SPAN = static_cast<double>(int64_t{IMAX} - int64_t{IMIN} + 1);
    // For 1 to 6 the span is 6, so R = 0.5 gives floor(3.0) + 1 = 4.
    return SATURATE(std::floor(R * SPAN) + IMIN);
}

int32_t LASTRANDOM() noexcept { return SATURATE(std::nearbyint(sys_random(0))); }

CHOICE::CHOICE(int32_t NUMPOSIBILITIES) {
    if (NUMPOSIBILITIES < 1) return;
    INUMCHOICES = NUMPOSIBILITIES;
    ICHOICE.assign(static_cast<size_t>(NUMPOSIBILITIES), 100 / NUMPOSIBILITIES);
    // Three outcomes get 33, 33 and 34.
    ICHOICE.back() += 100 % NUMPOSIBILITIES;
}

int32_t CHOICE::PROBABILITY(int32_t INDEX) const noexcept {
    if (INDEX < 1 || INDEX > INUMCHOICES) return 0;
    return ICHOICE[static_cast<size_t>(INDEX - 1)];
}

void CHOICE::PROBABILITY(int32_t INDEX, int32_t PERCENT) noexcept {
    if (INDEX < 1 || INDEX > INUMCHOICES) return;
    // The other shares stay as they are, so the total may move away from 100.
    ICHOICE[static_cast<size_t>(INDEX - 1)] = CONSTRAIN(PERCENT, 1, 100);
}

int32_t CHOICE::MAKECHOICE() noexcept {
    const int32_t RAND = RANDOM(0, 100);
    int32_t SUM = 0;
    int32_t RESULT = 0;
    for (int32_t I = 1; I <= INUMCHOICES; ++I) {
        SUM += ICHOICE[static_cast<size_t>(I - 1)];
        // With shares 33, 33 and 34, a draw of 40 is not below 33 but is below 66, so outcome 2
        // wins.
        if (RAND < SUM) {
            RESULT = I;
            break;
        }
    }
    ILASTCHOICE = RESULT;
    return RESULT;
}

}  // namespace ORVEX::MATH
