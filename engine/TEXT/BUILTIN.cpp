// The built-in font: glyph art of our own in BUILTINSMALL.inc and
// BUILTINTALL.inc, read at compile time. Accented letters are built here from
// their base letter and an accent piece, so each accent is drawn once. A
// mistake in the art (a row of the wrong length, a glyph that is missing or
// drawn twice) stops the build.
#include "BUILTIN.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace ORVEX::TEXT::BUILTIN {

namespace {

constexpr std::string_view SMALLART =
#include "BUILTINSMALL.inc"
    ;
constexpr std::string_view TALLART =
#include "BUILTINTALL.inc"
    ;

// Each glyph takes 16 bytes in both designs. An 8-row glyph fills the first 8 and leaves the rest
// zero, and no HEIGHT given to PARSE may exceed this.
constexpr int32_t MAXROWS = 16;
using ROWS = std::array<uint8_t, MAXROWS>;

// Pieces that are not characters get private-use codes.
constexpr std::string_view PIECENAMES[] = {
    "space",     "grave",        "acute",        "circumflex",    "tilde",    "diaeresis", "ring",
    "cedilla",   "capgrave",     "capacute",     "capcircumflex", "captilde", "capdiaeresis",
    "capring",   "smallA",       "smallE",        "smallI",   "smallN",    "smallO",
    "smallU",    "smallY",
};
// A piece's code is this base plus its index in PIECENAMES, so "grave" at index 1 is 0xE001. These
// codes lie outside what SLOT accepts, so a piece can serve as a base or an accent but never as a
// character of the font.
constexpr char32_t PIECEBASE = 0xE000;

constexpr char32_t PIECE(std::string_view NAME) {
    // A label ends at its first space, so the space character cannot be written as itself and goes
    // by this name.
    if (NAME == "space") return U' ';
    for (size_t I = 0; I < std::size(PIECENAMES); ++I) {
        if (PIECENAMES[I] == NAME) return PIECEBASE + static_cast<char32_t>(I);
    }
    // A throw reached during constant evaluation is a compile error, which is how the checks in
    // these functions stop the build.
    throw "unknown piece name";
}

// One UTF-8 character making up the whole label, or a piece name.
constexpr char32_t LABELCODE(std::string_view L) {
    if (L.empty()) throw "empty glyph label";
    const auto B = [&](size_t I) { return static_cast<uint8_t>(L[I]); };
    // A single ASCII character stands for itself, so a longer label that starts with ASCII can
    // only be a piece name.
    if (B(0) < 0x80) return L.size() == 1 ? char32_t{B(0)} : PIECE(L);
    // Two-byte UTF-8 keeps 5 bits of the lead byte and 6 of the next: C3 A9 gives 0x03 << 6 | 0x29
    // = 0xE9, which is é.
    if ((B(0) & 0xE0) == 0xC0 && L.size() == 2) return char32_t((B(0) & 0x1F) << 6 | (B(1) & 0x3F));
    if ((B(0) & 0xF0) == 0xE0 && L.size() == 3) {
        return char32_t((B(0) & 0x0F) << 12 | (B(1) & 0x3F) << 6 | (B(2) & 0x3F));
    }
    throw "a glyph label is one character or a piece name";
}

struct ART {
    // CODE and GLYPH run in parallel, and only the first COUNT entries are in use. GLYPH starts
    // zeroed, so rows the art leaves out are blank.
    std::array<char32_t, 256> CODE{};
    std::array<ROWS, 256> GLYPH{};
    size_t COUNT = 0;
};

// Reads the art line by line. A line starting with '@' opens a glyph and may give a start row
// after a space; the lines after it are that glyph's rows from the top down. Art rows hold only
// '.' and '#', so '@' cannot be mistaken for one.
constexpr ART PARSE(std::string_view TEXT, int32_t HEIGHT) {
    ART A;
    size_t POS = 0;
    int32_t ROW = -1;  // next row of the current glyph; -1 before the first label
    while (POS < TEXT.size()) {
        size_t END = TEXT.find('\n', POS);
        if (END == std::string_view::npos) END = TEXT.size();
        const std::string_view LINE = TEXT.substr(POS, END - POS);
        POS = END + 1;
        // Blank lines only separate glyphs and do not count as rows; an empty row has to be
        // written as eight dots.
        if (LINE.empty()) continue;
        if (LINE[0] == '@') {
            const size_t SPACE = LINE.find(' ', 1);
            const char32_t CODE = LABELCODE(LINE.substr(1, SPACE == std::string_view::npos ? SPACE : SPACE - 1));
            ROW = 0;
            if (SPACE != std::string_view::npos) {
                for (size_t I = SPACE + 1; I < LINE.size(); ++I) {
                    if (LINE[I] < '0' || LINE[I] > '9') throw "the start row is a number";
                    // The digits build up in decimal, so "12" gives 1 and then 12. The rows above
                    // the start row stay blank, which lets a low glyph skip its empty top.
                    ROW = ROW * 10 + (LINE[I] - '0');
                }
            }
            for (size_t I = 0; I < A.COUNT; ++I) {
                if (A.CODE[I] == CODE) throw "a glyph is drawn twice";
            }
            if (A.COUNT == A.CODE.size()) throw "too many glyphs";
            A.CODE[A.COUNT++] = CODE;
            continue;
        }
        if (ROW < 0) throw "art before the first label";
        // This catches both a glyph with too many lines and a start row beyond the cell, since ROW
        // counts on from the start row.
        if (ROW >= HEIGHT) throw "a glyph has too many rows";
        if (LINE.size() != 8) throw "a row is 8 columns";
        uint8_t BITS = 0;
        for (size_t I = 0; I < 8; ++I) {
            if (LINE[I] != '.' && LINE[I] != '#') throw "a row is made of '.' and '#'";
            // The left column goes to the top bit, so "#......#" becomes 0x81. GLYPHROWS promises
            // this order and RENDERBUILTIN reads it.
            if (LINE[I] == '#') BITS = static_cast<uint8_t>(BITS | (0x80u >> I));
        }
        A.GLYPH[A.COUNT - 1][static_cast<size_t>(ROW++)] = BITS;
    }
    return A;
}

// A letter drawn as its base with an accent piece laid over it.
struct COMPOSED {
    char32_t CODE;
    // The base must be drawn in the art itself, as a character or a piece, because BUILD looks it
    // up there and not among other composed letters. The accented i letters use the dotless ı so
    // that no dot shows under the accent.
    char32_t BASE;
    std::string_view ACCENT;
};

// In the tall design capitals take the high accents; lower-case letters the low ones.
constexpr COMPOSED TALLCOMPOSED[] = {
    {U'À', U'A', "capgrave"},      {U'Á', U'A', "capacute"},      {U'Â', U'A', "capcircumflex"},
    {U'Ã', U'A', "captilde"},      {U'Ä', U'A', "capdiaeresis"},  {U'Å', U'A', "capring"},
    {U'Ç', U'C', "cedilla"},       {U'È', U'E', "capgrave"},      {U'É', U'E', "capacute"},
    {U'Ê', U'E', "capcircumflex"}, {U'Ë', U'E', "capdiaeresis"},  {U'Ì', U'I', "capgrave"},
    {U'Í', U'I', "capacute"},      {U'Î', U'I', "capcircumflex"}, {U'Ï', U'I', "capdiaeresis"},
    {U'Ñ', U'N', "captilde"},      {U'Ò', U'O', "capgrave"},      {U'Ó', U'O', "capacute"},
    {U'Ô', U'O', "capcircumflex"}, {U'Õ', U'O', "captilde"},      {U'Ö', U'O', "capdiaeresis"},
    {U'Ù', U'U', "capgrave"},      {U'Ú', U'U', "capacute"},      {U'Û', U'U', "capcircumflex"},
    {U'Ü', U'U', "capdiaeresis"},  {U'Ý', U'Y', "capacute"},      {U'à', U'a', "grave"},
    {U'á', U'a', "acute"},         {U'â', U'a', "circumflex"},    {U'ã', U'a', "tilde"},
    {U'ä', U'a', "diaeresis"},     {U'å', U'a', "ring"},          {U'ç', U'c', "cedilla"},
    {U'è', U'e', "grave"},         {U'é', U'e', "acute"},         {U'ê', U'e', "circumflex"},
    {U'ë', U'e', "diaeresis"},     {U'ì', U'ı', "grave"},         {U'í', U'ı', "acute"},
    {U'î', U'ı', "circumflex"},    {U'ï', U'ı', "diaeresis"},     {U'ñ', U'n', "tilde"},
    {U'ò', U'o', "grave"},         {U'ó', U'o', "acute"},         {U'ô', U'o', "circumflex"},
    {U'õ', U'o', "tilde"},         {U'ö', U'o', "diaeresis"},     {U'ù', U'u', "grave"},
    {U'ú', U'u', "acute"},         {U'û', U'u', "circumflex"},    {U'ü', U'u', "diaeresis"},
    {U'ý', U'y', "acute"},         {U'ÿ', U'y', "diaeresis"},
};

// In the small design accented capitals are short capitals under the same
// accents as the lower-case letters; the rings are drawn whole in the art.
constexpr COMPOSED SMALLCOMPOSED[] = {
    {U'À', PIECE("smallA"), "grave"},      {U'Á', PIECE("smallA"), "acute"},
    {U'Â', PIECE("smallA"), "circumflex"}, {U'Ã', PIECE("smallA"), "tilde"},
    {U'Ä', PIECE("smallA"), "diaeresis"},  {U'Ç', U'C', "cedilla"},
    {U'È', PIECE("smallE"), "grave"},      {U'É', PIECE("smallE"), "acute"},
    {U'Ê', PIECE("smallE"), "circumflex"}, {U'Ë', PIECE("smallE"), "diaeresis"},
    {U'Ì', PIECE("smallI"), "grave"},      {U'Í', PIECE("smallI"), "acute"},
    {U'Î', PIECE("smallI"), "circumflex"}, {U'Ï', PIECE("smallI"), "diaeresis"},
    {U'Ñ', PIECE("smallN"), "tilde"},      {U'Ò', PIECE("smallO"), "grave"},
    {U'Ó', PIECE("smallO"), "acute"},      {U'Ô', PIECE("smallO"), "circumflex"},
    {U'Õ', PIECE("smallO"), "tilde"},      {U'Ö', PIECE("smallO"), "diaeresis"},
    {U'Ù', PIECE("smallU"), "grave"},      {U'Ú', PIECE("smallU"), "acute"},
    {U'Û', PIECE("smallU"), "circumflex"}, {U'Ü', PIECE("smallU"), "diaeresis"},
    {U'Ý', PIECE("smallY"), "acute"},      {U'à', U'a', "grave"},
    {U'á', U'a', "acute"},                 {U'â', U'a', "circumflex"},
    {U'ã', U'a', "tilde"},                 {U'ä', U'a', "diaeresis"},
    {U'ç', U'c', "cedilla"},               {U'è', U'e', "grave"},
    {U'é', U'e', "acute"},                 {U'ê', U'e', "circumflex"},
    {U'ë', U'e', "diaeresis"},             {U'ì', U'ı', "grave"},
    {U'í', U'ı', "acute"},                 {U'î', U'ı', "circumflex"},
    {U'ï', U'ı', "diaeresis"},             {U'ñ', U'n', "tilde"},
    {U'ò', U'o', "grave"},                 {U'ó', U'o', "acute"},
    {U'ô', U'o', "circumflex"},            {U'õ', U'o', "tilde"},
    {U'ö', U'o', "diaeresis"},             {U'ù', U'u', "grave"},
    {U'ú', U'u', "acute"},                 {U'û', U'u', "circumflex"},
    {U'ü', U'u', "diaeresis"},             {U'ý', U'y', "acute"},
    {U'ÿ', U'y', "diaeresis"},
};

// Characters drawn exactly as another one.
struct ALIAS {
    char32_t CODE;
    // SAME must also be drawn in the art: BUILD looks for a recipe under CODE, so an alias of a
    // composed letter would find no glyph.
    char32_t SAME;
};
constexpr ALIAS ALIASES[] = {{0xA0, U' '}, {0xAD, U'-'}};

// The characters of the font in table order: ASCII, Latin-1, the replacement character.
constexpr size_t GLYPHCOUNT = 95 + 96 + 1;

// ASCII takes slots 0 to 94, Latin-1 95 to 190 and U+FFFD 191; é (0xE9) lands on 95 + 233 - 160 =
// 168. The control codes 0x7F to 0x9F fall between the ranges and give -1.
constexpr int32_t SLOT(char32_t CP) noexcept {
    if (CP >= 0x20 && CP <= 0x7E) return static_cast<int32_t>(CP - 0x20);
    if (CP >= 0xA0 && CP <= 0xFF) return static_cast<int32_t>(95 + CP - 0xA0);
    if (CP == 0xFFFD) return 191;
    return -1;
}

// The inverse of SLOT for indices below GLYPHCOUNT. The two must change together, because BUILD
// fills the table through this one and GLYPHROWS reads it through SLOT.
constexpr char32_t CODEOFSLOT(size_t I) noexcept {
    if (I < 95) return static_cast<char32_t>(0x20 + I);
    if (I < 191) return static_cast<char32_t>(0xA0 + I - 95);
    return 0xFFFD;
}

constexpr const ROWS* FIND(const ART& A, char32_t CODE) {
    for (size_t I = 0; I < A.COUNT; ++I) {
        if (A.CODE[I] == CODE) return &A.GLYPH[I];
    }
    return nullptr;
}

// Fills each slot from exactly one source: the art, directly or through an alias, or a recipe from
// LIST. Art that no slot, base or accent refers to is left out of the table without an error.
template <size_t N>
constexpr std::array<ROWS, GLYPHCOUNT> BUILD(std::string_view TEXT, int32_t HEIGHT, const COMPOSED (&LIST)[N]) {
    const ART A = PARSE(TEXT, HEIGHT);
    std::array<ROWS, GLYPHCOUNT> TABLE{};
    for (size_t I = 0; I < GLYPHCOUNT; ++I) {
        const char32_t CODE = CODEOFSLOT(I);
        char32_t SAME = CODE;
        for (const ALIAS& AL : ALIASES) {
            if (AL.CODE == CODE) SAME = AL.SAME;
        }
        const ROWS* DRAWN = FIND(A, SAME);
        const COMPOSED* RECIPE = nullptr;
        for (const COMPOSED& C : LIST) {
            if (C.CODE == CODE) RECIPE = &C;
        }
        if (DRAWN && RECIPE) throw "a glyph is both drawn and composed";
        if (DRAWN) {
            TABLE[I] = *DRAWN;
            continue;
        }
        if (!RECIPE) throw "a character of the font has no glyph";
        const ROWS* BASE = FIND(A, RECIPE->BASE);
        const ROWS* MARK = FIND(A, PIECE(RECIPE->ACCENT));
        if (!BASE || !MARK) throw "a composed glyph's base or accent is missing";
        // Base and accent share the same cell coordinates, so OR lays one over the other without
        // shifting. The accent's height comes from the rows it was drawn on.
        for (size_t R = 0; R < MAXROWS; ++R) TABLE[I][R] = static_cast<uint8_t>((*BASE)[R] | (*MARK)[R]);
    }
    return TABLE;
}

// The constexpr variable forces BUILD to run in the compiler, so only the finished table of 192
// glyphs reaches the program. The height here must agree with CELLOF.
constexpr auto SMALLGLYPHS = BUILD(SMALLART, 8, SMALLCOMPOSED);
constexpr auto TALLGLYPHS = BUILD(TALLART, 16, TALLCOMPOSED);

}  // namespace

CELL CELLOF(BUILTINFONT DESIGN) noexcept {
    // The rows below the baseline are HEIGHT less ASCENT: 1 in the small design, 4 in the tall
    // one.
    return DESIGN == BUILTINFONT::SMALL ? CELL{8, 7} : CELL{16, 12};
}

bool HASGLYPH(char32_t CP) noexcept { return SLOT(CP) >= 0; }

const uint8_t* GLYPHROWS(BUILTINFONT DESIGN, char32_t CP) noexcept {
    const int32_t S = SLOT(CP);
    // U+FFFD always has a slot, so the result is never null. It points into static tables and
    // stays valid for the whole run.
    const size_t I = static_cast<size_t>(S < 0 ? SLOT(0xFFFD) : S);
    return DESIGN == BUILTINFONT::SMALL ? SMALLGLYPHS[I].data() : TALLGLYPHS[I].data();
}

}  // namespace ORVEX::TEXT::BUILTIN
