// Session recordings: everything a game takes from the platform that is not
// fixed by its own code (screen modes with the pointer's starting place,
// clock readings, random seeds, input events), turn by turn, with a hash of
// every presented frame. Both backends write them; the headless backend plays
// them back. The file layout is described in docs/REPLAY.md; a reader here
// and in the documentation must agree byte for byte.
//
// A turn is everything between two presents (gfx_unlock calls that find a
// screen); its records come in the order the game asked for them, and the
// FRAME record closing it carries the hash of the picture presented.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "../../engine/PLATFORM.h"

namespace ORVEX::REPLAY {

inline constexpr char MAGIC[8] = {'O', 'R', 'V', 'X', 'R', 'E', 'C', '\n'};
inline constexpr uint32_t VERSION = 1;
inline constexpr size_t HEADERBYTES = 16;  // magic, version, reserved word

enum class TAG : uint8_t {
    MODE = 'M',   // five i32: width, height, flags, pointer x, pointer y
    TIMER = 'T',  // one f64: a reading of sys_timer
    SEED = 'S',   // one f64: the seed given to sys_randomize
    EVENT = 'E',  // five i32: an event gfx_poll_event handed out (TYPE, then the record's four words)
    FRAME = 'F',  // one u64: FRAMEHASH of the presented screen; ends the turn
    KEYPREFIX = 'K',  // one i32: the PREFIX of the event just before, written when it is not 0
    SOUNDOPEN = 'O',  // four i32: rate, channels, frames per pull, 1 when the pulls came from a thread
    SOUNDBLOCK = 'A',  // one u64, one u32: SOUNDHASH of a mixed block and its frames
};

/// A gfx_set_mode call: the size and flags asked for, and where the pointer
/// stood once the mode was set.
struct MODE {
    int32_t W = 0;
    int32_t H = 0;
    int32_t FLAGS = 0;
    int32_t POINTERX = 0;
    int32_t POINTERY = 0;
};

// ---- Frame hash --------------------------------------------------------------------

namespace DETAIL {
inline constexpr uint64_t P1 = 0x9E3779B185EBCA87ull;
inline constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
inline constexpr uint64_t P3 = 0x165667B19E3779F9ull;
inline uint64_t ROTL(uint64_t V, int K) noexcept { return (V << K) | (V >> (64 - K)); }
inline uint64_t LOAD64(const uint8_t* P) noexcept {
    uint64_t V = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&V, P, sizeof V);
    } else {
        for (int I = 7; I >= 0; --I) V = V << 8 | P[I];
    }
    return V;
}
inline uint64_t ROUND(uint64_t LANE, uint64_t WORD) noexcept { return ROTL(LANE + WORD * P2, 31) * P1; }
struct FILECLOSER {
    void operator()(std::FILE* F) const noexcept { std::fclose(F); }
};
// Text events hold bytes, stored in file order whatever the machine's: on a
// big-endian machine their three text words are turned around.
inline void TEXTBYTEORDER(int32_t TYPE, int32_t* WORDS) noexcept {
    if constexpr (std::endian::native == std::endian::big) {
        if (TYPE != static_cast<int32_t>(ENGINE::INPUTEVENT::TEXTINPUT) &&
            TYPE != static_cast<int32_t>(ENGINE::INPUTEVENT::TEXTEDITING)) {
            return;
        }
        for (int I = 0; I < 3; ++I) {
            const auto V = static_cast<uint32_t>(WORDS[I]);
            WORDS[I] = static_cast<int32_t>(V >> 24 | (V >> 8 & 0xFF00u) | (V << 8 & 0xFF0000u) | V << 24);
        }
    }
}
}  // namespace DETAIL

