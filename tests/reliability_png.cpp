// Hostile PNG data and hostile sizes: every truncation and many single-byte
// changes of every PngSuite file, headers that claim enormous images, data
// that inflates far beyond what an image may hold, and image sizes whose
// buffer would overflow. All of it must load or fail cleanly (FALSE and an
// empty bitmap) without a sanitizer report, without a leak, and without
// asking for memory the input does not justify. The inputs kept under
// tests/data/regress/ are replayed here too.
//
// Memory is measured by the allocator itself: under the sanitizers through
// their allocation hooks, otherwise by replacing malloc and its kin for this
// program, so that libpng's and zlib's allocations count as well as the
// engine's, and a refused request counts as much as a granted one.
#include <gtest/gtest.h>
#include <zlib.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/DRIVERS.h"
#include "SHAREDDATA.h"

using namespace ORVEX;
using ORVEX::GRAPHICS::BITMAP;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RELIABILITY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RELIABILITY_SANITIZED 1
#endif
#endif

// ---- Allocation meter ----------------------------------------------------------------

namespace {

std::atomic<int64_t> LIVE{0};       // bytes allocated now
std::atomic<int64_t> PEAK{0};       // most bytes allocated at once while armed
std::atomic<uint64_t> LARGEST{0};   // largest single request while armed, granted or not
std::atomic<bool> ARMED{false};

void RAISE(std::atomic<int64_t>& TOP, int64_t V) {
    int64_t SEEN = TOP.load(std::memory_order_relaxed);
    while (V > SEEN && !TOP.compare_exchange_weak(SEEN, V, std::memory_order_relaxed)) {
    }
}

void NOTEREQUEST(uint64_t SIZE) {
    if (!ARMED.load(std::memory_order_relaxed)) return;
    uint64_t SEEN = LARGEST.load(std::memory_order_relaxed);
    while (SIZE > SEEN && !LARGEST.compare_exchange_weak(SEEN, SIZE, std::memory_order_relaxed)) {
    }
}

}  // namespace

#ifdef RELIABILITY_SANITIZED

extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*MALLOCHOOK)(const volatile void*, size_t),
                                              void (*FREEHOOK)(const volatile void*));
}

namespace {

int64_t ALLOCATEDNOW() { return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()); }

void ONMALLOC(const volatile void*, size_t SIZE) {
    NOTEREQUEST(SIZE);
    if (ARMED.load(std::memory_order_relaxed)) RAISE(PEAK, ALLOCATEDNOW());
}
void ONFREE(const volatile void*) {}

// The sanitizer refuses (and reports) a request it cannot meet, so only
// granted requests reach the hook.
const bool HOOKED = __sanitizer_install_malloc_and_free_hooks(ONMALLOC, ONFREE) != 0;

}  // namespace

#else

// The whole allocator family of this program, counted and handed on to the
// C library's own allocator.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

const bool HOOKED = true;

int64_t ALLOCATEDNOW() { return LIVE.load(std::memory_order_relaxed); }

void* COUNTED(void* P) {
    if (!P) return P;
    const int64_t NOW = LIVE.fetch_add(static_cast<int64_t>(malloc_usable_size(P)), std::memory_order_relaxed) +
                        static_cast<int64_t>(malloc_usable_size(P));
    if (ARMED.load(std::memory_order_relaxed)) RAISE(PEAK, NOW);
    return P;
}

