// Writes the PNG conformance set that the decoder's tests read: every colour
// type and bit depth, interlaced and not, at sizes from 1 x 1 to 33 x 33 (odd
// widths among them, so rows of 1, 2 and 4-bit pixels end inside a byte),
// palettes with and without tRNS, grey and colour tRNS keys; every filter
// type, compression levels 0 to 9, image data split over many IDAT chunks,
// ancillary chunks the decoder ignores. Then corrupt variants of a few of
// them: bad checksums, cut or short image data, no IEND, bad headers, bad
// PLTE and tRNS lengths.
//
//   orvex_make_pngset DIR
//
// Names say what a test should expect: c<colour>d<depth>-<n|i>-<W>x<H>[-trns]
// .png must decode; x-<damage>-<name>.png must be refused. The images are
// written with libpng and read back by the engine and by an independent
// decoder, so the set is only as right as that agreement.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using BYTES = std::vector<uint8_t>;

struct SPEC {
    int COLOR;   // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int DEPTH;   // bits per sample (per index for palettes)
    bool INTERLACED;
    uint32_t W, H;
    bool TRNS;   // palette alpha, or a grey or RGB key
    int SEED;    // varies the pixels, the filter, the compression and the chunks
};

uint32_t MIX(uint32_t V) {
    V ^= V >> 16;
    V *= 0x7FEB352Du;
    V ^= V >> 15;
    V *= 0x846CA68Bu;
    return V ^ (V >> 16);
}

int CHANNELS(int COLOR) { return COLOR == 0 || COLOR == 3 ? 1 : COLOR == 4 ? 2 : COLOR == 2 ? 3 : 4; }

// Palettes that do not fill their bit depth, so that no index reaches past them.
uint32_t PALETTESIZE(int DEPTH) { return DEPTH == 1 ? 2 : DEPTH == 2 ? 3 : DEPTH == 4 ? 11 : 181; }

std::string NAME(const SPEC& S) {
    std::string OUT = "c";
    OUT.append(std::to_string(S.COLOR)).append("d").append(std::to_string(S.DEPTH));
    OUT.append(S.INTERLACED ? "-i-" : "-n-").append(std::to_string(S.W)).append("x").append(std::to_string(S.H));
    return OUT.append(S.TRNS ? "-trns.png" : ".png");
}

// The samples of the image, one per channel per pixel, row by row.
std::vector<uint32_t> SAMPLES(const SPEC& S) {
    const int N = CHANNELS(S.COLOR);
    const uint32_t TOP = S.COLOR == 3 ? PALETTESIZE(S.DEPTH) : 1u << S.DEPTH;
    std::vector<uint32_t> OUT(size_t{S.W} * S.H * static_cast<size_t>(N));
    for (size_t I = 0; I < OUT.size(); ++I) OUT[I] = MIX(static_cast<uint32_t>(I * 7919 + static_cast<size_t>(S.SEED) * 104729)) % TOP;
    if (S.TRNS && S.COLOR != 3) {
        // the key (pixel 0's colour) shows up every fifth pixel; for 16 bits
        // pixel 1 differs from it in the low byte only
        for (size_t P = 5; P < size_t{S.W} * S.H; P += 5) {
            for (int C = 0; C < N; ++C) OUT[P * static_cast<size_t>(N) + static_cast<size_t>(C)] = OUT[static_cast<size_t>(C)];
        }
        if (S.DEPTH == 16 && S.W > 1) {
            for (int C = 0; C < N; ++C) OUT[static_cast<size_t>(N + C)] = OUT[static_cast<size_t>(C)];
            OUT[static_cast<size_t>(N)] ^= 1;
        }
    }
    return OUT;
}

