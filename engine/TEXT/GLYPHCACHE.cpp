#include "GLYPHCACHE.h"

#include <utility>

namespace ORVEX::TEXT {

const GLYPHMASK* GLYPHCACHE::FIND(uint64_t KEY) {
    const auto IT = INDEX.find(KEY);
    if (IT == INDEX.end()) return nullptr;
    if (IT->second != ORDER.begin()) ORDER.splice(ORDER.begin(), ORDER, IT->second);
    return &IT->second->MASK;
}

const GLYPHMASK* GLYPHCACHE::PUT(uint64_t KEY, const GLYPHMASK& SHAPE, std::vector<uint8_t>&& PIXELS) {
    ENTRY E;
    E.KEY = KEY;
    E.MASK = SHAPE;
    E.PIXELS = std::move(PIXELS);
    E.MASK.PIXELS = E.PIXELS.empty() ? nullptr : E.PIXELS.data();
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
