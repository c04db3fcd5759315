// The headless sound output: blocks are pulled on the headless clock (or, on
// request, by a thread of its own at the pace of real time) and the samples
// are kept in memory for the program to look at.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../common/SOUNDOUTPUT.h"
#include "HEADLESS.h"
#include "HEADLESSAUDIO.h"

namespace ORVEX::HEADLESS {

namespace {

// A pulling thread that is always joined before its output goes away.
class PULLTHREAD {
public:
    PULLTHREAD() = default;
    PULLTHREAD(const PULLTHREAD&) = delete;
    PULLTHREAD& operator=(const PULLTHREAD&) = delete;
    ~PULLTHREAD() { STOP(); }
    template <typename BODY>
    void START(BODY&& WORK) {
        // Assigning to a std::thread that is still joinable ends the process, so an earlier worker
        // is joined first. STOP also leaves QUIT true, which is why it is cleared afterwards and
        // before the new worker can read it.
        STOP();
        QUIT.store(false);
        WORKER = std::thread(std::forward<BODY>(WORK));
    }
    // QUIT is raised before the join, since the worker leaves its loop only on seeing it. A call
    // with no worker running does nothing more, so repeated stops are harmless.
    void STOP() {
        QUIT.store(true);
        if (WORKER.joinable()) WORKER.join();
    }
    [[nodiscard]] bool QUITTING() const noexcept { return QUIT.load(); }

private:
    std::thread WORKER;
    std::atomic<bool> QUIT{false};
};

struct AUDIOSTATE {
    PLATFORM::CLOCKEDSOUND OUTPUT;
    bool THREADED = false;
    std::string ERROR;
    bool FAILNEXT = false;
    bool WANTTHREAD = false;
    std::atomic<bool> KEEP{true};

    std::mutex KEPTLOCK;  // the pulling thread appends while the program reads
    std::vector<float> KEPT;
    std::atomic<int64_t> PULLED{0};
    PULLTHREAD THREAD;  // last: joined before the rest goes
};

AUDIOSTATE& A() {
    static AUDIOSTATE STATEOBJECT;
    return STATEOBJECT;
}

// A block the pull function filled, into the kept samples.
void TAKEBLOCK(const float* SAMPLES, int32_t FRAMES, int32_t CHANNELS) {
    auto& ST = A();
    ST.PULLED.fetch_add(FRAMES);
    // THREADED stays constant while a pulling thread lives, so this plain bool can be read from
    // that thread.
    if (!ST.THREADED) DETAIL::SOUNDMIXED(SAMPLES, FRAMES, CHANNELS);
    if (!ST.KEEP.load()) return;
    const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
    // FRAMES counts one sample per channel as a single frame: 512 stereo frames append 1024 floats
    // but add 512 to PULLED.
    ST.KEPT.insert(ST.KEPT.end(), SAMPLES, SAMPLES + static_cast<size_t>(FRAMES) * static_cast<size_t>(CHANNELS));
}

// Each deadline is computed from START and the block count, not from the last wake-up, so delays
// don't add up. With 512 frames at 48000 Hz a block lasts about 10.7 ms, and a count of 3 is due
// 32 ms after START. A deadline already past returns at once, letting a late thread catch up.
void RUNTHREAD() {
    auto& ST = A();
    const auto START = std::chrono::steady_clock::now();
    const double BLOCKSECONDS = static_cast<double>(ST.OUTPUT.FRAMES()) / ST.OUTPUT.RATE();
    while (!ST.THREAD.QUITTING()) {
        ST.OUTPUT.PULLONE(TAKEBLOCK);
        const std::chrono::duration<double> PLAYED(BLOCKSECONDS * static_cast<double>(ST.OUTPUT.BLOCKS()));
        const auto DUE = START + std::chrono::duration_cast<std::chrono::steady_clock::duration>(PLAYED);
        std::this_thread::sleep_until(DUE);
    }
}

// The thread is joined first because RUNTHREAD uses OUTPUT and TAKEBLOCK reads THREADED. KEPT and
// PULLED are left alone, so the sound can still be read after closing.
void CLOSE() {
    auto& ST = A();
    ST.THREAD.STOP();
    ST.OUTPUT.CLOSE();
    ST.THREADED = false;
}

}  // namespace

namespace DETAIL {

void AUDIOCLOCK(double NOW) {
    auto& ST = A();
    if (!ST.THREADED) ST.OUTPUT.CATCHUP(NOW, TAKEBLOCK);
}

void AUDIORESET() {
    CLOSE();
    auto& ST = A();
    ST.FAILNEXT = ST.WANTTHREAD = false;
    ST.KEEP.store(true);
    ST.ERROR.clear();
    ST.PULLED.store(0);
    const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
    // Swapping with an empty vector gives the memory back, which clear would not.
    std::vector<float>().swap(ST.KEPT);
}

}  // namespace DETAIL

void FAILNEXTAUDIO() { A().FAILNEXT = true; }
// Read only by snd_open, so an output already open keeps its way of pulling.
void AUDIOTHREAD(bool ON) { A().WANTTHREAD = ON; }
void KEEPAUDIO(bool ON) { A().KEEP.store(ON); }

std::vector<float> AUDIOSAMPLES() {
    auto& ST = A();
    const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
    return ST.KEPT;
}

std::vector<float> TAKEAUDIO() {
    auto& ST = A();
    const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
    return std::exchange(ST.KEPT, {});
}

int64_t AUDIOFRAMES() { return A().PULLED.load(); }

void PULLAUDIO(int64_t BLOCKS) {
    auto& ST = A();
    if (!ST.THREADED) ST.OUTPUT.PULLNOW(BLOCKS, TAKEBLOCK);
}

}  // namespace ORVEX::HEADLESS

