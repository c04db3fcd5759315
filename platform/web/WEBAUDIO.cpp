// The web backend's sound output: Web Audio, fed on the game's clock. A
// page has no thread to pull from, so the pulls run where the headless
// backend's do, within the game's readings of the clock (sys_timer): block k
// is mixed once the clock reads (k + 1) × block length after the output
// opened (platform/common/SOUNDOUTPUT.h), and handed to the page's player,
// which plays it a few blocks later (WEBBRIDGE.cpp). The mixer then applies
// its commands and decodes music ahead within those pulls, on the game's
// thread, as it does headless, and a session recorded in the page replays
// on the headless backend with the very same blocks.
//
// The browser keeps sound off until the user presses a key or button on the
// page. The output is open from the start all the same, and the game's
// sounds play on its clock; until the first press the blocks go nowhere, so
// the game runs silently, and from then on it is heard where it is.
#include <string>

#include "../../engine/PLATFORM.h"
#include "../../engine/LASTING.h"
#include "../common/SOUNDOUTPUT.h"
#include "WEBAUDIO.h"
#include "WEBBRIDGE.h"

namespace ORVEX::WEBBACKEND {

namespace {

struct AUDIOSTATE {
    PLATFORM::CLOCKEDSOUND OUTPUT;
    std::string ERROR;
};

// Never destroyed: the mixer's exit hook closes the output after other globals are gone.
AUDIOSTATE& A() { return LASTING<AUDIOSTATE>(); }

void HAND(const float* SAMPLES, int32_t FRAMES, int32_t CHANNELS) {
    SOUNDMIXED(SAMPLES, FRAMES, CHANNELS);
    orvex_web_sound_block(SAMPLES, FRAMES, static_cast<double>(A().OUTPUT.BLOCKS() - 1));
}

void CLOSE() {
    auto& ST = A();
    if (!ST.OUTPUT.ISOPEN()) return;
    ST.OUTPUT.CLOSE();
    orvex_web_sound_close();
}

}  // namespace

void SOUNDCLOCK(double NOW) { A().OUTPUT.CATCHUP(NOW, HAND); }

}  // namespace ORVEX::WEBBACKEND

// ---- The platform functions --------------------------------------------------------

int32_t snd_open(int32_t rate, int32_t channels, int32_t frames, snd_pull_proc pull, void* param) {
    namespace B = ORVEX::WEBBACKEND;
    auto& ST = B::A();
    B::CLOSE();
    if (!ORVEX::PLATFORM::SOUNDREQUESTOK(rate, channels, frames, pull)) {
        ST.ERROR = ORVEX::PLATFORM::SOUNDREQUESTREFUSED;
        return 0;
    }
    const int32_t BLOCK = frames > 0 ? frames : ORVEX::PLATFORM::DEFAULTSOUNDFRAMES;
    switch (static_cast<B::SOUNDOPEN>(orvex_web_sound_open(rate, channels, BLOCK))) {
        case B::SOUNDOPEN::OPEN: break;
        case B::SOUNDOPEN::NOWEBAUDIO: ST.ERROR = "no sound output (this browser has no Web Audio)"; return 0;
        default: ST.ERROR = "no sound output (Web Audio would not run at " + std::to_string(rate) + " Hz)"; return 0;
    }
    ST.ERROR.clear();
    ST.OUTPUT.OPEN(pull, param, rate, channels, BLOCK, B::LASTREADING());
    B::SOUNDOPENED(rate, channels, BLOCK);
    return 1;
}

void snd_close() { ORVEX::WEBBACKEND::CLOSE(); }

void snd_format(int32_t* rate, int32_t* channels, int32_t* frames, int32_t* threaded) {
    const auto& OUT = ORVEX::WEBBACKEND::A().OUTPUT;
    if (rate) *rate = OUT.RATE();
    if (channels) *channels = OUT.CHANNELS();
    if (frames) *frames = OUT.FRAMES();
    if (threaded) *threaded = 0;
}

const char* snd_error() { return ORVEX::WEBBACKEND::A().ERROR.c_str(); }