/// A 64-bit hash of an image's visible bytes (row padding excluded) and of
/// its size and depth; 0 for a null image. Four independent lanes keep it
/// near 0.1 ms for a 640 x 480 screen.
[[nodiscard]] inline uint64_t FRAMEHASH(const gfx_image* IMG) noexcept {
    using namespace DETAIL;
    if (!IMG) return 0;
    const uint64_t SHAPE = uint64_t{IMG->width} << 32 | IMG->height;
    uint64_t L[4] = {SHAPE + P1, SHAPE + P2, SHAPE ^ P3, SHAPE - P1 + static_cast<uint64_t>(IMG->bpp)};
    const size_t ROWBYTES = size_t{IMG->width} * static_cast<size_t>(IMG->bpp);
    for (uint32_t Y = 0; Y < IMG->height; ++Y) {
        const uint8_t* ROW = PLATFORM::IMAGEROW(IMG, Y);
        size_t I = 0;
        for (; I + 32 <= ROWBYTES; I += 32) {
            L[0] = ROUND(L[0], LOAD64(ROW + I));
            L[1] = ROUND(L[1], LOAD64(ROW + I + 8));
            L[2] = ROUND(L[2], LOAD64(ROW + I + 16));
            L[3] = ROUND(L[3], LOAD64(ROW + I + 24));
        }
        // the rest of the row, word by word into the following lanes; the
        // last partial word is padded with zeros and marked with its length
        for (int LANE = 0; I < ROWBYTES; ++LANE, I += 8) {
            uint8_t WORD[8] = {};
            const size_t N = ROWBYTES - I < 8 ? ROWBYTES - I : 8;
            std::memcpy(WORD, ROW + I, N);
            L[LANE] = ROUND(L[LANE], LOAD64(WORD) ^ (N < 8 ? uint64_t{N} << 56 : 0));
        }
    }
    uint64_t H = ROTL(L[0], 1) + ROTL(L[1], 7) + ROTL(L[2], 12) + ROTL(L[3], 18);
    H ^= H >> 33;
    H *= P2;
    H ^= H >> 29;
    H *= P3;
    H ^= H >> 32;
    return H;
}

/// A 64-bit hash of a block of mixed sound: the SAMPLES floats' bytes
/// (little-endian) in the lanes of FRAMEHASH, as one row, with FRAMES and
/// CHANNELS as its shape; 0 for no samples.
[[nodiscard]] inline uint64_t SOUNDHASH(const float* SAMPLES, uint32_t FRAMES, uint32_t CHANNELS) noexcept {
    using namespace DETAIL;
    if (!SAMPLES || FRAMES == 0 || CHANNELS == 0) return 0;
    const uint64_t SHAPE = uint64_t{FRAMES} << 32 | CHANNELS;
    uint64_t L[4] = {SHAPE + P1, SHAPE + P2, SHAPE ^ P3, SHAPE - P1 + 4};
    const size_t BYTES = size_t{FRAMES} * CHANNELS * 4;
    const auto* P = reinterpret_cast<const uint8_t*>(SAMPLES);
    uint8_t WORD[8];
    const auto AT = [P, &WORD](size_t I) {
        // the floats' bytes in little-endian order, whatever the machine's
        for (size_t K = 0; K < 8; K += 4) {
            uint32_t BITS;
            std::memcpy(&BITS, P + I + K, 4);
            for (size_t B = 0; B < 4; ++B) WORD[K + B] = static_cast<uint8_t>(BITS >> (8 * B));
        }
        return LOAD64(WORD);
    };
    size_t I = 0;
    for (; I + 32 <= BYTES; I += 32) {
        L[0] = ROUND(L[0], AT(I));
        L[1] = ROUND(L[1], AT(I + 8));
        L[2] = ROUND(L[2], AT(I + 16));
        L[3] = ROUND(L[3], AT(I + 24));
    }
    for (int LANE = 0; I < BYTES; ++LANE, I += 8) {
        uint64_t V = 0;
        if (BYTES - I >= 8) {
            V = AT(I);
        } else {  // one float left: four bytes, marked with their count
            uint32_t BITS;
            std::memcpy(&BITS, P + I, 4);
            V = uint64_t{BITS} ^ (uint64_t{4} << 56);
        }
        L[LANE] = ROUND(L[LANE], V);
    }
    uint64_t H = ROTL(L[0], 1) + ROTL(L[1], 7) + ROTL(L[2], 12) + ROTL(L[3], 18);
    H ^= H >> 33;
    H *= P2;
    H ^= H >> 29;
    H *= P3;
    H ^= H >> 32;
    return H;
}

// ---- Writing -----------------------------------------------------------------------