// Rows as libpng takes them: samples packed from the high bits down, 16-bit
// samples big-endian.
std::vector<BYTES> ROWS(const SPEC& S, const std::vector<uint32_t>& SAMPLE) {
    const size_t PERROW = size_t{S.W} * static_cast<size_t>(CHANNELS(S.COLOR));
    std::vector<BYTES> OUT(S.H, BYTES((PERROW * static_cast<size_t>(S.DEPTH) + 7) / 8, 0));
    for (uint32_t Y = 0; Y < S.H; ++Y) {
        BYTES& ROW = OUT[Y];
        for (size_t I = 0; I < PERROW; ++I) {
            const uint32_t V = SAMPLE[Y * PERROW + I];
            if (S.DEPTH == 16) {
                ROW[2 * I] = static_cast<uint8_t>(V >> 8);
                ROW[2 * I + 1] = static_cast<uint8_t>(V);
            } else if (S.DEPTH == 8) {
                ROW[I] = static_cast<uint8_t>(V);
            } else {
                const size_t BIT = I * static_cast<size_t>(S.DEPTH);
                ROW[BIT / 8] = static_cast<uint8_t>(ROW[BIT / 8] | V << (8 - S.DEPTH - BIT % 8));
            }
        }
    }
    return OUT;
}

void APPEND(png_structp P, png_bytep DATA, size_t N) {
    auto* OUT = static_cast<BYTES*>(png_get_io_ptr(P));
    OUT->insert(OUT->end(), DATA, DATA + N);
}
void NOFLUSH(png_structp) {}
void FAIL(png_structp, png_const_charp WHY) {
    std::fprintf(stderr, "make_pngset: libpng: %s\n", WHY);
    std::exit(1);
}

