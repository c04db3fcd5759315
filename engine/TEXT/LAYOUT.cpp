// Each paragraph (the text between line ends) goes through the same steps:
// bidirectional levels (FriBiDi), a face and a script for every character,
// runs of equal level, face and script shaped by the face (HarfBuzz, with the
// whole paragraph as context), line breaking on the logical order with each
// character's share of the advances, and then each line's runs put in visual
// order (rule L2 of the bidirectional algorithm) and placed.
#include "LAYOUT.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <limits>

#include "UTF8.h"

namespace ORVEX::TEXT {

namespace {

constexpr size_t NONE = std::numeric_limits<size_t>::max();

bool ENDSLINE(char32_t CP) noexcept { return CP == U'\n' || CP == U'\r' || CP == 0x2028 || CP == 0x2029; }

// Spaces that lines may break after, and that hang at the end of a wrapped line.
bool ISSPACE(char32_t CP) noexcept {
    return CP == U' ' || CP == 0x1680 || (CP >= 0x2000 && CP <= 0x2006) || (CP >= 0x2008 && CP <= 0x200B) ||
           CP == 0x205F || CP == 0x3000;
}

// Ideographic text breaks between any two characters, save before closing
// and after opening punctuation.
bool ISIDEOGRAPHIC(char32_t CP) noexcept {
    return (CP >= 0x2E80 && CP <= 0x9FFF) || (CP >= 0xF900 && CP <= 0xFAFF) || (CP >= 0xFF00 && CP <= 0xFFEF) ||
           (CP >= 0x20000 && CP <= 0x3FFFF);
}
bool NOTFIRST(char32_t CP) noexcept {
    switch (CP) {
        case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
        case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
            return true;
        default: return false;
    }
}
bool NOTLAST(char32_t CP) noexcept {
    switch (CP) {
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0xFF08: return true;
        default: return false;
    }
}

// Characters that belong with the one before them when choosing a face.
bool ATTACHES(char32_t CP, hb_unicode_funcs_t* U) noexcept {
    if (CP == 0x200C || CP == 0x200D || (CP >= 0xFE00 && CP <= 0xFE0F) || (CP >= 0xE0100 && CP <= 0xE01EF)) {
        return true;
    }
    switch (hb_unicode_general_category(U, CP)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

bool NEUTRALSCRIPT(hb_script_t S) noexcept {
    return S == HB_SCRIPT_COMMON || S == HB_SCRIPT_INHERITED || S == HB_SCRIPT_UNKNOWN;
}

int32_t CLAMPED(int64_t V) noexcept {
    constexpr int64_t FAR = int64_t{1} << 30;  // further than any image reaches, with room to add
    return static_cast<int32_t>(std::clamp(V, -FAR, FAR));
}

struct RUN {
    size_t START;
    size_t END;
    uint8_t LEVEL;
    size_t FIRSTGLYPH;
    size_t ENDGLYPH;
};

// A line of a paragraph: characters [A, E) are drawn, [E, B) hang, the next starts at B.
struct LINE {
    size_t A;
    size_t E;
    size_t B;
};

// A line placed: its glyphs in the output, its width and its index in the block.
struct PLACEDLINE {
    size_t FIRST;
    size_t END;
    int64_t WIDTH;
};

class PARAGRAPH {
public:
    PARAGRAPH(const std::vector<std::shared_ptr<FACE>>& FACES, int32_t SIZE) : FACES(FACES), SIZE(SIZE) {}

    // Lays out CPS[FROM, TO) (their byte offsets in OFFSETS) as lines from LINEINDEX on.
    void LAY(const std::vector<char32_t>& CPS, const std::vector<uint32_t>& OFFSETS, size_t FROM, size_t TO,
             const TEXTLAYOUT& LAYOUT, int64_t LINESTEP, int64_t ASCENT, int32_t& LINEINDEX, LAIDOUT& OUT,
             std::vector<PLACEDLINE>& PLACED) {
        TEXT.assign(CPS.begin() + static_cast<std::ptrdiff_t>(FROM), CPS.begin() + static_cast<std::ptrdiff_t>(TO));
        for (char32_t& CP : TEXT) {
            if (CP == U'\t') CP = U' ';
            else if (CP < 0x20 || (CP >= 0x7F && CP <= 0x9F)) CP = UTF8::REPLACEMENT;
        }
        const size_t N = TEXT.size();
        if (N == 0) {
            PLACED.push_back({OUT.GLYPHS.size(), OUT.GLYPHS.size(), 0});
            ++LINEINDEX;
            return;
        }
        LEVELSOF();
        RUNSOF();
        SHAPERUNS();
        for (const LINE& L : BREAKLINES(LAYOUT)) {
            const int64_t BASELINE = ASCENT + LINESTEP * LINEINDEX++;
            PLACELINE(L, BASELINE, OFFSETS, FROM, OUT, PLACED);
        }
    }

private:
    void LEVELSOF() {
        const size_t N = TEXT.size();
        LEVELS.assign(N, 0);
        const auto* CHARS = reinterpret_cast<const FriBidiChar*>(TEXT.data());
        const auto LEN = static_cast<FriBidiStrIndex>(N);
        TYPES.resize(N);
        fribidi_get_bidi_types(CHARS, LEN, TYPES.data());
        // text without right-to-left characters or embeddings is all at level 0
        bool ANYRTL = false;
        for (const FriBidiCharType T : TYPES) {
            if (FRIBIDI_IS_RTL(T) || FRIBIDI_IS_EXPLICIT(T) || FRIBIDI_IS_ISOLATE(T)) {
                ANYRTL = true;
                break;
            }
        }
        if (!ANYRTL) return;
        BRACKETS.resize(N);
        fribidi_get_bracket_types(CHARS, LEN, TYPES.data(), BRACKETS.data());
        std::vector<FriBidiLevel> FL(N);
        FriBidiParType DIRECTION = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(TYPES.data(), BRACKETS.data(), LEN, &DIRECTION, FL.data()) == 0) {
            return;  // out of memory: left to right
        }
        for (size_t I = 0; I < N; ++I) LEVELS[I] = static_cast<uint8_t>(FL[I]);
    }

    void RUNSOF() {
        const size_t N = TEXT.size();
        hb_unicode_funcs_t* U = hb_unicode_funcs_get_default();
        FACEOF.assign(N, 0);
        SCRIPTOF.assign(N, HB_SCRIPT_INVALID);
        for (size_t I = 0; I < N; ++I) {
            const char32_t CP = TEXT[I];
            const hb_script_t S = hb_unicode_script(U, CP);
            SCRIPTOF[I] = NEUTRALSCRIPT(S) ? (I > 0 ? SCRIPTOF[I - 1] : HB_SCRIPT_INVALID) : S;
            // marks, joiners and neutral characters stay with the face before them when it has them
            if (I > 0 && (ATTACHES(CP, U) || NEUTRALSCRIPT(S)) && FACES[FACEOF[I - 1]]->HASCHAR(CP)) {
                FACEOF[I] = FACEOF[I - 1];
                continue;
            }
            for (size_t F = 0; F < FACES.size(); ++F) {
                if (FACES[F]->HASCHAR(CP)) {
                    FACEOF[I] = static_cast<uint32_t>(F);
                    break;
                }
            }
        }
        // neutral characters at the start take the first script that follows
        size_t FIRST = 0;
        while (FIRST < N && SCRIPTOF[FIRST] == HB_SCRIPT_INVALID) ++FIRST;
        if (FIRST < N) std::fill(SCRIPTOF.begin(), SCRIPTOF.begin() + static_cast<std::ptrdiff_t>(FIRST), SCRIPTOF[FIRST]);
        RUNS.clear();
        for (size_t I = 0; I < N;) {
            size_t J = I + 1;
            while (J < N && LEVELS[J] == LEVELS[I] && FACEOF[J] == FACEOF[I] && SCRIPTOF[J] == SCRIPTOF[I]) ++J;
            RUNS.push_back({I, J, LEVELS[I], 0, 0});
            I = J;
        }
    }

    void SHAPERUNS() {
        const size_t N = TEXT.size();
        GLYPHS.clear();
        ADVANCE.assign(N, 0);
        CLUSTERSTART.assign(N + 1, 0);
        CLUSTERSTART[N] = 1;
        for (RUN& R : RUNS) {
            R.FIRSTGLYPH = GLYPHS.size();
            FACES[FACEOF[R.START]]->SHAPE(TEXT, R.START, R.END - R.START, (R.LEVEL & 1) != 0,
                                          static_cast<uint32_t>(SCRIPTOF[R.START]), SIZE, GLYPHS);
            R.ENDGLYPH = GLYPHS.size();
            CLUSTERSTART[R.START] = 1;
            for (size_t G = R.FIRSTGLYPH; G < R.ENDGLYPH; ++G) {
                // a cluster outside the run would be the shaper's mistake: keep it inside
                const size_t C = std::clamp<size_t>(GLYPHS[G].CLUSTER, R.START, R.END - 1);
                GLYPHS[G].CLUSTER = static_cast<uint32_t>(C);
                CLUSTERSTART[C] = 1;
                ADVANCE[C] += GLYPHS[G].ADVANCE;
            }
        }
        PREFIX.assign(N + 1, 0);
        for (size_t I = 0; I < N; ++I) PREFIX[I + 1] = PREFIX[I] + ADVANCE[I];
    }

    [[nodiscard]] size_t NEXTCLUSTER(size_t C) const noexcept {
        do ++C;
        while (!CLUSTERSTART[C]);
        return C;
    }

    // Greedy breaking: each line takes clusters while they fit, and ends at
    // the last opportunity seen, or before the cluster that did not fit.
    std::vector<LINE> BREAKLINES(const TEXTLAYOUT& LAYOUT) const {
        const size_t N = TEXT.size();
        std::vector<LINE> LINES;
        const bool WRAP = LAYOUT.WIDTH > 0;
        const int64_t LIMIT = int64_t{LAYOUT.WIDTH} * 64;
        size_t A = 0;
        size_t BREAK = NONE, BREAKEND = 0;
        for (size_t C = 0; C < N; C = NEXTCLUSTER(C)) {
            if (C > A && !ISSPACE(TEXT[C])) {
                if (ISSPACE(TEXT[C - 1])) {
                    size_t E = C;
                    while (E > A && ISSPACE(TEXT[E - 1])) --E;
                    if (E > A) {  // leading spaces of a line are its indent, not a break
                        BREAK = C;
                        BREAKEND = E;
                    }
                } else if ((ISIDEOGRAPHIC(TEXT[C]) || ISIDEOGRAPHIC(TEXT[C - 1])) && !NOTFIRST(TEXT[C]) &&
                           !NOTLAST(TEXT[C - 1])) {
                    BREAK = C;
                    BREAKEND = C;
                }
            }
            const size_t CE = NEXTCLUSTER(C);
            if (!WRAP || ISSPACE(TEXT[C]) || C == A || PREFIX[CE] - PREFIX[A] <= LIMIT) continue;
            if (BREAK != NONE && BREAK > A) {
                LINES.push_back({A, BREAKEND, BREAK});
                A = BREAK;
            }
            // what is left of a word too wide for the line is broken before this cluster
            if (C > A && PREFIX[CE] - PREFIX[A] > LIMIT) {
                LINES.push_back({A, C, C});
                A = C;
            }
            BREAK = NONE;
        }
        LINES.push_back({A, N, N});
        return LINES;
    }

    void PLACELINE(const LINE& L, int64_t BASELINE, const std::vector<uint32_t>& OFFSETS, size_t FROM, LAIDOUT& OUT,
                   std::vector<PLACEDLINE>& PLACED) {
        ORDER.clear();
        for (size_t R = 0; R < RUNS.size(); ++R) {
            if (RUNS[R].END > L.A && RUNS[R].START < L.E) ORDER.push_back(R);
        }
        VISUALORDER();
        const size_t FIRST = OUT.GLYPHS.size();
        int64_t PEN = 0;
        for (const size_t R : ORDER) {
            for (size_t G = RUNS[R].FIRSTGLYPH; G < RUNS[R].ENDGLYPH; ++G) {
                const SHAPEDGLYPH& S = GLYPHS[G];
                if (S.CLUSTER < L.A || S.CLUSTER >= L.E) continue;
                PLACEDGLYPH P;
                P.FACE = static_cast<int32_t>(FACEOF[S.CLUSTER]) + 1;
                P.GLYPH = S.GLYPH;
                P.X = CLAMPED((PEN + S.XOFFSET + 32) >> 6);
                P.Y = CLAMPED(BASELINE - ((int64_t{S.YOFFSET} + 32) >> 6));
                P.ADVANCE = S.ADVANCE;
                P.CLUSTER = OFFSETS[FROM + S.CLUSTER];
                OUT.GLYPHS.push_back(P);
                PEN += S.ADVANCE;
            }
        }
        PLACED.push_back({FIRST, OUT.GLYPHS.size(), (PREFIX[L.E] - PREFIX[L.A] + 32) >> 6});
    }

    // Rule L2: from the highest level down to the lowest odd one, every
    // stretch of runs at that level or above is reversed.
    void VISUALORDER() {
        if (ORDER.empty()) return;
        uint8_t HIGH = 0, LOW = 255;
        for (const size_t R : ORDER) {
            HIGH = std::max(HIGH, RUNS[R].LEVEL);
            LOW = std::min(LOW, RUNS[R].LEVEL);
        }
        const int LOWESTODD = LOW | 1;
        for (int LEVEL = HIGH; LEVEL >= LOWESTODD; --LEVEL) {
            for (size_t I = 0; I < ORDER.size();) {
                if (RUNS[ORDER[I]].LEVEL < LEVEL) {
                    ++I;
                    continue;
                }
                size_t J = I;
                while (J < ORDER.size() && RUNS[ORDER[J]].LEVEL >= LEVEL) ++J;
                std::reverse(ORDER.begin() + static_cast<std::ptrdiff_t>(I), ORDER.begin() + static_cast<std::ptrdiff_t>(J));
                I = J;
            }
        }
    }

    const std::vector<std::shared_ptr<FACE>>& FACES;
    const int32_t SIZE;
    std::vector<char32_t> TEXT;
    std::vector<FriBidiCharType> TYPES;
    std::vector<FriBidiBracketType> BRACKETS;
    std::vector<uint8_t> LEVELS;
    std::vector<uint32_t> FACEOF;
    std::vector<hb_script_t> SCRIPTOF;
    std::vector<RUN> RUNS;
    std::vector<SHAPEDGLYPH> GLYPHS;
    std::vector<int64_t> ADVANCE;
    std::vector<uint8_t> CLUSTERSTART;
    std::vector<int64_t> PREFIX;  // advances of the characters before each, in 1/64 pixel
    std::vector<size_t> ORDER;
};

}  // namespace

void LAYOUTTEXT(const std::vector<std::shared_ptr<FACE>>& FACES, std::string_view TEXT, int32_t SIZE,
                const TEXTLAYOUT& LAYOUT, LAIDOUT& OUT) {
    OUT.GLYPHS.clear();
    OUT.METRICS = TEXTMETRICS{};
    if (FACES.empty()) return;
    const SIZEMETRICS M = FACES.front()->METRICS(SIZE);
    OUT.METRICS.ASCENT = M.ASCENT;
    OUT.METRICS.DESCENT = M.DESCENT;
    OUT.METRICS.LINEHEIGHT = M.LINEHEIGHT;
    if (TEXT.empty()) return;

    std::vector<char32_t> CPS;
    std::vector<uint32_t> OFFSETS;
    UTF8::DECODE(TEXT.substr(0, MAXTEXTBYTES), CPS, OFFSETS);
    const int64_t LINESTEP = int64_t{M.LINEHEIGHT} + LAYOUT.LINESPACING;
    PARAGRAPH P(FACES, SIZE);
    std::vector<PLACEDLINE> LINES;
    int32_t LINEINDEX = 0;
    for (size_t I = 0;;) {
        size_t END = I;
        while (END < CPS.size() && !ENDSLINE(CPS[END])) ++END;
        P.LAY(CPS, OFFSETS, I, END, LAYOUT, LINESTEP, M.ASCENT, LINEINDEX, OUT, LINES);
        if (END == CPS.size()) break;
        I = END + 1;
        if (CPS[END] == U'\r' && I < CPS.size() && CPS[I] == U'\n') ++I;
    }

    int64_t WIDEST = 0;
    for (const PLACEDLINE& L : LINES) WIDEST = std::max(WIDEST, L.WIDTH);
    const int64_t BOX = LAYOUT.WIDTH > 0 ? LAYOUT.WIDTH : WIDEST;
    for (const PLACEDLINE& L : LINES) {
        int64_t SHIFT = 0;
        if (LAYOUT.ALIGNMENT == ALIGN::RIGHT) SHIFT = BOX - L.WIDTH;
        if (LAYOUT.ALIGNMENT == ALIGN::CENTER) SHIFT = (BOX - L.WIDTH) >> 1;  // rounds down: the odd pixel goes right
        if (SHIFT == 0) continue;
        for (size_t G = L.FIRST; G < L.END; ++G) OUT.GLYPHS[G].X = CLAMPED(OUT.GLYPHS[G].X + SHIFT);
    }
    OUT.METRICS.WIDTH = CLAMPED(WIDEST);
    OUT.METRICS.LINES = LINEINDEX;
    OUT.METRICS.HEIGHT =
        CLAMPED(std::max<int64_t>(0, int64_t{M.ASCENT} + M.DESCENT + LINESTEP * (int64_t{LINEINDEX} - 1)));
}

}  // namespace ORVEX::TEXT