/// Appends records to a recording file. Each turn is flushed when its FRAME
/// record is written, so a session that crashes leaves a readable file up to
/// its last presented frame.
class WRITER {
public:
    /// Creates (or replaces) FILE and writes the header.
    bool OPEN(const std::string& FILE) {
        CLOSE();
        OUT.reset(std::fopen(FILE.c_str(), "wb"));
        if (!OUT) return false;
        FAILEDWRITE = false;
        uint8_t HEAD[HEADERBYTES] = {};
        std::memcpy(HEAD, MAGIC, sizeof MAGIC);
        PUT32(HEAD + 8, VERSION);
        WRITE(HEAD, sizeof HEAD);
        return FLUSH();
    }
    [[nodiscard]] bool ISOPEN() const noexcept { return OUT != nullptr; }

    void MODE(const REPLAY::MODE& M) {
        uint8_t R[21] = {static_cast<uint8_t>(TAG::MODE)};
        const int32_t WORDS[5] = {M.W, M.H, M.FLAGS, M.POINTERX, M.POINTERY};
        for (int I = 0; I < 5; ++I) PUT32(R + 1 + 4 * I, static_cast<uint32_t>(WORDS[I]));
        WRITE(R, sizeof R);
    }
    void TIMER(double SECONDS) { PUTDOUBLE(TAG::TIMER, SECONDS); }
    void SEED(double SEEDVALUE) { PUTDOUBLE(TAG::SEED, SEEDVALUE); }
    void EVENT(const ENGINE::EVENT& E) {
        uint8_t R[21] = {static_cast<uint8_t>(TAG::EVENT)};
        int32_t WORDS[5] = {E.TYPE};
        std::memcpy(WORDS + 1, reinterpret_cast<const uint8_t*>(&E) + sizeof(int32_t), 4 * sizeof(int32_t));
        DETAIL::TEXTBYTEORDER(E.TYPE, WORDS + 1);
        for (int I = 0; I < 5; ++I) PUT32(R + 1 + 4 * I, static_cast<uint32_t>(WORDS[I]));
        WRITE(R, sizeof R);
        if (E.PREFIX != 0) {
            uint8_t K[5] = {static_cast<uint8_t>(TAG::KEYPREFIX)};
            PUT32(K + 1, static_cast<uint32_t>(E.PREFIX));
            WRITE(K, sizeof K);
        }
    }
    void SOUNDOPEN(int32_t RATE, int32_t CHANNELS, int32_t FRAMES, bool THREADED) {
        uint8_t R[17] = {static_cast<uint8_t>(TAG::SOUNDOPEN)};
        const int32_t WORDS[4] = {RATE, CHANNELS, FRAMES, THREADED ? 1 : 0};
        for (int I = 0; I < 4; ++I) PUT32(R + 1 + 4 * I, static_cast<uint32_t>(WORDS[I]));
        WRITE(R, sizeof R);
    }
    void SOUNDBLOCK(uint64_t HASH, uint32_t FRAMES) {
        uint8_t R[13] = {static_cast<uint8_t>(TAG::SOUNDBLOCK)};
        PUT64(R + 1, HASH);
        PUT32(R + 9, FRAMES);
        WRITE(R, sizeof R);
    }
    void FRAME(uint64_t HASH) {
        uint8_t R[9] = {static_cast<uint8_t>(TAG::FRAME)};
        PUT64(R + 1, HASH);
        WRITE(R, sizeof R);
        FLUSH();
    }
    /// Closes the file; false when any write since OPEN failed.
    bool CLOSE() {
        if (!OUT) return true;
        const bool OK = std::fflush(OUT.get()) == 0 && !FAILEDWRITE;
        const bool CLOSED = std::fclose(OUT.release()) == 0;
        return OK && CLOSED;
    }
    /// True when some write since OPEN did not reach the file.
    [[nodiscard]] bool FAILED() const noexcept { return FAILEDWRITE; }

private:
    static void PUT32(uint8_t* P, uint32_t V) noexcept {
        for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
    }
    static void PUT64(uint8_t* P, uint64_t V) noexcept {
        for (int I = 0; I < 8; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
    }
    void PUTDOUBLE(TAG KIND, double V) {
        uint8_t R[9] = {static_cast<uint8_t>(KIND)};
        uint64_t BITS = 0;
        std::memcpy(&BITS, &V, sizeof BITS);
        PUT64(R + 1, BITS);
        WRITE(R, sizeof R);
    }
    void WRITE(const uint8_t* P, size_t N) {
        if (OUT && std::fwrite(P, 1, N, OUT.get()) != N) FAILEDWRITE = true;
    }
    bool FLUSH() {
        if (OUT && std::fflush(OUT.get()) != 0) FAILEDWRITE = true;
        return !FAILEDWRITE;
    }

    std::unique_ptr<std::FILE, DETAIL::FILECLOSER> OUT;
    bool FAILEDWRITE = false;
};

// ---- Reading -----------------------------------------------------------------------

/// One block of mixed sound as recorded.
struct SOUNDBLOCK {
    uint64_t HASH = 0;
    uint32_t FRAMES = 0;
};

/// The records of one turn, in the order the game asked for them by kind.
struct TURN {
    std::vector<REPLAY::MODE> MODES;
    std::vector<double> TIMERS;
    std::vector<double> SEEDS;
    std::vector<ENGINE::EVENT> EVENTS;
    std::vector<REPLAY::SOUNDBLOCK> BLOCKS;  // the sound mixed in the turn
    /// The turn's sound was mixed on the game's clock (the last sound output
    /// opened so far pulled from within the game's calls), so a replay mixes
    /// the same blocks in it and compares them.
    bool SOUNDONCLOCK = false;
    bool PRESENTED = false;  // a FRAME record ends the turn (all but a last, unfinished one)
    uint64_t HASH = 0;
};

struct SESSION {
    std::vector<TURN> TURNS;
    /// The file ended inside a record (a session that crashed while writing);
    /// everything before that record was read.
    bool TRUNCATED = false;
    /// Some turn's sound was mixed on the game's clock (TURN::SOUNDONCLOCK).
    bool SOUNDONCLOCK = false;
    /// Turns that ended with a presented frame.
    [[nodiscard]] int64_t FRAMES() const noexcept {
        int64_t N = 0;
        for (const TURN& T : TURNS) N += T.PRESENTED ? 1 : 0;
        return N;
    }
};

enum class READSTATUS : int32_t {
    OK = 0,
    CANNOTOPEN = 1,     // the file is missing or unreadable, or no regular file (a folder, a device, a pipe)
    NOTARECORDING = 2,  // the header is not one of ours
    NEWERVERSION = 3,   // written by a later format version
    CORRUPT = 4,        // an unknown record kind
    TOOLARGE = 5,       // a turn holds more than MAXTURNRECORDS records
    OUTOFMEMORY = 6,    // memory for the records of a turn ran out
};

/// The most records one turn may hold. A game makes a handful of platform
/// calls per turn; the bound keeps what one turn of a hostile recording can
/// claim to a few dozen megabytes.
inline constexpr size_t MAXTURNRECORDS = size_t{1} << 20;

namespace DETAIL {
inline uint32_t GET32(const uint8_t* P) noexcept {
    return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 | uint32_t{P[3]} << 24;
}
inline double GETDOUBLE(const uint8_t* P) noexcept {
    const uint64_t BITS = LOAD64(P);
    double V = 0;
    std::memcpy(&V, &BITS, sizeof V);
    return V;
}
inline size_t PAYLOAD(uint8_t KIND) noexcept {
    switch (static_cast<TAG>(KIND)) {
        case TAG::MODE:
        case TAG::EVENT: return 20;
        case TAG::TIMER:
        case TAG::SEED:
        case TAG::FRAME: return 8;
        case TAG::KEYPREFIX: return 4;
        case TAG::SOUNDOPEN: return 16;
        case TAG::SOUNDBLOCK: return 12;
    }
    return SIZE_MAX;
}
inline bool EMPTY(const TURN& T) noexcept {
    return T.MODES.empty() && T.TIMERS.empty() && T.SEEDS.empty() && T.EVENTS.empty() && T.BLOCKS.empty();
}
}  // namespace DETAIL

/// Reads a recording turn by turn, from a file or from memory. The header is
/// checked before anything else is read, a file is read through a buffer of
/// 64 KiB, and only the turn being read is held, so a recording of any size
/// (or any byte string) costs the memory of its largest turn, which
/// MAXTURNRECORDS bounds.
class READER {
public:
    /// Opens FILE and checks its header. Only regular files are read: a
    /// device or a pipe could stream without end.
    READSTATUS OPEN(const std::string& FILE) {
        CLOSE();
        std::error_code CODE;
        if (!std::filesystem::is_regular_file(FILE, CODE)) return STATE;
        IN.reset(std::fopen(FILE.c_str(), "rb"));
        if (!IN) return STATE;
        try {
            BUFFER.resize(BUFFERBYTES);
        } catch (const std::bad_alloc&) {
            return STATE = READSTATUS::OUTOFMEMORY;
        }
        DATA = BUFFER.data();
        return BEGIN();
    }
    /// Reads SIZE bytes at DATA, which must stay in place while they are read.
    READSTATUS OPEN(const uint8_t* BYTES, size_t COUNT) {
        CLOSE();
        DATA = BYTES;
        SIZE = BYTES ? COUNT : 0;
        return BEGIN();
    }

