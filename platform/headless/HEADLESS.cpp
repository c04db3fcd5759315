/*
 * Implements the platform functions in memory: the game draws into a plain image, takes its input
 * from a queue the caller fills, and reads a clock the caller steps. The platform functions and
 * the control functions beside them work on the one STATE that S() returns. gfx_unlock closes a
 * turn: it counts the present, hashes the frame for a recording or replay, runs the hook and may
 * queue a close. During a replay, clock readings, seeds and events come from the recorded turn
 * instead, and the first difference is kept in RESULT. Once the recording runs out, the ordinary
 * clock and queue take over again.
 */
#include "HEADLESS.h"

#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#include "../common/BACKEND.h"
#include "../common/RANDOM.h"
#include "../common/REPLAY.h"
#include "../common/TEXTEVENTS.h"
#include "HEADLESSAUDIO.h"

namespace ORVEX::HEADLESS {

namespace {

using ENGINE::EVENT;
using ENGINE::INPUTEVENT;
using ENGINE::WINDOWEVENT;

using PLATFORM::IMAGEDELETER;

// Copied into each fresh STATE, so SETMODES changes only the running state and RESET brings this
// list back.
const std::vector<std::pair<int32_t, int32_t>> DEFAULTMODES = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};

// RESET assigns a freshly built STATE, so the initial values written here are also what a reset
// restores; a new field needs no other clean-up code.
struct STATE {
    std::unique_ptr<gfx_image, IMAGEDELETER> SCREEN;
    std::deque<EVENT> QUEUE;
    // Moves in QUEUE and the last one's position, so that a push need not
    // search a long queue for where the next move starts.
    size_t QUEUEDMOVES = 0;
    // Means something only while QUEUEDMOVES is above 0; LASTQUEUEDPOSITION uses the pointer
    // otherwise.
    std::pair<int32_t, int32_t> LASTMOVE{0, 0};
    bool WARPEVENTS = true;
    // Seconds on the stepped clock. ADVANCE and sys_sleep move it, and a replay that runs out sets
    // it to the last replayed reading.
    double CLOCK = 0.0;
    bool REALCLOCK = false;
    std::chrono::steady_clock::time_point EPOCH = std::chrono::steady_clock::now();
    std::function<void(int64_t)> PRESENTHOOK;
    int64_t PRESENTS = 0;
    // Presents in one mode before a close is queued; zero or less turns the guard off.
    int64_t CLOSEAFTER = 100000;
    bool CLOSEQUEUED = false;
    bool LOCKED = false;
    std::string TITLE;
    int32_t MODEFLAGS = 0;
    bool FAILNEXTMODE = false;
    std::string MODEERROR;  // why the last mode gave no screen
    std::vector<std::pair<int32_t, int32_t>> MODES = DEFAULTMODES;
    // Where the next gfx_list_modes call goes on in MODES.
    size_t NEXTMODE = 0;
    int32_t POINTERX = 0;
    int32_t POINTERY = 0;
    int32_t BUTTONS = 0;
    int32_t WHEEL = 0;
    bool CURSORVISIBLE = false;
    int64_t WARPS = 0;
    double SEED = 0.0;
    PLATFORM::RANDOMGENERATOR RANDOM;
    bool TEXTON = false;
    // Position and size, x, y, w, h. The parentheses matter: they make four zeros, where braces
    // would make the two elements 4 and 0.
    std::vector<int32_t> TEXTAREA = std::vector<int32_t>(4, 0);
    bool PADSON = false;
    // Pads are numbered from 1, so slot 0 stays unused and the pad number is the index.
    std::array<RUMBLE, INPUT::MAXPADS + 1> RUMBLES{};

    REPLAY::WRITER RECORDER;

