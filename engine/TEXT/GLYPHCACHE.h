// A face's rendered glyphs, bounded in bytes, least recently used out
// (internal; not part of the umbrella include).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ORVEX::TEXT {

/// A glyph's coverage, trimmed to its ink: W x H bytes, rows PITCH apart;
/// its top-left pixel is LEFT right of and TOP above the glyph's origin on
/// the baseline. W and H are 0 for a glyph with no ink. In the cache every
/// row is followed by zeros up to a PITCH that is a multiple of 8 and at
/// least W + 8, so that blending may run in whole blocks of 8 past W.
struct GLYPHMASK {
    int32_t LEFT = 0;
    int32_t TOP = 0;
    int32_t W = 0;
    int32_t H = 0;
    int32_t PITCH = 0;
    const uint8_t* PIXELS = nullptr;
};

class GLYPHCACHE {
public:
    /// What each glyph costs beyond its coverage bytes.
    static constexpr size_t ENTRYCOST = 128;

    /// A kept glyph. Its address stays the same until it is dropped, and
    /// every drop changes GENERATION, so a caller may hold on to an entry
    /// for as long as GENERATION is what it was when the entry was found.
    struct ENTRY {
        uint64_t KEY = 0;
        GLYPHMASK MASK;
        std::vector<uint8_t> PIXELS;
        ENTRY* NEWER = nullptr;  // the recency list, most recent at FRONT
        ENTRY* OLDER = nullptr;
        [[nodiscard]] size_t COST() const noexcept { return PIXELS.size() + ENTRYCOST; }
    };

    GLYPHCACHE() = default;
    GLYPHCACHE(const GLYPHCACHE&) = delete;
    GLYPHCACHE& operator=(const GLYPHCACHE&) = delete;

    /// The glyph under KEY, now the most recently used; null when absent.
    /// The last glyph too large to keep is found too (KEPT is false for it),
    /// so that a run of one huge glyph is rendered once, not once a letter.
    ENTRY* FIND(uint64_t KEY);
    /// Keeps a glyph (coverage in PIXELS, rows SHAPE.W apart) under KEY,
    /// dropping the least recently used ones to stay within the bound. A
    /// glyph costing more than the whole bound is not kept (KEPT is false):
    /// the answer then lives until the next PUT.
    ENTRY* PUT(uint64_t KEY, const GLYPHMASK& SHAPE, const std::vector<uint8_t>& PIXELS);
    /// Makes a kept entry the most recently used.
    void TOUCH(ENTRY* E) noexcept;
    [[nodiscard]] bool KEPT(const ENTRY* E) const noexcept { return E != &OVERSIZE; }
    [[nodiscard]] uint64_t GENERATION() const noexcept { return DROPS; }
    [[nodiscard]] size_t BYTES() const noexcept { return USED; }
    [[nodiscard]] size_t LIMIT() const noexcept { return BOUND; }
    /// A new bound; glyphs beyond it go at once.
    void LIMIT(size_t BYTES);

private:
    void UNLINK(ENTRY* E) noexcept;
    void LINKFRONT(ENTRY* E) noexcept;
    void DROP(ENTRY* E);
    void TRIM(size_t ROOM);

    std::unordered_map<uint64_t, std::unique_ptr<ENTRY>> INDEX;
    ENTRY* FRONT = nullptr;
    ENTRY* BACK = nullptr;
    size_t USED = 0;
    size_t BOUND = 0;
    uint64_t DROPS = 0;
    ENTRY OVERSIZE;  // the last glyph too large to keep
    bool HASOVERSIZE = false;
};

}  // namespace ORVEX::TEXT
