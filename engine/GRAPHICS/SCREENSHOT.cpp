// PNG writing over libpng. As in the decoder, the one function that catches
// libpng's longjmp (CATCHING) holds nothing with a destructor; the write
// structures and the file have owners in the frames above it.
#include "SCREENSHOT.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "../PLATFORM.h"

namespace ORVEX::GRAPHICS {

namespace {

[[noreturn]] void FAIL(png_structp PNG, png_const_charp) { png_longjmp(PNG, 1); }
void IGNOREWARNING(png_structp, png_const_charp) {}

struct WRITESTRUCTS {
    png_structp PNG = nullptr;
    png_infop INFO = nullptr;
    WRITESTRUCTS() = default;
    WRITESTRUCTS(const WRITESTRUCTS&) = delete;
    WRITESTRUCTS& operator=(const WRITESTRUCTS&) = delete;
    ~WRITESTRUCTS() {
        if (PNG) png_destroy_write_struct(&PNG, INFO ? &INFO : nullptr);
    }
};

struct FILECLOSER {
    std::FILE* FILE = nullptr;
    explicit FILECLOSER(std::FILE* F) noexcept : FILE(F) {}
    FILECLOSER(const FILECLOSER&) = delete;
    FILECLOSER& operator=(const FILECLOSER&) = delete;
    ~FILECLOSER() {
        if (FILE) std::fclose(FILE);
    }
    // Closes now and tells whether everything buffered reached the file.
    bool CLOSE() noexcept {
        const bool OK = std::ferror(FILE) == 0;
        const bool CLOSED = std::fclose(FILE) == 0;
        FILE = nullptr;
        return OK && CLOSED;
    }
};

bool WRITABLE(const gfx_image* IMG) noexcept {
    return IMG && IMG->bpp == 4 && IMG->width >= 1 && IMG->height >= 1 && IMG->pitch >= IMG->width * 4u;
}

// The rows go to libpng as they lie in memory (blue, green, red, alpha);
// libpng swaps them to RGBA, or drops the alpha byte for an opaque RGB file.
void WRITEROWS(png_structp PNG, png_infop INFO, const gfx_image* IMG, bool OPAQUE) {
    png_set_IHDR(PNG, INFO, IMG->width, IMG->height, 8, OPAQUE ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(PNG, INFO);
    png_set_bgr(PNG);
    if (OPAQUE) png_set_filler(PNG, 0, PNG_FILLER_AFTER);
    for (uint32_t Y = 0; Y < IMG->height; ++Y) png_write_row(PNG, PLATFORM::IMAGEROW(IMG, Y));
    png_write_end(PNG, nullptr);
}

bool CATCHING(png_structp PNG, png_infop INFO, const gfx_image* IMG, bool OPAQUE) {
    if (setjmp(png_jmpbuf(PNG))) return false;
    WRITEROWS(PNG, INFO, IMG, OPAQUE);
    return true;
}

// Encodes IMG into an open file; the caller closes it.
bool WRITEPNG(std::FILE* OUT, const gfx_image* IMG, bool OPAQUE) {
    WRITESTRUCTS S;
    S.PNG = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FAIL, IGNOREWARNING);
    if (!S.PNG) return false;
    S.INFO = png_create_info_struct(S.PNG);
    if (!S.INFO) return false;
    png_init_io(S.PNG, OUT);
    return CATCHING(S.PNG, S.INFO, IMG, OPAQUE);
}

// Writes a new file that must not exist yet; a failure removes it again.
bool WRITENEWFILE(const std::string& NAME, const gfx_image* IMG, bool OPAQUE, bool& EXISTED) {
    EXISTED = false;
    std::FILE* F = std::fopen(NAME.c_str(), "wbx");
    if (!F) {
        EXISTED = errno == EEXIST;
        return false;
    }
    FILECLOSER OWNER(F);
    const bool WRITTEN = WRITEPNG(F, IMG, OPAQUE);
    if (OWNER.CLOSE() && WRITTEN) return true;
    std::remove(NAME.c_str());
    return false;
}

}  // namespace

BOOLEAN SAVEPNG(const gfx_image* IMG, const std::string& FILENAME) {
    if (!WRITABLE(IMG) || FILENAME.empty()) return BOOLEAN::FALSE;
    // the process id keeps two programs that save the same name apart
    const std::string PART = FILENAME + ".part" + std::to_string(::getpid());
    std::remove(PART.c_str());  // a leftover of an earlier crash of this process id
    bool EXISTED = false;
    if (!WRITENEWFILE(PART, IMG, false, EXISTED)) return BOOLEAN::FALSE;
    if (std::rename(PART.c_str(), FILENAME.c_str()) != 0) {
        std::remove(PART.c_str());
        return BOOLEAN::FALSE;
    }
    return BOOLEAN::TRUE;
}

BOOLEAN BITMAP::SAVETOFILE(const std::string& FILENAME) const { return SAVEPNG(IMGHANDLE, FILENAME); }

BOOLEAN TAKESCREENSHOT(BITMAP& INTO) {
    INTO.DESTROY();
    const gfx_image* SCREEN = gfx_screen_buffer();
    if (!WRITABLE(SCREEN)) return BOOLEAN::FALSE;
    gfx_image* IMG = gfx_image_create(static_cast<int32_t>(SCREEN->width), static_cast<int32_t>(SCREEN->height), 0,
                                      32, 0);
    if (!IMG) return BOOLEAN::FALSE;
    const size_t ROWBYTES = size_t{SCREEN->width} * 4;
    for (uint32_t Y = 0; Y < SCREEN->height; ++Y) {
        std::memcpy(PLATFORM::IMAGEROW(IMG, Y), PLATFORM::IMAGEROW(SCREEN, Y), ROWBYTES);
    }
    INTO.HANDLE(IMG);
    return BOOLEAN::TRUE;
}

std::string SAVENUMBEREDSCREENSHOT(const std::string& PREFIX) {
    const gfx_image* SCREEN = gfx_screen_buffer();
    if (!WRITABLE(SCREEN)) return {};
    // Numbers already taken in this run are not tried again.
    static std::string LASTPREFIX;
    static int NEXT = 1;
    if (PREFIX != LASTPREFIX) {
        LASTPREFIX = PREFIX;
        NEXT = 1;
    }
    for (; NEXT <= 9999; ++NEXT) {
        char NUMBER[16];
        std::snprintf(NUMBER, sizeof NUMBER, "%04d", NEXT);
        const std::string NAME = PREFIX + NUMBER + ".png";
        bool EXISTED = false;
        if (WRITENEWFILE(NAME, SCREEN, true, EXISTED)) {
            ++NEXT;
            return NAME;
        }
        if (!EXISTED) return {};
    }
    return {};
}

}  // namespace ORVEX::GRAPHICS