BYTES ENCODE(const SPEC& S) {
    png_structp P = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FAIL, nullptr);
    png_infop INFO = png_create_info_struct(P);
    BYTES OUT;
    png_set_write_fn(P, &OUT, APPEND, NOFLUSH);
    png_set_IHDR(P, INFO, S.W, S.H, S.DEPTH, S.COLOR, S.INTERLACED ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    static constexpr int FILTERS[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                                      PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    png_set_filter(P, PNG_FILTER_TYPE_BASE, FILTERS[S.SEED % 6]);
    png_set_compression_level(P, S.SEED % 10);
    if (S.SEED % 3 == 0) png_set_compression_buffer_size(P, 64);  // many small IDAT chunks
    if (S.SEED % 4 == 1) png_set_gAMA(P, INFO, 1.0 / 2.2);      // ignored: no gamma correction

    const uint32_t ENTRIES = PALETTESIZE(S.DEPTH);
    std::vector<png_color> PALETTE(ENTRIES);
    std::vector<uint8_t> ALPHA(ENTRIES / 2 + 1);
    if (S.COLOR == 3) {
        for (uint32_t I = 0; I < ENTRIES; ++I) {
            const uint32_t V = MIX(I * 31 + static_cast<uint32_t>(S.SEED));
            PALETTE[I] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
        }
        png_set_PLTE(P, INFO, PALETTE.data(), static_cast<int>(ENTRIES));
    }
    const std::vector<uint32_t> SAMPLE = SAMPLES(S);
    if (S.TRNS) {
        png_color_16 KEY{};
        if (S.COLOR == 3) {
            for (size_t I = 0; I < ALPHA.size(); ++I) ALPHA[I] = I == 0 ? 0 : I == 1 ? 255 : static_cast<uint8_t>(MIX(static_cast<uint32_t>(I)) >> 5);
            png_set_tRNS(P, INFO, ALPHA.data(), static_cast<int>(ALPHA.size()), nullptr);
        } else {
            if (S.COLOR == 0) KEY.gray = static_cast<uint16_t>(SAMPLE[0]);
            if (S.COLOR == 2) KEY = {0, static_cast<uint16_t>(SAMPLE[0]), static_cast<uint16_t>(SAMPLE[1]),
                                     static_cast<uint16_t>(SAMPLE[2]), 0};
            png_set_tRNS(P, INFO, nullptr, 0, &KEY);
        }
    }
    if (S.SEED % 5 == 2) {
        png_text TEXT{};
        TEXT.compression = S.SEED % 2 ? PNG_TEXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_zTXt;
        TEXT.key = const_cast<char*>("Comment");
        TEXT.text = const_cast<char*>("an ancillary chunk the decoder skips");
        png_set_text(P, INFO, &TEXT, 1);
    }
    png_write_info(P, INFO);
    std::vector<BYTES> ROW = ROWS(S, SAMPLE);
    std::vector<png_bytep> POINTERS;
    for (BYTES& R : ROW) POINTERS.push_back(R.data());
    png_write_image(P, POINTERS.data());
    png_write_end(P, INFO);
    png_destroy_write_struct(&P, &INFO);
    return OUT;
}

// ---- Damage: a file as its chunks, changed and written back --------------------------

struct CHUNK {
    std::string TYPE;
    BYTES DATA;
    bool BADCRC = false;
};

uint32_t BE32(const uint8_t* P) { return uint32_t{P[0]} << 24 | uint32_t{P[1]} << 16 | uint32_t{P[2]} << 8 | P[3]; }
void PUT32(BYTES& OUT, uint32_t V) {
    for (int SHIFT = 24; SHIFT >= 0; SHIFT -= 8) OUT.push_back(static_cast<uint8_t>(V >> SHIFT));
}

std::vector<CHUNK> CHUNKS(const BYTES& FILE) {
    std::vector<CHUNK> OUT;
    for (size_t AT = 8; AT + 12 <= FILE.size();) {
        const uint32_t N = BE32(&FILE[AT]);
        OUT.push_back({std::string(FILE.begin() + static_cast<long>(AT) + 4, FILE.begin() + static_cast<long>(AT) + 8),
                       BYTES(FILE.begin() + static_cast<long>(AT) + 8, FILE.begin() + static_cast<long>(AT + 8 + N))});
        AT += 12 + size_t{N};
    }
    return OUT;
}

BYTES JOIN(const std::vector<CHUNK>& C) {
    BYTES OUT = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const CHUNK& K : C) {
        PUT32(OUT, static_cast<uint32_t>(K.DATA.size()));
        const size_t START = OUT.size();
        OUT.insert(OUT.end(), K.TYPE.begin(), K.TYPE.end());
        OUT.insert(OUT.end(), K.DATA.begin(), K.DATA.end());
        const uint32_t SUM = static_cast<uint32_t>(crc32(0, OUT.data() + START, static_cast<uInt>(OUT.size() - START)));
        PUT32(OUT, K.BADCRC ? SUM ^ 0x00010000u : SUM);
    }
    return OUT;
}

CHUNK* FIND(std::vector<CHUNK>& C, const char* TYPE) {
    for (CHUNK& K : C) {
        if (K.TYPE == TYPE) return &K;
    }
    return nullptr;
}

// All IDAT chunks made one, holding DATA.
void SETIDAT(std::vector<CHUNK>& C, const BYTES& DATA) {
    std::vector<CHUNK> OUT;
    for (CHUNK& K : C) {
        if (K.TYPE != "IDAT") OUT.push_back(K);
        else if (!FIND(OUT, "IDAT")) OUT.push_back({"IDAT", DATA});
    }
    C = OUT;
}

BYTES IDATSTREAM(std::vector<CHUNK>& C) {
    BYTES Z;
    for (const CHUNK& K : C) {
        if (K.TYPE == "IDAT") Z.insert(Z.end(), K.DATA.begin(), K.DATA.end());
    }
    return Z;
}

// The same zlib stream holding only the first half of the filtered rows:
// complete, but short of image data.
BYTES HALFROWS(const BYTES& Z) {
    BYTES RAW(1 << 20);
    uLongf N = RAW.size();
    if (uncompress(RAW.data(), &N, Z.data(), static_cast<uLong>(Z.size())) != Z_OK) std::exit(1);
    RAW.resize(N / 2);
    BYTES OUT(compressBound(static_cast<uLong>(RAW.size())));
    uLongf M = OUT.size();
    compress(OUT.data(), &M, RAW.data(), static_cast<uLong>(RAW.size()));
    OUT.resize(M);
    return OUT;
}