    // Replay: the recorded turn being played and how much of it was taken.
    bool REPLAYING = false;
    bool PASTEND = false;  // the recording has run out; the ordinary clock and queue are back
    REPLAY::READER PLAYBACK;  // read turn by turn as the game plays them
    REPLAY::TURN PLAYING;     // the turn being played, while HAVETURN
    bool HAVETURN = false;
    // Turns of the recording that ended in a presented frame, counted before the replay starts.
    int64_t RECORDEDFRAMES = 0;
    // Turns ended so far, which makes it the zero-based index of the current one; DIVERGE adds 1
    // for its report.
    size_t TURN = 0;
    // The counts for modes, clock readings, seeds and blocks go on past what the recording holds,
    // so ENDREPLAYTURN can tell how many too many were taken. TAKENEVENTS stops at the recorded
    // number, since a poll beyond it delivers nothing.
    size_t TAKENMODES = 0;
    size_t TAKENTIMERS = 0;
    size_t TAKENSEEDS = 0;
    size_t TAKENEVENTS = 0;
    size_t TAKENBLOCKS = 0;     // sound blocks mixed in this turn
    int64_t PLAYEDBLOCKS = 0;   // and in the whole replay
    double LASTREADING = 0.0;
    // Presents since the replay began, including those after the recording ran out, so it can
    // exceed RECORDEDFRAMES.
    int64_t PLAYED = 0;
    REPLAYRESULT RESULT;
};

// The backend's whole state. A function-local static is built on first use
// and holds no other global's lifetime.
STATE& S() {
    static STATE STATEOBJECT;
    return STATEOBJECT;
}

bool ISMOVE(const EVENT& E) { return E.TYPE == static_cast<int32_t>(INPUTEVENT::MOUSEMOVE); }

// Position the next queued move starts from: the last queued move's, or the
// pointer's when none is waiting.
std::pair<int32_t, int32_t> LASTQUEUEDPOSITION() {
    const auto& ST = S();
    return ST.QUEUEDMOVES > 0 ? ST.LASTMOVE : std::pair{ST.POINTERX, ST.POINTERY};
}

// The first event waiting in the queue, taken out of it.
EVENT TAKEQUEUED() {
    // The queue must not be empty. Events leave it through here so that QUEUEDMOVES stays equal to
    // the moves still waiting.
    auto& ST = S();
    const EVENT E = ST.QUEUE.front();
    ST.QUEUE.pop_front();
    if (ISMOVE(E)) --ST.QUEUEDMOVES;
    return E;
}

// REPLAYING stays set after the recording runs out, so that REPLAYSTATUS still has a result to
// give; PASTEND is what hands the clock and queue back.
bool INREPLAY() { return S().REPLAYING && !S().PASTEND; }

// The recorded turn being played; null past the recording's last turn.
const REPLAY::TURN* REPLAYTURN() {
    // The pointer leads into PLAYING, which ENDREPLAYTURN overwrites with the next turn, so it
    // must not be kept beyond the current one.
    auto& ST = S();
    return INREPLAY() && ST.HAVETURN ? &ST.PLAYING : nullptr;
}

// Notes the first place where the replay leaves the recorded run.
void DIVERGE(std::string WHY, uint64_t RECORDEDHASH = 0, uint64_t PLAYEDHASH = 0) {
    auto& R = S().RESULT;
    if (R.DIVERGED) return;
    R.DIVERGED = true;
    R.TURN = static_cast<int64_t>(S().TURN) + 1;
    R.RECORDEDHASH = RECORDEDHASH;
    R.PLAYEDHASH = PLAYEDHASH;
    R.REASON = std::move(WHY);
}

std::string COUNTED(const char* WHAT, size_t TAKEN, size_t RECORDED) {
    return "the game took " + std::to_string(TAKEN) + " " + WHAT + " in this turn, the recording has " +
           std::to_string(RECORDED);
}

// The end of a replayed turn: the presented frame and what the turn took
// against the recording, then on to the next turn.
void ENDREPLAYTURN(uint64_t HASH) {
    auto& ST = S();
    const REPLAY::TURN* T = REPLAYTURN();
    if (T && T->PRESENTED) {
        // Blocks are mixed when the replayed clock readings reach them; the
        // loop's last turn sleeps without reading the clock again, so what
        // the recording holds beyond that is mixed now.
        if (T->SOUNDONCLOCK) {
            // N counts by itself, so the loop ends even if a pull mixes nothing; the block count
            // below then reports the shortfall. With 2 blocks taken and 5 recorded, it asks for 3
            // more.
            for (size_t N = ST.TAKENBLOCKS; N < T->BLOCKS.size(); ++N) PULLAUDIO(1);
        }
        // The order decides what is reported, because DIVERGE keeps only the first reason: a wrong
        // count is named before the differing frame it may have caused.
        const std::pair<const char*, std::pair<size_t, size_t>> COUNTS[] = {
            {"screen modes", {ST.TAKENMODES, T->MODES.size()}},
            {"clock readings", {ST.TAKENTIMERS, T->TIMERS.size()}},
            {"seeds", {ST.TAKENSEEDS, T->SEEDS.size()}},
            {"events", {ST.TAKENEVENTS, T->EVENTS.size()}},
        };
        for (const auto& [WHAT, N] : COUNTS) {
            if (N.first != N.second) DIVERGE(COUNTED(WHAT, N.first, N.second), T->HASH, HASH);
        }
        if (T->SOUNDONCLOCK && ST.TAKENBLOCKS != T->BLOCKS.size()) {
            DIVERGE(COUNTED("sound blocks", ST.TAKENBLOCKS, T->BLOCKS.size()), T->HASH, HASH);
        }
        if (T->HASH != HASH) DIVERGE("the presented frame differs", T->HASH, HASH);
    } else {
        // Reached when no turn is left or the last one was never presented. The reader's status
        // tells a recording that ended from one that could not be read further.
        const std::string ENDS = ST.PLAYBACK.STATUS() == REPLAY::READSTATUS::OK ? "ends" : "cannot be read";
        DIVERGE("the recording " + ENDS + " after turn " + std::to_string(ST.TURN) + "; the game went on", 0, HASH);
        // from here on the game runs as without a replay, and is asked to end
        ST.PASTEND = true;
        // The stepped clock goes on from the last replayed reading, so the game does not see its
        // time jump.
        ST.CLOCK = ST.LASTREADING;
        // Goes into the ordinary queue, which gfx_poll_event reads again now that PASTEND is set.
        PUSHWINDOW(WINDOWEVENT::WINDOWCLOSE);
    }
    ++ST.TURN;
    ST.TAKENMODES = ST.TAKENTIMERS = ST.TAKENSEEDS = ST.TAKENEVENTS = ST.TAKENBLOCKS = 0;
    // When no further turn comes, nothing is reported yet: a game that stops here matched the
    // recording, and only another present takes the branch above.
    if (ST.HAVETURN) ST.HAVETURN = ST.PLAYBACK.NEXT(ST.PLAYING);
}

// A mode call against the recording: the pointer starts where it started then.
void REPLAYMODE(int32_t width, int32_t height, int32_t flags) {
    auto& ST = S();
    const REPLAY::TURN* T = REPLAYTURN();
    // Counted before the check, so that a mode call the recording lacks still shows up in the
    // turn's count.
    const size_t I = ST.TAKENMODES++;
    if (!T || I >= T->MODES.size()) return;  // counted at the end of the turn
    const REPLAY::MODE& M = T->MODES[I];
    if (M.W != width || M.H != height || M.FLAGS != flags) {
        DIVERGE("the game set a " + std::to_string(width) + "x" + std::to_string(height) + " mode with flags " +
                std::to_string(flags) + ", the recording a " + std::to_string(M.W) + "x" + std::to_string(M.H) +
                " mode with flags " + std::to_string(M.FLAGS));
    }
    // Taken over even when the size or flags differ.
    ST.POINTERX = M.POINTERX;
    ST.POINTERY = M.POINTERY;
}

// A replay comes before the real clock, and that before the stepped one. During a replay this
// repeats the last reading and uses none up; only sys_timer moves on to the next.
double CLOCKNOW() {
    const auto& ST = S();
    if (INREPLAY()) return ST.LASTREADING;
    if (ST.REALCLOCK) return std::chrono::duration<double>(std::chrono::steady_clock::now() - ST.EPOCH).count();
    return ST.CLOCK;
}

// What taking an event does to the pointer gfx_get_mouse reports.
void APPLY(const EVENT& E) { PLATFORM::APPLYTOPOINTER(S(), E); }

bool DELIVERABLE(const EVENT& E) { return PLATFORM::DELIVERABLE(E, S().TEXTON, S().PADSON); }

EVENT PADEVENT(INPUTEVENT KIND, int32_t PAD, int32_t CONTROL, int32_t VALUE) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.PAD = PAD;
    E.CONTROL = CONTROL;
    E.VALUE = VALUE;
    return E;
}

}  // namespace

