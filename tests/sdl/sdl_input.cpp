// The SDL2 backend's text entry, key prefixes and game controllers on SDL's
// dummy video driver, with SDL's own virtual joysticks standing in for pads.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "../../engine/INPUT/CODES.h"
#include "../../engine/PLATFORM.h"

namespace {

using ORVEX::ENGINE::EVENT;
using ORVEX::ENGINE::INPUTEVENT;

// Feeds SDL events and virtual joysticks in at one end of the backend and checks what
// gfx_poll_event gives out at the other. Each test sets a mode, drains what that queued, then
// injects input and compares the exact list TAKEALL collects, so a stray event fails it just as a
// missing one does. Virtual pads change state on SDL's side and turn into events when the queue is
// polled. Their rumble comes back through RUMBLE into a RUMBLED the test owns.
void DRAIN() {
    EVENT E{};
    while (gfx_poll_event(&E)) {
    }
}

std::vector<EVENT> TAKEALL() {
    std::vector<EVENT> OUT;
    EVENT E{};
    while (gfx_poll_event(&E)) OUT.push_back(E);
    return OUT;
}

// The length is bounded by the array, so a part that fills TEXT without a terminator is still read
// correctly.
std::string TEXTOF(const EVENT& E) { return {E.TEXT, strnlen(E.TEXT, sizeof E.TEXT)}; }

// SDL_PushEvent gives 1 only when the event was queued, so an empty TAKEALL afterwards means the
// event was dropped on its way out, not on its way in. A failed assertion leaves this helper, not
// the calling test.
void PUSHTEXT(const char* TEXT) {
    SDL_Event E{};
    E.text.type = SDL_TEXTINPUT;
    SDL_strlcpy(E.text.text, TEXT, sizeof E.text.text);
    ASSERT_EQ(SDL_PushEvent(&E), 1);
}

// What the virtual pads were asked to rumble.
struct RUMBLED {
    Uint16 LOW = 0;
    Uint16 HIGH = 0;
    int CALLS = 0;
};

// SDL calls this with the USER pointer from the pad's description. CALLS is read from the old
// record before the assignment replaces it, and 0 tells SDL that the rumble worked.
int SDLCALL RUMBLE(void* USER, Uint16 LOW, Uint16 HIGH) {
    auto* R = static_cast<RUMBLED*>(USER);
    *R = {LOW, HIGH, R->CALLS + 1};
    return 0;
}

// Returns SDL's device index, negative on failure. WITHRUMBLE must outlive the pad, since SDL
// keeps the pointer; null makes a pad without rumble. The axis and button counts cover SDL's
// controller enums, so those constants serve as raw indices later.
int ATTACHPAD(RUMBLED* WITHRUMBLE) {
    SDL_VirtualJoystickDesc D{};
    D.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    D.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    D.naxes = SDL_CONTROLLER_AXIS_MAX;
    D.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    D.name = "test pad";
    D.userdata = WITHRUMBLE;
    D.Rumble = WITHRUMBLE ? RUMBLE : nullptr;
    return SDL_JoystickAttachVirtualEx(&D);
}

}  // namespace

TEST(SdlInput, KeyEventsCarryTheE0PrefixOfTheirKey) {
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    DRAIN();
    for (const SDL_Scancode CODE : {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_RETURN}) {
        SDL_Event E{};
        E.key.type = SDL_KEYDOWN;
        E.key.keysym.scancode = CODE;
        ASSERT_EQ(SDL_PushEvent(&E), 1);
    }
    const std::vector<EVENT> GOT = TAKEALL();
    ASSERT_EQ(GOT.size(), 4u);
    // The left arrow and keypad 4 share scancode 75, and both Enter keys share 28; only the prefix
    // tells the keys of a pair apart.
    const std::pair<int32_t, int32_t> WANT[] = {{75, 0xE0}, {75, 0}, {28, 0xE0}, {28, 0}};
    for (size_t I = 0; I < 4; ++I) {
        EXPECT_EQ(std::pair(GOT[I].SCANCODE, GOT[I].PREFIX), WANT[I]) << "event " << I;
    }
}

