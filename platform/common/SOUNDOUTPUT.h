// What the backends' sound outputs share: which requests they accept, and
// the output pulled on the game's clock, for the backends whose pulls run
// within the game's own calls (the headless one, and the web one, which has
// no threads): block k is mixed once the clock reads at least (k + 1) × block
// length after the output opened. The same clock readings therefore mix the
// same blocks at the same points of the game, which is what lets a replay on
// the headless backend compare a recorded session's sound block by block.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "../../engine/PLATFORM.h"

namespace ORVEX::PLATFORM {

/// Whether snd_open's arguments ask for an output a backend can give.
constexpr bool SOUNDREQUESTOK(int32_t RATE, int32_t CHANNELS, int32_t FRAMES, snd_pull_proc PULL) noexcept {
    return PULL && RATE >= 1000 && RATE <= 384000 && CHANNELS >= 1 && CHANNELS <= 2 && FRAMES >= 0 && FRAMES <= 65536;
}
/// snd_error's line when they do not.
inline constexpr const char* SOUNDREQUESTREFUSED = "sound output refused: rate, channels or block size out of range";
/// Frames per pull when snd_open leaves the choice to the platform (10.7 ms at 48 kHz).
inline constexpr int32_t DEFAULTSOUNDFRAMES = 512;

/// An open output's pull function, format and block, and how many blocks it
/// has mixed; the owner decides when pulls happen.
class CLOCKEDSOUND {
public:
    /// Opens at the clock reading NOW; the arguments are SOUNDREQUESTOK and
    /// FRAMES is above 0.
    void OPEN(snd_pull_proc PULL, void* PARAM, int32_t RATE, int32_t CHANNELS, int32_t FRAMES, double NOW) {
        BLOCK.assign(static_cast<size_t>(FRAMES) * static_cast<size_t>(CHANNELS), 0.0f);
        PULLFUNC = PULL;
        PULLPARAM = PARAM;
        RATEVALUE = RATE;
        CHANNELCOUNT = CHANNELS;
        FRAMECOUNT = FRAMES;
        OPENEDAT = NOW;
        MIXED = 0;
    }
    void CLOSE() noexcept {
        PULLFUNC = nullptr;
        PULLPARAM = nullptr;
        RATEVALUE = CHANNELCOUNT = FRAMECOUNT = 0;
    }
    [[nodiscard]] bool ISOPEN() const noexcept { return PULLFUNC != nullptr; }
    [[nodiscard]] int32_t RATE() const noexcept { return RATEVALUE; }
    [[nodiscard]] int32_t CHANNELS() const noexcept { return CHANNELCOUNT; }
    [[nodiscard]] int32_t FRAMES() const noexcept { return FRAMECOUNT; }
    /// Blocks mixed since the output opened.
    [[nodiscard]] int64_t BLOCKS() const noexcept { return MIXED; }

    /// Mixes one block and hands it to TAKE(samples, frames, channels).
    template <typename TAKE>
    void PULLONE(TAKE&& T) {
        const int32_t FRAMES = FRAMECOUNT, CHANNELS = CHANNELCOUNT;
        PULLFUNC(BLOCK.data(), FRAMES, PULLPARAM);
        ++MIXED;
        T(static_cast<const float*>(BLOCK.data()), FRAMES, CHANNELS);
    }
    /// Mixes, block by block, what is due by the clock reading NOW. A pull
    /// that reads the clock itself mixes nothing more from within.
    template <typename TAKE>
    void CATCHUP(double NOW, TAKE&& T) {
        if (!ISOPEN() || INSIDE) return;
        // the small allowance keeps a clock summed from milliseconds from
        // missing a block that is due exactly now
        const double DUE = std::floor((NOW - OPENEDAT) * RATEVALUE / FRAMECOUNT + 1e-6);
        INSIDE = true;
        while (ISOPEN() && static_cast<double>(MIXED) < DUE) PULLONE(T);
        INSIDE = false;
    }
    /// Mixes COUNT blocks now, whatever the clock says.
    template <typename TAKE>
    void PULLNOW(int64_t COUNT, TAKE&& T) {
        if (!ISOPEN() || INSIDE) return;
        INSIDE = true;
        for (int64_t I = 0; I < COUNT && ISOPEN(); ++I) PULLONE(T);
        INSIDE = false;
    }

private:
    snd_pull_proc PULLFUNC = nullptr;
    void* PULLPARAM = nullptr;
    int32_t RATEVALUE = 0;
    int32_t CHANNELCOUNT = 0;
    int32_t FRAMECOUNT = 0;
    double OPENEDAT = 0.0;
    int64_t MIXED = 0;
    bool INSIDE = false;  // a pull is running
    std::vector<float> BLOCK;
};

}  // namespace ORVEX::PLATFORM