void RESET() {
    // The audio keeps its own state outside STATE, so it needs its own reset.
    DETAIL::AUDIORESET();
    // This also releases the screen, so an image pointer obtained earlier is no longer valid.
    S() = STATE{};
}

// The other PUSH functions end here, which keeps QUEUEDMOVES and LASTMOVE in step with the queue.
// Code that queues a move by another way must update both.
void PUSHEVENT(const ENGINE::EVENT& EVENT) {
    auto& ST = S();
    ST.QUEUE.push_back(EVENT);
    if (!ISMOVE(EVENT)) return;
    ++ST.QUEUEDMOVES;
    ST.LASTMOVE = {EVENT.X, EVENT.Y};
}

void PUSHKEY(ENGINE::INPUTEVENT KIND, int32_t SCANCODE, int32_t ASCII) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.SCANCODE = SCANCODE;
    E.ASCII = ASCII;
    PUSHEVENT(E);
}

// Takes scancode and prefix from the named key, where the overload above leaves the prefix at its
// default.
void PUSHKEY(ENGINE::INPUTEVENT KIND, INPUT::KEY NAMEDKEY, int32_t ASCII) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.SCANCODE = INPUT::SCANCODEOF(NAMEDKEY);
    E.ASCII = ASCII;
    E.PREFIX = INPUT::PREFIXOF(NAMEDKEY);
    PUSHEVENT(E);
}