void UNCOUNT(void* P) {
    if (P) LIVE.fetch_sub(static_cast<int64_t>(malloc_usable_size(P)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(size_t N) noexcept {
    NOTEREQUEST(N);
    return COUNTED(__libc_malloc(N));
}
void* calloc(size_t N, size_t SIZE) noexcept {
    NOTEREQUEST(SIZE && N > SIZE_MAX / SIZE ? SIZE_MAX : N * SIZE);
    return COUNTED(__libc_calloc(N, SIZE));
}
void* realloc(void* P, size_t N) noexcept {
    NOTEREQUEST(N);
    UNCOUNT(P);
    void* Q = __libc_realloc(P, N);
    if (!Q && P && N) {
        COUNTED(P);  // the old block stays
        return nullptr;
    }
    return COUNTED(Q);
}
void free(void* P) noexcept {
    UNCOUNT(P);
    __libc_free(P);
}
void* memalign(size_t ALIGN, size_t N) noexcept {
    NOTEREQUEST(N);
    return COUNTED(__libc_memalign(ALIGN, N));
}
void* aligned_alloc(size_t ALIGN, size_t N) noexcept { return memalign(ALIGN, N); }
int posix_memalign(void** OUT, size_t ALIGN, size_t N) noexcept {
    void* P = memalign(ALIGN, N);
    if (!P) return ENOMEM;
    *OUT = P;
    return 0;
}
void* valloc(size_t N) noexcept { return memalign(4096, N); }
void* pvalloc(size_t N) noexcept { return memalign(4096, (N + 4095) & ~size_t{4095}); }
}

#endif

namespace {

// Measures one stretch of code: the most memory it held at once, above what
// was allocated when the meter was made, and the largest block it asked for.
class MEMORYMETER {
public:
    MEMORYMETER() {
        BASE = ALLOCATEDNOW();
        PEAK = BASE;
        LARGEST = 0;
        ARMED = true;
    }
    MEMORYMETER(const MEMORYMETER&) = delete;
    MEMORYMETER& operator=(const MEMORYMETER&) = delete;
    ~MEMORYMETER() { ARMED = false; }
    [[nodiscard]] int64_t PEAKBYTES() const { return PEAK.load() - BASE; }
    [[nodiscard]] uint64_t LARGESTREQUEST() const { return LARGEST.load(); }
    // Bytes allocated now beyond the start: what a finished operation left.
    [[nodiscard]] int64_t LEFTOVER() const { return ALLOCATEDNOW() - BASE; }

private:
    int64_t BASE = 0;
};

constexpr int64_t MB = 1 << 20;

// ---- Fixtures ---------------------------------------------------------------------------------

const fs::path REGRESS = fs::path(ORVEX_TEST_DATA_DIR) / "regress";

using BYTESTRING = std::vector<uint8_t>;

BYTESTRING READFILE(const fs::path& PATH) {
    std::ifstream IN(PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(IN), std::istreambuf_iterator<char>()};
}

struct CORPUSFILE {
    std::string NAME;
    BYTESTRING DATA;
    bool VALID;  // broken files are named x…, in PngSuite and in the generated set
};

// The PNG files of DIR whose names contain one of PARTS (any file when none
// is given), by name.
std::vector<CORPUSFILE> READCORPUS(const fs::path& DIR, std::initializer_list<const char*> PARTS = {}) {
    std::vector<CORPUSFILE> OUT;
    for (const auto& ENTRY : fs::directory_iterator(DIR)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (ENTRY.path().extension() != ".png") continue;
        if (PARTS.size() && std::none_of(PARTS.begin(), PARTS.end(), [&](const char* P) { return NAME.find(P) != NAME.npos; }))
            continue;
        OUT.push_back({NAME, READFILE(ENTRY.path()), NAME[0] != 'x'});
    }
    std::sort(OUT.begin(), OUT.end(), [](const CORPUSFILE& A, const CORPUSFILE& B) { return A.NAME < B.NAME; });
    return OUT;
}

const std::vector<CORPUSFILE>& SUITEFILES() {
    static const std::vector<CORPUSFILE> FILES = READCORPUS(ORVEXTEST::PNGSUITE());
    return FILES;
}

// From the generated set, every colour type, depth and tRNS kind, interlaced
// and not, at three small sizes (tRNS at one of them).
const std::vector<CORPUSFILE>& SETFILES() {
    static const std::vector<CORPUSFILE> FILES = READCORPUS(ORVEXTEST::PNGSET(), {"-5x7", "-2x3", "-13x9"});
    return FILES;
}

void BE32(BYTESTRING& OUT, uint32_t V) {
    for (int SHIFT = 24; SHIFT >= 0; SHIFT -= 8) OUT.push_back(static_cast<uint8_t>(V >> SHIFT));
}

uint32_t CRC(const uint8_t* P, size_t N) { return static_cast<uint32_t>(crc32(0, P, static_cast<uInt>(N))); }

void CHUNK(BYTESTRING& OUT, const char* TYPE, const BYTESTRING& DATA) {
    BE32(OUT, static_cast<uint32_t>(DATA.size()));
    const size_t START = OUT.size();
    OUT.insert(OUT.end(), TYPE, TYPE + 4);
    OUT.insert(OUT.end(), DATA.begin(), DATA.end());
    BE32(OUT, CRC(OUT.data() + START, OUT.size() - START));
}

// zlib data of COUNT zero bytes, made a megabyte at a time with run-length
// matching only (fast, and as tight as deflate gets on zeros).
BYTESTRING ZEROSTREAM(uint64_t COUNT) {
    z_stream Z{};
    EXPECT_EQ(deflateInit2(&Z, 9, Z_DEFLATED, 15, 9, Z_RLE), Z_OK);
    static const std::vector<uint8_t> ZEROS(MB, 0);
    BYTESTRING OUT;
    uint8_t BUFFER[65536];
    for (uint64_t LEFT = COUNT;;) {
        const uInt TAKE = static_cast<uInt>(std::min<uint64_t>(LEFT, ZEROS.size()));
        LEFT -= TAKE;
        Z.next_in = const_cast<Bytef*>(ZEROS.data());
        Z.avail_in = TAKE;
        const int FLUSH = LEFT == 0 ? Z_FINISH : Z_NO_FLUSH;
        int RESULT = Z_OK;
        do {
            Z.next_out = BUFFER;
            Z.avail_out = sizeof BUFFER;
            RESULT = deflate(&Z, FLUSH);
            OUT.insert(OUT.end(), BUFFER, BUFFER + (sizeof BUFFER - Z.avail_out));
        } while (Z.avail_out == 0 || (FLUSH == Z_FINISH && RESULT != Z_STREAM_END));
        if (LEFT == 0) break;
    }
    deflateEnd(&Z);
    return OUT;
}

BYTESTRING COMPRESS(const BYTESTRING& RAW) {
    uLongf SIZE = compressBound(static_cast<uLong>(RAW.size()));
    BYTESTRING OUT(SIZE);
    EXPECT_EQ(compress2(OUT.data(), &SIZE, RAW.data(), static_cast<uLong>(RAW.size()), 9), Z_OK);
    OUT.resize(SIZE);
    return OUT;
}

struct HEADER {
    uint32_t W, H;
    uint8_t DEPTH = 8, COLOR = 6, INTERLACE = 0;
};

// A PNG of one IHDR, one IDAT holding ZDATA, an optional ancillary chunk
// before it, and IEND, every checksum right.
BYTESTRING MAKEPNG(const HEADER& HD, const BYTESTRING& ZDATA, const char* EXTRATYPE = nullptr,
                   const BYTESTRING& EXTRA = {}) {
    BYTESTRING OUT = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    BYTESTRING IHDR;
    BE32(IHDR, HD.W);
    BE32(IHDR, HD.H);
    IHDR.insert(IHDR.end(), {HD.DEPTH, HD.COLOR, 0, 0, HD.INTERLACE});
    CHUNK(OUT, "IHDR", IHDR);
    if (EXTRATYPE) CHUNK(OUT, EXTRATYPE, EXTRA);
    CHUNK(OUT, "IDAT", ZDATA);
    CHUNK(OUT, "IEND", {});
    return OUT;
}

// A copy in a block of exactly its size, so that a read past the end of the
// data is a read past the end of an allocation.
struct EXACT {
    explicit EXACT(const uint8_t* P, size_t N) : DATA(new uint8_t[N ? N : 1]), SIZE(N) { std::memcpy(DATA, P, N); }
    EXACT(const EXACT&) = delete;
    EXACT& operator=(const EXACT&) = delete;
    ~EXACT() { delete[] DATA; }
    uint8_t* DATA;
    size_t SIZE;
};

// Loads DATA and checks the promise of every load: TRUE with an image of the
// asked size whose fields match its buffer, or FALSE and an empty bitmap;
// and, once the bitmap is gone, nothing left allocated.
::testing::AssertionResult LOADSORFAILSCLEANLY(const uint8_t* P, size_t N, int32_t X = 0, int32_t Y = 0,
                                                int32_t W = 0, int32_t H = 0) {
    const EXACT COPY(P, N);
    const MEMORYMETER METER;
    {
        BITMAP BMP;
        const BOOLEAN LOADED = BMP.LOADFROMMEMORY(COPY.DATA, static_cast<int32_t>(N), X, Y, W, H);
        if (!ISTRUE(LOADED) && BMP.HANDLE()) return ::testing::AssertionFailure() << "FALSE with an image";
        if (ISTRUE(LOADED)) {
            if (!BMP.HANDLE()) return ::testing::AssertionFailure() << "TRUE without an image";
            if (BMP.BPP() != 4 || !FUZZ::CONSISTENT(BMP)) {
                return ::testing::AssertionFailure() << "fields disagree with the buffer";
            }
            if ((W > 0 && BMP.WIDTH() != static_cast<uint32_t>(W)) || (H > 0 && BMP.HEIGHT() != static_cast<uint32_t>(H))) {
                return ::testing::AssertionFailure() << "wrong size " << BMP.WIDTH() << "x" << BMP.HEIGHT();
            }
            volatile uint32_t KEEP = FUZZ::TOUCH(BMP.HANDLE());
            (void)KEEP;
        }
    }
    if (METER.LEFTOVER() != 0) return ::testing::AssertionFailure() << METER.LEFTOVER() << " bytes leaked";
    return ::testing::AssertionSuccess();
}

struct CHUNKSPAN {
    size_t START;  // offset of the length field
    uint32_t LENGTH;
};

// The chunks of a well-formed file, in order.
std::vector<CHUNKSPAN> CHUNKS(const BYTESTRING& D) {
    std::vector<CHUNKSPAN> OUT;
    for (size_t AT = 8; AT + 12 <= D.size();) {
        const uint32_t LENGTH = uint32_t{D[AT]} << 24 | uint32_t{D[AT + 1]} << 16 | uint32_t{D[AT + 2]} << 8 | D[AT + 3];
        if (LENGTH > D.size() - AT - 12) break;
        OUT.push_back({AT, LENGTH});
        AT += 12 + size_t{LENGTH};
    }
    return OUT;
}

class Reliability : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HOOKED);
        HEADLESS::RESET();
        gfx_set_mode(64, 48, 32, 1, 0, 0);  // the cropping loads need a screen mode
    }
    void TearDown() override { HEADLESS::RESET(); }
};

