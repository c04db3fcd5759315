// PNG writing over libpng. As in the decoder, the one function that catches
// libpng's longjmp (CATCHING) holds nothing with a destructor; the write
// structures and the file have owners in the frames above it.
#include "SCREENSHOT.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

// ---- Replacing a file safely -----------------------------------------------------

// The folder a file name lies in ("." for a bare name).
std::string FOLDEROF(const std::string& NAME) {
    const size_t SLASH = NAME.find_last_of('/');
    if (SLASH == std::string::npos) return ".";
    return SLASH == 0 ? "/" : NAME.substr(0, SLASH);
}

// A file's data on the disk. A file system that cannot sync (EINVAL) has
// nothing more to do.
bool SYNCED(int FD) { return ::fsync(FD) == 0 || errno == EINVAL; }

// A new file of a name nobody else uses, in the folder of the file it will
// replace, as mkstemp makes one; but created with mode 0666 less the umask,
// as any new file is, and removed again unless it was renamed. Its name is
// short whatever the final name's length, so that every name the folder
// holds can be saved.
class TEMPORARYFILE {
public:
    TEMPORARYFILE() = default;
    TEMPORARYFILE(const TEMPORARYFILE&) = delete;
    TEMPORARYFILE& operator=(const TEMPORARYFILE&) = delete;
    ~TEMPORARYFILE() {
        if (FD >= 0) ::close(FD);
        if (!NAME.empty()) ::unlink(NAME.c_str());
    }

    bool CREATE(const std::string& FOLDER) {
        static std::atomic<uint64_t> COUNTER{0};
        for (int TRY = 0; TRY < 100; ++TRY) {
            // splitmix64 over the time, the process and a counter
            uint64_t Z = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (uint64_t{static_cast<uint32_t>(::getpid())} << 32) ^ COUNTER.fetch_add(0x9E3779B97F4A7C15ull);
            Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
            Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
            Z ^= Z >> 31;
            char TAIL[32];
            std::snprintf(TAIL, sizeof TAIL, "/.orvex-%012llx.tmp", static_cast<unsigned long long>(Z >> 16));
            const std::string CANDIDATE = FOLDER + TAIL;
            FD = ::open(CANDIDATE.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (FD >= 0) {
                NAME = CANDIDATE;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }
    // The open file as a stream, which takes the descriptor over.
    std::FILE* STREAM() {
        std::FILE* F = ::fdopen(FD, "wb");
        if (F) FD = -1;
        return F;
    }
    // Moves the file to TARGET; from then on it is no longer removed.
    bool RENAME(const std::string& TARGET) {
        if (std::rename(NAME.c_str(), TARGET.c_str()) != 0) return false;
        NAME.clear();
        return true;
    }
    // Gives the file the further name TARGET, which must not exist yet
    // (errno EEXIST when it does); the temporary name is still removed.
    bool LINK(const std::string& TARGET) const { return ::link(NAME.c_str(), TARGET.c_str()) == 0; }
    [[nodiscard]] int DESCRIPTOR() const noexcept { return FD; }

private:
    int FD = -1;
    std::string NAME;
};

// The mode (and, where allowed, the owner and group) of the file the new
// one replaces.
void TAKEOVERMODE(int FD, const std::string& FORMER) {
    struct stat INFO {};
    if (::stat(FORMER.c_str(), &INFO) != 0 || !S_ISREG(INFO.st_mode)) return;
    if (::fchown(FD, INFO.st_uid, INFO.st_gid) != 0) {
        // not ours to give away: the new file keeps its owner
    }
    ::fchmod(FD, INFO.st_mode & 07777);
}

// Writes the file completely and onto the disk.
bool WRITEDURABLY(std::FILE* F, const gfx_image* IMG, bool OPAQUE) {
    FILECLOSER OWNER(F);
    const bool WRITTEN = WRITEPNG(F, IMG, OPAQUE) && std::fflush(F) == 0 && SYNCED(::fileno(F));
    return OWNER.CLOSE() && WRITTEN;
}

// A renamed or linked name reaches the disk with its folder; the file is in
// place whatever this gives.
void SYNCFOLDER(const std::string& FOLDER) {
    const int DIR = ::open(FOLDER.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR >= 0) {
        (void)SYNCED(DIR);
        ::close(DIR);
    }
}

// The name PREFIX + NUMBER (four digits) + ".png".
std::string NUMBEREDNAME(const std::string& PREFIX, int NUMBER) {
    char DIGITS[16];
    std::snprintf(DIGITS, sizeof DIGITS, "%04d", NUMBER);
    return PREFIX + DIGITS + ".png";
}

// SCREEN written whole into a temporary file, then linked under the first
// free number from NEXT on, so that a numbered name never shows a file half
// written. 0 when the folder cannot link (some file systems); -1 on any
// other failure; otherwise the number taken.
int LINKNUMBERED(const std::string& PREFIX, int NEXT, const gfx_image* SCREEN) {
    const std::string FOLDER = FOLDEROF(PREFIX + "0");
    TEMPORARYFILE PART;
    if (!PART.CREATE(FOLDER)) return -1;
    std::FILE* F = PART.STREAM();
    if (!F || !WRITEDURABLY(F, SCREEN, true)) return -1;
    for (; NEXT <= 9999; ++NEXT) {
        if (PART.LINK(NUMBEREDNAME(PREFIX, NEXT))) {
            SYNCFOLDER(FOLDER);
            return NEXT;
        }
        if (errno != EEXIST) return errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EXDEV ? 0 : -1;
    }
    return -1;
}
}  // namespace

BOOLEAN SAVEPNG(const gfx_image* IMG, const std::string& FILENAME) {
    if (!WRITABLE(IMG) || FILENAME.empty()) return BOOLEAN::FALSE;
    const std::string FOLDER = FOLDEROF(FILENAME);
    TEMPORARYFILE PART;
    if (!PART.CREATE(FOLDER)) return BOOLEAN::FALSE;
    TAKEOVERMODE(PART.DESCRIPTOR(), FILENAME);
    std::FILE* F = PART.STREAM();
    if (!F || !WRITEDURABLY(F, IMG, false) || !PART.RENAME(FILENAME)) return BOOLEAN::FALSE;
    SYNCFOLDER(FOLDER);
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
    const int LINKED = LINKNUMBERED(PREFIX, NEXT, SCREEN);
    if (LINKED < 0) return {};
    if (LINKED > 0) {
        NEXT = LINKED + 1;
        return NUMBEREDNAME(PREFIX, LINKED);
    }
    // where the file system has no links: each name created exclusively, removed again on failure
    for (; NEXT <= 9999; ++NEXT) {
        const std::string NAME = NUMBEREDNAME(PREFIX, NEXT);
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
