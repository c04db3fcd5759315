// The mixer's sound-thread side: voice state, the commands that change it and
// the mixing itself (internal; MIXER.h describes the rules it follows). Only
// the thread that pulls the output touches a MIXCORE, apart from its two
// rings: the game pushes COMMANDS and pops REPORTS.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../EFFECTS/EASING.h"
#include "MIXER.h"
#include "RING.h"

namespace ORVEX::AUDIO::DETAIL {

/// Voice slots: MAXVOICES sounding and as many again ramping out.
inline constexpr int32_t SLOTS = 2 * MAXVOICES;
/// Grid steps of the ordinary ramp.
inline constexpr int32_t RAMPSTEPS = RAMPFRAMES / GRIDFRAMES;
static_assert(RAMPFRAMES % GRIDFRAMES == 0, "ramps end on grid points");

/// A streamed music's decoded frames on their way from the decoder (which
/// writes) to the mixer (which reads), at MIXRATE.
struct STREAMBUFFER {
    /// Frames it holds: 65536, 1.37 s.
    static constexpr size_t CAPACITY = 65536;
    std::unique_ptr<float[]> SAMPLES;
    int32_t CHANNELS = 0;
    std::atomic<uint64_t> WRITTEN{0};    // frames written so far
    std::atomic<uint64_t> TAKEN{0};      // frames the mixer has taken
    std::atomic<bool> FINISHED{false};   // set after the last frame was written
};

/// A value that moves from FROM to TO over STEPS grid steps from grid step
/// START, along CURVE.
struct PARAM {
    float FROM = 1.0f;
    float TO = 1.0f;
    uint64_t START = 0;
    int32_t STEPS = 0;
    EFFECT::EASINGPROC CURVE = EFFECT::EASINGFUNC::LINEAR;

    /// The curve's shape is taken over a change of SHAPESCALE, so that the
    /// exponential curves span 60 dB instead of starting one unit away.
    static constexpr double SHAPESCALE = 1000.0;

    /// The value at grid step K.
    [[nodiscard]] float AT(uint64_t K) const noexcept {
        if (K >= START + static_cast<uint64_t>(STEPS)) return TO;
        const double U = CURVE(0.0, static_cast<double>(K - START), STEPS, 0.0, SHAPESCALE) / SHAPESCALE;
        return static_cast<float>(FROM + (static_cast<double>(TO) - FROM) * U);
    }
    /// No more change from grid step K on.
    [[nodiscard]] bool STEADY(uint64_t K) const noexcept { return K >= START + static_cast<uint64_t>(STEPS); }
    void SET(float V) noexcept { *this = PARAM{V, V, 0, 0, EFFECT::EASINGFUNC::LINEAR}; }
    /// Starts a move from the value at NOW to TARGET.
    void MOVE(float TARGET, uint64_t NOW, int32_t N, EFFECT::EASINGPROC HOW) noexcept {
        FROM = AT(NOW);
        TO = TARGET;
        START = NOW;
        STEPS = FROM == TARGET ? 0 : N;
        CURVE = HOW;
    }
};

enum class OP : uint8_t {
    START,
    STOP,
    PAUSE,
    RESUME,
    VOLUME,
    FADE,
    PAN,
    PITCH,
    GROUPVOLUME,
    GROUPPAUSE,
    GROUPRESUME,
    MASTER,
};

/// One change, from the game to the mixer.
struct COMMAND {
    OP KIND = OP::STOP;
    bool LOOP = false;          // START
    bool ENDATFADE = false;     // FADE: the voice ends when the fade does
    bool WITHNEXT = false;      // takes effect in the same pull as the next command
    int32_t SLOT = 0;
    int32_t GROUP = 1;          // START, GROUP…
    float VALUE = 0.0f;         // volume, pan or pitch; START: volume
    float PAN = 0.0f;           // START
    uint64_t STEP = 0;          // START, PITCH: 32.32 frames per output frame
    int32_t STEPS = 0;          // FADE, START (fade-in): grid steps; 0 for none
    EFFECT::EASINGPROC CURVE = EFFECT::EASINGFUNC::LINEAR;
    const float* DATA = nullptr;  // START of a sound
    int64_t FRAMES = 0;
    int32_t CHANNELS = 0;
    int64_t LOOPSTART = 0;
    int64_t LOOPEND = 0;
    STREAMBUFFER* STREAM = nullptr;  // START of music
};

/// One event, from the mixer to the game: the voice in SLOT has ended and
/// the slot is free.
struct REPORT {
    int32_t SLOT = 0;
};

/// A voice as the mixer plays it.
struct VOICESTATE {
    bool ACTIVE = false;
    bool LOOP = false;
    bool PAUSED = false;
    bool STOPPING = false;
    bool ENDATFADE = false;
    int32_t GROUP = 1;
    int32_t CHANNELS = 1;
    const float* DATA = nullptr;
    int64_t FRAMES = 0;
    int64_t LOOPSTART = 0;
    int64_t LOOPEND = 0;
    STREAMBUFFER* STREAM = nullptr;
    uint64_t POS = 0;   // 32.32 frames into the sound
    uint64_t STEP = uint64_t{1} << 32;
    PARAM ENV;
    PARAM VOL;
    PARAM PAN;
    float PANFOR = 2.0f;  // the pan PANGAIN was worked out for (none yet)
    float PANGAIN[2] = {};
};

class MIXCORE {
public:
    static constexpr size_t COMMANDCAPACITY = 4096;
    SPSCRING<COMMAND, COMMANDCAPACITY> COMMANDS;
    SPSCRING<REPORT, 256> REPORTS;  // never more than SLOTS waiting
    static_assert(256 >= SLOTS, "every slot's report fits");

