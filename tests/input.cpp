// Input state as the engine keeps it from the events its loop takes: keys,
// mouse buttons, modifiers and the pointer across scripted event streams;
// text entry and an input method's composition; game pads. Each test runs one
// game on the headless backend.
#include <gtest/gtest.h>

#include <ORVEX.h>
#include <orvex/HEADLESS.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace ORVEX;
using namespace ORVEX::ENGINE;
using namespace ORVEX::INPUT;
namespace H = ORVEX::HEADLESS;

namespace {

int64_t TURN = 0;
int64_t LASTTURN = 0;
std::map<int64_t, std::function<void()>> PUSHES;  // by the turn that takes them
std::function<void(INPUTEVENT, EVENT&)> EACHFRAME;
std::function<void()> EACHPAINT;
std::function<void()> SETUP;

// Runs a one-screen game for TURNS turns. The events of PUSHES[T] are queued
// at the end of turn T - 1, so with one event each they reach turn T.
void PLAY(int64_t TURNS) {
    LASTTURN = TURNS;
    H::WARPEVENTS(false);
    if (PUSHES.count(1)) PUSHES[1]();
    H::ONPRESENT([](int64_t T) {
        if (PUSHES.count(T + 1)) PUSHES[T + 1]();
    });
    ONINITIALIZE += [] {
        const int32_t SCR = NEWGAMESCREEN();
        GAMESCREENS[SCR].ONFRAME += [](float, INPUTEVENT KIND, EVENT& E) {
            ++TURN;
            if (EACHFRAME) EACHFRAME(KIND, E);
            REPAINT();
            if (TURN == LASTTURN) SHUTDOWN(BOOLEAN::TRUE);
        };
        GAMESCREENS[SCR].ONPAINT += [](GRAPHICS::BITMAP&) {
            if (EACHPAINT) EACHPAINT();
        };
        if (SETUP) SETUP();
        SHOW(SCR);
    };
    ASSERT_EQ(INITIALIZE(64, 48, BOOLEAN::FALSE, 0), BOOLEAN::TRUE);
    EXPECT_EQ(TURN, TURNS);
}

bool IS(BOOLEAN B) { return ISTRUE(B); }

// What one turn shows of the keys, buttons and modifiers.
struct SEEN {
    bool LEFTDOWN, LEFTPRESSED, LEFTRELEASED;
    bool PAD4DOWN, PAD4PRESSED, PAD4RELEASED;
    int32_t MODS;
    bool MOUSEDOWN, MOUSEPRESSED, MOUSERELEASED;
    friend bool operator==(const SEEN&, const SEEN&) = default;
};
std::ostream& operator<<(std::ostream& OUT, const SEEN& S) {
    return OUT << "Left " << S.LEFTDOWN << S.LEFTPRESSED << S.LEFTRELEASED << " keypad 4 " << S.PAD4DOWN
               << S.PAD4PRESSED << S.PAD4RELEASED << " modifiers " << S.MODS << " mouse " << S.MOUSEDOWN
               << S.MOUSEPRESSED << S.MOUSERELEASED;
}
SEEN LOOK() {
    return {IS(KEYDOWN(KEY::LEFT)), IS(KEYPRESSED(KEY::LEFT)), IS(KEYRELEASED(KEY::LEFT)),
            IS(KEYDOWN(KEY::KEYPAD4)), IS(KEYPRESSED(KEY::KEYPAD4)), IS(KEYRELEASED(KEY::KEYPAD4)),
            MODIFIERS(), IS(MOUSEBUTTONDOWN(MOUSEBUTTON::LEFT)), IS(MOUSEBUTTONPRESSED(MOUSEBUTTON::LEFT)),
            IS(MOUSEBUTTONRELEASED(MOUSEBUTTON::LEFT))};
}

}  // namespace

