#include "MIXCORE.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../GRAPHICS/VECTORIZE.h"

namespace ORVEX::AUDIO::DETAIL {

namespace {

constexpr uint64_t ONE = uint64_t{1} << 32;  // a whole frame in 32.32
constexpr float FRACTION = 1.0f / 16777216.0f;

// ---- The sample loops: plain, branch-free, for the compiler to vectorise ----
// Frame J of a piece takes the gain G + D x (I0 + J): the grid step's ramp,
// with D = 0 on steady stretches (where G + 0 x i is exactly G).

ORVEX_KERNEL(ADDMONO, (float* __restrict OUT, const float* __restrict IN, int32_t N, float GL, float DL, float GR, float DR, int32_t I0), (OUT, IN, N, GL, DL, GR, DR, I0)) {
    for (int32_t J = 0; J < N; ++J) {
        const float I = static_cast<float>(I0 + J);
        OUT[2 * J] += IN[J] * (GL + DL * I);
        OUT[2 * J + 1] += IN[J] * (GR + DR * I);
    }
}

ORVEX_KERNEL(ADDSTEREO, (float* __restrict OUT, const float* __restrict IN, int32_t N, float GL, float DL, float GR, float DR, int32_t I0), (OUT, IN, N, GL, DL, GR, DR, I0)) {
    for (int32_t J = 0; J < N; ++J) {
        const float I = static_cast<float>(I0 + J);
        OUT[2 * J] += IN[2 * J] * (GL + DL * I);
        OUT[2 * J + 1] += IN[2 * J + 1] * (GR + DR * I);
    }
}

// Steady gains: the same sums without the ramp's terms.
ORVEX_KERNEL(ADDMONOSTEADY, (float* __restrict OUT, const float* __restrict IN, int32_t N, float GL, float GR), (OUT, IN, N, GL, GR)) {
    for (int32_t J = 0; J < N; ++J) {
        OUT[2 * J] += IN[J] * GL;
        OUT[2 * J + 1] += IN[J] * GR;
    }
}

ORVEX_KERNEL(ADDSTEREOSTEADY, (float* __restrict OUT, const float* __restrict IN, int32_t N, float GL, float GR), (OUT, IN, N, GL, GR)) {
    for (int32_t J = 0; J < N; ++J) {
        OUT[2 * J] += IN[2 * J] * GL;
        OUT[2 * J + 1] += IN[2 * J + 1] * GR;
    }
}

ORVEX_KERNEL(SATURATE, (float* OUT, int32_t N), (OUT, N)) {
    for (int32_t I = 0; I < N; ++I) {
        const float V = OUT[I];
        OUT[I] = V > 1.0f ? 1.0f : (V < -1.0f ? -1.0f : V);
    }
}

// M frames read at fractional positions from POS on, each between the frame
// at and the frame after it (both inside the sound); returns the position after.
template <int C>
ORVEX_INLINE uint64_t INTERPOLATE(const float* __restrict DATA, float* __restrict OUT, uint64_t POS, uint64_t STEP,
                                  int32_t M) noexcept {
    for (int32_t T = 0; T < M; ++T) {
        const size_t I = static_cast<size_t>(POS >> 32) * C;
        const float F = static_cast<float>((POS >> 8) & 0xFFFFFFu) * FRACTION;
        for (int CH = 0; CH < C; ++CH) {
            const float A = DATA[I + CH], B = DATA[I + C + CH];
            OUT[T * C + CH] = A + (B - A) * F;
        }
        POS += STEP;
    }
    return POS;
}

// One piece of a voice: N frames of CHANNELS at IN, frame 0 being frame I0
// of the run whose gains start at G and move by D per frame.
void ADD(float* OUT, const float* IN, int32_t CHANNELS, int32_t N, const float G[2], const float D[2], int32_t I0) {
    const bool STEADY = D[0] == 0.0f && D[1] == 0.0f;
    if (CHANNELS == 1) {
        if (STEADY) {
            ADDMONOSTEADY(OUT, IN, N, G[0], G[1]);
        } else {
            ADDMONO(OUT, IN, N, G[0], D[0], G[1], D[1], I0);
        }
    } else if (STEADY) {
        ADDSTEREOSTEADY(OUT, IN, N, G[0], G[1]);
    } else {
        ADDSTEREO(OUT, IN, N, G[0], D[0], G[1], D[1], I0);
    }
}

// The gain of pan, in doubles for a rule that does not depend on the
// compiler's float library.
constexpr double QUARTERPI = 0.78539816339744830962;

}  // namespace

void PANGAINS(float P, int32_t CHANNELS, float OUT[2]) noexcept {
    P = P < -1.0f ? -1.0f : (P > 1.0f ? 1.0f : P);
    if (CHANNELS == 2) {
        OUT[0] = P > 0.0f ? 1.0f - P : 1.0f;
        OUT[1] = P < 0.0f ? 1.0f + P : 1.0f;
        return;
    }
    const double Q = (static_cast<double>(P) + 1.0) * QUARTERPI;
    OUT[0] = P >= 1.0f ? 0.0f : static_cast<float>(std::cos(Q));
    OUT[1] = P <= -1.0f ? 0.0f : static_cast<float>(std::sin(Q));
}

void MIXCORE::RESET() noexcept {
    COMMANDS.CLEAR();
    REPORTS.CLEAR();
    for (VOICESTATE& V : VOICES) V = VOICESTATE{};
    for (PARAM& G : GROUPVOLUMES) G.SET(1.0f);
    std::fill(std::begin(PAUSEDGROUPS), std::end(PAUSEDGROUPS), false);
    MASTER.SET(1.0f);
    GRID = 0;
    LEFTOVERFROM = GRIDFRAMES;
}

void MIXCORE::PRESET(float MASTERVOLUME, const float* GROUPVOLUMESIN, const bool* GROUPPAUSEDIN) noexcept {
    MASTER.SET(MASTERVOLUME);
    for (int32_t G = 1; G <= GROUPS; ++G) {
        GROUPVOLUMES[G].SET(GROUPVOLUMESIN[G]);
        PAUSEDGROUPS[G] = GROUPPAUSEDIN[G];
    }
}

void MIXCORE::PULL(float* OUT, int32_t FRAMES) noexcept {
    if (!OUT || FRAMES <= 0) return;
    for (COMMAND C; COMMANDS.POP(C);) APPLY(C);
    int32_t DONE = 0;
    // what is left of the grid step the last pull ended in
    if (LEFTOVERFROM < GRIDFRAMES) {
        const int32_t N = std::min(FRAMES, GRIDFRAMES - LEFTOVERFROM);
        std::memcpy(OUT, LEFTOVER + LEFTOVERFROM * MIXCHANNELS, sizeof(float) * static_cast<size_t>(N) * MIXCHANNELS);
        LEFTOVERFROM += N;
        DONE = N;
    }
    const int32_t WHOLE = (FRAMES - DONE) / GRIDFRAMES;
    if (WHOLE > 0) {
        RENDER(OUT + static_cast<size_t>(DONE) * MIXCHANNELS, WHOLE);
        DONE += WHOLE * GRIDFRAMES;
    }
    if (DONE < FRAMES) {
        RENDER(LEFTOVER, 1);
        const int32_t N = FRAMES - DONE;
        std::memcpy(OUT + static_cast<size_t>(DONE) * MIXCHANNELS, LEFTOVER, sizeof(float) * static_cast<size_t>(N) * MIXCHANNELS);
        LEFTOVERFROM = N;
    }
}

void MIXCORE::RENDER(float* OUT, int32_t SEGMENTS) noexcept {
    const int32_t SAMPLES = SEGMENTS * GRIDFRAMES * MIXCHANNELS;
    std::memset(OUT, 0, sizeof(float) * static_cast<size_t>(SAMPLES));
    for (int32_t SLOT = 0; SLOT < SLOTS; ++SLOT) {
        if (VOICES[SLOT].ACTIVE) MIXVOICE(SLOT, OUT, SEGMENTS);
    }
    SATURATE(OUT, SAMPLES);
    GRID += static_cast<uint64_t>(SEGMENTS);
}

void MIXCORE::GAINS(VOICESTATE& V, uint64_t K, float OUT[2]) const noexcept {
    // a curve that swings below 0 (the back and elastic ones) is silent there
    const float VOL = std::max(V.VOL.AT(K), 0.0f);
    const float G = V.ENV.AT(K) * VOL * GROUPVOLUMES[V.GROUP].AT(K) * MASTER.AT(K);
    const float PAN = V.PAN.AT(K);
    if (PAN != V.PANFOR) {  // the cosine and sine only when the pan moves
        PANGAINS(PAN, V.CHANNELS, V.PANGAIN);
        V.PANFOR = PAN;
    }
    OUT[0] = G * V.PANGAIN[0];
    OUT[1] = G * V.PANGAIN[1];
}

void MIXCORE::MIXVOICE(int32_t SLOT, float* OUT, int32_t SEGMENTS) noexcept {
    VOICESTATE& V = VOICES[SLOT];
    const PARAM& GROUPVOL = GROUPVOLUMES[V.GROUP];
    for (int32_t S = 0; S < SEGMENTS;) {
        const uint64_t K = GRID + static_cast<uint64_t>(S);
        const bool SILENT = V.ENV.STEADY(K) && V.ENV.TO == 0.0f;
        if ((V.STOPPING && SILENT) || (V.ENDATFADE && V.VOL.STEADY(K))) {
            END(SLOT);
            return;
        }
        if (SILENT) return;  // paused: held where it is until resumed
        const bool STEADY =
            V.ENV.STEADY(K) && V.VOL.STEADY(K) && V.PAN.STEADY(K) && GROUPVOL.STEADY(K) && MASTER.STEADY(K);
        const int32_t RUN = STEADY ? SEGMENTS - S : 1;
        float G0[2], D[2] = {0.0f, 0.0f};
        GAINS(V, K, G0);
        if (!STEADY) {
            float G1[2];
            GAINS(V, K + 1, G1);
            D[0] = (G1[0] - G0[0]) / GRIDFRAMES;
            D[1] = (G1[1] - G0[1]) / GRIDFRAMES;
        }
        float* TARGET = OUT + static_cast<size_t>(S) * GRIDFRAMES * MIXCHANNELS;
        const int32_t N = RUN * GRIDFRAMES;
        const bool GOESON = V.STREAM ? MIXSTREAM(V, TARGET, N, G0, D) : MIXRUN(V, TARGET, N, G0, D);
        if (!GOESON) {
            END(SLOT);
            return;
        }
        S += RUN;
    }
}

// A run of a sound held in memory; false when the sound has ended in it.
bool MIXCORE::MIXRUN(VOICESTATE& V, float* OUT, int32_t N, const float G0[2], const float D[2]) noexcept {
    const int64_t END = V.LOOP ? V.LOOPEND : V.FRAMES;
    const size_t C = static_cast<size_t>(V.CHANNELS);
    for (int32_t DONE = 0; DONE < N;) {
        const bool WHOLEFRAMES = V.STEP == ONE && ((V.POS >> 8) & 0xFFFFFFu) == 0;
        int32_t PIECE = 0;
        const float* IN = SCRATCH;
        if (WHOLEFRAMES) {
            // straight from the sound up to its end or the loop's
            const int64_t AT = static_cast<int64_t>(V.POS >> 32);
            PIECE = static_cast<int32_t>(std::min<int64_t>(N - DONE, END - AT));
            IN = V.DATA + static_cast<size_t>(AT) * C;
            V.POS += static_cast<uint64_t>(PIECE) * ONE;
            if (V.LOOP && static_cast<int64_t>(V.POS >> 32) >= END) {
                V.POS = (static_cast<uint64_t>(V.LOOPSTART) << 32) | (V.POS & 0xFFFFFFFFu);
            }
        } else {
            PIECE = FETCH(V, SCRATCH, std::min(N - DONE, SCRATCHFRAMES));
        }
        if (PIECE > 0) ADD(OUT + static_cast<size_t>(DONE) * MIXCHANNELS, IN, V.CHANNELS, PIECE, G0, D, DONE);
        DONE += PIECE;
        if (!V.LOOP && static_cast<int64_t>(V.POS >> 32) >= V.FRAMES) return false;
        if (PIECE == 0) return false;
    }
    return true;
}

// Frames of a sound read at a fractional position, interpolated linearly;
// fewer than N when the sound ends.
int32_t MIXCORE::FETCH(VOICESTATE& V, float* OUT, int32_t N) noexcept {
    const int64_t END = V.LOOP ? V.LOOPEND : V.FRAMES;
    const int64_t LENGTH = END - V.LOOPSTART;
    const size_t C = static_cast<size_t>(V.CHANNELS);
    const float* DATA = V.DATA;
    int32_t J = 0;
    while (J < N) {
        const int64_t AT = static_cast<int64_t>(V.POS >> 32);
        if (AT >= END) break;  // the end of a sound that does not loop
        if (AT + 1 < END) {
            // frames whose next frame is inside the sound: no checks
            const uint64_t LIMIT = static_cast<uint64_t>(END - 1) << 32;
            const uint64_t ROOM = (LIMIT - V.POS + V.STEP - 1) / V.STEP;
            const int32_t M = static_cast<int32_t>(std::min<uint64_t>(ROOM, static_cast<uint64_t>(N - J)));
            float* TO = OUT + static_cast<size_t>(J) * C;
            V.POS = C == 1 ? INTERPOLATE<1>(DATA, TO, V.POS, V.STEP, M) : INTERPOLATE<2>(DATA, TO, V.POS, V.STEP, M);
            J += M;
        } else {
            // the last frame: the next is the loop's start, or silence
            const size_t I = static_cast<size_t>(AT) * C;
            const float F = static_cast<float>((V.POS >> 8) & 0xFFFFFFu) * FRACTION;
            for (size_t CH = 0; CH < C; ++CH) {
                const float A = DATA[I + CH];
                const float B = V.LOOP ? DATA[static_cast<size_t>(V.LOOPSTART) * C + CH] : 0.0f;
                OUT[static_cast<size_t>(J) * C + CH] = A + (B - A) * F;
            }
            V.POS += V.STEP;
            ++J;
        }
        const int64_t NOW = static_cast<int64_t>(V.POS >> 32);
        if (V.LOOP && NOW >= END) {
            const int64_t WRAPPED = V.LOOPSTART + (NOW - V.LOOPSTART) % LENGTH;
            V.POS = (static_cast<uint64_t>(WRAPPED) << 32) | (V.POS & 0xFFFFFFFFu);
        }
    }
    return J;
}

// A run of streamed music; false when the music has ended in it. When the
// decoder has fallen behind, the missing frames are silent and the music
// goes on from where it was.
bool MIXCORE::MIXSTREAM(VOICESTATE& V, float* OUT, int32_t N, const float G0[2], const float D[2]) noexcept {
    STREAMBUFFER& B = *V.STREAM;
    constexpr size_t MASK = STREAMBUFFER::CAPACITY - 1;
    const size_t C = static_cast<size_t>(V.CHANNELS);
    uint64_t TAKEN = B.TAKEN.load(std::memory_order_relaxed);
    for (int32_t DONE = 0; DONE < N;) {
        const bool FINISHED = B.FINISHED.load(std::memory_order_acquire);
        const uint64_t READY = B.WRITTEN.load(std::memory_order_acquire) - TAKEN;
        if (READY == 0) {
            B.TAKEN.store(TAKEN, std::memory_order_release);
            return !FINISHED;
        }
        const size_t AT = static_cast<size_t>(TAKEN) & MASK;
        const auto PIECE = static_cast<int32_t>(
            std::min<uint64_t>({READY, STREAMBUFFER::CAPACITY - AT, static_cast<uint64_t>(N - DONE)}));
        ADD(OUT + static_cast<size_t>(DONE) * MIXCHANNELS, B.SAMPLES.get() + AT * C, V.CHANNELS, PIECE, G0, D, DONE);
        TAKEN += static_cast<uint64_t>(PIECE);
        DONE += PIECE;
    }
    B.TAKEN.store(TAKEN, std::memory_order_release);
    return true;
}

void MIXCORE::END(int32_t SLOT) noexcept {
    VOICES[SLOT] = VOICESTATE{};
    REPORTS.PUSH(REPORT{SLOT});
}

void MIXCORE::APPLY(const COMMAND& C) noexcept {
    if (C.SLOT < 0 || C.SLOT >= SLOTS) return;
    VOICESTATE& V = VOICES[C.SLOT];
    const int32_t G = C.GROUP >= 1 && C.GROUP <= GROUPS ? C.GROUP : 1;
    const auto LINEAR = EFFECT::EASINGFUNC::LINEAR;
    switch (C.KIND) {
        case OP::START: {
            V = VOICESTATE{};
            V.ACTIVE = true;
            V.LOOP = C.LOOP;
            V.GROUP = G;
            V.CHANNELS = C.CHANNELS;
            V.DATA = C.DATA;
            V.FRAMES = C.FRAMES;
            V.LOOPSTART = C.LOOPSTART;
            V.LOOPEND = C.LOOPEND;
            V.STREAM = C.STREAM;
            V.STEP = C.STEP;
            V.ENV.SET(0.0f);
            V.ENV.MOVE(PAUSEDGROUPS[G] ? 0.0f : 1.0f, GRID, RAMPSTEPS, LINEAR);
            if (C.STEPS > 0) {
                V.VOL.SET(0.0f);
                V.VOL.MOVE(C.VALUE, GRID, C.STEPS, C.CURVE);
            } else {
                V.VOL.SET(C.VALUE);
            }
            V.PAN.SET(C.PAN);
            break;
        }
        case OP::STOP:
            if (!V.ACTIVE) break;
            V.STOPPING = true;
            V.ENV.MOVE(0.0f, GRID, RAMPSTEPS, LINEAR);
            break;
        case OP::PAUSE:
            V.PAUSED = true;
            if (V.ACTIVE && !V.STOPPING) V.ENV.MOVE(0.0f, GRID, RAMPSTEPS, LINEAR);
            break;
        case OP::RESUME:
            V.PAUSED = false;
            if (V.ACTIVE && !V.STOPPING && !PAUSEDGROUPS[V.GROUP]) V.ENV.MOVE(1.0f, GRID, RAMPSTEPS, LINEAR);
            break;
        case OP::VOLUME:
            V.ENDATFADE = false;
            V.VOL.MOVE(C.VALUE, GRID, RAMPSTEPS, LINEAR);
            break;
        case OP::FADE:
            V.ENDATFADE = C.ENDATFADE;
            V.VOL.MOVE(C.VALUE, GRID, C.STEPS, C.CURVE);
            break;
        case OP::PAN: V.PAN.MOVE(C.VALUE, GRID, RAMPSTEPS, LINEAR); break;
        case OP::PITCH: V.STEP = C.STEP; break;
        case OP::GROUPVOLUME: GROUPVOLUMES[G].MOVE(C.VALUE, GRID, RAMPSTEPS, LINEAR); break;
        case OP::GROUPPAUSE:
        case OP::GROUPRESUME: {
            const bool PAUSE = C.KIND == OP::GROUPPAUSE;
            PAUSEDGROUPS[G] = PAUSE;
            for (VOICESTATE& EACH : VOICES) {
                if (!EACH.ACTIVE || EACH.GROUP != G || EACH.STOPPING || (!PAUSE && EACH.PAUSED)) continue;
                EACH.ENV.MOVE(PAUSE ? 0.0f : 1.0f, GRID, RAMPSTEPS, LINEAR);
            }
            break;
        }
        case OP::MASTER: MASTER.MOVE(C.VALUE, GRID, RAMPSTEPS, LINEAR); break;
    }
}

}  // namespace ORVEX::AUDIO::DETAIL
