/// \file
/// Event objects: ordered lists of plain handler functions.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "../TYPES.h"

namespace ORVEX {

namespace DETAIL {

/// A lock that one thread may take again while it holds it. Event handlers
/// run under their event's lock, and a handler that attaches to, detaches
/// from or raises its own event (the game runs inside ONINITIALIZE's handler)
/// must not deadlock. Constant-initialised, so global events exist before any
/// module's start-up code runs.
class EVENTLOCK {
public:
    constexpr EVENTLOCK() noexcept = default;
    EVENTLOCK(const EVENTLOCK&) = delete;
    EVENTLOCK& operator=(const EVENTLOCK&) = delete;

    void lock() {
        const uintptr_t me = THREADTOKEN();
        if (OWNER.load(std::memory_order_relaxed) == me) {
            ++DEPTH;
            return;
        }
        MUTEX.lock();
        OWNER.store(me, std::memory_order_relaxed);
        DEPTH = 1;
    }
    void unlock() {
        if (--DEPTH == 0) {
            OWNER.store(0, std::memory_order_relaxed);
            MUTEX.unlock();
        }
    }

private:
    static uintptr_t THREADTOKEN() noexcept {
        static thread_local char TOKEN;
        return reinterpret_cast<uintptr_t>(&TOKEN);
    }
    std::mutex MUTEX;
    std::atomic<uintptr_t> OWNER{0};
    int32_t DEPTH = 0;
};

/// Ends the process with run-time error 4, "out of memory".
[[noreturn]] void FATALOUTOFMEMORY() noexcept;

}  // namespace DETAIL

/// One definition for all event types: a list of handlers taking ARGS,
/// called in attach order by RAISE. Reference arguments (CANCEL, DEST,
/// EVENTDATA) are the raiser's own variables, so what one handler writes the
/// later ones and the raiser see.
///
/// A handler may attach, detach or raise its own event: handlers attached
/// during a RAISE are not called by that RAISE, and a detach during a RAISE
/// takes effect at once; every other handler is still called exactly once
/// (a one-shot handler that detaches itself included).
template <typename... ARGS>
class EVENTOBJECT {
public:
    using HANDLERPROC = void (*)(ARGS...);  ///< A handler: a plain function taking the event's arguments.

    constexpr EVENTOBJECT() noexcept = default;
    ~EVENTOBJECT() {
        std::lock_guard<DETAIL::EVENTLOCK> guard(MUTEX);
        std::free(HANDLER);
        HANDLER = nullptr;
        ICOUNT = ISIZE = 0;
    }
    EVENTOBJECT(const EVENTOBJECT&) = delete;
    EVENTOBJECT& operator=(const EVENTOBJECT&) = delete;

    /// Appends a handler; the same handler may be attached more than once.
    void ATTACH(HANDLERPROC PROC) {
        std::lock_guard<DETAIL::EVENTLOCK> guard(MUTEX);
        if (ICOUNT == ISIZE) {
            // grows two entries at a time and never shrinks
            void* grown = std::realloc(HANDLER, sizeof(HANDLERPROC) * static_cast<size_t>(ISIZE + 2));
            if (!grown) DETAIL::FATALOUTOFMEMORY();
            HANDLER = static_cast<HANDLERPROC*>(grown);
            ISIZE += 2;
        }
        HANDLER[ICOUNT++] = PROC;
    }

    /// Removes the first occurrence of a handler; the rest keep their order.
    void DEATTACH(HANDLERPROC PROC) {
        std::lock_guard<DETAIL::EVENTLOCK> guard(MUTEX);
        for (int32_t i = 0; i < ICOUNT; ++i) {
            if (HANDLER[i] != PROC) continue;
            --ICOUNT;
            for (int32_t k = i; k < ICOUNT; ++k) HANDLER[k] = HANDLER[k + 1];
            // every raise in progress keeps its place among the entries that moved
            for (RAISEPOSITION* at = RAISING; at; at = at->OUTER) {
                if (i < at->NEXT) --at->NEXT;
                if (i < at->END) --at->END;
            }
            return;
        }
    }

    /// Calls every attached handler in order with the same arguments.
    void RAISE(ARGS... args) {
        std::lock_guard<DETAIL::EVENTLOCK> guard(MUTEX);
        // the handlers attached now; DEATTACH moves NEXT and END with the array
        RAISEPOSITION at{0, ICOUNT, RAISING};
        const RAISESCOPE scope(RAISING, at);
        while (at.NEXT < at.END) HANDLER[at.NEXT++](args...);
    }

    /// ATTACH(PROC).
    EVENTOBJECT& operator+=(HANDLERPROC PROC) {
        ATTACH(PROC);
        return *this;
    }
    /// DEATTACH(PROC).
    EVENTOBJECT& operator-=(HANDLERPROC PROC) {
        DEATTACH(PROC);
        return *this;
    }

    /// Number of attached handlers.
    [[nodiscard]] int32_t COUNT() const noexcept { return ICOUNT; }
    /// Number of entries allocated (even, never shrinks).
    [[nodiscard]] int32_t SIZE() const noexcept { return ISIZE; }

private:
    // A raise in progress: the next entry it calls and the end of the entries
    // it calls. Raises from inside handlers nest, innermost first.
    struct RAISEPOSITION {
        int32_t NEXT;
        int32_t END;
        RAISEPOSITION* OUTER;
    };
    // Makes a raise known to DEATTACH for as long as it runs, a throwing
    // handler included.
    struct RAISESCOPE {
        RAISEPOSITION*& HEAD;
        RAISESCOPE(RAISEPOSITION*& LIST, RAISEPOSITION& AT) noexcept : HEAD(LIST) { HEAD = &AT; }
        ~RAISESCOPE() { HEAD = HEAD->OUTER; }
        RAISESCOPE(const RAISESCOPE&) = delete;
        RAISESCOPE& operator=(const RAISESCOPE&) = delete;
    };

    DETAIL::EVENTLOCK MUTEX;
    RAISEPOSITION* RAISING = nullptr;
    HANDLERPROC* HANDLER = nullptr;
    int32_t ICOUNT = 0;
    int32_t ISIZE = 0;
};

/// Event whose handlers take no arguments.
using __SIMPLE_EVENT = EVENTOBJECT<>;

}  // namespace ORVEX
