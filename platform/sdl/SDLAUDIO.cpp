// The SDL2 sound output: one device opened for 32-bit float frames at the
// engine's rate and channel count. SDL converts when the hardware runs
// otherwise (no format change is allowed), so the pull always gets exactly
// what it asked for. SDL calls the pull from its own audio thread; nothing
// here takes a lock around it.
//
// Without a device (a server with no sound, or SDL_AUDIODRIVER naming a
// driver that is not there) snd_open returns 0 and snd_error holds SDL's
// reason; the game goes on without sound. The ALSA library, which SDL
// loads, would print a dozen lines of its own on such a machine; its
// messages are turned off before SDL looks for a device. In CI SDL's
// "dummy" or "disk" drivers stand in for a device.

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "../../engine/PLATFORM.h"
#include "../../engine/LASTING.h"
#include "../common/SOUNDOUTPUT.h"

namespace ORVEX::SDLBACKEND {

namespace {

struct AUDIOSTATE {
    SDL_AudioDeviceID DEVICE = 0;
    bool UP = false;      // SDL's audio subsystem is initialised
    bool HOOKED = false;  // the exit hook is registered
    snd_pull_proc PULL = nullptr;
    void* PARAM = nullptr;
    int32_t RATE = 0;
    int32_t CHANNELS = 0;
    int32_t FRAMES = 0;
    std::string ERROR;
};

// Never destroyed: the exit hook and late snd_close calls still find it.
AUDIOSTATE& A() { return LASTING<AUDIOSTATE>(); }

// SDL's callback: the pull function and its parameter are set before the
// device opens and stay until it is closed.
void SDLCALL FEED(void* USERDATA, Uint8* STREAM, int LEN) {
    const auto& ST = *static_cast<const AUDIOSTATE*>(USERDATA);
    const int32_t FRAMEBYTES = ST.CHANNELS * static_cast<int32_t>(sizeof(float));
    ST.PULL(reinterpret_cast<float*>(STREAM), LEN / FRAMEBYTES, ST.PARAM);
}

void CLOSEDEVICE() {
    auto& ST = A();
    if (ST.DEVICE != 0) SDL_CloseAudioDevice(ST.DEVICE);  // waits for a running callback
    ST.DEVICE = 0;
    ST.PULL = nullptr;
    ST.PARAM = nullptr;
    ST.RATE = ST.CHANNELS = ST.FRAMES = 0;
}

void RELEASE() {
    CLOSEDEVICE();
    auto& ST = A();
    if (ST.UP) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ST.UP = false;
}

extern "C" void QUIETALSA(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports to stderr unless given a handler. The library stays loaded
// for the rest of the process, so the handler does too; SDL, loading it
// after us, gets the same copy.
void SILENCEALSA() {
    static bool DONE = false;
    if (std::exchange(DONE, true)) return;
    void* LIBRARY = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!LIBRARY) return;
    using HANDLER = void (*)(const char*, int, const char*, int, const char*, ...);
    using SETTER = int (*)(HANDLER);
    if (auto* SET = reinterpret_cast<SETTER>(dlsym(LIBRARY, "snd_lib_error_set_handler"))) SET(QUIETALSA);
}

bool AUDIOUP() {
    auto& ST = A();
    if (ST.UP) return true;
    SILENCEALSA();
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    ST.UP = true;
    if (!ST.HOOKED) ST.HOOKED = std::atexit(RELEASE) == 0;
    return true;
}

}  // namespace

}  // namespace ORVEX::SDLBACKEND

using ORVEX::SDLBACKEND::A;

int32_t snd_open(int32_t rate, int32_t channels, int32_t frames, snd_pull_proc pull, void* param) {
    auto& ST = A();
    ORVEX::SDLBACKEND::CLOSEDEVICE();
    if (!ORVEX::PLATFORM::SOUNDREQUESTOK(rate, channels, frames, pull)) {
        ST.ERROR = ORVEX::PLATFORM::SOUNDREQUESTREFUSED;
        return 0;
    }
    if (!ORVEX::SDLBACKEND::AUDIOUP()) {
        ST.ERROR = std::string("no sound device (") + SDL_GetError() + ")";
        return 0;
    }
    SDL_AudioSpec WANT{};
    WANT.freq = rate;
    WANT.format = AUDIO_F32SYS;
    WANT.channels = static_cast<Uint8>(channels);
    WANT.samples = static_cast<Uint16>(frames > 0 ? frames : ORVEX::PLATFORM::DEFAULTSOUNDFRAMES);
    WANT.callback = ORVEX::SDLBACKEND::FEED;
    WANT.userdata = &ST;
    ST.PULL = pull;
    ST.PARAM = param;
    ST.RATE = rate;
    ST.CHANNELS = channels;
    SDL_AudioSpec GOT{};
    ST.DEVICE = SDL_OpenAudioDevice(nullptr, 0, &WANT, &GOT, 0);
    if (ST.DEVICE == 0) {
        ST.ERROR = std::string("no sound device (") + SDL_GetError() + ")";
        ORVEX::SDLBACKEND::CLOSEDEVICE();
        return 0;
    }
    ST.FRAMES = GOT.samples;
    ST.ERROR.clear();
    SDL_PauseAudioDevice(ST.DEVICE, 0);
    return 1;
}

void snd_close() { ORVEX::SDLBACKEND::CLOSEDEVICE(); }

void snd_format(int32_t* rate, int32_t* channels, int32_t* frames, int32_t* threaded) {
    const auto& ST = A();
    const bool OPEN = ST.DEVICE != 0;
    if (rate) *rate = OPEN ? ST.RATE : 0;
    if (channels) *channels = OPEN ? ST.CHANNELS : 0;
    if (frames) *frames = OPEN ? ST.FRAMES : 0;
    if (threaded) *threaded = OPEN ? 1 : 0;
}

const char* snd_error() { return A().ERROR.c_str(); }