// One call may queue several events, since long text is cut into chunks, and empty text queues
// none.
void PUSHTEXT(const std::string& UTF8) { PLATFORM::TEXTINPUTEVENTS(UTF8, PUSHEVENT); }

void PUSHCOMPOSITION(const std::string& UTF8, int32_t CARET, int32_t SELECTION) {
    PLATFORM::COMPOSITIONEVENTS(UTF8, CARET, SELECTION, PUSHEVENT);
}

void PUSHPADCONNECT(int32_t PAD, int32_t FEATURES) { PUSHEVENT(PADEVENT(INPUTEVENT::PADCONNECT, PAD, 0, FEATURES)); }
void PUSHPADDISCONNECT(int32_t PAD) { PUSHEVENT(PADEVENT(INPUTEVENT::PADDISCONNECT, PAD, 0, 0)); }
void PUSHPADBUTTON(ENGINE::INPUTEVENT KIND, int32_t PAD, INPUT::PADBUTTON BUTTON) {
    PUSHEVENT(PADEVENT(KIND, PAD, static_cast<int32_t>(BUTTON), 0));
}
void PUSHPADAXIS(int32_t PAD, INPUT::PADAXIS AXIS, int32_t VALUE) {
    PUSHEVENT(PADEVENT(INPUTEVENT::PADAXISMOTION, PAD, static_cast<int32_t>(AXIS), VALUE));
}

bool TEXTINPUTON() { return S().TEXTON; }
std::vector<int32_t> TEXTINPUTAREA() { return S().TEXTAREA; }
bool PADSON() { return S().PADSON; }
RUMBLE LASTRUMBLE(int32_t PAD) {
    // A number outside 1 to MAXPADS gives a default RUMBLE instead of reading past the array.
    return PAD >= 1 && PAD <= INPUT::MAXPADS ? S().RUMBLES[static_cast<size_t>(PAD)] : RUMBLE{};
}

void PUSHMOUSEMOVE(int32_t X, int32_t Y) {
    // The distance is measured from where the queued moves will leave the pointer, not from where
    // it is now. With the pointer at x = 10, moves to 15 and then 18 carry DX 5 and 3.
    const auto [FROMX, FROMY] = LASTQUEUEDPOSITION();
    EVENT E{};
    E.TYPE = static_cast<int32_t>(INPUTEVENT::MOUSEMOVE);
    E.X = X;
    E.Y = Y;
    // Subtracted in 64 bits because two far apart 32-bit positions would overflow a signed 32-bit
    // difference.
    E.DX = static_cast<int32_t>(static_cast<int64_t>(X) - FROMX);
    E.DY = static_cast<int32_t>(static_cast<int64_t>(Y) - FROMY);
    PUSHEVENT(E);
}

void PUSHMOUSEBUTTON(ENGINE::INPUTEVENT KIND, int32_t BUTTON) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.BUTTON = BUTTON;
    PUSHEVENT(E);
}

void PUSHWHEEL(ENGINE::INPUTEVENT KIND, int32_t POSITION) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    E.Z = POSITION;
    PUSHEVENT(E);
}

void PUSHWINDOW(ENGINE::WINDOWEVENT KIND) {
    EVENT E{};
    E.TYPE = static_cast<int32_t>(KIND);
    // Enter and leave events carry the position the pointer will have once the moves queued before
    // them are taken.
    if (KIND == WINDOWEVENT::WINDOWMOUSELEAVE || KIND == WINDOWEVENT::WINDOWMOUSEENTER) {
        const auto [X, Y] = LASTQUEUEDPOSITION();
        E.X = X;
        E.Y = Y;
    }
    PUSHEVENT(E);
}

// Includes events that gfx_poll_event would drop as not deliverable, and does not count a replay's
// recorded events.
size_t QUEUED() { return S().QUEUE.size(); }
void WARPEVENTS(bool ON) { S().WARPEVENTS = ON; }

