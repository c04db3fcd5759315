/// \file
/// RGB and HSL colour triples that convert into each other.
#pragma once

#include <cstdint>
#include <memory>

namespace ORVEX::COLOR {

class HSLTRIPLE;

/// Red, green, blue and alpha as plain integers (0 to 255 by convention; no
/// value is clamped, so a triple may carry offsets such as -255).
///
/// A triple can hand out its colour in HSL as a companion it owns: made on
/// first request, kept while the colour stays the same, and released by every
/// setter, so a companion never outlives a change of its owner. Copies are
/// deep, companions included.
class RGBTRIPLE {
public:
    /// The colour R, G, B with alpha A, and no companion.
    explicit RGBTRIPLE(int32_t R = 0, int32_t G = 0, int32_t B = 0, int32_t A = 255) noexcept;
    ///@{
    /// Copies are deep (the companion too); a move takes the companion along.
    RGBTRIPLE(const RGBTRIPLE& OTHER);
    RGBTRIPLE(RGBTRIPLE&& OTHER) noexcept;
    RGBTRIPLE& operator=(const RGBTRIPLE& OTHER);
    RGBTRIPLE& operator=(RGBTRIPLE&& OTHER) noexcept;
    ///@}
    ~RGBTRIPLE();

    [[nodiscard]] int32_t RED() const noexcept { return NR; }    ///< The red channel.
    [[nodiscard]] int32_t GREEN() const noexcept { return NG; }  ///< The green channel.
    [[nodiscard]] int32_t BLUE() const noexcept { return NB; }   ///< The blue channel.
    [[nodiscard]] int32_t ALPHA() const noexcept { return NA; }  ///< The alpha channel.
    void RED(int32_t V) noexcept;    ///< Sets red; releases the HSL companion.
    void GREEN(int32_t V) noexcept;  ///< Sets green; releases the HSL companion.
    void BLUE(int32_t V) noexcept;   ///< Sets blue; releases the HSL companion.
    void ALPHA(int32_t V) noexcept;  ///< Sets alpha; releases the HSL companion.

    /// Packs alpha, red, green and blue into bits 24, 16, 8 and 0 without
    /// masking: fields outside 0..255 spill into their neighbours.
    [[nodiscard]] uint32_t VALUE() const noexcept;
    /// Unpacks a colour value into the four channels.
    void VALUE(uint32_t V) noexcept;

    /// The colour in HSL, converted once and kept until the colour changes.
    /// The triple owns the result; the pointer stays valid until the next
    /// setter, DESTROYHSL or destruction.
    [[nodiscard]] HSLTRIPLE* TOHSL();
    /// Sets red, green and blue from C's hue, saturation and lightness and
    /// keeps C's values as the companion; alpha is kept. Null does nothing.
    void FROMHSL(const HSLTRIPLE* C);
    /// Sets red, green and blue from hue (degrees), saturation and lightness
    /// (percent); the companion then holds exactly H, S, L. Alpha is kept.
    void FROMHSL(int32_t H, int32_t S, int32_t L);
    /// Releases the HSL companion, if any.
    void DESTROYHSL() noexcept;
    /// The companion if one is held, without converting; null otherwise.
    [[nodiscard]] const HSLTRIPLE* CACHEDHSL() const noexcept { return PHSL.get(); }

private:
    int32_t NR = 0;
    int32_t NG = 0;
    int32_t NB = 0;
    int32_t NA = 255;
    std::unique_ptr<HSLTRIPLE> PHSL;
};

/// Hue in degrees (0 to 360, where 360 is the hue of 0), saturation and
/// lightness in percent (0 to 100); nothing is clamped or wrapped.
///
/// Owns an RGB companion the same way RGBTRIPLE owns its HSL one.
class HSLTRIPLE {
public:
    /// Hue H, saturation S and lightness L, and no companion.
    explicit HSLTRIPLE(int32_t H = 0, int32_t S = 0, int32_t L = 0) noexcept;
    ///@{
    /// Copies are deep (the companion too); a move takes the companion along.
    HSLTRIPLE(const HSLTRIPLE& OTHER);
    HSLTRIPLE(HSLTRIPLE&& OTHER) noexcept;
    HSLTRIPLE& operator=(const HSLTRIPLE& OTHER);
    HSLTRIPLE& operator=(HSLTRIPLE&& OTHER) noexcept;
    ///@}
    ~HSLTRIPLE();

    [[nodiscard]] int32_t HUE() const noexcept { return NH; }           ///< Hue in degrees.
    [[nodiscard]] int32_t SATITURATION() const noexcept { return NS; }  ///< Saturation in percent.
    [[nodiscard]] int32_t LIGHTNESS() const noexcept { return NL; }     ///< Lightness in percent.
    void HUE(int32_t V) noexcept;           ///< Sets the hue; releases the RGB companion.
    void SATITURATION(int32_t V) noexcept;  ///< Sets the saturation; releases the RGB companion.
    void LIGHTNESS(int32_t V) noexcept;     ///< Sets the lightness; releases the RGB companion.

    /// The colour value of the RGB companion, made (with alpha 255) when
    /// there is none.
    [[nodiscard]] uint32_t VALUE();
    /// Sets hue, saturation and lightness from a colour value; the companion
    /// keeps the value whole, alpha included.
    void VALUE(uint32_t V);

    /// The colour in RGB (alpha 255), converted once and kept until the
    /// colour changes; owned by this triple like RGBTRIPLE::TOHSL's result.
    [[nodiscard]] RGBTRIPLE* TORGB();
    /// Sets hue, saturation and lightness from C's red, green and blue. Null
    /// does nothing.
    void FROMRGB(const RGBTRIPLE* C);
    /// Sets hue, saturation and lightness from red, green and blue; the
    /// companion then holds exactly R, G, B.
    void FROMRGB(int32_t R, int32_t G, int32_t B);
    /// Releases the RGB companion, if any.
    void DESTROYRGB() noexcept;
    /// The companion if one is held, without converting; null otherwise.
    [[nodiscard]] const RGBTRIPLE* CACHEDRGB() const noexcept { return PRGB.get(); }

private:
    int32_t NH = 0;
    int32_t NS = 0;
    int32_t NL = 0;
    std::unique_ptr<RGBTRIPLE> PRGB;
};

/// One channel of the HSL to RGB conversion, in single precision: V1 and V2
/// are the lightness bounds, H the channel's hue as a fraction of a turn.
[[nodiscard]] float HUE2RGB(float V1, float V2, float H) noexcept;

}  // namespace ORVEX::COLOR