// Without a working decoder every sweep below would pass vacuously.
::testing::AssertionResult DECODERWORKS(const std::vector<CORPUSFILE>& FILES) {
    if (FILES.empty()) return ::testing::AssertionFailure() << "no files";
    for (const CORPUSFILE& F : FILES) {
        BITMAP BMP;
        if (ISTRUE(BMP.LOADFROMMEMORY(F.DATA.data(), static_cast<int32_t>(F.DATA.size()), 0, 0, 0, 0)) != F.VALID) {
            return ::testing::AssertionFailure() << F.NAME << (F.VALID ? " is refused" : " loads");
        }
    }
    return ::testing::AssertionSuccess();
}

// Every length short of the whole file, for every file, some of them through
// the cropping path of the loader.
void SWEEPTRUNCATIONS(const std::vector<CORPUSFILE>& FILES) {
    ASSERT_TRUE(DECODERWORKS(FILES));
    size_t LOADS = 0;
    for (const CORPUSFILE& F : FILES) {
        for (size_t CUT = 0; CUT < F.DATA.size(); ++CUT) {
            const int32_t X = CUT % 7 == 3 ? static_cast<int32_t>(CUT % 5) - 2 : 0;
            const int32_t W = CUT % 7 == 3 ? static_cast<int32_t>(CUT % 40) : 0;
            ASSERT_TRUE(LOADSORFAILSCLEANLY(F.DATA.data(), CUT, X, 0, W, 0)) << F.NAME << " cut to " << CUT;
            ++LOADS;
        }
    }
    std::printf("%zu truncated loads\n", LOADS);
}