double TIME() { return CLOCKNOW(); }
void ADVANCE(double SECONDS) {
    // Has no effect on the time reported while the real clock or a replay supplies it.
    S().CLOCK += SECONDS;
    DETAIL::AUDIOCLOCK(CLOCKNOW());
}
void REALCLOCK(bool ON) {
    // Each call restarts the real clock at zero, and turning it off goes back to the stepped
    // clock's own value.
    S().REALCLOCK = ON;
    S().EPOCH = std::chrono::steady_clock::now();
}
void ONPRESENT(std::function<void(int64_t)> HOOK) { S().PRESENTHOOK = std::move(HOOK); }
int64_t PRESENTS() { return S().PRESENTS; }
void CLOSEAFTER(int64_t TURNS) { S().CLOSEAFTER = TURNS; }

gfx_image* SCREEN() { return S().SCREEN.get(); }

uint32_t SCREENPIXEL(int32_t X, int32_t Y) {
    const gfx_image* IMG = S().SCREEN.get();
    // The sign is checked before the casts, which would turn a negative position into a huge one.
    // The 0 returned here cannot be told from a pixel whose four bytes are zero.
    if (!IMG || X < 0 || Y < 0 || static_cast<uint32_t>(X) >= IMG->width || static_cast<uint32_t>(Y) >= IMG->height) {
        return 0;
    }
    uint32_t V = 0;
    std::memcpy(&V, PLATFORM::IMAGEROW(IMG, static_cast<uint32_t>(Y)) + static_cast<size_t>(X) * 4, 4);
    return V;
}

bool LOCKED() { return S().LOCKED; }
std::string TITLE() { return S().TITLE; }
int32_t MODEFLAGS() { return S().MODEFLAGS; }
void FAILNEXTMODE() { S().FAILNEXTMODE = true; }
void SETMODES(std::vector<std::pair<int32_t, int32_t>> MODES) {
    S().MODES = std::move(MODES);
    // The old index would point into the list just replaced.
    S().NEXTMODE = 0;
}

std::pair<int32_t, int32_t> POINTER() { return {S().POINTERX, S().POINTERY}; }
bool SYSTEMCURSORVISIBLE() { return S().CURSORVISIBLE; }
int64_t WARPS() { return S().WARPS; }
double SEED() { return S().SEED; }

bool RECORD(const std::string& FILE) {
    auto& ST = S();
    if (!ST.RECORDER.OPEN(FILE)) return false;
    // A recording may start in mid-run, so the mode and sound output already open are written
    // first, as if they had just been set.
    if (ST.SCREEN) {
        ST.RECORDER.MODE({static_cast<int32_t>(ST.SCREEN->width), static_cast<int32_t>(ST.SCREEN->height),
                          ST.MODEFLAGS, ST.POINTERX, ST.POINTERY});
    }
    int32_t RATE = 0, CHANNELS = 0, FRAMES = 0, THREADED = 0;
    snd_format(&RATE, &CHANNELS, &FRAMES, &THREADED);
    // A RATE still at 0 is taken to mean that no sound output is open.
    if (RATE != 0) ST.RECORDER.SOUNDOPEN(RATE, CHANNELS, FRAMES, THREADED != 0);
    return true;
}

bool STOPRECORDING() { return S().RECORDER.CLOSE(); }

namespace DETAIL {

void SOUNDOPENED(int32_t RATE, int32_t CHANNELS, int32_t FRAMES, bool THREADED) {
    if (S().RECORDER.ISOPEN()) S().RECORDER.SOUNDOPEN(RATE, CHANNELS, FRAMES, THREADED);
}

// A mixed block against the recording: replays of sound mixed on the clock
// mix the same blocks in the same turns.
void SOUNDMIXED(const float* SAMPLES, int32_t FRAMES, int32_t CHANNELS) {
    auto& ST = S();
    const REPLAY::TURN* T = REPLAYTURN();
    const bool COMPARE = T && T->SOUNDONCLOCK;
    // Hashing a block is skipped when neither a recording nor a comparison needs it.
    if (!ST.RECORDER.ISOPEN() && !COMPARE) return;
    const auto N = static_cast<uint32_t>(FRAMES);
    const uint64_t HASH = REPLAY::SOUNDHASH(SAMPLES, N, static_cast<uint32_t>(CHANNELS));
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.SOUNDBLOCK(HASH, N);
    if (!COMPARE) return;
    const size_t I = ST.TAKENBLOCKS++;
    ++ST.PLAYEDBLOCKS;
    // A block beyond the recorded ones has nothing to be compared with; it only raises
    // TAKENBLOCKS, and the count at the turn's end reports it.
    if (I < T->BLOCKS.size() && (T->BLOCKS[I].HASH != HASH || T->BLOCKS[I].FRAMES != N)) {
        DIVERGE("block " + std::to_string(ST.PLAYEDBLOCKS) + " of the mixed sound (the turn's " +
                std::to_string(I + 1) + ") differs from the recorded one");
    }
}

}  // namespace DETAIL

