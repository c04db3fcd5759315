// The game's own MATH.h: the engine must neither pick it up nor hide it.
#pragma once
inline constexpr int GAME_MATH_H = 1;
