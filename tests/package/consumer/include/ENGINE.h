// The game's own ENGINE.h: the engine must neither pick it up nor hide it.
#pragma once
inline constexpr int GAME_ENGINE_H = 1;