// One flipped bit at every offset of every file: mostly caught by a chunk's
// checksum, which has to be caught cleanly too.
void SWEEPBITFLIPS(const std::vector<CORPUSFILE>& FILES) {
    ASSERT_TRUE(DECODERWORKS(FILES));
    for (const CORPUSFILE& F : FILES) {
        BYTESTRING D = F.DATA;
        for (size_t AT = 0; AT < D.size(); ++AT) {
            const uint8_t MASK = static_cast<uint8_t>(1u << (AT % 8));
            D[AT] ^= MASK;
            ASSERT_TRUE(LOADSORFAILSCLEANLY(D.data(), D.size())) << F.NAME << " bit flipped at " << AT;
            D[AT] ^= MASK;
        }
    }
}

// A changed byte in a chunk's type or data with the checksum made right
// again, so that the damage reaches the parser, the inflater and the
// unfiltering: header fields, palette sizes, compressed data, chunk order.
void SWEEPBYTECHANGES(const std::vector<CORPUSFILE>& FILES) {
    ASSERT_TRUE(DECODERWORKS(FILES));
    static constexpr uint8_t VALUES[] = {0x00, 0xFF, 0x80, 0x7F, 0x01, 0x10};
    for (const CORPUSFILE& F : FILES) {
        BYTESTRING D = F.DATA;
        for (const CHUNKSPAN& C : CHUNKS(F.DATA)) {
            const size_t BODY = C.START + 4, END = BODY + 4 + C.LENGTH;
            for (size_t AT = BODY; AT < END; ++AT) {
                const uint8_t OLD = D[AT];
                D[AT] = AT % 3 == 0 ? static_cast<uint8_t>(OLD + 1) : VALUES[AT % std::size(VALUES)];
                const uint32_t SUM = CRC(D.data() + BODY, END - BODY);
                for (int I = 0; I < 4; ++I) D[END + I] = static_cast<uint8_t>(SUM >> (24 - 8 * I));
                ASSERT_TRUE(LOADSORFAILSCLEANLY(D.data(), D.size())) << F.NAME << " byte " << AT << " set to "
                                                                      << int{D[AT]};
                D[AT] = OLD;
            }
            std::copy(F.DATA.begin() + static_cast<ptrdiff_t>(END), F.DATA.begin() + static_cast<ptrdiff_t>(END + 4),
                      D.begin() + static_cast<ptrdiff_t>(END));
        }
    }
}

}  // namespace

