/// \file
/// Sample-rate conversion: a polyphase windowed-sinc filter, used once when a
/// sound is loaded and continuously for streamed music.
///
/// Quality, for every pair of rates:
///   - passband 0 to 90 % of the lower of the two Nyquist frequencies, flat
///     within 0.001 dB;
///   - stopband from that Nyquist frequency on, at least 120 dB down (Kaiser
///     window, beta 12.8, 168 taps per output frame and channel when
///     upsampling, more in proportion when downsampling);
///   - a 1 kHz sine converted from 44.1 to 48 kHz keeps a signal-to-noise
///     ratio above 130 dB (about 140, the limit of 32-bit floats; libsamplerate
///     at its medium quality, the setting with the same passband, reaches 142).
/// Float accumulation: each output sample is a dot product summed in eight
/// running sums, added pairwise at the end.
/// Each output frame lies at input time n x INRATE / OUTRATE exactly (the
/// filter is centred, no delay); input before the first frame and after the
/// last counts as silence. When a table of every phase of the reduced ratio
/// would be larger than a blended one (odd rates such as 44056 Hz), the two
/// nearest of up to 1025 phases are blended linearly, which keeps the figures
/// above. Filters are designed once per pair of rates and shared.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ORVEX::AUDIO {

namespace DETAIL {
struct RESAMPLEFILTER;
}  // namespace DETAIL

/// Converts interleaved float frames of one or two channels from one rate to
/// another, in pieces: the output of a stream pushed in any number of pieces
/// is the same as of the stream pushed whole.
class RESAMPLER {
public:
    /// The lowest rate converted, in frames per second.
    static constexpr int32_t MINRATE = 1000;
    /// The highest rate converted, in frames per second.
    static constexpr int32_t MAXRATE = 384000;

    /// Prepares a conversion; false (and nothing to convert) when a rate is
    /// outside MINRATE to MAXRATE or CHANNELS is not 1 or 2.
    bool SETUP(int32_t INRATE, int32_t OUTRATE, int32_t CHANNELS);
    /// Converts FRAMES more input frames and appends what output they
    /// complete to OUT.
    void PUSH(const float* IN, int64_t FRAMES, std::vector<float>& OUT);
    /// Ends the input: appends the rest of the output, up to
    /// OUTPUTFRAMES(all input frames pushed).
    void FINISH(std::vector<float>& OUT);
    /// Output frames of a whole conversion of FRAMES input frames:
    /// ceil(FRAMES x OUTRATE / INRATE); 0 for rates outside the range.
    [[nodiscard]] static int64_t OUTPUTFRAMES(int64_t FRAMES, int32_t INRATE, int32_t OUTRATE) noexcept;
    /// Filter taps per output frame and channel (0 when the rates are equal).
    [[nodiscard]] int32_t TAPS() const noexcept { return NTAPS; }

private:
    void PRODUCE(std::vector<float>& OUT, int64_t LIMIT);
    void COMPACT();

    int32_t CHANNELS = 0;
    int64_t L = 1;  // output frames per M input frames, reduced
    int64_t M = 1;
    bool SAME = true;
    int32_t NTAPS = 0;
    int32_t HALF = 0;
    std::shared_ptr<const DETAIL::RESAMPLEFILTER> DESIGNED;
    std::vector<float> INPUT[2];   // the input still needed, per channel
    int64_t BASE = 0;              // input index of INPUT[c][0]
    int64_t PUSHED = 0;            // input frames pushed
    int64_t PRODUCED = 0;          // output frames produced
    int64_t POS = 0;               // input index of the next output frame's time (floor)
    int64_t REM = 0;               // and its remainder, in 1/L of an input frame
};

}  // namespace ORVEX::AUDIO