TEST(SdlInput, TextComesInWholeCharacterPartsOnlyWhileTextEntryIsOn) {
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    DRAIN();
    // SDL2 starts text input along with video where there is no screen keyboard, so it has to have
    // been stopped again for this to hold.
    EXPECT_FALSE(SDL_IsTextInputActive());
    PUSHTEXT("off");
    EXPECT_TRUE(TAKEALL().empty()) << "no text before the game asks for it";

    gfx_text_input(1, 2, 3, 20, 10);
    EXPECT_TRUE(SDL_IsTextInputActive());
    PUSHTEXT("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x8E\xAE");  // "Zoë 日本語🎮"
    SDL_Event EDIT{};
    EDIT.edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(EDIT.edit.text, "\xE3\x81\xAB\xE3\x81\xBB", sizeof EDIT.edit.text);  // にほ
    // The caret counts characters, not bytes: 2 is the end of a text of two characters and six
    // bytes.
    EDIT.edit.start = 2;
    EDIT.edit.length = 0;
    ASSERT_EQ(SDL_PushEvent(&EDIT), 1);
    // a composition longer than an SDL_TEXTEDITING event holds, as the extended event brings it
    const std::string LONG(30, 'k');
    SDL_Event EXT{};
    EXT.editExt.type = SDL_TEXTEDITING_EXT;
    // The text of an extended event is a heap block that its receiver releases with SDL_free,
    // hence SDL's own allocator.
    EXT.editExt.text = SDL_strdup(LONG.c_str());
    EXT.editExt.start = 30;
    EXT.editExt.length = 0;
    ASSERT_EQ(SDL_PushEvent(&EXT), 1);

    const std::vector<EVENT> GOT = TAKEALL();
    // Two parts of typed text, one short composition and three parts of the long one.
    ASSERT_EQ(GOT.size(), 6u);
    EXPECT_EQ(GOT[0].TYPE, static_cast<int32_t>(INPUTEVENT::TEXTINPUT));
    EXPECT_EQ(TEXTOF(GOT[0]) + TEXTOF(GOT[1]), "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x8E\xAE");
    // "Zoë " takes 5 bytes and the next two characters 3 each, which makes 11. The third would
    // make 14, so it moves whole into the second part, with the 4-byte emoji after it.
    EXPECT_EQ(TEXTOF(GOT[0]).size(), 11u) << "cut before the character that would not fit";
    EXPECT_EQ(GOT[2].TYPE, static_cast<int32_t>(INPUTEVENT::TEXTEDITING));
    EXPECT_EQ(TEXTOF(GOT[2]), "\xE3\x81\xAB\xE3\x81\xBB");
    EXPECT_EQ(GOT[2].EDIT, ORVEX::INPUT::EDITWORD(2, 0, false));
    EXPECT_EQ(TEXTOF(GOT[3]) + TEXTOF(GOT[4]) + TEXTOF(GOT[5]), LONG);
    // The last argument is true while more parts of the same composition follow and false on its
    // final part. The caret stays that of the whole text, 30, and is not recounted for each part.
    EXPECT_EQ(GOT[3].EDIT, ORVEX::INPUT::EDITWORD(30, 0, true));
    EXPECT_EQ(GOT[5].EDIT, ORVEX::INPUT::EDITWORD(30, 0, false));

    gfx_text_input(0, 0, 0, 0, 0);
    EXPECT_FALSE(SDL_IsTextInputActive());
    PUSHTEXT("late");
    EXPECT_TRUE(TAKEALL().empty());
}

