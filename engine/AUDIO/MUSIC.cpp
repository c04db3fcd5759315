/*
 * Turns a music file, or bytes in memory, into a stream of frames at MIXRATE that a voice plays
 * while the rest is still being decoded. Opening a MUSIC reads only the header; each playing gets
 * a STREAM with its own reader, converter and buffer. Frames go from the reader through the
 * converter into PENDING, and from there into a ring buffer whose WRITTEN and TAKEN counters tell
 * how full it is. A STREAM must be opened, then pre-rolled, before it is handed to the voice;
 * SERVICE afterwards keeps the ring filled.
 */
#include "MUSIC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "STREAM.h"

namespace ORVEX::AUDIO {

namespace DETAIL {

// BYTES wins over FILE when both are set.
bool MUSICSOURCE::OPEN(BYTESOURCE& OUT) const {
    if (BYTES) {
        OUT.OPENMEMORY(BYTES);
        return true;
    }
    return OUT.OPENFILE(FILE);
}

namespace {

// A frame at MIXRATE as the nearest frame at RATE.
int64_t ATRATE(int64_t FRAME, int32_t RATE) noexcept {
    // At 44100 Hz, frame 48000 becomes 48000 x 44100 / 48000 = 44100.
    return static_cast<int64_t>(std::llround(static_cast<double>(FRAME) * RATE / MIXRATE));
}

}  // namespace

// Room for stereo, since the channel count is known only once OPEN has read the file; mono fills
// just the first half.
STREAM::STREAM() { BUFFER.SAMPLES = std::make_unique<float[]>(STREAMBUFFER::CAPACITY * MIXCHANNELS); }

bool STREAM::OPEN(const MUSICSOURCE& SOURCE, bool LOOPING, int64_t LOOPSTART, int64_t LOOPEND) {
    BYTESOURCE IN;
    if (!SOURCE.OPEN(IN) || !READER.OPEN(std::move(IN))) return false;
    const int32_t RATE = READER.RATE();
    BUFFER.CHANNELS = READER.CHANNELS();
    if (!CONVERT.SETUP(RATE, MIXRATE, BUFFER.CHANNELS)) return false;
    LOOP = LOOPING;
    LOOPFROM = std::max<int64_t>(0, ATRATE(LOOPSTART, RATE));
    // From here on -1 means the end of the file. A loop end that rounds to or before the start
    // counts as that too, so the loop is never empty.
    LOOPTO = LOOPEND > 0 ? ATRATE(LOOPEND, RATE) : -1;
    if (LOOPTO >= 0 && LOOPTO <= LOOPFROM) LOOPTO = -1;
    INPUT.resize(static_cast<size_t>(CHUNKFRAMES) * static_cast<size_t>(BUFFER.CHANNELS));
    return true;
}

// One chunk of the file through the converter into PENDING; at the file's
// (or the loop's) end, back to the loop's start or the converter's tail.
bool STREAM::DECODEMORE() {
    // Drops what PENDING held, so call this only once WRITEPENDING has emptied it.
    PENDING.clear();
    PENDINGFROM = 0;
    int64_t WANT = CHUNKFRAMES;
    // The read stops exactly at the loop's end: with LOOPTO 1000 and AT 900 at most 100 frames are
    // asked for, and at AT 1000 none, which leads to the turn below.
    if (LOOP && LOOPTO >= 0) WANT = std::min(WANT, LOOPTO - AT);
    const int64_t GOT = WANT > 0 ? READER.READ(INPUT.data(), WANT) : 0;
    if (GOT > 0) {
        AT += GOT;
        SINCESEEK += GOT;
        CONVERT.PUSH(INPUT.data(), GOT, PENDING);
        return true;
    }
    // the end; a loop that gave no frames since its last turn would spin forever
    if (GOT == 0 && LOOP && SINCESEEK > 0 && READER.SEEK(LOOPFROM)) {
        // The converter is neither finished nor reset here, so the loop's first frames follow its
        // last ones as if the file simply ran on. PENDING stays empty this time; the caller's next
        // round reads on.
        AT = LOOPFROM;
        SINCESEEK = 0;
        return true;
    }
    // the end, or a damaged file: the music ends with what it has
    CONVERT.FINISH(PENDING);
    INPUTDONE = true;
    return true;
}

// Moves as much of PENDING as fits into the ring; the remainder waits behind PENDINGFROM for the
// next call.
void STREAM::WRITEPENDING() {
    const size_t C = static_cast<size_t>(BUFFER.CHANNELS);
    const uint64_t WRITTEN = BUFFER.WRITTEN.load(std::memory_order_relaxed);
    const uint64_t FREE = STREAMBUFFER::CAPACITY - (WRITTEN - BUFFER.TAKEN.load(std::memory_order_acquire));
    const uint64_t N = std::min<uint64_t>(FREE, (PENDING.size() - PENDINGFROM) / C);
    // WRITTEN and TAKEN count frames and are not wrapped; the mask makes a ring index of them,
    // which needs CAPACITY to be a power of two.
    constexpr uint64_t MASK = STREAMBUFFER::CAPACITY - 1;
    for (uint64_t DONE = 0; DONE < N;) {
        const uint64_t AT = (WRITTEN + DONE) & MASK;
        // With WRITTEN 100 frames short of the ring's end and N 300, the first piece is 100 frames
        // and the second 200, from index 0.
        const uint64_t PIECE = std::min(N - DONE, STREAMBUFFER::CAPACITY - AT);
        std::memcpy(BUFFER.SAMPLES.get() + AT * C, PENDING.data() + PENDINGFROM + DONE * C, PIECE * C * sizeof(float));
        DONE += PIECE;
    }
    PENDINGFROM += static_cast<size_t>(N) * C;
    // Published after the copies, with release order, so that whoever acquires the new count also
    // sees the samples.
    BUFFER.WRITTEN.store(WRITTEN + N, std::memory_order_release);
}

// Fills the ring until there is no room for another chunk; true when it decoded something or
// marked the end.
bool STREAM::SERVICE() {
    bool DID = false;
    for (;;) {
        WRITEPENDING();
        if (PENDINGFROM < PENDING.size()) return DID;  // the buffer is full
        if (INPUTDONE) {
            if (!BUFFER.FINISHED.load(std::memory_order_relaxed)) {
                // Set only once the converter's tail is in the ring, so nothing is cut off.
                BUFFER.FINISHED.store(true, std::memory_order_release);
                DID = true;
            }
            return DID;
        }
        const uint64_t QUEUED =
            BUFFER.WRITTEN.load(std::memory_order_relaxed) - BUFFER.TAKEN.load(std::memory_order_acquire);
        if (STREAMBUFFER::CAPACITY - QUEUED < static_cast<uint64_t>(CHUNKFRAMES)) return DID;
        DID |= DECODEMORE();
    }
}

// Stops early when the music is shorter than FRAMES; FINISHED is left to SERVICE.
void STREAM::PREROLL(uint64_t FRAMES) {
    while (BUFFER.WRITTEN.load(std::memory_order_relaxed) < FRAMES && !INPUTDONE) {
        DECODEMORE();
        WRITEPENDING();
        if (PENDINGFROM < PENDING.size()) return;  // full already
    }
}

}  // namespace DETAIL

MUSIC::MUSIC() noexcept = default;
MUSIC::~MUSIC() = default;
MUSIC::MUSIC(const MUSIC&) = default;
MUSIC& MUSIC::operator=(const MUSIC&) = default;
MUSIC::MUSIC(MUSIC&&) noexcept = default;
MUSIC& MUSIC::operator=(MUSIC&&) noexcept = default;

namespace {

// The source with what its header says, or null when it is no music we play.
std::shared_ptr<const DETAIL::MUSICSOURCE> EXAMINED(DETAIL::MUSICSOURCE&& SOURCE) {
    // This reader serves the header only and is dropped on return.
    DETAIL::BYTESOURCE IN;
    DETAIL::PCMREADER READER;
    if (!SOURCE.OPEN(IN) || !READER.OPEN(std::move(IN))) return nullptr;
    SOURCE.RATE = READER.RATE();
    SOURCE.CHANNELS = READER.CHANNELS();
    SOURCE.FRAMES = READER.FRAMES();
    return std::make_shared<const DETAIL::MUSICSOURCE>(std::move(SOURCE));
}

// A new playing of SOURCE, decoded up to its pre-roll.
std::shared_ptr<DETAIL::STREAM> STARTED(const DETAIL::MUSICSOURCE& SOURCE, const PLAYSETTINGS& SETTINGS,
                                        int64_t LOOPFROM, int64_t LOOPTO) {
    auto S = std::make_shared<DETAIL::STREAM>();
    if (!S->OPEN(SOURCE, ISTRUE(SETTINGS.LOOP), LOOPFROM, LOOPTO)) return nullptr;
    S->PREROLL(DETAIL::STREAM::PREROLLFRAMES);
    return S;
}

}  // namespace

BOOLEAN MUSIC::OPENFILE(const std::string& FILE) {
    // Also resets the loop points, so set them after opening.
    CLOSE();
    DETAIL::MUSICSOURCE S;
    S.FILE = FILE;
    SOURCE = EXAMINED(std::move(S));
    return TOBOOLEAN(SOURCE != nullptr);
}

BOOLEAN MUSIC::OPENMEMORY(const void* DATA, int64_t SIZE) {
    CLOSE();
    if (!DATA || SIZE <= 0) return BOOLEAN::FALSE;
    const auto* P = static_cast<const uint8_t*>(DATA);
    DETAIL::MUSICSOURCE S;
    S.BYTES = std::make_shared<const std::vector<uint8_t>>(P, P + SIZE);
    SOURCE = EXAMINED(std::move(S));
    return TOBOOLEAN(SOURCE != nullptr);
}

void MUSIC::CLOSE() noexcept {
    SOURCE.reset();
    LOOPFROM = LOOPTO = 0;
}

BOOLEAN MUSIC::EMPTY() const noexcept { return TOBOOLEAN(!SOURCE); }
int32_t MUSIC::RATE() const noexcept { return SOURCE ? SOURCE->RATE : 0; }
int32_t MUSIC::CHANNELS() const noexcept { return SOURCE ? SOURCE->CHANNELS : 0; }

int64_t MUSIC::FRAMES() const noexcept {
    if (!SOURCE || SOURCE->FRAMES <= 0) return 0;
    return RESAMPLER::OUTPUTFRAMES(SOURCE->FRAMES, SOURCE->RATE, MIXRATE);
}

double MUSIC::DURATION() const noexcept { return static_cast<double>(FRAMES()) / MIXRATE; }

int64_t MUSIC::LOOPSTART() const noexcept { return LOOPFROM; }
void MUSIC::LOOPSTART(int64_t FRAME) noexcept { LOOPFROM = std::max<int64_t>(FRAME, 0); }
// An unset end stays 0 inside, which STREAM::OPEN takes as the file's end even when the header
// gives no length.
int64_t MUSIC::LOOPEND() const noexcept { return LOOPTO > 0 ? LOOPTO : FRAMES(); }
void MUSIC::LOOPEND(int64_t FRAME) noexcept { LOOPTO = std::max<int64_t>(FRAME, 0); }

VOICE MUSIC::PLAY(const PLAYSETTINGS& SETTINGS) const {
    // The output is checked first, so nothing is decoded without one.
    if (!SOURCE || !DETAIL::OUTPUTREADY()) return VOICE{};
    auto S = STARTED(*SOURCE, SETTINGS, LOOPFROM, LOOPTO);
    if (!S) return VOICE{};
    return DETAIL::STARTVOICE(SETTINGS, nullptr, 0, 0, std::move(S));
}

VOICE CROSSFADE(VOICE FROM, const MUSIC& NEXT, float SECONDS, EFFECT::EASING EASING, const PLAYSETTINGS& SETTINGS) {
    std::shared_ptr<DETAIL::STREAM> S;
    if (NEXT.SOURCE && DETAIL::OUTPUTREADY()) S = STARTED(*NEXT.SOURCE, SETTINGS, NEXT.LOOPFROM, NEXT.LOOPTO);
    // without the new music the old one still fades out
    return DETAIL::CROSSFADEVOICE(FROM, SECONDS, EASING, SETTINGS, std::move(S));
}

}  // namespace ORVEX::AUDIO
