// A per-sample model of the mixer, written from the rules in AUDIO/MIXER.h
// and nothing else: one frame at a time, every voice's gain worked out at the
// grid points around it, so that the engine's mixing can be checked bit for
// bit. Commands are applied where the engine applies them, at a grid point.
#pragma once

#include <ORVEX.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ORVEXTEST {

// Mixes up to 128 voices into interleaved stereo floats, one frame at a time. Commands only
// redirect ramps or set flags on a voice, a group or the master; RUNTO then reads them, multiplies
// the ramps into a gain at both ends of a 64-frame block and interpolates between. Ramp time
// counts blocks, not frames, so a test should alternate commands with RUNTO calls that end on a
// multiple of 64, or a change would bend the block already under way.
class SOUNDMODEL {
public:
    struct RAMP {
        float FROM = 1.0f, TO = 1.0f;
        int64_t START = 0;
        int64_t STEPS = 0;
        ORVEX::EFFECT::EASINGPROC CURVE = ORVEX::EFFECT::EASINGFUNC::LINEAR;
        // With STEPS 0 this returns TO at once, so the curve is never asked to divide by a zero
        // duration.
        float AT(int64_t K) const {
            if (K >= START + STEPS) return TO;
            const double U = CURVE(0.0, static_cast<double>(K - START), static_cast<double>(STEPS), 0.0, 1000.0) / 1000.0;
            return static_cast<float>(FROM + (static_cast<double>(TO) - FROM) * U);
        }
        bool DONE(int64_t K) const { return K >= START + STEPS; }
        void GO(float TARGET, int64_t NOW, int64_t N, ORVEX::EFFECT::EASINGPROC HOW = ORVEX::EFFECT::EASINGFUNC::LINEAR) {
            // FROM must be read before the other fields change: a straight ramp from 0 to 1 over 4
            // steps, redirected after 2, carries on from 0.5 without a jump.
            FROM = AT(NOW);
            TO = TARGET;
            START = NOW;
            // A ramp with nowhere to go is done at once, so stopping an already silent voice needs
            // no further wait.
            STEPS = FROM == TARGET ? 0 : N;
            CURVE = HOW;
        }
    };

    struct VOICE {
        bool ON = false;
        // Borrowed from the sound, so the samples must stay valid while the voice plays.
        const float* DATA = nullptr;
        int32_t CHANNELS = 1;
        int64_t FRAMES = 0;
        bool LOOP = false;
        int64_t LOOPSTART = 0, LOOPEND = 0;
        // Fixed point, whole frames in the high 32 bits and the fraction in the low 32: pitch 1.5
        // gives a STEP of 6442450944.
        uint64_t POS = 0, STEP = uint64_t{1} << 32;
        int32_t GROUP = 1;
        bool PAUSED = false, STOPPING = false, ENDATFADE = false;
        RAMP ENV, VOL, PAN;
    };

    static constexpr int64_t GRID = 64;
    static constexpr int64_t RAMP4 = 4;

    VOICE VOICES[128];
    RAMP GROUPS[9];
    bool GROUPPAUSED[9] = {};
    RAMP MASTER;
    std::vector<float> OUT;  // stereo, interleaved
    int64_t FRAME = 0;

    int64_t K() const { return FRAME / GRID; }

    static uint64_t STEPOF(float PITCH) { return static_cast<uint64_t>(std::llround(static_cast<double>(PITCH) * 4294967296.0)); }

