// Display resolutions: the platform's mode list read into a list in its own
// order, and the text form of a resolution.
#include <gtest/gtest.h>

#include <orvex/HEADLESS.h>
#include <ORVEX.h>

#include <sstream>
#include <utility>
#include <vector>

using namespace ORVEX::ENGINE;

namespace {

std::vector<std::pair<int32_t, int32_t>> ENTRIES(const RESOLUTIONLIST& L) {
    std::vector<std::pair<int32_t, int32_t>> OUT;
    for (int32_t I = 0; I < L.COUNT(); ++I) OUT.emplace_back(L.LIST()[I].WIDTH, L.LIST()[I].HEIGHT);
    return OUT;
}

}  // namespace

TEST(Resolutions, TextForm) {
    const struct {
        RESOLUTION R;
        const char* TEXT;
    } CASES[] = {
        {{800, 600}, "800x600"},
        {{1024, 768}, "1024x768"},
        {{-1, 0}, "-1x0"},
        {{0, 0}, "0x0"},
        {{INT32_MIN, INT32_MAX}, "-2147483648x2147483647"},
    };
    for (const auto& C : CASES) {
        EXPECT_EQ(to_string(C.R), C.TEXT);
        std::ostringstream OUT;
        OUT << C.R;
        EXPECT_EQ(OUT.str(), C.TEXT);
    }
}

TEST(Resolutions, ListFollowsThePlatformModes) {
    using MODES = std::vector<std::pair<int32_t, int32_t>>;
    const MODES CASES[] = {
        {},
        {{1024, 768}},
        // kept in the platform's order, duplicates included
        {{800, 600}, {640, 480}, {1920, 1080}, {640, 480}},
        // widths with the top bit of the 16 set: the mode word is unsigned
        {{40000, 50000}, {65535, 1}},
    };
    for (const MODES& M : CASES) {
        ORVEX::HEADLESS::RESET();
        ORVEX::HEADLESS::SETMODES(M);
        const RESOLUTIONLIST L = SUPPORTEDRESOLUTIONS();
        EXPECT_EQ(L.COUNT(), static_cast<int32_t>(M.size()));
        EXPECT_EQ(ENTRIES(L), M);
        if (M.empty()) {
            EXPECT_EQ(L.LIST(), nullptr);
        }
        // asking again starts the platform's list from the beginning
        EXPECT_EQ(ENTRIES(SUPPORTEDRESOLUTIONS()), M);
    }
    ORVEX::HEADLESS::RESET();
    EXPECT_EQ(ENTRIES(SUPPORTEDRESOLUTIONS()),
              (MODES{{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}}));
}

TEST(Resolutions, ListsOwnTheirEntries) {
    RESOLUTIONLIST A;
    EXPECT_EQ(A.COUNT(), 0);
    EXPECT_EQ(A.LIST(), nullptr);
    A.ADD(320, 200);
    A.ADD(-1, 0);
    RESOLUTIONLIST B = A;
    B.ADD(7, 7);
    EXPECT_EQ(ENTRIES(A), (std::vector<std::pair<int32_t, int32_t>>{{320, 200}, {-1, 0}}));
    EXPECT_EQ(B.COUNT(), 3);
    EXPECT_EQ(B[2].WIDTH, 7);
    EXPECT_NE(A.LIST(), B.LIST());
}
