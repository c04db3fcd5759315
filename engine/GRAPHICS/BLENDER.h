/// \file
/// The thirty blend modes of BITMAP::DRAWTO, as per-pixel callbacks.
#pragma once

#include <cstdint>

#include "../TYPES.h"

namespace ORVEX::GRAPHICS::BLENDER {

// Each takes the source pixel, the target pixel and a pointer to the source's
// bytes per pixel (int32_t), and returns the new target pixel. They read
// nothing else and write nothing.
//
// With 4 bytes per pixel a source alpha of 25 or less gives back the target
// whole. Otherwise red, green and blue are each the mode's channel result
// (below, for source channel s and target channel d), clamped to 0..255 and
// mixed as (1 - a) * d + a * result by the source opacity a = alpha / 255;
// the alpha byte is the source's. With any other bytes per pixel the clamped
// results are taken without the opacity test and mix, under the source's top
// byte. "div" rounds down.

/// The target, unchanged; the parameter is not read.
uint32_t TRANSPARENT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// s.
uint32_t NORMAL(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// (d * s + 1) div 256.
uint32_t MULTIPLY(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// 255 - ((255 - d) * (255 - s) + 1) div 256.
uint32_t SCREEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// The smaller of d and s.
uint32_t DARKEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// The larger of d and s.
uint32_t LIGHTEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// |d - s|.
uint32_t DIFFERENCE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// d + s - (d * s + 1) div 128.
uint32_t EXCLUSION(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// 255 - |255 - d - s|.
uint32_t NEGATION(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// COSINETABLE[d] + COSINETABLE[s]; fills the table first if need be.
uint32_t INTERPOLATION(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// d + 2 * s - 256.
uint32_t STAMP(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// (d + s + 1) div 2.
uint32_t AVERAGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// MULTIPLY or SCREEN at twice the strength, chosen by d < 128.
uint32_t OVERLAY(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// OVERLAY with the roles of s and d exchanged.
uint32_t HARDLIGHT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// m + (d * k) div 256, m = (d * s + 1) div 256, k = 256 - ((255 - d) * (255 - s) + 1) div 256 - m.
uint32_t SOFTLIGHT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// d * 256 / (256 - s), rounded to nearest.
uint32_t COLORDODGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// s * 256 / (256 - d), rounded to nearest.
uint32_t INVCOLORDODGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// d + s < 256: (d * 128) div (256 - s); otherwise 255 - ((255 - s) * 128) div (d + 1).
uint32_t SOFTDODGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// 255 - ((255 - d) * 256) div (s + 1).
uint32_t COLORBURN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// 255 - ((255 - s) * 256) div (d + 1).
uint32_t INVCOLORBURN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// d + s < 256: (s * 128) div (256 - d); otherwise 255 - ((255 - d) * 128) div (s + 1).
uint32_t SOFTBURN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// d * d div (256 - s).
uint32_t REFLECT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// s * s div (256 - d).
uint32_t GLOW(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// 255 - (255 - d) * (255 - d) div (s + 1).
uint32_t FREEZE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// 255 - (255 - s) * (255 - s) div (d + 1).
uint32_t HEAT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// s + d.
uint32_t ADDITIVE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// s + d - 256.
uint32_t SUBTRACTIVE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// The source's red over the target's green and blue.
uint32_t RED(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// The source's green over the target's red and blue.
uint32_t GREEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
/// The source's blue over the target's red and green.
uint32_t BLUE(uint32_t SRC, uint32_t DEST, void* PARAMETER);

/// 64 - 64 * cos(i * pi / 255), rounded: a half-cosine rise from 0 to 128.
/// INTERPOLATION fills it on first use.
extern uint8_t COSINETABLE[256];
/// TRUE once COSINETABLE has been filled.
extern BOOLEAN COSINETABLEINITIALIZED;
/// Fills COSINETABLE (again, if called again: the same values).
void INITIALIZECOSINETABLE();

}  // namespace ORVEX::GRAPHICS::BLENDER
