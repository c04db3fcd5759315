/// \file
/// The engine's image class: loading, drawing, pixels, opacity, filters, resize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../MATH/MATH.h"
#include "IMAGE.h"
#include "../TYPES.h"

namespace ORVEX::GRAPHICS {

/// Drawing modes of BITMAP::DRAWTO: eight platform raster operations, thirty
/// blend modes and a caller's own per-pixel callback.
enum class RASTEROP : int32_t {
    PSET = 0,
    PRESET = 1,
    TRANS = 2,
    AND = 3,
    OR = 4,
    XOR = 5,
    ALPHA = 6,
    ADD = 7,
    TRANSPARENT = 8,
    NORMAL = 9,
    MULTIPLY = 10,
    SCREEN = 11,
    DARKEN = 12,
    LIGHTEN = 13,
    DIFFERENCE = 14,
    EXCLUSION = 15,
    NEGATION = 16,
    INTERPOLATION = 17,
    STAMP = 18,
    AVERAGE = 19,
    OVERLAY = 20,
    HARDLIGHT = 21,
    SOFTLIGHT = 22,
    COLORDODGE = 23,
    INVCOLORDODGE = 24,
    SOFTDODGE = 25,
    COLORBURN = 26,
    INVCOLORBURN = 27,
    SOFTBURN = 28,
    REFLECT = 29,
    GLOW = 30,
    FREEZE = 31,
    HEAT = 32,
    ADDITIVE = 33,
    SUBTRACTIVE = 34,
    RED = 35,
    GREEN = 36,
    BLUE = 37,
    CUSTOM = 38,
};

/// Per-pixel callback: (source pixel, target pixel, parameter) -> new target pixel.
using BLENDPROC = gfx_blend_proc;

/// Filters of BITMAP::APPLYFILTER.
enum class BITMAPFILTER : int32_t {
    NONE = 0,
    INVERT = 1,
    GRAYSCALE = 2,
    BRIGHTNESS = 3,
    CONTRAST = 4,
    REDCHANNEL = 5,
    GREENCHANNEL = 6,
    BLUECHANNEL = 7,
    COLOROFFSET = 8,
    PIXELOFFSET = 9,
    FLIP = 10,
    CUSTOM = 11,
    FIRST = 0,
    LAST = 10,
};

/// A filter: changes the W x H block of pixels starting at PIXELS in place.
using FILTERPROC = void (*)(void* PIXELS, int32_t W, int32_t H, int32_t BPP, int32_t PITCH, void* PARAM);

/// Flags of BITMAP::RESIZE.
enum class RESIZEMETHOD : int32_t {
    REPEATX = 2,
    SCALEX = 4,
    REPEATY = 32,
    SCALEY = 64,
    BILINEAR = 256,
    REPEAT = 34,
    SCALE = 68,
    SCALEBILINEAR = 324,
};
/// The flags of A and B together.
constexpr RESIZEMETHOD operator|(RESIZEMETHOD A, RESIZEMETHOD B) noexcept {
    return static_cast<RESIZEMETHOD>(static_cast<int32_t>(A) | static_cast<int32_t>(B));
}
/// True when M has every flag of FLAG.
constexpr bool HASFLAG(RESIZEMETHOD M, RESIZEMETHOD FLAG) noexcept {
    return (static_cast<int32_t>(M) & static_cast<int32_t>(FLAG)) == static_cast<int32_t>(FLAG);
}

/// An image buffer with a global opacity and an optional saved alpha channel.
/// A bitmap without a buffer is empty; as a drawing target it stands for the
/// screen. Copying a bitmap copies its pixels; moving hands them over.
class BITMAP {
public:
    /// An empty bitmap.
    constexpr BITMAP() noexcept = default;
    /// A copy of the rectangle (X, Y, W, H) of HND; a null HND gives an empty bitmap.
    explicit BITMAP(const gfx_image* HND, int32_t X = 0, int32_t Y = 0, int32_t W = 0, int32_t H = 0);
    /// A copy of the rectangle (X, Y, W, H) of another bitmap.
    BITMAP(const BITMAP& BMP, int32_t X, int32_t Y, int32_t W, int32_t H);
    /// A W x H image filled with CLR, DEPTH bits per pixel (0: the screen's).
    BITMAP(int32_t W, int32_t H, uint32_t CLR, int32_t DEPTH);
    /// The rectangle (X, Y, W, H) of a PNG file; empty when it cannot be loaded.
    explicit BITMAP(const std::string& FILENAME, int32_t X = 0, int32_t Y = 0, int32_t W = 0, int32_t H = 0);
    /// The rectangle (X, Y, W, H) of PNG data in memory; empty when it cannot be decoded.
    BITMAP(const void* MEM, int32_t SIZE, int32_t X = 0, int32_t Y = 0, int32_t W = 0, int32_t H = 0);

