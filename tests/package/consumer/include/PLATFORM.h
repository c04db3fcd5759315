// The game's own PLATFORM.h: the engine must neither pick it up nor hide it.
#pragma once
inline constexpr int GAME_PLATFORM_H = 1;
