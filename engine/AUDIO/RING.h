// A bounded single-producer, single-consumer queue without locks: the way
// the game thread talks to the sound device's thread and back (internal;
// not part of the public API).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ORVEX::AUDIO::DETAIL {

/// CAPACITY items of the trivially copyable T. One thread pushes, one other
/// thread pops; neither ever waits, locks or allocates.
template <typename T, size_t CAPACITY>
class SPSCRING {
    static_assert(CAPACITY >= 2 && (CAPACITY & (CAPACITY - 1)) == 0, "the capacity is a power of two");
    static_assert(std::atomic<size_t>::is_always_lock_free, "the indices need lock-free atomics");

public:
    /// Producer: appends ITEM; false (and nothing changes) when the ring is full.
    bool PUSH(const T& ITEM) noexcept {
        const size_t TAIL = WRITEINDEX.load(std::memory_order_relaxed);
        if (TAIL - READCACHE == CAPACITY) {
            READCACHE = READINDEX.load(std::memory_order_acquire);
            if (TAIL - READCACHE == CAPACITY) return false;
        }
        ITEMS[TAIL & (CAPACITY - 1)] = ITEM;
        WRITEINDEX.store(TAIL + 1, std::memory_order_release);
        return true;
    }
    /// Producer: appends the N items at FIRST all together, so that the
    /// consumer sees all of them or none; false (and nothing changes) when
    /// they do not all fit.
    bool PUSHALL(const T* FIRST, size_t N) noexcept {
        const size_t TAIL = WRITEINDEX.load(std::memory_order_relaxed);
        if (CAPACITY - (TAIL - READCACHE) < N) {
            READCACHE = READINDEX.load(std::memory_order_acquire);
            if (CAPACITY - (TAIL - READCACHE) < N) return false;
        }
        for (size_t I = 0; I < N; ++I) ITEMS[(TAIL + I) & (CAPACITY - 1)] = FIRST[I];
        WRITEINDEX.store(TAIL + N, std::memory_order_release);
        return true;
    }
    /// Consumer: takes the oldest item into ITEM; false when the ring is empty.
    bool POP(T& ITEM) noexcept {
        const size_t HEAD = READINDEX.load(std::memory_order_relaxed);
        if (HEAD == WRITECACHE) {
            WRITECACHE = WRITEINDEX.load(std::memory_order_acquire);
            if (HEAD == WRITECACHE) return false;
        }
        ITEM = ITEMS[HEAD & (CAPACITY - 1)];
        READINDEX.store(HEAD + 1, std::memory_order_release);
        return true;
    }
    /// Either side, when the other is known to be idle: back to empty.
    void CLEAR() noexcept {
        WRITEINDEX.store(0, std::memory_order_relaxed);
        READINDEX.store(0, std::memory_order_relaxed);
        READCACHE = WRITECACHE = 0;
    }

private:
    T ITEMS[CAPACITY] = {};
    // each side's index and its cached copy of the other's on a line of its own
    alignas(64) std::atomic<size_t> WRITEINDEX{0};
    size_t READCACHE = 0;  // producer's view of READINDEX
    alignas(64) std::atomic<size_t> READINDEX{0};
    size_t WRITECACHE = 0;  // consumer's view of WRITEINDEX
};

}  // namespace ORVEX::AUDIO::DETAIL
