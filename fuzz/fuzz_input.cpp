// libFuzzer target: the bytes as a stream of input events (any TYPE, any
// words, as a corrupt recording or a broken backend could hand the loop),
// taken by the engine's input state turn by turn and queried after each;
// and as text cut into text and composition events. Whatever the stream,
// nothing may crash, and the promises the queries make must hold.
#include <ORVEX.h>

#include <cstring>
#include <string>

#include "../platform/common/TEXTEVENTS.h"

namespace {

using namespace ORVEX;
using namespace ORVEX::INPUT;

bool WHOLEUTF8(const char* P, size_t N) {
    const std::string S(P, N);
    return PLATFORM::VALIDUTF8(S) == S;
}

// One text or composition event as the platform cuts it.
bool CHECKTEXTEVENT(const ENGINE::EVENT& E) {
    const size_t N = strnlen(E.TEXT, sizeof E.TEXT);
    return N <= static_cast<size_t>(TEXTCHUNK) && WHOLEUTF8(E.TEXT, N);
}

bool QUERIESHOLD() {
    const TEXTCOMPOSITION& C = COMPOSITION();
    int32_t CHARS = 0;
    for (const char CH : C.TEXT) CHARS += (static_cast<unsigned char>(CH) & 0xC0u) != 0x80u;
    if (C.CARET < 0 || C.CARET > CHARS || C.SELECTION < 0 || C.CARET + C.SELECTION > CHARS) return false;
    if (PADCOUNT() < 0 || PADCOUNT() > MAXPADS) return false;
    for (int32_t PAD = 0; PAD <= MAXPADS + 1; ++PAD) {
        for (int32_t A = 0; A <= PADAXES + 1; ++A) {
            const float V = PADAXISVALUE(PAD, static_cast<PADAXIS>(A));
            if (!(V >= -1.0f && V <= 1.0f)) return false;
        }
        if (ISTRUE(PADBUTTONDOWN(PAD, PADBUTTON::SOUTH)) && !ISTRUE(PADCONNECTED(PAD))) return false;
    }
    (void)KEYDOWN(KEY::LEFT);
    (void)MODIFIERS();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    static bool ONCE = [] {
        GAMEPADS(BOOLEAN::TRUE);
        STARTTEXTINPUT();
        return true;
    }();
    (void)ONCE;
    // the whole input as typed text and as a composition
    const std::string_view TEXT(reinterpret_cast<const char*>(DATA), SIZE);
    bool OK = true;
    PLATFORM::TEXTINPUTEVENTS(TEXT, [&](const ENGINE::EVENT& E) { OK = OK && CHECKTEXTEVENT(E); });
    PLATFORM::COMPOSITIONEVENTS(TEXT, static_cast<int32_t>(SIZE), -1, [&](const ENGINE::EVENT& E) {
        OK = OK && CHECKTEXTEVENT(E) && (E.EDIT & ~(EDITMORE | EDITCARETMASK | EDITCARETMASK << EDITSELECTIONSHIFT)) == 0;
    });
    if (!OK) __builtin_trap();
    // and as events of six words, one per turn
    for (size_t AT = 0; AT + sizeof(ENGINE::EVENT) <= SIZE; AT += sizeof(ENGINE::EVENT)) {
        ENGINE::EVENT E;
        std::memcpy(&E, DATA + AT, sizeof E);
        E.TYPE = static_cast<int32_t>(static_cast<uint32_t>(E.TYPE) % 24);  // mostly kinds that exist
        INPUT::DETAIL::NEWTURN();
        INPUT::DETAIL::TAKE(E);
        if (!QUERIESHOLD()) __builtin_trap();
    }
    return 0;
}
