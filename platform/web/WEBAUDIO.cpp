// The web backend's sound output: none yet. Web Audio has still to be
// connected to the snd_* functions, so every snd_open reports that there is
// no output and the game runs silently, as on a machine without sound. (The
// web build also has no Ogg Vorbis or FLAC decoder yet; WAV files load.)
#include <initializer_list>

#include "../../engine/PLATFORM.h"

int32_t snd_open(int32_t, int32_t, int32_t, snd_pull_proc, void*) { return 0; }

void snd_close() {}

void snd_format(int32_t* rate, int32_t* channels, int32_t* frames, int32_t* threaded) {
    for (int32_t* P : {rate, channels, frames, threaded}) {
        if (P) *P = 0;
    }
}

const char* snd_error() { return "no sound output in the web backend yet"; }
