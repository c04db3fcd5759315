// The game's own TESTING.h: the engine must neither pick it up nor hide it.
#pragma once
inline constexpr int GAME_TESTING_H = 1;