    VOICE& START(int32_t SLOT, const ORVEX::AUDIO::SOUND& S, float VOLUME = 1, float PAN = 0, float PITCH = 1,
                 bool LOOP = false, int32_t GROUP = 1) {
        VOICE& V = VOICES[SLOT];
        V = VOICE{};
        V.ON = true;
        V.DATA = S.SAMPLES();
        V.CHANNELS = S.CHANNELS();
        V.FRAMES = S.FRAMES();
        V.LOOP = LOOP;
        V.LOOPSTART = S.LOOPSTART();
        V.LOOPEND = S.LOOPEND();
        V.STEP = STEPOF(PITCH);
        V.GROUP = GROUP;
        // The envelope starts from 0 rather than RAMP's default of 1, so the voice rises over 4
        // blocks, or stays silent at its first sample if the group is paused.
        V.ENV = RAMP{0, 0, 0, 0};
        V.ENV.GO(GROUPPAUSED[GROUP] ? 0.0f : 1.0f, K(), RAMP4);
        V.VOL = RAMP{VOLUME, VOLUME};
        V.PAN = RAMP{PAN, PAN};
        return V;
    }
    // Replaces the volume START set, so it must come after START.
    void FADEIN(int32_t SLOT, float VOLUME, int64_t STEPS, ORVEX::EFFECT::EASINGPROC HOW) {
        VOICES[SLOT].VOL = RAMP{0, 0};
        VOICES[SLOT].VOL.GO(VOLUME, K(), STEPS, HOW);
    }
    // The voice stays ON while it fades: stopped at frame 128, it is removed at frame 384.
    void STOP(int32_t SLOT) {
        VOICES[SLOT].STOPPING = true;
        VOICES[SLOT].ENV.GO(0, K(), RAMP4);
    }
    void PAUSE(int32_t SLOT) {
        VOICES[SLOT].PAUSED = true;
        VOICES[SLOT].ENV.GO(0, K(), RAMP4);
    }
    void RESUME(int32_t SLOT) {
        VOICES[SLOT].PAUSED = false;
        // Under a paused group only the flag is cleared; PAUSEGROUP raises the envelope later.
        if (!GROUPPAUSED[VOICES[SLOT].GROUP]) VOICES[SLOT].ENV.GO(1, K(), RAMP4);
    }
    void VOLUME(int32_t SLOT, float V) {
        // Otherwise an earlier fade's ending would remove the voice once this ramp finished.
        VOICES[SLOT].ENDATFADE = false;
        VOICES[SLOT].VOL.GO(V, K(), RAMP4);
    }
    void PAN(int32_t SLOT, float P) { VOICES[SLOT].PAN.GO(P, K(), RAMP4); }
    void PITCH(int32_t SLOT, float P) { VOICES[SLOT].STEP = STEPOF(P); }
    void FADE(int32_t SLOT, float TARGET, int64_t STEPS, ORVEX::EFFECT::EASINGPROC HOW, bool END) {
        VOICES[SLOT].ENDATFADE = END;
        VOICES[SLOT].VOL.GO(TARGET, K(), STEPS, HOW);
    }
    void GROUPVOLUME(int32_t G, float V) { GROUPS[G].GO(V, K(), RAMP4); }
    void PAUSEGROUP(int32_t G, bool ON) {
        GROUPPAUSED[G] = ON;
        for (VOICE& V : VOICES) {
            // Stopping voices keep their fade-out, and releasing the group leaves voices paused on
            // their own silent.
            if (V.ON && V.GROUP == G && !V.STOPPING && (ON || !V.PAUSED)) V.ENV.GO(ON ? 0.0f : 1.0f, K(), RAMP4);
        }
    }
    void MASTERVOLUME(float V) { MASTER.GO(V, K(), RAMP4); }

    // Stereo only turns down the far side (P 0.5 gives 0.5 and 1); mono follows a cosine and sine,
    // about 0.707 each at the centre, with exact zeros at the ends where rounding could leave a
    // residue.
    static void PANOF(float P, int32_t CHANNELS, float G[2]) {
        if (CHANNELS == 2) {
            G[0] = P > 0 ? 1.0f - P : 1.0f;
            G[1] = P < 0 ? 1.0f + P : 1.0f;
            return;
        }
        const double Q = (static_cast<double>(P) + 1.0) * 0.78539816339744830962;
        G[0] = P >= 1.0f ? 0.0f : static_cast<float>(std::cos(Q));
        G[1] = P <= -1.0f ? 0.0f : static_cast<float>(std::sin(Q));
    }