bool REPLAY(const std::string& FILE) {
    // A first pass checks the whole file and counts its frames in the memory
    // of one turn; the second plays it, a turn at a time.
    int64_t FRAMES = 0;
    // Both passes work on local objects, so a file that fails leaves the state, and a replay
    // already running, untouched.
    REPLAY::READER PLAYBACK;
    REPLAY::TURN FIRST;
    if (PLAYBACK.OPEN(FILE) != REPLAY::READSTATUS::OK) return false;
    while (PLAYBACK.NEXT(FIRST)) FRAMES += FIRST.PRESENTED ? 1 : 0;
    // NEXT returns false at the end and on a damaged turn alike, so the status has to be asked.
    // Opening the file again goes back to its first turn.
    if (PLAYBACK.STATUS() != REPLAY::READSTATUS::OK || PLAYBACK.OPEN(FILE) != REPLAY::READSTATUS::OK) return false;
    const bool HAVETURN = PLAYBACK.NEXT(FIRST);
    if (PLAYBACK.STATUS() != REPLAY::READSTATUS::OK) return false;
    auto& ST = S();
    ST.REPLAYING = true;
    ST.PASTEND = false;
    ST.RECORDEDFRAMES = FRAMES;
    ST.PLAYBACK = std::move(PLAYBACK);
    ST.PLAYING = std::move(FIRST);
    ST.HAVETURN = HAVETURN;
    ST.TURN = ST.TAKENMODES = ST.TAKENTIMERS = ST.TAKENSEEDS = ST.TAKENEVENTS = ST.TAKENBLOCKS = 0;
    ST.PLAYEDBLOCKS = 0;
    ST.LASTREADING = 0.0;
    ST.PLAYED = 0;
    ST.RESULT = REPLAYRESULT{};
    return true;
}

REPLAYRESULT REPLAYSTATUS() {
    const auto& ST = S();
    // The early end is noted in a copy, so asking leaves RESULT unchanged. Ask after the game has
    // finished: with 10 frames recorded and 7 played, this reports a divergence at turn 8 even if
    // the game is still running.
    REPLAYRESULT R = ST.RESULT;
    if (!ST.REPLAYING) return R;
    R.RECORDEDTURNS = ST.RECORDEDFRAMES;
    R.PLAYEDTURNS = ST.PLAYED;
    if (!R.DIVERGED && ST.PLAYED < ST.RECORDEDFRAMES) {
        R.DIVERGED = true;
        R.TURN = ST.PLAYED + 1;
        R.REASON = "the game ended after turn " + std::to_string(ST.PLAYED) + "; the recording goes on to turn " +
                   std::to_string(ST.RECORDEDFRAMES);
    }
    return R;
}

uint64_t SCREENHASH() { return REPLAY::FRAMEHASH(S().SCREEN.get()); }

}  // namespace ORVEX::HEADLESS

// ---- The platform functions --------------------------------------------------------

using ORVEX::HEADLESS::S;

namespace {

void SETMODE(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags, int32_t /*refresh*/) {
    auto& ST = S();
    ST.MODEFLAGS = flags;
    // The old screen goes before the new one is made, so after a refused mode there is none, and
    // pointers to the old image are invalid either way.
    ST.SCREEN.reset();
    // Presents count per mode, so each mode call gives the CLOSEAFTER guard its full number of
    // turns again.
    ST.PRESENTS = 0;
    ST.CLOSEQUEUED = false;
    ST.MODEERROR.clear();
    // The exchange clears the flag, so exactly one mode call is refused.
    if (std::exchange(ST.FAILNEXTMODE, false)) {
        ST.MODEERROR = "the test refused this mode (FAILNEXTMODE)";
        return;
    }
    const char* WHY = nullptr;
    ST.SCREEN = ORVEX::PLATFORM::NEWSCREEN(width, height, depth, pages, WHY);
    if (WHY) ST.MODEERROR = WHY;
}

}  // namespace

