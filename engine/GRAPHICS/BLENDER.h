// The thirty blend modes of BITMAP::DRAWTO, as per-pixel callbacks.
#pragma once

#include <cstdint>

#include "../TYPES.h"

namespace ORVEX::GRAPHICS::BLENDER {

// Each takes the source pixel, the target pixel and a pointer to the source's
// bytes per pixel (int32_t), and returns the new target pixel. They read
// nothing else and write nothing.
uint32_t TRANSPARENT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t NORMAL(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t MULTIPLY(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t SCREEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t DARKEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t LIGHTEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t DIFFERENCE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t EXCLUSION(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t NEGATION(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t INTERPOLATION(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t STAMP(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t AVERAGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t OVERLAY(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t HARDLIGHT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t SOFTLIGHT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t COLORDODGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t INVCOLORDODGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t SOFTDODGE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t COLORBURN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t INVCOLORBURN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t SOFTBURN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t REFLECT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t GLOW(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t FREEZE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t HEAT(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t ADDITIVE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t SUBTRACTIVE(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t RED(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t GREEN(uint32_t SRC, uint32_t DEST, void* PARAMETER);
uint32_t BLUE(uint32_t SRC, uint32_t DEST, void* PARAMETER);

/// The cosine table INTERPOLATION uses; it fills it itself on first use.
extern uint8_t COSINETABLE[256];
extern BOOLEAN COSINETABLEINITIALIZED;
void INITIALIZECOSINETABLE();

}  // namespace ORVEX::GRAPHICS::BLENDER