    /// No voices, every volume 1, grid step 0; only while nothing pulls.
    void RESET() noexcept;
    /// Master and group settings as they stand, without ramps; only while
    /// nothing pulls.
    void PRESET(float MASTERVOLUME, const float* GROUPVOLUMES, const bool* GROUPPAUSED) noexcept;
    /// Applies the waiting commands, then mixes FRAMES stereo frames into OUT.
    void PULL(float* OUT, int32_t FRAMES) noexcept;
    /// The grid step of the next frame to be mixed.
    [[nodiscard]] uint64_t GRIDSTEP() const noexcept { return GRID; }

private:
    void APPLY(const COMMAND& C) noexcept;
    void RENDER(float* OUT, int32_t SEGMENTS) noexcept;
    void MIXVOICE(int32_t SLOT, float* OUT, int32_t SEGMENTS) noexcept;
    bool MIXRUN(VOICESTATE& V, float* OUT, int32_t N, const float G0[2], const float D[2]) noexcept;
    bool MIXSTREAM(VOICESTATE& V, float* OUT, int32_t N, const float G0[2], const float D[2]) noexcept;
    int32_t FETCH(VOICESTATE& V, float* OUT, int32_t N) noexcept;
    void GAINS(VOICESTATE& V, uint64_t K, float OUT[2]) const noexcept;
    void END(int32_t SLOT) noexcept;

    VOICESTATE VOICES[SLOTS];
    PARAM GROUPVOLUMES[GROUPS + 1];
    bool PAUSEDGROUPS[GROUPS + 1] = {};
    PARAM MASTER;
    uint64_t GRID = 0;
    // a grid step mixed for a pull that ended inside it, handed out next time
    float LEFTOVER[GRIDFRAMES * MIXCHANNELS] = {};
    int32_t LEFTOVERFROM = GRIDFRAMES;
    static constexpr int32_t SCRATCHFRAMES = 256;
    float SCRATCH[SCRATCHFRAMES * 2] = {};
};

/// The gains (left, right) of pan P for a sound of CHANNELS channels.
void PANGAINS(float P, int32_t CHANNELS, float OUT[2]) noexcept;

}  // namespace ORVEX::AUDIO::DETAIL
