// The game's own TYPES.h: the engine must neither pick it up nor hide it.
#pragma once
inline constexpr int GAME_TYPES_H = 1;