    ///@{
    /// A copy has an image buffer of its own (and a saved alpha channel of its
    /// own); a move takes them over and leaves the source empty.
    BITMAP(const BITMAP& OTHER);
    BITMAP(BITMAP&& OTHER) noexcept;
    BITMAP& operator=(const BITMAP& OTHER);
    BITMAP& operator=(BITMAP&& OTHER) noexcept;
    ///@}
    ~BITMAP();

    /// Releases the image buffer and the saved alpha channel. The size
    /// properties keep their former values; HANDLE becomes null.
    void DESTROY() noexcept;

    /// The image buffer; null while the bitmap is empty.
    [[nodiscard]] gfx_image* HANDLE() const noexcept { return IMGHANDLE; }
    /// Hands a buffer over to the bitmap, which owns it from then on. The
    /// former buffer and saved alpha channel are released; null empties it.
    void HANDLE(gfx_image* H) noexcept;
    [[nodiscard]] uint32_t WIDTH() const noexcept { return static_cast<uint32_t>(IW); }   ///< Width in pixels.
    [[nodiscard]] uint32_t HEIGHT() const noexcept { return static_cast<uint32_t>(IH); }  ///< Height in pixels.
    /// Bytes (not bits) per pixel.
    [[nodiscard]] int32_t BPP() const noexcept { return IBPP; }
    /// Bytes from the start of one row to the next.
    [[nodiscard]] uint32_t PITCH() const noexcept { return static_cast<uint32_t>(IPITCH); }
    /// The global opacity, 255 opaque.
    [[nodiscard]] uint8_t ALPHA() const noexcept { return IALPHA; }
    /// Sets the global opacity and scales the pixels' alpha bytes to it (32-bit
    /// images only; others just record the value). With a saved alpha channel
    /// every alpha becomes its saved value x A / 255, exactly; without one the
    /// alphas are scaled by max(A, 25) / max(former opacity, 25), alpha 0 to 5
    /// stays as it is and results above 255 stay at 255. Halves round to even.
    void ALPHA(uint8_t A) noexcept;
    /// The saved alpha channel (IW * IH bytes, pixel (x, y) at x * IH + y), or null.
    [[nodiscard]] const uint8_t* ALPHACHANNEL() const noexcept { return IALPHACHANNEL; }

    /// Draws the rectangle (SRCX, SRCY, W, H) of this bitmap onto DEST (null:
    /// the screen) at (DSTX, DSTY). W or H below 1 means the full width or
    /// height. CUSTOMBLENDER and PARAM are used only with RASTEROP::CUSTOM.
    void DRAWTO(gfx_image* DEST, int32_t DSTX, int32_t DSTY, int32_t SRCX, int32_t SRCY, int32_t W, int32_t H,
                RASTEROP METHOD, BLENDPROC CUSTOMBLENDER = nullptr, void* PARAM = nullptr) const;
    /// As above onto another bitmap; an empty DEST means the screen.
    void DRAWTO(BITMAP& DEST, int32_t DSTX, int32_t DSTY, int32_t SRCX, int32_t SRCY, int32_t W, int32_t H,
                RASTEROP METHOD, BLENDPROC BLENDER = nullptr, void* PARAM = nullptr) const;

