// The mixer's game side: voice slots and handles, the stealing rule, the
// device, and the decoder thread of streamed music. The sound thread only
// ever sees MIXCORE; everything here runs on the game's thread (and, for the
// headless backend, so do the pulls).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "../PLATFORM.h"
#include "../LASTING.h"
#include "MIXCORE.h"
#include "MIXER.h"
#include "STREAM.h"

namespace ORVEX::AUDIO {

namespace DETAIL {

namespace {

using namespace std::chrono_literals;

// The thread that keeps streamed music decoded ahead while a device pulls
// from a thread of its own. It waits on nothing the sound thread holds.
class DECODERTHREAD {
public:
    DECODERTHREAD() = default;
    DECODERTHREAD(const DECODERTHREAD&) = delete;
    DECODERTHREAD& operator=(const DECODERTHREAD&) = delete;
    ~DECODERTHREAD() { STOP(); }

    void ADD(std::shared_ptr<STREAM> S) {
        {
            const std::lock_guard<std::mutex> HOLD(LOCK);
            LIST.push_back(std::move(S));
        }
        if (!WORKER.joinable()) WORKER = std::thread([this] { RUN(); });
        WAKE.notify_one();
    }
    void REMOVE(const STREAM* S) {
        const std::lock_guard<std::mutex> HOLD(LOCK);
        std::erase_if(LIST, [S](const std::shared_ptr<STREAM>& E) { return E.get() == S; });
    }
    void STOP() {
        {
            const std::lock_guard<std::mutex> HOLD(LOCK);
            QUIT = true;
        }
        WAKE.notify_all();
        if (WORKER.joinable()) WORKER.join();
        const std::lock_guard<std::mutex> HOLD(LOCK);
        QUIT = false;
        LIST.clear();
    }

private:
    void RUN() {
        std::vector<std::shared_ptr<STREAM>> WORK;
        std::unique_lock<std::mutex> HOLD(LOCK);
        while (!QUIT) {
            WORK = LIST;
            HOLD.unlock();
            bool DID = false;
            for (const auto& S : WORK) DID |= S->SERVICE();
            WORK.clear();  // a stream the game has let go of ends here, never on the sound thread
            HOLD.lock();
            if (!DID && !QUIT) WAKE.wait_for(HOLD, 5ms);
        }
    }

