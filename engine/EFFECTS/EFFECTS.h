/// \file
/// Animations: one or more double values moved from start to end values over a
/// duration along one easing curve, advanced by the engine once per frame.
///
///     ANIMATION ANIM(2);
///     ANIM.STARTVALUE(1, -640.0);   // set value 1's start
///     ANIM.ENDVALUE(1, 0.0);
///     ANIM.PLAY(0.5, EASING::BACKOUT);
///     ...
///     double X = ANIM.VALUE();       // read value 1 (ANIM.VALUE(2) reads value 2)
///
/// Properties are read with an index (or none, for value 1) and written with an
/// index and a value. A one-argument call always reads: ANIM.VALUE(5) is value
/// 5, and ANIM.VALUE(5.0) does not compile, so a read can never pass for a write.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "../PLATFORM.h"
#include "../TYPES.h"
#include "EASING.h"

namespace ORVEX::EFFECT {

class ANIMATION;

/// The animations that are playing, in the order they started. Read them;
/// PLAY, the frame handler and the destructor keep them up to date.
extern ANIMATION** ANIMLIST;
/// Entries in use.
extern int32_t LISTCOUNT;
/// Entries allocated; grows by 5 and never shrinks until ANIMATION_END.
extern int32_t LISTSIZE;

/// Puts ANIM at the end of the list and returns its index. An animation that
/// is listed already keeps its place; null is refused with -1.
int32_t ADDANIMATION(ANIMATION* ANIM);
/// Takes the entry at INDEX off the list; the later entries move one place
/// forward. An index outside the list is ignored.
void REMOVEANIMATION(int32_t INDEX);

/// One or more values moving together from their start to their end values
/// over a time, along an easing curve; ANIMATE (or the engine's loop, for
/// animations in ANIMLIST) moves them on.
class ANIMATION {
public:
    /// NUMVALUES values (at least 1), all starting, ending and standing at 0.
    /// When memory for them cannot be had, the process ends with the
    /// engine's run-time error 4, "out of memory".
    explicit ANIMATION(int32_t NUMVALUES = 1);
    /// A playing animation leaves the list, so the list never points to a
    /// destroyed animation.
    ~ANIMATION();
    ANIMATION(const ANIMATION&) = delete;
    ANIMATION& operator=(const ANIMATION&) = delete;

    // Values are numbered from 1; an INDEX outside 1 to NUMVALUES reads 0 and
    // writes nothing.
    ///@{
    /// The value a PLAY starts from (value 1 without an INDEX), and setting it.
    [[nodiscard]] double STARTVALUE() const noexcept { return STARTVALUE(1); }
    [[nodiscard]] double STARTVALUE(int32_t INDEX) const noexcept;
    void STARTVALUE(int32_t INDEX, double NEWVALUE) noexcept;
    ///@}
    ///@{
    /// The value a PLAY ends at (value 1 without an INDEX), and setting it.
    [[nodiscard]] double ENDVALUE() const noexcept { return ENDVALUE(1); }
    [[nodiscard]] double ENDVALUE(int32_t INDEX) const noexcept;
    void ENDVALUE(int32_t INDEX, double NEWVALUE) noexcept;
    ///@}
    ///@{
    /// The current value, as the last frame left it (value 1 without an
    /// INDEX), and setting it.
    [[nodiscard]] double VALUE() const noexcept { return VALUE(1); }
    [[nodiscard]] double VALUE(int32_t INDEX) const noexcept;
    void VALUE(int32_t INDEX, double NEWVALUE) noexcept;
    ///@}

    // A floating-point index, or a single floating-point argument meant as a
    // new value, is a mistake: refuse it at compile time.
    template <std::floating_point F> double STARTVALUE(F) const = delete;
    template <std::floating_point F, typename V> void STARTVALUE(F, V) = delete;
    template <std::floating_point F> double ENDVALUE(F) const = delete;
    template <std::floating_point F, typename V> void ENDVALUE(F, V) = delete;
    template <std::floating_point F> double VALUE(F) const = delete;
    template <std::floating_point F, typename V> void VALUE(F, V) = delete;

    /// TRUE once the end values have been reached.
    [[nodiscard]] BOOLEAN TARGETREACHED() const noexcept { return ONTARGET; }
    [[nodiscard]] int32_t NUMVALUES() const noexcept { return INUMVALUES; }  ///< How many values move together.
    /// The position in ANIMLIST while playing, -1 otherwise.
    [[nodiscard]] int32_t LISTINDEX() const noexcept;

    /// Starts from the start values and reaches the end values DURATION
    /// seconds from now along the curve EASING names (LINEAR for a value
    /// outside the enumeration). Playing an animation that is still playing
    /// restarts it where it stands in the list.
    void PLAY(double DURATION, EASING E);
    /// The same with a curve of the game's own (null: LINEAR).
    void PLAY(double DURATION, EASINGPROC CURVE);
    /// Advances a playing animation to the current time; when the time is up
    /// it takes the end values exactly, reaches its target and leaves the
    /// list. Does nothing to an animation that is not playing.
    void ONFRAME();

private:
    friend int32_t ADDANIMATION(ANIMATION* ANIM);
    friend void REMOVEANIMATION(int32_t INDEX);

    [[nodiscard]] bool HAS(int32_t INDEX) const noexcept { return INDEX >= 1 && INDEX <= INUMVALUES; }

    double T = 0.0;          // time elapsed at the last update, seconds
    double D = 0.0;          // duration, seconds
    double B = 0.0;          // start of the value being updated
    double C = 0.0;          // change of the value being updated
    double TIMESTART = 0.0;  // sys_timer() when PLAY ran
    struct FREEVALUES {
        void operator()(double* P) const noexcept { std::free(P); }
    };
    using VALUES = std::unique_ptr<double[], FREEVALUES>;
    VALUES DSTART;
    VALUES DEND;
    VALUES DCURRENT;
    int32_t INUMVALUES = 0;
    BOOLEAN ONTARGET = BOOLEAN::FALSE;
    EASINGPROC PEASING = nullptr;
    int32_t QUEUEINDEX = 0;  // meaningful only while ANIMLIST[QUEUEINDEX] is this
};

/// Frame handler attached to every screen by ENGINE_ONSTART: advances each
/// animation listed when it begins exactly once, also when some of them end
/// and leave the list on the way. Ignores its arguments.
void ANIMATION_ONFRAME(float FELAPSED, ENGINE::INPUTEVENT EINPUTEVENT, ENGINE::EVENT& EVENTDATA);
/// Handler of the engine's ONSTART: attaches ANIMATION_ONFRAME to the frame
/// event of every screen that exists then.
void ENGINE_ONSTART();
/// Start-up hook (run by the engine before the entry point): attaches ENGINE_ONSTART.
void ANIMATION_START();
/// Shut-down hook (run by the engine at exit): releases the list's storage.
void ANIMATION_END();

}  // namespace ORVEX::EFFECT
