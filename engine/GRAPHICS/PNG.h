/// \file
/// PNG decoding into 32-bit image buffers.
#pragma once

#include <cstdint>

#include "IMAGE.h"

namespace ORVEX::GRAPHICS {

/// Decodes a PNG file into a new 32-bit image buffer in the platform layout
/// (bytes blue, green, red, alpha), or returns null. Release the buffer with
/// gfx_image_destroy. No screen mode is needed. LAYOUT must be 2 (the
/// platform's pixel layout); any other value gives null.
///
/// Every colour type and bit depth is accepted, interlaced or not. Samples are
/// taken as stored, the way sprites are drawn:
///   - gAMA, cHRM, sRGB, iCCP and every other ancillary chunk but tRNS are
///     ignored: no gamma or colour-space correction is done;
///   - grey samples of 1, 2 and 4 bits are scaled up to 0-255 by repeating
///     their bits (1-bit 1 -> 255, 2-bit 1 -> 0x55, 4-bit 0xF -> 255);
///   - 16-bit samples keep their high byte;
///   - grey becomes equal red, green and blue;
///   - alpha is the PNG's own: the alpha samples of grey+alpha and RGBA
///     images, the palette alpha of tRNS for palette entries (255 for entries
///     it does not list), alpha 0 for the grey or RGB colour tRNS names (all
///     16 bits compared) and 255 for everything else.
///
/// Null is returned, with nothing printed and nothing leaked, for a missing,
/// unreadable or non-regular file (a directory, say), truncated or corrupt
/// data (bad signature, bad header, CRC or zlib errors, missing image data,
/// a PLTE or tRNS chunk of a length or place the image cannot use), and for
/// hostile headers, which are refused before the image is allocated:
///   - width or height above PNGMAXDIMENSION() (32768 pixels unless lowered);
///   - a decoded image above PNGMAXBYTES() (1 GiB unless lowered);
///   - an image larger than its image data (the IDAT chunks' bytes, the
///     skipped ancillary chunks not counted) could hold at deflate's best
///     compression ratio (1032 : 1), such as a 60-byte file that claims
///     16384 x 16384 pixels.
[[nodiscard]] gfx_image* png_load(const char* FILENAME, int32_t LAYOUT);

/// The same for SIZE bytes of PNG data at MEM. Null data, or SIZE of 48 bytes
/// or fewer (too small for any PNG), gives null.
[[nodiscard]] gfx_image* png_load_mem(const void* MEM, int32_t SIZE, int32_t LAYOUT);

// ---- Limits for untrusted images ---------------------------------------------------
//
// A game that loads pictures from elsewhere (downloads, players' files) can
// refuse large ones before any memory is spent on them, as libpng's user
// limits do:
//
//     GRAPHICS::PNGMAXDIMENSION(4096);       // no side above 4096 pixels
//     GRAPHICS::PNGMAXBYTES(64u << 20);      // no decoded image above 64 MiB
//
// The limits apply to every PNG load that starts afterwards (png_load,
// png_load_mem and the bitmap loaders built on them), on any thread; they
// only lower the engine's own, which stay the defaults.

/// The largest width or height a loaded PNG may have, in pixels.
[[nodiscard]] uint32_t PNGMAXDIMENSION() noexcept;
/// Sets it, held between 1 and PLATFORM::MAXIMAGEDIMENSION (the default).
void PNGMAXDIMENSION(uint32_t PIXELS) noexcept;
/// The most bytes a loaded PNG's decoded 32-bit image may take, rows padded
/// as in memory (PLATFORM::IMAGEPITCH of the width, times the height).
[[nodiscard]] uint64_t PNGMAXBYTES() noexcept;
/// Sets it, held between 1 and PLATFORM::MAXIMAGEBYTES (the default).
void PNGMAXBYTES(uint64_t BYTES) noexcept;

}  // namespace ORVEX::GRAPHICS