struct DAMAGE {
    const char* WHAT;
    bool (*APPLY)(std::vector<CHUNK>& C, BYTES& FILE);  // false: not for this file
};

bool BADCRC(std::vector<CHUNK>& C, const char* TYPE) {
    CHUNK* K = FIND(C, TYPE);
    if (K) K->BADCRC = true;
    return K != nullptr;
}

bool SETLENGTH(std::vector<CHUNK>& C, const char* TYPE, size_t N) {
    CHUNK* K = FIND(C, TYPE);
    if (K) K->DATA.resize(N, 0x40);
    return K != nullptr;
}

const DAMAGE DAMAGES[] = {
    {"crc-IHDR", [](std::vector<CHUNK>& C, BYTES&) { return BADCRC(C, "IHDR"); }},
    {"crc-PLTE", [](std::vector<CHUNK>& C, BYTES&) { return BADCRC(C, "PLTE"); }},
    {"crc-IDAT", [](std::vector<CHUNK>& C, BYTES&) { return BADCRC(C, "IDAT"); }},
    {"crc-IEND", [](std::vector<CHUNK>& C, BYTES&) { return BADCRC(C, "IEND"); }},
    {"signature", [](std::vector<CHUNK>&, BYTES& F) { return F[1] = 'Q', true; }},
    {"cut-IDAT",  // the file ends inside the image data
     [](std::vector<CHUNK>& C, BYTES& F) {
         const BYTES Z = IDATSTREAM(C);
         SETIDAT(C, Z);
         F = JOIN(C);
         F.resize(F.size() - 12 - 4 - (Z.size() - Z.size() / 2));  // IEND, the checksum, half the data
         return true;
     }},
    {"short-IDAT",  // a complete chunk whose zlib stream stops half way
     [](std::vector<CHUNK>& C, BYTES&) {
         BYTES Z = IDATSTREAM(C);
         Z.resize(Z.size() / 2);
         SETIDAT(C, Z);
         return true;
     }},
    {"half-rows",  // a complete zlib stream with half the rows
     [](std::vector<CHUNK>& C, BYTES&) {
         SETIDAT(C, HALFROWS(IDATSTREAM(C)));
         return true;
     }},
    {"no-IDAT",
     [](std::vector<CHUNK>& C, BYTES&) {
         std::erase_if(C, [](const CHUNK& K) { return K.TYPE == "IDAT"; });
         return true;
     }},
    {"no-IEND",
     [](std::vector<CHUNK>& C, BYTES&) {
         C.pop_back();
         return true;
     }},
    {"depth-3", [](std::vector<CHUNK>& C, BYTES&) { return C[0].DATA[8] = 3, true; }},
    {"colour-5", [](std::vector<CHUNK>& C, BYTES&) { return C[0].DATA[9] = 5, true; }},
    {"compression-1", [](std::vector<CHUNK>& C, BYTES&) { return C[0].DATA[10] = 1, true; }},
    {"filter-1", [](std::vector<CHUNK>& C, BYTES&) { return C[0].DATA[11] = 1, true; }},
    {"interlace-2", [](std::vector<CHUNK>& C, BYTES&) { return C[0].DATA[12] = 2, true; }},
    {"width-0", [](std::vector<CHUNK>& C, BYTES&) { return std::memset(C[0].DATA.data(), 0, 4), true; }},
    {"no-PLTE",
     [](std::vector<CHUNK>& C, BYTES&) {
         return std::erase_if(C, [](const CHUNK& K) { return K.TYPE == "PLTE"; }) > 0;
     }},
    {"PLTE-0", [](std::vector<CHUNK>& C, BYTES&) { return SETLENGTH(C, "PLTE", 0); }},
    {"PLTE-3n+1",
     [](std::vector<CHUNK>& C, BYTES&) {
         CHUNK* K = FIND(C, "PLTE");
         return K && SETLENGTH(C, "PLTE", K->DATA.size() + 1);
     }},
    {"PLTE-257", [](std::vector<CHUNK>& C, BYTES&) { return SETLENGTH(C, "PLTE", 257 * 3); }},
    {"tRNS-past-PLTE",  // more alpha values than palette entries
     [](std::vector<CHUNK>& C, BYTES&) {
         CHUNK* K = FIND(C, "PLTE");
         return K && FIND(C, "tRNS") && SETLENGTH(C, "tRNS", K->DATA.size() / 3 + 1);
     }},
    {"tRNS-odd",  // a grey key of one byte, a colour key of four
     [](std::vector<CHUNK>& C, BYTES&) {
         if (FIND(C, "PLTE")) return false;
         CHUNK* K = FIND(C, "tRNS");
         return K && SETLENGTH(C, "tRNS", K->DATA.size() == 2 ? 1 : 4);
     }},
};