void gfx_set_mode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags, int32_t refresh) {
    auto& ST = S();
    SETMODE(width, height, depth, pages, flags, refresh);
    // Comes before the recorder's line, so that a recording made during a replay notes the
    // replayed pointer position. Both also note a mode that gave no screen.
    if (ORVEX::HEADLESS::INREPLAY()) ORVEX::HEADLESS::REPLAYMODE(width, height, flags);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.MODE({width, height, flags, ST.POINTERX, ST.POINTERY});
}

gfx_image* gfx_screen_buffer() { return S().SCREEN.get(); }

// The text stays valid only until the next mode call or RESET changes the string.
const char* gfx_error() { return S().MODEERROR.c_str(); }

void gfx_set_title(const char* text) { S().TITLE = text ? text : ""; }

void gfx_lock() { S().LOCKED = true; }

void gfx_unlock(int32_t, int32_t) {
    auto& ST = S();
    ST.LOCKED = false;
    // Without a screen nothing was presented, so neither the counts nor the hook nor a replayed
    // turn move on.
    if (!ST.SCREEN) return;
    ++ST.PRESENTS;
    if (ST.REPLAYING) ++ST.PLAYED;
    const bool REPLAYED = ORVEX::HEADLESS::INREPLAY();
    if (ST.RECORDER.ISOPEN() || REPLAYED) {
        const uint64_t HASH = ORVEX::REPLAY::FRAMEHASH(ST.SCREEN.get());
        if (ST.RECORDER.ISOPEN()) ST.RECORDER.FRAME(HASH);
        if (REPLAYED) ORVEX::HEADLESS::ENDREPLAYTURN(HASH);
    }
    if (ST.PRESENTHOOK) {
        // the hook may replace itself; run a copy
        auto HOOK = ST.PRESENTHOOK;
        HOOK(ST.PRESENTS);
    }
    // Read after the hook, so a limit the hook sets counts at once. CLOSEQUEUED keeps later
    // presents in the same mode from queueing a second close.
    if (ST.CLOSEAFTER > 0 && ST.PRESENTS >= ST.CLOSEAFTER && !ST.CLOSEQUEUED) {
        ST.CLOSEQUEUED = true;
        // ahead of whatever is still waiting: the guard ends the game now
        ORVEX::ENGINE::EVENT CLOSE{};
        CLOSE.TYPE = static_cast<int32_t>(ORVEX::ENGINE::WINDOWEVENT::WINDOWCLOSE);
        // Bypasses PUSHEVENT, which can only append; the move counts stay right because a close is
        // not a move.
        ST.QUEUE.push_front(CLOSE);
    }
}

int32_t gfx_poll_event(ORVEX::ENGINE::EVENT* event) {
    auto& ST = S();
    if (!event) return 0;
    if (ORVEX::HEADLESS::INREPLAY()) {
        const ORVEX::REPLAY::TURN* T = ORVEX::HEADLESS::REPLAYTURN();
        // The turn's events are used up, so the game polls nothing more until its next present.
        // The ordinary queue stays untouched meanwhile.
        if (!T || ST.TAKENEVENTS >= T->EVENTS.size()) return 0;
        *event = T->EVENTS[ST.TAKENEVENTS++];
    } else {
        // Checked when polled, with the text and pad switches of that moment. A refused event is
        // dropped for good, not kept until its switch is turned on.
        while (!ST.QUEUE.empty() && !ORVEX::HEADLESS::DELIVERABLE(ST.QUEUE.front())) {
            (void)ORVEX::HEADLESS::TAKEQUEUED();
        }
        if (ST.QUEUE.empty()) return 0;
        *event = ORVEX::HEADLESS::TAKEQUEUED();
    }
    // The pointer changes only as events are taken, so gfx_get_mouse agrees with what the game has
    // seen, not with what is still queued.
    ORVEX::HEADLESS::APPLY(*event);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.EVENT(*event);
    return 1;
}

uint32_t gfx_list_modes(int32_t depth) {
    auto& ST = S();
    // Depth 32 starts the list over and returns its first mode; 0 goes on from there; any other
    // depth has no modes and leaves the position alone.
    if (depth == 32) {
        ST.NEXTMODE = 0;
    } else if (depth != 0) {
        return 0;
    }
    while (ST.NEXTMODE < ST.MODES.size()) {
        const auto [W, H] = ST.MODES[ST.NEXTMODE++];
        // Width and height must each fit 16 bits to share the result, so other entries are
        // skipped. 640x480 becomes 0x028001E0. As both are above 0, a returned 0 can only mean the
        // end.
        if (W > 0 && H > 0 && W <= 0xFFFF && H <= 0xFFFF) {
            return static_cast<uint32_t>(W) << 16 | static_cast<uint32_t>(H);
        }
    }
    return 0;
}

