#include "FADE.h"

#include <algorithm>
#include <cstring>

#include "EFFECTSUPPORT.h"
#include "TRANSITIONS.h"

namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT {

std::unique_ptr<EFFECT::ANIMATION> ANIM;

namespace {

// The plain paint: the old picture copied whole, then the new one blended
// over it. Old picture and blend meet band by band, so that the blend finds
// the rows just copied still in the cache. Each pixel depends on its own
// place alone, so this gives what one whole copy and one whole blend give.
void PAINTINTWOPASSES(GRAPHICS::BITMAP& DEST, const gfx_image* TGT, int32_t A) {
    int64_t ROWS = std::max<int64_t>(OLDBITMAP.HANDLE() ? OLDBITMAP.HEIGHT() : 0,
                                     NEWBITMAP.HANDLE() ? NEWBITMAP.HEIGHT() : 0);
    if (TGT) ROWS = std::min<int64_t>(ROWS, TGT->height);
    const int64_t BAND = TGT ? std::max<int64_t>(1, 65536 / TGT->pitch) : ROWS;
    const auto LASTCOLUMN = static_cast<int32_t>(NEWBITMAP.WIDTH()) - 1;
    for (int64_t Y = 0; Y < ROWS; Y += BAND) {
        const auto Y0 = static_cast<int32_t>(Y);
        const auto N = static_cast<int32_t>(std::min(BAND, ROWS - Y));
        OLDBITMAP.DRAWTO(DEST, 0, Y0, 0, Y0, 0, N, GRAPHICS::RASTEROP::PSET);
        gfx_put(DEST.HANDLE(), 0.0f, static_cast<float>(Y0), NEWBITMAP.HANDLE(), 0, Y0, LASTCOLUMN, Y0 + N - 1, 9, A,
                nullptr, nullptr);
    }
}

#if ORVEX_HAVE_AVX2
// One target row of N pixels from the old and the new picture's rows, each
// read once: code 9 at alpha A over the old pixel, the old pixel itself where
// the new one is the mask colour. FULL (A = 255) takes the new pixel whole.
template <bool FULL>
ORVEX_TARGET_AVX2 inline __m256i FADE8(__m256i S, __m256i D, __m256i F) noexcept {
    return _mm256_blendv_epi8(FULL ? S : SUPPORT::MIX8(S, D, F, F), D, SUPPORT::MASKLANES(S));
}

template <bool FULL>
ORVEX_TARGET_AVX2 void FADEROW(uint32_t* __restrict OUT, const uint32_t* __restrict OLD,
                                       const uint32_t* __restrict NEW, int64_t N, int32_t A) noexcept {
    // (A + 1) x 256 in 16-bit lanes; never used at A = 255, where it would not fit
    const __m256i F = _mm256_set1_epi16(static_cast<int16_t>((A + 1) << 8));
    int64_t I = 0;
    for (; I + 8 <= N; I += 8) {
        const __m256i S = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(NEW + I));
        const __m256i D = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(OLD + I));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(OUT + I), FADE8<FULL>(S, D, F));
    }
    if (I < N) {
        const __m256i M = SUPPORT::FIRSTLANES(N - I);
        const __m256i S = _mm256_maskload_epi32(reinterpret_cast<const int*>(NEW + I), M);
        const __m256i D = _mm256_maskload_epi32(reinterpret_cast<const int*>(OLD + I), M);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(OUT + I), M, FADE8<FULL>(S, D, F));
    }
}
#endif

// Whether one pass can paint the turn: the pictures are 32-bit like the
// target, of one size and distinct from it, so that every pixel they cover
// reads an old and a new pixel nothing has changed yet; and the old one is
// drawn at all (DRAWTO skips it when faded out without a saved channel).
bool ONEPASS(const gfx_image* TGT, const gfx_image* OLD, const gfx_image* NEW) noexcept {
    return SUPPORT::HASAVX2() && gfx_screen_buffer() && TGT && OLD && NEW && TGT->bpp == 4 && OLD->bpp == 4 &&
           NEW->bpp == 4 && OLD != TGT && NEW != TGT && OLD->width == NEW->width && OLD->height == NEW->height &&
           (OLDBITMAP.ALPHACHANNEL() || OLDBITMAP.ALPHA() >= 4);
}

void PAINTINONEPASS(gfx_image* TGT, const gfx_image* OLD, const gfx_image* NEW, int32_t A) {
#if ORVEX_HAVE_AVX2
    const int64_t ROWS = std::min(OLD->height, TGT->height);
    const int64_t COLS = std::min(OLD->width, TGT->width);
    for (int64_t Y = 0; Y < ROWS; ++Y) {
        const auto R = static_cast<uint32_t>(Y);
        auto* OUT = reinterpret_cast<uint32_t*>(PLATFORM::IMAGEROW(TGT, R));
        const auto* O = reinterpret_cast<const uint32_t*>(PLATFORM::IMAGEROW(OLD, R));
        const auto* S = reinterpret_cast<const uint32_t*>(PLATFORM::IMAGEROW(NEW, R));
        if (A == 0) {
            std::memcpy(OUT, O, static_cast<size_t>(COLS) * 4);  // the blend adds nothing
        } else if (A == 255) {
            FADEROW<true>(OUT, O, S, COLS, A);
        } else {
            FADEROW<false>(OUT, O, S, COLS, A);
        }
    }
#else
    (void)TGT, (void)OLD, (void)NEW, (void)A;
#endif
}

}  // namespace

void INIT(EFFECT::EASING EASING, float DURATION) { SUPPORT::STARTANIMATION(ANIM, {{0, 255}}, EASING, DURATION); }

BOOLEAN ONFRAME(float) { return SUPPORT::STEP(ANIM); }

void ONPAINT(GRAPHICS::BITMAP& DEST) {
    if (!ANIM) return;
    // the back and elastic curves overshoot: past either end the picture
    // stays fully old or fully new instead of wrapping around
    const int32_t A = std::clamp(SUPPORT::ROUNDEVEN(ANIM->VALUE()), 0, 255);
    gfx_image* TGT = SUPPORT::TARGETOF(DEST);
    const gfx_image* OLD = OLDBITMAP.HANDLE();
    const gfx_image* NEW = NEWBITMAP.HANDLE();
    if (ONEPASS(TGT, OLD, NEW)) {
        PAINTINONEPASS(TGT, OLD, NEW, A);
    } else {
        PAINTINTWOPASSES(DEST, TGT, A);
    }
}

}  // namespace ORVEX::ENGINE::TRANSITION::FADEEFFECT
