/// \file
/// Orvex: the whole public API of the engine in one include.
#pragma once

#include "TYPES.h"
#include "PLATFORM.h"
#include "EVENT/EVENT.h"
#include "MATH/MATH.h"
#include "COLLISION/COLLISION.h"
#include "COLOR/COLOR.h"
#include "GRAPHICS/BITMAP.h"
#include "GRAPHICS/BLENDER.h"
#include "GRAPHICS/FILTERS.h"
#include "GRAPHICS/PNG.h"
#include "GRAPHICS/SCREENSHOT.h"
#include "EFFECTS/EASING.h"
#include "EFFECTS/EFFECTS.h"
#include "ENGINE.h"
#include "INPUT/INPUT.h"
#include "TRANSITIONS/TRANSITIONS.h"
#include "GRAPHICS/IMAGE.h"
#include "GRAPHICS/THREADS.h"