void gfx_get_mouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
    const auto& ST = S();
    if (x) *x = ST.POINTERX;
    if (y) *y = ST.POINTERY;
    if (wheel) *wheel = ST.WHEEL;
    if (buttons) *buttons = ST.BUTTONS;
    if (clip) *clip = 0;
}

void gfx_set_mouse(int32_t x, int32_t y, int32_t cursor, int32_t /*clip*/) {
    auto& ST = S();
    // Counts each call, including one that leaves the pointer where it is.
    ++ST.WARPS;
    // Values other than 0 and 1 leave the cursor as it was.
    if (cursor == 0) ST.CURSORVISIBLE = false;
    if (cursor == 1) ST.CURSORVISIBLE = true;
    if (x == ST.POINTERX && y == ST.POINTERY) return;
    // a replay brings the moves the recorded warps caused with it
    if (ST.WARPEVENTS && !ORVEX::HEADLESS::INREPLAY()) ORVEX::HEADLESS::PUSHMOUSEMOVE(x, y);
    // Set after the push, which measures its distance from the old position when no move is
    // waiting. The other way round, a warp from x = 100 to 120 would then carry DX 0 instead of
    // 20.
    ST.POINTERX = x;
    ST.POINTERY = y;
}

double sys_timer() {
    auto& ST = S();
    if (ORVEX::HEADLESS::INREPLAY()) {
        const ORVEX::REPLAY::TURN* T = ORVEX::HEADLESS::REPLAYTURN();
        // a reading the recording lacks repeats the last one: time never runs back
        if (T && ST.TAKENTIMERS < T->TIMERS.size()) ST.LASTREADING = T->TIMERS[ST.TAKENTIMERS];
        // Counted even without a recorded reading, so the turn's end can report the surplus.
        ++ST.TAKENTIMERS;
    }
    const double NOW = ORVEX::HEADLESS::CLOCKNOW();
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.TIMER(NOW);
    // Mixes the blocks that have become due by this reading, after the reading itself is recorded.
    ORVEX::HEADLESS::DETAIL::AUDIOCLOCK(NOW);
    return NOW;
}

void sys_sleep(int32_t milliseconds, int32_t /*flag*/) {
    if (milliseconds <= 0) return;
    if (S().REALCLOCK) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    } else {
        // Takes no real time: a sleep of 16 just adds 0.016 seconds. In a replay the reported time
        // still waits for the next recorded reading.
        S().CLOCK += milliseconds / 1000.0;
    }
    ORVEX::HEADLESS::DETAIL::AUDIOCLOCK(ORVEX::HEADLESS::CLOCKNOW());
}

void sys_randomize(double seed, int32_t /*algorithm*/) {
    auto& ST = S();
    if (ORVEX::HEADLESS::INREPLAY()) {
        const ORVEX::REPLAY::TURN* T = ORVEX::HEADLESS::REPLAYTURN();
        // The recorded seed replaces the game's own, so that the random numbers repeat those of
        // the recorded run.
        if (T && ST.TAKENSEEDS < T->SEEDS.size()) seed = T->SEEDS[ST.TAKENSEEDS];
        ++ST.TAKENSEEDS;
    }
    ST.SEED = seed;
    ST.RANDOM.SEED(seed);
    if (ST.RECORDER.ISOPEN()) ST.RECORDER.SEED(seed);
}

// 0 asks for the previous number again; other values draw a new one.
double sys_random(int32_t n) { return n == 0 ? S().RANDOM.PREVIOUS() : S().RANDOM.NEXT(); }

void gfx_text_input(int32_t on, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto& ST = S();
    ST.TEXTON = on != 0;
    // Turning text input off keeps the last area.
    if (ST.TEXTON) ST.TEXTAREA = {x, y, w, h};
}

void gfx_pad_enable(int32_t on) { S().PADSON = on != 0; }

int32_t gfx_pad_rumble(int32_t pad, int32_t low, int32_t high, int32_t milliseconds) {
    if (pad < 1 || pad > ORVEX::INPUT::MAXPADS) return 0;
    auto& R = S().RUMBLES[static_cast<size_t>(pad)];
    // REQUESTS is read before the assignment replaces the entry, so the count goes on across
    // requests. Connection is not checked: a pad number in range gets 1.
    R = {low, high, milliseconds, R.REQUESTS + 1};
    return 1;
}
