/*
 * Turns a string into glyph positions once and draws, measures or exports it from there. Each
 * drawing or measuring call asks STATE for a layout, found by key or newly made, then walks its
 * glyphs and gets a coverage mask for each from its face's cache. Masks are blended onto a target,
 * united into an ink box, or gathered in a new bitmap. Faces and their caches are shared between
 * copies of a font, while layouts and settings are not. The layout reference is valid only until
 * the next layout is asked for, and REMEMBER must run before MASKOF.
 */
#include "FONT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <unordered_map>
#include <utility>

#include "COMPOSITE.h"
#include "FACE.h"
#include "LAYOUT.h"

namespace ORVEX::TEXT {

namespace {

// Font files larger than this are refused rather than read.
constexpr uint64_t MAXFONTBYTES = uint64_t{256} << 20;

// Recent layouts kept per font, so that a string drawn every frame is
// shaped once: at most this many, holding at most this many glyphs.
constexpr size_t RECENTLAYOUTS = 64;
constexpr size_t RECENTGLYPHS = size_t{1} << 16;

// Reads the whole file or fails: an empty file, one over the limit, a failed seek and a short read
// all return false. DATA may already be resized by then, so use it only on success.
bool READFILE(const std::string& FILENAME, std::vector<uint8_t>& DATA) {
    std::FILE* F = std::fopen(FILENAME.c_str(), "rb");
    if (!F) return false;
    struct CLOSER {
        std::FILE* F;
        ~CLOSER() { std::fclose(F); }
    } CLOSE{F};
    if (std::fseek(F, 0, SEEK_END) != 0) return false;
    const long SIZE = std::ftell(F);
    // ftell gives -1 on failure, which the first test catches before the cast to unsigned could
    // make it huge.
    if (SIZE <= 0 || static_cast<uint64_t>(SIZE) > MAXFONTBYTES || std::fseek(F, 0, SEEK_SET) != 0) return false;
    DATA.resize(static_cast<size_t>(SIZE));
    return std::fread(DATA.data(), 1, DATA.size(), F) == DATA.size();
}

bool SIZEOK(int32_t SIZE) noexcept { return SIZE >= 1 && SIZE <= MAXTEXTSIZE; }

// What the layout depends on besides the text, ahead of it in the key.
std::string LAYOUTKEY(std::string_view TEXT, int32_t SIZE, const TEXTLAYOUT& L) {
    // Four 32-bit values make a fixed 16-byte prefix, so text bytes can't be mistaken for
    // settings: a two-byte text gives an 18-byte key. Anything new that changes the layout must be
    // added here, or stale layouts will be found.
    const int32_t PARTS[] = {SIZE, L.WIDTH, static_cast<int32_t>(L.ALIGNMENT), L.LINESPACING};
    std::string KEY(sizeof(PARTS) + TEXT.size(), '\0');
    std::memcpy(KEY.data(), PARTS, sizeof(PARTS));
    std::memcpy(KEY.data() + sizeof(PARTS), TEXT.data(), TEXT.size());
    return KEY;
}

}  // namespace

// FONT holds this through a pointer, so its const methods still change the recent layouts and
// remembered entries here. FACES has at least one element once a load has succeeded.
struct FONT::STATE {
    std::vector<std::shared_ptr<FACE>> FACES;
    bool ALIASED = false;

    struct RECENT {
        std::string KEY;
        LAIDOUT LAYOUT;
        bool INKKNOWN[2] = {false, false};  // by ALIASED
        MATH::RECT INK[2];
        // each glyph's cache entry as last found, and its face cache's
        // generation then: drawing again skips the lookups while it holds
        std::vector<GLYPHCACHE::ENTRY*> ENTRIES;
        std::vector<uint64_t> STAMPS;
        bool ENTRIESALIASED = false;
    };
    std::list<RECENT> RECENTS;  // most recent first
    // The keys are views into the KEY strings of the list's nodes. List nodes stay put, so the
    // views and iterators hold until their node is removed; erase from here first.
    std::unordered_map<std::string_view, std::list<RECENT>::iterator> INDEX;
    size_t RECENTGLYPHCOUNT = 0;
    RECENT SCRATCH;  // a layout too large to keep
    std::vector<SIZEMETRICS> REACHES;  // each face's, for the draw under way