    /// Reads the next turn into T (which is replaced). False when none is
    /// left: the recording has ended (STATUS() is OK, and TRUNCATED() tells
    /// whether it ended inside a record) or is damaged (STATUS() says how).
    bool NEXT(TURN& T) {
        T = TURN{};
        T.SOUNDONCLOCK = ONCLOCK;
        if (STATE != READSTATUS::OK || ENDED) return false;
        try {
            for (size_t RECORDS = 1;; ++RECORDS) {
                const uint8_t* P = TAKE(1);
                if (!P) break;
                const uint8_t KIND = *P;
                const size_t N = DETAIL::PAYLOAD(KIND);
                if (N == SIZE_MAX) return STOP(READSTATUS::CORRUPT, T);
                if (RECORDS > MAXTURNRECORDS) return STOP(READSTATUS::TOOLARGE, T);
                if (!(P = TAKE(N))) {
                    CUT = STATE == READSTATUS::OK;
                    break;
                }
                if (ADD(T, KIND, P)) return true;
            }
        } catch (const std::bad_alloc&) {
            return STOP(READSTATUS::OUTOFMEMORY, T);
        }
        // the end: an unfinished last turn still counts when it holds a record
        ENDED = true;
        if (STATE != READSTATUS::OK) return STOP(STATE, T);
        return !DETAIL::EMPTY(T);
    }

