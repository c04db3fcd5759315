// Module state that outlives every other global (internal; not part of the
// public API). A sound released or a platform call made from some other
// global's destructor, or an exit hook that runs after them, must still find
// the state it works on, so it is built on first use and never destroyed:
// what it holds is let go of by the module's own exit hook.
#pragma once

#include <new>

namespace ORVEX {

/// The one T of the calling module, built on first use and never destroyed.
template <class T>
T& LASTING() {
    alignas(T) static unsigned char STORAGE[sizeof(T)];
    static T* const OBJECT = new (STORAGE) T();
    return *OBJECT;
}

}  // namespace ORVEX
