// The independent PNG decoder the decoding tests compare with: stb_image,
// PNG only, from memory. It follows the same rules as the engine's (no
// gamma, high byte of 16-bit samples, low depths scaled up, tRNS as alpha).
// Include it in one source file of a test program: it holds the decoder's
// implementation.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
