// Splitting a large pixel operation into bands of rows for the engine's
// helper threads (internal; not part of the public API). The number of
// threads is the setting of THREADS.h.
//
//     WORKERS::FORROWS(H, W, [&](int32_t Y0, int32_t Y1) {
//         for (int32_t Y = Y0; Y < Y1; ++Y) ...;  // rows Y0 to Y1 - 1
//     });
//
// BAND is called once for every band, bands cover rows 0 to H - 1 exactly
// once, and several bands run at the same time: a band writes its own rows
// only, and reads nothing another band writes, so that every pixel comes out
// as on one thread. Work too small to pay for the hand-over runs as one band
// on the calling thread, and so does a FORROWS called from inside a band.
// A BAND that takes a third argument also learns the band's number, below
// MOSTBANDS(), to pick scratch memory of its own that the caller set up.
#pragma once

#include <cstdint>
#include <type_traits>

namespace ORVEX::GRAPHICS::WORKERS {

/// Runs BAND(Y0, Y1) over rows 0 to H - 1 of PIXELSPERROW pixels each, in
/// bands shared among the threads when the work is large enough.
template <class F>
void FORROWS(int32_t H, int64_t PIXELSPERROW, F&& BAND);

/// The most bands a FORROWS uses with the present number of threads.
[[nodiscard]] int32_t MOSTBANDS() noexcept;

/// The least pixels an operation must touch before it is split (tests lower
/// it to split small operations too); returns the former value.
int64_t MINPIXELS(int64_t PIXELS) noexcept;

// ---- Below: the type-erased hand-over ----

namespace DETAIL {
using CALL = void (*)(const void* BAND, int32_t Y0, int32_t Y1, int32_t NUMBER);
void RUN(int32_t H, int64_t PIXELSPERROW, CALL FN, const void* BAND);
}  // namespace DETAIL

template <class F>
void FORROWS(int32_t H, int64_t PIXELSPERROW, F&& BAND) {
    using BODY = std::remove_reference_t<F>;
    DETAIL::RUN(
        H, PIXELSPERROW,
        [](const void* B, int32_t Y0, int32_t Y1, int32_t NUMBER) {
            if constexpr (std::is_invocable_v<const BODY&, int32_t, int32_t, int32_t>) {
                (*static_cast<const BODY*>(B))(Y0, Y1, NUMBER);
            } else {
                (void)NUMBER;
                (*static_cast<const BODY*>(B))(Y0, Y1);
            }
        },
        static_cast<const void*>(&BAND));
}

}  // namespace ORVEX::GRAPHICS::WORKERS