// The sweeps, over the generated set (always there) and over PngSuite.
TEST_F(Reliability, EveryTruncationOfEveryGeneratedFileLoadsOrFailsCleanly) { SWEEPTRUNCATIONS(SETFILES()); }
TEST_F(Reliability, EveryTruncationOfEverySuiteFileLoadsOrFailsCleanly) {
    ORVEX_NEEDS_PNGSUITE();
    SWEEPTRUNCATIONS(SUITEFILES());
}
TEST_F(Reliability, BitFlipsAtEveryOffsetOfGeneratedFilesLoadOrFailCleanly) { SWEEPBITFLIPS(SETFILES()); }
TEST_F(Reliability, BitFlipsAtEveryOffsetLoadOrFailCleanly) {
    ORVEX_NEEDS_PNGSUITE();
    SWEEPBITFLIPS(SUITEFILES());
}
TEST_F(Reliability, ByteChangesInGeneratedFilesBehindGoodChecksumsLoadOrFailCleanly) {
    SWEEPBYTECHANGES(SETFILES());
}
TEST_F(Reliability, ByteChangesBehindGoodChecksumsLoadOrFailCleanly) {
    ORVEX_NEEDS_PNGSUITE();
    SWEEPBYTECHANGES(SUITEFILES());
}

// Headers that claim images no game has, each followed by a little real
// pixel data: refused, and nothing near the claimed size is asked for.
TEST_F(Reliability, HostileHeadersAreRefusedBeforeThePixelsAreAllocated) {
    struct CASE {
        const char* WHAT;
        HEADER HD;
    };
    const CASE CASES[] = {
        {"100000 x 100000", {100000, 100000}},
        {"32768 x 32768: width x height x 4 is 2^32, 0 in 32 bits", {32768, 32768}},
        {"32768 x 32769: x 4 wraps to 128 KiB in 32 bits", {32768, 32769}},
        {"65536 x 16385: x 4 wraps to 256 KiB", {65536, 16385}},
        {"the largest width PNG allows", {0x7FFFFFFFu, 1}},
        {"the largest height", {1, 0x7FFFFFFFu}},
        {"beyond what PNG allows", {0x80000000u, 0x80000000u}},
        {"16-bit RGBA, 30000 x 30000", {30000, 30000, 16, 6, 0}},
        {"1-bit grey, 32768 x 32768, interlaced", {32768, 32768, 1, 0, 1}},
        {"zero width", {0, 16}},
    };
    const BYTESTRING PIXELS = COMPRESS(BYTESTRING(4096, 0));
    for (const CASE& C : CASES) {
        const BYTESTRING DATA = MAKEPNG(C.HD, PIXELS);
        const MEMORYMETER METER;
        BITMAP BMP;
        EXPECT_EQ(BMP.LOADFROMMEMORY(DATA.data(), static_cast<int32_t>(DATA.size()), 0, 0, 0, 0), BOOLEAN::FALSE)
            << C.WHAT;
        EXPECT_EQ(BMP.HANDLE(), nullptr) << C.WHAT;
        EXPECT_LT(METER.LARGESTREQUEST(), uint64_t{MB}) << C.WHAT;
        EXPECT_LT(METER.PEAKBYTES(), 2 * MB) << C.WHAT;
    }
}