void WRITEFILE(const fs::path& PATH, const BYTES& DATA) {
    std::ofstream OUT(PATH, std::ios::binary);
    OUT.write(reinterpret_cast<const char*>(DATA.data()), static_cast<std::streamsize>(DATA.size()));
    if (!OUT) {
        std::fprintf(stderr, "make_pngset: cannot write %s\n", PATH.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int ARGC, char** ARGV) {
    if (ARGC != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", ARGV[0]);
        return 2;
    }
    const fs::path DIR = ARGV[1];
    fs::remove_all(DIR);
    fs::create_directories(DIR);

    struct KIND {
        int COLOR, DEPTH;
    };
    static constexpr KIND KINDS[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                     {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    struct SIZE {
        uint32_t W, H;
    };
    static constexpr SIZE SIZES[] = {{1, 1}, {2, 3}, {3, 1}, {1, 33}, {5, 7}, {7, 5},  {8, 8},
                                     {9, 2}, {13, 9}, {16, 1}, {17, 17}, {31, 4}, {32, 32}, {33, 33}};
    static constexpr SIZE KEYSIZES[] = {{1, 1}, {5, 7}, {17, 17}, {33, 33}};
    int SEED = 0, COUNT = 0;
    std::vector<SPEC> DAMAGEBASES;
    for (const KIND& K : KINDS) {
        for (const bool INTERLACED : {false, true}) {
            for (const SIZE& S : SIZES) {
                const SPEC SP{K.COLOR, K.DEPTH, INTERLACED, S.W, S.H, false, SEED++};
                WRITEFILE(DIR / NAME(SP), ENCODE(SP));
                ++COUNT;
            }
            if (K.COLOR == 4 || K.COLOR == 6) continue;  // their alpha is their own
            for (const SIZE& S : KEYSIZES) {
                const SPEC SP{K.COLOR, K.DEPTH, INTERLACED, S.W, S.H, true, SEED++};
                WRITEFILE(DIR / NAME(SP), ENCODE(SP));
                ++COUNT;
                if (S.W == 17 && (K.DEPTH == 16 || (K.COLOR == 3 && K.DEPTH == 2))) DAMAGEBASES.push_back(SP);
            }
        }
    }
    for (const SPEC& BASE : DAMAGEBASES) {
        const BYTES GOOD = ENCODE(BASE);
        for (const DAMAGE& D : DAMAGES) {
            std::vector<CHUNK> C = CHUNKS(GOOD);
            BYTES FILE = GOOD;
            if (!D.APPLY(C, FILE)) continue;
            if (FILE == GOOD) FILE = JOIN(C);  // damaged chunk by chunk
            WRITEFILE(DIR / ("x-" + std::string(D.WHAT) + "-" + NAME(BASE)), FILE);
            ++COUNT;
        }
    }
    std::printf("make_pngset: %d files in %s\n", COUNT, DIR.c_str());
    return 0;
}
