// LOADFROMMEMORY of a 1920 x 1080 RGBA PNG against libpng decoding the same
// bytes by itself (no conversion to the engine's layout), stb_image and
// libspng.
#include <ORVEX.h>
#include <png.h>
#include <spng.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "BENCH.h"

namespace ORVEXBENCH {

namespace {

constexpr PICTURESIZE PNGSIZE{1920, 1080, "1920x1080"};

// libpng calls this each time it has output ready. The io pointer is the vector that ENCODE hands
// to png_set_write_fn, and appending at its end keeps the bytes in stream order.
void APPEND(png_structp PNG, png_bytep DATA, size_t COUNT) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(PNG));
    out->insert(out->end(), DATA, DATA + COUNT);
}
// The output is already in memory, so there is nothing to flush. A null pointer in its place would
// make libpng fall back to its stdio flush, which takes the io pointer for a FILE.
void NOFLUSH(png_structp) {}

// The source picture (gradients, noise, varied alpha) as an RGBA PNG,
// written with libpng's default compression and filters.
std::vector<uint8_t> ENCODE(gfx_image* IMG) {
    std::vector<uint8_t> out;
    // One row of RGBA bytes, reused for the whole picture: 1920 pixels take 7680 bytes.
    std::vector<uint8_t> rgba(size_t{IMG->width} * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The structs are then freed and an
    // empty vector is returned, on which LIBPNGDECODE fails at its first read.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, APPEND, NOFLUSH);
    png_set_IHDR(png, info, IMG->width, IMG->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < IMG->height; ++y) {
        const uint32_t* row = ROW(IMG, static_cast<int32_t>(y));
        for (uint32_t x = 0; x < IMG->width; ++x) {
            // A pixel is one word with alpha in the top byte, then red, green and blue, while PNG
            // stores red, green, blue, alpha. The word 0x80102030 becomes the bytes 10 20 30 80.
            rgba[4 * x + 0] = static_cast<uint8_t>(row[x] >> 16);
            rgba[4 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            rgba[4 * x + 2] = static_cast<uint8_t>(row[x]);
            rgba[4 * x + 3] = static_cast<uint8_t>(row[x] >> 24);
        }
        png_write_row(png, rgba.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes on the first call and keeps the result for the rest of the process, so the four decoders
// read identical bytes. They call it ahead of their loops, which keeps the encoding out of the
// timing.
const std::vector<uint8_t>& PNGDATA() {
    static const std::vector<uint8_t> data = [] {
        IMAGE src = SOURCEPICTURE(PNGSIZE.W, PNGSIZE.H);
        return ENCODE(src.get());
    }();
    return data;
}

// A read cursor over bytes it does not own. POS must never pass SIZE, because READMEM subtracts
// the two as unsigned numbers.
struct MEMREADER {
    const uint8_t* DATA;
    size_t SIZE;
    size_t POS;
};

void READMEM(png_structp PNG, png_bytep OUT, size_t COUNT) {
    auto* m = static_cast<MEMREADER*>(png_get_io_ptr(PNG));
    // Comparing with what is left cannot wrap, as POS + COUNT could. With SIZE 100 and POS 96, a
    // request for 8 bytes exceeds the remaining 4, and png_error jumps back to the setjmp instead
    // of returning.
    if (COUNT > m->SIZE - m->POS) png_error(PNG, "truncated");
    std::memcpy(OUT, m->DATA + m->POS, COUNT);
    m->POS += COUNT;
}

// libpng by itself: the rows as stored, into one buffer.
bool LIBPNGDECODE(const std::vector<uint8_t>& IN, std::vector<uint8_t>& OUT, std::vector<png_bytep>& ROWS) {
    MEMREADER reader{IN.data(), IN.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // This has to come before png_read_info, the first call that pulls bytes through the reader.
    png_set_read_fn(png, &reader, READMEM);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const size_t rowbytes = png_get_rowbytes(png, info);
    // The caller keeps OUT and ROWS across iterations, so after the first decode these resizes
    // find the size already right and allocate nothing.
    OUT.resize(rowbytes * h);
    ROWS.resize(h);
    // The row pointers are set after the resize, which may move the storage they point into.
    for (png_uint_32 y = 0; y < h; ++y) ROWS[y] = OUT.data() + y * rowbytes;
    png_read_image(png, ROWS.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return w == static_cast<png_uint_32>(PNGSIZE.W);
}

}  // namespace

void ADDPNG() {
    ADD("png", PNGSIZE, "orvex", [](benchmark::State& STATE) {
        const std::vector<uint8_t>& data = PNGDATA();
        ORVEX::GRAPHICS::BITMAP bmp;
        for (auto _ : STATE) {
            if (bmp.LOADFROMMEMORY(data.data(), static_cast<int32_t>(data.size()), 0, 0, 0, 0) !=
                ORVEX::BOOLEAN::TRUE) {
                STATE.SkipWithError("LOADFROMMEMORY failed");
                return;
            }
            benchmark::DoNotOptimize(bmp.HANDLE());
        }
        // The iteration count is final only after the loop, so the items are set here; a failed
        // run returns earlier without them.
        COUNTPIXELS(STATE, PNGSIZE);
    });
    ADD("png", PNGSIZE, "libpng", [](benchmark::State& STATE) {
        const std::vector<uint8_t>& data = PNGDATA();
        std::vector<uint8_t> out;
        std::vector<png_bytep> rows;
        for (auto _ : STATE) {
            if (!LIBPNGDECODE(data, out, rows)) {
                STATE.SkipWithError("libpng failed");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
        COUNTPIXELS(STATE, PNGSIZE);
    });
    ADD("png", PNGSIZE, "stb", [](benchmark::State& STATE) {
        const std::vector<uint8_t>& data = PNGDATA();
        for (auto _ : STATE) {
            int w = 0, h = 0, n = 0;
            // The 4 asks for RGBA whatever the file holds. stb allocates a new buffer on each
            // call, so the allocation and the free below are part of its time.
            stbi_uc* px = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &n, 4);
            if (!px) {
                STATE.SkipWithError("stb failed");
                return;
            }
            benchmark::DoNotOptimize(px);
            stbi_image_free(px);
        }
        COUNTPIXELS(STATE, PNGSIZE);
    });
    ADD("png", PNGSIZE, "spng", [](benchmark::State& STATE) {
        const std::vector<uint8_t>& data = PNGDATA();
        std::vector<uint8_t> out;
        for (auto _ : STATE) {
            spng_ctx* ctx = spng_ctx_new(0);
            size_t size = 0;
            // The && stops at the first failing call. The decoded size must be known before the
            // buffer can be sized.
            bool ok = spng_set_png_buffer(ctx, data.data(), data.size()) == 0 &&
                      spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
            if (ok) {
                out.resize(size);
                ok = spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0) == 0;
            }
            // Freed before the result is looked at, so that the failing path releases the context
            // too.
            spng_ctx_free(ctx);
            if (!ok) {
                STATE.SkipWithError("spng failed");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
        COUNTPIXELS(STATE, PNGSIZE);
    });
}

}  // namespace ORVEXBENCH