// Small files whose data inflates to far more than the decoder may hold or
// needs: an image past the 1 GiB limit made of real compressed data, a tiny
// image followed by a hundred megabytes of surplus data, and an ancillary
// chunk that inflates to a hundred megabytes. None may cost more than a few
// megabytes; the oversized image is refused.
TEST_F(Reliability, DecompressionBombsCostLittleMemory) {
    // 16384 x 16385 RGBA: 64 KiB past the limit, about a megabyte of data
    const HEADER HUGE{16384, 16385};
    const BYTESTRING BOMB = MAKEPNG(HUGE, ZEROSTREAM(uint64_t{HUGE.H} * (1 + uint64_t{HUGE.W} * 4)));
    ASSERT_LT(BOMB.size(), size_t{2} * MB);
    {
        const MEMORYMETER METER;
        BITMAP BMP;
        EXPECT_EQ(BMP.LOADFROMMEMORY(BOMB.data(), static_cast<int32_t>(BOMB.size()), 0, 0, 0, 0), BOOLEAN::FALSE);
        EXPECT_EQ(BMP.HANDLE(), nullptr);
        EXPECT_LT(METER.PEAKBYTES(), 4 * MB);
    }

    const BYTESTRING SURPLUS = MAKEPNG(HEADER{1, 1}, ZEROSTREAM(100 * MB));
    const BYTESTRING TEXT = [] {
        BYTESTRING Z = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};  // keyword, separator, method
        const BYTESTRING BODY = ZEROSTREAM(100 * MB);
        Z.insert(Z.end(), BODY.begin(), BODY.end());
        return Z;
    }();
    const BYTESTRING ONEPIXEL = COMPRESS(BYTESTRING(5, 0));
    const BYTESTRING ZTXT = MAKEPNG(HEADER{1, 1}, ONEPIXEL, "zTXt", TEXT);
    const BYTESTRING ICCP = MAKEPNG(HEADER{1, 1}, ONEPIXEL, "iCCP", TEXT);
    for (const BYTESTRING* DATA : {&SURPLUS, &ZTXT, &ICCP}) {
        const MEMORYMETER METER;
        BITMAP BMP;
        const BOOLEAN LOADED = BMP.LOADFROMMEMORY(DATA->data(), static_cast<int32_t>(DATA->size()), 0, 0, 0, 0);
        EXPECT_EQ(ISTRUE(LOADED), BMP.HANDLE() != nullptr);
        EXPECT_LT(METER.PEAKBYTES(), 4 * MB) << (DATA == &SURPLUS ? "surplus data" : DATA == &ZTXT ? "zTXt" : "iCCP");
    }
    // the tiny image is fine whatever follows it in the text chunk
    BITMAP BMP;
    EXPECT_EQ(BMP.LOADFROMMEMORY(ZTXT.data(), static_cast<int32_t>(ZTXT.size()), 0, 0, 0, 0), BOOLEAN::TRUE);
}

// Sizes whose buffer would overflow 32 bits (or just be absurd) are refused
// by every operation that makes a buffer, without allocating it; the
// operations that keep their image on failure keep it.
TEST_F(Reliability, OverflowingSizesAreRefusedWithoutAllocating) {
    struct SIZE {
        int32_t W, H;
    };
    const SIZE SIZES[] = {
        {INT32_MAX, INT32_MAX}, {65536, 65536}, {46341, 46341}, {32768, 32768}, {32769, 1},
        {1, 32769},             {INT32_MAX, 1}, {1, INT32_MAX}, {1 << 30, 4},   {-1, -1},
        {INT32_MIN, 5},         {5, INT32_MIN},
    };
    // a 32 x 32 RGBA image, each row its filter byte and 128 bytes of pixels
    const BYTESTRING PNG = MAKEPNG(HEADER{32, 32}, COMPRESS(BYTESTRING(32 * 129, 0)));
    for (const SIZE& S : SIZES) {
        const std::string WHAT = std::to_string(S.W) + " x " + std::to_string(S.H);
        for (const int32_t DEPTH : {32, 24, 16, 8, 0}) {
            // 32768 x 32768 is a gigabyte at 8 bits, which an image may be
            const int64_t BPP = DEPTH == 0 ? 4 : DEPTH / 8;
            if (S.W == 32768 && S.H == 32768 && BPP == 1) continue;
            const MEMORYMETER METER;
            BITMAP BMP;
            EXPECT_EQ(BMP.CREATE(S.W, S.H, 0xFF000000u, DEPTH), BOOLEAN::FALSE) << WHAT << " at " << DEPTH;
            EXPECT_EQ(BMP.HANDLE(), nullptr);
            EXPECT_EQ(gfx_image_create(S.W, S.H, 0, DEPTH, 0), nullptr) << WHAT << " at " << DEPTH;
            EXPECT_LT(METER.LARGESTREQUEST(), uint64_t{MB}) << WHAT << " at " << DEPTH;
        }
        // A width or height below 1 asks for the source's own, which can be made.
        const auto MAKEABLE = [&S](int64_t FULLW, int64_t FULLH) {
            const int64_t W = S.W < 1 ? FULLW : S.W, H = S.H < 1 ? FULLH : S.H;
            return W <= 32768 && H <= 32768 && W * H * 4 <= (int64_t{1} << 30);
        };
        BITMAP SOURCE(16, 16, 0xFF102030u, 32);
        ASSERT_NE(SOURCE.HANDLE(), nullptr);
        const MEMORYMETER METER;
        BITMAP COPIED;
        EXPECT_EQ(ISTRUE(COPIED.COPY(SOURCE, 0, 0, S.W, S.H)), MAKEABLE(16, 16)) << WHAT;
        EXPECT_EQ(COPIED.HANDLE() != nullptr, MAKEABLE(16, 16)) << WHAT;
        // CROP may keep its image or drop it, but not half of either
        BITMAP CROPPED(SOURCE);
        CROPPED.CROP(0, 0, S.W, S.H);
        EXPECT_TRUE(FUZZ::CONSISTENT(CROPPED)) << WHAT;
        BITMAP RESIZED(SOURCE);
        RESIZED.RESIZE(S.W, S.H, GRAPHICS::RESIZEMETHOD::SCALEBILINEAR);
        EXPECT_EQ(RESIZED.HANDLE(), nullptr) << WHAT;
        BITMAP LOADED;
        const BOOLEAN OK = LOADED.LOADFROMMEMORY(PNG.data(), static_cast<int32_t>(PNG.size()), 0, 0, S.W, S.H);
        EXPECT_EQ(ISTRUE(OK), LOADED.HANDLE() != nullptr) << WHAT;
        EXPECT_EQ(ISTRUE(OK), MAKEABLE(32, 32)) << WHAT;
        EXPECT_LT(METER.LARGESTREQUEST(), uint64_t{MB}) << WHAT;
    }
}

