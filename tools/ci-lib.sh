# Shell helpers shared by the CI scripts (sourced, not run).

# Asks a process to end, and makes it after 10 s: a program that lost its
# display can hang in its exit handlers.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
}

# Starts a virtual display of our own and exports DISPLAY; sets XVFB to the
# server's pid (for stop) and calls fail when it cannot. $1 is a work folder
# for the server's log. Xvfb picks a free number and writes it to fd 3.
# -noreset: without it the server resets each time its last client goes, and
# a program connecting just then (while a script polls for its window with
# xdotool, say) is turned away and finds no display.
start_xvfb() {
  local WORKDIR=$1
  exec 3>"$WORKDIR/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$WORKDIR/xvfb.log" 2>&1 &
  XVFB=$!
  exec 3>&-
  for _ in $(seq 50); do
    [[ -s "$WORKDIR/display" ]] && break
    kill -0 "$XVFB" 2>/dev/null || { cat "$WORKDIR/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [[ -s "$WORKDIR/display" ]] || fail "Xvfb gave no display number within 5 s"
  export DISPLAY=":$(head -n1 "$WORKDIR/display")"
}
