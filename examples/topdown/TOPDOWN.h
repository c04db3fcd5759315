// A small top-down game: type your name (any script, input methods
// included), then walk a room with the arrow keys or a pad's left stick and
// collect the gems. main.cpp runs it in a window; test_topdown.cpp plays it
// headless from a script of keys, text and pad events.
#pragma once

#include <cstdint>
#include <string>

namespace TOPDOWN {

/// What the game has come to, for its test to read.
struct STATE {
    std::string NAME;       // as entered on the first screen
    double X = 0.0;         // the player's top-left corner, in pixels
    double Y = 0.0;
    int32_t GEMS = 0;       // gems collected
    int32_t PADS = 0;       // pads connected now
};
const STATE& GAMESTATE();

/// The game's entry: opens the screen and runs until Escape or the window closes.
int RUN();

// The rules a test can model: the room, the player's size and speed.
inline constexpr int32_t SCREENW = 320;
inline constexpr int32_t SCREENH = 200;
inline constexpr int32_t PLAYERSIZE = 8;
inline constexpr double SPEED = 80.0;  // pixels per second at full tilt
inline constexpr double STARTX = 40.0;
inline constexpr double STARTY = 100.0;
inline constexpr size_t MAXNAME = 10;  // characters

}  // namespace TOPDOWN