    /// How the reading went: OK until something failed, then why.
    [[nodiscard]] READSTATUS STATUS() const noexcept { return STATE; }
    /// The recording ended inside a record (a session that crashed while
    /// writing); everything before that record was read.
    [[nodiscard]] bool TRUNCATED() const noexcept { return CUT; }

private:
    static constexpr size_t BUFFERBYTES = size_t{1} << 16;

    void CLOSE() { *this = READER{}; }

    READSTATUS BEGIN() {
        STATE = READSTATUS::OK;
        const uint8_t* HEAD = TAKE(HEADERBYTES);
        if (STATE != READSTATUS::OK) return STATE;
        if (!HEAD || std::memcmp(HEAD, MAGIC, sizeof MAGIC) != 0) return STATE = READSTATUS::NOTARECORDING;
        if (DETAIL::GET32(HEAD + 8) > VERSION) return STATE = READSTATUS::NEWERVERSION;
        return STATE;
    }

    // The next N bytes (at most a record's), or null when fewer are left or
    // the file cannot be read (STATE says which).
    const uint8_t* TAKE(size_t N) {
        if (SIZE - POS < N && !(IN && REFILL())) return nullptr;
        if (SIZE - POS < N) return nullptr;
        const uint8_t* P = DATA + POS;
        POS += N;
        return P;
    }
    // Moves the unread bytes to the front of the buffer and reads behind them.
    bool REFILL() {
        std::memmove(BUFFER.data(), BUFFER.data() + POS, SIZE - POS);
        SIZE -= POS;
        POS = 0;
        SIZE += std::fread(BUFFER.data() + SIZE, 1, BUFFER.size() - SIZE, IN.get());
        if (std::ferror(IN.get())) STATE = READSTATUS::CANNOTOPEN;
        return STATE == READSTATUS::OK;
    }

