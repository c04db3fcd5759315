/*
 * Reports exhausted memory on stderr, then exits.
 */
#include "EVENT.h"

#include <cstdio>

namespace ORVEX::DETAIL {

void FATALOUTOFMEMORY() noexcept {
    std::fputs("Orvex: run-time error 4: out of memory\n", stderr);
    // _Exit runs no destructors or atexit handlers.
    std::_Exit(4);
}

}  // namespace ORVEX::DETAIL
