// PNG decoding over libpng. libpng reports errors by longjmp, so the one
// function that catches them (CATCHING) holds no object with a destructor;
// the read structures, the file and the image have owners in the frames
// above it, which a jump never skips.
#include "PNG.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace ORVEX::GRAPHICS {

namespace {

constexpr int32_t PLATFORMLAYOUT = 2;
// Signature, IHDR and IEND alone take 45 bytes; an image needs an IDAT too.
constexpr int32_t SMALLESTPNG = 48;
// Deflate never shrinks data by more than this, so a valid PNG is at least
// its raw pixel bytes divided by it.
constexpr uint64_t DEFLATEMAXRATIO = 1032;

// The limits a game may lower (PNGMAXDIMENSION, PNGMAXBYTES).
std::atomic<uint32_t> MAXDIMENSION{PLATFORM::MAXIMAGEDIMENSION};
std::atomic<uint64_t> MAXBYTES{PLATFORM::MAXIMAGEBYTES};

// Where the bytes come from: a memory block, or an open file.
struct SOURCE {
    const uint8_t* DATA = nullptr;
    size_t SIZE = 0;
    size_t POS = 0;
    std::FILE* FILE = nullptr;
};

// ---- The image data's size ---------------------------------------------------------
//
// The decompression bound counts the bytes of the IDAT chunks alone: the
// ancillary chunks are skipped unread, so they must not make room for a
// larger image. The chunk list is walked once before decoding; the walk
// stops at IEND or where the data ends, and a chunk cut short counts with
// the bytes it has.

uint32_t BE32(const uint8_t* P) {
    return uint32_t{P[0]} << 24 | uint32_t{P[1]} << 16 | uint32_t{P[2]} << 8 | P[3];
}

constexpr size_t SIGNATUREBYTES = 8;

// Walks the chunks of SIZE bytes of PNG data; HEADER(AT, OUT) gives the
// eight bytes of length and type at offset AT, or false.
template <typename HEADERAT>
uint64_t IDATBYTES(uint64_t SIZE, HEADERAT HEADER) {
    uint64_t SUM = 0;
    uint8_t HEAD[8];
    for (uint64_t AT = SIGNATUREBYTES; AT + 8 <= SIZE && HEADER(AT, HEAD); AT += 12 + uint64_t{BE32(HEAD)}) {
        if (std::memcmp(HEAD + 4, "IDAT", 4) == 0) SUM += std::min<uint64_t>(BE32(HEAD), SIZE - AT - 8);
        if (std::memcmp(HEAD + 4, "IEND", 4) == 0) break;
    }
    return SUM;
}

uint64_t IDATBYTES(const uint8_t* DATA, size_t SIZE) {
    return IDATBYTES(SIZE, [DATA](uint64_t AT, uint8_t* OUT) {
        std::memcpy(OUT, DATA + AT, 8);
        return true;
    });
}

// The same over an open file of SIZE bytes, which is left at its start
// again. Short chunks are read past (the stream's buffer makes that
// cheaper than a seek); long ones are seeked past.
uint64_t IDATBYTES(std::FILE* F, uint64_t SIZE) {
    uint64_t POS = 0;
    const uint64_t SUM = IDATBYTES(SIZE, [F, &POS](uint64_t AT, uint8_t* OUT) {
        uint8_t PAST[4096];
        for (; AT > POS && AT - POS <= sizeof PAST; POS = AT) {
            if (std::fread(PAST, 1, static_cast<size_t>(AT - POS), F) != AT - POS) return false;
        }
        if (AT != POS && fseeko(F, static_cast<off_t>(AT), SEEK_SET) != 0) return false;
        POS = AT + 8;
        return std::fread(OUT, 1, 8, F) == 8;
    });
    std::rewind(F);
    return SUM;
}

void READ(png_structp PNG, png_bytep OUT, size_t COUNT) {
    auto* SRC = static_cast<SOURCE*>(png_get_io_ptr(PNG));
    if (SRC->FILE) {
        if (std::fread(OUT, 1, COUNT, SRC->FILE) != COUNT) png_error(PNG, "truncated");
        return;
    }
    if (COUNT > SRC->SIZE - SRC->POS) png_error(PNG, "truncated");
    std::memcpy(OUT, SRC->DATA + SRC->POS, COUNT);
    SRC->POS += COUNT;
}

// libpng falls back to printing and aborting when an error handler returns,
// so this one never returns.
[[noreturn]] void FAIL(png_structp PNG, png_const_charp) { png_longjmp(PNG, 1); }

// Warnings are dropped (nothing is logged), but one about the tRNS chunk (a
// bad length or checksum, out of place, in an image with its own alpha)
// means libpng dropped the chunk, and the image would draw opaque where it
// should be clear: that file is as corrupt as one with a broken PLTE.
constexpr png_uint_32 CHUNKTRNS = 0x74524E53;  // "tRNS"
void WARNING(png_structp PNG, png_const_charp) {
    if (png_get_io_chunk_type(PNG) == CHUNKTRNS) png_longjmp(PNG, 1);
}

struct READSTRUCTS {
    png_structp PNG = nullptr;
    png_infop INFO = nullptr;
    READSTRUCTS() = default;
    READSTRUCTS(const READSTRUCTS&) = delete;
    READSTRUCTS& operator=(const READSTRUCTS&) = delete;
    ~READSTRUCTS() {
        if (PNG) png_destroy_read_struct(&PNG, INFO ? &INFO : nullptr, nullptr);
    }
};

struct IMAGEOWNER {
    gfx_image* IMG = nullptr;
    IMAGEOWNER() = default;
    IMAGEOWNER(const IMAGEOWNER&) = delete;
    IMAGEOWNER& operator=(const IMAGEOWNER&) = delete;
    ~IMAGEOWNER() { PLATFORM::FREEIMAGE(IMG); }
};

// Refuses sizes a game image never has, or that the data cannot hold,
// before anything is allocated for them.
bool SANE(png_structp PNG, png_infop INFO, uint64_t IMAGEDATABYTES) {
    const uint64_t W = png_get_image_width(PNG, INFO);
    const uint64_t H = png_get_image_height(PNG, INFO);
    const uint64_t SIDE = MAXDIMENSION.load(std::memory_order_relaxed);
    if (W < 1 || H < 1 || W > SIDE || H > SIDE) return false;
    if (PLATFORM::IMAGEPITCH(W, 4) * H > MAXBYTES.load(std::memory_order_relaxed)) return false;
    const uint64_t BITS = uint64_t{png_get_channels(PNG, INFO)} * png_get_bit_depth(PNG, INFO);
    const uint64_t RAWBYTES = W * H * BITS / 8;
    return RAWBYTES / DEFLATEMAXRATIO <= IMAGEDATABYTES;
}

// Every colour type and depth to 8-bit blue, green, red, alpha, samples as
// stored (no gamma: gAMA and its kin are never read).
void TOPLATFORMPIXELS(png_structp PNG, png_infop INFO) {
    const int COLOR = png_get_color_type(PNG, INFO);
    const bool TRNS = png_get_valid(PNG, INFO, PNG_INFO_tRNS) != 0;
    png_set_expand(PNG);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (png_get_bit_depth(PNG, INFO) == 16) png_set_strip_16(PNG);
    if ((COLOR & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(PNG);
    if ((COLOR & PNG_COLOR_MASK_ALPHA) == 0 && !TRNS) png_set_filler(PNG, 0xFFFF, PNG_FILLER_AFTER);
    png_set_bgr(PNG);
}

// Decodes into a new image, handed to OUT as soon as it exists so that the
// caller owns it whatever happens next. Runs under CATCHING's setjmp.
bool READIMAGE(png_structp PNG, png_infop INFO, uint64_t IMAGEDATABYTES, gfx_image** OUT) {
    const uint32_t SIDE = MAXDIMENSION.load(std::memory_order_relaxed);
    png_set_user_limits(PNG, SIDE, SIDE);
    png_set_option(PNG, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    // every ancillary chunk but tRNS is skipped unread
    png_set_keep_unknown_chunks(PNG, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef ORVEX_PNG_FUZZING
    png_set_crc_action(PNG, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);  // fuzz builds: reach past the checksums
#ifdef PNG_IGNORE_ADLER32
    png_set_option(PNG, PNG_IGNORE_ADLER32, PNG_OPTION_ON);  // and past zlib's
#endif
#endif

    png_read_info(PNG, INFO);
    if (!SANE(PNG, INFO, IMAGEDATABYTES)) return false;
    TOPLATFORMPIXELS(PNG, INFO);
    const int PASSES = png_set_interlace_handling(PNG);
    png_read_update_info(PNG, INFO);
    const uint32_t W = png_get_image_width(PNG, INFO);
    const uint32_t H = png_get_image_height(PNG, INFO);
    if (png_get_rowbytes(PNG, INFO) != size_t{W} * 4) return false;

    gfx_image* IMG = PLATFORM::ALLOCIMAGE(W, H, 4);
    if (!IMG) return false;
    *OUT = IMG;
    // Interlaced passes land in the same rows: libpng merges each pass's
    // pixels into the row it is given.
    for (int PASS = 0; PASS < PASSES; ++PASS) {
        for (uint32_t Y = 0; Y < H; ++Y) png_read_row(PNG, PLATFORM::IMAGEROW(IMG, Y), nullptr);
    }
    png_read_end(PNG, nullptr);  // checks the rest of the data: a truncated file fails here
    for (uint32_t Y = 0; Y < H; ++Y) {
        // zeroed row padding, as gfx_image_create leaves it
        std::memset(PLATFORM::IMAGEROW(IMG, Y) + size_t{W} * 4, 0, IMG->pitch - size_t{W} * 4);
    }
    return true;
}

bool CATCHING(png_structp PNG, png_infop INFO, uint64_t IMAGEDATABYTES, gfx_image** OUT) {
    if (setjmp(png_jmpbuf(PNG))) return false;
    return READIMAGE(PNG, INFO, IMAGEDATABYTES, OUT);
}

gfx_image* DECODE(SOURCE& SRC, uint64_t IMAGEDATABYTES) {
    READSTRUCTS READER;
    READER.PNG = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FAIL, WARNING);
    if (!READER.PNG) return nullptr;
    READER.INFO = png_create_info_struct(READER.PNG);
    if (!READER.INFO) return nullptr;
    png_set_read_fn(READER.PNG, &SRC, READ);
    IMAGEOWNER RESULT;
    if (!CATCHING(READER.PNG, READER.INFO, IMAGEDATABYTES, &RESULT.IMG)) return nullptr;
    return std::exchange(RESULT.IMG, nullptr);
}

struct FILECLOSER {
    void operator()(std::FILE* F) const noexcept { std::fclose(F); }
};

}  // namespace

gfx_image* png_load(const char* FILENAME, int32_t LAYOUT) {
    if (LAYOUT != PLATFORMLAYOUT || !FILENAME) return nullptr;
    const std::unique_ptr<std::FILE, FILECLOSER> FILE(std::fopen(FILENAME, "rb"));
    if (!FILE) return nullptr;
    struct stat INFO {};
    if (fstat(fileno(FILE.get()), &INFO) != 0 || S_ISDIR(INFO.st_mode)) return nullptr;
    // a pipe or device cannot be walked ahead to bound the image by its data
    const uint64_t IMAGEDATA = S_ISREG(INFO.st_mode) ? IDATBYTES(FILE.get(), static_cast<uint64_t>(INFO.st_size))
                                                     : std::numeric_limits<uint64_t>::max();
    SOURCE SRC;
    SRC.FILE = FILE.get();
    return DECODE(SRC, IMAGEDATA);
}

gfx_image* png_load_mem(const void* MEM, int32_t SIZE, int32_t LAYOUT) {
    if (LAYOUT != PLATFORMLAYOUT || !MEM || SIZE <= SMALLESTPNG) return nullptr;
    SOURCE SRC;
    SRC.DATA = static_cast<const uint8_t*>(MEM);
    SRC.SIZE = static_cast<size_t>(SIZE);
    return DECODE(SRC, IDATBYTES(SRC.DATA, SRC.SIZE));
}

uint32_t PNGMAXDIMENSION() noexcept { return MAXDIMENSION.load(std::memory_order_relaxed); }
void PNGMAXDIMENSION(uint32_t PIXELS) noexcept {
    MAXDIMENSION.store(std::clamp<uint32_t>(PIXELS, 1, PLATFORM::MAXIMAGEDIMENSION), std::memory_order_relaxed);
}

uint64_t PNGMAXBYTES() noexcept { return MAXBYTES.load(std::memory_order_relaxed); }
void PNGMAXBYTES(uint64_t BYTES) noexcept {
    MAXBYTES.store(std::clamp<uint64_t>(BYTES, 1, PLATFORM::MAXIMAGEBYTES), std::memory_order_relaxed);
}

}  // namespace ORVEX::GRAPHICS
