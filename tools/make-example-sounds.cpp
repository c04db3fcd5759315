// Synthesises the sound example's three sounds and writes them into a folder:
//
//     orvex_make_example_sounds <folder>
//
// bounce.wav  0.4 s, mono, 48 kHz: a thump whose pitch falls, with a click
//             of filtered noise on top (written by the engine's SAVEWAV);
// calm.ogg    16 s, stereo, 44.1 kHz: slow pad chords and a soft arpeggio;
// chase.ogg   12 s, stereo, 48 kHz: a driving bass, hi-hats and a lead.
// Both tracks are whole bars that end where they begin, so that they loop
// without a seam. Everything comes from fixed formulas and a seeded noise,
// so every run writes the same files.
#include <ORVEX.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

// A small generator of our own: the same numbers everywhere.
struct NOISE {
    uint32_t STATE = 0x12345678u;
    double NEXT() {
        STATE ^= STATE << 13;
        STATE ^= STATE >> 17;
        STATE ^= STATE << 5;
        return static_cast<double>(STATE) / 4294967296.0 * 2.0 - 1.0;
    }
};

double MIDIHZ(int NOTE) { return 440.0 * std::pow(2.0, (NOTE - 69) / 12.0); }

// ---- The bounce ------------------------------------------------------------------------

std::vector<float> BOUNCE() {
    const int32_t RATE = 48000, N = RATE * 4 / 10;
    std::vector<float> S(static_cast<size_t>(N));
    NOISE R;
    double PHASE = 0.0, LOW = 0.0;
    for (int32_t I = 0; I < N; ++I) {
        const double T = static_cast<double>(I) / RATE;
        const double HZ = 95.0 + 130.0 * std::exp(-T * 18.0);  // the pitch falls as the ball squashes
        PHASE += 2 * PI * HZ / RATE;
        const double BODY = std::sin(PHASE) * std::exp(-T * 11.0);
        LOW += 0.35 * (R.NEXT() - LOW);  // noise, gently low-passed
        const double CLICK = LOW * std::exp(-T * 260.0);
        const double ATTACK = std::min(1.0, T * 2000.0);  // half a millisecond in
        S[static_cast<size_t>(I)] = static_cast<float>(0.8 * ATTACK * (0.85 * BODY + 0.6 * CLICK));
    }
    return S;
}

// ---- The tracks ------------------------------------------------------------------------

struct TRACK {
    int32_t RATE;
    double SECONDS;
    std::vector<float> S;  // stereo
    TRACK(int32_t R, double SEC) : RATE(R), SECONDS(SEC), S(static_cast<size_t>(R * SEC) * 2, 0.0f) {}
    // A note of HZ from START for LENGTH seconds: sine plus a little of its
    // octave, with a soft attack and release, placed at PAN.
    void NOTE(double START, double LENGTH, double HZ, double LEVEL, double PAN, double ATTACK = 0.01) {
        const int64_t FROM = static_cast<int64_t>(START * RATE), COUNT = static_cast<int64_t>(LENGTH * RATE);
        const double L = LEVEL * std::cos((PAN + 1) * PI / 4), RIGHT = LEVEL * std::sin((PAN + 1) * PI / 4);
        for (int64_t I = 0; I < COUNT; ++I) {
            const int64_t AT = FROM + I;
            if (AT < 0 || AT * 2 + 1 >= static_cast<int64_t>(S.size())) break;
            const double T = static_cast<double>(I) / RATE;
            const double ENV = std::min(1.0, T / ATTACK) * std::min(1.0, (LENGTH - T) / 0.05);
            const double V = ENV * (std::sin(2 * PI * HZ * T) + 0.25 * std::sin(4 * PI * HZ * T));
            S[static_cast<size_t>(AT * 2)] += static_cast<float>(L * V);
            S[static_cast<size_t>(AT * 2 + 1)] += static_cast<float>(RIGHT * V);
        }
    }
    void HAT(double START, double LEVEL, NOISE& R) {
        const int64_t FROM = static_cast<int64_t>(START * RATE), COUNT = RATE / 20;
        double PREVIOUS = 0.0;
        for (int64_t I = 0; I < COUNT && (FROM + I) * 2 + 1 < static_cast<int64_t>(S.size()); ++I) {
            const double N = R.NEXT();
            const double HIGH = N - PREVIOUS;  // the noise's high end only
            PREVIOUS = N;
            const double V = LEVEL * HIGH * std::exp(-static_cast<double>(I) / RATE * 60.0);
            S[static_cast<size_t>((FROM + I) * 2)] += static_cast<float>(V * 0.8);
            S[static_cast<size_t>((FROM + I) * 2 + 1)] += static_cast<float>(V);
        }
    }
};