// Every PNG input that once broke the engine (fuzz_png's format: see
// fuzz/DRIVERS.h) still loads or fails cleanly.
TEST_F(Reliability, RegressionInputsLoadOrFailCleanly) {
    int INPUTS = 0;
    for (const auto& ENTRY : fs::directory_iterator(REGRESS)) {
        const std::string NAME = ENTRY.path().filename().string();
        if (NAME.rfind("png-", 0) != 0) continue;
        ++INPUTS;
        const BYTESTRING DATA = READFILE(ENTRY.path());
        const EXACT COPY(DATA.data(), DATA.size());
        const MEMORYMETER METER;
        EXPECT_TRUE(FUZZ::RUNPNG(COPY.DATA, COPY.SIZE)) << NAME;
        EXPECT_EQ(METER.LEFTOVER(), 0) << NAME;
    }
    EXPECT_GT(INPUTS, 0) << "no png- inputs in " << REGRESS;
}

// ---- Image data and the game's own limits --------------------------------------------

namespace {

class PngLimits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HOOKED);
        HEADLESS::RESET();
        gfx_set_mode(64, 48, 32, 1, 0, 0);
    }
    void TearDown() override {
        GRAPHICS::PNGMAXDIMENSION(PLATFORM::MAXIMAGEDIMENSION);
        GRAPHICS::PNGMAXBYTES(PLATFORM::MAXIMAGEBYTES);
        HEADLESS::RESET();
    }
};

// A complete, valid image of W x H RGBA pixels, all zero.
BYTESTRING ZEROIMAGE(uint32_t W, uint32_t H) {
    return MAKEPNG(HEADER{W, H}, COMPRESS(BYTESTRING(size_t{H} * (1 + size_t{W} * 4), 0)));
}

}  // namespace

