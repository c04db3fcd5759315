/// \file
/// Writing images to PNG files, and taking the screen as a bitmap.
#pragma once

#include <string>

#include "IMAGE.h"
#include "../TYPES.h"
#include "BITMAP.h"

namespace ORVEX::GRAPHICS {

/// Writes a 32-bit image to FILENAME as an 8-bit RGBA PNG, each pixel's alpha
/// byte as its alpha, so that loading the file gives back every pixel bit for
/// bit. The file appears only once it is complete, also across a crash or a
/// power cut: it is written to a new hidden file of a short unique name in
/// the same folder (".orvex-" and 12 hex digits), flushed to the disk, and
/// renamed over FILENAME, whose folder is flushed then too. A failure leaves
/// a former file of that name as it was; a replaced file keeps its mode (and
/// its owner and group where the process may keep them), and a new one gets
/// 0666 less the umask. FALSE for a null image, an image that is not 32-bit
/// and when the file cannot be written.
[[nodiscard]] BOOLEAN SAVEPNG(const gfx_image* IMG, const std::string& FILENAME);

/// Copies the screen's pixels, alpha bytes included, into INTO as a new
/// 32-bit image of the screen's size (INTO's opacity is kept). FALSE, and an
/// empty INTO, while no screen mode is set.
BOOLEAN TAKESCREENSHOT(BITMAP& INTO);

/// Saves the screen as PREFIX + a four-digit number + ".png", taking the first
/// number from 0001 up that names no existing file, and returns that name, or
/// an empty string when no screen mode is set or nothing could be written.
/// The window shows the screen opaque, so the file is an opaque RGB PNG
/// whatever the screen's alpha bytes hold. An F12 handler of a game:
///
///     if (KIND == INPUTEVENT::KEYPRESS && E.SCANCODE == 88) SAVENUMBEREDSCREENSHOT("screenshot-");
std::string SAVENUMBEREDSCREENSHOT(const std::string& PREFIX);

}  // namespace ORVEX::GRAPHICS
