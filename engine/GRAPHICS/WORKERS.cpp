#include "WORKERS.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <version>

#include "THREADS.h"

namespace ORVEX::GRAPHICS {

namespace {

#if defined(__cpp_lib_jthread)
using HELPERTHREAD = std::jthread;
#else
// A std::thread joined when it goes, as std::jthread is, for C++ libraries
// that have no jthread yet (Emscripten's).
class HELPERTHREAD {
public:
    template <class F>
    explicit HELPERTHREAD(F&& BODY) : T(std::forward<F>(BODY)) {}
    HELPERTHREAD(HELPERTHREAD&&) noexcept = default;
    HELPERTHREAD& operator=(HELPERTHREAD&&) = delete;
    HELPERTHREAD(const HELPERTHREAD&) = delete;
    HELPERTHREAD& operator=(const HELPERTHREAD&) = delete;
    ~HELPERTHREAD() {
        if (T.joinable()) T.join();
    }

private:
    std::thread T;
};
#endif

constexpr int32_t MOSTTHREADS = 64;

// ORVEX_THREADS when it is set to a number, else the cores, at most 4; one
// where the build has no threads (WebAssembly without its thread support).
int32_t DEFAULTTHREADS() noexcept {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    if (const char* V = std::getenv("ORVEX_THREADS")) {
        char* END = nullptr;
        const long N = std::strtol(V, &END, 10);
        if (END != V && *END == '\0') return static_cast<int32_t>(std::clamp<long>(N, 1, MOSTTHREADS));
    }
    const unsigned CORES = std::thread::hardware_concurrency();
    return static_cast<int32_t>(std::clamp(CORES, 1u, 4u));
#endif
}

std::atomic<int32_t> COUNT{DEFAULTTHREADS()};

// Below this many pixels (about 1024 x 512, so that 640 x 480 stays on one
// thread) the hand-over costs more than the other threads save (measured:
// docs/PERFORMANCE.md).
std::atomic<int64_t> LEASTPIXELS{1 << 19};

// A thread that has just finished a band looks for the next job this many
// times (some tens of microseconds) before it sleeps: the large operations
// of a frame come one after another, and waking a sleeping thread costs
// more than that.
constexpr int32_t SPINS = 2000;

void PAUSE() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A band should keep a thread busy for a while: about 64 K pixels at least;
// and a few bands per thread let the others take over the share of a thread
// that the system holds back for a moment.
constexpr int64_t BANDPIXELS = 1 << 16;
constexpr int32_t BANDSPERTHREAD = 4;

// Set while a thread runs a band: FORROWS inside a band runs inline.
thread_local bool INBAND = false;

struct BANDFLAG {
    BANDFLAG() noexcept { INBAND = true; }
    ~BANDFLAG() { INBAND = false; }
    BANDFLAG(const BANDFLAG&) = delete;
    BANDFLAG& operator=(const BANDFLAG&) = delete;
};

// One operation's bands, on the stack of the thread that asked for them.
struct JOB {
    WORKERS::DETAIL::CALL FN;
    const void* BAND;
    int32_t H;
    int32_t BANDS;
    std::atomic<int32_t> NEXT{0};
    std::atomic<int32_t> LEFT{0};
};

// Helper threads that wait for a job, take its bands one at a time with the
// thread that posted it, and wait again. The poster returns once every band
// is done and every helper has let go of the job.
// Set once the pool is gone at exit: whatever runs after that runs inline.
std::atomic<bool> GONE{false};

class POOL {
public:
    ~POOL() {
        GONE = true;
        RESIZE(0);
    }

    // Runs J with HELPERS threads beside the calling one.
    void RUN(JOB& J, int32_t HELPERS) {
        if (HELPERS != WANTED) {
            WANTED = HELPERS;
            RESIZE(HELPERS);
        }
        {
            const std::lock_guard<std::mutex> L(M);
            CURRENT = &J;
            POSTED.store(++GENERATION, std::memory_order_release);
        }
        WAKE.notify_all();
        WORK(J);
        for (int32_t I = 0; I < SPINS && J.LEFT.load(std::memory_order_acquire) != 0; ++I) PAUSE();
        std::unique_lock<std::mutex> L(M);
        DONE.wait(L, [&] { return J.LEFT.load() == 0 && VISITORS == 0; });
        CURRENT = nullptr;
    }

private:
    void RESIZE(int32_t HELPERS) {
        {
            const std::lock_guard<std::mutex> L(M);
            STOP = true;
        }
        WAKE.notify_all();
        THREADS.clear();  // joins
        STOP = false;
        THREADS.reserve(static_cast<size_t>(HELPERS));
        // where a thread cannot be made (a build without threads, a process
        // at its limit) the ones there are take the bands: the calling
        // thread alone, at worst
        try {
            for (int32_t I = 0; I < HELPERS; ++I) THREADS.emplace_back([this] { HELP(); });
        } catch (const std::system_error&) {
        }
    }