    std::mutex LOCK;
    std::condition_variable WAKE;
    std::vector<std::shared_ptr<STREAM>> LIST;
    bool QUIT = false;
    std::thread WORKER;
};

// A slot as the game sees it. A slot is free again only when the mixer
// reports that its voice has ended, so the mixer never plays from memory
// the game has let go of.
struct SLOTINFO {
    bool BUSY = false;
    bool STOPPING = false;  // stopped or given way: ramping out
    bool ISMUSIC = false;
    bool PAUSED = false;
    uint32_t GENERATION = 0;
    int32_t GROUP = 1;
    int32_t PRIORITY = 0;
    uint64_t ORDER = 0;  // when it started
    float VOLUME = 1.0f;
    float PAN = 0.0f;
    float PITCH = 1.0f;
    std::shared_ptr<const SOUNDDATA> DATA;
    std::shared_ptr<STREAM> MUSIC;
};

enum class DEVICE : int32_t { UNTRIED, OPEN, FAILED };

struct MIXERSTATE {
    MIXCORE CORE;
    SLOTINFO SLOTINFOS[SLOTS];
    std::deque<COMMAND> PENDING;  // beyond the ring's room, in order
    DEVICE STATE = DEVICE::UNTRIED;
    std::string STATUSLINE;
    std::thread::id GAMETHREAD;
    bool THREADED = false;
    bool HOOKED = false;
    uint64_t ORDER = 0;
    float MASTER = 1.0f;
    float GROUPVOLUMES[GROUPS + 1] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool GROUPPAUSED[GROUPS + 1] = {};
    DECODERTHREAD DECODER;
};

// Never destroyed: a game's sounds may be released, and the exit hook may
// run, after any other global is gone.
MIXERSTATE& M() { return LASTING<MIXERSTATE>(); }

constexpr uint32_t SLOTBITS = 8;
static_assert(SLOTS <= (1 << SLOTBITS), "a slot fits its bits of the handle");
constexpr uint32_t GENERATIONMASK = (1u << (32 - SLOTBITS)) - 1;

float VOLUMEOF(float V) noexcept { return V > 0.0f ? std::min(V, MAXVOLUME) : 0.0f; }  // NaN too
float PANOF(float P) noexcept { return P >= -1.0f ? std::min(P, 1.0f) : (P < -1.0f ? -1.0f : 0.0f); }
float PITCHOF(float P) noexcept { return P >= MINPITCH ? std::min(P, MAXPITCH) : (P < MINPITCH ? MINPITCH : 1.0f); }
uint64_t STEPOF(float PITCH) noexcept { return static_cast<uint64_t>(std::llround(static_cast<double>(PITCH) * 4294967296.0)); }
bool GROUPOK(GROUP G) noexcept { return static_cast<int32_t>(G) >= 1 && static_cast<int32_t>(G) <= GROUPS; }

// Grid steps of a fade of SECONDS: at least one, RAMPSTEPS for none.
int32_t STEPSOF(float SECONDS) noexcept {
    if (!(SECONDS > 0.0f)) return RAMPSTEPS;
    const double STEPS = std::round(static_cast<double>(SECONDS) * MIXRATE / GRIDFRAMES);
    return static_cast<int32_t>(std::clamp(STEPS, 1.0, double{1 << 30}));
}

void FLUSH() {
    auto& ST = M();
    while (!ST.PENDING.empty()) {
        size_t N = 1;
        while (N < ST.PENDING.size() && ST.PENDING[N - 1].WITHNEXT) ++N;
        COMMAND BATCH[4];
        if (N > std::size(BATCH)) N = std::size(BATCH);
        std::copy_n(ST.PENDING.begin(), N, BATCH);
        if (!ST.CORE.COMMANDS.PUSHALL(BATCH, N)) return;
        ST.PENDING.erase(ST.PENDING.begin(), ST.PENDING.begin() + static_cast<std::ptrdiff_t>(N));
    }
}

// Hands the mixer N commands that take effect together.
void SEND(const COMMAND* C, size_t N) {
    auto& ST = M();
    if (ST.STATE != DEVICE::OPEN) return;
    FLUSH();
    if (ST.PENDING.empty() && ST.CORE.COMMANDS.PUSHALL(C, N)) return;
    ST.PENDING.insert(ST.PENDING.end(), C, C + N);
}
void SEND(const COMMAND& C) { SEND(&C, 1); }

void RELEASE(int32_t SLOT) {
    auto& ST = M();
    SLOTINFO& S = ST.SLOTINFOS[SLOT];
    if (S.MUSIC) ST.DECODER.REMOVE(S.MUSIC.get());
    const uint32_t GENERATION = S.GENERATION;
    S = SLOTINFO{};
    S.GENERATION = GENERATION;
}

void DROPALL() {
    auto& ST = M();
    ST.DECODER.STOP();
    for (int32_t S = 0; S < SLOTS; ++S) RELEASE(S);
    ST.PENDING.clear();
    ST.CORE.RESET();
}

// The platform took the output away (a reset, or its exit hook): nothing
// pulls any more, so everything can go.
void LOST() {
    auto& ST = M();
    DROPALL();
    ST.STATE = DEVICE::UNTRIED;
}

// What the mixer has reported, and whether the output is still there.
void SYNC() {
    auto& ST = M();
    if (ST.STATE != DEVICE::OPEN) return;
    int32_t RATE = 0;
    snd_format(&RATE, nullptr, nullptr, nullptr);
    if (RATE == 0) {
        LOST();
        return;
    }
    for (REPORT R; ST.CORE.REPORTS.POP(R);) RELEASE(R.SLOT);
    FLUSH();
}

void SERVICEALL() {
    for (SLOTINFO& S : M().SLOTINFOS) {
        if (S.MUSIC) S.MUSIC->SERVICE();
    }
}

// The pull. When the platform pulls from within the game's own calls (the
// headless backend), the commands still waiting and the music's decoding
// are brought up to date first, so the result depends on nothing but the
// game's calls.
void PULL(float* OUT, int32_t FRAMES, void* PARAM) {
    auto& ST = *static_cast<MIXERSTATE*>(PARAM);
    if (std::this_thread::get_id() == ST.GAMETHREAD) {
        FLUSH();
        SERVICEALL();
    }
    ST.CORE.PULL(OUT, FRAMES);
}

void CLOSEDEVICE() {
    auto& ST = M();
    if (ST.STATE == DEVICE::OPEN) snd_close();
    DROPALL();
    ST.STATE = DEVICE::UNTRIED;
}

void EXITHOOK() { CLOSEDEVICE(); }

bool OPENDEVICE(int32_t FRAMES) {
    auto& ST = M();
    CLOSEDEVICE();
    ST.CORE.RESET();
    ST.CORE.PRESET(ST.MASTER, ST.GROUPVOLUMES, ST.GROUPPAUSED);
    ST.GAMETHREAD = std::this_thread::get_id();
    if (snd_open(MIXRATE, MIXCHANNELS, FRAMES > 0 ? FRAMES : BLOCKFRAMES, PULL, &ST) == 0) {
        ST.CORE.RESET();
        ST.STATE = DEVICE::FAILED;
        const char* WHY = snd_error();
        ST.STATUSLINE = std::string("sound off: ") + (WHY && *WHY ? WHY : "no sound device") + "; the game runs silently";
        return false;
    }
    int32_t RATE = 0, CHANNELS = 0, BLOCK = 0, THREADED = 0;
    snd_format(&RATE, &CHANNELS, &BLOCK, &THREADED);
    ST.THREADED = THREADED != 0;
    ST.STATE = DEVICE::OPEN;
    const double MS = 1000.0 * BLOCK / MIXRATE;
    char LINE[160];
    std::snprintf(LINE, sizeof LINE, "sound on: %d Hz stereo, %d-frame blocks (%.1f ms)%s", RATE, BLOCK, MS,
                  ST.THREADED ? "" : ", pulled on the game's clock");
    ST.STATUSLINE = LINE;
    if (!ST.HOOKED) ST.HOOKED = std::atexit(EXITHOOK) == 0;
    return true;
}

bool ENSUREOPEN() {
    auto& ST = M();
    SYNC();
    if (ST.STATE == DEVICE::OPEN) return true;
    if (ST.STATE == DEVICE::FAILED) return false;
    return OPENDEVICE(BLOCKFRAMES);
}

// Sounding voices, and whether a new one of PRIORITY may take a slot: the
// slot it gets, or -1. A full house gives up its lowest priority, oldest
// voice (never music).
int32_t ALLOCATE(int32_t PRIORITY) {
    auto& ST = M();
    int32_t FREE = -1, SOUNDING = 0, VICTIM = -1;
    for (int32_t S = 0; S < SLOTS; ++S) {
        const SLOTINFO& I = ST.SLOTINFOS[S];
        if (!I.BUSY) {
            if (FREE < 0) FREE = S;
            continue;
        }
        if (I.STOPPING) continue;
        ++SOUNDING;
        if (I.ISMUSIC) continue;
        const SLOTINFO* V = VICTIM >= 0 ? &ST.SLOTINFOS[VICTIM] : nullptr;
        if (!V || I.PRIORITY < V->PRIORITY || (I.PRIORITY == V->PRIORITY && I.ORDER < V->ORDER)) VICTIM = S;
    }
    if (FREE < 0) return -1;
    if (SOUNDING < MAXVOICES) return FREE;
    if (VICTIM < 0 || ST.SLOTINFOS[VICTIM].PRIORITY > PRIORITY) return -1;
    COMMAND C;
    C.KIND = OP::STOP;
    C.SLOT = VICTIM;
    SEND(C);
    ST.SLOTINFOS[VICTIM].STOPPING = true;
    return FREE;
}

SLOTINFO* FIND(uint32_t ID) {
    auto& ST = M();
    SYNC();
    const uint32_t SLOT = ID & ((1u << SLOTBITS) - 1);
    if (ID == 0 || SLOT >= static_cast<uint32_t>(SLOTS)) return nullptr;
    SLOTINFO& S = ST.SLOTINFOS[SLOT];
    return S.BUSY && S.GENERATION == ID >> SLOTBITS ? &S : nullptr;
}

int32_t SLOTOF(const SLOTINFO* S) { return static_cast<int32_t>(S - M().SLOTINFOS); }

COMMAND FOR(const SLOTINFO* S, OP KIND) {
    COMMAND C;
    C.KIND = KIND;
    C.SLOT = SLOTOF(S);
    return C;
}

COMMAND FADECOMMAND(const SLOTINFO* S, float TARGET, float SECONDS, EFFECT::EASING EASING, bool END) {
    COMMAND C = FOR(S, OP::FADE);
    C.VALUE = TARGET;
    C.STEPS = STEPSOF(SECONDS);
    C.CURVE = SECONDS > 0.0f ? EFFECT::EASINGFUNC::CURVE(EASING) : EFFECT::EASINGFUNC::LINEAR;
    C.ENDATFADE = END;
    return C;
}

// Takes a slot for a new voice and fills the command that starts it; an
// empty handle when nothing may play.
VOICE PREPARE(const PLAYSETTINGS& SETTINGS, std::shared_ptr<const SOUNDDATA> DATA, int64_t LOOPSTART,
              int64_t LOOPEND, std::shared_ptr<STREAM> MUSIC, COMMAND& C) {
    if ((!DATA || DATA->FRAMES <= 0) && !MUSIC) return VOICE{};
    if (!ENSUREOPEN()) return VOICE{};
    auto& ST = M();
    const int32_t SLOT = ALLOCATE(SETTINGS.PRIORITY);
    if (SLOT < 0) return VOICE{};
    SLOTINFO& S = ST.SLOTINFOS[SLOT];
    const int32_t GROUPNUMBER = GROUPOK(SETTINGS.GROUP) ? static_cast<int32_t>(SETTINGS.GROUP) : 1;
    const uint32_t GENERATION = (S.GENERATION % GENERATIONMASK) + 1;
    S = SLOTINFO{};
    S.BUSY = true;
    S.GENERATION = GENERATION;
    S.ISMUSIC = MUSIC != nullptr;
    S.GROUP = GROUPNUMBER;
    S.PRIORITY = SETTINGS.PRIORITY;
    S.ORDER = ++ST.ORDER;
    S.VOLUME = VOLUMEOF(SETTINGS.VOLUME);
    S.PAN = PANOF(SETTINGS.PAN);
    S.PITCH = MUSIC ? 1.0f : PITCHOF(SETTINGS.PITCH);

    C = COMMAND{};
    C.KIND = OP::START;
    C.SLOT = SLOT;
    C.GROUP = GROUPNUMBER;
    C.VALUE = S.VOLUME;
    C.PAN = S.PAN;
    C.STEP = STEPOF(S.PITCH);
    C.LOOP = ISTRUE(SETTINGS.LOOP);
    if (SETTINGS.FADEIN > 0.0f) {
        C.STEPS = STEPSOF(SETTINGS.FADEIN);
        C.CURVE = EFFECT::EASINGFUNC::CURVE(SETTINGS.FADEEASING);
    }
    if (MUSIC) {
        C.STREAM = &MUSIC->BUFFER;
        C.CHANNELS = MUSIC->BUFFER.CHANNELS;
        S.MUSIC = MUSIC;
        if (ST.THREADED) ST.DECODER.ADD(std::move(MUSIC));
    } else {
        C.DATA = DATA->SAMPLES.data();
        C.FRAMES = DATA->FRAMES;
        C.CHANNELS = DATA->CHANNELS;
        const bool FITS = LOOPSTART >= 0 && LOOPSTART < LOOPEND && LOOPEND <= DATA->FRAMES;
        C.LOOPSTART = FITS ? LOOPSTART : 0;
        C.LOOPEND = FITS ? LOOPEND : DATA->FRAMES;
        S.DATA = std::move(DATA);
    }
    return VOICE(GENERATION << SLOTBITS | static_cast<uint32_t>(SLOT));
}

}  // namespace

bool OUTPUTREADY() { return ENSUREOPEN(); }

VOICE STARTVOICE(const PLAYSETTINGS& SETTINGS, std::shared_ptr<const SOUNDDATA> DATA, int64_t LOOPSTART,
                 int64_t LOOPEND, std::shared_ptr<STREAM> MUSIC) {
    COMMAND C;
    const VOICE V = PREPARE(SETTINGS, std::move(DATA), LOOPSTART, LOOPEND, std::move(MUSIC), C);
    if (V.ID() != 0) SEND(C);
    return V;
}

VOICE CROSSFADEVOICE(VOICE FROM, float SECONDS, EFFECT::EASING EASING, const PLAYSETTINGS& SETTINGS,
                     std::shared_ptr<STREAM> MUSIC) {
    PLAYSETTINGS NEXT = SETTINGS;
    NEXT.FADEIN = SECONDS > 0.0f ? SECONDS : 0.0f;
    NEXT.FADEEASING = EASING;
    COMMAND BOTH[2];
    const VOICE V = PREPARE(NEXT, nullptr, 0, 0, std::move(MUSIC), BOTH[1]);
    SLOTINFO* OLD = FIND(FROM.ID());  // after PREPARE, which may have seen it end
    if (!OLD) {
        if (V.ID() != 0) SEND(BOTH[1]);
        return V;
    }
    OLD->VOLUME = 0.0f;
    OLD->STOPPING = true;
    BOTH[0] = FADECOMMAND(OLD, 0.0f, SECONDS, EASING, true);
    BOTH[0].WITHNEXT = V.ID() != 0;
    SEND(BOTH, V.ID() != 0 ? 2 : 1);
    return V;
}

}  // namespace DETAIL

using DETAIL::FIND;
using DETAIL::M;

// ---- Voices ----------------------------------------------------------------------

BOOLEAN VOICE::PLAYING() const { return TOBOOLEAN(FIND(NUMBER) != nullptr); }

BOOLEAN VOICE::PAUSED() const {
    const auto* S = FIND(NUMBER);
    return TOBOOLEAN(S && S->PAUSED);
}

float VOICE::VOLUME() const {
    const auto* S = FIND(NUMBER);
    return S ? S->VOLUME : 0.0f;
}

void VOICE::VOLUME(float V) {
    auto* S = FIND(NUMBER);
    if (!S) return;
    S->VOLUME = DETAIL::VOLUMEOF(V);
    DETAIL::COMMAND C = DETAIL::FOR(S, DETAIL::OP::VOLUME);
    C.VALUE = S->VOLUME;
    DETAIL::SEND(C);
}

float VOICE::PAN() const {
    const auto* S = FIND(NUMBER);
    return S ? S->PAN : 0.0f;
}

void VOICE::PAN(float P) {
    auto* S = FIND(NUMBER);
    if (!S) return;
    S->PAN = DETAIL::PANOF(P);
    DETAIL::COMMAND C = DETAIL::FOR(S, DETAIL::OP::PAN);
    C.VALUE = S->PAN;
    DETAIL::SEND(C);
}

float VOICE::PITCH() const {
    const auto* S = FIND(NUMBER);
    return S ? S->PITCH : 0.0f;
}

void VOICE::PITCH(float FACTOR) {
    auto* S = FIND(NUMBER);
    if (!S || S->ISMUSIC) return;
    S->PITCH = DETAIL::PITCHOF(FACTOR);
    DETAIL::COMMAND C = DETAIL::FOR(S, DETAIL::OP::PITCH);
    C.STEP = DETAIL::STEPOF(S->PITCH);
    DETAIL::SEND(C);
}

BOOLEAN VOICE::PAUSE() {
    auto* S = FIND(NUMBER);
    if (!S) return BOOLEAN::FALSE;
    S->PAUSED = true;
    DETAIL::SEND(DETAIL::FOR(S, DETAIL::OP::PAUSE));
    return BOOLEAN::TRUE;
}

BOOLEAN VOICE::RESUME() {
    auto* S = FIND(NUMBER);
    if (!S) return BOOLEAN::FALSE;
    S->PAUSED = false;
    DETAIL::SEND(DETAIL::FOR(S, DETAIL::OP::RESUME));
    return BOOLEAN::TRUE;
}

BOOLEAN VOICE::STOP() {
    auto* S = FIND(NUMBER);
    if (!S) return BOOLEAN::FALSE;
    if (!S->STOPPING) DETAIL::SEND(DETAIL::FOR(S, DETAIL::OP::STOP));
    S->STOPPING = true;
    return BOOLEAN::TRUE;
}

BOOLEAN VOICE::FADE(float TARGET, float SECONDS, EFFECT::EASING EASING) {
    auto* S = FIND(NUMBER);
    if (!S) return BOOLEAN::FALSE;
    S->VOLUME = DETAIL::VOLUMEOF(TARGET);
    DETAIL::SEND(DETAIL::FADECOMMAND(S, S->VOLUME, SECONDS, EASING, false));
    return BOOLEAN::TRUE;
}

BOOLEAN VOICE::FADEOUT(float SECONDS, EFFECT::EASING EASING) {
    auto* S = FIND(NUMBER);
    if (!S) return BOOLEAN::FALSE;
    S->VOLUME = 0.0f;
    S->STOPPING = true;
    DETAIL::SEND(DETAIL::FADECOMMAND(S, 0.0f, SECONDS, EASING, true));
    return BOOLEAN::TRUE;
}

// ---- The output ---------------------------------------------------------------------

BOOLEAN OPEN(int32_t FRAMES) {
    DETAIL::SYNC();
    if (M().STATE == DETAIL::DEVICE::OPEN) return BOOLEAN::TRUE;
    return TOBOOLEAN(DETAIL::OPENDEVICE(FRAMES));
}

void CLOSE() { DETAIL::CLOSEDEVICE(); }

BOOLEAN ISOPEN() {
    DETAIL::SYNC();
    return TOBOOLEAN(M().STATE == DETAIL::DEVICE::OPEN);
}

std::string STATUS() {
    DETAIL::SYNC();
    return M().STATUSLINE;
}

// ---- Groups and master -----------------------------------------------------------------

float MASTERVOLUME() { return M().MASTER; }

void MASTERVOLUME(float V) {
    DETAIL::SYNC();
    M().MASTER = DETAIL::VOLUMEOF(V);
    DETAIL::COMMAND C;
    C.KIND = DETAIL::OP::MASTER;
    C.VALUE = M().MASTER;
    DETAIL::SEND(C);
}

float GROUPVOLUME(GROUP G) { return DETAIL::GROUPOK(G) ? M().GROUPVOLUMES[static_cast<int32_t>(G)] : 0.0f; }

void GROUPVOLUME(GROUP G, float V) {
    if (!DETAIL::GROUPOK(G)) return;
    DETAIL::SYNC();
    const int32_t N = static_cast<int32_t>(G);
    M().GROUPVOLUMES[N] = DETAIL::VOLUMEOF(V);
    DETAIL::COMMAND C;
    C.KIND = DETAIL::OP::GROUPVOLUME;
    C.GROUP = N;
    C.VALUE = M().GROUPVOLUMES[N];
    DETAIL::SEND(C);
}

namespace {

void SETGROUPPAUSE(GROUP G, bool ON) {
    if (!DETAIL::GROUPOK(G)) return;
    DETAIL::SYNC();
    const int32_t N = static_cast<int32_t>(G);
    M().GROUPPAUSED[N] = ON;
    DETAIL::COMMAND C;
    C.KIND = ON ? DETAIL::OP::GROUPPAUSE : DETAIL::OP::GROUPRESUME;
    C.GROUP = N;
    DETAIL::SEND(C);
}

// Stops every sounding voice of group N (0: of every group).
void STOPVOICES(int32_t N) {
    DETAIL::SYNC();
    for (DETAIL::SLOTINFO& S : M().SLOTINFOS) {
        if (!S.BUSY || S.STOPPING || (N != 0 && S.GROUP != N)) continue;
        S.STOPPING = true;
        DETAIL::SEND(DETAIL::FOR(&S, DETAIL::OP::STOP));
    }
}

}  // namespace

void PAUSEGROUP(GROUP G) { SETGROUPPAUSE(G, true); }
void RESUMEGROUP(GROUP G) { SETGROUPPAUSE(G, false); }

BOOLEAN GROUPPAUSED(GROUP G) {
    return TOBOOLEAN(DETAIL::GROUPOK(G) && M().GROUPPAUSED[static_cast<int32_t>(G)]);
}

void STOPGROUP(GROUP G) {
    if (DETAIL::GROUPOK(G)) STOPVOICES(static_cast<int32_t>(G));
}

void STOPALL() { STOPVOICES(0); }

int32_t VOICECOUNT() {
    DETAIL::SYNC();
    int32_t N = 0;
    for (const DETAIL::SLOTINFO& S : M().SLOTINFOS) N += S.BUSY ? 1 : 0;
    return N;
}

}  // namespace ORVEX::AUDIO