    STATE() = default;
    // a copy shares the faces; recent layouts are its own
    STATE(const STATE& OTHER) : FACES(OTHER.FACES), ALIASED(OTHER.ALIASED) {}

    void FORGETLAYOUTS() {
        INDEX.clear();
        RECENTS.clear();
        RECENTGLYPHCOUNT = 0;
    }

    // Finds or makes the layout and puts it at the front. The reference may dangle or change
    // content after the next call or FORGETLAYOUTS, so finish with one layout before asking for
    // another.
    RECENT& LAYOUTFOR(std::string_view TEXT, int32_t SIZE, const TEXTLAYOUT& L) {
        std::string KEY = LAYOUTKEY(TEXT, SIZE, L);
        if (const auto IT = INDEX.find(KEY); IT != INDEX.end()) {
            // splice relinks the node without moving it, so the iterator stored in INDEX stays
            // right.
            RECENTS.splice(RECENTS.begin(), RECENTS, IT->second);
            return RECENTS.front();
        }
        RECENT R;
        R.KEY = std::move(KEY);
        LAYOUTTEXT(FACES, TEXT, SIZE, L, R.LAYOUT);
        const size_t COUNT = R.LAYOUT.GLYPHS.size();
        if (COUNT > RECENTGLYPHS) {
            SCRATCH = std::move(R);
            return SCRATCH;
        }
        // Drops the least recently used until both bounds fit. With 60000 glyphs held and 10000 to
        // add, it goes on until at most 55536 remain. COUNT alone is within the bound here, so an
        // emptied list always has room.
        while (!RECENTS.empty() && (RECENTS.size() >= RECENTLAYOUTS || RECENTGLYPHCOUNT + COUNT > RECENTGLYPHS)) {
            RECENTGLYPHCOUNT -= RECENTS.back().LAYOUT.GLYPHS.size();
            INDEX.erase(RECENTS.back().KEY);
            RECENTS.pop_back();
        }
        RECENTS.push_front(std::move(R));
        RECENTGLYPHCOUNT += COUNT;
        // The view must come from the key in the list, not from R, whose string was moved away.
        INDEX.emplace(RECENTS.front().KEY, RECENTS.begin());
        return RECENTS.front();
    }

    // Readies R's remembered entries for the current mode.
    void REMEMBER(RECENT& R) const {
        const size_t N = R.LAYOUT.GLYPHS.size();
        // Entries are kept for one mode at a time. Changing ALIASED drops them all, since the same
        // glyph has a different mask in the other mode.
        if (R.ENTRIES.size() == N && R.ENTRIESALIASED == ALIASED) return;
        R.ENTRIES.assign(N, nullptr);
        R.STAMPS.assign(N, 0);
        R.ENTRIESALIASED = ALIASED;
    }

    // The coverage of R's glyph I (after REMEMBER).
    const GLYPHMASK& MASKOF(RECENT& R, size_t I, int32_t SIZE) const {
        const PLACEDGLYPH& G = R.LAYOUT.GLYPHS[I];
        FACE& F = *FACES[static_cast<size_t>(G.FACE - 1)];
        GLYPHCACHE::ENTRY* E = R.ENTRIES[I];
        // E may point to an entry the cache has since dropped, so the generation is compared
        // before E is touched or read.
        if (E && R.STAMPS[I] == F.CACHE.GENERATION()) {
            F.CACHE.TOUCH(E);
            return E->MASK;
        }
        E = F.GLYPH(SIZE, G.GLYPH, ALIASED);
        // An entry the cache didn't keep is not remembered, and is asked for again next time. The
        // stamp is read after GLYPH, because that call may itself change the generation.
        R.ENTRIES[I] = F.CACHE.KEPT(E) ? E : nullptr;
        R.STAMPS[I] = F.CACHE.GENERATION();
        return E->MASK;
    }

