#!/usr/bin/env bash
# Starts a game on a virtual display with the system pointer inside and
# outside its window: the pointer must end one pixel up and left of where
# it was, and the recording must start it where it really was.
#
#   pointer_start.sh <pointer_game binary>
#
# Needs Xvfb and xdotool; without them it says so and is skipped (status 77).
set -uo pipefail

fail() {
  echo "pointer_start: FAIL: $*" >&2
  exit 1
}

GAME=$1
for TOOL in Xvfb xdotool; do
  command -v "$TOOL" >/dev/null || { echo "pointer_start: skipped: $TOOL is not installed"; exit 77; }
done
unset SDL_VIDEODRIVER

WORK=$(mktemp -d)
XVFB=""
RUNNING=""
. "$(dirname "$0")/../../tools/ci-lib.sh"
cleanup() {
  [[ -n "$RUNNING" ]] && stop "$RUNNING"
  [[ -n "$XVFB" ]] && stop "$XVFB"
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# the server also keeps the pointer where it is when its last client goes
start_xvfb "$WORK"

# pointer X Y before the start, and where it must be afterwards
run_case() {
  local PX=$1 PY=$2 WHERE=$3
  xdotool mousemove "$PX" "$PY" || fail "xdotool could not move the pointer"
  "$GAME" "$WORK/session.orvexrec" >"$WORK/game.out" 2>"$WORK/game.err" &
  RUNNING=$!
  local WINDOW="" GEOMETRY=""
  for _ in $(seq 100); do
    WINDOW=$(xdotool search --name '^Orvex pointer test$' 2>/dev/null | head -n1)
    [[ -n "$WINDOW" ]] && break
    kill -0 "$RUNNING" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n "$WINDOW" ]] && GEOMETRY=$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null)
  wait "$RUNNING"
  local STATUS=$?
  RUNNING=""
  [[ $STATUS -eq 0 ]] || { cat "$WORK/game.err" >&2; fail "pointer $WHERE: the game ended with status $STATUS"; }
  [[ -n "$GEOMETRY" ]] || fail "pointer $WHERE: the game's window was not found"
  local X Y
  eval "$GEOMETRY"
  local WX=$X WY=$Y
  eval "$(xdotool getmouselocation --shell)"
  echo "pointer_start: pointer $WHERE at ($PX, $PY), window at ($WX, $WY): ended at ($X, $Y), recording says $(cat "$WORK/game.out")"
  [[ $X -eq $((PX - 1)) && $Y -eq $((PY - 1)) ]] ||
    fail "pointer $WHERE: it ended at ($X, $Y), not ($((PX - 1)), $((PY - 1)))"
  [[ "$(cat "$WORK/game.out")" == "start $((PX - WX)) $((PY - WY))" ]] ||
    fail "pointer $WHERE: the recording starts the pointer at $(cat "$WORK/game.out"), not at $((PX - WX)) $((PY - WY))"
}

run_case 500 400 "inside the window"
run_case 60 50 "outside the window"
run_case 1000 700 "outside the window, bottom right"
echo "pointer_start: passed"