    void HELP() {
        uint64_t SEEN = 0;
        for (;;) {
            for (int32_t I = 0; I < SPINS && POSTED.load(std::memory_order_acquire) == SEEN; ++I) PAUSE();
            JOB* J = nullptr;
            {
                std::unique_lock<std::mutex> L(M);
                WAKE.wait(L, [&] { return STOP || (CURRENT && GENERATION != SEEN); });
                if (STOP) return;
                SEEN = GENERATION;
                J = CURRENT;
                ++VISITORS;
            }
            WORK(*J);
            bool LAST = false;
            {
                const std::lock_guard<std::mutex> L(M);
                LAST = --VISITORS == 0;
            }
            if (LAST) DONE.notify_all();
        }
    }

    void WORK(JOB& J) {
        const BANDFLAG FLAG;
        for (;;) {
            const int32_t B = J.NEXT.fetch_add(1);
            if (B >= J.BANDS) return;
            const auto Y0 = static_cast<int32_t>(int64_t{J.H} * B / J.BANDS);
            const auto Y1 = static_cast<int32_t>(int64_t{J.H} * (B + 1) / J.BANDS);
            J.FN(J.BAND, Y0, Y1, B);
            if (J.LEFT.fetch_sub(1) == 1) {
                // the lock orders the notice after the poster's look at LEFT
                const std::lock_guard<std::mutex> L(M);
                DONE.notify_all();
            }
        }
    }

    std::mutex M;
    std::condition_variable WAKE;
    std::condition_variable DONE;
    std::vector<HELPERTHREAD> THREADS;
    int32_t WANTED = 0;  // helpers asked for (THREADS may hold fewer)
    JOB* CURRENT = nullptr;
    uint64_t GENERATION = 0;
    std::atomic<uint64_t> POSTED{0};  // GENERATION, for the threads that look without the lock
    int32_t VISITORS = 0;
    bool STOP = false;
};

// One operation at a time uses the pool; another that comes meanwhile (from
// a thread of the game's own) runs on its own thread.
std::mutex POSTING;

POOL& THEPOOL() {
    static POOL P;
    return P;
}

}  // namespace

int32_t THREADS() noexcept { return COUNT.load(std::memory_order_relaxed); }

void THREADS(int32_t N) { COUNT.store(std::clamp(N, 1, MOSTTHREADS), std::memory_order_relaxed); }

namespace WORKERS {

int32_t MOSTBANDS() noexcept { return BANDSPERTHREAD * GRAPHICS::THREADS(); }

int64_t MINPIXELS(int64_t PIXELS) noexcept { return LEASTPIXELS.exchange(std::max<int64_t>(PIXELS, 1)); }

void DETAIL::RUN(int32_t H, int64_t PIXELSPERROW, CALL FN, const void* BAND) {
    if (H <= 0) return;
    const int64_t PIXELS = int64_t{H} * std::max<int64_t>(PIXELSPERROW, 1);
    const int32_t N = GRAPHICS::THREADS();
    if (N <= 1 || INBAND || PIXELS < LEASTPIXELS.load(std::memory_order_relaxed) || H < 2 || GONE) {
        FN(BAND, 0, H, 0);
        return;
    }
    std::unique_lock<std::mutex> TURN(POSTING, std::try_to_lock);
    if (!TURN.owns_lock()) {
        FN(BAND, 0, H, 0);
        return;
    }
    const int64_t BANDS = std::clamp<int64_t>(PIXELS / BANDPIXELS, 2, MOSTBANDS());
    JOB J;
    J.FN = FN;
    J.BAND = BAND;
    J.H = H;
    J.BANDS = static_cast<int32_t>(std::min<int64_t>(BANDS, H));
    J.LEFT.store(J.BANDS);
    THEPOOL().RUN(J, N - 1);
}

}  // namespace WORKERS

}  // namespace ORVEX::GRAPHICS