    void GAIN(const VOICE& V, int64_t KK, float G[2]) const {
        // A curve may overshoot below zero, which would invert the signal.
        const float VOL = V.VOL.AT(KK) > 0.0f ? V.VOL.AT(KK) : 0.0f;
        const float ALL = V.ENV.AT(KK) * VOL * GROUPS[V.GROUP].AT(KK) * MASTER.AT(KK);
        float P[2];
        PANOF(V.PAN.AT(KK), V.CHANNELS, P);
        G[0] = ALL * P[0];
        G[1] = ALL * P[1];
    }

    /// Mixes frames up to frame END.
    void RUNTO(int64_t END) {
        OUT.resize(static_cast<size_t>(END) * 2, 0.0f);
        for (; FRAME < END; ++FRAME) {
            const int64_t KK = K(), I = FRAME % GRID;
            float* O = OUT.data() + FRAME * 2;
            O[0] = O[1] = 0.0f;
            for (VOICE& V : VOICES) {
                if (!V.ON) continue;
                const bool SILENT = V.ENV.DONE(KK) && V.ENV.TO == 0.0f;
                if (I == 0 && ((V.STOPPING && SILENT) || (V.ENDATFADE && V.VOL.DONE(KK)))) {
                    V.ON = false;
                    continue;
                }
                // Skipped before POS advances, so a paused voice resumes at the sample where it
                // fell silent.
                if (SILENT) continue;
                const int64_t END2 = V.LOOP ? V.LOOPEND : V.FRAMES;
                const int64_t AT = static_cast<int64_t>(V.POS >> 32);
                if (AT >= END2) continue;  // ran out: silent until the grid point, then gone
                float G0[2], G1[2];
                GAIN(V, KK, G0);
                GAIN(V, KK + 1, G1);
                // Keeps the fraction's top 24 bits, which a float holds exactly.
                const float F = static_cast<float>((V.POS >> 8) & 0xFFFFFF) * (1.0f / 16777216.0f);
                for (int32_t C = 0; C < 2; ++C) {
                    const int32_t CH = V.CHANNELS == 2 ? C : 0;
                    const float A = V.DATA[AT * V.CHANNELS + CH];
                    float B = 0.0f;
                    if (AT + 1 < END2) {
                        B = V.DATA[(AT + 1) * V.CHANNELS + CH];
                    } else if (V.LOOP) {
                        // The last frame of a loop blends into its first; without a loop it blends
                        // towards 0.
                        B = V.DATA[V.LOOPSTART * V.CHANNELS + CH];
                    }
                    const float S = A + (B - A) * F;
                    const float D = (G1[C] - G0[C]) / 64.0f;
                    // At I = 32 the gain is halfway between G0 and G1.
                    O[C] += S * (G0[C] + D * static_cast<float>(I));
                }
                V.POS += V.STEP;
                const int64_t NOW = static_cast<int64_t>(V.POS >> 32);
                if (V.LOOP && NOW >= END2) {
                    // The remainder covers steps longer than the loop: with a loop from 10 to 14,
                    // position 23 becomes 11. The fraction is kept, and the loop must not be
                    // empty.
                    const int64_t W = V.LOOPSTART + (NOW - V.LOOPSTART) % (END2 - V.LOOPSTART);
                    V.POS = (static_cast<uint64_t>(W) << 32) | (V.POS & 0xFFFFFFFFu);
                }
            }
            // Clamped only after all voices are summed, so loud voices of opposite sign can still
            // cancel.
            for (int C = 0; C < 2; ++C) O[C] = O[C] > 1.0f ? 1.0f : (O[C] < -1.0f ? -1.0f : O[C]);
        }
    }
};

}  // namespace ORVEXTEST