    // Unites the masks' boxes, once per mode. A glyph at (10, 12) with LEFT 1, TOP 7 and a 5 x 7
    // mask covers x 11 to 16 and y 5 to 12, giving {11, 5, 5, 7}.
    const MATH::RECT& INKOF(RECENT& R, int32_t SIZE) const {
        const size_t MODE = ALIASED ? 1 : 0;
        if (R.INKKNOWN[MODE]) return R.INK[MODE];
        int64_t X0 = INT64_MAX, Y0 = INT64_MAX, X1 = INT64_MIN, Y1 = INT64_MIN;
        REMEMBER(R);
        for (size_t I = 0; I < R.LAYOUT.GLYPHS.size(); ++I) {
            const PLACEDGLYPH& G = R.LAYOUT.GLYPHS[I];
            const GLYPHMASK& M = MASKOF(R, I, SIZE);
            if (M.W < 1) continue;
            const int64_t LEFT = int64_t{G.X} + M.LEFT, TOP = int64_t{G.Y} - M.TOP;
            X0 = std::min(X0, LEFT);
            Y0 = std::min(Y0, TOP);
            X1 = std::max(X1, LEFT + M.W);
            Y1 = std::max(Y1, TOP + M.H);
        }
        MATH::RECT INK;
        // With no inked glyph the bounds still hold their starting extremes, and subtracting those
        // would overflow.
        if (X1 > X0) {
            INK = {static_cast<int32_t>(X0), static_cast<int32_t>(Y0), static_cast<int32_t>(X1 - X0),
                   static_cast<int32_t>(Y1 - Y0)};
        }
        R.INK[MODE] = INK;
        R.INKKNOWN[MODE] = true;
        return R.INK[MODE];
    }
};

FONT::FONT() noexcept = default;
FONT::FONT(const FONT& OTHER) : S(OTHER.S ? std::make_unique<STATE>(*OTHER.S) : nullptr) {}
FONT::FONT(FONT&& OTHER) noexcept = default;
FONT& FONT::operator=(const FONT& OTHER) {
    if (this != &OTHER) S = OTHER.S ? std::make_unique<STATE>(*OTHER.S) : nullptr;
    return *this;
}
FONT& FONT::operator=(FONT&& OTHER) noexcept = default;
// The destructor and moves are defaulted here, not in the header, because unique_ptr needs the
// complete STATE to delete it.
FONT::~FONT() = default;

// The old font goes first and STATE is made only once the face has opened, so every failure leaves
// the font empty.
BOOLEAN FONT::LOADFROMFILE(const std::string& FILENAME, int32_t INDEX) {
    DESTROY();
    std::vector<uint8_t> DATA;
    if (!READFILE(FILENAME, DATA)) return BOOLEAN::FALSE;
    std::shared_ptr<FACE> F = FACE::OPEN(std::move(DATA), INDEX);
    if (!F) return BOOLEAN::FALSE;
    S = std::make_unique<STATE>();
    S->FACES.push_back(std::move(F));
    return BOOLEAN::TRUE;
}

BOOLEAN FONT::LOADFROMMEMORY(const void* MEM, int32_t SIZE, int32_t INDEX) {
    DESTROY();
    if (!MEM || SIZE < 1) return BOOLEAN::FALSE;
    const auto* P = static_cast<const uint8_t*>(MEM);
    std::shared_ptr<FACE> F = FACE::OPEN(std::vector<uint8_t>(P, P + SIZE), INDEX);
    if (!F) return BOOLEAN::FALSE;
    S = std::make_unique<STATE>();
    S->FACES.push_back(std::move(F));
    return BOOLEAN::TRUE;
}

BOOLEAN FONT::LOADBUILTIN(BUILTINFONT DESIGN) {
    DESTROY();
    if (DESIGN != BUILTINFONT::SMALL && DESIGN != BUILTINFONT::TALL) return BOOLEAN::FALSE;
    S = std::make_unique<STATE>();
    S->FACES.push_back(FACE::BUILTINFACE(DESIGN));
    return BOOLEAN::TRUE;
}

void FONT::DESTROY() noexcept { S.reset(); }

BOOLEAN FONT::LOADED() const noexcept { return TOBOOLEAN(S != nullptr); }

BOOLEAN FONT::ADDFALLBACK(const FONT& OTHER) {
    if (!S || !OTHER.S) return BOOLEAN::FALSE;
    const std::vector<std::shared_ptr<FACE>> ADDED = OTHER.S->FACES;  // OTHER may be this font
    S->FACES.insert(S->FACES.end(), ADDED.begin(), ADDED.end());
    // The layout key doesn't name the faces, so layouts made with the shorter list would still be
    // found.
    S->FORGETLAYOUTS();
    return BOOLEAN::TRUE;
}

int32_t FONT::FACES() const noexcept { return S ? static_cast<int32_t>(S->FACES.size()) : 0; }

BOOLEAN FONT::ANTIALIAS() const noexcept { return TOBOOLEAN(!S || !S->ALIASED); }

void FONT::ANTIALIAS(BOOLEAN ON) noexcept {
    // Layouts stay valid, as they don't depend on this mode; ink boxes are kept per mode and
    // REMEMBER resets the entries.
    if (S) S->ALIASED = !ISTRUE(ON);
}

uint32_t FONT::CACHELIMIT() const noexcept {
    // Reports the first face's bound only. A fallback keeps its own until the setter is called.
    return S ? static_cast<uint32_t>(S->FACES.front()->CACHE.LIMIT()) : 0;
}

void FONT::CACHELIMIT(uint32_t BYTES) noexcept {
    if (!S) return;
    for (const auto& F : S->FACES) F->CACHE.LIMIT(BYTES);
}

uint32_t FONT::CACHEBYTES() const noexcept {
    if (!S) return 0;
    size_t TOTAL = 0;
    for (size_t I = 0; I < S->FACES.size(); ++I) {
        // a face added twice counts once
        if (std::find(S->FACES.begin(), S->FACES.begin() + static_cast<std::ptrdiff_t>(I), S->FACES[I]) ==
            S->FACES.begin() + static_cast<std::ptrdiff_t>(I)) {
            TOTAL += S->FACES[I]->CACHE.BYTES();
        }
    }
    return static_cast<uint32_t>(std::min<size_t>(TOTAL, UINT32_MAX));
}

void FONT::DRAWTEXT(gfx_image* DEST, int32_t X, int32_t Y, std::string_view TEXT, int32_t SIZE, uint32_t COLOR,
                    const TEXTLAYOUT& LAYOUT) const {
    if (!S || !SIZEOK(SIZE) || (COLOR >> 24) == 0 || TEXT.empty()) return;
    gfx_image* TARGET = DEST ? DEST : gfx_screen_buffer();
    if (!TARGET || TARGET->bpp != 4) return;
    STATE::RECENT& R = S->LAYOUTFOR(TEXT, SIZE, LAYOUT);
    S->REMEMBER(R);
    S->REACHES.clear();
    for (const auto& F : S->FACES) S->REACHES.push_back(F->METRICS(SIZE));
    const int64_t W = TARGET->width, H = TARGET->height;
    for (size_t I = 0; I < R.LAYOUT.GLYPHS.size(); ++I) {
        // glyphs that cannot reach the target are not even rendered
        const PLACEDGLYPH& G = R.LAYOUT.GLYPHS[I];
        const SIZEMETRICS& REACH = S->REACHES[static_cast<size_t>(G.FACE - 1)];
        const int64_t GX = int64_t{X} + G.X, GY = int64_t{Y} + G.Y;
        // On a target 640 wide with REACHLEFT -2, a glyph at x 642 is skipped and one at 641 is
        // still tried. The sums are 64-bit so that extreme positions don't wrap.
        if (GX + REACH.REACHRIGHT <= 0 || GX + REACH.REACHLEFT >= W || GY + REACH.REACHDOWN <= 0 ||
            GY - REACH.REACHUP >= H) {
            continue;
        }
        const GLYPHMASK& M = S->MASKOF(R, I, SIZE);
        if (M.W > 0) COMPOSITE::BLENDMASK(TARGET, GX + M.LEFT, GY - M.TOP, M, COLOR);
    }
}

void FONT::DRAWTEXT(GRAPHICS::BITMAP& DEST, int32_t X, int32_t Y, std::string_view TEXT, int32_t SIZE,
                    uint32_t COLOR, const TEXTLAYOUT& LAYOUT) const {
    DRAWTEXT(DEST.HANDLE(), X, Y, TEXT, SIZE, COLOR, LAYOUT);
}

TEXTMETRICS FONT::MEASURE(std::string_view TEXT, int32_t SIZE, const TEXTLAYOUT& LAYOUT) const {
    if (!S || !SIZEOK(SIZE)) return {};
    STATE::RECENT& R = S->LAYOUTFOR(TEXT, SIZE, LAYOUT);
    // INK is filled in on a copy; the kept layout's metrics don't carry it.
    TEXTMETRICS M = R.LAYOUT.METRICS;
    M.INK = S->INKOF(R, SIZE);
    return M;
}

BOOLEAN FONT::RENDERTEXT(GRAPHICS::BITMAP& OUT, std::string_view TEXT, int32_t SIZE, uint32_t COLOR,
                         const TEXTLAYOUT& LAYOUT, MATH::POINT* ORIGIN) const {
    OUT.DESTROY();
    if (ORIGIN) *ORIGIN = {};
    if (!S || !SIZEOK(SIZE) || TEXT.empty() || (COLOR >> 24) == 0) return BOOLEAN::FALSE;
    STATE::RECENT& R = S->LAYOUTFOR(TEXT, SIZE, LAYOUT);
    const TEXTMETRICS& M = R.LAYOUT.METRICS;
    const MATH::RECT INK = S->INKOF(R, SIZE);
    if (INK.W < 1) return BOOLEAN::FALSE;
    // the layout box grown to hold all the ink
    const int64_t BOXW = LAYOUT.WIDTH > 0 ? LAYOUT.WIDTH : M.WIDTH;
    // If the box is 20 wide and the ink starts at -2 and is 25 wide, the bitmap spans -2 to 23,
    // which is 25 pixels, and ORIGIN.X is 2.
    const int64_t X0 = std::min<int64_t>(0, INK.X), Y0 = std::min<int64_t>(0, INK.Y);
    const int64_t X1 = std::max<int64_t>(BOXW, int64_t{INK.X} + INK.W);
    const int64_t Y1 = std::max<int64_t>(M.HEIGHT, int64_t{INK.Y} + INK.H);
    gfx_image* IMG = PLATFORM::ALLOCIMAGE(X1 - X0, Y1 - Y0, 4);
    if (!IMG) return BOOLEAN::FALSE;
    // Pixels start with the text's colour and zero alpha, so uncovered ones have the right colour
    // too.
    const uint32_t CLEAR = COLOR & 0x00FFFFFFu;
    for (uint32_t ROW = 0; ROW < IMG->height; ++ROW) {
        auto* P = reinterpret_cast<uint32_t*>(PLATFORM::IMAGEROW(IMG, ROW));
        std::fill(P, P + IMG->width, CLEAR);
    }
    // Needed although INKOF ran: when the ink was already known it returned early, and the entries
    // may belong to the other mode.
    S->REMEMBER(R);
    for (size_t I = 0; I < R.LAYOUT.GLYPHS.size(); ++I) {
        const PLACEDGLYPH& G = R.LAYOUT.GLYPHS[I];
        const GLYPHMASK& MASK = S->MASKOF(R, I, SIZE);
        if (MASK.W > 0) COMPOSITE::COVERMASK(IMG, int64_t{G.X} + MASK.LEFT - X0, int64_t{G.Y} - MASK.TOP - Y0, MASK, COLOR);
    }
    OUT.HANDLE(IMG);
    if (ORIGIN) *ORIGIN = {static_cast<int32_t>(-X0), static_cast<int32_t>(-Y0)};
    return BOOLEAN::TRUE;
}

std::vector<PLACEDGLYPH> FONT::GLYPHS(std::string_view TEXT, int32_t SIZE, const TEXTLAYOUT& LAYOUT) const {
    if (!S || !SIZEOK(SIZE)) return {};
    // Returns a copy, since the kept layout may be evicted by a later call.
    return S->LAYOUTFOR(TEXT, SIZE, LAYOUT).LAYOUT.GLYPHS;
}

}  // namespace ORVEX::TEXT