// ---- The platform functions --------------------------------------------------------

int32_t snd_open(int32_t rate, int32_t channels, int32_t frames, snd_pull_proc pull, void* param) {
    using ORVEX::HEADLESS::A;
    auto& ST = A();
    // Closing comes before the checks, so a refused open still ends the previous output.
    ORVEX::HEADLESS::CLOSE();
    // The exchange uses the request up, so just one open fails.
    if (std::exchange(ST.FAILNEXT, false)) {
        ST.ERROR = "no sound device (the headless backend was told to have none)";
        return 0;
    }
    if (!ORVEX::PLATFORM::SOUNDREQUESTOK(rate, channels, frames, pull)) {
        ST.ERROR = ORVEX::PLATFORM::SOUNDREQUESTREFUSED;
        return 0;
    }
    ST.ERROR.clear();
    ST.PULLED.store(0);
    {
        const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
        ST.KEPT.clear();
    }
    ST.OUTPUT.OPEN(pull, param, rate, channels, frames > 0 ? frames : ORVEX::PLATFORM::DEFAULTSOUNDFRAMES,
                   ORVEX::HEADLESS::TIME());
    // Set before the thread starts, because TAKEBLOCK reads it there; SOUNDOPENED likewise runs
    // before the thread's first block.
    ST.THREADED = ST.WANTTHREAD;
    ORVEX::HEADLESS::DETAIL::SOUNDOPENED(rate, channels, ST.OUTPUT.FRAMES(), ST.THREADED);
    if (ST.THREADED) ST.THREAD.START(ORVEX::HEADLESS::RUNTHREAD);
    return 1;
}

void snd_close() { ORVEX::HEADLESS::CLOSE(); }

void snd_format(int32_t* rate, int32_t* channels, int32_t* frames, int32_t* threaded) {
    const auto& ST = ORVEX::HEADLESS::A();
    if (rate) *rate = ST.OUTPUT.RATE();
    if (channels) *channels = ST.OUTPUT.CHANNELS();
    if (frames) *frames = ST.OUTPUT.FRAMES();
    if (threaded) *threaded = ST.THREADED ? 1 : 0;
}

// The pointer refers to ERROR's own buffer and may dangle once a later open or reset changes it.
const char* snd_error() { return ORVEX::HEADLESS::A().ERROR.c_str(); }