    /// Makes a W x H image filled with CLR; DEPTH in bits, 0 or below for the screen's.
    BOOLEAN CREATE(int32_t W, int32_t H, uint32_t CLR, int32_t DEPTH);
    /// Makes a copy of the rectangle (X, Y, W, H) of HND at the bitmap's former
    /// depth; the part outside HND is 0x00FF00FF. FALSE, and an empty bitmap,
    /// for a null HND or when the new buffer cannot be made (no screen mode).
    BOOLEAN COPY(const gfx_image* HND, int32_t X, int32_t Y, int32_t W, int32_t H);
    /// COPY(BMP.HANDLE(), X, Y, W, H).
    BOOLEAN COPY(const BITMAP& BMP, int32_t X, int32_t Y, int32_t W, int32_t H);
    /// Replaces the image by its rectangle (X, Y, W, H), W or H below 1 meaning
    /// the full width or height; the part outside the old image is 0x00FF00FF.
    /// The pixels are copied whatever the opacity. When the new buffer cannot
    /// be made, the image stays as it was.
    void CROP(int32_t X, int32_t Y, int32_t W, int32_t H);
    /// CROP(0, 0, W, H).
    void CROP(int32_t W, int32_t H);
    /// Loads the rectangle (X, Y, W, H) of a PNG file (all 0: the whole image,
    /// which needs no screen mode). The part outside the PNG is 0x00FF00FF.
    /// FALSE, and an empty bitmap, when the file cannot be decoded or the
    /// rectangle's buffer cannot be made. The opacity is kept.
    BOOLEAN LOADFROMFILE(const std::string& FILENAME, int32_t X, int32_t Y, int32_t W, int32_t H);
    /// Loads the rectangle (X, Y, W, H) of PNG data in memory.
    BOOLEAN LOADFROMMEMORY(const void* MEM, int32_t SIZE, int32_t X, int32_t Y, int32_t W, int32_t H);
    /// Saves every pixel's alpha so that later ALPHA changes are exact. Does
    /// nothing but drop a former channel on an empty or non-32-bit bitmap.
    void PRESERVEALPHACHANNEL();

    ///@{
    /// Pixel access on 32-bit images: the pixel as 0xAARRGGBB, setting it, and
    /// its channels one by one. A point outside the image reads 0 and writes
    /// nothing.
    [[nodiscard]] uint32_t PIXEL(const MATH::POINT& PT) const noexcept;
    void PIXEL(const MATH::POINT& PT, uint32_t VALUE) noexcept;
    [[nodiscard]] uint8_t PIXELALPHA(const MATH::POINT& PT) const noexcept;
    [[nodiscard]] uint8_t PIXELRED(const MATH::POINT& PT) const noexcept;
    [[nodiscard]] uint8_t PIXELGREEN(const MATH::POINT& PT) const noexcept;
    [[nodiscard]] uint8_t PIXELBLUE(const MATH::POINT& PT) const noexcept;
    ///@}

    /// Runs a filter over the whole image; PROC is used only with CUSTOM.
    void APPLYFILTER(BITMAPFILTER FILTER, void* PARAM, FILTERPROC PROC);
    /// Gives the image a new size, resampled as METHOD says.
    void RESIZE(int32_t W, int32_t H, RESIZEMETHOD METHOD);
    /// Writes the image to a PNG file, alpha included (GRAPHICS/SCREENSHOT.h:
    /// SAVEPNG); FALSE for an empty or non-32-bit bitmap or a failed write.
    [[nodiscard]] BOOLEAN SAVETOFILE(const std::string& FILENAME) const;

private:
    void TAKEFIELDSFROM(gfx_image* H) noexcept;
    /// The size fields and the opacity of another bitmap, not its buffers.
    void TAKESIZESFROM(const BITMAP& OTHER) noexcept;
    /// The saved channel's block holds it twice: first column by column (what
    /// ALPHACHANNEL shows), then row by row (pixel (x, y) at IW * IH + y * IW + x),
    /// the order ALPHA walks the image in.
    [[nodiscard]] size_t CHANNELBLOCKBYTES() const noexcept;
    [[nodiscard]] uint8_t* ALPHAROWS() noexcept;
    /// Remakes the row-by-row copy after the column-by-column channel changed.
    void SYNCALPHAROWS() noexcept;

    int32_t IW = 0;
    int32_t IH = 0;
    int32_t IBPP = 0;
    int32_t IPITCH = 0;
    gfx_image* IMGHANDLE = nullptr;
    uint8_t IALPHA = 255;
    uint8_t* IALPHACHANNEL = nullptr;
};

///@{
/// Identity of image buffers, never pixels: -1 when equal, 0 otherwise (and
/// the other way round for !=).
[[nodiscard]] int32_t operator==(const BITMAP& A, const gfx_image* B) noexcept;
[[nodiscard]] int32_t operator==(const gfx_image* A, const BITMAP& B) noexcept;
[[nodiscard]] int32_t operator==(const BITMAP& A, const BITMAP& B) noexcept;
[[nodiscard]] int32_t operator!=(const BITMAP& A, const gfx_image* B) noexcept;
[[nodiscard]] int32_t operator!=(const gfx_image* A, const BITMAP& B) noexcept;
[[nodiscard]] int32_t operator!=(const BITMAP& A, const BITMAP& B) noexcept;
///@}

}  // namespace ORVEX::GRAPHICS