TEST(InputState, KeysButtonsAndModifiersFollowTheEventsTurnByTurn) {
    constexpr int32_t SHIFT = static_cast<int32_t>(MODIFIER::SHIFT);
    constexpr int32_t CTRL = static_cast<int32_t>(MODIFIER::CTRL);
    struct ROW {
        std::function<void()> PUSH;
        SEEN WANT;
    };
    const auto KEYEV = [](INPUTEVENT K, KEY KEYNAME) { return [=] { H::PUSHKEY(K, KEYNAME); }; };
    const std::vector<ROW> ROWS = {
        /* 1 */ {KEYEV(INPUTEVENT::KEYPRESS, KEY::LEFT), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        /* 2 */ {nullptr, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        /* 3 */ {KEYEV(INPUTEVENT::KEYREPEAT, KEY::LEFT), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // keypad 4 has Left's scan code but is a key of its own
        /* 4 */ {[] { H::PUSHKEY(INPUTEVENT::KEYPRESS, 75, 0); }, {1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        /* 5 */ {KEYEV(INPUTEVENT::KEYRELEASE, KEY::LEFT), {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
        /* 6 */ {KEYEV(INPUTEVENT::KEYPRESS, KEY::RIGHTSHIFT), {0, 0, 0, 1, 0, 0, SHIFT, 0, 0, 0}},
        /* 7 */ {[] { H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONPRESS, 1); }, {0, 0, 0, 1, 0, 0, SHIFT, 1, 1, 0}},
        /* 8 */ {[] { H::PUSHMOUSEBUTTON(INPUTEVENT::MOUSEBUTTONDOUBLECLICK, 1); }, {0, 0, 0, 1, 0, 0, SHIFT, 1, 0, 0}},
        /* 9 */ {KEYEV(INPUTEVENT::KEYPRESS, KEY::RIGHTCTRL), {0, 0, 0, 1, 0, 0, SHIFT | CTRL, 1, 0, 0}},
        // focus lost: whatever is held is let go, in this very turn
        /* 10 */ {[] { H::PUSHWINDOW(WINDOWEVENT::WINDOWBLUR); }, {0, 0, 0, 0, 0, 1, 0, 0, 0, 1}},
        /* 11 */ {nullptr, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // the real release after the focus came back changes nothing held
        /* 12 */ {[] { H::PUSHWINDOW(WINDOWEVENT::WINDOWFOCUS); }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        /* 13 */ {[] { H::PUSHKEY(INPUTEVENT::KEYRELEASE, 75, 0); }, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        // a tap between two frames: pressed in one turn, released in the next
        /* 14 */ {KEYEV(INPUTEVENT::KEYPRESS, KEY::LEFT), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        /* 15 */ {KEYEV(INPUTEVENT::KEYRELEASE, KEY::LEFT), {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (size_t I = 0; I < ROWS.size(); ++I) {
        if (ROWS[I].PUSH) PUSHES[static_cast<int64_t>(I) + 1] = ROWS[I].PUSH;
    }
    // both Left and keypad 4 events compare equal to KEY::LEFT by scan code
    PUSHES[16] = [] { H::PUSHKEY(INPUTEVENT::KEYPRESS, KEY::DOWN); };
    PUSHES[17] = [] { H::PUSHMOUSEMOVE(30, 40); };
    static std::vector<SEEN> FRAMES, PAINTS;
    static std::vector<std::pair<bool, KEY>> KEYEVENTS;
    EACHPAINT = [] { PAINTS.push_back(LOOK()); };
    EACHFRAME = [](INPUTEVENT KIND, EVENT& E) {
        FRAMES.push_back(LOOK());
        if (KIND == INPUTEVENT::KEYPRESS) KEYEVENTS.push_back({E.SCANCODE == KEY::LEFT, KEYOF(E)});
        if (TURN == 17) {
            EXPECT_EQ(POINTER().X, 30);
            EXPECT_EQ(POINTER().Y, 40);
        }
    };
    PLAY(17);
    for (size_t I = 0; I < ROWS.size(); ++I) EXPECT_EQ(FRAMES[I], ROWS[I].WANT) << "turn " << I + 1;
    // every turn paints (SHOW asks for the first, each frame for the next), and sees what its frame sees
    ASSERT_GE(PAINTS.size(), ROWS.size());
    for (size_t I = 0; I < ROWS.size(); ++I) EXPECT_EQ(PAINTS[I], FRAMES[I]) << "paint of turn " << I + 1;
    const std::vector<std::pair<bool, KEY>> WANTKEYS = {
        {true, KEY::LEFT}, {true, KEY::KEYPAD4}, {false, KEY::RIGHTSHIFT}, {false, KEY::RIGHTCTRL},
        {true, KEY::LEFT}, {false, KEY::DOWN}};
    EXPECT_EQ(KEYEVENTS, WANTKEYS);
}

TEST(InputState, PointerStartsWherePlatformHasIt) {
    SETUP = [] { gfx_set_mouse(12, 9, -1, -1); };
    static MATH::POINT FIRST;
    EACHFRAME = [](INPUTEVENT, EVENT&) {
        if (TURN == 1) FIRST = POINTER();
    };
    PLAY(2);
    // SHOW's nudge leaves the pointer one pixel up and left
    EXPECT_EQ(FIRST.X, 11);
    EXPECT_EQ(FIRST.Y, 8);
}

TEST(InputText, MultiByteTextArrivesInWholeCharactersOnlyWhileTextEntryIsOn) {
    // pushed before text entry starts: dropped, as a window sends no text then
    PUSHES[1] = [] { H::PUSHTEXT("lost"); };
    PUSHES[3] = [] {
        H::PUSHTEXT("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x8E\xAE");  // "Zoë 日本語🎮"
        H::PUSHTEXT("a\xFF" "b");  // a stray byte
    };
    PUSHES[10] = [] { H::PUSHTEXT("after"); };
    SETUP = [] {};
    static std::string NAME;
    static std::vector<std::string> PARTS;
    EACHFRAME = [](INPUTEVENT KIND, EVENT& E) {
        if (TURN == 2) STARTTEXTINPUT({5, 6, 40, 10});
        if (!TEXTTYPED().empty()) {
            EXPECT_EQ(KIND, INPUTEVENT::TEXTINPUT);
            EXPECT_EQ(std::string(E.TEXT, strnlen(E.TEXT, sizeof E.TEXT)), TEXTTYPED());
            PARTS.push_back(TEXTTYPED());
        }
        NAME += TEXTTYPED();
        if (TURN == 8) {
            EXPECT_EQ(H::TEXTINPUTAREA(), (std::vector<int32_t>{5, 6, 40, 10}));
            STOPTEXTINPUT();
            EXPECT_FALSE(H::TEXTINPUTON());
        }
    };
    PLAY(12);
    EXPECT_EQ(NAME, "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x8E\xAE" "a\xEF\xBF\xBD" "b");
    // 18 bytes in parts of at most 12, never inside a character
    const std::vector<std::string> WANT = {"Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC",
                                           "\xE8\xAA\x9E\xF0\x9F\x8E\xAE", "a\xEF\xBF\xBD" "b"};
    EXPECT_EQ(PARTS, WANT);
}

TEST(InputText, CompositionShowsOnceWholeAndEndsWithTheCommit) {
    // "にほんごをにゅうりょく": 11 characters, 33 bytes, three events
    static const std::string LONG =
        "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93\xE3\x81\x94\xE3\x82\x92\xE3\x81\xAB\xE3\x82\x85\xE3\x81\x86\xE3\x82"
        "\x8A\xE3\x82\x87\xE3\x81\x8F";
    static const std::string COMMITTED = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
    PUSHES[2] = [] {
        H::PUSHCOMPOSITION("\xE3\x81\xAB", 1, 0);  // に
        H::PUSHCOMPOSITION(LONG, 5, 2);
        H::PUSHCOMPOSITION(LONG, 99, 99);  // caret and selection beyond the text
        H::PUSHCOMPOSITION("");
        H::PUSHTEXT(COMMITTED);
    };
    SETUP = [] { STARTTEXTINPUT(); };
    static std::vector<std::tuple<std::string, int32_t, int32_t>> SEENCOMP;
    static std::string TYPED;
    EACHFRAME = [](INPUTEVENT, EVENT&) {
        const TEXTCOMPOSITION& C = COMPOSITION();
        SEENCOMP.emplace_back(C.TEXT, C.CARET, C.SELECTION);
        TYPED += TEXTTYPED();
    };
    PLAY(12);
    using T = std::tuple<std::string, int32_t, int32_t>;
    const std::vector<T> WANT = {
        {"", 0, 0},
        {"\xE3\x81\xAB", 1, 0},
        {"\xE3\x81\xAB", 1, 0}, {"\xE3\x81\xAB", 1, 0},  // the long one is still arriving
        {LONG, 5, 2},
        {LONG, 5, 2}, {LONG, 5, 2},
        {LONG, 11, 0},  // clamped to the text
        {"", 0, 0},     // the input method is done
        {"", 0, 0},     // the commit
        {"", 0, 0}, {"", 0, 0},
    };
    EXPECT_EQ(SEENCOMP, WANT);
    EXPECT_EQ(TYPED, COMMITTED);
}

TEST(InputPads, ConnectButtonsAxesAndDisconnectMidGame) {
    PUSHES[1] = [] { H::PUSHPADCONNECT(1); };  // pads still off: dropped
    PUSHES[3] = [] {
        H::PUSHPADCONNECT(1);
        H::PUSHPADCONNECT(2, 0);
        H::PUSHPADBUTTON(INPUTEVENT::PADBUTTONPRESS, 1, PADBUTTON::SOUTH);
        H::PUSHPADAXIS(2, PADAXIS::LEFTX, -32768);
        H::PUSHPADBUTTON(INPUTEVENT::PADBUTTONPRESS, 3, PADBUTTON::SOUTH);  // pad 3 never connected: ignored
        H::PUSHPADDISCONNECT(1);                                            // SOUTH still held
        H::PUSHPADBUTTON(INPUTEVENT::PADBUTTONRELEASE, 1, PADBUTTON::SOUTH);  // of a gone pad: ignored
        H::PUSHPADCONNECT(1);
    };
    struct PADSEEN {
        int32_t COUNT;
        bool ONE, SOUTHDOWN, SOUTHPRESSED, SOUTHRELEASED;
        float TWOX;
        bool operator==(const PADSEEN&) const = default;
    };
    static std::vector<PADSEEN> SEENPADS;
    static std::vector<INPUTEVENT> KINDS;
    SETUP = [] {};
    EACHFRAME = [](INPUTEVENT KIND, EVENT&) {
        if (TURN == 2) {
            GAMEPADS(BOOLEAN::TRUE);
            EXPECT_TRUE(H::PADSON());
        }
        KINDS.push_back(KIND);
        SEENPADS.push_back({PADCOUNT(), IS(PADCONNECTED(1)), IS(PADBUTTONDOWN(1, PADBUTTON::SOUTH)),
                            IS(PADBUTTONPRESSED(1, PADBUTTON::SOUTH)), IS(PADBUTTONRELEASED(1, PADBUTTON::SOUTH)),
                            PADAXISVALUE(2, PADAXIS::LEFTX)});
        if (TURN == 11) {
            GAMEPADS(BOOLEAN::FALSE);
            EXPECT_EQ(PADCOUNT(), 0);
            EXPECT_FALSE(H::PADSON());
        }
    };
    PLAY(11);
    const std::vector<PADSEEN> WANT = {
        {0, 0, 0, 0, 0, 0.0f},  {0, 0, 0, 0, 0, 0.0f},  {1, 1, 0, 0, 0, 0.0f},  {2, 1, 0, 0, 0, 0.0f},
        {2, 1, 1, 1, 0, 0.0f},  {2, 1, 1, 0, 0, -1.0f}, {2, 1, 1, 0, 0, -1.0f}, {1, 0, 0, 0, 1, -1.0f},
        {1, 0, 0, 0, 0, -1.0f}, {2, 1, 0, 0, 0, -1.0f}, {2, 1, 0, 0, 0, -1.0f},
    };
    ASSERT_EQ(SEENPADS.size(), WANT.size());
    for (size_t I = 0; I < WANT.size(); ++I) EXPECT_EQ(SEENPADS[I], WANT[I]) << "turn " << I + 1;
    EXPECT_EQ(KINDS[2], INPUTEVENT::PADCONNECT);
    EXPECT_EQ(KINDS[4], INPUTEVENT::PADBUTTONPRESS);
    EXPECT_EQ(KINDS[5], INPUTEVENT::PADAXISMOTION);
    EXPECT_EQ(KINDS[7], INPUTEVENT::PADDISCONNECT);
}

TEST(InputPads, DeadZonesAtTheEdgesAndRumble) {
    // Each raw value comes as a stick event and then a trigger event; the
    // model below is the rule in INPUT.h, written out independently.
    static const int32_t RAWS[] = {0, 1, -1, 7864, 7865, -7864, -7865, 16384, 32766, 32767, -32767, -32768};
    const auto MODEL = [](int32_t RAW, double D) {
        const double N = std::max(RAW, -32767) / 32767.0;
        if (std::fabs(N) <= D) return 0.0f;
        return static_cast<float>((N > 0 ? 1 : -1) * (std::fabs(N) - D) / (1 - D));
    };
    PUSHES[1] = [] { H::PUSHPADCONNECT(1); };
    for (size_t I = 0; I < std::size(RAWS); ++I) {
        PUSHES[static_cast<int64_t>(I) + 2] = [I] {
            H::PUSHPADAXIS(1, PADAXIS::RIGHTY, RAWS[I]);
            H::PUSHPADAXIS(1, PADAXIS::LEFTTRIGGER, RAWS[I] < 0 ? 0 : RAWS[I]);
        };
    }
    static std::vector<std::pair<float, float>> STICK, TRIGGER;  // (with the default dead zone, with none)
    SETUP = [] {
        GAMEPADS(BOOLEAN::TRUE);
        EXPECT_FLOAT_EQ(PADDEADZONE(PADAXIS::LEFTX), 0.24f);
        EXPECT_FLOAT_EQ(PADDEADZONE(PADAXIS::RIGHTTRIGGER), 0.12f);
        PADDEADZONE(PADAXIS::LEFTY, std::nanf(""));
        EXPECT_EQ(PADDEADZONE(PADAXIS::LEFTY), 0.0f);
        PADDEADZONE(PADAXIS::LEFTX, 7.0f);
        EXPECT_EQ(PADDEADZONE(PADAXIS::LEFTX), 1.0f);
    };
    EACHFRAME = [](INPUTEVENT KIND, EVENT& E) {
        // the trigger's event comes second: both axes now hold the raw value
        if (KIND != INPUTEVENT::PADAXISMOTION || !(E.CONTROL == PADAXIS::LEFTTRIGGER)) return;
        PADDEADZONE(PADAXIS::RIGHTY, 0.24f);
        const float WITH = PADAXISVALUE(1, PADAXIS::RIGHTY);
        PADDEADZONE(PADAXIS::RIGHTY, 0.0f);
        STICK.push_back({WITH, PADAXISVALUE(1, PADAXIS::RIGHTY)});
        TRIGGER.push_back({PADAXISVALUE(1, PADAXIS::LEFTTRIGGER), 0.0f});
        if (STICK.size() == 1) {
            EXPECT_EQ(PADRUMBLE(1, 0.5f, 2.0f, 0.25f), BOOLEAN::TRUE);
            const H::RUMBLE R = H::LASTRUMBLE(1);
            EXPECT_EQ(R.LOW, 32768);  // 0.5 of 65535, rounded half away from zero
            EXPECT_EQ(R.HIGH, 65535);
            EXPECT_EQ(R.MILLISECONDS, 250);
            EXPECT_EQ(PADRUMBLE(2, 1.0f, 1.0f, 1.0f), BOOLEAN::FALSE) << "no pad 2";
            EXPECT_EQ(H::LASTRUMBLE(2).REQUESTS, 0);
        }
    };
    PLAY(static_cast<int64_t>(2 * std::size(RAWS)) + 2);
    // one entry per raw value: the stick's event, then the trigger's
    std::vector<std::pair<float, float>> WANTSTICK;
    for (const int32_t RAW : RAWS) WANTSTICK.push_back({MODEL(RAW, 0.24f), MODEL(RAW, 0.0f)});
    ASSERT_EQ(STICK.size(), WANTSTICK.size());
    for (size_t I = 0; I < std::size(RAWS); ++I) {
        EXPECT_EQ(STICK[I], WANTSTICK[I]) << "raw " << RAWS[I];
        EXPECT_EQ(TRIGGER[I].first, MODEL(RAWS[I] < 0 ? 0 : RAWS[I], 0.12f)) << "raw " << RAWS[I];
    }
    // the edges themselves
    EXPECT_EQ(WANTSTICK[3].first, 0.0f) << "7864 / 32767 is inside 0.24";
    EXPECT_GT(WANTSTICK[4].first, 0.0f) << "7865 / 32767 is past it";
    EXPECT_EQ(WANTSTICK[9].first, 1.0f);
    EXPECT_EQ(WANTSTICK[11].first, -1.0f);
}

TEST(InputKeys, TheTableInTheDocsListsEveryNamedKeyWithItsCodes) {
    // every value that KEYNAME names, against the rows of docs/INPUT.md
    std::map<std::string, std::pair<int32_t, int32_t>> NAMED;
    for (int32_t V = 0; V <= 0xE0FF; ++V) {
        const KEY K = static_cast<KEY>(V);
        if (*KEYNAME(K)) {
            EXPECT_TRUE(NAMED.emplace(KEYNAME(K), std::pair(SCANCODEOF(K), PREFIXOF(K))).second) << V;
        }
    }
    EXPECT_EQ(NAMED.size(), 103u);
    std::ifstream DOC(std::string(ORVEX_SOURCE_DIR) + "/docs/INPUT.md");
    ASSERT_TRUE(DOC) << "docs/INPUT.md not found";
    std::map<std::string, std::pair<int32_t, int32_t>> DOCUMENTED;
    for (std::string LINE; std::getline(DOC, LINE);) {
        // | `name` | `KEY::…` | scancode | prefix | …
        if (LINE.rfind("| `", 0) != 0 || LINE.find("| `KEY::` |") != std::string::npos) continue;
        std::vector<std::string> CELLS;
        for (size_t AT = 1, NEXT; (NEXT = LINE.find(" |", AT)) != std::string::npos; AT = NEXT + 2) {
            CELLS.push_back(LINE.substr(AT + 1, NEXT - AT - 1));
        }
        if (CELLS.size() < 4 || CELLS[1].front() != '`') continue;
        std::string NAMECELL = CELLS[0] == "`` ` ``" ? "`" : CELLS[0].substr(1, CELLS[0].size() - 2);
        DOCUMENTED[NAMECELL] = {std::stoi(CELLS[2]), CELLS[3] == "0xE0" ? 0xE0 : std::stoi(CELLS[3])};
    }
    EXPECT_EQ(DOCUMENTED, NAMED);
    // the named keys that share a scan code compare equal to it, and differ from each other
    EXPECT_TRUE(75 == KEY::LEFT && 75 == KEY::KEYPAD4 && KEY::LEFT != KEY::KEYPAD4);
    EXPECT_TRUE(KEY::ENTER == 28 && KEY::KEYPADENTER == 28 && !(KEY::ENTER == 29));
    EXPECT_EQ(KEYFROM(75, 0xE0), KEY::LEFT);
    EXPECT_EQ(KEYFROM(75, 0), KEY::KEYPAD4);
    EXPECT_STREQ(KEYNAME(static_cast<KEY>(0x1234)), "");
}