TRACK CALM() {
    TRACK T(44100, 16.0);
    const int CHORDS[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
    for (int BAR = 0; BAR < 4; ++BAR) {
        for (int V = 0; V < 3; ++V) T.NOTE(BAR * 4.0, 3.95, MIDIHZ(CHORDS[BAR][V]), 0.09, -0.5 + 0.5 * V, 0.6);
        T.NOTE(BAR * 4.0, 3.95, MIDIHZ(CHORDS[BAR][0] - 12), 0.12, 0.0, 0.3);
        for (int STEP = 0; STEP < 8; ++STEP) {
            const int PITCH = CHORDS[BAR][STEP % 3] + 12 * (1 + STEP / 6);
            T.NOTE(BAR * 4.0 + STEP * 0.5, 0.45, MIDIHZ(PITCH), 0.05, STEP % 2 ? 0.6 : -0.6);
        }
    }
    return T;
}

TRACK CHASE() {
    TRACK T(48000, 12.0);
    NOISE R;
    const int BASS[4] = {40, 40, 43, 38};  // E E G D, a bar of 3 s each
    for (int BAR = 0; BAR < 4; ++BAR) {
        for (int STEP = 0; STEP < 12; ++STEP) {
            const double AT = BAR * 3.0 + STEP * 0.25;
            T.NOTE(AT, 0.2, MIDIHZ(BASS[BAR] + (STEP % 4 == 3 ? 12 : 0)), 0.22, 0.0, 0.004);
            T.HAT(AT + 0.125, STEP % 2 ? 0.25 : 0.15, R);
            if (STEP % 3 == 0) T.NOTE(AT, 0.22, MIDIHZ(BASS[BAR] + 24 + (STEP / 3) * 3), 0.08, 0.4, 0.005);
        }
    }
    return T;
}

// ---- Writing ----------------------------------------------------------------------------

struct FILECLOSER {
    void operator()(std::FILE* F) const noexcept { std::fclose(F); }
};

bool WRITEPAGE(std::FILE* F, const ogg_page& P) {
    return std::fwrite(P.header, 1, static_cast<size_t>(P.header_len), F) == static_cast<size_t>(P.header_len) &&
           std::fwrite(P.body, 1, static_cast<size_t>(P.body_len), F) == static_cast<size_t>(P.body_len);
}

// The track as Ogg Vorbis at quality 0.4, through libvorbisenc.
bool WRITEOGG(const std::string& PATH, const TRACK& T) {
    std::unique_ptr<std::FILE, FILECLOSER> F(std::fopen(PATH.c_str(), "wb"));
    if (!F) return false;
    vorbis_info VI;
    vorbis_info_init(&VI);
    if (vorbis_encode_init_vbr(&VI, 2, T.RATE, 0.4f) != 0) return false;
    vorbis_comment VC;
    vorbis_comment_init(&VC);
    vorbis_comment_add_tag(&VC, "ENCODER", "orvex_make_example_sounds");
    vorbis_dsp_state VD;
    vorbis_block VB;
    vorbis_analysis_init(&VD, &VI);
    vorbis_block_init(&VD, &VB);
    ogg_stream_state OS;
    ogg_stream_init(&OS, 0x4F52);  // a fixed serial number: the same bytes every run
    ogg_packet HEAD, COMM, CODE;
    vorbis_analysis_headerout(&VD, &VC, &HEAD, &COMM, &CODE);
    ogg_stream_packetin(&OS, &HEAD);
    ogg_stream_packetin(&OS, &COMM);
    ogg_stream_packetin(&OS, &CODE);
    bool OK = true;
    ogg_page PAGE;
    while (ogg_stream_flush(&OS, &PAGE)) OK &= WRITEPAGE(F.get(), PAGE);
    const int64_t FRAMES = static_cast<int64_t>(T.S.size() / 2);
    for (int64_t AT = 0;; AT += 1024) {
        const int N = static_cast<int>(std::clamp<int64_t>(FRAMES - AT, 0, 1024));
        if (N > 0) {
            float** BUFFER = vorbis_analysis_buffer(&VD, N);
            for (int I = 0; I < N; ++I) {
                BUFFER[0][I] = T.S[static_cast<size_t>((AT + I) * 2)];
                BUFFER[1][I] = T.S[static_cast<size_t>((AT + I) * 2 + 1)];
            }
        }
        vorbis_analysis_wrote(&VD, N);  // 0: the end
        while (vorbis_analysis_blockout(&VD, &VB) == 1) {
            vorbis_analysis(&VB, nullptr);
            vorbis_bitrate_addblock(&VB);
            ogg_packet P;
            while (vorbis_bitrate_flushpacket(&VD, &P)) {
                ogg_stream_packetin(&OS, &P);
                while (ogg_stream_pageout(&OS, &PAGE)) OK &= WRITEPAGE(F.get(), PAGE);
            }
        }
        if (N == 0) break;
    }
    while (ogg_stream_flush(&OS, &PAGE)) OK &= WRITEPAGE(F.get(), PAGE);
    ogg_stream_clear(&OS);
    vorbis_block_clear(&VB);
    vorbis_dsp_clear(&VD);
    vorbis_comment_clear(&VC);
    vorbis_info_clear(&VI);
    return OK && std::fclose(F.release()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string DIR = argv[1];
    const std::vector<float> THUMP = BOUNCE();
    bool OK = ORVEX::ISTRUE(ORVEX::AUDIO::SAVEWAV(DIR + "/bounce.wav", THUMP.data(), static_cast<int64_t>(THUMP.size()), 1, 48000));
    OK &= WRITEOGG(DIR + "/calm.ogg", CALM());
    OK &= WRITEOGG(DIR + "/chase.ogg", CHASE());
    if (!OK) std::fprintf(stderr, "%s: could not write the sounds into %s\n", argv[0], DIR.c_str());
    return OK ? 0 : 1;
}