// A 16384 x 16384 1-bit image (1 GiB decoded) needs 32 KB of image data at
// deflate's best; 4 KB of it, padded to that size with a text chunk the
// loader never reads, must not pass for enough, from memory or from a file.
TEST_F(PngLimits, TheDecompressionBoundCountsTheImageDataAlone) {
    const HEADER BIG{16384, 16384, 1, 0, 0};
    BYTESTRING PADDING(48 * 1024, 'x');
    static constexpr char KEYWORD[] = "Comment";  // and the separator
    std::memcpy(PADDING.data(), KEYWORD, sizeof KEYWORD);
    const BYTESTRING DATA = MAKEPNG(BIG, ZEROSTREAM(4 * 1024 * 1032), "tEXt", PADDING);
    ASSERT_GT(DATA.size(), size_t{16384} * 16384 / 8 / 1032);  // the whole file would pass for enough
    const fs::path FILE = fs::temp_directory_path() / ("orvex-padded-" + std::to_string(::getpid()) + ".png");
    std::ofstream(FILE, std::ios::binary).write(reinterpret_cast<const char*>(DATA.data()),
                                                static_cast<std::streamsize>(DATA.size()));
    for (const bool FROMFILE : {false, true}) {
        const MEMORYMETER METER;
        BITMAP BMP;
        const auto SIZE = static_cast<int32_t>(DATA.size());
        const BOOLEAN LOADED = FROMFILE ? BMP.LOADFROMFILE(FILE.string(), 0, 0, 0, 0)
                                        : BMP.LOADFROMMEMORY(DATA.data(), SIZE, 0, 0, 0, 0);
        EXPECT_EQ(LOADED, BOOLEAN::FALSE) << (FROMFILE ? "file" : "memory");
        EXPECT_LT(METER.LARGESTREQUEST(), uint64_t{MB}) << (FROMFILE ? "file" : "memory");
    }
    fs::remove(FILE);
    // the same text before a real image changes nothing
    const BYTESTRING SMALL = MAKEPNG(HEADER{4, 3}, COMPRESS(BYTESTRING(3 * 17, 0)), "tEXt", PADDING);
    BITMAP BMP;
    EXPECT_EQ(BMP.LOADFROMMEMORY(SMALL.data(), static_cast<int32_t>(SMALL.size()), 0, 0, 0, 0), BOOLEAN::TRUE);
}

// Lowered limits refuse larger images before their pixels are allocated,
// at the edge exactly; settings outside the engine's own range are held
// inside it.
TEST_F(PngLimits, AGameCanLowerTheSizeLimits) {
    EXPECT_EQ(GRAPHICS::PNGMAXDIMENSION(), PLATFORM::MAXIMAGEDIMENSION);
    EXPECT_EQ(GRAPHICS::PNGMAXBYTES(), PLATFORM::MAXIMAGEBYTES);
    const auto LOADS = [](uint32_t W, uint32_t H) {
        const BYTESTRING DATA = ZEROIMAGE(W, H);
        BITMAP BMP;
        return ISTRUE(BMP.LOADFROMMEMORY(DATA.data(), static_cast<int32_t>(DATA.size()), 0, 0, 0, 0));
    };
    GRAPHICS::PNGMAXDIMENSION(64);
    EXPECT_EQ(GRAPHICS::PNGMAXDIMENSION(), 64u);
    EXPECT_TRUE(LOADS(64, 64));
    EXPECT_FALSE(LOADS(65, 1));
    EXPECT_FALSE(LOADS(1, 65));
    GRAPHICS::PNGMAXDIMENSION(PLATFORM::MAXIMAGEDIMENSION);
    // 100 x 40: rows of 400 bytes (padded to 400), 16000 bytes in all
    GRAPHICS::PNGMAXBYTES(16000);
    EXPECT_TRUE(LOADS(100, 40));
    EXPECT_FALSE(LOADS(100, 41));
    EXPECT_FALSE(LOADS(101, 40));  // 101 pixels: 404 bytes, padded to 416
    // refused before the pixels are allocated: 4 MiB of them against a 1 MiB limit
    GRAPHICS::PNGMAXBYTES(MB);
    const BYTESTRING LARGE = ZEROIMAGE(1024, 1024);
    {
        const MEMORYMETER METER;
        BITMAP BMP;
        EXPECT_EQ(BMP.LOADFROMMEMORY(LARGE.data(), static_cast<int32_t>(LARGE.size()), 0, 0, 0, 0), BOOLEAN::FALSE);
        EXPECT_LT(METER.LARGESTREQUEST(), uint64_t{MB});
    }
    GRAPHICS::PNGMAXDIMENSION(0);
    EXPECT_EQ(GRAPHICS::PNGMAXDIMENSION(), 1u);
    GRAPHICS::PNGMAXDIMENSION(1u << 20);
    EXPECT_EQ(GRAPHICS::PNGMAXDIMENSION(), PLATFORM::MAXIMAGEDIMENSION);
    GRAPHICS::PNGMAXBYTES(0);
    EXPECT_EQ(GRAPHICS::PNGMAXBYTES(), 1u);
    GRAPHICS::PNGMAXBYTES(uint64_t{1} << 40);
    EXPECT_EQ(GRAPHICS::PNGMAXBYTES(), PLATFORM::MAXIMAGEBYTES);
}
