// The headless sound output: blocks are pulled on the headless clock (or, on
// request, by a thread of its own at the pace of real time) and the samples
// are kept in memory for the program to look at.
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
        STOP();
        QUIT.store(false);
        WORKER = std::thread(std::forward<BODY>(WORK));
    }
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
    snd_pull_proc PULL = nullptr;
    void* PARAM = nullptr;
    int32_t RATE = 0;
    int32_t CHANNELS = 0;
    int32_t FRAMES = 0;
    bool THREADED = false;
    double OPENEDAT = 0.0;
    int64_t BLOCKS = 0;  // pulled since the output opened
    std::vector<float> BLOCK;
    std::string ERROR;
    bool FAILNEXT = false;
    bool WANTTHREAD = false;
    std::atomic<bool> KEEP{true};
    bool INSIDE = false;  // a pull is running (a pull that reads the clock must not pull again)

    std::mutex KEPTLOCK;  // the pulling thread appends while the program reads
    std::vector<float> KEPT;
    std::atomic<int64_t> PULLED{0};
    PULLTHREAD THREAD;  // last: joined before the rest goes
};

AUDIOSTATE& A() {
    static AUDIOSTATE STATEOBJECT;
    return STATEOBJECT;
}

constexpr int32_t DEFAULTFRAMES = 512;

// One block from the pull function into the kept samples.
void PULLONE() {
    auto& ST = A();
    ST.PULL(ST.BLOCK.data(), ST.FRAMES, ST.PARAM);
    ++ST.BLOCKS;
    ST.PULLED.fetch_add(ST.FRAMES);
    if (!ST.THREADED) DETAIL::SOUNDMIXED(ST.BLOCK.data(), ST.FRAMES, ST.CHANNELS);
    if (!ST.KEEP.load()) return;
    const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
    ST.KEPT.insert(ST.KEPT.end(), ST.BLOCK.begin(), ST.BLOCK.end());
}

void RUNTHREAD() {
    auto& ST = A();
    const auto START = std::chrono::steady_clock::now();
    const double BLOCKSECONDS = static_cast<double>(ST.FRAMES) / ST.RATE;
    while (!ST.THREAD.QUITTING()) {
        PULLONE();
        const auto DUE = START + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(BLOCKSECONDS * static_cast<double>(ST.BLOCKS)));
        std::this_thread::sleep_until(DUE);
    }
}

void CLOSE() {
    auto& ST = A();
    ST.THREAD.STOP();
    ST.PULL = nullptr;
    ST.PARAM = nullptr;
    ST.RATE = ST.CHANNELS = ST.FRAMES = 0;
    ST.THREADED = false;
}

}  // namespace

namespace DETAIL {

void AUDIOCLOCK(double NOW) {
    auto& ST = A();
    if (!ST.PULL || ST.THREADED || ST.INSIDE) return;
    // the small allowance keeps a clock summed from milliseconds from
    // missing a block that is due exactly now
    const double DUE = std::floor((NOW - ST.OPENEDAT) * ST.RATE / ST.FRAMES + 1e-6);
    ST.INSIDE = true;
    while (static_cast<double>(ST.BLOCKS) < DUE && ST.PULL) PULLONE();
    ST.INSIDE = false;
}

void AUDIORESET() {
    CLOSE();
    auto& ST = A();
    ST.FAILNEXT = ST.WANTTHREAD = false;
    ST.KEEP.store(true);
    ST.ERROR.clear();
    ST.BLOCKS = 0;
    ST.PULLED.store(0);
    const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
    std::vector<float>().swap(ST.KEPT);
}

}  // namespace DETAIL

void FAILNEXTAUDIO() { A().FAILNEXT = true; }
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
    if (!ST.PULL || ST.THREADED || ST.INSIDE) return;
    ST.INSIDE = true;
    for (int64_t I = 0; I < BLOCKS && ST.PULL; ++I) PULLONE();
    ST.INSIDE = false;
}

}  // namespace ORVEX::HEADLESS

// ---- The platform functions --------------------------------------------------------

int32_t snd_open(int32_t rate, int32_t channels, int32_t frames, snd_pull_proc pull, void* param) {
    using ORVEX::HEADLESS::A;
    auto& ST = A();
    ORVEX::HEADLESS::CLOSE();
    if (std::exchange(ST.FAILNEXT, false)) {
        ST.ERROR = "no sound device (the headless backend was told to have none)";
        return 0;
    }
    if (!pull || rate < 1000 || rate > 384000 || channels < 1 || channels > 2 || frames < 0 || frames > 65536) {
        ST.ERROR = "sound output refused: rate, channels or block size out of range";
        return 0;
    }
    ST.ERROR.clear();
    ST.RATE = rate;
    ST.CHANNELS = channels;
    ST.FRAMES = frames > 0 ? frames : ORVEX::HEADLESS::DEFAULTFRAMES;
    ST.BLOCK.assign(static_cast<size_t>(ST.FRAMES) * static_cast<size_t>(channels), 0.0f);
    ST.BLOCKS = 0;
    ST.PULLED.store(0);
    {
        const std::lock_guard<std::mutex> HOLD(ST.KEPTLOCK);
        ST.KEPT.clear();
    }
    ST.OPENEDAT = ORVEX::HEADLESS::TIME();
    ST.PARAM = param;
    ST.PULL = pull;
    ST.THREADED = ST.WANTTHREAD;
    ORVEX::HEADLESS::DETAIL::SOUNDOPENED(ST.RATE, ST.CHANNELS, ST.FRAMES, ST.THREADED);
    if (ST.THREADED) ST.THREAD.START(ORVEX::HEADLESS::RUNTHREAD);
    return 1;
}

void snd_close() { ORVEX::HEADLESS::CLOSE(); }

void snd_format(int32_t* rate, int32_t* channels, int32_t* frames, int32_t* threaded) {
    const auto& ST = ORVEX::HEADLESS::A();
    if (rate) *rate = ST.RATE;
    if (channels) *channels = ST.CHANNELS;
    if (frames) *frames = ST.FRAMES;
    if (threaded) *threaded = ST.THREADED ? 1 : 0;
}

const char* snd_error() { return ORVEX::HEADLESS::A().ERROR.c_str(); }
