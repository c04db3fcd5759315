// The web backend's calls into the page's JavaScript (WEBBRIDGE.cpp holds
// them all). Sizes and positions are in device pixels unless said otherwise.
#pragma once

#include <cstdint>

namespace ORVEX::WEBBACKEND {

/// Raw page events as the bridge queues them; WEB.cpp turns them into EVENTs.
enum class RAWKIND : int32_t {
    KEYDOWN = 1,      // A repeat, B modifiers (RAWSHIFT…); CODE and KEY set
    KEYUP = 2,        // B modifiers; CODE and KEY set
    MOVE = 3,         // A, B pointer position in the window
    BUTTONDOWN = 4,   // A DOM button (0 left, 1 middle, 2 right, 3 back, 4 forward), B click count
    BUTTONUP = 5,     // A DOM button
    WHEEL = 6,        // A steps away from the user, B steps to the right
    ENTER = 7,        // the pointer came over the window
    LEAVE = 8,        // and left it
    FOCUS = 9,
    BLUR = 10,
    LAYOUT = 11,      // the window's size or full-screen state changed
    TEXT = 12,        // a key typed the text in KEY
};

/// A game pad as the page sees it (the Gamepad API's standard layout),
/// already in the engine's terms.
struct WEBPAD {
    int32_t CONNECTED = 0;
    int32_t FEATURES = 0;  // INPUT::PADFEATURERUMBLE when it can rumble
    int32_t BUTTONS = 0;   // bit B - 1 for each INPUT::PADBUTTON B held
    int32_t AXES[6] = {};  // by INPUT::PADAXIS - 1: sticks -32768 to 32767, triggers 0 to 32767
};
/// Gamepad API slots the backend looks at.
inline constexpr int32_t WEBPADSLOTS = 8;

inline constexpr int32_t RAWALT = 4;  // modifier bit of Alt in B of key events

/// One raw event: its kind, four numbers, and for keys KeyboardEvent.code and .key.
struct RAWEVENT {
    int32_t KIND = 0;
    int32_t A = 0;
    int32_t B = 0;
    int32_t C = 0;
    int32_t D = 0;
    char CODE[32] = {};
    char KEY[32] = {};
};

/// Called once by the backend: the functions below are imports the linker
/// cannot see, so without a reference to something else in their object
/// file it would leave them out of a static library's link.
bool BRIDGELINKED() noexcept;

/// The window as the page lays it out: its size and whether it covers the screen.
struct WINDOWBOX {
    int32_t W = 0;
    int32_t H = 0;
    int32_t FULLSCREEN = 0;
};

}  // namespace ORVEX::WEBBACKEND

extern "C" {
/// Finds the page's canvas (Module.canvas, or the element with id
/// "orvex-canvas"), gives it a backing store of W x H, starts listening;
/// 0 when the page has no canvas.
int32_t orvex_web_attach(int32_t w, int32_t h);
/// Stops the animation-frame loop and shows the page's end of game.
void orvex_web_detach();
/// Sizes the window: W x H page pixels, or the whole of its container when RESIZABLE.
void orvex_web_window(int32_t w, int32_t h, int32_t resizable);
void orvex_web_layout(ORVEX::WEBBACKEND::WINDOWBOX* box);
/// Places the canvas in the window: (X, Y) and size W x H.
void orvex_web_place(int32_t x, int32_t y, int32_t w, int32_t h);
/// Non-zero once per animation frame: whether one has begun since the last call.
int32_t orvex_web_frame_due();
/// Shows W x H RGBA pixels (alpha 255) starting at RGBA.
void orvex_web_present(const uint32_t* rgba, int32_t w, int32_t h);
/// Takes the oldest raw event into *event; 0 when there is none.
int32_t orvex_web_take(ORVEX::WEBBACKEND::RAWEVENT* event);
/// Milliseconds from performance.now().
double orvex_web_now();
/// Yields to the browser for MILLISECONDS and resumes (Asyncify).
void orvex_web_sleep(int32_t milliseconds);
void orvex_web_title(const char* text);
void orvex_web_cursor(int32_t shown);
/// Asks the browser for full screen (ON 1) or to leave it; 0 when it has no full-screen API.
int32_t orvex_web_fullscreen(int32_t on);
/// The display's size in device pixels.
void orvex_web_display(int32_t* w, int32_t* h);
/// Non-zero when the page asks for the session to be recorded (Module.orvexRecord).
int32_t orvex_web_record_requested();
/// The pads in the Gamepad API's slots 0 to WEBPADSLOTS - 1.
void orvex_web_pads(ORVEX::WEBBACKEND::WEBPAD* pads);
/// Runs the rumble motors of the pad in SLOT (strengths 0 to 65535); 0 when it cannot.
int32_t orvex_web_rumble(int32_t slot, int32_t low, int32_t high, int32_t milliseconds);

/// Opens Web Audio for RATE frames per second of CHANNELS, arriving in
/// blocks of FRAMES: a context, suspended until the page's first key or
/// button press, and a player that queues what the game mixes. Returns a
/// SOUNDOPEN value.
int32_t orvex_web_sound_open(int32_t rate, int32_t channels, int32_t frames);
/// Hands block INDEX (FRAMES frames, interleaved) to the player; dropped
/// while the context is not running.
void orvex_web_sound_block(const float* samples, int32_t frames, double index);
/// Closes the context; nothing more is played.
void orvex_web_sound_close();
}

namespace ORVEX::WEBBACKEND {
/// What orvex_web_sound_open reports.
enum class SOUNDOPEN : int32_t {
    OPEN = 0,
    NOWEBAUDIO = 1,  // the browser has no AudioContext
    REFUSED = 2,     // it would not make one at the rate asked for
};
}  // namespace ORVEX::WEBBACKEND