    bool STOP(READSTATUS WHY, TURN& T) {
        STATE = WHY;
        ENDED = true;
        T = TURN{};
        return false;
    }

    // Adds one record to the turn; true when it ends the turn.
    bool ADD(TURN& T, uint8_t KIND, const uint8_t* P) {
        using namespace DETAIL;
        int32_t W[5] = {};
        if (PAYLOAD(KIND) == 20) {
            for (int I = 0; I < 5; ++I) W[I] = static_cast<int32_t>(GET32(P + 4 * I));
        }
        switch (static_cast<TAG>(KIND)) {
            case TAG::MODE: T.MODES.push_back({W[0], W[1], W[2], W[3], W[4]}); break;
            case TAG::TIMER: T.TIMERS.push_back(GETDOUBLE(P)); break;
            case TAG::SEED: T.SEEDS.push_back(GETDOUBLE(P)); break;
            case TAG::EVENT: {
                ENGINE::EVENT E{};
                E.TYPE = W[0];
                TEXTBYTEORDER(E.TYPE, W + 1);
                std::memcpy(reinterpret_cast<uint8_t*>(&E) + sizeof(int32_t), W + 1, 4 * sizeof(int32_t));
                T.EVENTS.push_back(E);
                break;
            }
            case TAG::KEYPREFIX:
                if (!T.EVENTS.empty()) T.EVENTS.back().PREFIX = static_cast<int32_t>(GET32(P));
                break;
            case TAG::SOUNDOPEN:
                ONCLOCK = GET32(P + 12) == 0;
                T.SOUNDONCLOCK = ONCLOCK;
                break;
            case TAG::SOUNDBLOCK: T.BLOCKS.push_back({LOAD64(P), GET32(P + 8)}); break;
            case TAG::FRAME:
                T.PRESENTED = true;
                T.HASH = LOAD64(P);
                return true;
        }
        return false;
    }

    std::unique_ptr<std::FILE, DETAIL::FILECLOSER> IN;
    std::vector<uint8_t> BUFFER;  // a file's bytes being read
    const uint8_t* DATA = nullptr;
    size_t SIZE = 0;
    size_t POS = 0;
    READSTATUS STATE = READSTATUS::CANNOTOPEN;
    bool CUT = false;
    bool ENDED = false;
    bool ONCLOCK = false;  // the last sound output opened pulled on the game's clock
};

namespace DETAIL {
inline READSTATUS COLLECT(READER& IN, SESSION& OUT) {
    OUT = SESSION{};
    try {
        for (TURN T; IN.NEXT(T);) {
            OUT.SOUNDONCLOCK = OUT.SOUNDONCLOCK || T.SOUNDONCLOCK;
            OUT.TURNS.push_back(std::move(T));
        }
    } catch (const std::bad_alloc&) {
        OUT = SESSION{};
        return READSTATUS::OUTOFMEMORY;
    }
    if (IN.STATUS() != READSTATUS::OK) {
        OUT = SESSION{};
        return IN.STATUS();
    }
    OUT.TRUNCATED = IN.TRUNCATED();
    return READSTATUS::OK;
}
}  // namespace DETAIL

/// Parses SIZE bytes of a recording into OUT (which is replaced; emptied on
/// failure). Every length is checked against what is left, so any byte
/// string is safe to pass.
inline READSTATUS READ(const uint8_t* DATA, size_t SIZE, SESSION& OUT) {
    READER IN;
    IN.OPEN(DATA, SIZE);
    return DETAIL::COLLECT(IN, OUT);
}

/// Reads a recording file into OUT, every turn held in memory (a replay
/// reads turn by turn with READER instead).
inline READSTATUS READFILE(const std::string& FILE, SESSION& OUT) {
    READER IN;
    IN.OPEN(FILE);
    return DETAIL::COLLECT(IN, OUT);
}

}  // namespace ORVEX::REPLAY