TEST(SdlInput, PadsConnectReportButtonsAndAxesRumbleAndDisconnect) {
    // the dummy driver's window never has the focus, and SDL holds pad
    // presses back from a window without it
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    gfx_set_mode(64, 48, 32, 1, 0, 0);
    ASSERT_NE(gfx_screen_buffer(), nullptr);
    RUMBLED FIRST;
    const int DEVICE1 = ATTACHPAD(&FIRST);
    ASSERT_GE(DEVICE1, 0) << SDL_GetError();
    DRAIN();  // off: the pad is not reported
    gfx_pad_enable(1);
    std::vector<EVENT> GOT = TAKEALL();
    ASSERT_EQ(GOT.size(), 1u) << "the pad already there connects when pads are turned on";
    EXPECT_EQ(GOT[0].TYPE, static_cast<int32_t>(INPUTEVENT::PADCONNECT));
    EXPECT_EQ(GOT[0].PAD, 1);
    EXPECT_EQ(GOT[0].VALUE, ORVEX::INPUT::PADFEATURERUMBLE);

    // Attached while pads are on, so polling alone reports it. Without a rumble callback its
    // feature value is 0.
    const int DEVICE2 = ATTACHPAD(nullptr);
    ASSERT_GE(DEVICE2, 0) << SDL_GetError();
    GOT = TAKEALL();
    ASSERT_EQ(GOT.size(), 1u);
    EXPECT_EQ(std::pair(GOT[0].PAD, GOT[0].VALUE), std::pair(2, 0));

    // SDL finds a joystick by instance ID only while it is open, so a non-null result also shows
    // that the backend opened both pads.
    SDL_Joystick* PAD1 = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(DEVICE1));
    SDL_Joystick* PAD2 = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(DEVICE2));
    ASSERT_NE(PAD1, nullptr);
    ASSERT_NE(PAD2, nullptr);
    SDL_JoystickSetVirtualButton(PAD1, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(PAD2, SDL_CONTROLLER_AXIS_LEFTX, -20000);
    SDL_JoystickSetVirtualAxis(PAD2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    GOT = TAKEALL();
    // SDL updates its devices in an order of its own
    std::sort(GOT.begin(), GOT.end(), [](const EVENT& A, const EVENT& B) {
        return std::tuple(A.PAD, A.TYPE, A.CONTROL) < std::tuple(B.PAD, B.TYPE, B.CONTROL);
    });
    struct WANT {
        INPUTEVENT KIND;
        int32_t PAD, CONTROL, VALUE;
    };
    // The rows follow the sort above: pad 1 first, then pad 2's axes by CONTROL.
    const WANT EXPECTED[] = {
        {INPUTEVENT::PADBUTTONPRESS, 1, static_cast<int32_t>(ORVEX::INPUT::PADBUTTON::SOUTH), 0},
        {INPUTEVENT::PADAXISMOTION, 2, static_cast<int32_t>(ORVEX::INPUT::PADAXIS::LEFTX), -20000},
        {INPUTEVENT::PADAXISMOTION, 2, static_cast<int32_t>(ORVEX::INPUT::PADAXIS::RIGHTTRIGGER), 32767},
    };
    ASSERT_EQ(GOT.size(), std::size(EXPECTED));
    for (size_t I = 0; I < GOT.size(); ++I) {
        EXPECT_EQ(GOT[I].TYPE, static_cast<int32_t>(EXPECTED[I].KIND)) << "event " << I;
        EXPECT_EQ(GOT[I].PAD, EXPECTED[I].PAD) << "event " << I;
        EXPECT_EQ(GOT[I].CONTROL, EXPECTED[I].CONTROL) << "event " << I;
        EXPECT_EQ(GOT[I].VALUE, EXPECTED[I].VALUE) << "event " << I;
    }

    // a run of motions comes out as the last position of each axis, in the order they first moved
    const auto MOTION = [&](Uint32 TYPE, Uint8 AXIS, Sint16 VALUE) {
        SDL_Event E{};
        E.caxis.type = TYPE;
        // SDL lays out raw and controller axis events alike, so filling caxis serves both types.
        // The field takes SDL's instance ID, not the backend's pad number.
        E.caxis.which = SDL_JoystickInstanceID(PAD2);
        E.caxis.axis = AXIS;
        E.caxis.value = VALUE;
        ASSERT_EQ(SDL_PushEvent(&E), 1);
    };
    MOTION(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 100);
    MOTION(SDL_JOYAXISMOTION, 2, 100);  // SDL's raw twin of it
    MOTION(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTY, 200);
    MOTION(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 300);
    GOT = TAKEALL();
    // RIGHTX goes 100, then 300, with RIGHTY's 200 between them. RIGHTX keeps its first place but
    // carries 300, and the raw event neither shows up nor breaks the run.
    ASSERT_EQ(GOT.size(), 2u);
    EXPECT_EQ(std::pair(GOT[0].CONTROL, GOT[0].VALUE), std::pair(static_cast<int32_t>(ORVEX::INPUT::PADAXIS::RIGHTX), 300));
    EXPECT_EQ(std::pair(GOT[1].CONTROL, GOT[1].VALUE), std::pair(static_cast<int32_t>(ORVEX::INPUT::PADAXIS::RIGHTY), 200));

    // 70000 does not fit the callback's 16 bits and would wrap to 4464 if it were not limited. The
    // record is checked before the next poll, because SDL ends a timed rumble by calling RUMBLE
    // again with zeros.
    EXPECT_EQ(gfx_pad_rumble(1, 1000, 70000, 100), 1);
    EXPECT_EQ(FIRST.CALLS, 1);
    EXPECT_EQ(FIRST.LOW, 1000);
    EXPECT_EQ(FIRST.HIGH, 65535) << "strengths are limited to 65535";
    EXPECT_EQ(gfx_pad_rumble(2, 1000, 1000, 100), 0) << "pad 2 has no rumble";
    EXPECT_EQ(gfx_pad_rumble(3, 1000, 1000, 100), 0) << "no pad 3";

    // the first pad goes; a new one takes the lowest free number
    // (SDL lets go of the held button first)
    ASSERT_EQ(SDL_JoystickDetachVirtual(DEVICE1), 0);
    GOT = TAKEALL();
    ASSERT_EQ(GOT.size(), 2u);
    EXPECT_EQ(GOT[0].TYPE, static_cast<int32_t>(INPUTEVENT::PADBUTTONRELEASE));
    EXPECT_EQ(GOT[1].TYPE, static_cast<int32_t>(INPUTEVENT::PADDISCONNECT));
    EXPECT_EQ(GOT[1].PAD, 1);
    // Pad 2 is still connected, so number 1 is the lowest one free.
    ASSERT_GE(ATTACHPAD(nullptr), 0);
    GOT = TAKEALL();
    ASSERT_EQ(GOT.size(), 1u);
    EXPECT_EQ(std::pair(GOT[0].TYPE, GOT[0].PAD), std::pair(static_cast<int32_t>(INPUTEVENT::PADCONNECT), 1));

    gfx_pad_enable(0);
    // Two pads are still attached, yet turning pads off reports no disconnects.
    EXPECT_TRUE(TAKEALL().empty());
    EXPECT_EQ(gfx_pad_rumble(1, 1000, 1000, 100), 0);
}
