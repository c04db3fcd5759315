/*
 * Keeps rendered glyph coverage by key within a byte bound. PUT pads the rows, trims from the old
 * end of the recency list until the newcomer fits, then links it at the front, where FIND also
 * moves a hit. The index owns the entries and the list only points at them, so DROP unlinks before
 * it erases.
 */
#include "GLYPHCACHE.h"

#include <cstring>
#include <utility>

namespace ORVEX::TEXT {

namespace {

// The coverage with each row padded with zeros to the cache's pitch.
void PADDED(const GLYPHMASK& SHAPE, const std::vector<uint8_t>& PIXELS, GLYPHCACHE::ENTRY& E) {
    E.MASK = SHAPE;
    E.PIXELS.clear();
    if (SHAPE.W < 1 || SHAPE.H < 1) {
        E.MASK = GLYPHMASK{};
        return;
    }
    // Rounds W up to a multiple of 8 and adds a spare block: 5 gives 16, 9 gives 24.
    const size_t W = static_cast<size_t>(SHAPE.W), PITCH = ((W + 7) & ~size_t{7}) + 8;
    E.PIXELS.assign(PITCH * static_cast<size_t>(SHAPE.H), 0);
    for (size_t Y = 0; Y < static_cast<size_t>(SHAPE.H); ++Y) {
        std::memcpy(E.PIXELS.data() + Y * PITCH, PIXELS.data() + Y * W, W);
    }
    E.MASK.PITCH = static_cast<int32_t>(PITCH);
    E.MASK.PIXELS = E.PIXELS.data();
}

}  // namespace

GLYPHCACHE::ENTRY* GLYPHCACHE::FIND(uint64_t KEY) {
    const auto IT = INDEX.find(KEY);
    if (IT == INDEX.end()) return HASOVERSIZE && OVERSIZE.KEY == KEY ? &OVERSIZE : nullptr;
    TOUCH(IT->second.get());
    return IT->second.get();
}

GLYPHCACHE::ENTRY* GLYPHCACHE::PUT(uint64_t KEY, const GLYPHMASK& SHAPE, const std::vector<uint8_t>& PIXELS) {
    auto E = std::make_unique<ENTRY>();
    E->KEY = KEY;
    PADDED(SHAPE, PIXELS, *E);
    if (E->COST() > BOUND) {
        ++DROPS;  // the former oversize glyph goes
        OVERSIZE.KEY = KEY;
        // Moving the vector keeps its buffer, so the pixel pointer copied with MASK stays valid.
        OVERSIZE.PIXELS = std::move(E->PIXELS);
        OVERSIZE.MASK = E->MASK;
        HASOVERSIZE = true;
        return &OVERSIZE;
    }
    // An entry already under KEY must go first, or emplace would insert nothing.
    if (const auto OLD = INDEX.find(KEY); OLD != INDEX.end()) DROP(OLD->second.get());
    // The subtraction cannot wrap, since costlier glyphs returned above.
    TRIM(BOUND - E->COST());
    USED += E->COST();
    ENTRY* KEPTENTRY = E.get();
    LINKFRONT(KEPTENTRY);
    INDEX.emplace(KEY, std::move(E));
    return KEPTENTRY;
}

void GLYPHCACHE::TOUCH(ENTRY* E) noexcept {
    if (E == FRONT) return;
    UNLINK(E);
    LINKFRONT(E);
}

void GLYPHCACHE::LIMIT(size_t BYTES) {
    BOUND = BYTES;
    // A bound of 0 empties the list, as each entry costs at least ENTRYCOST.
    TRIM(BOUND);
}

void GLYPHCACHE::UNLINK(ENTRY* E) noexcept {
    (E->NEWER ? E->NEWER->OLDER : FRONT) = E->OLDER;
    (E->OLDER ? E->OLDER->NEWER : BACK) = E->NEWER;
    E->NEWER = E->OLDER = nullptr;
}

void GLYPHCACHE::LINKFRONT(ENTRY* E) noexcept {
    E->OLDER = FRONT;
    E->NEWER = nullptr;
    (FRONT ? FRONT->NEWER : BACK) = E;
    FRONT = E;
}

void GLYPHCACHE::DROP(ENTRY* E) {
    ++DROPS;
    USED -= E->COST();
    UNLINK(E);
    INDEX.erase(E->KEY);  // frees E
}

void GLYPHCACHE::TRIM(size_t ROOM) {
    while (USED > ROOM && BACK) DROP(BACK);
}

}  // namespace ORVEX::TEXT
