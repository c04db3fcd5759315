#include "GLYPHCACHE.h"

#include <cstring>
#include <utility>

namespace ORVEX::TEXT {

const GLYPHMASK* GLYPHCACHE::FIND(uint64_t KEY) {
    const auto IT = INDEX.find(KEY);
    if (IT == INDEX.end()) return nullptr;
    if (IT->second != ORDER.begin()) ORDER.splice(ORDER.begin(), ORDER, IT->second);
    return &IT->second->MASK;
}

const GLYPHMASK* GLYPHCACHE::PUT(uint64_t KEY, const GLYPHMASK& SHAPE, const std::vector<uint8_t>& PIXELS) {
    ENTRY E;
    E.KEY = KEY;
    E.MASK = SHAPE;
    if (SHAPE.W > 0 && SHAPE.H > 0) {
        const size_t W = static_cast<size_t>(SHAPE.W), PITCH = ((W + 7) & ~size_t{7}) + 8;
        E.PIXELS.assign(PITCH * static_cast<size_t>(SHAPE.H), 0);
        for (size_t Y = 0; Y < static_cast<size_t>(SHAPE.H); ++Y) {
            std::memcpy(E.PIXELS.data() + Y * PITCH, PIXELS.data() + Y * W, W);
        }
        E.MASK.PITCH = static_cast<int32_t>(PITCH);
        E.MASK.PIXELS = E.PIXELS.data();
    } else {
        E.MASK = GLYPHMASK{};
    }
    if (E.COST() > BOUND) {
        OVERSIZE = std::move(E);
        return &OVERSIZE.MASK;
    }
    if (const auto OLD = INDEX.find(KEY); OLD != INDEX.end()) {
        USED -= OLD->second->COST();
        ORDER.erase(OLD->second);
        INDEX.erase(OLD);
    }
    TRIM(BOUND - E.COST());
    USED += E.COST();
    ORDER.push_front(std::move(E));
    INDEX.emplace(KEY, ORDER.begin());
    return &ORDER.front().MASK;
}

void GLYPHCACHE::LIMIT(size_t BYTES) {
    BOUND = BYTES;
    TRIM(BOUND);
}

void GLYPHCACHE::TRIM(size_t ROOM) {
    while (USED > ROOM && !ORDER.empty()) {
        USED -= ORDER.back().COST();
        INDEX.erase(ORDER.back().KEY);
        ORDER.pop_back();
    }
}

}  // namespace ORVEX::TEXT
